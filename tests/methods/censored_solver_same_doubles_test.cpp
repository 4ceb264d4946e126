// The solver against its earlier form, kept in censored_solver_reference.h: on many random
// problems of both models every term, residual, step and fit is the same double, bit for bit.

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "methods/censored_solver.h"
#include "methods/censored_solver_reference.h"

namespace clearance {
namespace {

// Compares the stored bytes, which is stricter than ==: 0.0 and -0.0 differ here, while a NaN
// matches a NaN with the same bits. Faulting problems may carry NaN, and == would reject those
// even when both solvers agree.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Covers all four slots, including index 0, although the parameters are counted from 1.
bool same_theta(const Theta& a, const Theta& b) {
    for (int i = 0; i < 4; ++i)
        if (!same_bits(a[i], b[i])) return false;
    return true;
}

struct Problem {
    CensoredModel model = CensoredModel::depletion_model;
    CensoredObservations obs;
    Theta theta{};
    double h = 1;
};

// Depletion series and time-point samples with censored values, started near the answer, far
// from it, and where the terms fault (c0 <= 0, an sd that overflows or vanishes, NaN).
Problem random_problem(std::mt19937_64& engine) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_int_distribution<int> pick(0, 99);
    Problem p;
    p.model = pick(engine) < 65 ? CensoredModel::depletion_model : CensoredModel::time_point_model;
    const bool depletion = p.model == CensoredModel::depletion_model;
    // Gives 3 to 62 observations for a depletion series and 2 to 41 for a time point.
    p.obs.n = depletion ? 3 + pick(engine) % 60 : 2 + pick(engine) % 40;
    if (pick(engine) < 5) p.obs.n = CensoredObservations::capacity;
    p.obs.loq = std::exp(noise(engine));
    const double ln_c0 = std::log(p.obs.loq) + 2 + 3 * unit(engine);
    const double k = 0.01 + 0.1 * unit(engine);
    const double s = 0.05 + 0.6 * unit(engine);
    for (int j = 1; j <= p.obs.n; ++j) {
        // Integer division puts two observations at each time: j = 1 and 2 give 6, j = 3 and 4
        // give 12.
        const double x = 6.0 * ((j + 1) / 2);
        p.obs.x[j] = x;
        // A depletion mean falls along the line and eventually passes the LOQ; a time point draws
        // a new mean around ln(loq) for each observation, so both kinds of value occur.
        const double mu = depletion ? ln_c0 - k * x : std::log(p.obs.loq) + noise(engine);
        p.obs.y[j] = std::exp(mu + s * noise(engine));
        if (pick(engine) < 3) p.obs.y[j] = p.obs.loq;  // at the LOQ: not censored
    }
    if (depletion)
        p.theta = {0, std::exp(ln_c0 + 0.3 * noise(engine)), k * std::exp(0.3 * noise(engine)),
                   std::log(s) + 0.5 * noise(engine)};
    else
        p.theta = {0, std::log(p.obs.loq) + noise(engine), std::log(s) + noise(engine), 0};
    // One draw in 0..99 picks at most one distortion, leaving about 90% of the starts as they are.
    // The ln sd sits at index 3 for depletion and 2 for a time point; exp(800) overflows to
    // infinity and exp(-800) becomes 0. For a time point theta[1] is a mean, so negating or
    // zeroing it is still a valid start.
    const int odd = pick(engine);
    if (odd < 3) p.theta[1] = -p.theta[1];
    else if (odd < 5) p.theta[depletion ? 3 : 2] = 800;
    else if (odd < 7) p.theta[depletion ? 3 : 2] = -800;
    else if (odd < 8) p.theta[2] = std::numeric_limits<double>::quiet_NaN();
    else if (odd < 10) p.theta[1] = 0;
    // Depletion steps are exact powers of two, from 1 down to 2^-14.
    p.h = depletion ? std::ldexp(1.0, -(pick(engine) % 15)) : 0.1;
    return p;
}

TEST(CensoredSolverSameDoubles, TermsResidualsStepsAndFitsAreTheEarlierOnes) {
    std::mt19937_64 engine(4242);
    int fits = 0, converged = 0, faulted = 0;
    for (int round = 0; round < 1500; ++round) {
        const Problem p = random_problem(engine);
        const auto& obs = p.obs;
        for (int j = 1; j <= obs.n; ++j) {
            const DevianceValue now = deviance_contribution(p.model, obs, p.theta, j);
            const DevianceValue then = reference_solver::old_deviance_contribution(p.model, obs, p.theta, j);
            ASSERT_EQ(now.fault, then.fault) << round << " " << j;
            ASSERT_TRUE(same_bits(now.value, then.value)) << round << " " << j;
            // The residual takes no model and reads theta as (c0, k, ln_s), so time-point problems
            // simply serve as further inputs to it.
            ASSERT_TRUE(same_bits(working_residual(obs, p.theta, j),
                                  reference_solver::old_working_residual(obs, p.theta, j)))
                << round << " " << j;
        }
        // Rounding depends on the order of summation, so equal terms alone do not guarantee an
        // equal total.
        const DevianceValue d_now = deviance(p.model, obs, p.theta);
        const DevianceValue d_then = reference_solver::old_deviance(p.model, obs, p.theta);
        ASSERT_EQ(d_now.fault, d_then.fault) << round;
        ASSERT_TRUE(same_bits(d_now.value, d_then.value)) << round;

        const GaussNewtonStep s_now = gauss_newton_step(p.model, obs, p.theta, p.h);
        const GaussNewtonStep s_then = reference_solver::old_gauss_newton_step(p.model, obs, p.theta, p.h);
        ASSERT_EQ(s_now.fault, s_then.fault) << round;
        ASSERT_EQ(s_now.singular, s_then.singular) << round;
        // The delta must match even when the step is faulted or singular.
        ASSERT_TRUE(same_theta(s_now.delta, s_then.delta)) << round;

        // The progress calls are recorded so that two fits ending at one theta by different paths
        // still fail the test.
        std::vector<int> calls_now, calls_then;
        const CensoredFit f_now =
            fit_censored(p.model, obs, p.theta, p.h, [&](int i) { calls_now.push_back(i); });
        const CensoredFit f_then = reference_solver::old_fit_censored(p.model, obs, p.theta, p.h,
                                                                      [&](int i) { calls_then.push_back(i); });
        ASSERT_TRUE(same_theta(f_now.theta, f_then.theta)) << round;
        ASSERT_EQ(f_now.fit_failed, f_then.fit_failed) << round;
        ASSERT_EQ(f_now.outcome, f_then.outcome) << round;
        ASSERT_EQ(f_now.iterations, f_then.iterations) << round;
        ASSERT_EQ(calls_now, calls_then) << round;
        // A failed ASSERT leaves the test at once, so at the end this is 1500 and more than 500
        // fits must have converged.
        ++fits;
        if (f_now.outcome == FitOutcome::converged) ++converged;
        if (f_now.outcome == FitOutcome::fault) ++faulted;
    }
    // The problems reach both ends: fits that converge and fits that fault.
    EXPECT_GT(converged, fits / 3);
    EXPECT_GT(faulted, 20);
}

}  // namespace
}  // namespace clearance
