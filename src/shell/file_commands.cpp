#include "shell/file_commands.h"

#include "entry/save_target.h"
#include "model/load_defaults.h"

namespace clearance {

namespace {

// The results of earlier runs belong to the dataset they were computed from; they go before the
// read, whether or not it succeeds, as the open command has always done.
void reset_results(Session& session) {
    session.settings.wt_result = 0;
    session.sclr = SclrRecord{};
    session.scpm = ScpmRecord{};
    // The TTSC list stays for the WT list window, but the per-animal safe times belong to the
    // animals of the dataset they came from: the distribution plot must not show them for another.
    session.ttsc.safe_time_at_mrl_ = {};
    session.shell.text_x_axis.clear();
    session.shell.text_y_axis.clear();
    session.shell.text_centre.clear();
    session.shell.total_done = 0;
    session.entry.dataset_changed = 0;
    session.shell.blank_wt_text();
    session.shell.method_text = ten_blanks;
    session.outcome = Outcome{};
    session.entry.new_dataset_pending = 0;
}

}  // namespace

ReadResult open_dataset_file(Session& session, Ui& ui, const std::string& path, const std::string& name) {
    reset_results(session);
    // Provisional until the file is read; a failed read leaves them at these values.
    session.settings.scale_cmax = 3;
    session.settings.tmax = 50;

    ReadResult r = read_dataset(path, name, session.dataset);
    if (r.ok) {
        session.entry.new_dataset_unsaved = 0;
        session.settings.tmax = default_tmax(session.dataset.max_time);
        session.settings.scale_cmax = default_scale_cmax(session.dataset.max_log_conc);
        // The file itself does not say in what unit its times are; this run may know it.
        const auto known = session.units_of_files.find(session.dataset.data_path);
        session.units = known == session.units_of_files.end() ? DataUnits{} : known->second;
    } else {
        ui.message("file does not exist", "program message", MessageIcon::question);
        // The box says what it always said; the status line says why, so a cut file ("the file
        // ends inside its last value") is told from a missing one.
        ui.status(name + ": " + r.reason);
    }
    session.shell.plot_ready = 1;
    session.shell.file_browsing = 0;
    return r;
}

namespace {

bool nothing_to_save(const Session& s, Ui& ui) {
    // An entry given up half way leaves animals without data: that is nothing to save either.
    if (!dataset_incomplete(s.dataset)) return false;
    ui.message("there is nothing to save!!!", program_message, MessageIcon::question);
    return true;
}

// The writer changes the dataset (the newest milking moved into order) only when the file has been
// written, so a failed save leaves everything as it was.
bool write_to(Session& s, Ui& ui, const std::string& path, Writer writer) {
    WriteResult r = write_dataset(path, writer, s.entry.adding_milking, s.dataset);
    if (!r.ok) {
        ui.message(save_failure_message(path, r), program_message, MessageIcon::question);
        return false;
    }
    take_saved_file(s.dataset, path);
    // The data are the same under the new name, and so are their units.
    if (s.units.time != StudyTimeUnit::not_recorded || !s.units.concentration.empty())
        s.units_of_files[s.dataset.data_path] = s.units;
    s.entry.new_dataset_pending = 0;
    s.entry.new_dataset_unsaved = 0;
    s.entry.editor_from_entry = 0;
    return true;
}


}  // namespace

bool save_data_file(Session& s, Ui& ui) {
    if (nothing_to_save(s, ui)) return false;
    if (s.entry.new_dataset_pending == 1 || s.entry.new_dataset_unsaved == 1 || s.dataset.data_path.empty())
        return save_data_file_as(s, ui);
    return write_to(s, ui, s.dataset.data_path, Writer::save_file);
}

bool save_data_file_as(Session& s, Ui& ui) {
    if (nothing_to_save(s, ui)) return false;
    for (;;) {
        const std::string answer = ui.input("enter datasetname", "name", offered_name(s.dataset));
        if (answer.empty()) return false;
        if (!has_dataset_extension(answer)) {
            ui.message("extension must be (.zev) !!!", program_message, MessageIcon::question);
            continue;
        }
        const std::string path = absolute_dataset_path(answer);
        // No to "replace FILE?" asks for another name.
        if (confirm_replace(s.dataset, path, ui)) return write_to(s, ui, path, Writer::save_as);
    }
}

}  // namespace clearance
