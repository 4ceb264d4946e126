#include "text/decimal_chars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

namespace clearance {

std::from_chars_result decimal_from_chars_strtod(const char* first, const char* last, double& value) {
    // The prefix from_chars would take, found before strtod sees it, so that strtod's wider
    // grammar (blanks, '+', hexadecimal) never reads more.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // Infinity and NaN in the spellings strtod takes, without its blanks and '+'.
    const auto starts = [&](const char* word) {
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(last - p) < n) return false;
        for (std::size_t k = 0; k < n; ++k)
            if (std::tolower(static_cast<unsigned char>(p[k])) != word[k]) return false;
        return true;
    };
    const bool minus = p > first;
    if (starts("inf")) {
        p += starts("infinity") ? 8 : 3;
        value = minus ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc{}};
    }
    if (starts("nan")) {
        p += 3;
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q < last && *q == ')') p = q + 1;
        }
        value = minus ? -std::nan("") : std::nan("");
        return {p, std::errc{}};
    }
    const char* digits_start = p;
    bool nonzero = false;
    while (p < last && *p >= '0' && *p <= '9') nonzero |= *p++ != '0';
    std::size_t mantissa_digits = static_cast<std::size_t>(p - digits_start);
    if (p < last && *p == '.') {
        const char* q = p + 1;
        while (q < last && *q >= '0' && *q <= '9') nonzero |= *q++ != '0';
        const std::size_t fraction_digits = static_cast<std::size_t>(q - p - 1);
        if (mantissa_digits + fraction_digits > 0) {
            mantissa_digits += fraction_digits;
            p = q;
        }
    }
    if (mantissa_digits == 0) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* exponent_start = q;
        while (q < last && *q >= '0' && *q <= '9') ++q;
        if (q > exponent_start) p = q;
    }
    const std::string text(first, p);
    char* end = nullptr;
    const int saved_errno = errno;
    const double v = std::strtod(text.c_str(), &end);
    errno = saved_errno;
    // Over the range, or under it with digits that were not all zeros: the value is left as it was.
    if (std::isinf(v) || (v == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc{}};
}

std::from_chars_result decimal_from_chars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return decimal_from_chars_strtod(first, last, value);
#endif
}

char* shortest_to_chars_printf(char* first, double value) {
    if (std::isnan(value)) return std::strcpy(first, std::signbit(value) ? "-nan" : "nan") + (std::signbit(value) ? 4 : 3);
    if (std::isinf(value)) return std::strcpy(first, value < 0 ? "-inf" : "inf") + (value < 0 ? 4 : 3);
    // The fewest significant digits that read back as the value; printf rounds them correctly, so
    // the first count that reads back is the closest such text.
    char sci[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision, value);
        if (std::strtod(sci, nullptr) == value) break;
    }
    // sci is [-]d[.ddd]e(+|-)XX: its digits and decimal exponent.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    std::string digits;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    const int n = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= n - 1) {
        // An integral value is written as printf's %.0f writes it, every digit exact.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const std::string scientific = std::string(sci + (negative ? 1 : 0));
    const std::string& chosen = fixed.size() <= scientific.size() ? fixed : scientific;
    char* out = first;
    if (negative) *out++ = '-';
    std::memcpy(out, chosen.data(), chosen.size());
    return out + chosen.size();
}

char* shortest_to_chars(char* first, double value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, first + 32, value).ptr;
#else
    return shortest_to_chars_printf(first, value);
#endif
}

}  // namespace clearance
