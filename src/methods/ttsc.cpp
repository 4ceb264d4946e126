#include "methods/ttsc.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "numerics/noncentral_t.h"
#include "preprocess/monotonic_regression.h"
#include "preprocess/preprocess_samples.h"
#include "text/number_format.h"
#include "text/number_reader.h"

namespace clearance {
namespace {

// Six decimals of 1/√12, the standard deviation of a time known only to the hour: a spread of
// identical safe times is never taken as tighter than that.
constexpr double min_sd_time = 0.288675;

// The progress sign moves this many blanks before it stops.
constexpr int progress_steps = 55;

const std::string one_moment = "one moment please";

void refuse(Ui& ui, const std::string& text) { ui.message(text, program_message, MessageIcon::question); }

}  // namespace

bool ttsc_inputs_ok(const Dataset& ds, Ui& ui) {
    if (ds.ntot < 1 || ds.conc_mean(1, 1) == 0) {
        refuse(ui, "select a data file!!!");
        return false;
    }
    // Written as "not above 0" so that a value that is no number at all is refused as well.
    if (!(ds.loq > 0)) {
        refuse(ui, "set a detection limit!!!");
        return false;
    }
    if (!(ds.mrl > 0)) {
        refuse(ui, "set an MRL!!!");
        return false;
    }
    return true;
}

bool ttsc_animals_ok(const Dataset& ds, Ui& ui) {
    if (ds.ntot >= 2) return true;
    refuse(ui, "at least 2 animals are needed for a tolerance limit!!!");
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

double tolerance_quantile(int n, const AnalysisSettings& settings) {
    const double delta = settings.z_conf * std::sqrt(n / settings.animals_per_tank);
    return noncentral_t_quantile(n - 1, delta, settings.z_conf);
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
}

void smooth_wt_list(TtscRecord& rec) { pool_adjacent_violators(rec.wt_mono_.data(), rec.n_test_conc); }

namespace {

// The checks a run starts with. A refusal for too few animals also clears wt_result, since the
// dataset is there and no result may seem to belong to it.
bool inputs_ok(Session& s, Ui& ui) {
    if (!ttsc_inputs_ok(s.dataset, ui)) return false;
    if (!ttsc_animals_ok(s.dataset, ui)) {
        s.settings.wt_result = 0;
        return false;
    }
    return true;
}

void begin_run(Session& s, Ui& ui, const std::string& method) {
    s.settings.use_monotonic = s.controls.monotonic_checked ? 1 : -1;
    s.settings.use_lognormal = s.controls.lognormal_checked ? 1 : -1;
    s.shell.method_text = method;
    ui.status("");
    s.sclr.sclr_ok = -1;
    s.sclr.n_excluded = 0;
    s.settings.wt_result = 0;
    preprocess_samples(s.dataset, s.series, s.settings.use_monotonic == 1);
}

void show_withdrawal_time(Session& s, double wt) {
    // A log-scale limit can pass the largest double when some time lies close to 0 (its log far
    // below the others); no withdrawal time is better than one that reads "Inf".
    if (!std::isfinite(wt)) {
        s.shell.wt_text = "n.a.";
        s.settings.wt_result = 0;
        return;
    }
    s.shell.wt_text = format_3(wt);
    s.settings.wt_result = text_value(s.shell.wt_text);
}

void show_no_withdrawal_time(Session& s, Ui& ui) {
    s.shell.wt_text = "n.a.";
    s.settings.wt_result = 0;
    ui.status(no_safe_time_status);
}

}  // namespace

void run_ttsc(Session& s, Ui& ui) {
    TtscRecord& rec = s.ttsc;
    s.shell.wt_text.clear();
    s.shell.method_text.clear();
    rec.n_test_conc = 0;
    rec.mrl_index = 0;
    s.sclr.n_excluded = 0;
    if (!inputs_ok(s, ui)) return;
    begin_run(s, ui, "TTSC");

    const Dataset& ds = s.dataset;
    build_test_conc_list(ds, s.series, rec);

    const int n = ds.ntot;
    const bool log_scale = s.settings.use_lognormal == 1;
    const double q = tolerance_quantile(n, s.settings);
    std::string progress = one_moment;
    ui.status(progress);
    for (int k = 1; k <= rec.n_test_conc; ++k) {
        if (k <= progress_steps) {
            progress.insert(progress.begin(), ' ');
            ui.status(progress);
        }
        const double c = rec.test_conc(k);
        safe_times(ds, s.series, rec, c, c == ds.mrl, false, ui);
        rec.wt_raw(k) = rec.wt_mono(k) = tolerance_limit(rec, n, q, log_scale);
    }
    for (int k = 1; k <= rec.n_test_conc; ++k)
        if (rec.test_conc(k) == ds.mrl) rec.mrl_index = k;
    smooth_wt_list(rec);

    show_withdrawal_time(s, rec.wt_mono(rec.mrl_index));
    ui.status("");
    // An animal that never gets down to the MRL would enter the limit with a safe time of 0 and
    // shorten the withdrawal time; like TSC, give no withdrawal time then. The list stays for the
    // views.
    for (int a = 1; a <= n; ++a) {
        if (rec.safe_time_at_mrl(a) == 0) {
            show_no_withdrawal_time(s, ui);
            break;
        }
    }
    s.shell.plot_ready = 1;
}

void run_tsc(Session& s, Ui& ui) {
    // TSC first leaves the whole TTSC list, which the main plot draws as the raw curve.
    run_ttsc(s, ui);

    s.shell.wt_text.clear();
    s.shell.method_text.clear();
    s.settings.wt_result = 0;
    if (!inputs_ok(s, ui)) return;
    begin_run(s, ui, "TSC");

    TtscRecord& rec = s.ttsc;
    rec.no_safe_time = 0;
    safe_times(s.dataset, s.series, rec, s.dataset.mrl, true, true, ui);
    if (rec.no_safe_time == 1)
        show_no_withdrawal_time(s, ui);
    else
        show_withdrawal_time(s, tolerance_limit(rec, s.dataset.ntot, s.settings, s.settings.use_lognormal == 1));
    s.shell.plot_ready = 1;
}

}  // namespace clearance
