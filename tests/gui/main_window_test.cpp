/*
 * Drives the real main window through its menu actions, boxes, mouse clicks and key presses, then
 * reads back what the session, the boxes, the recorded plot and the written files hold. The
 * fixture class owns a session, a scripted Ui and a temporary folder, so a test queues its answers
 * first, triggers an action, lets pending events run with settle(), and compares. Drawing is
 * checked on the operations a RecordingCanvas keeps, by exact coordinates. Tests that need data
 * either click a copied file in the browser or put a built dataset straight into the session; in
 * both cases the window works on that same session.
 */
#include "gui/main_window.h"
#include "gui/study_report_export.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "entry/entry_progress.h"
#include "entry/milking_times.h"
#include "gui/dataset_editor_window.h"
#include "gui/entry_multiple_input.h"
#include "gui/report_window.h"
#include "gui_test_support.h"
#include "pdf_text.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "views/recording_canvas.h"
#include "support/shown_result.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;
using Kind = RecordingCanvas::Kind;

// Three animals with replicates, MRL 40 and LOQ 4. The Set cases below lean on these values: a
// cancelled MRL box has to leave 40 behind, and a cancelled LOQ box 4.
const QString fixture = QString(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";

// A scripted Ui that runs something of the test's while an input box is open, as a person could
// try to start another command then.
class ReentrantUi : public ScriptedUi {
public:
    // Runs once, at the next input box, and is then forgotten. A test that needs it again has to
    // set it again.
    std::function<void()> during_input;
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override {
        // The hook is moved out and cleared before it is called. If it opened an input box itself,
        // this function would be entered again, and a hook still in place would call itself
        // without end.
        if (during_input) {
            auto f = std::move(during_input);
            during_input = nullptr;
            f();
        }
        // The scripted answer is taken after the hook has run. A second command that did get as
        // far as an input box would therefore eat the answer meant for the first, and the test
        // would notice.
        return ScriptedUi::input(prompt, title, default_text, position);
    }
};

// Gives each test its own session, window and temporary folder. The working directory belongs to
// the whole process, so it is the one thing that has to be put back by hand.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Choosing a directory in the browser changes the current directory of the process,
        // usually to the temporary folder. It is remembered here so that TearDown can leave that
        // folder before it is deleted.
        saved_cwd_ = QDir::currentPath();
        ASSERT_TRUE(temp_.isValid());
        window_ = std::make_unique<MainWindow>(session_, ui_);
        window_->open_main_window();
        settle();
    }
    void TearDown() override {
        // The entry dialogs belong to the one entry of the program, not to this window.
        close_entry_dialogs();
        // The window goes while the session and the Ui it was built on still exist, and settle()
        // then handles what its closing left in the event queue. Only after that is the working
        // directory restored.
        window_.reset();
        settle();
        QDir::setCurrent(saved_cwd_);
    }

    QString text(const char* box) const { return window_->box(box)->text(); }
    // The action runs its command before trigger() returns, so session values can be compared at
    // once; settle() is for work left to the event loop. A disabled action ignores the trigger,
    // which shows up as a missing effect and not as an error.
    void trigger(const char* action) { window_->action(action)->trigger(); }

    // Copies the fixture into the temporary folder under the given name.
    QString copy_fixture(const QString& name) {
        // QFile::copy does not overwrite, so a second copy under the same name leaves the first in
        // place. The result is not checked here: a copy that failed is noticed when click_file
        // finds no such item.
        const QString target = QDir(temp_.path()).filePath(name);
        QFile::copy(fixture, target);
        return target;
    }

    // The ASSERT ends only this helper, not the test that called it. After a missing file the test
    // runs on with the browser still open, so the first failure reported is the one to read.
    void click_file(const QString& name) {
        QListWidget* list = window_->browser().file_list();
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // The rectangle of an item is given in viewport coordinates and may lie outside the
        // visible part. Scrolling first brings it into view, and the click goes to the viewport
        // because that is the widget which receives the mouse.
        list->scrollToItem(items[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }

    // Opens the fixture through the file browser, as a person would.
    void open_fixture() {
        // Leaves the browser closed, the plot drawn, and the temporary folder as the current
        // directory. Tests that save under a bare file name rely on that last point.
        copy_fixture("study.zev");
        trigger("open_file");
        window_->browser().choose_directory(temp_.path());
        click_file("study.zev");
        settle();
    }

    // The window is declared after the session and the Ui, so it is built after them and destroyed
    // before them even when TearDown does not get to do it. Keep this order when adding members.
    Session session_;
    ReentrantUi ui_;
    std::unique_ptr<MainWindow> window_;
    QTemporaryDir temp_;
    QString saved_cwd_;
};

// Pins the state before any file is read. Numbers shown at opening carry a leading blank in the
// place of a sign, hence " 1" and " 0", while the other boxes are empty, not zero.
TEST_F(MainWindowTest, FirstOpeningShowsTheDesignTimeState) {
    EXPECT_EQ(window_->windowTitle(), "ZEV Results Window ");
    EXPECT_EQ(window_->objectName(), "Results");
    EXPECT_EQ(text("Text7"), " 1");
    EXPECT_EQ(text("Text14"), " 0");
    for (const char* b : {"Text18", "Text10", "Text11", "Text12", "Text16", "Text4", "Text6", "Text3", "Text17",
                          "Text15", "Text5", "Text1"})
        EXPECT_EQ(text(b), "") << b;
    EXPECT_TRUE(window_->findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_TRUE(window_->findChild<QCheckBox*>("Check2")->isChecked());
    EXPECT_TRUE(window_->findChild<QRadioButton*>("Option1")->isChecked());
    EXPECT_FALSE(window_->browser().visible());
    EXPECT_TRUE(window_->plot().recording().ops().empty()) << "no plot before plot_ready";
    EXPECT_EQ(session_.shell.plot_mode, -1);
}

TEST_F(MainWindowTest, ControlsSitAtTheirTwipsPositions) {
    struct Place {
        const char* name;
        int left, top;  // twips
    };
    // Positions are in twips, at 15 to the pixel, and the values listed divide evenly: Text18 at
    // 2835, 4560 has to sit at pixel 189, 304. A new entry that is not a multiple of 15 would be
    // cut down by the integer division. pos() is relative to the parent widget.
    for (const Place& p : {Place{"Text18", 2835, 4560}, Place{"Text14", 2835, 5520}, Place{"Text16", 5520, 4560},
                           Place{"Text3", 5520, 5520}, Place{"Text17", 8040, 5280}, Place{"Text15", 8040, 5520},
                           Place{"Check1", 360, 4560}, Place{"Option2", 360, 5520}, Place{"Picture1", 480, 720},
                           Place{"Text1", 6840, 0}, Place{"Drive1", 6720, 840}, Place{"Dir1", 6720, 1200},
                           Place{"File1", 6720, 2640}}) {
        QWidget* w = window_->findChild<QWidget*>(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->pos(), QPoint(p.left / 15, p.top / 15)) << p.name;
    }
    EXPECT_EQ(window_->findChild<QWidget*>("Picture1")->size(), QSize(377, 241));
}

TEST_F(MainWindowTest, EveryCaptionFitsItsControl) {
    QList<QWidget*> captions;
    for (QLabel* w : window_->findChildren<QLabel*>()) captions << w;
    for (QAbstractButton* w : window_->findChildren<QAbstractButton*>()) captions << w;
    // Without a lower bound, the loop below would pass on an empty list, for instance if the
    // labels were no longer children of the window.
    ASSERT_GE(captions.size(), 16);
    // sizeHint() is the width the text wants in the font in use, so a longer caption or a wider
    // font fails here before it is cut off on the screen.
    for (QWidget* w : captions)
        EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndNames) {
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
        bool enabled;
    };
    // The second column is the object name by which action() and the other tests find an item; the
    // third is what the user reads. The two differ freely, as in "totplot1" and "total plot", so a
    // caption can change without touching the name.
    const Item items[] = {
        {"results_file", "new_file", "new data file", true},
        {"results_file", "open_file", "open data file", true},
        {"results_file", "file_list", "show/change raw data", true},
        {"results_file", "save_file", "save data file", true},
        {"results_file", "safe_as", "save data file as...", true},
        {"results_file", "Exit_prog", "Exit", true},
        {"print", "print_setup", "print setup", true},
        {"print", "print_file", "print data file", true},
        {"print", "pripre", "print preprocessed data file", true},
        {"print", "report_print", "print analysis report", true},
        {"print", "study_report", "study report (PDF)...", true},
        {"show1", "rep_pre", "report preview", true},
        {"show1", "wt_list", "wt/mwt list for (T)TSC-method", true},
        {"show1", "distr", "Plot of distribution (T)TSC", true},
        {"show1", "predat1", "preprocessed data", true},
        {"show1", "indivplots", "individual plots", true},
        {"show1", "fitparm1", "fit parameters", true},
        {"show1", "totplot1", "total plot", true},
        {"set1", "Tmax1", "Tmax", true},
        {"set1", "ceemax", "ScaleCmax", true},
        {"set1", "MRL1", "MRL", true},
        {"set1", "LOQ1", "LOQ", true},
        {"set1", "CV1", "CVmethod", true},
        {"set1", "animtank1", "Animal/Tank", true},
        {"Ana", "TT", "TTSC", true},
        {"Ana", "SCP", "SCMP", true},
        {"Ana", "SCL", "SCLR", true},
        {"Ana", "TS", "TSC", true},
        {"Ana", "tota", "Total Analysis", true},
    };
    for (const Item& it : items) {
        QMenu* menu = window_->findChild<QMenu*>(it.menu);
        ASSERT_NE(menu, nullptr) << it.menu;
        QAction* a = window_->action(it.name);
        ASSERT_NE(a, nullptr) << it.name;
        // An action found by name could still hang in the wrong menu, or in none. This ties it to
        // the menu of its row.
        EXPECT_TRUE(menu->actions().contains(a)) << it.name;
        EXPECT_EQ(a->text(), it.caption);
        EXPECT_EQ(a->isEnabled(), it.enabled) << it.name;
    }
    QStringList titles;
    // Compares the whole list, so an added, missing or reordered menu in the bar fails here.
    for (QAction* a : window_->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Print", "Show", "Set", "Analysis"}));
}

TEST_F(MainWindowTest, OpensAFileThroughTheBrowser) {
    copy_fixture("study.zev");
    copy_fixture("LOUD.ZEV");
    // The temporary QFile creates an empty file and closes it at the end of the statement. It is
    // there to be left out of the list, as is sub/inner.zev one level down.
    QFile(QDir(temp_.path()).filePath("notes.txt")).open(QIODevice::WriteOnly);
    QDir(temp_.path()).mkdir("sub");
    QFile::copy(fixture, QDir(temp_.path()).filePath("sub/inner.zev"));

    trigger("open_file");
    EXPECT_EQ(session_.shell.file_browsing, 1);
    ASSERT_TRUE(window_->browser().visible());
    EXPECT_FALSE(window_->browser().drive_roots().isEmpty());

    window_->browser().choose_directory(temp_.path());
    // The extension matches in either case, and the list holds only the files of the chosen folder
    // itself, in this order.
    EXPECT_EQ(window_->browser().file_names(), QStringList({"LOUD.ZEV", "study.zev"}));
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and the two spellings would then differ as text.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(temp_.path()).canonicalPath());

    // Enter on a folder of the directory list opens it (as a double click does).
    QListWidget* dirs = window_->browser().directory_list();
    const QString sub = QDir(temp_.path()).filePath("sub");
    // The index in directory_entries() is used as the row of the list widget, so the two have to
    // keep the same order.
    const int row = window_->browser().directory_entries().indexOf(QDir::cleanPath(sub));
    ASSERT_GE(row, 0);
    dirs->setCurrentRow(row);
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(window_->browser().file_names(), QStringList({"inner.zev"}));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(sub).canonicalPath());
    clearance::testing::save_screenshot(*window_, "main_window_browser");

    window_->browser().choose_directory(temp_.path());
    click_file("study.zev");
    settle();

    EXPECT_FALSE(window_->browser().visible());
    EXPECT_EQ(session_.shell.file_browsing, 0);
    EXPECT_EQ(session_.shell.plot_ready, 1);
    EXPECT_EQ(session_.dataset.data_name, "study.zev");
    EXPECT_EQ(QDir(QString::fromStdString(session_.dataset.data_path)).canonicalPath(),
              QDir(QDir(temp_.path()).filePath("study.zev")).canonicalPath());
    EXPECT_EQ(text("Text18"), "study.zev");
    EXPECT_EQ(text("Text10"), "97-013");
    EXPECT_EQ(text("Text11"), "12 May 1997");
    EXPECT_EQ(text("Text12"), "cow");
    EXPECT_EQ(text("Text16"), "40");
    EXPECT_EQ(text("Text4"), "4");
    EXPECT_EQ(text("Text6"), "-1");
    EXPECT_EQ(text("Text3"), "2");
    EXPECT_EQ(text("Text17"), "      ");
    EXPECT_EQ(text("Text15"), "          ");

    // Counts replicates over animals and samples, both numbered from 1. With no method run yet the
    // plot holds data circles alone, one per replicate, so the numbers must agree.
    int replicates = 0;
    for (int a = 1; a <= session_.dataset.ntot; ++a)
        for (int s = 1; s <= session_.dataset.n_samples(a); ++s) replicates += session_.dataset.n_repl(a, s);
    EXPECT_EQ(window_->plot().recording().ops_of(Kind::circle).size(), static_cast<std::size_t>(replicates));
    EXPECT_TRUE(ui_.message_texts().empty());
    clearance::testing::save_screenshot(*window_, "main_window_loaded");

    // Ntot comes back in the blank-led form whenever the window gets the focus.
    QEvent activate(QEvent::WindowActivate);
    // The event is sent by hand because a test window does not reliably get the focus. sendEvent()
    // returns after it was handled, so the box can be read straight away.
    QApplication::sendEvent(window_.get(), &activate);
    EXPECT_EQ(text("Text14"), " 3");
}

