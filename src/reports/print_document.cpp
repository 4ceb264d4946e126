/*
 * Collects items into a pending line, moves ended lines onto the current page and hands over the
 * pages as one document. A page is created when a line ends, so new_page closes the current page
 * and the next ended line opens its successor.
 */
#include "reports/print_document.h"

namespace clearance {

void DocumentBuilder::ensure_page() {
    if (!page_open_) {
        doc_.pages.emplace_back();
        page_open_ = true;
    }
}

DocumentBuilder& DocumentBuilder::text(std::string t) {
    line_.items.emplace_back(PrintText{std::move(t)});
    return *this;
}

DocumentBuilder& DocumentBuilder::number(double v) {
    line_.items.emplace_back(PrintNumber{v});
    return *this;
}

DocumentBuilder& DocumentBuilder::zone() {
    line_.items.emplace_back(PrintZone{});
    return *this;
}

DocumentBuilder& DocumentBuilder::tab(int column) {
    line_.items.emplace_back(PrintTab{column});
    return *this;
}

DocumentBuilder& DocumentBuilder::end() {
    ensure_page();
    line_.line_break = true;
    doc_.pages.back().lines.push_back(std::move(line_));
    // The move leaves the line's flags as they were, so without a fresh line heading or
    // page_count_from would carry over to the next one.
    line_ = {};
    return *this;
}

DocumentBuilder& DocumentBuilder::end_heading() {
    ensure_page();
    line_.line_break = true;
    line_.heading = true;
    doc_.pages.back().lines.push_back(std::move(line_));
    line_ = {};
    return *this;
}

DocumentBuilder& DocumentBuilder::page_count() {
    // With three items on the line the mark is 3, the index of the next item added.
    line_.page_count_from = static_cast<int>(line_.items.size());
    return *this;
}

DocumentBuilder& DocumentBuilder::end_without_break() {
    ensure_page();
    line_.line_break = false;
    doc_.pages.back().lines.push_back(std::move(line_));
    line_ = {};
    return *this;
}

DocumentBuilder& DocumentBuilder::new_page() {
    if (!line_.items.empty()) end();
    // Two calls in a row leave a blank page, because a page not yet open is created before it is
    // closed.
    ensure_page();
    page_open_ = false;
    return *this;
}

PrintDocument DocumentBuilder::finish() {
    if (!line_.items.empty()) end();
    PrintDocument out = std::move(doc_);
    doc_ = {};
    page_open_ = false;
    return out;
}

}  // namespace clearance
