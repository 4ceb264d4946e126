#pragma once

#include "model/analysis_settings.h"

namespace clearance {

// Everything a method reads besides the dataset: the pre-processing variant, the confidence and
// the tank. The shell fills it from the check boxes and the Set commands.
struct MethodOptions {
    bool monotonic = true;  // monotonic regression of each animal's series
    bool lognormal = true;  // tolerance limits on the log scale (TTSC, TSC)
    int conf_option = 1;    // 1 = 95 %, 2 = 99 %
    double z_conf = z_conf_95;
    double animals_per_tank = 1;
    double tmax = 50;  // time frame of the SCLR search
    Fits fits = Fits::ml;
    Factor factor = Factor::specified;
};

}  // namespace clearance
