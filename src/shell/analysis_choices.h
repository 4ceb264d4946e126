#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/session.h"

namespace clearance {

// A choice a Total Analysis can be run under besides the ones in force: the other SCLR fits, the
// other tolerance factor. The study report runs the table again under each to show what moves.
struct AnalysisChoice {
    std::string label;  // "SCPM and SCLR fits: classic (the damped Gauss-Newton solver)"
    std::function<void(Session&)> apply;
};

// The other choices for a session, in the order the report shows them: the other fits, the other
// factor.
std::vector<AnalysisChoice> other_analysis_choices(const Session& s);

// True when the session's SCLR fits are the maximum-likelihood ones, so that classic fits of the
// same animals can be judged against the maximum.
bool fits_reach_the_maximum(const Session& s);

// The deviance the last fit of animal a ended at; none when the fit has no finite one.
std::optional<double> fit_deviance(const SclrRecord& r, int a);

}  // namespace clearance
