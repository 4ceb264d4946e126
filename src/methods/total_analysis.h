#pragma once

#include <functional>
#include <string>

#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// Analysis > "Total Analysis": the four methods under the four pre-processing variants, driven as a
// user would drive them, switching the two check boxes between runs. A valid stored table is
// reused. Returns true when the overview is to be shown (false when a check refused the command).
// after_run is called after every single-method run, so the main window can redraw its plot.
bool run_total_analysis(Session& s, Ui& ui, const std::function<void()>& after_run = {});

// Text of a Total Analysis cell of rows 1..4, as the overview and its print-out show it.
std::string total_cell_text(double value, double scpm_last_unsafe_time);

// Row labels and column headings of the overview.
extern const char* const total_row_labels[6];    // [1..4] and [5] "used no anim"
extern const char* const total_column_names[5];  // [1..4]

}  // namespace clearance
