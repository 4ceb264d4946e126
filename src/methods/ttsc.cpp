#include "methods/ttsc.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <optional>
#include <unordered_set>

#include "methods/safe_times.h"
#include "numerics/noncentral_t.h"
#include "preprocess/monotonic_regression.h"
#include "preprocess/preprocess_samples.h"
#include "text/number_format.h"
#include "text/number_reader.h"
#include "model/shared_messages.h"
#include "model/dataset_checks.h"

namespace clearance {
namespace {

// Six decimals of 1/√12, the standard deviation of a time known only to the hour: a spread of
// identical safe times is never taken as tighter than that.
constexpr double min_sd_time = 0.288675;

// The progress sign moves this many blanks before it stops.
constexpr int progress_steps = 55;

const std::string one_moment = "one moment please";

const std::string too_few_animals_text = "at least 2 animals are needed for a tolerance limit!!!";

void refuse(Ui& ui, const std::string& text) { ui.message(text, program_message, MessageIcon::question); }

}  // namespace

std::string ttsc_input_refusal(const Dataset& ds) {
    if (ds.ntot < 1 || ds.conc_mean(1, 1) == 0) return select_data_file_message;
    if (!has_loq(ds)) return set_detection_limit_message;
    if (!has_mrl(ds)) return set_mrl_message;
    return "";
}

bool ttsc_inputs_ok(const Dataset& ds, Ui& ui) {
    const std::string refusal = ttsc_input_refusal(ds);
    if (refusal.empty()) return true;
    refuse(ui, refusal);
    return false;
}

bool ttsc_animals_ok(const Dataset& ds, Ui& ui) {
    if (ds.ntot >= 2) return true;
    refuse(ui, too_few_animals_text);
    return false;
}

void safe_times(const Dataset& ds, const PreprocessedSeries& series, TtscRecord& rec, double c, bool record_at_mrl,
                bool report_missing, Ui& ui) {
    const double log_c = std::log(c);
    for (int a = 1; a <= ds.ntot; ++a) {
        const int m = ds.n_samples(a);
        double last_exceedance = 0;
        for (int i = m; i >= 1; --i) {
            if (log_c < series.pre_log_conc(i, a)) {
                last_exceedance = ds.time_of_sample(a, i);
                break;
            }
        }
        double safe = 0;
        for (int i = 1; i <= m; ++i) {
            if (series.pre_log_conc(i, a) <= log_c && ds.time_of_sample(a, i) > last_exceedance) {
                safe = ds.time_of_sample(a, i);
                break;
            }
        }
        rec.ttsc_time(a) = safe;
        if (report_missing && safe == 0) {
            rec.no_safe_time = 1;
            ui.message("for animal: " + std::to_string(a) + " no safetime can be determined within time-frame",
                       application_title, MessageIcon::none);
        }
        if (record_at_mrl) rec.safe_time_at_mrl(a) = safe;
        // A missing time has no logarithm; 0 is what the log-scale limit counts it as, and it keeps
        // a value of an earlier concentration from standing in for it.
        rec.ttsc_log_time(a) = safe > 0 ? std::log(safe) : 0;
    }
}

double tolerance_quantile(int n, double z_conf, double animals_per_tank, Factor factor) {
    return tolerance_factor_parts(n, z_conf, n / animals_per_tank, factor == Factor::exact).t_quantile;
}

double tolerance_limit(TtscRecord& rec, int n, double t_quantile, bool log_scale) {
    double sum = 0;
    double sum_log = 0;
    for (int i = 1; i <= n; ++i) {
        sum += rec.ttsc_time(i);
        if (rec.ttsc_time(i) > 0) sum_log += rec.ttsc_log_time(i);
    }
    // Both means divide by all n animals, those without a safe time included.
    const double mean = sum / n;
    const double mean_log = sum_log / n;
    double ss = 0;
    double ss_log = 0;
    for (int i = 1; i <= n; ++i) {
        const double d = rec.ttsc_time(i) - mean;
        const double l = rec.ttsc_time(i) > 0 ? rec.ttsc_log_time(i) : 0.0;
        ss += d * d;
        ss_log += (l - mean_log) * (l - mean_log);
    }
    const double sd = std::sqrt(ss / (n - 1));
    const double sd_log = std::sqrt(ss_log / (n - 1));

    // On the log scale the floor is the same spread in time units near the mean time.
    const double min_sd = log_scale ? min_sd_time / std::exp(mean_log) : min_sd_time;
    const double used = log_scale ? sd_log : sd;
    rec.tol_sd = used <= min_sd ? min_sd : used;
    rec.t_quantile = t_quantile;
    rec.tol_mean = log_scale ? mean_log : mean;
    const double limit = rec.tol_mean + rec.t_quantile * rec.tol_sd / std::sqrt(static_cast<double>(n));
    return log_scale ? std::exp(limit) : limit;
}

void build_test_conc_list(const Dataset& ds, const PreprocessedSeries& series, TtscRecord& rec) {
    double c_last = 0;
    for (int a = 1; a <= ds.ntot; ++a) c_last = std::max(c_last, series.pre_conc(ds.n_samples(a), a));

    // Room for every entry the list can take for this dataset; cut to what it took below.
    int room = 2;
    for (int a = 1; a <= ds.ntot; ++a) room += ds.n_samples(a);
    rec.test_conc_.assign(static_cast<std::size_t>(std::min(room, TtscRecord::max_test_conc)) + 1, 0.0);
    rec.test_conc(1) = c_last;
    rec.test_conc(2) = ds.mrl;
    rec.n_test_conc = 2;
    // Distinct by their logs, as the samples are compared with a test concentration by logs.
    std::unordered_set<double> listed_logs{std::log(c_last), std::log(ds.mrl)};
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int i = 1; i <= ds.n_samples(a); ++i) {
            const double c = series.pre_conc(i, a);
            if (c < c_last || rec.n_test_conc >= TtscRecord::max_test_conc) continue;
            if (!listed_logs.insert(series.pre_log_conc(i, a)).second) continue;
            rec.test_conc(++rec.n_test_conc) = c;
        }
    }
    // A stable sort orders equal values as the neighbour-swapping sort does: only the unchecked
    // pair c_last and the MRL can be equal, and then the MRL comes second either way.
    std::stable_sort(rec.test_conc_.begin() + 1, rec.test_conc_.begin() + 1 + rec.n_test_conc);
    rec.test_conc_.resize(static_cast<std::size_t>(rec.n_test_conc) + 1);
    rec.wt_raw_.assign(rec.test_conc_.size(), 0.0);
    rec.wt_mono_.assign(rec.test_conc_.size(), 0.0);
}

