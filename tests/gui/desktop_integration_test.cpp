/*
 * Checks the application as a whole: a file handed over at start, keyboard shortcuts, quitting,
 * and the names given to screen readers. All but one of the tests build an Application on a
 * scripted user interface, open the start window and continue to the main window, then look at the
 * windows and the shared session. Opening a file can change the current directory of the whole
 * process, so the fixture saves and restores it around each test. Two helpers walk the live
 * widgets and collect visible controls that have no name.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "gui/accessible_names.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/qt_canvas.h"
#include "gui_test_support.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;
using clearance::testing::settle;

const QString fixture = QString(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";
const QString example = QString(CLEARANCE_EXAMPLES) + "/single_below_loq.zev";

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cwd_ = QDir::currentPath();
        ASSERT_TRUE(temp_.isValid());
    }
    void TearDown() override {
        // The test's own Application is already gone at this point, as a local of the test body;
        // this closes whatever windows are still open.
        QApplication::closeAllWindows();
        settle();
        // The process has to leave the temporary folder before temp_ is destroyed, since some
        // platforms cannot remove a folder that is current.
        QDir::setCurrent(saved_cwd_);
    }

    QString copy_into_temp(const QString& from, const QString& name) {
        const QString target = QDir(temp_.path()).filePath(name);
        // QFile::copy does not overwrite an existing file. Each test has its own temporary folder,
        // so the name is free the first time it is used.
        QFile::copy(from, target);
        return target;
    }

    QTemporaryDir temp_;
    QString saved_cwd_;
};

// --- the file named on the command line ---------------------------------------------------------

TEST_F(DesktopTest, ContinueReadsTheFileNamedAtStartAsTheBrowserWould) {
    const QString file = copy_into_temp(fixture, "from manager.zev");
    ScriptedUi ui;
    Application app(&ui);
    // Only hands over the path; the dataset is still empty after the start window has opened, as
    // checked below.
    app.open_on_continue(file);
    app.open_start_window();
    settle();
    // Nothing is read before Continue: the start window sets the start-up values first.
    EXPECT_EQ(app.session().dataset.ntot, 0);

    app.start_window()->continue_action()->trigger();
    settle();
    MainWindow* main = app.main_window();
    ASSERT_TRUE(main && main->isVisible());
    EXPECT_EQ(app.session().dataset.data_name, "from manager.zev");
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, which gives one place two spellings.
    EXPECT_EQ(QDir(QString::fromStdString(app.session().dataset.data_path)).canonicalPath(),
              QDir(file).canonicalPath());
    EXPECT_EQ(app.session().dataset.ntot, 3);
    EXPECT_EQ(app.session().shell.plot_ready, 1);
    EXPECT_EQ(app.session().shell.file_browsing, 0);
    EXPECT_FALSE(main->browser().visible());
    EXPECT_EQ(main->box("Text18")->text(), "from manager.zev");
    EXPECT_FALSE(main->plot().recording().ops_of(RecordingCanvas::Kind::circle).empty());
    EXPECT_EQ(app.session().settings.z_conf, 1.6449);
    // The file's folder is now the current one, as choosing it in the directory list makes it.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(temp_.path()).canonicalPath());
    EXPECT_TRUE(ui.message_texts().empty());
}

TEST_F(DesktopTest, AMissingFileNamedAtStartSaysSoInTheMainWindow) {
    ScriptedUi ui;
    // Queued before Continue, because the message about the missing file comes up while that
    // action runs.
    ui.ok();
    Application app(&ui);
    app.open_on_continue(QDir(temp_.path()).filePath("gone.zev"));
    app.open_start_window();
    app.start_window()->continue_action()->trigger();
    settle();
    ASSERT_TRUE(app.main_window() && app.main_window()->isVisible());
    // Fatal on purpose: the next line indexes the first message, which must exist.
    ASSERT_EQ(ui.message_texts().size(), 1u);
    EXPECT_EQ(ui.message_texts()[0], "file does not exist");
    EXPECT_EQ(app.session().dataset.ntot, 0);
}

TEST_F(DesktopTest, WithoutAFileContinueOpensTheEmptyMainWindow) {
    ScriptedUi ui;
    Application app(&ui);
    app.open_start_window();
    app.start_window()->continue_action()->trigger();
    settle();
    ASSERT_TRUE(app.main_window() && app.main_window()->isVisible());
    EXPECT_EQ(app.session().dataset.ntot, 0);
    EXPECT_EQ(app.session().shell.plot_ready, 0);
    EXPECT_TRUE(ui.message_texts().empty());
}

// --- keyboard shortcuts and Exit ------------------------------------------------------------------

TEST_F(DesktopTest, ShortcutsSitOnTheirMenuItemsWithTheCaptionsUnchanged) {
    ScriptedUi ui;
    // The actions and their shortcuts belong to the main window itself, so it is built directly on
    // a session without going through the start window.
    Session session;
    MainWindow w(session, ui);
    const struct {
        const char* action;
        const char* caption;
        QKeySequence keys;
    } cases[] = {
        {"open_file", "open data file", QKeySequence("Ctrl+O")},
        {"save_file", "save data file", QKeySequence("Ctrl+S")},
        {"report_print", "print analysis report", QKeySequence("Ctrl+P")},
        {"Exit_prog", "Exit", QKeySequence("Ctrl+Q")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_NE(w.action(c.action), nullptr);
        EXPECT_EQ(w.action(c.action)->text(), c.caption);
        EXPECT_EQ(w.action(c.action)->shortcut(), c.keys);
    }
    // No key is given twice in the window.
    QList<QKeySequence> taken;
    // findChildren searches all levels, so actions inside submenus are compared too. Qt treats a
    // key given to two active actions as ambiguous and triggers neither.
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        EXPECT_FALSE(taken.contains(a->shortcut())) << a->shortcut().toString().toStdString();
        taken << a->shortcut();
    }
}

TEST_F(DesktopTest, CtrlOShowsTheFileBrowser) {
    ScriptedUi ui;
    Application app(&ui);
    app.open_start_window();
    app.start_window()->continue_action()->trigger();
    settle();
    MainWindow* main = app.main_window();
    ASSERT_TRUE(main);
    // A window shortcut works only while its window is active, so the window is activated before
    // the key is sent.
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    settle();
    main = app.main_window();
    EXPECT_EQ(app.session().shell.file_browsing, 1);
    EXPECT_TRUE(main->browser().visible());
}

// Exit must close every window: a window that refuses to close calls the quit off.
TEST_F(DesktopTest, CtrlQClosesEveryWindowEvenAfterTheOverview) {
    const QString file = copy_into_temp(example, "study.zev");
    ScriptedUi ui;
    ui.answer_defaults();
    Application app(&ui);
    int quits = 0;
    // Application only signals that it wants to quit; this handler does the closing. The counter
    // shows that one key press gives exactly one signal.
    QObject::connect(&app, &Application::quit_requested, [&] {
        ++quits;
        QApplication::closeAllWindows();
    });
    app.open_on_continue(file);
    app.open_start_window();
    app.start_window()->continue_action()->trigger();
    settle();
    // Going to the overview and back first means the quit has to deal with the windows that this
    // visit leaves behind.
    app.main_window()->open_total_analysis();
    settle();
    ASSERT_TRUE(app.overview_window() && app.overview_window()->isVisible());
    app.return_from_overview();
    settle();

    MainWindow* main = app.main_window();
    ASSERT_TRUE(main && main->isVisible());
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    settle();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(main->isVisible());
}

// --- names for screen readers ---------------------------------------------------------------------

// What a person can read or operate: boxes, lists, grids, buttons and pictures. The parts of a
// composite (a combo box's text field, a list's scroll bars) are announced with it.
bool is_control(QWidget* w) {
    // The walk starts at the parent, so a combo box or a list does not rule itself out, while the
    // text field inside an editable combo box does drop out. It ends at the window, so a scroll
    // area further out has no effect.
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractScrollArea*>(p)) return false;
    // Widgets of other kinds, such as labels and plain containers, give false.
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<CanvasWidget*>(w);
}

// Every visible control of every visible window without a name, as "window / control".
QStringList unnamed_controls() {
    QStringList out;
    for (QWidget* top : QApplication::allWidgets()) {
        // allWidgets() lists child widgets as well, so only visible top-level windows are taken as
        // starting points.
        if (!top->isWindow() || !top->isVisible()) continue;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // findChildren also descends into dialogs that have this window as parent. Comparing
            // window() leaves their controls to the dialog's own turn, so none is listed twice.
            if (w->window() != top || !w->isVisible() || !is_control(w)) continue;
            // A name made of blanks counts as no name.
            if (announced_name(w).trimmed().isEmpty())
                out << QString("%1 / %2 %3").arg(top->windowTitle(), w->metaObject()->className(), w->objectName());
        }
    }
    return out;
}

TEST_F(DesktopTest, EveryControlOfEveryWindowHasAName) {
    const QString file = copy_into_temp(example, "study.zev");
    ScriptedUi ui;
    ui.answer_defaults();
    Application app(&ui);
    QStringList unnamed;
    // Collects names instead of failing at once, so that one run reports the unnamed controls of
    // all stages. A control still visible at a later stage is added only once.
    auto look = [&](const char*) {
        settle();
        for (const QString& u : unnamed_controls())
            if (!unnamed.contains(u)) unnamed << u;
    };

    app.open_start_window();
    look("start");
    app.toggle_disclaimer();
    look("disclaimer");
    app.toggle_disclaimer();
    app.continue_to_main();
    look("main window");
    app.main_window()->open_data_file();
    look("file browser");
    // The order matters from here on: the file is read before the method runs, and the method runs
    // before the windows that present its results are opened.
    app.main_window()->read_file_as_chosen(file);
    app.main_window()->run_method(Method::ttsc);
    look("after TTSC");
    for (const char* show : {"rep_pre", "wt_list", "distr", "predat1", "fitparm1", "totplot1"}) {
        app.main_window()->action(show)->trigger();
        look(show);
    }
    app.main_window()->action("file_list")->trigger();
    look("dataset editor");
    app.main_window()->open_total_analysis();
    look("overview");
    app.return_from_overview();
    app.main_window()->new_data_file();
    look("new dataset");

    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
}

TEST_F(DesktopTest, ListsAreNamedByTheTitleStraightAboveThem) {
    // The WT list's columns stand so close that each title also reaches over its neighbours.
    const QString file = copy_into_temp(example, "study.zev");
    ScriptedUi ui;
    ui.answer_defaults();
    Application app(&ui);
    app.open_on_continue(file);
    app.open_start_window();
    app.continue_to_main();
    app.main_window()->run_method(Method::ttsc);
    app.main_window()->action("wt_list")->trigger();
    settle();
    QWidget* list_window = nullptr;
    // The list window is found by its object name among all widgets; the visibility test passes
    // over one that exists but is not shown.
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && w->objectName() == "wtlist" && w->isVisible()) list_window = w;
    ASSERT_NE(list_window, nullptr);
    const char* titles[] = {"MRL", "WT", "MWT"};
    // The lists are numbered from 1 and the array from 0, so List2 is compared with titles[1],
    // "WT".
    for (int n = 1; n <= 3; ++n) {
        QWidget* list = list_window->findChild<QWidget*>(QString("List%1").arg(n));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(announced_name(list), titles[n - 1]) << "List" << n;
    }
}

TEST_F(DesktopTest, NamesLeaveTheCaptionsAlone) {
    ScriptedUi ui;
    Application app(&ui);
    app.open_start_window();
    app.continue_to_main();
    settle();
    MainWindow* main = app.main_window();
    // A box is announced by the caption in front of it, which still reads as before.
    EXPECT_EQ(announced_name(main->box("Text18")), "Dataset:");
    EXPECT_EQ(main->findChild<QLabel*>("label_Text18")->text(), "Dataset:");
    EXPECT_EQ(announced_name(main->findChild<QAbstractButton*>("Check1")), "monotonic");
    EXPECT_EQ(main->findChild<QAbstractButton*>("Check1")->text(), "monotonic");
    // The controls without a caption get a name that says what they are.
    EXPECT_EQ(announced_name(main->box("Text5")), "status line");
    EXPECT_EQ(announced_name(main->findChild<QWidget*>("Picture1")), "main results plot");
    // The name must reach only the accessibility side: the box still shows no text of its own.
    EXPECT_TRUE(main->box("Text5")->text().isEmpty());
}

}  // namespace
}  // namespace clearance::gui
