#pragma once

#include <charconv>
#include <system_error>

namespace clearance {

// std::from_chars for a double in the general format: the longest prefix of the form
// [-]digits[.digits][(e|E)[+|-]digits], or inf, infinity or nan in any case, is read, correctly
// rounded; no leading '+', blank or hexadecimal. Out of range (too large, or a nonzero value too small to be anything but
// 0) gives errc::result_out_of_range with value untouched, as the standard library does.
//
// Where the standard library has no floating-point from_chars (the WebAssembly build's), the same
// contract is kept on strtod, which is correctly rounded there too, so both builds read every text
// as the same double.
std::from_chars_result decimal_from_chars(const char* first, const char* last, double& value);

// std::to_chars for a double without a format: the shortest text that reads back as the same
// double, in fixed or scientific notation, whichever is shorter (fixed on a tie), as printf would
// write it ("1e+20", "0.001", "123.5"). Returns the end of the text; the buffer must hold 32 chars.
char* shortest_to_chars(char* first, double value);

// The printf forms of both, compiled everywhere so that they can be checked against the library.
char* shortest_to_chars_printf(char* first, double value);

// The strtod form itself, compiled everywhere so that it can be checked against std::from_chars.
std::from_chars_result decimal_from_chars_strtod(const char* first, const char* last, double& value);

}  // namespace clearance
