#pragma once

#include <string>
#include <vector>

#include "model/session.h"
#include "model/ui.h"
#include "views/cell_table.h"

namespace clearance {

// The pre-processed data window: one column per animal, one row per milking time.
struct PreprocessedTable {
    static constexpr int min_rows = 51;  // row 0 and 50 milkings
    static constexpr int columns = 51;   // column 0 and 50 animals
    static constexpr double time_column_width = 1000;
    static constexpr double animal_column_width = 800;

    std::string caption;      // Text2: the pre-processing steps applied
    std::string data_set;     // Text1: "DATA-SET:  " and the dataset's name
    // The times of the grid rows 1..; slot 0 unused.
    std::vector<double> row_times = std::vector<double>(1, 0.0);
    // 0 when no animal has every milking; the rows are then the times of all samples.
    int reference_animal = 0;
    CellTable grid{min_rows, columns};
};

// The caption of the window for a replicate count and the monotonic flag (+1 / -1).
std::string preprocessing_caption(int repl, int use_monotonic);

// The grid rows: the reference animal's sample times, or without one the ascending distinct times
// of every sample of every animal, so that no sample is left out. Slot 0 unused.
std::vector<double> preprocessed_row_times(const Dataset& ds);

// Fills the table from the dataset, the pre-processed series and use_monotonic.
void fill_preprocessed_table(const Session& s, PreprocessedTable& table);

}  // namespace clearance
