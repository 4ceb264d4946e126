/*
 * Checks the CSV tables of the analyze command against the JSON record of the same analysis.
 * analyze_both runs the command once in each format, parse_csv splits the CSV into rows, and the
 * expect_ helpers compare cells with the record's numbers at the precision of the table. The last
 * tests cover runs that must print no output and fail with a fixed exit code: 1 for a refused
 * method, 2 for a usage error, 3 for an unreadable file.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

using Row = std::vector<std::string>;

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }

// Reads CSV the way a spreadsheet does: quoted fields may hold separators, doubled quotes and line
// breaks. Each record must end with a line break.
std::vector<Row> parse_csv(const std::string& text) {
    // The state between characters is the field being built, the row it belongs to, and whether a
    // quote is open.
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Has to be tested before the closing quote: inside quotes, two in a row stand for one
            // character, and the second is skipped. So "a""b" in quotes yields a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // The quote itself is not stored. Separators and line breaks that follow go into the
            // field until the closing quote.
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n') {
            // The last field is stored even when it is empty, so "a," and a line break make two
            // fields and empty cells at the end of a row still count. A carriage return is an
            // ordinary character here and would stay in the field.
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "unterminated quote";
    // A final line break leaves both empty. Text ending in "a,b" would leave "a" in the row and
    // "b" in the field, and that record would be missing from the result.
    EXPECT_TRUE(row.empty() && field.empty()) << "last record without a line break";
    return rows;
}

struct Analysis {
    std::vector<Row> csv;
    nlohmann::json json;
    // Taken from the CSV run, where messages must go so that they stay out of the table.
    std::string err;
};

// The same analysis twice, as CSV and as JSON, so every cell can be checked against the record.
Analysis analyze_both(const std::string& file, const std::string& method, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"analyze", file, "--method", method};
    args.insert(args.end(), options.begin(), options.end());
    // Both runs get the same arguments and differ in the last one alone, so any difference in
    // numbers comes from the output format.
    std::vector<std::string> csv_args = args, json_args = args;
    csv_args.push_back("--csv");
    json_args.push_back("--json");
    const CliResult c = run_cli(csv_args);
    const CliResult j = run_cli(json_args);
    EXPECT_EQ(c.exit_code, 0) << c.err;
    EXPECT_EQ(j.exit_code, 0) << j.err;
    // The JSON parser throws on text that is not JSON, so a run that printed none ends the test
    // here.
    return {parse_csv(c.out), nlohmann::json::parse(j.out), c.err};
}

// The digits of a plain decimal cell after its point, and how many significant ones it has.
int decimals_of(const std::string& cell) {
    // "12.50" has 2 decimals, "12" has 0.
    const std::size_t point = cell.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(cell.size() - point - 1);
}
int significant_digits_of(const std::string& cell) {
    std::string digits;
    for (char c : cell)
        if (c >= '0' && c <= '9') digits += c;
    // Leading zeros do not count, nor do trailing zeros after a point: "0.01230" gives the digits
    // 001230, of which 123 count, so 3. Without a point trailing zeros count, so "1200" has 4. A
    // cell of zeros alone has none.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    std::size_t last = digits.find_last_not_of('0');
    if (cell.find('.') == std::string::npos) last = digits.size() - 1;
    return static_cast<int>(last - first + 1);
}

// A cell holds the number as its table shows it: rounded to `decimals` (as "#.###" rounds, halves
// away from zero), or, with decimals < 0, the plain number (15 significant digits, 1e-14 relative).
// Always a plain decimal a spreadsheet reads: no exponent, no bare point at either end.
void expect_cell(const std::string& cell, const nlohmann::json& value, const std::string& where, int decimals) {
    // A number missing from the record must be an empty cell, not a 0 or a word.
    if (value.is_null()) {
        EXPECT_EQ(cell, "") << where;
        return;
    }
    // Guards front() and back() below, which need at least one character.
    ASSERT_FALSE(cell.empty()) << where;
    const double v = value.get<double>();
    EXPECT_NE(cell.front(), '.') << where << ": " << cell;
    EXPECT_NE(cell.back(), '.') << where << ": " << cell;
    // The check of the first character misses "-.5", where the sign comes before the bare point.
    EXPECT_EQ(cell.rfind("-.", 0), std::string::npos) << where << ": " << cell;
    if (decimals < 0) {
        // Relative above 1 and absolute below it: a value of 120 may be off by 1.2e-12, one of
        // 0.01 by 1e-14.
        EXPECT_NEAR(std::stod(cell), v, 1e-14 * std::max(1.0, std::fabs(v))) << where;
        return;
    }
    EXPECT_EQ(cell.find_first_of("eE"), std::string::npos) << where << ": " << cell;
    // Fewer decimals are fine, since "#.###" drops trailing zeros.
    EXPECT_LE(decimals_of(cell), decimals) << where << ": " << cell;
    // Rounding moves a number by at most half a unit of the last decimal, 0.0005 for three. The
    // tiny factor lets through exact halves whose difference comes out a hair larger in binary
    // arithmetic.
    EXPECT_LE(std::fabs(std::stod(cell) - v), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9)) << where << ": " << cell;
}

// A cell whose table shows the number as "0.000E+00": four significant digits, written plainly.
void expect_scientific_cell(const std::string& cell, const nlohmann::json& value, const std::string& where) {
    if (value.is_null()) {
        EXPECT_EQ(cell, "") << where;
        return;
    }
    ASSERT_FALSE(cell.empty()) << where;
    const double v = value.get<double>();
    EXPECT_LE(significant_digits_of(cell), 4) << where << ": " << cell;
    // With four significant digits the relative error is largest just above a power of ten: 1.0005
    // written as 1.001 is off by 0.0005, about 5e-4 of the value.
    EXPECT_LE(std::fabs(std::stod(cell) - v), 5e-4 * std::fabs(v)) << where << ": " << cell;
}

// Row 0 is the header, so the index reported for a mismatch is also the number of the data row.
void expect_rectangular(const std::vector<Row>& rows) {
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].size(), rows[0].size()) << "row " << i;
}

TEST(AnalyzeCsv, WtListOfTtscAndTscHasOneRowPerTestConcentration) {
    for (const std::string method : {"ttsc", "tsc"}) {
        // The defaults, then a run without logarithms and without the monotonic step. The table
        // keeps its three columns in both, so MWT is checked against the record in the second run
        // too.
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--normal", "--no-monotonic"}}) {
            SCOPED_TRACE(method + " " + nlohmann::json(options).dump());
            const Analysis r = analyze_both(example("single_below_loq.zev"), method, options);
            expect_rectangular(r.csv);
            ASSERT_EQ(r.csv[0], (Row{"MRL", "WT", "MWT"}));
            const nlohmann::json& rec = r.json["record"];
            const int n = rec["n_test_conc"];
            // Makes sure the loop below has several entries to compare and does not pass on an
            // almost empty list.
            ASSERT_GT(n, 2);
            ASSERT_EQ(r.csv.size(), static_cast<std::size_t>(n) + 1);
            for (int k = 0; k < n; ++k) {
                // The header takes row 0, so entry k of the record, counted from 0, is in row k +
                // 1.
                const Row& row = r.csv[k + 1];
                const std::string at = "entry " + std::to_string(k + 1);
                expect_cell(row[0], rec["test_conc"][k], at, 4);
                expect_cell(row[1], rec["wt_raw"][k], at, 3);
                expect_cell(row[2], rec["wt_mono"][k], at, 3);
            }
        }
    }
}

TEST(AnalyzeCsv, ScpmTimePointsLeaveTheLimitOfASingleValueEmpty) {
    struct Case {
        std::string file;
        std::vector<std::string> options;
        // How many time points of the study have one value only; the test counts them to prove
        // that the special case really occurs.
        int single_value_points;
    };
    // In the fixture only the last animal is milked at 60 h.
    for (const Case& c : {Case{example("single_below_loq.zev"), {}, 0},
                          Case{example("triplicate_missing_sample.zev"), {"--mrl", "20"}, 0},
                          Case{example("duplicate.zev"), {"--confidence", "99", "--tank", "4"}, 0},
                          Case{std::string(CLEARANCE_TEST_DATA) + "/scpm_single_value_time.zev", {}, 1}}) {
        SCOPED_TRACE(c.file);
        const Analysis r = analyze_both(c.file, "scpm", c.options);
        expect_rectangular(r.csv);
        ASSERT_EQ(r.csv[0], (Row{"k", "time", "n", "ln_mean", "sd_ln", "ln_limit", "limit"}));
        const nlohmann::json& rec = r.json["record"];
        const int n = rec["n_scpm_times"];
        ASSERT_GT(n, 0);
        ASSERT_EQ(r.csv.size(), static_cast<std::size_t>(n) + 1);
        int single_value_points = 0;
        for (int k = 0; k < n; ++k) {
            const Row& row = r.csv[k + 1];
            const std::string at = "time point " + std::to_string(k + 1);
            // One value has no standard deviation, and without it there is no limit either. The
            // cells from index 4 on, sd_ln, ln_limit and limit, must therefore all be empty, while
            // the mean is still given.
            if (row[2] == "1") {
                ++single_value_points;
                EXPECT_EQ(Row(row.begin() + 4, row.end()), (Row{"", "", ""})) << at;
            }
            EXPECT_EQ(row[0], std::to_string(k + 1));
            // Times are written as they are, not rounded, hence -1.
            expect_cell(row[1], rec["scpm_time"][k], at, -1);
            EXPECT_EQ(row[2], std::to_string(rec["scpm_n_at_time"][k].get<int>())) << at;
            expect_cell(row[3], rec["scpm_ln_mean"][k], at, 4);
            expect_cell(row[4], rec["scpm_sd_ln"][k], at, 4);
            expect_cell(row[5], rec["scpm_ln_tol"][k], at, 4);
            // The record holds the limit as a logarithm, so the expected value of the last column
            // is computed here. A null is passed on as null, because it cannot be read as a number
            // and must lead to an empty cell.
            const nlohmann::json& ln_tol = rec["scpm_ln_tol"][k];
            expect_scientific_cell(row[6], ln_tol.is_null() ? ln_tol : nlohmann::json(std::exp(ln_tol.get<double>())),
                                   at);
        }
        EXPECT_EQ(single_value_points, c.single_value_points);
    }
}

TEST(AnalyzeCsv, SclrFitsOneRowPerAnimalWithTheExcludedOnesEmpty) {
    struct Case {
        std::string file;
        int expected_excluded;
    };
    // One study that keeps all its animals and one that loses one, so both kinds of row are seen.
    for (const Case& c : {Case{example("duplicate.zev"), 0},
                          Case{std::string(CLEARANCE_TEST_DATA) + "/sclr_one_animal_excluded.zev", 1}}) {
        SCOPED_TRACE(c.file);
        const Analysis r = analyze_both(c.file, "sclr");
        expect_rectangular(r.csv);
        ASSERT_EQ(r.csv[0], (Row{"animal", "c0", "slope", "ln_s", "excluded"}));
        const nlohmann::json& rec = r.json["record"];
        const std::size_t ntot = rec["sclr_c0"].size();
        ASSERT_EQ(r.csv.size(), ntot + 1);
        int excluded = 0;
        for (std::size_t a = 0; a < ntot; ++a) {
            const Row& row = r.csv[a + 1];
            const std::string at = "animal " + std::to_string(a + 1);
            EXPECT_EQ(row[0], std::to_string(a + 1));
            // The record marks an excluded animal by a slope of exactly 0. The table must not show
            // that 0 as if it were a fit: the row holds the animal's number, three empty cells and
            // the flag 1.
            if (rec["sclr_slope"][a].get<double>() == 0) {
                ++excluded;
                EXPECT_EQ(row, (Row{row[0], "", "", "", "1"})) << at;
                continue;
            }
            EXPECT_EQ(row[4], "0") << at;
            expect_cell(row[1], rec["sclr_c0"][a], at, 3);
            expect_cell(row[2], rec["sclr_slope"][a], at, 3);
            expect_cell(row[3], rec["sclr_ln_s"][a], at, 3);
        }
        // Checked against the count known for the study and against the record's own, so a wrong
        // count cannot hide behind a table that agrees with it.
        EXPECT_EQ(excluded, c.expected_excluded);
        EXPECT_EQ(excluded, rec["n_excluded"].get<int>());
        // The exclusion message goes beside the table, never into it.
        EXPECT_EQ(r.err.find("message: ") != std::string::npos, c.expected_excluded > 0) << r.err;
    }
}

TEST(AnalyzeCsv, TotalTableKeepsTheOverviewCodesAndItsRoundedTimes) {
    // The second case has no withdrawal time for most methods, so the codes show.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--mrl", "0.5"}}) {
        SCOPED_TRACE(nlohmann::json(options).dump());
        const Analysis r = analyze_both(example("duplicate.zev"), "total", options);
        expect_rectangular(r.csv);
        ASSERT_EQ(r.csv[0], (Row{"variant", "SCLR", "TSC", "SCPM", "TTSC"}));
        // The header, four variants and the row with the numbers of animals used.
        ASSERT_EQ(r.csv.size(), 6u);
        const std::vector<std::string> labels = {"lognormal+mono", "lognormal", "normal", "normal+mono",
                                                 "used no anim"};
        const nlohmann::json& rec = r.json["record"];
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(r.csv[row + 1][0], labels[row]);
            for (int col = 0; col < 4; ++col) {
                const std::string& cell = r.csv[row + 1][col + 1];
                const std::string& shown = rec["cell_texts"][row][col];
                const std::string at = labels[row] + " column " + std::to_string(col + 1);
                // The first four rows hold either a time or a code. Texts starting with ">" or "*"
                // and "WT infinit" are codes; whatever else is not empty must be a time.
                const bool is_time = row < 4 && !shown.empty() && shown[0] != '>' && shown[0] != '*' &&
                                     shown != "WT infinit";
                // Counts in the last row are compared as plain numbers and times to three
                // decimals, both with the record's numbers. A code has no number to compare, so
                // its text must match the overview's letter for letter.
                if (row == 4 || is_time)
                    expect_cell(cell, rec["total_wt"][row][col], at, row == 4 ? -1 : 3);
                else
                    EXPECT_EQ(cell, shown) << at;
                // The overview's "#.###" text and the cell are one number.
                if (is_time) EXPECT_DOUBLE_EQ(std::stod(cell), std::stod(shown)) << at;
            }
        }
    }
}

// A detection limit of 0 on the command line replaces the one in the file and makes every method
// refuse. Not even the header may be printed, so that an empty output cannot be taken for a table
// without rows.
TEST(AnalyzeCsv, RefusedMethodWritesNoTableAndFails) {
    for (const std::string method : {"ttsc", "tsc", "scpm", "sclr", "total"}) {
        SCOPED_TRACE(method);
        const CliResult r =
            run_cli({"analyze", example("single_below_loq.zev"), "--method", method, "--loq", "0", "--csv"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("message: set a detection limit!!!"), std::string::npos) << r.err;
    }
}

// A setting the program refuses is a usage error with the program's own message, in every output
// mode and for a batch too: a run with the value from the file would look as if it had been used.
TEST(AnalyzeCsv, RefusedSettingIsAUsageErrorAndNothingIsComputed) {
    struct Case {
        std::vector<std::string> setting;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--tank", "0"}, "clearance: --tank 0: Number Animals/tank must be >1 !!!"},
        {{"--tank", "-1"}, "clearance: --tank -1: Number Animals/tank must be >1 !!!"},
        {{"--tank", "0.5"}, "clearance: --tank 0.5: Number Animals/tank must be >1 !!!"},
        {{"--tmax", "5"}, "clearance: --tmax 5: the minimum value is 10"},
    };
    // Each of the four settings is tried with CSV, JSON, plain text and a second input file, which
    // makes the run a batch: 16 runs in all.
    for (const Case& c : cases)
        for (const std::vector<std::string>& output :
             {std::vector<std::string>{"--csv"}, {"--json"}, {}, {example("single_below_loq.zev")}}) {
            std::vector<std::string> args = {"analyze", example("duplicate.zev")};
            args.insert(args.end(), c.setting.begin(), c.setting.end());
            args.insert(args.end(), output.begin(), output.end());
            SCOPED_TRACE(nlohmann::json(args).dump());
            const CliResult r = run_cli(args);
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_EQ(r.out, "");
            // The line break after the message makes sure nothing is appended to it.
            EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << r.err;
        }
}

// The two formats exclude each other; neither wins silently, and nothing is printed.
TEST(AnalyzeCsv, CsvAndJsonTogetherIsAUsageError) {
    const CliResult r = run_cli({"analyze", example("duplicate.zev"), "--csv", "--json"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
}

TEST(AnalyzeCsv, UnreadableFileKeepsItsExitCode) {
    const CliResult r = run_cli({"analyze", std::string(CLEARANCE_TEST_DATA) + "/unreadable/empty.zev", "--csv"});
    // Asking for CSV must not turn this into the 1 of a refused method or the 2 of a usage error,
    // so a calling script can tell the three apart.
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace clearance::testing
