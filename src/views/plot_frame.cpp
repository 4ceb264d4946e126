/*
 * Maps times and base-10 log concentrations to canvas positions and draws animal data and method
 * results there, with helpers that measure, thin, wrap and place text. A caller builds a
 * LogPlotFrame with log_plot_frame and passes it to the drawing functions, which test mapped
 * points for finiteness where input could make them unplaceable. The canvas keeps colour and
 * position between calls, so colour is set again before drawing. The text helpers measure in the
 * current font, so the font has to be chosen before they are called.
 */
#include "views/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "methods/sclr_tolerance.h"
#include "model/outcome_text.h"
#include "text/number_format.h"

namespace clearance {
namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The upper tolerance concentration of the tank at time t, formed from m, s2 and q with the plot's
// own count of accepted animals; nothing where the tolerance is undefined at t.
std::optional<double> tolerance_concentration(Session& s, double t, int n_used) {
    const SclrTolerance tol = sclr_tolerance_at(s.dataset, s.sclr, s.settings.animals_per_tank, s.settings.z_conf, t);
    // The negated comparison also rejects a NaN s2, which would otherwise pass through the square
    // root.
    if (!tol.defined || !(tol.s2 >= 0)) return std::nullopt;
    // m and q times the root are on the natural log scale: m = 0, q = 2, s2 = 4 and n_used = 4
    // give exp(2), about 7.39. The caller ensures n_used is at least 1.
    const double c = std::exp(tol.m + tol.q * std::sqrt(tol.s2 / n_used));
    if (!std::isfinite(c)) return std::nullopt;
    return c;
}

}  // namespace

double LogPlotFrame::x(double t) const {
    const double scaled = t * x_length;
    // With left 800, x_length 4500 and tmax 10, time 5 lands at 800 + 22500 / 10 = 3050. A tmax of
    // 0 gives no finite place, hence the finiteness tests in the callers.
    return left + (std::isfinite(scaled) ? scaled / tmax : t / tmax * x_length);
}

bool LogPlotFrame::time_grid_usable() const { return tmax > 0 && std::isfinite(tmax); }

LogPlotFrame log_plot_frame(double scale, double left, double top, const AnalysisSettings& settings) {
    LogPlotFrame f;
    f.left = left;
    f.top = top;
    f.x_length = scale * 5000;
    f.y_height = scale * 3200;
    f.tmax = settings.tmax;
    f.scale_cmax = settings.scale_cmax;
    return f;
}

void draw_method_result(const Session& s, Canvas& c, const LogPlotFrame& f, const MethodCurveStyle& style) {
    // Walks points 1 to n, remembering the last placeable one in px and py. Clearing have_previous
    // at an unplaceable point keeps the line from bridging the gap.
    const auto curve = [&](int n, double ring, auto point_at) {
        bool have_previous = false;
        double px = 0, py = 0;
        if (!style.dot_first_point) c.set_colour(palette::dark_blue);
        for (int k = 1; k <= n; ++k) {
            const auto [x, y] = point_at(k);
            if (!finite(x, y)) {
                have_previous = false;
                continue;
            }
            if (have_previous) {
                c.set_colour(palette::dark_blue);
                c.line(px, py, x, y);
            } else if (style.dot_first_point) {
                // This also runs for the first point after a gap, so a point with no placeable
                // neighbour still leaves a mark.
                c.set_colour(Canvas::foreground);
                c.point(x, y);
            } else {
                c.move_to(x, y);
            }
            if (ring > 0) {
                c.set_colour(palette::dark_blue);
                c.circle(x, y, ring);
            }
            px = x;
            py = y;
            have_previous = true;
        }
    };
    struct Placed {
        double x;
        double y;
    };
    const Method method = shown_method(s);
    if (method == Method::ttsc || method == Method::tsc) {
        const bool raw = method == Method::tsc;
        curve(std::clamp(s.ttsc.n_test_conc, 0, TtscRecord::max_test_conc), style.ttsc_ring, [&](int k) {
            const double t = raw ? s.ttsc.wt_raw(k) : s.ttsc.wt_mono(k);
            // A test concentration of 0 has an infinite logarithm, so its point is unplaceable and
            // breaks the line.
            return Placed{f.x(t), f.y(std::log10(s.ttsc.test_conc(k)))};
        });
    } else if (method == Method::scpm) {
        curve(std::clamp(s.scpm.n_scpm_times, 0, ScpmRecord::max_times), style.scpm_ring, [&](int k) {
            // The limit is stored as a natural logarithm and the frame wants base 10: 4.605 /
            // 2.303 is 2, which is 100.
            return Placed{f.x(s.scpm.scpm_time(k)), f.y(s.scpm.scpm_ln_tol(k) / std::log(10.0))};
        });
    }
}

int plotted_animals(const Dataset& ds) { return std::clamp(ds.ntot, 0, Dataset::L::max_animals); }

void draw_animal_data(const Dataset& ds, Canvas& c, const LogPlotFrame& f, int a, double radius) {
    if (a < 1 || a > Dataset::L::max_animals) return;
    c.set_colour(palette::dark_red);
    // Stored counts are clamped to the dataset's capacity before they serve as 1-based indices.
    const int n_samples = std::clamp(ds.n_samples(a), 0, Dataset::L::max_samples);
    for (int s = 1; s <= n_samples; ++s) {
        const int n_repl = std::clamp(ds.n_repl(a, s), 0, Dataset::L::max_replicates);
        for (int r = 1; r <= n_repl; ++r) {
            const double conc = ds.sample_conc(a, s, r);
            if (!(conc > 0)) continue;
            const double x = f.x(ds.sample_time(a, s, r));
            const double y = f.y(std::log10(conc));
            // Nothing is clipped: a value below the lowest decade is drawn below the x-axis, where
            // the mapping puts it, so the plot never hides a measured value.
            if (finite(x, y)) c.circle(x, y, radius);
        }
    }
}

