#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/number_format.h"
#include "model/session.h"
#include "model/fit_record.h"
#include "model/ui.h"

namespace clearance::cli {

// What `clearance analyze` needs of one method: the command as the Analysis menu runs it, the
// method's record as JSON (record field names, arrays 0-based), its main table as text and the
// same table as CSV for spreadsheets.
struct MethodCli {
    std::function<void(Session&, Ui&)> run;
    std::function<nlohmann::json(const Session&)> record_json;
    std::function<std::string(const Session&)> text;
    // A header row and one row per entry; "" when the run left no table (a check refused it).
    std::function<std::string(const Session&)> csv;
    // The censored fits of the run (SCLR animals, SCPM time points), for the methods that fit.
    std::function<nlohmann::json(const Session&)> fit_json;
};

// What `analyze --json` says of the censored fits: per SCLR animal and per SCPM time point that
// had a censored fit, the deviance, the iterations, whether the fit converged and the scaled
// gradient (null for the classic solver, which has none).
nlohmann::json sclr_fit_json(const Session& s);
nlohmann::json scpm_fit_json(const Session& s);

// CSV cells: a field holding a separator, a quote or a line break is quoted, with quotes doubled.
inline std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

inline std::string csv_row(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + csv_field(fields[i]);
    return line + "\n";
}

// A CSV cell holds a number as the table on screen shows it, rounded as its "#.###" form rounds
// (97.3, not 97.2999999999998), written plainly with a leading zero and without a trailing point
// so that any spreadsheet reads it as a number. The JSON output keeps the full double. A value that
// does not exist is an empty cell, not "nan", which would read as text.
inline std::string csv_shown(double value, int decimals) {
    return std::isfinite(value) ? plain_number(hash_rounded_value(value, decimals)) : std::string();
}
// A number the table shows in its plain form (a time of the schedule, a count).
inline std::string csv_number(double value) { return std::isfinite(value) ? plain_number(value) : std::string(); }
// A number the table shows in the "0.000E+00" form.
inline std::string csv_shown_scientific(double value, int decimals) {
    return std::isfinite(value) ? plain_number(std::strtod(format_scientific(value, decimals).c_str(), nullptr))
                                : std::string();
}

// The Total Analysis table's cells as CSV has them, rows 1..5 of columns 1..4: a withdrawal time
// as the overview rounds it, a code as the overview's text (">TMAX", WT infinit, ">" with the last unsafe time,
// "*******" for none), the animals used as counts.
std::vector<std::vector<std::string>> total_csv_cells(const Session& s);

MethodCli ttsc_cli();
MethodCli tsc_cli();
MethodCli scpm_cli();
MethodCli sclr_cli();
MethodCli total_cli();

}  // namespace clearance::cli
