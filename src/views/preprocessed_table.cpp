/*
 * Builds the grid of pre-processed concentrations, with a column per animal and a row per sample
 * time. The row times are settled first, because they fix the grid's size and are then the key by
 * which each sample finds its row. Row 0 and column 0 hold headings, so times, samples and animals
 * all count from 1.
 */
#include "views/preprocessed_table.h"

#include <algorithm>
#include <string>

#include "dataset/dataset_ops.h"
#include "text/number_format.h"

namespace clearance {

std::string preprocessing_caption(int repl, int use_monotonic) {
    // Any flag value other than +1, 0 included, counts as no monotonic regression.
    const bool mono = use_monotonic == +1;
    if (repl > 1)
        return mono ? "pre-processing: censoring+average+monotonic regression" : "pre-processing: censoring+average";
    return mono ? "pre-processing: censoring+monotonic regression" : "pre-processing: censoring";
}

std::vector<double> preprocessed_row_times(const Dataset& ds) {
    std::vector<double> times(1, 0.0);
    // The reference animal's times are taken in sample order, without sorting or removing repeats.
    if (const int ref = reference_animal(ds); ref > 0) {
        for (int i = 1; i <= ds.n_samples(ref); ++i) times.push_back(ds.time_of_sample(ref, i));
        return times;
    }
    for (int a = 1; a <= ds.ntot; ++a)
        for (int i = 1; i <= ds.n_samples(a); ++i) times.push_back(ds.time_of_sample(a, i));
    // Sorting and removing repeats start after slot 0; otherwise a sample at time 0 would merge
    // with the unused slot and shift the rows. Times 12, 24 and 12, 36 from two animals give 0,
    // 12, 24, 36.
    std::sort(times.begin() + 1, times.end());
    times.erase(std::unique(times.begin() + 1, times.end()), times.end());
    return times;
}

void fill_preprocessed_table(const Session& s, PreprocessedTable& table) {
    const Dataset& ds = s.dataset;
    table.data_set = "DATA-SET:  " + ds.data_name;
    table.caption = preprocessing_caption(ds.repl, s.settings.use_monotonic);
    table.reference_animal = reference_animal(ds);
    table.row_times = preprocessed_row_times(ds);

    const int time_rows = static_cast<int>(table.row_times.size()) - 1;
    // A new grid drops all earlier cells. 60 times need 61 rows with the heading; up to 50 times
    // keep the minimum of 51.
    table.grid = CellTable(std::max(PreprocessedTable::min_rows, time_rows + 1), PreprocessedTable::columns);
    CellTable& g = table.grid;
    g.set_column_width(0, PreprocessedTable::time_column_width);
    for (int c = 1; c < g.columns(); ++c) g.set_column_width(c, PreprocessedTable::animal_column_width);

    g.set(0, 0, "Time:");
    for (int k = 1; k < g.columns(); ++k) g.set(0, k, std::to_string(k));
    for (int r = 1; r <= time_rows; ++r) g.set(r, 0, plain_number(table.row_times[static_cast<std::size_t>(r)]));

    // Cells are placed by time, not by sample number, so an animal that missed a milking keeps
    // its later values in the rows of their times.
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int i = 1; i <= ds.n_samples(a); ++i) {
            const double t = ds.time_of_sample(a, i);
            // Exact comparison works because the row times are unchanged copies of sample times. A
            // time without a row is not shown, and a time listed twice fills both rows.
            for (int r = 1; r <= time_rows; ++r)
                if (table.row_times[static_cast<std::size_t>(r)] == t) g.set(r, a, format_3(s.series.pre_conc(i, a)));
        }
    }
}

}  // namespace clearance
