#include "gui/analysis_commands.h"

#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/total_analysis.h"
#include "methods/ttsc.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

void call_method(AnalysisMethod method, Session& s, Ui& ui) {
    switch (method) {
        case AnalysisMethod::ttsc: ttsc_command(s, ui); break;
        case AnalysisMethod::tsc: tsc_command(s, ui); break;
        case AnalysisMethod::scpm: scpm_command(s, ui); break;
        case AnalysisMethod::sclr: sclr_command(s, ui); break;
    }
}

}  // namespace

bool run_analysis(AnalysisMethod method, Session& s, Ui& ui) {
    // Every run that passes its checks ends with plot_ready = 1. Starting from 0 tells such a run
    // from one that stopped at a check; the flag gets its value back when the run stopped early, so
    // it is never seen going back to 0.
    const int plot_ready_before = s.shell.plot_ready;
    s.shell.plot_ready = 0;
    call_method(method, s, ui);
    const bool completed = s.shell.plot_ready == 1;
    if (!completed) s.shell.plot_ready = plot_ready_before;
    return completed;
}

bool run_total(Session& s, Ui& ui, const std::function<void()>& after_run) {
    return total_analysis_command(s, ui, after_run);
}

}  // namespace clearance
