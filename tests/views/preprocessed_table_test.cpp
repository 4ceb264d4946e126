/*
 * Checks the table of preprocessed concentrations from session to displayed cells. Each table test
 * builds a session, sets the monotonic box where it matters, runs prepare_preprocessed_data and
 * then fill_preprocessed_table, and compares cells as text. Row 0 holds the animal numbers and
 * column 0 the times, so sample values start at cell (1, 1). The remaining tests check the caption
 * on its own and the cases where preparation refuses to run.
 */
#include "views/preprocessed_table.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/show_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::SampleSpec;
using testing::ScriptedUi;

// Three animals at 12, 24, 36 h; animal 2 missed the milking at 24 h.
std::unique_ptr<Session> missing_milking_session() {
    auto s = DatasetBuilder()
                 .loq(0.01)
                 .name("gap.zev")
                 .animal({{12, {5}}, {24, {2}}, {36, {0.004}}})
                 .animal({{12, {6}}, {36, {1.5}}})
                 .animal({{12, {4}}, {24, {3}}, {36, {1}}})
                 .session();
    // With the box off the expected cells depend on censoring and row placement alone, with no
    // regression step mixed in.
    s->controls.monotonic_checked = false;
    return s;
}

// Preparation must come before filling and must succeed without a message. The checks are EXPECT
// because GoogleTest's ASSERT macros return without a value, which a function returning a pointer
// can't do.
std::unique_ptr<PreprocessedTable> shown(Session& s) {
    ScriptedUi ui;
    EXPECT_TRUE(prepare_preprocessed_data(s, ui));
    EXPECT_TRUE(ui.messages().empty());
    auto t = std::make_unique<PreprocessedTable>();
    fill_preprocessed_table(s, *t);
    return t;
}

TEST(PreprocessedTable, MissingMilkingLeavesItsCellEmptyAndTheRowsLineUp) {
    auto s = missing_milking_session();
    auto t = shown(*s);
    const CellTable& g = t->grid;

    // Animals 1 and 3 both have all three times, and the later of the two is expected as
    // reference. Animal 2 has only two samples and can't supply the schedule.
    EXPECT_EQ(t->reference_animal, 3);
    EXPECT_EQ(t->data_set, "DATA-SET:  gap.zev");
    EXPECT_EQ(g.cell(0, 0), "Time:");
    EXPECT_EQ(g.cell(1, 0), "12");
    EXPECT_EQ(g.cell(2, 0), "24");
    EXPECT_EQ(g.cell(3, 0), "36");
    EXPECT_EQ(g.cell(4, 0), "");

    // Numbers drop a leading zero and keep the decimal point, so 5 reads "5." and 0.01 reads
    // ".01".
    EXPECT_EQ(g.cell(1, 1), "5.");
    EXPECT_EQ(g.cell(2, 1), "2.");
    EXPECT_EQ(g.cell(3, 1), ".01") << "a mean below the LOQ shows as the LOQ";
    EXPECT_EQ(g.cell(1, 2), "6.");
    EXPECT_EQ(g.cell(2, 2), "") << "the milking animal 2 missed";
    EXPECT_EQ(g.cell(3, 2), "1.5") << "placed by time, not by sample number";
    EXPECT_EQ(g.cell(3, 3), "1.");
    EXPECT_EQ(g.cell(1, 4), "");
}

TEST(PreprocessedTable, ColumnTitlesRunToFiftyWhateverTheAnimals) {
    auto s = missing_milking_session();
    auto t = shown(*s);
    // The row count is a lower bound because the grid can grow with the number of times. The
    // columns are exact: one for the times plus fifty for animals.
    EXPECT_GE(t->grid.rows(), 51);
    EXPECT_EQ(t->grid.columns(), 51);
    EXPECT_EQ(t->grid.cell(0, 1), "1");
    EXPECT_EQ(t->grid.cell(0, 50), "50");
    EXPECT_EQ(t->grid.cell(50, 0), "");
}

TEST(PreprocessedTable, MonotonicBoxChangesValuesAndCaption) {
    // Every value is at or above the limit of 1, so censoring changes nothing and any difference
    // between the two tables comes from the regression.
    auto s = DatasetBuilder().loq(1).times({12, 24, 36, 48}).concs({10, 5, 8, 2}).concs({9, 4, 3, 2}).session();
    s->controls.monotonic_checked = true;
    auto mono = shown(*s);
    EXPECT_EQ(s->settings.use_monotonic, +1);
    EXPECT_EQ(mono->caption, "pre-processing: censoring+monotonic regression");
    // 5 at 24 h followed by 8 at 36 h breaks the decrease, so both are pooled to their geometric
    // mean: sqrt(5 * 8) = 6.325. An arithmetic mean would give 6.5.
    EXPECT_EQ(mono->grid.cell(2, 1), "6.325");
    EXPECT_EQ(mono->grid.cell(3, 1), "6.325");

    // The same session is shown again: the raw 5 and 8 must come back, so the pooled values may
    // not replace the source data.
    s->controls.monotonic_checked = false;
    auto plain = shown(*s);
    EXPECT_EQ(s->settings.use_monotonic, -1);
    EXPECT_EQ(plain->caption, "pre-processing: censoring");
    EXPECT_EQ(plain->grid.cell(2, 1), "5.");
    EXPECT_EQ(plain->grid.cell(3, 1), "8.");
}

