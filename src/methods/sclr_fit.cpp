#include "methods/sclr_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "methods/censored_ml.h"
#include "methods/sclr_tolerance.h"
#include "model/shared_messages.h"
#include "model/dataset_checks.h"

namespace clearance {
namespace {

const std::string too_few_points_text =
    "fitting is not possible!!!, less then 3 points larger then LOQ, this animal will be excluded from SCLR, "
    "analysis will continue";
const std::string fit_failed_text =
    "fitting was not possible!!!, this animal will be excluded from SCLR, analysis will continue";
const std::string slope_zero_text =
    "slope zero fitting was not possible!!!, this animal will be excluded from SCLR, analysis will continue";
const std::string slope_steep_text =
    "slope too steep fitting was not possible!!!, this animal will be excluded from SCLR, analysis will continue";

const std::string one_time_text =
    "fitting was not possible!!!, every quantified value lies at one time, so the likelihood has no maximum, "
    "this animal will be excluded from SCLR, analysis will continue";
const std::string unbounded_text =
    "fitting was not possible!!!, the likelihood has no maximum (it grows without bound as the spread "
    "shrinks), this animal will be excluded from SCLR, analysis will continue";

// Attempts run with h = 1, 1/2, ..., 2^-14: the step is halved while it is still above this.
constexpr double smallest_retried_step = 1e-4;

void exclude_animal(SclrRecord& r, Ui& ui, int a, SclrExclusion why, const std::string& text) {
    ui.message(text, program_message, MessageIcon::question);
    r.sclr_exclusion(a) = why;
    r.attempt = 1;
    r.n_excluded += 1;
    r.sclr_slope(a) = 0;
}

void exclude_by_slope(SclrRecord& r, Ui& ui, int a) {
    switch (sclr_slope_verdict(r.sclr_slope(a))) {
    case SclrSlopeVerdict::slope_zero: exclude_animal(r, ui, a, SclrExclusion::slope_zero, slope_zero_text); break;
    case SclrSlopeVerdict::too_steep: exclude_animal(r, ui, a, SclrExclusion::too_steep, slope_steep_text); break;
    case SclrSlopeVerdict::accepted: break;
    }
}

bool all_finite(const Theta& theta) {
    return std::isfinite(theta[1]) && std::isfinite(theta[2]) && std::isfinite(theta[3]);
}

void fit_animal_with_attempts(const Dataset& ds, SclrRecord& r, Ui& ui, int a) {
    r.attempt = 1;
    r.fit_failed = -1;
    r.sclr_exclusion(a) = SclrExclusion::none;
    r.sclr_fit_record(a) = {};
    double h = 1;
    for (;;) {
        if (sclr_points_above_loq(ds, a) < 3) {
            exclude_animal(r, ui, a, SclrExclusion::too_few_points, too_few_points_text);
            return;
        }
        fit_sclr_animal(ds, r, ui, a, h, r.attempt);
        if (r.fit_failed == 1 && h > smallest_retried_step) {
            r.attempt += 1;
            h /= 2;
            r.fit_failed = -1;
            continue;
        }
        if (r.fit_failed == 1) {
            exclude_animal(r, ui, a, SclrExclusion::fit_failed, fit_failed_text);
            return;
        }
        exclude_by_slope(r, ui, a);
        return;
    }
}

// The maximum-likelihood fit needs no difference step, so one attempt decides: the likelihood is
// concave in the parametrisation the solver uses, and any finite start reaches its maximum.
void fit_animal_ml(const Dataset& ds, SclrRecord& r, Ui& ui, int a) {
    r.attempt = 1;
    r.fit_failed = -1;
    r.sclr_exclusion(a) = SclrExclusion::none;
    r.sclr_fit_record(a) = {};
    if (sclr_points_above_loq(ds, a) < 3) {
        exclude_animal(r, ui, a, SclrExclusion::too_few_points, too_few_points_text);
        return;
    }
    const std::string animal_text = "fitting animal: " + std::to_string(a) + "  loop:  ";
    ui.progress("ATTEMPT: 1");
    ui.status(animal_text + std::to_string(r.last_iteration));
    const auto store = [&](const Theta& theta) {
        if (!all_finite(theta)) return;
        r.sclr_c0(a) = theta[1];
        r.sclr_slope(a) = theta[2];
        r.sclr_ln_s(a) = theta[3];
    };

    const SclrStart start = sclr_initial_estimates(ds, a);
    const CensoredObservations obs = sclr_observations(ds, a);
    bool any_censored = false;
    for (int j = 1; j <= obs.n; ++j)
        if (obs.y[j] < obs.loq) any_censored = true;
    if (!any_censored) {
        // Without censored replicates the least-squares line is kept as the fit, as with the
        // classic solver; a line that cannot be drawn excludes the animal the same way.
        if (start.fault) {
            exclude_animal(r, ui, a, SclrExclusion::fit_failed, fit_failed_text);
            return;
        }
        const Theta theta0{0, std::exp(start.a0), -start.b0, start.ln_s0};
        store(theta0);
        FitRecord& rec = r.sclr_fit_record(a);
        rec.deviance = -2 * censored_log_likelihood(CensoredModel::depletion_model, obs, theta0);
        rec.converged = 1;
        exclude_by_slope(r, ui, a);
        return;
    }

    // A start without a spread (the quantified values on one line) is left to the solver, which
    // replaces what is not a point by one of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Theta theta0 = start.fault ? Theta{0, std::exp(start.a0), -start.b0, nan}
                                     : Theta{0, std::exp(start.a0), -start.b0, start.ln_s0};
    const MlFit fit = fit_censored_ml(CensoredModel::depletion_model, obs, theta0, [&](int iteration) {
        r.last_iteration = iteration;
        ui.status(animal_text + std::to_string(iteration));
    });
    FitRecord& rec = r.sclr_fit_record(a);
    rec.fitted = 1;
    rec.deviance = fit.deviance;
    rec.iterations = fit.iterations;
    rec.converged = fit.converged() ? 1 : 0;
    rec.gradient_norm = fit.gradient_norm;
    store(fit.theta);
    switch (fit.status) {
    case MlStatus::no_maximum:
        exclude_animal(r, ui, a, SclrExclusion::no_maximum,
                       fit.why == NoMaximum::one_time ? one_time_text : unbounded_text);
        return;
    case MlStatus::not_converged: exclude_animal(r, ui, a, SclrExclusion::fit_failed, fit_failed_text); return;
    case MlStatus::converged: break;
    }
    exclude_by_slope(r, ui, a);
}

void fitting_loop(const Dataset& ds, const MethodOptions& o, SclrRecord& r, Ui& ui) {
    r.n_excluded = 0;
    r.sclr_fits = o.fits;
    for (int a = 1; a <= ds.ntot; ++a) {
        if (o.fits == Fits::ml)
            fit_animal_ml(ds, r, ui, a);
        else
            fit_animal_with_attempts(ds, r, ui, a);
    }
    ui.status("done fitting!!!! ");
    ui.progress("");
    r.sclr_fitted = 1;
}

}  // namespace

SclrSlopeVerdict sclr_slope_verdict(double slope) {
    // One verdict an animal: a rate below the floor is not tested for steepness as well, since
    // excluding the animal has already made it 0. NaN counts as no rate at all.
    if (!(slope >= 0.001)) return SclrSlopeVerdict::slope_zero;
    if (std::abs(slope) > 100) return SclrSlopeVerdict::too_steep;
    return SclrSlopeVerdict::accepted;
}

CensoredObservations sclr_observations(const Dataset& ds, int a) {
    CensoredObservations obs;
    obs.loq = ds.loq;
    for (int s = 1; s <= ds.n_samples(a); ++s) {
        for (int r = 1; r <= ds.n_repl(a, s); ++r) {
            // A dataset holds at most 50 x 3 replicates per animal, well inside the solver's room;
            // the guard only keeps a corrupt count from writing past it.
            if (obs.n == CensoredObservations::capacity) return obs;
            obs.n += 1;
            obs.x[obs.n] = ds.sample_time(a, s, r);
            obs.y[obs.n] = ds.sample_conc(a, s, r);
        }
    }
    return obs;
}

int sclr_points_above_loq(const Dataset& ds, int a) {
    int n = 0;
    for (int s = 1; s <= ds.n_samples(a); ++s)
        for (int r = 1; r <= ds.n_repl(a, s); ++r)
            if (ds.sample_conc(a, s, r) > ds.loq) ++n;
    return n;
}

SclrStart sclr_initial_estimates(const Dataset& ds, int a) {
    SclrStart start;
    const CensoredObservations obs = sclr_observations(ds, a);
    const int n_all = obs.n;

    int nq = 0;
    int last = 0;
    for (int j = 1; j <= n_all; ++j) {
        if (obs.y[j] >= obs.loq) {
            ++nq;
            last = j;
        }
    }
    // The first censored replicate after the last quantified one anchors the line where the
    // residue disappears below the LOQ, with its stored (unreliable but informative) value.
    const int extra = (nq < n_all && last < n_all) ? last + 1 : 0;
    const auto in_set = [&](int j) { return obs.y[j] >= obs.loq || j == extra; };

    // The logarithms serve the sums and the spread alike; each is taken once.
    std::array<double, CensoredObservations::capacity + 1> ln_y;
    for (int j = 1; j <= n_all; ++j)
        if (in_set(j)) ln_y[j] = std::log(obs.y[j]);

    double n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
    double x_low = 0, x_high = 0;
    for (int j = 1; j <= n_all; ++j) {
        if (!in_set(j)) continue;
        const double x = obs.x[j];
        const double ly = ln_y[j];
        if (n == 0) x_low = x_high = x;
        x_low = std::min(x_low, x);
        x_high = std::max(x_high, x);
        n += 1;
        sx += x;
        sy += ly;
        sxy += x * ly;
        sxx += x * x;
    }
    const double denominator = n * sxx - sx * sx;
    // All points at one time give no slope; rounding can leave the denominator a hair off zero
    // then, so the times themselves are compared.
    if (n < 2 || x_low == x_high || denominator == 0) {
        start.fault = true;
        return start;
    }
    start.b0 = (n * sxy - sx * sy) / denominator;
    start.a0 = (sxx * sy - sx * sxy) / denominator;

    double ss = 0;
    for (int j = 1; j <= n_all; ++j) {
        if (!in_set(j)) continue;
        const double e = ln_y[j] - (start.a0 + start.b0 * obs.x[j]);
        ss += e * e;
    }
    if (!(ss > 0)) {
        start.fault = true;  // the logarithm of a zero spread
        return start;
    }
    start.ln_s0 = std::log(std::pow(ss / (n - 1), 0.5));
    if (start.ln_s0 < -6) start.ln_s0 = -6;
    if (!std::isfinite(start.a0) || !std::isfinite(start.b0) || !std::isfinite(start.ln_s0)) start.fault = true;
    return start;
}

void fit_sclr_animal(const Dataset& ds, SclrRecord& r, Ui& ui, int a, double h, int attempt) {
    const std::string animal_text = "fitting animal: " + std::to_string(a) + "  loop:  ";
    ui.progress("ATTEMPT: " + std::to_string(attempt));
    ui.status(animal_text + std::to_string(r.last_iteration));

    const auto store = [&](const Theta& theta) {
        if (!all_finite(theta)) return;
        r.sclr_c0(a) = theta[1];
        r.sclr_slope(a) = theta[2];
        r.sclr_ln_s(a) = theta[3];
    };

    const SclrStart start = sclr_initial_estimates(ds, a);
    if (start.fault) {
        r.fit_failed = 1;
        return;
    }
    const Theta theta0{0, std::exp(start.a0), -start.b0, start.ln_s0};
    const CensoredObservations obs = sclr_observations(ds, a);
    if (deviance(CensoredModel::depletion_model, obs, theta0).fault) {
        r.fit_failed = 1;
        store(theta0);
        return;
    }

    bool any_censored = false;
    for (int j = 1; j <= obs.n; ++j)
        if (obs.y[j] < obs.loq) any_censored = true;
    if (!any_censored) {
        // Without censored replicates the least-squares line is kept as the fit.
        store(theta0);
        r.sclr_fit_record(a) = {};
        r.sclr_fit_record(a).deviance = -2 * censored_log_likelihood(CensoredModel::depletion_model, obs, theta0);
        r.sclr_fit_record(a).converged = 1;
        return;
    }

    const CensoredFit fit =
        fit_censored(CensoredModel::depletion_model, obs, theta0, h, [&](int iteration) {
            r.last_iteration = iteration;
            ui.status(animal_text + std::to_string(iteration));
        });
    FitRecord& rec = r.sclr_fit_record(a);
    rec = {};
    rec.fitted = 1;
    rec.deviance = -2 * censored_log_likelihood(CensoredModel::depletion_model, obs, fit.theta);
    rec.iterations = fit.iterations;
    rec.converged = fit.outcome == FitOutcome::converged ? 1 : 0;
    // A zero pivot or an overflow in the normal equations ends the solver without a deviance
    // fault; for a depletion fit it is as much a failed attempt as one.
    const bool no_step = fit.outcome == FitOutcome::singular || fit.outcome == FitOutcome::fault;
    if (fit.fit_failed == 1 || no_step || !all_finite(fit.theta)) r.fit_failed = 1;
    store(fit.theta);
}

std::string sclr_input_refusal(const Dataset& ds) {
    if (ds.ntot < 1) return select_data_file_message;
    if (!has_loq(ds)) return set_detection_limit_message;
    if (!has_cv_method(ds)) return set_cv_method_message;
    if (!has_mrl(ds)) return set_mrl_message;
    if (ds.conc_mean(1, 1) == 0) return select_data_file_message;
    return "";
}

SclrResult run_sclr(const Dataset& ds, const MethodOptions& o, const SclrRecord& previous, Ui& ui) {
    SclrResult result;
    result.record = previous;
    if (const std::string refusal = sclr_input_refusal(ds); !refusal.empty()) {
        ui.message(refusal, program_message, MessageIcon::question);
        result.outcome = {Method::sclr, OutcomeKind::refused, 0, refusal};
        return result;
    }

    SclrRecord& r = result.record;
    // Fits made with the other solver are not this run's fits.
    if (r.sclr_fitted < 1 || r.sclr_fits != o.fits) fitting_loop(ds, o, r, ui);

    // Another method may have reset the count while the fits were kept; the zero slopes still
    // mark the excluded animals.
    if (r.n_excluded == 0) {
        for (int a = 1; a <= ds.ntot; ++a)
            if (r.sclr_slope(a) == 0) r.n_excluded += 1;
    }

    result.outcome = sclr_tolerance_stage(ds, o, r, ui);
    return result;
}

}  // namespace clearance
