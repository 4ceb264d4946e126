/*
 * Prints documents and pictures through one shared printer object, which the setup dialog changes
 * and the later printouts use. Each printout first passes prepare_printer, which settles whether
 * it goes to a device or to a PDF file and may ask for the file name. The content is then laid out
 * as a PdfBook, and that book is either written to the file or sent to the printer. Replaceable
 * functions stand in for the printer check and the file question when they are set.
 */
#include "gui/printer_setup.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "dataset/file_replace.h"
#include "gui/qt_print_sink.h"
#include "render/pdf_book.h"
#include "gui/qt_ui.h"

namespace clearance::gui {
namespace {

bool system_printer_installed() { return !QPrinterInfo::availablePrinters().isEmpty(); }

QString ask_pdf_file(QWidget* parent, const QString& title, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, title, suggested, QStringLiteral("PDF files (*.pdf)"));
}

// Starts with empty functions, and an empty one means that the system's own check or dialog is
// used.
PrintEnvironment& environment() {
    static PrintEnvironment env;
    return env;
}

bool printer_installed() {
    const auto& f = environment().printer_installed;
    return f ? f() : system_printer_installed();
}

// An empty result means the user cancelled, and a replacement function must keep to that.
QString choose_pdf_file(QWidget* parent, const QString& suggested) {
    const auto& f = environment().choose_pdf_file;
    return f ? f(parent, pdf_file_title, suggested) : ask_pdf_file(parent, pdf_file_title, suggested);
}

// The file named last, so the next printout suggests the same folder.
QString& last_pdf_file() {
    static QString name;
    return name;
}

// Callers may pass no Ui; the message then appears in a box made just for it.
void tell(Ui* ui, const std::string& text) {
    if (ui) {
        ui->message(text, program_message, MessageIcon::question);
    } else {
        QtUi box;
        box.message(text, program_message, MessageIcon::question);
    }
}

// Makes the shared printer ready for one printout. Without a printer that means a PDF file, asked
// for each time so that one printout never silently replaces another.
bool prepare_printer(QWidget* parent) {
    QPrinter& printer = shared_printer();
    // PDF output can be selected on the shared printer without a file name, so the name is asked
    // for even where a printer is installed.
    const bool to_unnamed_file = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    if (printer_installed() && !to_unnamed_file) return true;
    // The suggestion falls back from the last file named, to the name the printer already holds,
    // to printout.pdf in the current folder.
    QString suggested = last_pdf_file();
    if (suggested.isEmpty()) suggested = printer.outputFileName();
    if (suggested.isEmpty()) suggested = QDir::current().filePath(QStringLiteral("printout.pdf"));
    QString file = choose_pdf_file(parent, suggested);
    // Cancelling leaves the printer and the remembered name as they were, and the callers return
    // false without a message.
    if (file.isEmpty()) return false;
    // A name without a suffix gets one, so "report" becomes "report.pdf", while "report.txt" stays
    // as typed. The format is therefore set explicitly below rather than left to follow from the
    // name.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    last_pdf_file() = file;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

// Reads the target from the shared printer, so it has to be called before the format or the file
// name changes again.
std::string failure_text() {
    const QPrinter& printer = shared_printer();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return "the printout could not be written to " + printer.outputFileName().toStdString();
    return "the printout could not be sent to the printer " + printer.printerName().toStdString();
}

}  // namespace

// Replaces both functions at once; one left empty in env goes back to the system's behaviour.
void set_print_environment(PrintEnvironment env) { environment() = std::move(env); }

void reset_print_environment() { environment() = PrintEnvironment{}; }

// Built at the first call rather than at program start, because a QPrinter needs the application
// object to exist. Format, file name and printer choice persist from one printout to the next.
QPrinter& shared_printer() {
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool print_setup(QWidget* parent) {
    QPrintDialog dialog(&shared_printer(), parent);
    dialog.setWindowTitle(QStringLiteral("print setup"));
    return dialog.exec() == QDialog::Accepted;
}

namespace {

bool printing_to_pdf() { return shared_printer().outputFormat() == QPrinter::PdfFormat; }

// A PDF printout is the file the command-line tool writes for the same document.
bool write_pdf(const PdfBook& book, Ui* ui) {
    // The book is rendered in memory first, and the file is replaced only if that succeeded, so a
    // failed rendering leaves an existing file untouched.
    const RenderedFile file = book.render();
    if (file.ok && replace_file(shared_printer().outputFileName().toStdString(), file.bytes).ok) return true;
    tell(ui, failure_text());
    return false;
}

}  // namespace

// False covers both a cancelled file question, which is silent, and a failed printout, which has
// been reported through tell.
bool print_document(const PrintDocument& doc, QWidget* parent, Ui* ui, const DocumentInfo& info) {
    if (!prepare_printer(parent)) return false;
    if (printing_to_pdf()) {
        PdfBook book(info);
        book.add_document(doc);
        return write_pdf(book, ui);
    }
    // A real printer gets the sheets of the PDF file, headers and all.
    PdfBook book(info);
    book.add_document(doc);
    if (print_book(shared_printer(), book)) return true;
    tell(ui, failure_text());
    return false;
}

// Scales the picture to the largest size that fits the area with its proportions kept. A 400 by
// 200 picture in a 100 by 100 area has ratio 2 against 1, so the width limits it and it becomes
// 100 by 50; a 100 by 200 picture becomes 50 by 100. Empty pictures and areas without height give
// a zero size before any division.
QSizeF fitted_size(QSizeF picture, QSizeF area) {
    if (picture.width() <= 0 || picture.height() <= 0 || area.height() <= 0) return QSizeF(0, 0);
    const double r = picture.width() / picture.height();
    if (r >= area.width() / area.height()) return QSizeF(area.width(), area.width() / r);
    return QSizeF(area.height() * r, area.height());
}

bool print_picture(const QImage& picture, QWidget* parent, Ui* ui, const DocumentInfo& info) {
    if (!prepare_printer(parent)) return false;
    // The book is handed a raw pointer to these pixels, so the converted image is kept in a local
    // that lasts until the printout is done. The conversion gives a single known layout of 32 bits
    // per pixel, whatever format the picture came in.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A plot printout is headed like every other printout: "title - file", "page 1 of 1".
    PdfBook book(info);
    book.add_image(pixels.constBits(), pixels.width(), pixels.height(), static_cast<int>(pixels.bytesPerLine()));
    if (printing_to_pdf()) return write_pdf(book, ui);
    const bool ok = print_book(shared_printer(), book, &pixels);
    if (!ok) tell(ui, failure_text());
    return ok;
}

}  // namespace clearance::gui
