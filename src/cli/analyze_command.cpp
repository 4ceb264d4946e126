#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/analysis_run.h"
#include "cli/batch_analyze.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/method_cli.h"
#include "cli/run_verdict.h"
#include "cli/session_setup.h"

namespace clearance::cli {
namespace {

struct AnalyzeOptions {
    SessionOptions session;
    std::string method = "total";
    bool json = false;
    bool csv = false;
    std::vector<std::string> more_files;
};

int run_analyze(const AnalyzeOptions& o) {
    if (!o.more_files.empty()) {
        if (int rc = check_session_settings(o.session); rc != exit_ok) return rc;
        std::vector<std::string> files = {o.session.file};
        files.insert(files.end(), o.more_files.begin(), o.more_files.end());
        return run_batch_analyze({o.session, files, o.method, o.json, o.csv});
    }
    const MethodCli method = method_cli_for(o.method);

    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (int rc = prepare_session(*session, ui, o.session); rc != exit_ok) return rc;
    // A refused setting leaves the value from the file; say so on standard error, where it cannot
    // spoil a JSON or CSV reader, before the record is cleared for the method's own texts.
    for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
    ui.clear();

    const RunRecord r = run_method_command(*session, method_of_key(o.method));
    const RunVerdict verdict = judge_run(o.method, *session);

    const Session& s = *session;
    if (o.csv) {
        // Standard output stays a clean table for the spreadsheet; the messages go beside it.
        for (const auto& m : r.messages) std::cerr << "message: " << m.text << "\n";
        const std::string table = method.csv(s);
        if (table.empty()) {
            std::cerr << "clearance analyze: the method left no table\n";
            return exit_failure;
        }
        std::cout << table;
        if (verdict.computed) std::cerr << refusal_line(verdict);
    } else if (o.json) {
        std::cout << json_text(analysis_document(s, r, method));
        std::cerr << refusal_line(verdict);
    } else if (!verdict.computed) {
        // Nothing was computed: the refusal is all there is to say, and it goes where errors go.
        for (const auto& m : r.messages) std::cerr << "message: " << m.text << "\n";
    } else {
        std::cout << analysis_text(s, r, method, method_of_key(o.method));
        std::cerr << refusal_line(verdict);
    }
    return verdict.refused ? exit_failure : exit_ok;
}

}  // namespace

Runner add_analyze_command(CLI::App& app) {
    auto o = std::make_shared<AnalyzeOptions>();
    CLI::App* sub = app.add_subcommand("analyze", "run a method (or the Total Analysis) on a .zev file");
    add_session_options(*sub, o->session);
    sub->add_option("more", o->more_files, "further .zev files: a batch, one row or document per file");
    sub->add_option("--method", o->method, "ttsc, tsc, scpm, sclr or total (the default)")
        ->check(CLI::IsMember({"ttsc", "tsc", "scpm", "sclr", "total"}));
    CLI::Option* json = sub->add_flag("--json", o->json, "print the result as JSON");
    sub->add_flag("--csv", o->csv,
                  "print the method's main table as CSV with a header row (exit 1 when the method was refused)")
        ->excludes(json);
    return [o] { return run_analyze(*o); };
}

}  // namespace clearance::cli
