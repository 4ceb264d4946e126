#include "methods/total_analysis.h"


namespace clearance {

const char* const total_row_labels[6] = {"", "lognormal+mono", "lognormal", "normal", "normal+mono", "used no anim"};
const char* const total_column_names[5] = {"", "SCLR", "TSC", "SCPM", "TTSC"};

// The Total Analysis asks what SCLR asks, the widest of the methods' checks, in the same order.
std::string total_input_refusal(const Dataset& ds) { return sclr_input_refusal(ds); }

double total_cell_value(int col, const Outcome& o) {
    // SCPM stores its code for every run without a withdrawal time, a refused one too: the cell
    // reads its wt_result, and that is 0 then.
    if (col == 3 && !o.has_withdrawal_time()) return total_code_scpm_unsafe;
    switch (o.kind) {
    case OutcomeKind::beyond_tmax: return total_code_beyond_tmax;
    case OutcomeKind::rising_curve: return total_code_infinite;
    case OutcomeKind::unsafe_to_end: return total_code_scpm_unsafe;
    case OutcomeKind::withdrawal_time: return o.value;
    default: return total_code_none;
    }
}

TotalRecord total_record_of(const TotalOutcomes& outcomes) {
    TotalRecord t;
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) t.at(row, col) = total_cell_value(col, outcomes.at(row, col));
    for (int col = 1; col <= 4; ++col) t.at(5, col) = outcomes.animals_used[col];
    return t;
}

TotalAnalysisResult run_total_analysis(const Dataset& ds, const MethodOptions& o, const SclrRecord& fits, Ui& ui,
                                       const std::function<void(const TotalAnalysisRun&)>& each_run) {
    TotalAnalysisResult result;
    if (const std::string refusal = total_input_refusal(ds); !refusal.empty()) {
        ui.message(refusal, program_message, MessageIcon::question);
        result.outcome = {Method::none, OutcomeKind::refused, 0, refusal};
        return result;
    }
    TotalOutcomes& t = result.outcomes;
    MethodOptions options = o;
    options.monotonic = true;
    options.lognormal = true;
    const auto tell = [&](TotalAnalysisRun run) {
        run.options = options;
        if (each_run) each_run(run);
    };

    const SclrResult sclr = run_sclr(ds, options, fits, ui);
    tell({Method::sclr, {}, nullptr, nullptr, &sclr});
    for (int row = 1; row <= 4; ++row) t.at(row, 1) = sclr.outcome;
    t.animals_used[1] = ds.ntot - sclr.record.n_excluded;

    // Variants in the order the check boxes are switched: both checked, monotonic cleared,
    // lognormal cleared, monotonic checked again.
    auto variant = [&](int row) {
        // TSC computes this variant's TTSC list first; the TTSC run below is that list again.
        TtscResult list;
        const TtscResult tsc = run_tsc(ds, options, ui, &list);
        tell({Method::tsc, {}, &tsc, nullptr, nullptr});
        t.at(row, 2) = tsc.outcome;
        const ScpmResult scpm = run_scpm(ds, options, ui);
        tell({Method::scpm, {}, nullptr, &scpm, nullptr});
        t.at(row, 3) = scpm.outcome;
        t.scpm_last_unsafe_time = scpm.record.scpm_last_unsafe_time;
        if (tsc.outcome.refused())
            list = run_ttsc(ds, options, ui);
        else
            announce_ttsc_list(list, ui);
        const TtscResult& ttsc = list;
        tell({Method::ttsc, {}, &ttsc, nullptr, nullptr});
        t.at(row, 4) = ttsc.outcome;
    };
    variant(1);
    options.monotonic = false;
    variant(2);
    options.lognormal = false;
    variant(3);
    options.monotonic = true;
    variant(4);
    // TTSC, run last, takes every animal: no SCLR exclusion applies to the other columns.
    for (int col = 2; col <= 4; ++col) t.animals_used[col] = ds.ntot;
    result.table = total_record_of(t);
    return result;
}

}  // namespace clearance
