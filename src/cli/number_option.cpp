#include "cli/number_option.h"

#include <cctype>
#include <cstdio>
#include <charconv>
#include <cmath>

#include "text/decimal_chars.h"
#include "text/number_reader.h"
#include "model/shared_messages.h"

namespace clearance::cli {
namespace {

// The number reader takes the longest number at the start of a text; an option value must be
// that number and nothing more, so "0x10" is not read as 0 and "30,5" not as 30.
bool is_whole_number(const std::string& t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        return i - from;
    };
    const auto blanks = [&] {
        while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
    };
    blanks();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < n && (t[i] == '.' || t[i] == ',')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    blanks();
    return i == n;
}

}  // namespace

bool read_option_number(const std::string& text, double& value) {
    if (!is_whole_number(text)) return false;
    const ParsedNumber p = parse_number_checked(text);
    if (!p.found || !p.finite) return false;
    value = p.value;
    return true;
}

std::string option_number_text(double value) {
    // A whole number stays in digits ("100000", not "1e+05"), so an option read as an integer
    // takes it; others as the shortest text that reads back.
    char buffer[64];
    if (std::fabs(value) < 1e15 && value == std::floor(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    return std::string(buffer, shortest_to_chars(buffer, value));
}

CLI::Validator number_text() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0;
            if (!read_option_number(text, value)) return invalid_number_message;
            text = option_number_text(value);
            return "";
        },
        "NUMBER", "number");
}

}  // namespace clearance::cli
