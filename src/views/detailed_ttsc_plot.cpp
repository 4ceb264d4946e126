/*
 * Draws one plot of time against test concentration from a session's TTSC record onto a canvas, in
 * twips. The frame, ticks and tick labels come first and appear even when there is nothing to
 * plot. The data follow only if both scales are usable: the monotonic curve, the raw values as
 * rings, then a dotted vertical at the MRL. The canvas keeps its colour and line style between
 * calls, so each step sets what it needs before drawing.
 */
#include "views/detailed_ttsc_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/number_format.h"
#include "views/plot_frame.h"

namespace clearance {
namespace {

// The plot area is 7500 twips wide and 4800 high, ten steps of 750 and 480. Those numbers are
// written out again in the scaling and tick code below, so a changed edge must be changed there
// too.
constexpr double axis_left = 1000;
constexpr double axis_top = 300;
constexpr double axis_bottom = 5100;
constexpr double axis_right = 8500;
constexpr double wt_radius = 30;

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

void draw_detailed_ttsc_plot(const Session& s, Canvas& c) {
    const TtscRecord& r = s.ttsc;
    const int n = std::clamp(r.n_test_conc, 0, TtscRecord::max_test_conc);
    const double tmax = s.settings.tmax;
    // The last listed concentration sets the scale and leaves a margin on its right: if it is 100,
    // xmax is 120 and the point lands at 1000 + 100 * 7500 / 120 = 7250. An empty list gives 0,
    // which X would divide by, so X and Y are called only once scaled holds.
    const double xmax = n >= 1 ? 1.2 * r.test_conc(n) : 0;
    const auto X = [&](double conc) { return axis_left + conc * 7500 / xmax; };
    const auto Y = [&](double wt) { return axis_bottom - wt * 4800 / tmax; };

    c.set_line_style(Canvas::LineStyle::solid);
    c.set_colour(palette::dark_blue);
    c.line(axis_left, axis_top, axis_left, axis_bottom);
    c.line(axis_left, axis_bottom, axis_right, axis_bottom);
    for (int j = 0; j <= 10; ++j) {
        c.point(axis_left + 750 * j, axis_bottom);
        c.line(axis_left + 750 * j, axis_bottom, axis_left + 750 * j, 5175);
    }
    c.set_colour(palette::black);
    c.line(850, axis_bottom, axis_left, axis_bottom);

    for (int i = 0; i <= 10; ++i) {
        const double y = axis_top + 480 * i;
        c.set_colour(palette::black);
        c.line(850, y, axis_left, y);
        // Rows run from the top down, so i = 0 is labelled tmax and i = 10 is labelled 0.
        label_at(c, 250, y, picture_number(tmax - i * tmax / 10), no_place_point);
    }
    std::vector<std::string> concs;
    for (int i = 0; i <= 10; ++i) concs.push_back(format_3(i * xmax / 10));
    // Concentrations too long for the tick spacing are printed for every second or fifth tick.
    const int stride = label_stride(c, concs, 750);
    for (int i = 0; i <= 10; i += stride)
        label_at(c, axis_left - 7500.0 / 45 + 750 * i, 5400, concs[static_cast<std::size_t>(i)], no_place_point);

    // Without a list or a time scale the points have no place on the axes.
    const bool scaled = xmax > 0 && std::isfinite(xmax) && tmax > 0 && std::isfinite(tmax);
    if (scaled) {
        bool have_previous = false;
        double px = 0, py = 0;
        c.set_colour(palette::dark_blue);
        for (int k = 1; k <= n; ++k) {
            const double x = X(r.test_conc(k));
            const double y = Y(r.wt_mono(k));
            // A point without a finite place breaks the curve; the next finite one starts a new
            // piece instead of being joined across the gap.
            if (!finite(x, y)) {
                have_previous = false;
                continue;
            }
            if (have_previous)
                c.line(px, py, x, y);
            else
                c.move_to(x, y);
            px = x;
            py = y;
            have_previous = true;
        }

        // A second pass, so that the rings lie over the finished curve.
        for (int k = 1; k <= n; ++k) {
            const double x = X(r.test_conc(k));
            const double y = Y(r.wt_raw(k));
            if (!finite(x, y)) continue;
            // The centre point's colour value 3 is RGB (3, 0, 0), black to the eye; the ring covers it.
            c.set_colour(palette::black);
            c.point(x, y);
            c.set_colour(palette::dark_magenta);
            c.circle(x, y, wt_radius);
        }

        const double x_mrl = X(s.dataset.mrl);
        const double y_wt = Y(s.settings.wt_result);
        if (finite(x_mrl, y_wt)) {
            c.set_colour(palette::dark_red);
            c.set_line_style(Canvas::LineStyle::dotted);
            c.line(x_mrl, y_wt, x_mrl, axis_bottom);
            // Back to solid, or whatever is drawn next on this canvas would be dotted.
            c.set_line_style(Canvas::LineStyle::solid);
        }
    }

    label_at(c, 7600, 4700, "test conc.", no_place_point);
    label_at(c, 1100, 400, "WT(monotonic)", no_place_point);
}

}  // namespace clearance
