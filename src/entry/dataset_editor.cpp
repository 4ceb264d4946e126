#include "entry/dataset_editor.h"

#include "entry/save_target.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dataset/dataset_ops.h"
#include "text/number_reader.h"
#include "dataset/zev_file.h"
#include "entry/dataset_editor_ops.h"
#include "entry/entry_messages.h"
#include "text/number_format.h"

namespace clearance {
namespace {

const std::string mark_text = "*****";
const std::string are_you_sure = "are you sure ??";
const std::string are_you_sure_title = "program message";

const std::string too_few_animals = "number of animals too small!!!";
const std::string no_such_animal = "animal does not exist!!!";
const std::string too_few_milkings = "number of milkings too small!!!";
const std::string no_such_milking = "milking does not exist!!!";
const std::string too_few_in_animal = "number of milkings in animal is too small!!!";
const std::string no_such_sample = "sample does not exist!!!";
const std::string animals_full = "maximum number of animals reached!!!";
const std::string milkings_full = "maximum number of milkings reached!!!";
const std::string nothing_missing = "no missing sample!!!";
const std::string invalid_time = "invalid time!!!";
// A concentration <= 0 has no logarithm: the file reader refuses a dataset that holds one, so
// storing it would make the next save unreadable.
const std::string concentration_not_positive = "concentration must be >0!!!";
// Without an animal sampled at every milking there is no schedule to take times from.
const std::string no_schedule = "no animal has a sample at every milking!!!";

const std::string order_warning = "times must be in ascending order, please adjust other times as well";
const std::string order_return_warning =
    " using/saving this data set will cause incorrect calculation of withdrawaltime";

// Answers that are not numbers of a sensible size (such as "1e400") must not overflow an index.
double bounded(double v) { return std::isnan(v) ? 0 : std::clamp(v, -1e6, 1e6); }
int whole_part(double v) { return static_cast<int>(std::trunc(bounded(v))); }
int nearest_whole(double v) { return static_cast<int>(std::lround(bounded(v))); }


}  // namespace

DatasetEditor::DatasetEditor(Session& s, Ui& ui) : s_(s), ui_(ui) {
    EntryState& e = s_.entry;
    review_mode_ = e.new_dataset_pending == 1 || e.editor_from_entry == 1;
    e.adding_animals = 0;
    e.adding_milking = 0;
    e.dataset_changed = 0;
    fill_editor_grid(s_.dataset, grid_);
}

std::string DatasetEditor::title_text() const { return "DATA-SET:  " + s_.dataset.data_name; }

void DatasetEditor::rebuild() {
    fill_editor_grid(s_.dataset, grid_);
    if (on_grid_changed) on_grid_changed();
}

void DatasetEditor::mark(int row, int column) {
    if (row >= 1 && row < grid_.rows && column >= 1 && column < EditorGrid::columns)
        grid_.cell(row, column) = mark_text;
}

// Rebuilding the grid does not clear dataset_changed: only a real opening of the editor does, so
// an earlier change is still offered for saving after a later command was answered with No.
void DatasetEditor::changed() {
    compute_derived_fields(s_.dataset);
    s_.entry.dataset_changed = 1;
    s_.sclr.sclr_fitted = -1;
    s_.shell.total_done = 0;
    rebuild();
}

bool DatasetEditor::confirm() {
    if (on_grid_changed) on_grid_changed();
    if (ui_.ask_yes_no(are_you_sure, are_you_sure_title, MessageIcon::question)) return true;
    // No: the marks go, the data stay.
    rebuild();
    return false;
}

EntryDialog DatasetEditor::entry_dialog() const {
    return s_.dataset.repl == 1 ? EntryDialog::single_replicate : EntryDialog::multiple_replicate;
}

void DatasetEditor::refuse(const std::string& text) { ui_.message(text, program_message, MessageIcon::information); }

std::string DatasetEditor::ask(const std::string& prompt, const std::string& default_text, ScreenPosition position) {
    return ui_.input(prompt, "", default_text, position);
}

bool DatasetEditor::typed_concentration(const std::string& answer, double& out) {
    const ParsedNumber p = parse_number_checked(answer);
    if (!p.finite) {
        refuse(invalid_number_message);
        return false;
    }
    if (p.value <= 0) {
        refuse(concentration_not_positive);
        return false;
    }
    out = p.value;
    return true;
}

bool DatasetEditor::typed_index(const std::string& answer, double& out) {
    const ParsedNumber p = parse_number_checked(answer);
    if (!p.finite) {
        refuse(invalid_number_message);
        return false;
    }
    out = p.value;
    return true;
}

bool DatasetEditor::typed_time(const std::string& answer, double& out) {
    const ParsedNumber p = parse_number_checked(answer);
    if (!p.finite) {
        refuse(invalid_number_message);
        return false;
    }
    // The file reader refuses a time <= 0 just as it refuses such a concentration.
    if (p.value <= 0) {
        refuse(invalid_time);
        return false;
    }
    out = p.value;
    return true;
}

EditorOutcome DatasetEditor::delete_animal() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    if (ds.ntot <= 2) {
        refuse(too_few_animals);
        return {};
    }
    double v = 0;
    if (!typed_index(ask("enter animal-number", "animal"), v)) return {};
    if (v == 0) return {};
    const int n = whole_part(v);
    if (n < 1 || n > ds.ntot) {
        refuse(no_such_animal);
        return {};
    }
    for (int row = 1; row <= ds.n_milkings; ++row)
        for (int r = 1; r <= DatasetLimits::max_replicates; ++r) mark(row, grid_column(n, r));
    if (!confirm()) return {};
    remove_animal(ds, n);
    // Kept as the writer stores it, so that the reference animal still exists when the animal
    // with the most samples has gone.
    ds.n_milkings = largest_sample_count(ds);
    changed();
    return {};
}

