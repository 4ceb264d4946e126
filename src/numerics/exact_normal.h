#pragma once

namespace clearance {

// The standard normal distribution to full double precision, without the 3.29 cut-off of
// normal_cdf: for the maximum-likelihood fits, whose censored terms must stay informative far in
// the tail, and for the exact noncentral t distribution.

// Phi(x) = P(Z <= x).
double exact_normal_cdf(double x);
// ln Phi(x), accurate also where Phi(x) underflows (x below about -38).
double log_normal_cdf(double x);
// phi(x) / Phi(x), the inverse Mills ratio; about -x for very negative x.
double inverse_mills_ratio(double x);
// phi(x), the density.
double normal_density(double x);

}  // namespace clearance
