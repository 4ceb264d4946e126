/*
 * Draws concentration on a log scale against time, either for one animal or for all animals with a
 * method's result. plot_mode picks the path; both paths build the same frame and then draw the
 * axes, the data and curves, the free texts and last the withdrawal-time line, so later items lie
 * over earlier ones. Captions are a separate step that no plot function calls. Wiped texts are
 * removed afterwards from a recording, which works because a text and its wipe are printed through
 * the same placement code.
 */
#include "views/plot_window_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/number_format.h"
#include "model/outcome_text.h"
#include "views/plot_frame.h"

namespace clearance {
namespace {

// The frame of the main results plot at scale 1.5, with its origin moved.
constexpr double scale = 1.5;
// The axes and ticks are drawn from these constants, while data and curves go through the
// LogPlotFrame, so both must describe the same area. The height 5100 - 300 = 4800 is five decades
// of 960, and the width 8500 - 1000 = 7500 is ten tick steps of 750. Changing one value means
// changing the others with it.
constexpr double axis_left = 1000;
constexpr double axis_top = 300;
constexpr double axis_bottom = 5100;
constexpr double axis_right = 8500;
constexpr double decade = 960;
constexpr double data_radius = 30;
constexpr double scpm_point_radius = 20;

struct TextPlace {
    double x;
    double y;
};

// The return after the switch serves a value outside the enum; without it such a call would run
// off the end of the function.
TextPlace text_place(PlotText which) {
    switch (which) {
        case PlotText::x_axis: return {7500, 4700};
        case PlotText::y_axis: return {1100, 400};
        case PlotText::centre: return {5500, 1400};
    }
    return {0, 0};
}

}  // namespace

const char* plot_text_prompt(PlotText which) {
    switch (which) {
        case PlotText::x_axis: return "enter text x-axis";
        case PlotText::y_axis: return "enter text y-axis";
        case PlotText::centre: return "enter text centre";
    }
    return "";
}

namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Uses the same left and top as the axis constants, so f.x and f.y land on the axes that
// draw_frame draws.
LogPlotFrame window_frame(const Session& s) { return log_plot_frame(scale, axis_left, axis_top, s.settings); }

// label_colour places the scale labels: light grey in the total plot, the foreground colour in the
// individual plot.
void draw_frame(Canvas& c, const LogPlotFrame& f, double mrl, int label_colour) {
    c.set_line_style(Canvas::LineStyle::solid);
    c.set_colour(palette::dark_blue);
    c.line(axis_left, axis_top, axis_left, axis_bottom);
    c.line(axis_left, axis_bottom, axis_right, axis_bottom);

    for (int i = 0; i <= 10; ++i) {
        const double x = axis_left + 750 * i;
        c.point(x, axis_bottom);
        c.line(x, axis_bottom, x, axis_bottom + 75);
    }
    c.line(850, axis_bottom, axis_left, axis_bottom);

    // An MRL of 0 or less has no logarithm, so it gets no line. The style goes back to solid
    // because the ticks below rely on it.
    if (mrl > 0) {
        const double y = f.y(std::log10(mrl));
        c.set_line_style(Canvas::LineStyle::dotted);
        c.line(axis_left, y, axis_right, y);
        c.set_line_style(Canvas::LineStyle::solid);
    }

    // Main ticks run upwards from the bottom, one per decade. With scale_cmax = 3 the values are
    // 0.01 at i = 0 up to 1000 at i = 5. Dark blue is set again before each tick because the
    // labels use their own colour.
    for (int i = 0; i <= 5; ++i) {
        const double yi = axis_bottom - decade * i;
        const double value = std::pow(10.0, f.scale_cmax - 5 + i);
        c.set_colour(palette::dark_blue);
        c.point(850, yi);
        c.line(850, yi, axis_left, yi);
        label_at(c, 100, yi - 96, decade_label(value), label_colour);
        // The ticks at 0.2 and 0.5 of a value lie below its main tick, so at i = 0 they would fall
        // under the time axis.
        if (i == 0) continue;
        for (double fraction : {0.2, 0.5}) {
            // log10(0.2) is about -0.699, so for i = 1 the tick lies 0.301 decades above the
            // bottom, at y = 5100 - 960 * 0.301, about 4811. Its label is 0.2 times the value of
            // tick i.
            const double y = axis_bottom - decade * (i + std::log10(fraction));
            c.set_colour(palette::dark_blue);
            c.point(925, y);
            c.line(925, y, axis_left, y);
            label_at(c, 100, y - 96, decade_label(fraction * value), label_colour);
        }
    }

    std::vector<std::string> times;
    for (int i = 0; i <= 10; ++i) times.push_back(picture_number(f.tmax * i / 10));
    // Times too long for the tick spacing are printed for every second or fifth tick only.
    const int stride = label_stride(c, times, 750);
    // The stride must be at least 1 for the loop to end. A stride of 5 labels ticks 0, 5 and 10,
    // and times is indexed by tick number, so each label stays with its own tick.
    for (int i = 0; i <= 10; i += stride)
        label_at(c, axis_left - 7500.0 / 45 + 750 * i, 5400, times[static_cast<std::size_t>(i)], label_colour);
}

// Leaves the style solid for whatever is drawn next, but the colour stays dark red.
void draw_dotted_wt_line(Canvas& c, double x, double y_top) {
    c.set_colour(palette::dark_red);
    c.set_line_style(Canvas::LineStyle::dotted);
    c.line(x, y_top, x, axis_bottom);
    c.set_line_style(Canvas::LineStyle::solid);
}

// A text runs from its place to the right; one too long to end inside the picture (a margin of 60
// twips kept) starts further left instead, so the whole of it shows. Where the canvas cannot
// measure, the place is kept.
void print_at(Canvas& c, TextPlace p, const std::string& text) {
    if (text.empty()) return;
    const double right = plot_window_width - 60;
    const double width = c.text_width(text);
    // For example, a text 2500 wide at x = 7500 would end at 10000, past the limit of 9405, so it
    // starts at 6905. A text wider than the limit starts at 0 and still runs over the right edge.
    const double x = width > 0 && p.x + width > right ? std::max(0.0, right - width) : p.x;
    c.move_to(x, p.y);
    c.text(text);
}

}  // namespace

