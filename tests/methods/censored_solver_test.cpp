#include "methods/censored_solver.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ostream>

namespace clearance {
namespace {

constexpr CensoredModel tp = CensoredModel::time_point_model;
constexpr CensoredModel dep = CensoredModel::depletion_model;

CensoredObservations observations(double loq, const std::vector<double>& y, const std::vector<double>& x = {}) {
    CensoredObservations o;
    o.loq = loq;
    o.n = static_cast<int>(y.size());
    for (int j = 1; j <= o.n; ++j) {
        o.y[j] = y[j - 1];
        o.x[j] = x.empty() ? 0.0 : x[j - 1];
    }
    return o;
}

// The standard normal distribution function from the C library, independent of the program's own.
double phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// ---------------------------------------------------------------- deviance terms

struct DevianceCase {
    std::string name;
    CensoredModel model;
    Theta theta;
    double x, y, loq;
    double expected;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const DevianceCase& c, std::ostream* os) { *os << c.name; }
};

class DevianceContribution : public ::testing::TestWithParam<DevianceCase> {};

TEST_P(DevianceContribution, MatchesTheLikelihoodOfOneObservation) {
    const DevianceCase& c = GetParam();
    const CensoredObservations o = observations(c.loq, {c.y}, {c.x});
    const DevianceValue d = deviance_contribution(c.model, o, c.theta, 1);
    ASSERT_FALSE(d.fault);
    EXPECT_NEAR(d.value, c.expected, 1e-8);
}

const double ln_6_2832 = std::log(6.2832);

INSTANTIATE_TEST_SUITE_P(
    Cases, DevianceContribution,
    ::testing::Values(
        // On the fitted value with sd 1 only the constant is left; it is 6.2832, not 2 pi.
        DevianceCase{"time_point_on_the_mean", tp, {0, std::log(20.0), 0, 0}, 0, 20, 10, ln_6_2832},
        DevianceCase{"depletion_on_the_line", dep, {0, 100, 0.1, 0}, 10, 100 * std::exp(-1.0), 10, ln_6_2832},
        DevianceCase{"time_point_off_the_mean", tp, {0, 3.0, std::log(0.5), 0}, 0, std::exp(3.4), 10,
                     ln_6_2832 + 2 * std::log(0.5) + 0.8 * 0.8},
        // A value equal to the LOQ is quantified.
        DevianceCase{"value_at_the_loq_is_quantified", tp, {0, std::log(10.0), 0, 0}, 0, 10, 10, ln_6_2832},
        DevianceCase{"depletion_censored", dep, {0, 50, 0.05, std::log(0.8)}, 20, 3, 10,
                     -2 * std::log(phi((std::log(10.0) - (std::log(50.0) - 1.0)) / 0.8))},
        DevianceCase{"time_point_censored", tp, {0, 2.0, std::log(0.6), 0}, 0, 5, 10,
                     -2 * std::log(phi((std::log(10.0) - 2.0) / 0.6))},
        // Far above the LOQ the probability of a censored value vanishes and takes the model's floor.
        DevianceCase{"time_point_floor", tp, {0, 12.0, 0, 0}, 0, 5, 10, -2 * std::log(1e-10)},
        DevianceCase{"depletion_floor", dep, {0, std::exp(12.0), 0, 0}, 0, 5, 10, -2 * std::log(1e-11)}),
    [](const auto& info) { return info.param.name; });

struct FaultCase {
    std::string name;
    CensoredModel model;
    Theta theta;
    double y;
};

TEST(DevianceContribution, FaultsInsteadOfReturningNonFiniteValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<FaultCase> cases = {
        {"c0_zero", dep, {0, 0, 0.1, 0}, 20},
        {"c0_negative", dep, {0, -5, 0.1, 0}, 20},
        {"sd_overflows", dep, {0, 50, 0.1, 800}, 20},
        {"sd_vanishes", dep, {0, 50, 0.1, -800}, 20},
        {"rate_overflows", dep, {0, 50, 1e308, 0}, 20},
        {"nan_mean", tp, {0, nan, 0, 0}, 20},
        {"time_point_sd_overflows", tp, {0, 3, 800, 0}, 20},
        {"time_point_sd_vanishes_censored", tp, {0, 3, -800, 0}, 5},
        {"square_overflows", tp, {0, 3, -700, 0}, 20},
    };
    for (const auto& c : cases) {
        const CensoredObservations o = observations(10, {c.y}, {10});
        EXPECT_TRUE(deviance_contribution(c.model, o, c.theta, 1).fault) << c.name;
        EXPECT_TRUE(deviance(c.model, o, c.theta).fault) << c.name;
    }
}

TEST(Deviance, IsTheSumOfTheContributions) {
    const CensoredObservations o = observations(10, {40, 12, 6, 2}, {6, 12, 24, 36});
    const Theta theta{0, 80, 0.08, std::log(0.7)};
    double sum = 0;
    for (int j = 1; j <= o.n; ++j) sum += deviance_contribution(dep, o, theta, j).value;
    EXPECT_DOUBLE_EQ(deviance(dep, o, theta).value, sum);
}

// ---------------------------------------------------------------- working residual

struct ResidualCase {
    std::string name;
    Theta theta;  // (c0, k, ln_s); x = 0 so the line's value is ln c0
    double y;
    int sign;  // +1, -1, or 0 for a residual of 0
};

TEST(WorkingResidual, FollowsTheSideOfTheLineAndTheSignOfTheDeviance) {
    const double loq = 10;
    const std::vector<ResidualCase> cases = {
        {"censored_line_below_value", {0, 2, 0, 0}, 5, +1},
        {"censored_line_above_value", {0, 8, 0, 0}, 5, -1},
        {"censored_line_at_value", {0, 5, 0, 0}, 5, +1},
        {"quantified_above_positive_deviance", {0, 20, 0, 0}, 40, +1},
        {"quantified_on_line_positive_deviance", {0, 20, 0, 0}, 20, +1},
        {"quantified_below_negative_deviance", {0, 22, 0, -3}, 20, -1},
        {"quantified_above_negative_deviance", {0, 20, 0, -3}, 22, 0},
        {"quantified_below_positive_deviance", {0, 40, 0, 0}, 20, 0},
        {"c0_not_positive", {0, -1, 0, 0}, 20, 0},
        {"exponential_overflows", {0, 20, 0, -10}, 21, 0},
    };
    for (const auto& c : cases) {
        const CensoredObservations o = observations(loq, {c.y}, {0});
        const double rho = working_residual(o, c.theta, 1);
        if (c.sign == 0) {
            EXPECT_EQ(rho, 0) << c.name;
            continue;
        }
        const double d = deviance_contribution(dep, o, c.theta, 1).value;
        // exp of the square root, not the square root itself.
        EXPECT_DOUBLE_EQ(rho, c.sign * std::exp(std::sqrt(std::abs(d)))) << c.name;
    }
}

// ---------------------------------------------------------------- normal equations

// The elimination written out for p = 2 with the pivot row chosen by the caller, with the same
// operations as the solver (multiply by the reciprocal of the pivot), so results compare bit for bit.
Theta eliminate_2x2(NormalMatrix a, Theta b, int pivot) {
    if (pivot == 2) {
        std::swap(a[1], a[2]);
        std::swap(b[1], b[2]);
    }
    const double inv = 1.0 / a[1][1];
    const double m12 = a[1][2] * inv;
    const double r1 = b[1] * inv;
    const double a22 = a[2][2] - m12 * a[2][1];
    const double r2 = b[2] - r1 * a[2][1];
    Theta d{};
    d[2] = r2 / a22;
    d[1] = r1 - m12 * d[2];
    return d;
}

TEST(SolveNormalEquations, EqualPivotMagnitudesTakeTheLaterRow) {
    NormalMatrix a{};
    a[1][1] = 0.3, a[1][2] = 1;
    a[2][1] = -0.3, a[2][2] = 1;
    const Theta b{0, 1, 2, 0};
    const Theta later = eliminate_2x2(a, b, 2);
    const Theta first = eliminate_2x2(a, b, 1);
    // The two orders round differently here, which is what makes the case tell them apart.
    ASSERT_NE(later[1], first[1]);

    const NormalSolution s = solve_normal_equations(2, a, b);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.delta[1], later[1]);
    EXPECT_EQ(s.delta[2], later[2]);
}

