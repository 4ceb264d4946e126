/*
 * Checks the program's opening steps by running a real Application on a ScriptedUi and reading
 * back window visibility and session values. The window tests begin with open_start_window(), then
 * trigger the start window's actions or close it, and most call settle() before they look at the
 * result. The session ties the steps together: opening resets it, and the disclaimer and continue
 * actions change it further. The last two tests need no Application: one measures the disclaimer
 * text against its window, the other draws the start picture on a RecordingCanvas and inspects the
 * recorded operations.
 */
#include "gui/start_window.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QSignalSpy>

#include "gui/application.h"
#include "gui/disclaimer_window.h"
#include "gui/main_window.h"
#include "gui_test_support.h"
#include "support/scripted_ui.h"
#include "views/recording_canvas.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// A null pointer counts as not shown, so a negative check holds both for a window that was never
// created and for one that is hidden.
bool shown(QWidget* w) { return w && w->isVisible(); }

TEST(StartWindow, OpensWithTheStartUpValues) {
    ScriptedUi ui;
    Application app(&ui);
    // These three values are moved off their start-up settings first. The checks below then prove
    // that open_start_window() resets them: 7 becomes 50, 1 becomes 0 and 4 becomes -1.
    app.session().settings.tmax = 7;
    app.session().shell.plot_ready = 1;
    app.session().entry.adding_animals = 4;
    app.open_start_window();
    settle();

    ASSERT_TRUE(shown(app.start_window()));
    EXPECT_EQ(app.start_window()->windowTitle(), "ZEV start window");
    EXPECT_EQ(app.start_window()->continue_action()->text(), "Continue");
    EXPECT_EQ(app.start_window()->continue_action()->objectName(), "Cont");
    EXPECT_EQ(app.start_window()->disclaimer_action()->text(), "Disclaimer");
    EXPECT_EQ(app.start_window()->disclaimer_action()->objectName(), "Discl");
    EXPECT_EQ(app.session().settings.tmax, 50);
    EXPECT_EQ(app.session().shell.plot_ready, 0);
    EXPECT_EQ(app.session().shell.disclaimer_toggle, -1);
    EXPECT_EQ(app.session().entry.adding_animals, -1);
    EXPECT_EQ(app.session().entry.dataset_changed, -1);
    EXPECT_FALSE(shown(app.main_window()));
    clearance::testing::save_screenshot(*app.start_window(), "start_window");
}

TEST(StartWindow, DisclaimerTogglesAndContinueOpensTheMainWindow) {
    ScriptedUi ui;
    Application app(&ui);
    app.open_start_window();
    // Zeroed after opening, so the 1.6449 expected at the end must come from a later action and
    // cannot be left over from start-up.
    app.session().settings.z_conf = 0;

    app.start_window()->disclaimer_action()->trigger();
    settle();
    ASSERT_TRUE(shown(app.disclaimer_window()));
    EXPECT_EQ(app.session().shell.disclaimer_toggle, 1);
    clearance::testing::save_screenshot(*app.disclaimer_window(), "disclaimer_window");

    // The same action closes what it opened, and disclaimer_toggle changes sign with it: -1 to 1
    // to -1.
    app.start_window()->disclaimer_action()->trigger();
    settle();
    EXPECT_FALSE(shown(app.disclaimer_window()));
    EXPECT_EQ(app.session().shell.disclaimer_toggle, -1);
    EXPECT_TRUE(shown(app.start_window()));

    app.start_window()->continue_action()->trigger();
    settle();
    EXPECT_FALSE(shown(app.start_window()));
    ASSERT_TRUE(shown(app.main_window()));
    EXPECT_EQ(app.session().settings.z_conf, 1.6449);
    EXPECT_TRUE(app.main_window()->findChild<QRadioButton*>("Option1")->isChecked());
    EXPECT_FALSE(app.main_window()->findChild<QRadioButton*>("Option2")->isChecked());
    EXPECT_TRUE(ui.message_texts().empty());
}

