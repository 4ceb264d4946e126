#pragma once

#include <string>

namespace clearance {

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

}  // namespace clearance
