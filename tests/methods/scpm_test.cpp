/*
 * Checks the SCPM withdrawal-time calculation stage by stage, then as one command. A ScpmRecord
 * carries the state: the working series raises concentrations to the LOQ and can smooth them, the
 * gather step sorts them by time point, the statistics step gives a log mean and spread, the next
 * step adds a tolerance limit, and the last picks the withdrawal time. The stages run in that
 * order because they build on what earlier ones left in the record. Tests of later stages fill the
 * record by hand, so they do not depend on the earlier ones. Accessors for animals, time points
 * and values count from 1, while the vectors of expected values count from 0.
 */
#include "methods/scpm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ostream>

#include "methods/censored_ml.h"
#include "methods/censored_solver.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "model/outcome_text.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

const std::vector<double> four_times = {12, 24, 36, 48};

// Mean and sample standard deviation of the logs, written out here.
struct Moments {
    // Both are on the natural log scale, as are scpm_ln_mean and scpm_sd_ln, so they compare
    // directly without exp.
    double mean, sd;
};
// Needs positive values and at least two of them: the divisor is n - 1, so a single value gives 0
// / 0, which is NaN. For {8, 4, 2} the logs are ln 2 apart, so the mean is ln 4 and the sd is ln
// 2, about 0.693.
Moments log_moments_of(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m += std::log(x);
    m /= v.size();
    double ss = 0;
    for (double x : v) ss += (std::log(x) - m) * (std::log(x) - m);
    return {m, std::sqrt(ss / (v.size() - 1))};
}

// ---------------------------------------------------------------- input checks

struct CheckCase {
    // Names the case in failure output, since the cases run in a loop inside one test.
    std::string name;
    bool empty;
    double first_mean_override;  // < 0: leave the dataset as built
    double loq, mrl;
    std::string message;
};

// The negative_loq case has two faults, an LOQ of -1 and an MRL of 0, and expects the LOQ message,
// which fixes the order of those two checks. A first mean of 0 must be reported just like an empty
// dataset.
TEST(RunScpm, RefusesMissingInputsInOrder) {
    const std::vector<CheckCase> cases = {
        {"no_dataset", true, -1, 1, 10, "select a data file!!!"},
        {"first_mean_zero", false, 0, 1, 10, "select a data file!!!"},
        {"no_loq", false, -1, 0, 10, "set a detection limit!!!"},
        {"negative_loq", false, -1, -1, 0, "set a detection limit!!!"},
        {"no_mrl", false, -1, 1, 0, "set an MRL!!!"},
    };
    for (const auto& c : cases) {
        DatasetBuilder b;
        b.loq(c.loq).mrl(c.mrl).times(four_times);
        if (!c.empty) b.concs({40, 20, 10, 5}).concs({30, 25, 8, 4});
        auto s = b.session();
        // Done after the session is built, so the empty case still has a valid LOQ and MRL and can
        // be refused for its data alone.
        if (c.empty) s->dataset.ntot = 0;
        if (c.first_mean_override >= 0) s->dataset.conc_mean(1, 1) = c.first_mean_override;
        // Leftovers of an earlier run. A refused command must clear both texts, yet leave the
        // number of time points in the record at 3, which shows that it stopped before gathering.
        s->shell.wt_text = "12";
        s->shell.method_text = "TTSC";
        s->scpm.n_scpm_times = 3;
        ScriptedUi ui;
        scpm_command(*s, ui);

        // Fatal on purpose: the checks below index the first message, and exactly one means that
        // the command stops at the first failed input.
        ASSERT_EQ(ui.messages().size(), 1u) << c.name;
        EXPECT_EQ(ui.messages()[0].text, c.message) << c.name;
        EXPECT_EQ(ui.messages()[0].title, "program-message") << c.name;
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question) << c.name;
        EXPECT_EQ(s->shell.wt_text, "") << c.name;
        EXPECT_EQ(s->shell.method_text, "") << c.name;
        EXPECT_EQ(s->shell.plot_ready, 0) << c.name;
        EXPECT_EQ(s->scpm.n_scpm_times, 3) << c.name;
    }
}

