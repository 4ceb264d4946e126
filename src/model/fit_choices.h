#pragma once

#include <optional>
#include <string_view>

#include "clearance/choices.h"

namespace clearance {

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