void draw_sclr_result(Session& s, Canvas& c, Ui& ui, const LogPlotFrame& f, double data_radius) {
    const Dataset& ds = s.dataset;
    const int ntot = plotted_animals(ds);
    const int n_used = ds.ntot - s.sclr.n_excluded;
    if (n_used >= 1 && f.time_grid_usable()) {
        double sum_c0 = 0, sum_slope = 0;
        for (int a = 1; a <= ntot; ++a) {
            // A slope of exactly 0 marks an animal left out of the fit. The sums are divided by
            // n_used, so n_excluded has to count these same animals.
            if (s.sclr.sclr_slope(a) == 0) continue;
            sum_c0 += s.sclr.sclr_c0(a);
            sum_slope += s.sclr.sclr_slope(a);
        }
        const double mean_c0 = sum_c0 / n_used;
        const double mean_slope = sum_slope / n_used;
        c.set_colour(Canvas::foreground);
        const double step = f.tmax / 400;
        for (double t = 0; t <= f.tmax; t += step) {
            // Log10 of the mean line: mean_c0 = 100, mean_slope = 0.1 and t = 10 give (4.605 - 1)
            // / 2.303, about 1.57, or 37 as a concentration.
            const double L = (std::log(mean_c0) - mean_slope * t) / std::log(10.0);
            // Ends the line once it drops below the x-axis, or at once when mean_c0 has no
            // logarithm.
            if (!std::isfinite(L) || L < f.scale_cmax - 5) break;
            c.point(f.x(t), f.y(L));
        }

        // Points above 100 e^scale_cmax are skipped but the curve goes on; the first one below the
        // MRL ends it.
        const double too_high = 100 * std::exp(f.scale_cmax);
        const double tol_step = f.tmax / 100;
        for (double t = 0; t <= f.tmax; t += tol_step) {
            ui.status("plotting  " + plain_number(t));
            ui.progress("replot" + plain_number(t));
            const std::optional<double> conc = tolerance_concentration(s, t, n_used);
            // An undefined tolerance only leaves a gap, because later times may be defined again.
            if (!conc) continue;
            if (*conc < ds.mrl) break;
            // The exponential can underflow to 0, which has no logarithm. This matters when the
            // MRL is 0 and the test above cannot end the curve.
            if (*conc > too_high || !(*conc > 0)) continue;
            c.set_colour(Canvas::foreground);
            c.point(f.x(t), f.y(std::log10(*conc)));
        }
        // Both the early break and the full run arrive here, so neither text is left standing.
        ui.status("");
        ui.progress("");
    }
    if (s.sclr.sclr_ok == 1) {
        for (int a = 1; a <= ntot; ++a)
            if (s.sclr.sclr_slope(a) != 0) draw_animal_data(ds, c, f, a, data_radius);
    }
}

std::string picture_number(double value) { return blank_led_number(value); }

int label_stride(const Canvas& c, const std::vector<std::string>& labels, double spacing) {
    double widest = 0;
    for (const std::string& l : labels) widest = std::max(widest, c.text_width(l));
    if (!(widest > 0)) return 1;
    // A blank's width between neighbours keeps them readable as two numbers.
    const double gap = c.text_width(" ");
    for (int stride : {1, 2, 5}) {
        // With labels 500 wide, a blank of 60 and spacing 450, 560 exceeds 450 but fits 900, so
        // the stride is 2.
        if (widest + gap <= spacing * stride) return stride;
    }
    return 10;
}

std::string decade_label(double value) { return std::isfinite(value) ? picture_number(value) : std::string(); }

namespace {

// Bytes of the UTF-8 character that starts at text[i].
std::size_t char_length(const std::string& text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xE2 starts three bytes. A stray continuation byte counts as
    // one, so the caller's loop still advances.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    return std::min(n, text.size() - i);
}

// These are ASCII characters, which never occur inside a multi-byte UTF-8 character, so the
// bytewise search for a break cannot split one.
bool breaks_after(char ch) { return ch == ' ' || ch == '/' || ch == '_' || ch == '-'; }

}  // namespace

std::vector<std::string> wrap_to_width(const Canvas& c, const std::string& text, double width) {
    if (!(c.text_width(text) > width) || !(c.text_width("W") > 0)) return {text};
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = char_length(text, i);
        const std::string ch = text.substr(i, n);
        i += n;
        // An empty line takes even a character wider than the limit, otherwise the loop could
        // produce empty lines.
        if (line.empty() || c.text_width(line + ch) <= width) {
            line += ch;
            continue;
        }
        // Without a break character the cut stays at the end of the line, which splits between two
        // characters.
        std::size_t cut = line.size();
        for (std::size_t k = line.size(); k >= 1; --k)
            if (breaks_after(line[k - 1])) {
                cut = k;
                break;
            }
        std::string head = line.substr(0, cut);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        lines.push_back(head);
        // What follows the break moves down with the new character: "Data set_A" overflowing on
        // "1" leaves "Data set_" and starts "A1".
        line = line.substr(cut) + ch;
        // Drops a blank that caused the overflow, so it does not indent the next line.
        if (line == " ") line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void label_at(Canvas& c, double x, double y, const std::string& text, int place_colour) {
    if (place_colour == no_place_point) {
        c.move_to(x, y);
    } else {
        c.set_colour(place_colour);
        c.point(x, y);
    }
    // Either branch has set the position by now, which matters because the text call takes no
    // coordinates.
    c.set_colour(Canvas::foreground);
    c.text(text);
}

}  // namespace clearance
