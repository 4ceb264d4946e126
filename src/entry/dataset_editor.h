#pragma once

#include <functional>
#include <string>

#include "entry/dataset_editor_grid.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// Where the dataset editor goes after a command.
enum class EditorExit {
    stay,              // the editor stays open, its grid rebuilt from the dataset
    open_main_window,  // Return: the editor closes and the main window opens (its opening steps run)
    return_to_entry,   // Return: the editor closes and the data-input dialog it came from comes back
    open_entry,        // "animal" or "milking": the editor closes and a data-input dialog opens for
                       // what was appended (the entry state says which mode)
};

// The data-input dialog that belongs to the dataset: single-replicate for repl = 1.
enum class EntryDialog { single_replicate, multiple_replicate };

struct EditorOutcome {
    EditorExit exit = EditorExit::stay;
    EntryDialog dialog = EntryDialog::single_replicate;
    // Return after a change closes the main window, so that its next opening refills its boxes.
    bool close_main_window = false;
};

// The screen position of most of the editor's input boxes, in twips.
inline constexpr ScreenPosition editor_prompt_position{true, 5700, 3400};

// "ZEV Total Dataset Display Window": the whole dataset as a grid, animals across and times down,
// and the commands that delete, add and change data in place. Constructing it runs the opening
// steps. In review mode (a dataset being entered) every command but Return does nothing.
//
// After every change the derived fields (censoring, sample means, sample times) are computed
// again, so the main plot and an analysis run after editing see the edited values; the SCLR fits
// and the Total Analysis table are marked stale at once for the same reason.
class DatasetEditor {
public:
    DatasetEditor(Session& s, Ui& ui);

    bool review_mode() const { return review_mode_; }
    // The title box: "DATA-SET:  " and the dataset's name.
    std::string title_text() const;
    const EditorGrid& grid() const { return grid_; }

    // Called whenever the grid's cells change during a command, before the next question is
    // asked, so that a window can show the "*****" marks while "are you sure ??" is open.
    std::function<void()> on_grid_changed;

    // Delete Data.
    EditorOutcome delete_animal();   // "total animal"
    EditorOutcome delete_milking();  // "total milking"
    EditorOutcome delete_sample();   // "sample"
    // Add Data.
    EditorOutcome add_animal();          // "animal"
    EditorOutcome add_milking();         // "milking"
    EditorOutcome add_missing_sample();  // "missing sample"
    // Change Data.
    EditorOutcome change_timepoint();      // "change timepoint (all animals)"
    EditorOutcome change_concentration();  // "change conc. (per sample)"
    // "Return": offers to save a changed dataset and says where to go.
    EditorOutcome return_to_caller();

private:
    void rebuild();
    void mark(int row, int column);
    void changed();
    // "are you sure ??" over the marked cells; No rebuilds the grid without the marks.
    bool confirm();
    EntryDialog entry_dialog() const;
    void refuse(const std::string& text);
    std::string ask(const std::string& prompt, const std::string& default_text = {},
                    ScreenPosition position = editor_prompt_position);
    bool typed_concentration(const std::string& answer, double& out);
    bool typed_time(const std::string& answer, double& out);
    // An animal, sample, milking or replicate number; one too large for a double is refused.
    bool typed_index(const std::string& answer, double& out);

    Session& s_;
    Ui& ui_;
    bool review_mode_ = false;
    EditorGrid grid_;
};

}  // namespace clearance
