#pragma once

#include <string>
#include <vector>

#include "views/canvas.h"

namespace clearance {

// A Canvas that keeps every call with its exact arguments, the colour, line style and font in force,
// in order. Tests assert on the coordinates; the screen canvas keeps one to draw itself again at a
// new pixel density.
class RecordingCanvas : public Canvas {
public:
    enum class Kind { point, line, box, circle, text };

    struct Op {
        Kind kind = Kind::point;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // point and text: (x1, y1); circle: centre (x1, y1)
        double radius = 0;
        bool filled = false;
        int colour = Canvas::foreground;
        LineStyle style = LineStyle::solid;
        double font_points = 8.25;
        bool font_bold = false;
        std::string text;
    };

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

    double font_points() const { return font_points_; }
    bool font_bold() const { return font_bold_; }

    const std::vector<Op>& ops() const { return ops_; }
    std::vector<Op> ops_of(Kind kind) const;
    // Number of clear() calls since construction; the ops hold only what came after the last one.
    int clear_count() const { return clears_; }
    // Texts in drawing order.
    std::vector<std::string> texts() const;
    // Replays the recorded calls onto another canvas (without a clear).
    void replay(Canvas& target) const;

private:
    Op make(Kind kind) const;

    std::vector<Op> ops_;
    int colour_ = Canvas::foreground;
    LineStyle style_ = LineStyle::solid;
    double font_points_ = 8.25;
    bool font_bold_ = false;
    double cur_x_ = 0, cur_y_ = 0;
    int clears_ = 0;
};

}  // namespace clearance
