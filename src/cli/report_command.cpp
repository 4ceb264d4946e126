/*
 * Registers the report verb and runs it: one method on one dataset, or the study of every method,
 * as text or PDF. The parser fills a shared ReportOptions, which the returned runner later hands
 * to run_report. That turns down option combinations that do not fit before reading the dataset,
 * then loads the session, runs the method, judges the outcome and emits the document. The study
 * branches off before the judging, so its exit code tells only of options, loading, rendering and
 * writing.
 */
#include <algorithm>
#include <ctime>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/analysis_run.h"
#include "cli/method_cli.h"
#include "cli/number_option.h"
#include "cli/run_verdict.h"
#include "cli/session_setup.h"
#include "reports/analysis_report.h"
#include "reports/document_titles.h"
#include "reports/text_sink.h"
#include "reports/total_analysis_report.h"
#include "shell/study_report_commands.h"

namespace clearance::cli {
namespace {

struct ReportOptions {
    SessionOptions session;
    std::string method;
    bool preview = false;
    std::string output;
    std::string time_unit;  // "hours", "milkings" or empty: not recorded
    std::optional<double> milking_interval;
};

StudyReportOptions study_options(const ReportOptions& o) {
    StudyReportOptions s;
    // An empty time_unit matches neither test and leaves the unit as StudyReportOptions sets it.
    if (o.time_unit == "hours") s.time_unit = StudyTimeUnit::hours;
    if (o.time_unit == "milkings") s.time_unit = StudyTimeUnit::milkings;
    s.milking_interval = o.milking_interval;
    return s;
}

// A report of a run without a withdrawal time is printed where the report takes one, and the exit
// code says there is none.
int with_verdict(int rc, const RunVerdict& verdict) {
    // An rc that is already an error is kept, since it names the earlier failure; only success is
    // turned into exit_failure. The document has been emitted by then, so a run that is not
    // applicable gives both a report and a failing code.
    if (!verdict.refused) return rc;
    std::cerr << refusal_line(verdict);
    return rc == exit_ok ? exit_failure : rc;
}

// The study report: every method on the file as loaded, in one document. Its text form has the
// pages without the plots.
int run_study_report(const ReportOptions& o) {
    if (o.preview) {
        std::cerr << "clearance report: the study report has no preview; leave out --preview\n";
        return exit_usage;
    }
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (int rc = prepare_session(*session, ui, o.session); rc != exit_ok) return rc;
    // Messages go to standard error, so that standard output carries nothing but the report when
    // it is piped.
    for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
    const std::time_t now = std::time(nullptr);
    if (output_format_of(o.output) == OutputFormat::pdf) {
        const RenderedFile pdf = render_study_report(*session, o.session.file, now, study_options(o));
        if (!pdf.ok) {
            std::cerr << "clearance report: " << o.output << ": " << pdf.reason << "\n";
            return exit_failure;
        }
        return write_output(pdf.bytes, o.output, "report");
    }
    const StudyReport report = run_study(*session, o.session.file, now, study_options(o));
    std::string text;
    // A form feed stands between pages and not after the last: three pages of text give two of
    // them.
    for (const PrintDocument& page : study_report_pages(report)) text += (text.empty() ? "" : "\f") + render_text(page);
    if (o.output.empty() || o.output == "-") {
        std::cout << text;
        return exit_ok;
    }
    return write_output(text, o.output, "report");
}

int run_report(const ReportOptions& o) {
    // The output name is checked first, so a wrong extension ends the verb before the dataset is
    // read or a method is run.
    if (int rc = check_document_output(o.output, "report"); rc != exit_ok) return rc;
    if (o.method == "total" && o.preview) {
        std::cerr << "clearance report: the Total Analysis has no preview; leave out --preview\n";
        return exit_usage;
    }
    if (o.method == "study") return run_study_report(o);
    if (!o.time_unit.empty() || o.milking_interval) {
        std::cerr << "clearance report: --time-unit and --milking-interval belong to the study report (--method "
                     "study)\n";
        return exit_usage;
    }

    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (int rc = prepare_session(*session, ui, o.session); rc != exit_ok) return rc;
    method_cli_for(o.method).run(*session, ui);
    // The verdict reads what the run left in the session, so it has to be taken after run.
    const RunVerdict verdict = judge_run(o.method, *session);

    std::optional<PrintDocument> doc;
    if (o.method == "total") {
        // A Total Analysis that refused left no table; its message says why.
        if (session->shell.total_done == 1) doc = print_total_analysis(*session, ui);
    } else {
        doc = o.preview ? preview_report(*session, ui) : print_report(*session, ui);
    }
    if (!verdict.computed) {
        // A check refused the method: there is no report of it, only the messages.
        for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
        // This path returns before emit_document, which prints the messages itself; that is why
        // the loop above is needed here and nowhere else in this function.
        return exit_failure;
    }
    const std::string title =
        o.method == "total" ? total_analysis_title : analysis_report_title(session->shell.method_text, o.preview);
    // A verdict still refused at this point belongs to a run that was computed but not applicable.
    // It cannot be a total, for which judge_run sets refused to the opposite of computed.
    return with_verdict(emit_document(doc, ui, o.output, "report", {title, dataset_file_name(o.session)}), verdict);
}

}  // namespace

Runner add_report_command(CLI::App& app) {
    // CLI11 binds the options to these fields and writes them during parsing, after this function
    // has returned; the pointer copied into the returned runner keeps them alive until then.
    auto o = std::make_shared<ReportOptions>();
    CLI::App* sub = app.add_subcommand(
        "report", "run a method and print its analysis report as text (total: the Total Analysis print-out)");
    add_session_options(*sub, o->session);
    sub->add_option("--method", o->method,
                    "ttsc, tsc, scpm, sclr, total, or study (every method, the plots and the data in one "
                    "document for a dossier; -o FILE.pdf)")
        ->required()
        ->check(CLI::IsMember({"ttsc", "tsc", "scpm", "sclr", "total", "study"}));
    sub->add_flag("--preview", o->preview, "the report window's two pages instead of the printed report");
    sub->add_option("-o,--output", o->output,
                    "write the report to this file instead of standard output: FILE.txt as text, FILE.pdf as "
                    "the printed pages in PDF");
    sub->add_option("--time-unit", o->time_unit,
                    "the unit of the file's times, which a .zev file does not record (study report): hours or "
                    "milkings")
        ->check(CLI::IsMember({"hours", "milkings"}));
    sub->add_option("--milking-interval", o->milking_interval,
                    "hours between milkings, for the withdrawal period rounded up to the next milking (study "
                    "report); otherwise read from the spacing of the sampling times")
        ->transform(number_text())
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // An empty return text accepts the value. std::stod also reads inf and nan, hence
                // the isfinite test; 0 and negative numbers fail the second test, and text it
                // cannot read throws and falls through to the message.
                try {
                    const double h = std::stod(v);
                    if (std::isfinite(h) && h > 0) return {};
                } catch (const std::exception&) {
                }
                return "the hours between milkings must be a number above 0";
            },
            "HOURS"));
    return [o] { return run_report(*o); };
}

}  // namespace clearance::cli
