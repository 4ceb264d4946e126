#include <cmath>
#include <string>

#include <fmt/format.h>

#include "cli/method_cli.h"
#include "methods/scpm.h"
#include "text/number_format.h"
#include "shell/analysis_commands.h"

namespace clearance::cli {
namespace {

// A value that does not exist (the spread and limit of a single value) is null, not NaN, in JSON.
nlohmann::json number_or_null(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

nlohmann::json scpm_json(const Session& s) {
    const ScpmRecord& r = s.scpm;
    nlohmann::json times = nlohmann::json::array(), counts = nlohmann::json::array(),
                   means = nlohmann::json::array(), sds = nlohmann::json::array(), tols = nlohmann::json::array();
    for (int k = 1; k <= r.n_scpm_times; ++k) {
        times.push_back(r.scpm_time(k));
        counts.push_back(r.scpm_n_at_time(k));
        means.push_back(number_or_null(r.scpm_ln_mean(k)));
        const bool has_limit = r.scpm_has_limit(k) == 1;
        sds.push_back(has_limit ? number_or_null(r.scpm_sd_ln(k)) : nlohmann::json(nullptr));
        tols.push_back(has_limit ? number_or_null(r.scpm_ln_tol(k)) : nlohmann::json(nullptr));
    }
    return {{"n_scpm_times", r.n_scpm_times},
            {"scpm_time", times},
            {"scpm_n_at_time", counts},
            {"scpm_ln_mean", means},
            {"scpm_sd_ln", sds},
            {"scpm_ln_tol", tols},
            {"scpm_min_sd", r.scpm_min_sd},
            {"scpm_last_unsafe_time", r.scpm_last_unsafe_time}};
}

std::string cell(double v, bool present) { return present && std::isfinite(v) ? format_4(v) : "-"; }

// One row per time point; the limit column is the tolerance limit as a concentration, next to the
// MRL it is judged against.
std::string scpm_text(const Session& s) {
    const ScpmRecord& r = s.scpm;
    if (r.n_scpm_times == 0) return "";
    std::string out = fmt::format("{:>4} {:>10} {:>4} {:>10} {:>10} {:>10} {:>12}\n", "k", "time", "n", "ln mean",
                                  "sd ln", "ln limit", "limit");
    for (int k = 1; k <= r.n_scpm_times; ++k) {
        const bool has_limit = r.scpm_has_limit(k) == 1;
        const std::string limit = has_limit && std::isfinite(r.scpm_ln_tol(k))
                                      ? format_scientific(std::exp(r.scpm_ln_tol(k)), 3)
                                      : "-";
        out += fmt::format("{:>4} {:>10} {:>4} {:>10} {:>10} {:>10} {:>12}\n", k, plain_number(r.scpm_time(k)),
                           r.scpm_n_at_time(k), cell(r.scpm_ln_mean(k), true), cell(r.scpm_sd_ln(k), has_limit),
                           cell(r.scpm_ln_tol(k), has_limit), limit);
    }
    out += "MRL: " + plain_number(s.dataset.mrl) + "\n";
    out += "smallest sd ln: " + plain_number(r.scpm_min_sd) + "\n";
    out += "last unsafe time: " + plain_number(r.scpm_last_unsafe_time) + "\n";
    return out;
}

// The columns of the text table, rounded as it shows them; a time point with a single value has no spread and no limit, and
// those cells stay empty.
std::string scpm_csv(const Session& s) {
    const ScpmRecord& r = s.scpm;
    if (r.n_scpm_times == 0) return "";
    std::string out = csv_row({"k", "time", "n", "ln_mean", "sd_ln", "ln_limit", "limit"});
    for (int k = 1; k <= r.n_scpm_times; ++k) {
        const bool has_limit = r.scpm_has_limit(k) == 1;
        out += csv_row({std::to_string(k), csv_number(r.scpm_time(k)), std::to_string(r.scpm_n_at_time(k)),
                        csv_shown(r.scpm_ln_mean(k), 4), has_limit ? csv_shown(r.scpm_sd_ln(k), 4) : "",
                        has_limit ? csv_shown(r.scpm_ln_tol(k), 4) : "",
                        has_limit ? csv_shown_scientific(std::exp(r.scpm_ln_tol(k)), 3) : ""});
    }
    return out;
}

}  // namespace

MethodCli scpm_cli() {
    MethodCli m;
    m.run = [](Session& s, Ui& ui) { scpm_command(s, ui); };
    m.record_json = scpm_json;
    m.text = scpm_text;
    m.csv = scpm_csv;
    m.fit_json = [](const Session& s) { return nlohmann::json{{"scpm", scpm_fit_json(s)}}; };
    return m;
}

}  // namespace clearance::cli
