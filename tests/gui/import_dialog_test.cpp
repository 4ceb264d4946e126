/*
 * Drives the import dialog from the main window through its stages: a table is pasted or loaded,
 * the preview and header boxes are filled, questions are answered, and the result is saved or
 * cancelled. Each test opens the dialog by the menu action and puts its answers into the shared
 * `ui_` before the click or load that asks for them, since they are used up in order. What the
 * dialog shows is checked first; then the saved file, the open `session_`, or both are compared
 * with the table's cells. Events are settled after each step so that the widgets have caught up
 * before they are read.
 */
#include "gui/import_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "dataset/zev_file.h"
#include "gui/entry_flow.h"
#include "gui/main_window.h"
#include "gui_test_support.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// A block copied from a spreadsheet: tab separated, decimal commas, censored marks and one "*".
const QString pasted =
    "time\t1\t1\t2\t2\t3\t3\n"
    "12\t310\t290\t250\t262\t400\t385\n"
    "24\t95,5\t101\t80\t*\t120\t118\n"
    "36\t30\t28\t20\t22\t40\t44\n"
    "48\t9\t<LOQ\tND\t5\t6\t7\n";

// Gives each test its own session, scripted answers, main window and temporary folder. Files are
// written under `temp_` by full path, so they vanish with the fixture.
class ImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Recorded before the assertion: if that fails, the test body is skipped but TearDown
        // still runs and needs the folder to go back to.
        saved_cwd_ = QDir::currentPath();
        ASSERT_TRUE(temp_.isValid());
        window_ = std::make_unique<MainWindow>(session_, ui_);
        window_->open_main_window();
        settle();
    }
    // Entry dialogs go first, then the window, while `session_` and `ui_` still exist; the last
    // settle handles events left over from closing. The reset does no harm if SetUp stopped before
    // a window was made.
    void TearDown() override {
        close_entry_dialogs();
        window_.reset();
        settle();
        QDir::setCurrent(saved_cwd_);
    }

    // Finds the dialog by object name among the window's children and gives nullptr if none
    // opened, so callers assert on it. A test that opens it again in a loop must first have it
    // closed by a save or a cancel, or the search could return the earlier dialog.
    ImportDialog* open_dialog() {
        window_->action("import_data")->trigger();
        settle();
        return window_->findChild<ImportDialog*>("import_dialog");
    }

    // Sends single key events, as a person's typing does, instead of setting the text at once.
    // Without the clear, the keys would be added to what the box already holds.
    static void type(QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
    }

    // Declared ahead of `window_`, which works on both: members are destroyed in reverse order, so
    // these outlive it even without TearDown.
    Session session_;
    ScriptedUi ui_;
    std::unique_ptr<MainWindow> window_;
    QTemporaryDir temp_;
    QString saved_cwd_;
};

// The units a table's header names are the open dataset's units once the import is saved and opened,
// so a study report of it says hours without being told.
TEST_F(ImportDialogTest, TheHeaderUnitsStayWithTheSavedFile) {
    ImportDialog* d = open_dialog();
    ASSERT_NE(d, nullptr);
    // All general values stand in the "#" lines, so no box needs typing. The units come only from
    // the column titles: "Time (h)" gives hours, "Conc (µg/kg)" gives the concentration unit.
    d->table_box()->setPlainText(
        "# exp_no: U-1\n# mrl: 4\n# loq: 1\n# cv: 0.1\nanimal,Time (h),Conc (µg/kg)\n1,12,9\n1,24,5\n1,36,2\n"
        "2,12,8\n2,24,4\n2,36,2\n3,12,7\n3,24,3\n3,36,1\n");
    settle();
    const QString target = QDir(temp_.path()).filePath("units.zev");
    // The file name has to be waiting before the click, because the save asks for it while the
    // click is handled.
    ui_.answer(target.toStdString());
    d->findChild<QPushButton*>("save_dataset")->click();
    settle();
    ASSERT_TRUE(QFile::exists(target)) << ui_.message_texts().size();
    EXPECT_EQ(session_.dataset.exp_no, "U-1");
    EXPECT_EQ(session_.units.time, StudyTimeUnit::hours);
    EXPECT_EQ(session_.units.concentration, "µg/kg");
}

