#include "cli/analysis_run.h"

#include "clearance/clearance.h"

#include <map>

#include "shell/analysis_commands.h"

namespace clearance::cli {

MethodCli method_cli_for(const std::string& name) {
    static const std::map<std::string, MethodCli (*)()> methods = {
        {"ttsc", ttsc_cli}, {"tsc", tsc_cli}, {"scpm", scpm_cli}, {"sclr", sclr_cli}, {"total", total_cli}};
    return methods.at(name)();
}

RunRecord run_method_command(Session& s, Method method) {
    RecordingUi ui;
    if (method == Method::total)
        total_analysis_command(s, ui);
    else
        analysis_menu_command(method, s, ui);
    return {ui.messages(), ui.status_texts()};
}

nlohmann::json analysis_document(const Session& s, const RunRecord& r, const MethodCli& method) {
    nlohmann::json messages = nlohmann::json::array();
    for (const auto& m : r.messages) messages.push_back({{"text", m.text}, {"title", m.title}});
    nlohmann::json j;
    j["fits"] = std::string(fits_text(s.settings.fits));
    j["factor"] = std::string(factor_text(s.settings.factor));
    j["method_text"] = s.shell.method_text;
    j["wt_text"] = s.shell.wt_text;
    j["wt_result"] = s.settings.wt_result;
    j["n_excluded"] = s.sclr.n_excluded;
    j["messages"] = messages;
    j["status"] = r.status;
    j["record"] = method.record_json(s);
    if (method.fit_json) j["fit_records"] = method.fit_json(s);
    return j;
}

namespace {

// The two choices that decide how a result was computed, on lines of their own.
std::string choices_text(const Session& s) {
    return "censored fits: " + std::string(fits_text(s.settings.fits)) + "\n" + "tolerance factor: " +
           std::string(factor_text(s.settings.factor)) + "\n";
}

}  // namespace

std::string analysis_text(const Session& s, const RunRecord& r, const MethodCli& method, Method m) {
    std::string out;
    for (const auto& msg : r.messages) out += "message: " + msg.text + "\n";
    // The Total Analysis leaves the texts of its last single run; its result is the table.
    if (m == Method::none) {
        out += std::string("Total Analysis (") + std::to_string(confidence_percent(confidence_of_option(s.settings.conf_option))) + "%" + ")\n";
        out += choices_text(s);
    } else {
        out += "method: " + s.shell.method_text + "\n";
        out += "withdrawal time: " + s.shell.wt_text + "\n";
        // The main window's status line as the run left it, where a method says why it has no
        // withdrawal time.
        if (!r.status.empty() && !r.status.back().empty()) out += "status: " + r.status.back() + "\n";
        out += choices_text(s);
    }
    return out + method.text(s);
}

}  // namespace clearance::cli
