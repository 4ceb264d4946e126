#include "methods/sclr_tolerance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "numerics/noncentral_t.h"
#include "numerics/quantile_memo.h"
#include "text/number_format.h"

namespace clearance {
namespace {

const std::string not_enough_fits_text = "linear regression method not applicable!!  (not enough good fits)";
const std::string never_below_text = "linear regression method not applicable!!  (tolerance never below MRL)";
const std::string variance_undefined_text =
    "linear regression method not applicable!!  (tolerance variance undefined)";

int animals_in(const Dataset& ds) { return std::clamp(ds.ntot, 0, Dataset::L::max_animals); }

bool used(const SclrRecord& r, int a) { return r.sclr_slope(a) != 0; }

// Analytical variance of the pooled replicates of the used animals over the replicate degrees
// of freedom of the whole dataset; nothing when those degrees of freedom are none.
std::optional<double> replicated_analytical_variance(const Dataset& ds, SclrRecord& r) {
    double ss = 0;
    double dof = 0;
    for (int a = 1; a <= animals_in(ds); ++a) {
        if (used(r, a)) ss += sclr_replicate_variance(ds, r, a);
        dof += ds.n_obs(a) - ds.n_samples(a);
    }
    const double var = ss / dof;
    if (!(dof > 0) || !std::isfinite(var)) return std::nullopt;
    return var;
}

void mean_curve(const Dataset& ds, SclrRecord& r) {
    const int n = ds.ntot - r.n_excluded;
    double sum_c0 = 0;
    double sum_slope = 0;
    for (int a = 1; a <= animals_in(ds); ++a) {
        if (!used(r, a)) continue;
        sum_c0 += r.sclr_c0(a);
        sum_slope += r.sclr_slope(a);
    }
    r.sclr_mean_c0 = sum_c0 / n;
    r.sclr_mean_slope = sum_slope / n;
}

}  // namespace

double SclrTolerance::log_limit() const { return m + q * std::sqrt(s2 / n_used); }

double SclrTolerance::concentration() const { return std::exp(log_limit()); }

int sclr_animals_used(const Dataset& ds, const SclrRecord& r) {
    int n = 0;
    for (int a = 1; a <= animals_in(ds); ++a)
        if (used(r, a)) ++n;
    return n;
}

SclrTolerance sclr_tolerance_at(const Dataset& ds, const SclrRecord& r, double animals_per_tank, double z_conf,
                                double t) {
    // Single-replicate data take the analytical variance from the CV in force now.
    const double analytical_var = ds.repl == 1 ? ds.cv_method * ds.cv_method : r.sclr_analytical_var;

    SclrTolerance tol;
    tol.n_used = ds.ntot - r.n_excluded;
    // The variances are those of the last stage; they fit the current fits only while the
    // stage found them defined and the count of used animals still agrees.
    if (r.variances_ready != 1 || tol.n_used < 3 || sclr_animals_used(ds, r) != tol.n_used) return tol;
    const int n = tol.n_used;
    const int ntot = animals_in(ds);

    std::array<double, Dataset::L::max_animals + 1> p;
    double sum_p = 0;
    for (int a = 1; a <= ntot; ++a) {
        if (!used(r, a)) continue;
        p[a] = std::log(r.sclr_c0(a)) - r.sclr_slope(a) * t;
        sum_p += p[a];
    }
    tol.m = sum_p / n;

    double sum_sq = 0;
    double sum_estimation = 0;
    for (int a = 1; a <= ntot; ++a) {
        if (!used(r, a)) continue;
        sum_sq += (p[a] - tol.m) * (p[a] - tol.m);
        const double dt = t - r.sclr_mean_time(a);
        const double leverage = 1.0 / ds.n_obs(a) + dt * dt / r.sclr_sxx(a);
        sum_estimation += leverage * r.sclr_animal_var(a);
    }
    tol.s2 = sum_sq / (n - 1);
    const double ve = sum_estimation / n;
    const double va = tol.s2 - ve;
    const double vt = analytical_var + va / animals_per_tank;
    tol.analytical_var = analytical_var;
    tol.ve = ve;
    tol.va = va;
    tol.vt = vt;
    if (!(tol.s2 > 0) || !std::isfinite(tol.s2) || !(vt >= 0) || !std::isfinite(vt)) return tol;

    // The tank variance takes the place of the variance of one animal in the noncentrality.
    const ToleranceFactor f =
        memoised_tolerance_factor_parts(n, z_conf, n * vt / tol.s2, r.sclr_factor == Factor::exact);
    const double delta = f.delta;
    tol.delta = delta;
    tol.q = f.t_quantile;
    tol.defined = std::isfinite(tol.m) && std::isfinite(delta) && std::isfinite(tol.q);
    return tol;
}

double sclr_replicate_variance(const Dataset& ds, SclrRecord& r, int a) {
    double ss = 0;
    for (int s = 1; s <= ds.n_samples(a); ++s) {
        const int n_repl = ds.n_repl(a, s);
        int below = 0;
        int quantified = 0;
        double sum = 0;
        for (int k = 1; k <= n_repl; ++k) {
            const double c = ds.sample_conc(a, s, k);
            sum += c;
            if (c < ds.loq) ++below;
            else quantified = k;
        }
        // A sample with a single quantified replicate is represented by that value and counts as
        // one replicate. Its one term is taken from replicate 1 even when replicate 1 is the
        // censored one: withdrawal times must stay comparable with those assessed before.
        const bool single_quantified = below == n_repl - 1 && quantified > 0;
        const double mean = single_quantified ? ds.sample_conc(a, s, quantified) : sum / n_repl;
        const int effective = single_quantified ? 1 : n_repl;
        for (int k = 1; k <= effective; ++k) {
            const double d = std::log(ds.sample_conc(a, s, k)) - std::log(mean);
            ss += d * d;
        }
    }
    const int dof = ds.n_obs(a) - ds.n_samples(a);
    r.sclr_animal_var(a) = dof > 0 ? ss / dof : 0;
    return ss;
}

bool sclr_animal_design(const Dataset& ds, SclrRecord& r) {
    bool defined = true;
    for (int a = 1; a <= animals_in(ds); ++a) {
        if (!used(r, a)) continue;
        if (ds.repl == 1) r.sclr_animal_var(a) = ds.cv_method * ds.cv_method;
        double sum = 0;
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int k = 1; k <= ds.n_repl(a, s); ++k) sum += ds.sample_time(a, s, k);
        const double mean = sum / ds.n_obs(a);
        double sxx = 0;
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int k = 1; k <= ds.n_repl(a, s); ++k) {
                const double d = ds.sample_time(a, s, k) - mean;
                sxx += d * d;
            }
        r.sclr_mean_time(a) = mean;
        r.sclr_sxx(a) = sxx;
        if (!(sxx > 0) || !std::isfinite(sxx)) defined = false;
    }
    return defined;
}

