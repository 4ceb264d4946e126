#pragma once

#include "model/session.h"
#include "views/canvas.h"

namespace clearance {

// Drawing area of the window "Detailed plot of TTSC-mono analysis ", in twips.
inline constexpr double detailed_plot_width = 9420;
inline constexpr double detailed_plot_height = 5835;

// The TTSC list of the last run on linear axes: the monotonic withdrawal times ("MWT") as a line
// against the test concentration, the raw ones ("WT") as circles, and the withdrawal time at the MRL
// as a dotted line. Never clears the canvas. Without a list (or with a time axis of no length) only
// the axes and scales are drawn.
void draw_detailed_ttsc_plot(const Session& s, Canvas& canvas);

}  // namespace clearance
