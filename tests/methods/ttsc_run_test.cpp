#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "methods/ttsc.h"
#include "text/number_format.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

// Three animals, MRL 10; animal 1 rises above 10 again at 36 h, so its safe time at the MRL is 48 h.
std::unique_ptr<Session> late_rise_study(double mrl = 10) {
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(mrl)
                 .times({12, 24, 36, 48})
                 .concs({100, 8, 20, 4})
                 .concs({50, 9, 3, 2})
                 .concs({80, 30, 6, 1})
                 .session();
    s->controls.monotonic_checked = false;
    s->controls.lognormal_checked = false;
    return s;
}

double mean_of(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / v.size();
}

// The normal-scale limit of three safe times, worked out from the times themselves.
double limit_of(const std::vector<double>& t, double q) {
    const double m = mean_of(t);
    double ss = 0;
    for (double x : t) ss += (x - m) * (x - m);
    const double sd = std::max(std::sqrt(ss / (t.size() - 1)), 0.288675);
    return m + q * sd / std::sqrt(static_cast<double>(t.size()));
}

TEST(RunTtsc, LateRiseStudyWorkedByHand) {
    auto s = late_rise_study();
    s->sclr.sclr_ok = 1;
    s->sclr.n_excluded = 4;
    ScriptedUi ui;
    ttsc_command(*s, ui);
    const TtscRecord& rec = s->ttsc;

    // Safe times of the three animals at each test concentration, read off the data.
    struct Entry {
        double c;
        std::vector<double> times;
    };
    const std::vector<Entry> entries = {
        {4, {48, 36, 48}},   {6, {48, 36, 36}},   {8, {48, 36, 36}},  {9, {48, 24, 36}},  {10, {48, 24, 36}},
        {20, {24, 24, 36}},  {30, {24, 24, 24}},  {50, {24, 12, 24}}, {80, {24, 12, 12}}, {100, {12, 12, 12}},
    };
    ASSERT_EQ(rec.n_test_conc, static_cast<int>(entries.size()));
    const double q = tolerance_quantile(3, s->settings);
    EXPECT_NEAR(q / std::sqrt(3.0), 7.656, 0.001);
    std::vector<double> raw;
    for (int k = 1; k <= rec.n_test_conc; ++k) {
        EXPECT_EQ(rec.test_conc(k), entries[k - 1].c) << k;
        raw.push_back(limit_of(entries[k - 1].times, q));
        EXPECT_NEAR(rec.wt_raw(k), raw.back(), 1e-9) << k;
    }
    EXPECT_EQ(rec.mrl_index, 5);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(rec.safe_time_at_mrl(a), entries[4].times[a - 1]) << a;

    // WT rises from 93 to 128 at 9 and falls to 26 at 30 before rising to 73: pooled into
    // entries 1..5 and 7..9.
    const double head = mean_of({raw.begin(), raw.begin() + 5});
    const double tail = mean_of({raw.begin() + 6, raw.begin() + 9});
    const std::vector<double> mwt = {head, head, head, head, head, raw[5], tail, tail, tail, raw[9]};
    for (int k = 1; k <= rec.n_test_conc; ++k) EXPECT_NEAR(rec.wt_mono(k), mwt[k - 1], 1e-9) << k;

    EXPECT_NEAR(head, 107.77, 0.01);
    EXPECT_EQ(s->shell.wt_text, format_3(head));
    EXPECT_NEAR(s->settings.wt_result, std::round(head * 1000) / 1000, 1e-9);
    EXPECT_EQ(s->shell.method_text, "TTSC");
    EXPECT_EQ(s->settings.use_monotonic, -1);
    EXPECT_EQ(s->settings.use_lognormal, -1);
    EXPECT_EQ(s->shell.plot_ready, 1);
    EXPECT_EQ(s->sclr.sclr_ok, -1);
    EXPECT_EQ(s->sclr.n_excluded, 0);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(RunTtsc, StatusLineShowsTheMovingProgressSign) {
    auto s = late_rise_study();
    ScriptedUi ui;
    ttsc_command(*s, ui);
    std::vector<std::string> expected = {"", "one moment please"};
    for (int k = 1; k <= 10; ++k) expected.push_back(std::string(k, ' ') + "one moment please");
    expected.push_back("");
    EXPECT_EQ(ui.status_texts(), expected);
}

TEST(RunTtsc, ProgressSignStopsAfterFiftyFiveSteps) {
    DatasetBuilder b;
    b.loq(0.1).mrl(0.5).times({6, 12, 24, 36, 48, 60, 72, 84});
    for (int a = 1; a <= 10; ++a) b.concs({90.0 + a, 70.0 + a, 50.0 + a, 30.0 + a, 20.0 + a, 10.0 + a, 5.0 + a, 0.2});
    auto s = b.session();
    ScriptedUi ui;
    ttsc_command(*s, ui);
    ASSERT_GT(s->ttsc.n_test_conc, 55);
    const auto statuses = ui.status_texts();
    ASSERT_EQ(statuses.size(), 2u + 55u + 1u);
    EXPECT_EQ(statuses[statuses.size() - 2], std::string(55, ' ') + "one moment please");
    EXPECT_EQ(statuses.back(), "");
}

TEST(RunTtsc, MrlEqualToTheLastConcentrationIsListedTwice) {
    auto s = late_rise_study(4);
    ScriptedUi ui;
    ttsc_command(*s, ui);
    const TtscRecord& rec = s->ttsc;
    ASSERT_EQ(rec.n_test_conc, 10);
    EXPECT_EQ(rec.test_conc(1), 4);
    EXPECT_EQ(rec.test_conc(2), 4);
    EXPECT_EQ(rec.test_conc(3), 6);
    EXPECT_EQ(rec.mrl_index, 2);
    EXPECT_EQ(rec.wt_raw(1), rec.wt_raw(2));
    EXPECT_EQ(s->shell.wt_text, format_3(rec.wt_mono(2)));
    for (int a = 1; a <= 3; ++a) EXPECT_GT(rec.safe_time_at_mrl(a), 0) << a;
}

// Animal 1 ends at 4, above an MRL of 3: it never reaches the MRL, and a safe time of 0 in the
// limit would shorten the withdrawal time. No withdrawal time is given, as TSC gives none.
TEST(RunTtsc, AnimalNeverReachingTheMrlGivesNoWithdrawalTime) {
    auto s = late_rise_study(3);
    ScriptedUi ui;
    ttsc_command(*s, ui);
    const TtscRecord& rec = s->ttsc;
    EXPECT_EQ(s->shell.wt_text, "n.a.");
    EXPECT_EQ(s->settings.wt_result, 0);
    EXPECT_EQ(s->shell.method_text, "TTSC");
    EXPECT_EQ(ui.last_status(), no_safe_time_status);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->shell.plot_ready, 1);
    // The list is still there for the views.
    ASSERT_EQ(rec.n_test_conc, 10);
    EXPECT_EQ(rec.mrl_index, 1);
    EXPECT_EQ(rec.test_conc(1), 3);
    EXPECT_EQ(rec.safe_time_at_mrl(1), 0);
    EXPECT_EQ(rec.safe_time_at_mrl(2), 36);
    EXPECT_TRUE(std::isfinite(rec.wt_raw(1)));
}