EditorOutcome DatasetEditor::delete_milking() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    if (ds.ntot <= 2) {
        refuse(too_few_animals);
        return {};
    }
    if (ds.n_milkings <= 3) {
        refuse(too_few_milkings);
        return {};
    }
    double v = 0;
    if (!typed_index(ask("enter milking-number (NOT always the same as MILKINGTIME)!!!!!", "milking"), v)) return {};
    if (v == 0) return {};
    const int k = whole_part(v);
    const int ref = reference_animal(ds);
    if (k < 1 || k > ds.n_milkings || ref == 0) {
        refuse(no_such_milking);
        return {};
    }
    const double t = ds.sample_time(ref, k, 1);
    // The row of the time that is deleted, which is row k while every animal has the schedule's
    // times; marking row k itself could show another milking than the one the Yes removes.
    const int row = grid_row_of(grid_, t);
    for (int a = 1; a <= ds.ntot; ++a)
        for (int r = 1; r <= DatasetLimits::max_replicates; ++r) mark(row, grid_column(a, r));
    if (!confirm()) return {};
    remove_samples_at(ds, t);
    ds.n_milkings = largest_sample_count(ds);
    changed();
    return {};
}

EditorOutcome DatasetEditor::delete_sample() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    double va = 0;
    if (!typed_index(ask("enter animal-number", "animal"), va)) return {};
    if (va == 0) return {};
    const int a = whole_part(va);
    if (a < 1 || a > ds.ntot) {
        refuse(no_such_animal);
        return {};
    }
    if (ds.n_samples(a) <= 2) {
        refuse(too_few_in_animal);
        return {};
    }
    double vs = 0;
    if (!typed_index(ask("enter sample-number (not always the T number!!)", "sample"), vs)) return {};
    if (vs == 0) return {};
    if (vs < 1 || vs > ds.n_samples(a)) {
        refuse(no_such_sample);
        return {};
    }
    const int s = whole_part(vs);
    const int row = grid_row_of(grid_, ds.sample_time(a, s, 1));
    for (int r = 1; r <= ds.n_repl(a, s); ++r) mark(row, grid_column(a, r));
    if (!confirm()) return {};
    remove_sample(ds, a, s);
    // The largest count is what n_milkings means; deducing it from whether other animals have an
    // s-th sample leaves it too high when the animal had more samples than the others.
    ds.n_milkings = largest_sample_count(ds);
    changed();
    return {};
}