std::string plot_window_title(const Session& s) {
    if (s.shell.plot_mode == 1) return "total plot / dataset: " + s.dataset.data_name;
    return "dataset: " + s.dataset.data_name + " / animal no: " + std::to_string(s.shell.plot_animal);
}

std::string plot_window_method_caption(const Session& s) {
    if (s.shell.plot_mode != 1) return "";
    const Method m = shown_method(s);
    if (m == Method::none) return "";
    return method_name(m) + "-method";
}

// Returns a reference into shell, so the caller can change the stored text through it; it must not
// outlive shell. The centre case leaves the switch to share the final return, which also covers
// values outside the enum.
std::string& plot_text(ShellState& shell, PlotText which) {
    switch (which) {
        case PlotText::x_axis: return shell.text_x_axis;
        case PlotText::y_axis: return shell.text_y_axis;
        case PlotText::centre: break;
    }
    return shell.text_centre;
}

// A wipe must pass the same text in the same font as the print it removes: print_at may shift a
// long text by its measured width, and without_wiped_texts pairs the two by exact position and
// letters.
void print_plot_text(Canvas& c, PlotText which, const std::string& text, int colour) {
    c.set_colour(colour);
    print_at(c, text_place(which), text);
}

void draw_plot_texts(const ShellState& shell, Canvas& c) {
    c.set_colour(Canvas::foreground);
    print_at(c, text_place(PlotText::x_axis), shell.text_x_axis);
    print_at(c, text_place(PlotText::y_axis), shell.text_y_axis);
    print_at(c, text_place(PlotText::centre), shell.text_centre);
}

