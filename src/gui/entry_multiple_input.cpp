/*
 * Collects several replicate values per row in editable combo boxes. The presenter holds the
 * values and the lock state, and the widgets mirror them. Enter in a row goes to enter() and a
 * picked item to choose(); both pass the change to the presenter first and then redraw the row
 * with refresh_row. refresh_values redraws every row and empties the typing fields when the animal
 * has changed. The half-typed text lives only in the widgets, so a redraw has to carry it over.
 */
#include "gui/entry_multiple_input.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <QSignalBlocker>

#include "gui/entry_widgets.h"

namespace clearance::gui {
namespace {

QColor list_colour(ListColour c) {
    switch (c) {
        case ListColour::light_red: return QColor(255, 192, 192);
        case ListColour::light_green: return QColor(192, 255, 192);
        case ListColour::green: return QColor(0, 128, 0);
    }
    // Reached only by a value outside the three cases, which then shows as light red.
    return QColor(255, 192, 192);
}

// The width a replicate list needs to show n values of six characters, "; " between them, beside
// its drop-down button; never narrower than the layout's 88 pixels.
int replicate_list_width(const QComboBox* list, int n) {
    // For n = 3 the measured text is "888888; 888888; 888888", 22 characters: three values of six
    // and two separators of two.
    QStringList values;
    for (int i = 0; i < n; ++i) values << QStringLiteral("888888");
    const QFontMetrics fm(list->font());
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = true;
    const QSize text(fm.horizontalAdvance(values.join(QStringLiteral("; "))) + 6, fm.height());
    // The style adds its own frame and drop-down button to the text size, so the width follows the
    // platform's look.
    return std::max(88, list->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, list).width());
}

}  // namespace

MultipleInputDialog::MultipleInputDialog(Session& s, Ui& ui, TimeUnit unit, QWidget* parent)
    : DataInputDialog(parent, "multiple_input", "ZEV Multiple Data Input Window") {
    presenter_ = std::make_unique<MultipleReplicateInputPresenter>(s, ui, unit);
    const int replicates = std::max(2, s.dataset.repl);
    build(*presenter_, [this, replicates](int k) {
        auto* list = new QComboBox(this);
        list->setEditable(true);
        // Without this, Enter would add the typed text as an item by itself; items come only from
        // the presenter, through refresh_row.
        list->setInsertPolicy(QComboBox::NoInsert);
        // Values are free numbers; completing one from another would put wrong values in.
        list->setCompleter(nullptr);
        // Wide enough for the replicates of a sample side by side, each of six characters.
        list->setFixedWidth(replicate_list_width(list, replicates));
        list->setFocusPolicy(Qt::StrongFocus);
        // activated fires for a user's pick but not for setCurrentIndex, so the redraws below
        // never come back as a choice.
        connect(list, &QComboBox::activated, this, [this, k](int index) { choose(k, index); });
        EntryKeys::Handlers keys;
        keys.enter = [this, k] { enter(k); };
        keys.up = [this, k] { focus_row(k - 1); };
        keys.down_moves_on = true;
        keys.swallow_wheel = true;
        new EntryKeys(list, keys);
        return list;
    });
    refresh();
    fix_and_centre(*this);
    focus_row(presenter_->focus_row());
}

MultipleInputDialog::~MultipleInputDialog() = default;

void MultipleInputDialog::refresh_values() {
    // A new animal starts with empty typing fields; a text typed but not entered belongs to the last.
    const bool new_animal = presenter_->animal() != shown_animal_;
    // Remembered at once, so the next refresh for the same animal leaves the typing fields alone.
    shown_animal_ = presenter_->animal();
    for (int k = 1; k <= row_count; ++k) {
        if (new_animal) {
            QSignalBlocker block(conc_list(k));
            conc_list(k)->setEditText(QString());
        }
        refresh_row(k);
    }
}

void MultipleInputDialog::refresh_row(int k) {
    QComboBox* list = conc_list(k);
    const auto& values = presenter_->values(k);
    QStringList items;
    for (const auto& v : values) items << qs(v);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    if (shown != items) {
        QSignalBlocker block(list);
        // Saved before clear(), which empties the edit field as well.
        const QString typing = list->currentText();
        list->clear();
        list->addItems(items);
        // Adding items to an empty list makes the first one current and copies it into the edit
        // field. Index -1 undoes that before the typed text is put back.
        list->setCurrentIndex(-1);
        list->setEditText(typing);
    }
    // The values stay in sight while the typing field is empty.
    list->lineEdit()->setPlaceholderText(items.join("; "));
    list->setToolTip(items.join("\n"));

    const ListColour colour = presenter_->colour(k);
    QPalette p = list->palette();
    const QColor background = list_colour(colour);
    const QColor text = colour == ListColour::green ? QColor(Qt::white) : QColor(Qt::black);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Button, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    QColor hint = text;
    hint.setAlpha(150);
    p.setColor(QPalette::PlaceholderText, hint);
    list->setPalette(p);
    // Read-only covers the edit field alone: the list stays enabled, so its drop-down still opens
    // and Enter still reaches enter().
    const bool locked = presenter_->row_locked(k);
    list->lineEdit()->setReadOnly(locked);
}

void MultipleInputDialog::enter(int k) {
    QComboBox* list = conc_list(k);
    const EnterResult r = presenter_->enter_value(k, ss(list->currentText()));
    // An ignored entry keeps its text in the field and the focus in the row.
    if (r == EnterResult::ignored) return;
    {
        QSignalBlocker block(list);
        list->setEditText(QString());
    }
    refresh_row(k);
    // Any other result leaves the focus here, ready for the next replicate.
    if (r == EnterResult::filled) focus_next_control(list);
}

void MultipleInputDialog::choose(int k, int index) {
    // The index counts from 0 in the list as last drawn, in the order of the presenter's values,
    // so it must be used before refresh_row rebuilds the items.
    presenter_->choose_value(k, index);
    QComboBox* list = conc_list(k);
    {
        QSignalBlocker block(list);
        // Picking an item copies it into the edit field; it is cleared so that a later Enter does
        // not enter it again.
        list->setCurrentIndex(-1);
        list->setEditText(QString());
    }
    refresh_row(k);
}

}  // namespace clearance::gui
