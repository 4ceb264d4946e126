/*
 * Checks how one animal's concentrations become a line of ln concentration against time, and which
 * animals are left out of SCLR. DatasetBuilder makes a session, and the tests either call the
 * starting-value, one-animal fit and slope-verdict functions directly or run sclr_command over the
 * whole data set. Expected lines come from least_squares, which works from centred sums of its
 * own. For the exclusion rules, three well-behaved animals come first, so the case under test is
 * animal 4 and enough fits remain for the later stage. ScriptedUi records messages, progress and
 * status texts, from which the number of attempts is read back.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "methods/sclr_fit.h"
#include "shell/settings_commands.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::SampleSpec;
using testing::ScriptedUi;

// These texts are compared whole, so spelling, blanks and punctuation are part of what is
// expected.
const std::string too_few_text =
    "fitting is not possible!!!, less then 3 points larger then LOQ, this animal will be excluded from SCLR, "
    "analysis will continue";
const std::string failed_text =
    "fitting was not possible!!!, this animal will be excluded from SCLR, analysis will continue";
const std::string zero_text =
    "slope zero fitting was not possible!!!, this animal will be excluded from SCLR, analysis will continue";
const std::string steep_text =
    "slope too steep fitting was not possible!!!, this animal will be excluded from SCLR, analysis will continue";

const std::vector<double> schedule = {12, 24, 36, 48, 60, 72};

// Single-replicate animal at the common schedule.
std::vector<SampleSpec> at_schedule(const std::vector<double>& concs) {
    std::vector<SampleSpec> out;
    // The i-th value takes the i-th time, so {50, 20, 0.5, 0.2} is sampled at 12, 24, 36 and 48.
    // Pass at most six values, because schedule[i] has no range check.
    for (std::size_t i = 0; i < concs.size(); ++i) out.push_back({schedule[i], {concs[i]}});
    return out;
}

// Three animals that fit well (no censored replicates, so they keep their least-squares lines),
// then the animal under test as animal 4. LOQ 0.5, MRL 1.
DatasetBuilder with_good_animals() {
    DatasetBuilder b;
    // The LOQ, the MRL and, for single replicates, a CV must all be set, or sclr_command refuses
    // before it fits anything.
    b.loq(0.5).mrl(1).cv_method(0.1);
    b.animal(at_schedule({560, 300, 150, 85, 45, 26}));
    b.animal(at_schedule({900, 520, 240, 150, 70, 41}));
    b.animal(at_schedule({410, 200, 120, 60, 33, 17}));
    return b;
}

// Least squares of ln y on x, written out independently of the program's sums.
struct Line {
    // The line is ln y = a0 + b0 x, so b0 is negative for a falling curve. The session stores the
    // same line as C0 = exp(a0) and slope = -b0, hence the changes of sign in the tests.
    double a0, b0, ln_s0;
};
Line least_squares(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += std::log(y[i]) / n;
    }
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (std::log(y[i]) - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    // At least two different x values are needed, since sxx is zero otherwise.
    const double b0 = sxy / sxx;
    const double a0 = my - b0 * mx;
    double ss = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double e = std::log(y[i]) - a0 - b0 * x[i];
        ss += e * e;
    }
    // Half the log of the variance is the log of the standard deviation. The divisor is n - 1
    // although two parameters were fitted, and the floor of -6 equals a standard deviation of
    // about 0.0025. A residual sum of zero gives minus infinity, which the floor also turns into
    // -6.
    return {a0, b0, std::max(-6.0, 0.5 * std::log(ss / (n - 1)))};
}

// ---- starting values ----------------------------------------------------------------------

TEST(SclrInitialEstimates, FirstCensoredReplicateAfterTheLastQuantifiedOneJoinsTheLine) {
    // LOQ 1: 0.4 follows the last quantified replicate and joins; 0.3 does not.
    auto s = DatasetBuilder().loq(1).times({10, 20, 30, 40, 50}).concs({80, 30, 9, 0.4, 0.3}).session();
    const SclrStart start = sclr_initial_estimates(s->dataset, 1);
    const Line want = least_squares({10, 20, 30, 40}, {80, 30, 9, 0.4});
    ASSERT_FALSE(start.fault);
    EXPECT_NEAR(start.a0, want.a0, 1e-12);
    EXPECT_NEAR(start.b0, want.b0, 1e-12);
    EXPECT_NEAR(start.ln_s0, want.ln_s0, 1e-12);
}

TEST(SclrInitialEstimates, CensoredReplicatesBetweenQuantifiedOnesStayOut) {
    auto s = DatasetBuilder().loq(1).times({10, 20, 30, 40}).concs({80, 0.5, 9, 4}).session();
    const SclrStart start = sclr_initial_estimates(s->dataset, 1);
    // The 0.5 at time 20 is censored but has quantified values after it. The last quantified
    // replicate is the final 4, which nothing follows, so no censored value joins.
    const Line want = least_squares({10, 30, 40}, {80, 9, 4});
    ASSERT_FALSE(start.fault);
    EXPECT_NEAR(start.b0, want.b0, 1e-12);
    EXPECT_NEAR(start.a0, want.a0, 1e-12);
}

TEST(SclrInitialEstimates, ReplicatesEnterOneByOneAndAValueAtTheLoqIsQuantified) {
    // Replicates are points of their own, so the expected line lists each time twice instead of
    // using three sample means.
    auto s = DatasetBuilder().loq(2).animal({{10, {100, 90}}, {20, {30, 2}}, {30, {4, 1}}}).session();
    const SclrStart start = sclr_initial_estimates(s->dataset, 1);
    // 2 equals the LOQ and counts as quantified; 1 is the first censored replicate after the last
    // quantified one (4) and joins as well.
    const Line want = least_squares({10, 10, 20, 20, 30, 30}, {100, 90, 30, 2, 4, 1});
    ASSERT_FALSE(start.fault);
    EXPECT_NEAR(start.b0, want.b0, 1e-12);
}

TEST(SclrInitialEstimates, TheSpreadUsesNMinusOneAndIsFlooredAtMinusSix) {
    // Points a hair off a line: the residual sd is about 1e-5, far below exp(-6).
    const double k = 0.05;
    std::vector<double> y;
    // Only the point at 36 is moved, by 1e-5 on the log scale. Without that shift the residual sum
    // would be mere rounding, close to the zero that counts as a fault.
    for (double t : schedule) y.push_back(1000 * std::exp(-k * t) * (t == 36 ? 1.00001 : 1.0));
    auto s = DatasetBuilder().loq(0.5).times(schedule).concs(y).session();
    const SclrStart start = sclr_initial_estimates(s->dataset, 1);
    ASSERT_FALSE(start.fault);
    // Exact equality holds because the floor itself is returned, not a computed value near it.
    EXPECT_EQ(start.ln_s0, -6);
    EXPECT_NEAR(start.b0, -k, 1e-6);
}

TEST(SclrInitialEstimates, NoLineThroughPointsAtOneTimeOrWithoutSpread) {
    struct Case {
        const char* name;
        std::vector<SampleSpec> samples;
    };
    // With one sampling time the spread of the times is zero and the slope would be 0/0. With
    // every value 1 the logs are exactly 0, the line fits perfectly, and the log of the zero
    // residual sum does not exist.
    const std::vector<Case> cases = {
        {"one time", {{24, {50, 40, 30}}}},
        {"zero residual sum", {{12, {1}}, {24, {1}}, {36, {1}}, {48, {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = DatasetBuilder().loq(0.5).animal(c.samples).session();
        EXPECT_TRUE(sclr_initial_estimates(s->dataset, 1).fault);
    }
}

// ---- one animal ----------------------------------------------------------------------------

TEST(SclrFitAnimal, WithoutCensoredReplicatesTheLeastSquaresLineIsTheFit) {
    const std::vector<double> y = {560, 300, 150, 85, 45, 26};
    auto s = DatasetBuilder().loq(0.5).times(schedule).concs(y).session();
    ScriptedUi ui;
    // The fourth argument is the animal and the last one the number shown after "ATTEMPT: ".
    fit_sclr_animal(s->dataset, s->sclr, ui, 1, 1, 1);
    const Line want = least_squares(schedule, y);
    // The flag is -1 when the fit succeeded.
    EXPECT_EQ(s->sclr.fit_failed, -1);
    EXPECT_NEAR(s->sclr.sclr_c0(1), std::exp(want.a0), 1e-9 * std::exp(want.a0));
    EXPECT_NEAR(s->sclr.sclr_slope(1), -want.b0, 1e-12);
    EXPECT_NEAR(s->sclr.sclr_ln_s(1), want.ln_s0, 1e-12);
    EXPECT_EQ(s->sclr.last_iteration, 0) << "the solver is not run without censored replicates";
}

TEST(SclrFitAnimal, CensoredReplicatesPullTheFitAwayFromTheStartAndLowerTheDeviance) {
    // With LOQ 20 the 10 and the 6 are censored. The 10 follows the last quantified value, 85, and
    // so enters the starting line as if measured, while the 6 stays out. Their presence is what
    // makes the solver run.
    auto s = DatasetBuilder().loq(20).times(schedule).concs({560, 300, 150, 85, 10, 6}).session();
    ScriptedUi ui;
    fit_sclr_animal(s->dataset, s->sclr, ui, 1, 1, 1);
    ASSERT_EQ(s->sclr.fit_failed, -1);
    const SclrStart start = sclr_initial_estimates(s->dataset, 1);
    const CensoredObservations obs = sclr_observations(s->dataset, 1);
    // The first slot is 0 in both vectors, so a difference can come only from C0, the slope or ln
    // s.
    const Theta theta0{0, std::exp(start.a0), -start.b0, start.ln_s0};
    const Theta fitted{0, s->sclr.sclr_c0(1), s->sclr.sclr_slope(1), s->sclr.sclr_ln_s(1)};
    EXPECT_NE(fitted, theta0);
    // The iteration stops on a trial whose deviance differs from the accepted one by at most the
    // relative tolerance, in either direction, so the end may lie a little above the start.
    const double d0 = deviance(CensoredModel::depletion_model, obs, theta0).value;
    // The absolute value keeps the allowance positive even if the deviance is negative.
    EXPECT_LE(deviance(CensoredModel::depletion_model, obs, fitted).value, d0 + 1e-4 * std::abs(d0));
    EXPECT_GT(s->sclr.last_iteration, 0);
}

TEST(SclrFitAnimal, ShowsTheAttemptAndTheIterationsInTheTwoBoxes) {
    auto s = DatasetBuilder().loq(20).times(schedule).concs({560, 300, 150, 85, 10, 6}).session();
    s->sclr.last_iteration = 7;  // left by an earlier solver run
    ScriptedUi ui;
    fit_sclr_animal(s->dataset, s->sclr, ui, 1, 0.5, 2);
    ASSERT_FALSE(ui.progress_texts().empty());
    EXPECT_EQ(ui.progress_texts().front(), "ATTEMPT: 2");
    const std::vector<std::string> status = ui.status_texts();
    ASSERT_GE(status.size(), 2u);
    // The first text appears before the solver has reset its counter, so it still carries the 7.
    // The solver's own texts then start at 1.
    EXPECT_EQ(status[0], "fitting animal: 1  loop:  7");
    EXPECT_EQ(status[1], "fitting animal: 1  loop:  1");
    EXPECT_EQ(status.back(), "fitting animal: 1  loop:  " + std::to_string(s->sclr.last_iteration));
}

// ---- exclusion rules -----------------------------------------------------------------------

TEST(SclrSlopeVerdict, BoundsOfTheAcceptedRates) {
    struct Case {
        double slope;
        SclrSlopeVerdict want;
    };
    // Both bounds, 0.001 and 100, belong to the accepted range. The sign matters: -250 is slope
    // zero, not too steep. NaN fails every comparison, so the check has to be arranged in such a
    // way that NaN lands in slope_zero.
    const Case cases[] = {
        {0.001, SclrSlopeVerdict::accepted},     {0.000999, SclrSlopeVerdict::slope_zero},
        {0, SclrSlopeVerdict::slope_zero},       {-0.5, SclrSlopeVerdict::slope_zero},
        {-250, SclrSlopeVerdict::slope_zero},    {100, SclrSlopeVerdict::accepted},
        {100.000001, SclrSlopeVerdict::too_steep}, {NAN, SclrSlopeVerdict::slope_zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        EXPECT_EQ(sclr_slope_verdict(c.slope), c.want);
    }
}

// One animal with the outcome expected for it. The same record serves both solver choices, which
// must agree on the message but may differ in attempts.
struct ExclusionCase {
    const char* name;
    std::vector<SampleSpec> animal4;
    std::string message;  // empty: animal 4 is accepted
    int attempts;         // ATTEMPT texts shown for animal 4 by the classic solver
    // and by the maximum-likelihood fit, which needs no second attempt: nothing it does depends
    // on a difference step.
    int ml_attempts;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const ExclusionCase& c, std::ostream* os) { *os << c.name; }
};

class SclrExclusion : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(SclrExclusion, Animal4) {
  for (const Fits choice : {Fits::classic, Fits::ml}) {
    SCOPED_TRACE(std::string(fits_text(choice)));
    const ExclusionCase& c = GetParam();
    // A fresh session per choice keeps fits and counts of the first run out of the second. The
    // builder appends, so the case becomes animal 4.
    auto s = with_good_animals().animal(c.animal4).session();
    s->settings.fits = choice;
    ScriptedUi ui;
    sclr_command(*s, ui);

    const auto messages = ui.messages();
    if (c.message.empty()) {
        // No message at all also shows that animals 1 to 3 were kept.
        EXPECT_TRUE(messages.empty());
        EXPECT_NE(s->sclr.sclr_slope(4), 0);
        EXPECT_EQ(s->sclr.n_excluded, 0);
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].title, "program-message");
        EXPECT_EQ(messages[0].icon, MessageIcon::question);
        // A slope of 0 is the mark of an excluded animal, which the later stage skips.
        EXPECT_EQ(s->sclr.sclr_slope(4), 0);
        EXPECT_EQ(s->sclr.n_excluded, 1);
    }
    // Each attempt shows "ATTEMPT: k" and then the animal's status text; the attempts of animal 4
    // must be numbered 1, 2, ... in turn.
    int fits = 0;
    // Holds the latest progress text until a status text of animal 4 uses it up. Clearing it then
    // keeps the further loop texts of that attempt from being counted again.
    std::string attempt_text;
    for (const auto& e : ui.events()) {
        if (e.kind == RecordingUi::Kind::progress) attempt_text = e.text;
        if (e.kind == RecordingUi::Kind::status && e.text.rfind("fitting animal: 4  loop:  ", 0) == 0 &&
            !attempt_text.empty()) {
            ++fits;
            EXPECT_EQ(attempt_text, "ATTEMPT: " + std::to_string(fits));
            attempt_text.clear();
        }
    }
    EXPECT_EQ(fits, choice == Fits::classic ? c.attempts : c.ml_attempts);
  }
}

std::vector<SampleSpec> steep_animal() {
    // ln c = 10 - 150 t over a quarter of an hour.
    std::vector<SampleSpec> out;
    // The scatter of a few percent leaves a residual sum above zero, so the animal reaches the
    // slope check with a rate of about 150 instead of failing as a perfect line.
    const double noise[] = {1.05, 0.96, 1.02, 0.97, 1.01};
    for (int i = 1; i <= 5; ++i) {
        const double t = 0.01 * i;
        out.push_back({t, {std::exp(10 - 150 * t) * noise[i - 1]}});
    }
    return out;
}

// The point count takes values strictly above the LOQ: {50, 20, 0.5, 0.2} has two and is refused
// before any attempt, while {50, 20, 8, 0.5} has three and passes. The scattered flat animal rises
// by about 0.0016 per time unit, so its rate is negative and counts as slope zero. The two failing
// cases pass the point count, and the classic solver gives up on them after 15 attempts.
INSTANTIATE_TEST_SUITE_P(
    Rules, SclrExclusion,
    ::testing::Values(
        ExclusionCase{"two_points_above_the_loq", at_schedule({50, 20, 0.5, 0.2}), too_few_text, 0, 0},
        ExclusionCase{"three_above_and_one_at_the_loq", at_schedule({50, 20, 8, 0.5}), "", 1, 1},
        ExclusionCase{"rising", at_schedule({5, 10, 20, 40}), zero_text, 1, 1},
        ExclusionCase{"flat_but_scattered", at_schedule({20, 25, 20, 25, 20, 25}), zero_text, 1, 1},
        ExclusionCase{"too_steep", steep_animal(), steep_text, 1, 1},
        ExclusionCase{"zero_residual_sum", at_schedule({1, 1, 1, 1}), failed_text, 15, 1},
        ExclusionCase{"all_at_one_time", {{24, {50, 40, 30}}}, failed_text, 15, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SclrExclusionOfAnAnimal, KeepsTheInterceptAndSpreadOfItsLastAttempt) {
    auto s = with_good_animals().animal(at_schedule({5, 10, 20, 40})).session();
    ScriptedUi ui;
    sclr_command(*s, ui);
    // The values double every 12, so the line starts at 2.5 and its residuals are no more than
    // rounding: C0 is kept as 2.5 and ln s as -6, while the slope alone is set to 0.
    const Line want = least_squares({12, 24, 36, 48}, {5, 10, 20, 40});
    EXPECT_EQ(s->sclr.sclr_slope(4), 0);
    EXPECT_NEAR(s->sclr.sclr_c0(4), std::exp(want.a0), 1e-9);
    EXPECT_NEAR(s->sclr.sclr_ln_s(4), want.ln_s0, 1e-12);
}

TEST(SclrExclusionOfAnAnimal, BeforeAnyAttemptTheEarlierValuesStay) {
    auto s = with_good_animals().animal(at_schedule({50, 20, 0.5, 0.2})).session();
    // Planted values that no fit of these data would give. The point count excludes the animal
    // before an attempt could overwrite them.
    s->sclr.sclr_c0(4) = 123;
    s->sclr.sclr_ln_s(4) = -1.5;
    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_EQ(s->sclr.sclr_c0(4), 123);
    EXPECT_EQ(s->sclr.sclr_ln_s(4), -1.5);
}

TEST(SclrExclusionOfAnAnimal, EveryExcludedAnimalHasItsOwnMessageInOrder) {
    auto s = with_good_animals()
                 .animal(at_schedule({5, 10, 20, 40}))
                 .animal(at_schedule({50, 20, 0.5, 0.2}))
                 .animal(at_schedule({400, 210, 100, 52, 30, 14}))
                 .session();
    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_EQ(ui.message_texts(), (std::vector<std::string>{zero_text, too_few_text}));
    EXPECT_EQ(s->sclr.n_excluded, 2);
    // An animal after two excluded ones is still fitted.
    EXPECT_NE(s->sclr.sclr_slope(6), 0);
}

}  // namespace
}  // namespace clearance
