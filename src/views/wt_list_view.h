#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/ttsc_record.h"

namespace clearance {

// The WT list window's twelve lists: four groups of three columns (test concentration, WT, MWT),
// 27 rows a group, 108 entries a page.
inline constexpr int wt_list_lists = 12;
inline constexpr int wt_list_groups = 4;
inline constexpr int wt_list_rows_per_group = 27;
inline constexpr int wt_list_entries_per_screen = wt_list_groups * wt_list_rows_per_group;

// Layout in twips. List n (1..12) is at wt_list_x[n]; slot 0 unused.
inline constexpr std::array<double, wt_list_lists + 1> wt_list_x{0,    240,  840,  1440, 2400, 3000, 3600,
                                                                 4560, 5160, 5760, 6720, 7320, 7920};
inline constexpr double wt_list_top = 360;
inline constexpr double wt_list_width = 615;
inline constexpr double wt_list_height = 5700;
inline constexpr std::array<const char*, 4> wt_list_column_titles{"", "MRL", "WT", "MWT"};

// What the window shows: the entries of each list, which lists and buttons are visible, and the page.
struct WtListView {
    int page = 1;
    // list[n] for n = 1..12, one text per row from the top; slot 0 unused.
    std::array<std::vector<std::string>, wt_list_lists + 1> list{};
    std::array<bool, wt_list_lists + 1> list_visible{};
    bool next_visible = false;  // Command1
    bool prev_visible = false;  // Command2
};

// Pages of 108 the list needs on screen: 1 for an empty list, so that there is always a first page.
int wt_list_screen_pages(const TtscRecord& list);

// Appends the entries of page p to the lists and makes the groups that get entries visible.
// Lists already visible stay visible.
void fill_wt_list_page(const TtscRecord& list, WtListView& view, int page);

// Opening the window: every list empty and hidden, page 1, "Next" when there is more than a page.
void open_wt_list(const TtscRecord& list, WtListView& view);

// "Next": the following page, or the last page again when it is already shown; "prev" appears.
void wt_list_next(const TtscRecord& list, WtListView& view);

// "prev": the page before; on page 1 "prev" hides itself. Lists are hidden first, so only the
// groups holding entries of that page show.
void wt_list_prev(const TtscRecord& list, WtListView& view);

}  // namespace clearance
