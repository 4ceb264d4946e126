/*
 * Turns a table's header cells into a time unit and a concentration unit. Each cell is matched on
 * a trimmed, lower-cased copy, whose opening word decides which of the two fields it may set and
 * whose bracketed text supplies the unit. Cells are taken left to right into one result, so a
 * later match overwrites an earlier one.
 */
#include "dataset/header_units.h"

#include <algorithm>
#include <cctype>

namespace clearance {
namespace {

std::string lower_trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    std::string out = s.substr(b, e - b);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The text in the first pair of round or square brackets, trimmed; empty when there is none.
std::string bracketed(const std::string& cell) {
    // Round brackets are tried over the whole cell first, so "conc [ng/ml] (wet)" gives "wet"; an
    // unclosed "(" falls through to the square pair.
    for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        const std::size_t a = cell.find(open);
        if (a == std::string::npos) continue;
        const std::size_t b = cell.find(close, a + 1);
        if (b == std::string::npos) continue;
        std::string inside = cell.substr(a + 1, b - a - 1);
        while (!inside.empty() && std::isspace(static_cast<unsigned char>(inside.front()))) inside.erase(0, 1);
        while (!inside.empty() && std::isspace(static_cast<unsigned char>(inside.back()))) inside.pop_back();
        return inside;
    }
    return {};
}

// The limit of 0 lets rfind match only at the start of s.
bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace

DataUnits units_of_header_row(const std::vector<std::string>& cells) {
    DataUnits u;
    for (const std::string& raw : cells) {
        const std::string cell = lower_trimmed(raw);
        const std::string unit = bracketed(cell);
        if (starts_with(cell, "milking")) {
            u.time = StudyTimeUnit::milkings;
        } else if (starts_with(cell, "time")) {
            // Another unit, as in "time (min)", leaves u.time as it was.
            if (unit == "h" || unit == "hr" || unit == "hrs" || unit == "hour" || unit == "hours")
                u.time = StudyTimeUnit::hours;
            else if (starts_with(unit, "milking"))
                u.time = StudyTimeUnit::milkings;
        } else if (starts_with(cell, "conc") && !unit.empty()) {
            // The unit keeps the case it was written in: "µg/kg", not "µg/kg" lowered.
            u.concentration = bracketed(raw);
        }
    }
    return u;
}

}  // namespace clearance
