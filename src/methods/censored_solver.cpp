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

bool is_censored(const CensoredObservations& obs, int j) { return obs.y[j] < obs.loq; }

// What every observation's term shares at one theta: ln(c0) (or the mean of the time-point model),
// the log sd and the sd. A fit evaluates the same theta for all its observations, and each step the
// same six shifted thetas for all of them, so these are taken once per theta instead of once per
// term; each is computed by the same expression as before, so the terms come out the same.
struct LineShape {
    double base = 0;   // ln(c0), or the mean itself
    double slope = 0;  // k of the depletion line; 0 for a time point
    double ln_sigma = 0;
    double sigma = 0;
    bool depletion = false;
    bool fault = false;
};

LineShape line_shape(CensoredModel model, const Theta& theta) {
    LineShape l;
    if (model == CensoredModel::time_point_model) {
        l.base = theta[1];
        l.ln_sigma = theta[2];
        if (!std::isfinite(l.base)) l.fault = true;
    } else {
        const double c0 = theta[1];
        if (!(c0 > 0) || !std::isfinite(c0)) {
            l.fault = true;
            return l;
        }
        l.depletion = true;
        l.base = std::log(c0);
        l.slope = theta[2];
        l.ln_sigma = theta[3];
    }
    if (!std::isfinite(l.ln_sigma)) {
        l.fault = true;
        return l;
    }
    l.sigma = std::exp(l.ln_sigma);
    // An overflowing sd would flatten every term to a finite but meaningless value, and a
    // vanishing one divides by zero: both are faults, not values.
    if (!std::isfinite(l.sigma) || !(l.sigma > 0)) l.fault = true;
    return l;
}

// The logarithms of the observations, constant through a fit: ln(y_j) where y_j > 0, ln(LOQ)
// where the LOQ is positive.
struct ObservationLogs {
    std::array<double, CensoredObservations::capacity + 1> ln_y{};
    double ln_loq = 0;
};

ObservationLogs observation_logs(const CensoredObservations& obs) {
    ObservationLogs logs;
    if (obs.loq > 0) logs.ln_loq = std::log(obs.loq);
    for (int j = 1; j <= obs.n; ++j)
        if (obs.y[j] > 0) logs.ln_y[j] = std::log(obs.y[j]);
    return logs;
}

struct TermAt {
    double mu = 0;
    DevianceValue d;
};

// d_j at a line shape, with the mean it was taken at.
TermAt term_at(CensoredModel model, const CensoredObservations& obs, const ObservationLogs& logs, const LineShape& l,
               int j) {
    TermAt t;
    t.d.fault = true;
    if (l.fault) return t;
    t.mu = l.depletion ? l.base - l.slope * obs.x[j] : l.base;
    if (!std::isfinite(t.mu)) return t;

    double d = 0;
    if (is_censored(obs, j)) {
        if (!(obs.loq > 0)) return t;
        const double z = (t.mu - logs.ln_loq) / l.sigma;
        if (!std::isfinite(z)) return t;
        double p = 1.0 - normal_cdf(z, lower_tail_area);
        // The normal tail is cut off at a finite z, so far-tail probabilities are exactly 0;
        // the floor keeps their logarithm finite.
        const double floor = censored_probability_floor(model);
        if (p < floor) p = floor;
        d = -2.0 * std::log(p);
    } else {
        if (!(obs.y[j] > 0)) return t;
        const double z = (logs.ln_y[j] - t.mu) / l.sigma;
        d = std::log(two_pi_approx) + 2.0 * l.ln_sigma + z * z;
    }
    if (!std::isfinite(d)) return t;
    t.d = {d, false};
    return t;
}

DevianceValue deviance_at(CensoredModel model, const CensoredObservations& obs, const ObservationLogs& logs,
                          const Theta& theta) {
    const LineShape l = line_shape(model, theta);
    DevianceValue total;
    for (int j = 1; j <= obs.n; ++j) {
        const DevianceValue d = term_at(model, obs, logs, l, j).d;
        if (d.fault) return {0, true};
        total.value += d.value;
    }
    if (!std::isfinite(total.value)) return {0, true};
    return total;
}

