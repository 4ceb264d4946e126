/*
 * Draws in twips on a kept image and shows that image in a widget. Each drawing call goes first
 * into the recording, which fixes its colour, style, font and coordinates as an op, and then paint
 * puts that op on the image. A new foreground or pixel ratio makes render_all build the image
 * afresh by replaying the recording, so recording and image must stay in step. Changes are passed
 * on through on_changed, which CanvasWidget uses to schedule a repaint that merely copies the
 * image.
 */
#include "gui/qt_canvas.h"

#include "gui/twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace clearance::gui {
namespace {

// Points far outside the picture are still drawn where the mapping puts them; keeping them within
// a generous band spares the rasteriser lines billions of pixels long.
constexpr double coordinate_limit = 1e6;

// The clamp works on twips, before the division: 3,000,000 twips becomes 1,000,000, about 66,667
// pixels at 15 twips each.
double to_px(double twips) { return std::clamp(twips, -coordinate_limit, coordinate_limit) / twips_per_pixel; }

// NaN would pass through the clamp in to_px, so paint asks this first and leaves such an op
// undrawn, though it stays in the recording.
bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A data circle of 10 twips is less than a pixel across; drawn true to size it would vanish, so
// small circles keep a radius the eye can find.
constexpr double min_circle_radius_px = 2.0;

}  // namespace

QtCanvas::QtCanvas(QSize logical_size, QColor background, qreal device_pixel_ratio)
    : size_(logical_size), background_(background), ratio_(device_pixel_ratio > 0 ? device_pixel_ratio : 1.0) {
    // The recording is still empty here and on_changed is not yet set, so this only makes and
    // fills the image.
    render_all();
}

// Sizes round up so that no part of a logical pixel is lost: 101 wide at ratio 1.5 gives 152
// device pixels. At least one pixel each way is kept, because a QImage of size zero cannot be
// painted on.
void QtCanvas::render_all() {
    image_ = QImage(QSize(std::max(1, int(std::ceil(size_.width() * ratio_))),
                          std::max(1, int(std::ceil(size_.height() * ratio_)))),
                    QImage::Format_ARGB32_Premultiplied);
    // From here on a QPainter on the image takes logical coordinates, which is why paint never
    // multiplies by the ratio.
    image_.setDevicePixelRatio(ratio_);
    // 96 logical pixels per inch, so point sizes of fonts give the same pixel sizes at every ratio.
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    image_.fill(background_);
    for (const auto& op : record_.ops()) paint(op);
}

void QtCanvas::clear() {
    record_.clear();
    image_.fill(background_);
    changed();
}

// The setters and move_to change only the recorder's state; paint reads colour, style, font and
// position from each op, never from the canvas.
void QtCanvas::set_colour(int colour) { record_.set_colour(colour); }
void QtCanvas::set_line_style(LineStyle style) { record_.set_line_style(style); }
void QtCanvas::set_font(double points, bool bold) { record_.set_font(points, bold); }
void QtCanvas::move_to(double x, double y) { record_.move_to(x, y); }

void QtCanvas::point(double x, double y) {
    record_.point(x, y);
    // Relies on the recorder appending one op for each drawing call, so the last one is the call
    // just made.
    paint(record_.ops().back());
}

void QtCanvas::line(double x1, double y1, double x2, double y2) {
    record_.line(x1, y1, x2, y2);
    paint(record_.ops().back());
}

void QtCanvas::box(double x1, double y1, double x2, double y2, bool filled) {
    record_.box(x1, y1, x2, y2, filled);
    paint(record_.ops().back());
}

void QtCanvas::circle(double cx, double cy, double radius) {
    record_.circle(cx, cy, radius);
    paint(record_.ops().back());
}

namespace {

QFont canvas_font(double points, bool bold) { return sans_font(points > 0 ? points : 8.25, bold); }

}  // namespace

// Uses the font set at this moment and answers in twips: an advance of 20 pixels returns 300.
double QtCanvas::text_width(const std::string& utf8) const {
    const QFontMetricsF metrics(canvas_font(record_.font_points(), record_.font_bold()));
    return metrics.horizontalAdvance(QString::fromStdString(utf8)) * twips_per_pixel;
}

double QtCanvas::text_height() const {
    const QFontMetricsF metrics(canvas_font(record_.font_points(), record_.font_bold()));
    return metrics.height() * twips_per_pixel;
}

void QtCanvas::text(const std::string& utf8) {
    record_.text(utf8);
    paint(record_.ops().back());
}

