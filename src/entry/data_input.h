#pragma once

#include <array>
#include <string>

#include "model/dataset_limits.h"
#include "dataset/zev_file.h"
#include "entry/entry_step.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// The three ways a data-input dialog is used, as the entry state says when it opens.
enum class EntryMode {
    new_dataset,       // adding_animals = 0: every animal of a new dataset, from animal 1
    appended_animal,   // adding_animals = 1: the animal the editor appended (animal ntot)
    appended_milking,  // adding_milking = 1: the milking the editor appended to every animal
};
EntryMode entry_mode(const EntryState& e);

// What the single- and multiple-replicate data-input dialogs share: the animal shown, the rows
// and their "Milking:" times, the four buttons and the way from one animal to the next.
class DataInputPresenter {
public:
    static constexpr int row_count = DatasetLimits::max_samples;

    virtual ~DataInputPresenter() = default;

    EntryMode mode() const { return mode_; }
    int animal() const { return s_.entry.current_animal; }
    // The "Animal no:" box.
    std::string animal_text() const;
    // Rows 1..rows_shown() are shown; row k stands for sample k of the animal.
    int rows_shown() const { return rows_shown_; }
    // The read-only "Milking:" box of row k.
    const std::string& time_text(int k) const { return times_[k]; }
    // A row of a sample the animal already has, shown for reference while a milking is appended.
    bool row_locked(int k) const { return mode_ == EntryMode::appended_milking && k < rows_shown_; }

    bool next_enabled() const { return next_enabled_; }
    bool save_enabled() const { return save_enabled_; }
    bool show_all_enabled() const { return show_all_enabled_; }
    // The row whose value box has the input focus after the last command that moved it.
    int focus_row() const { return focus_row_; }

    // Stores the animal's rows into the Dataset and goes on to the next animal.
    EntryStep next_animal();
    // Asks for the file name (only a lower-case ".zev" ending is taken) and writes the file.
    EntryStep save_dataset();
    EntryStep show_all_data();
    EntryStep cancel_return();

protected:
    DataInputPresenter(Session& s, Ui& ui, TimeUnit unit, Writer writer);

    // The opening steps; derived constructors call it once their own rows exist.
    void open();

    // Rows emptied for an animal to be typed.
    virtual void clear_values() = 0;
    // Rows 1..rows_shown()-1 filled with the animal's stored samples, the last one empty.
    virtual void show_stored_values(int a) = 0;
    // Step 1 of "Next Animal": stores the rows of the current animal and returns the number of
    // samples marked missing, or -1 when a message stopped the command.
    virtual int store_rows() = 0;

    // A blank or non-positive concentration: asks once a command whether it may become half the
    // LOQ. False when the user cancelled.
    bool half_loq_allowed(bool& asked_and_allowed);
    // Reads the "Milking:" time of row k; shows the message and returns false when it is not a
    // time > 0 (possible only for an appended milking, whose time was typed at a prompt).
    bool row_time(int k, double& out);
    // Reads a typed concentration; shows the message and returns false when it is too large.
    bool typed_concentration(const std::string& text, double& out);

    Session& s_;
    Ui& ui_;

private:
    void fill_rows();

    TimeUnit unit_;
    Writer writer_;
    EntryMode mode_ = EntryMode::new_dataset;
    int rows_shown_ = 0;
    std::array<std::string, row_count + 1> times_{};
    bool next_enabled_ = true;
    bool save_enabled_ = false;
    bool show_all_enabled_ = false;
    int focus_row_ = 1;
    std::string last_time_answer_;
};

// True when a name typed at "enter datasetname" of a data-input dialog ends in ".zev" (lower case).
bool entry_name_accepted(const std::string& name);

}  // namespace clearance
