#pragma once

#include <string_view>

namespace clearance {

// Reads the longest number at the start of a text: blanks are skipped, then an optional sign,
// digits, an optional point with digits and an optional exponent (E or e, optional sign, digits).
// Shared by parse_number and text_value so both read numbers the same way; locale-independent.
struct ScannedNumber {
    double value = 0;
    bool found = false;   // the text starts with a number
    bool finite = true;   // false when the number is too large for a double (value is then +-inf)
};
ScannedNumber scan_leading_number(std::string_view text);

}  // namespace clearance
