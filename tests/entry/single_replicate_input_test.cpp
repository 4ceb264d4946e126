/*
 * Drives the dialog for typing one concentration per milking and animal, using a scripted user
 * interface in place of a person. A helper builds a session, boxes are filled row by row,
 * next_animal stores the current animal and moves on, and after the last animal the dataset can be
 * saved or shown in the editor. Test and presenter share one Session, so results are read straight
 * from its dataset and entry flags. Replies have to be queued in the ScriptedUi before the call
 * that asks for them, which can be the presenter's constructor. Appended animals and appended
 * milkings run through the same presenter, chosen by the entry flags.
 */
#include "entry/single_replicate_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "dataset/zev_file.h"
#include "text/number_format.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::ScriptedUi;
namespace fs = std::filesystem;

// A new single-replicate dataset of three animals and n milkings, as the general parameters
// dialog leaves it.
std::unique_ptr<Session> new_single(int n_milkings) {
    // The presenter works on this object by reference, so the returned pointer has to outlive the
    // presenter; the tests declare it first.
    auto s = std::make_unique<Session>();
    Dataset& ds = s->dataset;
    ds.ntot = 3;
    ds.repl = 1;
    ds.mrl = 40;
    ds.loq = 4;
    ds.cv_method = 0.1;
    ds.n_milkings = n_milkings;
    // The count is filled in before any concentration exists. A refused animal keeps it, which is
    // why refused cases still expect the full number of milkings.
    for (int a = 1; a <= 3; ++a) ds.n_samples(a) = n_milkings;
    // Milkings lie six hours apart: 6, 12, 18, 24 and so on. With TimeUnit::hours these values are
    // shown and stored; with TimeUnit::milkings a new dataset uses the numbers 1, 2, 3 instead.
    for (int k = 1; k <= n_milkings; ++k) ds.milking_time(k) = 6.0 * k;
    s->entry.adding_animals = 0;
    s->entry.adding_milking = 0;
    // Stays 1 until a save succeeds or the entry is cancelled, so the tests can tell a refused or
    // failed save by it.
    s->entry.new_dataset_pending = 1;
    return s;
}

// Rows count from 1 while the vector counts from 0. Rows beyond the end of the list are not
// touched.
void type_rows(SingleReplicateInputPresenter& p, const std::vector<std::string>& concs) {
    for (std::size_t i = 0; i < concs.size(); ++i) p.type_conc(static_cast<int>(i) + 1, concs[i]);
}

