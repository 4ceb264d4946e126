#pragma once

#include <string>

#include "model/analysis_settings.h"
#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome.h"
#include "model/preprocessed_series.h"
#include "model/ttsc_record.h"
#include "model/ui.h"

namespace clearance {

// The status text of a run that found an animal without a safe time at the MRL.
inline const std::string no_safe_time_status = "for some/all animals no safetime was reached within time-frame";

// The input checks of TTSC and TSC, in order: a dataset, an LOQ, an MRL. The first failing check
// shows its message box and false is returned.
bool ttsc_inputs_ok(const Dataset& ds, Ui& ui);
// The message of the first failing input check, "" when all pass.
std::string ttsc_input_refusal(const Dataset& ds);
// At least two animals, checked after the inputs: a tolerance limit of one value has no degrees of
// freedom. Shows "at least 2 animals are needed for a tolerance limit!!!" when refused.
bool ttsc_animals_ok(const Dataset& ds, Ui& ui);

// Per-animal times to safe concentration at concentration c > 0: for each animal the first milking
// at or below c after the last milking above it, 0 when there is none. Writes ttsc_time and
// ttsc_log_time, and safe_time_at_mrl when record_at_mrl. With report_missing each animal without a
// safe time is named in a message box and no_safe_time is set to 1.
void safe_times(const Dataset& ds, const PreprocessedSeries& series, TtscRecord& rec, double c, bool record_at_mrl,
                bool report_missing, Ui& ui);

// The noncentral t quantile of a tolerance limit of n values (n >= 2) under the confidence and tank
// settings. It depends on nothing else, so a run computes it once for all its test concentrations.
double tolerance_quantile(int n, double z_conf, double animals_per_tank, Factor factor = Factor::specified);
inline double tolerance_quantile(int n, const MethodOptions& o) {
    return tolerance_quantile(n, o.z_conf(), o.animals_per_tank, o.factor);
}
inline double tolerance_quantile(int n, const AnalysisSettings& s) {
    return tolerance_quantile(n, s.z_conf, s.animals_per_tank, s.factor);
}

// One-sided upper tolerance limit of ttsc_time over animals 1..n (n >= 2), on the normal or the log
// scale; leaves tol_mean, tol_sd and t_quantile. On the log scale an animal without a safe time
// counts as ln t = 0, in the standard deviation as in the mean.
double tolerance_limit(TtscRecord& rec, int n, double t_quantile, bool log_scale);
inline double tolerance_limit(TtscRecord& rec, int n, const MethodOptions& o, bool log_scale) {
    return tolerance_limit(rec, n, tolerance_quantile(n, o), log_scale);
}

// The test concentrations of a TTSC run: c_last (the largest last concentration of any animal), the
// MRL, and every other distinct pre-processed concentration at or above c_last, sorted ascending.
// Writes test_conc and n_test_conc.
void build_test_conc_list(const Dataset& ds, const PreprocessedSeries& series, TtscRecord& rec);

// Makes wt_mono(1..n_test_conc) non-increasing by pooling adjacent violators (no logarithm).
void smooth_wt_list(TtscRecord& rec);

// What a TTSC or TSC run leaves.
struct TtscResult {
    Outcome outcome;
    // The TTSC list and the safe times; a run refused by a check leaves an empty list.
    TtscRecord record;
    PreprocessedSeries series;
    // Refused for too few animals, after the dataset passed its checks: no earlier withdrawal time
    // may seem to belong to it.
    bool clears_withdrawal_time = false;
};

// TTSC: the tolerance limit at every test concentration, made non-increasing; the withdrawal time
// is the smoothed limit at the MRL, shown to 3 decimals. No withdrawal time ("n.a.") when some
// animal never gets down to the MRL or the limit is not finite. Progress and the final status go
// to the status line.
TtscResult run_ttsc(const Dataset& ds, const MethodOptions& o, Ui& ui);

// TSC: the TTSC list first (the main plot draws it as the raw curve), then the tolerance limit of
// the safe times at the MRL; an animal without one is named in a message box.
// With ttsc_list the TTSC part's result is left there as well: the TTSC run of the same dataset
// and options that a Total Analysis makes next is that result (announce_ttsc_list).
TtscResult run_tsc(const Dataset& ds, const MethodOptions& o, Ui& ui, TtscResult* ttsc_list = nullptr);

// A TTSC run whose list was computed already (by TSC, from the same dataset and options): the
// status line shows what run_ttsc shows, and the list is the run's result.
void announce_ttsc_list(const TtscResult& list, Ui& ui);

}  // namespace clearance
