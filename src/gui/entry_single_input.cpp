/*
 * Shows one concentration box per row and passes each user edit straight to the presenter, which
 * supplies the text and lock state that refresh_values puts back. The presenter is created first
 * because build and the box handlers use it.
 */
#include "gui/entry_single_input.h"

#include "gui/entry_widgets.h"

namespace clearance::gui {

SingleInputDialog::SingleInputDialog(Session& s, Ui& ui, TimeUnit unit, QWidget* parent)
    : DataInputDialog(parent, "single_input", "ZEV Data Input Window") {
    presenter_ = std::make_unique<SingleReplicateInputPresenter>(s, ui, unit);
    build(*presenter_, [this](int k) {
        QLineEdit* box = entry_box(this, QString(), 70, false);
        // textEdited fires for the user's edits only, so text set by a refresh does not return to
        // the presenter.
        connect(box, &QLineEdit::textEdited, this, [this, k](const QString& text) {
            presenter_->type_conc(k, ss(text));
        });
        EntryKeys::Handlers keys;
        keys.down_moves_on = true;
        keys.up = [this, k] { focus_row(k - 1); };
        new EntryKeys(box, keys);
        return box;
    });
    refresh();
    fix_and_centre(*this);
    focus_row(presenter_->focus_row());
}

SingleInputDialog::~SingleInputDialog() = default;

void SingleInputDialog::refresh_values() {
    for (int k = 1; k <= row_count; ++k) {
        QLineEdit* box = conc_box(k);
        show_text(box, presenter_->conc_text(k));
        const bool locked = presenter_->row_locked(k);
        box->setReadOnly(locked);
        // focus_next_control accepts only Tab-focusable widgets, so Enter skips locked rows.
        box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    }
}

}  // namespace clearance::gui
