/*
 * Presents the SCLR results in the session as JSON, aligned text and CSV, and bundles these with
 * the run command in a MethodCli. The run has to come first, since the formatters only read what
 * the session holds. Text and CSV come out empty unless SCLR is the method shown, while the JSON
 * is built regardless and carries sclr_fitted and sclr_ok. The fit diagnostics of SCPM are built
 * here too, with the same entry layout as those of SCLR.
 */
#include <algorithm>
#include <sstream>

#include "cli/method_cli.h"
#include "model/outcome_text.h"
#include "methods/sclr_fit.h"
#include "text/number_format.h"
#include "shell/analysis_commands.h"

namespace clearance::cli {
namespace {

// Clamped because the count bounds the index into the per-animal records.
int animals_of(const Session& s) { return std::clamp(s.dataset.ntot, 0, Dataset::L::max_animals); }

template <typename At>
nlohmann::json column(int n, At at) {
    nlohmann::json out = nlohmann::json::array();
    // Records count from 1 and the JSON array from 0: with n = 3, at(1) lands at index 0 and at(3)
    // at index 2. An n of 0 gives an empty array, not null.
    for (int i = 1; i <= n; ++i) out.push_back(at(i));
    return out;
}

nlohmann::json sclr_json(const Session& s) {
    const SclrRecord& r = s.sclr;
    const int ntot = animals_of(s);
    const int rows = std::clamp(r.sclr_table_rows, 0, SclrRecord::table_capacity);
    nlohmann::json j;
    j["sclr_fitted"] = r.sclr_fitted;
    j["sclr_ok"] = r.sclr_ok;
    j["n_excluded"] = r.n_excluded;
    j["n_used"] = r.n_used;
    j["sclr_c0"] = column(ntot, [&](int a) { return r.sclr_c0(a); });
    j["sclr_slope"] = column(ntot, [&](int a) { return r.sclr_slope(a); });
    j["sclr_ln_s"] = column(ntot, [&](int a) { return r.sclr_ln_s(a); });
    j["sclr_analytical_var"] = r.sclr_analytical_var;
    j["sclr_animal_var"] = column(ntot, [&](int a) { return r.sclr_animal_var(a); });
    j["sclr_mean_time"] = column(ntot, [&](int a) { return r.sclr_mean_time(a); });
    j["sclr_sxx"] = column(ntot, [&](int a) { return r.sclr_sxx(a); });
    j["sclr_mean_c0"] = r.sclr_mean_c0;
    j["sclr_mean_slope"] = r.sclr_mean_slope;
    j["sclr_table_rows"] = r.sclr_table_rows;
    // The times are worked out from the row number, in steps of 0.1 starting 2 below wt_result:
    // with wt_result 10, row 1 is 8.0 and row 21 is 10.0. sclr_text repeats this formula, and the
    // two have to stay the same.
    j["sclr_table_time"] =
        column(rows, [&](int row) { return s.settings.wt_result - 2 + 0.1 * (row - 1); });
    j["sclr_table_cfit"] = column(rows, [&](int row) { return r.sclr_table_cfit(row); });
    j["sclr_table_total"] = column(rows, [&](int row) { return r.sclr_table_total(row); });
    j["sclr_table_margin"] = column(rows, [&](int row) { return r.sclr_table_margin(row); });
    return j;
}

std::string pad(const std::string& text, std::size_t width) {
    // A text that fills its column still gets one space, so neighbouring cells do not run
    // together: 12 characters in a width of 12 become 13.
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Padding leaves blanks after the last cell, for example after the ln_s of an animal that is not
// excluded; they are cut here so that no line ends in spaces.
std::string line_end(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

std::string sclr_text(const Session& s) {
    const SclrRecord& r = s.sclr;
    if (shown_method(s) != Method::sclr) return {};  // refused by a check: nothing was computed
    std::ostringstream out;
    out << "animals used: " << r.n_used << " of " << s.dataset.ntot << "\n\n";
    out << line_end(pad("animal", 8) + pad("c0", 12) + pad("slope", 12) + "ln_s");
    for (int a = 1; a <= animals_of(s); ++a) {
        // A slope of exactly 0 marks an excluded animal. Its numbers are still shown here, unlike
        // in the CSV.
        out << line_end(pad(std::to_string(a), 8) + pad(format_scientific(r.sclr_c0(a), 3), 12) +
                        pad(format_scientific(r.sclr_slope(a), 3), 12) +
                        pad(format_scientific(r.sclr_ln_s(a), 3), 12) + (r.sclr_slope(a) == 0 ? "excluded" : ""));
    }
    const int rows = std::clamp(r.sclr_table_rows, 0, SclrRecord::table_capacity);
    if (rows > 0) {
        out << "\n" << line_end(pad("time", 10) + pad("C-fit", 12) + pad("Tolerance", 12) + "C-total");
        for (int row = 1; row <= rows; ++row) {
            const double t = s.settings.wt_result - 2 + 0.1 * (row - 1);
            out << line_end(pad(format_hash(t, 1), 10) + pad(format_scientific(r.sclr_table_cfit(row), 3), 12) +
                            pad(format_scientific(r.sclr_table_margin(row), 3), 12) +
                            format_scientific(r.sclr_table_total(row), 3));
        }
    }
    return out.str();
}

// One row per animal, rounded as the regression window shows the fits. The fit of an excluded animal was rejected (the record marks it with a slope
// of 0 and keeps whatever the attempt left), so its cells are empty.
std::string sclr_csv(const Session& s) {
    const SclrRecord& r = s.sclr;
    if (shown_method(s) != Method::sclr) return "";
    std::string out = csv_row({"animal", "c0", "slope", "ln_s", "excluded"});
    for (int a = 1; a <= animals_of(s); ++a) {
        const bool excluded = r.sclr_slope(a) == 0;
        out += csv_row({std::to_string(a), excluded ? "" : csv_shown(r.sclr_c0(a), 3),
                        excluded ? "" : csv_shown(r.sclr_slope(a), 3), excluded ? "" : csv_shown(r.sclr_ln_s(a), 3),
                        excluded ? "1" : "0"});
    }
    return out;
}

}  // namespace

namespace {

// JSON has no number for NaN or infinity.
nlohmann::json finite_or_null(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

nlohmann::json fit_entry(const char* key, int index, const FitRecord& f) {
    return {{key, index},
            {"fitted", f.fitted},
            {"deviance", finite_or_null(f.deviance)},
            {"iterations", f.iterations},
            {"converged", f.converged == 1},
            {"gradient_norm", finite_or_null(f.gradient_norm)}};
}

}  // namespace

nlohmann::json sclr_fit_json(const Session& s) {
    nlohmann::json out = nlohmann::json::array();
    // Before a fit the array is empty. After one, each animal gets an entry, whatever its own
    // record says, and the fitted field tells them apart.
    if (s.sclr.sclr_fitted < 1) return out;
    for (int a = 1; a <= animals_of(s); ++a) out.push_back(fit_entry("animal", a, s.sclr.sclr_fit_record(a)));
    return out;
}

nlohmann::json scpm_fit_json(const Session& s) {
    nlohmann::json out = nlohmann::json::array();
    const ScpmRecord& r = s.scpm;
    // Time points without a fit are skipped, so position and index can differ: fits at points 1
    // and 3 alone give two entries, with time_point 1 and 3.
    for (int k = 1; k <= std::clamp(r.n_scpm_times, 0, ScpmRecord::max_times); ++k)
        if (r.scpm_fit_record(k).fitted == 1) out.push_back(fit_entry("time_point", k, r.scpm_fit_record(k)));
    return out;
}

MethodCli sclr_cli() {
    MethodCli m;
    m.run = [](Session& s, Ui& ui) { sclr_command(s, ui); };
    m.record_json = sclr_json;
    m.text = sclr_text;
    m.csv = sclr_csv;
    m.fit_json = [](const Session& s) { return nlohmann::json{{"sclr", sclr_fit_json(s)}}; };
    return m;
}

}  // namespace clearance::cli
