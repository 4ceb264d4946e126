#pragma once

#include <string>
#include <vector>

#include "model/ui.h"

namespace clearance {

// A Ui without a screen: every question gets its default answer (OK, Yes, the default text of an
// input box) and everything shown is recorded in order. The command-line tool, the fuzzers and
// the benchmarks run the commands through it.
class RecordingUi : public Ui {
public:
    enum class Kind { message, ok_cancel, yes_no, input, status, progress, yes_no_cancel };
    struct Event {
        Kind kind;
        std::string text;
        std::string title;
        MessageIcon icon = MessageIcon::none;
        std::string answer;  // what the box was answered with
    };

    void message(const std::string& text, const std::string& title, MessageIcon icon) override;
    bool ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override;
    // Without a screen nobody can name a file to save to, and calling the command off would leave
    // it undone: the answer is No, the command goes on as it was asked.
    Answer ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override;
    void status(const std::string& text) override;
    void progress(const std::string& text) override;

    const std::vector<Event>& events() const { return events_; }
    // Message-like boxes (message, OK/Cancel, Yes/No, Yes/No/Cancel) in order.
    std::vector<Event> messages() const;
    std::vector<std::string> status_texts() const;
    std::vector<std::string> progress_texts() const;
    const std::string& last_status() const { return last_status_; }
    const std::string& last_progress() const { return last_progress_; }
    void clear();

    // Keep only the last status and progress texts, for long runs where the full history of
    // progress texts is not wanted (benchmarks, fuzzing).
    void set_keep_progress_history(bool keep) { keep_progress_history_ = keep; }

protected:
    void record(Event e);

private:
    std::vector<Event> events_;
    std::string last_status_;
    std::string last_progress_;
    bool keep_progress_history_ = true;
};

}  // namespace clearance
