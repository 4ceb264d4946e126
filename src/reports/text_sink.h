#pragma once

#include <string>
#include <vector>

#include "reports/print_document.h"

namespace clearance {

// One printed line of a page laid out in character columns, and whether a zone or Tab(n) placed
// anything on it (a table row), as against a line of running text.
struct ColumnLine {
    std::string text;
    bool tabulated = false;
    bool heading = false;  // repeated on a continuation sheet (PrintLine::heading)
};

// A word of a column line: a run of characters without blanks and the column (0-based, counted in
// characters, not bytes) it starts in.
struct ColumnWord {
    int column = 0;
    std::string text;
};

// Lays a document page out one character a column: zones every 14 columns, Tab(n) at column n.
// This is the one layout of every form of a document; the text form prints it as it is, the PDF
// and the printer put each word at the position of its column.
// Without page counts the items that state the document's own page count are left out, for a
// printout that heads every sheet with its own page number.
std::vector<ColumnLine> lay_out_columns(const PrintPage& page, bool with_page_counts = true);

// The words of a line with their columns.
std::vector<ColumnWord> column_words(const std::string& line);

// Characters (UTF-8 sequences) in a text: the columns it fills.
std::size_t column_count(const std::string& utf8);

// The page's lines as text: the layout of a printer whose font has equal character widths. Used by
// the command-line tool, the text export and the tests.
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