TEST(SolveNormalEquations, SolvesThreeByThreeSystems) {
    // A symmetric positive definite matrix, as the normal equations give; x = (1, -2, 0.5).
    NormalMatrix a{};
    const double rows[3][3] = {{4, 1, 2}, {1, 5, -1}, {2, -1, 6}};
    const double x[3] = {1, -2, 0.5};
    Theta b{};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            a[r][c] = rows[r - 1][c - 1];
            b[r] += a[r][c] * x[c - 1];
        }
    }
    const NormalSolution s = solve_normal_equations(3, a, b);
    ASSERT_TRUE(s.ok());
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(s.delta[i], x[i - 1], 1e-12) << i;
}

TEST(SolveNormalEquations, ReportsZeroPivotsAndOverflow) {
    NormalMatrix zero_column{};
    zero_column[1][2] = zero_column[2][1] = 0;
    zero_column[2][2] = 3;
    EXPECT_TRUE(solve_normal_equations(2, zero_column, Theta{0, 1, 1, 0}).singular);

    NormalMatrix rank_one{};
    rank_one[1][1] = 1, rank_one[1][2] = 2, rank_one[2][1] = 2, rank_one[2][2] = 4;
    EXPECT_TRUE(solve_normal_equations(2, rank_one, Theta{0, 1, 2, 0}).singular);

    NormalMatrix huge{};
    huge[1][1] = std::numeric_limits<double>::infinity(), huge[2][2] = 1;
    EXPECT_TRUE(solve_normal_equations(2, huge, Theta{0, 1, 1, 0}).overflow);
}

