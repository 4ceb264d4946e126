#include <algorithm>
#include <string>

#include "cli/method_cli.h"
#include "methods/ttsc.h"
#include "text/number_format.h"
#include "shell/analysis_commands.h"

namespace clearance::cli {
namespace {

// The WT list window's layout: pages of 108 entries in four groups of 27 rows, each group with the
// columns MRL, WT and MWT. The window itself pages no further than page 2; here every page is
// printed, so a long list is shown whole.
constexpr int rows_per_group = 27;
constexpr int groups_per_page = 4;
constexpr int entries_per_page = rows_per_group * groups_per_page;
constexpr std::size_t column_width = 10;
const std::string group_gap = "  ";

std::string padded(std::string text) {
    if (text.size() < column_width) text.append(column_width - text.size(), ' ');
    return text + " ";
}

void trim_right(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

std::string wt_list_text(const Session& s) {
    const TtscRecord& rec = s.ttsc;
    const int n = rec.n_test_conc;
    if (n < 1) return "";
    const int pages = (n + entries_per_page - 1) / entries_per_page;
    std::string out;
    for (int p = 1; p <= pages; ++p) {
        const int first = (p - 1) * entries_per_page + 1;
        const int groups = std::min(groups_per_page, (n - first) / rows_per_group + 1);
        out += "WT list, page " + std::to_string(p) + " of " + std::to_string(pages) + "\n";
        std::string head;
        for (int g = 0; g < groups; ++g) head += (g ? group_gap : "") + padded("MRL") + padded("WT") + padded("MWT");
        trim_right(head);
        out += head + "\n";
        for (int row = 0; row < rows_per_group; ++row) {
            std::string line;
            for (int g = 0; g < groups; ++g) {
                const int k = first + g * rows_per_group + row;
                if (k > n) break;
                line += (g ? group_gap : "") + padded(format_4(rec.test_conc(k))) + padded(format_3(rec.wt_raw(k))) +
                        padded(format_3(rec.wt_mono(k)));
            }
            trim_right(line);
            if (line.empty()) break;
            out += line + "\n";
        }
    }
    return out;
}

// Same columns as the list window, rounded as it shows them.
std::string wt_list_csv(const Session& s) {
    const TtscRecord& rec = s.ttsc;
    if (rec.n_test_conc < 1) return "";
    std::string out = csv_row({"MRL", "WT", "MWT"});
    for (int k = 1; k <= rec.n_test_conc; ++k)
        out += csv_row({csv_shown(rec.test_conc(k), 4), csv_shown(rec.wt_raw(k), 3), csv_shown(rec.wt_mono(k), 3)});
    return out;
}

nlohmann::json list_json(const TtscRecord::List& list, int n) {
    nlohmann::json out = nlohmann::json::array();
    for (int k = 1; k <= n; ++k) out.push_back(static_cast<std::size_t>(k) < list.size() ? list[k] : 0.0);
    return out;
}

nlohmann::json ttsc_record_json(const Session& s) {
    const TtscRecord& rec = s.ttsc;
    nlohmann::json j;
    j["n_test_conc"] = rec.n_test_conc;
    j["test_conc"] = list_json(rec.test_conc_, rec.n_test_conc);
    j["wt_raw"] = list_json(rec.wt_raw_, rec.n_test_conc);
    j["wt_mono"] = list_json(rec.wt_mono_, rec.n_test_conc);
    // A position in the arrays above, so 0-based like them; -1 when there is no list.
    j["mrl_index"] = rec.mrl_index - 1;
    nlohmann::json safe = nlohmann::json::array();
    for (int a = 1; a <= s.dataset.ntot && a <= DatasetLimits::max_animals; ++a) safe.push_back(rec.safe_time_at_mrl(a));
    j["safe_time_at_mrl"] = safe;
    j["tol_mean"] = rec.tol_mean;
    j["tol_sd"] = rec.tol_sd;
    j["t_quantile"] = rec.t_quantile;
    j["no_safe_time"] = rec.no_safe_time;
    return j;
}

MethodCli ttsc_family(void (*run)(Session&, Ui&)) {
    MethodCli m;
    m.run = run;
    m.record_json = ttsc_record_json;
    m.text = wt_list_text;
    m.csv = wt_list_csv;
    return m;
}

}  // namespace

MethodCli ttsc_cli() { return ttsc_family(ttsc_command); }
MethodCli tsc_cli() { return ttsc_family(tsc_command); }

}  // namespace clearance::cli
