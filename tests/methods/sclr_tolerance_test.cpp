/*
 * Checks the stage after the fits, which turns the animals' lines into an upper tolerance limit
 * over time and looks for the first time at which it is at or below the MRL. Most tests plant
 * chosen fits and mark them as current, so sclr_command skips the fitting and its outcome can be
 * worked out by hand. The command must run once before sclr_tolerance_at can answer, because the
 * stage leaves the mean times, sums of squares and counts that the lookup uses. Tests then read
 * the limit at single times and compare the search, the 41-row table and the status texts with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "methods/sclr_fit.h"
#include "methods/sclr_tolerance.h"
#include "numerics/noncentral_t.h"
#include "text/number_format.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

const std::string not_enough_text = "linear regression method not applicable!!  (not enough good fits)";
const std::string never_below_text = "linear regression method not applicable!!  (tolerance never below MRL)";
const std::string undefined_text = "linear regression method not applicable!!  (tolerance variance undefined)";

// C0 is on the concentration scale and the slope is a positive rate of decline. {0, 0} stands for
// an excluded animal.
struct Fit {
    double c0;
    double slope;
};

// Single-replicate animals sampled at 10, 20 and 30 (mean time 20, Sxx 200, three observations
// each), CV 0.1. The fits are put into the record as current, so sclr_command goes straight to the
// tolerance stage with them.
std::unique_ptr<Session> with_fits(const std::vector<Fit>& fits, double mrl = 1, double tmax = 50) {
    DatasetBuilder b;
    b.loq(1).mrl(mrl).cv_method(0.1).times({10, 20, 30});
    // The animals share their concentrations because the lines are planted below. What counts here
    // is the sampling times and the number of observations.
    for (std::size_t i = 0; i < fits.size(); ++i) b.concs({100, 50, 25});
    auto s = b.session();
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const int a = static_cast<int>(i) + 1;
        s->sclr.sclr_c0(a) = fits[i].c0;
        s->sclr.sclr_slope(a) = fits[i].slope;
        s->sclr.sclr_ln_s(a) = -2;
    }
    // Without this mark the command would fit the animals itself and overwrite the planted lines.
    s->sclr.sclr_fitted = 1;
    s->settings.tmax = tmax;
    return s;
}

// The logs of the three C0 values lie ln 2 apart, so the deviations from their mean are -ln 2, 0
// and ln 2, and the variance is 2 (ln 2)^2 / 2 = (ln 2)^2.
const std::vector<Fit> parallel = {{100, 0.1}, {200, 0.1}, {400, 0.1}};

// ---- the tolerance at one time -------------------------------------------------------------

TEST(SclrToleranceAt, CombinesSpreadEstimationAndAnalyticalVariance) {
    // Parallel lines through ln 100, ln 200, ln 400: m = ln 200 - 0.1 t and s2 = (ln 2)^2 at every t.
    struct Case {
        double t;
        double tank;
        int conf_option;
    };
    // Time 20 is the animals' mean time, where the leverage is smallest at 1/3. At 60 it is 1/3 +
    // 1600/200, about 8.33. The cases also vary the tank size and the confidence.
    const Case cases[] = {{0, 1, 1}, {20, 1, 1}, {45, 1, 2}, {20, 4, 1}, {60, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "t=" << c.t << " tank=" << c.tank << " option=" << c.conf_option);
        auto s = with_fits(parallel);
        ScriptedUi ui;
        sclr_command(*s, ui);
        // Changed after the stage has run: tank size and confidence are passed to each lookup, so
        // the stage need not be repeated.
        s->settings.animals_per_tank = c.tank;
        s->settings.z_conf = c.conf_option == 2 ? z_conf_99 : z_conf_95;

        const double s2 = std::log(2.0) * std::log(2.0);
        const double leverage = 1.0 / 3 + (c.t - 20) * (c.t - 20) / 200;
        const double estimation = leverage * 0.01;
        // The tank size divides the variance between animals but not the analytical part. At t =
        // 20 the variance between animals is 0.4805 - 0.0033 = 0.4771, so a tank of 1 gives 0.4871
        // and a tank of 4 gives 0.1293.
        const double tank_var = 0.01 + (s2 - estimation) / c.tank;
        const double z = s->settings.z_conf;
        // The degrees of freedom are the three animals less one. The noncentrality follows the
        // ratio of tank variance to s2, so it falls from about 1.74 z to 0.90 z between those two
        // tank sizes.
        const double q = noncentral_t_quantile(2, z * std::sqrt(3 * tank_var / s2), z);

        const SclrTolerance tol = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, c.t);
        ASSERT_TRUE(tol.defined);
        EXPECT_EQ(tol.n_used, 3);
        EXPECT_NEAR(tol.m, std::log(200.0) - 0.1 * c.t, 1e-12);
        EXPECT_NEAR(tol.s2, s2, 1e-12);
        EXPECT_NEAR(tol.q, q, 1e-9);
        // The limit is formed on the log scale, with s2 / 3 as the variance of the mean of three
        // lines.
        EXPECT_NEAR(tol.log_limit(), tol.m + tol.q * std::sqrt(s2 / 3), 1e-12);
        EXPECT_NEAR(tol.concentration(), std::exp(tol.log_limit()), 1e-9 * tol.concentration());
    }
}

TEST(SclrToleranceAt, ALargerTankLowersTheLimit) {
    auto s = with_fits({{100, 0.08}, {300, 0.1}, {150, 0.12}, {250, 0.09}});
    ScriptedUi ui;
    sclr_command(*s, ui);
    const double one = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 30).log_limit();
    s->settings.animals_per_tank = 5;
    EXPECT_LT(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 30).log_limit(), one);
}

TEST(SclrToleranceAt, SingleDataFollowTheCurrentCvAtEveryCall) {
    auto s = with_fits(parallel);
    ScriptedUi ui;
    sclr_command(*s, ui);
    // For single data the analytical variance is the square of the CV, here 0.1 squared.
    EXPECT_NEAR(s->sclr.sclr_analytical_var, 0.01, 1e-15);
    const double before = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 10).q;
    s->dataset.cv_method = 0.3;
    // The lookup squares the CV held in the data set now, 0.3, while the stored variance keeps the
    // value from the last stage.
    const double after = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 10).q;
    EXPECT_NEAR(s->sclr.sclr_analytical_var, 0.01, 1e-15) << "a lookup writes nothing";
    EXPECT_NE(before, after);
}

TEST(SclrToleranceAt, NotDefinedWithoutAStageOrAfterAnotherMethodChangedTheCount) {
    auto s = with_fits(parallel);
    // The fits are planted and marked as current, but the mean times and sums of squares do not
    // exist until the stage has run.
    EXPECT_FALSE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 10).defined) << "no stage has run";
    ScriptedUi ui;
    sclr_command(*s, ui);
    ASSERT_TRUE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 10).defined);
    // Three animals with one excluded would leave two, yet three slopes are not zero. The lookup
    // reports the mismatch as undefined instead of giving a limit.
    s->sclr.n_excluded = 1;  // the count no longer matches the fits
    EXPECT_FALSE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 10).defined);
}

// ---- how many animals ----------------------------------------------------------------------

TEST(SclrToleranceStage, ThreeAnimalsAreEnoughAndTwoAreNot) {
    // The excluded animal stands between the others, so used animals must be picked by their slope
    // and not taken as the first three.
    auto three = with_fits({{100, 0.1}, {200, 0.1}, {0, 0}, {400, 0.1}});
    ScriptedUi ui3;
    sclr_command(*three, ui3);
    EXPECT_EQ(three->sclr.n_excluded, 1);
    EXPECT_EQ(three->sclr.n_used, 3);
    EXPECT_EQ(three->sclr.sclr_ok, 1);
    EXPECT_NE(three->shell.wt_text, "");

    auto two = with_fits({{100, 0.1}, {0, 0}, {0, 0}, {400, 0.1}});
    // A planted earlier result: giving up clears the text but must leave this number alone.
    two->settings.wt_result = 17;
    ScriptedUi ui2;
    sclr_command(*two, ui2);
    EXPECT_EQ(two->sclr.n_used, 2);
    EXPECT_EQ(ui2.last_status(), not_enough_text);
    EXPECT_EQ(two->shell.wt_text, "");
    EXPECT_EQ(two->settings.wt_result, 17);
    EXPECT_EQ(two->sclr.sclr_ok, -1);
    EXPECT_EQ(two->sclr.sclr_table_rows, 0);
    EXPECT_EQ(two->shell.method_text, "SCLR") << "the command still completes";
    EXPECT_FALSE(sclr_tolerance_at(two->dataset, two->sclr, two->settings.animals_per_tank, two->settings.z_conf, 10).defined);
}

// ---- the withdrawal-time search ------------------------------------------------------------

TEST(SclrWithdrawalTime, CoarseGridAddsTheStepToARunningValue) {
    // A limit that stays far above the MRL over the whole frame: every grid point is evaluated.
    struct Case {
        double tmax;
        int points;
    };
    // The step is tmax / 100. For 50 it is 0.5, which adds up exactly, so time 50 is reached as
    // point 101. For 30 it is 0.3, whose rounding carries the sum just past 30, so the last of the
    // 100 points is 29.7.
    for (const Case& c : {Case{50, 101}, Case{30, 100}}) {
        SCOPED_TRACE(c.tmax);
        auto s = with_fits(parallel, 1e-3, c.tmax);
        ScriptedUi ui;
        sclr_command(*s, ui);
        std::vector<std::string> coarse;
        for (const auto& t : ui.status_texts())
            if (t.rfind("calculating tolerance  ", 0) == 0) coarse.push_back(t);
        EXPECT_EQ(static_cast<int>(coarse.size()), c.points);
        // Each text names the time of the evaluation before it.
        ASSERT_GE(coarse.size(), 3u);
        EXPECT_EQ(coarse[0], "calculating tolerance  0");
        EXPECT_EQ(coarse[1], "calculating tolerance  0");
        // The first text has no evaluation before it and shows 0, the second names the point at 0,
        // and the third names the point one step later.
        EXPECT_EQ(coarse[2], "calculating tolerance  " + plain_number(c.tmax / 100));
        EXPECT_EQ(s->shell.wt_text, " > TMAX");
    }
}

TEST(SclrWithdrawalTime, AFrameOfZeroLengthIsOnePoint) {
    // A step of zero would never leave time 0.
    auto s = with_fits(parallel, 1e-3, 0);
    ScriptedUi ui;
    sclr_command(*s, ui);
    int coarse = 0;
    for (const auto& t : ui.status_texts())
        if (t.rfind("calculating tolerance  ", 0) == 0) ++coarse;
    // The scan must end after time 0, where the limit is still above the MRL.
    EXPECT_EQ(coarse, 1);
    EXPECT_EQ(s->shell.wt_text, " > TMAX");
}

TEST(SclrWithdrawalTime, ThirtyHoursEndsTheCoarseScanAt29Point7) {
    auto s = with_fits(parallel, 1e-3, 30);
    ScriptedUi ui;
    sclr_command(*s, ui);
    // No crossing: the fine scan runs from 25.7 to 33.7 and leaves the first value beyond.
    EXPECT_NEAR(s->settings.wt_result, 33.7, 0.05);
    // The time where the scan left off is kept as a number although the text says it lies beyond
    // the frame, and the table is still built around it.
    EXPECT_EQ(s->shell.wt_text, " > TMAX");
    EXPECT_EQ(s->sclr.sclr_table_rows, 41);
}

TEST(SclrWithdrawalTime, ACurveThatTurnsUpHasNoWithdrawalTime) {
    // Diverging slopes: the spread of the lines soon outgrows the decline of their mean.
    auto s = with_fits({{100, 0.02}, {200, 0.1}, {400, 0.3}}, 1);
    s->settings.wt_result = 17;
    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_EQ(s->shell.wt_text, "WT infinit");
    EXPECT_EQ(s->settings.wt_result, 17);
    EXPECT_EQ(s->sclr.sclr_table_rows, 0);
    // Having no withdrawal time is a valid result of the stage, unlike an undefined variance,
    // which leaves sclr_ok at -1.
    EXPECT_EQ(s->sclr.sclr_ok, 1);
    EXPECT_EQ(ui.last_status(), never_below_text);
    // The rise came after three falling points (0, 0.5, 1) at the latest, long before the MRL.
    int coarse = 0;
    for (const auto& t : ui.status_texts())
        if (t.rfind("calculating tolerance  ", 0) == 0) ++coarse;
    // Fewer than 101 points shows that the scan broke off at the rise instead of covering the
    // whole frame.
    EXPECT_LT(coarse, 101);
}

// The fine scan from 46 (coarse crossing at 50) reaches its k-th point after k steps of 0.1.
double fine_point(int k) {
    double t = 50 - 4;
    // Repeated addition is deliberate. 46 + 0.1 * k can differ in the last bits, and the
    // withdrawal time is compared with this value by exact equality.
    for (int i = 0; i < k; ++i) t += 0.1;
    return t;
}

TEST(SclrWithdrawalTime, ACrossingWithinTwoTenthsOfTmaxIsBeyondTmax) {
    struct Case {
        int step;  // fine-scan point at which the limit reaches the MRL
        bool beyond;
    };
    // Point 39 is at about 49.9 and point 37 at about 49.7, on either side of 50 - 0.2 = 49.8.
    // Point 38 would sit on the boundary itself, where rounding would decide the outcome.
    for (const Case& c : {Case{39, true}, Case{37, false}}) {
        const double crossing = fine_point(c.step);
        SCOPED_TRACE(crossing);
        auto s = with_fits(parallel, 1, 50);
        ScriptedUi ui;
        // This first run only sets up the stage, so that the limit at the chosen point can be
        // looked up and used as the MRL.
        sclr_command(*s, ui);
        // Put the MRL on the limit at that point; the limit falls steadily through it.
        s->dataset.mrl = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, crossing).concentration();
        // These checks confirm the setup: the fine point before is still above the MRL, and the
        // coarse scan passes 49.5 and stops at 50. The fine scan therefore starts at 46, as
        // fine_point assumes.
        ASSERT_GT(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, fine_point(c.step - 1)).concentration(), s->dataset.mrl);
        ASSERT_GT(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 49.5).concentration(), s->dataset.mrl);
        ASSERT_LE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 50).concentration(), s->dataset.mrl);
        sclr_command(*s, ui);
        // The MRL equals the limit at this very point, so the search must accept equality or it
        // would stop one step later.
        EXPECT_EQ(s->settings.wt_result, crossing);
        EXPECT_EQ(s->shell.wt_text, c.beyond ? " > TMAX" : format_3(crossing));
        EXPECT_EQ(s->sclr.sclr_table_rows, 41);
    }
}

TEST(SclrWithdrawalTime, ALimitBelowTheMrlFromTheStartGivesZeroAndNoTable) {
    auto s = with_fits(parallel, 1e6);
    ScriptedUi ui;
    sclr_command(*s, ui);
    // The limit is already below the MRL at the first grid point, so the withdrawal time is 0, and
    // a withdrawal time of 0 gets no table rows.
    EXPECT_EQ(s->settings.wt_result, 0);
    EXPECT_EQ(s->shell.wt_text, ".");
    EXPECT_EQ(s->sclr.sclr_table_rows, 0);
    EXPECT_EQ(s->sclr.sclr_ok, 1);
}

TEST(SclrWithdrawalTime, FindsTheFirstFinePointAtOrBelowTheMrl) {
    auto s = with_fits(parallel, 1000);
    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_GT(s->settings.wt_result, 30);
    EXPECT_LT(s->settings.wt_result, 40);
    EXPECT_EQ(s->shell.wt_text, format_3(s->settings.wt_result));
    EXPECT_EQ(ui.last_status(), "");
    EXPECT_EQ(ui.last_progress(), "");
    // At or below the MRL here and above it one step earlier means that this is the first fine
    // point that qualifies.
    EXPECT_LE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, s->settings.wt_result).concentration(), 1000);
    EXPECT_GT(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, s->settings.wt_result - 0.1).concentration(), 1000);
}

TEST(SclrWithdrawalTime, ALongTimeFrameFindsTheSameCrossingAsAShortOne) {
    // With tmax 1000 the coarse step is 10, wider than the fine window of 4 either side: the fine
    // scan must reach back to the previous coarse point, or it starts after the crossing (here near
    // 33, while the coarse scan stops at 40).
    auto short_frame = with_fits(parallel, 1450, 50);
    auto long_frame = with_fits(parallel, 1450, 1000);
    ScriptedUi ui;
    sclr_command(*short_frame, ui);
    sclr_command(*long_frame, ui);
    const double wt = long_frame->settings.wt_result;
    // The two fine scans start from different times, so their points need not coincide. The
    // results may differ by one step of 0.1, plus a little for rounding.
    EXPECT_NEAR(wt, short_frame->settings.wt_result, 0.11);
    EXPECT_LE(sclr_tolerance_at(long_frame->dataset, long_frame->sclr, long_frame->settings.animals_per_tank, long_frame->settings.z_conf, wt).concentration(), 1450);
    EXPECT_GT(sclr_tolerance_at(long_frame->dataset, long_frame->sclr, long_frame->settings.animals_per_tank, long_frame->settings.z_conf, wt - 0.1).concentration(), 1450);
}

// ---- the table -----------------------------------------------------------------------------

TEST(SclrToleranceTable, FortyOneRowsAroundTheWithdrawalTime) {
    auto s = with_fits(parallel);
    ScriptedUi ui;
    sclr_command(*s, ui);
    // The table is centred on whatever withdrawal time it is given. 36 puts row 1 at 34, row 21 at
    // 36 and row 41 at 38.
    s->settings.wt_result = 36;
    ASSERT_TRUE(sclr_tolerance_table(s->dataset, method_options(*s), s->sclr, s->settings.wt_result));
    ASSERT_EQ(s->sclr.sclr_table_rows, 41);
    // The mean C0 is the arithmetic mean, 233.3, whereas the tolerance works with the mean of the
    // logs, which gives 200. The fitted column is therefore not the centre line of the tolerance.
    EXPECT_NEAR(s->sclr.sclr_mean_c0, 700.0 / 3, 1e-12);
    EXPECT_NEAR(s->sclr.sclr_mean_slope, 0.1, 1e-15);
    for (int row : {1, 11, 21, 31, 41}) {
        SCOPED_TRACE(row);
        const double t = 34 + 0.1 * (row - 1);
        const double cfit = 700.0 / 3 * std::exp(-0.1 * t);
        const double total = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, t).concentration();
        EXPECT_NEAR(s->sclr.sclr_table_cfit(row), cfit, 1e-9 * cfit);
        EXPECT_NEAR(s->sclr.sclr_table_total(row), total, 1e-9 * total);
        EXPECT_NEAR(s->sclr.sclr_table_margin(row), total - cfit, 1e-9 * total);
    }
    EXPECT_NEAR(s->sclr.sclr_table_cfit(41), 700.0 / 3 * std::exp(-3.8), 1e-12);
}

TEST(SclrToleranceTable, RowsBeforeTimeZeroTakeTheToleranceAtZero) {
    auto s = with_fits(parallel);
    ScriptedUi ui;
    sclr_command(*s, ui);
    // Row 1 is then at time -1 and row 11 at time 0, so rows 1 to 10 lie before zero.
    s->settings.wt_result = 1;
    ASSERT_TRUE(sclr_tolerance_table(s->dataset, method_options(*s), s->sclr, s->settings.wt_result));
    const double at_zero = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 0).concentration();
    EXPECT_NEAR(s->sclr.sclr_table_total(1), at_zero, 1e-9 * at_zero);
    EXPECT_NEAR(s->sclr.sclr_table_total(10), at_zero, 1e-9 * at_zero);
    // The fitted column is not held at zero: at time -1 the exponent is +0.1, which puts the value
    // above the mean C0.
    EXPECT_NEAR(s->sclr.sclr_table_cfit(1), 700.0 / 3 * std::exp(0.1), 1e-9);
    s->settings.wt_result = 0;
    // A withdrawal time of 0 is not a failure: the call returns true and leaves no rows.
    ASSERT_TRUE(sclr_tolerance_table(s->dataset, method_options(*s), s->sclr, s->settings.wt_result));
    EXPECT_EQ(s->sclr.sclr_table_rows, 0);
}

// ---- replicate variances -------------------------------------------------------------------

TEST(SclrReplicateVariance, SpreadOfTheReplicatesAboutTheirSampleMean) {
    // Squared distance of two concentrations on the log scale. The sample mean passed as b is
    // formed from the concentrations, not from their logs: 35 for 30 and 40.
    const auto sq = [](double a, double b) { return (std::log(a) - std::log(b)) * (std::log(a) - std::log(b)); };
    struct Case {
        const char* name;
        std::vector<double> replicates;  // one sample, LOQ 10
        double ss;
    };
    // With exactly one quantified replicate, that value serves as the mean and only the first
    // replicate is measured against it, so order matters: {4, 20} gives a spread and {20, 4} gives
    // none. In the other cases the mean is taken over all replicates, censored ones included, as
    // with 18 for {4, 20, 30}.
    const std::vector<Case> cases = {
        {"two quantified", {30, 40}, sq(30, 35) + sq(40, 35)},
        {"censored first, one quantified", {4, 20}, sq(4, 20)},
        {"quantified first, one censored", {20, 4}, 0},
        {"both censored, stored values", {4, 6}, sq(4, 5) + sq(6, 5)},
        {"triplicate, one censored", {4, 20, 30}, sq(4, 18) + sq(20, 18) + sq(30, 18)},
        {"triplicate, two censored", {4, 6, 30}, sq(4, 30)},
        {"at the LOQ is quantified", {10, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second sample has two equal values, so it adds nothing to the sum but does add one
        // degree of freedom.
        auto s = DatasetBuilder().loq(10).repl(3).animal({{12, c.replicates}, {24, {50, 50}}}).session();
        const double ss = sclr_replicate_variance(s->dataset, s->sclr, 1);
        EXPECT_NEAR(ss, c.ss, 1e-12);
        // With r replicates in the first sample there are r + 2 observations in 2 samples, which
        // leaves r degrees of freedom.
        const double dof = static_cast<double>(c.replicates.size());  // n_obs - n_samples
        EXPECT_NEAR(s->sclr.sclr_animal_var(1), c.ss / dof, 1e-12);
    }
}

TEST(SclrReplicateVariance, AnAnimalWithoutReplicateDegreesOfFreedomHasNoVariance) {
    auto s = DatasetBuilder().loq(1).repl(2).animal({{12, {50}}, {24, {20}}}).session();
    // A planted value shows that the variance is really set to 0. Two observations in two samples
    // leave no degrees of freedom, so there is nothing to divide by.
    s->sclr.sclr_animal_var(1) = 7;
    EXPECT_EQ(sclr_replicate_variance(s->dataset, s->sclr, 1), 0);
    EXPECT_EQ(s->sclr.sclr_animal_var(1), 0);
}

TEST(SclrToleranceStage, ReplicatedDataPoolTheUsedAnimalsOverAllDegreesOfFreedom) {
    const auto sq = [](double a, double b) { return (std::log(a) - std::log(b)) * (std::log(a) - std::log(b)); };
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(1)
                 .cv_method(-1)
                 .animal({{10, {100, 120}}, {20, {50, 40}}, {30, {20, 25}}})
                 .animal({{10, {200, 220}}, {20, {90, 100}}, {30, {50, 45}}})
                 .animal({{10, {400, 380}}, {20, {210, 200}}, {30, {90, 100}}})
                 .animal({{10, {80, 160}}, {20, {30, 60}}, {30, {10, 20}}})
                 .session();
    // The fourth entry marks animal 4 as excluded, although its replicates spread the most.
    const Fit fits[] = {{110, 0.08}, {210, 0.07}, {390, 0.07}, {0, 0}};
    for (int a = 1; a <= 4; ++a) {
        s->sclr.sclr_c0(a) = fits[a - 1].c0;
        s->sclr.sclr_slope(a) = fits[a - 1].slope;
    }
    s->sclr.sclr_fitted = 1;
    ScriptedUi ui;
    sclr_command(*s, ui);
    ASSERT_EQ(s->sclr.n_used, 3);
    // The second arguments are the sample means, such as 110 for 100 and 120.
    const double ss1 = sq(100, 110) + sq(120, 110) + sq(50, 45) + sq(40, 45) + sq(20, 22.5) + sq(25, 22.5);
    const double ss2 = sq(200, 210) + sq(220, 210) + sq(90, 95) + sq(100, 95) + sq(50, 47.5) + sq(45, 47.5);
    const double ss3 = sq(400, 390) + sq(380, 390) + sq(210, 205) + sq(200, 205) + sq(90, 95) + sq(100, 95);
    // Animal 4 is excluded: its spread stays out, its three degrees of freedom count.
    EXPECT_NEAR(s->sclr.sclr_analytical_var, (ss1 + ss2 + ss3) / 12, 1e-12);
    EXPECT_NEAR(s->sclr.sclr_animal_var(2), ss2 / 3, 1e-12);
    EXPECT_EQ(s->sclr.sclr_mean_time(3), 20);
    // Each replicate counts with its time, so the two at 10 and the two at 30 add 100 each.
    EXPECT_EQ(s->sclr.sclr_sxx(3), 4 * 100.0);

    // The leverage counts replicates, not samples: six observations an animal.
    const double t = 32;
    double p[3], m = 0;
    // Stores the height of each line at t and adds a third of it to the mean in the same step.
    for (int a = 0; a < 3; ++a) m += (p[a] = std::log(fits[a].c0) - fits[a].slope * t) / 3;
    double s2 = 0;
    for (double v : p) s2 += (v - m) * (v - m) / 2;
    const double leverage = 1.0 / 6 + (t - 20) * (t - 20) / 400;
    // The leverage is the same for the three animals, so it multiplies the mean of their own
    // variances, while the analytical part below uses the pooled one.
    const double ve = leverage * (ss1 / 3 + ss2 / 3 + ss3 / 3) / 3;
    // The variance between animals is not divided, which corresponds to one animal per tank.
    const double vt = (ss1 + ss2 + ss3) / 12 + (s2 - ve);
    const SclrTolerance tol = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, t);
    ASSERT_TRUE(tol.defined);
    EXPECT_NEAR(tol.q, noncentral_t_quantile(2, z_conf_95 * std::sqrt(3 * vt / s2), z_conf_95), 1e-9);
}

// ---- variances that do not exist -----------------------------------------------------------

TEST(SclrToleranceStage, UndefinedVariancesStopTheStage) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Session>()> make;
    };
    // Identical lines leave s2 = 0, by which the noncentrality would be divided. With C0 of 100,
    // 105 and 110, s2 is about 0.0023, while the estimation variance at time 0 is 0.0233, so the
    // tank variance 0.01 + 0.0023 - 0.0233 is negative at the very first scan point.
    const std::vector<Case> cases = {
        {"identical lines (s2 = 0)", [] { return with_fits({{200, 0.1}, {200, 0.1}, {200, 0.1}}); }},
        {"negative tank variance", [] { return with_fits({{100, 0.1}, {105, 0.1}, {110, 0.1}}); }},
        {"an animal sampled at one time only",
         [] {
             auto s = with_fits(parallel);
             // All three samples at one time make the sum of squares of the times 0, and the
             // leverage divides by it.
             for (int i = 1; i <= 3; ++i) s->dataset.sample_time(2, i, 1) = 24;
             return s;
         }},
        {"replicated data without replicate degrees of freedom",
         [] {
             auto s = DatasetBuilder().loq(1).mrl(1).repl(2).cv_method(-1).times({10, 20, 30})
                          .concs({100, 50, 25}).concs({200, 90, 40}).concs({400, 200, 90}).session();
             // One value per sample in data declared with two replicates leaves no degrees of
             // freedom to estimate the analytical variance, and the CV of -1 offers no substitute.
             for (int a = 1; a <= 3; ++a) {
                 s->sclr.sclr_c0(a) = parallel[a - 1].c0;
                 s->sclr.sclr_slope(a) = parallel[a - 1].slope;
             }
             s->sclr.sclr_fitted = 1;
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = c.make();
        s->settings.wt_result = 17;
        // An old table is planted as well. It must be dropped while the old withdrawal time of 17
        // stays.
        s->sclr.sclr_table_rows = 41;
        ScriptedUi ui;
        sclr_command(*s, ui);
        EXPECT_EQ(ui.last_status(), undefined_text);
        EXPECT_EQ(s->shell.wt_text, "");
        EXPECT_EQ(s->settings.wt_result, 17);
        EXPECT_EQ(s->sclr.sclr_ok, -1);
        EXPECT_EQ(s->sclr.sclr_table_rows, 0);
        // The command still finishes in the usual way, so the method text is set and the fits can
        // be plotted.
        EXPECT_EQ(s->shell.method_text, "SCLR");
        EXPECT_EQ(s->shell.plot_ready, 1);
        EXPECT_FALSE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 10).defined);
    }
}

TEST(SclrToleranceStage, AnUndefinedTableRowUndoesTheWithdrawalTime) {
    // Close parallel lines: far from the animals' mean time of 20 the estimation variance outgrows
    // the spread and the tank variance turns negative, here beyond t = 59.3. With the crossing at
    // about 58.6 every scan point is defined, but the table reaches on to 60.6.
    auto s = with_fits({{100, 0.1}, {130, 0.1}, {170, 0.1}}, 10, 100);
    ScriptedUi probe;  // a crossing near 40 leaves the variances in place
    sclr_command(*s, probe);
    // Confirms that the lookup stops being defined between 59 and 60, so the scan can succeed
    // while a later table row cannot.
    ASSERT_TRUE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 59).defined);
    ASSERT_FALSE(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 60).defined);
    s->dataset.mrl = sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, 58.55).concentration();
    s->settings.wt_result = 17;

    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_EQ(ui.last_status(), undefined_text);
    EXPECT_EQ(s->shell.wt_text, "");
    // The search had found a time near 58.6 before the table failed, so the stage has to put the
    // earlier number back and not merely refrain from writing one.
    EXPECT_EQ(s->settings.wt_result, 17);
    EXPECT_EQ(s->sclr.sclr_ok, -1);
    EXPECT_EQ(s->sclr.sclr_table_rows, 0);
}

}  // namespace
}  // namespace clearance
