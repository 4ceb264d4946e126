#include "numerics/exact_noncentral_t.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/exact_normal.h"

namespace clearance {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double eps = std::numeric_limits<double>::epsilon();
constexpr double sqrt_half = 0.70710678118654752440;

constexpr double ln_sqrt_2pi = 0.91893853320467274178;
constexpr double ln_2pi = 1.8378770664093454836;

// ln Gamma(z + 1) - [(z + 1/2) ln z - z + ln sqrt(2 pi)], the error of Stirling's formula. Where
// the Gamma functions of the series are large their logarithms are huge and nearly cancel; taken
// through this small remainder and bd0 below (Loader's method) the terms keep full precision.
double stirling_error(double z) {
    if (z <= 15) return std::lgamma(z + 1) - (z + 0.5) * std::log(z) + z - ln_sqrt_2pi;
    constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
    const double r = 1 / (z * z);
    return (s0 - (s1 - (s2 - (s3 - s4 * r) * r) * r) * r) / z;
}

// x ln(x / m) + m - x, without the cancellation when x is close to m.
double bd0(double x, double m) {
    if (std::abs(x - m) < 0.1 * (x + m)) {
        const double v = (x - m) / (x + m);
        double s = (x - m) * v;
        double ej = 2 * x * v;
        const double v2 = v * v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v2;
            const double s1 = s + ej / (2 * j + 1);
            if (s1 == s) return s1;
            s = s1;
        }
        return s;
    }
    return x * std::log(x / m) + m - x;
}

// e^-m m^x / Gamma(x + 1) for real x >= 0.
double poisson_density(double x, double m) {
    if (m == 0) return x == 0 ? 1 : 0;
    if (x == 0) return std::exp(-m);
    return std::exp(-stirling_error(x) - bd0(x, m) - 0.5 * (ln_2pi + std::log(x)));
}

// Gamma(n + 1) / (Gamma(k + 1) Gamma(n - k + 1)) p^k q^(n - k) for real 0 < k <= n.
double binomial_density(double k, double n, double p, double q) {
    if (k == n) return std::exp(n * std::log(p));
    const double lc = stirling_error(n) - stirling_error(k) - stirling_error(n - k) - bd0(k, n * p) - bd0(n - k, n * q);
    const double lf = ln_2pi + std::log(k) + std::log1p(-k / n);
    return std::exp(lc - 0.5 * lf);
}

// x^a (1-x)^b / (a B(a, b)) = Gamma(a + b) / (Gamma(a + 1) Gamma(b)) x^a (1-x)^b, the step between
// I_x(a, b) and I_x(a + 1, b).
// y = 1 - x is passed as computed from its own formula: near x = 1 the difference 1 - x would keep
// only the digits x has left there.
double beta_step(double x, double y, double a, double b) {
    if (b >= 1) return y * binomial_density(a, a + b - 1, x, y);
    // One degree of freedom (b = 1/2), or smaller: Gamma(b) is a small number, and the ratio
    // Gamma(a + b) / Gamma(a + 1) is taken through Stirling's remainders as well.
    double ln_ratio = 0;
    if (a + b > 1 && a > 1) {
        const double c = a + b - 1;
        // ln Gamma(c + 1) - ln Gamma(a + 1) with c = a + b - 1, the large parts cancelled by hand.
        ln_ratio = a * std::log1p((b - 1) / a) + (b - 0.5) * std::log(c) - 0.5 * std::log(a) - (b - 1) +
                   stirling_error(c) - stirling_error(a);
    } else {
        ln_ratio = std::lgamma(a + b) - std::lgamma(a + 1);
    }
    return std::exp(a * std::log(x) + b * std::log(y) + ln_ratio - std::lgamma(b));
}

// The continued fraction of I_x(a, b) by Lentz's method; converges fast for x < (a+1)/(a+b+2).
double beta_fraction(double x, double a, double b) {
    constexpr double tiny = 1e-300;
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1, d = 1 - qab * x / qap;
    if (std::abs(d) < tiny) d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 100000; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::abs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::abs(c) < tiny) c = tiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::abs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::abs(c) < tiny) c = tiny;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::abs(del - 1) < eps) break;
    }
    return h;
}

}  // namespace

namespace {

// I_x(a, b) with y = 1 - x given.
double incomplete_beta(double x, double y, double a, double b) {
    if (!(x > 0)) return 0;
    if (!(y > 0)) return 1;
    const double front = a * beta_step(x, y, a, b);  // x^a (1-x)^b / B(a, b)
    if (x < (a + 1) / (a + b + 2)) return front * beta_fraction(x, a, b) / a;
    return 1 - front * beta_fraction(y, b, a) / b;
}

}  // namespace

double regularized_incomplete_beta(double x, double a, double b) { return incomplete_beta(x, 1 - x, a, b); }

