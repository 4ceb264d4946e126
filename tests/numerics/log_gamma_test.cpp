#include <gtest/gtest.h>

#include "numerics/log_gamma.h"

namespace clearance {
namespace {

struct LogGammaCase {
    double x;
    double expected;
};

// ln Γ to 13 digits; 6.9 and 7 sit on either side of the shift limit, where the series starts
// without the shift.
const LogGammaCase log_gamma_cases[] = {
    {0.5, 0.5723649429247}, {1, 0},   {2, 0}, {3.5, 1.2009736023471}, {6.9, 6.3927444564056},
    {7, 6.5792512120101},   {10, 12.8018274800815}, {25.5, 56.3891676437199}, {100, 359.1342053695754},
};

TEST(LogGamma, MatchesTabulatedValues) {
    for (const auto& c : log_gamma_cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(log_gamma(c.x), c.expected, 1e-10);
    }
}

TEST(LogGamma, IsZeroWhereGammaIsNotWanted) {
    for (double x : {0.0, -0.5, -3.0, -1e300}) EXPECT_EQ(log_gamma(x), 0.0) << x;
}

}  // namespace
}  // namespace clearance
