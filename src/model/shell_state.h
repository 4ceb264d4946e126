#pragma once

#include <string>

namespace clearance {

inline const std::string six_blanks = "      ";
inline const std::string ten_blanks = "          ";

// The shell's flags and the two result texts that other commands test. The texts are compared
// with the empty text exactly: a run of blanks is not empty.
struct ShellState {
    int plot_ready = 0;
    int file_browsing = 0;
    int total_done = 0;
    int plot_mode = -1;  // -1 individual animal, 1 total plot
    int plot_animal = 0;
    int disclaimer_toggle = -1;
    std::string method_text;
    std::string wt_text;
    // True while wt_text holds the blanks a Set or file command put there: the result shown before
    // no longer fits the settings, but the plots keep its withdrawal-time line.
    bool wt_text_blanked = false;

    // The withdrawal-time box blanked by a change of the settings or the data.
    void blank_wt_text() {
        wt_text = six_blanks;
        wt_text_blanked = true;
    }
    // Both result boxes emptied, as every method run starts.
    void clear_result_texts() {
        wt_text.clear();
        method_text.clear();
        wt_text_blanked = false;
    }

    // Free texts of the plot window; process-wide so they survive closing the window.
    std::string text_x_axis;
    std::string text_y_axis;
    std::string text_centre;
};

// State of the main window's controls that the commands read. The window rebuilds these
// from their design-time values each time it opens.
struct MainControls {
    bool monotonic_checked = true;  // Check1 "monotonic"
    bool lognormal_checked = true;  // Check2 "lognormal"
};

}  // namespace clearance
