/*
 * Implements the wtlist command: it prepares a session from the options, runs TTSC in it, renders
 * the WT list and sends the document to standard output or a file. Each step that fails ends the
 * command with its own exit code.
 */
#include <memory>

#include "cli/commands.h"
#include "cli/method_cli.h"
#include "cli/run_verdict.h"
#include "cli/session_setup.h"
#include "reports/document_titles.h"
#include "reports/wt_list_report.h"

namespace clearance::cli {
namespace {

struct WtListOptions {
    SessionOptions session;
    std::string output;
};

int run_wtlist(const WtListOptions& o) {
    // Checked first, so that an unusable output name is reported before any analysis runs.
    if (int rc = check_document_output(o.output, "wtlist"); rc != exit_ok) return rc;
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (int rc = prepare_session(*session, ui, o.session); rc != exit_ok) return rc;

    // The list is the one a TTSC run leaves; TSC leaves the same list.
    ttsc_cli().run(*session, ui);
    const bool computed = judge_run("ttsc", *session).computed;
    std::optional<PrintDocument> doc = print_wt_list(*session, ui);
    if (!computed) {
        // A check refused TTSC: the list would be an empty one.
        for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
        // The messages recorded during the run go to standard error, and no document is emitted.
        return exit_failure;
    }
    return emit_document(doc, ui, o.output, "wtlist", {wt_list_title, dataset_file_name(o.session)});
}

}  // namespace

Runner add_wtlist_command(CLI::App& app) {
    // Shared ownership keeps the options alive after this function returns: CLI11 writes into them
    // while parsing, and the runner reads them later.
    auto o = std::make_shared<WtListOptions>();
    CLI::App* sub = app.add_subcommand("wtlist", "run TTSC and print its WT list as text, 50 entries a page");
    add_session_options(*sub, o->session);
    sub->add_option("-o,--output", o->output, "write the list to this file instead of standard output: FILE.txt as text, FILE.pdf as PDF");
    return [o] { return run_wtlist(*o); };
}

}  // namespace clearance::cli
