#pragma once

#include <string>

#include "model/session.h"
#include "model/ui.h"
#include "views/canvas.h"
#include "views/recording_canvas.h"

namespace clearance {

// Drawing area of the plot window "ZEV Plot Window", in twips.
inline constexpr double plot_window_width = 9465;
inline constexpr double plot_window_height = 5820;

// The plot window's caption boxes: Text2 names the plot, Text3 the method of a total plot (empty
// for an individual plot or when no method has run).
std::string plot_window_title(const Session& s);
std::string plot_window_method_caption(const Session& s);

// The data of animal plot_animal with its SCLR fit (after an SCLR run), the free texts and the
// withdrawal-time line from the MRL down. Never clears the canvas.
void draw_individual_plot(Session& s, Canvas& canvas, Ui& ui);
// All data with the result curve of the last method run, the free texts and the withdrawal time.
// Never clears the canvas; writes the status line and the progress box while an SCLR tolerance
// curve is drawn.
void draw_total_plot(Session& s, Canvas& canvas, Ui& ui);
// The plot that plot_mode selects: 1 the total plot, otherwise the individual plot.
void draw_plot_window(Session& s, Canvas& canvas, Ui& ui);
// The texts of the caption boxes drawn where the boxes lie, in their bold font, for pictures of
// the window that are made without the window (saved files, the command-line tool). A caption
// longer than its place grows to the left, at most to plot_caption_left_limit, and continues on
// further lines below within the picture; it never covers the y-axis, its labels or the y-axis text.
void draw_plot_window_captions(const Session& s, Canvas& canvas);
// Where the caption texts are designed to begin, and the furthest left they may begin: right of the
// y-axis and its labels, and right of the y-axis text where there is one (measured in the canvas's
// current font).
inline constexpr double caption_designed_left = 5580;
inline constexpr double caption_lowest_left = 1100;
double plot_caption_left_limit(const ShellState& shell, const Canvas& canvas);

// The three free texts of the plot window.
enum class PlotText { x_axis, y_axis, centre };
std::string& plot_text(ShellState& shell, PlotText which);
// The free texts at their places, in the foreground colour.
void draw_plot_texts(const ShellState& shell, Canvas& canvas);
// A free text printed at its place in the given colour (white wipes it), and the prompt that asks
// for it.
void print_plot_text(Canvas& canvas, PlotText which, const std::string& text, int colour);
const char* plot_text_prompt(PlotText which);

// The drawing of a picture with every wiped text taken out: each text printed in white together
// with the text it wiped, the last one printed before it at the same place with the same letters.
// On a smoothed screen the white print would leave the letters' edges behind and erase what lay
// under them; drawing the picture again from this gives the picture the wiping means.
RecordingCanvas without_wiped_texts(const RecordingCanvas& drawn);

// "plot analysis" leads to the detailed TTSC plot; the window offers it only after TTSC.
bool plot_analysis_offered(const Session& s);

}  // namespace clearance
