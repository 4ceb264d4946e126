/*
 * Runs the whole SCLR command on a session and checks what it leaves in the shell, the settings
 * and the fit record. The command first refuses unsuitable data, then fits the animals unless
 * sclr_fitted says that current fits exist, and finally runs the tolerance stage that yields the
 * withdrawal time and its table. Running it several times on one session shows which changes reuse
 * the fits and which discard them: the MRL, tank size and confidence touch only the last stage,
 * while the LOQ command or reading a file makes the fits stale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "methods/sclr_fit.h"
#include "shell/file_commands.h"
#include "text/number_format.h"
#include "shell/settings_commands.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

const std::vector<double> schedule = {12, 24, 36, 48, 60, 72};

// Four animals that all fit; animal 2 has a censored replicate, so the solver runs for it.
std::unique_ptr<Session> study() {
    auto s = DatasetBuilder()
        .loq(20)
        .mrl(30)
        .cv_method(0.1)
        .times(schedule)
        .concs({560, 300, 150, 85, 45, 26})
        .concs({900, 520, 260, 140, 70, 12})
        .concs({410, 230, 120, 66, 36, 21})
        .concs({700, 380, 200, 110, 58, 31})
        .session();
    // The withdrawal time is searched for up to tmax, so 150 leaves room beyond the last sample at
    // 72.
    s->settings.tmax = 150;
    return s;
}

int count(const std::vector<std::string>& texts, const std::function<bool(const std::string&)>& pred) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), pred));
}
// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST(RunSclr, RefusesWithTheFirstFailingCheck) {
    struct Case {
        const char* name;
        std::function<void(Dataset&)> spoil;
        std::string message;
    };
    // The first five cases spoil one field each, and the last two spoil two fields to fix the
    // order of the checks: the LOQ and the CV are both reported before the MRL. Zero and negative
    // values are refused alike.
    const std::vector<Case> cases = {
        {"no animals", [](Dataset& d) { d.ntot = 0; }, "select a data file!!!"},
        {"no LOQ", [](Dataset& d) { d.loq = 0; }, "set a detection limit!!!"},
        {"no CV for single data", [](Dataset& d) { d.cv_method = -1; }, "set a CV-method!!!"},
        {"no MRL", [](Dataset& d) { d.mrl = 0; }, "set an MRL!!!"},
        {"no first mean", [](Dataset& d) { d.conc_mean(1, 1) = 0; }, "select a data file!!!"},
        {"LOQ before MRL", [](Dataset& d) { d.loq = -1; d.mrl = 0; }, "set a detection limit!!!"},
        {"CV before MRL", [](Dataset& d) { d.cv_method = 0; d.mrl = -2; }, "set a CV-method!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = study();
        // Texts of an earlier result are planted to show that a refusal clears them.
        s->shell.wt_text = "12.5";
        s->shell.method_text = "TTSC";
        c.spoil(s->dataset);
        ScriptedUi ui;
        sclr_command(*s, ui);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].title, "program-message");
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        EXPECT_EQ(s->shell.wt_text, "");
        EXPECT_EQ(s->shell.method_text, "");
        // The refusal comes before any fitting, so the fits are still marked as not current and no
        // status text was shown.
        EXPECT_EQ(s->sclr.sclr_fitted, -1);
        EXPECT_EQ(s->shell.plot_ready, 0);
        EXPECT_TRUE(ui.status_texts().empty());
    }
}

TEST(RunSclr, ACvIsNotNeededForReplicatedData) {
    // The CV of -1 would stop single data. Here two replicates per sample supply the analytical
    // variance instead.
    auto s = DatasetBuilder()
                 .loq(20)
                 .mrl(30)
                 .cv_method(-1)
                 .animal({{12, {560, 540}}, {24, {300, 320}}, {36, {150, 140}}, {48, {85, 90}}})
                 .animal({{12, {900, 880}}, {24, {520, 500}}, {36, {240, 260}}, {48, {110, 100}}})
                 .animal({{12, {410, 420}}, {24, {200, 190}}, {36, {120, 125}}, {48, {60, 63}}})
                 .session();
    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->shell.method_text, "SCLR");
}

TEST(RunSclr, EndsWithTheMethodTextAndAPlotToDraw) {
    auto s = study();
    ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->shell.method_text, "SCLR");
    EXPECT_EQ(s->shell.plot_ready, 1);
    EXPECT_EQ(s->sclr.sclr_fitted, 1);
    EXPECT_EQ(s->sclr.sclr_ok, 1);
    EXPECT_EQ(s->sclr.n_used, 4);
    EXPECT_GT(s->settings.wt_result, 0);
    EXPECT_EQ(s->shell.wt_text, format_3(s->settings.wt_result));
    const auto status = ui.status_texts();
    // The text ends in a blank, which belongs to the match. The boxes are emptied at the end, so
    // it has to be looked for among all the recorded texts.
    EXPECT_NE(std::find(status.begin(), status.end(), "done fitting!!!! "), status.end());
    EXPECT_EQ(ui.last_status(), "");
    EXPECT_EQ(ui.last_progress(), "");
}

TEST(RunSclr, FitsOnceAndAgainOnlyAfterTheLoqCommand) {
    auto s = study();
    ScriptedUi first;
    sclr_command(*s, first);
    // Animal 2 has the censored replicate, so its slope comes from the solver and not straight
    // from the least-squares line.
    const double slope2 = s->sclr.sclr_slope(2);
    const auto fitting = [](const std::string& t) { return starts_with(t, "fitting animal: "); };
    ASSERT_EQ(count(first.status_texts(), [](const std::string& t) { return t == "done fitting!!!! "; }), 1);
    ASSERT_GT(count(first.status_texts(), fitting), 0);

    // Changing the MRL, the tank size or the confidence reuses the fits.
    s->dataset.mrl = 20;
    s->settings.animals_per_tank = 2;
    choose_confidence(*s, Confidence::p99);
    ScriptedUi second;
    sclr_command(*s, second);
    EXPECT_EQ(count(second.status_texts(), fitting), 0);
    EXPECT_EQ(count(second.status_texts(), [](const std::string& t) { return t == "done fitting!!!! "; }), 0);
    EXPECT_EQ(s->sclr.sclr_slope(2), slope2);
    EXPECT_GT(count(second.status_texts(), [](const std::string& t) { return starts_with(t, "calculating"); }), 0)
        << "the tolerance stage runs again with the new settings";

    // The LOQ command (answered with the same LOQ) marks the fits as stale.
    ScriptedUi loq;
    // The answer must be queued before set_loq asks for it.
    loq.answer("20");
    set_loq(*s, loq);
    ScriptedUi third;
    sclr_command(*s, third);
    EXPECT_GT(count(third.status_texts(), fitting), 0);
    // Exact equality is intended: the refit starts from the same data and LOQ, so it must repeat
    // the same arithmetic.
    EXPECT_EQ(s->sclr.sclr_slope(2), slope2);
}

TEST(RunSclr, RecountsTheExcludedAnimalsWhenAnotherMethodClearedTheCount) {
    auto s = study();
    // Animal 3 rises and is excluded.
    for (int i = 1; i <= 6; ++i) s->dataset.sample_conc(3, i, 1) = 30.0 * i;
    // The samples were changed after the session was built, so the values derived from them have
    // to be worked out again before the command runs.
    compute_derived_fields(s->dataset);
    ScriptedUi first;
    sclr_command(*s, first);
    ASSERT_EQ(s->sclr.n_excluded, 1);
    ASSERT_EQ(first.messages().size(), 1u);

    s->sclr.n_excluded = 0;  // as TTSC, TSC and SCPM leave it
    s->sclr.sclr_ok = -1;
    ScriptedUi second;
    sclr_command(*s, second);
    // The count is rebuilt from the stored slopes, where 0 marks an excluded animal. That gives 4
    // - 1 = 3 used animals although the counter had been set to 0.
    EXPECT_EQ(s->sclr.n_excluded, 1);
    EXPECT_EQ(s->sclr.n_used, 3);
    EXPECT_EQ(s->sclr.sclr_ok, 1);
    EXPECT_TRUE(second.messages().empty()) << "reused fits show no exclusion messages";
}

TEST(RunSclr, AReadOfTheFileStartsTheFitsAfresh) {
    auto s = std::make_unique<Session>();
    ScriptedUi ui;
    // CLEARANCE_EXAMPLES must expand to a string literal, because it is joined with the literal
    // next to it.
    open_dataset_file(*s, ui, CLEARANCE_EXAMPLES "/single_below_loq.zev", "single_below_loq.zev");
    ASSERT_GT(s->dataset.ntot, 0);
    sclr_command(*s, ui);
    ASSERT_EQ(s->sclr.sclr_fitted, 1);
    open_dataset_file(*s, ui, CLEARANCE_EXAMPLES "/single_below_loq.zev", "single_below_loq.zev");
    // Reading the same file again still discards the fits, as nothing compares the old data with
    // the new. The numbers are cleared along with the flags.
    EXPECT_EQ(s->sclr.sclr_fitted, -1);
    EXPECT_EQ(s->sclr.sclr_ok, -1);
    EXPECT_EQ(s->sclr.sclr_c0(1), 0);
}

TEST(RunSclr, ExampleStudiesGiveAWithdrawalTimeWithItsTable) {
    for (const char* name : {"single_below_loq.zev", "duplicate.zev", "triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(name);
        auto s = std::make_unique<Session>();
        ScriptedUi ui;
        ASSERT_TRUE(open_dataset_file(*s, ui, std::string(CLEARANCE_EXAMPLES "/") + name, name).ok);
        // Drops whatever opening the file recorded, so that only the command's own texts remain.
        ui.clear();
        sclr_command(*s, ui);
        EXPECT_EQ(s->shell.method_text, "SCLR");
        EXPECT_EQ(s->sclr.sclr_ok, 1);
        EXPECT_GT(s->settings.wt_result, 0);
        EXPECT_LT(s->settings.wt_result, s->settings.tmax);
        EXPECT_EQ(s->sclr.sclr_table_rows, 41);
        // The withdrawal time is where the tolerance concentration reaches the MRL: row 21.
        EXPECT_LE(s->sclr.sclr_table_total(21), s->dataset.mrl);
        // Rows are 0.1 apart, so row 20 is the last step before the withdrawal time. Together the
        // two checks show that row 21 is the first at or below the MRL.
        EXPECT_GT(s->sclr.sclr_table_total(20), s->dataset.mrl);
        for (int a = 1; a <= s->dataset.ntot; ++a) {
            // Excluded animals carry slope 0 and would fail the bounds checked below.
            if (s->sclr.sclr_slope(a) == 0) continue;
            EXPECT_GE(s->sclr.sclr_slope(a), 0.001);
            EXPECT_GT(s->sclr.sclr_c0(a), 0);
        }
    }
}

}  // namespace
}  // namespace clearance
