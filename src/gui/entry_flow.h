#pragma once

#include <QWidget>
#include <functional>

#include "entry/new_dataset.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance::gui {

// What the data-entry dialogs ask of the main window. Every hook may be left empty.
struct EntryHooks {
    // Clears the main plot area ("new data file").
    std::function<void()> clear_plot;
    // Shows texts in the data panel; a box whose text is not given keeps what it shows.
    std::function<void(const PanelTexts&)> show_panel;
    // An entry dialog closed and the main window is to come to the front.
    std::function<void()> main_window_to_front;
    // "Show All Data": opens the dataset editor, which opens in review mode while
    // entry_in_progress(session) holds. Its "Return" calls return_to_data_input().
    std::function<void()> open_editor;
    // Something that entry_in_progress(session) reads may have changed: refresh the File menu.
    std::function<void()> entry_changed;
};

// File > "new data file": the records are reset for a new dataset, the data panel is cleared and
// the general parameters dialog opens afresh (every entry dialog still open is closed first). The
// dialogs are not modal; main_window (may be null) is their parent, so they stay in front of it.
void start_new_data_file(Session& session, Ui& ui, QWidget* main_window, EntryHooks hooks);

// The editor's "animal" and "milking" commands: opens the single-replicate (repl = 1) or the
// multiple-replicate data input in the mode the entry state gives, replacing any open one.
void open_data_input(Session& session, Ui& ui, QWidget* main_window, EntryHooks hooks);

// The editor's "Return" during an entry: brings the open data-input dialog back to the front.
// False when none is open.
bool return_to_data_input();

// Closes every data-entry dialog, discarding what their boxes hold (the records keep what was
// stored). "open data file" calls it, so no dialog left open can later write into the dataset
// that is read.
void close_entry_dialogs();

// True while any data-entry dialog is open.
bool entry_dialogs_open();

// The open dialogs, for tests and for placing windows; null when closed.
enum class EntryDialog { general_parameters, milking_times, single_input, multiple_input };
QWidget* entry_dialog(EntryDialog which);

}  // namespace clearance::gui