void smooth_wt_list(TtscRecord& rec) {
    if (rec.wt_mono_.size() < static_cast<std::size_t>(rec.n_test_conc) + 1) rec.wt_mono_.resize(static_cast<std::size_t>(rec.n_test_conc) + 1);
    pool_adjacent_violators(rec.wt_mono_.data(), rec.n_test_conc);
}

namespace {

// The checks a run starts with; true when they refused it, with the refusal in r.
bool refused(const Dataset& ds, Method method, TtscResult& r, Ui& ui) {
    const std::string refusal = ttsc_input_refusal(ds);
    if (!refusal.empty()) {
        refuse(ui, refusal);
    } else if (!ttsc_animals_ok(ds, ui)) {
        r.clears_withdrawal_time = true;
    } else {
        return false;
    }
    r.outcome = {method, OutcomeKind::refused, 0, refusal.empty() ? too_few_animals_text : refusal};
    return true;
}

void set_withdrawal_time(TtscResult& r, double wt) {
    // A log-scale limit can pass the largest double when some time lies close to 0 (its log far
    // below the others); no withdrawal time is better than one that reads "Inf".
    if (!std::isfinite(wt)) {
        r.outcome.kind = OutcomeKind::no_safe_time;
        r.outcome.value = 0;
        return;
    }
    // The withdrawal time is the time as shown, to 3 decimals.
    r.outcome.kind = OutcomeKind::withdrawal_time;
    r.outcome.value = hash_rounded_value(wt, 3);
}

// An animal without a safe time at the MRL: no withdrawal time, and the status line says why.
void set_no_withdrawal_time(TtscResult& r) {
    r.outcome.kind = OutcomeKind::no_safe_time;
    r.outcome.value = 0;
    r.outcome.message = no_safe_time_status;
}

// The TTSC list, its limits and the withdrawal time, for a dataset that passed the checks. Nothing
// here speaks to the user, so a list computed once can be announced again (announce_ttsc).
void compute_ttsc(const Dataset& ds, const MethodOptions& o, TtscResult& result) {
    result.outcome.method = Method::ttsc;
    preprocess_samples(ds, result.series, o.monotonic);
    TtscRecord& rec = result.record;
    build_test_conc_list(ds, result.series, rec);

    const int n = ds.ntot;
    const bool log_scale = o.lognormal;
    const double q = tolerance_quantile(n, o);
    SafeTimeIndex safe_index(ds, result.series);
    for (int k = 1; k <= rec.n_test_conc; ++k) {
        const double c = rec.test_conc(k);
        fill_safe_times(safe_index, rec, c, c == ds.mrl);
        rec.wt_raw(k) = rec.wt_mono(k) = tolerance_limit(rec, n, q, log_scale);
    }
    for (int k = 1; k <= rec.n_test_conc; ++k)
        if (rec.test_conc(k) == ds.mrl) rec.mrl_index = k;
    smooth_wt_list(rec);

    set_withdrawal_time(result, rec.wt_mono(rec.mrl_index));
    // An animal that never gets down to the MRL would enter the limit with a safe time of 0 and
    // shorten the withdrawal time; like TSC, give no withdrawal time then. The list stays for the
    // views.
    for (int a = 1; a <= n; ++a) {
        if (rec.safe_time_at_mrl(a) == 0) {
            set_no_withdrawal_time(result);
            break;
        }
    }
}

// What the status line shows while a TTSC run works through its list: the progress sign moving
// with the first test concentrations, then the line cleared, or the reason for no withdrawal time.
void announce_ttsc(const TtscResult& result, Ui& ui) {
    ui.status("");
    std::string progress = one_moment;
    ui.status(progress);
    for (int k = 1; k <= result.record.n_test_conc && k <= progress_steps; ++k) {
        progress.insert(progress.begin(), ' ');
        ui.status(progress);
    }
    ui.status("");
    if (!result.outcome.message.empty()) ui.status(result.outcome.message);
}

}  // namespace

