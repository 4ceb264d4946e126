#pragma once

#include <string>

#include "reports/print_document.h"
#include "model/ui.h"

// No Qt in this header: the command-line tool includes it to write its printouts as PDF.

namespace clearance::gui {

// Prints the document into the PDF file at path exactly as the Print menu prints it on a machine
// without a printer: the shared printer in PDF mode, the print font, the printer's own paging.
// Starts a windowless Qt application when none is running. False when the file could not be
// written; ui is told why.
bool write_document_pdf(const PrintDocument& doc, const std::string& path, Ui& ui);

}  // namespace clearance::gui
