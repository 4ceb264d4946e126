#pragma once

#include <string>

#include "reports/print_document.h"

namespace clearance {

struct ExportResult {
    bool ok = false;
    std::string reason;  // what went wrong, with the path
};

// Writes a document as text (one character a column, pages separated by a form feed) to path,
// creating or replacing the file.
ExportResult export_document_text(const PrintDocument& doc, const std::string& path);

}  // namespace clearance