// ---------------------------------------------------------------- time points

TEST(ScpmGather, TimePointsAreTheTimesOfTheFirstAnimalWithMostSamples) {
    // Animal 3 and 4 both have five samples; animal 3 comes first and its times are used.
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(10)
                 .animal({{12, {40}}, {24, {20}}, {36, {10}}, {48, {5}}})
                 .animal({{12, {30}}, {24, {15}}, {36, {9}}, {48, {4}}})
                 .animal({{6, {60}}, {12, {35}}, {24, {18}}, {36, {8}}, {48, {3}}})
                 .animal({{12, {50}}, {24, {25}}, {36, {12}}, {48, {6}}, {60, {2}}})
                 .session();
    ScpmRecord& rec = s->scpm;
    // The false argument turns smoothing off, so the gathered values can be compared exactly with
    // the concentrations entered above.
    scpm_working_series(s->dataset, false, rec);
    scpm_gather(s->dataset, rec);

    EXPECT_EQ(rec.grid_animal, 3);
    ASSERT_EQ(rec.n_scpm_times, 5);
    const std::vector<double> times = {6, 12, 24, 36, 48};
    // Only animal 3 was sampled at 6 h, while all four were sampled at 12, 24, 36 and 48 h.
    const std::vector<int> counts = {1, 4, 4, 4, 4};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(rec.scpm_time(k), times[k - 1]) << k;
        EXPECT_EQ(rec.scpm_n_at_time(k), counts[k - 1]) << k;
    }
    // Animal 4's sample at 60 h matches no time point and is not used.
    EXPECT_EQ(rec.scpm_value(2, 1), 40);
    // The first index is the time point and the second the position within it, in animal order.
    // Time point 2 is 12 h and holds 40, 30, 35, 50, so animal 4 comes fourth.
    EXPECT_EQ(rec.scpm_value(2, 4), 50);
}

TEST(ScpmGather, UsesOnlyExactTimesAndCountsRepeatedTimesOfOneAnimal) {
    // All three animals have three samples, so the tie goes to animal 1 and the time points are
    // 12, 24 and 36 h. At 24 h the values are 20, 15, 18 and 16: one each from animals 1 and 2,
    // two from animal 3.
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(10)
                 .animal({{12, {40}}, {24, {20}}, {36, {10}}})
                 .animal({{12, {30}}, {24, {15}}, {24.0001, {9}}})
                 .animal({{12, {35}}, {24, {18}}, {24, {16}}})
                 .session();
    ScpmRecord& rec = s->scpm;
    scpm_working_series(s->dataset, false, rec);
    scpm_gather(s->dataset, rec);

    EXPECT_EQ(rec.grid_animal, 1);
    EXPECT_EQ(rec.scpm_n_at_time(1), 3);
    ASSERT_EQ(rec.scpm_n_at_time(2), 4);  // animal 3 twice, the 24.0001 h sample not at all
    EXPECT_EQ(rec.scpm_value(2, 3), 18);
    EXPECT_EQ(rec.scpm_value(2, 4), 16);
    EXPECT_EQ(rec.scpm_n_at_time(3), 1);
}

// ---------------------------------------------------------------- working series

