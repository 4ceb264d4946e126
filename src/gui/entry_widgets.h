#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <functional>
#include <string>

namespace clearance::gui {

// The keys of the data-entry boxes. Enter (and Down, where wanted) moves the focus to the next
// control as Tab would; Up asks for the row above; the box never passes Enter to the dialog, whose
// buttons must not be pressed by it.
class EntryKeys : public QObject {
public:
    struct Handlers {
        std::function<void()> enter;  // empty: move the focus on
        std::function<void()> up;     // empty: Up is left to the box
        bool down_moves_on = false;
        // A list box must not change its value when the mouse wheel passes over it.
        bool swallow_wheel = false;
    };
    EntryKeys(QWidget* box, Handlers handlers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box_;
    Handlers handlers_;
};

// Gives the focus to the control after w in the focus chain that can take it.
void focus_next_control(QWidget* w);

// The look all data-entry dialogs share: the form font of the program and a fixed frame.
void style_entry_dialog(QDialog& d);
// Fixes the dialog at the size its layout asks for and centres it on the screen.
void fix_and_centre(QDialog& d);

// A command button of the entry dialogs: never the dialog's default, pressed by Enter (or Space)
// when it has the focus, so typing and Enter-ing along the boxes leads on to it.
QPushButton* entry_button(QWidget* parent, const char* name, const char* caption, int min_width);

QLineEdit* entry_box(QWidget* parent, const QString& name, int width, bool read_only);

// Sets a box's text without firing its change handlers, and only when it differs, so the cursor
// of a box being typed into stays where it is.
void show_text(QLineEdit* box, const std::string& text);

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

}  // namespace clearance::gui