// A folder of this test run for the saved files, removed when the tests end.
std::string temp_dir() {
    // The process id keeps test runs going on at the same time out of each other's files.
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("clearance_single_" + std::to_string(::getpid()));
        ~Folder() {
            // The error_code overload reports failure without throwing; an exception leaving a
            // destructor would end the program.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    // Being a function static, the folder is created once and its destructor runs at program exit,
    // after the tests that use it.
    static Folder folder;
    fs::create_directories(folder.path);
    return folder.path.string();
}

// Row 2 of four reads "2" as a milking number and "12" in hours, from 6.0 * 2. Row 5 lies past the
// last milking and gives an empty text.
TEST(SingleReplicateInput, OpensOnAnimalOneWithMilkingNumbersOrHours) {
    for (TimeUnit unit : {TimeUnit::milkings, TimeUnit::hours}) {
        auto s = new_single(4);
        ScriptedUi ui;
        SingleReplicateInputPresenter p(*s, ui, unit);
        EXPECT_EQ(p.mode(), EntryMode::new_dataset);
        EXPECT_EQ(s->entry.current_animal, 1);
        EXPECT_EQ(p.animal_text(), "1");
        EXPECT_EQ(p.rows_shown(), 4);
        EXPECT_EQ(p.time_text(2), unit == TimeUnit::milkings ? "2" : "12");
        EXPECT_EQ(p.time_text(5), "");
        EXPECT_EQ(p.conc_text(1), "");
        EXPECT_FALSE(p.row_locked(1));
        EXPECT_TRUE(p.next_enabled());
        EXPECT_FALSE(p.save_enabled());
        EXPECT_FALSE(p.show_all_enabled());
        EXPECT_EQ(p.focus_row(), 1);
    }
}

// One "Next Animal" on animal 1 with the rows typed as given.
struct RowsCase {
    const char* name;
    int n_milkings;
    // One entry per row. "*" drops the milking for this animal, while an empty box, zero or a
    // negative number stands for a value below the LOQ and brings up the notice.
    std::vector<std::string> concs;
    std::vector<std::string> answers;  // to the half-LOQ notice
    bool advanced;                     // the dialog went on to animal 2
    const char* message;               // the message shown, "" for none
    int n_samples;                     // of animal 1 afterwards
    std::vector<double> times;         // samples 1.. of animal 1 when advanced (Hours)
    // Matches times index by index. Both stay empty for refused cases, since the test returns
    // before comparing them.
    std::vector<double> stored;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
};

class SingleRows : public ::testing::TestWithParam<RowsCase> {};

// Types one animal, presses "Next Animal" once and compares the messages and the stored samples.
// The return value is stay whether or not the dialog advanced, so current_animal is what tells the
// two apart.
TEST_P(SingleRows, NextAnimal) {
    const RowsCase& c = GetParam();
    auto s = new_single(c.n_milkings);
    ScriptedUi ui;
    for (const auto& a : c.answers) ui.answer(a);
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::hours);
    type_rows(p, c.concs);
    EXPECT_EQ(p.next_animal(), EntryStep::stay);
    // No reply may be left over: a case with one scripted answer and several blanks fails if the
    // notice never appears.
    EXPECT_EQ(ui.unanswered(), 0u);
    EXPECT_EQ(s->entry.current_animal, c.advanced ? 2 : 1);
    EXPECT_EQ(s->dataset.n_samples(1), c.n_samples);
    std::vector<std::string> shown;
    // The half-LOQ notice is an OK/Cancel question of another kind, so it must not count as a
    // message here.
    for (const auto& m : ui.messages())
        if (m.kind == RecordingUi::Kind::message) shown.push_back(m.text);
    if (*c.message) EXPECT_EQ(shown, std::vector<std::string>{c.message});
    else EXPECT_TRUE(shown.empty());
    if (!c.advanced) return;
    // Stops before the loop if a case lists the wrong number of times, because the loop indexes
    // the vectors up to n_samples.
    ASSERT_EQ(static_cast<int>(c.times.size()), c.n_samples);
    // Samples are numbered from 1 without gaps, also after dropped rows, hence the k - 1 into the
    // vectors.
    for (int k = 1; k <= c.n_samples; ++k) {
        EXPECT_EQ(s->dataset.sample_time(1, k, 1), c.times[k - 1]) << k;
        EXPECT_EQ(s->dataset.sample_conc(1, k, 1), c.stored[k - 1]) << k;
        EXPECT_EQ(s->dataset.n_repl(1, k), 1) << k;
    }
    // The next animal starts with empty boxes under the same times.
    EXPECT_EQ(p.conc_text(1), "");
    EXPECT_EQ(p.time_text(1), "6");
    EXPECT_EQ(p.animal_text(), "2");
}

