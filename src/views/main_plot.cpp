#include "views/main_plot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "methods/sclr_tolerance.h"
#include "shell/number_format.h"

namespace clearance {
namespace {

int n_test_conc(const Session& s) { return std::clamp(s.ttsc.n_test_conc, 0, TtscRecord::max_test_conc); }
int n_scpm_times(const Session& s) { return std::clamp(s.scpm.n_scpm_times, 0, ScpmRecord::max_times); }

// The upper tolerance concentration of the tank at time t, or nothing where the tolerance is
// undefined at that time (the curve skips such a point). The limit is formed here from m, s2 and q
// with the plot's own count of accepted animals.
std::optional<double> sclr_tolerance_concentration(Session& s, double t, int n_used) {
    const SclrTolerance tol = sclr_tolerance_at(s, t);
    if (!tol.defined || !(tol.s2 >= 0)) return std::nullopt;
    return std::exp(tol.m + tol.q * std::sqrt(tol.s2 / n_used));
}

constexpr double axis_left = 800;
constexpr double axis_top = 350;
constexpr double axis_bottom = 3230;  // axis_top + 0.9 * 3200
constexpr double axis_right = 5300;   // axis_left + 0.9 * 5000
constexpr double x_length = 4500;
constexpr double y_height = 2880;
constexpr double decade = y_height / 5;  // 576
constexpr double data_radius = 10;
constexpr double curve_radius = 7;

struct Frame {
    double tmax;
    double scale_cmax;
    // A time so large that t × 4500 overflows is divided first, so it still maps to a finite place.
    double x(double t) const {
        const double scaled = t * x_length;
        return axis_left + (std::isfinite(scaled) ? scaled / tmax : t / tmax * x_length);
    }
    double y(double log10_c) const { return axis_bottom - (log10_c - (scale_cmax - 5)) * y_height / 5; }
};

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

void draw_mrl_line(Canvas& c, const Frame& f, double mrl) {
    if (!(mrl > 0)) return;
    const double y = f.y(std::log10(mrl));
    c.set_colour(palette::dark_cyan);
    c.set_line_style(Canvas::LineStyle::dotted);
    c.line(axis_left, y, axis_right, y);
    c.set_line_style(Canvas::LineStyle::solid);
}

void draw_concentration_scale(Canvas& c, const Frame& f) {
    for (int i = 0; i <= 5; ++i) {
        const double yi = axis_bottom - i * decade;
        c.set_colour(Canvas::foreground);
        c.point(710, yi);
        c.set_colour(palette::dark_blue);
        c.line(710, yi, axis_left, yi);
        c.set_colour(palette::light_grey);
        c.point(100, yi - 57.6);
        c.set_colour(Canvas::foreground);
        c.text(format_scientific(std::pow(10.0, f.scale_cmax - 5 + i), 0));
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

void draw_time_labels(Canvas& c, const Frame& f) {
    for (int i = 0; i <= 10; ++i) {
        c.set_colour(palette::light_grey);
        c.point(700 + 450 * i, 3410);
        c.set_colour(Canvas::foreground);
        // Printed as a number is printed into a picture: a blank before it and no zero before
        // the point, as the other plots print theirs.
        c.text(blank_led_number(f.tmax * i / 10));
    }
}

// Every replicate of the animal as a data circle; a concentration of 0 or below has no place on the
// logarithmic axis and is left out.
void draw_animal_data(Canvas& c, const Frame& f, const Dataset& ds, int a) {
    c.set_colour(palette::dark_red);
    for (int s = 1; s <= ds.n_samples(a); ++s) {
        for (int r = 1; r <= ds.n_repl(a, s); ++r) {
            const double conc = ds.sample_conc(a, s, r);
            if (!(conc > 0)) continue;
            const double x = f.x(ds.sample_time(a, s, r));
            const double y = f.y(std::log10(conc));
            if (finite(x, y)) c.circle(x, y, data_radius);
        }
    }
}

int animals_in_dataset(const Dataset& ds) {
    if (ds.ntot < 0) return 0;
    return ds.ntot > Dataset::L::max_animals ? Dataset::L::max_animals : ds.ntot;
}

void draw_sclr_curves(Session& s, Canvas& c, Ui& ui, const Frame& f) {
    const Dataset& ds = s.dataset;
    const int ntot = animals_in_dataset(ds);
    const int n_used = ds.ntot - s.sclr.n_excluded;
    // The time grids below step by tmax / 400 and tmax / 100; a non-positive tmax would never end them.
    const bool grid_usable = f.tmax > 0 && std::isfinite(f.tmax);
    if (n_used >= 1 && grid_usable) {
        double sum_c0 = 0, sum_slope = 0;
        for (int a = 1; a <= ntot; ++a) {
            if (s.sclr.sclr_slope(a) == 0) continue;
            sum_c0 += s.sclr.sclr_c0(a);
            sum_slope += s.sclr.sclr_slope(a);
        }
        const double mean_c0 = sum_c0 / n_used;
        const double mean_slope = sum_slope / n_used;
        const double step = f.tmax / 400;
        c.set_colour(Canvas::foreground);
        for (double t = 0; t <= f.tmax; t += step) {
            const double L = (std::log(mean_c0) - mean_slope * t) / std::log(10.0);
            if (!std::isfinite(L) || L < f.scale_cmax - 5) break;
            c.point(f.x(t), f.y(L));
        }

        const double tol_step = f.tmax / 100;
        const double too_high = 100 * std::exp(f.scale_cmax);
        for (double t = 0; t <= f.tmax; t += tol_step) {
            ui.status("plotting  " + plain_number(t));
            ui.progress("replot" + plain_number(t));
            const std::optional<double> conc = sclr_tolerance_concentration(s, t, n_used);
            if (!conc || !std::isfinite(*conc)) continue;
            if (*conc < ds.mrl) break;
            if (*conc > too_high || !(*conc > 0)) continue;
            c.set_colour(Canvas::foreground);
            c.point(f.x(t), f.y(std::log10(*conc)));
        }
        ui.status("");
        ui.progress("");
    }
    if (s.sclr.sclr_ok == 1) {
        for (int a = 1; a <= ntot; ++a)
            if (s.sclr.sclr_slope(a) != 0) draw_animal_data(c, f, ds, a);
    }
}

// A method curve through the points of its list: the first point set, each later one joined to
// the one before, every point ringed. A point without a place on the plot breaks the polyline.
template <typename PointAt>
void draw_method_curve(Canvas& c, int n, PointAt point_at) {
    bool have_previous = false;
    double px = 0, py = 0;
    for (int k = 1; k <= n; ++k) {
        auto [x, y] = point_at(k);
        if (!finite(x, y)) {
            have_previous = false;
            continue;
        }
        if (!have_previous) {
            c.set_colour(Canvas::foreground);
            c.point(x, y);
        } else {
            c.set_colour(palette::dark_blue);
            c.line(px, py, x, y);
        }
        c.set_colour(palette::dark_blue);
        c.circle(x, y, curve_radius);
        px = x;
        py = y;
        have_previous = true;
    }
}

struct PlotPoint {
    double x;
    double y;
};

void draw_method_result(const Session& s, Canvas& c, const Frame& f) {
    const std::string& method = s.shell.method_text;
    if (method == "TTSC" || method == "TSC") {
        const bool raw = method == "TSC";
        draw_method_curve(c, n_test_conc(s), [&](int k) {
            const double t = raw ? s.ttsc.wt_raw(k) : s.ttsc.wt_mono(k);
            return PlotPoint{f.x(t), f.y(std::log10(s.ttsc.test_conc(k)))};
        });
    } else if (method == "SCPM") {
        draw_method_curve(c, n_scpm_times(s), [&](int k) {
            return PlotPoint{f.x(s.scpm.scpm_time(k)), f.y(s.scpm.scpm_ln_tol(k) / std::log(10.0))};
        });
    }
}

bool withdrawal_time_shown(const ShellState& sh) {
    if (sh.method_text.empty()) return false;
    const std::string& wt = sh.wt_text;
    return !(wt.empty() || wt == "n.a." || wt == " > TMAX" || wt == "WT infinit");
}

}  // namespace

void draw_main_plot(Session& s, Canvas& canvas, Ui& ui) {
    const Dataset& ds = s.dataset;
    const Frame f{s.settings.tmax, s.settings.scale_cmax};
    Canvas& c = canvas;

    c.set_line_style(Canvas::LineStyle::solid);
    draw_axes(c);
    draw_time_ticks(c);
    draw_mrl_line(c, f, ds.mrl);
    draw_concentration_scale(c, f);
    draw_time_labels(c, f);

    if (s.sclr.sclr_ok != -1) {
        draw_sclr_curves(s, c, ui, f);
    } else {
        const int ntot = animals_in_dataset(ds);
        for (int a = 1; a <= ntot; ++a) draw_animal_data(c, f, ds, a);
        draw_method_result(s, c, f);
    }

    const double wt = s.settings.wt_result;
    if (ds.mrl > 0 && wt > 0) {
        if (!withdrawal_time_shown(s.shell)) return;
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

    c.set_colour(palette::light_grey);
    c.point(4500, 200);
    c.set_colour(Canvas::foreground);
    c.text("PREVIEW");
}

}  // namespace clearance
