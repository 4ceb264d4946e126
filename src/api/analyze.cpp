/*
 * Runs the calculations and translates their internal records into the public result types. The
 * caller's options are checked and converted first, then the chosen method runs against a
 * RecordingUi, and a converter per method copies its 1-based record into plain row lists. A single
 * method's outcome, text and time are also lifted to the top of the result, while the Total
 * Analysis fills a grid of variants by methods. Bad options and impossible lookups throw
 * std::invalid_argument; a refused calculation is reported in the outcome.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "clearance/clearance.h"
#include "dataset/zev_file.h"
#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/total_analysis.h"
#include "methods/ttsc.h"
#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome_text.h"
#include "model/recording_ui.h"
#include "model/load_defaults.h"

namespace clearance {
namespace {

MethodOptions method_options_of(const Dataset& ds, const AnalysisOptions& a) {
    if (a.animals_per_tank < 1) throw std::invalid_argument("animals_per_tank must be at least 1");
    // The isfinite test is needed because NaN < 0 is false and would slip through; 0 is allowed
    // and asks for the default below.
    if (!std::isfinite(a.tmax) || a.tmax < 0) throw std::invalid_argument("tmax must be 0 or a positive number");
    MethodOptions o;
    o.monotonic = a.monotonic;
    o.lognormal = a.lognormal;
    o.confidence = a.confidence;
    o.fits = a.fits;
    o.factor = a.factor;
    o.animals_per_tank = a.animals_per_tank;
    // The time frame opening the file sets, as the program starts every analysis of a fresh file.
    o.tmax = a.tmax > 0 ? a.tmax : default_tmax(ds.max_time);
    return o;
}

MethodResult base_result(const Outcome& o, int animals_used) {
    MethodResult m;
    m.method = o.method;
    m.outcome = o;
    m.text = withdrawal_time_text(o);
    m.animals_used = animals_used;
    return m;
}

// Serves both TTSC and TSC, which share a record type. A run that did not take place returns early
// with 0 animals and empty lists, so its record is not read.
MethodResult ttsc_result(const Dataset& ds, const TtscResult& r) {
    MethodResult m = base_result(r.outcome, r.outcome.ran() ? ds.ntot : 0);
    if (!r.outcome.ran()) return m;
    const TtscRecord& rec = r.record;
    for (int k = 1; k <= rec.n_test_conc; ++k) m.ttsc_list.push_back({rec.test_conc(k), rec.wt_raw(k), rec.wt_mono(k)});
    for (int a = 1; a <= ds.ntot; ++a) m.safe_times.push_back({a, rec.safe_time_at_mrl(a)});
    return m;
}

MethodResult scpm_result(const Dataset& ds, const ScpmResult& r) {
    MethodResult m = base_result(r.outcome, r.outcome.ran() ? ds.ntot : 0);
    if (!r.outcome.ran()) return m;
    const ScpmRecord& rec = r.record;
    for (int k = 1; k <= rec.n_scpm_times; ++k)
        m.scpm_points.push_back(
            {rec.scpm_time(k), rec.scpm_n_at_time(k), rec.scpm_ln_mean(k), rec.scpm_sd_ln(k), rec.scpm_ln_tol(k)});
    m.scpm_last_unsafe_time = rec.scpm_last_unsafe_time;
    return m;
}

const char* exclusion_key(SclrExclusion e) {
    switch (e) {
    case SclrExclusion::too_few_points: return "too few points";
    case SclrExclusion::fit_failed: return "fit failed";
    case SclrExclusion::slope_zero: return "slope zero";
    case SclrExclusion::too_steep: return "too steep";
    case SclrExclusion::none: break;
    }
    return "";
}

MethodResult sclr_result(const Dataset& ds, const SclrResult& r) {
    const SclrRecord& rec = r.record;
    // Only animals that entered the regression count: with ntot 20 and 2 excluded, this gives 18.
    MethodResult m = base_result(r.outcome, r.outcome.ran() ? ds.ntot - rec.n_excluded : 0);
    if (!r.outcome.ran()) return m;
    for (int a = 1; a <= ds.ntot; ++a)
        m.sclr_fits.push_back(
            {a, rec.sclr_c0(a), rec.sclr_slope(a), rec.sclr_ln_s(a), exclusion_key(rec.sclr_exclusion(a))});
    // The rows lie around the withdrawal time the run found, in steps of 0.1.
    const double wt = outcome_time(r.outcome);
    // Row 1 lies 2 below the withdrawal time and row 21 exactly on it: for 10 they are 8.0 and
    // 10.0. The min keeps the index within the record's fixed table even if the row count is
    // larger.
    for (int row = 1; row <= std::min(rec.sclr_table_rows, SclrRecord::table_capacity); ++row)
        m.sclr_table.push_back({wt - 2 + 0.1 * (row - 1), rec.sclr_table_cfit(row), rec.sclr_table_total(row),
                                rec.sclr_table_margin(row)});
    return m;
}

TotalAnalysis total_of(const TotalOutcomes& t) {
    TotalAnalysis out;
    // The internal table counts rows and columns from 1, the public grid from 0. at() later
    // indexes this grid by the Variant's number and the method's place in total_methods, so both
    // orders must agree with the table's.
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) out.cells[row - 1][col - 1] = t.at(row, col);
    for (int col = 1; col <= 4; ++col) out.animals_used[col - 1] = t.animals_used[col];
    out.scpm_last_unsafe_time = t.scpm_last_unsafe_time;
    return out;
}

// Gives the 0-based column by searching total_methods, and throws for a method outside it, such as
// none, rather than return an index that would leave the grid.
int column_of(Method m) {
    for (std::size_t c = 0; c < total_methods.size(); ++c)
        if (total_methods[c] == m) return static_cast<int>(c);
    throw std::invalid_argument("the Total Analysis has no column for " + method_key(m));
}

}  // namespace

const Outcome& TotalAnalysis::at(Variant v, Method m) const { return cells[static_cast<int>(v)][column_of(m)]; }
int TotalAnalysis::used(Method m) const { return animals_used[column_of(m)]; }

const MethodResult& AnalysisResult::of(Method m) const {
    switch (m) {
    case Method::ttsc: return ttsc;
    case Method::tsc: return tsc;
    case Method::scpm: return scpm;
    case Method::sclr: return sclr;
    case Method::none: break;
    }
    throw std::invalid_argument("the Total Analysis is not one method's result");
}

AnalysisResult analyze(const Dataset& ds, const AnalysisOptions& asked) {
    const MethodOptions o = method_options_of(ds, asked);
    AnalysisResult r;
    r.method = asked.method;
    RecordingUi ui;
    // A library caller reads the status line as the run left it, not every progress step.
    ui.set_keep_progress_history(false);
    switch (asked.method) {
    case Method::ttsc: r.ttsc = ttsc_result(ds, run_ttsc(ds, o, ui)); break;
    case Method::tsc: r.tsc = ttsc_result(ds, run_tsc(ds, o, ui)); break;
    case Method::scpm: r.scpm = scpm_result(ds, run_scpm(ds, o, ui)); break;
    case Method::sclr: r.sclr = sclr_result(ds, run_sclr(ds, o, SclrRecord{}, ui)); break;
    case Method::none: {
        const TotalAnalysisResult total =
            run_total_analysis(ds, o, SclrRecord{}, ui, [&](const TotalAnalysisRun& run) {
                // Called during the run, with later variants replacing earlier ones, so r keeps
                // the last result supplied for each method.
                if (run.sclr) r.sclr = sclr_result(ds, *run.sclr);
                if (run.scpm) r.scpm = scpm_result(ds, *run.scpm);
                if (run.ttsc) (run.method == Method::tsc ? r.tsc : r.ttsc) = ttsc_result(ds, *run.ttsc);
            });
        r.outcome = total.outcome;
        // After a refusal r.total stays unset, which callers can test before they read any cell.
        if (!total.outcome.refused()) r.total = total_of(total.outcomes);
        break;
    }
    }
    // of() throws for none, so the Total Analysis must skip this step; its outcome was set in the
    // switch.
    if (asked.method != Method::none) {
        const MethodResult& m = r.of(asked.method);
        r.outcome = m.outcome;
        r.text = m.text;
        r.withdrawal_time = m.withdrawal_time();
    }
    for (const auto& m : ui.messages()) r.messages.push_back({m.text, m.title});
    r.status = ui.last_status();
    return r;
}

std::string total_cell_text(const TotalAnalysis& t, Variant v, Method m) {
    // total_cell_value counts columns from 1, hence the + 1 on the 0-based column_of.
    return total_cell_text(total_cell_value(column_of(m) + 1, t.at(v, m)), t.scpm_last_unsafe_time);
}

}  // namespace clearance
