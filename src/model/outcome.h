#pragma once

#include "clearance/outcome.h"

namespace clearance {

// The withdrawal time a run leaves for the plots and the Total Analysis: the time of a
// withdrawal_time or beyond_tmax outcome, 0 for a run that found none.
inline double outcome_time(const Outcome& o) { return o.marks_a_time() ? o.value : 0; }

}  // namespace clearance
