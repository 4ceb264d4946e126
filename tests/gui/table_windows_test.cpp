/*
 * Opens the T(T)SC list, the pre-processed data grid and the regression results over small
 * hand-built sessions and compares the cells with values that can be worked out by hand. Each show
 * function fills its window from the session and returns it, and calling it again for the same
 * owner gives back the same window, refilled. Results and settings therefore have to be in the
 * session before the call. The tests then use the windows' own buttons and actions to page, print
 * and return, with a ScriptedUi collecting messages and a TextSink taking the printed pages.
 */
#include <QHeaderView>
#include <QMenuBar>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

#include "gui/preprocessed_window.h"
#include "gui/regression_window.h"
#include "gui/twips.h"
#include "gui/wt_list_window.h"
#include "gui_test_support.h"
#include "reports/text_sink.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// Stands in for the main window: the owner the table windows return to.
struct Owner {
    QWidget window;
    Owner() {
        window.setObjectName("results");
        window.resize(200, 100);
        window.show();
    }
};

// Builds a session whose readings are pairs of hour and concentrations. Two details matter to the
// grid test: animal 1 ends at 0.004, below the limit of quantification of 0.01, and animal 2 has
// no reading at 24 h. Every series falls from one milking to the next, so monotonic regression has
// nothing to change.
std::unique_ptr<Session> four_animals() {
    return DatasetBuilder()
        .loq(0.01)
        .mrl(0.1)
        .name("study.zev")
        .header("E-17", "1 June 2024", "cow")
        .animal({{12, {5.2}}, {24, {2.1}}, {36, {0.6}}, {48, {0.004}}})
        .animal({{12, {6.4}}, {36, {1.5}}, {48, {0.2}}})
        .animal({{12, {4.1}}, {24, {3.3}}, {36, {1}}, {48, {0.05}}})
        .animal({{12, {7.7}}, {24, {2.8}}, {36, {0.9}}, {48, {0.02}}})
        .session();
}

// Writes entries 1 to n, counted from 1, so that each value tells its position: entry k has
// concentration k/100 and percentage 100 - k/2. Entry 109, for example, reads 1.09 and 45.5.
void fill_ttsc_list(Session& s, int n) {
    s.ttsc.n_test_conc = n;
    for (int k = 1; k <= n; ++k) {
        s.ttsc.test_conc(k) = 0.01 * k;
        s.ttsc.wt_raw(k) = 100 - 0.5 * k;
        s.ttsc.wt_mono(k) = 100 - 0.5 * k;
    }
}

TEST(WtListWindow, PagesThroughOneHundredTwentyEntries) {
    Owner owner;
    auto s = four_animals();
    fill_ttsc_list(*s, 120);
    ScriptedUi ui;
    TextSink printer;
    WtListWindow* w = show_wt_list(*s, ui, &owner.window, &printer);
    ASSERT_NE(w, nullptr);
    settle();

    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), "wtlist");
    EXPECT_EQ(w->windowTitle(), "Tabular representation of T(T)SC outcome");
    // The designed layout is the least the window gets: columns only grow for what they hold.
    EXPECT_GE(w->centralWidget()->width(), px(9435));
    // Top and height must match the design exactly, while left and width are only lower bounds,
    // because wider columns push the ones after them to the right.
    const QRect designed = twips_rect(2400, 360, 615, 5700);
    const QRect list4 = w->list(4)->geometry();
    EXPECT_EQ(list4.top(), designed.top());
    EXPECT_EQ(list4.height(), designed.height());
    EXPECT_GE(list4.left(), designed.left());
    EXPECT_GE(list4.width(), designed.width());
    EXPECT_GT(list4.left(), w->list(3)->geometry().right());
    EXPECT_EQ(w->findChild<QLabel*>("Label6")->text(), "MWT");
    EXPECT_EQ(w->action("print_wt")->text(), "print");
    EXPECT_EQ(w->action("return_wt")->text(), "return");
    QPushButton* next = w->button("Command1");
    QPushButton* prev = w->button("Command2");
    EXPECT_EQ(next->text(), "Next");
    EXPECT_EQ(prev->text(), "prev");
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(prev->isVisible());
    // The twelve lists form four groups of three, each group 27 rows deep, so a page holds 4 * 27
    // = 108 entries and 120 entries fill the first page completely.
    for (int n = 1; n <= 12; ++n) {
        EXPECT_TRUE(w->list(n)->isVisible()) << n;
        EXPECT_EQ(w->list(n)->count(), 27) << n;
    }
    EXPECT_EQ(w->list(1)->item(0)->text(), ".01");
    EXPECT_EQ(w->list(2)->item(0)->text(), "99.5");
    // The last row of the last group is entry 108, and 100 - 0.5 * 108 = 46. Numbers are shown
    // without a leading zero, and whole ones keep a trailing point.
    EXPECT_EQ(w->list(12)->item(26)->text(), "46.");
    // A page fits its lists: the last row is inside the visible part of the list.
    const QRect last = w->list(1)->visualItemRect(w->list(1)->item(26));
    EXPECT_LE(last.bottom(), w->list(1)->viewport()->height());
    save_screenshot(*w, "wt_list_window");

    QTest::mouseClick(next, Qt::LeftButton);
    settle();
    EXPECT_TRUE(prev->isVisible());
    // Page 2 holds the remaining 120 - 108 = 12 entries, starting with entry 109. They all fit the
    // first group, so list 4 must be emptied and not keep its rows from page 1.
    EXPECT_EQ(w->list(1)->count(), 12);
    EXPECT_EQ(w->list(1)->item(0)->text(), "1.09");
    EXPECT_EQ(w->list(4)->count(), 0);

    QTest::mouseClick(prev, Qt::LeftButton);
    settle();
    EXPECT_FALSE(prev->isVisible());
    EXPECT_EQ(w->list(1)->item(0)->text(), ".01");

    w->action("print_wt")->trigger();
    EXPECT_EQ(printer.documents(), 1);
    // Printing covers the whole list in one document, whatever page is on screen, and divides it
    // into its own pages: three on paper against two in the window.
    EXPECT_NE(printer.text().find("page  3 of 3"), std::string::npos);

    // Opening again shows page 1 of the same window.
    QTest::mouseClick(next, Qt::LeftButton);
    // The window was left on page 2 just before, so the 27 rows below show that reopening went
    // back to the first page.
    EXPECT_EQ(show_wt_list(*s, ui, &owner.window, &printer), w);
    EXPECT_EQ(w->list(1)->count(), 27);
    EXPECT_FALSE(prev->isVisible());

    w->action("return_wt")->trigger();
    settle();
    EXPECT_FALSE(w->isVisible());
}

