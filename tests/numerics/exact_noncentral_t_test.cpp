// The exact noncentral t distribution and its quantile against Boost.Math, an independent
// implementation, for the sample sizes and confidences the methods ask for and beyond.
#ifdef CLEARANCE_HAVE_BOOST_MATH

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/beta.hpp>

#include "model/analysis_settings.h"
#include "numerics/exact_noncentral_t.h"
#include "numerics/noncentral_t.h"

namespace clearance {
namespace {

double boost_quantile(int df, double delta, double z) {
    const double p = boost::math::cdf(boost::math::normal_distribution<double>(), z);
    return boost::math::quantile(boost::math::non_central_t_distribution<double>(df, delta), p);
}

TEST(ExactNoncentralT, IncompleteBetaMatchesBoost) {
    for (double a : {0.5, 1.0, 2.5, 17.5, 300.0, 4000.5})
        for (double b : {0.5, 1.0, 4.5, 50.0, 2500.0})
            for (double x : {1e-6, 0.01, 0.3, 0.5, 0.77, 0.99, 0.999999}) {
                const double want = boost::math::ibeta(a, b, x);
                EXPECT_NEAR(regularized_incomplete_beta(x, a, b), want, 1e-14 + 1e-12 * want)
                    << "a=" << a << " b=" << b << " x=" << x;
            }
}

TEST(ExactNoncentralT, CdfMatchesBoostOverTails) {
    for (int df : {1, 2, 3, 5, 9, 30, 49, 100, 101, 400, 2000, 10000})
        for (double delta : {0.0, 0.7, 2.3, 5.2, 11.6, 25.0, 50.0})
            for (double r : {-2.0, -0.5, 0.0, 0.4, 1.0, 1.3, 2.0, 4.0}) {
                // Points spread over the bulk and the tails of each distribution.
                const double t = delta + r * (1 + delta / std::sqrt(2.0 * df)) + (r < 0 ? r : 0);
                const double want = boost::math::cdf(boost::math::non_central_t_distribution<double>(df, delta), t);
                EXPECT_NEAR(exact_noncentral_t_cdf(t, df, delta), want, 2e-14 + 1e-11 * std::min(want, 1 - want))
                    << "df=" << df << " delta=" << delta << " t=" << t;
            }
}

// The factor verb's promise: k = t_q / sqrt(n) within 1e-10 of Boost's for n = 2..1000 at both
// confidences, one animal a tank; and a few large samples and tanks besides.
TEST(ExactNoncentralT, ToleranceFactorsMatchBoost) {
    double worst = 0;
    for (double z : {z_conf_95, z_conf_99}) {
        for (int n = 2; n <= 1000; n += (n < 60 ? 1 : 37)) {
            const double delta = z * std::sqrt(static_cast<double>(n));
            const double got = exact_noncentral_t_quantile(n - 1, delta, z);
            const double want = boost_quantile(n - 1, delta, z);
            const double rel = std::abs(got - want) / want;
            worst = std::max(worst, rel);
            // 1e-10 is the promise; the quantile is found to 1e-12 and Boost's agrees with it.
            EXPECT_LT(rel, 1e-12) << "n=" << n << " z=" << z;
            EXPECT_NEAR(tolerance_factor(n, z, 1, true), want / std::sqrt(static_cast<double>(n)),
                        1e-10 * want / std::sqrt(static_cast<double>(n)));
        }
        for (int n : {1000, 2500, 10001})
            EXPECT_LT(std::abs(exact_noncentral_t_quantile(n - 1, z * std::sqrt(n / 3.0), z) /
                                   boost_quantile(n - 1, z * std::sqrt(n / 3.0), z) -
                               1),
                      1e-12)
                << "n=" << n;
    }
    std::printf("largest relative difference of t_q from Boost, n = 2..1000: %.2e\n", worst);
}

// The quantile gives back its probability: it lies within 1e-12 (relative) of the point where the
// distribution function crosses it, also in the long tail of one degree of freedom, up to the
// rounding of the distribution function itself (some ulps of p).
TEST(ExactNoncentralT, QuantileInvertsTheCdf) {
    for (int df : {1, 4, 19, 49, 120, 999})
        for (double delta : {0.0, 3.0, 16.0})
            for (double z : {-1.0, 0.0, z_conf_95, z_conf_99}) {
                SCOPED_TRACE(::testing::Message() << "df=" << df << " delta=" << delta << " z=" << z);
                const double t = exact_noncentral_t_quantile(df, delta, z);
                const double p = 0.5 * std::erfc(-z / std::sqrt(2.0));
                const double w = 1e-12 * std::max(std::abs(t), 1e-3);
                EXPECT_LE(exact_noncentral_t_cdf(t - w, df, delta), p + 2e-14);
                EXPECT_GE(exact_noncentral_t_cdf(t + w, df, delta), p - 2e-14);
            }
}

// The specified factor stays close to the exact one where the methods use it: the cut-off and the
// ten bisections move it by less than 0.2 % at 95 % and 0.7 % at 99 %, and not always the same way.
TEST(ExactNoncentralT, SpecifiedFactorStaysCloseToTheExactOne) {
    for (const auto& [z, bound] : {std::pair{z_conf_95, 0.002}, std::pair{z_conf_99, 0.007}}) {
        int below = 0;
        for (int n = 3; n <= 50; ++n) {
            const double ratio = tolerance_factor(n, z, 1) / tolerance_factor(n, z, 1, true);
            EXPECT_LT(std::abs(ratio - 1), bound) << "n=" << n;
            if (ratio < 1) ++below;
        }
        EXPECT_GT(below, 0);
        EXPECT_LT(below, 48);
    }
}

}  // namespace
}  // namespace clearance

#endif  // CLEARANCE_HAVE_BOOST_MATH
