/*
 * Turns a dataset into the editor's text table: distinct positive sampling times become the rows,
 * and each replicate's concentration goes where its animal's column meets its sample's row.
 * Finding a row is a binary search for an exact match, so it depends on the row times being sorted
 * and free of duplicates.
 */
#include "entry/dataset_editor_grid.h"

#include <algorithm>

#include "text/number_format.h"

namespace clearance {

std::vector<double> editor_time_rows(const Dataset& ds) {
    std::vector<double> times;
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            if (ds.sample_time(a, s, 1) > 0) times.push_back(ds.sample_time(a, s, 1));
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    times.insert(times.begin(), 0.0);
    return times;
}

int grid_row_of(const EditorGrid& g, double time) {
    const auto first = g.time_rows.begin() + 1;
    // Slot 0 is only a placeholder, so the search starts at slot 1: with rows {0, 12, 24}, time 24
    // gives row 2 and time 0 gives 0.
    const auto it = std::lower_bound(first, g.time_rows.end(), time);
    if (it == g.time_rows.end() || *it != time) return 0;
    return static_cast<int>(it - g.time_rows.begin());
}

void fill_editor_grid(const Dataset& ds, EditorGrid& g) {
    g.time_rows = editor_time_rows(ds);
    // The extra row is the heading row 0.
    g.rows = std::max(EditorGrid::min_rows, g.time_row_count() + 1);
    g.cells.assign(static_cast<std::size_t>(g.rows * EditorGrid::columns), std::string());

    g.cell(0, 0) = "T/An:";
    for (int a = 1; a <= ds.ntot; ++a) g.cell(0, grid_column(a, 1)) = plain_number(a);
    for (int j = 1; j <= g.time_row_count(); ++j) g.cell(j, 0) = format_1(g.time_rows[j]);
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            const int j = grid_row_of(g, ds.sample_time(a, s, 1));
            if (j == 0) continue;
            for (int r = 1; r <= ds.n_repl(a, s) && r <= DatasetLimits::max_replicates; ++r)
                g.cell(j, grid_column(a, r)) = format_3(ds.sample_conc(a, s, r));
        }
}

}  // namespace clearance