// A star closes the gap: with row 3 of 6 dropped, sample 3 is the one at 24 hours with 50, and
// five samples remain. Three stars out of five leave two samples, below the minimum of 3; two
// stars leave exactly three and pass. A blank becomes half the LOQ of 4, so 2 is stored. 1e400
// does not fit in a double and is refused as an invalid number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleRows,
    ::testing::Values(
        RowsCase{"all typed", 4, {"310", "95.5", "20", "8"}, {}, true, "", 4, {6, 12, 18, 24}, {310, 95.5, 20, 8}},
        RowsCase{"star drops row 3 of 6",
                 6,
                 {"300", "200", "*", "50", "25", "12"},
                 {},
                 true,
                 "",
                 5,
                 {6, 12, 24, 30, 36},
                 {300, 200, 50, 25, 12}},
        RowsCase{"three stars first", 5, {"*", "*", "*", "50", "25"}, {}, false,
                 "not enough data (minimum=3) for this animal!!!", 5, {}, {}},
        RowsCase{"three stars spread", 5, {"100", "*", "50", "*", "*"}, {}, false,
                 "not enough data (minimum=3) for this animal!!!", 5, {}, {}},
        RowsCase{"three stars last", 5, {"100", "70", "*", "*", "*"}, {}, false,
                 "not enough data (minimum=3) for this animal!!!", 5, {}, {}},
        RowsCase{"two stars leave three", 5, {"100", "*", "50", "*", "10"}, {}, true, "", 3, {6, 18, 30},
                 {100, 50, 10}},
        RowsCase{"empty box is half the LOQ after OK", 3, {"100", "", "10"}, {"OK"}, true, "", 3, {6, 12, 18},
                 {100, 2, 10}},
        RowsCase{"one OK covers every blank", 4, {"", "0", "-3", "10"}, {"OK"}, true, "", 4, {6, 12, 18, 24},
                 {2, 2, 2, 10}},
        RowsCase{"cancel keeps the animal", 3, {"100", "", "10"}, {"Cancel"}, false, "", 3, {}, {}},
        RowsCase{"decimal comma", 3, {"1,25", "0,5", "7"}, {}, true, "", 3, {6, 12, 18}, {1.25, 0.5, 7}},
        RowsCase{"too large a number", 3, {"100", "1e400", "10"}, {}, false, "invalid number!!!", 3, {}, {}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) {
        // GoogleTest does not accept spaces in parameter names, so each character other than a
        // letter or digit becomes an underscore: "decimal comma" turns into "decimal_comma". Case
        // names must stay distinct after this change.
        std::string n;
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// Cancelling does not undo rows handled before the blank: row 1 is already stored as 100, while
// row 2 keeps what it held.
TEST(SingleReplicateInput, CancelledNoticeStoresNoNonPositiveConcentration) {
    auto s = new_single(3);
    // A recognisable old value shows that the cancelled row was not written at all, neither with 0
    // nor with half the LOQ.
    s->dataset.sample_conc(1, 2, 1) = 77;
    ScriptedUi ui;
    ui.cancel();
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    type_rows(p, {"100", "", "10"});
    p.next_animal();
    EXPECT_EQ(s->dataset.sample_conc(1, 1, 1), 100);
    EXPECT_EQ(s->dataset.sample_conc(1, 2, 1), 77);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, RecordingUi::Kind::ok_cancel);
    EXPECT_EQ(ui.messages()[0].title, "program-message");
}

// The refused first try must not disturb the second. With one star in row 2, row 3 becomes sample
// 2, so its time is milking number 3 and its concentration 60, and four samples remain.
TEST(SingleReplicateInput, RetryAfterARefusalStoresTheAnimalAnew) {
    auto s = new_single(5);
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    type_rows(p, {"*", "*", "*", "50", "25"});
    p.next_animal();
    type_rows(p, {"80", "*", "60", "50", "25"});
    p.next_animal();
    EXPECT_EQ(s->entry.current_animal, 2);
    EXPECT_EQ(s->dataset.n_samples(1), 4);
    EXPECT_EQ(s->dataset.sample_time(1, 2, 1), 3);
    EXPECT_EQ(s->dataset.sample_conc(1, 2, 1), 60);
}

// "Next Animal" stays enabled up to and including the last animal. Storing that one leaves
// current_animal at 3, turns the button off and enables saving and "Show All Data".
TEST(SingleReplicateInput, LastAnimalEnablesSaveAndShowAll) {
    auto s = new_single(3);
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    for (int a = 1; a <= 3; ++a) {
        EXPECT_TRUE(p.next_enabled());
        EXPECT_FALSE(p.save_enabled());
        type_rows(p, {"30", "20", "10"});
        p.next_animal();
    }
    EXPECT_EQ(s->entry.current_animal, 3);
    EXPECT_FALSE(p.next_enabled());
    EXPECT_TRUE(p.save_enabled());
    EXPECT_TRUE(p.show_all_enabled());
    EXPECT_EQ(p.focus_row(), 1);
    // A further press changes nothing.
    type_rows(p, {"1", "1", "1"});
    // The call has to ignore the press by itself, as the test calls it directly although the
    // button is disabled; otherwise 1 would replace 30.
    p.next_animal();
    EXPECT_EQ(s->dataset.sample_conc(3, 1, 1), 30);
}

// The name must end in lower-case ".zev", dot included, so "data.ZEV" and a bare "zev" are
// refused. Spaces in the name are allowed.
TEST(SingleReplicateInput, SaveNameRule) {
    struct Case {
        const char* answer;
        bool saved;
    };
    const Case cases[] = {{"data.ZEV", false}, {"data.Zev", false}, {"", false},
                          {"zev", false},      {"data.zev", true},  {"sub dir name.zev", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = new_single(3);
        s->dataset.data_path = "/old/place.zev";
        ScriptedUi ui;
        SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
        for (int a = 1; a <= 3; ++a) {
            type_rows(p, {"30", "20", "10"});
            p.next_animal();
        }
        const fs::path target = fs::path(temp_dir()) / c.answer;
        // An empty reply is passed on as it is; joined to the folder it would become the folder's
        // own path and the empty case would go untested.
        ui.answer(*c.answer ? target.string() : "");
        EXPECT_EQ(p.save_dataset(), EntryStep::stay);
        ASSERT_GE(ui.events().size(), 1u);
        EXPECT_EQ(ui.events()[0].text, "enter datasetname");
        EXPECT_EQ(ui.events()[0].title, "current-name=/old/place.zev");
        // A save changes the path and clears the pending flag together; a refusal leaves both as
        // they were.
        if (c.saved) {
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_TRUE(fs::exists(target));
            EXPECT_EQ(s->dataset.data_path, target.string());
            EXPECT_EQ(s->entry.new_dataset_pending, 0);
            // A file left behind would bring up the replace question when the test is repeated in
            // the same process.
            fs::remove(target);
        } else {
            EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"extension must be (.zev) !!!"});
            EXPECT_EQ(s->dataset.data_path, "/old/place.zev");
            EXPECT_EQ(s->entry.new_dataset_pending, 1);
        }
    }
}

