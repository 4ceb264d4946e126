/*
 * Formats numbers and lays out labelled values, headings and wrapped text for the study report
 * through the caller's DocumentBuilder. The functions that write lines add the four-blank indent
 * themselves, so callers pass bare text.
 */
#include "reports/study_layout.h"

#include <cmath>

#include <fmt/format.h>

#include "reports/report_common.h"
#include "text/number_format.h"

namespace clearance::study_layout {

std::string rule() { return rule_line('_', 72); }

DocumentBuilder& field(DocumentBuilder& b, const std::string& label, const std::string& value) {
    std::string l = "    " + label;
    // The 26 characters include the four blanks, so values start at column 29. A longer label is
    // not cut and pushes its value to the right.
    if (l.size() < 26) l.resize(26, ' ');
    return b.text(l + ": " + value).end();
}

std::string number_text(double v) {
    std::string s = format_3(v);
    // These steps turn "12." into "12", ".5" into "0.5" and "-.25" into "-0.25". The empty case
    // must get its zero before s[0] is read.
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.empty() || s == "-") s += "0";
    if (s[0] == '.') s.insert(0, "0");
    if (s.rfind("-.", 0) == 0) s.insert(1, "0");
    return s;
}

std::string significant(double v, int digits) {
    // NaN and infinity become a dash, so a table cell still shows something.
    if (!std::isfinite(v)) return "-";
    return fmt::format("{:.{}g}", v, digits);
}

std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "-";
    return fmt::format("{:.{}f}", v, decimals);
}

void heading(DocumentBuilder& b, const std::string& title) {
    b.text(rule()).end();
    b.text("    " + title).end();
    b.text(rule()).end();
    b.empty_line();
}

std::vector<std::string> wrap_words(const std::string& text, std::size_t width, const std::string& indent) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        const std::string lead = lines.empty() ? "" : indent;
        // The width counts the indent and the joining blank. A word longer than the width stands
        // uncut on its own line, and runs of blanks collapse to one.
        if (!line.empty() && lead.size() + line.size() + 1 + word.size() > width) {
            lines.push_back(lead + line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back((lines.empty() ? "" : indent) + line);
    return lines;
}

void paragraph(DocumentBuilder& b, const std::string& text) {
    for (const std::string& l : wrap_words(text, 72, "")) b.text("    " + l).end();
}

}  // namespace clearance::study_layout
