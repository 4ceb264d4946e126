#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <vector>

#include "render/pdf_book.h"
#include "reports/print_document.h"

class QPrinter;

namespace clearance::gui {

// A piece of printed text where the layout put it: its left edge and the top of its line, in the
// units of the device it is laid out for.
struct PlacedText {
    double x = 0;
    double y = 0;
    QString text;
};

struct LaidOutPage {
    std::vector<PlacedText> texts;
    double height = 0;  // where the line after the last one would begin
};

// The print layout of any font: the document laid out in character columns as its text form prints
// it (zones every 14 columns, Tab(n) at column n), each word placed at its column, a column being
// the font's average character width or the widest character of the document's words where that is
// wider, lines by the font's line spacing. With a page_height above 0 a new page begins when the
// next line would not fit on it, as a printer starts one by itself; with 0 every line stays on its
// page, as a picture box keeps what was drawn below its lower edge. A document page always begins
// a new laid-out page.
std::vector<LaidOutPage> lay_out_document(const PrintDocument& doc, const QFontMetricsF& metrics,
                                          double page_height = 0);

// Paints the texts of one page with the painter's font, offset by origin.
void paint_laid_out_page(QPainter& painter, const LaidOutPage& page, QPointF origin = {});

// The font of printed documents when nothing else is asked for: the desktop's fixed-pitch face at
// 10 points.
QFont default_print_font();

// Prints the sheets of a book on a real printer exactly as its PDF lays them out: the same A4
// sheets, header lines ("title - file", "page N of M") and words at the same places, so a printout
// and the PDF file of the same document agree word for word. A sheet of an image shows `image`
// where the book puts it. False when the printer could not be painted on.
bool print_book(QPrinter& printer, const PdfBook& book, const QImage* image = nullptr);

// Renders documents on a printer (pages by newPage) or on any other paint device, such as the
// picture of the report window, where the pages follow one another down the surface.
class QtPrintSink : public PrintSink {
public:
    QtPrintSink(QPrinter& printer, const QFont& font);
    // origin is where the first line starts on the device.
    QtPrintSink(QPaintDevice& device, const QFont& font, QPointF origin = {});

    // False when the device could not be painted on (a PDF file that cannot be written).
    bool print_document(const PrintDocument& doc) override;

    // Pages of the last document, as printed (a full page carries on onto the next).
    int pages_printed() const { return pages_; }

private:
    QPaintDevice& device_;
    QPrinter* printer_ = nullptr;
    QFont font_;
    QPointF origin_;
    int pages_ = 0;
};

}  // namespace clearance::gui
