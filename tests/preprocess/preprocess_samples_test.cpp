/*
 * Checks the two steps between measured means and the fitted series: values below the LOQ are
 * raised to it, then, if asked, rises within an animal are pooled in logarithms until the series
 * no longer increases. Worked examples and LOQ edge cases go through preprocess_samples, while
 * pool_adjacent_violators is compared alone with a slow reference on random series. Samples,
 * animals and pooling positions count from 1, so y[0] is unused.
 */
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <ostream>

#include "preprocess/monotonic_regression.h"
#include "preprocess/preprocess_samples.h"
#include "support/dataset_builder.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;

struct PreprocessCase {
    const char* name;
    double loq;
    bool monotonic;
    std::vector<double> means;     // one animal, single replicates
    std::vector<double> expected;  // pre_conc
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const PreprocessCase& c, std::ostream* os) { *os << c.name; }
};

// Pooling averages logarithms, so a block gets its geometric mean. In {5, 3, 4, 6} the pair 3, 4
// becomes √12 ≈ 3.46, still below 6, so all three become ∛72 ≈ 4.16, which 5 exceeds. In {0.5, 3}
// with LOQ 2 the 0.5 counts as 2, giving √6 rather than √1.5.
const PreprocessCase preprocess_cases[] = {
    {"already_non_increasing", 1, true, {10, 5, 2}, {10, 5, 2}},
    {"single_milking", 1, true, {7}, {7}},
    {"one_violation_pooled", 1, true, {10, 5, 8, 2}, {10, std::sqrt(40.0), std::sqrt(40.0), 2}},
    {"rise_pooled_to_geometric_mean", 0.5, true, {1, 4}, {2, 2}},
    {"censored_before_pooling", 2, true, {0.5, 3}, {std::sqrt(6.0), std::sqrt(6.0)}},
    {"equal_neighbours_kept", 1, true, {8, 8, 3}, {8, 8, 3}},
    {"merged_block_violates_again", 1, true, {5, 3, 4, 6}, {5, std::cbrt(72.0), std::cbrt(72.0), std::cbrt(72.0)}},
    {"all_pooled", 1, true, {3, 2, 6}, {std::cbrt(36.0), std::cbrt(36.0), std::cbrt(36.0)}},
    {"censoring_only", 2, false, {0.5, 3, 2, 5}, {2, 3, 2, 5}},
    {"rise_kept_without_regression", 1, false, {10, 5, 8, 2}, {10, 5, 8, 2}},
};

class PreprocessTable : public ::testing::TestWithParam<PreprocessCase> {};

