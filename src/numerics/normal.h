#pragma once

namespace clearance {

// Values of the tail flag of normal_cdf.
inline constexpr int upper_tail_area = +1;  // P(Z > x)
inline constexpr int lower_tail_area = -1;  // P(Z <= x), the distribution function

// Area under the standard normal density on one side of x (Hill's normal integral, Applied
// Statistics algorithm AS 66, with both tail cut-offs at 3.29): upper_tail = +1 gives P(Z > x),
// -1 gives P(Z <= x); any value other than -1 counts as +1.
//
// Beyond |x| = 3.29 the tail area is exactly 0, so the result is exactly 0 or 1 there. The
// withdrawal-time methods rely on that cut-off (far-tail likelihood terms vanish instead of
// being tiny), so it is part of what this function promises, not a loss of accuracy to fix.
// Elsewhere the absolute error is below 1e-9 or so. NaN gives NaN.
double normal_cdf(double x, int upper_tail);

}  // namespace clearance
