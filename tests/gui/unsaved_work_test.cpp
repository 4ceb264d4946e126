// Every command of the main window that gives up the dataset in memory asks first when that
// dataset differs from its file or was never saved: Yes saves and goes on, No goes on, Cancel
// leaves everything as it was. A dataset that equals its file is given up without a question.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "dataset/zev_file.h"
#include "gui/entry_flow.h"
#include "gui/entry_single_input.h"
#include "gui/main_window.h"
#include "gui_test_support.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;
using clearance::testing::settle;

const QString fixture = QString(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";

class UnsavedWork : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cwd_ = QDir::currentPath();
        ASSERT_TRUE(temp_.isValid());
        path_ = QDir(temp_.path()).filePath("study.zev");
        ASSERT_TRUE(QFile::copy(fixture, path_));
        QFile(path_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        window_ = std::make_unique<MainWindow>(session_, ui_);
        window_->open_main_window();
        window_->read_file_as_chosen(path_);
        settle();
        ASSERT_EQ(session_.dataset.data_name, "study.zev");
        ASSERT_TRUE(ui_.messages().empty());
    }
    void TearDown() override {
        close_entry_dialogs();
        window_.reset();
        settle();
        QDir::setCurrent(saved_cwd_);
    }

    void trigger(const char* action) { window_->action(action)->trigger(); }

    // Set > MRL: the dataset in memory no longer equals its file.
    void change_mrl() {
        ui_.answer("0.75");
        trigger("MRL1");
        ASSERT_EQ(session_.dataset.mrl, 0.75);
    }

    double mrl_in_file() {
        Dataset on_disk;
        EXPECT_TRUE(read_dataset(path_.toStdString(), "study.zev", on_disk).ok);
        return on_disk.mrl;
    }

    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const auto& e : ui_.events())
            if (e.kind == RecordingUi::Kind::yes_no_cancel) out.push_back(e.text);
        return out;
    }

    Session session_;
    ScriptedUi ui_;
    std::unique_ptr<MainWindow> window_;
    QTemporaryDir temp_;
    QString path_;
    QString saved_cwd_;
};

// Each command that gives the dataset up, and whether it went on.
struct Path {
    const char* name;
    std::function<void(UnsavedWork&, MainWindow&)> run;
    std::function<bool(MainWindow&, const QSignalSpy&)> went_on;
};

const Path paths[] = {
    {"open data file", [](UnsavedWork&, MainWindow& w) { w.action("open_file")->trigger(); },
     [](MainWindow& w, const QSignalSpy&) { return w.browser().visible(); }},
    {"import data", [](UnsavedWork&, MainWindow& w) { w.action("import_data")->trigger(); },
     [](MainWindow& w, const QSignalSpy&) { return w.findChild<QDialog*>("import_dialog") != nullptr; }},
    {"new data file", [](UnsavedWork&, MainWindow& w) { w.action("new_file")->trigger(); },
     [](MainWindow&, const QSignalSpy&) { return entry_dialog(EntryDialog::general_parameters) != nullptr; }},
    {"Exit", [](UnsavedWork&, MainWindow& w) { w.action("Exit_prog")->trigger(); },
     [](MainWindow&, const QSignalSpy& exits) { return exits.count() == 1; }},
    {"closing the main window", [](UnsavedWork&, MainWindow& w) { w.close(); },
     [](MainWindow& w, const QSignalSpy&) { return !w.isVisible(); }},
};

TEST_F(UnsavedWork, CancelChangesNothing) {
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        change_mrl();
        QSignalSpy exits(window_.get(), &MainWindow::exit_requested);
        ui_.clear();
        ui_.cancel();
        p.run(*this, *window_);
        settle();
        EXPECT_EQ(questions(), std::vector<std::string>{"save changes to study.zev?"});
        EXPECT_FALSE(p.went_on(*window_, exits));
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(session_.dataset.mrl, 0.75) << "the dataset in memory is kept";
        EXPECT_EQ(session_.dataset.data_name, "study.zev");
        EXPECT_EQ(mrl_in_file(), 40) << "nothing was written";
        EXPECT_EQ(ui_.unanswered(), 0u);
    }
}

