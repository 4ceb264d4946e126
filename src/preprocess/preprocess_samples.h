#pragma once

#include "model/dataset.h"
#include "model/preprocessed_series.h"

namespace clearance {

// Second censoring step and logarithms, then optionally the monotonic regression, for every sample
// of every animal: pre_conc is the sample mean raised to the LOQ, pre_log_conc its natural log;
// with `monotonic` mono_work and mono_log_conc are filled and pre_conc becomes the back-transformed
// fit. Requires loq > 0 (the callers check it).
//
// pre_log_conc is always ln(pre_conc) of the stored value, so a concentration taken from pre_conc
// compares with its own log exactly (the back-transform exp(ln x) need not give x back).
void preprocess_samples(const Dataset& ds, PreprocessedSeries& series, bool monotonic);

}  // namespace clearance
