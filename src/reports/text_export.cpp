#include "reports/text_export.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "reports/text_sink.h"

namespace clearance {

ExportResult export_document_text(const PrintDocument& doc, const std::string& path) {
    if (path.empty()) return {false, "no file name given"};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return {false, "cannot create " + path + ": " + std::strerror(errno)};
    const std::string text = render_text(doc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) return {false, "cannot write " + path + ": " + std::strerror(errno)};
    return {true, ""};
}

}  // namespace clearance
