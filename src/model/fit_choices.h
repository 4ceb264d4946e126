#pragma once

#include <optional>
#include <string_view>

namespace clearance {

// How SCPM and SCLR fit the series that have values below the LOQ. ml maximises the censored
// likelihood to its maximum; classic runs the damped Gauss-Newton solver the method has always
// used, kept unchanged so that results made with it can be reproduced.
enum class Fits { ml, classic };

// Which tolerance factor every method takes. specified is the factor of the method's own
// noncentral t routines (normal tails cut off at 3.29, ten bisections, the normal approximation
// above 100 degrees of freedom); exact is the noncentral t quantile to full precision.
enum class Factor { specified, exact };

constexpr std::string_view fits_text(Fits f) { return f == Fits::classic ? "classic" : "ml"; }
constexpr std::string_view factor_text(Factor f) { return f == Factor::exact ? "exact" : "specified"; }

// The choice a text names, exactly as fits_text / factor_text write it; nothing else is taken.
constexpr std::optional<Fits> parse_fits(std::string_view text) {
    if (text == "ml") return Fits::ml;
    if (text == "classic") return Fits::classic;
    return std::nullopt;
}
constexpr std::optional<Factor> parse_factor(std::string_view text) {
    if (text == "specified") return Factor::specified;
    if (text == "exact") return Factor::exact;
    return std::nullopt;
}

}  // namespace clearance
