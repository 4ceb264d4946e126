/*
 * Puts a session into its start-up state, sets the 95 % quantile on Continue and flips the
 * disclaimer flag; the flip is a negation, so start_window_opened must first set the flag to -1.
 */
#include "shell/start_commands.h"

#include "model/confidence.h"

namespace clearance {

void start_window_opened(Session& s) {
    s.shell.disclaimer_toggle = -1;
    s.shell.plot_ready = 0;
    s.shell.file_browsing = 0;
    s.settings.conf_option = 1;
    s.settings.tmax = 50;
    s.settings.animals_per_tank = 1;
    s.shell.total_done = 0;
    s.entry.new_dataset_pending = 0;
    s.entry.dataset_changed = -1;
    s.entry.adding_animals = -1;
    s.entry.editor_from_entry = 0;
}

void start_window_continued(Session& s) { s.settings.z_conf = z_of(Confidence::p95); }

bool toggle_disclaimer(Session& s) {
    s.shell.disclaimer_toggle = -s.shell.disclaimer_toggle;
    return s.shell.disclaimer_toggle == 1;
}

}  // namespace clearance
