/*
 * Checks the printed list of withdrawal times per test concentration. session_with_list fills a
 * session with a chosen number of entries whose values follow from their index, so the text of an
 * entry on a later page can be worked out by hand. print_wt_list either refuses with a message or
 * returns a document, and entry_lines picks the list lines out of a rendered page. The tests cover
 * refusal, the empty list, the page breaks, the number formats and the closing line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reports/text_sink.h"
#include "reports/wt_list_report.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

std::unique_ptr<Session> session_with_list(int entries) {
    auto s = std::make_unique<Session>();
    s->dataset.exp_no = "97-013";
    s->dataset.exp_date = "12 May 1997";
    s->dataset.species = "cow";
    s->dataset.ntot = 3;
    s->dataset.repl = 2;
    s->ttsc.n_test_conc = entries;
    // Entry k has concentration k / 100 and raw time 60 + k / 16, so entry 5 is 0.05 with 60.3125
    // and entry 120 is 1.2 with 67.5. The mono time is a constant 60.
    for (int k = 1; k <= entries; ++k) {
        s->ttsc.test_conc(k) = k / 100.0;
        s->ttsc.wt_raw(k) = 60 + 0.0625 * k;
        s->ttsc.wt_mono(k) = 60;
    }
    return s;
}

// The lines of a page that list entries: they start at column 15 with the test concentration.
std::vector<std::string> entry_lines(const PrintPage& page) {
    // Exactly fourteen blanks must come first. The column heading has fifteen and the page title
    // more, so neither is counted as an entry.
    std::vector<std::string> out;
    for (const auto& line : render_page_lines(page))
        if (line.size() > 14 && line.compare(0, 14, std::string(14, ' ')) == 0 && line[14] != ' ') out.push_back(line);
    return out;
}

TEST(WtListPrint, RefusesWithoutADataset) {
    auto s = session_with_list(5);
    // The five entries are still there, so the refusal comes from the number of animals and not
    // from an empty list.
    s->dataset.ntot = 1;
    testing::ScriptedUi ui;
    EXPECT_FALSE(print_wt_list(*s, ui).has_value());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "select a data file!!!");
    EXPECT_EQ(ui.messages()[0].title, "program-message");
}

TEST(WtListPrint, AnEmptyListPrintsNoPage) {
    auto s = session_with_list(0);
    testing::ScriptedUi ui;
    auto doc = print_wt_list(*s, ui);
    // An empty list is no refusal: a document comes back, without pages and without a message.
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(doc->empty());
    EXPECT_TRUE(ui.messages().empty());
}

TEST(WtListPrint, FiftyEntriesAPageWithPageNumbers) {
    struct Case {
        int entries;
        std::vector<int> per_page;
    };
    // 50 entries must not open a second page, and 51 must put one entry on it; 120 gives 50, 50
    // and 20.
    for (const Case& c : {Case{1, {1}}, Case{50, {50}}, Case{51, {50, 1}}, Case{120, {50, 50, 20}}}) {
        SCOPED_TRACE(c.entries);
        auto s = session_with_list(c.entries);
        testing::ScriptedUi ui;
        auto doc = print_wt_list(*s, ui);
        ASSERT_TRUE(doc.has_value());
        ASSERT_EQ(doc->pages.size(), c.per_page.size());
        const std::string pages = std::to_string(c.per_page.size());
        for (std::size_t p = 0; p < doc->pages.size(); ++p) {
            auto lines = render_page_lines(doc->pages[p]);
            // The title is read from the eighth line, so a shorter page has to stop the test here.
            ASSERT_GT(lines.size(), 8u);
            EXPECT_EQ(lines[7], "                       WT List of TTSC-analysis          page  " +
                                    std::to_string(p + 1) + " of " + pages);
            auto entries = entry_lines(doc->pages[p]);
            EXPECT_EQ(static_cast<int>(entries.size()), c.per_page[p]);
        }
    }
}

TEST(WtListPrint, EntriesInTheirZonesWithTheListFormats) {
    auto s = session_with_list(120);
    testing::ScriptedUi ui;
    auto doc = print_wt_list(*s, ui);
    // The && matters: the pages are looked at only if there is a document.
    ASSERT_TRUE(doc.has_value() && doc->pages.size() == 3);
    auto page1 = render_page_lines(doc->pages[0]);
    EXPECT_EQ(page1[10], "               MRL           WT             ZEV ");
    auto entries = entry_lines(doc->pages[0]);
    // .05 and 60. keep the point and drop the leading zero; 60.3125 rounds half away from zero.
    EXPECT_EQ(entries[4], "              .05           60.313        60.");
    EXPECT_EQ(entry_lines(doc->pages[1]).front(), "              .51           63.188        60.");
    EXPECT_EQ(entry_lines(doc->pages[2]).back(), "              1.2           67.5          60.");
    const auto last_page = render_page_lines(doc->pages[2]);
    ASSERT_GE(last_page.size(), 2u);
    // The rule is the last line but one, because the tolerance factor follows it.
    EXPECT_EQ(last_page[last_page.size() - 2], "    " + std::string(70, '_'));
}

// The list's limits depend on the tolerance factor, so the list says which one, once, at its end.
TEST(WtListPrint, EndsWithTheToleranceFactor) {
    // 51 entries make two pages, the least that can show the line at the end of the last page and
    // missing from the first.
    for (const auto& [factor, text] : {std::pair{Factor::specified, "specified"}, std::pair{Factor::exact, "exact"}}) {
        auto s = session_with_list(51);
        s->settings.factor = factor;
        testing::ScriptedUi ui;
        auto doc = print_wt_list(*s, ui);
        ASSERT_TRUE(doc.has_value() && doc->pages.size() == 2);
        EXPECT_EQ(render_page_lines(doc->pages[1]).back(), std::string("    tolerance factor : ") + text);
        for (const auto& line : render_page_lines(doc->pages[0])) EXPECT_EQ(line.find("tolerance factor"), std::string::npos);
    }
}

}  // namespace
}  // namespace clearance
