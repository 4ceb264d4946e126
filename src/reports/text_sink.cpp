#include "reports/text_sink.h"

#include <type_traits>

#include "text/number_format.h"

namespace clearance {

std::vector<std::string> render_page_lines(const PrintPage& page) {
    std::vector<std::string> out;
    std::string current;
    for (const PrintLine& line : page.lines) {
        for (const PrintItem& item : line.items) {
            std::visit(
                [&](const auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, PrintText>) {
                        current += it.text;
                    } else if constexpr (std::is_same_v<T, PrintNumber>) {
                        current += printed_number(it.value);
                    } else if constexpr (std::is_same_v<T, PrintZone>) {
                        std::size_t next = (current.size() / print_zone_width + 1) * print_zone_width;
                        current.resize(next, ' ');
                    } else {
                        // Tab(n) to a column already passed continues on the next line.
                        std::size_t target = it.column > 1 ? static_cast<std::size_t>(it.column - 1) : 0;
                        if (current.size() > target) {
                            out.push_back(current);
                            current.clear();
                        }
                        current.resize(target, ' ');
                    }
                },
                item);
        }
        if (line.line_break) {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

std::string render_text(const PrintDocument& doc) {
    std::string out;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        if (p > 0) out += "\f";
        for (const auto& line : render_page_lines(doc.pages[p])) out += line + "\n";
    }
    return out;
}

bool TextSink::print_document(const PrintDocument& doc) {
    text_ += render_text(doc);
    ++documents_;
    return true;
}

}  // namespace clearance
