/*
 * Supplies the keyboard handling and common look of the entry dialogs. An EntryKeys filter sits on
 * a box or button and turns Enter, Up and Down into handler calls or a move along the focus chain
 * by focus_next_control. The remaining functions create the controls and set up the dialog's font,
 * frame, size and position.
 */
#include "gui/entry_widgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QSignalBlocker>

#include "gui/twips.h"

namespace clearance::gui {

// The box is also the filter's parent, so the filter is deleted with it and callers need not keep
// the pointer.
EntryKeys::EntryKeys(QWidget* box, Handlers handlers) : QObject(box), box_(box), handlers_(std::move(handlers)) {
    box->installEventFilter(this);
}

bool EntryKeys::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Wheel && handlers_.swallow_wheel) return true;
    // Qt may send ShortcutOverride before the KeyPress of the same key; both pass the same tests,
    // but only the KeyPress acts.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt+Down opens a list's drop-down; combinations are left to the box.
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool down = key->key() == Qt::Key_Down && handlers_.down_moves_on;
    const bool up = key->key() == Qt::Key_Up && handlers_.up;
    if (!enter && !down && !up) return false;
    // Claiming the shortcut keeps the key for the box (no default button, no list browsing).
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Enter without a handler ends in the last branch, together with Down. Returning true
    // afterwards keeps the key from the box and from the dialog.
    if (up) handlers_.up();
    else if (enter && handlers_.enter) handlers_.enter();
    else focus_next_control(box_);
    return true;
}

void focus_next_control(QWidget* w) {
    QWidget* next = w->nextInFocusChain();
    // The focus chain is a ring, so coming back to w means that no other control can take the
    // focus, which then stays where it is.
    while (next && next != w) {
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
            next->window() == w->window() && next->focusProxy() == nullptr) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
        next = next->nextInFocusChain();
    }
}

void style_entry_dialog(QDialog& d) {
    QFont form_font(QStringLiteral("Sans Serif"));
    form_font.setStyleHint(QFont::SansSerif);
    form_font.setPointSizeF(8.25);
    form_font.setBold(true);
    d.setFont(form_font);
    d.setSizeGripEnabled(false);
    d.setWindowFlags((d.windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &
                     ~(Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint));
}

void fix_and_centre(QDialog& d) {
    // With this constraint the dialog keeps to its layout's size hint and cannot be resized by
    // hand. Centring comes last because it needs the final size.
    if (d.layout()) d.layout()->setSizeConstraint(QLayout::SetFixedSize);
    d.adjustSize();
    centre_on_screen(d);
}

QPushButton* entry_button(QWidget* parent, const char* name, const char* caption, int min_width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter elsewhere in the
    // dialog could then press one.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setMinimumWidth(min_width);
    EntryKeys::Handlers keys;
    keys.enter = [b] {
        if (b->isEnabled()) b->click();
    };
    new EntryKeys(b, keys);
    return b;
}

QLineEdit* entry_box(QWidget* parent, const QString& name, int width, bool read_only) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(width);
    if (read_only) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        QPalette p = box->palette();
        // The window's own colour marks the box as display only.
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        box->setPalette(p);
    }
    return box;
}

void show_text(QLineEdit* box, const std::string& text) {
    const QString t = qs(text);
    if (box->text() == t) return;
    QSignalBlocker block(box);
    box->setText(t);
}

}  // namespace clearance::gui