TEST(ScpmWorkingSeries, RaisesMeansToTheLoqAndPoolsRisesOnTheLogScale) {
    // With an LOQ of 2, animal 1 becomes 2, 3, 2. The rise from 2 to 3 is pooled to the geometric
    // mean sqrt(2 * 3), about 2.45, and the last 2 is already lower, so it stays. In animal 2 the
    // rise from 5 to 8 becomes sqrt(40), about 6.32, below the 10 before it.
    auto s = DatasetBuilder().loq(2).mrl(10).times({12, 24, 36}).concs({0.5, 3, 1}).concs({10, 5, 8}).session();
    ScpmRecord plain, mono;
    scpm_working_series(s->dataset, false, plain);
    scpm_working_series(s->dataset, true, mono);

    EXPECT_EQ(plain.scpm_work_conc(1, 1), 2);
    EXPECT_EQ(plain.scpm_work_conc(1, 2), 3);
    EXPECT_EQ(plain.scpm_work_conc(1, 3), 2);
    EXPECT_EQ(plain.scpm_work_conc(2, 3), 8);

    EXPECT_NEAR(mono.scpm_work_conc(1, 1), std::sqrt(6.0), 1e-12);
    EXPECT_NEAR(mono.scpm_work_conc(1, 2), std::sqrt(6.0), 1e-12);
    // Compared exactly: a value that is not pooled must come back as the LOQ itself, without
    // rounding error from a trip through the logarithm.
    EXPECT_EQ(mono.scpm_work_conc(1, 3), 2);
    EXPECT_DOUBLE_EQ(mono.scpm_work_conc(2, 1), 10);
    EXPECT_NEAR(mono.scpm_work_conc(2, 2), std::sqrt(40.0), 1e-12);
    EXPECT_NEAR(mono.scpm_work_conc(2, 3), std::sqrt(40.0), 1e-12);
    // The session's own pre-processed series are not touched.
    EXPECT_EQ(s->series.mono_log_conc(1, 1), 0);
}

// An LOQ whose logarithm does not come back exactly through exp.
double loq_that_rounds_down() {
    // Searches for such a value because the rounding of log and exp depends on the math library.
    // It returns 0 if none is found, which the caller has to rule out.
    for (double v = 0.1; v < 100; v += 0.37)
        if (std::exp(std::log(v)) < v) return v;
    return 0;
}

// Values count as censored when they are below the LOQ, so one raised to the LOQ and then rounded
// down by exp(log(v)) would wrongly start a censored fit. Smoothing is switched on because it
// works on logs, where this could happen.
TEST(RunScpm, ValuesAtTheLoqNeverReachTheCensoredFitThroughRounding) {
    const double loq = loq_that_rounds_down();
    ASSERT_GT(loq, 0);
    DatasetBuilder b;
    b.loq(loq).mrl(10 * loq).times(four_times);
    // The last two values of each animal lie below the LOQ and must both be raised to it, while
    // the first two stay above it and supply a positive spread for the smallest-spread rule.
    for (int a = 0; a < 5; ++a) b.concs({20 * loq + a, 3 * loq + a, loq / 2, loq / 3});
    auto s = b.session();
    s->controls.monotonic_checked = true;
    ScriptedUi ui;
    scpm_command(*s, ui);

    for (int a = 1; a <= 5; ++a) {
        EXPECT_EQ(s->scpm.scpm_work_conc(a, 3), loq) << a;
        EXPECT_EQ(s->scpm.scpm_work_conc(a, 4), loq) << a;
    }
    // The statistics step reports its censored fits through this status text, so its absence shows
    // that no time point went to the solver.
    for (const auto& text : ui.status_texts()) EXPECT_EQ(text.find("fitting time point"), std::string::npos) << text;
    // All five equal at the LOQ: no spread, so the smallest positive one.
    EXPECT_EQ(s->scpm.scpm_ln_mean(4), std::log(loq));
    EXPECT_EQ(s->scpm.scpm_sd_ln(4), s->scpm.scpm_min_sd);
}

// ---------------------------------------------------------------- statistics

void set_values(ScpmRecord& rec, int k, double time, const std::vector<double>& v) {
    rec.n_scpm_times = std::max(rec.n_scpm_times, k);
    rec.scpm_time(k) = time;
    rec.scpm_n_at_time(k) = static_cast<int>(v.size());
    rec.scpm_value_[k].assign(1, 0.0);
    rec.scpm_value_[k].insert(rec.scpm_value_[k].end(), v.begin(), v.end());
}

