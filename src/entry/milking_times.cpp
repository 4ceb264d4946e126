/*
 * Turns the typed milking times of a schedule into numbers in the dataset. The texts stay in the
 * presenter until next() has checked each shown box, and the replicate count then decides which
 * input step follows.
 */
#include "entry/milking_times.h"

#include <algorithm>

#include "text/number_reader.h"
#include "entry/entry_messages.h"

namespace clearance {

MilkingTimesPresenter::MilkingTimesPresenter(Session& s, Ui& ui) : s_(s), ui_(ui) {
    // A count outside 0..box_count is cut to that range, so indices 1..shown_ stay inside texts_;
    // slot 0 is unused.
    shown_ = std::clamp(s.dataset.n_milkings, 0, box_count);
    for (int k = 1; k <= shown_; ++k) texts_[k].assign(1, ' ');
}

void MilkingTimesPresenter::type_time(int k, const std::string& text) {
    if (k >= 1 && k <= shown_) texts_[k] = text;
}

EntryStep MilkingTimesPresenter::next() {
    std::array<double, box_count + 1> times{};
    for (int k = 1; k <= shown_; ++k) {
        ParsedNumber p = parse_number_checked(texts_[k]);
        if (!p.finite) {
            ui_.message(invalid_number_message, program_message, MessageIcon::question);
            return EntryStep::stay;
        }
        if (p.value <= 0) {
            ui_.message("zero time-value is detected!!!", program_message, MessageIcon::question);
            return EntryStep::stay;
        }
        times[k] = p.value;
    }
    // Reached only when all shown boxes passed, so a refused box leaves the dataset's times
    // untouched.
    for (int k = 1; k <= shown_; ++k) s_.dataset.milking_time(k) = times[k];
    return s_.dataset.repl == 1 ? EntryStep::open_single_input : EntryStep::open_multiple_input;
}

EntryStep MilkingTimesPresenter::cancel() {
    s_.entry.new_dataset_pending = 0;
    return EntryStep::end_entry;
}

}  // namespace clearance
