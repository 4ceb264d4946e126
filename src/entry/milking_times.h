#pragma once

#include <array>
#include <string>

#include "model/dataset_limits.h"
#include "entry/entry_step.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// "ZEV Input form": the time of every milking of the schedule, in hours.
class MilkingTimesPresenter {
public:
    static constexpr int box_count = DatasetLimits::max_schedule;

    // The first n_milkings of the fifty boxes are shown, each holding one blank.
    MilkingTimesPresenter(Session& s, Ui& ui);

    int shown() const { return shown_; }
    // Box k, 1..50.
    const std::string& time_text(int k) const { return texts_[k]; }
    void type_time(int k, const std::string& text);

    // Copies the times into milking_time when every shown box holds a time > 0.
    EntryStep next();
    // The typed times are lost.
    EntryStep previous() { return EntryStep::back_to_general; }
    EntryStep cancel();

private:
    Session& s_;
    Ui& ui_;
    int shown_ = 0;
    std::array<std::string, box_count + 1> texts_{};
};

}  // namespace clearance
