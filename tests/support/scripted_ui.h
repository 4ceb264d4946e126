#pragma once

#include <deque>
#include <string>

#include "model/recording_ui.h"

namespace clearance::testing {

// A Ui for tests: questions are answered from a queue, in order, and everything shown is recorded.
// An input answer of Cancel is the empty text. A question asked when the queue is empty fails the
// test unless answer_defaults() was called, which then answers as the non-interactive Ui does.
class ScriptedUi : public RecordingUi {
public:
    ScriptedUi& answer(std::string text) {
        answers_.push_back(std::move(text));
        return *this;
    }
    ScriptedUi& ok() { return answer("OK"); }
    ScriptedUi& cancel() { return answer("Cancel"); }
    ScriptedUi& yes() { return answer("Yes"); }
    ScriptedUi& no() { return answer("No"); }
    void answer_defaults(bool on = true) { defaults_ = on; }
    std::size_t unanswered() const { return answers_.size(); }

    bool ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override;
    // Answered "Yes", "No" or "Cancel"; with answer_defaults() and no answer queued, "No", as the
    // non-interactive Ui answers.
    Answer ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override;

    // Texts of the message-like boxes in order.
    std::vector<std::string> message_texts() const;
    // Prompts of the input boxes in order.
    std::vector<std::string> prompts() const;

private:
    bool next(std::string& out, const std::string& asked);
    std::deque<std::string> answers_;
    bool defaults_ = false;
};

}  // namespace clearance::testing
