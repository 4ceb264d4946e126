/*
 * Drives the report preview window over a session filled with a small generated study and checks
 * page turning, enabled menu items, scrolling and closing. The fixture runs an analysis command on
 * the session, takes the preview from its result and hands that to a new window; the tests then
 * trigger the window's actions and read back the page behind the picture. Expected lines are built
 * afresh from the same session, so they match only while it is unchanged since the page was drawn.
 * The last test goes through the main window's menu instead, including the refusals that leave no
 * window open.
 */
#include "gui/report_window.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <algorithm>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include "gui/main_window.h"
#include "gui_test_support.h"
#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/ttsc.h"
#include "reports/analysis_report.h"
#include "reports/text_sink.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"
#include "support/shown_result.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// Four animals sampled at 10, 25, 40 and 50 declining below the MRL of 5; more animals make a
// longer regression list.
void build_study(Session& s, int animals = 4) {
    DatasetBuilder b;
    b.loq(1).mrl(5).cv_method(0.1).header("97-013", "12 May 1997", "cow").name("study.zev").times({10, 25, 40, 50});
    const std::vector<std::vector<double>> series{
        {300, 60, 9, 2}, {450, 90, 14, 3}, {250, 40, 6, 1.5}, {380, 70, 12, 2.5}};
    for (int a = 0; a < animals; ++a) {
        // The four series repeat, and the integer division a / 4 raises the factor by 0.05 per
        // group of four, so the first four animals keep the table's values. For a = 5 the second
        // series is scaled by 1.05 to 472.5, 94.5, 14.7 and 3.15. With 40 animals the factor ends
        // at 1.45 and the highest last value is 3 * 1.45 = 4.35, still below the MRL.
        std::vector<double> c = series[a % 4];
        for (double& v : c) v *= 1 + 0.05 * (a / 4);
        b.concs(c);
    }
    b.build_into(s.dataset);
    s.settings.tmax = 50;
    s.settings.scale_cmax = 4;
    s.shell.plot_ready = 1;
}

std::vector<std::string> lines_of(const PrintPage& page) { return render_page_lines(page); }

// True when a line begins with the label and holds nothing else but the value after the blanks
// that take it to its zone.
bool has_line(const std::vector<std::string>& lines, const std::string& label, const std::string& value) {
    for (const std::string& l : lines) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (l.rfind(label, 0) != 0) continue;
        const std::size_t start = l.find_first_not_of(' ', label.size());
        // The whole rest of the line is compared, so "lognormal" does not pass for "normal". A
        // line with only blanks after its label gives npos and never matches, not even an empty
        // value.
        if (start != std::string::npos && l.substr(start) == value) return true;
    }
    return false;
}

std::vector<std::string> expected_lines(const Session& s, ReportForm form) {
    const PrintDocument doc = build_analysis_report(s, form);
    // A form without pages yields no lines; the check also keeps front() from being called on an
    // empty list.
    return doc.empty() ? std::vector<std::string>{} : render_page_lines(doc.pages.front());
}

// True when some pixel of the picture differs from its background.
bool has_ink(const QImage& image) {
    // The bottom right corner serves as the reference colour, so the result is false exactly when
    // the picture has one single colour throughout.
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) return true;
    return false;
}

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ui_.answer_defaults(); }
    void TearDown() override {
        // The window has no parent, so the fixture must delete it, and does so while the session
        // it was built on still exists. Where Return has already destroyed it, the QPointer is
        // null and the delete does nothing.
        delete window_;
        settle();
    }

    void open(void (*method)(Session&, Ui&), int animals = 4) {
        // The order matters: the method needs the study's data, and the preview is taken from the
        // session the method has just updated.
        build_study(session_, animals);
        method(session_, ui_);
        const auto preview = preview_report(session_, ui_);
        ASSERT_TRUE(preview);
        window_ = new ReportWindow(session_);
        window_->open_report(*preview);
        settle();
    }

    bool enabled(const char* name) const { return window_->action(name)->isEnabled(); }

    Session session_;
    ScriptedUi ui_;
    QPointer<ReportWindow> window_;
};

