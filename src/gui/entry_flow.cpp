/*
 * Moves the one data entry under way from dialog to dialog. A single static Flow keeps the
 * session, the hooks and a guarded pointer to each dialog, and a pointer that is set means that
 * dialog is open. The public functions that open dialogs call take_over() first, because the
 * openers dereference the session and the Ui. Each dialog reports its steps to handle(), which
 * opens, raises or dismisses dialogs and then tells the main window that the entry may have
 * changed.
 */
#include "gui/entry_flow.h"

#include "entry/entry_progress.h"

#include <QPointer>
#include <QPushButton>

#include "gui/entry_general_parameters.h"
#include "gui/entry_milking_times.h"
#include "gui/entry_multiple_input.h"
#include "gui/entry_single_input.h"

namespace clearance::gui {
namespace {

// The dialogs of the one entry that can be under way. They hold only what their boxes show; the
// records are the Session's.
struct Flow {
    // Both are borrowed and stay null until the first take_over(). They must outlive the dialogs,
    // which are built on references to them.
    Session* session = nullptr;
    Ui* ui = nullptr;
    QPointer<QWidget> main_window;
    EntryHooks hooks;
    // QPointer becomes null by itself when its dialog is destroyed, for instance along with the
    // parent window, so no stale address is left here.
    QPointer<GeneralParametersDialog> general;
    QPointer<MilkingTimesDialog> milking;
    QPointer<SingleInputDialog> single;
    QPointer<MultipleInputDialog> multiple;
};

Flow& flow() {
    static Flow f;
    return f;
}

void handle(EntryStep step, QDialog* source);

template <class D>
void dismiss(QPointer<D>& d) {
    if (!d) return;
    D* dialog = d.data();
    // Cleared before the dialog is hidden, so it counts as closed at once although the object
    // lives on until the event loop deletes it.
    d = nullptr;
    // Hidden rather than closed: closing would run the dialog's own cancel command. Its on_step
    // stays, as this may run inside it; a hidden dialog sends no more commands.
    dialog->hide();
    // Deletion is deferred because this can run inside a click handler of the same dialog, which
    // still has to return.
    dialog->deleteLater();
}

void present(QDialog* d) {
    d->show();
    d->raise();
    d->activateWindow();
}

void main_window_to_front() {
    Flow& f = flow();
    if (f.hooks.main_window_to_front) {
        f.hooks.main_window_to_front();
    } else if (f.main_window) {
        f.main_window->raise();
        f.main_window->activateWindow();
    }
}

void close_data_inputs() {
    dismiss(flow().single);
    dismiss(flow().multiple);
}

// Expects no general parameters dialog to be open: the assignment would lose track of an older one
// without closing it. start_new_data_file() closes them all beforehand.
void open_general() {
    Flow& f = flow();
    auto* d = new GeneralParametersDialog(*f.session, *f.ui, f.main_window);
    f.general = d;
    d->on_step = [d](EntryStep step) { handle(step, d); };
    // The hooks are looked up when the header is shown and not captured here, so a later
    // take_over() also applies to a dialog already open.
    d->on_header_shown = [] {
        Flow& fl = flow();
        if (fl.hooks.show_panel) fl.hooks.show_panel(entered_header_texts(fl.session->dataset));
    };
    present(d);
}

void open_milking_times() {
    Flow& f = flow();
    auto* d = new MilkingTimesDialog(*f.session, *f.ui, f.main_window);
    f.milking = d;
    d->on_step = [d](EntryStep step) { handle(step, d); };
    present(d);
}

void open_input(bool single, TimeUnit unit) {
    Flow& f = flow();
    // Both kinds are closed, whichever is wanted, so at most one data input is open at a time.
    close_data_inputs();
    DataInputDialog* d = nullptr;
    if (single) {
        auto* s = new SingleInputDialog(*f.session, *f.ui, unit, f.main_window);
        f.single = s;
        d = s;
    } else {
        auto* m = new MultipleInputDialog(*f.session, *f.ui, unit, f.main_window);
        f.multiple = m;
        d = m;
    }
    d->on_step = [d](EntryStep step) { handle(step, d); };
    // A dataset saved under a new name is the file written: the Dataset box (and with it the main
    // window's title) names it.
    if (auto* save = d->findChild<QPushButton*>("save_dataset"))
        QObject::connect(save, &QPushButton::clicked, d, [] {
            // The dialog connected its own save to this button earlier, and Qt runs slots in the
            // order they were connected, so the name is read after the save has run. Only the
            // dataset text is filled in; the other boxes of the panel keep theirs.
            Flow& fl = flow();
            if (!fl.session || !fl.hooks.show_panel) return;
            PanelTexts p;
            p.dataset = fl.session->dataset.data_name;
            fl.hooks.show_panel(p);
        });
    present(d);
}

void handle(EntryStep step, QDialog* source) {
    Flow& f = flow();
    switch (step) {
        case EntryStep::stay: break;
        case EntryStep::open_milking_times:
            // Pressed again, "next" starts the rest of the entry afresh with the parameters as they
            // are now, so no dialog can go on with counts that no longer hold.
            close_data_inputs();
            dismiss(f.milking);
            open_milking_times();
            break;
        case EntryStep::open_single_input:
        case EntryStep::open_multiple_input: {
            // The schedule was typed in hours exactly when the milking-times dialog leads here.
            const bool from_schedule = source && source == f.milking.data();
            // From the schedule the unit is hours. Otherwise the choice in the general parameters
            // dialog counts, and milkings is used when that dialog is no longer open.
            const TimeUnit unit =
                from_schedule ? TimeUnit::hours : (f.general ? f.general->presenter().time_unit() : TimeUnit::milkings);
            // Must follow the two tests above: dismissing clears f.milking, and the source would
            // then no longer match it.
            dismiss(f.milking);
            open_input(step == EntryStep::open_single_input, unit);
            break;
        }
        // The general parameters dialog stayed open behind the later ones, so it is raised with
        // its boxes as they were left. If it has been closed, nothing is opened in its place.
        case EntryStep::back_to_general:
            dismiss(f.milking);
            if (f.general) present(f.general);
            break;
        case EntryStep::open_editor:
            if (f.hooks.open_editor) f.hooks.open_editor();
            break;
        case EntryStep::close:
            // Only the dialog that sent the step is closed; the others stay open, so cancelling a
            // data input leaves the general parameters in place.
            if (source == f.general.data()) dismiss(f.general);
            else if (source == f.milking.data()) dismiss(f.milking);
            else if (source == f.single.data()) dismiss(f.single);
            else if (source == f.multiple.data()) dismiss(f.multiple);
            main_window_to_front();
            break;
        case EntryStep::end_entry:
            close_entry_dialogs();
            main_window_to_front();
            break;
    }
    // Reached for every step, stay included, because a command that keeps its dialog open can
    // still have changed the records.
    if (f.hooks.entry_changed) f.hooks.entry_changed();
}

void take_over(Session& session, Ui& ui, QWidget* main_window, EntryHooks hooks) {
    Flow& f = flow();
    f.session = &session;
    f.ui = &ui;
    f.main_window = main_window;
    f.hooks = std::move(hooks);
}

}  // namespace

void start_new_data_file(Session& session, Ui& ui, QWidget* main_window, EntryHooks hooks) {
    // Closing comes before take_over(), while the flow still holds the session of the old entry,
    // so an unfinished append is discarded from the records it belongs to.
    close_entry_dialogs();
    take_over(session, ui, main_window, std::move(hooks));
    Flow& f = flow();
    if (f.hooks.clear_plot) f.hooks.clear_plot();
    // The records are reset before open_general() builds a dialog on them.
    const PanelTexts panel = begin_new_dataset(session);
    if (f.hooks.show_panel) f.hooks.show_panel(panel);
    open_general();
    if (f.hooks.entry_changed) f.hooks.entry_changed();
}

void open_data_input(Session& session, Ui& ui, QWidget* main_window, EntryHooks hooks) {
    take_over(session, ui, main_window, std::move(hooks));
    dismiss(flow().milking);
    // One replicate opens the single input; any other count, such as 2 or 3, opens the multiple
    // input. The unit here is milkings, whatever an open general parameters dialog says.
    open_input(session.dataset.repl == 1, TimeUnit::milkings);
    if (flow().hooks.entry_changed) flow().hooks.entry_changed();
}

bool return_to_data_input() {
    Flow& f = flow();
    if (f.single) {
        present(f.single);
        return true;
    }
    if (f.multiple) {
        present(f.multiple);
        return true;
    }
    return false;
}

void close_entry_dialogs() {
    Flow& f = flow();
    // Noted before close_data_inputs() clears both pointers. Without an open data input the
    // unfinished append is left alone.
    const bool data_input_open = f.single || f.multiple;
    close_data_inputs();
    if (data_input_open && f.session) discard_unfinished_append(*f.session);
    dismiss(f.milking);
    dismiss(f.general);
}

bool entry_dialogs_open() {
    const Flow& f = flow();
    return f.general || f.milking || f.single || f.multiple;
}

// The dialog still belongs to the flow, and a later step can delete it, so a caller should not
// keep the plain pointer across events.
QWidget* entry_dialog(EntryDialog which) {
    const Flow& f = flow();
    switch (which) {
        case EntryDialog::general_parameters: return f.general.data();
        case EntryDialog::milking_times: return f.milking.data();
        case EntryDialog::single_input: return f.single.data();
        case EntryDialog::multiple_input: return f.multiple.data();
    }
    return nullptr;
}

}  // namespace clearance::gui
