#pragma once

#include <string>
#include <variant>
#include <vector>

namespace clearance {

// A printed document as the printer receives it: pages of lines of items. A comma after an item
// moves on to the next print zone (every 14 columns); items without one follow each other directly;
// Tab(n) moves to column n (1-based). A line ends with a line break unless it ends with a zone
// move or a join, so the next line continues on the same printed line.
struct PrintText {
    std::string text;
};
struct PrintNumber {
    double value = 0;  // printed with a leading blank (or minus) and a trailing blank
};
struct PrintZone {};
struct PrintTab {
    int column = 1;
};
using PrintItem = std::variant<PrintText, PrintNumber, PrintZone, PrintTab>;

struct PrintLine {
    std::vector<PrintItem> items;
    bool line_break = true;
    // A heading line (a table's column titles, the animal of a listing page): a page that runs on
    // onto another sheet repeats its latest headings there.
    bool heading = false;
    // Where the items that state the document's own page count begin ("page 2 of 3"); -1 for none.
    // A printout whose every sheet is headed with its page number leaves them out, so that a
    // sheet carries one page count only.
    int page_count_from = -1;
};

struct PrintPage {
    std::vector<PrintLine> lines;
};

inline constexpr int print_zone_width = 14;

struct PrintDocument {
    std::vector<PrintPage> pages;

    bool empty() const { return pages.empty(); }
};

// Builds a document line by line in the order the lines are printed:
//   doc.text("    Experiment number: ").text(exp_no).zone().text("Number of animals: ").number(ntot).end();
class DocumentBuilder {
public:
    DocumentBuilder& text(std::string t);
    DocumentBuilder& number(double v);
    DocumentBuilder& zone();
    DocumentBuilder& tab(int column);
    // Ends the line with a line break.
    DocumentBuilder& end();
    // Ends the line without a line break (the print statement ended with a comma or semicolon).
    DocumentBuilder& end_without_break();
    DocumentBuilder& empty_line() { return end(); }
    // Ends the line as a heading, repeated on a continuation sheet.
    DocumentBuilder& end_heading();
    // The items from here on state the document's page count (see PrintLine::page_count_from).
    DocumentBuilder& page_count();
    DocumentBuilder& new_page();

    PrintDocument finish();

private:
    void ensure_page();
    PrintDocument doc_;
    PrintLine line_;
    bool page_open_ = false;
};

// Receives a finished document: the text renderer, the Qt printer.
class PrintSink {
public:
    virtual ~PrintSink() = default;
    virtual bool print_document(const PrintDocument& doc) = 0;
};

}  // namespace clearance
