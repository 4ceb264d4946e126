#pragma once

namespace clearance {

// The noncentral t distribution to full double precision, for df 1..10,000: no normal-tail
// cut-off and no normal approximation for many degrees of freedom. The distribution function sums
// the Poisson mixture of incomplete beta functions (Lenth's form of the series) outward from its
// largest term, with the density from the same terms; the quantile is Newton's method on it,
// safeguarded by the bracket the iterates make, to 1e-12 relative or the rounding of the
// distribution function (some ulps of the probability), whichever is reached first.

// P(T <= t) for df degrees of freedom and noncentrality delta; NaN for df < 1 or non-finite
// arguments.
double exact_noncentral_t_cdf(double t, int df, double delta);

// The t at which exact_noncentral_t_cdf reaches Phi(z) (the exact normal distribution function):
// the counterpart of noncentral_t_quantile. df < 1 gives +infinity, as there.
double exact_noncentral_t_quantile(int df, double delta, double z);

// The regularised incomplete beta function I_x(a, b), a, b > 0, 0 <= x <= 1.
double regularized_incomplete_beta(double x, double a, double b);

}  // namespace clearance
