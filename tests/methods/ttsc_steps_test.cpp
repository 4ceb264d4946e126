#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <ostream>

#include "methods/ttsc.h"
#include "numerics/noncentral_t.h"
#include "preprocess/preprocess_samples.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

struct SafeTimeCase {
    const char* name;
    std::vector<double> concs;  // at 12, 24, 36, 48 h
    double c;
    double expected;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const SafeTimeCase& c, std::ostream* os) { *os << c.name; }
};

const SafeTimeCase safe_time_cases[] = {
    {"first_at_or_below", {100, 8, 4, 2}, 10, 24},
    {"late_rise_moves_it_past_the_rise", {100, 8, 20, 4}, 10, 48},
    {"rise_at_the_last_milking_leaves_none", {100, 8, 4, 20}, 10, 0},
    {"sample_at_c_counts_as_safe", {100, 30, 6, 1}, 6, 36},
    {"nothing_above_c_gives_the_first_milking", {50, 9, 3, 2}, 50, 12},
    {"never_down_to_c", {100, 80, 60, 40}, 10, 0},
};

class SafeTimes : public ::testing::TestWithParam<SafeTimeCase> {};

TEST_P(SafeTimes, FirstMilkingAtOrBelowAfterTheLastExceedance) {
    const SafeTimeCase& t = GetParam();
    auto ds = DatasetBuilder().loq(1).mrl(10).times({12, 24, 36, 48}).concs(t.concs).concs({5, 4, 3, 2}).build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, false);
    TtscRecord rec;
    rec.ttsc_log_time(1) = 99;  // left from an earlier concentration
    ScriptedUi ui;
    safe_times(*ds, series, rec, t.c, true, false, ui);
    EXPECT_EQ(rec.ttsc_time(1), t.expected);
    EXPECT_EQ(rec.safe_time_at_mrl(1), t.expected);
    EXPECT_EQ(rec.ttsc_log_time(1), t.expected > 0 ? std::log(t.expected) : 0.0);
    EXPECT_TRUE(ui.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeTimes, ::testing::ValuesIn(safe_time_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeTimes, ReportsEveryAnimalWithoutOneInOrder) {
    auto ds = DatasetBuilder()
                  .loq(1)
                  .times({12, 24})
                  .concs({100, 50})
                  .concs({100, 5})
                  .concs({100, 40})
                  .build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, false);
    TtscRecord rec;
    rec.safe_time_at_mrl(2) = 7;
    ScriptedUi ui;
    safe_times(*ds, series, rec, 10, false, true, ui);
    EXPECT_EQ(rec.no_safe_time, 1);
    EXPECT_EQ(rec.safe_time_at_mrl(2), 7) << "not recorded unless asked";
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "for animal: 1 no safetime can be determined within time-frame");
    EXPECT_EQ(ui.messages()[1].text, "for animal: 3 no safetime can be determined within time-frame");
    EXPECT_EQ(ui.messages()[0].title, "Clearance");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::none);
}

// 2 and 3 pool to ln √6, whose exponential has a log one step below the pooled value: the
// concentration listed for the pair must still count the pair as safe.
TEST(SafeTimes, PooledValueIsSafeAtItsOwnConcentration) {
    auto ds = DatasetBuilder().loq(0.5).mrl(1).times({12, 24, 36}).concs({2, 3, 1}).concs({4, 2, 1}).build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, true);
    TtscRecord rec;
    ScriptedUi ui;
    safe_times(*ds, series, rec, series.pre_conc(1, 1), false, false, ui);
    EXPECT_EQ(rec.ttsc_time(1), 12);
}

