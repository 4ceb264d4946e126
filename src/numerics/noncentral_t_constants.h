#pragma once

// The constants of the specified noncentral t distribution, shared by the one-point function and
// the many-point pass that must give its doubles digit for digit. They are the rounded values the
// method has always used, not the full-precision ones.
namespace clearance::noncentral_t_constants {

inline constexpr double inv_sqrt_2pi = 0.3989422804;
inline constexpr double inv_2pi = 0.1591549431;
inline constexpr double sqrt_2pi = 2.5066282746;

// e^(-12.5²/2) is about 1e-34: terms with that factor are dropped instead of summed as noise.
inline constexpr double underflow_limit = 12.5;

// Above this the series grows long; the normal approximation that takes over is good to about
// 0.02 (see noncentral_t.h).
inline constexpr int exact_series_limit = 100;

}  // namespace clearance::noncentral_t_constants
