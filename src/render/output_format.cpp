/*
 * Matches a path's lower-cased extension against the four known formats, and joins the program's
 * name to its version macro.
 */
#include "render/output_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace clearance {

std::optional<OutputFormat> output_format_of(const std::string& path) {
    // Only the last suffix counts: "a.txt.PDF" gives ".pdf", while a file named just ".pdf" has
    // none.
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".txt") return OutputFormat::text;
    if (ext == ".pdf") return OutputFormat::pdf;
    if (ext == ".png") return OutputFormat::png;
    if (ext == ".svg") return OutputFormat::svg;
    return std::nullopt;
}

std::string program_name_and_version() { return std::string("Clearance ") + CLEARANCE_VERSION; }

}  // namespace clearance