void QtCanvas::set_foreground(QColor c) {
    foreground_ = c;
    // Ops with a palette colour look the same after the replay; those outside the palette take the
    // new foreground.
    render_all();
    changed();
}

void QtCanvas::set_background(QColor c) {
    background_ = c;
    record_.clear();
    image_.fill(background_);
    changed();
}

void QtCanvas::set_device_pixel_ratio(qreal ratio) {
    // An equal ratio must return early: the widget sets the ratio while painting, and each change
    // requests another repaint.
    if (ratio <= 0 || ratio == ratio_) return;
    ratio_ = ratio;
    render_all();
    changed();
}

void QtCanvas::paint(const RecordingCanvas::Op& op) {
    QColor colour = foreground_;
    // An index outside the palette, such as -1, leaves the foreground colour in place.
    if (op.colour >= 0 && op.colour < static_cast<int>(palette_rgb.size())) {
        const PaletteRgb& p = palette_rgb[op.colour];
        colour = QColor(p.r, p.g, p.b);
    }
    QPainter painter(&image_);
    QPen pen(colour);
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setStyle(op.style == LineStyle::dotted ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);

    using Kind = RecordingCanvas::Kind;
    switch (op.kind) {
        case Kind::point:
            if (!finite(op.x1, op.y1)) return;
            // Fills the whole pixel the point falls in: 100 twips is 6.67, so pixel 6. Floor also
            // sends -0.3 to pixel -1, where a cast would give 0.
            painter.fillRect(QRectF(std::floor(to_px(op.x1)), std::floor(to_px(op.y1)), 1, 1), colour);
            break;
        case Kind::line:
            if (!finite(op.x1, op.y1) || !finite(op.x2, op.y2)) return;
            // Half a pixel moves the pen's centre to the middle of the pixel: 150 twips gives
            // 10.5, so the stroke covers 10 to 11.
            painter.drawLine(QPointF(to_px(op.x1) + 0.5, to_px(op.y1) + 0.5),
                             QPointF(to_px(op.x2) + 0.5, to_px(op.y2) + 0.5));
            break;
        case Kind::box: {
            if (!finite(op.x1, op.y1) || !finite(op.x2, op.y2)) return;
            QRectF r(QPointF(to_px(op.x1), to_px(op.y1)), QPointF(to_px(op.x2), to_px(op.y2)));
            // The corners may come in any order. The outline is drawn half a pixel inside, so a
            // box from 0 to 150 twips covers pixels 0 to 10 whether filled or not.
            r = r.normalized();
            if (op.filled)
                painter.fillRect(r, colour);
            else
                painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        }
        case Kind::circle: {
            if (!finite(op.x1, op.y1) || !std::isfinite(op.radius)) return;
            painter.setRenderHint(QPainter::Antialiasing, true);
            // A radius of 10 twips would be 0.67 pixels and becomes 2; 60 twips stays at 4.
            const double r = std::max(std::min(op.radius, coordinate_limit) / twips_per_pixel, min_circle_radius_px);
            painter.drawEllipse(QPointF(to_px(op.x1) + 0.5, to_px(op.y1) + 0.5), r, r);
            break;
        }
        case Kind::text: {
            if (!finite(op.x1, op.y1)) return;
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            const QFont font = canvas_font(op.font_points, op.font_bold);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &image_);
            // The op holds the top of the text, while drawText wants the baseline, hence the
            // ascent.
            painter.drawText(QPointF(to_px(op.x1), to_px(op.y1) + metrics.ascent()), QString::fromStdString(op.text));
            break;
        }
    }
    changed();
}

// The 4 pixels taken off are the frame's 2 on each side and must match the line width below.
// Without a parent the ratio starts at 1 and the first paint event corrects it.
CanvasWidget::CanvasWidget(QSize outer_size, QColor background, QWidget* parent, bool framed)
    : QFrame(parent),
      canvas_(framed ? outer_size - QSize(4, 4) : outer_size, background, parent ? parent->devicePixelRatioF() : 1.0) {
    if (framed) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setFixedSize(outer_size);
    // Qt then skips erasing the background, so frame and image together have to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    canvas_.on_changed = [this] { update(); };
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    // The picture follows the pixel density of the screen the window is on.
    if (devicePixelRatioF() != canvas_.device_pixel_ratio()) canvas_.set_device_pixel_ratio(devicePixelRatioF());
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), canvas_.image());
}

}  // namespace clearance::gui
