#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/method_cli.h"
#include "cli/session_setup.h"

namespace clearance::cli {
namespace {

struct AnalyzeOptions {
    SessionOptions session;
    std::string method = "total";
    bool json = false;
    bool csv = false;
};

nlohmann::json messages_json(const RecordingUi& ui) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : ui.messages()) out.push_back({{"text", m.text}, {"title", m.title}});
    return out;
}

int run_analyze(const AnalyzeOptions& o) {
    static const std::map<std::string, MethodCli (*)()> methods = {
        {"ttsc", ttsc_cli}, {"tsc", tsc_cli}, {"scpm", scpm_cli}, {"sclr", sclr_cli}, {"total", total_cli}};
    MethodCli method = methods.at(o.method)();

    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (int rc = prepare_session(*session, ui, o.session); rc != exit_ok) return rc;
    // A refused setting leaves the value from the file; say so on standard error, where it cannot
    // spoil a JSON or CSV reader, before the record is cleared for the method's own texts.
    for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
    ui.clear();

    method.run(*session, ui);

    const Session& s = *session;
    if (o.csv) {
        // Standard output stays a clean table for the spreadsheet; the messages go beside it.
        for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
        const std::string table = method.csv(s);
        if (table.empty()) {
            std::cerr << "clearance analyze: the method left no table\n";
            return exit_failure;
        }
        std::cout << table;
        return exit_ok;
    }
    if (o.json) {
        nlohmann::json j;
        j["method_text"] = s.shell.method_text;
        j["wt_text"] = s.shell.wt_text;
        j["wt_result"] = s.settings.wt_result;
        j["n_excluded"] = s.sclr.n_excluded;
        j["messages"] = messages_json(ui);
        j["status"] = ui.status_texts();
        j["record"] = method.record_json(s);
        std::cout << j.dump(2) << "\n";
    } else {
        for (const auto& m : ui.messages()) std::cout << "message: " << m.text << "\n";
        // The Total Analysis leaves the texts of its last single run; its result is the table.
        if (o.method == "total") {
            std::cout << "Total Analysis (" << (s.settings.conf_option == 2 ? "99%" : "95%") << ")\n";
        } else {
            std::cout << "method: " << s.shell.method_text << "\n";
            std::cout << "withdrawal time: " << s.shell.wt_text << "\n";
        }
        std::cout << method.text(s);
    }
    return exit_ok;
}

}  // namespace

Runner add_analyze_command(CLI::App& app) {
    auto o = std::make_shared<AnalyzeOptions>();
    CLI::App* sub = app.add_subcommand("analyze", "run a method (or the Total Analysis) on a .zev file");
    add_session_options(*sub, o->session);
    sub->add_option("--method", o->method, "ttsc, tsc, scpm, sclr or total (the default)")
        ->check(CLI::IsMember({"ttsc", "tsc", "scpm", "sclr", "total"}));
    CLI::Option* json = sub->add_flag("--json", o->json, "print the result as JSON");
    sub->add_flag("--csv", o->csv,
                  "print the method's main table as CSV with a header row (exit 1 when the method refused to run)")
        ->excludes(json);
    return [o] { return run_analyze(*o); };
}

}  // namespace clearance::cli
