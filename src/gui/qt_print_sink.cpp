#include "gui/qt_print_sink.h"

#include <QGuiApplication>
#include <QPrinter>
#include <cmath>
#include <type_traits>

#include "text/number_format.h"

namespace clearance::gui {
namespace {

// Positions come out of sums of measured widths; a zone edge reached exactly must count as
// reached, not as a hair before it.
constexpr double tolerance = 1e-6;

class Layout {
public:
    Layout(const QFontMetricsF& metrics, double page_height)
        : column_(metrics.averageCharWidth()),
          zone_(print_zone_width * metrics.averageCharWidth()),
          line_(metrics.lineSpacing()),
          text_height_(metrics.height()),
          page_height_(page_height),
          metrics_(metrics) {}

    void begin_page() {
        pages_.emplace_back();
        x_ = 0;
        y_ = 0;
    }

    void text(const std::string& utf8) {
        if (utf8.empty()) return;
        // A printer begins a new sheet when the line would run off the bottom of this one; the
        // first line of a sheet is printed however tall the font is.
        if (page_height_ > 0 && y_ > 0 && y_ + text_height_ > page_height_ + tolerance) {
            pages_.back().height = y_;
            pages_.emplace_back();
            y_ = 0;
        }
        const QString t = QString::fromStdString(utf8);
        pages_.back().texts.push_back(PlacedText{x_, y_, t});
        x_ += metrics_.horizontalAdvance(t);
    }

    void zone() { x_ = (std::floor(x_ / zone_ + tolerance) + 1) * zone_; }

    void tab(int column) {
        const double target = column > 1 ? (column - 1) * column_ : 0;
        // A column already passed is reached on the next line.
        if (x_ > target + tolerance) line_break();
        x_ = target;
    }

    void line_break() {
        x_ = 0;
        y_ += line_;
    }

    std::vector<LaidOutPage> finish() {
        if (!pages_.empty()) pages_.back().height = y_;
        return std::move(pages_);
    }

private:
    double column_;
    double zone_;
    double line_;
    double text_height_;
    double page_height_;
    const QFontMetricsF& metrics_;
    double x_ = 0;
    double y_ = 0;
    std::vector<LaidOutPage> pages_;
};

}  // namespace

std::vector<LaidOutPage> lay_out_document(const PrintDocument& doc, const QFontMetricsF& metrics,
                                          double page_height) {
    Layout layout(metrics, page_height);
    for (const PrintPage& page : doc.pages) {
        layout.begin_page();
        for (const PrintLine& line : page.lines) {
            for (const PrintItem& item : line.items) {
                std::visit(
                    [&](const auto& it) {
                        using T = std::decay_t<decltype(it)>;
                        if constexpr (std::is_same_v<T, PrintText>) layout.text(it.text);
                        else if constexpr (std::is_same_v<T, PrintNumber>) layout.text(printed_number(it.value));
                        else if constexpr (std::is_same_v<T, PrintZone>) layout.zone();
                        else layout.tab(it.column);
                    },
                    item);
            }
            if (line.line_break) layout.line_break();
        }
    }
    return layout.finish();
}

void paint_laid_out_page(QPainter& painter, const LaidOutPage& page, QPointF origin) {
    const double ascent = QFontMetricsF(painter.font(), painter.device()).ascent();
    for (const PlacedText& t : page.texts) painter.drawText(QPointF(origin.x() + t.x, origin.y() + t.y + ascent), t.text);
}

QFont default_print_font() {
    QFont f(QGuiApplication::font().family());
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(10);
    return f;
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
