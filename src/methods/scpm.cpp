#include "methods/scpm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "methods/censored_ml.h"
#include "methods/censored_solver.h"
#include "numerics/noncentral_t.h"
#include "numerics/quantile_memo.h"
#include "preprocess/monotonic_regression.h"
#include "model/preprocessed_series.h"
#include "text/number_format.h"
#include "model/shared_messages.h"
#include "model/dataset_checks.h"

namespace clearance {
namespace {

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();
constexpr double time_point_diff_step = 0.1;

void refuse(Ui& ui, const std::string& text) { ui.message(text, program_message, MessageIcon::question); }

// Mean and standard deviation of the logs of values 1..n. Equal values give exactly their own log
// and a spread of exactly 0: the mean of n equal logs need not round back to that log, and a
// spread of 1e-16 would pass for the smallest positive one.
struct LogMoments {
    double mean = 0;
    double sd = no_value;
};
LogMoments log_moments(const std::vector<double>& v, int n) {
    LogMoments m;
    const double first = std::log(v[1]);
    bool all_equal = true;
    double sum = 0;
    for (int j = 1; j <= n; ++j) {
        const double l = std::log(v[j]);
        sum += l;
        if (l != first) all_equal = false;
    }
    if (all_equal) {
        m.mean = first;
        if (n >= 2) m.sd = 0;
        return m;
    }
    m.mean = sum / n;
    if (n < 2) return m;
    double squares = 0;
    for (int j = 1; j <= n; ++j) {
        const double d = m.mean - std::log(v[j]);
        squares += d * d;
    }
    m.sd = std::pow(squares / (n - 1), 0.5);
    return m;
}

void censored_time_point_fit(ScpmRecord& rec, int k, double loq, Ui& ui, Fits fits) {
    const int n = rec.scpm_n_at_time(k);
    // More values than the solver holds cannot arise from a dataset's capacity of animals unless
    // one animal repeats a time many times; the uncensored estimates then stand.
    if (n > CensoredObservations::capacity) return;
    CensoredObservations obs;
    obs.n = n;
    obs.loq = loq;
    for (int j = 1; j <= n; ++j) obs.y[j] = rec.scpm_value(k, j);
    const Theta theta0{0, rec.scpm_ln_mean(k), std::log(rec.scpm_sd_ln(k)), 0};
    const std::string prefix = "fitting time point: " + std::to_string(k) + "  loop:  ";
    const auto progress = [&](int iteration) { ui.status(prefix + std::to_string(iteration)); };
    FitRecord& record = rec.scpm_fit_record(k);
    record = {};
    record.fitted = 1;
    if (fits == Fits::ml) {
        const MlFit fit = fit_censored_ml(CensoredModel::time_point_model, obs, theta0, progress);
        record.deviance = fit.deviance;
        record.iterations = fit.iterations;
        record.converged = fit.converged() ? 1 : 0;
        record.gradient_norm = fit.gradient_norm;
        // Without a maximum (every quantified value equal to the LOQ, say) the estimates from the
        // values as they are stand; the record says the fit did not converge.
        if (!fit.converged()) {
            record.deviance = -2 * censored_log_likelihood(CensoredModel::time_point_model, obs, theta0);
            return;
        }
        rec.scpm_ln_mean(k) = fit.theta[1];
        rec.scpm_sd_ln(k) = std::exp(fit.theta[2]);
        return;
    }
    const CensoredFit fit =
        fit_censored(CensoredModel::time_point_model, obs, theta0, time_point_diff_step, progress);
    rec.scpm_ln_mean(k) = fit.theta[1];
    rec.scpm_sd_ln(k) = std::exp(fit.theta[2]);
    record.deviance = -2 * censored_log_likelihood(CensoredModel::time_point_model, obs, fit.theta);
    record.iterations = fit.iterations;
    record.converged = fit.outcome == FitOutcome::converged ? 1 : 0;
}

}  // namespace

std::string scpm_input_refusal(const Dataset& ds) {
    if (ds.conc_mean(1, 1) == 0 || ds.ntot < 1) return select_data_file_message;
    if (!has_loq(ds)) return set_detection_limit_message;
    if (!has_mrl(ds)) return set_mrl_message;
    return "";
}

bool scpm_inputs_ok(const Dataset& ds, Ui& ui) {
    const std::string refusal = scpm_input_refusal(ds);
    if (refusal.empty()) return true;
    refuse(ui, refusal);
    return false;
}

void scpm_working_series(const Dataset& ds, bool monotonic, ScpmRecord& rec) {
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s) rec.scpm_work_conc(a, s) = std::max(ds.conc_mean(a, s), ds.loq);
    if (!monotonic) return;

    auto scratch = std::make_unique<PreprocessedSeries>();
    int samples = 0;
    for (int a = 1; a <= ds.ntot; ++a) samples = std::max(samples, ds.n_samples(a));
    scratch->size_to(samples, ds.ntot);
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s) scratch->mono_work(s, a) = std::log(rec.scpm_work_conc(a, s));
    monotonic_regression(ds, *scratch);
    // Pooling only averages values that are all at least the LOQ; the bound keeps the rounding of
    // exp(mean of logs) from putting a value a hair below it, which would count as censored.
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            rec.scpm_work_conc(a, s) = std::max(std::exp(scratch->mono_log_conc(s, a)), ds.loq);
}

