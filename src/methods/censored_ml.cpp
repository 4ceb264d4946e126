#include "methods/censored_ml.h"

#include <array>
#include <cmath>
#include <limits>

#include "numerics/exact_normal.h"

namespace clearance {
namespace {

constexpr double ln_sqrt_2pi = 0.91893853320467274178;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr int max_iterations = 200;
constexpr int max_halvings = 60;
constexpr double gradient_tolerance = 1e-9;
// Where rounding of the log-likelihood (a sum of some hundred terms) stops a line search short of
// the test above, a scaled gradient this small is the maximum to the precision there is.
constexpr double rounding_tolerance = 1e-6;
// Below this scaled gradient the log-likelihood is within 1e-8 of its maximum and the quadratic
// model that Newton's step maximises holds to many digits.
constexpr double near_maximum_decrement = 1e-4;
// A spread below 1e-8 on the log scale (a relative spread of a millionth of a percent, far below
// any assay's), or a parameter this large, is the fit running away to a likelihood without bound.
constexpr double runaway_inverse_spread = 1e8;
constexpr double runaway = 1e24;

// Up to a line (intercept, rate) and the inverse spread.
constexpr int max_p = 3;
using Vec = std::array<double, max_p>;
using Mat = std::array<std::array<double, max_p>, max_p>;

// The observations in the form the fit works with: the log value (of the observation, or of the
// LOQ where censored) and the time, centred so that intercept and rate are nearly uncorrelated.
struct Problem {
    int n = 0;
    int q = 1;  // columns of the design: 1 (a time point) or 2 (a line)
    std::array<double, CensoredObservations::capacity + 1> u{};
    std::array<double, CensoredObservations::capacity + 1> x{};
    std::array<bool, CensoredObservations::capacity + 1> censored{};
    double x_mean = 0;
    int p() const { return q + 1; }
};

Problem make_problem(CensoredModel model, const CensoredObservations& obs) {
    Problem pr;
    pr.n = obs.n;
    pr.q = model == CensoredModel::depletion_model ? 2 : 1;
    double sx = 0;
    for (int j = 1; j <= obs.n; ++j) sx += obs.x[j];
    if (pr.q == 2 && obs.n > 0) pr.x_mean = sx / obs.n;
    for (int j = 1; j <= obs.n; ++j) {
        pr.censored[j] = obs.y[j] < obs.loq;
        pr.u[j] = std::log(pr.censored[j] ? obs.loq : obs.y[j]);
        pr.x[j] = pr.q == 2 ? obs.x[j] - pr.x_mean : 0;
    }
    return pr;
}

struct Eval {
    double ll = 0;
    Vec g{};
    Mat h{};
    bool ok = false;
};

// phi = (alpha_1 .. alpha_q, gamma): z_j = gamma u_j - alpha . w_j with w_j = (1, x_j).
Eval evaluate(const Problem& pr, const Vec& phi, bool derivatives) {
    Eval e;
    const int q = pr.q, p = pr.p();
    const double gamma = phi[q];
    if (!(gamma > 0) || !std::isfinite(gamma)) return e;
    for (int i = 0; i < p; ++i)
        if (!std::isfinite(phi[i])) return e;
    for (int j = 1; j <= pr.n; ++j) {
        const double w[2] = {1.0, pr.x[j]};
        double m = 0;
        for (int i = 0; i < q; ++i) m += phi[i] * w[i];
        const double z = gamma * pr.u[j] - m;
        // dz/dphi: -w for the alphas, u for gamma.
        Vec dz{};
        for (int i = 0; i < q; ++i) dz[i] = -w[i];
        dz[q] = pr.u[j];
        double d1 = 0, d2 = 0;  // dl/dz and d2l/dz2
        if (pr.censored[j]) {
            e.ll += log_normal_cdf(z);
            const double lambda = inverse_mills_ratio(z);
            d1 = lambda;
            d2 = -lambda * (z + lambda);
        } else {
            e.ll += std::log(gamma) - ln_sqrt_2pi - 0.5 * z * z;
            d1 = -z;
            d2 = -1;
        }
        if (!derivatives) continue;
        for (int a = 0; a < p; ++a) {
            e.g[a] += d1 * dz[a];
            for (int b = a; b < p; ++b) e.h[a][b] += d2 * dz[a] * dz[b];
        }
        if (!pr.censored[j]) {
            e.g[q] += 1 / gamma;
            e.h[q][q] -= 1 / (gamma * gamma);
        }
    }
    for (int a = 0; a < p; ++a)
        for (int b = 0; b < a; ++b) e.h[a][b] = e.h[b][a];
    e.ok = std::isfinite(e.ll);
    for (int a = 0; a < p && e.ok; ++a) {
        if (!std::isfinite(e.g[a])) e.ok = false;
        for (int b = 0; b < p; ++b)
            if (!std::isfinite(e.h[a][b])) e.ok = false;
    }
    return e;
}

// Solves m d = g for a symmetric positive definite m by Cholesky; false when m is not.
bool cholesky_solve(int p, const Mat& m, const Vec& g, Vec& d) {
    Mat l{};
    for (int i = 0; i < p; ++i) {
        for (int k = 0; k <= i; ++k) {
            double s = m[i][k];
            for (int r = 0; r < k; ++r) s -= l[i][r] * l[k][r];
            if (i == k) {
                if (!(s > 0)) return false;
                l[i][i] = std::sqrt(s);
            } else {
                l[i][k] = s / l[k][k];
            }
        }
    }
    Vec y{};
    for (int i = 0; i < p; ++i) {
        double s = g[i];
        for (int r = 0; r < i; ++r) s -= l[i][r] * y[r];
        y[i] = s / l[i][i];
    }
    for (int i = p - 1; i >= 0; --i) {
        double s = y[i];
        for (int r = i + 1; r < p; ++r) s -= l[r][i] * d[r];
        d[i] = s / l[i][i];
    }
    for (int i = 0; i < p; ++i)
        if (!std::isfinite(d[i])) return false;
    return true;
}

// The Newton direction (-H)^-1 g. The log-likelihood is concave in phi, but rounding or a
// nearly flat direction can leave -H short of definite; a Levenberg shift on its diagonal then
// gives an ascent direction all the same. newton says whether no shift was needed.
bool ascent_direction(int p, const Eval& e, Vec& d, bool& newton) {
    Mat m{};
    for (int a = 0; a < p; ++a)
        for (int b = 0; b < p; ++b) m[a][b] = -e.h[a][b];
    newton = true;
    if (cholesky_solve(p, m, e.g, d)) return true;
    newton = false;
    double scale = 0;
    for (int a = 0; a < p; ++a) scale = std::max(scale, std::abs(m[a][a]));
    if (!(scale > 0)) scale = 1;
    for (double shift = 1e-10 * scale; shift < 1e20 * scale; shift *= 10) {
        Mat s = m;
        for (int a = 0; a < p; ++a) s[a][a] += shift;
        if (cholesky_solve(p, s, e.g, d)) return true;
    }
    return false;
}

// Whether the quantified values alone pin the fit down: a design of full rank among them. With
// every quantified value at one time no rate is determined, and the censored ones push it
// without bound.
bool quantified_design_full_rank(const Problem& pr) {
    if (pr.q == 1) {
        for (int j = 1; j <= pr.n; ++j)
            if (!pr.censored[j]) return true;
        return false;
    }
    bool first = true;
    double x0 = 0;
    for (int j = 1; j <= pr.n; ++j) {
        if (pr.censored[j]) continue;
        if (first) {
            x0 = pr.x[j];
            first = false;
        } else if (pr.x[j] != x0) {
            return true;
        }
    }
    return false;
}

Vec start_phi(CensoredModel model, const Problem& pr, const Theta& theta0) {
    Vec phi{};
    double mean0 = 0, rate0 = 0, ln_s = 0;
    if (model == CensoredModel::depletion_model) {
        mean0 = theta0[1] > 0 ? std::log(theta0[1]) : nan;
        rate0 = -theta0[2];
        ln_s = theta0[3];
    } else {
        mean0 = theta0[1];
        ln_s = theta0[2];
    }
    // A start that is no point at all (a zero c0, an infinite spread) is replaced by the plain
    // mean of the log values with unit spread: the maximum is the same from anywhere.
    if (!std::isfinite(mean0) || !std::isfinite(rate0) || !std::isfinite(ln_s) || std::abs(ln_s) > 20) {
        double s = 0;
        for (int j = 1; j <= pr.n; ++j) s += pr.u[j];
        mean0 = pr.n > 0 ? s / pr.n : 0;
        rate0 = 0;
        ln_s = 0;
    }
    const double gamma = std::exp(-ln_s);
    if (pr.q == 2) {
        // The line's value at the centre of the times, then the rate.
        phi[0] = (mean0 + rate0 * pr.x_mean) * gamma;
        phi[1] = rate0 * gamma;
    } else {
        phi[0] = mean0 * gamma;
    }
    phi[pr.q] = gamma;
    return phi;
}

Theta theta_of(CensoredModel model, const Problem& pr, const Vec& phi) {
    Theta t{};
    const double gamma = phi[pr.q];
    if (model == CensoredModel::depletion_model) {
        const double rate = phi[1] / gamma;
        const double ln_c0 = phi[0] / gamma - rate * pr.x_mean;
        t[1] = std::exp(ln_c0);
        t[2] = -rate;
        t[3] = -std::log(gamma);
    } else {
        t[1] = phi[0] / gamma;
        t[2] = -std::log(gamma);
    }
    return t;
}

}  // namespace

double censored_log_likelihood(CensoredModel model, const CensoredObservations& obs, const Theta& theta) {
    double base = 0, rate = 0, ln_s = 0;
    if (model == CensoredModel::depletion_model) {
        if (!(theta[1] > 0)) return nan;
        base = std::log(theta[1]);
        rate = theta[2];
        ln_s = theta[3];
    } else {
        base = theta[1];
        ln_s = theta[2];
    }
    const double sigma = std::exp(ln_s);
    if (!std::isfinite(base) || !std::isfinite(rate) || !(sigma > 0) || !std::isfinite(sigma)) return nan;
    double ll = 0;
    for (int j = 1; j <= obs.n; ++j) {
        const double mu = model == CensoredModel::depletion_model ? base - rate * obs.x[j] : base;
        if (obs.y[j] < obs.loq) {
            ll += log_normal_cdf((std::log(obs.loq) - mu) / sigma);
        } else {
            const double z = (std::log(obs.y[j]) - mu) / sigma;
            ll += -ln_s - ln_sqrt_2pi - 0.5 * z * z;
        }
    }
    return std::isfinite(ll) ? ll : nan;
}

MlFit fit_censored_ml(CensoredModel model, const CensoredObservations& obs, const Theta& theta0,
                      const FitProgress& progress) {
    MlFit fit;
    const Problem pr = make_problem(model, obs);
    const int p = pr.p();
    const auto finish = [&](const Vec& phi, const Eval& e, MlStatus status, double decrement) {
        fit.theta = theta_of(model, pr, phi);
        fit.deviance = -2 * e.ll;
        fit.gradient_norm = decrement;
        fit.status = status;
        if (status == MlStatus::no_maximum && fit.why == NoMaximum::none) fit.why = NoMaximum::unbounded;
        return fit;
    };

    Vec phi = start_phi(model, pr, theta0);
    Eval e = evaluate(pr, phi, true);
    if (!quantified_design_full_rank(pr)) {
        fit.why = NoMaximum::one_time;
        return finish(phi, e, MlStatus::no_maximum, nan);
    }
    if (!e.ok) {
        // No finite starting value: start from the plain mean instead.
        phi = start_phi(model, pr, Theta{0, nan, nan, nan});
        e = evaluate(pr, phi, true);
        if (!e.ok) return finish(phi, e, MlStatus::not_converged, nan);
    }

    for (int iteration = 1; iteration <= max_iterations; ++iteration) {
        Vec d{};
        bool newton = false;
        if (!ascent_direction(p, e, d, newton)) return finish(phi, e, MlStatus::not_converged, nan);
        double slope = 0;  // g . d, the squared scaled gradient when d is the Newton step
        for (int a = 0; a < p; ++a) slope += e.g[a] * d[a];
        const double decrement = std::sqrt(std::max(slope, 0.0));
        if (newton && decrement < gradient_tolerance) return finish(phi, e, MlStatus::converged, decrement);

        fit.iterations = iteration;
        if (progress) progress(iteration);

        // Backtracking on the log-likelihood with Armijo's sufficient increase. Close to the
        // maximum the increase a step promises (half the squared scaled gradient) falls below the
        // rounding of a sum of some hundred terms, and the test would pass or fail by chance: there
        // the full Newton step is taken, as in the quadratic region it is the right one, unless it
        // plainly loses likelihood.
        double step = 1;
        bool moved = false;
        const bool near_maximum = newton && decrement < near_maximum_decrement;
        const double rounding = 64 * std::numeric_limits<double>::epsilon() * (std::abs(e.ll) + pr.n);
        for (int halving = 0; halving <= max_halvings; ++halving, step /= 2) {
            Vec trial = phi;
            for (int a = 0; a < p; ++a) trial[a] += step * d[a];
            const Eval te = evaluate(pr, trial, false);
            if (!te.ok) continue;
            if (te.ll >= e.ll + 1e-4 * step * slope || (near_maximum && te.ll >= e.ll - rounding)) {
                phi = trial;
                moved = true;
                break;
            }
        }
        if (!moved) {
            const MlStatus s =
                newton && decrement < rounding_tolerance ? MlStatus::converged : MlStatus::not_converged;
            return finish(phi, e, s, decrement);
        }
        e = evaluate(pr, phi, true);
        if (!e.ok) return finish(phi, e, MlStatus::no_maximum, nan);
        bool runs_away = phi[pr.q] > runaway_inverse_spread;
        for (int a = 0; a < p; ++a)
            if (std::abs(phi[a]) > runaway) runs_away = true;
        if (runs_away) return finish(phi, e, MlStatus::no_maximum, decrement);
    }
    Vec d{};
    bool newton = false;
    double decrement = nan;
    if (ascent_direction(p, e, d, newton)) {
        double slope = 0;
        for (int a = 0; a < p; ++a) slope += e.g[a] * d[a];
        decrement = std::sqrt(std::max(slope, 0.0));
        if (newton && decrement < gradient_tolerance) return finish(phi, e, MlStatus::converged, decrement);
    }
    return finish(phi, e, MlStatus::not_converged, decrement);
}

}  // namespace clearance
