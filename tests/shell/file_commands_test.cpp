/*
 * Tests the commands that open and save dataset files, with a scripted user interface that
 * supplies the answers and records what was shown. Opening resets the results of the earlier
 * dataset before it reads, so the tests start from a session full of old results and compare it
 * field by field. Saving is tried in a scratch folder with the open dataset's own file and a
 * second file that must not be lost. Some tests change the current directory or the system calls
 * used for replacing a file; both belong to the whole process and are put back right after the
 * command.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "dataset/dataset_test_support.h"
#include "dataset/file_replace.h"
#include "shell/file_commands.h"
#include "support/scripted_ui.h"
#include "support/shown_result.h"

namespace clearance::testing {
namespace {

// A session as it might look after analyses of an earlier dataset.
std::unique_ptr<Session> busy_session() {
    auto s = std::make_unique<Session>();
    // The values here differ from those that expect_results_reset wants, except the TTSC count,
    // which has to survive. A field left at its reset value would let a forgotten reset pass
    // unnoticed.
    s->settings.wt_result = 84;
    s->settings.tmax = 120;
    s->settings.scale_cmax = 2;
    s->sclr.sclr_fitted = 1;
    s->sclr.sclr_ok = 1;
    s->sclr.n_excluded = 2;
    s->shell.text_x_axis = "hours";
    s->shell.text_y_axis = "ug/kg";
    s->shell.text_centre = "study";
    s->shell.total_done = 1;
    // The result is kept as text and in the settings, so each change of a text is followed by a
    // sync to keep the two in step.
    s->shell.wt_text = "84"; sync_result_from_texts(*s);
    s->shell.method_text = "TTSC"; sync_result_from_texts(*s);
    s->shell.plot_ready = 0;
    s->shell.file_browsing = 1;
    s->entry.dataset_changed = 1;
    s->entry.new_dataset_pending = 1;
    s->ttsc.n_test_conc = 5;
    for (int a = 1; a <= 3; ++a) s->ttsc.safe_time_at_mrl(a) = 24;
    return s;
}

// Holds for a successful and for a failed open alike. tmax and scale_cmax are left out because
// they depend on whether the file was read, so each test checks them itself.
void expect_results_reset(const Session& s) {
    EXPECT_EQ(s.settings.wt_result, 0);
    EXPECT_EQ(s.sclr.sclr_fitted, -1);
    EXPECT_EQ(s.sclr.sclr_ok, -1);
    EXPECT_EQ(s.sclr.n_excluded, 0);
    EXPECT_EQ(s.shell.text_x_axis, "");
    EXPECT_EQ(s.shell.text_y_axis, "");
    EXPECT_EQ(s.shell.text_centre, "");
    EXPECT_EQ(s.shell.total_done, 0);
    EXPECT_EQ(s.shell.wt_text, "      ");
    EXPECT_EQ(s.shell.method_text, "          ");
    EXPECT_EQ(s.entry.dataset_changed, 0);
    EXPECT_EQ(s.entry.new_dataset_pending, 0);
    EXPECT_EQ(s.shell.plot_ready, 1);
    EXPECT_EQ(s.shell.file_browsing, 0);
    // The TTSC list stays for the WT list window; the per-animal safe times do not.
    EXPECT_EQ(s.ttsc.n_test_conc, 5);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(s.ttsc.safe_time_at_mrl(a), 0) << a;
}

TEST(OpenDatasetFile, ReadsResetsAndSetsTheDisplayDefaults) {
    auto s = busy_session();
    ScriptedUi ui;
    ReadResult r = open_dataset_file(*s, ui, test_data("duplicate_3_animals.zev"), "duplicate_3_animals.zev");
    ASSERT_TRUE(r.ok) << r.reason;
    expect_results_reset(*s);
    EXPECT_EQ(s->dataset.ntot, 3);
    EXPECT_EQ(s->dataset.data_name, "duplicate_3_animals.zev");
    EXPECT_EQ(s->settings.tmax, 60);       // max_time 24
    EXPECT_EQ(s->settings.scale_cmax, 4);  // largest concentration 400
    EXPECT_TRUE(ui.messages().empty());
}

TEST(OpenDatasetFile, EmptyDatasetGivesTmax20AndScale0) {
    ScratchFolder dir;
    write_bytes(dir.file("empty.zev"), "e\r\nd\r\ns\r\n 0 \r\n 40 \r\n 4 \r\n-1 \r\n 1 \r\n 0 \r\n");
    auto s = std::make_unique<Session>();
    ScriptedUi ui;
    ASSERT_TRUE(open_dataset_file(*s, ui, dir.file("empty.zev"), "empty.zev").ok);
    // These are the values for a file that was read but holds no data; a file that cannot be read
    // leaves 50 and 3 instead.
    EXPECT_EQ(s->settings.tmax, 20);
    EXPECT_EQ(s->settings.scale_cmax, 0);
}

// The resets come before the read, so they happen whether or not the file reads; the display
// defaults stay at their provisional values; the open dataset is kept whole.
TEST(OpenDatasetFile, FailedReadKeepsTheDatasetAndSaysFileDoesNotExist) {
    // One file exists with unusable content and the other does not exist. Both get the same
    // message box, and the actual reason goes to the status line.
    for (const std::string& file : {test_data("unreadable/conc_zero.zev"), test_data("no_such_file.zev")}) {
        auto s = busy_session();
        // The good open has its own interface, so the messages counted further down come from the
        // failing open alone.
        ScriptedUi first;
        ASSERT_TRUE(open_dataset_file(*s, first, test_data("duplicate_3_animals.zev"), "good.zev").ok);
        const auto before = std::make_unique<Dataset>(s->dataset);
        // The good open has just reset these fields. They are made dirty again, since otherwise
        // the checks after the failed open would also pass if it reset nothing.
        s->shell.wt_text = "84"; sync_result_from_texts(*s);
        s->shell.plot_ready = 0;
        s->shell.file_browsing = 1;
        s->settings.tmax = 120;

        ScriptedUi ui;
        ReadResult r = open_dataset_file(*s, ui, file, "broken.zev");
        EXPECT_FALSE(r.ok) << file;
        EXPECT_FALSE(r.reason.empty());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, "file does not exist");
        EXPECT_EQ(ui.messages()[0].title, "program message");
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        EXPECT_EQ(ui.last_status(), "broken.zev: " + r.reason);
        expect_same_dataset(s->dataset, *before);
        expect_results_reset(*s);
        // 50 and 3 are the provisional values. They differ from the 120 set above and from the 60
        // and 4 of the good file, so neither can be a leftover.
        EXPECT_EQ(s->settings.tmax, 50);
        EXPECT_EQ(s->settings.scale_cmax, 3);
    }
}

}  // namespace
}  // namespace clearance::testing

namespace clearance::testing {
namespace {

// A dataset read from own.zev in a scratch folder that also holds other.zev.
// Keeps the text each name box offered.
class OfferingUi : public ScriptedUi {
public:
    std::vector<std::string> offered;
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override {
        // The offer is noted before the scripted answer is fetched, so it is kept for a cancelled
        // box too.
        offered.push_back(default_text);
        return ScriptedUi::input(prompt, title, default_text, position);
    }
};

// The members are built in this order and destroyed in reverse, so the scratch folder is there
// before the first file is written and outlives the session and the interface.
struct SaveScene {
    ScratchFolder dir;
    Session s;
    OfferingUi ui;
    SaveScene() {
        write_bytes(dir.file("own.zev"), read_bytes(test_data("duplicate_3_animals.zev")));
        // Not a dataset but a marker: whether the file was replaced can be read from its content.
        write_bytes(dir.file("other.zev"), "keep me");
        // EXPECT and not ASSERT, because fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(open_dataset_file(s, ui, dir.file("own.zev"), "own.zev").ok);
    }
};

TEST(SaveDataFileAs, AnotherExistingFileIsReplacedOnlyAfterYes) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // the name box and the question, in order
        bool replaced;
        int questions;
    };
    // After "No" the name box comes back, and the empty third answer ends the command. The last
    // two cases put no question, since one names the file the dataset was read from and the other
    // a file that does not exist yet.
    const Case cases[] = {
        {"no asks for another name", {"other.zev", "No", ""}, false, 1},
        {"yes replaces it", {"other.zev", "Yes"}, true, 1},
        {"its own file is never asked about", {"own.zev"}, false, 0},
        {"a new file is never asked about", {"fresh.zev"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveScene scene;
        scene.ui.clear();
        for (const std::string& a : c.answers) scene.ui.answer(a);
        // Names without a folder land in the current directory: the scratch folder.
        const auto cwd = std::filesystem::current_path();
        // The current directory belongs to the whole process, so it is put back directly after the
        // save; relative paths used later would otherwise lead into the scratch folder.
        std::filesystem::current_path(scene.dir.path());
        save_data_file_as(scene.s, scene.ui);
        std::filesystem::current_path(cwd);
        // Leftover answers would mean that a box expected by the case never came, such as the
        // second name box after "No".
        EXPECT_EQ(scene.ui.unanswered(), 0u);
        int questions = 0;
        for (const auto& e : scene.ui.events())
            if (e.text.rfind("replace ", 0) == 0) {
                ++questions;
                // The name was typed without a folder, yet the question gives the full path, so
                // the user sees which file is meant.
                EXPECT_EQ(e.text, "replace " + scene.dir.file("other.zev") + "?");
                EXPECT_EQ(e.title, "program-message");
            }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(read_bytes(scene.dir.file("other.zev")) != "keep me", c.replaced);
    }
}

TEST(SaveDataFileAs, TheDatasetIsKnownByTheFileWritten) {
    SaveScene scene;
    scene.ui.answer(scene.dir.file("copy.zev"));
    ASSERT_TRUE(save_data_file_as(scene.s, scene.ui));
    EXPECT_EQ(scene.s.dataset.data_path, scene.dir.file("copy.zev"));
    EXPECT_EQ(scene.s.dataset.data_name, "copy.zev");
    // "save data file" then rewrites the copy without a question.
    std::filesystem::remove(scene.dir.file("copy.zev"));
    // The file was removed above, so finding it again proves that this save wrote it. Clearing the
    // events first lets the last check show that nothing was asked or told.
    scene.ui.clear();
    ASSERT_TRUE(save_data_file(scene.s, scene.ui));
    EXPECT_TRUE(std::filesystem::exists(scene.dir.file("copy.zev")));
    EXPECT_TRUE(scene.ui.events().empty());
}

TEST(SaveDataFileAs, ANewDatasetIsOfferedTheCurrentFolderWithAnEmptyName) {
    SaveScene scene;
    // With neither name nor path there is nothing to write back to, so the plain save command has
    // to ask for a name as well.
    scene.s.dataset.data_name.clear();
    scene.s.dataset.data_path.clear();
    scene.ui.clear();
    scene.ui.cancel();
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(scene.dir.path());
    save_data_file(scene.s, scene.ui);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(scene.ui.prompts(), std::vector<std::string>{"enter datasetname"});
    // clear() belongs to the base class and leaves this list alone, so the count also shows that
    // opening the dataset offered no name.
    ASSERT_EQ(scene.ui.offered.size(), 1u);
    // The system may report the current directory with links resolved, so the expected path is
    // made canonical too. Appending an empty name adds the closing separator, after which the user
    // can type the file name.
    EXPECT_EQ(scene.ui.offered[0], (std::filesystem::canonical(scene.dir.path()) / "").string());
}

TEST(SaveDataFile, AnEntryGivenUpHalfWayIsNothingToSave) {
    SaveScene scene;
    // One animal without samples is enough to refuse the whole dataset, although the other two are
    // complete.
    scene.s.dataset.n_samples(2) = 0;  // an animal whose data was never typed
    scene.ui.clear();
    EXPECT_FALSE(save_data_file(scene.s, scene.ui));
    EXPECT_FALSE(save_data_file_as(scene.s, scene.ui));
    EXPECT_EQ(scene.ui.message_texts(),
              (std::vector<std::string>{"there is nothing to save!!!", "there is nothing to save!!!"}));
    // The refusal must come before anything is written, so the file is compared byte for byte with
    // the one it was made from.
    EXPECT_EQ(read_bytes(scene.dir.file("own.zev")), read_bytes(test_data("duplicate_3_animals.zev")));
}

// Fails as the real call does, with -1 and the cause in errno, so the code under test can build
// its message from the system's text.
int failing_rename(const char*, const char*) {
    errno = EIO;
    return -1;
}
int failing_fsync(int) {
    errno = ENOSPC;
    return -1;
}

// "save data file" says it saved only when the file is on the disk under its name: a planted sync
// or rename failure is a message with the system's reason, and the old file is kept whole with no
// temporary file beside it.
TEST(SaveDataFile, AFailedSyncOrRenameIsToldAndTheOldFileKept) {
    struct Case {
        const char* name;
        ReplaceCalls calls;
        std::string reason;
    };
    const ReplaceCalls real = system_replace_calls();
    // Each case breaks one call and keeps the other real. With a failing sync the rename would
    // still work, so the old file survives only if the sync is checked before the rename.
    const std::vector<Case> cases = {
        {"rename", {real.fsync, failing_rename}, "cannot replace "},
        {"sync", {failing_fsync, real.rename}, "cannot write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveScene scene;
        const std::string own = scene.dir.file("own.zev");
        const std::string before = read_bytes(own);
        // The dataset now differs from the file, so a save that got through would show up in the
        // comparison with the old bytes.
        scene.s.dataset.exp_no = "changed";
        scene.s.entry.new_dataset_pending = 0;
        scene.ui.clear();
        const ReplaceCalls was = set_replace_calls(c.calls);
        const bool saved = save_data_file(scene.s, scene.ui);
        // Put back before the first assertion: ASSERT leaves the test at once, and the planted
        // failure would then stay in force for later saves in the same process.
        set_replace_calls(was);
        EXPECT_FALSE(saved);
        ASSERT_EQ(scene.ui.message_texts().size(), 1u);
        // Only the start of the message is compared, because the system's wording of the error
        // follows it and differs between platforms.
        EXPECT_EQ(scene.ui.message_texts()[0].rfind("the dataset could not be saved as " + own + ": " + c.reason, 0),
                  0u)
            << scene.ui.message_texts()[0];
        EXPECT_EQ(read_bytes(own), before);
        // The complete folder listing is compared, so a temporary file left under whatever name
        // would be seen.
        EXPECT_EQ(scene.dir.entries(), (std::vector<std::string>{"other.zev", "own.zev"}));
    }
}

}  // namespace
}  // namespace clearance::testing

namespace clearance::testing {
namespace {

// Replacing cannot be undone: the question is put with No as the answer Enter gives, by every
// command that writes a dataset under a typed name.
TEST(SaveDataFileAs, TheReplaceQuestionHasNoAsItsDefault) {
    struct DefaultNoUi : OfferingUi {
        std::vector<std::string> default_no;
        // Only questions put through this call are recorded. If the command used another kind of
        // yes-no question, the list would stay empty and the test would fail.
        bool ask_yes_no_default_no(const std::string& text, const std::string& title, MessageIcon icon) override {
            default_no.push_back(text);
            return OfferingUi::ask_yes_no_default_no(text, title, icon);
        }
    };
    SaveScene scene;
    DefaultNoUi ui;
    // The full path is typed here, so the current directory need not change. The empty answer
    // after "no" ends the name box that comes back.
    ui.answer(scene.dir.file("other.zev")).no().answer("");
    save_data_file_as(scene.s, ui);
    EXPECT_EQ(ui.default_no, std::vector<std::string>{"replace " + scene.dir.file("other.zev") + "?"});
    EXPECT_EQ(read_bytes(scene.dir.file("other.zev")), "keep me");
}

}  // namespace
}  // namespace clearance::testing
