/*
 * Drives the dialog that takes one time for each milking of a new dataset. Typed text stays in the
 * boxes until next() has read them. If every time is above zero, next() writes them to
 * milking_time and picks the input dialog by the replicate mode; otherwise it shows one message
 * and writes nothing.
 */
#include "entry/milking_times.h"

#include <gtest/gtest.h>

#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::ScriptedUi;

Session schedule_of(int n_milkings, int repl) {
    Session s;
    s.dataset.ntot = 3;
    s.dataset.n_milkings = n_milkings;
    s.dataset.repl = repl;
    s.entry.new_dataset_pending = 1;
    // Marks all 50 entries with 1001, 1002 and so on, so that an entry the presenter did not write
    // can be told from one it did.
    for (int k = 1; k <= 50; ++k) s.dataset.milking_time(k) = 1000 + k;
    return s;
}

// A box within the schedule opens with one blank, while a box past the last milking gives an empty
// text.
TEST(MilkingTimes, OpensWithTheScheduleBoxesHoldingOneBlank) {
    Session s = schedule_of(12, 1);
    ScriptedUi ui;
    MilkingTimesPresenter p(s, ui);
    EXPECT_EQ(p.shown(), 12);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(p.time_text(k), " ");
    EXPECT_EQ(p.time_text(13), "");
}

// Storing is all or nothing: in "too large" the first box holds a valid 6, yet milking_time(1)
// stays at 1001. Blanks and letters count as zero, and "12 h" is read up to the blank as 12.
TEST(MilkingTimes, NextTable) {
    struct Case {
        const char* name;
        std::vector<const char*> typed;  // boxes 1.. in order; the rest keep their blank
        const char* message;            // "" when accepted
        std::vector<double> times;      // milking_time afterwards
    };
    const Case cases[] = {
        {"decimal comma", {"0,5", "12", "24"}, "", {0.5, 12, 24}},
        {"box left blank", {"0,5", "12"}, "zero time-value is detected!!!", {1001, 1002, 1003}},
        {"zero", {"0", "12", "24"}, "zero time-value is detected!!!", {1001, 1002, 1003}},
        {"negative", {"6", "-12", "24"}, "zero time-value is detected!!!", {1001, 1002, 1003}},
        {"letters", {"6", "h", "24"}, "zero time-value is detected!!!", {1001, 1002, 1003}},
        {"too large", {"6", "1e400", "24"}, "invalid number!!!", {1001, 1002, 1003}},
        // Order is not checked.
        {"out of order", {"24", "6", "12 h"}, "", {24, 6, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s = schedule_of(3, 1);
        ScriptedUi ui;
        MilkingTimesPresenter p(s, ui);
        for (std::size_t i = 0; i < c.typed.size(); ++i) p.type_time(static_cast<int>(i) + 1, c.typed[i]);
        EntryStep step = p.next();
        if (*c.message) {
            EXPECT_EQ(step, EntryStep::stay);
            EXPECT_EQ(ui.message_texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(ui.messages()[0].title, "program-message");
        } else {
            EXPECT_EQ(step, EntryStep::open_single_input);
            EXPECT_TRUE(ui.messages().empty());
        }
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.dataset.milking_time(k), c.times[k - 1]) << k;
        // The fourth entry lies past the three milkings and must keep its mark.
        EXPECT_EQ(s.dataset.milking_time(4), 1004);
    }
}

TEST(MilkingTimes, ReplicatesChooseTheDataInput) {
    for (int repl : {1, 2, 3}) {
        Session s = schedule_of(2, repl);
        ScriptedUi ui;
        MilkingTimesPresenter p(s, ui);
        p.type_time(1, "12");
        p.type_time(2, "24");
        EXPECT_EQ(p.next(), repl == 1 ? EntryStep::open_single_input : EntryStep::open_multiple_input);
    }
}

TEST(MilkingTimes, HiddenBoxesTakeNoTyping) {
    Session s = schedule_of(2, 1);
    ScriptedUi ui;
    MilkingTimesPresenter p(s, ui);
    // Boxes 3 and 0 lie just outside the valid range of 1 to 2.
    p.type_time(3, "36");
    p.type_time(0, "1");
    EXPECT_EQ(p.time_text(3), "");
}

// Going back keeps the new dataset pending, and the typed 12 is not stored because next() never
// ran. Cancel ends the entry and clears the flag.
TEST(MilkingTimes, PreviousAndCancel) {
    Session s = schedule_of(2, 1);
    ScriptedUi ui;
    MilkingTimesPresenter p(s, ui);
    p.type_time(1, "12");
    EXPECT_EQ(p.previous(), EntryStep::back_to_general);
    EXPECT_EQ(s.entry.new_dataset_pending, 1);
    EXPECT_EQ(s.dataset.milking_time(1), 1001);
    EXPECT_EQ(p.cancel(), EntryStep::end_entry);
    EXPECT_EQ(s.entry.new_dataset_pending, 0);
}

}  // namespace
}  // namespace clearance
