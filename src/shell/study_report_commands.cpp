/*
 * Runs the analysis methods on copies of one loaded session and turns their outcomes into a PDF.
 * run_study gives each run its own Session, kept in the StudyReport, and gathers results, recorded
 * pictures and the Total Analysis tables. study_report_pages builds the documents from that input,
 * and render_study_report binds them with the pictures. The input holds plain pointers into the
 * kept sessions, so the StudyReport must outlive whatever reads it. The commands speak to a
 * RecordingUi, so their messages can be read back as text.
 */
#include "shell/study_report_commands.h"

#include <cmath>
#include <filesystem>

#include "model/recording_ui.h"
#include "reports/dataset_digest.h"
#include "render/pdf_book.h"
#include "reports/document_titles.h"
#include "reports/result_words.h"
#include "reports/time_words.h"
#include "reports/total_analysis_report.h"
#include "shell/analysis_choices.h"
#include "text/number_reader.h"
#include "shell/analysis_commands.h"
#include "views/main_plot.h"
#include "views/plot_window_plot.h"
#include "views/recording_canvas.h"
#include "shell/plot_window_commands.h"

namespace clearance {
namespace {

// Formatted in UTC, so one time stamp gives the same text in any time zone. A four-digit year
// takes 23 characters plus the terminator, well inside the buffer.
std::string run_time_text(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// The last message is taken as the reason a command gave for stopping; the text is empty when it
// said nothing.
std::string last_message(const RecordingUi& ui) {
    const auto messages = ui.messages();
    return messages.empty() ? std::string() : messages.back().text;
}

// The words of a run, from the outcome the command stored in the session.
std::string words_of_run(const std::string& method, const Session& s, StudyTimeUnit unit) {
    // The animal list is filled for no_safe_time alone, with the animals whose safe time at the
    // MRL is 0; for other outcomes it stays empty.
    const Outcome& o = s.outcome;
    std::vector<int> animals;
    if (o.kind == OutcomeKind::no_safe_time)
        for (int a = 1; a <= s.dataset.ntot; ++a)
            if (s.ttsc.safe_time_at_mrl(a) == 0) animals.push_back(a);
    // For unsafe_to_end the outcome's value is itself the last unsafe time; otherwise it comes
    // from the SCPM record of the same session.
    const double last_unsafe = o.kind == OutcomeKind::unsafe_to_end ? o.value : s.scpm.scpm_last_unsafe_time;
    return result_in_words(method, o.value, o.kind, o.message, last_unsafe, s.settings.tmax, animals, unit);
}

// An excluded animal keeps a slope of 0, and the fits say why, also when they were made by an
// earlier run and kept.
std::vector<StudyExclusion> exclusions_of_run(const Session& s) {
    std::vector<StudyExclusion> out;
    for (int a = 1; a <= s.dataset.ntot; ++a)
        if (s.sclr.sclr_slope(a) == 0) out.push_back({a, sclr_exclusion_reason(s.sclr.sclr_exclusion(a))});
    return out;
}

std::string time_axis_title(StudyTimeUnit unit) { return "time after the last treatment" + unit_suffix(unit); }

// With the unit "ug/kg" this gives "concentration (ug/kg), log scale"; without a unit the brackets
// are left out too.
std::string concentration_axis_title(const DataUnits& units) {
    return "concentration" + (units.concentration.empty() ? std::string() : " (" + units.concentration + ")") +
           ", log scale";
}

// The report's main plots carry axis titles with their units: the concentration's above the scale,
// the time's in a band under the plot.
constexpr double axis_title_band = 300;

void draw_axis_titles(RecordingCanvas& c, const DataUnits& units) {
    c.set_colour(Canvas::foreground);
    c.move_to(60, 40);
    c.text(concentration_axis_title(units));
    // This lies 20 below the plot's own height, so the picture must be made axis_title_band taller
    // or the time title falls outside it.
    c.move_to(2200, main_plot_height + 20);
    c.text(time_axis_title(units.time));
}

Picture recorded_picture(std::shared_ptr<RecordingCanvas> drawing, double width, double height, int background) {
    Picture p;
    p.width = width;
    p.height = height;
    p.background = background;
    // The lambda shares ownership of the recording, so the picture can still be drawn after the
    // canvas variable in run_study has gone out of scope.
    p.draw = [drawing](Canvas& c) { drawing->replay(c); };
    return p;
}

}  // namespace

// Asks for the time unit only when the session has none recorded, then for the milking interval.
// An empty answer means two things: at the first question it gives up the report (nullopt), at the
// second it accepts the options with no interval set.
std::optional<StudyReportOptions> ask_study_report_options(const Session& s, Ui& ui) {
    const std::string title = "study report (PDF)...";
    StudyReportOptions o;
    if (s.units.time == StudyTimeUnit::not_recorded) {
        for (;;) {
            const std::string answer =
                ui.input("unit of the times in this file (the file does not record it): hours, milkings or not recorded",
                         title, "not recorded");
            if (answer.empty()) return std::nullopt;
            // The match is exact and case-sensitive, so "Hours" is asked again. "not recorded"
            // leaves time_unit unset, and run_study then keeps the session's own unit.
            if (answer == "hours" || answer == "h") {
                o.time_unit = StudyTimeUnit::hours;
            } else if (answer == "milkings" || answer == "milking") {
                o.time_unit = StudyTimeUnit::milkings;
            } else if (answer != "not recorded") {
                ui.message("answer hours, milkings or not recorded!!!", program_message, MessageIcon::question);
                continue;
            }
            break;
        }
    }
    for (;;) {
        const std::string answer =
            ui.input("hours between milkings (leave empty to read them from the spacing of the sampling times)", title, "");
        if (answer.empty()) return o;
        const ParsedNumber h = parse_number_checked(answer);
        // Text that is no number, an infinite value, 0 and negative values all lead to the message
        // and a new question.
        if (h.found && h.finite && h.value > 0) {
            o.milking_interval = h.value;
            return o;
        }
        ui.message("hours between milkings must be >0!!!", program_message, MessageIcon::question);
    }
}

StudyReport run_study(const Session& loaded, const std::string& path, std::time_t now,
                      const StudyReportOptions& options) {
    if (now == 0) now = std::time(nullptr);
    StudyReport rep;
    // Each copy has its own heap allocation, so the pointers handed out stay valid while rep.runs
    // grows and when rep is returned.
    auto keep = [&rep](const Session& from) {
        rep.runs.push_back(std::make_unique<Session>(from));
        return rep.runs.back().get();
    };
    StudyReportInput& in = rep.input;
    in.loaded = keep(loaded);
    in.file_name = path.empty() ? loaded.dataset.data_name : std::filesystem::path(path).filename().string();
    in.sha256 = path.empty() ? std::string() : file_sha256(path).value_or("");
    // An empty path and a failed read both end here, so the report shows these words in place of a
    // digest.
    if (in.sha256.empty()) in.sha256 = "(the file could not be read)";
    in.program = program_name_and_version();
    in.run_time = run_time_text(now);
    in.units = loaded.units;
    if (options.time_unit) in.units.time = *options.time_unit;
    in.milking_interval = options.milking_interval;
    const std::string variant = std::string(loaded.controls.lognormal_checked ? "lognormal" : "normal") + ", " +
                                (loaded.controls.monotonic_checked ? "monotonic" : "not monotonic");
    const std::string monotonic_only = loaded.controls.monotonic_checked ? "monotonic" : "not monotonic";

    struct Command {
        const char* name;
        void (*run)(Session&, Ui&);
    };
    for (const Command& m : {Command{"TTSC", ttsc_command}, Command{"TSC", tsc_command},
                             Command{"SCPM", scpm_command}, Command{"SCLR", sclr_command}}) {
        // Each method starts from a fresh copy of the loaded session, so none sees what an earlier
        // one in this loop stored.
        Session* s = keep(loaded);
        RecordingUi ui;
        ui.set_keep_progress_history(false);
        m.run(*s, ui);
        const std::string name = m.name;
        // SCLR reads neither check box, so it is named without them.
        in.results.push_back({name, name == "SCPM" ? monotonic_only : name == "SCLR" ? std::string() : variant,
                              words_of_run(name, *s, in.units.time), s});
        // The result is already listed above, so a method that did not run still appears in the
        // report with its words, but gets no picture.
        if (!s->outcome.ran()) continue;
        auto main = std::make_shared<RecordingCanvas>();
        draw_main_plot(*s, *main, ui, MainPlotLook{false});
        draw_axis_titles(*main, in.units);
        rep.pictures.emplace_back(std::string("Main results plot after ") + m.name,
                                  recorded_picture(main, main_plot_width, main_plot_height + axis_title_band,
                                                   palette::light_grey));
        if (name != "SCLR") continue;
        in.sclr_run = s;
        in.excluded = exclusions_of_run(*s);
        // Entry 0 is a NaN filler so that the index equals the animal number: 4 animals give 5
        // entries. NaN also marks an animal without a deviance, and one known deviance is enough
        // to set deviances_known.
        for (int a = 0; a <= s->dataset.ntot; ++a) {
            const std::optional<double> d = a > 0 ? fit_deviance(s->sclr, a) : std::nullopt;
            in.sclr_deviance.push_back(d.value_or(std::nan("")));
            in.deviances_known = in.deviances_known || d.has_value();
        }
        RecordingUi plot_ui;
        // Sets plot_mode on this run's copy; if it refuses, the message goes to plot_ui and the
        // curve picture is left out.
        if (choose_total_plot(*s, plot_ui)) {
            auto curves = std::make_shared<RecordingCanvas>();
            curves->set_font(8.25, true);
            // The plot window's free axis texts carry the units on the report's picture.
            s->shell.text_x_axis = "time" + unit_suffix(in.units.time);
            s->shell.text_y_axis = concentration_axis_title(in.units);
            draw_plot_window(*s, *curves, plot_ui);
            draw_plot_window_captions(*s, *curves);
            rep.pictures.emplace_back("SCLR: the data, the fitted mean curve and the tolerance limit",
                                      recorded_picture(curves, plot_window_width, plot_window_height, palette::white));
        }
    }

    Session* total = keep(loaded);
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    total_analysis_command(*total, ui);
    if (total->shell.total_done == 1) {
        in.total_table = print_total_analysis(*total, ui);
        in.total_run = total;
    }
    // Covers a refused analysis as well as a print that gave no table; both steps used the same
    // ui.
    if (!in.total_table) in.total_refusal = last_message(ui);

    // The same table under each other choice of the fits and the factor.
    if (in.total_run)
        for (const AnalysisChoice& choice : other_analysis_choices(loaded)) {
            // Copied from loaded rather than from total, so the choice is applied to the user's
            // settings and not to a finished analysis.
            Session* other = keep(loaded);
            choice.apply(*other);
            // A table kept from before belongs to the choices in force: this one is made anew.
            other->shell.total_done = 0;
            RecordingUi other_ui;
            other_ui.set_keep_progress_history(false);
            total_analysis_command(*other, other_ui);
            // An empty reason means that this choice produced its table.
            in.sensitivity.push_back({choice.label, other, other->shell.total_done == 1 ? "" : last_message(other_ui)});
            // Classic fits judged against the maximum the default fits reach.
            if (other->shell.total_done == 1 && fits_reach_the_maximum(*total) && !fits_reach_the_maximum(*other))
                for (int a = 1; a <= loaded.dataset.ntot; ++a) {
                    const std::optional<double> ml = fit_deviance(total->sclr, a);
                    const std::optional<double> classic = fit_deviance(other->sclr, a);
                    // Listed when the classic deviance is more than 1 above the other: 12.5
                    // against 11.2 (1.3) is listed, 12.0 against 11.2 (0.8) is not. An animal
                    // lacking either deviance is skipped.
                    if (ml && classic && *classic - *ml > 1) in.fit_shortfalls.push_back({a, *classic, *ml});
                }
        }
    return rep;
}

// The order matters: render_study_report puts the first three documents before the pictures and
// the rest after them. It reads through input.loaded, so the report must come from run_study.
std::vector<PrintDocument> study_report_pages(const StudyReport& r) {
    return {study_identity_page(r.input),
            study_total_page(r.input),
            study_results_page(r.input),
            study_safe_times_pages(r.input),
            study_scpm_page(r.input),
            study_sclr_fits_page(r.input),
            study_sensitivity_page(r.input),
            study_data_listing(r.input.loaded->dataset, r.input.units),
            about_these_results_page()};
}

RenderedFile render_study_report(const Session& loaded, const std::string& path, std::time_t now,
                                 const StudyReportOptions& options) {
    // Resolved here, before run_study, so that the run time in the report and the time given to
    // the book are the same; run_study would replace a 0 only in its own copy.
    if (now == 0) now = std::time(nullptr);
    const StudyReport report = run_study(loaded, path, now, options);
    const std::vector<PrintDocument> pages = study_report_pages(report);
    PdfBook book({study_report_title, report.input.file_name, now});
    // Identity, table and results first, then the plots, then the details behind them.
    for (std::size_t i = 0; i < 3; ++i) book.add_document(pages[i]);
    for (const auto& [caption, picture] : report.pictures) book.add_picture(picture, caption);
    for (std::size_t i = 3; i < pages.size(); ++i) book.add_document(pages[i]);
    return book.render();
}

}  // namespace clearance