TEST(StartWindow, ContinueClosesAnOpenDisclaimerWithTheStartWindow) {
    ScriptedUi ui;
    Application app(&ui);
    app.open_start_window();
    app.start_window()->disclaimer_action()->trigger();
    settle();
    // Asserted because the later check that the disclaimer is gone would prove nothing if it had
    // never opened.
    ASSERT_TRUE(shown(app.disclaimer_window()));
    app.start_window()->continue_action()->trigger();
    settle();
    EXPECT_FALSE(shown(app.disclaimer_window()));
    EXPECT_FALSE(shown(app.start_window()));
    EXPECT_TRUE(shown(app.main_window()));
}

TEST(StartWindow, ClosingTheStartWindowEndsTheProgram) {
    ScriptedUi ui;
    Application app(&ui);
    // The spy records only what is emitted after it is built, so it has to exist before close().
    // The count is read without settle(), so the signal must be out by the time close() returns.
    QSignalSpy quit(&app, &Application::quit_requested);
    app.open_start_window();
    app.start_window()->close();
    EXPECT_EQ(quit.count(), 1);
}

TEST(Disclaimer, HasItsThreeSectionsAndNamesNobody) {
    const QStringList& lines = DisclaimerWindow::lines();
    // Fatal on a mismatch, as the indexes below run up to 27. The 28 lines are 3 headings, 3 empty
    // lines and 6 + 7 + 9 = 22 body lines.
    ASSERT_EQ(lines.size(), 28);
    EXPECT_EQ(lines[0], "                           ************ DISCLAIMER ************");
    EXPECT_EQ(lines[9], "                                           WARRANTY ");
    EXPECT_EQ(lines[18], "                                           LIABILITY ");
    for (int i : {1, 8, 17}) EXPECT_TRUE(lines[i].isEmpty()) << i;
    // Body lines: 6, 7 and 9 of them, each led by one blank.
    for (int i = 0; i < lines.size(); ++i) {
        const bool body = (i >= 2 && i <= 7) || (i >= 10 && i <= 16) || (i >= 19 && i <= 27);
        // Headings start with many blanks and the empty lines with none, so both would fail the
        // one-blank test.
        if (!body) continue;
        EXPECT_TRUE(lines[i].startsWith(' ') && !lines[i].startsWith("  ")) << i;
    }
    DisclaimerWindow w;
    QFontMetrics m(w.font());
    // Keeps two pixels spare beside the longest line, at the width the window has before it is
    // ever shown.
    for (const QString& line : lines) EXPECT_LE(m.horizontalAdvance(line) + 2, w.width()) << line.toStdString();
}

TEST(StartPicture, ShowsTheNameAndVersionOnAnExamplePlot) {
    RecordingCanvas c;
    draw_start_picture(c);
    const auto texts = c.texts();
    // The search compares whole strings, so the name and the version must each be drawn as a text
    // of its own.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Clearance"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("version ") + CLEARANCE_VERSION), texts.end());
    EXPECT_GE(c.ops_of(RecordingCanvas::Kind::circle).size(), 20u);
    for (const auto& op : c.ops()) {
        if (op.kind == RecordingCanvas::Kind::text) {
            QFont font(QStringLiteral("Sans Serif"));
            font.setPointSizeF(op.font_points);
            font.setBold(op.font_bold);
            // Dividing by 15 turns the recorded position into pixels, the unit of the text's
            // advance. A text recorded at 1500 starts at pixel 100 and may be 527 wide, since it
            // must end by 633 - 6 = 627.
            EXPECT_LE(op.x1 / 15 + QFontMetricsF(font).horizontalAdvance(QString::fromStdString(op.text)), 633 - 6)
                << op.text;
        }
        // Applies to the first point of every operation, texts and circles alike, with the
        // picture's edges included.
        EXPECT_GE(op.x1, 0);
        EXPECT_LE(op.x1, start_picture_width);
        EXPECT_GE(op.y1, 0);
        EXPECT_LE(op.y1, start_picture_height);
    }
}

}  // namespace
}  // namespace clearance::gui
