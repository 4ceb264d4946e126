/*
 * Turns print documents into plain text, one character a column. Layout walks the items of a page
 * and keeps one open line, which tabs, zones and line breaks extend or close; rendering then joins
 * the finished lines and pages into a string. Widths are counted in UTF-8 characters, not bytes,
 * so that text with accents stays aligned.
 */
#include "reports/text_sink.h"

#include <algorithm>
#include <type_traits>

#include "text/number_format.h"

namespace clearance {

// Counts the bytes that do not continue a UTF-8 character (10xxxxxx), so "é" with its two bytes is
// one column.
std::size_t column_count(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

namespace {

// Pads a line with blanks until it fills the given number of columns.
void pad_to(std::string& line, std::size_t columns) {
    const std::size_t have = column_count(line);
    if (have < columns) line.append(columns - have, ' ');
}

}  // namespace

// Print lines and output lines need not match one to one: a tab can split a print line, and print
// lines without a break run together.
std::vector<ColumnLine> lay_out_columns(const PrintPage& page, bool with_page_counts) {
    std::vector<ColumnLine> out;
    ColumnLine current;
    for (const PrintLine& line : page.lines) {
        current.heading = current.heading || line.heading;
        std::size_t items = line.items.size();
        // A negative page_count_from means the line has no page count; otherwise the items from
        // that index on are dropped.
        if (!with_page_counts && line.page_count_from >= 0)
            items = std::min(items, static_cast<std::size_t>(line.page_count_from));
        for (std::size_t i = 0; i < items; ++i) {
            const PrintItem& item = line.items[i];
            std::visit(
                [&](const auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, PrintText>) {
                        current.text += it.text;
                    } else if constexpr (std::is_same_v<T, PrintNumber>) {
                        current.text += printed_number(it.value);
                    } else if constexpr (std::is_same_v<T, PrintZone>) {
                        // A zone always moves forward: with zones 10 wide, a text of exactly 10
                        // columns goes on to 20.
                        const std::size_t next = (column_count(current.text) / print_zone_width + 1) * print_zone_width;
                        pad_to(current.text, next);
                        current.tabulated = true;
                    } else {
                        // Tab(n) to a column already passed continues on the next line.
                        const std::size_t target = it.column > 1 ? static_cast<std::size_t>(it.column - 1) : 0;
                        // Columns count from 1, so Tab(11) has target 10: a line of 10 columns
                        // stays open, one of 11 is closed first.
                        if (column_count(current.text) > target) {
                            out.push_back(std::move(current));
                            // A moved-from string has no specified content, so the line is reset
                            // before reuse.
                            current = {};
                        }
                        pad_to(current.text, target);
                        current.tabulated = true;
                    }
                },
                item);
        }
        // Removes the blanks that led up to the dropped count.
        if (!with_page_counts && line.page_count_from >= 0)
            while (!current.text.empty() && current.text.back() == ' ') current.text.pop_back();
        if (line.line_break) {
            out.push_back(std::move(current));
            current = {};
        }
    }
    // Keeps a last line that had no break, unless it is empty.
    if (!current.text.empty()) out.push_back(std::move(current));
    return out;
}

// Start columns count from 0: "ab  cd" gives "ab" at 0 and "cd" at 4.
std::vector<ColumnWord> column_words(const std::string& line) {
    std::vector<ColumnWord> words;
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++column;
            ++i;
            continue;
        }
        ColumnWord w{column, {}};
        while (i < line.size() && line[i] != ' ') {
            w.text += line[i];
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
            ++i;
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::vector<std::string> render_page_lines(const PrintPage& page) {
    std::vector<std::string> out;
    for (ColumnLine& line : lay_out_columns(page)) out.push_back(std::move(line.text));
    return out;
}

std::string render_text(const PrintDocument& doc) {
    std::string out;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        // The form feed stands between pages, so none follows the last.
        if (p > 0) out += "\f";
        for (const auto& line : render_page_lines(doc.pages[p])) out += line + "\n";
    }
    return out;
}

bool TextSink::print_document(const PrintDocument& doc) {
    // Appends, so the text of successive documents gathers in the sink.
    text_ += render_text(doc);
    ++documents_;
    return true;
}

}  // namespace clearance