TEST_F(ImportDialogTest, PastePreviewSaveAndAnalyse) {
    EXPECT_EQ(window_->action("import_data")->text(), "import data (CSV or pasted)...");
    ImportDialog* d = open_dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());

    d->table_box()->setPlainText(pasted);
    settle();
    // Without an MRL the table cannot be saved, and the preview says why.
    EXPECT_EQ(d->summary_label()->text().toStdString(),
              "the MRL is not given (a line \"# mrl: value\" above the header row)");
    type(d->header_box("import_exp_no"), "LAB-9");
    type(d->header_box("import_species"), "cow");
    type(d->header_box("import_mrl"), "40");
    type(d->header_box("import_loq"), "4");
    settle();
    // Four time rows make 4 milkings, and each animal number heading two columns makes it
    // duplicate. The censored cells are "<LOQ" and "ND" at 48 h; the "*" is not counted among
    // them.
    EXPECT_EQ(d->summary_label()->text().toStdString(),
              "layout wide (one column per animal), tab separated; 3 animals, up to 4 milkings, duplicate; "
              "2 censored cells set to half the LOQ");

    // animals x milkings x replicates: 12 rows, animal 2 at 24 h with one replicate.
    QTableWidget* grid = d->preview_grid();
    ASSERT_EQ(grid->rowCount(), 12);
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "replicate 2");
    // Rows run by animal, then by milking: row = (animal - 1) * 4 + milking - 1, with the
    // replicates in columns 3 and 4. Row 1 is animal 1 at 24 h, where the decimal comma of "95,5"
    // is shown as a point.
    EXPECT_EQ(grid->item(1, 3)->text(), "95.5");
    // Row 5 is animal 2 at 24 h: (2 - 1) * 4 + 2 - 1. Its second replicate is the "*", which
    // leaves no item at all in the grid, so code walking the cells must expect null.
    EXPECT_EQ(grid->item(5, 4), nullptr);
    // The "<LOQ" of animal 1 at 48 h is half the LOQ, marked; a 9 below the LOQ of... 4 is not.
    EXPECT_EQ(grid->item(3, 4)->text(), "2");
    EXPECT_EQ(grid->item(3, 4)->toolTip(), "censored cell, stored as half the LOQ");
    EXPECT_EQ(grid->item(3, 3)->toolTip(), "");
    clearance::testing::save_screenshot(*d, "import_dialog");

    // A refused MRL keeps the dialog open with the general parameters dialog's message.
    type(d->header_box("import_mrl"), "0");
    d->findChild<QPushButton*>("save_dataset")->click();
    settle();
    // The record runs from the start of the test, so a count of 1 also shows that nothing before
    // this click raised a message.
    ASSERT_EQ(ui_.message_texts().size(), 1u);
    EXPECT_EQ(ui_.message_texts()[0], "MRL must be >0!!!");
    EXPECT_TRUE(d->isVisible());
    type(d->header_box("import_mrl"), "40");

    const QString target = QDir(temp_.path()).filePath("lab.zev");
    ui_.answer(target.toStdString());
    d->findChild<QPushButton*>("save_dataset")->click();
    settle();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(ui_.prompts().back(), "enter datasetname");

    // The dataset is open as if read from the saved file.
    auto opened = std::make_unique<Dataset>();
    // Reading the file into a second dataset checks the session against what was really written.
    // Milking 4 of animal 1 is compared because it holds the censored cell: 9 and the stored 2.
    ASSERT_TRUE(read_dataset(target.toStdString(), "lab.zev", *opened).ok);
    EXPECT_EQ(session_.dataset.data_path, opened->data_path);
    EXPECT_EQ(session_.dataset.data_name, "lab.zev");
    EXPECT_EQ(session_.dataset.exp_no, "LAB-9");
    EXPECT_EQ(session_.dataset.ntot, 3);
    EXPECT_EQ(session_.dataset.conc_mean(1, 4), opened->conc_mean(1, 4));
    EXPECT_EQ(window_->box("Text18")->text(), "lab.zev");
    // A successful save closes the dialog, while the refused one above left it open.
    EXPECT_EQ(window_->findChild<ImportDialog*>("import_dialog"), nullptr);

    ui_.answer_defaults();
    // Runs the calculation on the dataset the import left open, to show that it can be analysed
    // without being opened again.
    window_->action("TT")->trigger();
    settle();
    EXPECT_EQ(session_.shell.method_text, "TTSC");
    EXPECT_FALSE(session_.shell.wt_text.empty());
}

