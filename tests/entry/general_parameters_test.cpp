/*
 * Drives the general-parameters dialog through its presenter, with a scripted user interface that
 * records the messages. Header texts and the animal count reach the dataset as they are typed,
 * whereas the milking count is stored only once next() accepts it. next() also fires the header
 * hook, reports the first value it refuses and names the dialog to open. Limits whose boxes stay
 * untouched come from the earlier dataset, so each test begins with previous_dataset().
 */
#include "entry/general_parameters.h"

#include <gtest/gtest.h>

#include <memory>

#include "entry/new_dataset.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::ScriptedUi;

// A session that held a dataset before "new data file": its header and limits are still there.
std::unique_ptr<Session> previous_dataset() {
    auto s = std::make_unique<Session>();
    Dataset& ds = s->dataset;
    ds.exp_no = "97-013";
    ds.exp_date = "12 May 1997";
    ds.species = "cow";
    ds.ntot = 5;
    ds.mrl = 100;
    ds.loq = 4;
    ds.cv_method = 0.1;
    ds.repl = 1;
    ds.n_milkings = 8;
    // Runs last, over the filled dataset. Later tests depend on the MRL of 100, the LOQ of 4, the
    // CV of 0.1 and the 8 milkings outliving this call.
    begin_new_dataset(*s);
    return s;
}

// Fills the boxes of a dataset "next" accepts.
void type_valid(GeneralParametersPresenter& p) {
    // Three is the smallest animal count next() accepts, and 6 lies within its range of 2 to 50
    // milkings.
    p.type_ntot("3");
    p.type_max_data("6");
    p.type_mrl("40");
    p.type_loq("4");
    p.type_cv("0.1");
}

// The limits stay in the dataset while their boxes open empty. An empty MRL box therefore stands
// for the stored 100 and not for zero. The CV box is visible because "single" is checked on
// opening.
TEST(GeneralParameters, OpeningEmptiesTheHeaderButKeepsTheLimits) {
    auto s = previous_dataset();
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    EXPECT_EQ(s->dataset.exp_no, "");
    EXPECT_EQ(s->dataset.exp_date, "");
    EXPECT_EQ(s->dataset.species, "");
    EXPECT_EQ(s->dataset.ntot, 0);
    EXPECT_EQ(s->dataset.mrl, 100);
    EXPECT_EQ(s->dataset.cv_method, 0.1);
    EXPECT_EQ(p.boxes().ntot, "");
    EXPECT_EQ(p.boxes().max_data, "");
    EXPECT_EQ(p.boxes().mrl, "");
    EXPECT_TRUE(p.replicate_checked(ReplicateBox::single));
    EXPECT_FALSE(p.replicate_checked(ReplicateBox::duplicate));
    EXPECT_EQ(p.time_unit(), TimeUnit::milkings);
    EXPECT_TRUE(p.cv_visible());
    EXPECT_TRUE(p.max_data_visible());
    EXPECT_TRUE(ui.messages().empty());
}

// No next() is needed for these texts to arrive. The date is kept as free text, exactly as typed,
// and is not brought into another form.
TEST(GeneralParameters, HeaderTextsFollowTheBoxesAsTyped) {
    auto s = previous_dataset();
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    p.type_exp_no("98-1");
    p.type_date("May 5, 1997");
    p.type_species("goat");
    EXPECT_EQ(s->dataset.exp_no, "98-1");
    EXPECT_EQ(s->dataset.exp_date, "May 5, 1997");
    EXPECT_EQ(s->dataset.species, "goat");
}