namespace {

// P(T <= t) for t >= 0: Phi(-delta) + 1/2 sum_k [p_k I_x(k + 1/2, nu/2) + q_k I_x(k + 1, nu/2)],
// p_k the Poisson weights of lambda = delta^2 / 2 and q_k = delta / sqrt(2) e^-lambda
// lambda^k / Gamma(k + 3/2). The weights peak near k = lambda, so the sum starts there and runs
// both ways with the recurrences of the weights and of I_x in a, until the terms stop counting.
// The density comes with it: dI_x(a, b)/dx = a T(a) / (x (1 - x)), T the step between I_x(a, b)
// and I_x(a + 1, b) that the recurrence carries anyway.
struct CdfAndDensity {
    double p = 0;
    double f = 0;
};

CdfAndDensity upper_half(double t, int df, double delta) {
    const double nu = df;
    const double b = nu / 2;
    const double x = t * t / (t * t + nu);
    const double y = nu / (t * t + nu);
    CdfAndDensity out;
    out.p = exact_normal_cdf(-delta);
    const double lambda = delta * delta / 2;
    if (!(x > 0)) {
        // At t = 0 only the first terms of the density survive: the limit of the series.
        out.f = std::exp(-lambda) * std::exp(std::lgamma(b + 0.5) - std::lgamma(b)) / std::sqrt(M_PI * nu);
        return out;
    }
    if (!(y > 0)) {
        out.p = 1;
        return out;
    }
    const double k0 = std::floor(lambda);

    // p_k = e^-lambda lambda^k / k!; q_k = delta / sqrt(2) e^-lambda lambda^k / Gamma(k + 3/2), which
    // is sign(delta) times the same Poisson form at k + 1/2.
    const double w0 = poisson_density(k0, lambda);
    const double v0 = lambda > 0 ? (delta < 0 ? -1 : 1) * poisson_density(k0 + 0.5, lambda) : 0;
    const double ap0 = k0 + 0.5, aq0 = k0 + 1;
    const double ip0 = incomplete_beta(x, y, ap0, b);
    const double iq0 = incomplete_beta(x, y, aq0, b);
    const double tp0 = beta_step(x, y, ap0, b);
    const double tq0 = beta_step(x, y, aq0, b);

    double sum = w0 * ip0 + v0 * iq0;
    double dsum = w0 * ap0 * tp0 + v0 * aq0 * tq0;
    constexpr double small = 0.1 * eps;
    // Forward: I falls by the step, the step shrinks by x (a + b) / (a + 1).
    {
        double w = w0, v = v0, ip = ip0, iq = iq0, tp = tp0, tq = tq0, ap = ap0, aq = aq0;
        for (double k = k0 + 1; k < k0 + 1e6; ++k) {
            w *= lambda / k;
            v *= lambda / (k + 0.5);
            ip -= tp;
            iq -= tq;
            tp *= x * (ap + b) / (ap + 1);
            tq *= x * (aq + b) / (aq + 1);
            ap += 1;
            aq += 1;
            const double term = w * std::max(ip, 0.0) + v * std::max(iq, 0.0);
            const double dterm = w * ap * tp + v * aq * tq;
            sum += term;
            dsum += dterm;
            if (k > lambda && std::abs(term) <= small * std::abs(sum) && std::abs(dterm) <= small * std::abs(dsum) &&
                (w + std::abs(v)) <= small)
                break;
            if (w == 0 && v == 0) break;
        }
    }
    // Backward: the stable direction, I grows by the step below.
    {
        double w = w0, v = v0, ip = ip0, iq = iq0, tp = tp0, tq = tq0, ap = ap0, aq = aq0;
        for (double k = k0 - 1; k >= 0; --k) {
            w *= (k + 1) / lambda;
            v *= (k + 1.5) / lambda;
            tp *= ap / (x * (ap - 1 + b));
            tq *= aq / (x * (aq - 1 + b));
            ap -= 1;
            aq -= 1;
            ip += tp;
            iq += tq;
            const double term = w * std::min(ip, 1.0) + v * std::min(iq, 1.0);
            const double dterm = w * ap * tp + v * aq * tq;
            sum += term;
            dsum += dterm;
            if (std::abs(term) <= small * std::abs(sum) && std::abs(dterm) <= small * std::abs(dsum)) break;
        }
    }
    const double dx_dt = 2 * t * nu / ((t * t + nu) * (t * t + nu));
    out.p += sum / 2;
    out.f = dsum / (2 * x * y) * dx_dt;
    return out;
}

CdfAndDensity cdf_and_density(double t, int df, double delta) {
    // The series holds for t >= 0; below, P(T <= t; delta) = 1 - P(T <= -t; -delta).
    if (t >= 0) return upper_half(t, df, delta);
    const CdfAndDensity m = upper_half(-t, df, -delta);
    return {1 - m.p, m.f};
}

}  // namespace

