#include "gui/qt_print_sink.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPen>
#include <QPrinter>
#include <string_view>
#include <cmath>
#include <algorithm>

#include "reports/text_sink.h"

namespace clearance::gui {
namespace {

// Positions come out of sums of measured widths; a zone edge reached exactly must count as
// reached, not as a hair before it.
constexpr double tolerance = 1e-6;

// Each word of the column layout goes to its column: a column is as wide as the font's average
// character, or as the widest character of the document's words where that is wider, so no word
// reaches into the next one and the columns agree with the text form whatever the font.
double column_width(const std::vector<std::vector<ColumnLine>>& pages, const QFontMetricsF& metrics) {
    double width = metrics.averageCharWidth();
    for (const auto& lines : pages)
        for (const ColumnLine& line : lines)
            for (const ColumnWord& w : column_words(line.text)) {
                const std::size_t n = column_count(w.text);
                if (n > 0) width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(w.text)) / n);
            }
    return width;
}

}  // namespace

std::vector<LaidOutPage> lay_out_document(const PrintDocument& doc, const QFontMetricsF& metrics,
                                          double page_height) {
    std::vector<std::vector<ColumnLine>> pages;
    for (const PrintPage& page : doc.pages) pages.push_back(lay_out_columns(page));
    const double column = column_width(pages, metrics);
    const double line = metrics.lineSpacing();
    std::vector<LaidOutPage> out;
    for (const auto& lines : pages) {
        out.emplace_back();
        double y = 0;
        for (const ColumnLine& l : lines) {
            const std::vector<ColumnWord> words = column_words(l.text);
            // A printer begins a new sheet when the line would run off the bottom of this one; the
            // first line of a sheet is printed however tall the font is.
            if (!words.empty() && page_height > 0 && y > 0 && y + metrics.height() > page_height + tolerance) {
                out.back().height = y;
                out.emplace_back();
                y = 0;
            }
            for (const ColumnWord& w : words)
                out.back().texts.push_back(PlacedText{w.column * column, y, QString::fromStdString(w.text)});
            y += line;
        }
        out.back().height = y;
    }
    return out;
}

void paint_laid_out_page(QPainter& painter, const LaidOutPage& page, QPointF origin) {
    const double ascent = QFontMetricsF(painter.font(), painter.device()).ascent();
    for (const PlacedText& t : page.texts) painter.drawText(QPointF(origin.x() + t.x, origin.y() + t.y + ascent), t.text);
}

QFont default_print_font() {
    // Documents are laid out in character columns; type of equal widths reads as evenly as the text.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(10);
    return f;
}

namespace {

QFont book_font(const char* family, double points, bool bold = false) {
    QFont f(QString::fromLatin1(family));
    f.setStyleHint(std::string_view(family) == PdfBook::document_face ? QFont::TypeWriter : QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Kerning would move letters off the places the book measured.
    f.setKerning(false);
    return f;
}

}  // namespace

bool print_book(QPrinter& printer, const PdfBook& book, const QImage* image) {
    const std::vector<PagePlan> sheets = book.plan();
    // The whole A4 sheet from its corner, as the PDF: the book keeps its own margins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Fonts are sized in points on the device itself, so only positions are converted.
    const double k = printer.resolution() / 72.0;
    auto at = [k](double x, double y) { return QPointF(x * k, y * k); };
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const PagePlan& p = sheets[i];
        if (i > 0 && !printer.newPage()) return false;
        painter.setPen(Qt::black);
        painter.setFont(book_font(PdfBook::label_face, p.header_left_points));
        painter.drawText(at(PdfBook::left_margin, PdfBook::header_baseline), QString::fromStdString(p.header_left));
        const QFont header = book_font(PdfBook::label_face, PdfBook::header_points);
        painter.setFont(header);
        const QString right = QString::fromStdString(p.header_right);
        const double right_width = QFontMetricsF(header, &printer).horizontalAdvance(right) / k;
        painter.drawText(at(PdfBook::page_width - PdfBook::right_margin - right_width, PdfBook::header_baseline), right);
        painter.setPen(QPen(Qt::black, 0.5 * k));
        painter.drawLine(at(PdfBook::left_margin, PdfBook::header_rule),
                         at(PdfBook::page_width - PdfBook::right_margin, PdfBook::header_rule));
        painter.setPen(Qt::black);
        if (p.kind == PagePlan::Kind::text) {
            painter.setFont(book_font(PdfBook::document_face, p.points));
            for (const PageWord& w : p.words) painter.drawText(at(w.x, w.baseline), QString::fromStdString(w.text));
            continue;
        }
        if (!p.caption.empty()) {
            const QFont caption = book_font(PdfBook::label_face, PdfBook::caption_points, true);
            painter.setFont(caption);
            painter.drawText(at(PdfBook::left_margin, PdfBook::body_top + QFontMetricsF(caption, &printer).ascent() / k),
                             QString::fromStdString(p.caption));
        }
        if (image && p.kind == PagePlan::Kind::image && p.area.width > 0) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(at(p.area.x, p.area.y), QSizeF(p.area.width * k, p.area.height * k)), *image);
        }
    }
    return painter.end();
}

QtPrintSink::QtPrintSink(QPrinter& printer, const QFont& font) : device_(printer), printer_(&printer), font_(font) {}

QtPrintSink::QtPrintSink(QPaintDevice& device, const QFont& font, QPointF origin)
    : device_(device), font_(font), origin_(origin) {}

bool QtPrintSink::print_document(const PrintDocument& doc) {
    pages_ = 0;
    if (doc.empty()) return true;
    QPainter painter;
    if (!painter.begin(&device_)) return false;
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font(), painter.device());
    // The painter of a printer starts at the top left of the printable area, so that is the page.
    const double page_height = printer_ ? device_.height() : 0;
    const std::vector<LaidOutPage> pages = lay_out_document(doc, metrics, page_height);
    QPointF origin = origin_;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            if (printer_) {
                if (!printer_->newPage()) return false;
            } else {
                origin.ry() += pages[p - 1].height;
            }
        }
        paint_laid_out_page(painter, pages[p], origin);
    }
    pages_ = static_cast<int>(pages.size());
    return painter.end();
}

}  // namespace clearance::gui
