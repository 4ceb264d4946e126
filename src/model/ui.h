#pragma once

#include <string>

namespace clearance {

enum class MessageIcon { question, information, none };

// Optional screen position of an input box, in twips from the top left of the screen.
struct ScreenPosition {
    bool set = false;
    double x = 0;
    double y = 0;
};

// The only way the core talks to the person at the screen. Messages are modal: the call
// returns when the box has been answered.
class Ui {
public:
    virtual ~Ui() = default;

    virtual void message(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    // true for OK, false for Cancel.
    virtual bool ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    // true for Yes, false for No.
    virtual bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    // The same question with No as the button Enter presses, for a question whose Yes cannot be
    // undone (replacing a file). A Ui without buttons answers it as ask_yes_no.
    virtual bool ask_yes_no_default_no(const std::string& text, const std::string& title, MessageIcon icon) {
        return ask_yes_no(text, title, icon);
    }
    // A question with Yes, No and Cancel buttons, Yes the default.
    enum class Answer { yes, no, cancel };
    virtual Answer ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
        return ask_yes_no(text, title, icon) ? Answer::yes : Answer::no;
    }
    // The typed text; the empty text for Cancel.
    virtual std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                              ScreenPosition position = {}) = 0;
    // The main window's status line (Text5).
    virtual void status(const std::string& text) = 0;
    // The plot progress box (Text1).
    virtual void progress(const std::string& text) = 0;
};

// The title most messages carry.
inline const std::string program_message = "program-message";
// Boxes with only an OK button and no title of their own carry the application's name.
inline const std::string application_title = "Clearance";

}  // namespace clearance
