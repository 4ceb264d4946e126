/*
 * Builds the general parameters form and keeps its boxes in step with the presenter, which holds
 * the rules. Each edit or tick goes to the presenter, and refresh() then writes its whole state
 * back, so an entry in one box can change or hide another. The constructor creates the presenter
 * first, because the wiring and the first refresh() depend on it. next() and reject() ask it for a
 * step and pass that on through on_step.
 */
#include "gui/entry_general_parameters.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/entry_widgets.h"
#include "gui/widget_sizing.h"

namespace clearance::gui {

GeneralParametersDialog::GeneralParametersDialog(Session& s, Ui& ui, QWidget* parent) : QDialog(parent) {
    setObjectName("general_parameters");
    setWindowTitle("ZEV General Parameters Input Window");
    style_entry_dialog(*this);
    presenter_ = std::make_unique<GeneralParametersPresenter>(s, ui);
    // on_header_shown is read when the presenter calls back, so the owner can set it after
    // construction, as open_general() does.
    presenter_->on_header_stored([this] {
        if (on_header_shown) on_header_shown();
    });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Each field takes two grid columns, caption then box: MRL, added at column 2, has its box in
    // column 3. label_out is for the captions that are later hidden together with their box.
    auto add = [&](const char* name, const char* label, int row, int column, int width, QLabel** label_out = nullptr) {
        auto* caption = new QLabel(label, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* box = entry_box(this, name, width, false);
        caption->setBuddy(box);
        grid->addWidget(caption, row, column);
        grid->addWidget(box, row, column + 1, Qt::AlignLeft);
        if (label_out) *label_out = caption;
        return box;
    };
    exp_no_ = add("exp_no", "Exp No:", 0, 0, 150);
    date_ = add("date", "Date:", 1, 0, 150);
    ntot_ = add("ntot", "NTOT:", 2, 0, 60);
    species_ = add("species", "Species:", 3, 0, 150);
    // The header boxes grow with what is typed (the dialog with them), so the whole text stays in
    // view rather than scrolling its beginning away.
    for (QLineEdit* box : {exp_no_, date_, species_})
        connect(box, &QLineEdit::textChanged, box,
                [box](const QString& text) { box->setFixedWidth(std::max(150, box_width_for(box, {text}))); });
    // The captions of this field and of the CV are kept as members, because refresh() shows and
    // hides them with their boxes.
    max_data_ = add("max_data", "Max. no of data/animal:", 4, 0, 60, &max_data_label_);
    mrl_ = add("mrl", "MRL:", 0, 2, 80);
    loq_ = add("loq", "LOQ:", 1, 2, 80);
    cv_ = add("cv_method", "CVmeth:", 2, 2, 80, &cv_label_);
    grid->setColumnMinimumWidth(2, 70);
    // Hiding the milking count or the CV must not make the other boxes move.
    for (QWidget* w : {static_cast<QWidget*>(max_data_), static_cast<QWidget*>(max_data_label_),
                       static_cast<QWidget*>(cv_), static_cast<QWidget*>(cv_label_)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    auto* replicates = new QGroupBox(this);
    auto* rep_layout = new QVBoxLayout(replicates);
    // Entry 0 is a filler, so that k from 1 to 3 serves as index here and in replicate_ and
    // converts directly to a ReplicateBox.
    const char* rep_names[] = {"", "single", "duplicate", "triplicate"};
    for (int k = 1; k <= 3; ++k) {
        replicate_[k] = new QCheckBox(rep_names[k], replicates);
        replicate_[k]->setObjectName(rep_names[k]);
        rep_layout->addWidget(replicate_[k]);
        // Qt has already flipped the box when this runs. refresh() then sets all three to what the
        // presenter decided, which can undo the click or clear another box. clicked is not sent by
        // setChecked(), so that does not come back here.
        connect(replicate_[k], &QCheckBox::clicked, this, [this, k](bool checked) {
            presenter_->set_replicate(static_cast<ReplicateBox>(k), checked);
            refresh();
        });
    }
    auto* units = new QGroupBox(this);
    auto* unit_layout = new QVBoxLayout(units);
    milkings_ = new QRadioButton("Milkings", units);
    milkings_->setObjectName("milkings");
    hours_ = new QRadioButton("Hours", units);
    hours_->setObjectName("hours");
    unit_layout->addWidget(milkings_);
    unit_layout->addWidget(hours_);
    unit_layout->addStretch();
    // A switch between the units toggles both buttons, one off and one on. Passing on only the one
    // that goes on gives the presenter a single call for each switch.
    connect(milkings_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) presenter_->choose_time_unit(TimeUnit::milkings);
    });
    connect(hours_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) presenter_->choose_time_unit(TimeUnit::hours);
    });

