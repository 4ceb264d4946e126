#pragma once

#include "model/fit_choices.h"

namespace clearance {

// Analysis and display settings shared by every command.
struct AnalysisSettings {
    double tmax = 50;
    double scale_cmax = 0;
    double animals_per_tank = 1;
    int conf_option = 1;  // 1 = 95 %, 2 = 99 %
    double z_conf = 1.6449;
    int use_monotonic = 0;  // +1 / -1 once a method has run
    int use_lognormal = 0;  // +1 / -1 once a method has run
    double wt_result = 0;
    Fits fits = Fits::ml;               // censored fits of SCPM and SCLR
    Factor factor = Factor::specified;  // tolerance factor of every method
};

inline constexpr double z_conf_95 = 1.6449;
inline constexpr double z_conf_99 = 2.32635;

}  // namespace clearance
