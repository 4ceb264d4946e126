#pragma once

#include <string>

namespace clearance {

// Number texts of the displays, lists and reports. Rounding is to nearest with halves away from
// zero, judged on the value's decimal text at 15 significant digits, so 2.0005 shows as 2.001
// although its binary value lies a hair below.

// "#.#", "#.###", "#.####": integer digits without a leading zero, always the point, up to
// `decimals` decimals without trailing zeros. 12 -> "12.", 0.5 -> ".5", 0 -> ".", -0.25 -> "-.25".
std::string format_hash(double value, int decimals);
inline std::string format_1(double v) { return format_hash(v, 1); }
inline std::string format_3(double v) { return format_hash(v, 3); }
inline std::string format_4(double v) { return format_hash(v, 4); }

// The value a "#.###" form shows: value rounded as format_hash rounds it, so a result reported to
// 3 decimals is that rounded time, equal to what its text says.
double hash_rounded_value(double value, int decimals);

// "0.000E+00" (decimals = 3) and "0E+00" (decimals = 0): one digit, the decimals, a signed
// exponent of at least two digits. 250 -> "2.500E+02", 0.01 -> "1E-02".
std::string format_scientific(double value, int decimals);

// The shortest plain decimal text with at most 15 significant digits, as a number put into a
// text box without a format: 0.5 -> "0.5", 12 -> "12", -1 -> "-1", 1e-05 -> "1E-05".
std::string plain_number(double value);

// The blank-led form: one blank before a number that is not negative, no zero before the point.
// 12 -> " 12", 0.5 -> " .5", -0.5 -> "-.5".
std::string blank_led_number(double value);

// A printed number item: the blank-led form followed by one blank. 3 -> " 3 ", 0.5 -> " .5 ",
// -1 -> "-1 ". The file writer writes every number this way.
std::string printed_number(double value);

}  // namespace clearance