// Both replies are tried against a file that already holds other contents and is not the dataset's
// own.
TEST(SingleReplicateInput, SaveDatasetReplacesAnotherExistingFileOnlyAfterYes) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        auto s = new_single(4);
        ScriptedUi ui;
        SingleReplicateInputPresenter p(*s, ui, TimeUnit::hours);
        for (int a = 1; a <= 3; ++a) {
            type_rows(p, {"300", "90", "9", "5"});
            p.next_animal();
        }
        ASSERT_TRUE(p.save_enabled());
        const fs::path target = fs::path(temp_dir()) / "someone_elses.zev";
        {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the save looks at the file.
            std::ofstream(target) << "keep me";
        }
        ui.answer(target.string());
        // Queued second because the question about replacing comes after the file name has been
        // given.
        if (yes) ui.yes(); else ui.no();
        p.save_dataset();
        ASSERT_GE(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, "replace " + target.string() + "?");
        std::ifstream in(target);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Checks both directions at once: after No the old text must survive, after Yes it must be
        // gone.
        EXPECT_EQ(contents == "keep me", !yes);
        EXPECT_EQ(s->entry.new_dataset_pending, yes ? 0 : 1);
        fs::remove(target);
    }
}

// Compares the written file, read into a fresh Dataset, with what was typed and with the dataset
// still in memory.
TEST(SingleReplicateInput, SavedFileReadsBack) {
    auto s = new_single(4);
    s->dataset.data_name = "old.zev";
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::hours);
    type_rows(p, {"300", "90", "9", "5"});
    p.next_animal();
    // Animal 2 covers both special inputs. The star drops the milking at 12 hours, so sample 2 is
    // 80 at 18 hours; the blank at 24 hours becomes sample 3 with half the LOQ, 2. That leaves
    // three samples while n_milkings stays 4.
    type_rows(p, {"250", "*", "80", ""});
    // Answers the half-LOQ notice for the blank in row 4 and must be queued before next_animal.
    ui.ok();
    p.next_animal();
    type_rows(p, {"400", "3,5", "6", "1"});
    p.next_animal();
    ASSERT_TRUE(p.save_enabled());

    const fs::path target = fs::path(temp_dir()) / "entered.zev";
    ui.answer(target.string());
    p.save_dataset();
    EXPECT_EQ(s->dataset.data_name, "entered.zev");

    Dataset back;
    ReadResult r = read_dataset(target.string(), "entered.zev", back);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(back.ntot, 3);
    EXPECT_EQ(back.repl, 1);
    EXPECT_EQ(back.mrl, 40);
    EXPECT_EQ(back.n_milkings, 4);
    EXPECT_EQ(back.n_samples(1), 4);
    EXPECT_EQ(back.n_samples(2), 3);
    EXPECT_EQ(back.n_samples(3), 4);
    EXPECT_EQ(back.n_repl(2, 1), 1);
    EXPECT_EQ(back.sample_time(2, 2, 1), 18);
    EXPECT_EQ(back.sample_conc(2, 2, 1), 80);
    EXPECT_EQ(back.sample_time(2, 3, 1), 24);
    EXPECT_EQ(back.sample_conc(2, 3, 1), 2);
    EXPECT_EQ(back.sample_conc(3, 2, 1), 3.5);
    // The dataset in memory is ready for analysis as saved, as if it had been opened again.
    for (int a = 1; a <= 3; ++a) {
        // These derived values are never typed in. Saving has to fill them in memory too, or an
        // analysis right after the save would differ from one after reopening the file.
        EXPECT_EQ(s->dataset.n_obs(a), back.n_obs(a)) << a;
        for (int i = 1; i <= back.n_samples(a); ++i) {
            EXPECT_EQ(s->dataset.conc_mean(a, i), back.conc_mean(a, i)) << a << "," << i;
            EXPECT_EQ(s->dataset.time_of_sample(a, i), back.time_of_sample(a, i)) << a << "," << i;
        }
    }
    // The file does not keep that the times were typed in hours; this run does, for its reports.
    EXPECT_EQ(s->units.time, StudyTimeUnit::hours);
    // The unit is also kept under the full path of the saved file; at() throws, and so fails the
    // test, if no entry was made for it.
    EXPECT_EQ(s->units_of_files.at(s->dataset.data_path).time, StudyTimeUnit::hours);
    fs::remove(target);
}

