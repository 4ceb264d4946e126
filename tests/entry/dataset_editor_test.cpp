/*
 * Drives DatasetEditor with scripted user answers and checks the grid it lays out, its delete, add
 * and change commands, the refusals, and the return with its optional save. A test builds a
 * Session, queues the answers, opens the editor on it, runs a command and then looks at the
 * dataset, the entry flags, the grid and the recorded prompts and messages. Answers are used up in
 * the order the editor asks, so a script has to follow the order of the boxes exactly. The editor
 * changes the Session it is given, which is why an entry dialog or a second editor built on the
 * same Session sees what the first one left.
 */
#include "entry/dataset_editor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/zev_file.h"
#include "entry/dataset_editor_ops.h"
#include "entry/multiple_replicate_input.h"
#include "entry/single_replicate_input.h"
#include "text/number_format.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::SampleSpec;
using testing::ScriptedUi;
namespace fs = std::filesystem;

// A scripted Ui that also keeps what each input box was opened with, and lets a test look at the
// editor while "are you sure ??" is open.
class EditorUi : public ScriptedUi {
public:
    // One record per input box, in the order the boxes open. Yes/No questions are not recorded
    // here, so asked.at(1) is the second input box even when a question came between the two.
    struct Asked {
        std::string prompt;
        std::string title;
        std::string default_text;
        ScreenPosition position;
    };
    std::vector<Asked> asked;
    // Runs after the command has prepared its question and before the scripted answer is given. It
    // is the only moment at which marks in the grid can be observed, because they are gone once
    // the command returns. An empty function is skipped.
    std::function<void()> during_yes_no;

    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position = {}) override {
        // Recorded before forwarding, so a box that is then cancelled still counts as asked.
        asked.push_back({prompt, title, default_text, position});
        return ScriptedUi::input(prompt, title, default_text, position);
    }
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override {
        if (during_yes_no) during_yes_no();
        return ScriptedUi::ask_yes_no(text, title, icon);
    }
    // Queues the answers for input boxes and Yes/No questions alike, in a single sequence: {"2",
    // "Yes"} answers the animal box and then the confirmation.
    EditorUi& script(const std::vector<std::string>& answers) {
        for (const auto& a : answers) answer(a);
        return *this;
    }
};

// The primary fields within the counts, as one readable line per animal.
std::string dump(const Dataset& ds) {
    // Reads the fields with their 1-based indices and only up to ntot, n_samples and n_repl, so
    // leftovers beyond the counts do not show; tests that care about those check the slots
    // directly. A sample prints as time[values], for example "24[95.5,101]" for two replicates at
    // 24 h.
    std::ostringstream out;
    out << "ntot " << ds.ntot << " milkings " << ds.n_milkings << "\n";
    for (int a = 1; a <= ds.ntot; ++a) {
        out << a << ":";
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            out << " " << plain_number(ds.sample_time(a, s, 1)) << "[";
            for (int r = 1; r <= ds.n_repl(a, s); ++r) {
                if (r > 1) out << ",";
                // The time is stored per replicate but printed once, from replicate 1. A replicate
                // that disagrees is printed with its own time, such as "12[310,@18290]", so a
                // command that moves only some of the replicates makes the comparison fail.
                if (ds.sample_time(a, s, r) != ds.sample_time(a, s, 1))
                    out << "@" << plain_number(ds.sample_time(a, s, r));
                out << plain_number(ds.sample_conc(a, s, r));
            }
            out << "]";
        }
        // The stored n_obs is printed rather than a count made here, so a command that moves
        // samples but leaves n_obs stale is caught too.
        out << " obs " << ds.n_obs(a) << "\n";
    }
    return out.str();
}

// Three single-replicate animals sampled at 12, 24, 36 and 48 h.
std::unique_ptr<Session> four_milkings() {
    // Three animals with four milkings are enough for the delete commands to go ahead: they refuse
    // a dataset of two animals, and deleting a milking also refuses one of three milkings. The
    // last values of 8, 6 and 4 all lie above the loq of 2, so nothing starts out censored.
    return DatasetBuilder()
        .loq(2)
        .mrl(10)
        .name("study.zev")
        .times({12, 24, 36, 48})
        .concs({300, 100, 30, 8})
        .concs({250, 90, 25, 6})
        .concs({200, 80, 20, 4})
        .session();
}

// The duplicate example of the file format: three animals, two samples each, one sample with a
// single replicate.
std::unique_ptr<Session> duplicate_example() {
    // Animal 2 has one value at 24 h, which gives tests an uneven replicate count to trip over. In
    // animal 3 the 3.5 at 24 h lies below the loq of 4 while its partner 6 does not, so that
    // sample is partly censored.
    return DatasetBuilder()
        .loq(4)
        .mrl(40)
        .name("97-013.zev")
        .animal({{12, {310, 290}}, {24, {95.5, 101}}})
        .animal({{12, {250, 262}}, {24, {80}}})
        .animal({{12, {400, 385}}, {24, {3.5, 6}}})
        .session();
}

