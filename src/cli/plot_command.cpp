/*
 * Draws one plot of a dataset into a picture file. run_plot checks the options, prepares a
 * session, applies the axis setting, runs the chosen method on it and then has prepare_plot_kind
 * fill a Drawing, which is rendered to bytes in memory and written last. The session carries the
 * data, settings and method results from step to step, so this order matters.
 */
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/analysis_run.h"
#include "cli/method_cli.h"
#include "cli/number_option.h"
#include "cli/plot_drawing.h"
#include "cli/session_setup.h"
#include "render/picture_file.h"
#include "text/number_format.h"
#include "shell/settings_commands.h"
#include "views/detailed_ttsc_plot.h"
#include "views/distribution_plot.h"
#include "views/main_plot.h"
#include "views/plot_window_plot.h"
#include "views/recording_canvas.h"
#include "shell/plot_window_commands.h"

namespace clearance::cli {
namespace {

struct PlotOptions {
    SessionOptions session;
    std::string method = "none";
    std::string kind = "main";
    // Kept as text, not as a number, because it stands for what a user types into the input box.
    std::optional<std::string> animal;
    std::optional<double> log_cmax;
    std::string output;
};

// Answers every input box with one text, as the person at the screen would type it.
class AnswerUi : public RecordingUi {
public:
    explicit AnswerUi(std::string answer) : answer_(std::move(answer)) {}
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position) override {
        RecordingUi::input(prompt, title, default_text, position);
        return answer_;
    }

private:
    std::string answer_;
};

// Messages go to standard error, one per line, and run_plot calls this once on each path that gets
// as far as preparing the plot.
void report_messages(const RecordingUi& ui) {
    for (const auto& m : ui.messages()) std::cerr << "message: " << m.text << "\n";
}

int run_plot(const PlotOptions& o) {
    const std::optional<OutputFormat> format = output_format_of(o.output);
    // A name recognised as text output is refused along with unknown ones, since a plot can only
    // be a picture.
    if (!format || *format == OutputFormat::text) {
        std::cerr << "clearance plot: " << o.output << ": the picture is written as .svg, .png or .pdf\n";
        return exit_usage;
    }
    // Checked before the session is prepared, so a missing animal number is reported as a usage
    // error without reading the dataset.
    if (o.kind == "individual" && !o.animal) {
        std::cerr << "clearance plot: --kind individual needs --animal N\n";
        return exit_usage;
    }

    auto session = std::make_unique<Session>();
    Session& s = *session;
    RecordingUi ui;
    if (int rc = prepare_session(s, ui, o.session); rc != exit_ok) return rc;
    // The check compares with the floor of the given value because the setting is a whole decade:
    // --log-cmax 3.7 passes when scale_cmax has become 3. It dereferences log_cmax, so it may run
    // only when a value was given.
    if (!apply_setting(s, o.log_cmax, set_scale_cmax_to, "--log-cmax",
                       [&](const Session& t) { return t.settings.scale_cmax == std::floor(*o.log_cmax); },
                       "the value is refused"))
        return exit_usage;
    // The method has to run before the plot is prepared, since its results are left in the
    // session; with "none" this step is skipped.
    if (o.method != "none") method_cli_for(o.method).run(s, ui);

    Drawing d;
    if (!prepare_plot_kind(s, ui, o.kind, o.animal, d)) {
        report_messages(ui);
        return exit_failure;
    }

    Picture picture;
    picture.width = d.width;
    picture.height = d.height;
    picture.background = d.background;
    picture.draw = d.draw;
    // Rendering gives bytes or a reason and not a file, so a failure here returns before
    // write_output is called for the output name.
    RenderedFile file = render_picture(picture, *format, {d.title, dataset_file_name(o.session)});
    report_messages(ui);
    if (!file.ok) {
        std::cerr << "clearance plot: " << o.output << ": " << file.reason << "\n";
        return exit_failure;
    }
    return write_output(file.bytes, o.output, "plot");
}

}  // namespace

Runner add_plot_command(CLI::App& app) {
    // The defaults "none" and "main" come from the struct itself, so they hold when the options
    // are left out; the callback shares the struct to keep it alive until it runs.
    auto o = std::make_shared<PlotOptions>();
    CLI::App* sub = app.add_subcommand(
        "plot", "draw a plot of a .zev file as its window shows it, after a method run, into an SVG, PNG or PDF file");
    add_session_options(*sub, o->session);
    sub->add_option("--method", o->method, "ttsc, tsc, scpm, sclr, or none (the default: the data only)")
        ->check(CLI::IsMember({"none", "ttsc", "tsc", "scpm", "sclr"}));
    sub->add_option("--kind", o->kind,
                    "main (the default: the main results plot), total, individual, distribution or detailed")
        ->check(CLI::IsMember({"main", "total", "individual", "distribution", "detailed"}));
    sub->add_option("--animal", o->animal, "the animal of --kind individual, as typed into \"enter Animal number\"");
    sub->add_option("--log-cmax", o->log_cmax, "upper decade of the concentration axis (Set > ScaleCmax)")
        ->transform(number_text());
    sub->add_option("-o,--output", o->output, "the file to write: FILE.svg, FILE.png or FILE.pdf")->required();
    return [o] { return run_plot(*o); };
}

}  // namespace clearance::cli