TEST_F(MainWindowTest, ExampleStudyThroughTheBrowserAndTtsc) {
    const QString example = QString(CLEARANCE_EXAMPLES) + "/duplicate.zev";
    ASSERT_TRUE(QFile::copy(example, QDir(temp_.path()).filePath("duplicate.zev")));
    trigger("open_file");
    window_->browser().choose_directory(temp_.path());
    click_file("duplicate.zev");
    ui_.answer_defaults();
    trigger("TT");
    settle();
    EXPECT_EQ(text("Text15"), "TTSC");
    EXPECT_EQ(text("Text18"), "duplicate.zev");
    clearance::testing::save_screenshot(*window_, "main_window_example_ttsc");
    // A second method on the same data has to replace the name the first one left in the box.
    trigger("SCL");
    settle();
    EXPECT_EQ(text("Text15"), "SCLR");
    clearance::testing::save_screenshot(*window_, "main_window_example_sclr");
}

// Set > censored fits and Set > tolerance factor: exclusive, checked as the settings are, shown
// in the panel, kept while the program runs; a change of the fits makes SCLR fit again.
TEST_F(MainWindowTest, SetMenuChoosesTheFitsAndTheFactor) {
    // The label is looked up once and used to the end. That works because the window is only
    // hidden and shown again further down, not destroyed.
    QLabel* choices = window_->findChild<QLabel*>("Label_choices");
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->text(), "censored fits: ml\ntolerance factor: specified");
    EXPECT_TRUE(window_->action("fits_ml")->isChecked());
    EXPECT_FALSE(window_->action("fits_classic")->isChecked());
    EXPECT_TRUE(window_->action("factor_specified")->isChecked());
    for (const auto& [menu, name] : {std::pair{"fits1", "fits_ml"}, std::pair{"fits1", "fits_classic"},
                                      std::pair{"factor1", "factor_specified"}, std::pair{"factor1", "factor_exact"}}) {
        QMenu* sub = window_->findChild<QMenu*>(menu);
        ASSERT_NE(sub, nullptr) << menu;
        EXPECT_TRUE(window_->findChild<QMenu*>("set1")->actions().contains(sub->menuAction())) << menu;
        EXPECT_TRUE(sub->actions().contains(window_->action(name))) << name;
        EXPECT_TRUE(window_->action(name)->isCheckable()) << name;
    }

    const QString example = QString(CLEARANCE_EXAMPLES) + "/single_below_loq.zev";
    ASSERT_TRUE(QFile::copy(example, QDir(temp_.path()).filePath("single_below_loq.zev")));
    trigger("open_file");
    window_->browser().choose_directory(temp_.path());
    click_file("single_below_loq.zev");
    ui_.answer_defaults();
    trigger("SCL");
    settle();
    // Slope and time of the first run are kept so that the second can be shown to differ. A run
    // that reused the old fits would give the same slope and fail below.
    const double ml_slope = session_.sclr.sclr_slope(2);
    const std::string ml_time = text("Text17").toStdString();

    trigger("fits_classic");
    trigger("factor_exact");
    EXPECT_EQ(session_.settings.fits, Fits::classic);
    EXPECT_EQ(session_.settings.factor, Factor::exact);
    // A value of -1 marks the fits as no longer valid. Without it the next SCLR run could go on
    // with the fits made under the other choice.
    EXPECT_EQ(session_.sclr.sclr_fitted, -1);
    EXPECT_TRUE(window_->action("fits_classic")->isChecked());
    EXPECT_FALSE(window_->action("fits_ml")->isChecked());
    EXPECT_EQ(choices->text(), "censored fits: classic\ntolerance factor: exact");
    EXPECT_LE(choices->sizeHint().width(), choices->width());
    EXPECT_LE(choices->sizeHint().height(), choices->height());
    trigger("SCL");
    settle();
    EXPECT_NE(session_.sclr.sclr_slope(2), ml_slope);
    // The SCLR result keeps the choices it was computed with, apart from the settings, which may
    // have moved on since.
    EXPECT_EQ(session_.sclr.sclr_fits, Fits::classic);
    EXPECT_EQ(session_.sclr.sclr_factor, Factor::exact);
    EXPECT_NE(text("Text17").toStdString(), ml_time);
    clearance::testing::save_screenshot(*window_, "main_window_classic_exact");

    // Closing and opening the window again keeps the choices: they live in the settings.
    window_->hide();
    window_->open_main_window();
    settle();
    EXPECT_EQ(choices->text(), "censored fits: classic\ntolerance factor: exact");
    EXPECT_TRUE(window_->action("factor_exact")->isChecked());
}

