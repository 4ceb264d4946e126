/*
 * Drives the dataset editor window through a scripted user interface and checks its grid, its
 * menus, the session's dataset and the outcome it reports. The fixture reads a three-animal file
 * into a session before each test; a test then opens the window and triggers menu actions by name.
 * Answers have to be queued before the action is triggered, because the questions are asked and
 * answered inside that call. The window is held by a QPointer, which turns null once the window
 * has deleted itself.
 */
#include "gui/dataset_editor_window.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "dataset/zev_file.h"
#include "gui_test_support.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

const std::string fixture = std::string(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";

// A scripted Ui that runs something of the test's while a Yes/No box is open.
class PeekingUi : public ScriptedUi {
public:
    std::function<void()> during_yes_no;
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override {
        // Runs before the scripted answer is taken, so the test sees the window as it stands while
        // the question is still open.
        if (during_yes_no) during_yes_no();
        return ScriptedUi::ask_yes_no(text, title, icon);
    }
};

class DatasetEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // dataset that was not read.
        ASSERT_TRUE(read_dataset(fixture, "duplicate_3_animals.zev", session_.dataset).ok);
    }
    void TearDown() override {
        if (window_) {
            // The callback writes into this fixture, so it is detached before the window is
            // destroyed. A window that has already deleted itself leaves the QPointer null and
            // skips this branch.
            window_->on_closed = nullptr;
            delete window_.data();
        }
    }

    void open() {
        // The outcome stays empty until the editor calls back, so has_value() tells a reported
        // exit from a window that was merely closed.
        window_ = open_dataset_editor(session_, ui_, nullptr, [this](const EditorOutcome& o) { outcome_ = o; });
        ASSERT_NE(window_, nullptr);
        settle();
    }
    QString cell(int row, int col) const {
        // A table widget returns null for a cell that was never given an item; it is read here as
        // empty text, the same as a blank cell.
        QTableWidgetItem* item = window_->grid()->item(row, col);
        return item ? item->text() : QString();
    }
    void trigger(const char* name) { window_->action(name)->trigger(); }
    // Lets the closed window delete itself.
    void let_window_go() {
        // Plain event processing outside an event loop does not deliver DeferredDelete events, so
        // they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    QTemporaryDir temp_;
    Session session_;
    PeekingUi ui_;
    QPointer<DatasetEditorWindow> window_;
    std::optional<EditorOutcome> outcome_;
};

TEST_F(DatasetEditorWindowTest, TheTimeColumnStaysInViewWhenTheGridScrollsSideways) {
    open();
    settle();
    QTableWidget* grid = window_->grid();
    QTableView* times = window_->time_column();
    ASSERT_NE(times, nullptr);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    settle();
    // With a maximum of 0 nothing would have scrolled, and the checks below would not show that
    // the time column stays put.
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the grid must be wider than its window";
    // Column 0 has scrolled out of the grid itself, but its copy is still at the left edge.
    EXPECT_LT(grid->columnViewportPosition(0), 0);
    EXPECT_TRUE(times->isVisible());
    EXPECT_EQ(times->geometry().left(), grid->viewport()->geometry().left());
    EXPECT_EQ(times->columnWidth(0), grid->columnWidth(0));
    EXPECT_EQ(times->model()->index(1, 0).data().toString(), cell(1, 0));
    // Scrolling down moves both together.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_EQ(times->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
}

