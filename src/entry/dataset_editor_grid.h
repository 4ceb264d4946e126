#pragma once

#include <string>
#include <vector>

#include "model/dataset.h"

namespace clearance {

// The cell table of the dataset editor: row 0 and column 0 are the headings, animal a owns columns
// 3(a - 1) + 1 .. 3(a - 1) + 3 (one per replicate, whatever repl is), grid row j stands for the
// time time_rows[j]. Rows and columns count from 0 as the grid's cells do.
struct EditorGrid {
    static constexpr int columns = 151;
    // The grid is at least this tall; a dataset whose animals were sampled at more distinct times
    // than that gets a row for each, so that no sample is left off the screen.
    static constexpr int min_rows = 51;

    int rows = min_rows;
    std::vector<std::string> cells = std::vector<std::string>(static_cast<std::size_t>(min_rows * columns));
    // time_rows[j] for j = 1..time_row_count(); slot 0 unused.
    std::vector<double> time_rows = std::vector<double>(1, 0.0);

    int time_row_count() const { return static_cast<int>(time_rows.size()) - 1; }
    const std::string& cell(int row, int column) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    std::string& cell(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
};

// The column of replicate r of animal a.
inline int grid_column(int a, int r) { return 3 * (a - 1) + r; }

// The ascending distinct times of replicate 1 of every sample of every animal, those > 0 only, in
// slots 1..; slot 0 unused.
std::vector<double> editor_time_rows(const Dataset& ds);

// The grid row of a time, 0 when the time has no row.
int grid_row_of(const EditorGrid& g, double time);

// Every cell emptied and filled from the dataset: "T/An:", the animal numbers, the times as "#.#"
// and each replicate's concentration as "#.###" in its animal's column and its sample's time row.
void fill_editor_grid(const Dataset& ds, EditorGrid& g);

}  // namespace clearance
