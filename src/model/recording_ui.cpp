/*
 * Answers each question at once with a fixed reply and logs it as an event, so commands run
 * through without waiting. Boxes, inputs, status and progress texts share one list in call order,
 * and the query methods filter copies out of it by kind.
 */
#include "model/recording_ui.h"

namespace clearance {

void RecordingUi::record(Event e) { events_.push_back(std::move(e)); }

void RecordingUi::message(const std::string& text, const std::string& title, MessageIcon icon) {
    record({Kind::message, text, title, icon, ""});
}

bool RecordingUi::ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
    record({Kind::ok_cancel, text, title, icon, "OK"});
    return true;
}

bool RecordingUi::ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) {
    record({Kind::yes_no, text, title, icon, "Yes"});
    return true;
}

Ui::Answer RecordingUi::ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) {
    record({Kind::yes_no_cancel, text, title, icon, "No"});
    return Answer::no;
}

std::string RecordingUi::input(const std::string& prompt, const std::string& title, const std::string& default_text,
                               ScreenPosition) {
    // The prompt is stored as the event's text and the default as its answer; the screen position
    // is ignored.
    record({Kind::input, prompt, title, MessageIcon::none, default_text});
    return default_text;
}

void RecordingUi::status(const std::string& text) {
    // Kept even when the history is off, so last_status stays current while status_texts gains
    // nothing.
    last_status_ = text;
    if (keep_progress_history_) record({Kind::status, text, "", MessageIcon::none, ""});
}

void RecordingUi::progress(const std::string& text) {
    last_progress_ = text;
    if (keep_progress_history_) record({Kind::progress, text, "", MessageIcon::none, ""});
}

// Input boxes are left out along with status and progress texts; events() still holds them.
std::vector<RecordingUi::Event> RecordingUi::messages() const {
    std::vector<Event> out;
    for (const auto& e : events_)
        if (e.kind == Kind::message || e.kind == Kind::ok_cancel || e.kind == Kind::yes_no ||
            e.kind == Kind::yes_no_cancel)
            out.push_back(e);
    return out;
}

std::vector<std::string> RecordingUi::status_texts() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == Kind::status) out.push_back(e.text);
    return out;
}

std::vector<std::string> RecordingUi::progress_texts() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == Kind::progress) out.push_back(e.text);
    return out;
}

// The history setting survives, so a recorder can be reused for another run without setting it
// again.
void RecordingUi::clear() {
    events_.clear();
    last_status_.clear();
    last_progress_.clear();
}

}  // namespace clearance