// With the regression on every series is non-increasing, so the safe time at any listed
// concentration is the first milking at or below it; that includes a back-transformed pooled value
// tested against itself.
TEST(SafeTimes, AfterTheRegressionItIsTheFirstMilkingAtOrBelow) {
    std::mt19937 rng(11);
    std::lognormal_distribution<double> conc(2, 1.5);
    DatasetBuilder b;
    b.loq(0.5).mrl(3).times({6, 12, 24, 36, 48, 60, 72, 84});
    for (int a = 0; a < 12; ++a) {
        std::vector<double> c;
        for (int s = 0; s < 8; ++s) c.push_back(conc(rng));
        b.concs(c);
    }
    auto ds = b.build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, true);
    TtscRecord rec;
    build_test_conc_list(*ds, series, rec);
    ScriptedUi ui;
    for (int k = 1; k <= rec.n_test_conc; ++k) {
        const double c = rec.test_conc(k);
        safe_times(*ds, series, rec, c, false, false, ui);
        for (int a = 1; a <= ds->ntot; ++a) {
            double first = 0;
            for (int s = 1; s <= ds->n_samples(a); ++s)
                if (series.pre_conc(s, a) <= c) {
                    first = ds->time_of_sample(a, s);
                    break;
                }
            ASSERT_EQ(rec.ttsc_time(a), first) << "c " << c << " animal " << a;
        }
    }
}

TEST(TestConcList, LastConcentrationMrlAndDistinctValuesAboveSorted) {
    // Last concentrations 4, 2, 1: c_last = 4; the 4 of animal 1 and the second 30 are already listed.
    auto ds = DatasetBuilder()
                  .loq(1)
                  .mrl(10)
                  .times({12, 24, 36, 48})
                  .concs({100, 8, 30, 4})
                  .concs({50, 9, 3, 2})
                  .concs({80, 30, 6, 1})
                  .build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, false);
    TtscRecord rec;
    build_test_conc_list(*ds, series, rec);
    const std::vector<double> expected = {4, 6, 8, 9, 10, 30, 50, 80, 100};
    ASSERT_EQ(rec.n_test_conc, static_cast<int>(expected.size()));
    for (int k = 1; k <= rec.n_test_conc; ++k) EXPECT_EQ(rec.test_conc(k), expected[k - 1]) << k;
}

TEST(TestConcList, HoldsEveryDistinctValueAtFullCapacity) {
    DatasetBuilder b;
    b.loq(0.001).mrl(0.002);
    std::vector<double> times;
    for (int s = 1; s <= 50; ++s) times.push_back(12.0 * s);
    b.times(times);
    for (int a = 1; a <= 50; ++a) {
        std::vector<double> c;
        for (int s = 1; s <= 49; ++s) c.push_back(1000.0 / s + 0.01 * a);  // all distinct, falling
        c.push_back(0.001 * a);
        b.concs(c);
    }
    auto ds = b.build();
    PreprocessedSeries series;
    preprocess_samples(*ds, series, false);
    TtscRecord rec;
    build_test_conc_list(*ds, series, rec);
    // Every value lies above c_last except the last ones, which lie at or below it: as long as the
    // list can get, and nothing is dropped.
    EXPECT_EQ(rec.n_test_conc, 2 + 50 * 49);
    for (int k = 2; k <= rec.n_test_conc; ++k) ASSERT_LE(rec.test_conc(k - 1), rec.test_conc(k));
}

struct SmoothCase {
    const char* name;
    std::vector<double> wt;
    std::vector<double> expected;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const SmoothCase& c, std::ostream* os) { *os << c.name; }
};

const SmoothCase smooth_cases[] = {
    {"non_increasing_unchanged", {9, 7, 7, 2}, {9, 7, 7, 2}},
    {"rise_pooled", {3, 5, 1}, {4, 4, 1}},
    {"increasing_pooled_whole", {1, 2, 3}, {2, 2, 2}},
    {"merged_block_violates_later", {6, 2, 4, 9, 1}, {6, 5, 5, 5, 1}},
    {"pooled_back_to_the_first", {4, 2, 4, 9, 1}, {4.75, 4.75, 4.75, 4.75, 1}},
    {"equal_values_not_pooled", {5, 5, 5}, {5, 5, 5}},
    {"single_entry", {12}, {12}},
};

