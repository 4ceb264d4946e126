#include "shell/analysis_choices.h"

namespace clearance {

// The fits and the factor have one form each in this build, so there is nothing to compare.
std::vector<AnalysisChoice> other_analysis_choices(const Session&) { return {}; }

bool fits_reach_the_maximum(const Session&) { return false; }

std::optional<double> fit_deviance(const SclrRecord&, int) { return std::nullopt; }

}  // namespace clearance
