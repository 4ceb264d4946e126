#include "numerics/noncentral_t_cdf_many.h"

#include <cmath>

#include "numerics/noncentral_t.h"
#include "numerics/noncentral_t_constants.h"
#include "numerics/normal.h"
#include "numerics/owens_t.h"

namespace clearance {
namespace {

// The constants of noncentral_t_cdf: the results must be its doubles.
using namespace noncentral_t_constants;

// The points' recursions with a fixed count of lanes, so the compiler can keep them in vector
// registers; lanes past the points asked for repeat the last point.
template <int m>
void cdf_lanes(const double* t, int n, int df, double delta, double* out) {
    const double nu = df;
    const bool even = df % 2 == 0;
    double tt[m], a[m], b[m], rb[m], da[m], drb[m], fmkm2[m], fmkm1[m], sum[m];
    for (int i = 0; i < m; ++i) tt[i] = t[i < n ? i : n - 1];
    for (int i = 0; i < m; ++i) {
        a[i] = tt[i] / std::sqrt(nu);
        b[i] = nu / (nu + tt[i] * tt[i]);
        rb[i] = std::sqrt(b[i]);
        da[i] = delta * a[i];
        drb[i] = delta * rb[i];
        sum[i] = 0;
    }
    if (df != 1) {
        // The same for every point: formed once, the same double each time.
        const double delta_exp = std::exp(-0.5 * delta * delta);
        for (int i = 0; i < m; ++i) {
            fmkm2[i] = 0;
            if (std::fabs(drb[i]) < underflow_limit)
                fmkm2[i] = a[i] * rb[i] * std::exp(-0.5 * drb[i] * drb[i]) * normal_cdf(a[i] * drb[i], lower_tail_area) *
                           inv_sqrt_2pi;
            fmkm1[i] = b[i] * da[i] * fmkm2[i];
            if (std::fabs(delta) < underflow_limit) fmkm1[i] = fmkm1[i] + b[i] * a[i] * inv_2pi * delta_exp;
            sum[i] = even ? fmkm2[i] : fmkm1[i];
        }
        // ak and fk depend on k alone: one recursion serves every point.
        double ak = 1;
        double fk = 2;
        for (int k = 2; k <= df - 2; k += 2) {
            const double fkm1 = fk - 1;
            for (int i = 0; i < m; ++i) fmkm2[i] = b[i] * (da[i] * ak * fmkm1[i] + fmkm2[i]) * fkm1 / fk;
            ak = 1 / (ak * fkm1);
            for (int i = 0; i < m; ++i) fmkm1[i] = b[i] * (da[i] * ak * fmkm2[i] + fmkm1[i]) * fk / (fk + 1);
            if (even)
                for (int i = 0; i < m; ++i) sum[i] = sum[i] + fmkm2[i];
            else
                for (int i = 0; i < m; ++i) sum[i] = sum[i] + fmkm1[i];
            ak = 1 / (ak * fk);
            fk = fk + 2;
        }
    }
    for (int i = 0; i < n; ++i)
        out[i] = even ? normal_cdf(delta, upper_tail_area) + sum[i] * sqrt_2pi
                      : normal_cdf(drb[i], upper_tail_area) + 2 * (owens_t(drb[i], a[i]) + sum[i]);
}

}  // namespace

void noncentral_t_cdf_many(const double* t, int n, int df, double delta, double* out) {
    if (n <= 0) return;
    if (df < 1 || df > exact_series_limit || n > noncentral_t_cdf_many_max || n == 1) {
        for (int i = 0; i < n; ++i) out[i] = noncentral_t_cdf(t[i], df, delta);
        return;
    }
    if (n == 2) cdf_lanes<2>(t, n, df, delta, out);
    else cdf_lanes<4>(t, n, df, delta, out);
}

}  // namespace clearance
