#pragma once

#include "methods/censored_solver.h"

namespace clearance {

// How a maximum-likelihood fit ended.
enum class MlStatus {
    converged,      // the scaled gradient fell below 1e-9: theta is the maximum
    no_maximum,     // the likelihood grows without bound or has no finite maximiser
    not_converged,  // the iteration limit or a line search that found no ascent before the test held
};

// Why a likelihood has no maximum, when it has none.
enum class NoMaximum {
    none,
    one_time,   // every quantified value at one time: the rate is not determined
    unbounded,  // the fit runs off to a zero spread or an infinite parameter
};

struct MlFit {
    Theta theta{};        // the model's own parametrisation, as fit_censored returns it
    double deviance = 0;  // -2 ln L at theta, with the exact normal terms
    int iterations = 0;   // Newton steps taken
    double gradient_norm = 0;  // the scaled gradient sqrt(g' (-H)^-1 g) at theta
    MlStatus status = MlStatus::not_converged;
    NoMaximum why = NoMaximum::none;
    bool converged() const { return status == MlStatus::converged; }
};

// The censored normal likelihood of a model maximised to its maximum. The observations below the
// LOQ contribute ln Phi((ln LOQ - mu) / sigma) and the others the normal log-density of their
// logarithm, both computed without cut-offs or floors. Newton steps with analytic gradient and
// Hessian and a backtracking line search run in Olsen's parametrisation (mean / sigma, 1 / sigma),
// in which the log-likelihood is concave, from the caller's theta0 (a starting point only: any
// finite one reaches the same maximum). progress is called at the start of every step.
MlFit fit_censored_ml(CensoredModel model, const CensoredObservations& obs, const Theta& theta0,
                      const FitProgress& progress = {});

// ln L at theta (the model's parametrisation), as fit_censored_ml maximises it; NaN where theta
// is not a valid point (c0 <= 0, non-finite values).
double censored_log_likelihood(CensoredModel model, const CensoredObservations& obs, const Theta& theta);

}  // namespace clearance
