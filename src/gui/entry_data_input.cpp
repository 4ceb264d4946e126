/*
 * Builds the entry grid from value controls that a derived class supplies and keeps it showing
 * what its presenter holds. A button click goes to the presenter, which answers with an EntryStep,
 * and act() hands that step to the owner through on_step. build() has to run before anything else
 * here, because refresh(), focus_row() and reject() use the presenter and the controls it sets
 * without checking them.
 */
#include "gui/entry_data_input.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/entry_widgets.h"

namespace clearance::gui {

DataInputDialog::DataInputDialog(QWidget* parent, const char* name, const char* title) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);
    style_entry_dialog(*this);
}

// The presenter is kept by address and not owned, so it must stay alive as long as the dialog can
// be used. make_value is called once for each row, in ascending order, and is not kept afterwards.
void DataInputDialog::build(DataInputPresenter& p, const std::function<QWidget*(int k)>& make_value) {
    presenter_ = &p;

    auto* top = new QHBoxLayout;
    auto* animal_label = new QLabel("Animal no:", this);
    animal_ = entry_box(this, "animal_no", 50, true);
    animal_label->setBuddy(animal_);
    top->addWidget(animal_label);
    top->addWidget(animal_);
    top->addStretch();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    constexpr int columns = row_count / rows_per_column;
    for (int c = 0; c < columns; ++c) {
        // Each block takes three grid columns: time, value and a gap. Block 2 therefore starts at
        // grid column 6, with its gap at column 8; the last block has no gap.
        const int base = c * 3;
        headings_[c] = {new QLabel("Milking:", this), new QLabel("Conc:", this)};
        for (int h = 0; h < 2; ++h) {
            QSizePolicy sp = headings_[c][h]->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            headings_[c][h]->setSizePolicy(sp);
            grid->addWidget(headings_[c][h], 0, base + h);
        }
        if (c + 1 < columns) grid->setColumnMinimumWidth(base + 2, 14);
    }
    QWidget* previous = nullptr;
    for (int k = 1; k <= row_count; ++k) {
        const int column = (k - 1) / rows_per_column;
        // Rows fill downwards, and grid row 0 belongs to the headings. For k = 23 the block is 22
        // / 10 = 2 and the row 22 % 10 + 1 = 3.
        const int row = (k - 1) % rows_per_column + 1;
        times_[k] = entry_box(this, QString("milking_%1").arg(k), 58, true);
        values_[k] = make_value(k);
        values_[k]->setObjectName(QString("conc_%1").arg(k));
        // A hidden row keeps its space, so the visible rows stay where they are when the number
        // shown changes.
        for (QWidget* w : {static_cast<QWidget*>(times_[k]), values_[k]}) {
            QSizePolicy sp = w->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            w->setSizePolicy(sp);
        }
        grid->addWidget(times_[k], row, column * 3);
        grid->addWidget(values_[k], row, column * 3 + 1);
        // The chain links the value controls only; the times are read-only, and Tab goes from one
        // value to the next.
        if (previous) setTabOrder(previous, values_[k]);
        previous = values_[k];
    }

    auto make_button = [&](const char* name, const char* caption) {
        QPushButton* b = entry_button(this, name, caption, 110);
        setTabOrder(previous, b);
        previous = b;
        return b;
    };
    next_animal_ = make_button("next_animal", "Next Animal");
    save_ = make_button("save_dataset", "Save Dataset");
    show_all_ = make_button("show_all_data", "Show All Data");
    cancel_ = make_button("cancel_return", "Cancel/Return");
    // The rows are refreshed before the focus moves, because focus_row() ignores a hidden row. The
    // step goes out last, since its receiver may hide this dialog and schedule its deletion.
    connect(next_animal_, &QPushButton::clicked, this, [this] {
        const EntryStep step = presenter_->next_animal();
        refresh();
        focus_row(presenter_->focus_row());
        act(step);
    });
    connect(save_, &QPushButton::clicked, this, [this] { act(presenter_->save_dataset()); });
    connect(show_all_, &QPushButton::clicked, this, [this] {
        const EntryStep step = presenter_->show_all_data();
        refresh();
        act(step);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(next_animal_);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(show_all_);
    buttons->addWidget(cancel_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->setSpacing(10);
    outer->addLayout(top);
    outer->addLayout(grid);
    outer->addLayout(buttons);
}

void DataInputDialog::refresh() {
    const DataInputPresenter& p = *presenter_;
    show_text(animal_, p.animal_text());
    for (int k = 1; k <= row_count; ++k) {
        const bool shown = k <= p.rows_shown();
        times_[k]->setVisible(shown);
        values_[k]->setVisible(shown);
        show_text(times_[k], p.time_text(k));
    }
    // A heading shows once its block has a first row. With 12 rows, 12 > 0 and 12 > 10 show two
    // pairs, while 12 > 20 fails and hides the third.
    for (std::size_t c = 0; c < headings_.size(); ++c)
        for (QWidget* h : headings_[c]) h->setVisible(p.rows_shown() > static_cast<int>(c) * rows_per_column);
    refresh_values();
    next_animal_->setEnabled(p.next_enabled());
    save_->setEnabled(p.save_enabled());
    show_all_->setEnabled(p.show_all_enabled());
}

void DataInputDialog::focus_row(int k) {
    // isHidden() is true only for a control hidden explicitly, so this also works before the
    // dialog itself is on screen, when isVisible() would still be false.
    if (k >= 1 && k <= row_count && !values_[k]->isHidden()) values_[k]->setFocus(Qt::OtherFocusReason);
}

void DataInputDialog::act(EntryStep step) {
    if (on_step) on_step(step);
}

// With a receiver set, the base class is not called: the window stays open unless the receiver
// closes it, so a step of stay cancels nothing.
void DataInputDialog::reject() {
    const EntryStep step = presenter_->cancel_return();
    if (on_step) on_step(step);
    else QDialog::reject();
}

}  // namespace clearance::gui
