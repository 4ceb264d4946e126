#pragma once

#include <string>

#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome.h"
#include "model/scpm_record.h"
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
// The message of the first failing input check, "" when all pass.
std::string scpm_input_refusal(const Dataset& ds);

// scpm_work_conc of every sample: the sample mean raised to the LOQ, and with `monotonic` the
// non-increasing fit of its logs per animal, back-transformed and never below the LOQ. Uses a
// scratch series of its own, so the session's pre-processed series are left as they are.
void scpm_working_series(const Dataset& ds, bool monotonic, ScpmRecord& rec);

// The time points (the sampling times of the first animal with the most samples) and the working
// concentrations of every sample taken exactly at one of them. Writes grid_animal, n_scpm_times,
// scpm_time, scpm_n_at_time and scpm_value.
void scpm_gather(const Dataset& ds, ScpmRecord& rec);

// scpm_ln_mean, scpm_sd_ln and scpm_min_sd from the gathered values, with the censored fit where
// some values lie below the LOQ (by `fits`: the maximum-likelihood or the classic solver); the
// fit's iterations show on the status line and its figures stay in scpm_fit_record.
void scpm_time_statistics(ScpmRecord& rec, double loq, Ui& ui, Fits fits);

// scpm_ln_tol of every time point with at least two values.
void scpm_tolerance_limits(ScpmRecord& rec, const MethodOptions& o);

// scpm_last_unsafe_time and the outcome from the limits and the MRL: the first time point after
// the last unsafe one whose limit is at or below the MRL, or unsafe to the end of the sampling
// with the last unsafe time. Sets the status line.
Outcome scpm_withdrawal_time(ScpmRecord& rec, double mrl, Ui& ui);

struct ScpmResult {
    Outcome outcome;
    ScpmRecord record;
};

// SCPM: a tolerance limit of the log concentrations at each sampling time point, after the
// censored fit where some values lie below the LOQ; only `monotonic` of the pre-processing applies.
ScpmResult run_scpm(const Dataset& ds, const MethodOptions& o, Ui& ui);

}  // namespace clearance
