#include "methods/censored_solver.h"

#include <cmath>

#include "numerics/normal.h"

namespace clearance {
namespace {

// The constant of the normal log-density term, kept at the value the method has always used
// rather than 2*pi, so that deviances stay comparable with earlier results.
constexpr double two_pi_approx = 6.2832;

constexpr int max_iterations = 100;
constexpr int max_tries = 25;

struct LineAt {
    double mu = 0;
    double ln_sigma = 0;
    bool fault = false;
};

// Mean and log sd of observation j's normal model; faulted when ln(c0) is undefined or the
// mean is not finite.
LineAt line_at(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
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

bool is_censored(const CensoredObservations& obs, int j) { return obs.y[j] < obs.loq; }

}  // namespace

int parameter_count(CensoredModel model) { return model == CensoredModel::time_point_model ? 2 : 3; }

double deviance_tolerance(CensoredModel model) { return model == CensoredModel::time_point_model ? 1e-6 : 1e-4; }

double censored_probability_floor(CensoredModel model) {
    return model == CensoredModel::time_point_model ? 1e-10 : 1e-11;
}

DevianceValue deviance_contribution(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
    const DevianceValue faulted{0, true};
    const LineAt l = line_at(model, obs, theta, j);
    if (l.fault) return faulted;
    const double sigma = std::exp(l.ln_sigma);
    // An overflowing sd would flatten every term to a finite but meaningless value, and a
    // vanishing one divides by zero: both are faults, not values.
    if (!std::isfinite(sigma) || !(sigma > 0)) return faulted;

    double d = 0;
    if (is_censored(obs, j)) {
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

DevianceValue deviance(CensoredModel model, const CensoredObservations& obs, const Theta& theta) {
    DevianceValue total;
    for (int j = 1; j <= obs.n; ++j) {
        const DevianceValue d = deviance_contribution(model, obs, theta, j);
        if (d.fault) return {0, true};
        total.value += d.value;
    }
    if (!std::isfinite(total.value)) return {0, true};
    return total;
}

double working_residual(const CensoredObservations& obs, const Theta& theta, int j) {
    const CensoredModel model = CensoredModel::depletion_model;
    const DevianceValue d = deviance_contribution(model, obs, theta, j);
    if (d.fault) return 0;
    const LineAt l = line_at(model, obs, theta, j);
    if (!(obs.y[j] > 0)) return 0;
    const double ln_y = std::log(obs.y[j]);

    double rho = 0;
    if (is_censored(obs, j)) {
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

NormalSolution solve_normal_equations(int p, const NormalMatrix& a, const Theta& b) {
    NormalSolution out;
    // Augmented matrix [A | b], rows 1..p, columns 1..p + 1.
    std::array<std::array<double, 5>, 4> m{};
    for (int r = 1; r <= p; ++r) {
        for (int c = 1; c <= p; ++c) m[r][c] = a[r][c];
        m[r][p + 1] = b[r];
        for (int c = 1; c <= p + 1; ++c)
            if (!std::isfinite(m[r][c])) out.overflow = true;
    }
    if (out.overflow) return out;

    for (int c = 1; c <= p - 1; ++c) {
        int pivot = c;
        double largest = 0;
        for (int r = c; r <= p; ++r) {
            if (std::abs(m[r][c]) >= largest) {
                largest = std::abs(m[r][c]);
                pivot = r;
            }
        }
        if (largest == 0) {
            out.singular = true;
            return out;
        }
        if (pivot != c)
            for (int k = c; k <= p + 1; ++k) std::swap(m[c][k], m[pivot][k]);
        const double inverse = 1.0 / m[c][c];
        for (int k = c + 1; k <= p + 1; ++k) {
            m[c][k] = m[c][k] * inverse;
            if (m[c][k] != 0)
                for (int r = c + 1; r <= p; ++r) m[r][k] = m[r][k] - m[c][k] * m[r][c];
        }
    }
    if (m[p][p] == 0) {
        out.singular = true;
        return out;
    }

    Theta& delta = out.delta;
    delta[p] = m[p][p + 1] / m[p][p];
    for (int r = p - 1; r >= 1; --r) {
        double sum = 0;
        for (int k = r + 1; k <= p; ++k) sum += m[r][k] * delta[k];
        delta[r] = m[r][p + 1] - sum;
    }
    for (int i = 1; i <= p; ++i)
        if (!std::isfinite(delta[i])) out.overflow = true;
    return out;
}

namespace {

// The value whose central differences make the Jacobian of observation j.
DevianceValue differentiated(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
    if (model == CensoredModel::depletion_model) return {working_residual(obs, theta, j), false};
    return deviance_contribution(model, obs, theta, j);
}

}  // namespace

GaussNewtonStep gauss_newton_step(CensoredModel model, const CensoredObservations& obs, const Theta& theta,
                                  double h) {
    GaussNewtonStep step;
    const int p = parameter_count(model);
    NormalMatrix a{};
    Theta b{};
    for (int j = 1; j <= obs.n; ++j) {
        double e = 0;
        if (model == CensoredModel::time_point_model) {
            const DevianceValue d = deviance_contribution(model, obs, theta, j);
            if (d.fault || !(obs.y[j] > 0)) {
                step.fault = true;
                return step;
            }
            e = std::log(obs.y[j]) - d.value;
        } else {
            e = working_residual(obs, theta, j);
        }

        Theta row{};
        for (int i = 1; i <= p; ++i) {
            Theta shifted = theta;
            shifted[i] = theta[i] + h;
            const DevianceValue up = differentiated(model, obs, shifted, j);
            shifted[i] = theta[i] - h;
            const DevianceValue down = differentiated(model, obs, shifted, j);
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

CensoredFit damped_fit(const DampedProblem& problem, const Theta& theta0, const FitProgress& progress) {
    const int p = problem.p;
    CensoredFit fit;
    fit.theta = theta0;
    const auto end_at = [&](const Theta& at, FitOutcome outcome) {
        fit.theta = at;
        fit.outcome = outcome;
        if (outcome == FitOutcome::fault && problem.reports_faults) fit.fit_failed = 1;
        return fit;
    };

    Theta theta = theta0;
    const DevianceValue start = problem.deviance(theta);
    if (start.fault) return end_at(theta, FitOutcome::fault);
    double d_old = start.value;

    for (int iteration = 1; iteration <= max_iterations; ++iteration) {
        fit.iterations = iteration;
        if (progress) progress(iteration);

        GaussNewtonStep step = problem.step(theta);
        // A depletion residual that faults is 0 and reports nothing, but a step built from
        // residuals that overflow the normal equations is a fault of the attempt: the caller
        // tries again with a smaller difference step.
        if (step.fault) return end_at(theta, FitOutcome::fault);
        // No direction to move in: the accepted point is as far as this iteration gets.
        if (step.singular) return end_at(theta, FitOutcome::singular);

        Theta trial = theta;
        bool accepted = false;
        for (int attempt = 1; attempt <= max_tries && !accepted; ++attempt) {
            for (int i = 1; i <= p; ++i) trial[i] = theta[i] + step.delta[i];
            const DevianceValue d_new = problem.deviance(trial);
            if (d_new.fault) return end_at(theta, FitOutcome::fault);
            const double change = std::abs(d_old - d_new.value);
            if (change <= problem.tol * std::abs(d_old)) return end_at(trial, FitOutcome::converged);
            if (d_new.value > d_old) {
                for (int i = 1; i <= p; ++i) step.delta[i] /= 2;
            } else {
                theta = trial;
                d_old = d_new.value;
                accepted = true;
            }
        }
        if (!accepted) return end_at(trial, FitOutcome::halving_exhausted);
    }
    return end_at(theta, FitOutcome::iteration_limit);
}

CensoredFit fit_censored(CensoredModel model, const CensoredObservations& obs, const Theta& theta0, double h,
                         const FitProgress& progress) {
    DampedProblem problem;
    problem.p = parameter_count(model);
    problem.tol = deviance_tolerance(model);
    problem.reports_faults = model == CensoredModel::depletion_model;
    problem.deviance = [&](const Theta& t) { return deviance(model, obs, t); };
    problem.step = [&](const Theta& t) { return gauss_newton_step(model, obs, t, h); };
    return damped_fit(problem, theta0, progress);
}

}  // namespace clearance