EditorOutcome DatasetEditor::add_animal() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    EntryState& e = s_.entry;
    if (ds.ntot >= DatasetLimits::max_animals) {
        refuse(animals_full);
        return {};
    }
    const int ref = reference_animal(ds);
    if (ref == 0) {
        refuse(no_schedule);
        return {};
    }
    if (!ui_.ask_ok_cancel("ARE YOU SURE !!!!", "", MessageIcon::none)) return {};
    e.editor_from_entry = 1;
    for (int k = 1; k <= ds.n_milkings; ++k) ds.milking_time(k) = ds.sample_time(ref, k, 1);
    e.adding_animals = 1;
    ds.ntot += 1;
    const int a = ds.ntot;
    ds.n_samples(a) = ds.n_milkings;
    // The slot may hold an animal of an earlier dataset, which must not pass for this one's should
    // the entry be cancelled before the animal is stored.
    ds.n_obs(a) = 0;
    ds.n_repl_[a].fill(0);
    for (auto& sample : ds.sample_time_[a]) sample.fill(0);
    for (auto& sample : ds.sample_conc_[a]) sample.fill(0);
    e.dataset_changed = 1;
    return {EditorExit::open_entry, entry_dialog(), false};
}

EditorOutcome DatasetEditor::add_milking() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    EntryState& e = s_.entry;
    e.pending_milking_time = 0;
    // Every animal gets one more sample; one that already has the most a series can hold has no
    // room, whatever n_milkings says.
    if (ds.n_milkings >= DatasetLimits::max_schedule || largest_sample_count(ds) >= DatasetLimits::max_samples) {
        refuse(milkings_full);
        return {};
    }
    const std::string answer = ask("enter milking time");
    if (answer.empty()) return {};
    double t = 0;
    if (!typed_time(answer, t)) return {};
    e.pending_milking_time = t;
    e.editor_from_entry = 1;
    for (int a = 1; a <= ds.ntot; ++a) {
        const int s = ++ds.n_samples(a);
        // The new slot may hold a sample of an earlier dataset; it stays empty until the
        // data-input dialog stores the animal.
        ds.n_repl(a, s) = 0;
        ds.sample_time_[a][s].fill(0);
        ds.sample_conc_[a][s].fill(0);
    }
    e.adding_animals = 1;
    ds.n_milkings += 1;
    e.dataset_changed = 1;
    e.adding_milking = 1;
    return {EditorExit::open_entry, entry_dialog(), false};
}

EditorOutcome DatasetEditor::add_missing_sample() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    s_.entry.dataset_changed = 1;
    const std::string animal_answer = ask("enter Animal number");
    if (animal_answer.empty()) return {};
    double va = 0;
    if (!typed_index(animal_answer, va)) return {};
    if (va < 1 || va > ds.ntot) {
        refuse(no_such_animal);
        return {};
    }
    const int a = nearest_whole(va);
    if (ds.n_samples(a) >= grid_.time_row_count()) {
        refuse(nothing_missing);
        return {};
    }

    const std::string time_answer = ask("enter time", "", ScreenPosition{});
    if (time_answer.empty()) return {};
    double t = 0;
    if (!typed_index(time_answer, t)) return {};
    if (t < 1) {
        refuse(invalid_time);
        return {};
    }
    for (int s = 1; s <= ds.n_samples(a); ++s)
        if (ds.sample_time(a, s, 1) == t) {
            ui_.message("sample already exists", "", MessageIcon::none);
            return {};
        }

    int count = 1;
    if (ds.repl != 1) {
        const std::string n_answer =
            ask("enter number of replicates (min=2/max=" + plain_number(ds.repl) + ")", "", ScreenPosition{});
        double n = 0;
        if (!typed_index(n_answer, n)) return {};
        // A count must be whole: 2.5 replicates names no slot.
        if (n_answer.empty() || n < 2 || n > 3 || n > ds.repl || n != std::floor(n)) {
            refuse(invalid_number_message);
            return {};
        }
        count = static_cast<int>(n);
    }
    if (grid_row_of(grid_, t) == 0) {
        refuse(invalid_time);
        return {};
    }
    if (ds.n_samples(a) >= DatasetLimits::max_samples) {
        refuse(milkings_full);
        return {};
    }

    std::vector<double> concs;
    for (int r = 1; r <= count; ++r) {
        const std::string answer = ask("enter concentration");
        if (answer.empty()) return {};
        double c = 0;
        if (!typed_concentration(answer, c)) return {};
        concs.push_back(c);
    }
    insert_sample(ds, a, t, concs);
    ds.n_milkings = largest_sample_count(ds);
    changed();
    return {};
}