TEST(RunTtsc, LogScaleAndRegressionFollowTheCheckBoxes) {
    auto s = late_rise_study();
    s->controls.monotonic_checked = true;
    s->controls.lognormal_checked = true;
    ScriptedUi ui;
    ttsc_command(*s, ui);
    EXPECT_EQ(s->settings.use_monotonic, 1);
    EXPECT_EQ(s->settings.use_lognormal, 1);
    // Animal 1's 8 and 20 are pooled to 12.65, still above the MRL.
    const TtscRecord& rec = s->ttsc;
    EXPECT_EQ(rec.safe_time_at_mrl(1), 48);
    EXPECT_NEAR(s->series.pre_conc(2, 1), std::sqrt(160.0), 1e-12);
    // On the log scale the limit at the MRL is the exponential of a log-scale limit.
    const double l = (std::log(48.0) + std::log(24.0) + std::log(36.0)) / 3;
    EXPECT_NEAR(std::log(rec.wt_raw(rec.mrl_index)),
                l + tolerance_quantile(3, s->settings) *
                        std::sqrt((std::pow(std::log(48.0) - l, 2) + std::pow(std::log(24.0) - l, 2) +
                                   std::pow(std::log(36.0) - l, 2)) / 2) / std::sqrt(3.0),
                1e-9);
    EXPECT_NE(s->shell.wt_text, "n.a.");
}

TEST(RunTtsc, NinetyNinePercentGivesALongerWithdrawalTime) {
    auto s95 = late_rise_study();
    auto s99 = late_rise_study();
    s99->settings.conf_option = 2;
    s99->settings.z_conf = z_conf_99;
    ScriptedUi ui;
    ttsc_command(*s95, ui);
    ttsc_command(*s99, ui);
    EXPECT_GT(s99->settings.wt_result, s95->settings.wt_result);
}

}  // namespace
}  // namespace clearance

namespace clearance {
namespace {

// A run's record holds its dataset's list and series, not the capacity, for a large and a small
// dataset alike; what lies outside reads as 0.
TEST(TtscRunRecords, HoldTheEntriesOfTheirOwnDataset) {
    auto s = late_rise_study();
    ScriptedUi ui;
    ttsc_command(*s, ui);
    const TtscRecord& rec = s->ttsc;
    ASSERT_GT(rec.n_test_conc, 2);
    for (const auto* list : {&rec.test_conc_, &rec.wt_raw_, &rec.wt_mono_})
        EXPECT_EQ(list->size(), static_cast<std::size_t>(rec.n_test_conc) + 1);
    EXPECT_EQ(s->series.sample_slots_held(), 5);  // four samples and slot 0
    EXPECT_EQ(s->series.animal_slots_held(), 4);  // three animals and slot 0
    EXPECT_EQ(s->series.pre_conc(5, 1), 0);

    auto small = DatasetBuilder().loq(1).mrl(10).times({12, 24}).concs({100, 4}).concs({50, 2}).concs({80, 1}).session();
    small->controls.monotonic_checked = false;
    small->controls.lognormal_checked = false;
    ttsc_command(*small, ui);
    EXPECT_EQ(small->series.sample_slots_held(), 3);
    EXPECT_EQ(small->series.pre_conc(3, 1), 0);
    EXPECT_EQ(small->ttsc.test_conc_.size(), static_cast<std::size_t>(small->ttsc.n_test_conc) + 1);
}

}  // namespace
}  // namespace clearance