double exact_noncentral_t_cdf(double t, int df, double delta) {
    if (df < 1 || std::isnan(t) || !std::isfinite(delta)) return nan;
    if (t == std::numeric_limits<double>::infinity()) return 1;
    if (t == -std::numeric_limits<double>::infinity()) return 0;
    // The series holds for t >= 0; below, P(T <= t; delta) = 1 - P(T <= -t; -delta).
    return std::clamp(cdf_and_density(t, df, delta).p, 0.0, 1.0);
}

double exact_noncentral_t_quantile(int df, double delta, double z) {
    if (df < 1) return std::numeric_limits<double>::infinity();
    if (!std::isfinite(delta) || !std::isfinite(z)) return nan;
    const double p = exact_normal_cdf(z);

    // A first guess from the normal approximation of Z + delta - t sqrt(V / nu), V chi-square:
    // sqrt(V / nu) has mean about c = 1 - 1/(4 nu) and variance 1 - c^2.
    const double nu = df;
    const double c = 1 - 1 / (4 * nu);
    const double s2 = 1 - c * c;
    const double qa = c * c - z * z * s2;
    double guess = z + delta;
    if (qa > 0) {
        const double disc = delta * delta * c * c - qa * (delta * delta - z * z);
        if (disc >= 0) guess = (delta * c + (z >= 0 ? 1 : -1) * std::sqrt(disc)) / qa;
    }
    // With one or two degrees of freedom the upper quantiles come from small values of V: there
    // T > t about when sqrt(V / nu) < delta / t, which puts t near delta over the (1 - p) quantile
    // of sqrt(V / nu) (chi-square with 1 df: the square of a normal quantile, taken from Hastings'
    // approximation; with 2 df: -2 ln p).
    if (df <= 2 && delta > 0 && p > 0.5) {
        double w2 = -std::log(p);
        if (df == 1) {
            const double q = (1 - p) / 2;
            const double r = std::sqrt(-2 * std::log(q));
            const double x = r - (2.515517 + 0.802853 * r + 0.010328 * r * r) /
                                     (1 + 1.432788 * r + 0.189269 * r * r + 0.001308 * r * r * r);
            w2 = x * x;
        }
        const double tail_guess = delta / std::sqrt(w2);
        if (std::isfinite(tail_guess)) guess = std::max(guess, tail_guess);
    }
    if (!std::isfinite(guess)) guess = z + delta;

    // Newton's method on the distribution function with its density, kept inside the bracket
    // that the points seen so far make: a step that leaves it, or that the density cannot
    // support, bisects instead (or, before a bracket exists, widens the search).
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    double t = guess;
    // The quantile lies above 0 where p exceeds P(T <= 0) = Phi(-delta): the search stays there.
    if (p > exact_normal_cdf(-delta)) {
        lo = 0;
        if (!(t > 0)) t = 1;
    }
    for (int iter = 0; iter < 300; ++iter) {
        const CdfAndDensity v = cdf_and_density(t, df, delta);
        const double diff = v.p - p;
        // The distribution function is good to some ulps of p; closer than that, further steps
        // only follow its rounding.
        if (std::abs(diff) <= 64 * eps) return t;
        if (diff < 0)
            lo = t;
        else
            hi = t;
        // On the positive side the step is taken in ln t, where the long right tail of few
        // degrees of freedom is short: from a first guess a few times too small or too large
        // Newton's method then needs a few steps, not dozens.
        double next = t - diff / v.f;
        if (t > 0 && lo >= 0) {
            // In (ln t, ln(1 - F)) a power-law tail is a straight line and a normal one a gentle curve.
            const double q = 1 - v.p, q_target = 1 - p;
            next = q > 0 && q_target > 0 ? t * std::exp(std::log(q / q_target) * q / (v.f * t))
                                         : t * std::exp(-diff / (v.f * t));
        }
        const bool bracketed = std::isfinite(lo) && std::isfinite(hi);
        const bool newton_step = v.f > 0 && std::isfinite(next) && next > lo && next < hi;
        // Newton's error after a step of relative size r is of the order r^2: below 1e-10 the
        // step itself lands well within 1e-13, and the confirming evaluation can be spared.
        if (newton_step && std::abs(next - t) <= 1e-10 * std::abs(t)) return next;
        if (!newton_step) {
            if (bracketed) {
                next = 0.5 * (lo + hi);
            } else {
                const double reach = 2 * std::abs(t) + 1;
                next = diff < 0 ? t + reach : t - reach;
            }
        }
        const double step = std::abs(next - t);
        t = next;
        if (step <= 1e-14 * std::abs(t) + 1e-300) return t;
        if (bracketed && hi - lo <= 1e-14 * std::abs(t)) return 0.5 * (lo + hi);
    }
    return t;
}

}  // namespace clearance
