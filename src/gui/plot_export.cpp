#include "gui/plot_export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "gui/qt_canvas.h"
#include "views/svg_canvas.h"

namespace clearance::gui {
namespace {

// The PDF's device units are twips, so the plots' coordinates go onto the page unchanged.
constexpr int pdf_resolution = 1440;
constexpr double pixel = twips_per_pixel;
constexpr double min_circle_radius = 2 * pixel;
constexpr double coordinate_limit = 1.5e7;
constexpr qreal png_pixel_ratio = 2.0;

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }
double clamp(double v) { return std::clamp(v, -coordinate_limit, coordinate_limit); }

QColor palette_colour(int colour, QColor fallback) {
    if (colour < 0 || colour >= static_cast<int>(palette_rgb.size())) return fallback;
    const PaletteRgb& p = palette_rgb[colour];
    return QColor(p.r, p.g, p.b);
}

// A Canvas on a painter whose device units are twips (the PDF writer): lines one screen pixel wide
// through the middle of their pixels, as the screen and the SVG file draw them.
class TwipsPainterCanvas : public Canvas {
public:
    explicit TwipsPainterCanvas(QPainter& painter) : p_(painter) {}

    void clear() override {}
    void set_colour(int colour) override { colour_ = colour; }
    void set_line_style(LineStyle style) override { style_ = style; }
    void set_font(double points, bool bold) override {
        points_ = points;
        bold_ = bold;
    }
    void move_to(double x, double y) override {
        x_ = x;
        y_ = y;
    }
    void point(double x, double y) override {
        move_to(x, y);
        if (finite(x, y)) p_.fillRect(QRectF(clamp(x), clamp(y), pixel, pixel), colour());
    }
    void line(double x1, double y1, double x2, double y2) override {
        move_to(x2, y2);
        if (!finite(x1, y1) || !finite(x2, y2)) return;
        p_.setPen(pen());
        p_.drawLine(QPointF(clamp(x1) + pixel / 2, clamp(y1) + pixel / 2),
                    QPointF(clamp(x2) + pixel / 2, clamp(y2) + pixel / 2));
    }
    void box(double x1, double y1, double x2, double y2, bool filled) override {
        move_to(x2, y2);
        if (!finite(x1, y1) || !finite(x2, y2)) return;
        const QRectF r = QRectF(QPointF(clamp(x1), clamp(y1)), QPointF(clamp(x2), clamp(y2))).normalized();
        if (filled) {
            p_.fillRect(r, colour());
        } else {
            p_.setPen(pen());
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(r.adjusted(pixel / 2, pixel / 2, -pixel / 2, -pixel / 2));
        }
    }
    void circle(double cx, double cy, double radius) override {
        move_to(cx, cy);
        if (!finite(cx, cy) || !std::isfinite(radius)) return;
        const double r = std::max(std::min(radius, coordinate_limit), min_circle_radius);
        p_.setPen(pen());
        p_.setBrush(Qt::NoBrush);
        p_.drawEllipse(QPointF(clamp(cx) + pixel / 2, clamp(cy) + pixel / 2), r, r);
    }
    void text(const std::string& utf8) override {
        if (!finite(x_, y_) || utf8.empty()) return;
        QFont font(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points_ > 0 ? points_ : 8.25);
        font.setBold(bold_);
        p_.setFont(font);
        p_.setPen(QPen(colour()));
        const QFontMetricsF metrics(font, p_.device());
        p_.drawText(QPointF(clamp(x_), clamp(y_) + metrics.ascent()), QString::fromStdString(utf8));
    }

private:
    QColor colour() const { return palette_colour(colour_, Qt::black); }
    QPen pen() const {
        QPen pen(colour());
        pen.setWidthF(pixel);
        pen.setCapStyle(Qt::FlatCap);
        pen.setStyle(style_ == LineStyle::dotted ? Qt::DotLine : Qt::SolidLine);
        return pen;
    }

