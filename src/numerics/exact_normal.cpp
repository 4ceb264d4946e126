#include "numerics/exact_normal.h"

#include <cmath>

namespace clearance {
namespace {

constexpr double inv_sqrt_2 = 0.70710678118654752440;
constexpr double ln_sqrt_2pi = 0.91893853320467274178;

// Below this erfc would underflow; the asymptotic series of the Mills ratio is then good to far
// below rounding (its next term is about 945 / x^10 < 1e-13).
constexpr double asymptotic_below = -37.0;

}  // namespace

double normal_density(double x) { return std::exp(-0.5 * x * x - ln_sqrt_2pi); }

double exact_normal_cdf(double x) { return 0.5 * std::erfc(-x * inv_sqrt_2); }

double log_normal_cdf(double x) {
    if (x < asymptotic_below) {
        const double r = 1 / (x * x);
        const double series = 1 - r * (1 - r * (3 - r * (15 - r * 105)));
        return -0.5 * x * x - ln_sqrt_2pi - std::log(-x) + std::log(series);
    }
    // Above 0, Phi is 1 minus a small tail: log1p keeps the tail's digits.
    if (x > 0) return std::log1p(-0.5 * std::erfc(x * inv_sqrt_2));
    return std::log(0.5 * std::erfc(-x * inv_sqrt_2));
}

double inverse_mills_ratio(double x) {
    if (x < asymptotic_below) {
        const double r = 1 / (x * x);
        return -x / (1 - r * (1 - r * (3 - r * (15 - r * 105))));
    }
    return std::exp(-0.5 * x * x - ln_sqrt_2pi - log_normal_cdf(x));
}

}  // namespace clearance
