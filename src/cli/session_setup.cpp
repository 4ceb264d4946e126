/*
 * Holds the steps that verbs working on a dataset share at their start and end. At the start the
 * session options are declared to the parser, the file is read into a session and the settings are
 * applied on top; at the end a document goes to standard output or to a file. The read has to come
 * before the settings, so that what the file brings does not replace what the options ask for.
 * Failures come back as exit codes.
 */
#include "cli/session_setup.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/number_option.h"
#include "dataset/file_replace.h"
#include "render/pdf_book.h"
#include "reports/text_sink.h"
#include "shell/file_commands.h"
#include "shell/settings_commands.h"

namespace clearance::cli {

bool apply_setting(Session& s, const std::optional<double>& value, SettingResult (*command)(Session&, double, Ui&),
                   const std::string& option, const std::function<bool(const Session&)>& taken,
                   const std::string& not_taken_why) {
    // An option that was not given counts as applied. This also lets the taken tests read their
    // option's value without checking that it is there.
    if (!value) return true;
    RecordingUi answer;
    // The command answers to a recorder of its own, so whatever it says about a value that is
    // taken stays out of the caller's messages.
    command(s, *value, answer);
    // An option is what the user asked for: a value the command does not take (a tank of 0, a Tmax
    // below 10) is a usage error, never a run with the value from before. A value it takes and
    // then refuses (an LOQ of 0) is the method's to refuse, as in the main window.
    if (taken(s)) return true;
    std::string why;
    for (const auto& m : answer.messages()) why += (why.empty() ? "" : "; ") + m.text;
    if (why.empty()) why = not_taken_why;
    std::cerr << "clearance: " << option << " " << option_number_text(*value) << ": " << why << "\n";
    return false;
}

namespace {

int apply_settings(Session& s, const SessionOptions& o) {
    const std::string refused = "the value is refused";
    const auto any = [](const Session&) { return true; };
    // The first refused value stops the chain, so one option is reported at a time, and those
    // before it are already in the session. Tmax has to be stored exactly as given, while the tank
    // size is compared after rounding down: 2.7 counts as taken when the session holds 2.
    if (!apply_setting(s, o.tmax, set_tmax_to, "--tmax", [&](const Session& t) { return t.settings.tmax == *o.tmax; },
                       "the minimum value is 10") ||
        // The MRL and LOQ commands take every number; the methods refuse one that is not above 0.
        !apply_setting(s, o.mrl, set_mrl_to, "--mrl", any, refused) ||
        !apply_setting(s, o.loq, set_loq_to, "--loq", any, refused) ||
        !apply_setting(s, o.tank, set_animals_per_tank_to, "--tank",
                       [&](const Session& t) { return t.settings.animals_per_tank == std::floor(*o.tank); }, refused))
        return exit_usage;
    return exit_ok;
}

}  // namespace

void add_session_options(CLI::App& sub, SessionOptions& o) {
    sub.add_option("file", o.file, "the .zev dataset")->required();
    sub.add_option("--confidence", o.confidence, "95 or 99")->transform(number_text())->check(CLI::IsMember({95, 99}));
    sub.add_option("--tank", o.tank, "animals per tank (Set > Animal/Tank)")->transform(number_text());
    sub.add_option("--tmax", o.tmax, "time frame (Set > Tmax)")->transform(number_text());
    sub.add_option("--mrl", o.mrl, "maximum residue limit (Set > MRL)")->transform(number_text());
    sub.add_option("--loq", o.loq, "limit of quantification (Set > LOQ)")->transform(number_text());
    sub.add_flag("--no-monotonic", o.no_monotonic, "clear the monotonic check box");
    sub.add_flag("--normal", o.normal, "clear the lognormal check box (normal model)");
    sub.add_option("--fits", o.fits, "censored fits of SCPM and SCLR: ml (maximum likelihood, the default) or classic")
        ->check(CLI::IsMember({"ml", "classic"}));
    sub.add_option("--factor", o.factor, "tolerance factor: specified (the default) or exact")
        ->check(CLI::IsMember({"specified", "exact"}));
}

int check_session_settings(const SessionOptions& o) {
    // Only the four number settings are tried; confidence, fits and factor are limited to their
    // known values by the parser.
    auto scratch = std::make_unique<Session>();
    return apply_settings(*scratch, o);
}

int prepare_session(Session& s, RecordingUi& ui, const SessionOptions& o) {
    int rc = exit_ok;
    const ReadResult r = read_into_session(s, ui, o, rc);
    // A refused setting has already been reported by apply_setting, so only a failed read is
    // printed here.
    if (!r.ok) std::cerr << "file does not exist\n" << o.file << ": " << r.reason << "\n";
    return rc;
}

ReadResult read_into_session(Session& s, RecordingUi& ui, const SessionOptions& o, int& rc) {
    std::string name = std::filesystem::path(o.file).filename().string();
    ReadResult r = open_dataset_file(s, ui, o.file, name);
    if (!r.ok) {
        rc = exit_unreadable;
        return r;
    }
    rc = apply_settings(s, o);
    // The read result stays good when a setting is refused, so a caller has to look at rc as well
    // as at r.ok.
    if (rc != exit_ok) return r;
    if (o.confidence == 99) choose_confidence(s, Confidence::p99);
    if (o.no_monotonic) toggle_monotonic(s);
    if (o.normal) toggle_lognormal(s);
    // The parser lets only the listed names through; the fallbacks are the same as the defaults in
    // SessionOptions.
    choose_fits(s, parse_fits(o.fits).value_or(Fits::ml));
    choose_factor(s, parse_factor(o.factor).value_or(Factor::specified));
    return r;
}

int check_document_output(const std::string& output, const std::string& verb) {
    if (output.empty() || output == "-") return exit_ok;
    const std::optional<OutputFormat> f = output_format_of(output);
    // An empty optional equals neither format, so a name without a recognised format ends in the
    // usage error too.
    if (f == OutputFormat::text || f == OutputFormat::pdf) return exit_ok;
    std::cerr << "clearance " << verb << ": " << output
              << ": the document is written as text (a name ending in .txt) or PDF (.pdf)\n";
    return exit_usage;
}

std::string dataset_file_name(const SessionOptions& o) { return std::filesystem::path(o.file).filename().string(); }

int write_output(const std::string& bytes, const std::string& output, const std::string& verb) {
    const ReplaceResult r = replace_file(output, bytes);
    if (r.ok) return exit_ok;
    std::cerr << "clearance " << verb << ": the file could not be written to " << output << " (" << r.reason << ")\n";
    return exit_failure;
}

int emit_document(const std::optional<PrintDocument>& doc, const RecordingUi& ui, const std::string& output,
                  const std::string& verb, const DocumentInfo& info) {
    // Messages come first, so that the reason is out even when there is no document to print.
    for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
    if (!doc) return exit_failure;
    if (output.empty() || output == "-") {
        std::cout << render_text(*doc);
        return exit_ok;
    }
    if (output_format_of(output) == OutputFormat::pdf) {
        // The PDF is complete in memory before write_output is called, so a rendering failure does
        // not touch an existing output file.
        RenderedFile pdf = render_document_pdf(*doc, info);
        if (!pdf.ok) {
            std::cerr << "clearance " << verb << ": " << output << ": " << pdf.reason << "\n";
            return exit_failure;
        }
        return write_output(pdf.bytes, output, verb);
    }
    // Any name that is not PDF gets text, so other extensions have to be ruled out beforehand with
    // check_document_output, as run_report does.
    return write_output(render_text(*doc), output, verb);
}

}  // namespace clearance::cli
