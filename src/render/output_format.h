#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace clearance {

// The kinds of file the program writes its documents and pictures as.
enum class OutputFormat { text, pdf, png, svg };

// The format the extension of a file name asks for (.txt, .pdf, .png, .svg in any case); nothing
// for another extension or none.
std::optional<OutputFormat> output_format_of(const std::string& path);

// What a written document says about itself: the title of the document ("Total Analysis"), the
// dataset's file name and the time it was made. The PDF keeps them as its metadata and heads
// every page with them.
struct DocumentInfo {
    std::string title;
    std::string file_name;
    std::time_t created = 0;  // 0: the time of writing
};

// The program as it names itself in the files it writes: "Clearance 0.1.0".
std::string program_name_and_version();

}  // namespace clearance