TEST_F(ImportDialogTest, HeaderLinesOfAFileFillTheBoxesAndCancelKeepsTheDataset) {
    const QString file = QDir(temp_.path()).filePath("lab.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte FC is "ü" in Latin-1 and not valid UTF-8, so the box shows the right name only if
    // the loader copes with both encodings. The "h" after it is no hex digit and so ends the
    // escape.
    f.write("# exp_no: K\xFChe 3\n# mrl: 40\n# loq: 4\n# cv: 0.15\nanimal;time;concentration\n"
            "a;1;5\na;2;4\na;3;3\nb;1;5\nb;2;4\nb;3;3\nc;1;5\nc;2;4\nc;3;<2\n");
    // Closing flushes the buffered bytes to disk; the dialog reads the file by its path.
    f.close();
    // A marker value: loading a table may change the dialog and its preview, but not the open
    // dataset, until a save succeeds.
    session_.dataset.exp_no = "open before";
    ImportDialog* d = open_dialog();
    ASSERT_NE(d, nullptr);
    d->load_file(file);
    settle();
    EXPECT_EQ(d->header_box("import_exp_no")->text(), QString::fromUtf8("K\xC3\xBChe 3"));
    EXPECT_EQ(d->header_box("import_cv")->text(), "0.15");
    EXPECT_TRUE(d->preview().import.ok) << d->preview().summary;
    EXPECT_EQ(d->preview_grid()->rowCount(), 9);

    // Cancelling the name box writes nothing and leaves the open dataset alone.
    ui_.answer("");
    d->findChild<QPushButton*>("save_dataset")->click();
    settle();
    EXPECT_EQ(session_.dataset.exp_no, "open before");
    EXPECT_TRUE(d->isVisible());
    d->findChild<QPushButton*>("cancel_import")->click();
    settle();
    EXPECT_EQ(session_.dataset.exp_no, "open before");
}

// Empty cells are marked in the preview and asked about, with their count, before anything is
// saved; each answer gives its own dataset.
TEST_F(ImportDialogTest, EmptyCellsAreMarkedAndAskedAboutBeforeSaving) {
    const QString with_gaps =
        "# mrl: 40\n# loq: 4\n"
        "time\t1\t1\t2\t2\t3\t3\n"
        "12\t310\t290\t250\t262\t400\t385\n"
        "24\t95,5\t\t80\t*\t120\t118\n"
        "36\t30\t28\t20\t22\t\t44\n"
        "48\t9\t<LOQ\tND\t5\t6\t7\n";
    // Expected results for one answer. The gaps are animal 1 at 24 h, replicate 2, and animal 3 at
    // 36 h, replicate 1, so both replicate columns are covered. With "No" the concentration is a
    // filler that is not compared.
    struct Case {
        const char* answer;
        double conc_1_2_2;  // animal 1 at 24 h, replicate 2: half the LOQ, or left out
        int repl_1_2;
        int repl_3_3;
    };
    for (const Case& c : {Case{"Yes", 2.0, 2, 2}, Case{"No", 0, 1, 1}}) {
        SCOPED_TRACE(c.answer);
        ImportDialog* d = open_dialog();
        ASSERT_NE(d, nullptr);
        d->table_box()->setPlainText(with_gaps);
        settle();
        EXPECT_EQ(d->summary_label()->text().toStdString(),
                  "layout wide (one column per animal), tab separated; 3 animals, up to 4 milkings, duplicate; "
                  "2 censored cells set to half the LOQ; 2 empty cells (marked): asked on saving whether they are "
                  "below the LOQ or not taken");
        // The two empty cells and nothing else are marked as such.
        QTableWidget* grid = d->preview_grid();
        int marked = 0;
        // Columns before 3 hold no replicates. The item is tested for null first because the "*"
        // cell has none. The two hits are row 1, column 4 and row 10, column 3.
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int col = 3; col < grid->columnCount(); ++col)
                if (QTableWidgetItem* item = grid->item(row, col); item && item->text() == "empty") {
                    ++marked;
                    EXPECT_EQ(item->toolTip(), "empty cell: asked on saving whether below the LOQ or not taken");
                    EXPECT_EQ(item->background().color(), QColor(255, 255, 128));
                }
        EXPECT_EQ(marked, 2);
        EXPECT_EQ(grid->item(1, 4)->text(), "empty");
        if (std::string(c.answer) == "Yes") clearance::testing::save_screenshot(*d, "import_dialog_empty_cells");

        // A file name for each answer, so the second pass cannot pass the existence check on the
        // file of the first.
        const QString target = QDir(temp_.path()).filePath(QString("gaps_%1.zev").arg(c.answer));
        // Empties the record so that `events()[0]` is this pass's question, not one from the pass
        // before.
        ui_.clear();
        // The order matters: the question about empty cells comes before the name box, so the Yes
        // or No must be first in line.
        ui_.answer(c.answer).answer(target.toStdString());
        d->findChild<QPushButton*>("save_dataset")->click();
        settle();
        ASSERT_GE(ui_.events().size(), 1u);
        const auto& question = ui_.events()[0];
        EXPECT_EQ(question.kind, RecordingUi::Kind::yes_no);
        EXPECT_EQ(question.text,
                  "The table has 2 empty cells (the first on line 5, column 3). An empty cell is neither a "
                  "measurement nor a \"<LOQ\" mark.\n\nAre they results below the LOQ?\n\nYes: below the LOQ, "
                  "stored as half the LOQ.\nNo: samples not taken, left out as *.");
        EXPECT_EQ(question.title, "program-message");
        if (std::string(c.answer) == "Yes") {
            // Built from the recorded texts only to take a picture. It uses `show()` because
            // `exec()` would wait for a click that never comes.
            QMessageBox box(QMessageBox::Question, QString::fromStdString(question.title),
                            QString::fromStdString(question.text), QMessageBox::Yes | QMessageBox::No, window_.get());
            box.show();
            clearance::testing::save_screenshot(box, "import_empty_cells_question");
        }
        ASSERT_TRUE(QFile::exists(target));
        auto saved = std::make_unique<Dataset>();
        ASSERT_TRUE(read_dataset(target.toStdString(), "gaps.zev", *saved).ok);
        EXPECT_EQ(saved->n_repl(1, 2), c.repl_1_2);
        EXPECT_EQ(saved->n_repl(3, 3), c.repl_3_3);
        // With "No" only one replicate is left at this milking, so there is no second value to
        // read.
        if (c.repl_1_2 == 2) EXPECT_EQ(saved->sample_conc(1, 2, 2), c.conc_1_2_2);
        // The measured neighbour of the gap stays 95.5 whichever answer is given.
        EXPECT_EQ(saved->sample_conc(1, 2, 1), 95.5);
    }
}