TEST_F(MainWindowTest, StudyReportFromThePrintMenuIsTheFileTheCommandLineWrites) {
    // Without a dataset the command stops at the message. No answer is queued and no chooser
    // installed at this point, so it must not get further.
    trigger("study_report");
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>({"select a data file!!!"}));
    ui_.clear();

    const QString example = QString(CLEARANCE_EXAMPLES) + "/duplicate.zev";
    ASSERT_TRUE(QFile::copy(example, QDir(temp_.path()).filePath("duplicate.zev")));
    trigger("open_file");
    window_->browser().choose_directory(temp_.path());
    click_file("duplicate.zev");
    ui_.answer_defaults();
    const std::string method_before = text("Text15").toStdString();
    QString suggested;
    const QString answer = QDir(temp_.path()).filePath("study");
    // Takes the place of the file dialog, which would wait for a person. The lambda refers to two
    // locals of this test and is installed outside the window object, so it must be taken out
    // again before they go. Put no ASSERT before the reset below: an early return would leave it
    // behind.
    set_study_report_file_chooser([&](QWidget*, const QString& s) {
        suggested = s;
        return answer;
    });
    // The file does not say its times are hours; the user does, and lets the milkings be read from
    // the sampling times.
    ui_.answer("hours").answer("");
    trigger("study_report");
    settle();
    set_study_report_file_chooser({});
    // Both answers have to be used up. One left over would mean that a question about the times
    // was not asked.
    EXPECT_EQ(ui_.unanswered(), 0u);
    EXPECT_TRUE(suggested.endsWith("duplicate study report.pdf")) << suggested.toStdString();
    EXPECT_TRUE(ui_.message_texts().empty());
    // The chooser answered "study" with no extension, and the report has to be written as
    // study.pdf.
    const QString pdf = answer + ".pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList pages = clearance::testing::pdf_pages(pdf);
    EXPECT_GE(pages.size(), 8);
    const QString all = pages.join("\n");
    // The period lies above the time: 164.689 h against 168 h, which is 7 times 24 h. Both figures
    // are fixed by the example file and the default answers, so a change in the calculation shows
    // up here too.
    for (const char* part : {"STUDY REPORT", "withdrawal time 164.689 h", "withdrawal period 168 h", "ABOUT THESE RESULTS",
                             "Study report - duplicate.zev"})
        EXPECT_TRUE(all.contains(part)) << part;
    // The methods ran on a copy: the window shows what it showed.
    EXPECT_EQ(text("Text15").toStdString(), method_before);
}

// A file that exists but cannot be read gets the same words as a missing one. The browser closes
// all the same, and the plot becomes ready and is drawn, so the window is not left half way
// through opening.
TEST_F(MainWindowTest, UnreadableFileSaysSoAndStillDraws) {
    QFile::copy(QString(CLEARANCE_TEST_DATA) + "/unreadable/conc_zero.zev", QDir(temp_.path()).filePath("bad.zev"));
    trigger("open_file");
    window_->browser().choose_directory(temp_.path());
    click_file("bad.zev");
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, "file does not exist");
    EXPECT_EQ(ui_.messages()[0].title, "program message");
    EXPECT_FALSE(window_->browser().visible());
    EXPECT_EQ(session_.shell.plot_ready, 1);
    EXPECT_FALSE(window_->plot().recording().ops().empty());
}

// A file cut inside its last number is refused as the command line refuses it, not read as a
// shorter number; the status line says why.
TEST_F(MainWindowTest, ACutFileIsRefusedWithItsReasonInTheStatusLine) {
    QFile whole(QString(CLEARANCE_EXAMPLES) + "/duplicate.zev");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    bytes.chop(3);  // " 6 \r\n" loses its blank and line end: the number itself is still there
    QFile cut(QDir(temp_.path()).filePath("cut.zev"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes);
    // Closing writes out what QFile still buffers. The browser would otherwise read a file shorter
    // than the one meant here.
    cut.close();
    trigger("open_file");
    window_->browser().choose_directory(temp_.path());
    click_file("cut.zev");
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, "file does not exist");
    EXPECT_TRUE(text("Text5").endsWith(": the file ends inside its last value")) << text("Text5").toStdString();
    EXPECT_TRUE(text("Text5").startsWith("cut.zev: line ")) << text("Text5").toStdString();
    // No animals remain from the part that could be read, so later commands treat the session as
    // having no data.
    EXPECT_EQ(session_.dataset.ntot, 0);
}

