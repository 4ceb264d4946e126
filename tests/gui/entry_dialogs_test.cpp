/*
 * Enters new datasets through the entry dialogs by typing and clicking, and checks the boxes, the
 * focus, the session and the saved file. General parameters come first, then the milking times if
 * hours are chosen, then the input dialog for one or for several replicates; all of them work on
 * one shared Session. The hooks towards the rest of the program are replaced by recorders that
 * keep panel texts and count calls. The dialogs are not modal and outlive the call that opens
 * them, so tests look them up by kind, and the fixture closes them before its own members go away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "dataset/zev_file.h"
#include "entry/entry_progress.h"
#include "gui/entry_flow.h"
#include "gui/entry_general_parameters.h"
#include "gui/entry_milking_times.h"
#include "gui/entry_multiple_input.h"
#include "gui/entry_single_input.h"
#include "gui/main_window.h"
#include "gui_test_support.h"
#include "methods/ttsc.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance::gui {
namespace {

using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

class EntryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cwd_ = QDir::currentPath();
        ASSERT_TRUE(temp_.isValid());
        // The hooks capture this fixture, so no dialog may use them after the fixture is gone;
        // TearDown closes the dialogs for that reason.
        hooks_.show_panel = [this](const PanelTexts& p) { panels_.push_back(p); };
        hooks_.open_editor = [this] { ++editor_openings_; };
        hooks_.entry_changed = [this] { ++entry_changes_; };
    }
    void TearDown() override {
        close_entry_dialogs();
        settle();
        QDir::setCurrent(saved_cwd_);
    }

    GeneralParametersDialog* general() const {
        // A static_cast of a null pointer stays null, so these lookups also serve to check that a
        // dialog is closed.
        return static_cast<GeneralParametersDialog*>(entry_dialog(EntryDialog::general_parameters));
    }
    MilkingTimesDialog* milking() const {
        return static_cast<MilkingTimesDialog*>(entry_dialog(EntryDialog::milking_times));
    }
    SingleInputDialog* single() const {
        return static_cast<SingleInputDialog*>(entry_dialog(EntryDialog::single_input));
    }
    MultipleInputDialog* multiple() const {
        return static_cast<MultipleInputDialog*>(entry_dialog(EntryDialog::multiple_input));
    }

    template <class T>
    static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(name);
        // ASSERT_NE cannot be used in a function that returns a value, so a missing child is
        // reported here and the null pointer still goes back to the caller.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    static void activate(QWidget* w) {
        w->activateWindow();
        // QApplication::focusWidget() gives a widget only while the application has an active
        // window, so the focus checks depend on this.
        QApplication::setActiveWindow(w);
        settle();
    }

    // Replaces a box's text by typing, as a person would.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        // With everything selected the first key replaces the old text. An empty text has no key
        // to send, so Delete removes the selection instead. Real key events also emit textEdited,
        // which setText() does not.
        box->selectAll();
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        else QTest::keyClicks(box, text);
    }

    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The general parameters of a dataset "next" accepts.
    void fill_general(const char* ntot, const char* max_data) {
        GeneralParametersDialog* d = general();
        type(child<QLineEdit>(d, "exp_no"), "E-1");
        type(child<QLineEdit>(d, "date"), "May 5, 1997");
        type(child<QLineEdit>(d, "ntot"), ntot);
        type(child<QLineEdit>(d, "species"), "cow");
        type(child<QLineEdit>(d, "max_data"), max_data);
        type(child<QLineEdit>(d, "mrl"), "40");
        type(child<QLineEdit>(d, "loq"), "4");
    }

    // The lists show by their background whether a row is still short of values, full, or filled
    // from stored samples, so tests read that state from the palette.
    static QColor base_colour(QWidget* w) { return w->palette().color(QPalette::Base); }

    // Enters the values into row k's list, each followed by Enter.
    static void enter_values(MultipleInputDialog* d, int k, const QStringList& values) {
        QComboBox* list = d->conc_list(k);
        for (const QString& v : values) {
            // The focus is set again for each value because it moves on to the next row once a
            // list is full.
            list->setFocus();
            QTest::keyClicks(list, v);
            QTest::keyClick(list, Qt::Key_Return);
        }
    }

    Session session_;
    ScriptedUi ui_;
    EntryHooks hooks_;
    std::vector<PanelTexts> panels_;
    int editor_openings_ = 0;
    int entry_changes_ = 0;
    QTemporaryDir temp_;
    QString saved_cwd_;
};

TEST_F(EntryDialogsTest, GeneralParametersBoxesAndChoices) {
    // Stands for the value of a previous dataset, so that the test can see it carried over when
    // the MRL box is left alone.
    session_.dataset.mrl = 100;
    start_new_data_file(session_, ui_, nullptr, hooks_);
    GeneralParametersDialog* d = general();
    ASSERT_NE(d, nullptr);
    activate(d);
    EXPECT_EQ(d->windowTitle(), "ZEV General Parameters Input Window");
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    // Opening the dialog has already sent the panel texts once, with the dataset reset; "next"
    // adds the second set further down.
    ASSERT_EQ(panels_.size(), 1u);
    EXPECT_EQ(panels_[0].ntot, "0");
    EXPECT_EQ(panels_[0].animals_per_tank, "1");
    EXPECT_TRUE(entry_in_progress(session_));
    for (const char* caption : {"Exp No:", "Date:", "NTOT:", "Species:", "Max. no of data/animal:", "MRL:", "LOQ:",
                                "CVmeth:"}) {
        bool found = false;
        for (QLabel* l : d->findChildren<QLabel*>()) found = found || l->text() == caption;
        EXPECT_TRUE(found) << caption;
    }
    EXPECT_TRUE(child<QCheckBox>(d, "single")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(d, "milkings")->isChecked());

    // The animal count's rule runs as the box is typed into.
    QLineEdit* ntot = child<QLineEdit>(d, "ntot");
    // Typed key by key, the box first reads 6, which lies within 3 to 50, and then 60, which does
    // not. The message therefore appears once, the box is blanked and the count stays at 0.
    type(ntot, "60");
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>{"maximal 50/minimal 3 animals permitted!!!"});
    EXPECT_EQ(ntot->text(), "      ");
    EXPECT_EQ(session_.dataset.ntot, 0);
    type(ntot, "3");
    EXPECT_EQ(session_.dataset.ntot, 3);

    // Enter moves on to the next box.
    QLineEdit* exp_no = child<QLineEdit>(d, "exp_no");
    exp_no->setFocus();
    QTest::keyClick(exp_no, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(d, "date"));
    EXPECT_TRUE(d->isVisible()) << "Enter must not press a button";

    QLineEdit* cv = child<QLineEdit>(d, "cv_method");
    EXPECT_TRUE(cv->isVisible());
    // The two check boxes exclude each other. With duplicates no CV method is entered, so its box
    // disappears and the dataset holds -1 instead.
    click(child<QCheckBox>(d, "duplicate"));
    EXPECT_FALSE(child<QCheckBox>(d, "single")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "duplicate")->isChecked());
    EXPECT_FALSE(cv->isVisible());
    EXPECT_EQ(session_.dataset.cv_method, -1);
    type(child<QLineEdit>(d, "max_data"), "12");
    save_screenshot(*d, "entry_general_parameters");

    // MRL left untouched keeps the previous dataset's value; "next" shows the header.
    type(child<QLineEdit>(d, "loq"), "4");
    click(child<QPushButton>(d, "next"));
    ASSERT_EQ(panels_.size(), 2u);
    EXPECT_EQ(panels_[1].mrl, "100");
    EXPECT_EQ(panels_[1].ntot, "3");
    // The times were left on "milkings", so "next" goes straight to the input dialog without
    // asking for a schedule.
    ASSERT_NE(multiple(), nullptr);
    EXPECT_NE(general(), nullptr) << "the general parameters stay open behind";
}

TEST_F(EntryDialogsTest, GeneralParametersCancelClosesOnlyItself) {
    start_new_data_file(session_, ui_, nullptr, hooks_);
    type(child<QLineEdit>(general(), "exp_no"), "kept");
    click(child<QPushButton>(general(), "cancel"));
    settle();
    EXPECT_FALSE(entry_dialogs_open());
    // Typed text goes into the session at once, and cancelling does not take it back. The pending
    // flag stays set too, unlike after cancelling in the milking times dialog.
    EXPECT_EQ(session_.dataset.exp_no, "kept");
    EXPECT_EQ(session_.entry.new_dataset_pending, 1);
}

TEST_F(EntryDialogsTest, HoursLeadThroughTheScheduleToTheSingleInput) {
    start_new_data_file(session_, ui_, nullptr, hooks_);
    fill_general("3", "12");
    // Entered with a decimal comma, which the boxes accept as well as the point used in other
    // tests.
    type(child<QLineEdit>(general(), "cv_method"), "0,1");
    click(child<QRadioButton>(general(), "hours"));
    click(child<QPushButton>(general(), "next"));
    MilkingTimesDialog* m = milking();
    ASSERT_NE(m, nullptr);
    activate(m);
    EXPECT_EQ(m->windowTitle(), "ZEV Input form");
    // The dialog has fifty time boxes and shows as many as the maximum number of data per animal,
    // here 12.
    for (int k = 1; k <= 50; ++k) EXPECT_EQ(m->time_box(k)->isVisible(), k <= 12) << k;
    // Rows of ten: box 11 sits under box 1.
    EXPECT_EQ(m->time_box(11)->x(), m->time_box(1)->x());
    EXPECT_GT(m->time_box(11)->y(), m->time_box(1)->y());
    EXPECT_EQ(m->time_box(1)->text(), " ");

    // The boxes are still blank, and a blank time counts as zero, so "next" is refused and the
    // dialog stays open.
    click(child<QPushButton>(m, "next"));
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>{"zero time-value is detected!!!"});
    // Box 1 gets 0,5 and the others six times their number, so box 2 reads 12 and box 12 reads 72.
    for (int k = 1; k <= 12; ++k) type(m->time_box(k), k == 1 ? "0,5" : QString::number(6 * k));
    save_screenshot(*m, "entry_milking_times");
    // Enter moves from one box to the next.
    m->time_box(3)->setFocus();
    QTest::keyClick(m->time_box(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), m->time_box(4));

    click(child<QPushButton>(m, "next"));
    settle();
    EXPECT_EQ(milking(), nullptr);
    SingleInputDialog* s = single();
    ASSERT_NE(s, nullptr);
    activate(s);
    EXPECT_EQ(s->windowTitle(), "ZEV Data Input Window");
    EXPECT_EQ(session_.dataset.milking_time(1), 0.5);
    // The time typed as 0,5 was stored as a number and is shown again with a decimal point.
    EXPECT_EQ(s->time_box(1)->text(), "0.5");
    EXPECT_EQ(s->time_box(12)->text(), "72");
    EXPECT_FALSE(s->time_box(13)->isVisible());
    EXPECT_EQ(s->animal_box()->text(), "1");
    EXPECT_TRUE(s->next_animal_button()->isEnabled());
    // Saving and showing all data stay disabled until the values of the last animal have been
    // taken.
    EXPECT_FALSE(s->save_button()->isEnabled());
    EXPECT_FALSE(s->show_all_button()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(1));

    // Enter and Down move on, Up goes back a row (not above row 1).
    QTest::keyClick(s->conc_box(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(2));
    QTest::keyClick(s->conc_box(2), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(3));
    QTest::keyClick(s->conc_box(3), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(2));
    QTest::keyClick(s->conc_box(10), Qt::Key_Down);
    s->conc_box(11)->setFocus();
    QTest::keyClick(s->conc_box(11), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(10));
    s->conc_box(1)->setFocus();
    QTest::keyClick(s->conc_box(1), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(1));

    // Row 3 is marked missing with an asterisk, row 6 uses a decimal comma and row 12 is left
    // empty. These three cases decide the stored samples checked at the end.
    const char* concs[] = {"300", "250", "*", "120", "90", "1,25", "40", "30", "20", "12", "8", ""};
    for (int k = 1; k <= 12; ++k) type(s->conc_box(k), concs[k - 1]);
    save_screenshot(*s, "entry_single_input");
    // Enter from the last row leads to "Next Animal", and Enter presses it.
    s->conc_box(12)->setFocus();
    QTest::keyClick(s->conc_box(12), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), s->next_animal_button());
    // Has to be queued before the key press, because the notice opens while that press is being
    // handled.
    ui_.ok();  // the half-LOQ notice for the empty last box
    QTest::keyClick(s->next_animal_button(), Qt::Key_Return);
    EXPECT_EQ(s->animal_box()->text(), "2");
    EXPECT_EQ(s->conc_box(1)->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), s->conc_box(1));
    // Twelve rows less the one with the asterisk give 11 samples, and the later rows move up by
    // one. Sample 3 is therefore row 4 with time 6 * 4 = 24, and sample 5 is row 6 with 1.25.
    // Sample 11 is the empty row 12, stored as half the LOQ of 4, which is 2.
    EXPECT_EQ(session_.dataset.n_samples(1), 11);
    EXPECT_EQ(session_.dataset.sample_time(1, 3, 1), 24);
    EXPECT_EQ(session_.dataset.sample_conc(1, 5, 1), 1.25);
    EXPECT_EQ(session_.dataset.sample_conc(1, 11, 1), 2);
}

TEST_F(EntryDialogsTest, PreviousReturnsToTheGeneralParameters) {
    start_new_data_file(session_, ui_, nullptr, hooks_);
    fill_general("3", "4");
    type(child<QLineEdit>(general(), "cv_method"), "0.1");
    click(child<QRadioButton>(general(), "hours"));
    click(child<QPushButton>(general(), "next"));
    ASSERT_NE(milking(), nullptr);
    // Going back closes the schedule but keeps the entry pending, and the general parameters are
    // still there behind it.
    click(child<QPushButton>(milking(), "previous"));
    settle();
    EXPECT_EQ(milking(), nullptr);
    ASSERT_NE(general(), nullptr);
    EXPECT_TRUE(general()->isVisible());
    EXPECT_EQ(session_.entry.new_dataset_pending, 1);

    // The parameters typed before are still in their boxes, so "next" is accepted without filling
    // them in again.
    click(child<QPushButton>(general(), "next"));
    ASSERT_NE(milking(), nullptr);
    // Cancelling here ends the whole entry: the general parameters close as well and the pending
    // flag is cleared.
    click(child<QPushButton>(milking(), "cancel"));
    settle();
    EXPECT_FALSE(entry_dialogs_open());
    EXPECT_EQ(session_.entry.new_dataset_pending, 0);
    EXPECT_FALSE(entry_in_progress(session_));
}

TEST_F(EntryDialogsTest, NewDataFileAgainStartsAfresh) {
    start_new_data_file(session_, ui_, nullptr, hooks_);
    fill_general("3", "4");
    type(child<QLineEdit>(general(), "cv_method"), "0.1");
    click(child<QPushButton>(general(), "next"));
    ASSERT_NE(single(), nullptr);
    // Starts over while both the input dialog and the general parameters are still open; neither
    // may survive with its old contents.
    start_new_data_file(session_, ui_, nullptr, hooks_);
    settle();
    EXPECT_EQ(single(), nullptr);
    ASSERT_NE(general(), nullptr);
    EXPECT_EQ(child<QLineEdit>(general(), "ntot")->text(), "");
    EXPECT_EQ(session_.dataset.ntot, 0);
    int shown = 0;
    // The lookup by kind returns one dialog at most, so all top-level widgets are counted to find
    // a second one left open behind it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "general_parameters" && w->isVisible()) ++shown;
    EXPECT_EQ(shown, 1);
}

// The whole road of a new duplicate dataset: parameters, schedule, the values of three animals
// with a missing replicate, a value below the LOQ and a corrected value, then Save Dataset, opening
// the file through the main window's browser and TTSC.
TEST_F(EntryDialogsTest, DuplicateDatasetFromEntryToTtsc) {
    MainWindow window(session_, ui_);
    window.open_main_window();
    settle();
    // Saving and closing may bring the main window forward; this test has a real one, so the hook
    // is connected to it.
    hooks_.main_window_to_front = [&window] { window.raise(); };
    start_new_data_file(session_, ui_, &window, hooks_);
    fill_general("3", "4");
    click(child<QCheckBox>(general(), "duplicate"));
    click(child<QRadioButton>(general(), "hours"));
    click(child<QPushButton>(general(), "next"));
    ASSERT_NE(milking(), nullptr);
    const char* times[] = {"12", "24", "36", "48"};
    for (int k = 1; k <= 4; ++k) type(milking()->time_box(k), times[k - 1]);
    click(child<QPushButton>(milking(), "next"));
    settle();

    MultipleInputDialog* d = multiple();
    ASSERT_NE(d, nullptr);
    activate(d);
    EXPECT_EQ(d->windowTitle(), "ZEV Multiple Data Input Window");
    EXPECT_EQ(d->time_box(2)->text(), "24");
    EXPECT_FALSE(d->conc_list(5)->isVisible());
    // This colour marks a row that still lacks replicates; it changes only when both values are
    // in.
    EXPECT_EQ(base_colour(d->conc_list(1)), QColor(255, 192, 192));

    // Animal 1: the list turns green when full and the focus moves to the next row.
    enter_values(d, 1, {"310"});
    // Enter has moved the value into the list and emptied the text field for the second replicate.
    EXPECT_EQ(d->conc_list(1)->count(), 1);
    EXPECT_EQ(d->conc_list(1)->currentText(), "");
    EXPECT_EQ(base_colour(d->conc_list(1)), QColor(255, 192, 192));
    enter_values(d, 1, {"290"});
    EXPECT_EQ(base_colour(d->conc_list(1)), QColor(192, 255, 192));
    EXPECT_EQ(QApplication::focusWidget(), d->conc_list(2));
    // Enter on a full list takes nothing.
    d->conc_list(1)->setFocus();
    QTest::keyClicks(d->conc_list(1), "999");
    QTest::keyClick(d->conc_list(1), Qt::Key_Return);
    EXPECT_EQ(d->conc_list(1)->count(), 2);
    // Takes the refused value out of the text field before the test goes on.
    d->conc_list(1)->setEditText("");
    // Down and Up move between the lists as in the single-replicate dialog.
    QTest::keyClick(d->conc_list(2), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d->conc_list(3));
    QTest::keyClick(d->conc_list(3), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d->conc_list(2));
    enter_values(d, 2, {"95,5", "101"});
    enter_values(d, 3, {"30", "28"});
    // The asterisk fills the second place in the list, so the row counts as complete, but it is
    // not stored as a sample: the file read back below has one replicate for animal 1 at milking
    // 4.
    enter_values(d, 4, {"8", "*"});
    save_screenshot(*d, "entry_multiple_input");
    click(d->next_animal_button());
    EXPECT_EQ(d->animal_box()->text(), "2");
    EXPECT_EQ(d->conc_list(1)->count(), 0);
    EXPECT_EQ(base_colour(d->conc_list(4)), QColor(255, 192, 192));

    // Animal 2: a value below the LOQ and one replicate missing.
    enter_values(d, 1, {"250", "262"});
    enter_values(d, 2, {"80", "*"});
    enter_values(d, 3, {"25", "22"});
    // The 3.5 lies below the LOQ of 4. It is stored as typed and marked as censored, whereas an
    // empty box in the single-replicate dialog is replaced by half the LOQ.
    enter_values(d, 4, {"3.5", "5"});
    click(d->next_animal_button());

    // Animal 3: a mistyped value is corrected through its list and becomes the last replicate.
    enter_values(d, 1, {"40", "400"});
    ui_.answer("385");
    // Emits the signal that picking an entry from the drop-down list would send. The answer is
    // queued beforehand because the prompt opens within this call.
    emit d->conc_list(1)->activated(0);
    EXPECT_EQ(ui_.prompts().back(), "enter correct concentration");
    EXPECT_EQ(d->conc_list(1)->itemText(0), "400");
    EXPECT_EQ(d->conc_list(1)->itemText(1), "385");
    enter_values(d, 2, {"120", "110"});
    enter_values(d, 3, {"38", "41"});
    enter_values(d, 4, {"6", "4.5"});
    click(d->next_animal_button());
    // Animal 3 is the last one, so there is no next animal, and only now can the dataset be saved
    // or shown.
    EXPECT_FALSE(d->next_animal_button()->isEnabled());
    EXPECT_TRUE(d->save_button()->isEnabled());
    EXPECT_TRUE(d->show_all_button()->isEnabled());

    click(d->show_all_button());
    EXPECT_EQ(editor_openings_, 1);
    // Notes in the session that the editor was reached from the entry, so that the way back leads
    // to this dialog; saving clears it again.
    EXPECT_EQ(session_.entry.editor_from_entry, 1);
    EXPECT_TRUE(return_to_data_input());

    const QString path = QDir(temp_.path()).filePath("dup.zev");
    ui_.answer(path.toStdString());
    // Drops the panel texts recorded so far, so that the last one checked below can only come from
    // saving.
    panels_.clear();
    click(d->save_button());
    ASSERT_TRUE(QFile::exists(path));
    // The Dataset box (and the main window's title with it) names the file just written.
    ASSERT_FALSE(panels_.empty());
    EXPECT_EQ(panels_.back().dataset, std::optional<std::string>("dup.zev"));
    EXPECT_EQ(session_.entry.new_dataset_pending, 0);
    EXPECT_EQ(session_.entry.editor_from_entry, 0);
    EXPECT_FALSE(entry_in_progress(session_));

    // Saving leaves the dialog open, so it is closed by hand; since nothing is pending any more,
    // no question comes up.
    click(d->cancel_button());
    settle();
    EXPECT_FALSE(entry_dialogs_open());

    // Read into a separate Dataset, so the checks below cover what was written and not what the
    // session still holds.
    Dataset back;
    ReadResult r = read_dataset(path.toStdString(), "dup.zev", back);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(back.exp_no, "E-1");
    EXPECT_EQ(back.exp_date, "May 5, 1997");
    EXPECT_EQ(back.species, "cow");
    EXPECT_EQ(back.ntot, 3);
    EXPECT_EQ(back.repl, 2);
    EXPECT_EQ(back.mrl, 40);
    EXPECT_EQ(back.loq, 4);
    EXPECT_EQ(back.cv_method, -1);
    EXPECT_EQ(back.n_milkings, 4);
    EXPECT_EQ(back.n_repl(1, 4), 1);
    EXPECT_EQ(back.n_repl(2, 2), 1);
    EXPECT_EQ(back.sample_conc(1, 2, 1), 95.5);
    EXPECT_EQ(back.sample_conc(2, 4, 1), 3.5);
    EXPECT_EQ(back.censored(2, 4, 1), 1);
    EXPECT_EQ(back.sample_conc(3, 1, 1), 400);
    EXPECT_EQ(back.sample_conc(3, 1, 2), 385);
    EXPECT_EQ(back.sample_time(3, 4, 2), 48);
    // GoogleTest evaluates the streamed part only when the check fails, and then there is a first
    // message to index.
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messages()[0].text;

    // Opened again through the browser, as File > "open data file" does, and analysed.
    window.open_data_file();
    window.browser().choose_directory(temp_.path());
    QListWidget* files = window.browser().file_list();
    const auto items = files->findItems("dup.zev", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Item views receive their mouse events on the viewport, and visualItemRect() gives its
    // position in viewport coordinates, so the click is sent there.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(items[0]).center());
    settle();
    EXPECT_EQ(session_.dataset.data_name, "dup.zev");
    EXPECT_EQ(session_.dataset.sample_conc(3, 1, 2), 385);
    window.run_method(Method::ttsc);
    EXPECT_EQ(session_.shell.plot_ready, 1);
    EXPECT_FALSE(session_.shell.wt_text.empty());
    EXPECT_TRUE(std::isfinite(session_.settings.wt_result));
    EXPECT_GT(session_.settings.wt_result, 24) << session_.shell.wt_text;

    // The same run straight on the file gives the same withdrawal time.
    Session direct;
    ASSERT_TRUE(read_dataset(path.toStdString(), "dup.zev", direct.dataset).ok);
    // Both runs have to work with the same settings and controls for their results to be
    // comparable. The shell part is not copied, so the text compared below is produced by this
    // run.
    direct.settings = session_.settings;
    direct.controls = session_.controls;
    clearance::RecordingUi quiet;
    ttsc_command(direct, quiet);
    EXPECT_EQ(direct.shell.wt_text, session_.shell.wt_text);
    EXPECT_EQ(direct.settings.wt_result, session_.settings.wt_result);
}

TEST_F(EntryDialogsTest, AppendedMilkingShowsStoredSamplesOnGreen) {
    Dataset& ds = session_.dataset;
    ds.ntot = 3;
    ds.repl = 2;
    ds.loq = 4;
    ds.mrl = 40;
    // Three milkings are filled in below and the fourth is the appended one: it is already counted
    // in n_milkings and n_samples but has no values yet.
    ds.n_milkings = 4;
    for (int a = 1; a <= 3; ++a) {
        for (int k = 1; k <= 3; ++k) {
            ds.n_repl(a, k) = 2;
            for (int r = 1; r <= 2; ++r) {
                ds.sample_time(a, k, r) = 12.0 * k;
                // Gives each sample its own value: milking 2, replicate 1 is 300 / 2 + 1 = 151,
                // the text expected in the second list.
                ds.sample_conc(a, k, r) = 300.0 / k + r;
            }
        }
        ds.n_samples(a) = 4;
    }
    // Puts the session by hand into the state for entering an appended milking: the flags choose
    // the mode, and the pending time belongs to the new row.
    session_.entry.adding_animals = 1;
    session_.entry.adding_milking = 1;
    session_.entry.editor_from_entry = 1;
    session_.entry.pending_milking_time = 6;
    open_data_input(session_, ui_, nullptr, hooks_);
    MultipleInputDialog* d = multiple();
    ASSERT_NE(d, nullptr);
    activate(d);
    // Stored samples have a darker green than a list just filled by typing, which is (192, 255,
    // 192).
    EXPECT_EQ(base_colour(d->conc_list(1)), QColor(0, 128, 0));
    EXPECT_EQ(base_colour(d->conc_list(4)), QColor(255, 192, 192));
    // Row 4 has no stored time, so its box shows the pending milking time of 6.
    EXPECT_EQ(d->time_box(4)->text(), "6");
    EXPECT_EQ(d->conc_list(2)->itemText(0), "151");
    // The rows with stored samples are passed over, and the focus starts in the first row that
    // needs values.
    EXPECT_EQ(QApplication::focusWidget(), d->conc_list(4));
    save_screenshot(*d, "entry_multiple_appended_milking");
    EXPECT_TRUE(entry_in_progress(session_));
    // Cancelling also ends the entry of an appended milking, so no dialog is left and nothing
    // counts as in progress.
    click(d->cancel_button());
    settle();
    EXPECT_FALSE(entry_in_progress(session_));
    EXPECT_FALSE(entry_dialogs_open());
}

}  // namespace
}  // namespace clearance::gui
