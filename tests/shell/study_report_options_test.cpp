/*
 * Checks the questions put before a study report is made, and how the units known for a file reach
 * the session that opens it. The scripted answers must be used up exactly: one too few fails
 * inside ScriptedUi, one too many shows in unanswered().
 */
#include <gtest/gtest.h>

#include "shell/file_commands.h"
#include "shell/study_report_commands.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

TEST(StudyReportOptions, TheUnitIsAskedOnlyWhenNotKnownAndAWrongAnswerAgain) {
    // Shared by the rows, so a unit answered in one must not be stored here, or the next row would
    // not be asked for it.
    const auto s = DatasetBuilder().times({12, 24, 36}).concs({9, 5, 2}).concs({8, 4, 1}).session();
    struct Case {
        std::vector<std::string> answers;
        std::optional<StudyTimeUnit> unit;
        std::optional<double> interval;
        std::vector<std::string> messages;
    };
    // In the last row "days" is refused, "hours" taken, "0" and "x" refused and "8" taken: five
    // answers, three messages.
    const std::vector<Case> cases = {
        {{"hours", ""}, StudyTimeUnit::hours, std::nullopt, {}},
        {{"milkings", "12"}, StudyTimeUnit::milkings, 12.0, {}},
        {{"not recorded", "12,5"}, std::nullopt, 12.5, {}},
        {{"days", "hours", "0", "x", "8"}, StudyTimeUnit::hours, 8.0,
         {"answer hours, milkings or not recorded!!!", "hours between milkings must be >0!!!",
          "hours between milkings must be >0!!!"}},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        for (const auto& a : c.answers) ui.answer(a);
        const std::optional<StudyReportOptions> o = ask_study_report_options(*s, ui);
        ASSERT_TRUE(o) << c.answers[0];
        EXPECT_EQ(o->time_unit, c.unit) << c.answers[0];
        EXPECT_EQ(o->milking_interval, c.interval) << c.answers[0];
        EXPECT_EQ(ui.message_texts(), c.messages) << c.answers[0];
        EXPECT_EQ(ui.unanswered(), 0u);
    }
    // Cancel of the unit question makes no report.
    ScriptedUi cancel;
    cancel.answer("");
    EXPECT_FALSE(ask_study_report_options(*s, cancel));

    // A unit the session knows (from the entry dialogs, an import) is not asked again.
    auto known = DatasetBuilder().times({1, 2, 3}).concs({9, 5, 2}).concs({8, 4, 1}).session();
    known->units.time = StudyTimeUnit::milkings;
    ScriptedUi only_interval;
    // Were the unit asked, it would take this empty answer as a cancel and no options would come
    // back.
    only_interval.answer("");
    const auto o = ask_study_report_options(*known, only_interval);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->time_unit);
    EXPECT_EQ(only_interval.unanswered(), 0u);
}

// Opening a file takes the units this run knows of it, and a file it knows nothing of has none.
TEST(StudyReportOptions, AFileOpenedAgainKeepsTheUnitItWasWrittenWith) {
    auto s = std::make_unique<Session>();
    ScriptedUi ui;
    const std::string path = std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev";
    ASSERT_TRUE(open_dataset_file(*s, ui, path, "duplicate.zev").ok);
    EXPECT_EQ(s->units.time, StudyTimeUnit::not_recorded);
    // Keyed by the path that opening the file left in the dataset.
    s->units_of_files[s->dataset.data_path] = DataUnits{StudyTimeUnit::hours, "µg/kg"};
    ASSERT_TRUE(open_dataset_file(*s, ui, path, "duplicate.zev").ok);
    EXPECT_EQ(s->units.time, StudyTimeUnit::hours);
    EXPECT_EQ(s->units.concentration, "µg/kg");
    ASSERT_TRUE(open_dataset_file(*s, ui, std::string(CLEARANCE_EXAMPLES) + "/single_below_loq.zev", "s.zev").ok);
    // The hours of the file opened before must not carry over.
    EXPECT_EQ(s->units.time, StudyTimeUnit::not_recorded);
}

}  // namespace
}  // namespace clearance
