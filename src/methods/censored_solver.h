#pragma once

#include <array>
#include <functional>

namespace clearance {

// Normal models on the log scale fitted to concentrations of which some lie below the LOQ.
enum class CensoredModel {
    time_point_model,  // theta = (mean, log sd) of the log concentrations at one time point
    depletion_model,   // theta = (c0, k, ln_s): ln c = ln c0 - k x, sd exp(ln_s)
};

struct CensoredObservations {
    static constexpr int capacity = 200;
    int n = 0;
    std::array<double, capacity + 1> x{};  // time, 1-based; unused by the time-point model
    std::array<double, capacity + 1> y{};  // concentration > 0, 1-based
    double loq = 0;
};

// Parameter vector, 1-based: theta[1..p], p = 2 or 3.
using Theta = std::array<double, 4>;

enum class FitOutcome {
    converged,          // relative change of the deviance at most the model's tolerance
    halving_exhausted,  // 25 rejected tries in one iteration; theta is the last trial point
    iteration_limit,    // 100 accepted iterations; theta is the last accepted point
    singular,           // the normal matrix had a zero pivot; theta is the last accepted point
    fault,              // a deviance or Jacobian evaluation faulted; theta is the last accepted point
};

struct CensoredFit {
    Theta theta{};
    int fit_failed = 0;  // 1 when a depletion-model evaluation faulted
    FitOutcome outcome = FitOutcome::converged;
    int iterations = 0;  // number of the last iteration started (0: none)
};

// Called once at the start of every iteration with its number (1..100).
using FitProgress = std::function<void(int iteration)>;

// Damped Gauss-Newton fit of the deviance from theta0, with central differences of step h.
// A fault (a deviance that is not a finite number, or a step that overflows) ends the fit at the
// last accepted point, theta0 when the start itself faults; the depletion model also reports it
// through fit_failed, the time-point model reports nothing.
CensoredFit fit_censored(CensoredModel model, const CensoredObservations& obs, const Theta& theta0, double h,
                         const FitProgress& progress = {});

// Number of parameters of a model (2 or 3).
int parameter_count(CensoredModel model);
// Relative convergence tolerance of a model's deviance.
double deviance_tolerance(CensoredModel model);
// Smallest probability a censored observation may contribute.
double censored_probability_floor(CensoredModel model);

// One term of the deviance; fault is set when the term is not a finite number (a non-positive
// c0 or concentration, an overflowing or vanishing standard deviation, NaN in theta).
struct DevianceValue {
    double value = 0;
    bool fault = false;
};

// d_j, minus twice the log-likelihood of observation j (1-based).
DevianceValue deviance_contribution(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j);
// D(theta), the sum of d_j over j = 1..n; faulted when any term is.
DevianceValue deviance(CensoredModel model, const CensoredObservations& obs, const Theta& theta);

// The depletion model's signed working residual rho_j: +-exp(sqrt(|d_j|)) by the side of the
// line, 0 where the evaluation faults (never reported).
double working_residual(const CensoredObservations& obs, const Theta& theta, int j);

// The matrix of the normal equations A delta = b, rows and columns 1..p.
using NormalMatrix = std::array<std::array<double, 4>, 4>;

struct NormalSolution {
    Theta delta{};
    bool singular = false;  // a zero pivot: A has no inverse
    bool overflow = false;  // a value of the elimination or of delta is not finite
    bool ok() const { return !singular && !overflow; }
};

// Gaussian elimination with partial pivoting (the last of equal pivot magnitudes wins) and back
// substitution.
NormalSolution solve_normal_equations(int p, const NormalMatrix& a, const Theta& b);

// One step at theta: the working residuals, the central-difference Jacobian of step h and the
// solution of the unweighted normal equations. fault: an evaluation or the solution was not
// finite; singular: the normal matrix had a zero pivot.
struct GaussNewtonStep {
    Theta delta{};
    bool fault = false;
    bool singular = false;
};
GaussNewtonStep gauss_newton_step(CensoredModel model, const CensoredObservations& obs, const Theta& theta,
                                  double h);

// The damping and stopping rules of fit_censored, apart from the model: step halving up to 25
// tries, at most 100 iterations, convergence when |D_old - D_new| <= tol * |D_old|.
struct DampedProblem {
    int p = 2;
    double tol = 0;
    bool reports_faults = false;  // a fault sets fit_failed
    std::function<DevianceValue(const Theta&)> deviance;
    std::function<GaussNewtonStep(const Theta&)> step;
};
CensoredFit damped_fit(const DampedProblem& problem, const Theta& theta0, const FitProgress& progress = {});

}  // namespace clearance
