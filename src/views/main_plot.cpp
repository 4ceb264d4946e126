#include "views/main_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/number_format.h"
#include "model/outcome_text.h"
#include "views/plot_frame.h"

namespace clearance {
namespace {

int n_test_conc(const Session& s) { return std::clamp(s.ttsc.n_test_conc, 0, TtscRecord::max_test_conc); }
int n_scpm_times(const Session& s) { return std::clamp(s.scpm.n_scpm_times, 0, ScpmRecord::max_times); }

constexpr double axis_left = 800;
constexpr double axis_top = 350;
constexpr double axis_bottom = 3230;  // axis_top + 0.9 * 3200
constexpr double axis_right = 5300;   // axis_left + 0.9 * 5000
constexpr double decade = 2880.0 / 5;  // 576
constexpr double data_radius = 10;
constexpr double curve_radius = 7;

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

void draw_axes(Canvas& c) {
    c.set_colour(palette::dark_blue);
    c.line(axis_left, axis_top, axis_left, axis_bottom);
    c.line(axis_left, axis_bottom, axis_right, axis_bottom);
}

void draw_time_ticks(Canvas& c) {
    for (int i = 0; i <= 10; ++i) {
        const double x = axis_left + 450 * i;
        c.set_colour(Canvas::foreground);
        c.point(x, axis_bottom);
        c.set_colour(palette::dark_blue);
        c.line(x, axis_bottom, x, 3275);
    }
    c.line(710, axis_bottom, axis_left, axis_bottom);
}

void draw_mrl_line(Canvas& c, const LogPlotFrame& f, double mrl) {
    if (!(mrl > 0)) return;
    const double y = f.y(std::log10(mrl));
    c.set_colour(palette::dark_cyan);
    c.set_line_style(Canvas::LineStyle::dotted);
    c.line(axis_left, y, axis_right, y);
    c.set_line_style(Canvas::LineStyle::solid);
}

void draw_concentration_scale(Canvas& c, const LogPlotFrame& f) {
    for (int i = 0; i <= 5; ++i) {
        const double yi = axis_bottom - i * decade;
        c.set_colour(Canvas::foreground);
        c.point(710, yi);
        c.set_colour(palette::dark_blue);
        c.line(710, yi, axis_left, yi);
        c.set_colour(palette::light_grey);
        c.point(100, yi - 57.6);
        c.set_colour(Canvas::foreground);
        const double value = std::pow(10.0, f.scale_cmax - 5 + i);
        c.text(std::isfinite(value) ? format_scientific(value, 0) : std::string());
        if (i >= 1) {
            for (double fraction : {0.2, 0.5}) {
                const double y = axis_bottom - decade * (i + std::log10(fraction));
                c.set_colour(Canvas::foreground);
                c.point(755, y);
                c.set_colour(palette::dark_blue);
                c.line(755, y, axis_left, y);
            }
        }
    }
}

void draw_time_labels(Canvas& c, const LogPlotFrame& f) {
    // Printed as a number is printed into a picture: a blank before it and no zero before the
    // point, as the other plots print theirs.
    std::vector<std::string> labels;
    for (int i = 0; i <= 10; ++i) labels.push_back(blank_led_number(f.tmax * i / 10));
    // Long times (four digits, or an absurd Tmax) are printed for every second or fifth tick only,
    // and the row is kept inside the picture (its frame takes 2 pixels a side; one more for the
    // last glyph's overhang).
    const double inside_width = main_plot_width - 5 * twips_per_pixel;
    const double inside_height = main_plot_height - 4 * twips_per_pixel;
    const double height = c.text_height();
    const double y = height > 0 ? std::min(3410.0, inside_height - height) : 3410.0;
    const auto x_of = [&](int i) {
        const double width = c.text_width(labels[static_cast<std::size_t>(i)]);
        return width > 0 ? std::min(700.0 + 450 * i, inside_width - width) : 700.0 + 450 * i;
    };
    // The last label may have been moved left to stay inside; the stride must leave room for it too.
    const double gap = c.text_width(" ");
    int stride = label_stride(c, labels, 450);
    for (; stride < 10; stride = stride == 1 ? 2 : stride == 2 ? 5 : 10) {
        bool clear = true;
        for (int i = 0; i + stride <= 10; i += stride)
            if (x_of(i) + c.text_width(labels[static_cast<std::size_t>(i)]) + gap > x_of(i + stride)) clear = false;
        if (clear) break;
    }
    for (int i = 0; i <= 10; i += stride) {
        const double x = x_of(i);
        c.set_colour(palette::light_grey);
        c.point(x, y);
        c.set_colour(Canvas::foreground);
        c.text(labels[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

void draw_main_plot(Session& s, Canvas& canvas, Ui& ui, const MainPlotLook& look) {
    const Dataset& ds = s.dataset;
    const LogPlotFrame f = log_plot_frame(0.9, axis_left, axis_top, s.settings);
    Canvas& c = canvas;

    c.set_line_style(Canvas::LineStyle::solid);
    draw_axes(c);
    draw_time_ticks(c);
    draw_mrl_line(c, f, ds.mrl);
    draw_concentration_scale(c, f);
    draw_time_labels(c, f);

    if (s.sclr.sclr_ok != -1) {
        draw_sclr_result(s, c, ui, f, data_radius);
    } else {
        const int ntot = plotted_animals(ds);
        for (int a = 1; a <= ntot; ++a) draw_animal_data(ds, c, f, a, data_radius);
        draw_method_result(s, c, f, {.dot_first_point = true, .ttsc_ring = curve_radius, .scpm_ring = curve_radius});
    }

    const double wt = s.settings.wt_result;
    if (ds.mrl > 0 && wt > 0) {
        if (s.shell.method_text.empty() || !wt_text_marks_a_time(s)) return;
        const double x = f.x(wt);
        // One decade above the MRL, taken on the log scale so an MRL near the largest double
        // does not overflow; a line with no finite place is left out, the caption still follows.
        const double ten_mrl = 10 * ds.mrl;
        const double y_top = f.y(std::isfinite(ten_mrl) ? std::log10(ten_mrl) : std::log10(ds.mrl) + 1);
        if (finite(x, y_top)) {
            c.set_colour(palette::dark_red);
            c.set_line_style(Canvas::LineStyle::dotted);
            c.line(x, y_top, x, axis_bottom);
            c.set_line_style(Canvas::LineStyle::solid);
        }
    }

    if (!look.preview_mark) return;
    c.set_colour(palette::light_grey);
    c.point(4500, 200);
    c.set_colour(Canvas::foreground);
    c.text("PREVIEW");
}

}  // namespace clearance
