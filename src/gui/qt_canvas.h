#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <functional>

#include "views/canvas.h"
#include "views/recording_canvas.h"

namespace clearance::gui {

// A Canvas on a kept image, as a picture box keeps what was drawn on it. Sizes are logical pixels
// (15 twips each); the image itself has device pixels at the given pixel ratio, and the calls are
// kept as well so the picture can be drawn again sharply when the ratio changes.
class QtCanvas : public Canvas {
public:
    QtCanvas(QSize logical_size, QColor background, qreal device_pixel_ratio = 1.0);

    void clear() override;
    void set_colour(int colour) override;
    void set_line_style(LineStyle style) override;
    void set_font(double points, bool bold) override;
    void move_to(double x, double y) override;
    void point(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, bool filled) override;
    void circle(double cx, double cy, double radius) override;
    void text(const std::string& utf8) override;
    double text_width(const std::string& utf8) const override;
    double text_height() const override;

    void set_foreground(QColor c);
    void set_background(QColor c);  // clears the picture
    void set_device_pixel_ratio(qreal ratio);
    qreal device_pixel_ratio() const { return ratio_; }
    QSize logical_size() const { return size_; }

    const QImage& image() const { return image_; }
    // Every call since the last clear, with its exact twips coordinates.
    const RecordingCanvas& recording() const { return record_; }

    // Called after each change of the picture (a widget showing it schedules a repaint).
    std::function<void()> on_changed;

private:
    void paint(const RecordingCanvas::Op& op);
    void render_all();
    void changed() {
        if (on_changed) on_changed();
    }

    QSize size_;
    QColor background_;
    QColor foreground_{Qt::black};
    qreal ratio_;
    QImage image_;
    RecordingCanvas record_;
};

// The widget that shows a QtCanvas inside a sunken frame; it never draws the plot itself.
class CanvasWidget : public QFrame {
    Q_OBJECT
public:
    // size is the outer size of the widget in logical pixels; the canvas fills the inside.
    CanvasWidget(QSize outer_size, QColor background, QWidget* parent = nullptr, bool framed = true);

    QtCanvas& canvas() { return canvas_; }
    const QtCanvas& canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QtCanvas canvas_;
};

}  // namespace clearance::gui
