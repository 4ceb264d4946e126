#include "views/regression_table.h"

#include <cmath>
#include <string>

#include "text/number_format.h"

namespace clearance {
namespace {

void set_widths_and_numbers(CellTable& grid, const char* corner) {
    grid.set_column_width(0, RegressionTables::heading_column_width);
    for (int c = 1; c < RegressionTables::columns; ++c) grid.set_column_width(c, RegressionTables::value_column_width);
    grid.set(0, 0, corner);
    for (int c = 1; c < RegressionTables::columns; ++c) grid.set(0, c, std::to_string(c));
}

// A value that is not a number (a fit that broke down) shows as an empty cell, not as "NaN".
std::string value_text(double v) { return std::isfinite(v) ? format_3(v) : std::string(); }

}  // namespace

void fill_sclr_table(const Dataset& ds, const SclrRecord& sclr, CellTable& grid) {
    grid.clear();
    set_widths_and_numbers(grid, "animal");
    grid.set(1, 0, "C0");
    grid.set(2, 0, "LK");
    grid.set(3, 0, "lnS");
    grid.set(4, 0, "Dev");
    for (int a = 1; a <= ds.ntot && a <= SclrRecord::L::max_animals; ++a) {
        grid.set(1, a, value_text(sclr.sclr_c0(a)));
        grid.set(2, a, value_text(sclr.sclr_slope(a)));
        grid.set(3, a, value_text(sclr.sclr_ln_s(a)));
        grid.set(4, a, value_text(sclr.sclr_fit_record(a).deviance));
    }
}

void fill_scpm_table(const ScpmRecord& scpm, CellTable& grid) {
    grid.clear();
    set_widths_and_numbers(grid, "milking");
    grid.set(1, 0, "Cmean");
    grid.set(2, 0, "lnS");
    grid.set(3, 0, "Dev");
    for (int k = 1; k <= scpm.n_scpm_times && k <= ScpmRecord::max_times; ++k) {
        const double ln_mean = scpm.scpm_ln_mean(k);
        if (ln_mean != 0) grid.set(1, k, value_text(std::exp(ln_mean)));
        // A time point with a single value has no spread; its cell stays empty like that of a
        // spread of 0.
        const double sd = scpm.scpm_sd_ln(k);
        if (sd > 0 && scpm.scpm_has_limit(k)) grid.set(2, k, value_text(std::log(sd)));
        if (scpm.scpm_fit_record(k).fitted == 1) grid.set(3, k, value_text(scpm.scpm_fit_record(k).deviance));
    }
}

void fill_regression_tables(const Session& s, RegressionTables& tables) {
    fill_sclr_table(s.dataset, s.sclr, tables.sclr);
    fill_scpm_table(s.scpm, tables.scpm);
}

}  // namespace clearance
