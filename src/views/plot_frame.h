#pragma once

#include <string>
#include <vector>

#include "model/session.h"
#include "model/ui.h"
#include "views/canvas.h"

namespace clearance {

// The time against log-concentration frame of the results plots: time runs linearly from 0 at the
// y-axis to tmax at the right end of the x-axis, and the y-axis spans the five decades below
// 10^scale_cmax. The main plot lays it out at 0.9 of the design size of 5000 x 3200 twips, the plot
// window at 1.5.
struct LogPlotFrame {
    double left = 0;      // the y-axis
    double top = 0;       // top of the y-axis
    double x_length = 0;  // length of the x-axis
    double y_height = 0;  // height of the y-axis
    double tmax = 0;
    double scale_cmax = 0;

    double bottom() const { return top + y_height; }  // the x-axis
    double right() const { return left + x_length; }
    double decade() const { return y_height / 5; }
    // A time so large that t × x_length overflows is divided first, so it still maps to a finite place.
    double x(double t) const;
    // log10_c is a base-10 logarithm; 10^(scale_cmax - 5) lies on the x-axis.
    double y(double log10_c) const { return bottom() - (log10_c - (scale_cmax - 5)) * y_height / 5; }
    // The time grids of the curves step by tmax / 400 and tmax / 100; without a positive finite
    // tmax they would never end.
    bool time_grid_usable() const;
};

LogPlotFrame log_plot_frame(double scale, double left, double top, const AnalysisSettings& settings);

// Every replicate of animal a as a circle of the given radius in dark red, wherever the mapping puts
// it (a value below the lowest decade falls below the x-axis). A concentration of 0 or below has no
// place on the logarithmic axis and is left out, as is a point the mapping cannot place.
void draw_animal_data(const Dataset& ds, Canvas& c, const LogPlotFrame& f, int a, double radius);

// Animals 1..ntot within the capacity of a dataset.
int plotted_animals(const Dataset& ds);

// How a results plot draws the curve of a TTSC, TSC or SCPM result.
struct MethodCurveStyle {
    // The main plot sets the first point in the foreground colour; the plot window only moves
    // there.
    bool dot_first_point = false;
    // Radius of the dark blue ring at each point of a TTSC/TSC and of an SCPM curve; 0: no rings.
    double ttsc_ring = 0;
    double scpm_ring = 0;
};

// The method curve of the result the windows show: TTSC the smoothed limits and TSC the raw ones
// against the test concentrations, SCPM the limit at each time point; nothing for other methods.
// Consecutive points are joined in dark blue; a point the mapping cannot place breaks the line,
// which starts again at the next one.
void draw_method_result(const Session& s, Canvas& c, const LogPlotFrame& f, const MethodCurveStyle& style);

// The SCLR part of a results plot (an SCLR result is present): the mean fitted line of the accepted
// animals, the tank tolerance curve down to the MRL, and with sclr_ok = 1 the data of the accepted
// animals. The status line shows "plotting  " and the progress box "replot" with the time reached
// while the tolerance curve is drawn; both are emptied afterwards.
void draw_sclr_result(Session& s, Canvas& c, Ui& ui, const LogPlotFrame& f, double data_radius);


// A number as a picture box prints it: a blank in place of the sign of a number that is not
// negative and no zero before the point (" 12", " .01", "-.5").
std::string picture_number(double value);

// Of labels spaced `spacing` twips apart (the first at index 0), every stride-th is printed: the
// smallest of 1, 2, 5 and 10 that keeps each label clear of the next in the canvas's current font.
// 1 when the canvas cannot measure its texts.
int label_stride(const Canvas& c, const std::vector<std::string>& labels, double spacing);

// A concentration-axis label: the value as a picture box prints it, or nothing for a value too
// large for a number (an axis whose top decade overflows).
std::string decade_label(double value);

// The text in lines no wider than width (twips) in the canvas's current font: each line broken
// after a blank, '/', '_' or '-' where the line has one, else between two characters. One line when
// the canvas cannot measure its texts.
std::vector<std::string> wrap_to_width(const Canvas& c, const std::string& text, double width);

// Text at (x, y) in the foreground colour; the point that places it is drawn in place_colour, or
// not at all when place_colour is nothing (the position is then only moved to).
void label_at(Canvas& c, double x, double y, const std::string& text, int place_colour);
inline constexpr int no_place_point = -2;

}  // namespace clearance
