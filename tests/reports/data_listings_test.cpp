/*
 * Parses small data files held as strings into a session and checks the two listings made from it:
 * the stored replicates as read, and the preprocessed means with limit and monotonic regression
 * applied. Both listings share a signature, so the rules they have in common run in one loop over
 * function pointers. Pages are rendered to lines and checked by index, with the line count
 * asserted first. Pages count from 0 and animals from 1, so animal 2 is page 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataset/zev_file.h"
#include "reports/data_listings.h"
#include "reports/text_sink.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

// Three animals in duplicate mode; animal 2 has one replicate missing at its second sample and
// animal 3 a second sample below the LOQ of 4.
const char* const three_cows =
    "97-013\r\n12 May 1997\r\ncow\r\n 3 \r\n 40 \r\n 4 \r\n-1 \r\n 2 \r\n 2 \r\n"
    " 2 \r\n 2 \r\n 2 \r\n"
    " 2 \r\n 2 \r\n 2 \r\n 1 \r\n 2 \r\n 2 \r\n"
    " 12 \r\n 310 \r\n 12 \r\n 290 \r\n 24 \r\n 95.5 \r\n 24 \r\n 101 \r\n"
    " 12 \r\n 250 \r\n 12 \r\n 262 \r\n 24 \r\n 80 \r\n"
    " 12 \r\n 400 \r\n 12 \r\n 385 \r\n 24 \r\n 3.5 \r\n 24 \r\n 6 \r\n";

std::unique_ptr<Session> session_with(const std::string& zev) {
    auto s = std::make_unique<Session>();
    ReadResult r = parse_dataset(zev, s->dataset);
    // A failed parse is recorded with its reason, but the session is still returned and the test
    // goes on with whatever was read.
    EXPECT_TRUE(r.ok) << r.reason;
    return s;
}

std::vector<std::string> page_lines(const PrintDocument& doc, std::size_t page) {
    return render_page_lines(doc.pages.at(page));
}

using Listing = std::optional<PrintDocument> (*)(const Session&, Ui&);

TEST(DataListings, BothRefuseADatasetOfOneAnimal) {
    for (Listing listing : {&print_data_file, &print_preprocessed_data}) {
        auto s = session_with(three_cows);
        // Overrides the three animals just read; the rest of the dataset stays as parsed, so the
        // count alone causes the refusal.
        s->dataset.ntot = 1;
        testing::ScriptedUi ui;
        EXPECT_FALSE(listing(*s, ui).has_value());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, "select a data file!!!");
        EXPECT_EQ(ui.messages()[0].title, "program-message");
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
    }
}

TEST(DataListings, OnePagePerAnimalAndNoPageAfterTheLast) {
    for (Listing listing : {&print_data_file, &print_preprocessed_data}) {
        auto s = session_with(three_cows);
        testing::ScriptedUi ui;
        auto doc = listing(*s, ui);
        ASSERT_TRUE(doc.has_value());
        EXPECT_TRUE(ui.messages().empty());
        ASSERT_EQ(doc->pages.size(), 3u);
        std::string text = render_text(*doc);
        // Form feeds separate pages and do not end them. A trailing one would mean an empty page
        // after the last animal.
        EXPECT_NE(text.back(), '\f');
        for (int a = 1; a <= 3; ++a) {
            bool found = false;
            for (const auto& line : page_lines(*doc, a - 1))
                found = found || line == "   animal:  " + std::to_string(a) + "  of  3 ";
            EXPECT_TRUE(found) << "animal " << a;
        }
    }
}

TEST(DataListings, RawListingPrintsOnlyTheStoredReplicates) {
    auto s = session_with(three_cows);
    testing::ScriptedUi ui;
    auto doc = print_data_file(*s, ui);
    ASSERT_TRUE(doc.has_value());
    auto lines = page_lines(*doc, 1);
    // Rule, empty line, three header lines, rule, animal line, column heads, two samples, rule.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[7], "               time  concentration");
    EXPECT_EQ(lines[8], "               12     250    262 ");
    // The sample at 24 h has one stored replicate, and the line ends after it with no filler for
    // the missing second value.
    EXPECT_EQ(lines[9], "               24     80 ");
}

// Single replicates, LOQ 1: a rise from 5 to 8 that the monotonic regression pools to sqrt(40).
const char* const rising_pair =
    "R-1\r\n1 April 2024\r\ngoat\r\n 2 \r\n 4 \r\n 1 \r\n .1 \r\n 1 \r\n 4 \r\n"
    " 4 \r\n 4 \r\n"
    " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"
    " 6 \r\n 10 \r\n 12 \r\n 5 \r\n 18 \r\n 8 \r\n 24 \r\n 2 \r\n"
    " 6 \r\n 10 \r\n 12 \r\n 5 \r\n 18 \r\n 8 \r\n 24 \r\n 2 \r\n";

TEST(DataListings, PreprocessedListingIsMonotonicWhateverTheCheckBox) {
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        auto s = session_with(rising_pair);
        s->controls.monotonic_checked = checked;
        // The setting is switched together with the box, so neither of them can influence the
        // listing unnoticed.
        s->settings.use_monotonic = checked ? 1 : -1;
        testing::ScriptedUi ui;
        auto doc = print_preprocessed_data(*s, ui);
        ASSERT_TRUE(doc.has_value());
        auto lines = page_lines(*doc, 0);
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[9], "               time          censored     censored + monotonic");
        EXPECT_EQ(lines[10], "               6            1.000E+01     1.000E+01");
        // The rise from 5 to 8 is pooled to the geometric mean of the two, sqrt(5 * 8) = 6.325,
        // and both times get that value. The first column keeps 5 and 8, and the falling values 10
        // and 2 on either side are left alone.
        EXPECT_EQ(lines[11], "               12           5.000E+00     6.325E+00");
        EXPECT_EQ(lines[12], "               18           8.000E+00     6.325E+00");
        EXPECT_EQ(lines[13], "               24           2.000E+00     2.000E+00");
    }
}

TEST(DataListings, RaisedLoqFloorsOnlyThePreprocessedColumn) {
    auto s = session_with(three_cows);
    // Set > LOQ changes the limit but not the means computed when the file was read.
    s->dataset.loq = 100;
    testing::ScriptedUi ui;
    auto doc = print_preprocessed_data(*s, ui);
    ASSERT_TRUE(doc.has_value());
    auto lines = page_lines(*doc, 1);
    ASSERT_EQ(lines.size(), 13u);
    // The mean of 250 and 262 is 256, above the limit of 100, so both columns agree.
    EXPECT_EQ(lines[10], "               12           2.560E+02     2.560E+02");
    // The single value 80 stays in the first column, because that mean dates from the read with a
    // LOQ of 4. The second column applies the current limit and lifts it to 100.
    EXPECT_EQ(lines[11], "               24           8.000E+01     1.000E+02");
}

}  // namespace
}  // namespace clearance
