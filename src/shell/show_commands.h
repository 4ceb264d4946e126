#pragma once

#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// The Show menu's "preprocessed data": checks that there is a dataset to show and that its LOQ
// allows logarithms, sets use_monotonic from the "monotonic" check box and runs the
// pre-processing. false (after a message) when the window is not to open.
bool prepare_preprocessed_data(Session& s, Ui& ui);

}  // namespace clearance
