#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/batch_analyze.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/method_cli.h"
#include "cli/run_verdict.h"
#include "cli/session_setup.h"
#include "api/analysis.h"
#include "shell/analysis_commands.h"

namespace clearance::cli {
namespace {

struct AnalyzeOptions {
    SessionOptions session;
    std::string method = "total";
    bool json = false;
    bool csv = false;
    std::vector<std::string> more_files;
};

nlohmann::json messages_json(const AnalysisResult& r) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : r.messages) out.push_back({{"text", m.text}, {"title", m.title}});
    return out;
}

Method method_of(const std::string& name) {
    static const std::map<std::string, Method> methods = {
        {"ttsc", Method::ttsc}, {"tsc", Method::tsc}, {"scpm", Method::scpm}, {"sclr", Method::sclr}, {"total", Method::none}};
    return methods.at(name);
}

// The run goes through the library's analyze(); its results are then stored in the Session as the
// Analysis menu stores them, so the tables print as the windows show them.
std::unique_ptr<AnalysisResult> run_method(Session& s, Method method) {
    AnalysisOptions ao;
    ao.method = method;
    ao.options = method_options(s);
    std::unique_ptr<AnalysisResult> r = analyze(s.dataset, ao);
    switch (method) {
    case Method::ttsc: store_ttsc_result(s, r->ttsc, ao.options); break;
    case Method::tsc: store_ttsc_result(s, r->tsc, ao.options); break;
    case Method::scpm: store_scpm_result(s, r->scpm, ao.options); break;
    case Method::sclr: store_sclr_result(s, r->sclr); break;
    case Method::none: {
        s.shell.clear_result_texts();
        s.outcome = r->outcome;
        if (r->outcome.refused()) break;
        // The Total Analysis ends with the check boxes of its last variant, normal+mono.
        MethodOptions last = ao.options;
        last.monotonic = true;
        last.lognormal = false;
        s.controls.monotonic_checked = last.monotonic;
        s.controls.lognormal_checked = last.lognormal;
        store_sclr_result(s, r->sclr);
        store_ttsc_result(s, r->tsc, last);
        store_scpm_result(s, r->scpm, last);
        store_ttsc_result(s, r->ttsc, last);
        s.total = r->total;
        s.shell.total_done = 1;
        break;
    }
    }
    return r;
}

int run_analyze(const AnalyzeOptions& o) {
    if (!o.more_files.empty()) {
        std::vector<std::string> files = {o.session.file};
        files.insert(files.end(), o.more_files.begin(), o.more_files.end());
        return run_batch_analyze({o.session, files, o.method, o.json, o.csv});
    }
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

    const std::unique_ptr<AnalysisResult> result = run_method(*session, method_of(o.method));
    const AnalysisResult& r = *result;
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
        nlohmann::json j;
        j["method_text"] = s.shell.method_text;
        j["wt_text"] = s.shell.wt_text;
        j["wt_result"] = s.settings.wt_result;
        j["n_excluded"] = s.sclr.n_excluded;
        j["messages"] = messages_json(r);
        j["status"] = r.status;
        j["record"] = method.record_json(s);
        std::cout << json_text(j);
        std::cerr << refusal_line(verdict);
    } else if (!verdict.computed) {
        // Nothing was computed: the refusal is all there is to say, and it goes where errors go.
        for (const auto& m : r.messages) std::cerr << "message: " << m.text << "\n";
    } else {
        for (const auto& m : r.messages) std::cout << "message: " << m.text << "\n";
        // The Total Analysis leaves the texts of its last single run; its result is the table.
        if (o.method == "total") {
            std::cout << "Total Analysis (" << (s.settings.conf_option == 2 ? "99%" : "95%") << ")\n";
        } else {
            std::cout << "method: " << s.shell.method_text << "\n";
            std::cout << "withdrawal time: " << s.shell.wt_text << "\n";
            // The main window's status line as the run left it, where a method says why it has no
            // withdrawal time.
            if (!r.status.empty() && !r.status.back().empty()) std::cout << "status: " << r.status.back() << "\n";
        }
        std::cout << method.text(s);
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