// One run of a Set command: what is answered, and what may change because of it. Fields the
// command should leave alone are stated as well, so that a side effect is caught.
struct SetCase {
    const char* name;
    const char* action;
    // Written into the dataset after the file is read. It decides the CV command: with 2
    // replicates the command only reports that CV is calculated, with 1 it asks for a value.
    int repl;
    std::vector<std::string> answers;
    std::vector<std::string> messages;
    const char* box;                     // the box the command writes, or nullptr
    std::optional<std::string> box_text;  // nullopt: the box keeps what it showed
    std::function<bool(const Session&)> check;
    bool redraw;
    bool wt_blanked;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of SetCase. Without
// it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is added instead of deriving from TestWithParam, because MainWindowTest
// already is a Test and a second Test base would make the class ambiguous.
class SetCommands : public MainWindowTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetCommands, ChangeSettingsAndBoxesAsTheyShould) {
    const SetCase& k = GetParam();
    open_fixture();
    // Set only now, because reading the file fills the dataset and would overwrite it.
    session_.dataset.repl = k.repl;
    // Plants an old result in the session, the total flag and the box. On an empty state a command
    // that blanks the result could not be told from one that leaves it alone.
    session_.shell.wt_text = "12."; sync_result_from_texts(session_);
    session_.shell.total_done = 1;
    window_->box("Text17")->setText("12.");
    const QString box_before = k.box ? text(k.box) : QString();
    // The count only has to grow, so a command may clear the plot more than once and still pass.
    // What matters is whether it drew again at all.
    const int clears_before = window_->plot().recording().clear_count();
    for (const auto& a : k.answers) ui_.answer(a);

    trigger(k.action);

    EXPECT_EQ(ui_.message_texts(), k.messages);
    EXPECT_EQ(ui_.unanswered(), 0u);
    if (k.box) {
        // With no text given, the box is compared with what it showed before the command, which is
        // how the cancelled and refused cases are written.
        EXPECT_EQ(text(k.box).toStdString(), k.box_text.value_or(box_before.toStdString()));
    }
    EXPECT_TRUE(k.check(session_));
    EXPECT_EQ(window_->plot().recording().clear_count() > clears_before, k.redraw);
    // A blanked result is six spaces, not an empty string. The total flag has to follow the box,
    // or a total analysis would still count as done after its input changed.
    EXPECT_EQ(text("Text17").toStdString(), k.wt_blanked ? "      " : "12.");
    EXPECT_EQ(session_.shell.total_done, k.wt_blanked ? 0 : 1);
}

// The value is captured by copy because the returned check outlives this call. Comparing doubles
// with == is right here, since the expected numbers are stored as typed and not calculated.
const auto tmax_is = [](double v) { return [v](const Session& s) { return s.settings.tmax == v; }; };

