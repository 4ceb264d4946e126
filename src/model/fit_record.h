#pragma once

#include <limits>

namespace clearance {

// What a reviewer needs of one censored fit (an SCLR animal, an SCPM time point): the deviance
// -2 ln L at the values kept, with the exact normal terms whichever solver ran, so that fits of
// the two choices compare; the solver's iterations; whether it met its convergence test; and for
// the maximum-likelihood fit the scaled gradient sqrt(g' (-H)^-1 g) where it stopped.
struct FitRecord {
    int fitted = 0;  // 1 when a censored fit ran; 0 for values taken without one
    double deviance = std::numeric_limits<double>::quiet_NaN();
    int iterations = 0;
    int converged = 0;
    double gradient_norm = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace clearance
