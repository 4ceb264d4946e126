#include <gtest/gtest.h>

#include <cmath>

#include "numerics/normal.h"

namespace clearance {
namespace {

TEST(NormalCdf, BothTailsAtZeroAreExactlyOneHalf) {
    EXPECT_EQ(normal_cdf(0, lower_tail_area), 0.5);
    EXPECT_EQ(normal_cdf(0, upper_tail_area), 0.5);
}

TEST(NormalCdf, TailsEndExactlyBeyondTheCutOff) {
    // 3.29 itself is still computed; just past it the tail is exactly zero.
    EXPECT_NEAR(normal_cdf(3.29, lower_tail_area), 0.9994990631, 1e-9);
    EXPECT_LT(normal_cdf(3.29, lower_tail_area), 1.0);
    EXPECT_EQ(normal_cdf(3.2900001, lower_tail_area), 1.0);
    EXPECT_EQ(normal_cdf(-3.2900001, lower_tail_area), 0.0);
    EXPECT_EQ(normal_cdf(5, upper_tail_area), 0.0);
    EXPECT_EQ(normal_cdf(-5, upper_tail_area), 1.0);
}

TEST(NormalCdf, CentreAndTailFormulasMeetAt128) {
    const double centre = normal_cdf(1.28, lower_tail_area);
    const double tail = normal_cdf(1.2800001, lower_tail_area);
    EXPECT_LT(std::fabs(centre - tail), 1e-7);
    EXPECT_NEAR(centre, 0.8997274320455, 1e-9);
}

struct PublishedValue {
    double x;
    double lower;  // Φ(x)
};

// Φ to ten digits from standard tables; the first two rows are the target probabilities of the
// two confidence options. The algorithm is good to about 1e-9 inside the cut-off.
const PublishedValue published_values[] = {
    {1.6449, 0.9500047825}, {2.32635, 0.9900000567}, {0.5, 0.6914624613}, {1.0, 0.8413447461},
    {1.96, 0.9750021049},   {3.0, 0.9986501020},     {-2.0, 0.0227501319}, {-0.1, 0.4601721627},
};
constexpr double table_tolerance = 1e-9;

TEST(NormalCdf, MatchesPublishedValuesAndIsSymmetric) {
    for (const auto& v : published_values) {
        SCOPED_TRACE(v.x);
        EXPECT_NEAR(normal_cdf(v.x, lower_tail_area), v.lower, table_tolerance);
        EXPECT_NEAR(normal_cdf(v.x, upper_tail_area), 1 - v.lower, table_tolerance);
    }
    for (double x = -4; x <= 4; x += 0.01) {
        SCOPED_TRACE(x);
        EXPECT_EQ(normal_cdf(-x, lower_tail_area), normal_cdf(x, upper_tail_area));
    }
}

TEST(NormalCdf, NanStaysNan) {
    EXPECT_TRUE(std::isnan(normal_cdf(std::nan(""), lower_tail_area)));
}

}  // namespace
}  // namespace clearance