void draw_individual_plot(Session& s, Canvas& c, Ui&) {
    const Dataset& ds = s.dataset;
    const LogPlotFrame f = window_frame(s);
    const int a = s.shell.plot_animal;
    // Tested first in the conditions below, so the fit is never looked up for an animal number
    // outside the plotted range.
    const bool animal_exists = a >= 1 && a <= plotted_animals(ds);
    draw_frame(c, f, ds.mrl, Canvas::foreground);

    if (animal_exists && s.sclr.sclr_slope(a) > 0 && shown_method(s) == Method::sclr && f.time_grid_usable()) {
        const double c0 = s.sclr.sclr_c0(a);
        const double slope = s.sclr.sclr_slope(a);
        c.set_colour(Canvas::foreground);
        // The step must be above 0 or the loop over t would not end, hence the time grid test in
        // the condition above.
        const double step = f.tmax / 400;
        for (double t = 0; t <= f.tmax; t += step) {
            // log10 of c0 * exp(-slope * t). With c0 = 100 and slope = 0.1, t = 10 gives (4.605 -
            // 1) / 2.303 = 1.57, a concentration of about 37.
            const double L = (std::log(c0) - slope * t) / std::log(10.0);
            // The slope is positive, so L only falls: once below the lowest decade it cannot come
            // back, and the loop can stop. A c0 of 0 gives minus infinity and stops at the first
            // step.
            if (!std::isfinite(L) || L < f.scale_cmax - 5) break;
            c.point(f.x(t), f.y(L));
        }
    }
    if (animal_exists) draw_animal_data(ds, c, f, a, data_radius);
    draw_plot_texts(s.shell, c);

    if (ds.mrl > 0) {
        const double x = f.x(s.settings.wt_result);
        if (std::isfinite(x)) draw_dotted_wt_line(c, x, f.y(std::log10(ds.mrl)));
    }
}

void draw_total_plot(Session& s, Canvas& c, Ui& ui) {
    const Dataset& ds = s.dataset;
    const LogPlotFrame f = window_frame(s);
    draw_frame(c, f, ds.mrl, palette::light_grey);

    // With an SCLR result, draw_sclr_result takes over this whole step; otherwise the data are
    // drawn first and the method's result over them.
    if (s.sclr.sclr_ok != -1) {
        draw_sclr_result(s, c, ui, f, data_radius);
    } else {
        for (int a = 1; a <= plotted_animals(ds); ++a) draw_animal_data(ds, c, f, a, data_radius);
        draw_method_result(s, c, f, {.scpm_ring = scpm_point_radius});
    }
    draw_plot_texts(s.shell, c);

    const double wt = s.settings.wt_result;
    if (wt > 0 && ds.mrl > 0 && wt_text_marks_a_time(s)) {
        const double x = f.x(wt);
        // Ten times the MRL puts the top of the line, and the label with it, one decade above the
        // MRL line.
        const double top = f.y(std::log10(10 * ds.mrl));
        // Returning here skips just the withdrawal-time mark, since everything else is already
        // drawn.
        if (!finite(x, top)) return;
        draw_dotted_wt_line(c, x, top);
        label_at(c, x, top, " WT= " + format_3(wt), palette::light_grey);
    }
}

void draw_plot_window(Session& s, Canvas& c, Ui& ui) {
    if (s.shell.plot_mode == 1)
        draw_total_plot(s, c, ui);
    else
        draw_individual_plot(s, c, ui);
}

double plot_caption_left_limit(const ShellState& shell, const Canvas& c) {
    // Right of the y-axis and its labels; the y-axis text (1100, 400) lies in the rows of the
    // captions, so they stop short of it as well.
    double limit = caption_lowest_left;
    if (!shell.text_y_axis.empty()) {
        const double w = c.text_width(shell.text_y_axis);
        // A y-axis text 2000 wide gives 1100 + 2000 + 120 = 3220. A width of 0 means the canvas
        // could not measure, and the limit stays as it was.
        if (w > 0) limit = std::max(limit, text_place(PlotText::y_axis).x + w + 120);
    }
    // A very long y-axis text could push the limit past the designed start; the cap keeps captions
    // from moving right of it.
    return std::min(limit, caption_designed_left);
}

