/*
 * Pins down how printed documents become plain text. A DocumentBuilder collects texts, numbers,
 * zones and tabs into lines and pages, finish() hands over the PrintDocument, and the render
 * functions turn it into lines or one string. Zones are 14 columns wide, so they start at columns
 * 1, 15, 29 and 43, and the report tests rely on this layout.
 */
#include <gtest/gtest.h>

#include "reports/text_sink.h"

namespace clearance {
namespace {

TEST(TextSink, ZonesNumbersTabsAndJoinedLines) {
    DocumentBuilder b;
    b.text("    Experiment number: ").text("97-013").zone().text("Number of animals: ").number(3).end();
    b.text("ab").zone().text("cd").zone().text("ef").end();
    b.zone().text("x").end();
    // Fourteen characters fill the first zone exactly, so the next free column is 15, itself a
    // zone start; zone() still moves on, to column 29.
    b.text(std::string(14, 'z')).zone().text("y").end();
    b.tab(15).text("MRL").end();
    // Column 5 is already passed after twenty characters, so the tab continues on a new line.
    b.text(std::string(20, 'w')).tab(5).text("t").end();
    b.text("joined ").end_without_break();
    // A number keeps a place for its sign in front and a space behind, and drops a zero before the
    // point: -1 gives "-1 " and 0.5 gives " .5 ".
    b.number(-1).number(0.5).end();
    b.empty_line();
    PrintDocument doc = b.finish();
    ASSERT_EQ(doc.pages.size(), 1u);
    std::vector<std::string> lines = render_page_lines(doc.pages[0]);
    std::vector<std::string> expected = {
        // 29 characters, so the next zone starts at column 43.
        "    Experiment number: 97-013             Number of animals:  3 ",
        "ab            cd            ef",
        "              x",
        "zzzzzzzzzzzzzz              y",
        "              MRL",
        "wwwwwwwwwwwwwwwwwwww",
        "    t",
        "joined -1  .5 ",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TextSink, PagesAreSeparatedByAFormFeed) {
    DocumentBuilder b;
    b.text("page one").end();
    b.new_page();
    b.text("page two").end();
    PrintDocument doc = b.finish();
    EXPECT_EQ(doc.pages.size(), 2u);
    // The form feed stands between pages, with none after the last.
    EXPECT_EQ(render_text(doc), "page one\n\fpage two\n");
    TextSink sink;
    EXPECT_TRUE(sink.print_document(doc));
    EXPECT_EQ(sink.text(), "page one\n\fpage two\n");
}

TEST(TextSink, ColumnsCountCharactersAndTableRowsAreKnown) {
    DocumentBuilder b;
    // The city is seven bytes but six characters. It starts at offset 14 and ends at offset 20, so
    // the next zone is at offset 28; counting bytes would put one space too few before the x.
    b.text("    Species:").zone().text("Z\xC3\xBCrich").zone().text("x").end();
    b.text("a running text, without zones").end();
    b.tab(15).text("3.5").end();
    const std::vector<ColumnLine> lines = lay_out_columns(b.finish().pages[0]);
    ASSERT_EQ(lines.size(), 3u);
    // The zone after the six letters of the city is where it is after six ASCII letters.
    EXPECT_EQ(lines[0].text, "    Species:  Z\xC3\xBCrich        x");
    EXPECT_TRUE(lines[0].tabulated);
    EXPECT_FALSE(lines[1].tabulated);
    EXPECT_TRUE(lines[2].tabulated);
    const std::vector<ColumnWord> words = column_words(lines[0].text);
    ASSERT_EQ(words.size(), 3u);
    // These columns count from 0, unlike those of tab(), which count from 1.
    EXPECT_EQ(words[0].column, 4);
    EXPECT_EQ(words[1].column, 14);
    EXPECT_EQ(words[1].text, "Z\xC3\xBCrich");
    EXPECT_EQ(words[2].column, 28);
    EXPECT_EQ(column_count("Z\xC3\xBCrich"), 6u);
}

TEST(TextSink, ADocumentWithoutLinesHasNoPages) {
    DocumentBuilder b;
    EXPECT_TRUE(b.finish().empty());
}

}  // namespace
}  // namespace clearance
