#pragma once

// Number reading as it was before it read the text in place: the digits were copied into a
// buffer with the exponent written out again. Kept so that tests can show the same doubles.

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "text/number_reader.h"

namespace clearance::reference_reader {

inline ScannedNumber old_scan_leading_number(std::string_view text) {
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
            exponent = exp_negative ? -e : e;
            has_exponent = true;
            i = j;
        }
    }
    out.found = true;

    // from_chars does not take a leading '+', and its result for out-of-range input is unusable,
    // so the magnitude is judged from the digits themselves.
    std::string buffer(text.substr(mantissa_start, mantissa_end - mantissa_start));
    if (has_exponent) buffer += "e" + std::to_string(exponent);
    double value = 0;
    auto [ptr, ec] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ptr;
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

inline ParsedNumber old_parse_number_checked(const std::string& text) {
    std::string t = text;
    if (auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    ScannedNumber s = old_scan_leading_number(t);
    return {s.value, s.found, s.finite};
}

}  // namespace clearance::reference_reader