// Each group walks the edges of one command. Tmax takes 10 but keeps 60 on 9, without a message; a
// comma counts as decimal point, so "12,5" gives 12.5. ScaleCmax and animals per tank drop the
// fraction: 2.7 becomes 2, and 2.9 becomes 2. A fraction is shown without its zero, so 0.5 appears
// as " .5". Only Tmax and ScaleCmax redraw, while MRL, LOQ and animals per tank blank the result,
// even when the MRL or LOQ box is cancelled. The case name becomes part of the test name, so it
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetCommands,
    ::testing::Values(
        SetCase{"tmax_below_ten", "Tmax1", 2, {"9"}, {}, nullptr, {}, tmax_is(60), false, false},
        SetCase{"tmax_ten", "Tmax1", 2, {"10"}, {}, nullptr, {}, tmax_is(10), true, false},
        SetCase{"tmax_decimal_comma", "Tmax1", 2, {"12,5"}, {}, nullptr, {}, tmax_is(12.5), true, false},
        SetCase{"tmax_cancel", "Tmax1", 2, {"Cancel"}, {}, nullptr, {}, tmax_is(60), false, false},
        SetCase{"cmax_floor", "ceemax", 2, {"2.7"}, {}, nullptr, {},
                [](const Session& s) { return s.settings.scale_cmax == 2; }, true, false},
        SetCase{"cmax_zero", "ceemax", 2, {"0"}, {"log Cmax must be >0!!!"}, nullptr, {},
                [](const Session& s) { return s.settings.scale_cmax == 4; }, false, false},
        SetCase{"cmax_negative", "ceemax", 2, {"-1"}, {"log Cmax must be >0!!!"}, nullptr, {},
                [](const Session& s) { return s.settings.scale_cmax == 4; }, false, false},
        SetCase{"cmax_not_a_number", "ceemax", 2, {"lots"}, {}, nullptr, {},
                [](const Session& s) { return s.settings.scale_cmax == 4; }, false, false},
        // The box shows the MRL every method then refuses with "set an MRL!!!".
        SetCase{"mrl_zero_shown_silently", "MRL1", 2, {"0"}, {}, "Text16", " 0",
                [](const Session& s) { return s.dataset.mrl == 0; }, false, true},
        SetCase{"mrl_cancel_still_resets", "MRL1", 2, {"Cancel"}, {}, "Text16", std::nullopt,
                [](const Session& s) { return s.dataset.mrl == 40; }, false, true},
        SetCase{"mrl_new", "MRL1", 2, {"0,5"}, {}, "Text16", " .5",
                [](const Session& s) { return s.dataset.mrl == 0.5; }, false, true},
        SetCase{"loq_zero", "LOQ1", 2, {"0"}, {"LOQ must be >0!!!"}, "Text4", std::nullopt,
                [](const Session& s) { return s.dataset.loq == 0 && s.sclr.sclr_fitted == -1; }, false, true},
        SetCase{"loq_cancel_invalidates_fits", "LOQ1", 2, {"Cancel"}, {}, "Text4", std::nullopt,
                [](const Session& s) { return s.dataset.loq == 4 && s.sclr.sclr_fitted == -1; }, false, true},
        SetCase{"loq_new", "LOQ1", 2, {"2"}, {}, "Text4", " 2",
                [](const Session& s) { return s.dataset.loq == 2; }, false, true},
        SetCase{"cv_replicated", "CV1", 2, {}, {"CV-method is automatically calculated!!!"}, "Text6", std::nullopt,
                [](const Session& s) { return s.dataset.cv_method == -1; }, false, false},
        SetCase{"cv_zero", "CV1", 1, {"0"}, {"CV-method must be >0!!!"}, "Text6", std::nullopt,
                [](const Session& s) { return s.dataset.cv_method == 0; }, false, true},
        SetCase{"cv_new", "CV1", 1, {"0,2"}, {}, "Text6", " .2",
                [](const Session& s) { return s.dataset.cv_method == 0.2; }, false, true},
        SetCase{"tank_one", "animtank1", 2, {"1"}, {}, "Text7", " 1",
                [](const Session& s) { return s.settings.animals_per_tank == 1; }, false, true},
        SetCase{"tank_floor", "animtank1", 2, {"2.9"}, {}, "Text7", " 2",
                [](const Session& s) { return s.settings.animals_per_tank == 2; }, false, true},
        SetCase{"tank_zero", "animtank1", 2, {"0"}, {"Number Animals/tank must be >1 !!!"}, "Text7", std::nullopt,
                [](const Session& s) { return s.settings.animals_per_tank == 1; }, false, true}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// Answers are handed out in the order queued, 30 to Tmax and 4 to ScaleCmax. The plot is not ready
// before a file is read, so the values are kept and nothing is drawn.
TEST_F(MainWindowTest, SettingsBeforeAnyFileAreStoredWithoutDrawing) {
    ui_.answer("30").answer("4");
    trigger("Tmax1");
    trigger("ceemax");
    EXPECT_EQ(session_.settings.tmax, 30);
    EXPECT_EQ(session_.settings.scale_cmax, 4);
    EXPECT_TRUE(window_->plot().recording().ops().empty());
}

TEST_F(MainWindowTest, TmaxRedrawRescalesThePlot) {
    open_fixture();
    ui_.answer("50");
    trigger("Tmax1");
    const auto circles = window_->plot().recording().ops_of(Kind::circle);
    ASSERT_FALSE(circles.empty());
    const double t = session_.dataset.sample_time(1, 1, 1);
    // The time axis starts at x = 800 and is 4500 long for the whole of Tmax. A sample at time 25
    // moves from 2675 at the old Tmax of 60 to 3050 at 50. The first circle belongs to the first
    // replicate of the first animal.
    EXPECT_DOUBLE_EQ(circles[0].x1, 800 + t * 4500 / 50);
}

TEST_F(MainWindowTest, ConfidenceButtonsSetTheQuantileAndSurviveReopening) {
    session_.shell.total_done = 1;
    auto* option2 = window_->findChild<QRadioButton*>("Option2");
    QTest::mouseClick(option2, Qt::LeftButton);
    EXPECT_EQ(session_.settings.conf_option, 2);
    EXPECT_EQ(session_.settings.z_conf, 2.32635);
    // A total analysis depends on the quantile, so a new choice has to mark the old one as not
    // done.
    EXPECT_EQ(session_.shell.total_done, 0);

    // Opening sets the radio buttons again from the session. Doing so must not act like a click,
    // or the choice would fall back to the first option.
    window_->open_main_window();
    EXPECT_TRUE(option2->isChecked());
    EXPECT_EQ(session_.settings.conf_option, 2) << "restoring the buttons is no choice of the user";

    // Raised again because the first click already cleared it. Otherwise the check after the
    // second click would pass without the button doing anything.
    session_.shell.total_done = 1;
    QTest::mouseClick(window_->findChild<QRadioButton*>("Option1"), Qt::LeftButton);
    EXPECT_EQ(session_.settings.conf_option, 1);
    EXPECT_EQ(session_.settings.z_conf, 1.6449);
    EXPECT_EQ(session_.shell.total_done, 0);
}

// Unlike the confidence buttons, the check boxes do not survive a reopening: the window ticks both
// again and writes that into the controls.
TEST_F(MainWindowTest, CheckBoxesWriteTheControlsAndBlankTheResult) {
    session_.shell.wt_text = "12."; sync_result_from_texts(session_);
    auto* mono = window_->findChild<QCheckBox*>("Check1");
    QTest::mouseClick(mono, Qt::LeftButton);
    EXPECT_FALSE(mono->isChecked());
    EXPECT_FALSE(session_.controls.monotonic_checked);
    EXPECT_TRUE(session_.controls.lognormal_checked);
    EXPECT_EQ(session_.shell.wt_text, "      ");
    EXPECT_EQ(text("Text17"), "      ");

    QTest::mouseClick(window_->findChild<QCheckBox*>("Check2"), Qt::LeftButton);
    EXPECT_FALSE(session_.controls.lognormal_checked);

    // Closing and opening the window brings the boxes back to ticked.
    window_->open_main_window();
    EXPECT_TRUE(mono->isChecked());
    EXPECT_TRUE(session_.controls.monotonic_checked);
    EXPECT_TRUE(session_.controls.lognormal_checked);
}

// Triggers MRL while the Tmax box is open. The busy window drops the second command, so one prompt
// is recorded and the 20 reaches Tmax. Had MRL been let in, it would have prompted too and taken
// the 20 for itself.
TEST_F(MainWindowTest, ABusyWindowRefusesASecondCommand) {
    ui_.during_input = [this] { trigger("MRL1"); };
    ui_.answer("20");
    trigger("Tmax1");
    EXPECT_EQ(ui_.prompts(), std::vector<std::string>({"enter Tmax (minimum value 10)"}));
    EXPECT_EQ(session_.settings.tmax, 20);
    // The mark has to be gone once the command returns. If it stayed, no later command would get
    // through, which the second half of the test confirms.
    EXPECT_FALSE(window_->busy());

    ui_.answer("3");
    trigger("MRL1");
    EXPECT_EQ(session_.dataset.mrl, 3) << "the window takes commands again afterwards";
}

TEST_F(MainWindowTest, ExitEndsTheProgram) {
    // The spy has to be connected before the trigger, as it does not see signals sent earlier. The
    // window only asks for the exit, so the test process goes on.
    QSignalSpy exit(window_.get(), &MainWindow::exit_requested);
    trigger("Exit_prog");
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(MainWindowTest, SaveAsRefusesOtherSpellingsOfTheExtension) {
    open_fixture();
    const QString target = QDir(temp_.path()).filePath("copy.ZEV");
    // The extension may be all small or all capital letters, not mixed. "copy.Zev" is refused with
    // a message and the name is asked again, so the second answer is used within the same command.
    ui_.answer("copy.Zev").answer(target.toStdString());
    trigger("safe_as");
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>({"extension must be (.zev) !!!"}));
    EXPECT_EQ(ui_.prompts(), std::vector<std::string>({"enter datasetname", "enter datasetname"}));
    EXPECT_EQ(ui_.events()[0].title, "name");
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(QDir(temp_.path()).filePath("copy.Zev")));
    EXPECT_EQ(session_.dataset.data_path, target.toStdString());
    EXPECT_EQ(text("Text18"), "copy.ZEV") << "the Dataset box follows the file written";

    // A later save writes to the new path.
    QFile::remove(target);
    trigger("save_file");
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(MainWindowTest, AfterSaveAsTheBoxAndTheOpenEditorShowTheCopy) {
    open_fixture();
    trigger("file_list");
    settle();
    // The editor has to be open before the copy is made, because the test is about an open editor
    // following the new name.
    ASSERT_NE(window_->editor_window(), nullptr);
    const QString copy = QDir(temp_.path()).filePath("copy.zev");
    ui_.answer(copy.toStdString());
    trigger("safe_as");
    EXPECT_EQ(text("Text18"), "copy.zev");
    EXPECT_EQ(window_->windowTitle(), "ZEV Results Window - copy.zev");
    EXPECT_EQ(window_->editor_window()->title_box()->text(), "DATA-SET:  copy.zev");
    // Saving over another file that exists is asked first; No leaves it and asks the name again.
    const QString other = QDir(temp_.path()).filePath("other.zev");
    QFile::copy(copy, other);
    // Three answers for one command: a name that is taken, No to replacing it, and Cancel when the
    // name is asked again. The session must then still point to the first copy.
    ui_.answer(other.toStdString()).no().cancel();
    trigger("safe_as");
    EXPECT_EQ(ui_.message_texts().back(), "replace " + other.toStdString() + "?");
    EXPECT_EQ(session_.dataset.data_path, copy.toStdString());
    EXPECT_EQ(text("Text18"), "copy.zev");
}

// Works because open_fixture left the temporary folder as the current directory. Without that the
// file would land wherever the test program was started.
TEST_F(MainWindowTest, SaveAsNameWithoutFolderLandsInTheCurrentDirectory) {
    open_fixture();
    ui_.answer("plain.zev");
    trigger("safe_as");
    EXPECT_TRUE(QFile::exists(QDir(temp_.path()).filePath("plain.zev")));
}

TEST_F(MainWindowTest, CancelledSaveAsWritesNothing) {
    open_fixture();
    const std::string path = session_.dataset.data_path;
    // The folder listing afterwards shows study.zev alone, so neither a new file nor an empty
    // leftover was written.
    ui_.cancel();
    trigger("safe_as");
    EXPECT_EQ(session_.dataset.data_path, path);
    EXPECT_EQ(QDir(temp_.path()).entryList({"*.zev"}, QDir::Files), QStringList({"study.zev"}));
}

TEST_F(MainWindowTest, NothingToSaveWithoutAnimals) {
    trigger("save_file");
    trigger("safe_as");
    EXPECT_EQ(ui_.message_texts(),
              std::vector<std::string>({"there is nothing to save!!!", "there is nothing to save!!!"}));
    // The check for animals comes before the name is asked, so nobody types a name for a file that
    // will not be written.
    EXPECT_TRUE(ui_.prompts().empty());
}

TEST_F(MainWindowTest, AFailedWriteSaysWhyAndChangesNothing) {
    open_fixture();
    const std::string path = session_.dataset.data_path;
    // Neither folder in this path exists, so the write cannot succeed.
    ui_.answer(QDir(temp_.path()).filePath("missing/folder/x.zev").toStdString());
    trigger("safe_as");
    ASSERT_EQ(ui_.messages().size(), 1u);
    // rfind() with position 0 tests how the text begins. The reason after these words comes with
    // the failure and is left open.
    EXPECT_EQ(ui_.messages()[0].text.rfind("the dataset could not be saved", 0), 0u) << ui_.messages()[0].text;
    EXPECT_EQ(ui_.messages()[0].title, "program-message");
    // The path moves to the new name only after a successful write. Otherwise the next plain save
    // would aim at a file that was never made.
    EXPECT_EQ(session_.dataset.data_path, path);
}

TEST_F(MainWindowTest, SavingANewDatasetAsksForItsName) {
    DatasetBuilder().animal({{1, {5}}}).animal({{1, {6}}}).build_into(session_.dataset);
    // The path still names an older file while the data are new, which is the state after entering
    // a dataset by hand. The pending mark makes a plain save ask for a name instead of writing
    // over that file.
    session_.dataset.data_path = QDir(temp_.path()).filePath("earlier.zev").toStdString();
    session_.entry.new_dataset_pending = 1;
    ui_.answer(QDir(temp_.path()).filePath("fresh.zev").toStdString());
    trigger("save_file");
    EXPECT_EQ(ui_.prompts(), std::vector<std::string>({"enter datasetname"}));
    EXPECT_FALSE(QFile::exists(QDir(temp_.path()).filePath("earlier.zev")));
    EXPECT_TRUE(QFile::exists(QDir(temp_.path()).filePath("fresh.zev")));
    EXPECT_EQ(session_.entry.new_dataset_pending, 0);
}

// Four animals sampled at 10, 25, 40 and 50 with a decline to below the MRL of 5.
void build_study(Session& s) {
    // One concs() row per animal, set against the four times. At 40 the values 9, 14, 6 and 12 are
    // still above the MRL, and at 50 the values 2, 3, 1.5 and 2.5 are below it but above the LOQ
    // of 1. So each animal crosses the MRL between the last two samplings, and none is censored.
    DatasetBuilder()
        .loq(1)
        .mrl(5)
        .cv_method(0.1)
        .name("study.zev")
        .times({10, 25, 40, 50})
        .concs({300, 60, 9, 2})
        .concs({450, 90, 14, 3})
        .concs({250, 40, 6, 1.5})
        .concs({380, 70, 12, 2.5})
        .build_into(s.dataset);
    // With Tmax 50 one time unit is 90 on the plot, which gives round positions to compare.
    // plot_ready is set by hand because no file is read on this way in.
    s.settings.tmax = 50;
    s.settings.scale_cmax = 4;
    s.shell.plot_ready = 1;
}

TEST_F(MainWindowTest, TtscFromTheMenuDrawsItsCurve) {
    build_study(session_);
    trigger("TT");
    settle();
    // The message list may be empty when this fails, so it is tested before its first entry is
    // printed.
    ASSERT_EQ(session_.shell.method_text, "TTSC") << (ui_.message_texts().empty() ? "" : ui_.message_texts()[0]);
    EXPECT_EQ(text("Text15"), "TTSC");
    EXPECT_EQ(text("Text17").toStdString(), session_.shell.wt_text);
    EXPECT_FALSE(session_.shell.wt_text.empty());

    const RecordingCanvas& rec = window_->plot().recording();
    auto y = [](double c) { return 3230 - (std::log10(c) + 1) * 576; };
    const auto circles = rec.ops_of(Kind::circle);
    // Data: a sample at time 25 of tmax 50 lies at x = 3050.
    EXPECT_TRUE(std::any_of(circles.begin(), circles.end(), [&](const RecordingCanvas::Op& o) {
        return o.radius == 10 && o.x1 == 3050 && std::abs(o.y1 - y(60)) < 1e-9;
    }));
    // The curve: a ring of radius 7 at every entry of the smoothed list, joined in dark blue.
    std::vector<RecordingCanvas::Op> rings;
    // The radius tells the two kinds of circle apart: 10 for data, 7 for the curve.
    for (const auto& o : circles)
        if (o.radius == 7) rings.push_back(o);
    // The two ASSERTs guard the indexing below: one ring for each list entry, and at least two for
    // the line between the first pair.
    ASSERT_EQ(static_cast<int>(rings.size()), session_.ttsc.n_test_conc);
    ASSERT_GE(rings.size(), 2u);
    for (int k = 1; k <= session_.ttsc.n_test_conc; ++k) {
        // The session list counts from 1 and the vector from 0, hence k - 1. It relies on the
        // rings being drawn in list order. The y value gets a tolerance because it goes through a
        // logarithm.
        EXPECT_DOUBLE_EQ(rings[k - 1].x1, 800 + session_.ttsc.wt_mono(k) * 4500 / 50) << k;
        EXPECT_NEAR(rings[k - 1].y1, y(session_.ttsc.test_conc(k)), 1e-9) << k;
    }
    const auto lines = rec.ops_of(Kind::line);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const RecordingCanvas::Op& l) {
        // Line ends are compared exactly, as they should be the very coordinates of the two rings
        // and not a second calculation.
        return l.x1 == rings[0].x1 && l.y1 == rings[0].y1 && l.x2 == rings[1].x1 && l.y2 == rings[1].y1 &&
               l.colour == palette::dark_blue;
    }));
    // The withdrawal time, one decade above the MRL down to the axis.
    if (session_.settings.wt_result > 0) {
        // The line is looked for only when there is a positive withdrawal time. Its foot on the
        // axis is checked, not its upper end.
        const double x = 800 + session_.settings.wt_result * 4500 / 50;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const RecordingCanvas::Op& l) {
            return l.style == Canvas::LineStyle::dotted && l.colour == palette::dark_red && l.x1 == x && l.y2 == 3230;
        }));
    }
    clearance::testing::save_screenshot(*window_, "main_window_ttsc");
}