TEST_F(UnsavedWork, NoGoesOnWithoutSaving) {
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        window_->open_main_window();
        window_->read_file_as_chosen(path_);
        change_mrl();
        QSignalSpy exits(window_.get(), &MainWindow::exit_requested);
        ui_.clear();
        ui_.no();
        p.run(*this, *window_);
        settle();
        EXPECT_EQ(questions(), std::vector<std::string>{"save changes to study.zev?"});
        EXPECT_TRUE(p.went_on(*window_, exits));
        EXPECT_EQ(mrl_in_file(), 40) << "nothing was written";
        close_entry_dialogs();
        if (auto* d = window_->findChild<QDialog*>("import_dialog")) delete d;
        settle();
    }
}

TEST_F(UnsavedWork, YesSavesToTheFileAndGoesOn) {
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        window_->open_main_window();
        window_->read_file_as_chosen(path_);
        change_mrl();
        QSignalSpy exits(window_.get(), &MainWindow::exit_requested);
        ui_.clear();
        ui_.yes();
        p.run(*this, *window_);
        settle();
        EXPECT_EQ(questions(), std::vector<std::string>{"save changes to study.zev?"});
        EXPECT_TRUE(p.went_on(*window_, exits));
        EXPECT_EQ(mrl_in_file(), 0.75) << "the change was saved where the dataset came from";
        EXPECT_TRUE(ui_.prompts().empty()) << "a dataset with a file is saved without asking for a name";
        close_entry_dialogs();
        if (auto* d = window_->findChild<QDialog*>("import_dialog")) delete d;
        settle();
        // Back to the file as it was, for the next command.
        QFile::remove(path_);
        ASSERT_TRUE(QFile::copy(fixture, path_));
        QFile(path_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(UnsavedWork, ADatasetThatEqualsItsFileIsGivenUpWithoutAQuestion) {
    ui_.answer_defaults(false);
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        window_->open_main_window();
        window_->read_file_as_chosen(path_);
        QSignalSpy exits(window_.get(), &MainWindow::exit_requested);
        ui_.clear();
        p.run(*this, *window_);
        settle();
        EXPECT_TRUE(questions().empty());
        EXPECT_TRUE(p.went_on(*window_, exits));
        close_entry_dialogs();
        if (auto* d = window_->findChild<QDialog*>("import_dialog")) delete d;
        settle();
    }
}

TEST_F(UnsavedWork, AnEditKeptInMemoryAfterTheEditorsNoIsAskedForOnClosing) {
    // The editor's "save this file??" answered No leaves the edit in the dataset in memory.
    session_.dataset.sample_conc(1, 1, 1) *= 2;
    ui_.cancel();
    window_->close();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(questions(), std::vector<std::string>{"save changes to study.zev?"});
}

TEST_F(UnsavedWork, ANewDatasetNeverSavedIsAskedForAndSavedUnderAName) {
    // A dataset typed in and not yet written: Yes asks for its name, as "save data file" does.
    session_.dataset.data_path.clear();
    session_.dataset.data_name.clear();
    session_.entry.new_dataset_unsaved = 1;
    const QString target = QDir(temp_.path()).filePath("typed.zev");
    ui_.yes().answer(target.toStdString());
    QSignalSpy exits(window_.get(), &MainWindow::exit_requested);
    trigger("Exit_prog");
    EXPECT_EQ(questions(), std::vector<std::string>{"save changes to the new dataset?"});
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(QFile::exists(target));

    // Cancelling the name question calls the command off.
    session_.dataset.data_path.clear();
    session_.entry.new_dataset_unsaved = 1;
    ui_.clear();
    ui_.yes().cancel();
    trigger("Exit_prog");
    EXPECT_EQ(exits.count(), 1) << "no name, no save: the program stays";
}

TEST_F(UnsavedWork, TypedValuesOfAnOpenEntryDialogAreAskedFor) {
    trigger("new_file");
    settle();
    QWidget* general = entry_dialog(EntryDialog::general_parameters);
    ASSERT_NE(general, nullptr);
    QLineEdit* exp_no = general->findChild<QLineEdit*>("exp_no");
    exp_no->setFocus();
    QTest::keyClicks(exp_no, "EXP-7");
    QSignalSpy exits(window_.get(), &MainWindow::exit_requested);

    ui_.clear();
    ui_.cancel();
    window_->exit_application();
    settle();
    EXPECT_EQ(exits.count(), 0);
    EXPECT_NE(entry_dialog(EntryDialog::general_parameters), nullptr) << "the dialog and its values stay";
    EXPECT_EQ(questions().front(), "save changes to the new dataset?");

    // Only the data-input dialog can save; before it, Yes says there is nothing to save yet.
    ui_.clear();
    ui_.yes();
    window_->exit_application();
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(ui_.message_texts().back(), "there is nothing to save!!!");

    ui_.clear();
    ui_.no();
    window_->exit_application();
    EXPECT_EQ(exits.count(), 1);
}

// Types a new dataset of three animals with three milkings each into the entry dialogs, up to the
// data-input dialog whose "Save Dataset" is then enabled.
SingleInputDialog* type_three_animals(MainWindow& window) {
    window.action("new_file")->trigger();
    settle();
    QWidget* general = entry_dialog(EntryDialog::general_parameters);
    EXPECT_NE(general, nullptr);
    if (!general) return nullptr;
    const std::pair<const char*, const char*> typed[] = {{"exp_no", "E-9"}, {"date", "1 May 2024"}, {"ntot", "3"},
                                                         {"species", "cow"}, {"max_data", "3"},     {"mrl", "40"},
                                                         {"loq", "4"}};
    for (const auto& [box, text] : typed) {
        QLineEdit* e = general->findChild<QLineEdit*>(box);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QTest::mouseClick(general->findChild<QPushButton*>("next"), Qt::LeftButton);
    settle();
    auto* input = static_cast<SingleInputDialog*>(entry_dialog(EntryDialog::single_input));
    EXPECT_NE(input, nullptr);
    if (!input) return nullptr;
    for (int a = 1; a <= 3; ++a) {
        for (int k = 1; k <= 3; ++k) {
            input->conc_box(k)->setFocus();
            QTest::keyClicks(input->conc_box(k), k == 1 ? "300" : k == 2 ? "100" : "30");
        }
        QTest::mouseClick(input->next_animal_button(), Qt::LeftButton);
    }
    EXPECT_TRUE(input->save_button()->isEnabled());
    return input;
}

// "Save Dataset" under a new name: the Dataset box and the window's title name the file written,
// and the dataset, now equal to it, is given up without a question.
TEST_F(UnsavedWork, SaveDatasetOfTheDataInputNamesTheWindowAfterTheFileWritten) {
    ui_.answer_defaults(false);
    SingleInputDialog* input = type_three_animals(*window_);
    ASSERT_NE(input, nullptr);
    const QString target = QDir(temp_.path()).filePath("typed.zev");
    ui_.answer(target.toStdString());
    QTest::mouseClick(input->save_button(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(window_->box("Text18")->text(), "typed.zev");
    EXPECT_EQ(window_->windowTitle(), "ZEV Results Window - typed.zev");

    QSignalSpy exits(window_.get(), &MainWindow::exit_requested);
    trigger("Exit_prog");
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(exits.count(), 1);
}

// Yes while the data-input dialog holds the typed dataset saves it through the dialog's own "Save
// Dataset"; a name question cancelled there calls Exit off.
TEST_F(UnsavedWork, YesDuringAnEntrySavesThroughTheDataInput) {
    ui_.answer_defaults(false);
    ASSERT_NE(type_three_animals(*window_), nullptr);
    QSignalSpy exits(window_.get(), &MainWindow::exit_requested);

    ui_.clear();
    ui_.yes().cancel();
    trigger("Exit_prog");
    EXPECT_EQ(questions(), std::vector<std::string>{"save changes to the new dataset?"});
    EXPECT_EQ(exits.count(), 0);
    EXPECT_NE(entry_dialog(EntryDialog::single_input), nullptr);

    const QString target = QDir(temp_.path()).filePath("typed.zev");
    ui_.clear();
    ui_.yes().answer(target.toStdString());
    trigger("Exit_prog");
    EXPECT_EQ(exits.count(), 1);
    Dataset back;
    ASSERT_TRUE(read_dataset(target.toStdString(), "typed.zev", back).ok);
    EXPECT_EQ(back.ntot, 3);
    EXPECT_EQ(back.sample_conc(3, 2, 1), 100);
}

}  // namespace
}  // namespace clearance::gui
