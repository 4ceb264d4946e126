/*
 * Checks the sensitivity page of the study report, which shows the withdrawal time table under
 * another choice together with its differences from the base run. Both tests build sessions in
 * memory, pass them to study_sensitivity_page through a StudyReportInput and search the rendered
 * text for the wanted pieces. The input holds plain pointers, so the sessions must outlive the
 * building of the page.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reports/study_report.h"
#include "reports/text_sink.h"
#include "support/dataset_builder.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;

std::string text_of(const PrintDocument& d) { return render_text(d); }

// The table under another choice, cell by cell against the one of the report.
TEST(StudySensitivity, EachCellShowsItsTimeAndWhatMoved) {
    auto base = DatasetBuilder().times({12, 24, 36}).concs({9, 5, 2}).concs({8, 4, 1}).session();
    base->shell.total_done = 1;
    for (int row = 1; row <= 4; ++row) {
        base->total.at(row, 1) = 216.2;
        base->total.at(row, 2) = 163.409;
        base->total.at(row, 3) = total_code_scpm_unsafe;
        base->total.at(row, 4) = 164.689;
    }
    base->scpm.scpm_last_unsafe_time = 120;
    // Copied after the table and the last unsafe time are set, so the two runs differ in just the
    // three cells changed below, and the unsafe code still prints as >120.
    auto other = std::make_unique<Session>(*base);
    other->total.at(1, 1) = 212.1;              // shorter
    other->total.at(2, 2) = 163.9;              // longer
    other->total.at(3, 1) = total_code_beyond_tmax;  // a time became a code
    StudyReportInput in;
    in.loaded = base.get();
    in.total_run = base.get();
    in.units.time = StudyTimeUnit::hours;
    in.sensitivity.push_back({"SCPM and SCLR fits: classic", other.get(), ""});
    // A choice that could not be run has no session but a reason, which the page prints after "Not
    // run:".
    in.sensitivity.push_back({"tolerance factor: exact", nullptr, "the factor refused"});
    in.deviances_known = true;
    in.fit_shortfalls.push_back({4, 3.25, -2.796});
    const std::string t = text_of(study_sensitivity_page(in));
    // Differences are other minus base: 212.1 - 216.2 = -4.1 and 163.9 - 163.409 = +0.491. A time
    // that became a code has no numeric difference and reads "changed". The shortfall is 3.25 -
    // (-2.796) = 6.046, shown as 6.05.
    for (const char* part :
         {"    lognorm+mono         212.1     163.409        >120     164.689\n",
          "      difference          -4.1        same        same        same\n",
          "    lognorm              216.2       163.9        >120     164.689\n",
          "      difference          same      +0.491        same        same\n",
          "    normal               >TMAX     163.409        >120     164.689\n",
          "      difference       changed        same        same        same\n", "This choice moves the table.",
          "Not run: the factor refused", "animal  4: classic deviance 3.25, at the maximum -2.796 (6.05 short)"})
        EXPECT_NE(t.find(part), std::string::npos) << part << "\n" << t;
}

TEST(StudySensitivity, WithoutDeviancesTheShortfallIsNotClaimed) {
    auto base = DatasetBuilder().times({12, 24, 36}).concs({9, 5, 2}).concs({8, 4, 1}).session();
    base->shell.total_done = 1;
    StudyReportInput in;
    in.loaded = base.get();
    in.total_run = base.get();
    // The base run stands in as its own alternative, so no cell can differ.
    in.sensitivity.push_back({"SCPM and SCLR fits: classic", base.get(), ""});
    const std::string t = text_of(study_sensitivity_page(in));
    EXPECT_NE(t.find("This choice moves nothing in the table."), std::string::npos) << t;
    EXPECT_NE(t.find("record no deviance"), std::string::npos) << t;
    EXPECT_EQ(t.find("short of the maximum:"), std::string::npos);
}

}  // namespace
}  // namespace clearance