TEST_F(MainWindowTest, ARefusedRunLeavesThePlotAlone) {
    build_study(session_);
    session_.dataset.mrl = 0;
    // Draws once by hand so that there is a plot to lose; the count taken next is then the mark to
    // compare with.
    window_->redraw_plot();
    const int clears = window_->plot().recording().clear_count();
    ui_.ok();
    trigger("TT");
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>({"set an MRL!!!"}));
    EXPECT_EQ(window_->plot().recording().clear_count(), clears);
    EXPECT_EQ(session_.shell.plot_ready, 1);
    EXPECT_EQ(text("Text15"), "");
}

TEST_F(MainWindowTest, EachMethodFromTheMenuEndsWithItsName) {
    struct Case {
        const char* action;
        const char* method;
    };
    for (const Case& k : {Case{"TS", "TSC"}, Case{"SCP", "SCPM"}, Case{"SCL", "SCLR"}}) {
        // Each method starts from the same fresh data, so the result does not depend on the one
        // run before it.
        build_study(session_);
        // The dataset was replaced behind the back of the commands that normally discard the fits,
        // so the test has to discard them itself.
        session_.sclr.sclr_fitted = -1;
        ui_.answer_defaults();
        const int clears = window_->plot().recording().clear_count();
        trigger(k.action);
        EXPECT_EQ(session_.shell.method_text, k.method);
        EXPECT_EQ(text("Text15"), k.method);
        EXPECT_EQ(text("Text5"), QString::fromStdString(ui_.last_status()));
        EXPECT_GT(window_->plot().recording().clear_count(), clears) << k.method;
        clearance::testing::save_screenshot(*window_, QString("main_window_%1").arg(k.method).toLower());
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Incremented by the filter while installed, and read by the test after the command has
    // returned.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // Returning false lets the event go on to the widget. With true, the paint would be
        // counted but not carried out.
        return false;
    }
};