// The process id keeps test runs going on at the same time out of each other's folder. Anything
// left under the same name is removed first, so the folder starts empty; the caller deletes it at
// the end.
std::string temp_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("clearance_editor_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Row 0 holds the animal numbers and column 0 the times. Animal a starts at column 3 * (a - 1) +
// 1, so animal 2 is at column 4 and animal 3 at column 7. The rows are the distinct times of all
// animals together: 8.26, 12 and 24 give three, and an animal without a sample at a time has empty
// cells there.
TEST(EditorGrid, ShowsAnimalsAcrossTimesDownWithThreeColumnsPerAnimal) {
    auto s = DatasetBuilder()
                 .loq(1)
                 .animal({{8.26, {0.125, 12}}, {24, {2.0004}}})
                 .animal({{12, {310, 290}}, {24, {95.5, 101}}})
                 .session();
    ScriptedUi ui;
    DatasetEditor ed(*s, ui);
    const EditorGrid& g = ed.grid();
    // The grid keeps its full size however small the dataset is: a heading row plus 50 time rows,
    // and a time column plus three columns for each of 50 animals, 1 + 3 * 50 = 151.
    EXPECT_EQ(g.rows, 51);
    EXPECT_EQ(g.cells.size(), 51u * 151u);
    ASSERT_EQ(g.time_row_count(), 3);
    struct Cell {
        int row, col;
        const char* text;
    };
    // Besides the positions, these fix the number format: a whole number keeps its point ("12."),
    // a leading zero is dropped (".125"), 8.26 is shown as "8.3" and 2.0004 as "2.". Unused cells
    // are empty strings, not zeros.
    const Cell cells[] = {
        {0, 0, "T/An:"}, {0, 1, "1"}, {0, 2, ""},    {0, 3, ""},      {0, 4, "2"},    {0, 7, ""},
        {1, 0, "8.3"},   {2, 0, "12."}, {3, 0, "24."}, {4, 0, ""},
        {1, 1, ".125"},  {1, 2, "12."}, {1, 3, ""},    {1, 4, ""},      {3, 1, "2."},   {3, 2, ""},
        {2, 4, "310."},  {2, 5, "290."}, {3, 4, "95.5"}, {3, 5, "101."}, {2, 1, ""},
    };
    for (const Cell& c : cells) EXPECT_EQ(g.cell(c.row, c.col), c.text) << "row " << c.row << " col " << c.col;
    EXPECT_EQ(ed.title_text(), "DATA-SET:  built.zev");
}

TEST(EditorGrid, GrowsPastFiftyRowsWhenTheAnimalsHaveMoreDistinctTimes) {
    DatasetBuilder b;
    for (int a = 0; a < 3; ++a) {
        std::vector<SampleSpec> samples;
        // The animals are shifted by thirds of an hour (k, k + 1/3, k + 2/3), so no two share a
        // time and 3 * 20 = 60 rows are needed, 61 with the heading. The last is 20 + 2/3, shown
        // as "20.7", and belongs to animal 3, whose block starts at column 7.
        for (int k = 1; k <= 20; ++k) samples.push_back({k + a / 3.0, {10}});
        b.animal(samples);
    }
    auto s = b.session();
    ScriptedUi ui;
    DatasetEditor ed(*s, ui);
    EXPECT_EQ(ed.grid().time_row_count(), 60);
    EXPECT_EQ(ed.grid().rows, 61);
    EXPECT_EQ(ed.grid().cell(60, 0), "20.7");
    EXPECT_EQ(ed.grid().cell(60, 7), "10.");
}

// Either of new_dataset_pending and editor_from_entry is enough for review mode. The replicate
// mode alone picks the dialog: 1 gives the single-replicate one, 2 and 3 the multiple-replicate
// one.
TEST(DatasetEditor, OpeningClearsTheEditFlagsAndChoosesReviewModeFromTheEntryState) {
    struct Case {
        int pending, from_entry, repl;
        bool review;
        EntryDialog dialog;
    };
    const Case cases[] = {
        {0, 0, 1, false, EntryDialog::single_replicate},
        {1, 0, 1, true, EntryDialog::single_replicate},
        {0, 1, 2, true, EntryDialog::multiple_replicate},
        {1, 1, 3, true, EntryDialog::multiple_replicate},
    };
    for (const Case& c : cases) {
        auto s = DatasetBuilder()
                     .repl(c.repl)
                     .times({12, 24, 36})
                     .concs({3, 2, 1})
                     .concs({3, 2, 1})
                     .concs({3, 2, 1})
                     .session();
        s->entry.new_dataset_pending = c.pending;
        s->entry.editor_from_entry = c.from_entry;
        // Set to 1 beforehand so that the zeros checked below can only come from opening the
        // editor.
        s->entry.adding_animals = 1;
        s->entry.adding_milking = 1;
        s->entry.dataset_changed = 1;
        const std::string before = dump(s->dataset);
        ScriptedUi ui;  // any question would fail the test
        DatasetEditor ed(*s, ui);
        SCOPED_TRACE("pending " + std::to_string(c.pending) + " from entry " + std::to_string(c.from_entry));
        EXPECT_EQ(ed.review_mode(), c.review);
        EXPECT_EQ(s->entry.adding_animals, 0);
        EXPECT_EQ(s->entry.adding_milking, 0);
        EXPECT_EQ(s->entry.dataset_changed, 0);
        // In review mode the commands must return at once without asking or changing anything.
        // Outside it they are not called here, because they would ask questions this Ui has no
        // answers for.
        if (c.review) {
            for (auto cmd :
                 {&DatasetEditor::delete_animal, &DatasetEditor::delete_milking, &DatasetEditor::delete_sample,
                  &DatasetEditor::add_animal, &DatasetEditor::add_milking, &DatasetEditor::add_missing_sample,
                  &DatasetEditor::change_timepoint, &DatasetEditor::change_concentration})
                EXPECT_EQ((ed.*cmd)().exit, EditorExit::stay);
            EXPECT_EQ(dump(s->dataset), before);
            EXPECT_EQ(s->entry.dataset_changed, 0);
        }
        // Nothing has changed since opening, so the return neither asks about saving nor closes
        // the main window.
        const EditorOutcome out = ed.return_to_caller();
        EXPECT_EQ(out.exit, c.review ? EditorExit::return_to_entry : EditorExit::open_main_window);
        EXPECT_EQ(out.dialog, c.dialog);
        EXPECT_FALSE(out.close_main_window);
        EXPECT_TRUE(ui.events().empty());
    }
}

// The animals differ in length, times and replicate counts, so a shift that forgets one of the
// counts shows in the dump. Old animal 3 must arrive as animal 2 with its 2 + 1 + 2 + 2 = 7
// observations, and the milking count stays 4 because animals with four samples remain.
TEST(DatasetEditor, DeletingAnimalTwoOfFiveMovesTheLaterAnimalsDown) {
    auto s = DatasetBuilder()
                 .loq(1)
                 .animal({{12, {10, 11}}, {24, {5, 6}}, {36, {2, 3}}})
                 .animal({{12, {20}}, {24, {9, 8}}, {36, {4, 4}}})
                 .animal({{12, {30, 31}}, {24, {15}}, {36, {7, 6}}, {48, {3, 2}}})
                 .animal({{12, {40, 41}}, {36, {12, 13}}, {48, {1.5}}})
                 .animal({{24, {50, 51}}, {36, {22, 23}}, {48, {6, 5}}})
                 .session();
    EditorUi ui;
    ui.script({"2", "Yes"});
    DatasetEditor ed(*s, ui);
    EXPECT_EQ(ed.delete_animal().exit, EditorExit::stay);
    EXPECT_EQ(dump(s->dataset),
              "ntot 4 milkings 4\n"
              "1: 12[10,11] 24[5,6] 36[2,3] obs 6\n"
              "2: 12[30,31] 24[15] 36[7,6] 48[3,2] obs 7\n"
              "3: 12[40,41] 36[12,13] 48[1.5] obs 5\n"
              "4: 24[50,51] 36[22,23] 48[6,5] obs 6\n");
    EXPECT_EQ(s->entry.dataset_changed, 1);
    EXPECT_EQ(ui.asked.at(0).prompt, "enter animal-number");
    EXPECT_EQ(ui.asked.at(0).default_text, "animal");
    EXPECT_EQ(ui.messages().at(0).text, "are you sure ??");
    EXPECT_EQ(ui.messages().at(0).title, "program message");
    // The grid was rebuilt: four animals, the fifth column block empty.
    EXPECT_EQ(ed.grid().cell(0, 10), "4");
    EXPECT_EQ(ed.grid().cell(0, 13), "");
    // Old animal 5 is now animal 4, at column 3 * 3 + 1 = 10. It has no sample at 12 h, so row 1
    // is empty and its first value, 50, stands in row 2 for 24 h.
    EXPECT_EQ(ed.grid().cell(1, 10), "");
    EXPECT_EQ(ed.grid().cell(2, 10), "50.");
}

// The marks cover exactly what would go. Deleting animal 2 marks columns 4 to 6 in the four time
// rows, empty replicate cells included; deleting milking 3 marks row 3 across columns 1 to 9;
// deleting sample 2 of animal 3 marks its one value at (2, 7) and not the empty cell beside it.
TEST(DatasetEditor, MarksWhatIsToBeDeletedWhileAskingAndRemovesTheMarksOnNo) {
    struct Case {
        const char* name;
        EditorOutcome (DatasetEditor::*command)();
        std::vector<std::string> answers;
        std::vector<std::pair<int, int>> marked;    // (row, column)
        std::vector<std::pair<int, int>> unmarked;
    };
    const Case cases[] = {
        {"total animal", &DatasetEditor::delete_animal, {"2", "No"},
         {{1, 4}, {1, 5}, {1, 6}, {4, 4}, {4, 6}}, {{1, 3}, {1, 7}, {5, 4}}},
        {"total milking", &DatasetEditor::delete_milking, {"3", "No"},
         {{3, 1}, {3, 2}, {3, 3}, {3, 7}, {3, 9}}, {{2, 1}, {4, 1}, {3, 10}}},
        {"sample", &DatasetEditor::delete_sample, {"3", "2", "No"}, {{2, 7}}, {{2, 8}, {1, 7}, {3, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = four_milkings();
        const std::string before = dump(s->dataset);
        EditorUi ui;
        ui.script(c.answers);
        DatasetEditor ed(*s, ui);
        int notified = 0;
        // Hooked up after construction, so the count covers only what the command itself reports.
        // It has to be at least 1 by the time the question opens, otherwise a view would ask the
        // user without showing the marks.
        ed.on_grid_changed = [&] { ++notified; };
        ui.during_yes_no = [&] {
            EXPECT_GE(notified, 1);
            for (auto [row, col] : c.marked) EXPECT_EQ(ed.grid().cell(row, col), "*****") << row << "," << col;
            for (auto [row, col] : c.unmarked) EXPECT_NE(ed.grid().cell(row, col), "*****") << row << "," << col;
        };
        (ed.*c.command)();
        EXPECT_EQ(dump(s->dataset), before);
        // The marks overwrite the cell texts, so a No has to bring the old texts back as well as
        // leave the dataset alone.
        for (auto [row, col] : c.marked) EXPECT_NE(ed.grid().cell(row, col), "*****");
        EXPECT_EQ(s->entry.dataset_changed, 0);
        EXPECT_EQ(ui.unanswered(), 0u);
    }
}

// One refusal: the dataset, the command, the answers and the message that ends the command.
struct Refusal {
    const char* name;
    // A function rather than a finished Session, because the editor changes what it is given and
    // each case needs a dataset of its own.
    std::function<std::unique_ptr<Session>()> make;
    EditorOutcome (DatasetEditor::*command)();
    // The answers up to and including the refused one. An empty list means the command refuses
    // before it asks anything.
    std::vector<std::string> answers;
    std::string message;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

// Four milkings, so that in the case for deleting a milking only the number of animals can be the
// reason for the refusal.
std::unique_ptr<Session> two_animals() {
    return DatasetBuilder().times({12, 24, 36, 48}).concs({9, 8, 7, 6}).concs({9, 8, 7, 6}).session();
}
// Three animals pass the check on the number of animals, which leaves the three milkings as the
// reason for refusing.
std::unique_ptr<Session> three_milkings() {
    return DatasetBuilder().times({12, 24, 36}).concs({9, 8, 7}).concs({9, 8, 7}).concs({9, 8, 7}).session();
}
// Animal 2 lacks 36 h, a time the others have. That makes it too short to lose a sample and also
// the one animal here to which a missing sample can be added.
std::unique_ptr<Session> animal_with_two_samples() {
    return DatasetBuilder().times({12, 24, 36}).concs({9, 8, 7}).concs({9, 8}).concs({9, 8, 7}).session();
}
// Fifty animals fill the dataset, so adding another is refused without a question.
std::unique_ptr<Session> fifty_animals() {
    DatasetBuilder b;
    b.times({12, 24, 36});
    for (int a = 0; a < 50; ++a) b.concs({9, 8, 7});
    return b.session();
}
// Times run from 1 to 50 h and concentrations fall as 100 / k, from 100 down to 2. With fifty
// milkings the add command refuses before it asks for a time.
std::unique_ptr<Session> fifty_milkings() {
    std::vector<double> t;
    std::vector<double> c;
    for (int k = 1; k <= 50; ++k) {
        t.push_back(k);
        c.push_back(100.0 / k);
    }
    return DatasetBuilder().times(t).concs(c).concs(c).concs(c).session();
}

class EditorRefusals : public ::testing::TestWithParam<Refusal> {};

// One message and no answer left over show together that the command stopped at the intended
// check: stopping earlier would leave answers unused. The title is "program-message" with a
// hyphen, unlike the "program message" of the deletion question.
TEST_P(EditorRefusals, ShowTheirMessageAndLeaveTheDatasetAlone) {
    const Refusal& c = GetParam();
    auto s = c.make();
    const std::string before = dump(s->dataset);
    EditorUi ui;
    ui.script(c.answers);
    DatasetEditor ed(*s, ui);
    EXPECT_EQ((ed.*c.command)().exit, EditorExit::stay);
    EXPECT_EQ(dump(s->dataset), before);
    EXPECT_EQ(ui.unanswered(), 0u);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message);
    EXPECT_EQ(messages[0].title, "program-message");
    EXPECT_EQ(messages[0].icon, MessageIcon::information);
}

// Fractions are refused on both sides of the valid range: 0.5 names no animal, and 4.5 in a series
// of four or 3.6 among three animals is not cut down to the last valid number. The replicate limit
// is that of the sample, not of the dataset: replicate 2 is refused for sample 2 of animal 2,
// which holds one value although the dataset has duplicates.
const Refusal refusals[] = {
    {"total_animal_with_two_animals", two_animals, &DatasetEditor::delete_animal, {}, "number of animals too small!!!"},
    {"total_milking_with_two_animals", two_animals, &DatasetEditor::delete_milking, {},
     "number of animals too small!!!"},
    {"total_milking_with_three_milkings", three_milkings, &DatasetEditor::delete_milking, {},
     "number of milkings too small!!!"},
    {"total_animal_beyond_ntot", four_milkings, &DatasetEditor::delete_animal, {"4"}, "animal does not exist!!!"},
    {"total_animal_fraction_below_one", four_milkings, &DatasetEditor::delete_animal, {"0.5"},
     "animal does not exist!!!"},
    // A number too large for a double gets the answer every box gives it.
    {"total_animal_huge_number", four_milkings, &DatasetEditor::delete_animal, {"1e400"}, "invalid number!!!"},
    {"milking_huge_number", four_milkings, &DatasetEditor::delete_milking, {"1e400"}, "invalid number!!!"},
    {"missing_sample_animal_huge", four_milkings, &DatasetEditor::add_missing_sample, {"-1e400"}, "invalid number!!!"},
    {"timepoint_sample_huge", four_milkings, &DatasetEditor::change_timepoint, {"1e400"}, "invalid number!!!"},
    {"total_milking_beyond_schedule", four_milkings, &DatasetEditor::delete_milking, {"5"},
     "milking does not exist!!!"},
    {"sample_animal_too_short", animal_with_two_samples, &DatasetEditor::delete_sample, {"2"},
     "number of milkings in animal is too small!!!"},
    {"sample_beyond_series", four_milkings, &DatasetEditor::delete_sample, {"1", "4.5"}, "sample does not exist!!!"},
    {"sample_unknown_animal", four_milkings, &DatasetEditor::delete_sample, {"-1"}, "animal does not exist!!!"},
    {"animal_at_fifty", fifty_animals, &DatasetEditor::add_animal, {}, "maximum number of animals reached!!!"},
    {"milking_at_fifty", fifty_milkings, &DatasetEditor::add_milking, {}, "maximum number of milkings reached!!!"},
    {"milking_time_zero", four_milkings, &DatasetEditor::add_milking, {"0"}, "invalid time!!!"},
    {"milking_time_negative", four_milkings, &DatasetEditor::add_milking, {"-6"}, "invalid time!!!"},
    {"missing_unknown_animal", four_milkings, &DatasetEditor::add_missing_sample, {"4"}, "animal does not exist!!!"},
    {"missing_none_missing", four_milkings, &DatasetEditor::add_missing_sample, {"1"}, "no missing sample!!!"},
    {"missing_at_half_an_hour", animal_with_two_samples, &DatasetEditor::add_missing_sample, {"2", "0.5"},
     "invalid time!!!"},
    {"missing_at_unknown_time", animal_with_two_samples, &DatasetEditor::add_missing_sample, {"2", "30"},
     "invalid time!!!"},
    {"missing_concentration_zero", animal_with_two_samples, &DatasetEditor::add_missing_sample, {"2", "36", "0"},
     "concentration must be >0!!!"},
    {"timepoint_beyond_schedule", four_milkings, &DatasetEditor::change_timepoint, {"5"}, "sample does not exist!!!"},
    {"timepoint_to_zero", four_milkings, &DatasetEditor::change_timepoint, {"2", "0"}, "invalid time!!!"},
    {"conc_unknown_animal", four_milkings, &DatasetEditor::change_concentration, {"3.6"}, "animal does not exist!!!"},
    {"conc_unknown_sample", four_milkings, &DatasetEditor::change_concentration, {"1", "5"},
     "sample does not exist!!!"},
    {"conc_unknown_replicate", duplicate_example, &DatasetEditor::change_concentration, {"2", "2", "2"},
     "sample does not exist!!!"},
    {"conc_zero", four_milkings, &DatasetEditor::change_concentration, {"1", "2", "0"},
     "concentration must be >0!!!"},
    {"conc_negative", duplicate_example, &DatasetEditor::change_concentration, {"1", "2", "1", "-3"},
     "concentration must be >0!!!"},
    {"conc_too_large", four_milkings, &DatasetEditor::change_concentration, {"1", "2", "1e400"}, "invalid number!!!"},
};

// The name becomes part of the test name, so the entries of the table need unique names made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, EditorRefusals, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// A count is accepted from 2 up to the replicate mode, which leaves only 2 for duplicates and 2 or
// 3 for triplicates. 2.5 is refused rather than rounded, and a cancelled box is not quiet here: it
// gets the same message as a wrong number.
TEST(DatasetEditor, ReplicateCountOfAMissingSampleMustFitTheReplicateMode) {
    struct Case {
        int repl;
        const char* answer;
        bool accepted;
    };
    const Case cases[] = {{2, "1", false}, {2, "3", false}, {2, "", false}, {3, "2.5", false},
                          {3, "4", false}, {2, "2", true},  {3, "3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.repl) + " '" + c.answer + "'");
        auto s = DatasetBuilder()
                     .repl(c.repl)
                     .animal({{12, {9, 8}}, {24, {7, 6}}, {36, {5, 4}}})
                     .animal({{12, {9, 8}}, {36, {5, 4}}})
                     .animal({{12, {9, 8}}, {24, {7, 6}}, {36, {5, 4}}})
                     .session();
        EditorUi ui;
        // Animal 2 is the one without a sample at 24 h. The empty answer of the table is scripted
        // as "Cancel".
        ui.script({"2", "24", c.answer == std::string() ? "Cancel" : c.answer});
        if (c.accepted)
            for (int r = 0; r < c.repl; ++r) ui.answer(std::to_string(r + 2));
        DatasetEditor ed(*s, ui);
        ed.add_missing_sample();
        EXPECT_EQ(ui.asked.at(2).prompt, "enter number of replicates (min=2/max=" + std::to_string(c.repl) + ")");
        EXPECT_FALSE(ui.asked.at(2).position.set);
        if (c.accepted) {
            // 24 h falls between the 12 and 36 h samples of animal 2, so the new one becomes
            // sample 2 and the count goes from 2 to 3. The observations grow from 2 + 2 to 4 plus
            // the new replicates.
            EXPECT_EQ(s->dataset.n_samples(2), 3);
            EXPECT_EQ(s->dataset.n_repl(2, 2), c.repl);
            EXPECT_EQ(s->dataset.n_obs(2), 4 + c.repl);
            EXPECT_TRUE(ui.messages().empty());
        } else {
            EXPECT_EQ(s->dataset.n_samples(2), 2);
            ASSERT_EQ(ui.message_texts().size(), 1u);
            EXPECT_EQ(ui.message_texts()[0], "invalid number!!!");
        }
    }
}

// The milking number is turned into a time and that time is removed. Milking 2 stands for 24 h, so
// animals 1 and 3 lose their sample 2, while animal 2, which has no sample at 24 h, keeps all
// three. Removing by sample number would have taken its 36 h sample.
TEST(DatasetEditor, DeletingAMilkingRemovesTheReferenceTimeWhereverEachAnimalHasIt) {
    auto s = DatasetBuilder()
                 .loq(1)
                 .animal({{12, {9}}, {24, {8}}, {36, {7}}, {48, {6}}})
                 .animal({{12, {19}}, {36, {17}}, {48, {16}}})
                 .animal({{12, {29}}, {24, {28}}, {36, {27}}, {48, {26}}})
                 .session();
    EditorUi ui;
    ui.script({"2", "Yes"});
    DatasetEditor ed(*s, ui);
    ed.delete_milking();
    EXPECT_EQ(dump(s->dataset),
              "ntot 3 milkings 3\n"
              "1: 12[9] 36[7] 48[6] obs 3\n"
              "2: 12[19] 36[17] 48[16] obs 3\n"
              "3: 12[29] 36[27] 48[26] obs 3\n");
    EXPECT_EQ(ui.asked.at(0).prompt, "enter milking-number (NOT always the same as MILKINGTIME)!!!!!");
    EXPECT_EQ(ui.asked.at(0).default_text, "milking");
    // The vacated slot holds nothing that could pass for data.
    EXPECT_EQ(s->dataset.n_repl(1, 4), 0);
    EXPECT_EQ(s->dataset.sample_conc(1, 4, 1), 0);
}

TEST(DatasetEditor, DeletingAMilkingMarksTheRowOfTheTimeThatGoes) {
    // The reference animal (3) starts at 12 h while animal 1 has an extra sample at 6 h, so
    // milking 1 is the 12 h row, not the first row of the grid.
    auto s = DatasetBuilder()
                 .animal({{6, {9}}, {12, {8}}, {24, {7}}})
                 .animal({{12, {19}}, {24, {18}}, {36, {17}}, {48, {16}}})
                 .animal({{12, {29}}, {24, {28}}, {36, {27}}, {48, {26}}})
                 .session();
    EditorUi ui;
    ui.script({"1", "Yes"});
    DatasetEditor ed(*s, ui);
    // Checked while the question is open, since after Yes the 12 h row no longer exists. The 6 h
    // row above it must stay unmarked, and in the result animal 1 keeps 6 h and loses its second
    // sample.
    ui.during_yes_no = [&] {
        EXPECT_EQ(ed.grid().cell(2, 0), "12.");
        EXPECT_EQ(ed.grid().cell(2, 1), "*****");
        EXPECT_EQ(ed.grid().cell(1, 1), "9.");
    };
    ed.delete_milking();
    EXPECT_EQ(dump(s->dataset),
              "ntot 3 milkings 3\n"
              "1: 6[9] 24[7] obs 2\n"
              "2: 24[18] 36[17] 48[16] obs 3\n"
              "3: 24[28] 36[27] 48[26] obs 3\n");
}

// The milking count follows the longest series, not the number of distinct times. Without sample
// 3, animal 1 keeps 12, 24, 48 and 60 h while the others still have 36 h; that makes five distinct
// times, yet the count has to be 4.
TEST(DatasetEditor, DeletingASampleKeepsTheMilkingCountAtTheLargestSeries) {
    struct Case {
        const char* answer_sample;
        int milkings_after;
    };
    // Animal 1 has five samples, the others four: whichever of its samples goes, it then has four.
    for (const Case& c : {Case{"5", 4}, Case{"3", 4}}) {
        auto s = DatasetBuilder()
                     .times({12, 24, 36, 48, 60})
                     .concs({50, 40, 30, 20, 10})
                     .concs({50, 40, 30, 20})
                     .concs({50, 40, 30, 20})
                     .session();
        EditorUi ui;
        ui.script({"1", c.answer_sample, "Yes"});
        DatasetEditor ed(*s, ui);
        ed.delete_sample();
        EXPECT_EQ(s->dataset.n_samples(1), 4);
        EXPECT_EQ(s->dataset.n_obs(1), 4);
        EXPECT_EQ(s->dataset.n_milkings, c.milkings_after) << c.answer_sample;
    }
}

TEST(DatasetEditor, DeletingASampleMovesTheLaterSamplesDown) {
    auto s = duplicate_example();
    // A third sample for animal 2 so that it may lose one.
    s->dataset.n_samples(2) = 3;
    // The third sample is written straight into the fields, each replicate with its own time and
    // value, as the dataset stores them.
    s->dataset.n_repl(2, 3) = 2;
    for (int r = 1; r <= 2; ++r) {
        s->dataset.sample_time(2, 3, r) = 36;
        s->dataset.sample_conc(2, 3, r) = 20 + r;
    }
    // Needed after writing the raw fields by hand, so that the derived ones match them before the
    // editor opens.
    compute_derived_fields(s->dataset);
    EditorUi ui;
    ui.script({"2", "2", "Yes"});
    DatasetEditor ed(*s, ui);
    ed.delete_sample();
    EXPECT_EQ(ui.asked.at(1).prompt, "enter sample-number (not always the T number!!)");
    EXPECT_EQ(ui.asked.at(1).default_text, "sample");
    // The deleted sample had one replicate and the one moving into its place has two, so the
    // replicate count has to move along with the times and values. Animal 2 ends with 2 + 2
    // observations and the longest series is back to two.
    EXPECT_EQ(dump(s->dataset),
              "ntot 3 milkings 2\n"
              "1: 12[310,290] 24[95.5,101] obs 4\n"
              "2: 12[250,262] 36[21,22] obs 4\n"
              "3: 12[400,385] 24[3.5,6] obs 4\n");
}

TEST(DatasetEditor, MissingSampleAt36HoursGoesBetween24And48) {
    auto s = DatasetBuilder()
                 .loq(2)
                 .animal({{12, {90}}, {24, {40}}, {48, {5}}})
                 .animal({{12, {80}}, {24, {35}}, {36, {12}}, {48, {4}}})
                 .animal({{12, {70}}, {24, {30}}, {36, {11}}, {48, {3}}})
                 .session();
    EditorUi ui;
    // Animal, time and concentration in that order. The decimal comma in "7,5" is accepted and
    // read as 7.5.
    ui.script({"1", "36", "7,5"});
    DatasetEditor ed(*s, ui);
    ed.add_missing_sample();
    // The new sample takes slot 3 and the 48 h sample moves from slot 3 to slot 4, so the times
    // stay in ascending order.
    EXPECT_NE(dump(s->dataset).find("1: 12[90] 24[40] 36[7.5] 48[5] obs 4"), std::string::npos) << dump(s->dataset);
    EXPECT_EQ(s->dataset.n_samples(1), 4);
    EXPECT_EQ(s->dataset.conc_mean(1, 3), 7.5);
    EXPECT_EQ(s->dataset.time_of_sample(1, 4), 48);
    EXPECT_EQ(s->entry.dataset_changed, 1);
    EXPECT_EQ(ed.grid().cell(3, 1), "7.5");

    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[0].prompt, "enter Animal number");
    EXPECT_TRUE(ui.asked[0].position.set);
    EXPECT_EQ(ui.asked[1].prompt, "enter time");
    EXPECT_FALSE(ui.asked[1].position.set);
    EXPECT_EQ(ui.asked[2].prompt, "enter concentration");
    EXPECT_TRUE(ui.asked[2].position.set);
}

TEST(DatasetEditor, MissingSampleAtATimeTheAnimalHasIsAPlainNotice) {
    // Animal 2 already has 24 h, so the command ends after the time without asking for a
    // concentration. The notice has no title and no icon, unlike the refusals in the table, which
    // is why it is tested apart from them.
    auto s = animal_with_two_samples();
    EditorUi ui;
    ui.script({"2", "24"});
    DatasetEditor ed(*s, ui);
    ed.add_missing_sample();
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, "sample already exists");
    EXPECT_EQ(m[0].title, "");
    EXPECT_EQ(m[0].icon, MessageIcon::none);
    EXPECT_EQ(s->dataset.n_samples(2), 2);
}

// The change applies to sample 2 of all three animals and makes their times 12, 60, 36, 48. That
// is accepted with a warning, because the user may go on to adjust the others, and
// time_order_broken remembers it so that the return warns once more before it offers to save.
TEST(DatasetEditor, TimepointChangeFrom24To60WarnsTwice) {
    auto s = four_milkings();
    // The schedule entry supplies the default text of the time box; without it the box would open
    // empty.
    s->dataset.milking_time(2) = 24;
    EditorUi ui;
    ui.script({"2", "60", "No"});
    DatasetEditor ed(*s, ui);
    ed.change_timepoint();
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(s->dataset.sample_time(a, 2, 1), 60) << a;
    EXPECT_EQ(s->dataset.milking_time(2), 60);
    EXPECT_EQ(s->dataset.time_of_sample(1, 2), 60);
    EXPECT_EQ(s->entry.time_order_broken, 1);
    EXPECT_EQ(ui.asked.at(0).prompt, "enter sample number");
    EXPECT_EQ(ui.asked.at(1).prompt, "enter time");
    EXPECT_EQ(ui.asked.at(1).default_text, "24");
    EXPECT_TRUE(ui.asked.at(1).position.set);
    // Rebuilt: 60 is now the last row.
    EXPECT_EQ(ed.grid().cell(4, 0), "60.");
    // Only the time moves: the 100 of animal 1 goes with it from the second row to the fourth,
    // after 36 and 48 h.
    EXPECT_EQ(ed.grid().cell(4, 1), "100.");

    const EditorOutcome out = ed.return_to_caller();
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "times must be in ascending order, please adjust other times as well");
    EXPECT_EQ(m[0].title, "");
    EXPECT_EQ(m[1].text, " using/saving this data set will cause incorrect calculation of withdrawaltime");
    EXPECT_EQ(m[1].title, "");
    EXPECT_EQ(m[1].icon, MessageIcon::none);
    EXPECT_EQ(m[2].text, "save this file??");
    EXPECT_EQ(m[2].title, "Program message");
    // Answering No to the save still ends the editing: both flags are cleared and the main window
    // is closed, just as after a save.
    EXPECT_EQ(s->entry.time_order_broken, 0);
    EXPECT_EQ(s->entry.dataset_changed, 0);
    EXPECT_EQ(out.exit, EditorExit::open_main_window);
    EXPECT_TRUE(out.close_main_window);
    EXPECT_EQ(s->sclr.sclr_fitted, -1);
}

// The time to replace is taken from the grid, where 8.26 reads "8.3". No sample has a time of 8.3,
// so the samples keep 8.26, while the schedule entry for milking 1 is still set to 10. No message
// appears and the order does not count as broken.
TEST(DatasetEditor, TimepointWithTwoDecimalsMatchesNothingBecauseTheShownValueIsUsed) {
    auto s = DatasetBuilder().times({8.26, 24, 36}).concs({9, 8, 7}).concs({9, 8, 7}).concs({9, 8, 7}).session();
    const std::string before = dump(s->dataset);
    EditorUi ui;
    ui.script({"1", "10"});
    DatasetEditor ed(*s, ui);
    EXPECT_EQ(ed.grid().cell(1, 0), "8.3");
    ed.change_timepoint();
    EXPECT_EQ(dump(s->dataset), before);
    EXPECT_EQ(s->dataset.milking_time(1), 10);
    // Without a schedule (read from a file) the box opens empty rather than showing 0.
    EXPECT_EQ(ui.asked.at(1).default_text, "");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->entry.time_order_broken, 0);
}

// These three commands set dataset_changed even if the first box is cancelled, so the flag can be
// 1 while the data are as they were. Do not read it as proof of an edit.
TEST(DatasetEditor, TimepointAndConcentrationCommandsMarkTheDatasetChangedEvenWhenCancelled) {
    for (auto cmd : {&DatasetEditor::change_timepoint, &DatasetEditor::change_concentration,
                     &DatasetEditor::add_missing_sample}) {
        auto s = four_milkings();
        EditorUi ui;
        ui.cancel();
        DatasetEditor ed(*s, ui);
        (ed.*cmd)();
        EXPECT_EQ(s->entry.dataset_changed, 1);
    }
    // The delete commands change it only with a Yes.
    auto s = four_milkings();
    EditorUi ui;
    ui.cancel();
    DatasetEditor ed(*s, ui);
    // Cancelled at the animal box, before the confirmation is reached, so the flag stays as
    // opening left it.
    ed.delete_animal();
    EXPECT_EQ(s->entry.dataset_changed, 0);
}

TEST(DatasetEditor, ChangingAConcentrationRecomputesTheDerivedFields) {
    auto s = duplicate_example();  // loq 4: animal 3 sample 2 holds 3.5 (censored) and 6
    // Set as if results had been computed, to show that the edit discards them: total_done goes to
    // 0 and sclr_fitted to -1.
    s->shell.total_done = 1;
    s->sclr.sclr_fitted = 1;
    EditorUi ui;
    ui.script({"3", "2", "1", "12"});
    DatasetEditor ed(*s, ui);
    ed.change_concentration();
    EXPECT_EQ(ui.asked.at(2).prompt, "enter replicate number");
    EXPECT_EQ(ui.asked.at(3).prompt, "enter concentration");
    // The default is the mean and not the value of the chosen replicate. It is 6 because the
    // censored 3.5 is left out. With 12 in place of 3.5 both replicates lie above the loq of 4, so
    // the new mean is (12 + 6) / 2 = 9.
    EXPECT_EQ(ui.asked.at(3).default_text, "6");  // the sample's mean: its one quantified value
    EXPECT_EQ(s->dataset.sample_conc(3, 2, 1), 12);
    EXPECT_EQ(s->dataset.censored(3, 2, 1), 0);
    EXPECT_EQ(s->dataset.conc_mean(3, 2), 9);
    EXPECT_EQ(ed.grid().cell(2, 7), "12.");
    EXPECT_EQ(s->shell.total_done, 0);
    EXPECT_EQ(s->sclr.sclr_fitted, -1);
    for (const auto& a : ui.asked) EXPECT_TRUE(a.position.set) << a.prompt;
}

// The single-replicate mode goes from the sample straight to the concentration. The value 0.5 is
// stored as entered but lies below the loq of 2, so it is flagged as censored, and the sample,
// left without a quantified value, gets a mean of 2, equal to the loq.
TEST(DatasetEditor, SingleReplicateConcentrationAsksNoReplicate) {
    auto s = four_milkings();
    EditorUi ui;
    ui.script({"2", "3", "0,5"});
    DatasetEditor ed(*s, ui);
    ed.change_concentration();
    EXPECT_EQ(ui.prompts(),
              (std::vector<std::string>{"enter Animal number", "enter sample number", "enter concentration"}));
    EXPECT_EQ(s->dataset.sample_conc(2, 3, 1), 0.5);
    EXPECT_EQ(s->dataset.censored(2, 3, 1), 1);
    EXPECT_EQ(s->dataset.conc_mean(2, 3), 2);
}

// "animal" and "milking" are the texts the boxes open with, so these cases stand for pressing OK
// without typing. A 0 also ends the command without a word, whereas 0.5 or -1 as an animal number
// brings a message.
TEST(DatasetEditor, CommandsStopQuietlyOnAnEmptyOrNonNumericFirstAnswer) {
    struct Case {
        EditorOutcome (DatasetEditor::*command)();
        const char* answer;
        const char* prompt;
        const char* default_text;
    };
    const Case cases[] = {
        {&DatasetEditor::delete_animal, "animal", "enter animal-number", "animal"},
        {&DatasetEditor::delete_milking, "milking", "enter milking-number (NOT always the same as MILKINGTIME)!!!!!",
         "milking"},
        {&DatasetEditor::delete_sample, "Cancel", "enter animal-number", "animal"},
        {&DatasetEditor::delete_animal, "0", "enter animal-number", "animal"},
        {&DatasetEditor::add_milking, "Cancel", "enter milking time", ""},
        {&DatasetEditor::add_missing_sample, "Cancel", "enter Animal number", ""},
        {&DatasetEditor::change_timepoint, "x", "enter sample number", ""},
        {&DatasetEditor::change_concentration, "Cancel", "enter Animal number", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt + std::string(" / ") + c.answer);
        auto s = four_milkings();
        const std::string before = dump(s->dataset);
        EditorUi ui;
        ui.answer(c.answer);
        DatasetEditor ed(*s, ui);
        EXPECT_EQ((ed.*c.command)().exit, EditorExit::stay);
        // Exactly one box, so a command that carries on after an unusable answer fails here.
        // ASSERT is needed because the lines below index asked[0].
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].prompt, c.prompt);
        EXPECT_EQ(ui.asked[0].title, "");
        EXPECT_EQ(ui.asked[0].default_text, c.default_text);
        EXPECT_TRUE(ui.asked[0].position.set);
        EXPECT_EQ(ui.asked[0].position.x, 5700);
        EXPECT_EQ(ui.asked[0].position.y, 3400);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(dump(s->dataset), before);
    }
}

