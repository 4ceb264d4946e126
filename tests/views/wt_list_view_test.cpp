/*
 * Checks how a table of test concentrations with raw and monotonic values is spread over a paged
 * view. A page holds four groups of 27 rows, 108 entries, and each group takes three neighbouring
 * lists, so groups start at lists 1, 4, 7 and 10. The tests open the view on a record, step with
 * next and prev, and compare page number, button visibility, list visibility and cell texts. The
 * record is passed again at each step, while the view carries the current page between calls.
 */
#include "views/wt_list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "text/number_format.h"

namespace clearance {
namespace {

// A list of n entries whose values tell their number: test_conc(k) = k / 100, wt_raw(k) = k,
// wt_mono(k) = k + 0.5.
std::unique_ptr<TtscRecord> list_of(int n) {
    auto rec = std::make_unique<TtscRecord>();
    rec->n_test_conc = n;
    for (int k = 1; k <= n; ++k) {
        rec->test_conc(k) = k / 100.0;
        rec->wt_raw(k) = k;
        rec->wt_mono(k) = k + 0.5;
    }
    return rec;
}

int visible_lists(const WtListView& v) {
    int n = 0;
    // Lists are numbered from 1, so element 0 is not looked at.
    for (int i = 1; i <= wt_list_lists; ++i) n += v.list_visible[i] ? 1 : 0;
    return n;
}

// list_number is the first list of a group. On page p, row r of group g (both from 0) holds entry
// 108 * (p - 1) + 27 * g + r + 1; list 10, row 26 on page 1 is 81 + 26 + 1 = 108.
void expect_entry(const WtListView& v, int list_number, int row, int k) {
    SCOPED_TRACE("entry " + std::to_string(k));
    // A fatal check, so that a list that is too short ends this helper before the row is indexed.
    ASSERT_LT(static_cast<std::size_t>(row), v.list[list_number].size());
    EXPECT_EQ(v.list[list_number][row], format_4(k / 100.0));
    EXPECT_EQ(v.list[list_number + 1][row], std::to_string(k) + ".");
    EXPECT_EQ(v.list[list_number + 2][row], std::to_string(k) + ".5");
}

TEST(WtListView, ThirtyEntriesFillTheFirstGroupAndThreeRowsOfTheSecond) {
    auto rec = list_of(30);
    WtListView v;
    open_wt_list(*rec, v);

    EXPECT_EQ(v.page, 1);
    EXPECT_FALSE(v.next_visible);
    EXPECT_FALSE(v.prev_visible);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(v.list[n].size(), 27u) << "List" << n;
    for (int n = 4; n <= 6; ++n) EXPECT_EQ(v.list[n].size(), 3u) << "List" << n;
    for (int n = 7; n <= 12; ++n) EXPECT_TRUE(v.list[n].empty()) << "List" << n;
    // Opening shows just the lists of groups that have entries: 30 entries need two groups, hence
    // lists 1 to 6.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(v.list_visible[n], n <= 6) << "List" << n;

    expect_entry(v, 1, 0, 1);
    expect_entry(v, 1, 26, 27);
    expect_entry(v, 4, 0, 28);
    expect_entry(v, 4, 2, 30);
}

TEST(WtListView, HundredTwentyEntriesPageWithNextAndPrev) {
    auto rec = list_of(120);
    WtListView v;
    open_wt_list(*rec, v);
    EXPECT_TRUE(v.next_visible);
    EXPECT_FALSE(v.prev_visible);
    EXPECT_EQ(visible_lists(v), 12);
    expect_entry(v, 10, 26, 108);

    wt_list_next(*rec, v);
    EXPECT_EQ(v.page, 2);
    EXPECT_TRUE(v.prev_visible);
    EXPECT_TRUE(v.next_visible) << "Next stays";
    // 120 - 108 leaves 12 entries for page 2, all in the first group.
    ASSERT_EQ(v.list[1].size(), 12u);
    expect_entry(v, 1, 0, 109);
    expect_entry(v, 1, 11, 120);
    for (int n = 4; n <= 12; ++n) EXPECT_TRUE(v.list[n].empty()) << "List" << n;
    EXPECT_EQ(visible_lists(v), 12) << "Next empties the lists of page 1 without hiding them";

    // Next on the last page shows that page again.
    wt_list_next(*rec, v);
    EXPECT_EQ(v.page, 2);
    EXPECT_EQ(v.list[1].size(), 12u);

    wt_list_prev(*rec, v);
    EXPECT_EQ(v.page, 1);
    EXPECT_FALSE(v.prev_visible);
    EXPECT_TRUE(v.next_visible);
    EXPECT_EQ(visible_lists(v), 12);
    expect_entry(v, 1, 0, 1);
    EXPECT_EQ(v.list[12].size(), 27u);
}

TEST(WtListView, EveryEntryOfALongListCanBeReachedOnScreen) {
    auto rec = list_of(300);
    WtListView v;
    open_wt_list(*rec, v);
    // 300 / 108 is a little under 2.8, rounded up to 3 pages.
    EXPECT_EQ(wt_list_screen_pages(*rec), 3);
    wt_list_next(*rec, v);
    wt_list_next(*rec, v);
    EXPECT_EQ(v.page, 3);
    // Entries 217..300: 84 entries, groups 1..3 full, group 4 three rows.
    expect_entry(v, 1, 0, 217);
    EXPECT_EQ(v.list[10].size(), 3u);
    expect_entry(v, 10, 2, 300);

    wt_list_prev(*rec, v);
    EXPECT_EQ(v.page, 2);
    EXPECT_TRUE(v.prev_visible) << "prev hides itself on page 1 only";
    expect_entry(v, 1, 0, 109);
    wt_list_prev(*rec, v);
    EXPECT_EQ(v.page, 1);
    EXPECT_FALSE(v.prev_visible);
}

TEST(WtListView, EmptyListShowsNothingAndNextDoesNothing) {
    auto rec = list_of(0);
    WtListView v;
    open_wt_list(*rec, v);
    EXPECT_EQ(visible_lists(v), 0);
    EXPECT_FALSE(v.next_visible);
    // With no entries there is no second page, so the view must stay on page 1 and prev must stay
    // hidden.
    wt_list_next(*rec, v);
    EXPECT_EQ(v.page, 1);
    EXPECT_FALSE(v.prev_visible);
}

TEST(WtListView, FormatsDropTheLeadingZeroAndKeepThePoint) {
    auto rec = list_of(1);
    rec->test_conc(1) = 0.05;
    rec->wt_raw(1) = 60;
    // The extra 0.00049 is lost in formatting, so the text matches that of a whole 60.
    rec->wt_mono(1) = 60.00049;
    WtListView v;
    open_wt_list(*rec, v);
    EXPECT_EQ(v.list[1][0], ".05");
    EXPECT_EQ(v.list[2][0], "60.");
    EXPECT_EQ(v.list[3][0], "60.");
}

TEST(WtListView, ReopeningForgetsThePageShownBefore) {
    auto rec = list_of(120);
    WtListView v;
    open_wt_list(*rec, v);
    wt_list_next(*rec, v);
    // The same view is reused while it stands on page 2, so opening has to reset the page, the
    // prev button and the rows.
    open_wt_list(*rec, v);
    EXPECT_EQ(v.page, 1);
    EXPECT_FALSE(v.prev_visible);
    EXPECT_EQ(v.list[1].size(), 27u);
}

}  // namespace
}  // namespace clearance
