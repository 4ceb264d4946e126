/*
 * Drives the dialog that takes two or three replicate values per milking, one animal at a time.
 * enter_value and choose_value change only the lists on screen; next_animal checks them, stores
 * the samples and moves on, and after the last animal the dataset can be saved. The helpers build
 * either a new dataset or one with a milking appended, and the case table runs next_animal over
 * complete, partly missing and refused rows.
 */
#include "entry/multiple_replicate_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "dataset/zev_file.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

using testing::ScriptedUi;
namespace fs = std::filesystem;

// Builds a dataset whose animals all have their sample counts set but no values yet, with times of
// 12, 24, 36 and so on. The LOQ of 4 matters to later tests, because a missing value is stored as
// half of it, 2.
std::unique_ptr<Session> new_multiple(int repl, int n_milkings) {
    auto s = std::make_unique<Session>();
    Dataset& ds = s->dataset;
    ds.ntot = 3;
    ds.repl = repl;
    ds.mrl = 40;
    ds.loq = 4;
    ds.cv_method = -1;
    ds.n_milkings = n_milkings;
    for (int a = 1; a <= 3; ++a) ds.n_samples(a) = n_milkings;
    for (int k = 1; k <= n_milkings; ++k) ds.milking_time(k) = 12.0 * k;
    s->entry.adding_animals = 0;
    s->entry.new_dataset_pending = 1;
    return s;
}

// Enters the values of each row in order, each followed by Enter.
void enter_rows(MultipleReplicateInputPresenter& p, const std::vector<std::vector<std::string>>& rows) {
    // Rows count from 1 in the presenter. An empty inner list types nothing into its row, whereas
    // an empty string is entered as a value.
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (const auto& v : rows[k]) p.enter_value(static_cast<int>(k) + 1, v);
}

// The list takes as many values as the replicate mode allows. Only the last of them returns
// "filled" and turns the row light green; anything further is ignored and leaves the list as it
// was.
TEST(MultipleReplicateInput, TypingFillsAListUpToTheReplicateMode) {
    auto s = new_multiple(2, 3);
    ScriptedUi ui;
    MultipleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(p.replicates(), 2);
    EXPECT_EQ(p.colour(1), ListColour::light_red);
    EXPECT_EQ(p.enter_value(1, "12"), EnterResult::appended);
    EXPECT_EQ(p.colour(1), ListColour::light_red);
    EXPECT_EQ(p.enter_value(1, "13"), EnterResult::filled);
    EXPECT_EQ(p.colour(1), ListColour::light_green);
    EXPECT_EQ(p.enter_value(1, "14"), EnterResult::ignored);
    EXPECT_EQ(p.values(1), (std::vector<std::string>{"12", "13"}));
    EXPECT_EQ(p.enter_value(4, "1"), EnterResult::ignored);  // a hidden row
    EXPECT_TRUE(p.values(4).empty());
}

