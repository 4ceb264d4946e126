/*
 * Drives the total analysis through the whole application and checks the table it leaves, then
 * checks how single result values become cell texts. The first test goes from the start window to
 * the main window, runs the analysis on a small dataset and follows the switch to the overview and
 * back. The second needs no analysis: it writes values straight into the session's total table and
 * opens the window on them. Both read the grid through one helper, and the session is what
 * connects analysis and window.
 */
#include "gui/overview_window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "gui/application.h"
#include "gui_test_support.h"
#include "methods/total_analysis.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// A cell without an item reads as an empty string, so a check against "" passes both for a missing
// item and for an item with no text.
QString cell(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* item = g->item(r, c);
    return item ? item->text() : QString();
}

TEST(Overview, TotalAnalysisReplacesTheMainWindowUntilReturn) {
    ScriptedUi ui;
    ui.answer_defaults();
    Application app(&ui);
    app.open_start_window();
    app.continue_to_main();
    Session& s = app.session();
    DatasetBuilder()
        .loq(1)
        .mrl(5)
        .cv_method(0.1)
        .name("study.zev")
        .header("E-17", "1 June 2024", "cow")
        .times({10, 25, 40, 50, 60})
        .concs({300, 60, 9, 2, 1.2})
        .concs({450, 90, 14, 3, 1.5})
        .concs({250, 40, 6, 1.5, 1.1})
        .concs({380, 70, 12, 2.5, 1.3})
        .build_into(s.dataset);
    s.settings.tmax = 80;
    s.settings.scale_cmax = 4;
    s.shell.plot_ready = 1;

    app.main_window()->action("tota")->trigger();
    settle();
    ASSERT_EQ(s.shell.total_done, 1);
    OverviewWindow* ov = app.overview_window();
    ASSERT_NE(ov, nullptr);
    EXPECT_TRUE(ov->isVisible());
    EXPECT_FALSE(app.main_window()->isVisible());
    EXPECT_EQ(ov->windowTitle(), "Overview");

    const QTableWidget* g = ov->grid();
    EXPECT_EQ(g->rowCount(), 7);
    EXPECT_EQ(g->columnCount(), 5);
    const QStringList head{"method", "SCLR", "TSC", "SCPM", "TTSC"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(cell(g, 0, c), head[c]);
    const QStringList rows{"", "lognormal+mono", "lognormal", "normal", "normal+mono"};
    // Row 0 holds the column heads as ordinary cells, so the method rows start at 1 and the first
    // entry of rows is only a placeholder.
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(cell(g, r, 0), rows[r]);
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(cell(g, r, c).toStdString(), total_cell_text(s.total.at(r, c), s.scpm.scpm_last_unsafe_time))
                << r << "," << c;
    }
    for (int c = 0; c < 5; ++c) EXPECT_EQ(cell(g, 5, c), "") << "row 5 stays empty";
    EXPECT_EQ(cell(g, 6, 0), "used no anim");
    EXPECT_EQ(cell(g, 6, 2), "4");
    EXPECT_EQ(ov->box("Text1")->text(), "study.zev");
    // The table belongs to one confidence level, and says which.
    ASSERT_NE(ov->findChild<QLabel*>("confidence"), nullptr);
    EXPECT_EQ(ov->findChild<QLabel*>("confidence")->text(), "confidence: 95%");
    EXPECT_EQ(ov->box("Text6")->text(), "E-17");
    // The boxes put a blank before a positive number and drop the zero before the point: 0.1 reads
    // " .1". The grid's numbers have no such blank.
    EXPECT_EQ(ov->box("Text2")->text(), " 1");
    EXPECT_EQ(ov->box("Text3")->text(), " 5");
    EXPECT_EQ(ov->box("Text4")->text(), " 80");
    EXPECT_EQ(ov->box("Text9")->text(), " .1");
    EXPECT_EQ(ov->action("print_ov2")->text(), "Print Total Analysis");
    clearance::testing::save_screenshot(*ov, "overview_window");

    ov->action("ret3")->trigger();
    settle();
    EXPECT_FALSE(ov->isVisible());
    EXPECT_TRUE(app.main_window()->isVisible());
    EXPECT_EQ(s.shell.method_text, "") << "the main window opens from its design-time state";
    EXPECT_EQ(s.shell.total_done, 1) << "the table stays valid";
}

TEST(Overview, CellTextsOfTheCodes) {
    ScriptedUi ui;
    Session s;
    // Some values are codes, not hours: 9999, 9998, 9991, 0 and -1 each have their own text, while
    // 12 and 0.25 are printed as numbers.
    s.total.at(1, 1) = 9999;
    s.total.at(1, 2) = 9998;
    s.total.at(1, 3) = 9991;
    s.total.at(1, 4) = 0;
    s.total.at(2, 1) = 12;
    s.total.at(2, 2) = 0.25;
    s.total.at(2, 3) = -1;
    // The text for 9991 takes its number from here, hence ">48" below.
    s.scpm.scpm_last_unsafe_time = 48;
    OverviewWindow w(s, ui);
    w.open_overview();
    const QTableWidget* g = w.grid();
    EXPECT_EQ(cell(g, 1, 1), ">TMAX");
    EXPECT_EQ(cell(g, 1, 2), "WT infinit");
    EXPECT_EQ(cell(g, 1, 3), ">48");
    EXPECT_EQ(cell(g, 1, 4), "*******");
    EXPECT_EQ(cell(g, 2, 1), "12.");
    EXPECT_EQ(cell(g, 2, 2), ".25");
    EXPECT_EQ(cell(g, 2, 3), "");
}

}  // namespace
}  // namespace clearance::gui
