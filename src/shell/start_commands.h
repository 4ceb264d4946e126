#pragma once

#include "model/session.h"

namespace clearance {

// The start window opens: the start-up values of the process-wide settings and flags.
void start_window_opened(Session& s);
// Its "Continue": the 95 % quantile, before the main window opens.
void start_window_continued(Session& s);
// Its "Disclaimer": shows or hides the disclaimer; true when it is to be shown.
bool toggle_disclaimer(Session& s);

}  // namespace clearance
