#pragma once

// The choices an analysis runs under, shared by the library's users and the program itself.

namespace clearance {

// One choice sets both the proportion of animals a tolerance limit covers and its confidence:
// 95 % of the animals with 95 % confidence, or 99 % with 99 %. The value is the percentage.
enum class Confidence { p95 = 95, p99 = 99 };

// How SCPM and SCLR fit the series that have values below the LOQ. ml maximises the censored
// likelihood to its maximum; classic runs the damped Gauss-Newton solver the method has always
// used, kept unchanged so that results made with it can be reproduced.
enum class Fits { ml, classic };

// Which tolerance factor every method takes. specified is the factor of the method's own
// noncentral t routines (normal tails cut off at 3.29, ten bisections, the normal approximation
// above 100 degrees of freedom); exact is the noncentral t quantile to full precision.
enum class Factor { specified, exact };

}  // namespace clearance
