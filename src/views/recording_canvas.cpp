/*
 * Stores drawing calls as a list of self-contained operations that can be inspected or drawn again
 * elsewhere. Setters change just the current state; each drawing call copies that state through
 * make, adds its own coordinates and appends the result. The current position is shared too:
 * shapes and move_to set it, and text is recorded at it.
 */
#include "views/recording_canvas.h"

namespace clearance {

// Copying the state here means later colour, style or font changes do not alter operations already
// recorded.
RecordingCanvas::Op RecordingCanvas::make(Kind kind) const {
    Op op;
    op.kind = kind;
    op.colour = colour_;
    op.style = style_;
    op.font_points = font_points_;
    op.font_bold = font_bold_;
    return op;
}

// Colour, line style and font survive a clear; the operations and the current position do not.
void RecordingCanvas::clear() {
    ops_.clear();
    cur_x_ = cur_y_ = 0;
    ++clears_;
}

void RecordingCanvas::point(double x, double y) {
    Op op = make(Kind::point);
    op.x1 = x;
    op.y1 = y;
    ops_.push_back(op);
    cur_x_ = x;
    cur_y_ = y;
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2) {
    Op op = make(Kind::line);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops_.push_back(op);
    // The position moves to the second end, so a text that follows without move_to starts there.
    cur_x_ = x2;
    cur_y_ = y2;
}

void RecordingCanvas::box(double x1, double y1, double x2, double y2, bool filled) {
    Op op = make(Kind::box);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.filled = filled;
    ops_.push_back(op);
    cur_x_ = x2;
    cur_y_ = y2;
}

void RecordingCanvas::circle(double cx, double cy, double radius) {
    Op op = make(Kind::circle);
    op.x1 = cx;
    op.y1 = cy;
    op.radius = radius;
    ops_.push_back(op);
    cur_x_ = cx;
    cur_y_ = cy;
}

// The position does not advance, so two texts in a row without move_to lie on top of each other.
void RecordingCanvas::text(const std::string& utf8) {
    Op op = make(Kind::text);
    op.x1 = cur_x_;
    op.y1 = cur_y_;
    op.text = utf8;
    ops_.push_back(op);
}

std::vector<RecordingCanvas::Op> RecordingCanvas::ops_of(Kind kind) const {
    std::vector<Op> out;
    for (const auto& op : ops_)
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::vector<std::string> RecordingCanvas::texts() const {
    std::vector<std::string> out;
    for (const auto& op : ops_)
        if (op.kind == Kind::text) out.push_back(op.text);
    return out;
}

// The target must be another canvas, since appending to this list during the loop would invalidate
// it. The font is set for texts alone, as shapes do not use it, and the target is left with the
// last state it was given.
void RecordingCanvas::replay(Canvas& target) const {
    for (const auto& op : ops_) {
        target.set_colour(op.colour);
        target.set_line_style(op.style);
        switch (op.kind) {
            case Kind::point: target.point(op.x1, op.y1); break;
            case Kind::line: target.line(op.x1, op.y1, op.x2, op.y2); break;
            case Kind::box: target.box(op.x1, op.y1, op.x2, op.y2, op.filled); break;
            case Kind::circle: target.circle(op.x1, op.y1, op.radius); break;
            case Kind::text:
                target.set_font(op.font_points, op.font_bold);
                target.move_to(op.x1, op.y1);
                target.text(op.text);
                break;
        }
    }
}

}  // namespace clearance
