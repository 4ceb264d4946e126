/*
 * Renders the whole document in memory first, then lets replace_file write it and passes on its
 * verdict.
 */
#include "reports/text_export.h"

#include "dataset/file_replace.h"
#include "reports/text_sink.h"

namespace clearance {

ExportResult export_document_text(const PrintDocument& doc, const std::string& path) {
    const ReplaceResult r = replace_file(path, render_text(doc));
    return {r.ok, r.reason};
}

}  // namespace clearance