TEST(ScpmTimeStatistics, EqualValuesTakeTheSmallestPositiveSpread) {
    ScpmRecord rec;
    // The plain mean of three logs of 4.5 does not round back to ln 4.5; the spread must still be
    // exactly zero.
    const double l = std::log(4.5);
    // Guards the test itself: if this sum happened to round back exactly, the checks on time point
    // 1 would pass without exercising the rounding.
    ASSERT_NE((l + l + l) / 3, l);
    set_values(rec, 1, 12, {4.5, 4.5, 4.5});
    set_values(rec, 2, 24, {8, 4, 2});
    set_values(rec, 3, 36, {5, 3, 4});
    ScriptedUi ui;
    scpm_time_statistics(rec, 0.1, ui, Fits::classic);

    const Moments m2 = log_moments_of({8, 4, 2});
    const Moments m3 = log_moments_of({5, 3, 4});
    ASSERT_LT(m3.sd, m2.sd);
    // The spreads are about 0.256 for {5, 3, 4} and 0.693 for {8, 4, 2}. The zero spread of time
    // point 1 is left out of the minimum and then replaced by 0.256.
    EXPECT_DOUBLE_EQ(rec.scpm_min_sd, m3.sd);
    EXPECT_EQ(rec.scpm_ln_mean(1), l);
    EXPECT_EQ(rec.scpm_sd_ln(1), rec.scpm_min_sd);
    EXPECT_DOUBLE_EQ(rec.scpm_ln_mean(2), m2.mean);
    EXPECT_DOUBLE_EQ(rec.scpm_sd_ln(2), m2.sd);
    EXPECT_DOUBLE_EQ(rec.scpm_sd_ln(3), m3.sd);
}

// With no positive spread to borrow, 1e11 stands in for it. A spread of zero would put the
// tolerance limit right at the mean and make the time point look far more certain than its data
// allow.
TEST(ScpmTimeStatistics, WithoutAnyPositiveSpreadEverySpreadIsHuge) {
    ScpmRecord rec;
    set_values(rec, 1, 12, {9, 9, 9});
    set_values(rec, 2, 24, {3, 3, 3});
    ScriptedUi ui;
    scpm_time_statistics(rec, 1, ui, Fits::classic);
    EXPECT_EQ(rec.scpm_min_sd, 1e11);
    EXPECT_EQ(rec.scpm_sd_ln(1), 1e11);
    EXPECT_EQ(rec.scpm_sd_ln(2), 1e11);
}

// One value has a mean but no spread, so its sd stays NaN rather than taking the smallest positive
// one as equal values do. The next step must then mark it as having no limit, while time point 2
// still gets a finite one.
TEST(ScpmTimeStatistics, SingleValueHasNoSpreadAndTakesNoPartInTheSmallest) {
    ScpmRecord rec;
    set_values(rec, 1, 12, {50});
    set_values(rec, 2, 24, {8, 4, 2});
    ScriptedUi ui;
    scpm_time_statistics(rec, 1, ui, Fits::classic);
    EXPECT_EQ(rec.scpm_ln_mean(1), std::log(50.0));
    EXPECT_TRUE(std::isnan(rec.scpm_sd_ln(1)));
    EXPECT_DOUBLE_EQ(rec.scpm_min_sd, log_moments_of({8, 4, 2}).sd);

    MethodOptions settings;
    scpm_tolerance_limits(rec, settings);
    EXPECT_EQ(rec.scpm_has_limit(1), 0);
    EXPECT_TRUE(std::isnan(rec.scpm_ln_tol(1)));
    EXPECT_EQ(rec.scpm_has_limit(2), 1);
    EXPECT_TRUE(std::isfinite(rec.scpm_ln_tol(2)));
}