void scpm_gather(const Dataset& ds, ScpmRecord& rec) {
    int grid = 1;
    for (int a = 2; a <= ds.ntot; ++a)
        if (ds.n_samples(a) > ds.n_samples(grid)) grid = a;
    rec.grid_animal = grid;
    rec.n_scpm_times = std::min(ds.n_samples(grid), ScpmRecord::max_times);
    for (int k = 1; k <= rec.n_scpm_times; ++k) {
        const double t = ds.time_of_sample(grid, k);
        rec.scpm_time(k) = t;
        std::vector<double>& values = rec.scpm_value_[k];
        values.assign(1, 0.0);
        for (int a = 1; a <= ds.ntot; ++a)
            for (int s = 1; s <= ds.n_samples(a); ++s)
                if (ds.time_of_sample(a, s) == t) values.push_back(rec.scpm_work_conc(a, s));
        rec.scpm_n_at_time(k) = static_cast<int>(values.size()) - 1;
    }
}

void scpm_time_statistics(ScpmRecord& rec, double loq, Ui& ui, Fits fits) {
    const int times = rec.n_scpm_times;
    std::array<LogMoments, ScpmRecord::max_times + 1> m{};
    for (int k = 1; k <= times; ++k) m[k] = log_moments(rec.scpm_value_[k], rec.scpm_n_at_time(k));

    // A time point with a single value has no spread (NaN) and takes no part here.
    rec.scpm_min_sd = scpm_no_min_sd;
    for (int k = 1; k <= times; ++k)
        if (m[k].sd > 0 && m[k].sd <= rec.scpm_min_sd) rec.scpm_min_sd = m[k].sd;
    for (int k = 1; k <= times; ++k) {
        if (m[k].sd <= rec.scpm_min_sd) m[k].sd = rec.scpm_min_sd;
        rec.scpm_ln_mean(k) = m[k].mean;
        rec.scpm_sd_ln(k) = m[k].sd;
    }

    for (int k = 1; k <= times; ++k) {
        const int n = rec.scpm_n_at_time(k);
        int censored = 0;
        for (int j = 1; j <= n; ++j)
            if (rec.scpm_value(k, j) < loq) ++censored;
        if (censored == n) {
            rec.scpm_ln_mean(k) = std::log(0.5 * loq);
            if (n >= 2) rec.scpm_sd_ln(k) = rec.scpm_min_sd;
        } else if (censored > 0) {
            censored_time_point_fit(rec, k, loq, ui, fits);
        }
    }
}

void scpm_tolerance_limits(ScpmRecord& rec, const MethodOptions& o) {
    // Time points with the same number of values share their factor.
    QuantileMemo quantiles(o.factor == Factor::exact);
    for (int k = 1; k <= rec.n_scpm_times; ++k) {
        const int n = rec.scpm_n_at_time(k);
        if (!rec.scpm_has_limit(k)) {
            rec.scpm_ln_tol(k) = no_value;
            continue;
        }
        const double q = quantiles.factor(n, o.z_conf(), n / o.animals_per_tank).t_quantile;
        rec.scpm_ln_tol(k) = rec.scpm_ln_mean(k) + rec.scpm_sd_ln(k) * q / std::sqrt(static_cast<double>(n));
    }
}

Outcome scpm_withdrawal_time(ScpmRecord& rec, double mrl, Ui& ui) {
    const double ln_mrl = std::log(mrl);

    rec.scpm_last_unsafe_time = 0;
    for (int k = 1; k <= rec.n_scpm_times; ++k)
        if (rec.scpm_has_limit(k) && rec.scpm_ln_tol(k) > ln_mrl) rec.scpm_last_unsafe_time = rec.scpm_time(k);

    double wt = 0;
    for (int k = 1; k <= rec.n_scpm_times; ++k) {
        if (rec.scpm_has_limit(k) && rec.scpm_time(k) > rec.scpm_last_unsafe_time && rec.scpm_ln_tol(k) <= ln_mrl) {
            wt = rec.scpm_time(k);
            break;
        }
    }

    Outcome out;
    out.method = Method::scpm;
    ui.status("");
    if (wt == 0) {
        out.kind = OutcomeKind::unsafe_to_end;
        out.value = rec.scpm_last_unsafe_time;
        out.message = scpm_no_safe_time_status;
        ui.status(scpm_no_safe_time_status);
    } else {
        out.kind = OutcomeKind::withdrawal_time;
        out.value = wt;
    }
    return out;
}

ScpmResult run_scpm(const Dataset& ds, const MethodOptions& o, Ui& ui) {
    ScpmResult result;
    if (!scpm_inputs_ok(ds, ui)) {
        result.outcome = {Method::scpm, OutcomeKind::refused, 0, scpm_input_refusal(ds)};
        return result;
    }
    ScpmRecord& rec = result.record;
    scpm_working_series(ds, o.monotonic, rec);
    scpm_gather(ds, rec);
    scpm_time_statistics(rec, ds.loq, ui, o.fits);
    scpm_tolerance_limits(rec, o);
    result.outcome = scpm_withdrawal_time(rec, ds.mrl, ui);
    return result;
}

}  // namespace clearance
