#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "numerics/noncentral_t.h"
#include "numerics/noncentral_t_cdf_many.h"

namespace clearance {
namespace {

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Every point of a joint evaluation is the double noncentral_t_cdf gives it alone, for each count
// of points, odd and even df (Owen's T and the plain series), beyond the exact series and at
// noncentralities where terms underflow.
TEST(NoncentralTCdfMany, GivesTheDoublesOfSingleEvaluations) {
    std::mt19937_64 engine(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 20000; ++round) {
        const int df = round % 7 == 0 ? 1 + static_cast<int>(engine() % 130) : 1 + static_cast<int>(engine() % 50);
        const double delta = round % 5 == 0 ? 30 * unit(engine) - 5 : 14 * unit(engine);
        const int n = 1 + static_cast<int>(engine() % noncentral_t_cdf_many_max);
        double t[noncentral_t_cdf_many_max];
        for (int i = 0; i < n; ++i) t[i] = delta + 40 * unit(engine) - 10;
        double out[noncentral_t_cdf_many_max];
        noncentral_t_cdf_many(t, n, df, delta, out);
        for (int i = 0; i < n; ++i) {
            const double single = noncentral_t_cdf(t[i], df, delta);
            ASSERT_TRUE(same_bits(out[i], single))
                << "df=" << df << " delta=" << delta << " t=" << t[i] << " point " << i << " of " << n << ": "
                << out[i] << " against " << single;
        }
    }
}

}  // namespace
}  // namespace clearance