class SmoothWtList : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothWtList, MakesTheListNonIncreasing) {
    const SmoothCase& c = GetParam();
    TtscRecord rec;
    rec.n_test_conc = static_cast<int>(c.wt.size());
    for (int k = 1; k <= rec.n_test_conc; ++k) rec.wt_raw(k) = rec.wt_mono(k) = c.wt[k - 1];
    smooth_wt_list(rec);
    for (int k = 1; k <= rec.n_test_conc; ++k) {
        EXPECT_DOUBLE_EQ(rec.wt_mono(k), c.expected[k - 1]) << k;
        EXPECT_EQ(rec.wt_raw(k), c.wt[k - 1]) << "WT is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothWtList, ::testing::ValuesIn(smooth_cases),
                         [](const auto& info) { return std::string(info.param.name); });

AnalysisSettings settings_for(int conf_option, double animals_per_tank = 1) {
    AnalysisSettings s;
    s.conf_option = conf_option;
    s.z_conf = conf_option == 2 ? z_conf_99 : z_conf_95;
    s.animals_per_tank = animals_per_tank;
    return s;
}

TEST(ToleranceQuantile, GivesThePublishedFactors) {
    struct Row {
        int option, n;
        double k;
    };
    for (Row r : {Row{1, 3, 7.656}, Row{1, 10, 2.911}, Row{1, 50, 2.065}, Row{2, 4, 12.387}, Row{2, 20, 3.832}}) {
        EXPECT_NEAR(tolerance_quantile(r.n, settings_for(r.option)) / std::sqrt(r.n), r.k, 0.001)
            << "option " << r.option << " n " << r.n;
    }
}

TEST(ToleranceQuantile, TankPoolingLowersTheNoncentrality) {
    const double one = tolerance_quantile(10, settings_for(1, 1));
    const double three = tolerance_quantile(10, settings_for(1, 3));
    EXPECT_NEAR(three, noncentral_t_quantile(9, z_conf_95 * std::sqrt(10.0 / 3), z_conf_95), 1e-12);
    EXPECT_LT(three, one);
}

void set_times(TtscRecord& rec, const std::vector<double>& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const int a = static_cast<int>(i) + 1;
        rec.ttsc_time(a) = t[i];
        // A value an earlier concentration may have left; it must not stand in for a missing time.
        rec.ttsc_log_time(a) = t[i] > 0 ? std::log(t[i]) : 42;
    }
}

TEST(ToleranceLimit, NormalScaleFloorsTheSpreadOfIdenticalTimes) {
    TtscRecord rec;
    set_times(rec, std::vector<double>(10, 24));
    const double q = 9.2;
    EXPECT_NEAR(tolerance_limit(rec, 10, q, false), 24 + q * 0.288675 / std::sqrt(10.0), 1e-12);
    EXPECT_EQ(rec.tol_sd, 0.288675);
    EXPECT_EQ(rec.tol_mean, 24);
    EXPECT_EQ(rec.t_quantile, q);
}

TEST(ToleranceLimit, NormalScaleUsesTheSampleStandardDeviation) {
    TtscRecord rec;
    set_times(rec, {48, 24, 36});
    EXPECT_NEAR(tolerance_limit(rec, 3, 2.0, false), 36 + 2.0 * 12 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(rec.tol_sd, 12, 1e-12);
}

TEST(ToleranceLimit, LogScaleFloorIsTheTimeFloorAtTheMeanTime) {
    TtscRecord rec;
    set_times(rec, {24, 24, 24, 24});
    const double q = 3;
    const double floor = 0.288675 / 24;
    EXPECT_NEAR(tolerance_limit(rec, 4, q, true), std::exp(std::log(24.0) + q * floor / 2), 1e-10);
    EXPECT_NEAR(rec.tol_mean, std::log(24.0), 1e-12);
    EXPECT_NEAR(rec.tol_sd, floor, 1e-15);
}

TEST(ToleranceLimit, LogScaleCountsAMissingTimeAsLogZeroInMeanAndSpread) {
    TtscRecord rec;
    set_times(rec, {0, 24, 48});
    const double l2 = std::log(24.0), l3 = std::log(48.0);
    const double mean = (l2 + l3) / 3;
    const double sd = std::sqrt((mean * mean + (l2 - mean) * (l2 - mean) + (l3 - mean) * (l3 - mean)) / 2);
    const double q = 4;
    EXPECT_NEAR(tolerance_limit(rec, 3, q, true), std::exp(mean + q * sd / std::sqrt(3.0)), 1e-9);
    EXPECT_NEAR(rec.tol_mean, mean, 1e-12);
    EXPECT_NEAR(rec.tol_sd, sd, 1e-12);
}

}  // namespace
}  // namespace clearance
