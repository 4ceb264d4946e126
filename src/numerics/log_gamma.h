#pragma once

namespace clearance {

// ln Γ(x) for x > 0 by a shifted Stirling series (absolute error about 1e-10 and better for
// large x). Returns 0 for x <= 0, where the callers never need a value.
double log_gamma(double x);

}  // namespace clearance
