#pragma once

#include "model/session.h"
#include "model/ui.h"
#include "views/canvas.h"
#include "views/plot_window_plot.h"

namespace clearance {

// The commands of the plot window and of the Show menu entries that open it.

// Scales > "x-max": asks for tmax until it is 10 or more, or the answer is empty. True when tmax
// changed and the plot is to be cleared and drawn again.
bool plot_set_tmax(Session& s, Ui& ui);
// Scales > "y-max ": asks for log Cmax; its integer part becomes scale_cmax when it is above 0. True
// when scale_cmax changed and the plot is to be cleared and drawn again.
bool plot_set_scale_cmax(Session& s, Ui& ui);

// Show > "individual plots": checks that a dataset is open, asks for the animal and checks it. True
// (plot_animal set) when the plot window is to be shown.
bool choose_plot_animal(Session& s, Ui& ui);
// Show > "total plot": checks that a dataset is open and analysed. True (plot_mode = 1) when the
// plot window is to be shown.
bool choose_total_plot(Session& s, Ui& ui);

// Text > "text x-axis" / "text y-axis" / "text centre": wipes the current text by printing it in
// white, asks for the new one (Cancel gives the empty text) and prints it in black.
void edit_plot_text(Session& s, Canvas& canvas, Ui& ui, PlotText which);

}  // namespace clearance
