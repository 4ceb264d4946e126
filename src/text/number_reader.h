#pragma once

#include <string>
#include <string_view>

namespace clearance {

// Reads the longest number at the start of a text: blanks are skipped, then an optional sign,
// digits, an optional point with digits and an optional exponent (E or e, optional sign, digits).
// parse_number and text_value are both built on it, so every number is read the same way;
// locale-independent.
struct ScannedNumber {
    double value = 0;
    bool found = false;   // the text starts with a number
    bool finite = true;   // false when the number is too large for a double (value is then +-inf)
};
ScannedNumber scan_leading_number(std::string_view text);

// The number of a typed or stored text. The first comma is taken as the decimal point; then the
// longest leading number is read (blanks skipped, sign, digits, point, exponent). A text with no
// number at its start gives 0. "1,5" -> 1.5, "1.5,2" -> 1.5, "12 h" -> 12, "" -> 0.
double parse_number(const std::string& text);

// Like parse_number, and also tells whether the text held a number at all and whether that number
// is finite (a text such as "1e400" reads as a number that does not fit a double).
struct ParsedNumber {
    double value = 0;
    bool found = false;
    bool finite = true;
};
ParsedNumber parse_number_checked(const std::string& text);

// The value of the number at the start of a text, read with a point as the decimal separator;
// 0 when the text does not start with a number ("n.a.", " > TMAX", ">12", blanks).
double text_value(const std::string& text);

}  // namespace clearance
