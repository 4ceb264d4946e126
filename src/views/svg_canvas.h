#pragma once

#include <string>
#include <vector>

#include "views/canvas.h"

namespace clearance {

// A Canvas that writes an SVG picture with twips as its user units, so a plot is drawn as vectors
// by the same code that draws it on the screen. Lines are one screen pixel (15 twips) wide, points
// one pixel square, and small circles keep the least radius the screen gives them; text is placed
// with its top at the current position, in a sans-serif font.
class SvgCanvas : public Canvas {
public:
    // Size in twips; foreground and background as palette colour numbers.
    SvgCanvas(double width, double height, int background = palette::white, int foreground = palette::black);

    void clear() override;
    void set_colour(int colour) override { colour_ = colour; }
    void set_line_style(LineStyle style) override { style_ = style; }
    void set_font(double points, bool bold) override {
        font_points_ = points;
        font_bold_ = bold;
    }
    void move_to(double x, double y) override {
        cur_x_ = x;
        cur_y_ = y;
    }
    void point(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, bool filled) override;
    void circle(double cx, double cy, double radius) override;
    void text(const std::string& utf8) override;

    // The whole document, with the pixel size (15 twips a pixel) as its width and height.
    std::string document() const;

private:
    std::string colour_text() const;

    double width_;
    double height_;
    int background_;
    int foreground_;
    std::vector<std::string> elements_;
    int colour_ = Canvas::foreground;
    LineStyle style_ = LineStyle::solid;
    double font_points_ = 8.25;
    bool font_bold_ = false;
    double cur_x_ = 0, cur_y_ = 0;
};

// Writes the canvas's document to path, creating or replacing the file; false with the reason
// (naming the path) when it cannot be written.
bool save_svg(const SvgCanvas& canvas, const std::string& path, std::string& reason);

}  // namespace clearance
