#pragma once

#include "clearance/choices.h"

namespace clearance {

// The one-sided normal quantiles of the two confidence choices.
inline constexpr double z_conf_95 = 1.6449;
inline constexpr double z_conf_99 = 2.32635;

// The z of a confidence choice: the only place the choice becomes a number.
constexpr double z_of(Confidence c) { return c == Confidence::p99 ? z_conf_99 : z_conf_95; }

// The main window's option buttons number the choices: 1 = 95 %, 2 = 99 %.
constexpr int conf_option_of(Confidence c) { return c == Confidence::p99 ? 2 : 1; }
constexpr Confidence confidence_of_option(int conf_option) {
    return conf_option == 2 ? Confidence::p99 : Confidence::p95;
}

// 95 or 99.
constexpr int confidence_percent(Confidence c) { return static_cast<int>(c); }

}  // namespace clearance
