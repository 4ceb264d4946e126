#include "shell/plot_window_commands.h"

#include <cmath>
#include <string>

#include "model/shared_messages.h"
#include "text/number_format.h"
#include "text/number_reader.h"

namespace clearance {
namespace {

void refuse(Ui& ui, const std::string& text) { ui.message(text, program_message, MessageIcon::question); }

}  // namespace

bool plot_set_tmax(Session& s, Ui& ui) {
    for (;;) {
        const std::string answer = ui.input("enter Tmax", "", plain_number(s.settings.tmax));
        if (answer.empty()) return false;
        if (const ScannedNumber n = scan_leading_number(answer); n.found && !n.finite) {
            refuse(ui, invalid_number_message);
            continue;
        }
        const double v = text_value(answer);
        // A value too large for a double would give a time axis without a scale.
        if (v >= 10 && std::isfinite(v)) {
            s.settings.tmax = v;
            return true;
        }
        refuse(ui, "Tmax minimal 10!!!");
    }
}

bool plot_set_scale_cmax(Session& s, Ui& ui) {
    const std::string answer = ui.input("enter log Cmax", "", plain_number(s.settings.scale_cmax));
    if (answer.empty()) return false;
    // Only a number can change the scale; any other answer leaves it as it is.
    const ScannedNumber n = scan_leading_number(answer);
    if (!n.found) return false;
    if (!n.finite) {
        refuse(ui, invalid_number_message);
        return false;
    }
    const double v = std::floor(n.value);
    if (v <= 0) {
        refuse(ui, "log Cmax must be >0!!!");
        return false;
    }
    // The top of the axis, 10 to that power, must itself be a number.
    if (!std::isfinite(std::pow(10.0, v))) {
        refuse(ui, invalid_number_message);
        return false;
    }
    s.settings.scale_cmax = v;
    return true;
}

bool choose_plot_animal(Session& s, Ui& ui) {
    const Dataset& ds = s.dataset;
    if (ds.ntot < 1) {
        refuse(ui, select_data_file_message);
        return false;
    }
    const std::string answer = ui.input("enter Animal number", "", "");
    if (answer.empty()) return false;
    const ParsedNumber n = parse_number_checked(answer);
    if (!n.finite) {
        refuse(ui, invalid_number_message);
        return false;
    }
    // Only a whole number names an animal; 2.5 is refused rather than rounded to a neighbour.
    if (!n.found || n.value != std::floor(n.value)) {
        refuse(ui, "animalnumber must be a whole number!!!");
        return false;
    }
    if (n.value < 1 || n.value > ds.ntot) {
        refuse(ui, "animalnumber does not exist (allowed range: 1-NTOT)!!!");
        return false;
    }
    s.shell.plot_animal = static_cast<int>(n.value);
    return true;
}

bool choose_total_plot(Session& s, Ui& ui) {
    const Dataset& ds = s.dataset;
    if (ds.ntot < 1 || ds.conc_mean(1, 1) == 0) {
        refuse(ui, select_data_file_message);
        return false;
    }
    if (!s.shell.wt_text.empty()) {
        s.shell.plot_mode = 1;
        return true;
    }
    refuse(ui, "(re-)analyse the data file with single method!!!");
    return false;
}

void edit_plot_text(Session& s, Canvas& c, Ui& ui, PlotText which) {
    std::string& text = plot_text(s.shell, which);
    // Printing the old text in the background colour wipes it from the picture.
    print_plot_text(c, which, text, palette::white);
    text = ui.input(plot_text_prompt(which), "", text);
    print_plot_text(c, which, text, palette::black);
}

}  // namespace clearance