// Covers the three routes with an LOQ of 10: nothing censored keeps the plain moments, a partly
// censored time point is fitted, and one wholly below the LOQ gets ln(LOQ / 2), here ln 5, with
// the smallest spread.
TEST(ScpmTimeStatistics, CensoredTimePointsAreFittedOrSetBelowTheLoq) {
    ScpmRecord rec;
    set_values(rec, 1, 12, {40, 20, 30, 25});
    set_values(rec, 2, 24, {4, 12, 15, 30, 8, 20, 50, 25});  // two of eight below the LOQ of 10
    set_values(rec, 3, 36, {6, 7, 9});                       // all below
    ScriptedUi ui;
    scpm_time_statistics(rec, 10, ui, Fits::classic);

    const Moments uncensored = log_moments_of({4, 12, 15, 30, 8, 20, 50, 25});
    const Moments m1 = log_moments_of({40, 20, 30, 25});
    // The fit runs from the plain moments; a fit of the same observations from there gives the same.
    CensoredObservations obs;
    obs.n = 8;
    obs.loq = 10;
    for (int j = 1; j <= 8; ++j) obs.y[j] = rec.scpm_value(2, j);
    // In theta, slot 1 is the mean of the logs and slot 2 the log of the spread, hence the exp
    // when comparing. The same start and arguments must give the same result, so the comparison is
    // exact.
    const CensoredFit fit = fit_censored(CensoredModel::time_point_model, obs,
                                         Theta{0, uncensored.mean, std::log(uncensored.sd), 0}, 0.1);
    EXPECT_EQ(rec.scpm_ln_mean(2), fit.theta[1]);
    EXPECT_EQ(rec.scpm_sd_ln(2), std::exp(fit.theta[2]));
    EXPECT_NE(rec.scpm_ln_mean(2), uncensored.mean);

    EXPECT_EQ(rec.scpm_ln_mean(3), std::log(5.0));
    // The minimum is taken over the plain moments and includes the wholly censored time point.
    // Here {6, 7, 9} has the smallest itself, about 0.20 against 0.29 at time point 1.
    EXPECT_DOUBLE_EQ(rec.scpm_sd_ln(3), std::min({m1.sd, uncensored.sd, log_moments_of({6, 7, 9}).sd}));
    EXPECT_DOUBLE_EQ(rec.scpm_sd_ln(1), m1.sd);

    const std::vector<std::string> status = ui.status_texts();
    // One status line per iteration, and none from time points 1 and 3, which are not fitted.
    ASSERT_EQ(static_cast<int>(status.size()), fit.iterations);
    for (int i = 1; i <= fit.iterations; ++i)
        EXPECT_EQ(status[i - 1], "fitting time point: 2  loop:  " + std::to_string(i));
}

// The default fit of a censored time point is the maximum of its likelihood, recorded with its
// figures; the classic solver's record has no gradient and a deviance no lower.
TEST(ScpmTimeStatistics, CensoredTimePointIsFittedToTheMaximumByDefault) {
    const auto fill = [](ScpmRecord& rec) {
        set_values(rec, 1, 12, {40, 20, 30, 25});
        set_values(rec, 2, 24, {4, 12, 15, 30, 8, 20, 50, 25});
    };
    ScpmRecord ml, classic;
    fill(ml);
    fill(classic);
    ScriptedUi ui;
    scpm_time_statistics(ml, 10, ui, Fits::ml);
    scpm_time_statistics(classic, 10, ui, Fits::classic);

    CensoredObservations obs;
    obs.n = 8;
    obs.loq = 10;
    for (int j = 1; j <= 8; ++j) obs.y[j] = ml.scpm_value(2, j);
    // Starts from a fixed guess, a log mean of 3 and a spread of exp(0) = 1, instead of the
    // moments. Agreement within 1e-9 then shows that the result is the maximum and not an effect
    // of the starting point.
    const MlFit fit = fit_censored_ml(CensoredModel::time_point_model, obs, Theta{0, 3, 0, 0});
    ASSERT_TRUE(fit.converged());
    EXPECT_NEAR(ml.scpm_ln_mean(2), fit.theta[1], 1e-9);
    EXPECT_NEAR(std::log(ml.scpm_sd_ln(2)), fit.theta[2], 1e-9);

    const FitRecord& m = ml.scpm_fit_record(2);
    const FitRecord& c = classic.scpm_fit_record(2);
    EXPECT_EQ(m.fitted, 1);
    EXPECT_EQ(m.converged, 1);
    EXPECT_GT(m.iterations, 0);
    EXPECT_LT(m.gradient_norm, 1e-9);
    EXPECT_NEAR(m.deviance, fit.deviance, 1e-12 * std::abs(fit.deviance));
    EXPECT_EQ(c.fitted, 1);
    // NaN marks a figure the classic solver does not supply, so code reading the record must not
    // treat it as a small gradient.
    EXPECT_TRUE(std::isnan(c.gradient_norm));
    EXPECT_LE(m.deviance, c.deviance);
    // Time points without censored values have no fit to record.
    EXPECT_EQ(ml.scpm_fit_record(1).fitted, 0);
    EXPECT_EQ(ml.scpm_sd_ln(1), classic.scpm_sd_ln(1));
}