// ---------------------------------------------------------------- the damping loop

struct LoopCase {
    std::string name;
    double tol;
    std::map<double, double> deviance_at;  // by theta[1]; any other point: default_deviance
    double default_deviance;
    double step;
    bool reports_faults;
    double expected_theta;
    FitOutcome outcome;
    int iterations;
    int fit_failed;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

constexpr double faults = std::numeric_limits<double>::quiet_NaN();

class DampedFit : public ::testing::TestWithParam<LoopCase> {};

TEST_P(DampedFit, StopsWhereTheRulesSay) {
    const LoopCase& c = GetParam();
    DampedProblem problem;
    problem.p = 2;
    problem.tol = c.tol;
    problem.reports_faults = c.reports_faults;
    problem.deviance = [&](const Theta& t) {
        const auto it = c.deviance_at.find(t[1]);
        const double d = it == c.deviance_at.end() ? c.default_deviance : it->second;
        return std::isnan(d) ? DevianceValue{0, true} : DevianceValue{d, false};
    };
    problem.step = [&](const Theta&) {
        GaussNewtonStep s;
        if (std::isnan(c.step)) s.fault = true;
        else if (c.step == 0) s.singular = true;
        else s.delta = {0, c.step, 0, 0};
        return s;
    };
    std::vector<int> calls;
    const CensoredFit fit = damped_fit(problem, Theta{0, 0, 0, 0}, [&](int i) { calls.push_back(i); });

    EXPECT_EQ(fit.theta[1], c.expected_theta);
    EXPECT_EQ(fit.outcome, c.outcome);
    EXPECT_EQ(fit.iterations, c.iterations);
    EXPECT_EQ(fit.fit_failed, c.fit_failed);
    ASSERT_EQ(static_cast<int>(calls.size()), c.iterations);
    for (int i = 0; i < c.iterations; ++i) EXPECT_EQ(calls[i], i + 1);
}

// Values are binary fractions, so the tolerance products are exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, DampedFit,
    ::testing::Values(
        LoopCase{"change_equal_to_tolerance_converges", 0.25, {{0, 4}, {1, 3}}, 0, 1, false, 1,
                 FitOutcome::converged, 1, 0},
        LoopCase{"change_above_tolerance_is_accepted", 0.25, {{0, 4}, {1, 2.9375}, {2, 2.9375}}, 100, 1, false, 2,
                 FitOutcome::converged, 2, 0},
        // The same deviance ends the fit at the trial point, in the first iteration.
        LoopCase{"equal_deviance_converges", 0, {{0, 4}, {1, 4}}, 100, 1, false, 1, FitOutcome::converged, 1, 0},
        // A rise within the tolerance also counts as converged: the change is tested first.
        LoopCase{"small_rise_converges", 0.25, {{0, 4}, {1, 5}}, 100, 1, false, 1, FitOutcome::converged, 1, 0},
        LoopCase{"rise_halves_the_step", 0.25, {{0, 4}, {0.5, 2.9375}, {1.5, 2.9375}}, 100, 1, false, 1.5,
                 FitOutcome::converged, 2, 0},
        // From a deviance of 0 only exactly the same deviance stops the fit; 25 rises exhaust the
        // halving and the last trial, the step halved 24 times, is returned.
        LoopCase{"zero_deviance_rises_exhaust_halving", 0.5, {{0, 0}}, 1, 1, false, std::ldexp(1.0, -24),
                 FitOutcome::halving_exhausted, 1, 0},
        LoopCase{"zero_deviance_stops_on_zero", 0.5, {{0, 0}}, 0, 1, false, 1, FitOutcome::converged, 1, 0},
        LoopCase{"fault_at_trial_reported", 0.25, {{0, 4}, {1, 2}}, faults, 1, true, 1, FitOutcome::fault, 2, 1},
        LoopCase{"fault_at_trial_quiet", 0.25, {{0, 4}, {1, 2}}, faults, 1, false, 1, FitOutcome::fault, 2, 0},
        LoopCase{"fault_at_start", 0.25, {}, faults, 1, true, 0, FitOutcome::fault, 0, 1},
        LoopCase{"fault_in_step", 0.25, {{0, 4}}, 5, faults, true, 0, FitOutcome::fault, 1, 1},
        LoopCase{"singular_step", 0.25, {{0, 4}}, 5, 0, true, 0, FitOutcome::singular, 1, 0}),
    [](const auto& info) { return info.param.name; });

