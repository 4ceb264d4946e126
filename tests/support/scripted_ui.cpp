/*
 * Answers questions from the test's queue and records each box together with the answer it got.
 * The four question methods take their text from next() and record afterwards, so tests can read
 * back both what was asked and how it ended.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

namespace clearance::testing {

// False means the queue was empty and out is untouched; the caller then uses its own default. The
// failure added here does not stop the test, so that default is needed even without
// answer_defaults().
bool ScriptedUi::next(std::string& out, const std::string& asked) {
    if (answers_.empty()) {
        if (!defaults_) ADD_FAILURE() << "unexpected question: " << asked;
        return false;
    }
    out = answers_.front();
    answers_.pop_front();
    return true;
}

bool ScriptedUi::ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
    std::string a;
    // Anything but the exact text "Cancel" counts as OK, a misspelt answer included.
    bool ok = next(a, text) ? a != "Cancel" : true;
    record({Kind::ok_cancel, text, title, icon, ok ? "OK" : "Cancel"});
    return ok;
}

bool ScriptedUi::ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) {
    std::string a;
    bool yes = next(a, text) ? a != "No" : true;
    record({Kind::yes_no, text, title, icon, yes ? "Yes" : "No"});
    return yes;
}

Ui::Answer ScriptedUi::ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
    std::string a;
    if (!next(a, text)) a = "No";
    const Answer answer = a == "Cancel" ? Answer::cancel : a == "No" ? Answer::no : Answer::yes;
    record({Kind::yes_no_cancel, text, title, icon, a == "Cancel" || a == "No" ? a : "Yes"});
    return answer;
}

std::string ScriptedUi::input(const std::string& prompt, const std::string& title, const std::string& default_text,
                              ScreenPosition) {
    std::string a;
    if (!next(a, prompt)) a = default_text;
    else if (a == "Cancel") a.clear();
    record({Kind::input, prompt, title, MessageIcon::none, a});
    return a;
}

std::vector<std::string> ScriptedUi::message_texts() const {
    std::vector<std::string> out;
    for (const auto& e : messages()) out.push_back(e.text);
    return out;
}

std::vector<std::string> ScriptedUi::prompts() const {
    std::vector<std::string> out;
    // Goes through events(), because input boxes are not among messages().
    for (const auto& e : events())
        if (e.kind == Kind::input) out.push_back(e.text);
    return out;
}

}  // namespace clearance::testing
