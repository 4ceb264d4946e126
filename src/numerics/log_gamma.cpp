#include "numerics/log_gamma.h"

#include <cmath>

namespace clearance {

double log_gamma(double x) {
    if (x <= 0) return 0;

    // The four-term series is only accurate from 7 up, so smaller arguments are shifted there
    // and the skipped factors of Γ are divided out again.
    constexpr double shift_limit = 7;
    double y = x;
    double f = 0;
    if (y < shift_limit) {
        f = y;
        for (;;) {
            y = y + 1;
            if (y >= shift_limit) break;
            f = f * y;
        }
        f = -std::log(f);
    }
    const double z = 1 / (y * y);
    return f + (y - 0.5) * std::log(y) - y + 0.918938533204673 +
           (((-0.000595238095238 * z + 0.000793650793651) * z - 0.002777777777778) * z +
            0.083333333333333) /
               y;
}

}  // namespace clearance