TEST(DatasetEditor, AddAnimalHandsTheNewAnimalToTheDataInputDialog) {
    auto s = four_milkings();
    // Left over from a larger dataset read earlier.
    s->dataset.n_repl(4, 1) = 1;
    // Lies in the slot the new animal is about to take. Unless the slot is cleared, the 77 would
    // turn up as a value of the new animal.
    s->dataset.sample_conc(4, 1, 1) = 77;
    EditorUi ui;
    ui.ok();
    DatasetEditor ed(*s, ui);
    const EditorOutcome out = ed.add_animal();
    EXPECT_EQ(out.exit, EditorExit::open_entry);
    EXPECT_EQ(out.dialog, EntryDialog::single_replicate);
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, "ARE YOU SURE !!!!");
    EXPECT_EQ(m[0].title, "");
    // The animal is counted at once, with the four samples of the schedule but no replicates in
    // them yet; the values are left to the dialog.
    EXPECT_EQ(s->dataset.ntot, 4);
    EXPECT_EQ(s->dataset.n_samples(4), 4);
    // The dataset was built without a schedule, so the command fills it from the sample times: 12,
    // 24, 36 and 48 h.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s->dataset.milking_time(k), 12.0 * k);
    EXPECT_EQ(s->entry.editor_from_entry, 1);
    EXPECT_EQ(s->entry.adding_animals, 1);
    EXPECT_EQ(s->entry.dataset_changed, 1);
    EXPECT_EQ(s->dataset.n_repl(4, 1), 0);

    // The dialog takes it from there: the appended animal with the schedule's times.
    ScriptedUi entry_ui;
    // Built on the same Session, so it learns what to do only from the flags and counts the editor
    // has just set. It comes before the second editor, because opening an editor resets
    // adding_animals.
    SingleReplicateInputPresenter dialog(*s, entry_ui, TimeUnit::milkings);
    EXPECT_EQ(dialog.mode(), EntryMode::appended_animal);
    EXPECT_EQ(dialog.animal(), 4);
    EXPECT_EQ(dialog.rows_shown(), 4);
    EXPECT_EQ(dialog.time_text(3), "36");

    // Its "Show All Data" brings the editor back in review mode, whose Return leads back to it.
    EditorUi review_ui;
    // editor_from_entry is still 1 from add_animal, and that puts this editor into review mode.
    DatasetEditor review(*s, review_ui);
    EXPECT_TRUE(review.review_mode());
    EXPECT_EQ(review.return_to_caller().exit, EditorExit::return_to_entry);
}

