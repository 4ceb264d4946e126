#include <gtest/gtest.h>

#include <memory>

#include "model/session.h"
#include "shell/settings_commands.h"
#include "text/number_format.h"
#include "support/scripted_ui.h"
#include "support/shown_result.h"

namespace clearance {
namespace {

using testing::ScriptedUi;

std::unique_ptr<Session> loaded_session() {
    auto s = std::make_unique<Session>();
    s->dataset.ntot = 3;
    s->dataset.mrl = 40;
    s->dataset.loq = 4;
    s->dataset.cv_method = 0.1;
    s->dataset.repl = 1;
    s->settings.tmax = 50;
    s->settings.scale_cmax = 3;
    s->shell.plot_ready = 1;
    s->shell.total_done = 1;
    s->shell.wt_text = "24.84"; sync_result_from_texts(*s);
    s->sclr.sclr_fitted = 1;
    return s;
}

struct NumberCase {
    const char* answer;
    double expected;      // the setting afterwards
    bool redraw;          // the plot is cleared and redrawn
    const char* message;  // "" for none
};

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
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // Tmax leaves the result texts and the Total Analysis table as they are.
        EXPECT_EQ(s->shell.wt_text, "24.84");
        EXPECT_EQ(s->shell.total_done, 1);
        EXPECT_EQ(ui.prompts(), std::vector<std::string>{"enter Tmax (minimum value 10)"});
    }
}

TEST(SetTmax, BeforeAnyPlotTheValueIsStoredWithoutDrawing) {
    Session s;
    ScriptedUi ui;
    ui.answer("30");
    EXPECT_FALSE(set_tmax(s, ui).redraw_plot);
    EXPECT_EQ(s.settings.tmax, 30);
}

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
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.message);
            EXPECT_EQ(ui.messages()[0].title, "program-message");
            EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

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
        EXPECT_EQ(s->shell.wt_text, "      ");
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The box shows the MRL the methods now read, even one they refuse.
        if (r.box_changed) EXPECT_EQ(r.box_text, blank_led_number(c.mrl));
    }
}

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
        EXPECT_EQ(s->sclr.sclr_fitted, -1);
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(s->shell.wt_text, "      ");
        EXPECT_EQ(r.box_changed, *c.message == 0 && *c.answer != 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(SetCvMethod, ReplicatedDataOnlyShowsTheAutomaticMessage) {
    auto s = loaded_session();
    s->dataset.repl = 2;
    ScriptedUi ui;
    set_cv_method(*s, ui);
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"CV-method is automatically calculated!!!"});
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(s->shell.wt_text, "24.84");
    EXPECT_EQ(s->shell.total_done, 1);
}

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
        EXPECT_EQ(s->dataset.cv_method, c.cv);
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_EQ(ui.message_texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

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
    EXPECT_EQ(s->settings.z_conf, 2.32635);
    EXPECT_EQ(s->shell.total_done, 0);
    EXPECT_EQ(s->shell.wt_text, "24.84");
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