void draw_plot_window_captions(const Session& s, Canvas& c) {
    // Set before any measuring, because the widths, the left limit and the line height below
    // depend on the font in force.
    c.set_font(8.25, true);
    c.set_colour(Canvas::foreground);
    // Text2 (5550, 300; 3945 x 345) and Text3 (5550, 660; 3915 x 255), the text centred in height.
    // A caption too long for its place grows to the left over the white above the plot, never over
    // the y-axis or a label, and what is still too long continues on the lines below.
    const double right = plot_window_width - 60;
    const double lowest = plot_caption_left_limit(s.shell, c);
    const double line_height = c.text_height() > 0 ? c.text_height() : 240;
    double extra_lines = 0;
    const std::pair<std::string, double> captions[] = {{plot_window_title(s), 375},
                                                      {plot_window_method_caption(s), 690}};
    for (const auto& [text, designed_top] : captions) {
        if (text.empty()) continue;
        const double width = c.text_width(text);
        double left = caption_designed_left;
        std::vector<std::string> lines{text};
        if (width > 0 && left + width > right) {
            // The right end is 9405, so 3825 fit from the designed start. A caption 5000 wide
            // moves left to 4405 and stays on one line; one 9000 wide stops at the lowest limit
            // and is wrapped to the room left.
            left = std::max(lowest, right - width);
            lines = wrap_to_width(c, text, right - left);
        }
        const double top = designed_top + extra_lines * line_height;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            c.move_to(left, top + static_cast<double>(i) * line_height);
            c.text(lines[i]);
        }
        // Lines added by the title push the method caption down: with a line height of 240, a
        // title of two lines moves it from 690 to 930.
        extra_lines += static_cast<double>(lines.size()) - 1;
    }
}

RecordingCanvas without_wiped_texts(const RecordingCanvas& drawn) {
    using Op = RecordingCanvas::Op;
    using Kind = RecordingCanvas::Kind;
    const std::vector<Op>& ops = drawn.ops();
    std::vector<bool> keep(ops.size(), true);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != Kind::text || ops[i].colour != palette::white) continue;
        // A white text is dropped even when no earlier text matches it.
        keep[i] = false;
        // Searches backwards from i - 1 for the nearest match not yet removed, so two wipes of a
        // text printed twice take out both prints. Testing before decrementing lets the unsigned
        // index stop at 0.
        for (std::size_t j = i; j-- > 0;) {
            const Op& o = ops[j];
            if (keep[j] && o.kind == Kind::text && o.colour != palette::white && o.x1 == ops[i].x1 &&
                o.y1 == ops[i].y1 && o.text == ops[i].text) {
                keep[j] = false;
                break;
            }
        }
    }
    RecordingCanvas out;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!keep[i]) continue;
        const Op& op = ops[i];
        // The state is set for every operation because the new recording stores its own current
        // state with each one; without this the copies would get default colours, styles and
        // fonts.
        out.set_colour(op.colour);
        out.set_line_style(op.style);
        out.set_font(op.font_points, op.font_bold);
        switch (op.kind) {
            case Kind::point: out.point(op.x1, op.y1); break;
            case Kind::line: out.line(op.x1, op.y1, op.x2, op.y2); break;
            case Kind::box: out.box(op.x1, op.y1, op.x2, op.y2, op.filled); break;
            case Kind::circle: out.circle(op.x1, op.y1, op.radius); break;
            case Kind::text:
                out.move_to(op.x1, op.y1);
                out.text(op.text);
                break;
        }
    }
    return out;
}

bool plot_analysis_offered(const Session& s) { return shown_method(s) == Method::ttsc; }

}  // namespace clearance
