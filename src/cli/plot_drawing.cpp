/*
 * Turns a picture kind given by name into a Drawing: size, background, title and a function that
 * paints it. Every kind but main first has to pass a check or a choice on the session; a refusal
 * returns false and leaves d untouched. Nothing is painted here. The stored function reads the
 * session when it is called, so changes made to the session in between can show in the picture.
 */
#include "cli/plot_drawing.h"

#include "shell/plot_window_commands.h"
#include "shell/settings_commands.h"
#include "views/detailed_ttsc_plot.h"
#include "views/distribution_plot.h"
#include "views/main_plot.h"
#include "views/plot_window_plot.h"

namespace clearance::cli {
namespace {

// Answers every input box with one text, as the person at the screen would type it.
class AnswerUi : public RecordingUi {
public:
    explicit AnswerUi(std::string answer) : answer_(std::move(answer)) {}
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position) override {
        // The base class still sees the prompt, but the text it returns is dropped in favour of
        // the fixed answer.
        RecordingUi::input(prompt, title, default_text, position);
        return answer_;
    }

private:
    std::string answer_;
};

}  // namespace

bool prepare_plot_kind(Session& s, RecordingUi& ui, const std::string& kind, const std::optional<std::string>& animal,
                       Drawing& d) {
    if (kind == "main") {
        // The plot area of the main window is light grey.
        d = {[&s, &ui](Canvas& c) { draw_main_plot(s, c, ui); }, main_plot_width, main_plot_height,
             palette::light_grey, "Main results plot"};
        return true;
    }
    if (kind == "total" || kind == "individual") {
        if (kind == "total") {
            if (!choose_total_plot(s, ui)) return false;
        } else {
            // The choice runs against a recorder of its own, so its messages have to be copied to
            // ui afterwards; without that loop a refusal would not reach the caller. A missing
            // animal is answered with an empty text.
            AnswerUi answer(animal.value_or(""));
            const bool chosen = choose_plot_animal(s, answer);
            for (const auto& m : answer.messages()) ui.message(m.text, m.title, m.icon);
            if (!chosen) return false;
            s.shell.plot_mode = -1;
        }
        d = {[&s, &ui](Canvas& c) {
                 c.set_font(8.25, true);
                 draw_plot_window(s, c, ui);
                 draw_plot_window_captions(s, c);
             },
             plot_window_width, plot_window_height, palette::white,
             kind == "total" ? "Total plot" : "Plot of animal " + animal.value_or("")};
        return true;
    }
    if (kind == "distribution") {
        if (!check_distribution_plot(s, ui)) return false;
        d = {[&s](Canvas& c) {
                 c.set_font(8.25, true);
                 draw_distribution_plot(distribution_table(s), c);
                 draw_distribution_captions(s, c);
             },
             distribution_picture_width, distribution_window_height, palette::white,
             "Distribution of times to safe concentration"};
        return true;
    }
    // The detailed plot is offered by the plot window after TTSC only.
    if (!plot_analysis_offered(s)) {
        ui.message("the detailed plot shows the list of a TTSC run (--method ttsc)", "", MessageIcon::none);
        return false;
    }
    // This last kind is not tested by name: whatever matched no branch above gets this plot, so
    // the caller has to check the name first.
    d = {[&s](Canvas& c) {
             c.set_font(8.25, true);
             draw_detailed_ttsc_plot(s, c);
         },
         detailed_plot_width, detailed_plot_height, palette::white, "Detailed TTSC plot"};
    return true;
}


}  // namespace clearance::cli
