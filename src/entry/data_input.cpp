#include "entry/data_input.h"

#include "entry/save_target.h"

#include <algorithm>

#include "dataset/dataset_ops.h"
#include "text/number_reader.h"
#include "entry/entry_messages.h"
#include "entry/entry_progress.h"
#include "text/number_format.h"

namespace clearance {
namespace {

// Fewer samples than this leave nothing to fit a depletion to.
constexpr int min_samples_per_animal = 3;


}  // namespace

EntryMode entry_mode(const EntryState& e) {
    if (e.adding_milking == 1) return EntryMode::appended_milking;
    if (e.adding_animals == 1) return EntryMode::appended_animal;
    return EntryMode::new_dataset;
}

bool entry_name_accepted(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".zev") == 0;
}

DataInputPresenter::DataInputPresenter(Session& s, Ui& ui, TimeUnit unit, Writer writer)
    : s_(s), ui_(ui), unit_(unit), writer_(writer) {}

std::string DataInputPresenter::animal_text() const { return plain_number(s_.entry.current_animal); }

void DataInputPresenter::open() {
    mode_ = entry_mode(s_.entry);
    next_enabled_ = true;
    save_enabled_ = false;
    show_all_enabled_ = false;
    s_.entry.current_animal = mode_ == EntryMode::appended_animal ? s_.dataset.ntot : 1;
    fill_rows();
}

void DataInputPresenter::fill_rows() {
    const Dataset& ds = s_.dataset;
    const int a = s_.entry.current_animal;
    times_.fill("");
    if (mode_ == EntryMode::appended_milking) {
        if (s_.entry.pending_milking_time == 0) {
            const std::string answer = ui_.input("enter milking time", "", last_time_answer_);
            last_time_answer_ = answer;
            ParsedNumber p = parse_number_checked(answer);
            s_.entry.pending_milking_time = p.finite ? p.value : 0;
        }
        rows_shown_ = std::clamp(ds.n_samples(a), 0, row_count);
        for (int k = 1; k < rows_shown_; ++k) times_[k] = plain_number(ds.sample_time(a, k, 1));
        if (rows_shown_ >= 1) times_[rows_shown_] = plain_number(s_.entry.pending_milking_time);
        show_stored_values(a);
        focus_row_ = std::max(rows_shown_, 1);
        return;
    }
    rows_shown_ = std::clamp(ds.n_milkings, 0, row_count);
    const bool numbered = mode_ == EntryMode::new_dataset && unit_ == TimeUnit::milkings;
    for (int k = 1; k <= rows_shown_; ++k) times_[k] = numbered ? plain_number(k) : plain_number(ds.milking_time(k));
    clear_values();
    focus_row_ = 1;
}

bool DataInputPresenter::half_loq_allowed(bool& asked_and_allowed) {
    if (asked_and_allowed) return true;
    if (!ui_.ask_ok_cancel(half_loq_notice, program_message, MessageIcon::question)) return false;
    asked_and_allowed = true;
    return true;
}

bool DataInputPresenter::row_time(int k, double& out) {
    ParsedNumber p = parse_number_checked(times_[k]);
    if (!p.finite) {
        ui_.message(invalid_number_message, program_message, MessageIcon::question);
        return false;
    }
    // Every sample time must be > 0; the file reader refuses a dataset holding another.
    if (p.value <= 0) {
        ui_.message(zero_time_message, program_message, MessageIcon::question);
        return false;
    }
    out = p.value;
    return true;
}

bool DataInputPresenter::typed_concentration(const std::string& text, double& out) {
    ParsedNumber p = parse_number_checked(text);
    if (!p.finite) {
        ui_.message(invalid_number_message, program_message, MessageIcon::question);
        return false;
    }
    out = p.value;
    return true;
}

EntryStep DataInputPresenter::next_animal() {
    Dataset& ds = s_.dataset;
    const int a = s_.entry.current_animal;
    if (!next_enabled_ || a < 1 || a > ds.ntot) return EntryStep::stay;

    const int missing = store_rows();
    if (missing < 0) return EntryStep::stay;
    if (ds.n_samples(a) - missing < min_samples_per_animal) {
        ui_.message(not_enough_data_message, program_message, MessageIcon::question);
        return EntryStep::stay;
    }
    ds.n_samples(a) -= missing;

    if (a == ds.ntot) {
        next_enabled_ = false;
        save_enabled_ = true;
        show_all_enabled_ = true;
        focus_row_ = mode_ == EntryMode::appended_milking ? std::max(rows_shown_, 1) : 1;
        return EntryStep::stay;
    }
    s_.entry.current_animal = a + 1;
    fill_rows();
    return EntryStep::stay;
}

EntryStep DataInputPresenter::save_dataset() {
    if (!save_enabled_) return EntryStep::stay;
    Dataset& ds = s_.dataset;
    // A dataset never saved is offered the current folder rather than the file open before it.
    const std::string offered = ds.data_path.empty() ? offered_name(ds) : ds.data_path;
    const std::string answer = ui_.input("enter datasetname", "current-name=" + ds.data_path, offered);
    if (!entry_name_accepted(answer)) {
        ui_.message(extension_message, program_message, MessageIcon::question);
        return EntryStep::stay;
    }
    const std::string path = absolute_dataset_path(answer);
    if (!confirm_replace(ds, path, ui_)) return EntryStep::stay;
    // The writer moves an appended milking into order itself, and changes the dataset only once
    // the file is written; a failed save therefore leaves the entry as it was, still unsaved.
    WriteResult w = write_dataset(path, writer_, s_.entry.adding_milking, ds);
    if (!w.ok) {
        ui_.message(save_failure_message(path, w), program_message, MessageIcon::question);
        return EntryStep::stay;
    }
    take_saved_file(ds, path);
    // The file does not keep the unit its times were typed in; this run remembers it for reports.
    if (mode_ == EntryMode::new_dataset) {
        s_.units = DataUnits{unit_ == TimeUnit::hours ? StudyTimeUnit::hours : StudyTimeUnit::milkings, {}};
        s_.units_of_files[ds.data_path] = s_.units;
    }
    // The censored means and sample times are derived from what was typed, so an analysis started
    // right after saving works on this dataset and not on what the previous one left behind.
    compute_derived_fields(ds);
    s_.entry.new_dataset_pending = 0;
    s_.entry.new_dataset_unsaved = 0;
    if (writer_ == Writer::multiple_replicate_entry) s_.entry.editor_from_entry = 0;
    return EntryStep::stay;
}

EntryStep DataInputPresenter::show_all_data() {
    if (!show_all_enabled_) return EntryStep::stay;
    // The multiple-replicate dialog always wants its editor to come back to it.
    if (writer_ == Writer::multiple_replicate_entry) s_.entry.editor_from_entry = 1;
    if (s_.entry.adding_milking == 1) move_last_milking_into_order(s_.dataset);
    return EntryStep::open_editor;
}

EntryStep DataInputPresenter::cancel_return() {
    discard_unfinished_append(s_);
    s_.entry.new_dataset_pending = 0;
    s_.entry.editor_from_entry = 0;
    return EntryStep::end_entry;
}

}  // namespace clearance
