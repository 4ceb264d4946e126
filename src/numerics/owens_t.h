#pragma once

namespace clearance {

// Owen's T function T(h, a) = (1/2π) ∫₀ᵃ exp(−h²(1+x²)/2) / (1+x²) dx by Young and Minder's
// 10-point Gauss–Legendre rule (Applied Statistics algorithm AS 76), for |a| <= 1. Accurate to
// about 1e-7 (the rule's constants have seven digits). Returns 0 for |h| > 15 and for a = 0.
double owens_t_core(double h, double a);

// T(h, a) for any a: |a| > 1 is reflected onto owens_t_core(a·h, 1/a). The reflection goes
// through normal_cdf and so inherits its 3.29 cut-off.
double owens_t(double h, double a);

}  // namespace clearance
