#include "views/svg_canvas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

namespace clearance {
namespace {

constexpr double pixel = twips_per_pixel;
// Lines run through the middle of their screen pixels, as on the screen.
constexpr double half_pixel = pixel / 2;
// The screen keeps a data circle of 10 twips findable at two pixels; the file looks the same.
constexpr double min_circle_radius = 2 * pixel;
// Coordinates far outside the picture are pulled in to a band that viewers still handle.
constexpr double coordinate_limit = 1.5e7;

double clamp_coordinate(double v) { return std::clamp(v, -coordinate_limit, coordinate_limit); }

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A coordinate with at most two decimals and no trailing zeros: twips need no more.
std::string num(double v) {
    std::string s = fmt::format("{:.2f}", clamp_coordinate(v));
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string rgb_text(int colour, int fallback) {
    if (colour < 0 || colour >= static_cast<int>(palette_rgb.size())) colour = fallback;
    const PaletteRgb& p = palette_rgb[colour];
    return fmt::format("#{:02x}{:02x}{:02x}", p.r, p.g, p.b);
}

// Text as XML character data: the markup characters escaped, bytes that are not UTF-8 replaced and
// the control characters XML does not allow dropped, so any dataset name gives a valid file.
std::string xml_text(const std::string& in) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            switch (b) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default:
                    if (b >= 0x20 || b == '\t') out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        int len = 0;
        if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) len = 3;
        else if (b >= 0xF0 && b <= 0xF4) len = 4;
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        if (ok && len == 3) ok = !(b == 0xE0 && p[i + 1] < 0xA0) && !(b == 0xED && p[i + 1] >= 0xA0);
        if (ok && len == 4) ok = !(b == 0xF0 && p[i + 1] < 0x90) && !(b == 0xF4 && p[i + 1] >= 0x90);
        if (ok) {
            out.append(in, i, static_cast<std::size_t>(len));
            i += static_cast<std::size_t>(len);
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

SvgCanvas::SvgCanvas(double width, double height, int background, int foreground)
    : width_(width), height_(height), background_(background), foreground_(foreground) {}

void SvgCanvas::clear() {
    elements_.clear();
    cur_x_ = cur_y_ = 0;
}

std::string SvgCanvas::colour_text() const { return rgb_text(colour_, foreground_); }

void SvgCanvas::point(double x, double y) {
    cur_x_ = x;
    cur_y_ = y;
    if (!finite(x, y)) return;
    elements_.push_back(fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)", num(x), num(y),
                                    num(pixel), num(pixel), colour_text()));
}

void SvgCanvas::line(double x1, double y1, double x2, double y2) {
    cur_x_ = x2;
    cur_y_ = y2;
    if (!finite(x1, y1) || !finite(x2, y2)) return;
    std::string dash;
    if (style_ == LineStyle::dotted) dash = fmt::format(R"( stroke-dasharray="{} {}")", num(pixel), num(2 * pixel));
    elements_.push_back(fmt::format(R"(<line x1="{}" y1="{}" x2="{}" y2="{}" stroke="{}"{}/>)", num(x1 + half_pixel),
                                    num(y1 + half_pixel), num(x2 + half_pixel), num(y2 + half_pixel), colour_text(),
                                    dash));
}

void SvgCanvas::box(double x1, double y1, double x2, double y2, bool filled) {
    cur_x_ = x2;
    cur_y_ = y2;
    if (!finite(x1, y1) || !finite(x2, y2)) return;
    const double left = std::min(x1, x2), top = std::min(y1, y2);
    const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    if (filled) {
        elements_.push_back(fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)", num(left),
                                        num(top), num(w), num(h), colour_text()));
    } else {
        // The outline lies inside the box by half a line width, as the screen draws it.
        elements_.push_back(fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="none" stroke="{}"/>)",
                                        num(left + half_pixel), num(top + half_pixel),
                                        num(std::max(0.0, w - pixel)), num(std::max(0.0, h - pixel)), colour_text()));
    }
}

void SvgCanvas::circle(double cx, double cy, double radius) {
    cur_x_ = cx;
    cur_y_ = cy;
    if (!finite(cx, cy) || !std::isfinite(radius)) return;
    const double r = std::max(std::min(radius, coordinate_limit), min_circle_radius);
    elements_.push_back(fmt::format(R"(<circle cx="{}" cy="{}" r="{}" fill="none" stroke="{}"/>)",
                                    num(cx + half_pixel), num(cy + half_pixel), num(r), colour_text()));
}

void SvgCanvas::text(const std::string& utf8) {
    if (!finite(cur_x_, cur_y_) || utf8.empty()) return;
    // One point is 20 twips; the baseline lies an ascent (about 0.9 of the size in the common
    // sans-serif faces) below the top of the text.
    const double size = (font_points_ > 0 ? font_points_ : 8.25) * 20;
    elements_.push_back(fmt::format(R"(<text x="{}" y="{}" font-size="{}"{} fill="{}" xml:space="preserve">{}</text>)", num(cur_x_),
                                    num(cur_y_ + 0.9 * size), num(size),
                                    font_bold_ ? R"( font-weight="bold")" : "", colour_text(), xml_text(utf8)));
}

std::string SvgCanvas::document() const {
    std::string out = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    out += "\n";
    out += fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{}" height="{}" viewBox="0 0 {} {}">)",
        num(width_ / pixel), num(height_ / pixel), num(width_), num(height_));
    out += "\n";
    out += fmt::format(R"(<rect x="0" y="0" width="{}" height="{}" fill="{}"/>)", num(width_), num(height_),
                       rgb_text(background_, palette::white));
    out += "\n";
    out += fmt::format(
        R"(<g stroke-width="{}" stroke-linecap="butt" font-family="sans-serif">)", num(pixel));
    out += "\n";
    for (const auto& e : elements_) {
        out += e;
        out += "\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

bool save_svg(const SvgCanvas& canvas, const std::string& path, std::string& reason) {
    if (path.empty()) {
        reason = "no file name given";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        reason = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = canvas.document();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        reason = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace clearance