// Besides the data, editor_from_entry has to stay 0; otherwise the next editor on this Session
// would open in review mode and ignore its commands.
TEST(DatasetEditor, AddAnimalCancelledChangesNothing) {
    auto s = four_milkings();
    const std::string before = dump(s->dataset);
    EditorUi ui;
    ui.cancel();
    DatasetEditor ed(*s, ui);
    EXPECT_EQ(ed.add_animal().exit, EditorExit::stay);
    EXPECT_EQ(dump(s->dataset), before);
    EXPECT_EQ(s->entry.editor_from_entry, 0);
}

// The time 6 h is earlier than the existing 12 and 24 h, yet the milking is appended as the third
// rather than sorted in. The editor only notes the time and raises the milking count and the
// sample counts from 2 to 3; the dialog then goes through the animals from animal 1.
TEST(DatasetEditor, AddMilkingHandsTheNewMilkingToTheDataInputDialog) {
    auto s = duplicate_example();
    EditorUi ui;
    ui.answer("6");
    DatasetEditor ed(*s, ui);
    const EditorOutcome out = ed.add_milking();
    EXPECT_EQ(out.exit, EditorExit::open_entry);
    EXPECT_EQ(out.dialog, EntryDialog::multiple_replicate);
    EXPECT_EQ(ui.asked.at(0).prompt, "enter milking time");
    EXPECT_EQ(s->entry.pending_milking_time, 6);
    EXPECT_EQ(s->entry.adding_milking, 1);
    // Both flags are set when a milking is added, and adding_milking decides: the dialog below
    // comes up in the appended_milking mode, not as an appended animal.
    EXPECT_EQ(s->entry.adding_animals, 1);
    EXPECT_EQ(s->entry.editor_from_entry, 1);
    EXPECT_EQ(s->dataset.n_milkings, 3);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(s->dataset.n_samples(a), 3);

    ScriptedUi entry_ui;
    MultipleReplicateInputPresenter dialog(*s, entry_ui, TimeUnit::hours);
    EXPECT_EQ(dialog.mode(), EntryMode::appended_milking);
    EXPECT_EQ(dialog.animal(), 1);
    EXPECT_EQ(dialog.rows_shown(), 3);
    EXPECT_EQ(dialog.time_text(3), "6");
    // The existing samples arrive with their values, while row 3, the new milking, is empty and
    // waits for input.
    EXPECT_EQ(dialog.values(1), (std::vector<std::string>{"310", "290"}));
    EXPECT_TRUE(dialog.values(3).empty());
}

