#pragma once

#include "model/session.h"
#include "model/ui.h"
#include "views/canvas.h"

namespace clearance {

// Size of the main window's plot area in twips.
inline constexpr double main_plot_width = 5655;
inline constexpr double main_plot_height = 3615;

// Draws the main results plot from the records: axes and scales, the MRL, the data, the curve of the
// last method run and the withdrawal time. Never clears the canvas; the callers that redraw clear it
// first. While the SCLR tolerance curve is drawn the status line and progress box show the time
// reached, and both are emptied afterwards.
//
// A picture for a report leaves out the window's "PREVIEW" mark.
struct MainPlotLook {
    bool preview_mark = true;
};
void draw_main_plot(Session& s, Canvas& canvas, Ui& ui, const MainPlotLook& look = {});

}  // namespace clearance