// The name passes the extension rule, so the failure comes from writing into a folder that does
// not exist. The user gets one message, and the old path and the pending flag stay, so the save
// can be tried again.
TEST(SingleReplicateInput, FailedSaveSaysWhyAndKeepsTheEntryPending) {
    auto s = new_single(3);
    s->dataset.data_path = "/old/place.zev";
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    for (int a = 1; a <= 3; ++a) {
        type_rows(p, {"30", "20", "10"});
        p.next_animal();
    }
    ui.answer("/nonexistent-folder-for-clearance/x.zev");
    p.save_dataset();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(s->dataset.data_path, "/old/place.zev");
    EXPECT_EQ(s->entry.new_dataset_pending, 1);
}

TEST(SingleReplicateInput, RelativeNameIsKeptAsAFullPath) {
    auto s = new_single(3);
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    for (int a = 1; a <= 3; ++a) {
        type_rows(p, {"30", "20", "10"});
        p.next_animal();
    }
    // The working directory belongs to the whole process, so it is put back right after the save
    // for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(temp_dir());
    ui.answer("relative.zev");
    p.save_dataset();
    fs::current_path(before);
    EXPECT_EQ(s->dataset.data_path, (fs::path(temp_dir()) / "relative.zev").string());
    // Checked after the directory was changed back: a path stored as "relative.zev" would no
    // longer be found here.
    EXPECT_TRUE(fs::exists(s->dataset.data_path));
    fs::remove(s->dataset.data_path);
}

