#pragma once

namespace clearance {

// noncentral_t_quantile's value, bit for bit, from a fraction of its distribution-function
// evaluations. That search's answer is fixed by where the evaluated cdf crosses p: the bracketing
// walk stops at the first unit step past the crossing and the ten bisections pick the 1/1024 cell
// that holds it. So the walk and the bisections are replayed with the same floating-point
// operations, each point compared with an estimate of the crossing instead of being evaluated, and
// the cdf is evaluated only where the estimate is not sure, at the ends of the final bracket and
// of the final cell (which decide every other comparison as long as the cdf rises between them),
// and on both sides of the few places where the evaluated cdf is known to step down. Whenever an
// evaluation disagrees with what the replay assumed, the full search runs instead.
//
// Outside the exact series (df > 100), for a negative noncentrality and for non-finite arguments
// the full search runs as well.
double fast_noncentral_t_quantile(int df, double delta, double z);

}  // namespace clearance
