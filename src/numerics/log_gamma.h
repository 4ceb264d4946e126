#pragma once

namespace clearance {

// ln Γ(x) for x > 0 by Pike and Hill's shifted Stirling series (ACM algorithm 291); absolute
// error about 1e-10, better for large x. Returns 0 for x <= 0, where no caller needs a value.
double log_gamma(double x);

}  // namespace clearance