// An appended animal: the editor raised ntot and copied the reference animal's times.
TEST(SingleReplicateInput, AppendedAnimal) {
    // The helper fills three animals; the fourth is added by hand. adding_animals set with
    // adding_milking left at 0 selects this mode, and entry starts at animal ntot instead of 1.
    auto s = new_single(4);
    s->dataset.ntot = 4;
    s->dataset.n_samples(4) = 4;
    s->entry.adding_animals = 1;
    s->entry.editor_from_entry = 1;
    s->entry.new_dataset_pending = 0;
    ScriptedUi ui;
    // The time option of an earlier dialog does not matter: the schedule's times are shown.
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(p.mode(), EntryMode::appended_animal);
    EXPECT_EQ(p.animal_text(), "4");
    EXPECT_EQ(p.time_text(3), "18");
    type_rows(p, {"40", "30", "20", "10"});
    p.next_animal();
    EXPECT_EQ(s->dataset.sample_conc(4, 4, 1), 10);
    EXPECT_EQ(s->dataset.sample_time(4, 4, 1), 24);
    // The appended animal is also the last one, so a single press finishes the entry.
    EXPECT_FALSE(p.next_enabled());
    EXPECT_TRUE(p.save_enabled());
}

// An appended milking: each animal shows its stored samples and the new milking in the last row.
std::unique_ptr<Session> appended_milking_session(double pending) {
    // The stored samples replace the helper's six-hour schedule: times 12, 24, 36 and
    // concentrations 100 * a / k, so animal 2 holds 200, 100 and 66.7. Each animal differs, which
    // shows whether the dialog redraws the right one.
    auto s = new_single(3);
    Dataset& ds = s->dataset;
    for (int a = 1; a <= 3; ++a) {
        for (int k = 1; k <= 3; ++k) {
            ds.sample_time(a, k, 1) = 12.0 * k;
            ds.sample_conc(a, k, 1) = 100.0 * a / k;
            ds.n_repl(a, k) = 1;
        }
        // Counts the new milking already, although only three samples are stored; the fourth row
        // is the one to be typed.
        ds.n_samples(a) = 4;
    }
    ds.n_milkings = 4;
    s->entry.adding_animals = 1;
    s->entry.adding_milking = 1;
    s->entry.editor_from_entry = 1;
    s->entry.new_dataset_pending = 0;
    // Zero means the time is not known yet and makes the presenter ask for it when it is
    // constructed.
    s->entry.pending_milking_time = pending;
    return s;
}

