#include "cli/session_setup.h"

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/number_option.h"
#include "dataset/file_replace.h"
#include "render/pdf_book.h"
#include "reports/text_sink.h"
#include "shell/file_commands.h"
#include "text/number_format.h"
#include "shell/settings_commands.h"

namespace clearance::cli {
namespace {

// Answers the one input box of a settings command with the value given on the command line.
class AnswerUi : public RecordingUi {
public:
    explicit AnswerUi(std::string answer) : answer_(std::move(answer)) {}
    std::string input(const std::string&, const std::string&, const std::string&, ScreenPosition) override {
        return answer_;
    }

private:
    std::string answer_;
};

void apply(Session& s, RecordingUi& ui, const std::optional<double>& value,
           SettingResult (*command)(Session&, Ui&)) {
    if (!value) return;
    AnswerUi answer(plain_number(*value));
    command(s, answer);
    for (const auto& m : answer.messages()) ui.message(m.text, m.title, m.icon);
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
}

int prepare_session(Session& s, RecordingUi& ui, const SessionOptions& o) {
    std::string name = std::filesystem::path(o.file).filename().string();
    ReadResult r = open_dataset_file(s, ui, o.file, name);
    if (!r.ok) {
        std::cerr << "file does not exist\n" << o.file << ": " << r.reason << "\n";
        return exit_unreadable;
    }
    apply(s, ui, o.tmax, set_tmax);
    apply(s, ui, o.mrl, set_mrl);
    apply(s, ui, o.loq, set_loq);
    apply(s, ui, o.tank, set_animals_per_tank);
    if (o.confidence == 99) choose_confidence(s, 2);
    if (o.no_monotonic) toggle_monotonic(s);
    if (o.normal) toggle_lognormal(s);
    return exit_ok;
}

int check_document_output(const std::string& output, const std::string& verb) {
    if (output.empty()) return exit_ok;
    const std::optional<OutputFormat> f = output_format_of(output);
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
    for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
    if (!doc) return exit_failure;
    if (output.empty()) {
        std::cout << render_text(*doc);
        return exit_ok;
    }
    if (output_format_of(output) == OutputFormat::pdf) {
        RenderedFile pdf = render_document_pdf(*doc, info);
        if (!pdf.ok) {
            std::cerr << "clearance " << verb << ": " << output << ": " << pdf.reason << "\n";
            return exit_failure;
        }
        return write_output(pdf.bytes, output, verb);
    }
    return write_output(render_text(*doc), output, verb);
}

}  // namespace clearance::cli
