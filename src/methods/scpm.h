#pragma once

#include <string>

#include "model/dataset.h"
#include "model/scpm_record.h"
#include "model/analysis_settings.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// Status text of a run whose limits never stay at or below the MRL.
inline const std::string scpm_no_safe_time_status =
    "no consistent safe-concentration reached during sampling period!!!!";

// Below this every positive standard deviation is taken as the smallest; it is also what every
// time point gets when none has a positive standard deviation.
inline constexpr double scpm_no_min_sd = 1e11;

// The input checks, in order: a dataset, an LOQ, an MRL. The first failing check shows its
// message box and false is returned.
bool scpm_inputs_ok(const Dataset& ds, Ui& ui);

// scpm_work_conc of every sample: the sample mean raised to the LOQ, and with `monotonic` the
// non-increasing fit of its logs per animal, back-transformed and never below the LOQ. Uses a
// scratch series of its own, so the session's pre-processed series are left as they are.
void scpm_working_series(const Dataset& ds, bool monotonic, ScpmRecord& rec);

// The time points (the sampling times of the first animal with the most samples) and the working
// concentrations of every sample taken exactly at one of them. Writes grid_animal, n_scpm_times,
// scpm_time, scpm_n_at_time and scpm_value.
void scpm_gather(const Dataset& ds, ScpmRecord& rec);

// scpm_ln_mean, scpm_sd_ln and scpm_min_sd from the gathered values, with the censored fit where
// some values lie below the LOQ; the fit's iterations show on the status line.
void scpm_time_statistics(ScpmRecord& rec, double loq, Ui& ui);

// scpm_ln_tol of every time point with at least two values.
void scpm_tolerance_limits(ScpmRecord& rec, const AnalysisSettings& settings);

// scpm_last_unsafe_time, wt_result, wt_text and the status line from the limits and the MRL.
void scpm_withdrawal_time(Session& s, Ui& ui);

// Analysis > "SCMP": reads the monotonic check box, the dataset and the settings; writes the SCPM
// record, use_monotonic, wt_text, wt_result, method_text, n_excluded = 0, sclr_ok = -1 and
// plot_ready = 1. The caller redraws the main plot.
void run_scpm(Session& s, Ui& ui);

}  // namespace clearance