// Rows 1 to 3 are locked, and typing into one is ignored without a message. Only row 4 takes
// input, so the focus starts there.
TEST(SingleReplicateInput, AppendedMilkingShowsStoredSamplesLocked) {
    auto s = appended_milking_session(6);
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(p.mode(), EntryMode::appended_milking);
    EXPECT_EQ(p.animal_text(), "1");
    EXPECT_EQ(p.rows_shown(), 4);
    EXPECT_EQ(p.time_text(2), "24");
    EXPECT_EQ(p.conc_text(2), "50");
    EXPECT_EQ(p.time_text(4), "6");
    EXPECT_EQ(p.conc_text(4), "");
    EXPECT_TRUE(p.row_locked(3));
    EXPECT_FALSE(p.row_locked(4));
    EXPECT_EQ(p.focus_row(), 4);
    p.type_conc(2, "999");
    EXPECT_EQ(p.conc_text(2), "50");
    EXPECT_TRUE(ui.events().empty());

    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(p.conc_text(1), plain_number(100.0 * a));
        p.type_conc(4, "150");
        p.next_animal();
    }
    EXPECT_EQ(s->dataset.n_samples(1), 4);
    EXPECT_EQ(s->dataset.sample_conc(1, 2, 1), 50);
    // During entry the new milking stays in the last place although its 6 hours come before the
    // stored 12.
    EXPECT_EQ(s->dataset.sample_time(3, 4, 1), 6);
    EXPECT_TRUE(p.save_enabled());

    // "Show All Data" moves the new milking to its place in time before the editor shows it.
    EXPECT_EQ(p.show_all_data(), EntryStep::open_editor);
    // The times of animal 1 go from 12, 24, 36, 6 to 6, 12, 24, 36, and each concentration moves
    // with its time. For animal 2 the 200 stored first is therefore sample 2 afterwards.
    EXPECT_EQ(s->dataset.sample_time(1, 1, 1), 6);
    EXPECT_EQ(s->dataset.sample_conc(1, 1, 1), 150);
    EXPECT_EQ(s->dataset.sample_time(1, 2, 1), 12);
    EXPECT_EQ(s->dataset.sample_time(2, 4, 1), 36);
    EXPECT_EQ(s->dataset.sample_conc(2, 2, 1), 200);
}

// The star takes the count back from 4 to 3, which still meets the minimum, so the dialog moves on
// with the old samples untouched.
TEST(SingleReplicateInput, AppendedMilkingMarkedMissingLeavesTheAnimalAsItWas) {
    auto s = appended_milking_session(6);
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    p.type_conc(4, "*");
    p.next_animal();
    EXPECT_EQ(s->dataset.n_samples(1), 3);
    EXPECT_EQ(s->dataset.sample_time(1, 3, 1), 36);
    EXPECT_EQ(s->entry.current_animal, 2);
    EXPECT_EQ(p.conc_text(4), "");
}

TEST(SingleReplicateInput, AppendedMilkingAsksForAMissingTime) {
    auto s = appended_milking_session(0);
    ScriptedUi ui;
    // The constructor itself asks for the time, so the reply must be queued before the presenter
    // exists.
    ui.answer("30");
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(ui.prompts(), std::vector<std::string>{"enter milking time"});
    EXPECT_EQ(s->entry.pending_milking_time, 30);
    EXPECT_EQ(p.time_text(4), "30");
}

// The prompt accepts the zero; the refusal comes when the animal is to be stored, and the dialog
// stays on animal 1.
TEST(SingleReplicateInput, AppendedMilkingAtTimeZeroIsRefused) {
    auto s = appended_milking_session(0);
    ScriptedUi ui;
    ui.answer("0");
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    p.type_conc(4, "10");
    p.next_animal();
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"zero time value is detected!!!"});
    EXPECT_EQ(s->entry.current_animal, 1);
}

TEST(SingleReplicateInput, ShowAllDataAndCancelFlags) {
    auto s = new_single(3);
    ScriptedUi ui;
    SingleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(p.show_all_data(), EntryStep::stay);  // not before the last animal
    for (int a = 1; a <= 3; ++a) {
        type_rows(p, {"30", "20", "10"});
        p.next_animal();
    }
    EXPECT_EQ(p.show_all_data(), EntryStep::open_editor);
    // Showing the data does not save it, so the entry remains pending while the editor is open.
    EXPECT_EQ(s->entry.new_dataset_pending, 1);
    EXPECT_EQ(s->entry.editor_from_entry, 0);
    // Set by hand so that the cancel below has both flags to clear.
    s->entry.editor_from_entry = 1;
    EXPECT_EQ(p.cancel_return(), EntryStep::end_entry);
    EXPECT_EQ(s->entry.new_dataset_pending, 0);
    EXPECT_EQ(s->entry.editor_from_entry, 0);
    // What was stored stays.
    EXPECT_EQ(s->dataset.sample_conc(3, 1, 1), 30);
}

}  // namespace
}  // namespace clearance
