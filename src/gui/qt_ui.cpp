/*
 * Puts the program's questions and progress texts on the screen. Every message and yes/no question
 * runs through show_box, which blocks until a button is pressed, and input runs a dialog of its
 * own. Status and progress texts go to the registered listener first and then give the windows a
 * chance to repaint, held back by one timer that all callers share. WindowUi adds a second
 * listener in front of the Ui it wraps.
 */
#include "gui/qt_ui.h"

#include "gui/dataset_name_dialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "gui/twips.h"

namespace clearance::gui {
namespace {

QMessageBox::Icon box_icon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::question: return QMessageBox::Question;
        case MessageIcon::information: return QMessageBox::Information;
        case MessageIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Null when no window of the program is active; the box then has no owner.
QWidget* owner() { return QApplication::activeWindow(); }

QMessageBox::StandardButton show_box(const std::string& text, const std::string& title, MessageIcon icon,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button) {
    QMessageBox box(box_icon(icon), QString::fromStdString(title), QString::fromStdString(text), buttons, owner());
    box.setDefaultButton(default_button);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

namespace {
// A static inside a function, so let_windows_repaint and begin_long_work work on the same timer.
QElapsedTimer& since_last_repaint() {
    static QElapsedTimer timer;
    return timer;
}
}  // namespace

void let_windows_repaint() {
    QElapsedTimer& since_last = since_last_repaint();
    // Repainting costs far more than a status text; a few dozen updates a second look continuous.
    if (since_last.isValid() && since_last.elapsed() < 30) return;
    // Restarted before the events run: a status text sent from inside one of them finds a fresh
    // timer and returns, unless 30 ms have already gone by.
    since_last.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// An invalid timer fails the isValid test, so the next call repaints without waiting out the 30
// ms.
void begin_long_work() { since_last_repaint().invalidate(); }

void QtUi::message(const std::string& text, const std::string& title, MessageIcon icon) {
    show_box(text, title, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtUi::ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
    return show_box(text, title, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtUi::ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) {
    return show_box(text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

// Return and Space land on No here; only an explicit Yes gives true.
bool QtUi::ask_yes_no_default_no(const std::string& text, const std::string& title, MessageIcon icon) {
    return show_box(text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

Ui::Answer QtUi::ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
    // Escape and the window's close button answer Cancel.
    switch (show_box(text, title, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes: return Answer::yes;
        case QMessageBox::No: return Answer::no;
        default: return Answer::cancel;
    }
}

// Cancel returns the empty text, so a caller cannot tell it from an empty entry that was
// confirmed. The prompt must equal dataset_name_prompt exactly to get the dialog with the file
// choice.
std::string QtUi::input(const std::string& prompt, const std::string& title, const std::string& default_text,
                        ScreenPosition position) {
    // A dataset's name may also be picked in a file dialog.
    if (prompt == dataset_name_prompt) {
        DatasetNameDialog dialog(QString::fromStdString(prompt), QString::fromStdString(title),
                                 QString::fromStdString(default_text), owner());
        if (position.set) dialog.move(px(position.x), px(position.y));
        if (dialog.exec() != QDialog::Accepted) return {};
        return dialog.name().toStdString();
    }
    QInputDialog dialog(owner());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString::fromStdString(default_text));
    // Only a position marked as set moves the dialog; otherwise its placing is left to Qt and the
    // window system.
    if (position.set) dialog.move(px(position.x), px(position.y));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

void QtUi::status(const std::string& text) {
    // The listener comes before the repaint, so the text it has just set can appear in that same
    // repaint.
    if (on_status) on_status(text);
    let_windows_repaint();
}

void QtUi::progress(const std::string& text) {
    if (on_progress) on_progress(text);
    let_windows_repaint();
}

void WindowUi::status(const std::string& text) {
    if (on_status) on_status(text);
    inner_.status(text);
    // When the inner Ui has just repainted, this call normally ends at the 30 ms test; it matters
    // for an inner Ui that does not repaint by itself.
    let_windows_repaint();
}

void WindowUi::progress(const std::string& text) {
    if (on_progress) on_progress(text);
    inner_.progress(text);
    let_windows_repaint();
}

}  // namespace clearance::gui
