#pragma once

#include "model/session.h"
#include "views/cell_table.h"

namespace clearance {

// The regression results window: the SCLR fits per animal (Grid1) and the SCPM statistics per
// time point (Grid2), each with a heading row of numbers 1..50 and a heading column.
struct RegressionTables {
    static constexpr int columns = 51;
    static constexpr int sclr_rows = 5;  // "animal", "C0", "LK", "lnS", "Dev"
    static constexpr int scpm_rows = 4;  // "milking", "Cmean", "lnS", "Dev"
    static constexpr double heading_column_width = 1000;
    static constexpr double value_column_width = 800;

    CellTable sclr{sclr_rows, columns};
    CellTable scpm{scpm_rows, columns};
};

// The SCLR grid: c0, slope and ln s of every animal 1..ntot, excluded animals included, and the
// deviance -2 ln L of its fit (empty where no fit was made).
void fill_sclr_table(const Dataset& ds, const SclrRecord& sclr, CellTable& grid);

// The SCPM grid: the geometric mean concentration (none when the mean log is 0) and the log of the
// standard deviation (none when it is 0, or when a time point with a single value has none), and
// the deviance of the censored fit of the time points that had one.
void fill_scpm_table(const ScpmRecord& scpm, CellTable& grid);

void fill_regression_tables(const Session& s, RegressionTables& tables);

}  // namespace clearance