bool sclr_tolerance_table(const Dataset& ds, const MethodOptions& o, SclrRecord& r, double wt) {
    mean_curve(ds, r);
    r.sclr_table_rows = 0;
    if (!(wt > 0)) return true;
    for (int row = 1; row <= SclrRecord::table_capacity; ++row) {
        const double t = wt - 2 + 0.1 * (row - 1);
        const SclrTolerance tol = sclr_tolerance_at(ds, r, o.animals_per_tank, o.z_conf(), std::max(t, 0.0));
        if (!tol.defined) return false;
        r.sclr_table_cfit(row) = std::exp(std::log(r.sclr_mean_c0) - r.sclr_mean_slope * t);
        r.sclr_table_total(row) = tol.concentration();
        r.sclr_table_margin(row) = r.sclr_table_total(row) - r.sclr_table_cfit(row);
    }
    r.sclr_table_rows = SclrRecord::table_capacity;
    return true;
}

bool sclr_withdrawal_time(const Dataset& ds, const MethodOptions& o, SclrRecord& r, Outcome& out, Ui& ui) {
    const double tmax = o.tmax;
    const double mrl = ds.mrl;
    const auto tolerance = [&](double t) { return sclr_tolerance_at(ds, r, o.animals_per_tank, o.z_conf(), t); };

    // Coarse scan. The step is added to a running value, so whether tmax itself is reached is
    // left to rounding, as the grids of the plots do it.
    const double step = tmax / 100;
    double previous_limit = 1e10;
    double previous_time = 0;
    double t_coarse = 0;
    for (double t = 0; t <= tmax; t += step) {
        ui.status("calculating tolerance  " + plain_number(previous_time));
        const SclrTolerance tol = tolerance(t);
        previous_time = t;
        if (!tol.defined) return false;
        const double limit = tol.log_limit();
        t_coarse = t;
        if (limit >= previous_limit) {
            out.kind = OutcomeKind::rising_curve;
            out.message = never_below_text;
            ui.status("");
            return true;
        }
        previous_limit = limit;
        if (std::exp(limit) <= mrl) break;
        // A zero or negative step would stand still; one point is all such a grid has.
        if (!(step > 0)) break;
    }

    // Fine scan around the coarse crossing, without the rising test. It reaches back at least to
    // the previous coarse point: with a coarse step above 4 (tmax > 400) a window of 4 would start
    // after a crossing that lies earlier in the last coarse step and report a time that is too late.
    double t = t_coarse - std::max(4.0, step);
    double last_evaluated = t;
    for (; t <= t_coarse + 4; t += 0.1) {
        const SclrTolerance tol = tolerance(t);
        last_evaluated = t;
        if (!tol.defined) return false;
        if (tol.concentration() <= mrl) break;
    }
    // A limit already below the MRL at time 0 crosses it before the treatment in this scan; the
    // milk is safe from the start, which is a withdrawal time of 0, not a negative one.
    const double wt = std::max(t, 0.0);

    ui.status("");
    ui.progress("");
    out.kind = last_evaluated >= tmax - 0.2 ? OutcomeKind::beyond_tmax : OutcomeKind::withdrawal_time;
    out.value = wt;
    return sclr_tolerance_table(ds, o, r, wt);
}