// Every quantified value at the LOQ and the others below: no maximum (the spread would shrink to
// nothing); the moments of the values as they are stand, and the record says the fit failed.
TEST(ScpmTimeStatistics, TimePointWithoutAMaximumKeepsItsMoments) {
    ScpmRecord rec;
    // Censoring is strict: with an LOQ of 2 the three values of 2 count as quantified and only the
    // 1 as censored.
    set_values(rec, 1, 12, {2, 2, 2, 1});
    set_values(rec, 2, 24, {8, 4, 2});
    ScriptedUi ui;
    scpm_time_statistics(rec, 2, ui, Fits::ml);
    const Moments m = log_moments_of({2, 2, 2, 1});
    EXPECT_DOUBLE_EQ(rec.scpm_ln_mean(1), m.mean);
    EXPECT_DOUBLE_EQ(rec.scpm_sd_ln(1), m.sd);
    // The two flags differ: fitted says that a fit was tried, converged that its result was used.
    // The moments kept here are a mean of 0.75 * ln 2, about 0.52, and an sd of about 0.35.
    EXPECT_EQ(rec.scpm_fit_record(1).fitted, 1);
    EXPECT_EQ(rec.scpm_fit_record(1).converged, 0);
}

// ---------------------------------------------------------------- tolerance limits

struct LimitCase {
    std::string name;
    int n;
    Confidence confidence;
    double animals_per_tank;
    double k;  // one-sided tolerance factor t_q / sqrt(n)
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class ScpmToleranceLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ScpmToleranceLimits, AddTheToleranceFactorTimesTheSpread) {
    const LimitCase& c = GetParam();
    ScpmRecord rec;
    std::vector<double> v;
    // Logs scatter around ln 20 by 0.1 * j with alternating sign. Even the lowest, 20 * exp(-1) or
    // about 7.4 at j = 10, stays above the LOQ of 1, so no censored fit changes the moments.
    for (int j = 1; j <= c.n; ++j) v.push_back(20.0 * std::exp(0.1 * j * ((j % 2) ? 1 : -1)));
    set_values(rec, 1, 12, v);
    ScriptedUi ui;
    scpm_time_statistics(rec, 1, ui, Fits::classic);
    MethodOptions settings;
    settings.confidence = c.confidence;
    settings.animals_per_tank = c.animals_per_tank;
    scpm_tolerance_limits(rec, settings);

    const Moments m = log_moments_of(v);
    // Subtracting the mean and dividing by the spread leaves the factor alone, whatever the values
    // were. The margin of 0.003 allows for the rounding of the reference factors.
    EXPECT_NEAR((rec.scpm_ln_tol(1) - m.mean) / m.sd, c.k, 0.003);
}