TEST(DampedFit, StopsAfterOneHundredAcceptedIterations) {
    DampedProblem problem;
    problem.p = 2;
    problem.tol = 1e-9;
    problem.deviance = [](const Theta& t) { return DevianceValue{1000 - t[1], false}; };
    problem.step = [](const Theta&) {
        GaussNewtonStep s;
        s.delta = {0, 1, 0, 0};
        return s;
    };
    int calls = 0;
    const CensoredFit fit = damped_fit(problem, Theta{}, [&](int) { ++calls; });
    EXPECT_EQ(fit.outcome, FitOutcome::iteration_limit);
    EXPECT_EQ(fit.theta[1], 100);
    EXPECT_EQ(fit.iterations, 100);
    EXPECT_EQ(calls, 100);
}

// ---------------------------------------------------------------- the Gauss-Newton step

// Deviance term of the time-point model computed here from its formula.
double time_point_term(const Theta& t, double y, double loq) {
    const double sigma = std::exp(t[2]);
    if (y < loq) return -2 * std::log(phi((std::log(loq) - t[1]) / sigma));
    const double z = (std::log(y) - t[1]) / sigma;
    return std::log(6.2832) + 2 * t[2] + z * z;
}

TEST(GaussNewtonStep, TimePointStepSolvesTheNormalEquationsOfTheDeviance) {
    const CensoredObservations o = observations(10, {6, 12, 15, 30, 8, 20});
    const Theta theta{0, 2.6, std::log(0.7), 0};
    const double h = 0.1;
    double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (int j = 1; j <= o.n; ++j) {
        Theta up = theta, down = theta;
        up[1] += h, down[1] -= h;
        const double j1 = (time_point_term(up, o.y[j], o.loq) - time_point_term(down, o.y[j], o.loq)) / (2 * h);
        up = theta, down = theta;
        up[2] += h, down[2] -= h;
        const double j2 = (time_point_term(up, o.y[j], o.loq) - time_point_term(down, o.y[j], o.loq)) / (2 * h);
        const double e = std::log(o.y[j]) - time_point_term(theta, o.y[j], o.loq);
        a11 += j1 * j1, a12 += j1 * j2, a22 += j2 * j2, b1 += j1 * e, b2 += j2 * e;
    }
    const double det = a11 * a22 - a12 * a12;
    const double d1 = (b1 * a22 - a12 * b2) / det;
    const double d2 = (a11 * b2 - a12 * b1) / det;

    const GaussNewtonStep s = gauss_newton_step(tp, o, theta, h);
    ASSERT_FALSE(s.fault);
    ASSERT_FALSE(s.singular);
    EXPECT_NEAR(s.delta[1], d1, 1e-6 * std::abs(d1));
    EXPECT_NEAR(s.delta[2], d2, 1e-6 * std::abs(d2));
}

