// What the import dialog shows and asks, without its windows.

#include "entry/import_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clearance::testing {
namespace {

// A header value the table gives and a box typed otherwise is a conflict; the same number written
// another way, or a box left blank, is none.
TEST(ImportPreview, HeaderConflictsAreTheTypedBoxesThatSayOtherwise) {
    CsvHeaderFields file;
    file.mrl = 40;
    file.loq = 4;
    file.cv_method = 0.15;
    struct Case {
        const char* name;
        ImportBoxes typed;
        std::vector<std::string> captions;
        std::vector<std::string> file_texts;
    };
    const std::vector<Case> cases = {
        {"nothing typed", {}, {}, {}},
        {"the same values written otherwise", {"", "", "", "40.0", "4,0", "0,15"}, {}, {}},
        {"a typed MRL", {"", "", "", "50", "", ""}, {"MRL"}, {"40"}},
        {"every value typed otherwise", {"x", "d", "s", "41", "5", "0.2"}, {"MRL", "LOQ", "CVmeth"}, {"40", "4", "0.15"}},
        {"texts are not asked about", {"T-2", "today", "goat", "", "", ""}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HeaderConflict> found = header_conflicts(file, c.typed);
        std::vector<std::string> captions, file_texts;
        for (const HeaderConflict& h : found) {
            captions.push_back(h.caption);
            file_texts.push_back(h.file_text);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(file_texts, c.file_texts);
    }
    // A table without the line has nothing to disagree with.
    EXPECT_TRUE(header_conflicts(CsvHeaderFields{}, {"", "", "", "50", "5", "0.2"}).empty());
}

// Before the question the preview shows every empty cell where it is; once answered, the cells
// are what the answer says.
TEST(ImportPreview, EmptyCellsAreMarkedUntilTheQuestionIsAnswered) {
    const std::string table = "# mrl: 40\n# loq: 4\n# cv: 0.1\ntime,1,2,3\n12,10,11,12\n24,,6,7\n36,2,3,3\n48,1,1,1\n";
    const ImportPreview asked = preview_import(table, {});
    ASSERT_TRUE(asked.import.ok) << asked.summary;
    EXPECT_EQ(asked.summary,
              "layout wide (one column per animal), comma separated; 3 animals, up to 4 milkings, single; "
              "0 censored cells set to half the LOQ; 1 empty cell (marked): asked on saving whether it is below "
              "the LOQ or not taken");
    int marked = 0;
    for (const PreviewRow& row : asked.rows)
        for (const PreviewCell& cell : row.replicates)
            if (cell.empty) {
                ++marked;
                EXPECT_EQ(row.animal, "1");
                EXPECT_EQ(row.time, "24");
                EXPECT_EQ(cell.text, "empty");
            }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(empty_cells_question(asked.import),
              "The table has 1 empty cell (the first on line 6, column 2). An empty cell is neither a measurement "
              "nor a \"<LOQ\" mark.\n\nIs it a result below the LOQ?\n\nYes: below the LOQ, stored as half the "
              "LOQ.\nNo: samples not taken, left out as *.");

    const ImportPreview censored = preview_with_empty_cells(table, {}, EmptyCells::censored);
    ASSERT_TRUE(censored.import.ok);
    EXPECT_EQ(censored.import.dataset->sample_conc(1, 2, 1), 2.0);
    EXPECT_NE(censored.summary.find("1 empty cell read as below the LOQ"), std::string::npos) << censored.summary;
    const ImportPreview left_out = preview_with_empty_cells(table, {}, EmptyCells::not_taken);
    ASSERT_TRUE(left_out.import.ok);
    EXPECT_EQ(left_out.import.dataset->n_samples(1), 3);
    EXPECT_EQ(left_out.import.dataset->sample_time(1, 2, 1), 36);
}

}  // namespace
}  // namespace clearance::testing
