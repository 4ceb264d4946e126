#include "numerics/noncentral_t.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/exact_noncentral_t.h"
#include "numerics/log_gamma.h"
#include "numerics/normal.h"
#include "numerics/owens_t.h"
#include "numerics/noncentral_t_constants.h"
#include "numerics/quantile_search.h"

namespace clearance {
namespace {

using namespace noncentral_t_constants;

// The first steps keep the classic search; when the quantile lies farther out the same walk
// goes on. 10,000 unit steps reach beyond any factor a sample of two can need (t_q ~ 263 for
// 99 %) while bounding the work for absurd inputs.
constexpr int bracketing_steps = 10000;
constexpr int bisection_steps = 10;

double normal_approximation_cdf(double t, int df, double delta) {
    const double nu = df;
    const double mean =
        delta * std::sqrt(nu / 2) * std::exp(log_gamma((nu - 1) / 2) - log_gamma(nu / 2));
    // The standard deviation that belongs to this mean; the cruder √(ν(1+δ²)) would make the
    // distribution function jump at the switch from the exact series.
    const double sd = std::sqrt(nu * (1 + delta * delta) / (nu - 2) - mean * mean);
    return normal_cdf((t - mean) / sd, lower_tail_area);
}

}  // namespace

double noncentral_t_cdf(double t, int df, double delta) {
    if (df < 1) return normal_cdf(delta, upper_tail_area);
    if (df > exact_series_limit) return normal_approximation_cdf(t, df, delta);

    const double nu = df;
    const double a = t / std::sqrt(nu);
    const double b = nu / (nu + t * t);
    const double rb = std::sqrt(b);
    const double da = delta * a;
    const double drb = delta * rb;
    const bool even = df % 2 == 0;

    double sum = 0;
    if (df != 1) {
        double fmkm2 = 0;
        if (std::fabs(drb) < underflow_limit)
            fmkm2 = a * rb * std::exp(-0.5 * drb * drb) * normal_cdf(a * drb, lower_tail_area) *
                    inv_sqrt_2pi;
        double fmkm1 = b * da * fmkm2;
        if (std::fabs(delta) < underflow_limit)
            fmkm1 = fmkm1 + b * a * inv_2pi * std::exp(-0.5 * delta * delta);
        sum = even ? fmkm2 : fmkm1;

        double ak = 1;
        double fk = 2;
        for (int k = 2; k <= df - 2; k += 2) {
            const double fkm1 = fk - 1;
            fmkm2 = b * (da * ak * fmkm1 + fmkm2) * fkm1 / fk;
            ak = 1 / (ak * fkm1);
            fmkm1 = b * (da * ak * fmkm2 + fmkm1) * fk / (fk + 1);
            sum = sum + (even ? fmkm2 : fmkm1);
            ak = 1 / (ak * fk);
            fk = fk + 2;
        }
    }

    if (even) return normal_cdf(delta, upper_tail_area) + sum * sqrt_2pi;
    return normal_cdf(drb, upper_tail_area) + 2 * (owens_t(drb, a) + sum);
}

double noncentral_t_quantile(int df, double delta, double z) {
    const double p = normal_cdf(z, lower_tail_area);
    if (df < 1) {
        const double inf = std::numeric_limits<double>::infinity();
        return p > noncentral_t_cdf(0, df, delta) ? inf : -inf;
    }
    if (!std::isfinite(delta) || !std::isfinite(z)) return std::numeric_limits<double>::quiet_NaN();

    // A pair that does not bracket p lies wholly on one side of it, so keeping the running
    // maximum as the previous value decides the same brackets as keeping the last value would.
    // The first 20 steps are the classic search unchanged; the walk only goes on past them when
    // the quantile lies farther out, where stopping would return a point that is not the root.
    double t = z + delta;
    double prev_t = t;
    double prev_p = 0;
    for (int step = 1; step <= bracketing_steps; ++step) {
        const double cur_p = noncentral_t_cdf(t, df, delta);
        if (step == 1) prev_p = cur_p;
        if (std::min(cur_p, prev_p) <= p && p <= std::max(cur_p, prev_p)) break;
        prev_t = t;
        prev_p = std::max(cur_p, prev_p);
        t = cur_p <= p ? t + 1.0 : t - 1.0;
    }

    double lo = std::min(t, prev_t);
    double hi = std::max(t, prev_t);
    for (int i = 0; i < bisection_steps; ++i) {
        const double mid = (lo + hi) / 2;
        if (noncentral_t_cdf(mid, df, delta) <= p)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

ToleranceFactor tolerance_factor_parts(int n, double z, double effective_n, bool exact) {
    if (exact) return tolerance_factor_parts_with(n, z, effective_n, exact_noncentral_t_quantile);
    return tolerance_factor_parts_with(n, z, effective_n, fast_noncentral_t_quantile);
}

double tolerance_factor(int n, double z_conf, double animals_per_tank, bool exact) {
    if (n < 2) return std::numeric_limits<double>::infinity();
    return tolerance_factor_parts(n, z_conf, n / animals_per_tank, exact).k;
}

}  // namespace clearance