TEST_P(PreprocessTable, GivesTheCensoredFit) {
    const PreprocessCase& c = GetParam();
    std::vector<double> times;
    for (std::size_t i = 0; i < c.means.size(); ++i) times.push_back(12.0 * (i + 1));
    auto ds = DatasetBuilder().loq(c.loq).mrl(1).times(times).concs(c.means).build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, c.monotonic);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const int s = static_cast<int>(i) + 1;
        EXPECT_NEAR(series.pre_conc(s, 1), c.expected[i], 1e-12 * c.expected[i]) << "sample " << s;
        // Exact on purpose: the stored logarithm must be that of the stored concentration, not the
        // pooled logarithm it came from, which can differ in its last bits after exp.
        EXPECT_EQ(series.pre_log_conc(s, 1), std::log(series.pre_conc(s, 1))) << "sample " << s;
        if (c.monotonic) {
            EXPECT_NEAR(series.mono_log_conc(s, 1), std::log(c.expected[i]), 1e-12) << "sample " << s;
            EXPECT_EQ(series.mono_work(s, 1), series.mono_log_conc(s, 1)) << "mono_work is left pooled";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, PreprocessTable, ::testing::ValuesIn(preprocess_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first animal ends at √40 ≈ 6.3 and the second starts at 9, a rise that would be pooled if
// the series ran on from one animal to the next.
TEST(PreprocessSamples, AnimalsArePooledEachOnItsOwn) {
    auto ds = DatasetBuilder()
                  .loq(1)
                  .times({12, 24, 36})
                  .concs({10, 5, 8})
                  .concs({9, 9, 9})
                  .concs({2, 4})  // fewer samples than the schedule
                  .build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, true);
    EXPECT_NEAR(series.pre_conc(2, 1), std::sqrt(40.0), 1e-12);
    EXPECT_DOUBLE_EQ(series.pre_conc(1, 2), 9);
    EXPECT_DOUBLE_EQ(series.pre_conc(3, 2), 9);
    EXPECT_NEAR(series.pre_conc(1, 3), std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(series.pre_conc(2, 3), std::sqrt(8.0), 1e-12);
}

// exp(ln x) need not give x back: with these LOQs it lands below for some, and a value at the LOQ
// must never turn into one below it.
TEST(PreprocessSamples, BackTransformedFitNeverFallsBelowTheLoq) {
    for (double loq : {5.0, 0.3, 7.7, 0.01, 13.0, 2.2}) {
        // Censoring makes all four values equal to the LOQ, so the fit is ln(loq) throughout and
        // only the way back through exp can lower it.
        auto ds = DatasetBuilder().loq(loq).times({1, 2, 3, 4}).concs({loq, loq / 2, loq, loq / 3}).build();
        PreprocessedSeries series;
        preprocess_samples(*ds, series, true);
        for (int s = 1; s <= 4; ++s) {
            EXPECT_GE(series.pre_conc(s, 1), loq) << "loq " << loq << " sample " << s;
            EXPECT_EQ(series.pre_log_conc(s, 1), std::log(series.pre_conc(s, 1)));
        }
    }
}

TEST(PreprocessSamples, MeanAtTheLoqStaysTheLoq) {
    // The second mean is 1.5 if replicates are averaged first; it must come out as exactly 2, with
    // no rounding allowed.
    auto ds = DatasetBuilder().loq(2).repl(2).animal({{12, {2, 2}}, {24, {1, 2}}}).build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, false);
    EXPECT_EQ(series.pre_conc(1, 1), 2);
    EXPECT_EQ(series.pre_conc(2, 1), 2);
}

// The pooling as the rule states it: each pass merges the first violating pair found from the
// first position and then starts again at the first position.
void pool_by_full_passes(std::vector<double>& y) {
    const int m = static_cast<int>(y.size()) - 1;
    // A block lives at its last position: s there is its length and w its weight, while s is 0 at
    // the positions it has absorbed.
    std::vector<double> w(m + 1, 1), s(m + 1, 1);
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 1; i <= m - 1 && !merged; ++i) {
            if (s[i] == 0) continue;
            // Steps over absorbed positions to the end of the next block. It cannot run past m,
            // since only an i below m is ever set to 0.
            int d = 1;
            while (s[i + d] == 0) ++d;
            const int j = i + d;
            if (y[i] < y[j]) {
                // Uses both weights before they are added up below. With {5, 3, 4, 6}, 3 and 4
                // give 3.5 of weight 2; the next pass merges that with 6 to (1·6 + 2·3.5) / 3 ≈
                // 4.33, written back over all three positions, and 5 stays apart.
                y[j] = (w[j] * y[j] + w[i] * y[i]) / (w[j] + w[i]);
                s[j] += s[i];
                s[i] = 0;
                for (int k = 1; k <= s[j] - 1; ++k) y[j - k] = y[j];
                w[j] += w[i];
                merged = true;
            }
        }
    }
}

TEST(PoolAdjacentViolators, MergesInTheSameOrderAsFullPasses) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-3, 3);
    std::uniform_int_distribution<int> length(1, 120);
    for (int trial = 0; trial < 500; ++trial) {
        const int m = length(rng);
        std::vector<double> y(m + 1, 0);
        // Some ties, so that the rule for equal values matters.
        for (int i = 1; i <= m; ++i) y[i] = trial % 3 == 0 ? std::round(value(rng)) : value(rng);
        std::vector<double> expected = y;
        pool_by_full_passes(expected);
        pool_adjacent_violators(y.data(), m);
        for (int i = 1; i <= m; ++i) {
            // Equality to the last bit, because merging the same blocks in another order can round
            // differently even where the exact means agree.
            ASSERT_EQ(y[i], expected[i]) << "trial " << trial << " position " << i;
            if (i > 1) {
                ASSERT_GE(y[i - 1], y[i]);
            }
        }
    }
}

}  // namespace
}  // namespace clearance
