/*
 * Drives the commands that change a session's settings and dataset limits through a scripted Ui,
 * and checks the stored value, the SettingResult, the messages and which earlier results are
 * invalidated. Most tests are tables: a row takes a new loaded_session(), queues one answer, calls
 * one command and compares. The parameterised test at the end runs a numeric command twice, once
 * asked and once given its number, and demands the same outcome from both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/session.h"
#include "shell/settings_commands.h"
#include "text/number_format.h"
#include "support/scripted_ui.h"
#include "support/shown_result.h"

namespace clearance {
namespace {

using testing::ScriptedUi;

// The starting values differ from the answers that are stored, so a kept setting can be told from
// a changed one. The result text, total_done and sclr_fitted are set as if methods had run, which
// lets a test see a command reset them. A caller gets a session of its own, so table rows cannot
// affect one another.
std::unique_ptr<Session> loaded_session() {
    auto s = std::make_unique<Session>();
    s->dataset.ntot = 3;
    s->dataset.mrl = 40;
    s->dataset.loq = 4;
    s->dataset.cv_method = 0.1;
    s->dataset.repl = 1;
    s->settings.tmax = 50;
    s->settings.scale_cmax = 3;
    // Without this flag a changed axis setting is stored but asks for no redraw, and the redraw
    // columns of the tables would fail.
    s->shell.plot_ready = 1;
    s->shell.total_done = 1;
    // The call has to follow the text: it reads wt_text to rebuild the outcome and to set
    // wt_text_blanked, which is false for "24.84".
    s->shell.wt_text = "24.84"; sync_result_from_texts(*s);
    s->sclr.sclr_fitted = 1;
    return s;
}

// One row for the two axis settings. A refused answer has the starting value as its expected one,
// 50 for Tmax or 3 for log Cmax.
struct NumberCase {
    const char* answer;
    double expected;      // the setting afterwards
    bool redraw;          // the plot is cleared and redrawn
    const char* message;  // "" for none
};

// The limit 10 is itself accepted, while 9 is refused silently and leaves 50. A comma counts as
// the decimal sign, so "12,5" gives 12.5. Only an answer that overflows, of either sign, brings up
// a message; text, an empty answer and "-0" do not.
TEST(SetTmax, AnswersTable) {
    const NumberCase cases[] = {
        {"9", 50, false, ""},     {"10", 10, true, ""},     {"12,5", 12.5, true, ""}, {"", 50, false, ""},
        {"abc", 50, false, ""},   {"1e400", 50, false, "invalid number!!!"}, {"-0", 50, false, ""},
        {"200", 200, true, ""},   {"-1e400", 50, false, "invalid number!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = loaded_session();
        ScriptedUi ui;
        ui.answer(c.answer);
        SettingResult r = set_tmax(*s, ui);
        EXPECT_EQ(s->settings.tmax, c.expected);
        EXPECT_EQ(r.redraw_plot, c.redraw);
        // An empty message column stands for an empty list, not for a list holding one empty text.
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // Tmax leaves the result texts and the Total Analysis table as they are.
        EXPECT_EQ(s->shell.wt_text, "24.84");
        EXPECT_EQ(s->shell.total_done, 1);
        EXPECT_EQ(ui.prompts(), std::vector<std::string>{"enter Tmax (minimum value 10)"});
    }
}

TEST(SetTmax, BeforeAnyPlotTheValueIsStoredWithoutDrawing) {
    // Built without loaded_session(), so plot_ready keeps its start-up value. The answer 30 is in
    // range and is stored all the same.
    Session s;
    ScriptedUi ui;
    ui.answer("30");
    EXPECT_FALSE(set_tmax(s, ui).redraw_plot);
    EXPECT_EQ(s.settings.tmax, 30);
}

// The setting is a whole number with the fraction cut off: "2.7" gives 2, not 3. Zero and negative
// answers get a message and leave 3, while an empty answer or letters leave it silently. The upper
// bound comes from the power of ten, not from the answer: 1e300 is a finite number, but 10 to that
// power is not.
TEST(SetScaleCmax, AnswersTable) {
    const NumberCase cases[] = {
        {"2.7", 2, true, ""},
        {"0", 3, false, "log Cmax must be >0!!!"},
        {"-1", 3, false, "log Cmax must be >0!!!"},
        {"", 3, false, ""},
        {"letters", 3, false, ""},
        {"5", 5, true, ""},
        // The log-Cmax box reads a plain number: the comma ends it.
        {"4,5", 4, true, ""},
        {"1e400", 3, false, "invalid number!!!"},
        {"-1e400", 3, false, "invalid number!!!"},
        // The top of the axis, 10^308, is still a number; 10^309 is not.
        {"308", 308, true, ""},
        {"1e300", 3, false, "invalid number!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = loaded_session();
        ScriptedUi ui;
        ui.answer(c.answer);
        SettingResult r = set_scale_cmax(*s, ui);
        EXPECT_EQ(s->settings.scale_cmax, c.expected);
        EXPECT_EQ(r.redraw_plot, c.redraw);
        auto texts = ui.message_texts();
        if (*c.message) {
            // Has to be an ASSERT: the lines below index the first message, which would read past
            // the end of an empty list.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.message);
            EXPECT_EQ(ui.messages()[0].title, "program-message");
            EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

// The empty answer keeps 40 and leaves the box alone, yet the withdrawal time is blank and
// total_done is 0 in that row too. Text that is no number is not the same as an empty answer here:
// "x" stores 0, whereas "1e400" is refused and keeps 40.
TEST(SetMrl, ResetsComeBeforeTheQuestionSoCancelStillInvalidates) {
    struct Case {
        const char* answer;
        double mrl;
        bool box_changed;
        const char* message;
    } cases[] = {{"", 40, false, ""},     {"0", 0, true, ""},    {"25", 25, true, ""},
                 {"2,5", 2.5, true, ""}, {"x", 0, true, ""},   {"1e400", 40, false, "invalid number!!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = loaded_session();
        ScriptedUi ui;
        ui.answer(c.answer);
        SettingResult r = set_mrl(*s, ui);
        EXPECT_EQ(s->dataset.mrl, c.mrl);
        EXPECT_EQ(r.box_changed, c.box_changed);
        // The blanked box holds six spaces, not the empty text. The two differ:
        // sync_result_from_texts sets wt_text_blanked only for a non-empty text made of spaces.
        EXPECT_EQ(s->shell.wt_text, "      ");
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The box shows the MRL the methods now read, even one they refuse.
        if (r.box_changed) EXPECT_EQ(r.box_text, blank_led_number(c.mrl));
    }
}

// A message does not mean that the old value was kept: 0 and -2 are stored in the dataset as well
// as complained about. Only the empty answer leaves 4.
TEST(SetLoq, InvalidatesTheSclrFitsAndRefusesNonPositiveValuesWithAMessage) {
    struct Case {
        const char* answer;
        double loq;
        const char* message;
    } cases[] = {{"", 4, ""}, {"0", 0, "LOQ must be >0!!!"}, {"-2", -2, "LOQ must be >0!!!"}, {"2", 2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = loaded_session();
        ScriptedUi ui;
        ui.answer(c.answer);
        SettingResult r = set_loq(*s, ui);
        EXPECT_EQ(s->dataset.loq, c.loq);
        // Goes from 1 to -1 in each row, the cancelled one included, because fits made before the
        // question no longer count.
        EXPECT_EQ(s->sclr.sclr_fitted, -1);
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(s->shell.wt_text, "      ");
        // True for the row "2" alone: "" has no answer, and "0" and "-2" have a message, so the
        // box is not updated for them although the dataset changed.
        EXPECT_EQ(r.box_changed, *c.message == 0 && *c.answer != 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(SetCvMethod, ReplicatedDataOnlyShowsTheAutomaticMessage) {
    auto s = loaded_session();
    // More than one replicate takes the path that asks nothing. No answer is queued, so a question
    // would fail the test, and the results stay valid because the command changes nothing.
    s->dataset.repl = 2;
    ScriptedUi ui;
    set_cv_method(*s, ui);
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"CV-method is automatically calculated!!!"});
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(s->shell.wt_text, "24.84");
    EXPECT_EQ(s->shell.total_done, 1);
}

// Here the question is asked, and total_done is reset even when the answer is empty. Zero is
// stored along with its message, as for the LOQ, and 3 shows that a value above 1 is accepted.
TEST(SetCvMethod, SingleReplicateAnswers) {
    struct Case {
        const char* answer;
        double cv;
        const char* message;
    } cases[] = {{"0,15", 0.15, ""}, {"0", 0, "CV-method must be >0!!!"}, {"", 0.1, ""}, {"3", 3, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = loaded_session();
        ScriptedUi ui;
        ui.answer(c.answer);
        set_cv_method(*s, ui);
        // 0.15 has no exact binary form, so this equality demands that "0,15" is read to the same
        // double as the literal.
        EXPECT_EQ(s->dataset.cv_method, c.cv);
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

// The count is cut to a whole number, so "2.9" gives 2. Unlike the LOQ and the CV, a refused value
// is not stored: "0" and "0.5" leave 5. The earlier results are dropped in each row, refused or
// not.
TEST(SetAnimalsPerTank, AnswersTable) {
    struct Case {
        const char* answer;
        double tank;
        const char* message;
    } cases[] = {{"1", 1, ""},
                 {"2.9", 2, ""},
                 {"0", 5, "Number Animals/tank must be >1 !!!"},
                 {"0.5", 5, "Number Animals/tank must be >1 !!!"},
                 {"", 5, ""},
                 {"1e400", 5, "invalid number!!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = loaded_session();
        // loaded_session() does not set this field. 5 is none of the accepted results, so a
        // refused row cannot pass by chance.
        s->settings.animals_per_tank = 5;
        ScriptedUi ui;
        ui.answer(c.answer);
        set_animals_per_tank(*s, ui);
        EXPECT_EQ(s->settings.animals_per_tank, c.tank);
        EXPECT_EQ(s->shell.wt_text, "      ");
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(Confidence, OptionButtonsSetTheQuantileAndInvalidateOnlyTheTable) {
    auto s = loaded_session();
    choose_confidence(*s, Confidence::p99);
    EXPECT_EQ(s->settings.conf_option, 2);
    // Compared as an exact constant: a quantile carried to more digits, such as 1.64485 for the
    // 1.6449 below, would fail.
    EXPECT_EQ(s->settings.z_conf, 2.32635);
    EXPECT_EQ(s->shell.total_done, 0);
    EXPECT_EQ(s->shell.wt_text, "24.84");
    // Put back to 1 so that the reset by the second choice can be seen.
    s->shell.total_done = 1;
    choose_confidence(*s, Confidence::p95);
    EXPECT_EQ(s->settings.z_conf, 1.6449);
    EXPECT_EQ(s->shell.total_done, 0);
}

TEST(CheckBoxes, AClickBlanksTheWithdrawalTimeAndTheMethodReadsTheBoxes) {
    auto s = loaded_session();
    toggle_monotonic(*s);
    EXPECT_EQ(s->shell.wt_text, "      ");
    read_check_boxes(*s);
    // The flags are 1 and -1, not 1 and 0, so a plain truth test would take both as set. After one
    // click monotonic reads -1 and the untouched lognormal 1; clicking both then swaps the values.
    EXPECT_EQ(s->settings.use_monotonic, -1);
    EXPECT_EQ(s->settings.use_lognormal, 1);
    toggle_lognormal(*s);
    toggle_monotonic(*s);
    read_check_boxes(*s);
    EXPECT_EQ(s->settings.use_monotonic, 1);
    EXPECT_EQ(s->settings.use_lognormal, -1);
}

}  // namespace
}  // namespace clearance

namespace clearance {
namespace {

// A command given its value as a number (the command line's --mrl and the like) must leave the
// session and say exactly what the same command answered with that number in its box leaves and
// says: one rule for both roads.
struct GivenValueCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    std::string name;
    SettingResult (*asked)(Session&, Ui&);
    SettingResult (*given)(Session&, double, Ui&);
    double value;
    // Must be read to the same double as value, or the two runs differ for a reason that is not
    // the command's.
    const char* typed;  // the same value as a person types it
    int repl;
    // GoogleTest finds this through the argument's type and shows the name in a failure; without
    // it the struct would be printed as raw bytes.
    friend void PrintTo(const GivenValueCase& c, std::ostream* os) { *os << c.name; }
};

class GivenValues : public ::testing::TestWithParam<GivenValueCase> {};

// Shows only that the two roads agree, not that the value is right; the tables above pin the
// values down.
TEST_P(GivenValues, AreAppliedAsTheTypedAnswer) {
    const GivenValueCase& c = GetParam();
    auto typed = loaded_session();
    auto given = loaded_session();
    typed->dataset.repl = given->dataset.repl = c.repl;
    testing::ScriptedUi typed_ui;
    // With repl at 2 the CV command asks nothing and this answer stays in the queue, which is why
    // unanswered() is not checked here.
    typed_ui.answer(c.typed);
    testing::ScriptedUi given_ui;
    const SettingResult a = c.asked(*typed, typed_ui);
    const SettingResult b = c.given(*given, c.value, given_ui);
    EXPECT_EQ(b.redraw_plot, a.redraw_plot);
    EXPECT_EQ(b.box_changed, a.box_changed);
    EXPECT_EQ(b.box_text, a.box_text);
    EXPECT_EQ(given_ui.message_texts(), typed_ui.message_texts());
    EXPECT_TRUE(given_ui.prompts().empty()) << "nothing is asked of a given value";
    // A command that begins to write another field needs a line for it here, or a difference
    // between the two roads goes unnoticed.
    EXPECT_EQ(given->dataset.mrl, typed->dataset.mrl);
    EXPECT_EQ(given->dataset.loq, typed->dataset.loq);
    EXPECT_EQ(given->dataset.cv_method, typed->dataset.cv_method);
    EXPECT_EQ(given->settings.tmax, typed->settings.tmax);
    EXPECT_EQ(given->settings.scale_cmax, typed->settings.scale_cmax);
    EXPECT_EQ(given->settings.animals_per_tank, typed->settings.animals_per_tank);
    EXPECT_EQ(given->shell.total_done, typed->shell.total_done);
    EXPECT_EQ(given->shell.wt_text, typed->shell.wt_text);
    EXPECT_EQ(given->sclr.sclr_fitted, typed->sclr.sclr_fitted);
}

// The infinite rows pair HUGE_VAL with "1e400", since reading that text overflows a double. In
// scale_cmax_beyond_doubles 400 itself is finite and 10^400 is not.
INSTANTIATE_TEST_SUITE_P(
    Commands, GivenValues,
    ::testing::Values(
        GivenValueCase{"tmax_kept", set_tmax, set_tmax_to, 120, "120", 1},
        GivenValueCase{"tmax_below_10", set_tmax, set_tmax_to, 9, "9", 1},
        GivenValueCase{"tmax_infinite", set_tmax, set_tmax_to, HUGE_VAL, "1e400", 1},
        GivenValueCase{"scale_cmax_kept", set_scale_cmax, set_scale_cmax_to, 3.7, "3.7", 1},
        GivenValueCase{"scale_cmax_zero", set_scale_cmax, set_scale_cmax_to, 0.5, "0.5", 1},
        GivenValueCase{"scale_cmax_beyond_doubles", set_scale_cmax, set_scale_cmax_to, 400, "400", 1},
        GivenValueCase{"mrl_kept", set_mrl, set_mrl_to, 12.5, "12.5", 1},
        GivenValueCase{"mrl_zero", set_mrl, set_mrl_to, 0, "0", 1},
        GivenValueCase{"mrl_infinite", set_mrl, set_mrl_to, -HUGE_VAL, "-1e400", 1},
        GivenValueCase{"loq_kept", set_loq, set_loq_to, 0.5, "0.5", 1},
        GivenValueCase{"loq_negative", set_loq, set_loq_to, -2, "-2", 1},
        GivenValueCase{"cv_kept", set_cv_method, set_cv_method_to, 0.2, "0.2", 1},
        GivenValueCase{"cv_zero", set_cv_method, set_cv_method_to, 0, "0", 1},
        GivenValueCase{"cv_of_duplicates", set_cv_method, set_cv_method_to, 0.2, "0.2", 2},
        GivenValueCase{"tank_whole", set_animals_per_tank, set_animals_per_tank_to, 4, "4", 1},
        GivenValueCase{"tank_fraction", set_animals_per_tank, set_animals_per_tank_to, 3.7, "3.7", 1},
        GivenValueCase{"tank_below_1", set_animals_per_tank, set_animals_per_tank_to, 0.5, "0.5", 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace clearance
