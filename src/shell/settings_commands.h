#pragma once

#include <string>

#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// What a settings command asks of the main window after it ran.
struct SettingResult {
    bool redraw_plot = false;  // clear the plot area and draw the main plot again
    bool box_changed = false;  // the command's data-panel box shows box_text now
    std::string box_text;
};

// The Set menu. Each asks for one value with the current value as default text; an empty answer or
// Cancel ends the command (after the resets that come before the question).
SettingResult set_tmax(Session& s, Ui& ui);
SettingResult set_scale_cmax(Session& s, Ui& ui);
SettingResult set_mrl(Session& s, Ui& ui);
SettingResult set_loq(Session& s, Ui& ui);
SettingResult set_cv_method(Session& s, Ui& ui);
SettingResult set_animals_per_tank(Session& s, Ui& ui);

// The same commands with the value given as a number, as if the box had been answered with it:
// the command line's settings go through these, so they are checked and applied as a typed answer.
SettingResult set_tmax_to(Session& s, double v, Ui& ui);
SettingResult set_scale_cmax_to(Session& s, double v, Ui& ui);
SettingResult set_mrl_to(Session& s, double v, Ui& ui);
SettingResult set_loq_to(Session& s, double v, Ui& ui);
SettingResult set_cv_method_to(Session& s, double v, Ui& ui);
SettingResult set_animals_per_tank_to(Session& s, double v, Ui& ui);

// The " 95%" and " 99%" option buttons.
void choose_confidence(Session& s, Confidence c);
// Set > censored fits / tolerance factor: a change invalidates the Total Analysis table, and a
// change of the fits the kept SCLR fits.
void choose_fits(Session& s, Fits fits);
void choose_factor(Session& s, Factor factor);
// Clicks on the "monotonic" and "lognormal" check boxes.
void toggle_monotonic(Session& s);
void toggle_lognormal(Session& s);

// The method commands copy the check boxes into the settings when they start.
void read_check_boxes(Session& s);

}  // namespace clearance
