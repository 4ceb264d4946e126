#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "model/ui.h"

namespace clearance::gui {

// Lets the windows repaint while a command is still working, at most every few tens of
// milliseconds. User input waits until the command has finished, so a busy window cannot be
// given a second command in the meantime.
void let_windows_repaint();
// A command starts: its first status text shows at once.
void begin_long_work();

// The Ui of the desktop program: real message boxes and input boxes, owned by the window in front.
// Status and progress texts go to whoever registered for them (the main window's status line and
// plot progress box), followed by a chance to repaint.
class QtUi : public Ui {
public:
    QtUi() = default;

    void message(const std::string& text, const std::string& title, MessageIcon icon) override;
    bool ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override;
    bool ask_yes_no_default_no(const std::string& text, const std::string& title, MessageIcon icon) override;
    Answer ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override;
    void status(const std::string& text) override;
    void progress(const std::string& text) override;

    std::function<void(const std::string&)> on_status;
    std::function<void(const std::string&)> on_progress;
};

// A Ui that asks another Ui every question and also shows the status and progress texts in a
// window. The main window puts one around whatever Ui it is given (the real one, or a scripted one
// in tests), so its status line works the same either way.
class WindowUi : public Ui {
public:
    explicit WindowUi(Ui& inner) : inner_(inner) {}

    void message(const std::string& text, const std::string& title, MessageIcon icon) override {
        inner_.message(text, title, icon);
    }
    bool ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_ok_cancel(text, title, icon);
    }
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_yes_no(text, title, icon);
    }
    bool ask_yes_no_default_no(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_yes_no_default_no(text, title, icon);
    }
    Answer ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_yes_no_cancel(text, title, icon);
    }
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override {
        return inner_.input(prompt, title, default_text, position);
    }
    void status(const std::string& text) override;
    void progress(const std::string& text) override;

    Ui& inner() { return inner_; }

    std::function<void(const std::string&)> on_status;
    std::function<void(const std::string&)> on_progress;

private:
    Ui& inner_;
};

}  // namespace clearance::gui
