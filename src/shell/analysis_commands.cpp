#include "shell/analysis_commands.h"

#include "methods/total_analysis.h"
#include "model/outcome_text.h"

namespace clearance {
namespace {

int sign_of(bool checked) { return checked ? 1 : -1; }

// Every command empties the two result boxes first, so a refused run shows nothing.
void clear_result_texts(Session& s) { s.shell.clear_result_texts(); }

void store_texts(Session& s, const Outcome& o) {
    s.shell.method_text = method_name(o.method);
    s.shell.wt_text = withdrawal_time_text(o);
    s.outcome = o;
    s.shell.plot_ready = 1;
}

}  // namespace

MethodOptions method_options(const Session& s) {
    MethodOptions o;
    o.monotonic = s.controls.monotonic_checked;
    o.lognormal = s.controls.lognormal_checked;
    o.confidence = confidence_of_option(s.settings.conf_option);
    o.animals_per_tank = s.settings.animals_per_tank;
    o.tmax = s.settings.tmax;
    o.fits = s.settings.fits;
    o.factor = s.settings.factor;
    return o;
}

void store_ttsc_result(Session& s, const TtscResult& r, const MethodOptions& o) {
    clear_result_texts(s);
    s.sclr.n_excluded = 0;
    s.outcome = r.outcome;
    if (r.outcome.refused()) {
        // The list of an earlier run is not this dataset's any more.
        s.ttsc.n_test_conc = 0;
        s.ttsc.mrl_index = 0;
        if (r.clears_withdrawal_time) s.settings.wt_result = 0;
        return;
    }
    // TTSC does not look for animals without a safe time: the flag stays that of the last TSC.
    const int no_safe_time = s.ttsc.no_safe_time;
    s.ttsc = r.record;
    if (r.outcome.method == Method::ttsc) s.ttsc.no_safe_time = no_safe_time;
    s.series = r.series;
    s.settings.use_monotonic = sign_of(o.monotonic);
    s.settings.use_lognormal = sign_of(o.lognormal);
    s.sclr.sclr_ok = -1;
    s.settings.wt_result = outcome_time(r.outcome);
    store_texts(s, r.outcome);
}

void store_scpm_result(Session& s, const ScpmResult& r, const MethodOptions& o) {
    clear_result_texts(s);
    s.outcome = r.outcome;
    if (r.outcome.refused()) return;
    s.settings.use_monotonic = sign_of(o.monotonic);
    s.sclr.n_excluded = 0;
    s.sclr.sclr_ok = -1;
    s.scpm = r.record;
    s.settings.wt_result = outcome_time(r.outcome);
    store_texts(s, r.outcome);
}

void store_sclr_result(Session& s, const SclrResult& r) {
    clear_result_texts(s);
    s.outcome = r.outcome;
    if (r.outcome.refused()) return;
    s.sclr = r.record;
    // A run without a time keeps the withdrawal time shown before, as the plots draw it.
    if (r.outcome.marks_a_time()) s.settings.wt_result = r.outcome.value;
    store_texts(s, r.outcome);
}

void ttsc_command(Session& s, Ui& ui) {
    const MethodOptions o = method_options(s);
    store_ttsc_result(s, run_ttsc(s.dataset, o, ui), o);
}

void tsc_command(Session& s, Ui& ui) {
    const MethodOptions o = method_options(s);
    store_ttsc_result(s, run_tsc(s.dataset, o, ui), o);
}

void scpm_command(Session& s, Ui& ui) {
    const MethodOptions o = method_options(s);
    store_scpm_result(s, run_scpm(s.dataset, o, ui), o);
}

void sclr_command(Session& s, Ui& ui) { store_sclr_result(s, run_sclr(s.dataset, method_options(s), s.sclr, ui)); }

bool analysis_menu_command(Method method, Session& s, Ui& ui) {
    // Every run that passes its checks ends with plot_ready = 1. Starting from 0 tells such a run
    // from one that stopped at a check; the flag gets its value back when the run stopped early, so
    // it is never seen going back to 0.
    const int plot_ready_before = s.shell.plot_ready;
    s.shell.plot_ready = 0;
    switch (method) {
    case Method::ttsc: ttsc_command(s, ui); break;
    case Method::tsc: tsc_command(s, ui); break;
    case Method::scpm: scpm_command(s, ui); break;
    case Method::sclr: sclr_command(s, ui); break;
    case Method::none: break;
    }
    const bool completed = s.shell.plot_ready == 1;
    if (!completed) s.shell.plot_ready = plot_ready_before;
    return completed;
}

bool total_analysis_command(Session& s, Ui& ui, const std::function<void()>& after_run) {
    clear_result_texts(s);
    if (s.shell.total_done == 1) return true;
    if (!total_input_refusal(s.dataset).empty()) {
        s.outcome = run_total_analysis(s.dataset, method_options(s), s.sclr, ui).outcome;
        return false;
    }
    s.settings.wt_result = 0;
    const TotalAnalysisResult result =
        run_total_analysis(s.dataset, method_options(s), s.sclr, ui, [&](const TotalAnalysisRun& run) {
            // Each run is stored as its menu command would store it, with the check boxes switched.
            s.controls.monotonic_checked = run.options.monotonic;
            s.controls.lognormal_checked = run.options.lognormal;
            s.settings.wt_result = 0;
            if (run.sclr) store_sclr_result(s, *run.sclr);
            if (run.ttsc) store_ttsc_result(s, *run.ttsc, run.options);
            if (run.scpm) store_scpm_result(s, *run.scpm, run.options);
            if (after_run) after_run();
        });
    s.total = result.table;
    s.shell.total_done = 1;
    return true;
}

}  // namespace clearance
