#pragma once

#include <array>
#include <functional>
#include <string>

#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/ttsc.h"
#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome.h"
#include "model/outcome_text.h"
#include "model/sclr_record.h"
#include "model/total_record.h"
#include "model/ui.h"

namespace clearance {

// One single-method run inside a Total Analysis, with the options it ran under (the check boxes
// as the Total Analysis set them); exactly one of the results is given.
struct TotalAnalysisRun {
    Method method = Method::none;
    MethodOptions options;
    const TtscResult* ttsc = nullptr;  // TTSC and TSC
    const ScpmResult* scpm = nullptr;
    const SclrResult* sclr = nullptr;
};

// What each run of a Total Analysis came to, 1-based as the table: rows 1..4 the variants, columns
// 1..4 SCLR, TSC, SCPM, TTSC (SCLR runs once; its outcome stands in every row).
struct TotalOutcomes {
    std::array<std::array<Outcome, 5>, 5> cell{};
    std::array<int, 5> animals_used{};  // [column]
    double scpm_last_unsafe_time = 0;   // of the last SCPM run

    Outcome& at(int row, int col) { return cell[row][col]; }
    const Outcome& at(int row, int col) const { return cell[row][col]; }
};

struct TotalAnalysisResult {
    // refused with the message of the check that refused it, otherwise a withdrawal-time-free
    // outcome of kind none: the result is the table.
    Outcome outcome;
    TotalOutcomes outcomes;
    TotalRecord table;  // total_record_of(outcomes)
};

// The message of the first failing check of the Total Analysis, "" when all pass.
std::string total_input_refusal(const Dataset& ds);

// The four methods under the four pre-processing variants, run as a user would run them,
// switching the two check boxes between runs: SCLR once (from the fits of `fits` when they are
// current), then for each variant TSC, SCPM and TTSC. each_run sees every single-method run as it
// ends, so the shell can store it and the main window redraw its plot.
TotalAnalysisResult run_total_analysis(const Dataset& ds, const MethodOptions& o, const SclrRecord& fits, Ui& ui,
                                       const std::function<void(const TotalAnalysisRun&)>& each_run = {});

// The value a Total Analysis cell of rows 1..4 holds for the outcome of the column's method: the
// withdrawal time, or one of the codes of total_record.h. The codes are made here and nowhere else.
double total_cell_value(int col, const Outcome& o);
// The table of codes the overview and its print-out show, from the outcomes.
TotalRecord total_record_of(const TotalOutcomes& outcomes);

// Row labels and column headings of the overview.
extern const char* const total_row_labels[6];    // [1..4] and [5] "used no anim"
extern const char* const total_column_names[5];  // [1..4]

}  // namespace clearance