TEST_F(DatasetEditorWindowTest, ShowsTheDatasetAsAGridUnderItsTitle) {
    open();
    EXPECT_EQ(window_->windowTitle(), "ZEV Total Dataset Display Window");
    EXPECT_EQ(window_->title_box()->text(), "DATA-SET:  duplicate_3_animals.zev");
    EXPECT_TRUE(window_->title_box()->font().bold());
    EXPECT_TRUE(window_->title_box()->font().italic());
    EXPECT_TRUE(window_->title_box()->font().underline());
    // Row 0 holds the headings and column 0 the times. Each animal takes three columns, so animal
    // a starts at column 1 + 3 * (a - 1): animal 2 at column 4 and animal 3 at column 7.
    EXPECT_EQ(window_->grid()->rowCount(), 51);
    EXPECT_EQ(window_->grid()->columnCount(), 151);
    EXPECT_EQ(cell(0, 0), "T/An:");
    EXPECT_EQ(cell(0, 7), "3");
    EXPECT_EQ(cell(1, 0), "12.");
    EXPECT_EQ(cell(2, 0), "24.");
    EXPECT_EQ(cell(1, 1), "310.");
    EXPECT_EQ(cell(2, 2), "101.");
    EXPECT_EQ(cell(2, 4), "80.");
    // The second replicate of animal 2 at 24 is missing, so its cell is blank, while the first one
    // in column 4 reads 80.
    EXPECT_EQ(cell(2, 5), "");
    EXPECT_EQ(cell(2, 7), "3.5");

    // The menu bar in the order and with the captions of the window.
    QStringList captions;
    for (QAction* a : window_->menuBar()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Delete Data", "Add Data", "Change Data", "Return"}));
    const std::pair<const char*, const char*> items[] = {
        {"total_animal", "total animal"},
        {"total_milking", "total milking"},
        {"delete_sample", "sample"},
        {"add_animal", "animal"},
        {"add_milking", "milking"},
        {"missing_sample", "missing sample"},
        {"change_timepoint", "change timepoint (all animals)"},
        {"change_conc", "change conc. (per sample)"},
    };
    for (auto [name, caption] : items) {
        ASSERT_NE(window_->action(name), nullptr) << name;
        EXPECT_EQ(window_->action(name)->text(), caption);
    }
    for (const char* menu : {"delete_data_menu", "add_data_menu", "change_data_menu"})
        EXPECT_TRUE(window_->action(menu)->isEnabled()) << menu;
    save_screenshot(*window_, "dataset_editor");
}

TEST_F(DatasetEditorWindowTest, DeleteAnAnimalSaveUnderANewNameAndReadItBack) {
    open();
    // The first answer is the number of the animal to delete, the second confirms the deletion.
    ui_.answer("2").yes();
    QString marked;
    ui_.during_yes_no = [&] {
        // Column 4 is the first column of animal 2. Its asterisks have to be caught here, because
        // the cell holds another value once the question is answered.
        marked = cell(1, 4);
        save_screenshot(*window_, "dataset_editor_marks");
    };
    trigger("total_animal");
    EXPECT_EQ(marked, "*****");
    // Return asks another Yes/No question below, and the hook would then overwrite the marked text
    // and the screenshot.
    ui_.during_yes_no = nullptr;
    // Animal 3 is now animal 2.
    EXPECT_EQ(cell(0, 7), "");
    EXPECT_EQ(cell(1, 4), "400.");
    // This cell was blank for the old animal 2, so a value here shows that the whole block of
    // columns moved and not just the first one.
    EXPECT_EQ(cell(2, 5), "6.");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(outcome_.has_value());

    const QString path = QDir(temp_.path()).filePath("edited.zev");
    // The yes agrees to save and the answer gives the file to write.
    ui_.yes().answer(path.toStdString());
    trigger("Return");
    ASSERT_TRUE(outcome_.has_value());
    EXPECT_EQ(outcome_->exit, EditorExit::open_main_window);
    EXPECT_TRUE(outcome_->close_main_window);
    EXPECT_EQ(ui_.unanswered(), 0u);
    EXPECT_EQ(session_.dataset.data_name, "edited.zev");
    let_window_go();
    EXPECT_TRUE(window_.isNull());

    // Reads into a fresh Dataset so that the checks see what reached the file. The subscripts are
    // animal, milking and replicate: (2, 2, 2) is the 6 that stood in column 5 of the grid.
    Dataset back;
    ASSERT_TRUE(read_dataset(path.toStdString(), "edited.zev", back).ok);
    EXPECT_EQ(back.ntot, 2);
    EXPECT_EQ(back.n_milkings, 2);
    EXPECT_EQ(back.n_repl(2, 2), 2);
    EXPECT_EQ(back.sample_conc(2, 1, 1), 400);
    EXPECT_EQ(back.sample_conc(2, 2, 2), 6);
    EXPECT_EQ(back.sample_conc(1, 2, 1), 95.5);
}

TEST_F(DatasetEditorWindowTest, ReviewModeOffersOnlyReturnAndGoesBackToTheDialog) {
    // This flag marks a new dataset still being entered, which puts the editor into its review
    // mode.
    session_.entry.new_dataset_pending = 1;
    open();
    for (const char* menu : {"delete_data_menu", "add_data_menu", "change_data_menu"})
        EXPECT_FALSE(window_->action(menu)->isEnabled()) << menu;
    EXPECT_TRUE(window_->action("Return")->isEnabled());
    trigger("Return");
    ASSERT_TRUE(outcome_.has_value());
    EXPECT_EQ(outcome_->exit, EditorExit::return_to_entry);
    // The file holds duplicates, so the way back leads to the dialog for several replicates.
    EXPECT_EQ(outcome_->dialog, EntryDialog::multiple_replicate);
    EXPECT_TRUE(ui_.events().empty());
}

TEST_F(DatasetEditorWindowTest, TheCloseBoxCommandIsReturn) {
    open();
    ui_.answer("1").yes();
    trigger("total_animal");
    // The deletion has changed the dataset, so Return asks about saving; declining still leads to
    // the main window.
    ui_.no();
    window_->close_as_return();
    ASSERT_TRUE(outcome_.has_value());
    EXPECT_EQ(outcome_->exit, EditorExit::open_main_window);
    EXPECT_EQ(ui_.message_texts().back(), "save this file??");
    EXPECT_EQ(ui_.unanswered(), 0u);
}

TEST_F(DatasetEditorWindowTest, ClosedByTheProgramItAsksNothing) {
    open();
    ui_.answer("1").yes();
    trigger("total_animal");
    window_->close();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(outcome_.has_value());
    // The last question is still the one about the deletion, so closing did not ask about saving.
    EXPECT_EQ(ui_.message_texts().back(), "are you sure ??");
}

TEST_F(DatasetEditorWindowTest, AddAnimalClosesTheEditorForTheDataInputDialog) {
    open();
    ui_.ok();
    trigger("add_animal");
    ASSERT_TRUE(outcome_.has_value());
    EXPECT_EQ(outcome_->exit, EditorExit::open_entry);
    // The new animal is already counted when the editor closes: 3 becomes 4 before any value is
    // entered.
    EXPECT_EQ(session_.dataset.ntot, 4);
    let_window_go();
    EXPECT_TRUE(window_.isNull());
}

TEST_F(DatasetEditorWindowTest, WithoutADatasetTheEditorDoesNotOpen) {
    Session empty;
    ScriptedUi ui;
    bool called = false;
    EXPECT_EQ(open_dataset_editor(empty, ui, nullptr, [&](const EditorOutcome&) { called = true; }), nullptr);
    ASSERT_EQ(ui.message_texts(), (std::vector<std::string>{"select a data file!!!"}));
    EXPECT_EQ(ui.messages()[0].title, "program-message");
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace clearance::gui