EditorOutcome DatasetEditor::change_timepoint() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    EntryState& e = s_.entry;
    e.dataset_changed = 1;
    double v = 0;
    if (!typed_index(ask("enter sample number"), v)) return {};
    if (v == 0) return {};
    if (v < 1 || v > ds.n_milkings) {
        refuse(no_such_sample);
        return {};
    }
    const int k = nearest_whole(v);
    // The schedule is not stored in files: after a read it holds no time for k.
    const std::string default_text = ds.milking_time(k) > 0 ? plain_number(ds.milking_time(k)) : std::string();
    const std::string answer = ask("enter time", default_text);
    if (answer.empty()) return {};
    double t = 0;
    if (!typed_time(answer, t)) return {};
    ds.milking_time(k) = t;
    // The time as the grid shows it, one decimal: a time with more decimals matches nothing.
    const double old = k < grid_.rows ? parse_number(grid_.cell(k, 0)) : 0;
    if (old > 0) replace_time(ds, old, t);
    changed();
    e.time_order_broken = 0;
    if (!sample_times_ascending(ds)) {
        ui_.message(order_warning, "", MessageIcon::none);
        e.time_order_broken = 1;
    }
    return {};
}

EditorOutcome DatasetEditor::change_concentration() {
    if (review_mode_) return {};
    Dataset& ds = s_.dataset;
    s_.entry.dataset_changed = 1;
    const std::string animal_answer = ask("enter Animal number");
    if (animal_answer.empty()) return {};
    double va = 0;
    if (!typed_index(animal_answer, va)) return {};
    if (va < 1 || va > ds.ntot) {
        refuse(no_such_animal);
        return {};
    }
    const int a = nearest_whole(va);
    const std::string sample_answer = ask("enter sample number");
    if (sample_answer.empty()) return {};
    double vs = 0;
    if (!typed_index(sample_answer, vs)) return {};
    double vr = 1;
    if (ds.repl > 1) {
        const std::string replicate_answer = ask("enter replicate number");
        if (replicate_answer.empty()) return {};
        if (!typed_index(replicate_answer, vr)) return {};
    }
    if (vs < 1 || vs > ds.n_samples(a)) {
        refuse(no_such_sample);
        return {};
    }
    const int s = nearest_whole(vs);
    if (ds.repl > 1 && (vr < 1 || vr > ds.n_repl(a, s))) {
        refuse(no_such_sample);
        return {};
    }
    const int r = nearest_whole(vr);
    const std::string answer = ask("enter concentration", plain_number(ds.conc_mean(a, s)));
    if (answer.empty()) return {};
    double c = 0;
    if (!typed_concentration(answer, c)) return {};
    ds.sample_conc(a, s, r) = c;
    changed();
    return {};
}

EditorOutcome DatasetEditor::return_to_caller() {
    Dataset& ds = s_.dataset;
    EntryState& e = s_.entry;
    EditorOutcome out;
    if (e.time_order_broken == 1) {
        ui_.message(order_return_warning, "", MessageIcon::none);
        e.time_order_broken = 0;
    }
    if (e.dataset_changed == 1) {
        const bool save = ui_.ask_yes_no("save this file??", "Program message", MessageIcon::question);
        s_.sclr.sclr_fitted = -1;
        out.close_main_window = true;
        while (save) {
            const std::string answer = ui_.input("enter datasetname", "current-name=" + ds.data_name, ds.data_name);
            if (answer.empty()) break;
            if (!has_dataset_extension(answer)) {
                ui_.message(extension_message, program_message, MessageIcon::question);
                continue;
            }
            const std::string path = absolute_dataset_path(answer);
            if (!confirm_replace(ds, path, ui_)) continue;
            // A failed write leaves the previous file and the names as they were; the user may try
            // another name or give up with an empty answer.
            const WriteResult w = write_dataset(path, Writer::editor_return, e.adding_milking, ds);
            if (!w.ok) {
                ui_.message(save_failure_message(path, w), program_message, MessageIcon::question);
                continue;
            }
            take_saved_file(ds, path);
            e.editor_from_entry = 0;
            e.new_dataset_unsaved = 0;
            break;
        }
        e.dataset_changed = 0;
    }
    out.exit = e.new_dataset_pending == 1 || e.editor_from_entry == 1 ? EditorExit::return_to_entry
                                                                      : EditorExit::open_main_window;
    out.dialog = entry_dialog();
    return out;
}

}  // namespace clearance
