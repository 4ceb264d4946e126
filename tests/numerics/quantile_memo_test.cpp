/*
 * Holds the memoised quantiles and tolerance factors to the plain functions bit for bit, and uses
 * the memo's size to tell a remembered argument from a new one. A QuantileMemo is asked directly,
 * or through the memoised_ functions, which work with the memo of the innermost living
 * QuantileMemoScope and must give the plain result when there is none.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/noncentral_t.h"
#include "numerics/quantile_memo.h"

namespace clearance {
namespace {

// Bytes, not ==, which would take 0.0 and -0.0 for equal and would fail a NaN against the very
// same NaN.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Args {
    int df;
    double delta;
    double z;
};

// Tolerance factors as the methods ask for them, asked twice over in a mixed order, with
// arguments that differ only in their last bit or in the sign of zero.
std::vector<Args> mixed_arguments() {
    std::vector<Args> out;
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 2; n <= 50; n += 3)
            for (double z : {1.6449, 2.32635}) {
                const double delta = z * std::sqrt(n / 1.0);
                out.push_back({n - 1, delta, z});
                // One step of the last bit upwards, as delta stays at or below about 2.32635·√50 ≈
                // 16.45, well under 100. A memo that compared its keys loosely would return the
                // neighbour's quantile here.
                out.push_back({n - 1, std::nextafter(delta, 100.0), z});
            }
    out.push_back({9, 0.0, 1.6449});
    // The expected size, 17·2·2 + 4 = 72, is reached only if the sign of zero counts in the key.
    out.push_back({9, -0.0, 1.6449});
    out.push_back({9, std::numeric_limits<double>::quiet_NaN(), 1.6449});
    out.push_back({0, 2.0, 1.6449});
    return out;
}

TEST(QuantileMemo, GivesTheQuantileItselfAndSearchesEachArgumentOnce) {
    QuantileMemo memo;
    const std::vector<Args> args = mixed_arguments();
    for (const Args& a : args)
        ASSERT_TRUE(same_bits(memo.quantile(a.df, a.delta, a.z), noncentral_t_quantile(a.df, a.delta, a.z)))
            << a.df << " " << a.delta << " " << a.z;
    // Each (n, z) pair twice over the passes, in two noncentralities, plus the four odd ones.
    EXPECT_EQ(memo.size(), 17u * 2 * 2 + 4);
}

// The factor the methods form their limits with, from the memo, is the one of the plain function.
TEST(QuantileMemo, GivesTheToleranceFactorPartsThemselves) {
    QuantileMemo memo;
    // Gives memoised_tolerance_factor_parts a memo to fill, apart from the local one, which is
    // asked twice so that the second answer can come from storage.
    const QuantileMemoScope scope;
    for (int n = 2; n <= 50; ++n)
        for (double z : {1.6449, 2.32635})
            for (double effective_n : {n / 1.0, n / 3.0, n * 0.37 / 1.9}) {
                const ToleranceFactor plain = tolerance_factor_parts(n, z, effective_n);
                for (const ToleranceFactor& f : {memo.factor(n, z, effective_n), memo.factor(n, z, effective_n),
                                                 memoised_tolerance_factor_parts(n, z, effective_n)}) {
                    ASSERT_TRUE(same_bits(f.delta, plain.delta)) << n << " " << z << " " << effective_n;
                    ASSERT_TRUE(same_bits(f.t_quantile, plain.t_quantile)) << n << " " << z << " " << effective_n;
                    ASSERT_TRUE(same_bits(f.k, plain.k)) << n << " " << z << " " << effective_n;
                }
            }
}

TEST(QuantileMemo, StopsGrowingAtItsCapacityAndStillAnswers) {
    QuantileMemo memo;
    // A new delta for each i, so the last 20 arguments meet a full memo: they must be answered
    // right while the size stays at capacity.
    for (std::size_t i = 0; i < QuantileMemo::capacity + 20; ++i) {
        const double delta = 1 + 0.01 * static_cast<double>(i);
        ASSERT_TRUE(same_bits(memo.quantile(4, delta, 1.6449), noncentral_t_quantile(4, delta, 1.6449)));
    }
    EXPECT_EQ(memo.size(), QuantileMemo::capacity);
}

TEST(QuantileMemoScope, RemembersOnlyWhileItLivesAndRestoresTheOuterScope) {
    const double direct = noncentral_t_quantile(19, 7.356, 1.6449);
    EXPECT_TRUE(same_bits(memoised_noncentral_t_quantile(19, 7.356, 1.6449), direct));
    {
        const QuantileMemoScope outer;
        memoised_noncentral_t_quantile(19, 7.356, 1.6449);
        memoised_noncentral_t_quantile(19, 7.356, 1.6449);
        EXPECT_EQ(outer.memo().size(), 1u);
        {
            const QuantileMemoScope inner;
            EXPECT_TRUE(same_bits(memoised_noncentral_t_quantile(4, 3.678, 1.6449),
                                  noncentral_t_quantile(4, 3.678, 1.6449)));
            EXPECT_EQ(inner.memo().size(), 1u);
            EXPECT_EQ(outer.memo().size(), 1u);
        }
        // New arguments after the inner scope has ended: they raise the outer count from 1 to 2
        // only if the outer memo is current again.
        memoised_noncentral_t_quantile(9, 5.2, 1.6449);
        EXPECT_EQ(outer.memo().size(), 2u);
    }
    EXPECT_TRUE(same_bits(memoised_noncentral_t_quantile(19, 7.356, 1.6449), direct));
}

}  // namespace
}  // namespace clearance