// A table's MRL line that differs from a typed MRL is asked about when the file is loaded, once:
// Yes takes the table's value, No keeps the typed one. Neither is kept half silently.
TEST_F(ImportDialogTest, AHeaderValueThatDiffersFromATypedBoxIsAskedAbout) {
    const QString file = QDir(temp_.path()).filePath("lab.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# mrl: 40\n# loq: 4\n# cv: 0.15\nanimal;time;concentration\n"
            "a;1;50\na;2;40\na;3;30\nb;1;50\nb;2;40\nb;3;30\nc;1;50\nc;2;40\nc;3;<2\n");
    f.close();
    struct Case {
        const char* answer;
        QString box_after;
        double mrl_saved;
    };
    // The table says 40 and the box 50, so each answer leads to a different number in the box, the
    // preview and the saved file.
    for (const Case& c : {Case{"Yes", "40", 40}, Case{"No", "50", 50}}) {
        SCOPED_TRACE(c.answer);
        ImportDialog* d = open_dialog();
        ASSERT_NE(d, nullptr);
        // Typed before the file is loaded, since the question arises from a box that already holds
        // a differing value.
        type(d->header_box("import_mrl"), "50");
        type(d->header_box("import_loq"), "4");  // the same as the table's: nothing to ask
        ui_.clear();
        ui_.answer(c.answer);
        d->load_file(file);
        settle();
        // Exactly one event: the equal LOQ raises no question, and neither does the CV, whose box
        // was left untouched and takes the table's 0.15.
        ASSERT_EQ(ui_.events().size(), 1u);
        EXPECT_EQ(ui_.events()[0].text,
                  "The table gives MRL 40, the box holds 50.\n\nKeep the table's value?\n\nYes: 40 from the "
                  "table.\nNo: 50 as typed.");
        EXPECT_EQ(d->header_box("import_mrl")->text(), c.box_after);
        EXPECT_EQ(d->header_box("import_mrl")->toolTip(), c.mrl_saved == 40 ? "from the table's \"# key: value\" line"
                                                                             : "typed here; replaces the table's line");
        EXPECT_EQ(d->header_box("import_cv")->toolTip(), "from the table's \"# key: value\" line");
        EXPECT_EQ(d->preview().import.dataset->mrl, c.mrl_saved);

        // Saving does not ask again.
        const QString target = QDir(temp_.path()).filePath(QString("mrl_%1.zev").arg(c.answer));
        ui_.answer(target.toStdString());
        d->findChild<QPushButton*>("save_dataset")->click();
        settle();
        EXPECT_EQ(ui_.prompts(), std::vector<std::string>{"enter datasetname"});
        // The two events are the MRL question and the name box; `prompts()` lists only the latter,
        // as a yes/no question is not an input box.
        ASSERT_EQ(ui_.events().size(), 2u);
        auto saved = std::make_unique<Dataset>();
        ASSERT_TRUE(read_dataset(target.toStdString(), "mrl.zev", *saved).ok);
        EXPECT_EQ(saved->mrl, c.mrl_saved);
    }
}