// One animal per tank: the classical one-sided tolerance factors for a proportion and confidence
// of 95 % or 99 %. Ten animals per tank with ten animals: delta is z_conf itself (reference values
// from an independent noncentral t quantile).
INSTANTIATE_TEST_SUITE_P(Cases, ScpmToleranceLimits,
                         ::testing::Values(LimitCase{"n10_95", 10, Confidence::p95, 1, 2.911},
                                           LimitCase{"n5_95", 5, Confidence::p95, 1, 4.203},
                                           LimitCase{"n10_99", 10, Confidence::p99, 1, 5.074},
                                           LimitCase{"n10_95_tank10", 10, Confidence::p95, 10, 1.2510},
                                           LimitCase{"n10_99_tank10", 10, Confidence::p99, 10, 2.0599}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- withdrawal time

struct WithdrawalCase {
    std::string name;
    std::vector<double> times;
    std::vector<double> ln_tol;  // NaN: a time point with a single value
    // Zero when no time is unsafe; wt is likewise zero when there is no safe time, and the text
    // then reads ">" followed by the last unsafe time.
    double last_unsafe;
    double wt;
    std::string wt_text;
    bool no_safe_message;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const WithdrawalCase& c, std::ostream* os) { *os << c.name; }
};

// NaN compares false with everything, so such a time is neither above nor below the MRL. The cases
// expect it to be skipped: it neither blocks an earlier safe time nor serves as the answer.
constexpr double single = std::numeric_limits<double>::quiet_NaN();
const double above = std::log(10.0) + 0.5;  // MRL 10
const double below = std::log(10.0) - 0.5;

class ScpmWithdrawalTime : public ::testing::TestWithParam<WithdrawalCase> {};

TEST_P(ScpmWithdrawalTime, IsTheFirstSafeTimeAfterTheLastUnsafeOne) {
    const WithdrawalCase& c = GetParam();
    // The dataset only supplies the MRL; times, limits and counts are written straight into the
    // record below.
    auto s = DatasetBuilder().loq(1).mrl(10).times({12}).concs({20}).session();
    ScpmRecord& rec = s->scpm;
    rec.n_scpm_times = static_cast<int>(c.times.size());
    for (int k = 1; k <= rec.n_scpm_times; ++k) {
        rec.scpm_time(k) = c.times[k - 1];
        rec.scpm_ln_tol(k) = c.ln_tol[k - 1];
        // Keeps the count consistent with the limit: one value where the limit is NaN, otherwise a
        // number large enough to have a spread.
        rec.scpm_n_at_time(k) = std::isnan(c.ln_tol[k - 1]) ? 1 : 6;
    }
    ScriptedUi ui;
    const Outcome o = scpm_withdrawal_time(rec, s->dataset.mrl, ui);

    EXPECT_EQ(rec.scpm_last_unsafe_time, c.last_unsafe);
    EXPECT_EQ(outcome_time(o), c.wt);
    EXPECT_EQ(withdrawal_time_text(o), c.wt_text);
    EXPECT_EQ(ui.last_status(), c.no_safe_message ? scpm_no_safe_time_status : "");
}

// In the first case 24 h is below the MRL but 36 h is above it again, so the safe time at 24 h
// does not count and the answer is 48 h. When the last time is unsafe there is nothing after it,
// and the result is ">48" with a status message. A limit equal to ln(MRL) counts as safe.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScpmWithdrawalTime,
    ::testing::Values(
        WithdrawalCase{"unsafe_again_later", four_times, {above, below, above, below}, 36, 48, "48", false},
        WithdrawalCase{"all_safe", four_times, {below, below, below, below}, 0, 12, "12", false},
        WithdrawalCase{"unsafe_at_the_end", four_times, {below, below, below, above}, 48, 0, ">48", true},
        WithdrawalCase{"all_unsafe", {2.5, 7.5}, {above, above}, 7.5, 0, ">7.5", true},
        WithdrawalCase{"limit_at_the_mrl_is_safe", {12, 24}, {above, std::log(10.0)}, 12, 24, "24", false},
        WithdrawalCase{"single_value_is_never_the_withdrawal_time", {12, 24, 36}, {above, single, below}, 12, 36,
                       "36", false},
        WithdrawalCase{"single_value_is_never_unsafe", {12, 24, 36}, {above, below, single}, 12, 24, "24", false},
        WithdrawalCase{"only_single_values", {12, 24}, {single, single}, 0, 0, ">0", true}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- the whole command

TEST(RunScpm, TenAnimalsGiveLimitsWithNineDegreesOfFreedom) {
    DatasetBuilder b;
    b.loq(1).mrl(10).times(four_times);
    // Regroups the values by time point, so the expected moments come from the input and not from
    // the record under test.
    std::vector<std::vector<double>> by_time(4);
    for (int a = 1; a <= 10; ++a) {
        // One factor per animal multiplies all its concentrations, so each time point has the same
        // log spread, about 0.13, around a mean shifted by 0.11. The lowest value, 1.5 *
        // exp(-0.09) or about 1.37, stays above the LOQ, so no censored fit takes part.
        const double f = std::exp(0.15 * ((a % 3) - 1) + 0.02 * a);
        const std::vector<double> c = {200 * f, 40 * f, 5 * f, 1.5 * f};
        for (int k = 0; k < 4; ++k) by_time[k].push_back(c[k]);
        b.concs(c);
    }
    auto s = b.session();
    // These start values differ from the expected ones, so the checks below prove that the command
    // sets its own result and resets what another method left in sclr.
    s->settings.wt_result = 0;
    s->controls.monotonic_checked = false;
    s->sclr.n_excluded = 3;
    s->sclr.sclr_ok = 1;
    ScriptedUi ui;
    scpm_command(*s, ui);

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->shell.method_text, "SCPM");
    // The flag is -1 for off and +1 for on, not 0 and 1, so it must not be tested as a plain truth
    // value.
    EXPECT_EQ(s->settings.use_monotonic, -1);
    EXPECT_EQ(s->sclr.n_excluded, 0);
    EXPECT_EQ(s->sclr.sclr_ok, -1);
    EXPECT_EQ(s->shell.plot_ready, 1);
    ASSERT_EQ(s->scpm.n_scpm_times, 4);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(s->scpm.scpm_n_at_time(k), 10);
        const Moments m = log_moments_of(by_time[k - 1]);
        EXPECT_NEAR(s->scpm.scpm_ln_mean(k), m.mean, 1e-12);
        EXPECT_NEAR((s->scpm.scpm_ln_tol(k) - m.mean) / s->scpm.scpm_sd_ln(k), 2.911, 0.003);
    }
    // The limit at 36 h is about 5 * 1.12 * exp(2.911 * 0.14), under the MRL of 10; at 24 h it is above.
    EXPECT_EQ(s->scpm.scpm_last_unsafe_time, 24);
    EXPECT_EQ(s->settings.wt_result, 36);
    EXPECT_EQ(s->shell.wt_text, "36");
}

