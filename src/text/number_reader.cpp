#include "text/number_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "text/decimal_chars.h"

namespace clearance {

ScannedNumber scan_leading_number(std::string_view text) {
    ScannedNumber out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissa_start = i;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++int_digits;
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++frac_digits;
        if (int_digits > 0 || frac_digits > 0) i = j;
    }
    if (int_digits == 0 && frac_digits == 0) return out;
    const std::size_t mantissa_end = i;
    long long exponent = 0;
    bool has_exponent = false;
    std::size_t exponent_digits = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        bool exp_negative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) exp_negative = text[j++] == '-';
        std::size_t exp_start = j;
        long long e = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
            if (e < 100000) e = e * 10 + (text[j] - '0');
            ++j;
        }
        if (j > exp_start) {
            exponent_digits = j - exp_start;
            exponent = exp_negative ? -e : e;
            has_exponent = true;
            i = j;
        }
    }
    out.found = true;

    // from_chars does not take a leading '+', so it reads from behind the sign; its result for
    // out-of-range input is unusable, so the magnitude is judged from the digits themselves. An
    // exponent of at most five digits is read as written (from_chars takes its sign and leading
    // zeros); a longer one, whose value the scan capped, is read as the capped number.
    double value = 0;
    std::from_chars_result read{};
    if (exponent_digits <= 5) {
        read = decimal_from_chars(text.data() + mantissa_start, text.data() + i, value);
        if (read.ptr != text.data() + i) exponent_digits = 6;  // not the number scanned: take the long way
    }
    if (exponent_digits > 5) {
        std::string buffer(text.substr(mantissa_start, mantissa_end - mantissa_start));
        if (has_exponent) buffer += "e" + std::to_string(exponent);
        value = 0;
        read = decimal_from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    }
    const std::errc ec = read.ec;
    if (ec == std::errc::result_out_of_range) {
        // Position of the leading non-zero digit decides between overflow and underflow.
        long long lead = 0;
        bool nonzero = false;
        long long pos = static_cast<long long>(int_digits);
        for (std::size_t k = mantissa_start; k < mantissa_end; ++k) {
            char c = text[k];
            if (c == '.') continue;
            --pos;
            if (c != '0') {
                lead = pos;
                nonzero = true;
                break;
            }
        }
        if (nonzero && lead + exponent > 0) {
            value = std::numeric_limits<double>::infinity();
            out.finite = false;
        } else {
            value = 0;
        }
    }
    (void)start;
    out.value = negative ? -value : value;
    return out;
}

ParsedNumber parse_number_checked(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        const ScannedNumber s = scan_leading_number(text);
        return {s.value, s.found, s.finite};
    }
    std::string t = text;
    t[comma] = '.';
    const ScannedNumber s = scan_leading_number(t);
    return {s.value, s.found, s.finite};
}

double parse_number(const std::string& text) { return parse_number_checked(text).value; }

double text_value(const std::string& text) {
    ScannedNumber s = scan_leading_number(text);
    return s.found ? s.value : 0;
}

}  // namespace clearance