// The File items that need a complete dataset, and those that never wait for one.
void expect_file_items(const MainWindow& w, bool complete) {
    // Saving or listing data that is still being typed in would use half an animal, so these three
    // wait. The other group stays enabled, so the user can always start over or leave.
    for (const char* name : {"save_file", "safe_as", "file_list"})
        EXPECT_EQ(w.action(name)->isEnabled(), complete) << name;
    for (const char* name : {"new_file", "open_file", "Exit_prog"}) EXPECT_TRUE(w.action(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, NewDataFileOpensTheGeneralParametersDialogOverAnEmptyPanel) {
    open_fixture();
    ASSERT_FALSE(window_->plot().recording().ops().empty());
    trigger("new_file");
    settle();

    QWidget* general = entry_dialog(EntryDialog::general_parameters);
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->isVisible());
    // The dialog belongs to the window, which keeps it on top of the window it reports to.
    EXPECT_EQ(general->parentWidget(), window_.get());
    EXPECT_EQ(session_.entry.new_dataset_pending, 1);
    EXPECT_TRUE(window_->plot().recording().ops().empty());
    for (const char* b : {"Text18", "Text10", "Text11", "Text12", "Text16", "Text4", "Text6"}) EXPECT_EQ(text(b), "") << b;
    // Here the counts are written without the leading blank they have at opening. The test keeps
    // both forms as they are.
    EXPECT_EQ(text("Text14"), "0");
    EXPECT_EQ(text("Text7"), "1");
    expect_file_items(*window_, false);

    // The old results are not drawn over the new data: a Set command finds nothing to redraw.
    EXPECT_EQ(session_.shell.plot_ready, 0);
    // Tmax still takes its answer and stores it; only the drawing is left out.
    ui_.answer("30");
    trigger("Tmax1");
    EXPECT_TRUE(window_->plot().recording().ops().empty());

    // "open data file" closes the entry dialogs before the browser shows, once the typed values
    // may go.
    ui_.no();
    trigger("open_file");
    settle();
    EXPECT_FALSE(entry_dialogs_open());
    EXPECT_TRUE(window_->browser().visible());
    window_->browser().choose_directory(temp_.path());
    click_file("study.zev");
    settle();
    EXPECT_EQ(session_.shell.plot_ready, 1);
    expect_file_items(*window_, true);
}

TEST_F(MainWindowTest, FileItemsWaitOnlyForAnOpenEntryDialogAndOtherwiseSayWhy) {
    open_fixture();
    trigger("new_file");
    settle();
    ASSERT_TRUE(entry_dialogs_open());
    // Activation makes the window work out its File items anew. With a dialog open they must come
    // out disabled, so regaining the focus does not switch them on too early.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window_.get(), &activate);
    expect_file_items(*window_, false);

    // Given up half way: three animals without data. The items are there and tell why they do
    // nothing, instead of being greyed out with no reason.
    session_.dataset.ntot = 3;
    close_entry_dialogs();
    QApplication::sendEvent(window_.get(), &activate);
    expect_file_items(*window_, true);
    // Drops what was recorded so far, so the list below holds the three refusals and nothing else.
    ui_.clear();
    trigger("file_list");
    trigger("save_file");
    trigger("safe_as");
    EXPECT_EQ(ui_.message_texts(), (std::vector<std::string>{"select a data file!!!", "there is nothing to save!!!",
                                                             "there is nothing to save!!!"}));
    EXPECT_TRUE(ui_.prompts().empty());
    EXPECT_EQ(window_->editor_window(), nullptr);
}

TEST_F(MainWindowTest, ACancelledNewDatasetIsNeverSavedOverTheFileOpenBefore) {
    open_fixture();
    const QString earlier = QString::fromStdString(session_.dataset.data_path);
    // A file that cannot be opened reads as empty. That is why the first reading is asserted not
    // to be empty: two failed readings would otherwise compare as equal.
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents(earlier);
    ASSERT_FALSE(before.isEmpty());

    trigger("new_file");
    // The animals are typed in, then the entry is given up in the milking-times dialog.
    DatasetBuilder().animal({{1, {5}}, {2, {3}}}).animal({{1, {6}}, {2, {2}}}).build_into(session_.dataset);
    // Puts back the path of the file opened first, the very situation in which a plain save could
    // write over it.
    session_.dataset.data_path = earlier.toStdString();
    MilkingTimesPresenter(session_, ui_).cancel();
    close_entry_dialogs();
    // Called directly because no activation event arrives in this test, and the items would
    // otherwise keep their state from the entry.
    window_->update_file_items();
    expect_file_items(*window_, true);

    ui_.cancel();
    // The prompt is the point here: the save asks for a name although the session has a path, and
    // the cancel then leaves the older file byte for byte as it was.
    trigger("save_file");
    EXPECT_EQ(ui_.prompts(), std::vector<std::string>({"enter datasetname"}));
    EXPECT_EQ(contents(earlier), before);

    // Once it has a name of its own, "save data file" writes there without asking.
    const QString fresh = QDir(temp_.path()).filePath("fresh.zev");
    ui_.answer(fresh.toStdString());
    trigger("save_file");
    ASSERT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(session_.entry.new_dataset_unsaved, 0);
    QFile::remove(fresh);
    trigger("save_file");
    EXPECT_TRUE(QFile::exists(fresh));
    // Three saves, two prompts: the cancelled one and the answered one. The last save went to the
    // new path without asking.
    EXPECT_EQ(ui_.prompts().size(), 2u);
    EXPECT_EQ(contents(earlier), before);
}

TEST_F(MainWindowTest, AFileReadEndsTheUnsavedNewDataset) {
    trigger("new_file");
    // The mark is set as soon as a new file is begun. Reading a file has to clear it, or a plain
    // save of that file would ask for a name.
    EXPECT_EQ(session_.entry.new_dataset_unsaved, 1);
    ui_.no();  // the entry just begun may go
    open_fixture();
    EXPECT_EQ(session_.entry.new_dataset_unsaved, 0);
    ui_.answer_defaults(false);
    trigger("save_file");
    EXPECT_TRUE(ui_.prompts().empty()) << "the file read is saved back where it came from";
}

TEST_F(MainWindowTest, ShowChangeRawDataOpensTheEditorAndItsReturnReopensTheWindow) {
    trigger("file_list");
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>({"select a data file!!!"}));
    EXPECT_EQ(window_->editor_window(), nullptr);

    open_fixture();
    trigger("file_list");
    // A QPointer turns null when the window is deleted, so the test can ask about the editor after
    // it is gone without touching freed memory.
    QPointer<DatasetEditorWindow> editor = window_->editor_window();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "ZEV Total Dataset Display Window");
    EXPECT_TRUE(editor->action("delete_data_menu")->isEnabled()) << "a dataset read is edited, not reviewed";
    trigger("file_list");
    EXPECT_EQ(window_->editor_window(), editor.data()) << "one editor at a time";

    // A text no command would write. If it has gone after the return, the opening steps ran again
    // and the window was not merely brought to the front.
    window_->box("Text15")->setText("stale");
    editor->action("Return")->trigger();
    settle();
    // Objects given to deleteLater() die when this event is delivered. Sending it now makes the
    // editor's end certain before it is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(window_->editor_window(), nullptr);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(text("Text15"), "") << "the opening steps ran";
    EXPECT_EQ(text("Text18"), "study.zev");
}

