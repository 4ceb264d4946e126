// Cross-check against an independent implementation. Built only where Boost.Math is installed.
#ifdef CLEARANCE_HAVE_BOOST_MATH

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/special_functions/owens_t.hpp>

#include "numerics/noncentral_t.h"
#include "numerics/normal.h"
#include "numerics/owens_t.h"
#include "model/analysis_settings.h"

namespace clearance {
namespace {

// Our normal_cdf sets every tail beyond 3.29 to 0, where the true tail is up to
// Φ(−3.29) = 5.0e-4. The odd-df result contains three such tails (the leading term and the two
// normal integrals of the Owen's T reflection, each weighted by at most 1/2 and doubled), the
// even-df result fewer, so the distribution function may differ from the exact one by up to
// 3 × 5.0e-4. The quadrature's seven-digit constants add only about 1e-7.
constexpr double cutoff_tolerance = 1.5e-3;

TEST(BoostCrossCheck, NoncentralTCdfOverTheMethodsRange) {
    double worst = 0;
    for (int df = 1; df <= 49; ++df) {
        for (double delta : {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.5, 8.0, 10.0, 12.5, 15.0, 20.0, 25.0}) {
            const boost::math::non_central_t_distribution<double> dist(df, delta);
            for (double t = -5; t <= 40; t += 0.5) {
                const double diff = std::fabs(noncentral_t_cdf(t, df, delta) - cdf(dist, t));
                worst = std::max(worst, diff);
                ASSERT_LE(diff, cutoff_tolerance) << "df=" << df << " delta=" << delta << " t=" << t;
            }
        }
    }
    // The cut-off, not a fault, must be what the tolerance covers: the worst case reaches it.
    EXPECT_GT(worst, 2e-4);
}

TEST(BoostCrossCheck, NormalApproximationAboveOneHundredDf) {
    // The approximation is symmetric; the true distribution's skew grows with delta and shrinks
    // with df, so the largest error is just above the switch at the largest delta.
    for (int df : {101, 150, 250, 400}) {
        for (double delta : {0.0, 1.0, 5.0, 10.0, 25.0}) {
            const boost::math::non_central_t_distribution<double> dist(df, delta);
            for (double t = -5; t <= 40; t += 0.5)
                ASSERT_LE(std::fabs(noncentral_t_cdf(t, df, delta) - cdf(dist, t)), 0.022)
                    << "df=" << df << " delta=" << delta << " t=" << t;
        }
    }
}

TEST(BoostCrossCheck, ToleranceQuantilesHitTheExactProbability) {
    // Judged on the probability scale: Boost's distribution function at our quantile must give
    // the target up to the cut-off error plus the search's half-interval of 1/2048.
    for (double z : {z_conf_95, z_conf_99}) {
        const double p = normal_cdf(z, lower_tail_area);
        for (int n = 2; n <= 50; ++n) {
            const double delta = z * std::sqrt(static_cast<double>(n));
            const boost::math::non_central_t_distribution<double> dist(n - 1, delta);
            const double q = noncentral_t_quantile(n - 1, delta, z);
            const double slope = pdf(dist, q);
            EXPECT_NEAR(cdf(dist, q), p, cutoff_tolerance + slope / 2048)
                << "z=" << z << " n=" << n;
        }
    }
}

TEST(BoostCrossCheck, OwensT) {
    // Inside the normal cut-off only the quadrature's seven digits count; outside it the
    // reflection's ½(p1 + p2) can lose two normal tails of up to 5.0e-4 each.
    for (double h = -6; h <= 6; h += 0.1) {
        for (double a = -12; a <= 12; a += 0.1) {
            const bool inside = std::fabs(a) <= 1 || (std::fabs(h) <= 3.29 && std::fabs(a * h) <= 3.29);
            ASSERT_NEAR(owens_t(h, a), boost::math::owens_t(h, a), inside ? 2e-7 : 5.1e-4)
                << "h=" << h << " a=" << a;
        }
    }
}

}  // namespace
}  // namespace clearance

#endif  // CLEARANCE_HAVE_BOOST_MATH