TEST(WtListWindow, ThirtyEntriesShowTwoGroupsWithoutNext) {
    Owner owner;
    auto s = four_animals();
    fill_ttsc_list(*s, 30);
    ScriptedUi ui;
    WtListWindow* w = show_wt_list(*s, ui, &owner.window, nullptr);
    settle();
    // 30 entries are 27 in the first group and 3 in the second, so lists 1 to 6 show and the other
    // six stay hidden. One page is enough, hence no Next button.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(w->list(n)->isVisible(), n <= 6) << n;
    EXPECT_EQ(w->list(4)->count(), 3);
    EXPECT_FALSE(w->button("Command1")->isVisible());
    EXPECT_FALSE(w->action("print_wt")->isEnabled()) << "no printer to print on";
    w->close();
}

TEST(WtListWindow, PrintRefusesWithoutDatasetAndPrintsNothingForAnEmptyList) {
    Owner owner;
    // A bare session holds no dataset. The window still opens, and the refusal comes only when
    // printing is asked for.
    auto s = std::make_unique<Session>();
    ScriptedUi ui;
    TextSink printer;
    WtListWindow* w = show_wt_list(*s, ui, &owner.window, &printer);
    w->action("print_wt")->trigger();
    ASSERT_EQ(ui.message_texts().size(), 1u);
    EXPECT_EQ(ui.message_texts()[0], "select a data file!!!");
    EXPECT_EQ(printer.documents(), 0);

    auto with_data = four_animals();
    // A second ScriptedUi starts with no messages, so the refusal above cannot be mistaken for one
    // here. The printer is shared, and its count must still be 0 after both attempts.
    ScriptedUi ui2;
    WtListWindow* w2 = show_wt_list(*with_data, ui2, nullptr, &printer);
    w2->action("print_wt")->trigger();
    EXPECT_TRUE(ui2.message_texts().empty());
    EXPECT_EQ(printer.documents(), 0) << "no page before any TTSC run";
    w2->close();
    w->close();
}

