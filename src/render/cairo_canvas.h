#pragma once

#include <string>

#include "views/canvas.h"

typedef struct _cairo cairo_t;

namespace clearance {

// A Canvas on a cairo context whose user units are twips, so a plot goes onto a PDF page, an SVG
// drawing or a PNG picture with the coordinates the screen uses. The geometry follows the screen:
// lines one screen pixel (15 twips) wide through the middle of their pixels, points one pixel
// square, box outlines inside the box, small circles at the least radius the screen gives them,
// and text hanging from the current position (its top there) in the sans-serif face.
class CairoCanvas : public Canvas {
public:
    // The context is borrowed; its user units must already be twips. foreground is the palette
    // colour of Canvas::foreground.
    explicit CairoCanvas(cairo_t* cr, int foreground = palette::black);

    // Fills the whole surface of the given size with a palette colour.
    void fill_background(double width, double height, int colour);

    void clear() override {}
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
    // Measured in the face and size text() draws with, so the plots place their labels in files
    // as they do on the screen.
    double text_width(const std::string& utf8) const override;
    double text_height() const override;

private:
    void use_font() const;
    void use_colour(int colour);
    void use_pen();

    cairo_t* cr_;
    int foreground_;
    int colour_ = Canvas::foreground;
    LineStyle style_ = LineStyle::solid;
    double font_points_ = 8.25;
    bool font_bold_ = false;
    double cur_x_ = 0, cur_y_ = 0;
};

// Text that cairo's text calls accept: bytes that are not UTF-8 become U+FFFD and control
// characters are dropped (a tab becomes a blank), so no dataset text can stop a drawing.
std::string drawable_text(const std::string& in);

}  // namespace clearance
