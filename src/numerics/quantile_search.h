#pragma once

namespace clearance {

// noncentral_t_quantile's value, bit for bit, from a fraction of its distribution-function
// evaluations. That search's answer is fixed by where the evaluated cdf crosses p: the bracketing
// walk stops at the first unit step past the crossing and the ten bisections pick the 1/1024 cell
// that holds it. So the walk and the bisections are replayed with the same floating-point
// operations, each point compared with an estimate of the crossing instead of being evaluated.
// The cdf is evaluated at the walk's points around the estimate (four at a time, in one pass of
// the series) and at the ends of the final cell; those ends and the final bracket's decide every
// other comparison as long as the cdf rises between them, and on both sides of the few places
// where the evaluated cdf is known to step down the neighbouring points are evaluated too. When
// an evaluation disagrees with the replay the estimate is mended from it and the cell tried
// again; failing that, or whenever the walk turns out other than assumed, the full search runs.
//
// Outside the exact series (df > 100), for a negative noncentrality and for non-finite arguments
// the full search runs as well.
double fast_noncentral_t_quantile(int df, double delta, double z);

}  // namespace clearance
