#pragma once

namespace clearance {

// noncentral_t_cdf(t[i], df, delta) for i < n (n at most noncentral_t_cdf_many_max) in one pass:
// the same operations on each point, so the same doubles, but the terms of the series that do not
// depend on t are formed once, and the points' recursions run side by side instead of one after
// the other. Several points cost little more than one where the series is long.
inline constexpr int noncentral_t_cdf_many_max = 4;
void noncentral_t_cdf_many(const double* t, int n, int df, double delta, double* out);

}  // namespace clearance