    auto* choices = new QHBoxLayout;
    choices->addWidget(replicates);
    choices->addWidget(units);
    // Spans rows 3 to 5 and columns 2 to 3, the free area below the CV field and beside Species
    // and the data count.
    grid->addLayout(choices, 3, 2, 3, 2, Qt::AlignTop);

    QPushButton* next = entry_button(this, "next", "next", 90);
    QPushButton* cancel = entry_button(this, "cancel", "cancel", 90);
    connect(next, &QPushButton::clicked, this, [this] { this->next(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(cancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 12);
    outer->setSpacing(12);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    // Ties a box to the presenter method that takes its text. textEdited is sent for the user's
    // edits only, so the texts refresh() writes back do not run the rule again.
    auto typed = [this](QLineEdit* box, void (GeneralParametersPresenter::*rule)(const std::string&)) {
        connect(box, &QLineEdit::textEdited, this, [this, rule](const QString& text) {
            (presenter_.get()->*rule)(ss(text));
            refresh();
        });
        new EntryKeys(box, {});
    };
    typed(exp_no_, &GeneralParametersPresenter::type_exp_no);
    typed(date_, &GeneralParametersPresenter::type_date);
    typed(ntot_, &GeneralParametersPresenter::type_ntot);
    typed(species_, &GeneralParametersPresenter::type_species);
    typed(max_data_, &GeneralParametersPresenter::type_max_data);
    typed(mrl_, &GeneralParametersPresenter::type_mrl);
    typed(loq_, &GeneralParametersPresenter::type_loq);
    typed(cv_, &GeneralParametersPresenter::type_cv);

    // Tab goes down the left fields, then the right ones, the choices and the buttons. The loop
    // links neighbours, so these 15 controls give 14 pairs, and i + 1 keeps the last access inside
    // the array.
    QWidget* order[] = {exp_no_, date_, ntot_, species_, max_data_, mrl_, loq_, cv_, replicate_[1], replicate_[2],
                        replicate_[3], milkings_, hours_, next, cancel};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    {
        // Without the blocker, showing the initial unit would reach choose_time_unit() as if the
        // user had picked it.
        QSignalBlocker block(milkings_);
        milkings_->setChecked(presenter_->time_unit() == TimeUnit::milkings);
    }
    refresh();
    fix_and_centre(*this);
}

GeneralParametersDialog::~GeneralParametersDialog() = default;

// Rewrites every box, the one being typed into included, so that when a rule changes or refuses a
// text the box shows the presenter's version at once.
void GeneralParametersDialog::refresh() {
    const GeneralParametersPresenter& p = *presenter_;
    const GeneralParametersBoxes& b = p.boxes();
    show_text(exp_no_, b.exp_no);
    show_text(date_, b.date);
    show_text(ntot_, b.ntot);
    show_text(species_, b.species);
    show_text(max_data_, b.max_data);
    show_text(mrl_, b.mrl);
    show_text(loq_, b.loq);
    show_text(cv_, b.cv);
    // Box and caption change together. Their space stays reserved, so the fields around them do
    // not move.
    max_data_->setVisible(p.max_data_visible());
    max_data_label_->setVisible(p.max_data_visible());
    cv_->setVisible(p.cv_visible());
    cv_label_->setVisible(p.cv_visible());
    for (int k = 1; k <= 3; ++k) {
        QSignalBlocker block(replicate_[k]);
        replicate_[k]->setChecked(p.replicate_checked(static_cast<ReplicateBox>(k)));
    }
}

void GeneralParametersDialog::next() {
    // The presenter can report the stored header during this call, so the data panel is filled
    // before on_step leads to the next dialog.
    const GeneralNextResult r = presenter_->next();
    // The dialog does not close itself here. The flow leaves it open behind the next one, where
    // "previous" can return to it and its time unit can still be read.
    if (on_step) on_step(r.step);
}

// With a receiver set, closing is left to it; only a dialog used without one closes through the
// base class.
void GeneralParametersDialog::reject() {
    const EntryStep step = presenter_->cancel();
    if (on_step) on_step(step);
    else QDialog::reject();
}

}  // namespace clearance::gui