TEST(RunScpm, MonotonicCheckBoxSmoothsTheSeries) {
    // A late rise in animal 1 is pooled with the milking before it.
    DatasetBuilder b;
    b.loq(1).mrl(10).times(four_times);
    // Only animal 1 rises, from 9 to 30, and both become sqrt(270), about 16.4. The other three
    // fall throughout, so any difference between the two runs comes from that one pair.
    b.concs({100, 9, 30, 2}).concs({90, 8, 5, 2.2}).concs({110, 7, 6, 1.8}).concs({95, 9.5, 5.5, 2.1});
    // One session per setting, because the command writes its results into the session.
    auto plain = b.session();
    auto mono = b.session();
    plain->controls.monotonic_checked = false;
    mono->controls.monotonic_checked = true;
    ScriptedUi ui1, ui2;
    scpm_command(*plain, ui1);
    scpm_command(*mono, ui2);

    EXPECT_EQ(plain->settings.use_monotonic, -1);
    EXPECT_EQ(mono->settings.use_monotonic, +1);
    EXPECT_EQ(plain->scpm.scpm_work_conc(1, 3), 30);
    EXPECT_NEAR(mono->scpm.scpm_work_conc(1, 2), std::sqrt(9.0 * 30), 1e-9);
    EXPECT_NEAR(mono->scpm.scpm_work_conc(1, 3), std::sqrt(9.0 * 30), 1e-9);
    // Shows that the smoothed series reaches the limits: at 36 h animal 1 contributes 16.4 instead
    // of 30, which changes both mean and spread.
    EXPECT_NE(plain->scpm.scpm_ln_tol(3), mono->scpm.scpm_ln_tol(3));
}

}  // namespace
}  // namespace clearance