Outcome sclr_tolerance_stage(const Dataset& ds, const MethodOptions& o, SclrRecord& r, Ui& ui) {
    // The curve of the plots keeps the factor of this stage.
    r.sclr_factor = o.factor;
    const QuantileMemoScope quantiles(o.factor == Factor::exact);  // the scans and the table meet the same tolerances again
    Outcome out;
    out.method = Method::sclr;
    r.n_used = ds.ntot - r.n_excluded;
    r.variances_ready = 0;
    r.sclr_table_rows = 0;
    if (r.n_used < 3) {
        ui.status(not_enough_fits_text);
        out.kind = OutcomeKind::not_applicable;
        out.message = not_enough_fits_text;
        return out;
    }
    r.sclr_ok = 1;

    const auto undefined = [&] {
        r.sclr_ok = -1;
        r.variances_ready = 0;
        r.sclr_table_rows = 0;
        ui.progress("");
        ui.status(variance_undefined_text);
        return Outcome{Method::sclr, OutcomeKind::not_applicable, 0, variance_undefined_text};
    };

    if (ds.repl == 1) {
        r.sclr_analytical_var = ds.cv_method * ds.cv_method;
    } else {
        const std::optional<double> var = replicated_analytical_variance(ds, r);
        if (!var) return undefined();
        r.sclr_analytical_var = *var;
    }
    if (!sclr_animal_design(ds, r)) return undefined();
    r.variances_ready = 1;
    // Also for a search that ends without a table, so the mean curve always belongs to these fits.
    mean_curve(ds, r);

    if (!sclr_withdrawal_time(ds, o, r, out, ui)) return undefined();
    if (out.kind == OutcomeKind::rising_curve) ui.status(never_below_text);
    return out;
}

}  // namespace clearance