double residual_at(const CensoredObservations& obs, const ObservationLogs& logs, const LineShape& l, int j) {
    const TermAt t = term_at(CensoredModel::depletion_model, obs, logs, l, j);
    if (t.d.fault) return 0;
    if (!(obs.y[j] > 0)) return 0;
    const double ln_y = logs.ln_y[j];
    const double d = t.d.value;

    double rho = 0;
    if (is_censored(obs, j)) {
        if (d < 0) return 0;  // a probability above 1 from rounding; no square root
        rho = std::exp(std::sqrt(d));
        if (t.mu > ln_y) rho = -rho;
    } else if (ln_y >= t.mu && d >= 0) {
        rho = std::exp(std::sqrt(d));
    } else if (ln_y < t.mu && d <= 0) {
        rho = -std::exp(std::sqrt(-d));
    }
    return std::isfinite(rho) ? rho : 0;
}

}  // namespace

int parameter_count(CensoredModel model) { return model == CensoredModel::time_point_model ? 2 : 3; }

double deviance_tolerance(CensoredModel model) { return model == CensoredModel::time_point_model ? 1e-6 : 1e-4; }

double censored_probability_floor(CensoredModel model) {
    return model == CensoredModel::time_point_model ? 1e-10 : 1e-11;
}

DevianceValue deviance_contribution(CensoredModel model, const CensoredObservations& obs, const Theta& theta, int j) {
    return term_at(model, obs, observation_logs(obs), line_shape(model, theta), j).d;
}

DevianceValue deviance(CensoredModel model, const CensoredObservations& obs, const Theta& theta) {
    return deviance_at(model, obs, observation_logs(obs), theta);
}

double working_residual(const CensoredObservations& obs, const Theta& theta, int j) {
    return residual_at(obs, observation_logs(obs), line_shape(CensoredModel::depletion_model, theta), j);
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

GaussNewtonStep gauss_newton_step_at(CensoredModel model, const CensoredObservations& obs, const ObservationLogs& logs,
                                     const Theta& theta, double h) {
    GaussNewtonStep step;
    const int p = parameter_count(model);
    const bool depletion = model == CensoredModel::depletion_model;
    // The point and its shifted copies, theta_i + h and theta_i - h, are the same for every
    // observation: their shapes are taken once for the whole Jacobian.
    const LineShape at = line_shape(model, theta);
    std::array<LineShape, 4> up_shape{}, down_shape{};
    for (int i = 1; i <= p; ++i) {
        Theta shifted = theta;
        shifted[i] = theta[i] + h;
        up_shape[i] = line_shape(model, shifted);
        shifted[i] = theta[i] - h;
        down_shape[i] = line_shape(model, shifted);
    }
    // The value whose central differences make the Jacobian of observation j.
    const auto differentiated = [&](const LineShape& l, int j) -> DevianceValue {
        if (depletion) return {residual_at(obs, logs, l, j), false};
        return term_at(model, obs, logs, l, j).d;
    };

    NormalMatrix a{};
    Theta b{};
    for (int j = 1; j <= obs.n; ++j) {
        double e = 0;
        if (!depletion) {
            const DevianceValue d = term_at(model, obs, logs, at, j).d;
            if (d.fault || !(obs.y[j] > 0)) {
                step.fault = true;
                return step;
            }
            e = logs.ln_y[j] - d.value;
        } else {
            e = residual_at(obs, logs, at, j);
        }

        Theta row{};
        for (int i = 1; i <= p; ++i) {
            const DevianceValue up = differentiated(up_shape[i], j);
            const DevianceValue down = differentiated(down_shape[i], j);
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

}  // namespace

GaussNewtonStep gauss_newton_step(CensoredModel model, const CensoredObservations& obs, const Theta& theta,
                                  double h) {
    return gauss_newton_step_at(model, obs, observation_logs(obs), theta, h);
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
    // The logarithms of the observations once for the whole fit.
    const ObservationLogs logs = observation_logs(obs);
    problem.deviance = [&](const Theta& t) { return deviance_at(model, obs, logs, t); };
    problem.step = [&](const Theta& t) { return gauss_newton_step_at(model, obs, logs, t, h); };
    return damped_fit(problem, theta0, progress);
}

}  // namespace clearance
