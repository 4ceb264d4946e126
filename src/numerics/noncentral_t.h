#pragma once

#include <cmath>

namespace clearance {

// P(T <= t) for the noncentral t distribution with df degrees of freedom and noncentrality
// delta. Up to 100 degrees of freedom Owen's exact finite series for whole df is summed (as in
// Cooper's Applied Statistics algorithm AS 5); above 100 a normal approximation with the
// distribution's own mean and standard deviation is used.
//
// The approximation ignores the skew of the distribution: it meets the series to within 0.003
// at the switch for delta <= 1 and to within 0.022 for delta up to 25, and the tolerance factors
// it gives just above 100 df are up to 2 % below the exact ones. Beyond about 10^6 df its mean
// loses its digits (a difference of two large log-gamma values).
//
// Through normal_cdf the far tails are cut at 3.29, so up to 100 df the result can be off by up
// to 0.0015 and is neither clipped to [0, 1] nor strictly monotone in t at that scale.
//
// df < 1 has no distribution to speak of; the value returned is the limit for df -> 0, where T
// runs off to ±infinity with the sign of Z + delta: normal_cdf(delta, upper_tail_area) for
// every finite t. Callers with a single value should refuse before they get here.
double noncentral_t_cdf(double t, int df, double delta);

// t_q, the t at which noncentral_t_cdf(t, df, delta) reaches normal_cdf(z, lower_tail_area).
// The tolerance-limit methods pass z = z_conf and their own df and delta (for a plain sample of
// n: df = n − 1, delta = z_conf·√(n / animals_per_tank)), and use k = t_q / √n.
//
// Bracketing in unit steps from z + delta, then exactly 10 bisections: the result is the
// quantile to within 1/2048 wherever it lies (up to 10,000 unit steps from the start). Costs
// 1 to 5 µs for df <= 49 and allocates nothing.
//
// df < 1 gives +infinity (−infinity when the probability asked for lies below the df -> 0
// limit above): a single value gives no finite tolerance limit. A non-finite delta or z gives
// NaN.
double noncentral_t_quantile(int df, double delta, double z);

// The parts of a one-sided upper tolerance limit of n values (n >= 2) at confidence z: df = n − 1,
// the noncentrality delta = z·√(effective_n), the quantile t_q and the factor k = t_q / √n.
// effective_n is n / animals_per_tank for a plain sample (TTSC, TSC, SCPM) and n·v_t / s² for the
// tank variance of SCLR; every method and the factor verb form their limit through here.
struct ToleranceFactor {
    double delta = 0;
    double t_quantile = 0;
    double k = 0;
};
// exact: t_q from exact_noncentral_t_quantile instead.
ToleranceFactor tolerance_factor_parts(int n, double z, double effective_n, bool exact = false);

// The same with t_q from quantile(df, delta, z), a function that gives noncentral_t_quantile's
// values (a memo of them): one body, so a remembered factor is the factor itself.
template <class Quantile>
ToleranceFactor tolerance_factor_parts_with(int n, double z, double effective_n, Quantile&& quantile) {
    ToleranceFactor f;
    f.delta = z * std::sqrt(effective_n);
    f.t_quantile = quantile(n - 1, f.delta, z);
    f.k = f.t_quantile / std::sqrt(static_cast<double>(n));
    return f;
}

// The factor of a plain sample: effective_n = n / animals_per_tank; +infinity for n < 2.
double tolerance_factor(int n, double z_conf, double animals_per_tank, bool exact = false);

}  // namespace clearance