// A table saved as a spreadsheet's "Unicode text" (UTF-16 with its byte order mark) on a machine
// that ends lines with CR alone is read as any other.
TEST_F(ImportDialogTest, UnicodeTextWithCrLineEndsIsRead) {
    const std::string ascii = "# mrl: 40\r# loq: 4\r# cv: 0.1\ranimal\tTime (h)\tconcentration\r"
                              "a\t1\t5\ra\t2\t4\ra\t3\t3\rb\t1\t5\rb\t2\t4\rb\t3\t3\rc\t1\t5\rc\t2\t4\rc\t3\t<2\r";
    for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "UTF-16 BE" : "UTF-16 LE");
        QByteArray bytes = big_endian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        // Each ASCII character becomes one 16-bit unit by adding a zero byte: "#" is 00 23 in big
        // endian and 23 00 in little endian. This holds only while the text is pure ASCII.
        for (char c : ascii) {
            if (big_endian) bytes.append('\0');
            bytes.append(c);
            if (!big_endian) bytes.append('\0');
        }
        const QString file = QDir(temp_.path()).filePath("unicode.txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written as a QByteArray, which carries its length; a plain C string would end at the
        // first zero byte.
        f.write(bytes);
        f.close();
        ImportDialog* d = open_dialog();
        ASSERT_NE(d, nullptr);
        d->load_file(file);
        settle();
        ASSERT_TRUE(d->preview().import.ok) << d->preview().summary;
        // Nine rows show that the CRs were taken as line ends; otherwise the whole text would be a
        // single line starting with "#".
        EXPECT_EQ(d->preview_grid()->rowCount(), 9);
        EXPECT_EQ(d->header_box("import_mrl")->text(), "40");
        EXPECT_NE(d->summary_label()->text().toStdString().find("units: time h"), std::string::npos);
        // Closes this dialog so that the next byte order starts with a fresh one and empty boxes.
        d->findChild<QPushButton*>("cancel_import")->click();
        settle();
    }
}

}  // namespace
}  // namespace clearance::gui
