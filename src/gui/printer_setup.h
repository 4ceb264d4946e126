#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

#include "render/output_format.h"
#include "reports/print_document.h"
#include "model/ui.h"

class QPrinter;

namespace clearance::gui {

// What the machine offers for printing. The defaults ask the system and show a file dialog; tests
// put their own answers in.
struct PrintEnvironment {
    // True when a printer is installed.
    std::function<bool()> printer_installed;
    // The PDF file a printout goes to when there is no printer, asked with the given title and a
    // suggested name; the empty text for Cancel.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggested)> choose_pdf_file;
};

// Replaces the environment; a member left empty keeps the system's way.
void set_print_environment(PrintEnvironment environment);
void reset_print_environment();

// The title of the file dialog that takes the place of the printer.
inline const QString pdf_file_title = QStringLiteral("No printer is installed - save the printout as a PDF file");

// The one printer of the program. Print setup changes it, and every later printout uses it.
QPrinter& shared_printer();

// Print > "print setup": the printer dialog on the shared printer. True when it was confirmed.
bool print_setup(QWidget* parent);

// Prints the document on the shared printer in the print font, one page after another. Without
// an installed printer, or when print setup chose a PDF file, it goes into a PDF file made by the
// same code as the command-line tool's, headed on every page by info. False when nothing was
// printed: the file question was cancelled, or the printout failed, which ui (a message box when
// null) is told about.
bool print_document(const PrintDocument& doc, QWidget* parent, Ui* ui = nullptr, const DocumentInfo& info = {});

// Prints a picture on one page of the shared printer, as large as the page's body allows while
// keeping its proportions, from the body's top left corner, under the header of info; into a PDF
// file as print_document does. Fails and is cancelled as print_document is.
bool print_picture(const QImage& picture, QWidget* parent, Ui* ui = nullptr, const DocumentInfo& info = {});

// The size a picture gets in an area: the whole width when the picture is at least as wide, in
// proportion, as the area, otherwise the whole height.
QSizeF fitted_size(QSizeF picture, QSizeF area);

}  // namespace clearance::gui
