// Number reading against its earlier form (number_reader_reference.h): on a large table of
// generated texts every value, found flag and finite flag is the same, the value bit for bit.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/number_reader.h"
#include "text/number_reader_reference.h"

namespace clearance {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Texts of the shapes files and input boxes hold: blanks, signs, digits with and without a point,
// a decimal comma, exponents with signs, leading zeros and too many digits, values beyond the
// range of a double, halfway cases with long mantissas, and trailing text.
std::string random_text(std::mt19937_64& engine) {
    std::uniform_int_distribution<int> pick(0, 99);
    const auto digits = [&](int count) {
        std::string d;
        for (int i = 0; i < count; ++i) d += static_cast<char>('0' + pick(engine) % 10);
        return d;
    };
    std::string t;
    if (pick(engine) < 30) t += std::string(1 + pick(engine) % 3, pick(engine) < 50 ? ' ' : '\t');
    if (pick(engine) < 30) t += pick(engine) < 50 ? "-" : "+";
    t += digits(pick(engine) % (pick(engine) < 10 ? 40 : 6));
    if (pick(engine) < 60) {
        t += pick(engine) < 85 ? "." : ",";
        t += digits(pick(engine) % (pick(engine) < 10 ? 30 : 8));
    }
    if (pick(engine) < 35) {
        t += pick(engine) < 50 ? "E" : "e";
        const int sign = pick(engine);
        if (sign < 30) t += "-";
        else if (sign < 45) t += "+";
        if (pick(engine) < 15) t += std::string(pick(engine) % 8, '0');
        const int size = pick(engine);
        t += digits(size < 60 ? 1 + size % 2 : (size < 90 ? 3 : 4 + pick(engine) % 8));
    }
    const int tail = pick(engine);
    if (tail < 10) t += " ";
    else if (tail < 15) t += " h";
    else if (tail < 20) t += ",5";
    else if (tail < 23) t += "e";
    else if (tail < 25) t += ".";
    return t;
}

TEST(NumberReaderSameDoubles, EveryTextReadsAsBefore) {
    std::vector<std::string> texts = {"",        " ",       ".",        "-.",       "1.",         ".5",
                                      "1,5",     "1.5,2",   "12 h",     "1e400",    "-1e400",     "1e-400",
                                      "1E+05",   "1e0005",  "1e99999",  "1e100000", "1e1000000",  "0e999999",
                                      "2.5e-324", "4.9e-324", "1.7976931348623157e308",          "1.7976931348623159e308",
                                      "+3",      "*",       "n.a.",     " > TMAX",  "0.1000000000000000055511151231257827"};
    std::mt19937_64 engine(1234);
    for (int i = 0; i < 200000; ++i) texts.push_back(random_text(engine));
    for (const std::string& t : texts) {
        const ParsedNumber now = parse_number_checked(t);
        const ParsedNumber then = reference_reader::old_parse_number_checked(t);
        ASSERT_TRUE(same_bits(now.value, then.value)) << "'" << t << "': " << now.value << " vs " << then.value;
        ASSERT_EQ(now.found, then.found) << t;
        ASSERT_EQ(now.finite, then.finite) << t;
        const ScannedNumber s_now = scan_leading_number(t);
        const ScannedNumber s_then = reference_reader::old_scan_leading_number(t);
        ASSERT_TRUE(same_bits(s_now.value, s_then.value)) << t;
        ASSERT_EQ(s_now.found, s_then.found) << t;
        ASSERT_EQ(s_now.finite, s_then.finite) << t;
    }
}

}  // namespace
}  // namespace clearance
