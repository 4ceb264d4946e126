#include "methods/total_analysis.h"

#include "methods/scpm.h"
#include "methods/sclr_fit.h"
#include "methods/ttsc.h"
#include "text/number_format.h"

namespace clearance {

const char* const total_row_labels[6] = {"", "lognormal+mono", "lognormal", "normal", "normal+mono", "used no anim"};
const char* const total_column_names[5] = {"", "SCLR", "TSC", "SCPM", "TTSC"};

namespace {

bool inputs_usable(const Session& s, Ui& ui) {
    const Dataset& ds = s.dataset;
    const char* refusal = nullptr;
    if (ds.ntot < 1) refusal = "select a data file!!!";
    else if (ds.loq <= 0) refusal = "set a detection limit!!!";
    else if (ds.repl == 1 && ds.cv_method <= 0) refusal = "set a CV-method!!!";
    else if (ds.mrl <= 0) refusal = "set an MRL!!!";
    else if (ds.conc_mean(1, 1) == 0) refusal = "select a data file!!!";
    if (!refusal) return true;
    ui.message(refusal, program_message, MessageIcon::question);
    return false;
}

int animals_used(const Session& s) { return s.dataset.ntot - s.sclr.n_excluded; }

}  // namespace

bool run_total_analysis(Session& s, Ui& ui, const std::function<void()>& after_run) {
    s.shell.method_text.clear();
    s.shell.wt_text.clear();
    if (s.shell.total_done == 1) return true;
    if (!inputs_usable(s, ui)) return false;

    s.controls.monotonic_checked = true;
    s.controls.lognormal_checked = true;
    s.settings.wt_result = 0;
    s.total = TotalRecord{};
    TotalRecord& t = s.total;

    auto run = [&](void (*method)(Session&, Ui&)) {
        s.settings.wt_result = 0;
        method(s, ui);
        if (after_run) after_run();
        return s.settings.wt_result;
    };

    double sclr = run(run_sclr);
    if (s.shell.wt_text == " > TMAX") sclr = total_code_beyond_tmax;
    else if (s.shell.wt_text == "WT infinit") sclr = total_code_infinite;
    else if (s.shell.wt_text.empty()) sclr = total_code_none;
    s.settings.wt_result = sclr;
    for (int row = 1; row <= 4; ++row) t.at(row, 1) = sclr;
    t.at(5, 1) = animals_used(s);

    // Variants in the order the check boxes are switched: both checked, monotonic cleared,
    // lognormal cleared, monotonic checked again.
    auto variant = [&](int row) {
        t.at(row, 2) = run(run_tsc);
        double scpm = run(run_scpm);
        t.at(row, 3) = scpm == 0 ? total_code_scpm_unsafe : scpm;
        t.at(row, 4) = run(run_ttsc);
    };
    variant(1);
    s.controls.monotonic_checked = false;
    variant(2);
    s.controls.lognormal_checked = false;
    variant(3);
    s.controls.monotonic_checked = true;
    variant(4);
    for (int col = 2; col <= 4; ++col) t.at(5, col) = animals_used(s);

    s.shell.total_done = 1;
    return true;
}

std::string total_cell_text(double value, double scpm_last_unsafe_time) {
    if (value == total_code_beyond_tmax) return ">TMAX";
    if (value == total_code_infinite) return "WT infinit";
    if (value == total_code_scpm_unsafe) return ">" + plain_number(scpm_last_unsafe_time);
    if (value == total_code_none) return "*******";
    if (value > 0) return format_3(value);
    return "";
}

}  // namespace clearance
