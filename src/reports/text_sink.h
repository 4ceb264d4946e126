#pragma once

#include <string>
#include <vector>

#include "reports/print_document.h"

namespace clearance {

// Lays a document out one character a column: the layout of a printer whose font has equal
// character widths. Used by the command-line tool, the text export and the tests.
std::vector<std::string> render_page_lines(const PrintPage& page);

// The whole document as text: lines end with "\n", pages are separated by a form feed.
std::string render_text(const PrintDocument& doc);

// A PrintSink that keeps the rendered text.
class TextSink : public PrintSink {
public:
    bool print_document(const PrintDocument& doc) override;
    const std::string& text() const { return text_; }
    int documents() const { return documents_; }

private:
    std::string text_;
    int documents_ = 0;
};

}  // namespace clearance