TEST(PreprocessedTable, CaptionByReplicatesAndFlag) {
    struct Case {
        int repl;
        int use_monotonic;
        const char* caption;
    };
    // Averaging is named from two replicates up, the regression only for the flag +1; the four
    // rows cover each combination.
    const Case cases[] = {
        {3, +1, "pre-processing: censoring+average+monotonic regression"},
        {2, -1, "pre-processing: censoring+average"},
        {1, +1, "pre-processing: censoring+monotonic regression"},
        {1, -1, "pre-processing: censoring"},
    };
    for (const Case& c : cases) EXPECT_EQ(preprocessing_caption(c.repl, c.use_monotonic), c.caption) << c.repl;
}

TEST(PreprocessedTable, WithoutReferenceAnimalEverySampleGetsTheRowOfItsTime) {
    // The file says four milkings, yet no animal has all four: there is no common schedule, so
    // the rows are the times that occur, and nothing is left off.
    auto s = DatasetBuilder()
                 .loq(0.5)
                 .animal({{12, {5}}, {24, {2}}})
                 .animal({{12, {6}}, {30, {3}}, {48, {1}}})
                 .session();
    // Set after session() so that it overrides the count in the built dataset; the animals have
    // two and three samples, both short of four.
    s->dataset.n_milkings = 4;
    s->controls.monotonic_checked = false;
    auto t = shown(*s);
    const CellTable& g = t->grid;

    EXPECT_EQ(t->reference_animal, 0);
    const char* times[] = {"12", "24", "30", "48"};
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.cell(r, 0), times[r - 1]) << r;
    EXPECT_EQ(g.cell(5, 0), "");
    EXPECT_EQ(g.cell(1, 1), "5.");
    EXPECT_EQ(g.cell(2, 1), "2.");
    EXPECT_EQ(g.cell(3, 1), "");
    EXPECT_EQ(g.cell(1, 2), "6.");
    EXPECT_EQ(g.cell(2, 2), "");
    // The second sample of animal 2 was taken at 30 h, so it belongs in row 3; row 2 is 24 h,
    // which only animal 1 has.
    EXPECT_EQ(g.cell(3, 2), "3.");
    EXPECT_EQ(g.cell(4, 2), "1.");
}

TEST(PreprocessedTable, ManyDistinctTimesWithoutReferenceGrowTheGrid) {
    DatasetBuilder b;
    b.loq(0.5);
    std::vector<SampleSpec> first, second;
    // The cast is needed because braces reject the narrowing of a non-constant int to double; i +
    // 0.5 below is already a double.
    for (int i = 1; i <= 40; ++i) first.push_back({static_cast<double>(i), {10}});
    for (int i = 1; i <= 40; ++i) second.push_back({i + 0.5, {10}});
    auto s = b.animal(first).animal(second).session();
    // One more than the 40 samples of each animal, so neither can serve as reference and the rows
    // come from the union of times.
    s->dataset.n_milkings = 41;
    auto t = shown(*s);
    // 40 whole and 40 half hours share no value: 80 time rows plus the heading row make 81. The
    // last, 40.5 h, belongs to animal 2.
    EXPECT_EQ(t->grid.rows(), 81);
    EXPECT_EQ(t->grid.cell(80, 0), "40.5");
    EXPECT_EQ(t->grid.cell(80, 2), "10.");
}

TEST(PreprocessedTable, RefusalsLeaveTheSeriesUntouched) {
    struct Case {
        const char* name;
        double loq;
        int animals;
        const char* message;
    };
    // A single animal counts as no dataset even with a valid limit. The other two cases have
    // enough animals, so only the limit can cause the refusal.
    const Case cases[] = {
        {"no dataset", 1, 1, "select a data file!!!"},
        {"loq zero", 0, 2, "set a detection limit!!!"},
        {"loq negative", -0.5, 2, "set a detection limit!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatasetBuilder b;
        b.loq(c.loq).times({12, 24});
        for (int a = 1; a <= c.animals; ++a) b.concs({0, 3});
        auto s = b.session();
        // Marker values: 42 is not among the concentrations, and 0 is neither of the flag values
        // +1 and -1, so a write before the refusal would show.
        s->series.pre_conc(1, 1) = 42;
        s->settings.use_monotonic = 0;
        ScriptedUi ui;
        EXPECT_FALSE(prepare_preprocessed_data(*s, ui));
        // ASSERT stops here if the count is wrong, since the lines below index the first message.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].title, "program-message");
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        EXPECT_EQ(s->series.pre_conc(1, 1), 42);
        EXPECT_EQ(s->settings.use_monotonic, 0);
    }
}

}  // namespace
}  // namespace clearance
