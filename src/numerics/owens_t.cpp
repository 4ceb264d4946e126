#include "numerics/owens_t.h"

#include <cmath>

#include "numerics/normal.h"

namespace clearance {
namespace {

// Half-abscissae and half-weights of the 10-point Gauss–Legendre rule on [0, 1], folded about
// 1/2 so that each pair of nodes shares one weight.
constexpr double gauss_u[5] = {0.0744372, 0.2166977, 0.3397048, 0.4325317, 0.4869533};
constexpr double gauss_r[5] = {0.1477621, 0.1346334, 0.1095432, 0.0747257, 0.0333357};

constexpr double tp = 0.159155;  // 1/2π as short as the rule's own constants
constexpr double largest_h = 15.0;
constexpr double truncation_exponent = 15.0;
constexpr double newton_tolerance = 0.00001;

// Newton's method on the cut-off converges in a handful of steps for every |a| <= 1; the cap
// only stops a run-away on inputs outside that range (an infinite a gives inf − inf), where no
// answer is meaningful anyway.
constexpr int newton_cap = 100;

}  // namespace

double owens_t_core(double h, double a) {
    const double zero_test = std::pow(10.0, -35);
    if (std::fabs(h) < zero_test) return tp * std::atan(a);
    if (std::fabs(h) > largest_h || std::fabs(a) < zero_test) return 0;

    const double xs = -0.5 * h * h;
    double x2 = std::fabs(a);
    double fxs = a * a;

    // Where the integrand has fallen below e^-15 well before a, integrating up to a would spend
    // the ten nodes on nothing; the upper limit is cut down to where it reaches e^-15.
    if (std::log(1 + fxs) - xs * fxs >= truncation_exponent) {
        double x1 = 0.5 * x2;
        fxs = 0.25 * fxs;
        for (int i = 0; i < newton_cap; ++i) {
            const double rt = fxs + 1;
            x2 = x1 + (xs * fxs + truncation_exponent - std::log(rt)) / (2 * x1 * (1 / rt - xs));
            fxs = x2 * x2;
            if (std::fabs(x2 - x1) < newton_tolerance) break;
            x1 = x2;
        }
    }

    double rt = 0;
    for (int i = 0; i < 5; ++i) {
        const double r1 = 1 + fxs * (0.5 + gauss_u[i]) * (0.5 + gauss_u[i]);
        const double r2 = 1 + fxs * (0.5 - gauss_u[i]) * (0.5 - gauss_u[i]);
        rt = rt + gauss_r[i] * (std::exp(xs * r1) / r1 + std::exp(xs * r2) / r2);
    }
    const double magnitude = std::fabs(tp * x2 * rt);
    return a > 0 ? magnitude : (a < 0 ? -magnitude : 0.0);
}

double owens_t(double h, double a) {
    if (std::fabs(a) <= 1) return owens_t_core(h, a);
    const double p1 = normal_cdf(h, lower_tail_area);
    const double p2 = normal_cdf(std::fabs(a) * h, lower_tail_area);
    const double c = 0.5 * (p1 + p2) - p1 * p2;
    if (a > 0) return c - owens_t_core(a * h, 1 / a);
    if (a < -1) return owens_t_core(-a * h, -1 / a) - c;
    return std::nan("");  // only a NaN a gets here
}

}  // namespace clearance
