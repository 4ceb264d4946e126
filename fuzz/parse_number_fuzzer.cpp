// Number texts: parse_number and text_value on any text, checked against the C library's strtod,
// and the display formats of every number they read, checked by reading the text back.

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <regex>
#include <string>

#include "text/number_reader.h"
#include "text/number_format.h"

namespace {

using namespace clearance;

[[noreturn]] void broken(const std::string& what, const std::string& text) {
    std::fprintf(stderr, "invariant broken: %s (text of %zu bytes)\n", what.c_str(), text.size());
    std::abort();
}

// The largest magnitude whose 15 significant digits do not round up past the largest double.
constexpr double largest_exact_15 = 1.79769313486231e308;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// strtod reads the same decimal syntax once the scan has found a digit; only a hexadecimal
// "0x" mantissa, which strtod takes and our reader does not, is left out.
void compare_with_strtod(const std::string& text, const ParsedNumber& p) {
    std::string t = text;
    if (auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    std::size_t i = t.find_first_not_of(" \t");
    if (i == std::string::npos) {
        if (p.found) broken("a number in blanks", text);
        return;
    }
    std::size_t m = i + ((t[i] == '+' || t[i] == '-') ? 1 : 0);
    const bool digit_next = m < t.size() && std::isdigit(static_cast<unsigned char>(t[m]));
    const bool point_digit = m + 1 < t.size() && t[m] == '.' && std::isdigit(static_cast<unsigned char>(t[m + 1]));
    if (!digit_next && !point_digit) {
        if (p.found) broken("a number without a digit", text);
        return;
    }
    if (!p.found) broken("no number before a digit", text);
    if (t[m] == '0' && m + 1 < t.size() && (t[m + 1] == 'x' || t[m + 1] == 'X')) return;
    // strtod stops at a NUL; so does the scan, since a NUL cannot continue a number.
    errno = 0;
    const double expected = std::strtod(t.c_str() + i, nullptr);
    const bool underflow = errno == ERANGE && std::fabs(expected) < DBL_MIN;
    if (underflow) {
        // strtod may round to a subnormal where the scan gives 0; both are "too small to matter".
        if (!(p.value == 0 || std::fabs(p.value - expected) <= DBL_MIN)) broken("an underflow reads as a number", text);
        return;
    }
    if (!same_bits(p.value, expected) && !(p.value == 0 && expected == 0))
        broken("parse_number differs from strtod", text);
    if (p.finite != std::isfinite(expected)) broken("the finite flag is wrong", text);
}

void check_hash(double v, int decimals, const std::string& text) {
    const std::string f = format_hash(v, decimals);
    // Up to `decimals` decimals without trailing zeros, no leading zero, no sign on a lone point.
    static const std::regex shape[] = {std::regex(R"(-?([1-9][0-9]*)?\.([0-9]{0,0}[1-9])?)"),
                                       std::regex(R"(-?([1-9][0-9]*)?\.([0-9]{0,2}[1-9])?)"),
                                       std::regex(R"(-?([1-9][0-9]*)?\.([0-9]{0,3}[1-9])?)")};
    const int which = decimals == 1 ? 0 : decimals == 3 ? 1 : 2;
    if (f == "-.") broken("format_hash gives a signed lone point", text);
    if (!std::regex_match(f, shape[which])) broken("format_hash gives \"" + f.substr(0, 40) + "\"", text);
    const double back = text_value(f);
    if (!std::isfinite(back) && std::fabs(v) > largest_exact_15) return;  // rounds up beyond DBL_MAX
    const double unit = std::pow(10.0, -decimals);
    if (std::fabs(back - v) > 0.5 * unit * (1 + 1e-9) + 1e-14 * std::fabs(v))
        broken("format_hash rounds too far: " + f.substr(0, 40), text);
}

void check_scientific(double v, int decimals, const std::string& text) {
    const std::string f = format_scientific(v, decimals);
    static const std::regex three(R"(-?[0-9]\.[0-9]{3}E[+-][0-9]{2,3})"), none(R"(-?[0-9]E[+-][0-9]{2,3})");
    if (!std::regex_match(f, decimals == 3 ? three : none)) broken("format_scientific gives \"" + f + "\"", text);
    if (v != 0 && f[f[0] == '-' ? 1 : 0] == '0') broken("format_scientific has a leading zero: " + f, text);
    if (std::fabs(v) < DBL_MIN) return;  // the read-back may underflow
    const double back = text_value(f);
    if (!std::isfinite(back) && std::fabs(v) >= 1e308) return;  // a short mantissa rounds up beyond DBL_MAX
    const int exp10 = std::atoi(f.c_str() + f.find('E') + 1);
    const double unit = std::pow(10.0, exp10 - decimals);
    if (!(std::fabs(back - v) <= 0.5 * unit * (1 + 1e-9) + 1e-14 * std::fabs(v)))
        broken("format_scientific rounds too far: " + f, text);
}

void check_plain(double v, const std::string& text) {
    const std::string f = plain_number(v);
    static const std::regex shape(R"(-?[0-9]+(\.[0-9]*[1-9])?(E[+-][0-9]{2,3})?)");
    if (!std::regex_match(f, shape)) broken("plain_number gives \"" + f + "\"", text);
    const std::string led = blank_led_number(v);
    const std::string body = v < 0 ? f.substr(1) : f;
    const std::string expected_body = body.size() > 1 && body[0] == '0' && body[1] == '.' ? body.substr(1) : body;
    if (led != (v < 0 ? "-" : " ") + expected_body) broken("blank_led_number gives \"" + led + "\"", text);
    if (printed_number(v) != led + " ") broken("printed_number is not the blank-led form and a blank", text);
    // The file writer's number must read back as the value to 15 digits, and again to itself.
    const ParsedNumber back = parse_number_checked(printed_number(v));
    if (!back.found) broken("a printed number reads as no number", text);
    if (!back.finite) return;  // 15 digits of a value next to DBL_MAX round beyond it
    if (std::fabs(v) >= DBL_MIN && std::fabs(back.value - v) > 1e-14 * std::fabs(v))
        broken("a printed number reads back as another value: " + f, text);
    if (plain_number(back.value) != f) broken("a printed number does not read back to itself: " + f, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ParsedNumber p = parse_number_checked(text);
    if (std::isnan(p.value)) broken("parse_number gives NaN", text);
    if (p.finite != std::isfinite(p.value)) broken("finite flag and value disagree", text);
    if (!p.found && p.value != 0) broken("no number but a value", text);
    if (!same_bits(parse_number(text), p.value)) broken("parse_number and parse_number_checked differ", text);
    compare_with_strtod(text, p);

    // text_value takes no decimal comma, so a comma ends its number.
    const std::size_t comma = text.find(',');
    if (!same_bits(text_value(text), text_value(text.substr(0, comma)))) broken("text_value reads past a comma", text);
    if (comma == std::string::npos && !same_bits(text_value(text), p.value))
        broken("text_value and parse_number differ without a comma", text);

    if (!std::isfinite(p.value)) return 0;
    for (int decimals : {1, 3, 4}) check_hash(p.value, decimals, text);
    check_scientific(p.value, 3, text);
    check_scientific(p.value, 0, text);
    check_plain(p.value, text);
    return 0;
}
