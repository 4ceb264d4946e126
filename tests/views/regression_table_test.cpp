/*
 * Checks how regression results held in a session become two text grids, one with a column per
 * animal (sclr) and one with a column per time point (scpm). The tests write results straight into
 * the session, call fill_regression_tables and compare cells, so no regression is run. The
 * session's own counts, ntot and n_scpm_times, decide which columns are filled; results stored
 * beyond them must stay hidden. The last test covers the bounds and clearing rules of CellTable
 * itself.
 */
#include "views/regression_table.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <memory>

namespace clearance {
namespace {

// Stands for a result that could not be computed; such a value must give an empty cell.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Only the animal count is set. Everything else keeps its start-up value, which some tests rely
// on.
std::unique_ptr<Session> session_with_animals(int ntot) {
    auto s = std::make_unique<Session>();
    s->dataset.ntot = ntot;
    return s;
}

TEST(RegressionTables, SclrGridFillsTheColumnsOfTheAnimalsOnly) {
    auto s = session_with_animals(12);
    // Results are numbered from 1, like the grid columns, so animal a lands in column a. Values
    // differ by animal in two of the rows, which would expose a shifted column.
    for (int a = 1; a <= 12; ++a) {
        s->sclr.sclr_c0(a) = 2 + a / 10.0;
        s->sclr.sclr_slope(a) = -0.05 * a;
        s->sclr.sclr_ln_s(a) = -1.25;
    }
    s->sclr.sclr_slope(5) = 0;  // excluded animal
    s->sclr.sclr_fit_record(3).deviance = -23.8146;
    s->sclr.sclr_fit_record(4).deviance = 0.922;
    // Left over from an earlier, larger dataset: not shown.
    s->sclr.sclr_c0(13) = 9;
    s->sclr.sclr_fit_record(13).deviance = 4;

    RegressionTables t;
    fill_regression_tables(*s, t);
    const CellTable& g = t.sclr;

    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.columns(), 51);
    EXPECT_EQ(g.cell(0, 0), "animal");
    EXPECT_EQ(g.cell(1, 0), "C0");
    EXPECT_EQ(g.cell(2, 0), "LK");
    EXPECT_EQ(g.cell(3, 0), "lnS");
    EXPECT_EQ(g.cell(4, 0), "Dev");
    // Values are rounded to three decimals: -23.8146 becomes "-23.815".
    EXPECT_EQ(g.cell(4, 3), "-23.815");
    EXPECT_EQ(g.cell(4, 4), ".922");
    EXPECT_EQ(g.cell(4, 1), "") << "no fit, no deviance";
    EXPECT_EQ(g.cell(0, 1), "1");
    EXPECT_EQ(g.cell(0, 50), "50");
    EXPECT_EQ(g.cell(1, 1), "2.1");
    EXPECT_EQ(g.cell(2, 1), "-.05");
    EXPECT_EQ(g.cell(3, 12), "-1.25");
    // Zero prints as a lone point, since the digits on both sides are dropped. This keeps a real
    // zero distinct from an empty cell.
    EXPECT_EQ(g.cell(2, 5), ".") << "an excluded animal is listed with its slope 0";
    for (int a = 13; a <= 50; ++a)
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.cell(r, a), "") << "row " << r << " column " << a;

    // The heading column is wider than the fifty animal columns, which share one width.
    EXPECT_EQ(g.column_width(0), 1000);
    EXPECT_EQ(g.column_width(1), 800);
    EXPECT_EQ(g.column_width(50), 800);
}

TEST(RegressionTables, SclrValueThatIsNotANumberShowsEmpty) {
    auto s = session_with_animals(2);
    s->sclr.sclr_c0(1) = nan;
    s->sclr.sclr_ln_s(2) = std::numeric_limits<double>::infinity();
    RegressionTables t;
    fill_regression_tables(*s, t);
    EXPECT_EQ(t.sclr.cell(1, 1), "");
    EXPECT_EQ(t.sclr.cell(3, 2), "");
    EXPECT_EQ(t.sclr.cell(1, 2), ".") << "a zero of the start-up values still shows";
}

// One time point as stored and the two texts expected for it: cmean is exp(ln_mean) and ln_s is
// the natural log of sd_ln, apart from the cases that must stay empty.
struct ScpmCellCase {
    const char* name;
    int n_at_time;
    double ln_mean;
    double sd_ln;
    const char* cmean;
    const char* ln_s;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const ScpmCellCase& c, std::ostream* os) { *os << c.name; }
};

// The stored log mean 0 gives an empty cell, not exp(0) = 1. A spread of 1 gives log 0, shown as
// ".", while a spread of 0 has no log and stays empty. With one value the spread is ignored even
// if set. The huge spread 1e11 is still shown: 11 * ln 10 = 25.328.
const ScpmCellCase scpm_cell_cases[] = {
    {"geometric_mean_and_log_sd", 5, std::log(2.5), std::exp(-0.5), "2.5", "-.5"},
    {"mean_log_zero_leaves_cmean_empty", 5, 0, 0.4, "", "-.916"},
    {"sd_of_one_shows_zero", 5, std::log(4.0), 1, "4.", "."},
    {"sd_zero_shows_empty", 5, std::log(4.0), 0, "4.", ""},
    {"single_value_has_no_limit", 1, std::log(3.0), nan, "3.", ""},
    {"single_value_with_a_stray_sd", 1, std::log(3.0), 0.5, "3.", ""},
    {"no_spread_anywhere", 4, std::log(0.02), 1e11, ".02", "25.328"},
};