TEST_F(MainWindowTest, AnAnimalAddedInTheEditorIsEnteredAndReviewed) {
    open_fixture();
    trigger("file_list");
    QPointer<DatasetEditorWindow> editor = window_->editor_window();
    ASSERT_NE(editor, nullptr);
    ui_.ok();
    editor->action("add_animal")->trigger();
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());

    // The cast is not checked at run time. It relies on this identifier standing for a
    // MultipleInputDialog, so a change of the dialog's class has to be made here too.
    auto* input = static_cast<MultipleInputDialog*>(entry_dialog(EntryDialog::multiple_input));
    ASSERT_NE(input, nullptr) << "the duplicate dataset goes on in the multiple-replicate input";
    EXPECT_TRUE(input->isVisible());
    // The new animal is already counted, three becoming four, while its values are still to come.
    // The File items are therefore disabled again.
    EXPECT_EQ(session_.dataset.ntot, 4);
    expect_file_items(*window_, false);

    // "Show All Data" shows the editor for review; its Return goes back to the input.
    input->on_step(EntryStep::open_editor);
    editor = window_->editor_window();
    ASSERT_NE(editor, nullptr);
    // In review the editor may not delete data, because the entry dialog behind it is still
    // working on the same dataset. Opened from the menu, the same action is enabled.
    EXPECT_FALSE(editor->action("delete_data_menu")->isEnabled());
    editor->action("Return")->trigger();
    settle();
    EXPECT_EQ(window_->editor_window(), nullptr);
    // The return from a review must not end the entry: the input dialog is still there, with the
    // main window behind it.
    EXPECT_TRUE(input->isVisible());
    EXPECT_TRUE(window_->isVisible());

    // Cancel/Return ends the entry; the File items come back.
    QTest::mouseClick(input->cancel_button(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(entry_dialogs_open());
    expect_file_items(*window_, true);
}

TEST_F(MainWindowTest, PrintMenuPrintsTheListingsAndTheReport) {
    // Sends printing to PDF files for as long as it lives. It also counts how often a file was
    // asked for, which shows that a refusal came before that question.
    clearance::testing::PdfPrinting pdf;
    // Nothing to print yet: the documents refuse, and no file is asked for.
    trigger("print_file");
    trigger("pripre");
    trigger("report_print");
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>({"select a data file!!!", "select a data file!!!",
                                                             "select a data file!!!"}));
    EXPECT_EQ(pdf.asked, 0);

    open_fixture();
    struct Case {
        const char* action;
        const char* file;
        int pages;
        const char* text;
    };
    for (const Case& c : {Case{"print_file", "raw.pdf", 3, "animal: 2 of 3"},
                          Case{"pripre", "pre.pdf", 3, "PREPROCESSED DATA"}}) {
        // Has to be set before each command, as it is the answer to the next request for a file.
        pdf.next_file = QDir(temp_.path()).filePath(c.file);
        trigger(c.action);
        EXPECT_EQ(clearance::testing::pdf_page_count(pdf.next_file), c.pages) << c.action;
        EXPECT_TRUE(clearance::testing::pdf_pages(pdf.next_file).join("").contains(c.text)) << c.action;
    }
    // Data are loaded but no method has run, so the report is refused. This does not count as a
    // request for a file.
    trigger("report_print");
    EXPECT_EQ(ui_.message_texts().back(), "(re-)analyse the data file with single method!!!");

    build_study(session_);
    ui_.answer_defaults();
    trigger("TT");
    pdf.next_file = QDir(temp_.path()).filePath("report.pdf");
    trigger("report_print");
    const QString report = clearance::testing::pdf_pages(pdf.next_file).join("");
    EXPECT_TRUE(report.contains("calculation method: TTSC")) << report.toStdString();
    // One request each for the raw data, the preprocessed data and the report. The four refusals
    // added none.
    EXPECT_EQ(pdf.asked, 3);
}

TEST_F(MainWindowTest, TheStatusLineIsRepaintedWhileAMethodRuns) {
    build_study(session_);
    ui_.answer_defaults();
    // Paints still due from the setup are dealt with before the counter is installed. They would
    // otherwise be counted as coming from the command.
    settle();
    PaintCounter counter;
    window_->box("Text5")->installEventFilter(&counter);
    trigger("SCL");
    // No event loop has run since the command started: every paint counted came from inside it.
    EXPECT_GT(counter.paints, 0);
    window_->box("Text5")->removeEventFilter(&counter);
}

}  // namespace
}  // namespace clearance::gui

namespace clearance::gui {
namespace {

// Each Show item opens its window over the main window once a TTSC result is there.
TEST_F(MainWindowTest, ShowItemsOpenTheirWindows) {
    build_study(session_);
    trigger("TT");
    settle();
    ASSERT_EQ(session_.shell.method_text, "TTSC");
    struct Case {
        const char* action;
        const char* window;
        std::vector<std::string> answers;
    } cases[] = {
        {"wt_list", "wtlist", {}},   {"distr", "plot5", {}},       {"predat1", "mon", {}},
        {"fitparm1", "Regresult", {}}, {"totplot1", "Plot1", {}}, {"indivplots", "Plot1", {"1"}},
    };
    // Two of the cases open a window of the same name, Plot1. Each is closed and settled before
    // the next, so that the search by name cannot find the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        for (const auto& a : c.answers) ui_.answer(a);
        trigger(c.action);
        settle();
        QWidget* w = window_->findChild<QWidget*>(c.window);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        // Only the individual plots ask something, namely which animal. An answer left over would
        // mean that the question was not put.
        EXPECT_EQ(ui_.unanswered(), 0u);
        w->close();
        settle();
    }
    // The message after << is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(ui_.message_texts().empty()) << ui_.message_texts()[0];
}

}  // namespace
}  // namespace clearance::gui

namespace clearance::gui {
namespace {

// A name too long for its box shows its beginning, also when the window opens again with the same
// text in the box.
TEST_F(MainWindowTest, LongNamesShowTheirBeginningAfterEveryOpening) {
    // Longer than the box is wide, so the cursor decides which part is seen. Setting a text leaves
    // the cursor at its end, which would show the tail of the name.
    session_.dataset.data_name = "a_dataset_name_much_longer_than_its_box.zev";
    session_.dataset.ntot = 1;
    window_->open_main_window();
    // The second opening meets a box that already holds this text, so putting the cursor back must
    // not depend on the text having changed.
    window_->open_main_window();
    settle();
    EXPECT_EQ(window_->box("Text18")->cursorPosition(), 0);
}

}  // namespace
}  // namespace clearance::gui
