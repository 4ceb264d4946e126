#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace clearance::cli {

// A numeric option value read as every input box of the program reads a number: an optional sign,
// digits with a point or a comma as the decimal separator, an optional exponent, blanks around
// it and nothing else. Hexadecimal, "inf", "nan" and a number too large for a double are refused
// with "invalid number!!!", which the option library reports as a usage error naming the option.
// The value is handed on as the shortest text that reads back as the same double.
CLI::Validator number_text();

// The text an option value is handed on as: digits for a whole number below 1e15, else the
// shortest text that reads back as the same double.
std::string option_number_text(double value);

// Whether text is such a number; its value in value.
bool read_option_number(const std::string& text, double& value);

}  // namespace clearance::cli
