#pragma once

#include "model/confidence.h"
#include "model/fit_choices.h"

namespace clearance {

// Analysis and display settings shared by every command.
struct AnalysisSettings {
    double tmax = 50;
    double scale_cmax = 0;
    double animals_per_tank = 1;
    // The option buttons' choice (1 = 95 %, 2 = 99 %) and its z, set together by choose_confidence.
    int conf_option = 1;
    double z_conf = z_conf_95;
    int use_monotonic = 0;  // +1 / -1 once a method has run
    int use_lognormal = 0;  // +1 / -1 once a method has run
    double wt_result = 0;
    Fits fits = Fits::ml;               // censored fits of SCPM and SCLR
    Factor factor = Factor::specified;  // tolerance factor of every method
};

}  // namespace clearance