// The first deletion is confirmed and the second refused. A No has to leave dataset_changed as it
// finds it: setting it to 0 would make the return skip the save question and lose the first
// deletion. The last "No" of the script answers that question.
TEST(DatasetEditor, AReconsideredDeletionDoesNotForgetAnEarlierChange) {
    auto s = DatasetBuilder()
                 .times({12, 24, 36})
                 .concs({9, 8, 7})
                 .concs({9, 8, 7})
                 .concs({9, 8, 7})
                 .concs({9, 8, 7})
                 .session();
    EditorUi ui;
    ui.script({"1", "Yes", "1", "No", "No"});
    DatasetEditor ed(*s, ui);
    ed.delete_animal();
    ed.delete_animal();
    EXPECT_EQ(s->dataset.ntot, 3);
    EXPECT_EQ(s->entry.dataset_changed, 1);
    ed.return_to_caller();
    EXPECT_EQ(ui.message_texts().back(), "save this file??");
}

// The name must end in ".zev" or ".ZEV": mixed case as in "edited.Zev" is refused, and so is
// "x.zev.txt", where the extension is not at the end. The box comes back after each refusal until
// a name fits or the answer is empty, and an empty answer leaves without saving.
TEST(DatasetEditor, ReturnAsksForANameUntilItEndsInZevAndWritesEveryReplicate) {
    const std::string dir = temp_dir("return");
    struct Case {
        const char* name;
        std::vector<std::string> names;  // the answers to "enter datasetname"
        int extension_messages;
        std::string written;  // "" when nothing is written
    };
    const Case cases[] = {
        {"lower case", {"edited.zev"}, 0, "edited.zev"},
        {"upper case after a refusal", {"edited.Zev", "x.zev.txt", "edited.ZEV"}, 2, "edited.ZEV"},
        {"empty answer", {"Cancel"}, 0, ""},
        {"refused then empty", {"edited"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = duplicate_example();
        // A path that differs from the test folder, so the checks can tell whether the return
        // replaced it or left it alone.
        s->dataset.data_path = "/somewhere/97-013.zev";
        EditorUi ui;
        // The first two answers delete animal 2, which makes the return ask about saving at all;
        // the second "Yes" accepts that offer.
        ui.script({"2", "Yes", "Yes"});
        for (const auto& n : c.names) ui.answer(n == "Cancel" ? n : dir + "/" + n);
        // After a refused name the box opens again, so the case that ends without a file needs one
        // more answer to get out.
        if (c.written.empty() && c.extension_messages > 0) ui.cancel();
        DatasetEditor ed(*s, ui);
        ed.delete_animal();
        const EditorOutcome out = ed.return_to_caller();
        EXPECT_EQ(ui.unanswered(), 0u);
        EXPECT_EQ(out.exit, EditorExit::open_main_window);
        EXPECT_TRUE(out.close_main_window);
        // Cleared even when no file was written, so leaving the name empty also gives up the
        // unsaved state.
        EXPECT_EQ(s->entry.dataset_changed, 0);
        int refusals = 0;
        for (const auto& m : ui.messages())
            if (m.text == "extension must be (.zev) !!!") {
                ++refusals;
                EXPECT_EQ(m.title, "program-message");
                EXPECT_EQ(m.icon, MessageIcon::question);
            }
        EXPECT_EQ(refusals, c.extension_messages);
        // Index 0 is the animal box of the deletion. The name box offers the bare file name and
        // not the stored path.
        const auto& first_name = ui.asked.at(1);
        EXPECT_EQ(first_name.prompt, "enter datasetname");
        EXPECT_EQ(first_name.title, "current-name=97-013.zev");
        EXPECT_EQ(first_name.default_text, "97-013.zev");
        EXPECT_FALSE(first_name.position.set);
        if (c.written.empty()) {
            EXPECT_EQ(s->dataset.data_name, "97-013.zev");
            EXPECT_EQ(s->dataset.data_path, "/somewhere/97-013.zev");
            continue;
        }
        const std::string path = dir + "/" + c.written;
        EXPECT_EQ(s->dataset.data_path, path);
        // Known by the file written: the title and the Dataset box show its name.
        EXPECT_EQ(s->dataset.data_name, c.written);
        // Reads the file back into a fresh Dataset. Comparing with the edited dataset shows that
        // nothing was lost in writing, and the literal text below rules out that both are wrong in
        // the same way. It includes the 3.5 below the loq, which is written as its value.
        Dataset back;
        ASSERT_TRUE(read_dataset(path, c.written, back).ok);
        EXPECT_EQ(dump(back), dump(s->dataset));
        EXPECT_EQ(dump(back),
                  "ntot 2 milkings 2\n"
                  "1: 12[310,290] 24[95.5,101] obs 4\n"
                  "2: 12[400,385] 24[3.5,6] obs 4\n");
        fs::remove(path);
    }
    fs::remove_all(dir);
}

// A failed write returns to the name box instead of dropping the edits, so the script needs a
// final "Cancel" to get out. The three messages are the deletion question, the save question and
// the failure.
TEST(DatasetEditor, ReturnAfterAFailedWriteAsksAgainAndKeepsTheNames) {
    auto s = four_milkings();
    EditorUi ui;
    ui.script({"1", "Yes", "Yes", "/nonexistent-folder/for/sure/x.zev", "Cancel"});
    DatasetEditor ed(*s, ui);
    ed.delete_animal();
    ed.return_to_caller();
    EXPECT_EQ(ui.unanswered(), 0u);
    const auto texts = ui.message_texts();
    ASSERT_EQ(texts.size(), 3u);
    // rfind from position 0 matches only at the start of the text, so whatever follows the path in
    // the message is left open.
    EXPECT_EQ(texts[2].rfind("the dataset could not be saved as /nonexistent-folder/for/sure/x.zev", 0), 0u)
        << texts[2];
    // The name changes only after a successful write, so the dataset is still known as study.zev.
    EXPECT_EQ(s->dataset.data_name, "study.zev");
}

// Checks the operations beneath the editor without any Ui. Animal 2 starts as 12[250,262] 24[80].
// Inserting 18 h with two values gives 2 + 2 + 1 = 5 observations and moves the 80 to sample 3.
// Removing sample 1 then leaves 18[40,41] 24[80] with 3 observations.
TEST(EditorOps, InsertAndRemoveKeepReplicateCountsInStep) {
    auto s = duplicate_example();
    Dataset& ds = s->dataset;
    ASSERT_TRUE(insert_sample(ds, 2, 18, {40, 41}));
    EXPECT_EQ(ds.n_samples(2), 3);
    EXPECT_EQ(ds.n_obs(2), 5);
    EXPECT_EQ(ds.sample_time(2, 2, 2), 18);
    EXPECT_EQ(ds.n_repl(2, 3), 1);
    EXPECT_EQ(ds.sample_conc(2, 3, 1), 80);
    remove_sample(ds, 2, 1);
    EXPECT_EQ(ds.n_obs(2), 3);
    EXPECT_EQ(ds.sample_conc(2, 1, 2), 41);
    // An insert without values is refused, since it would create a sample with no replicates.
    EXPECT_FALSE(insert_sample(ds, 2, 30, {}));
    // The result counts replicates and not samples: 24 h occurs with 2, 1 and 2 values in the
    // three animals, which makes 5.
    EXPECT_EQ(replace_time(ds, 24, 30), 5);
    EXPECT_TRUE(sample_times_ascending(ds));
    // Only animals 1 and 3 still have 12 h, with two values each, hence 4. Their first time is now
    // 40, ahead of the 30 set just above, so the order is broken. replace_time itself neither
    // refuses this nor sorts, so a caller has to check the order afterwards.
    EXPECT_EQ(replace_time(ds, 12, 40), 4);
    EXPECT_FALSE(sample_times_ascending(ds));
}

}  // namespace
}  // namespace clearance
