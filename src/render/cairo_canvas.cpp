/*
 * Turns drawing calls into cairo paths and text on a borrowed context measured in twips. The
 * setters only store colour, line style, font and current position; each drawing call applies what
 * it needs to the context just before painting. Points, lines, boxes and circles move the current
 * position first, then paint nothing if a coordinate is not finite, and clamp the rest. Text goes
 * through drawable_text before it is measured or shown, so both work on the same string.
 */
#include "render/cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace clearance {
namespace {

constexpr double pixel = twips_per_pixel;
// Lines run through the middle of their screen pixels, as on the screen.
constexpr double half_pixel = pixel / 2;
// The screen keeps a data circle of 10 twips findable at two pixels; the files look the same.
constexpr double min_circle_radius = 2 * pixel;
// Coordinates far outside the picture are pulled in to a band the rasteriser and viewers handle.
constexpr double coordinate_limit = 1.5e7;

// Callers test finite first; an infinity would otherwise be drawn as a real point at the limit.
double clamp(double v) { return std::clamp(v, -coordinate_limit, coordinate_limit); }
bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

std::string drawable_text(const std::string& in) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == '\t') out += ' ';
            else if (b >= 0x20 && b != 0x7F) out += static_cast<char>(b);
            ++i;
            continue;
        }
        int len = 0;
        if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) len = 3;
        else if (b >= 0xF0 && b <= 0xF4) len = 4;
        // The length is tested before the loop, so a sequence cut off by the end of the string is
        // never read past it.
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // Rejects overlong forms (E0 80 80) and the surrogates, which start at ED A0.
        if (ok && len == 3) ok = !(b == 0xE0 && p[i + 1] < 0xA0) && !(b == 0xED && p[i + 1] >= 0xA0);
        if (ok && len == 4) ok = !(b == 0xF0 && p[i + 1] < 0x90) && !(b == 0xF4 && p[i + 1] >= 0x90);
        // The C1 controls (U+0080..U+009F) print as nothing either.
        if (ok && b == 0xC2 && p[i + 1] < 0xA0) {
            i += 2;
            continue;
        }
        if (ok) {
            out.append(in, i, static_cast<std::size_t>(len));
            i += static_cast<std::size_t>(len);
        } else {
            // Only one byte is consumed, so valid text after a broken sequence survives: E2 82 41
            // gives two U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

CairoCanvas::CairoCanvas(cairo_t* cr, int foreground) : cr_(cr), foreground_(foreground) {}

void CairoCanvas::use_colour(int colour) {
    // The second test covers a foreground that is itself outside the palette, keeping the lookup
    // in bounds.
    if (colour < 0 || colour >= static_cast<int>(palette_rgb.size())) colour = foreground_;
    if (colour < 0 || colour >= static_cast<int>(palette_rgb.size())) colour = palette::black;
    const PaletteRgb& p = palette_rgb[colour];
    cairo_set_source_rgb(cr_, p.r / 255.0, p.g / 255.0, p.b / 255.0);
}

void CairoCanvas::use_pen() {
    use_colour(colour_);
    cairo_set_line_width(cr_, pixel);
    // Butt caps keep a dash 15 twips long with 30 between; square or round caps would lengthen
    // each by a line width.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    if (style_ == LineStyle::dotted) {
        const double dashes[2] = {pixel, 2 * pixel};
        cairo_set_dash(cr_, dashes, 2, 0);
    } else {
        // The dash setting stays in the context, so a solid line must clear what a dotted one
        // left.
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
}

void CairoCanvas::fill_background(double width, double height, int colour) {
    use_colour(colour);
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_fill(cr_);
}

void CairoCanvas::point(double x, double y) {
    move_to(x, y);
    if (!finite(x, y)) return;
    use_colour(colour_);
    cairo_rectangle(cr_, clamp(x), clamp(y), pixel, pixel);
    cairo_fill(cr_);
}

void CairoCanvas::line(double x1, double y1, double x2, double y2) {
    move_to(x2, y2);
    if (!finite(x1, y1) || !finite(x2, y2)) return;
    use_pen();
    cairo_move_to(cr_, clamp(x1) + half_pixel, clamp(y1) + half_pixel);
    cairo_line_to(cr_, clamp(x2) + half_pixel, clamp(y2) + half_pixel);
    cairo_stroke(cr_);
}

void CairoCanvas::box(double x1, double y1, double x2, double y2, bool filled) {
    move_to(x2, y2);
    if (!finite(x1, y1) || !finite(x2, y2)) return;
    const double left = std::min(clamp(x1), clamp(x2)), top = std::min(clamp(y1), clamp(y2));
    const double w = std::fabs(clamp(x2) - clamp(x1)), h = std::fabs(clamp(y2) - clamp(y1));
    if (filled) {
        use_colour(colour_);
        cairo_rectangle(cr_, left, top, w, h);
        cairo_fill(cr_);
        return;
    }
    // The outline lies inside the box by half a line width, as the screen draws it.
    use_pen();
    // A box 150 twips wide gets a path 135 wide starting 7.5 in, so the stroke covers exactly 0 to
    // 150; one narrower than a pixel collapses to zero width, not a negative one.
    cairo_rectangle(cr_, left + half_pixel, top + half_pixel, std::max(0.0, w - pixel), std::max(0.0, h - pixel));
    cairo_stroke(cr_);
}

void CairoCanvas::circle(double cx, double cy, double radius) {
    move_to(cx, cy);
    if (!finite(cx, cy) || !std::isfinite(radius)) return;
    const double r = std::max(std::min(radius, coordinate_limit), min_circle_radius);
    use_pen();
    // Without a new sub-path the arc would be joined by a line to any current point.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, clamp(cx) + half_pixel, clamp(cy) + half_pixel, r, 0, 2 * M_PI);
    cairo_stroke(cr_);
}

void CairoCanvas::use_font() const {
    // One point is 20 twips.
    const double size = (font_points_ > 0 ? font_points_ : 8.25) * 20;
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           font_bold_ ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
}

double CairoCanvas::text_width(const std::string& utf8) const {
    const std::string t = drawable_text(utf8);
    if (t.empty()) return 0;
    use_font();
    cairo_text_extents_t te;
    cairo_text_extents(cr_, t.c_str(), &te);
    // The advance, unlike the ink width, counts leading and trailing blanks.
    return te.x_advance;
}

double CairoCanvas::text_height() const {
    use_font();
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    return fe.height;
}

void CairoCanvas::text(const std::string& utf8) {
    if (!finite(cur_x_, cur_y_)) return;
    const std::string t = drawable_text(utf8);
    if (t.empty()) return;
    use_font();
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    use_colour(colour_);
    // Cairo places text by its baseline, so the ascent is added to put the top at the current
    // position.
    cairo_move_to(cr_, clamp(cur_x_), clamp(cur_y_) + fe.ascent);
    cairo_show_text(cr_, t.c_str());
    cairo_new_path(cr_);
}

}  // namespace clearance