TtscResult run_ttsc(const Dataset& ds, const MethodOptions& o, Ui& ui) {
    TtscResult result;
    if (refused(ds, Method::ttsc, result, ui)) return result;
    compute_ttsc(ds, o, result);
    announce_ttsc(result, ui);
    return result;
}

void announce_ttsc_list(const TtscResult& list, Ui& ui) { announce_ttsc(list, ui); }

TtscResult run_tsc(const Dataset& ds, const MethodOptions& o, Ui& ui, TtscResult* ttsc_list) {
    // TSC first leaves the whole TTSC list, which the main plot draws as the raw curve. Its checks
    // are those of TTSC, asked again, so a refused TSC shows its message twice.
    TtscResult result = run_ttsc(ds, o, ui);
    if (result.outcome.refused()) {
        TtscResult again;
        if (refused(ds, Method::tsc, again, ui)) {
            result.outcome = again.outcome;
            result.clears_withdrawal_time = true;
            return result;
        }
    }
    if (ttsc_list) *ttsc_list = result;
    result.outcome = Outcome{Method::tsc, OutcomeKind::none, 0, ""};
    // The pre-processing is that of the TTSC part, under the same options.
    ui.status("");

    TtscRecord& rec = result.record;
    rec.no_safe_time = 0;
    safe_times(ds, result.series, rec, ds.mrl, true, true, ui);
    if (rec.no_safe_time == 1) {
        set_no_withdrawal_time(result);
        ui.status(no_safe_time_status);
    } else {
        set_withdrawal_time(result, tolerance_limit(rec, ds.ntot, o, o.lognormal));
    }
    return result;
}

}  // namespace clearance