TEST_F(ReportWindowTest, OpensOnPageOneWithItsMenus) {
    open(&ttsc_command);
    EXPECT_EQ(window_->windowTitle(), "ZEV Report Form");
    EXPECT_EQ(window_->objectName(), "report");
    QStringList captions, names;
    for (QAction* a : window_->menuBar()->actions()) {
        captions << a->text();
        names << a->objectName();
    }
    EXPECT_EQ(captions, QStringList({"Return", "NextPage", "Previous page"}));
    EXPECT_EQ(names, QStringList({"ret", "nextpage", "prev"}));
    EXPECT_TRUE(enabled("nextpage"));
    EXPECT_FALSE(enabled("prev"));
    EXPECT_EQ(window_->current_page(), 1);

    EXPECT_EQ(lines_of(window_->picture()->page()), expected_lines(session_, ReportForm::preview_page1));
    EXPECT_TRUE(has_ink(window_->picture()->image()));
    EXPECT_EQ(window_->picture()->image().pixelColor(0, 0), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(window_->picture()->objectName(), "Picture1");
    save_screenshot(*window_, "report_window_ttsc");
}

TEST_F(ReportWindowTest, NextPageAndPreviousPageTurnBetweenTheTwoPages) {
    open(&scpm_command);
    ASSERT_EQ(session_.shell.method_text, "SCPM");
    window_->action("nextpage")->trigger();
    EXPECT_EQ(window_->current_page(), 2);
    EXPECT_FALSE(enabled("nextpage"));
    EXPECT_TRUE(enabled("prev"));
    const auto page2 = lines_of(window_->picture()->page());
    EXPECT_EQ(page2, expected_lines(session_, ReportForm::preview_page2));
    // Must stay an ASSERT, since the next line reads the first element.
    ASSERT_FALSE(page2.empty());
    EXPECT_EQ(page2[0], "    SCPM REGRESSION RESULTS");
    save_screenshot(*window_, "report_window_scpm_page2");

    window_->action("prev")->trigger();
    EXPECT_EQ(window_->current_page(), 1);
    EXPECT_TRUE(enabled("nextpage"));
    EXPECT_FALSE(enabled("prev"));
    EXPECT_EQ(lines_of(window_->picture()->page()), expected_lines(session_, ReportForm::preview_page1));
}

TEST_F(ReportWindowTest, PageTwoOfTtscIsAnEmptyPicture) {
    open(&ttsc_command);
    window_->action("nextpage")->trigger();
    EXPECT_TRUE(window_->picture()->page().lines.empty());
    // An empty line list alone would not show that the image was repainted; a leftover of page 1
    // would still be found as ink here.
    EXPECT_FALSE(has_ink(window_->picture()->image())) << "the page 1 text is cleared away";
}

TEST_F(ReportWindowTest, ADrawnPageKeepsWhatItShowedUntilAPageIsDrawnAgain) {
    open(&ttsc_command);
    const auto shown = lines_of(window_->picture()->page());
    // The session is changed behind the open window, and settle() gives a pending repaint the
    // chance to run; the page must still hold the old lines afterwards.
    session_.shell.method_text = "TSC"; sync_result_from_texts(session_);
    session_.controls.lognormal_checked = false;
    settle();
    EXPECT_EQ(lines_of(window_->picture()->page()), shown);

    // Turning forth and back draws page 1 again, this time from the changed session.
    window_->action("nextpage")->trigger();
    window_->action("prev")->trigger();
    const auto redrawn = lines_of(window_->picture()->page());
    EXPECT_NE(redrawn, shown);
    EXPECT_TRUE(has_line(redrawn, "    lognormal/normal  :   ", "normal"));
}

TEST_F(ReportWindowTest, ALongPageCanBeScrolledTo) {
    // Forty animals instead of four, to make page 2 taller than the viewport.
    open(&sclr_command, 40);
    ASSERT_EQ(session_.shell.method_text, "SCLR");
    window_->action("nextpage")->trigger();
    settle();
    auto* scroll = window_->findChild<QScrollArea*>("report_workspace");
    ASSERT_NE(scroll, nullptr);
    const int lines = static_cast<int>(window_->picture()->page().lines.size());
    EXPECT_GE(lines, 40);
    EXPECT_GT(window_->picture()->height(), scroll->viewport()->height());
    EXPECT_GE(window_->picture()->height(), window_->picture()->content_height());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    save_screenshot(*window_, "report_window_sclr_page2");

    // Turning the page shows the new page from its top.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The bar was moved to its maximum, checked above to be greater than 0, so a value of 0 after
    // the turn can only come from a reset.
    window_->action("prev")->trigger();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    save_screenshot(*window_, "report_window_sclr_page1");
}

TEST_F(ReportWindowTest, ReturnClosesTheWindowAndSaysSo) {
    open(&ttsc_command);
    QSignalSpy returned(window_.data(), &ReportWindow::returned);
    window_->action("ret")->trigger();
    EXPECT_EQ(returned.count(), 1);
    settle();
    // Qt holds back deferred deletions while events are processed outside a running event loop, so
    // they are sent explicitly; without this the QPointer could still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull()) << "Return destroys the window";
}

// The Show menu opens the window; Return brings the main window back to the front.
TEST(ReportPreviewCommand, ChecksThenShowsPageOneOverTheMainWindow) {
    Session session;
    ScriptedUi ui;
    MainWindow main(session, ui);
    main.open_main_window();

    main.action("rep_pre")->trigger();
    // Compares the complete list, so exactly one message has appeared so far. Later messages are
    // added behind it, which is why the next check looks at back().
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>({"select a data file!!!"}));
    EXPECT_EQ(main.report_window(), nullptr);

    build_study(session);
    // The study is now loaded but the method text is empty, which leads to the second refusal.
    session.shell.method_text.clear(); sync_result_from_texts(session);
    main.action("rep_pre")->trigger();
    EXPECT_EQ(ui.message_texts().back(), "(re-)analyse the data file with single method!!!");
    EXPECT_EQ(main.report_window(), nullptr);

    // A TTSC run without a withdrawal time is shown all the same: the preview only needs the method.
    ui.answer_defaults();
    main.action("TT")->trigger();
    session.shell.wt_text = "n.a."; sync_result_from_texts(session);
    main.action("rep_pre")->trigger();
    ReportWindow* report = main.report_window();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->current_page(), 1);
    const auto shown = lines_of(report->picture()->page());
    EXPECT_TRUE(has_line(shown, "    Withdrawaltime    :", "n.a."));

    // Asked again while open, the same window starts over at page 1.
    report->action("nextpage")->trigger();
    main.action("rep_pre")->trigger();
    // The same pointer shows that the open window was reused, and page 1 that it was reset from
    // page 2.
    EXPECT_EQ(main.report_window(), report);
    EXPECT_EQ(report->current_page(), 1);
    EXPECT_FALSE(report->action("prev")->isEnabled());

    report->action("ret")->trigger();
    settle();
    // The deferred deletion has to be delivered before the main window can be asked whether its
    // report window is gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.report_window(), nullptr);
    EXPECT_TRUE(main.isVisible());
}

}  // namespace
}  // namespace clearance::gui
