/*
 * Checks when a dataset counts as different from its file, and what keep_unsaved_work does then.
 * The fixture opens a private copy of a data file; a test changes the session or the copy and asks
 * again. The comparison is with the file as it is on disk now, so deleting or editing the file
 * counts as much as editing the dataset.
 */
#include "shell/unsaved_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "dataset/zev_file.h"
#include "shell/file_commands.h"
#include "support/scripted_ui.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

const std::string fixture = std::string(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";

class DatasetUnsaved : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("clearance_unsaved_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "study.zev").string();
        fs::copy_file(fixture, path_, fs::copy_options::overwrite_existing);
        // The copy can inherit a read-only mode from the fixture, and the tests write to it.
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
        session_ = std::make_unique<Session>();
        ASSERT_TRUE(open_dataset_file(*session_, ui_, path_, "study.zev").ok);
    }
    // Does not mind a folder that a test has already removed.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
    std::unique_ptr<Session> session_;
    ScriptedUi ui_;
};

TEST_F(DatasetUnsaved, TellsADatasetThatDiffersFromItsFile) {
    EXPECT_FALSE(dataset_unsaved(*session_)) << "just read";
    struct Case {
        const char* what;
        std::function<void(Session&, const std::string& path)> change;
        bool unsaved;
    };
    // Two rows clear data_path. Alone that means never saved, so true; with an animal of 0 samples
    // the entry is incomplete and there is nothing to save, so false.
    const Case cases[] = {
        {"a limit changed by a Set command", [](Session& s, const std::string&) { s.dataset.mrl *= 2; }, true},
        {"a concentration edited", [](Session& s, const std::string&) { s.dataset.sample_conc(2, 1, 1) += 1; }, true},
        {"a header text edited", [](Session& s, const std::string&) { s.dataset.species += " (cows)"; }, true},
        {"an animal removed", [](Session& s, const std::string&) { --s.dataset.ntot; }, true},
        {"never saved under a name", [](Session& s, const std::string&) { s.dataset.data_path.clear(); }, true},
        {"a new dataset typed in", [](Session& s, const std::string&) { s.entry.new_dataset_unsaved = 1; }, true},
        {"its file gone", [](Session&, const std::string& p) { fs::remove(p); }, true},
        {"its file changed since", [](Session&, const std::string& p) {
             // Read completely before the write below, which truncates this same file.
             std::ifstream in(p);
             std::stringstream all;
             all << in.rdbuf();
             std::string text = all.str();
             text.replace(text.find('\n') + 1, 0, "x");  // the date line gains a letter
             std::ofstream(p, std::ios::trunc | std::ios::binary) << text;
         }, true},
        {"the results of a run only", [](Session& s, const std::string&) { s.settings.wt_result = 99; s.ttsc.n_test_conc = 7; }, false},
        {"settings of the plots only", [](Session& s, const std::string&) { s.settings.tmax = 999; s.shell.text_x_axis = "h"; }, false},
        {"an entry given up half way", [](Session& s, const std::string&) { s.dataset.n_samples(1) = 0; s.dataset.data_path.clear(); }, false},
    };
    for (const Case& c : cases) {
        // Called again by hand to undo the row before: it overwrites the copy, or brings back a
        // deleted one, and opens it in a new session.
        SetUp();
        c.change(*session_, path_);
        EXPECT_EQ(dataset_unsaved(*session_), c.unsaved) << c.what;
    }
}

TEST_F(DatasetUnsaved, AHeaderTheFileCannotHoldEqualsItsFileOnceSaved) {
    // "Ω" has no place in the file's character set and is written as '?': the dataset in memory
    // still holds what a save would write, so nothing is asked again.
    session_->dataset.species = "cow Ω";
    EXPECT_TRUE(dataset_unsaved(*session_));
    ASSERT_TRUE(save_data_file(*session_, ui_));
    EXPECT_FALSE(dataset_unsaved(*session_));
}

TEST_F(DatasetUnsaved, TheQuestionSavesGoesOnOrCallsOff) {
    session_->dataset.mrl = 7;
    struct Case {
        const char* answer;
        bool go_on;
        bool saved;
    };
    // The order matters, as the rows share one session: "Yes" saves it, after which no question
    // would be asked, so it comes last.
    for (const Case c : {Case{"Cancel", false, false}, Case{"No", true, false}, Case{"Yes", true, true}}) {
        ScriptedUi ui;
        ui.answer(c.answer);
        EXPECT_EQ(keep_unsaved_work(*session_, ui), c.go_on) << c.answer;
        ASSERT_EQ(ui.messages().size(), 1u) << c.answer;
        EXPECT_EQ(ui.messages()[0].text, "save changes to study.zev?");
        Dataset on_disk;
        ASSERT_TRUE(read_dataset(path_, "study.zev", on_disk).ok);
        // Judged by the file, since the session's own mrl is 7 in each row.
        EXPECT_EQ(on_disk.mrl == 7, c.saved) << c.answer;
    }
    // Saved: nothing more to ask.
    ScriptedUi quiet;
    EXPECT_TRUE(keep_unsaved_work(*session_, quiet));
    EXPECT_TRUE(quiet.messages().empty());
}

TEST_F(DatasetUnsaved, ASaveThatFailsCallsTheCommandOff) {
    session_->dataset.mrl = 7;
    fs::remove_all(dir_);  // the folder of the file is gone: the save cannot be written
    ScriptedUi ui;
    ui.yes();
    EXPECT_FALSE(keep_unsaved_work(*session_, ui));
    // One message is the question itself, so a second is needed to show that the failure was
    // reported.
    EXPECT_GE(ui.messages().size(), 2u) << "the failure is told";
}

}  // namespace
}  // namespace clearance::testing