// A correction removes the chosen value and puts the new one at the end: 100, 200, 300 with 110
// for the first becomes 200, 300, 110. An empty answer changes nothing, not even the order.
TEST(MultipleReplicateInput, CorrectedValueMovesToTheEnd) {
    struct Case {
        const char* answer;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"110", {"200", "300", "110"}},
        {"", {"100", "200", "300"}},  // empty answer or Cancel
        {"*", {"200", "300", "*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = new_multiple(3, 3);
        ScriptedUi ui;
        MultipleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
        enter_rows(p, {{"100", "200", "300"}});
        ui.answer(c.answer);
        // The row counts from 1 but the position in its list from 0, so this picks the first
        // value, 100.
        p.choose_value(1, 0);
        ASSERT_EQ(ui.events().size(), 1u);
        EXPECT_EQ(ui.events()[0].text, "enter correct concentration");
        EXPECT_EQ(p.values(1), c.after);
        EXPECT_EQ(p.colour(1), ListColour::light_green);
    }
}

// The order on screen is the order of storage. Correcting 12 to 11 in the list 12, 14 makes 14
// replicate 1 and 11 replicate 2.
TEST(MultipleReplicateInput, CorrectedValueBecomesTheLastReplicate) {
    auto s = new_multiple(2, 3);
    ScriptedUi ui;
    MultipleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    enter_rows(p, {{"12", "14"}, {"8", "9"}, {"5", "6"}});
    ui.answer("11");
    p.choose_value(1, 0);
    p.next_animal();
    EXPECT_EQ(s->dataset.sample_conc(1, 1, 1), 14);
    EXPECT_EQ(s->dataset.sample_conc(1, 1, 2), 11);
}

struct RowsCase {
    const char* name;
    int repl;
    std::vector<std::vector<std::string>> rows;
    // Replies to the notices next_animal shows, used up in this order.
    std::vector<std::string> answers;
    bool advanced;
    const char* message;
    // Sample count of animal 1 after the call. A refusal leaves it at the number of rows, so it is
    // 5 in the cases with five rows.
    int n_samples;
    // Per stored sample: time, then its replicate values.
    std::vector<std::vector<double>> stored;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
};

class MultipleRows : public ::testing::TestWithParam<RowsCase> {};

// Types the rows for animal 1, calls next_animal once and compares the dataset with the record. A
// refused case must stay on animal 1, and an accepted one must store the samples and clear the
// lists for animal 2.
TEST_P(MultipleRows, NextAnimal) {
    const RowsCase& c = GetParam();
    auto s = new_multiple(c.repl, static_cast<int>(c.rows.size()));
    ScriptedUi ui;
    for (const auto& a : c.answers) ui.answer(a);
    MultipleReplicateInputPresenter p(*s, ui, TimeUnit::hours);
    enter_rows(p, c.rows);
    p.next_animal();
    // Each scripted reply must have been asked for, so a notice that fails to appear is caught
    // here.
    EXPECT_EQ(ui.unanswered(), 0u);
    EXPECT_EQ(s->entry.current_animal, c.advanced ? 2 : 1);
    EXPECT_EQ(s->dataset.n_samples(1), c.n_samples);
    // Collects plain messages only. Notices that wait for OK or Cancel are left out, which is why
    // cases with a reply can still expect no message.
    std::vector<std::string> shown;
    for (const auto& m : ui.messages())
        if (m.kind == RecordingUi::Kind::message) shown.push_back(m.text);
    if (*c.message) EXPECT_EQ(shown, std::vector<std::string>{c.message});
    else EXPECT_TRUE(shown.empty());
    if (!c.advanced) return;
    // Ends the test on a mismatch, since the loop below uses n_samples to index the stored rows.
    ASSERT_EQ(static_cast<int>(c.stored.size()), c.n_samples);
    for (int k = 1; k <= c.n_samples; ++k) {
        const auto& sample = c.stored[k - 1];
        // The first number of a stored row is its time, so {24, 12} means one replicate of 12 at
        // 24.
        const int n = static_cast<int>(sample.size()) - 1;
        EXPECT_EQ(s->dataset.n_repl(1, k), n) << k;
        for (int r = 1; r <= n; ++r) {
            EXPECT_EQ(s->dataset.sample_time(1, k, r), sample[0]) << k << "," << r;
            EXPECT_EQ(s->dataset.sample_conc(1, k, r), sample[r]) << k << "," << r;
        }
    }
    // The next animal's lists are empty and light red again.
    EXPECT_TRUE(p.values(1).empty());
    EXPECT_EQ(p.colour(1), ListColour::light_red);
    EXPECT_EQ(p.focus_row(), 1);
}

// A star leaves out one replicate, and a row of stars drops the whole sample: with row 2 starred,
// the sample at 36 moves to place 2 and keeps its time. A value not typed becomes 2, half the LOQ
// of 4, once the notice is confirmed, so a lone 50 in triplicate is stored as 50, 2, 2. At least
// three samples must remain: five rows with three starred leave two and are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultipleRows,
    ::testing::Values(
        RowsCase{"duplicate full", 2, {{"310", "290"}, {"95,5", "101"}, {"20", "22"}}, {}, true, "", 3,
                 {{12, 310, 290}, {24, 95.5, 101}, {36, 20, 22}}},
        RowsCase{"duplicate value and star", 2, {{"310", "290"}, {"12", "*"}, {"20", "22"}}, {}, true, "", 3,
                 {{12, 310, 290}, {24, 12}, {36, 20, 22}}},
        RowsCase{"duplicate star first", 2, {{"310", "290"}, {"*", "12"}, {"20", "22"}}, {}, true, "", 3,
                 {{12, 310, 290}, {24, 12}, {36, 20, 22}}},
        RowsCase{"duplicate two stars drop the sample", 2,
                 {{"310", "290"}, {"*", "*"}, {"20", "22"}, {"10", "11"}}, {}, true, "", 3,
                 {{12, 310, 290}, {36, 20, 22}, {48, 10, 11}}},
        RowsCase{"triplicate with one value", 3, {{"100", "90", "80"}, {"50"}, {"20", "21", "22"}}, {"OK"}, true, "",
                 3, {{12, 100, 90, 80}, {24, 50, 2, 2}, {36, 20, 21, 22}}},
        RowsCase{"triplicate one value cancelled", 3, {{"100", "90", "80"}, {"50"}, {"20", "21", "22"}},
                 {"Cancel"}, false, "", 3, {}},
        RowsCase{"triplicate star in the middle", 3, {{"100", "*", "80"}, {"50", "40", "30"}, {"*", "*", "*"},
                 {"20", "21", "22"}}, {}, true, "", 3, {{12, 100, 80}, {24, 50, 40, 30}, {48, 20, 21, 22}}},
        RowsCase{"three of five rows missing, first", 2,
                 {{"*", "*"}, {"*", "*"}, {"*", "*"}, {"20", "22"}, {"10", "11"}}, {}, false,
                 "not enough data (minimum=3) for this animal!!!", 5, {}},
        RowsCase{"three of five rows missing, spread", 2,
                 {{"20", "22"}, {"*", "*"}, {"10", "11"}, {"*", "*"}, {"*", "*"}}, {}, false,
                 "not enough data (minimum=3) for this animal!!!", 5, {}},
        RowsCase{"empty lists after one notice", 2, {{"310", "290"}, {}, {"", "22"}}, {"OK"}, true, "", 3,
                 {{12, 310, 290}, {24, 2, 2}, {36, 2, 22}}},
        RowsCase{"too large a number", 2, {{"310", "1e400"}, {"1", "2"}, {"3", "4"}}, {}, false,
                 "invalid number!!!", 3, {}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so every other
        // character becomes an underscore. Two case names must still differ after that.
        std::string n;
        // The cast is needed because isalnum is undefined for a negative char.
        for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// Builds three animals with three stored samples each and a fourth place still to be filled. The
// second sample has one replicate instead of two, to show how a gap is displayed and kept.
std::unique_ptr<Session> appended_milking_session(double pending) {
    auto s = new_multiple(2, 4);
    Dataset& ds = s->dataset;
    for (int a = 1; a <= 3; ++a) {
        for (int k = 1; k <= 3; ++k) {
            ds.n_repl(a, k) = k == 2 ? 1 : 2;
            for (int r = 1; r <= 2; ++r) {
                ds.sample_time(a, k, r) = 12.0 * k;
                // Gives each place its own value: animal 1 gets 101 and 102 in sample 1, and 51 in
                // sample 2. The 52 written beside it does not count, because n_repl is 1 there.
                ds.sample_conc(a, k, r) = 100.0 * a / k + r;
            }
        }
        ds.n_samples(a) = 4;
    }
    // Both append flags are set, and the presenter must still choose the appended milking mode.
    s->entry.adding_animals = 1;
    s->entry.adding_milking = 1;
    s->entry.editor_from_entry = 1;
    s->entry.new_dataset_pending = 0;
    s->entry.pending_milking_time = pending;
    return s;
}

// Stored rows are shown for reading only, and the row to type, 4, has the focus. A replicate
// missing from a stored sample appears as "*" and must not turn into a value when next_animal
// stores the animal.
TEST(MultipleReplicateInput, AppendedMilkingShowsStoredReplicatesOnGreen) {
    auto s = appended_milking_session(48);
    ScriptedUi ui;
    MultipleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(p.mode(), EntryMode::appended_milking);
    EXPECT_EQ(p.rows_shown(), 4);
    EXPECT_EQ(p.values(1), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(p.values(2), (std::vector<std::string>{"51", "*"}));
    EXPECT_EQ(p.colour(2), ListColour::green);
    EXPECT_EQ(p.colour(4), ListColour::light_red);
    EXPECT_EQ(p.time_text(4), "48");
    EXPECT_EQ(p.focus_row(), 4);
    // The stored samples take neither new values nor corrections.
    EXPECT_EQ(p.enter_value(2, "7"), EnterResult::ignored);
    p.choose_value(1, 0);
    EXPECT_TRUE(ui.events().empty());

    // Three rounds, one per animal; saving is expected to be possible after the last.
    for (int a = 1; a <= 3; ++a) {
        p.enter_value(4, "9");
        p.enter_value(4, "8");
        p.next_animal();
    }
    EXPECT_TRUE(p.save_enabled());
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(s->dataset.n_samples(a), 4);
        EXPECT_EQ(s->dataset.n_repl(a, 2), 1);  // "*" of the stored sample keeps it at one replicate
        EXPECT_EQ(s->dataset.sample_conc(a, 1, 2), 100.0 * a + 2);
        EXPECT_EQ(s->dataset.sample_conc(a, 4, 2), 8);
        EXPECT_EQ(s->dataset.sample_time(a, 4, 1), 48);
    }
}

TEST(MultipleReplicateInput, AppendedMilkingAtTimeZeroIsRefused) {
    auto s = appended_milking_session(0);
    ScriptedUi ui;
    // Has to be queued before the presenter is built, because a pending time of 0 makes the
    // constructor ask for one.
    ui.answer("0");
    MultipleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    EXPECT_EQ(ui.prompts(), std::vector<std::string>{"enter milking time"});
    p.enter_value(4, "9");
    p.enter_value(4, "8");
    // The zero given at the prompt is refused only here, on leaving the animal, and the entry
    // stays on animal 1.
    p.next_animal();
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"zero time value is detected!!!"});
    EXPECT_EQ(ui.messages().back().title, "program-message");
    EXPECT_EQ(s->entry.current_animal, 1);
}

// Runs a whole entry, from typing through the editor to the file, and reads the file back to
// compare it with what was typed.
TEST(MultipleReplicateInput, SaveWritesEveryReplicateAndEndsTheReview) {
    auto s = new_multiple(2, 3);
    ScriptedUi ui;
    MultipleReplicateInputPresenter p(*s, ui, TimeUnit::milkings);
    for (int a = 1; a <= 3; ++a) {
        enter_rows(p, {{"310", "290"}, {"95", "*"}, {"20", "22"}});
        p.next_animal();
    }
    EXPECT_EQ(p.show_all_data(), EntryStep::open_editor);
    EXPECT_EQ(s->entry.editor_from_entry, 1);

    // The process number in the name keeps test runs at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("clearance_multiple_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The extension check minds upper and lower case: ".ZEV" is refused, and the entry stays open
    // for another try.
    ui.answer((dir / "data.ZEV").string());
    p.save_dataset();
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"extension must be (.zev) !!!"});
    EXPECT_EQ(s->entry.editor_from_entry, 1);

    ui.answer((dir / "dup.zev").string());
    p.save_dataset();
    // Only a successful save clears both flags and so ends the entry.
    EXPECT_EQ(s->entry.new_dataset_pending, 0);
    EXPECT_EQ(s->entry.editor_from_entry, 0);
    Dataset back;
    ReadResult r = read_dataset((dir / "dup.zev").string(), "dup.zev", back);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(back.repl, 2);
    EXPECT_EQ(back.n_repl(3, 1), 2);
    // The row "95", "*" was stored with one replicate, and the file has to keep that count instead
    // of filling up to two.
    EXPECT_EQ(back.n_repl(3, 2), 1);
    EXPECT_EQ(back.sample_conc(3, 1, 2), 290);
    EXPECT_EQ(back.sample_conc(2, 3, 1), 20);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace clearance
