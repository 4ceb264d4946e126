/*
 * Two tables carry most of these tests. The first pairs a value with the text of every number
 * form, the second pairs a text with the value each of the two readers takes from it. Single tests
 * add non-finite values, input too large for a double, and the round trip from a printed number
 * back to the same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/number_reader.h"
#include "text/number_format.h"

namespace clearance {
namespace {

struct FormatCase {
    double value;
    const char* hash3;    // "#.###"
    const char* hash1;    // "#.#"
    const char* sci3;     // "0.000E+00"
    const char* sci0;     // "0E+00"
    const char* plain;    // text box without a format
    const char* printed;  // printed number item
};

// Rows worth knowing before changing the rounding: 0 has no digit at all in the hash forms, only
// the point, and -0.0001 loses its minus sign there because it rounds to zero. Halves go away from
// zero, so 250 becomes "3E+02", and a carry can raise the exponent, as 95.5 becomes "1E+02". The
// plain form keeps 15 significant digits and writes 123456789012345 in full but 1e15 as "1E+15".
const FormatCase format_cases[] = {
    {12, "12.", "12.", "1.200E+01", "1E+01", "12", " 12 "},
    {0.5, ".5", ".5", "5.000E-01", "5E-01", "0.5", " .5 "},
    {0, ".", ".", "0.000E+00", "0E+00", "0", " 0 "},
    {250, "250.", "250.", "2.500E+02", "3E+02", "250", " 250 "},
    {0.01, ".01", ".", "1.000E-02", "1E-02", "0.01", " .01 "},
    {0.125, ".125", ".1", "1.250E-01", "1E-01", "0.125", " .125 "},
    {2.0004, "2.", "2.", "2.000E+00", "2E+00", "2.0004", " 2.0004 "},
    // 2.0005 lies a hair below in binary; its decimal text ends in 5 and rounds up.
    {2.0005, "2.001", "2.", "2.001E+00", "2E+00", "2.0005", " 2.0005 "},
    {0.05, ".05", ".1", "5.000E-02", "5E-02", "0.05", " .05 "},
    {-1, "-1.", "-1.", "-1.000E+00", "-1E+00", "-1", "-1 "},
    {-0.25, "-.25", "-.3", "-2.500E-01", "-3E-01", "-0.25", "-.25 "},
    {-0.0001, ".", ".", "-1.000E-04", "-1E-04", "-0.0001", "-.0001 "},
    {9.9996, "10.", "10.", "1.000E+01", "1E+01", "9.9996", " 9.9996 "},
    {0.99995, "1.", "1.", "1.000E+00", "1E+00", "0.99995", " .99995 "},
    {1e-05, ".", ".", "1.000E-05", "1E-05", "1E-05", " 1E-05 "},
    {1.5e-07, ".", ".", "1.500E-07", "2E-07", "1.5E-07", " 1.5E-07 "},
    {1e15, "1000000000000000.", "1000000000000000.", "1.000E+15", "1E+15", "1E+15", " 1E+15 "},
    {123456789012345, "123456789012345.", "123456789012345.", "1.235E+14", "1E+14", "123456789012345",
     " 123456789012345 "},
    {1.0 / 3.0, ".333", ".3", "3.333E-01", "3E-01", "0.333333333333333", " .333333333333333 "},
    {24.84, "24.84", "24.8", "2.484E+01", "2E+01", "24.84", " 24.84 "},
    {95.5, "95.5", "95.5", "9.550E+01", "1E+02", "95.5", " 95.5 "},
};

TEST(NumberFormat, EveryFormOfATableOfValues) {
    for (const auto& c : format_cases) {
        // The expectations are the same lines for every row, so the value is needed to tell which
        // row failed.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(format_3(c.value), c.hash3);
        EXPECT_EQ(format_1(c.value), c.hash1);
        EXPECT_EQ(format_scientific(c.value, 3), c.sci3);
        EXPECT_EQ(format_scientific(c.value, 0), c.sci0);
        EXPECT_EQ(plain_number(c.value), c.plain);
        EXPECT_EQ(printed_number(c.value), c.printed);
    }
}

TEST(NumberFormat, FourDecimalsAndBlankLedForm) {
    EXPECT_EQ(format_4(1.23456), "1.2346");
    EXPECT_EQ(format_4(0.00005), ".0001");
    // The blank stands where a minus sign would, so negative numbers have none. Unlike
    // printed_number, this form puts no blank after the number.
    EXPECT_EQ(blank_led_number(12), " 12");
    EXPECT_EQ(blank_led_number(0.5), " .5");
    EXPECT_EQ(blank_led_number(-0.5), "-.5");
}

TEST(NumberFormat, NonFiniteValuesGiveAReadableTextInsteadOfGarbage) {
    EXPECT_EQ(format_3(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(plain_number(-std::numeric_limits<double>::infinity()), "-Inf");
}

// Two expected values, because a comma is a decimal sign for one reader and the end of the number
// for the other: "1,5" is 1.5 and 1.
struct ParseCase {
    const char* text;
    double parse;       // parse_number (decimal comma accepted)
    double text_value;  // text_value (point only)
};

// The number has to come first, after blanks at most: ">12.5" gives 0 and "1 000" gives 1. An
// exponent without digits is ignored, and 1e-400 is too small and becomes 0.
const ParseCase parse_cases[] = {
    {"1,5", 1.5, 1},
    {"1.5", 1.5, 1.5},
    {"1.5,2", 1.5, 1.5},
    {"12 h", 12, 12},
    {"", 0, 0},
    {"*", 0, 0},
    {"abc", 0, 0},
    {" 3 ", 3, 3},
    {" .5 ", 0.5, 0.5},
    {"-1 ", -1, -1},
    {"+7", 7, 7},
    {"1E-05", 1e-05, 1e-05},
    {"2.5e+2x", 250, 250},
    {"1e", 1, 1},
    {"1e+", 1, 1},
    {"5.", 5, 5},
    {"-.5", -0.5, -0.5},
    {".", 0, 0},
    {"n.a.", 0, 0},
    {"WT infinit", 0, 0},
    {" > TMAX", 0, 0},
    {">12.5", 0, 0},
    {"      ", 0, 0},
    {"1 000", 1, 1},
    {"12,5", 12.5, 12},
    {"1e-400", 0, 0},
};

TEST(ParseNumber, TableOfTypedAndStoredTexts) {
    for (const auto& c : parse_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(parse_number(c.text), c.parse);
        EXPECT_DOUBLE_EQ(text_value(c.text), c.text_value);
    }
}

TEST(ParseNumber, TooLargeForADoubleIsFoundButNotFinite) {
    ParsedNumber p = parse_number_checked("1e400");
    EXPECT_TRUE(p.found);
    EXPECT_FALSE(p.finite);
    EXPECT_TRUE(std::isinf(p.value));
    EXPECT_FALSE(parse_number_checked("letters").found);
    // "-0" is a number although its value is zero; only the found flag tells it from a text
    // without one.
    EXPECT_TRUE(parse_number_checked("-0").found);
    EXPECT_TRUE(parse_number_checked("-0").finite);
}

TEST(ParseNumber, PrintedNumbersReadBack) {
    // Values with at most 15 significant digits come back exactly; others to 15 digits.
    for (double v : {0.1, 123.456, 1e-05, 2.5e20, -17.25, 95.5, 0.0001}) {
        EXPECT_EQ(parse_number(printed_number(v)), v) << v;
    }
    // Printed as .333333333333333, a third is short by about 3.3e-16, which lies within the
    // tolerance.
    EXPECT_NEAR(parse_number(printed_number(1.0 / 3.0)), 1.0 / 3.0, 1e-15);
}

}  // namespace
}  // namespace clearance
