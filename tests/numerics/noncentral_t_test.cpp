#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "numerics/noncentral_t.h"
#include "numerics/normal.h"
#include "model/analysis_settings.h"

namespace clearance {
namespace {

constexpr double pi = std::numbers::pi;

// ---- distribution function --------------------------------------------------------------

TEST(NoncentralTCdf, ZeroNoncentralityIsTheCentralT) {
    // Percentage points of Student's t from the tables, odd and even df.
    EXPECT_NEAR(noncentral_t_cdf(1.812461, 10, 0), 0.95, 1e-6);
    EXPECT_NEAR(noncentral_t_cdf(1.833113, 9, 0), 0.95, 1e-6);
    EXPECT_NEAR(noncentral_t_cdf(2.008559, 50, 0), 0.975, 1e-6);
    EXPECT_NEAR(noncentral_t_cdf(2.527977, 20, 0), 0.99, 1e-6);
}

TEST(NoncentralTCdf, OneAndTwoDegreesOfFreedomMatchTheirClosedForms) {
    // Central t with 1 df is the Cauchy distribution, with 2 df it is t / (2√(2 + t²)) + ½.
    // The odd series goes through Owen's T, the even one does not: both paths are checked.
    for (double t = -30; t <= 30; t += 0.25) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(noncentral_t_cdf(t, 1, 0), 0.5 + std::atan(t) / pi, 2e-7);
        EXPECT_NEAR(noncentral_t_cdf(t, 2, 0), 0.5 + t / (2 * std::sqrt(2 + t * t)), 1e-9);
    }
}

TEST(NoncentralTCdf, AtTZeroItIsTheNormalTailOfDelta) {
    // P(T <= 0) = P(Z + δ <= 0) whatever the degrees of freedom.
    for (int df : {1, 2, 3, 8, 49, 100}) {
        for (double delta : {0.0, 0.5, 1.0, 2.0, 3.0}) {
            SCOPED_TRACE(::testing::Message() << "df=" << df << " delta=" << delta);
            EXPECT_NEAR(noncentral_t_cdf(0, df, delta), normal_cdf(delta, upper_tail_area), 1e-7);
        }
    }
}

TEST(NoncentralTCdf, SwitchToTheNormalApproximationIsSmooth) {
    // The exact distributions at 100 and 101 df differ by less than 1e-3 anywhere; what is
    // left is the skew the approximation ignores, which grows with delta.
    struct Band {
        double max_delta;
        double max_jump;
    };
    for (const Band band : {Band{1, 0.003}, Band{5, 0.010}, Band{25, 0.022}}) {
        double jump = 0;
        for (double delta = 0; delta <= band.max_delta; delta += 0.25)
            for (double t = -5; t <= 40; t += 0.05)
                jump = std::max(jump, std::fabs(noncentral_t_cdf(t, 100, delta) -
                                                noncentral_t_cdf(t, 101, delta)));
        EXPECT_LT(jump, band.max_jump) << "delta up to " << band.max_delta;
    }
    // The cruder scale √(ν(1+δ²)) would give 0.542 here.
    EXPECT_NEAR(noncentral_t_cdf(2.5, 101, 1), noncentral_t_cdf(2.5, 100, 1), 0.001);
}

TEST(NoncentralTCdf, NoDegreesOfFreedomGivesTheLimitForDfToZero) {
    for (double t : {-10.0, 0.0, 3.0, 1e6}) {
        EXPECT_EQ(noncentral_t_cdf(t, 0, 1.5), normal_cdf(1.5, upper_tail_area)) << t;
        EXPECT_EQ(noncentral_t_cdf(t, -2, 1.5), normal_cdf(1.5, upper_tail_area)) << t;
    }
}

// ---- quantile and tolerance factor --------------------------------------------------------

struct FactorCase {
    double z_conf;
    int n;
    double k;          // t_q / √n
    double tolerance;  // on k
};

// One animal per tank, ν = n − 1, δ = z_conf·√n. The three-decimal factors are the published
// ones (checked to their rounding). 99 %, n = 20 is pinned to what the unit-step search finds,
// 3.83148, a little below the exact root 3.832. n = 2 and 99 % n = 3 have their quantile more
// than 20 steps from the start and are the true factors.
const FactorCase factor_cases[] = {
    {z_conf_95, 3, 7.656, 5e-4},     {z_conf_95, 4, 5.144, 5e-4},   {z_conf_95, 5, 4.202, 5e-4},
    {z_conf_95, 10, 2.911, 5e-4},    {z_conf_95, 20, 2.396, 5e-4},  {z_conf_95, 50, 2.065, 5e-4},
    {z_conf_99, 4, 12.387, 5e-4},    {z_conf_99, 5, 8.939, 5e-4},   {z_conf_99, 10, 5.074, 5e-4},
    {z_conf_99, 20, 3.83148, 1e-5},  {z_conf_99, 50, 3.125, 5e-4},
    {z_conf_95, 2, 26.263, 5e-3},    {z_conf_99, 2, 185.618, 5e-3}, {z_conf_99, 3, 23.896, 5e-3},
};

TEST(ToleranceFactor, MatchesTheTabulatedFactors) {
    for (const auto& c : factor_cases) {
        SCOPED_TRACE(::testing::Message() << "z=" << c.z_conf << " n=" << c.n);
        const double delta = c.z_conf * std::sqrt(static_cast<double>(c.n));
        const double t_q = noncentral_t_quantile(c.n - 1, delta, c.z_conf);
        EXPECT_NEAR(t_q / std::sqrt(static_cast<double>(c.n)), c.k, c.tolerance);
        EXPECT_EQ(tolerance_factor(c.n, c.z_conf, 1), t_q / std::sqrt(static_cast<double>(c.n)));
    }
}

TEST(ToleranceFactor, PinsTheSearchEndFor99PercentAndTwentyValues) {
    EXPECT_NEAR(noncentral_t_quantile(19, z_conf_99 * std::sqrt(20.0), z_conf_99), 17.13489, 1e-5);
}

TEST(ToleranceFactor, TankOfAllAnimalsHasDeltaEqualToZ) {
    EXPECT_EQ(tolerance_factor(10, z_conf_95, 10),
              noncentral_t_quantile(9, z_conf_95, z_conf_95) / std::sqrt(10.0));
    EXPECT_LT(tolerance_factor(10, z_conf_95, 10), tolerance_factor(10, z_conf_95, 1));
}

TEST(ToleranceFactor, SingleValueHasNoFiniteFactor) {
    EXPECT_EQ(tolerance_factor(1, z_conf_95, 1), std::numeric_limits<double>::infinity());
    EXPECT_EQ(tolerance_factor(0, z_conf_99, 1), std::numeric_limits<double>::infinity());
    EXPECT_EQ(noncentral_t_quantile(0, z_conf_95, z_conf_95),
              std::numeric_limits<double>::infinity());
    // Below the df -> 0 limit P(Z + δ <= 0) the limit quantile is −infinity.
    EXPECT_EQ(noncentral_t_quantile(0, 0.5, -2), -std::numeric_limits<double>::infinity());
}

TEST(NoncentralTQuantile, BothSidesOfTheTwentyStepLine) {
    // df 2, z 1.6449. δ = 5.75 puts the quantile 18.3 above the start z + δ, bracketed by the
    // twentieth evaluation as the search always did; δ = 6.5 puts it 20.9 above, where a
    // search stopped at 20 evaluations would answer start + 20 = 28.14. The reference values
    // come from an independent implementation (Boost.Math).
    struct LineCase {
        double delta;
        double expected;
    };
    for (const LineCase c : {LineCase{5.75, 25.73262}, LineCase{6.5, 29.00510}}) {
        SCOPED_TRACE(c.delta);
        EXPECT_NEAR(noncentral_t_quantile(2, c.delta, z_conf_95), c.expected, 1e-3);
    }
    EXPECT_GT(noncentral_t_quantile(2, 6.5, z_conf_95), z_conf_95 + 6.5 + 20.5);
}

TEST(NoncentralTQuantile, WalksDownwardsWhenTheStartIsTooHigh) {
    // Lower-tail quantiles lie below z + δ: one a step away, one 21.5 steps away.
    EXPECT_NEAR(noncentral_t_quantile(5, 3, -1.6449), 1.28778, 1e-3);
    EXPECT_NEAR(noncentral_t_quantile(2, 40, -3), 15.50138, 1e-3);
}

TEST(NoncentralTQuantile, CdfOfTheQuantileGivesTheProbabilityBack) {
    // The search leaves an interval of 1/1024 around the root and returns its middle, so the
    // target lies between the distribution function half that width either side.
    constexpr double half_width = 1.0 / 2048;
    for (int df : {1, 2, 3, 4, 5, 9, 10, 19, 20, 49, 100, 101, 150}) {
        for (double delta : {0.0, 1.0, 2.5, 5.0, 10.0, 15.0, 25.0}) {
            for (double z : {z_conf_95, z_conf_99, -1.6449, 0.0, 0.5}) {
                SCOPED_TRACE(::testing::Message() << "df=" << df << " delta=" << delta << " z=" << z);
                const double p = normal_cdf(z, lower_tail_area);
                const double q = noncentral_t_quantile(df, delta, z);
                EXPECT_LE(noncentral_t_cdf(q - half_width, df, delta), p);
                EXPECT_GE(noncentral_t_cdf(q + half_width, df, delta), p);
            }
        }
    }
}

TEST(NoncentralTQuantile, NonFiniteInputGivesNan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(noncentral_t_quantile(5, nan, z_conf_95)));
    EXPECT_TRUE(std::isnan(noncentral_t_quantile(5, inf, z_conf_95)));
    EXPECT_TRUE(std::isnan(noncentral_t_quantile(5, 2, nan)));
}

}  // namespace
}  // namespace clearance