TEST(PreprocessedWindow, ShowsTheGridAndReturnsToTheMainWindow) {
    Owner owner;
    auto s = four_animals();
    // Set before opening, because the caption in Text2 is made up when the window is shown.
    s->controls.monotonic_checked = true;
    ScriptedUi ui;
    PreprocessedWindow* w = show_preprocessed_data(*s, ui, &owner.window);
    ASSERT_NE(w, nullptr);
    settle();

    EXPECT_TRUE(ui.message_texts().empty());
    EXPECT_EQ(w->objectName(), "mon");
    EXPECT_EQ(w->windowTitle(), "ZEV Data after Pre-processing Window ");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->box("Text1")->text(), "DATA-SET:  study.zev");
    EXPECT_EQ(w->box("Text2")->text(), "pre-processing: censoring+monotonic regression");
    EXPECT_EQ(w->action("Back")->text(), "Return");

    CellGrid* g = w->grid();
    EXPECT_EQ(g->geometry(), twips_rect(0, 360, 9435, 5445));
    // Row 0 and column 0 hold the captions, so text(r, c) is milking r of animal c, with row 1 at
    // 12 h and row 4 at 48 h.
    EXPECT_EQ(g->text(0, 0), "Time:");
    EXPECT_EQ(g->text(0, 50), "50");
    EXPECT_EQ(g->text(2, 0), "24");
    EXPECT_EQ(g->text(1, 1), "5.2");
    // The reading was 0.004, and censoring has raised it to the limit of quantification.
    EXPECT_EQ(g->text(4, 1), ".01");
    EXPECT_EQ(g->text(2, 2), "") << "animal 2 missed the milking at 24 h";
    // This is animal 2's second reading but stands in row 3, since rows follow the milking time
    // and not the count of readings.
    EXPECT_EQ(g->text(3, 2), "1.5");
    EXPECT_EQ(g->text(1, 5), "");
    EXPECT_EQ(g->columnWidth(0), px(800));
    EXPECT_EQ(g->verticalHeader()->width(), px(1000));
    save_screenshot(*w, "preprocessed_window");

    // Unticking "monotonic" changes the caption at the next opening.
    s->controls.monotonic_checked = false;
    EXPECT_EQ(show_preprocessed_data(*s, ui, &owner.window), w);
    EXPECT_EQ(w->box("Text2")->text(), "pre-processing: censoring");

    // Hidden first, so that finding it visible afterwards proves that Back brings the owner up
    // again.
    owner.window.hide();
    w->action("Back")->trigger();
    settle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(owner.window.isVisible());
}

TEST(PreprocessedWindow, RefusedWithoutAUsableLimitOfQuantification) {
    Owner owner;
    auto s = four_animals();
    // A limit of 0 is refused: the call gives null and one message, and leaves no window behind
    // under the owner.
    s->dataset.loq = 0;
    ScriptedUi ui;
    EXPECT_EQ(show_preprocessed_data(*s, ui, &owner.window), nullptr);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "set a detection limit!!!");
    EXPECT_EQ(ui.messages()[0].title, "program-message");
    EXPECT_EQ(owner.window.findChild<PreprocessedWindow*>(), nullptr);
}

TEST(RegressionWindow, ShowsTheSclrAndScpmParameters) {
    Owner owner;
    auto s = four_animals();
    // The values differ by animal so that a swapped row or column shows up: animal 1 gets 1.5 + 1
    // = 2.5 in row 1, and animal 4 gets -0.125 * 4 = -.5 in row 2.
    for (int a = 1; a <= 4; ++a) {
        s->sclr.sclr_c0(a) = 1.5 + a;
        s->sclr.sclr_slope(a) = -0.125 * a;
        s->sclr.sclr_ln_s(a) = -1;
    }
    s->scpm.n_scpm_times = 4;
    for (int k = 1; k <= 4; ++k) {
        s->scpm.scpm_n_at_time(k) = 4;
        // Means are stored as logarithms and shown converted back, so ln(8 / 1) at the first
        // milking appears as 8.
        s->scpm.scpm_ln_mean(k) = std::log(8.0 / k);
        s->scpm.scpm_sd_ln(k) = 0.5;
    }
    // Overwrites ln(8 / 3) with exactly 0. The grid takes that as no value and leaves the cell
    // blank, although the exponential of 0 would be 1.
    s->scpm.scpm_ln_mean(3) = 0;
    RegressionWindow* w = show_regression_results(*s, &owner.window);
    ASSERT_NE(w, nullptr);
    settle();

    EXPECT_EQ(w->objectName(), "Regresult");
    EXPECT_EQ(w->windowTitle(), "ZEV Regression Results Window");
    EXPECT_EQ(w->label("Label1")->text(), "Regression Results SCLR");
    EXPECT_EQ(w->label("Label2")->text(), "Regression Results SCPM");
    EXPECT_EQ(w->action("Back")->text(), "Return");
    EXPECT_EQ(w->scpm_grid()->geometry(), twips_rect(-30, 3300, 9435, 2745));

    CellGrid* g1 = w->sclr_grid();
    EXPECT_EQ(g1->text(0, 0), "animal");
    EXPECT_EQ(g1->text(2, 0), "LK");
    EXPECT_EQ(g1->text(0, 12), "12");
    EXPECT_EQ(g1->text(1, 1), "2.5");
    EXPECT_EQ(g1->text(2, 4), "-.5");
    EXPECT_EQ(g1->text(3, 2), "-1.");
    EXPECT_EQ(g1->text(1, 5), "");
    CellGrid* g2 = w->scpm_grid();
    EXPECT_EQ(g2->text(0, 0), "milking");
    EXPECT_EQ(g2->text(1, 0), "Cmean");
    EXPECT_EQ(g2->text(1, 1), "8.");
    EXPECT_EQ(g2->text(1, 3), "") << "a mean log of exactly 0";
    EXPECT_EQ(g2->text(2, 1), "-.693");
    save_screenshot(*w, "regression_window");

    // Opening again while the window is still up must return the same window and not a second one.
    EXPECT_EQ(show_regression_results(*s, &owner.window), w);
    w->action("Back")->trigger();
    settle();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace clearance::gui
