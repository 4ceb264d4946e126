#pragma once

// The censored solver as it was before its terms shared the logarithms of a theta: every term
// took ln(c0), exp(ln_s) and ln(y) itself, every central difference evaluated the deviance term
// twice. Kept so that tests can show the solver gives the same doubles, bit for bit.

#include <cmath>

#include "methods/censored_solver.h"
#include "numerics/normal.h"

namespace clearance::reference_solver {

inline constexpr double two_pi_approx = 6.2832;

struct LineAt {
    double mu = 0;
    double ln_sigma = 0;
    bool fault = false;
};

// Mean and log sd of observation j's normal model; faulted when ln(c0) is undefined or the
// mean is not finite.
inline LineAt old_line_at(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
    LineAt l;
    if (model == CensoredModel::time_point_model) {
        l.mu = theta[1];
        l.ln_sigma = theta[2];
    } else {
        const double c0 = theta[1];
        if (!(c0 > 0) || !std::isfinite(c0)) {
            l.fault = true;
            return l;
        }
        l.mu = std::log(c0) - theta[2] * obs.x[j];
        l.ln_sigma = theta[3];
    }
    if (!std::isfinite(l.mu) || !std::isfinite(l.ln_sigma)) l.fault = true;
    return l;
}

inline bool old_is_censored(const CensoredObservations& obs, int j) { return obs.y[j] < obs.loq; }

inline DevianceValue old_deviance_contribution(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
    const DevianceValue faulted{0, true};
    const LineAt l = old_line_at(model, obs, theta, j);
    if (l.fault) return faulted;
    const double sigma = std::exp(l.ln_sigma);
    // An overflowing sd would flatten every term to a finite but meaningless value, and a
    // vanishing one divides by zero: both are faults, not values.
    if (!std::isfinite(sigma) || !(sigma > 0)) return faulted;

    double d = 0;
    if (old_is_censored(obs, j)) {
        if (!(obs.loq > 0)) return faulted;
        const double z = (l.mu - std::log(obs.loq)) / sigma;
        if (!std::isfinite(z)) return faulted;
        double p = 1.0 - normal_cdf(z, lower_tail_area);
        // The normal tail is cut off at a finite z, so far-tail probabilities are exactly 0;
        // the floor keeps their logarithm finite.
        const double floor = censored_probability_floor(model);
        if (p < floor) p = floor;
        d = -2.0 * std::log(p);
    } else {
        if (!(obs.y[j] > 0)) return faulted;
        const double z = (std::log(obs.y[j]) - l.mu) / sigma;
        d = std::log(two_pi_approx) + 2.0 * l.ln_sigma + z * z;
    }
    if (!std::isfinite(d)) return faulted;
    return {d, false};
}

inline DevianceValue old_deviance(CensoredModel model, const CensoredObservations& obs, const Theta& theta) {
    DevianceValue total;
    for (int j = 1; j <= obs.n; ++j) {
        const DevianceValue d = old_deviance_contribution(model, obs, theta, j);
        if (d.fault) return {0, true};
        total.value += d.value;
    }
    if (!std::isfinite(total.value)) return {0, true};
    return total;
}

inline double old_working_residual(const CensoredObservations& obs, const Theta& theta, int j) {
    const CensoredModel model = CensoredModel::depletion_model;
    const DevianceValue d = old_deviance_contribution(model, obs, theta, j);
    if (d.fault) return 0;
    const LineAt l = old_line_at(model, obs, theta, j);
    if (!(obs.y[j] > 0)) return 0;
    const double ln_y = std::log(obs.y[j]);

    double rho = 0;
    if (old_is_censored(obs, j)) {
        if (d.value < 0) return 0;  // a probability above 1 from rounding; no square root
        rho = std::exp(std::sqrt(d.value));
        if (l.mu > ln_y) rho = -rho;
    } else if (ln_y >= l.mu && d.value >= 0) {
        rho = std::exp(std::sqrt(d.value));
    } else if (ln_y < l.mu && d.value <= 0) {
        rho = -std::exp(std::sqrt(-d.value));
    }
    return std::isfinite(rho) ? rho : 0;
}

// The value whose central differences make the Jacobian of observation j.
inline DevianceValue old_differentiated(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
    if (model == CensoredModel::depletion_model) return {old_working_residual(obs, theta, j), false};
    return old_deviance_contribution(model, obs, theta, j);
}

inline GaussNewtonStep old_gauss_newton_step(CensoredModel model, const CensoredObservations& obs, const Theta& theta,
                                  double h) {
    GaussNewtonStep step;
    const int p = parameter_count(model);
    NormalMatrix a{};
    Theta b{};
    for (int j = 1; j <= obs.n; ++j) {
        double e = 0;
        if (model == CensoredModel::time_point_model) {
            const DevianceValue d = old_deviance_contribution(model, obs, theta, j);
            if (d.fault || !(obs.y[j] > 0)) {
                step.fault = true;
                return step;
            }
            e = std::log(obs.y[j]) - d.value;
        } else {
            e = old_working_residual(obs, theta, j);
        }

        Theta row{};
        for (int i = 1; i <= p; ++i) {
            Theta shifted = theta;
            shifted[i] = theta[i] + h;
            const DevianceValue up = old_differentiated(model, obs, shifted, j);
            shifted[i] = theta[i] - h;
            const DevianceValue down = old_differentiated(model, obs, shifted, j);
            if (up.fault || down.fault) {
                step.fault = true;
                return step;
            }
            row[i] = (up.value - down.value) / (2.0 * h);
        }
        for (int i = 1; i <= p; ++i) {
            for (int k = i; k <= p; ++k) a[i][k] += row[i] * row[k];
            b[i] += row[i] * e;
        }
    }
    for (int i = 1; i <= p; ++i)
        for (int k = 1; k < i; ++k) a[i][k] = a[k][i];

    const NormalSolution solution = solve_normal_equations(p, a, b);
    step.fault = solution.overflow;
    step.singular = solution.singular;
    step.delta = solution.delta;
    return step;
}

inline CensoredFit old_fit_censored(CensoredModel model, const CensoredObservations& obs, const Theta& theta0, double h,
                         const FitProgress& progress) {
    DampedProblem problem;
    problem.p = parameter_count(model);
    problem.tol = deviance_tolerance(model);
    problem.reports_faults = model == CensoredModel::depletion_model;
    problem.deviance = [&](const Theta& t) { return old_deviance(model, obs, t); };
    problem.step = [&](const Theta& t) { return old_gauss_newton_step(model, obs, t, h); };
    return damped_fit(problem, theta0, progress);
}


}  // namespace clearance::reference_solver