// type_ntot applies the upper limit at once but leaves the minimum of 3 to next(), so "2" passes
// here. A refusal sets the count to 0, replaces the box text with six blanks and shows one
// message. Text that is accepted stays as typed even where the count differs: "12.7" gives 12, and
// "abc" gives 0 without a message.
TEST(GeneralParameters, NtotBoxRule) {
    struct Case {
        const char* text;
        int ntot;
        const char* box_after;  // the box text after the rule ran
        bool refused;
    };
    const Case cases[] = {
        {"60", 0, "      ", true},   {"2", 2, "2", false},     {"50", 50, "50", false},
        {"51", 0, "      ", true},   {"-1", 0, "      ", true}, {"", 0, "", false},
        {"12.7", 12, "12.7", false}, {"abc", 0, "abc", false}, {"1e400", 0, "      ", true},
        // No comma handling: the comma ends the number.
        {"4,9", 4, "4,9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = previous_dataset();
        ScriptedUi ui;
        GeneralParametersPresenter p(*s, ui);
        p.type_ntot(c.text);
        EXPECT_EQ(s->dataset.ntot, c.ntot);
        EXPECT_EQ(p.boxes().ntot, c.box_after);
        EXPECT_TRUE(p.max_data_visible());
        if (c.refused) {
            // An assertion that ends the test, because the lines below read the first message and
            // need it to exist.
            ASSERT_EQ(ui.messages().size(), 1u);
            // A number too large for a double is not a count at all.
            EXPECT_EQ(ui.messages()[0].text, std::string(c.text) == "1e400" ? "invalid number!!!"
                                                                             : "maximal 50/minimal 3 animals permitted!!!");
            EXPECT_EQ(ui.messages()[0].title, "program-message");
            EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

// Checking one box clears the others. Leaving "single" hides the CV box and writes -1 to cv_method
// at once, without waiting for next().
TEST(GeneralParameters, ReplicateBoxesActAsOneChoice) {
    auto s = previous_dataset();
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    p.set_replicate(ReplicateBox::triplicate, true);
    EXPECT_FALSE(p.replicate_checked(ReplicateBox::single));
    EXPECT_TRUE(p.replicate_checked(ReplicateBox::triplicate));
    EXPECT_FALSE(p.cv_visible());
    EXPECT_EQ(s->dataset.cv_method, -1);
    p.set_replicate(ReplicateBox::duplicate, true);
    EXPECT_FALSE(p.replicate_checked(ReplicateBox::triplicate));
    EXPECT_TRUE(p.replicate_checked(ReplicateBox::duplicate));
    p.set_replicate(ReplicateBox::single, true);
    EXPECT_TRUE(p.cv_visible());
    EXPECT_FALSE(p.replicate_checked(ReplicateBox::duplicate));
    // Back on "single" the CV stays at -1 until the box is typed into.
    EXPECT_EQ(s->dataset.cv_method, -1);
}

// Every row fills all five boxes, and next() stops at the first one it refuses. An empty milking
// box counts as 0 and gets the message for fewer than 2, while a number too large for a double
// gets "invalid number!!!" instead of a range message.
TEST(GeneralParameters, NextChecksInOrder) {
    struct Case {
        const char* name;
        const char* ntot;
        const char* max_data;
        const char* mrl;
        const char* loq;
        const char* cv;
        const char* message;  // "" when accepted
        // True once the animal count has passed, even if a later box is refused: the header is
        // handed over between that check and the others.
        bool header_shown;
    };
    // Fifteen hundred digits: too large for a double.
    const std::string nines(1500, '9');
    // The table keeps the pointer from nines.c_str(), so nines has to be declared before it and
    // stay unchanged while the loop runs.
    const Case cases[] = {
        {"two animals", "2", "6", "40", "4", "0.1", "minimal 3 number of animals permitted!!!", false},
        {"one milking", "3", "1", "40", "4", "0.1", "number milking/animal <2 value is detected!!!", true},
        {"51 milkings", "3", "51", "40", "4", "0.1", "number milking/animal >50 value is detected!!!", true},
        {"empty milkings", "3", "", "40", "4", "0.1", "number milking/animal <2 value is detected!!!", true},
        {"mrl 0", "3", "6", "0", "4", "0.1", "MRL must be >0!!!", true},
        {"mrl too large", "3", "6", "1e400", "4", "0.1", "invalid number!!!", true},
        {"loq too large", "3", "6", "40", "1e400", "0.1", "invalid number!!!", true},
        {"cv too large", "3", "6", "40", "4", nines.c_str(), "invalid number!!!", true},
        {"milkings too large", "3", "1e400", "40", "4", "0.1", "invalid number!!!", true},
        {"loq negative", "3", "6", "40", "-4", "0.1", "LOQ must be >0!!!", true},
        {"cv 0", "3", "6", "40", "4", "0", "CVMethod must be >0 or -1(in case of duplicate of triplicate samples)!!!",
         true},
        // The order of the checks: the animal count first, the CV last.
        {"all wrong", "1", "1", "0", "0", "0", "minimal 3 number of animals permitted!!!", false},
        {"limits wrong", "3", "6", "0", "0", "0", "MRL must be >0!!!", true},
        {"negative cv", "3", "6", "40", "4", "-0.5", "", true},
        {"valid", "3", "6", "40", "4", "0.1", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = previous_dataset();
        ScriptedUi ui;
        GeneralParametersPresenter p(*s, ui);
        p.type_ntot(c.ntot);
        p.type_max_data(c.max_data);
        p.type_mrl(c.mrl);
        p.type_loq(c.loq);
        p.type_cv(c.cv);
        // The header reaches the main window before any refusal of the other boxes is shown.
        int hooked = 0;
        // 99 is a start value no case reaches. If the hook did not run, the comparison with 0
        // below would fail.
        std::size_t messages_then = 99;
        // The hook runs inside next() and captures both counters by reference, so it records how
        // many messages were out at that moment.
        p.on_header_stored([&] {
            ++hooked;
            messages_then = ui.messages().size();
        });
        GeneralNextResult r = p.next();
        EXPECT_EQ(r.header_shown, c.header_shown);
        EXPECT_EQ(hooked, c.header_shown ? 1 : 0);
        if (c.header_shown) EXPECT_EQ(messages_then, 0u);
        if (*c.message) {
            EXPECT_EQ(r.step, EntryStep::stay);
            // Comparing the whole list also proves that there was just one message. In "all wrong"
            // the animal count is reported and the other four boxes are not.
            EXPECT_EQ(ui.message_texts(), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(r.step, EntryStep::open_single_input);
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

// The fraction is cut off, not rounded: "12.7" gives 12. That number becomes the sample count of
// animals 1 to 3, the ones the animal count covers.
TEST(GeneralParameters, MilkingCountIsTakenWholeForEveryAnimal) {
    auto s = previous_dataset();
    // Animal 4 lies just past the count of 3. Setting it to 0 first makes a write beyond the last
    // animal show up below.
    s->dataset.n_samples(4) = 0;
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    type_valid(p);
    p.type_max_data("12.7");
    EXPECT_EQ(p.next().step, EntryStep::open_single_input);
    EXPECT_EQ(s->dataset.n_milkings, 12);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(s->dataset.n_samples(a), 12);
    EXPECT_EQ(s->dataset.n_samples(4), 0);
}

// A refused count must leave no trace: n_milkings stays at the earlier 8 and animal 1 gets no
// samples. "1e30" does not fit an int, so converting it before the range check would be undefined
// behaviour.
TEST(GeneralParameters, RefusedMilkingCountIsNotStored) {
    for (const char* text : {"51", "100000", "1e30", "1"}) {
        SCOPED_TRACE(text);
        auto s = previous_dataset();
        ScriptedUi ui;
        GeneralParametersPresenter p(*s, ui);
        type_valid(p);
        p.type_max_data(text);
        EXPECT_EQ(p.next().step, EntryStep::stay);
        EXPECT_EQ(s->dataset.n_milkings, 8);
        EXPECT_EQ(s->dataset.n_samples(1), 0);
    }
}

// The limit boxes read a comma as the decimal point, so "0,5" is 0.5. The animal count box
// differs: there "4,9" ends at the comma and gives 4.
TEST(GeneralParameters, LimitsAcceptADecimalComma) {
    auto s = previous_dataset();
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    type_valid(p);
    p.type_mrl("0,5");
    p.type_loq("0,25");
    p.type_cv("0,15");
    EXPECT_EQ(p.next().step, EntryStep::open_single_input);
    EXPECT_EQ(s->dataset.mrl, 0.5);
    EXPECT_EQ(s->dataset.loq, 0.25);
    EXPECT_EQ(s->dataset.cv_method, 0.15);
}

// Choosing "duplicate" writes -1 to cv_method and going back to "single" does not restore the old
// 0.1. next() has to accept that -1 for single samples too, or this path would end in a refusal
// although no CV was typed.
TEST(GeneralParameters, DuplicateThenSingleWithoutCvIsAccepted) {
    auto s = previous_dataset();
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    p.type_ntot("3");
    p.type_max_data("6");
    p.type_mrl("40");
    p.type_loq("4");
    p.set_replicate(ReplicateBox::duplicate, true);
    p.set_replicate(ReplicateBox::single, true);
    EXPECT_EQ(p.next().step, EntryStep::open_single_input);
    EXPECT_EQ(s->dataset.cv_method, -1);
    EXPECT_EQ(s->dataset.repl, 1);
}

// next() has to judge the limits held in the dataset, not the empty boxes. If it read the boxes,
// an untouched MRL would count as 0 and be refused.
TEST(GeneralParameters, UntouchedLimitsKeepThePreviousDatasetsValues) {
    auto s = previous_dataset();
    // Differs from the 0.1 that previous_dataset() sets, so the "0.2" expected below can only come
    // from the stored value.
    s->dataset.cv_method = 0.2;
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    p.type_exp_no("98-1");
    p.type_ntot("4");
    p.type_max_data("5");
    GeneralNextResult r = p.next();
    EXPECT_EQ(r.step, EntryStep::open_single_input);
    ASSERT_TRUE(r.header_shown);
    EXPECT_EQ(s->dataset.mrl, 100);
    PanelTexts shown = entered_header_texts(s->dataset);
    EXPECT_EQ(shown.mrl, "100");
    EXPECT_EQ(shown.loq, "4");
    EXPECT_EQ(shown.cv_method, "0.2");
    EXPECT_EQ(shown.ntot, "4");
    EXPECT_EQ(shown.exp_no, "98-1");
    // The dataset entry of the panel is left without a value, which is not the same as an empty
    // text.
    EXPECT_FALSE(shown.dataset.has_value());
}

// Hours lead to the milking times dialog whatever the replicate mode. With milkings as the unit,
// one replicate opens the single input, and two or three open the multiple input.
TEST(GeneralParameters, NextDialogByReplicatesAndTimeUnit) {
    struct Case {
        ReplicateBox box;
        TimeUnit unit;
        int repl;
        EntryStep step;
    };
    const Case cases[] = {
        {ReplicateBox::single, TimeUnit::milkings, 1, EntryStep::open_single_input},
        {ReplicateBox::single, TimeUnit::hours, 1, EntryStep::open_milking_times},
        {ReplicateBox::duplicate, TimeUnit::milkings, 2, EntryStep::open_multiple_input},
        {ReplicateBox::duplicate, TimeUnit::hours, 2, EntryStep::open_milking_times},
        {ReplicateBox::triplicate, TimeUnit::milkings, 3, EntryStep::open_multiple_input},
        {ReplicateBox::triplicate, TimeUnit::hours, 3, EntryStep::open_milking_times},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repl);
        auto s = previous_dataset();
        ScriptedUi ui;
        GeneralParametersPresenter p(*s, ui);
        type_valid(p);
        // Has to follow type_valid(): for duplicate and triplicate it replaces the typed CV of 0.1
        // with -1, which next() accepts.
        p.set_replicate(c.box, true);
        p.choose_time_unit(c.unit);
        EXPECT_EQ(p.next().step, c.step);
        EXPECT_EQ(s->dataset.repl, c.repl);
    }
}

// With no box checked, next() leaves repl alone, and the old value of 3 still decides which input
// dialog opens.
TEST(GeneralParameters, NoReplicateBoxCheckedKeepsThePreviousMode) {
    auto s = previous_dataset();
    s->dataset.repl = 3;
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    type_valid(p);
    // Opening the dialog checks "single", so it has to be unchecked by hand to reach the state
    // without a choice.
    p.set_replicate(ReplicateBox::single, false);
    EXPECT_EQ(p.next().step, EntryStep::open_multiple_input);
    EXPECT_EQ(s->dataset.repl, 3);
}

// Cancel undoes nothing, since the text and the count were stored while typing. It also leaves
// new_dataset_pending at 1, whereas cancel in the milking times dialog clears it.
TEST(GeneralParameters, CancelKeepsWhatWasTyped) {
    auto s = previous_dataset();
    ScriptedUi ui;
    GeneralParametersPresenter p(*s, ui);
    p.type_exp_no("98-1");
    p.type_ntot("7");
    EXPECT_EQ(p.cancel(), EntryStep::close);
    EXPECT_EQ(s->dataset.exp_no, "98-1");
    EXPECT_EQ(s->dataset.ntot, 7);
    EXPECT_EQ(s->entry.new_dataset_pending, 1);
}

}  // namespace
}  // namespace clearance