    QPainter& p_;
    int colour_ = Canvas::foreground;
    LineStyle style_ = LineStyle::solid;
    double points_ = 8.25;
    bool bold_ = false;
    double x_ = 0, y_ = 0;
};

bool write_png(const PlotPicture& picture, const QString& path, QString& reason) {
    const QSize size(static_cast<int>(std::lround(picture.width / pixel)),
                     static_cast<int>(std::lround(picture.height / pixel)));
    QtCanvas canvas(size, palette_colour(picture.background, Qt::white), png_pixel_ratio);
    picture.draw(canvas);
    QImage image = canvas.image();
    // Twice the pixels of the screen for the same size on paper.
    image.setDotsPerMeterX(static_cast<int>(std::lround(3780 * png_pixel_ratio)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(3780 * png_pixel_ratio)));
    if (image.save(path, "PNG")) return true;
    reason = QStringLiteral("cannot write %1").arg(path);
    return false;
}

bool write_svg(const PlotPicture& picture, const QString& path, QString& reason) {
    SvgCanvas canvas(picture.width, picture.height, picture.background, palette::black);
    picture.draw(canvas);
    std::string why;
    if (save_svg(canvas, path.toStdString(), why)) return true;
    reason = QString::fromStdString(why);
    return false;
}

bool write_pdf(const PlotPicture& picture, const QString& path, QString& reason) {
    QPdfWriter writer(path);
    writer.setResolution(pdf_resolution);
    writer.setCreator(QStringLiteral("Clearance"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    // One page the size of the window's drawing area.
    writer.setPageSize(QPageSize(QSizeF(picture.width / 1440, picture.height / 1440), QPageSize::Inch,
                                 QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        reason = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, picture.width, picture.height), palette_colour(picture.background, Qt::white));
    TwipsPainterCanvas canvas(painter);
    picture.draw(canvas);
    if (painter.end()) return true;
    reason = QStringLiteral("cannot write %1").arg(path);
    return false;
}

PlotFileChooser& chooser() {
    static PlotFileChooser f;
    return f;
}

// The folder of the file saved last, so the next picture is offered next to it.
QString& last_folder() {
    static QString folder;
    return folder;
}

QString ask_file(QWidget* parent, const QString& suggested) {
    if (chooser()) return chooser()(parent, suggested);
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("save plot as..."), suggested,
        QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
}

}  // namespace

bool plot_file_format(const QString& path, PlotFileFormat& format) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || suffix == QLatin1String("png")) {
        format = PlotFileFormat::png;
    } else if (suffix == QLatin1String("svg")) {
        format = PlotFileFormat::svg;
    } else if (suffix == QLatin1String("pdf")) {
        format = PlotFileFormat::pdf;
    } else {
        return false;
    }
    return true;
}

bool export_plot(const PlotPicture& picture, const QString& path, QString& reason) {
    if (path.isEmpty()) {
        reason = QStringLiteral("no file name given");
        return false;
    }
    if (!picture.draw || !(picture.width > 0) || !(picture.height > 0)) {
        reason = QStringLiteral("nothing to draw");
        return false;
    }
    PlotFileFormat format = PlotFileFormat::png;
    if (!plot_file_format(path, format)) {
        reason = QStringLiteral("%1: the picture can be saved as .png, .svg or .pdf").arg(path);
        return false;
    }
    switch (format) {
        case PlotFileFormat::png: return write_png(picture, path, reason);
        case PlotFileFormat::svg: return write_svg(picture, path, reason);
        case PlotFileFormat::pdf: return write_pdf(picture, path, reason);
    }
    return false;
}

bool save_plot_as(const PlotPicture& picture, QWidget* parent, Ui& ui) {
    const QString folder = last_folder().isEmpty() ? QDir::currentPath() : last_folder();
    QString path = ask_file(parent, QDir(folder).filePath(picture.suggested_name));
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    QString reason;
    if (!export_plot(picture, path, reason)) {
        ui.message(reason.toStdString(), program_message, MessageIcon::question);
        return false;
    }
    last_folder() = QFileInfo(path).absolutePath();
    return true;
}

void set_plot_file_chooser(PlotFileChooser f) { chooser() = std::move(f); }

}  // namespace clearance::gui
