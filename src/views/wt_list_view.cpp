/*
 * Turns a list of test concentrations into the text columns of the window, one screen page at a
 * time. Opening, "Next" and "prev" all go through show_page, which empties the lists, records the
 * page and refills it. Opening and "prev" hide the lists beforehand; "Next" does not, so after it
 * a group shown earlier stays visible even when the new page leaves it empty.
 */
#include "views/wt_list_view.h"

#include <algorithm>

#include "text/number_format.h"

namespace clearance {
namespace {

void empty_lists(WtListView& view) {
    for (auto& l : view.list) l.clear();
}

void hide_lists(WtListView& view) { view.list_visible.fill(false); }

void show_page(const TtscRecord& list, WtListView& view, int page) {
    empty_lists(view);
    view.page = page;
    fill_wt_list_page(list, view, page);
}

}  // namespace

int wt_list_screen_pages(const TtscRecord& list) {
    // A negative count is taken as 0, which still gives one page.
    const int n = std::max(list.n_test_conc, 0);
    // Rounds up: 108 entries give 215 / 108 = 1 page, 109 give 216 / 108 = 2.
    return std::max(1, (n + wt_list_entries_per_screen - 1) / wt_list_entries_per_screen);
}

void fill_wt_list_page(const TtscRecord& list, WtListView& view, int page) {
    const int first = wt_list_entries_per_screen * (page - 1) + 1;
    const int last = std::min(first + wt_list_entries_per_screen - 1, list.n_test_conc);
    for (int k = first; k <= last; ++k) {
        // Entry 28 of a page has k - first = 27, so it opens group 2, whose columns are lists 4, 5
        // and 6.
        const int group = (k - first) / wt_list_rows_per_group + 1;
        const int n = 3 * group - 2;
        view.list[n].push_back(format_4(list.test_conc(k)));
        view.list[n + 1].push_back(format_3(list.wt_raw(k)));
        view.list[n + 2].push_back(format_3(list.wt_mono(k)));
        view.list_visible[n] = view.list_visible[n + 1] = view.list_visible[n + 2] = true;
    }
}

void open_wt_list(const TtscRecord& list, WtListView& view) {
    view = WtListView{};
    show_page(list, view, 1);
    view.next_visible = list.n_test_conc > wt_list_entries_per_screen;
}

void wt_list_next(const TtscRecord& list, WtListView& view) {
    const int pages = wt_list_screen_pages(list);
    if (pages < 2) return;
    view.prev_visible = true;
    // "Next" stays visible on the last page and shows that page again.
    show_page(list, view, std::min(view.page + 1, pages));
}

void wt_list_prev(const TtscRecord& list, WtListView& view) {
    const int page = std::max(view.page - 1, 1);
    hide_lists(view);
    show_page(list, view, page);
    if (page == 1) view.prev_visible = false;
}

}  // namespace clearance
