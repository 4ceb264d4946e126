#include "text/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/number_reader.h"


namespace clearance {
namespace {

// A finite non-zero magnitude as its 15 significant decimal digits d1..d15 with
// value = d1.d2...d15 x 10^exp10. All rounding to fewer digits starts from this text, so a value
// whose decimal text ends in 5 rounds up even when its binary value lies a hair below.
struct Decimal15 {
    std::string digits;
    int exp10 = 0;
};

Decimal15 decimal15(double magnitude) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    Decimal15 d;
    d.digits.reserve(15);
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    if (*p == 'e') d.exp10 = std::atoi(p + 1);
    return d;
}

// Adds one unit in the last place of a digit string; returns true when a carry runs out of the front.
bool increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    digits.insert(digits.begin(), '1');
    return true;
}

std::string non_finite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Inf" : "Inf";
}

}  // namespace

std::string format_hash(double value, int decimals) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0) return ".";
    Decimal15 d = decimal15(std::fabs(value));
    std::string digits = d.digits;
    int point = d.exp10 + 1;  // digits before the decimal point
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    while (static_cast<int>(digits.size()) < point) digits += '0';
    while (static_cast<int>(digits.size()) - point < decimals + 1) digits += '0';

    std::string kept = digits.substr(0, static_cast<std::size_t>(point + decimals));
    if (digits[static_cast<std::size_t>(point + decimals)] >= '5') {
        if (increment(kept)) ++point;
    }
    std::string int_part = kept.substr(0, static_cast<std::size_t>(point));
    std::string frac = kept.substr(static_cast<std::size_t>(point));
    int_part.erase(0, int_part.find_first_not_of('0') == std::string::npos ? int_part.size()
                                                                             : int_part.find_first_not_of('0'));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    // A value that rounds to zero shows as a lone point, without a sign.
    std::string sign = (value < 0 && !(int_part.empty() && frac.empty())) ? "-" : "";
    return sign + int_part + "." + frac;
}

double hash_rounded_value(double value, int decimals) {
    const std::string shown = format_hash(value, decimals);
    const ScannedNumber s = scan_leading_number(shown);
    return s.found ? s.value : 0;
}

std::string format_scientific(double value, int decimals) {
    if (!std::isfinite(value)) return non_finite(value);
    std::string mantissa;
    int exp10 = 0;
    if (value == 0) {
        mantissa = std::string(static_cast<std::size_t>(decimals + 1), '0');
    } else {
        Decimal15 d = decimal15(std::fabs(value));
        exp10 = d.exp10;
        mantissa = d.digits.substr(0, static_cast<std::size_t>(decimals + 1));
        if (d.digits[static_cast<std::size_t>(decimals + 1)] >= '5' && increment(mantissa)) {
            mantissa.pop_back();
            ++exp10;
        }
    }
    std::string out = value < 0 ? "-" : "";
    out += mantissa[0];
    if (decimals > 0) out += "." + mantissa.substr(1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return out + exp_text;
}

std::string plain_number(double value) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    if (auto e = s.find('e'); e != std::string::npos) {
        // "1.5e-05" -> "1.5E-05"; the exponent keeps at least two digits.
        std::string mant = s.substr(0, e);
        char sign = s[e + 1];
        int exp = std::atoi(s.c_str() + e + 2);
        char exp_text[16];
        std::snprintf(exp_text, sizeof exp_text, "E%c%02d", sign, exp);
        s = mant + exp_text;
    }
    return s;
}

std::string blank_led_number(double value) {
    std::string s = plain_number(value);
    bool negative = !s.empty() && s[0] == '-';
    std::string body = negative ? s.substr(1) : s;
    if (body.size() > 1 && body[0] == '0' && body[1] == '.') body.erase(0, 1);
    return (negative ? "-" : " ") + body;
}

std::string printed_number(double value) { return blank_led_number(value) + " "; }

}  // namespace clearance