class ScpmCells : public ::testing::TestWithParam<ScpmCellCase> {};

TEST_P(ScpmCells, ShowMeanAndLogSpread) {
    const ScpmCellCase& c = GetParam();
    auto s = session_with_animals(5);
    // The case under test goes into time point 2; point 1 keeps fixed values, so a case that
    // disturbs its neighbour is noticed.
    s->scpm.n_scpm_times = 2;
    s->scpm.scpm_n_at_time(1) = 5;
    s->scpm.scpm_ln_mean(1) = std::log(7.0);
    s->scpm.scpm_sd_ln(1) = 1;
    s->scpm.scpm_n_at_time(2) = c.n_at_time;
    s->scpm.scpm_ln_mean(2) = c.ln_mean;
    s->scpm.scpm_sd_ln(2) = c.sd_ln;
    RegressionTables t;
    fill_regression_tables(*s, t);
    EXPECT_EQ(t.scpm.cell(1, 2), c.cmean);
    EXPECT_EQ(t.scpm.cell(2, 2), c.ln_s);
    EXPECT_EQ(t.scpm.cell(1, 1), "7.") << "the neighbouring time point is unaffected";
}

// The name becomes part of the test name, so each must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(RegressionTables, ScpmCells, ::testing::ValuesIn(scpm_cell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegressionTables, ScpmGridHeadingsAndTimePointsBeyondTheCountStayEmpty) {
    auto s = session_with_animals(3);
    s->scpm.n_scpm_times = 1;
    s->scpm.scpm_n_at_time(1) = 3;
    s->scpm.scpm_ln_mean(1) = 1;
    s->scpm.scpm_sd_ln(1) = 2;
    // The second number, 3.25, is the one the Dev row shows.
    s->scpm.scpm_fit_record(1) = {1, 3.25, 4, 1, 1e-12};
    // Left over from an earlier run with more time points.
    s->scpm.scpm_n_at_time(2) = 3;
    s->scpm.scpm_ln_mean(2) = 1;
    s->scpm.scpm_sd_ln(2) = 2;
    RegressionTables t;
    fill_regression_tables(*s, t);
    const CellTable& g = t.scpm;
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cell(0, 0), "milking");
    EXPECT_EQ(g.cell(1, 0), "Cmean");
    EXPECT_EQ(g.cell(2, 0), "lnS");
    EXPECT_EQ(g.cell(3, 0), "Dev");
    EXPECT_EQ(g.cell(3, 1), "3.25");
    EXPECT_EQ(g.cell(3, 2), "");
    // Headings run on past the one time point in use; only the values below them stop at the
    // count.
    EXPECT_EQ(g.cell(0, 7), "7");
    // exp(1) = 2.718 and ln 2 = .693.
    EXPECT_EQ(g.cell(1, 1), "2.718");
    EXPECT_EQ(g.cell(2, 1), ".693");
    EXPECT_EQ(g.cell(1, 2), "");
    EXPECT_EQ(g.cell(2, 2), "");
}

TEST(RegressionTables, RefillingClearsTheCellsOfTheRunBefore) {
    auto s = session_with_animals(4);
    for (int a = 1; a <= 4; ++a) s->sclr.sclr_c0(a) = 3;
    RegressionTables t;
    fill_regression_tables(*s, t);
    // Proves the cell was filled first; otherwise finding it empty later would say nothing about
    // clearing.
    ASSERT_EQ(t.sclr.cell(1, 4), "3.");
    // Only the count shrinks. The result of animal 4 is still in the session, so its cell can only
    // become empty if the refill clears it.
    s->dataset.ntot = 2;
    fill_regression_tables(*s, t);
    EXPECT_EQ(t.sclr.cell(1, 4), "");
    EXPECT_EQ(t.sclr.cell(1, 2), "3.");
}

TEST(CellTable, OperationsOutsideTheTableAreSkipped) {
    // Valid rows are 0 to 2 and columns 0 to 3. Outside them a write reports false, a read gives
    // empty text and a width reads 0.
    CellTable g(3, 4);
    EXPECT_TRUE(g.set(2, 3, "x"));
    EXPECT_FALSE(g.set(3, 0, "y"));
    EXPECT_FALSE(g.set(0, 4, "y"));
    EXPECT_FALSE(g.set(-1, 0, "y"));
    EXPECT_FALSE(g.set_column_width(4, 800));
    EXPECT_EQ(g.cell(2, 3), "x");
    EXPECT_EQ(g.cell(3, 0), "");
    EXPECT_EQ(g.cell(0, -1), "");
    EXPECT_EQ(g.column_width(9), 0);
    g.set(0, 0, "head");
    // Clears from row 1, column 1 through the last cell, leaving the heading at (0, 0).
    g.clear(1, 1);
    EXPECT_EQ(g.cell(0, 0), "head");
    EXPECT_EQ(g.cell(2, 3), "");
}

}  // namespace
}  // namespace clearance