TEST(GaussNewtonStep, TimePointWithNoSpreadAtTheMeanIsSingular) {
    // Every value on the mean: no observation says which way the mean should move.
    // ln y is exactly 2, so y - (2 + h) and y - (2 - h) are exact negatives of each other.
    const double y = std::exp(2.0);
    ASSERT_EQ(std::log(y), 2.0);
    const CensoredObservations o = observations(1, {y, y, y});
    const Theta theta{0, 2.0, 0, 0};
    EXPECT_TRUE(gauss_newton_step(tp, o, theta, 0.1).singular);

    const CensoredFit fit = fit_censored(tp, o, theta, 0.1);
    EXPECT_EQ(fit.outcome, FitOutcome::singular);
    EXPECT_EQ(fit.theta, theta);
}

// ---------------------------------------------------------------- whole fits

// A censored time point: eight animals, two below the LOQ of 10.
const std::vector<double> censored_time_point = {4, 12, 15, 30, 8, 20, 50, 25};

// Minimum of the censored normal likelihood over (mu, ln sigma), found here by a grid search that
// is refined around its best point; it uses the C library's normal distribution.
struct GridOptimum {
    double mu, ln_sigma;
};
GridOptimum maximum_likelihood(const std::vector<double>& y, double loq) {
    const auto minus_two_log_l = [&](double mu, double ls) {
        double sum = 0;
        for (double v : y) sum += time_point_term(Theta{0, mu, ls, 0}, v, loq);
        return sum;
    };
    GridOptimum best{0, 0};
    double best_value = std::numeric_limits<double>::infinity();
    double mu_lo = 0, mu_hi = 5, ls_lo = -3, ls_hi = 2;
    for (double spacing : {0.02, 0.001, 0.00005}) {
        for (double mu = mu_lo; mu <= mu_hi; mu += spacing) {
            for (double ls = ls_lo; ls <= ls_hi; ls += spacing) {
                const double v = minus_two_log_l(mu, ls);
                if (v < best_value) best_value = v, best = {mu, ls};
            }
        }
        mu_lo = best.mu - 2 * spacing, mu_hi = best.mu + 2 * spacing;
        ls_lo = best.ln_sigma - 2 * spacing, ls_hi = best.ln_sigma + 2 * spacing;
    }
    return best;
}

TEST(FitCensored, TimePointDevianceIsLowestAtTheMaximumLikelihoodPoint) {
    const CensoredObservations o = observations(10, censored_time_point);
    static const GridOptimum ml = maximum_likelihood(censored_time_point, 10);
    const Theta at_ml{0, ml.mu, ml.ln_sigma, 0};
    const double d_ml = deviance(tp, o, at_ml).value;
    for (double dmu : {-0.01, 0.0, 0.01}) {
        for (double dls : {-0.01, 0.0, 0.01}) {
            if (dmu == 0 && dls == 0) continue;
            EXPECT_GT(deviance(tp, o, Theta{0, ml.mu + dmu, ml.ln_sigma + dls, 0}).value, d_ml) << dmu << " " << dls;
        }
    }
}

