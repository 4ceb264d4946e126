/*
 * Turns the first comma into a point and leaves the reading to scan_leading_number; parse_number
 * drops the two flags.
 */
#include "dataset/parse_number.h"

#include "shell/number_text.h"

namespace clearance {

ParsedNumber parse_number_checked(const std::string& text) {
    std::string t = text;
    // Later commas stay: "1,234,5" becomes "1.234,5".
    if (auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    ScannedNumber s = scan_leading_number(t);
    return {s.value, s.found, s.finite};
}

double parse_number(const std::string& text) { return parse_number_checked(text).value; }

}  // namespace clearance
