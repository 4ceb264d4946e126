#pragma once

#include <functional>

#include "model/session.h"
#include "model/ui.h"

namespace clearance {

enum class AnalysisMethod { ttsc, tsc, scpm, sclr };

// Runs one method command of the Analysis menu. True when the run went past its input checks and
// so ends by drawing the main plot afresh; false when a check refused it (the plot stays).
bool run_analysis(AnalysisMethod method, Session& s, Ui& ui);

// Analysis > "Total Analysis". after_run is called after each single-method run so the main plot is
// redrawn as it would be for the user. True when the overview is to be shown.
bool run_total(Session& s, Ui& ui, const std::function<void()>& after_run);

}  // namespace clearance