TEST(FitCensored, TimePointFitStartedAtTheMaximumLikelihoodPointStaysThere) {
    const CensoredObservations o = observations(10, censored_time_point);
    static const GridOptimum ml = maximum_likelihood(censored_time_point, 10);
    const CensoredFit fit = fit_censored(tp, o, Theta{0, ml.mu, ml.ln_sigma, 0}, 0.1);
    EXPECT_EQ(fit.fit_failed, 0);
    EXPECT_NEAR(fit.theta[1], ml.mu, 0.01);
    EXPECT_NEAR(fit.theta[2], ml.ln_sigma, 0.01);
}

TEST(FitCensored, TimePointFitFromTheSampleMomentsLowersTheDeviance) {
    // The start a caller has: mean and sd of the logs with the censored values at the LOQ.
    const CensoredObservations o = observations(10, censored_time_point);
    double m = 0, ss = 0;
    for (double v : censored_time_point) m += std::log(std::max(v, 10.0));
    m /= o.n;
    for (double v : censored_time_point) ss += std::pow(std::log(std::max(v, 10.0)) - m, 2);
    const Theta start{0, m, std::log(std::sqrt(ss / (o.n - 1))), 0};

    std::vector<int> iterations;
    const CensoredFit fit = fit_censored(tp, o, start, 0.1, [&](int i) { iterations.push_back(i); });
    static const GridOptimum ml = maximum_likelihood(censored_time_point, 10);
    const double d_ml = deviance(tp, o, Theta{0, ml.mu, ml.ln_sigma, 0}).value;
    const double d_fit = deviance(tp, o, fit.theta).value;

    EXPECT_EQ(fit.outcome, FitOutcome::converged);
    EXPECT_LT(d_fit, deviance(tp, o, start).value - 0.3);
    EXPECT_GE(d_fit, d_ml - 1e-9);
    // The censored values pull the mean down and widen the spread.
    EXPECT_LT(fit.theta[1], start[1]);
    EXPECT_GT(fit.theta[2], start[2]);
    // The working residual ln(y) - d does not point at the likelihood maximum; the iteration stops
    // where its direction no longer lowers the deviance, which here is short of the maximum.
    EXPECT_NEAR(fit.theta[1], ml.mu, 0.05);
    EXPECT_NEAR(fit.theta[2], ml.ln_sigma, 0.1);
    ASSERT_EQ(static_cast<int>(iterations.size()), fit.iterations);
    for (std::size_t i = 0; i < iterations.size(); ++i) EXPECT_EQ(iterations[i], static_cast<int>(i) + 1);
}

TEST(FitCensored, DepletionFaultsSetFitFailed) {
    const CensoredObservations o = observations(1, {50, 20, 9, 3.5, 1.5, 0.5}, {12, 24, 36, 48, 60, 72});
    // A start the deviance cannot be evaluated at.
    const CensoredFit bad_start = fit_censored(dep, o, Theta{0, -1, 0.07, -1}, 1);
    EXPECT_EQ(bad_start.fit_failed, 1);
    EXPECT_EQ(bad_start.outcome, FitOutcome::fault);

    // With a tight line a difference step of 1 on the rate sends the residuals to exp(hundreds),
    // whose squares overflow the normal equations; a smaller step does not.
    const Theta start{0, 119.041, 0.0729674, -3.49056};
    const CensoredFit wide = fit_censored(dep, o, start, 1);
    EXPECT_EQ(wide.fit_failed, 1);
    EXPECT_EQ(wide.theta, start);
    const CensoredFit narrow = fit_censored(dep, o, start, 1.0 / 16);
    EXPECT_EQ(narrow.fit_failed, 0);
    EXPECT_LE(deviance(dep, o, narrow.theta).value, deviance(dep, o, start).value);
}

TEST(FitCensored, TimePointFaultsAreNotReported) {
    const CensoredObservations o = observations(10, censored_time_point);
    const Theta start{0, 2.8, 800, 0};
    const CensoredFit fit = fit_censored(tp, o, start, 0.1);
    EXPECT_EQ(fit.fit_failed, 0);
    EXPECT_EQ(fit.outcome, FitOutcome::fault);
    EXPECT_EQ(fit.theta, start);
}

}  // namespace
}  // namespace clearance
