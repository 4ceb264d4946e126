#pragma once

#include "model/confidence.h"
#include "model/fit_choices.h"

namespace clearance {

// Everything a method reads besides the dataset: the pre-processing variant, the confidence and
// the tank. The shell fills it from the check boxes and the Set commands.
struct MethodOptions {
    bool monotonic = true;  // monotonic regression of each animal's series
    bool lognormal = true;  // tolerance limits on the log scale (TTSC, TSC)
    Confidence confidence = Confidence::p95;
    double animals_per_tank = 1;
    double tmax = 50;  // time frame of the SCLR search
    Fits fits = Fits::ml;
    Factor factor = Factor::specified;

    double z_conf() const { return z_of(confidence); }
};

}  // namespace clearance
