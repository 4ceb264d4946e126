// The strtod form of decimal_from_chars, which the WebAssembly build reads numbers with, against
// the standard library's from_chars: the same end, the same error and the same double, bit for
// bit, on the texts the readers meet and on a large set of generated ones.

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/decimal_chars.h"

namespace clearance {
namespace {

// Each text goes through two conversions, and the tests compare how many characters were used, the
// error code and the bits of the resulting double. The output variable starts at this odd value
// because from_chars leaves it alone on failure, so equal bits also show that the strtod form
// wrote nothing. First a hand-picked list is read, then generated texts. The tests at the end go
// the other way: they write doubles with the printf form and compare the text with that of
// std::to_chars.
constexpr double untouched = -12345.678;

struct Read {
    // An offset from the start of the text, so 0 means that nothing was read.
    std::ptrdiff_t used;
    std::errc ec;
    std::uint64_t bits;
};

// Comparing bits tells -0 from 0 and lets a NaN equal itself, neither of which == on doubles does.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

Read with_library(const std::string& t) {
    double v = untouched;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return {r.ptr - t.data(), r.ec, bits(v)};
}

Read with_strtod(const std::string& t) {
    double v = untouched;
    const auto r = decimal_from_chars_strtod(t.data(), t.data() + t.size(), v);
    return {r.ptr - t.data(), r.ec, bits(v)};
}

// EXPECT rather than ASSERT, so that one text reports all three differences at once.
void expect_same(const std::string& t) {
    const Read a = with_library(t), b = with_strtod(t);
    EXPECT_EQ(a.used, b.used) << "\"" << t << "\"";
    EXPECT_EQ(a.ec, b.ec) << "\"" << t << "\"";
    EXPECT_EQ(a.bits, b.bits) << "\"" << t << "\"";
}

TEST(DecimalChars, ReadsAsTheLibraryOnTheShapesReadersMeet) {
    // Many of these are texts where plain strtod and from_chars disagree. from_chars refuses "+5"
    // and " 5" with nothing used, and reads "0x10" as 0 with one character used where strtod would
    // give 16. For "1e+" both stop after the 1, as an exponent without digits is not part of the
    // number.
    const std::vector<std::string> texts = {
        "0", "-0", "1", "12", "1.5", "-1.5", ".5", "5.", "-.5", ".", "-", "-.", "", "+5", " 5", "\t5",
        "1e5", "1E5", "1e+5", "1e-5", "1e", "1e+", "1e-", "1.e3", ".e3", "e3", "1.5x", "12 h", "1,5",
        "0.1", "0.2", "0.30000000000000004", "2.2250738585072014e-308", "2.2250738585072011e-308",
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-310",
        "1e-400", "0e-400", "0.000e999999", "1e308", "1.7976931348623157e308", "1.7976931348623159e308",
        "1e309", "-1e309", "1e99999", "9007199254740993", "9007199254740992.5", "123456789012345678901234567890",
        "0x10", "0x1p3", "inf", "nan", "INF", "-inf", "Infinity", "-infinit", "nan(123)", "nan(", "nanx", "-NaN", "00012.500", "1e0005", "1e-0005", "3.14159265358979323846264338",
        "1.00000000000000011102230246251565404236316680908203125", "7.2e-5", "0.0005", "25", "0.15"};
    for (const std::string& t : texts) expect_same(t);
}

TEST(DecimalChars, ReadsAsTheLibraryOnGeneratedTexts) {
    std::mt19937_64 engine(20261221);
    std::uniform_int_distribution<int> pick(0, 99);
    const auto digits = [&](int count) {
        std::string d;
        for (int i = 0; i < count; ++i) d += static_cast<char>('0' + pick(engine) % 10);
        return d;
    };
    for (int k = 0; k < 200000; ++k) {
        std::string t;
        if (pick(engine) < 20) t += '-';
        if (pick(engine) < 20) t += std::string(pick(engine) % 4, '0');
        // One text in ten has no digits here. The others have 1 to 6, or less often up to 30,
        // which is more than a double can hold.
        t += digits(pick(engine) < 10 ? 0 : 1 + pick(engine) % (pick(engine) < 80 ? 6 : 30));
        // The fraction may be empty, so "12." occurs, and so does a lone "." when no digits came
        // before.
        if (pick(engine) < 60) t += "." + digits(pick(engine) % (pick(engine) < 80 ? 6 : 30));
        if (pick(engine) < 40) {
            t += pick(engine) < 50 ? 'e' : 'E';
            if (pick(engine) < 50) t += pick(engine) < 50 ? '-' : '+';
            // 0 to 3 digits give both unfinished exponents such as "1e-" and values like 1e999
            // beyond the range of a double.
            t += digits(pick(engine) % 4);
        }
        if (pick(engine) < 10) t += pick(engine) < 50 ? " h" : "x";
        expect_same(t);
        // Exact doubles written out at full length, which have to come back unchanged.
        std::uniform_int_distribution<std::uint64_t> any;
        double v;
        // Random bits make very small and very large exponents as likely as ordinary ones; NaN and
        // the infinities are left out below.
        std::uint64_t b = any(engine);
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            expect_same(std::string(buf, r.ptr));
        }
        // Stops at the first round that fails, so that one fault does not print thousands of
        // messages.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace clearance

namespace clearance {
namespace {

std::string library_text(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string printf_text(double v) {
    char buf[64];
    return std::string(buf, shortest_to_chars_printf(buf, v));
}

TEST(ShortestChars, WritesAsTheLibraryOnChosenValues) {
    // to_chars picks the shorter of fixed and scientific form, and fixed on a tie: 1e4 gives
    // "10000", but 1e5 gives "1e+05". The powers of ten lie on both sides of that switch. The
    // literal 9007199254740993.0 rounds to the same double as the one before it.
    const std::vector<double> values = {0.0, -0.0, 1, -1, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 10, 100, 1e4, 1e5, 12345,
                                        123456, 1e15, 1e16, 1e17, 1e20, 1e21, 1e22, 1e23, 123456789012345680000.0,
                                        9007199254740992.0, 9007199254740993.0, 1.7976931348623157e308,
                                        2.2250738585072014e-308, 4.9406564584124654e-324, 1e-5, 1e-4, 0.001, 0.00012,
                                        1.5e-7, 72.5, 0.15, 25, 99.999999999999986, 5e-324, 1e300, 1.25e-10,
                                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : values) EXPECT_EQ(printf_text(v), library_text(v)) << v;
}

TEST(ShortestChars, WritesAsTheLibraryOnGeneratedValues) {
    std::mt19937_64 engine(1221);
    std::uniform_int_distribution<std::uint64_t> any;
    std::uniform_int_distribution<int> small(0, 100000);
    std::uniform_int_distribution<int> scale(-12, 25);
    for (int k = 0; k < 100000 && !HasFailure(); ++k) {
        double v;
        std::uint64_t b = any(engine);
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) EXPECT_EQ(printf_text(v), library_text(v)) << v;
        // Values of the sizes studies hold: concentrations and times with a few decimals.
        const double typed = small(engine) * std::pow(10.0, scale(engine)) / 1000;
        EXPECT_EQ(printf_text(typed), library_text(typed)) << typed;
    }
}

}  // namespace
}  // namespace clearance
