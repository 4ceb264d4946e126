/*
 * Checks the scpm method of the analyze verb by recomputing the withdrawal time from the record
 * the tool prints and comparing it with the tool's own answer. analyze_json runs the tool and
 * parses its output, and withdrawal_from then applies the rule to the limits per time point.
 * Further tests cover an MRL that no time point meets, a time point with a single value, taken
 * from a dataset written to a temporary file, and the rows of the text table.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }

nlohmann::json analyze_json(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"analyze"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--method");
    args.push_back("scpm");
    args.push_back("--json");
    const CliResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

// The withdrawal-time rule applied to the printed record: the first time point after the last
// one whose limit exceeds the MRL, among those with a limit.
struct Expected {
    // Stays 0 when no limit exceeds the MRL.
    double last_unsafe = 0;
    // Stays 0 when no time point with a limit follows the last unsafe one.
    double wt = 0;
};
// Works on logarithms, as the record holds ln limits. With times 12, 24, 36 and limits above,
// below and null, last_unsafe becomes 12 and wt becomes 24. If the limit at 24 were also above,
// last_unsafe would be 24 and wt would stay 0, since the null at 36 is passed over.
Expected withdrawal_from(const nlohmann::json& rec, double mrl) {
    Expected e;
    const int n = rec["n_scpm_times"];
    // Later hits overwrite earlier ones, so this finds the last unsafe time only because the times
    // increase. The null test comes first because get<double>() throws on a null value.
    for (int k = 0; k < n; ++k)
        if (!rec["scpm_ln_tol"][k].is_null() && rec["scpm_ln_tol"][k].get<double>() > std::log(mrl))
            e.last_unsafe = rec["scpm_time"][k];
    for (int k = 0; k < n; ++k) {
        if (rec["scpm_ln_tol"][k].is_null()) continue;
        if (rec["scpm_time"][k].get<double>() > e.last_unsafe && rec["scpm_ln_tol"][k].get<double>() <= std::log(mrl)) {
            e.wt = rec["scpm_time"][k];
            break;
        }
    }
    return e;
}

// The mrl field repeats the number given to --mrl in options, and the two must agree, since one
// drives the tool and the other the recomputation.
struct ExampleCase {
    std::string file;
    std::vector<std::string> options;
    double mrl;
};

TEST(AnalyzeScpmCli, RecordAndWithdrawalTimeAgreeForTheExamples) {
    const std::vector<ExampleCase> cases = {
        {"single_below_loq.zev", {"--mrl", "100"}, 100},
        {"triplicate_missing_sample.zev", {"--mrl", "20"}, 20},
        {"triplicate_missing_sample.zev", {"--mrl", "20", "--no-monotonic", "--confidence", "99"}, 20},
        {"duplicate.zev", {"--mrl", "50", "--tank", "4"}, 50},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {example(c.file)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const nlohmann::json j = analyze_json(args);
        const nlohmann::json& rec = j["record"];
        SCOPED_TRACE(c.file + " " + nlohmann::json(c.options).dump());

        EXPECT_EQ(j["method_text"], "SCPM");
        EXPECT_EQ(j["n_excluded"], 0);
        const int n = rec["n_scpm_times"];
        ASSERT_GT(n, 0);
        for (const char* key : {"scpm_time", "scpm_n_at_time", "scpm_ln_mean", "scpm_sd_ln", "scpm_ln_tol"})
            EXPECT_EQ(rec[key].size(), static_cast<std::size_t>(n)) << key;
        // Strictly increasing times are what withdrawal_from relies on to find the last unsafe and
        // the first safe point.
        for (int k = 1; k < n; ++k) EXPECT_LT(rec["scpm_time"][k - 1].get<double>(), rec["scpm_time"][k].get<double>());
        EXPECT_GT(rec["scpm_min_sd"].get<double>(), 0);

        const Expected e = withdrawal_from(rec, c.mrl);
        // Exact equality is fair here, because both sides are read from the same printed document
        // and the expected value is copied from scpm_time without arithmetic.
        EXPECT_EQ(rec["scpm_last_unsafe_time"].get<double>(), e.last_unsafe);
        EXPECT_EQ(j["wt_result"].get<double>(), e.wt);
        // The text is compared only for a positive whole number, where to_string of the integer
        // gives the plain digits. A result of 0 has a different text, tested below.
        if (e.wt > 0 && e.wt == std::floor(e.wt)) {
            EXPECT_EQ(j["wt_text"], std::to_string(static_cast<long long>(e.wt)));
        }
    }
}

TEST(AnalyzeScpmCli, NoConsistentSafeTimeShowsTheLastUnsafeTime) {
    // An MRL far below every limit: every time point is unsafe.
    const nlohmann::json j = analyze_json({example("single_below_loq.zev"), "--mrl", "0.001"});
    const nlohmann::json& rec = j["record"];
    const int n = rec["n_scpm_times"];
    ASSERT_GT(n, 0);
    const double last = rec["scpm_time"][n - 1];
    EXPECT_EQ(rec["scpm_last_unsafe_time"].get<double>(), last);
    EXPECT_EQ(j["wt_result"], 0.0);
    const std::string expected_text = ">" + std::to_string(static_cast<long long>(last));
    // Guards the cast above: a fractional last time would be cut off, and the expected text would
    // then be wrong.
    ASSERT_EQ(last, std::floor(last));
    EXPECT_EQ(j["wt_text"], expected_text);
    ASSERT_FALSE(j["status"].empty());
    EXPECT_EQ(j["status"].back(), "no consistent safe-concentration reached during sampling period!!!!");
}

// A dataset written here: three animals, the first with a third sample the others lack.
std::filesystem::path write_single_value_dataset() {
    const auto path = std::filesystem::temp_directory_path() / ("scpm_single_" + std::to_string(::getpid()) + ".zev");
    std::ofstream f(path, std::ios::binary);
    // The counts must match the rows that follow: 3 + 2 + 2 = 7 samples need seven replicate
    // counts and seven pairs of time and concentration. The stream is flushed and closed when the
    // function returns, before the tool reads the file.
    const std::vector<std::string> lines = {
        "single value", "today", "cow", " 3 ", " 10 ", " 1 ", " .1 ", " 1 ", " 3 ",
        " 3 ", " 2 ", " 2 ",                      // n_samples
        " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ",  // n_repl
        " 12 ", " 80 ", " 24 ", " 20 ", " 36 ", " 4 ",   // animal 1
        " 12 ", " 60 ", " 24 ", " 12 ",                  // animal 2
        " 12 ", " 90 ", " 24 ", " 30 ",                  // animal 3
    };
    for (const auto& l : lines) f << l << "\r\n";
    return path;
}

TEST(AnalyzeScpmCli, TimePointWithOneValueHasNoSpreadAndNoLimit) {
    const auto path = write_single_value_dataset();
    const nlohmann::json j = analyze_json({path.string()});
    std::filesystem::remove(path);
    const nlohmann::json& rec = j["record"];

    ASSERT_EQ(rec["n_scpm_times"], 3);
    // All three animals have samples at 12 and 24, but only the first has one at 36.
    EXPECT_EQ(rec["scpm_n_at_time"], nlohmann::json::parse("[3, 3, 1]"));
    EXPECT_FALSE(rec["scpm_ln_tol"][0].is_null());
    EXPECT_FALSE(rec["scpm_sd_ln"][1].is_null());
    EXPECT_TRUE(rec["scpm_sd_ln"][2].is_null());
    EXPECT_TRUE(rec["scpm_ln_tol"][2].is_null());
    EXPECT_NEAR(rec["scpm_ln_mean"][2].get<double>(), std::log(4.0), 1e-12);
    // The single value at 36 h lies below the MRL but cannot make 36 h the withdrawal time.
    EXPECT_EQ(rec["scpm_last_unsafe_time"], 24.0);
    EXPECT_EQ(j["wt_result"], 0.0);
    EXPECT_EQ(j["wt_text"], ">24");
}

TEST(AnalyzeScpmCli, TextListsOneRowPerTimePoint) {
    const CliResult r = run_cli({"analyze", example("single_below_loq.zev"), "--method", "scpm", "--mrl", "100"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("method: SCPM\n"), std::string::npos);
    EXPECT_NE(r.out.find("withdrawal time: "), std::string::npos);
    const nlohmann::json j = analyze_json({example("single_below_loq.zev"), "--mrl", "100"});
    const int n = j["record"]["n_scpm_times"];
    int rows = 0;
    std::size_t pos = r.out.find("ln limit");
    ASSERT_NE(pos, std::string::npos);
    pos = r.out.find('\n', pos);
    // Starts at the newline ending the header and counts one row per line until the line beginning
    // with "MRL:". The size check keeps the final newline of the output from counting as a row.
    while (pos != std::string::npos && pos + 1 < r.out.size() && r.out.compare(pos + 1, 4, "MRL:") != 0) {
        ++rows;
        pos = r.out.find('\n', pos + 1);
    }
    EXPECT_EQ(rows, n);
    EXPECT_NE(r.out.find("last unsafe time: "), std::string::npos);
}

}  // namespace
}  // namespace clearance::testing
