#include <gtest/gtest.h>

#include <memory>

#include "methods/scpm.h"
#include "methods/sclr_fit.h"
#include "methods/total_analysis.h"
#include "methods/ttsc.h"
#include "shell/file_commands.h"
#include "model/recording_ui.h"
#include "shell/settings_commands.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

std::unique_ptr<Session> open_example(const std::string& name) {
    auto s = std::make_unique<Session>();
    RecordingUi ui;
    ReadResult r = open_dataset_file(*s, ui, std::string(CLEARANCE_EXAMPLES) + "/" + name, name);
    EXPECT_TRUE(r.ok) << r.reason;
    return s;
}

TEST(TotalAnalysis, RefusalsInTheirOrderLeaveEverythingElseAlone) {
    struct Case {
        double loq, mrl, cv;
        int repl;
        const char* message;
    } cases[] = {
        {0, 0, 0, 1, "set a detection limit!!!"},
        {1, 0, 0, 1, "set a CV-method!!!"},
        {1, 0, 0.1, 1, "set an MRL!!!"},
        {1, 0, -1, 2, "set an MRL!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto s = DatasetBuilder().loq(c.loq).mrl(c.mrl).cv_method(c.cv).times({12, 24, 36}).concs({30, 10, 2})
                     .concs({40, 12, 3}).concs({20, 8, 1}).session();
        s->dataset.repl = c.repl;
        s->total.at(1, 4) = 7;
        ScriptedUi ui;
        EXPECT_FALSE(total_analysis_command(*s, ui));
        EXPECT_EQ(ui.message_texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(ui.messages()[0].title, "program-message");
        EXPECT_EQ(s->total.at(1, 4), 7);
        EXPECT_EQ(s->shell.total_done, 0);
        EXPECT_TRUE(ui.status_texts().empty());
    }
    Session empty;
    ScriptedUi ui;
    EXPECT_FALSE(total_analysis_command(empty, ui));
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"select a data file!!!"});
}

// Each cell is what the single method gives when the user sets the check boxes of that variant
// and runs it; the SCLR column is one run whatever the boxes say.
TEST(TotalAnalysis, EveryCellIsTheSingleMethodRunUnderItsVariant) {
    for (const char* example : {"single_below_loq.zev", "duplicate.zev", "triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(example);
        auto total = open_example(example);
        RecordingUi ui;
        ASSERT_TRUE(total_analysis_command(*total, ui));
        EXPECT_EQ(total->shell.total_done, 1);

        auto single = open_example(example);
        RecordingUi quiet;
        sclr_command(*single, quiet);
        double sclr = single->settings.wt_result;
        if (single->shell.wt_text == " > TMAX") sclr = 9999;
        if (single->shell.wt_text == "WT infinit") sclr = 9998;
        if (single->shell.wt_text.empty()) sclr = 0;
        for (int row = 1; row <= 4; ++row) EXPECT_EQ(total->total.at(row, 1), sclr);
        EXPECT_EQ(total->total.at(5, 1), single->dataset.ntot - single->sclr.n_excluded);

        const bool mono[5] = {false, true, false, false, true};
        const bool lognormal[5] = {false, true, true, false, false};
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            single->controls.monotonic_checked = mono[row];
            single->controls.lognormal_checked = lognormal[row];
            tsc_command(*single, quiet);
            EXPECT_EQ(total->total.at(row, 2), single->settings.wt_result);
            scpm_command(*single, quiet);
            double scpm = single->settings.wt_result == 0 ? 9991 : single->settings.wt_result;
            EXPECT_EQ(total->total.at(row, 3), scpm);
            ttsc_command(*single, quiet);
            EXPECT_EQ(total->total.at(row, 4), single->settings.wt_result);
        }
        for (int col = 2; col <= 4; ++col) EXPECT_EQ(total->total.at(5, col), single->dataset.ntot);
        // The sequence ends with the monotonic box checked and the lognormal box cleared.
        EXPECT_TRUE(total->controls.monotonic_checked);
        EXPECT_FALSE(total->controls.lognormal_checked);
        EXPECT_EQ(total->shell.method_text, "TTSC");
    }
}

TEST(TotalAnalysis, AStoredTableIsShownAgainUntilASettingInvalidatesIt) {
    auto s = open_example("single_below_loq.zev");
    RecordingUi first;
    ASSERT_TRUE(total_analysis_command(*s, first));
    TotalRecord stored = s->total;
    EXPECT_FALSE(first.status_texts().empty());

    // Tmax and ScaleCmax keep the table valid: the next command shows it without running anything.
    ScriptedUi tmax;
    tmax.answer("60");
    set_tmax(*s, tmax);
    RecordingUi second;
    s->total.at(2, 2) = 1234;  // a recomputation would overwrite this
    EXPECT_TRUE(total_analysis_command(*s, second));
    EXPECT_TRUE(second.events().empty());
    EXPECT_EQ(s->total.at(2, 2), 1234);
    EXPECT_EQ(s->shell.method_text, "");
    EXPECT_EQ(s->shell.wt_text, "");

    // Set > MRL invalidates the table even when its box is cancelled.
    ScriptedUi mrl;
    mrl.cancel();
    set_mrl(*s, mrl);
    EXPECT_EQ(s->shell.total_done, 0);
    RecordingUi third;
    EXPECT_TRUE(total_analysis_command(*s, third));
    EXPECT_FALSE(third.status_texts().empty());
    EXPECT_EQ(s->total.at(2, 2), stored.at(2, 2));

    // So does the confidence choice.
    choose_confidence(*s, Confidence::p99);
    RecordingUi fourth;
    EXPECT_TRUE(total_analysis_command(*s, fourth));
    EXPECT_FALSE(fourth.status_texts().empty());
    EXPECT_GE(s->total.at(1, 4), stored.at(1, 4));
}

// Concentrations that stay above the MRL at every milking: SCPM never finds a safe time, and the
// SCLR limit does not come down within a short time frame.
TEST(TotalAnalysis, CodesForResultsWithoutAWithdrawalTime) {
    DatasetBuilder b;
    b.loq(1).mrl(5).cv_method(0.1).times({12, 24, 36, 48});
    b.concs({400, 300, 220, 160}).concs({500, 380, 260, 200}).concs({350, 260, 200, 150});
    b.concs({450, 330, 250, 170}).concs({420, 310, 240, 180});
    auto s = b.session();
    s->settings.tmax = 20;
    s->shell.plot_ready = 1;
    RecordingUi ui;
    ASSERT_TRUE(total_analysis_command(*s, ui));
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(s->total.at(row, 3), 9991);
        EXPECT_EQ(total_cell_text(s->total.at(row, 3), s->scpm.scpm_last_unsafe_time), ">48");
        EXPECT_EQ(s->total.at(row, 1), s->total.at(1, 1));
    }
    EXPECT_TRUE(s->total.at(1, 1) == 9999 || s->total.at(1, 1) == 9998) << s->total.at(1, 1);
    EXPECT_EQ(total_cell_text(9999, 0), ">TMAX");
}

TEST(TotalAnalysis, CellTexts) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{9999, ">TMAX"}, {9998, "WT infinit"}, {9991, ">36"}, {0, "*******"},
                 {12, "12."},     {0.25, ".25"},        {118.4355, "118.436"}, {-3, ""}};
    for (const auto& c : cases) EXPECT_EQ(total_cell_text(c.value, 36), c.text) << c.value;
    EXPECT_EQ(total_cell_text(9991, 40.5), ">40.5");
}

}  // namespace
}  // namespace clearance
