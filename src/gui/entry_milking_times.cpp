/*
 * Builds the form for typing the milking times and passes each edit to its presenter. Which boxes
 * are shown, and their first texts, are read from the presenter once, in the constructor, and
 * there is no refresh afterwards. A changed number of milkings therefore needs a new dialog, which
 * the entry flow creates. The buttons turn the presenter's answer into a step for on_step.
 */
#include "gui/entry_milking_times.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/entry_widgets.h"

namespace clearance::gui {

MilkingTimesDialog::MilkingTimesDialog(Session& s, Ui& ui, QWidget* parent) : QDialog(parent) {
    setObjectName("milking_times");
    setWindowTitle("ZEV Input form");
    style_entry_dialog(*this);
    presenter_ = std::make_unique<MilkingTimesPresenter>(s, ui);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    grid->addWidget(new QLabel("Milking no", this), 0, 0);
    auto* heading = new QLabel(" MILKING TIMES", this);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 1, 1, 10);
    const char* row_labels[] = {"  1 -10", "11 -20", "21 -30", "31 -40", "41 -50"};
    QWidget* previous_box = nullptr;
    for (int row = 0; row < 5; ++row) {
        grid->addWidget(new QLabel(row_labels[row], this), row + 1, 0);
        for (int column = 0; column < 10; ++column) {
            // Numbers run along the rows from 1. Row 2, column 3 gives 2 * 10 + 3 + 1 = 24, placed
            // at grid row 3, column 4, because the headings take row 0 and the labels column 0.
            const int k = row * 10 + column + 1;
            QLineEdit* box = entry_box(this, QString("time_%1").arg(k), 54, false);
            // Hidden boxes keep their space, so the ten columns stay aligned under the heading
            // however few are shown.
            QSizePolicy p = box->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            box->setSizePolicy(p);
            boxes_[k] = box;
            grid->addWidget(box, row + 1, column + 1);
            // k is captured by value, so each box reports its own number. As every edit is passed
            // on at once, next() need not read the boxes.
            connect(box, &QLineEdit::textEdited, this,
                    [this, k](const QString& text) { presenter_->type_time(k, ss(text)); });
            new EntryKeys(box, {});
            if (previous_box) setTabOrder(previous_box, box);
            previous_box = box;
            // With 12 milkings the first row and boxes 11 and 12 are visible. The others still
            // exist, so every index from 1 to 50 is valid.
            box->setVisible(k <= presenter_->shown());
            show_text(box, presenter_->time_text(k));
        }
    }

    QPushButton* next = entry_button(this, "next", "next", 90);
    QPushButton* previous = entry_button(this, "previous", "previous", 90);
    QPushButton* cancel = entry_button(this, "cancel", "cancel", 90);
    // Tab reaches "next" straight after the last box, although "previous" stands to its left in
    // the layout below.
    for (QPushButton* b : {next, previous, cancel}) {
        setTabOrder(previous_box, b);
        previous_box = b;
    }
    connect(next, &QPushButton::clicked, this, [this] { act(presenter_->next()); });
    connect(previous, &QPushButton::clicked, this, [this] { act(presenter_->previous()); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(cancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 12);
    outer->setSpacing(12);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    fix_and_centre(*this);
    // Boxes are shown from 1 upwards without gaps, so box 1 is visible whenever at least one is.
    // With none shown, the focus is left to Qt.
    if (presenter_->shown() >= 1) boxes_[1]->setFocus();
}

MilkingTimesDialog::~MilkingTimesDialog() = default;

void MilkingTimesDialog::act(EntryStep step) {
    if (on_step) on_step(step);
}

// The cancel button comes here too, so each way out asks the presenter first. The window closes by
// itself only when no receiver is set.
void MilkingTimesDialog::reject() {
    const EntryStep step = presenter_->cancel();
    if (on_step) on_step(step);
    else QDialog::reject();
}

}  // namespace clearance::gui
