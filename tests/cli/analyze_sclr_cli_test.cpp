/*
 * Runs the tool's analyze verb with the sclr method and checks the JSON document and the plain
 * text it prints. The JSON tests share one helper that adds the method and output options, expects
 * exit code 0 and returns the parsed document, while the text test calls run_cli directly. Most
 * checks compare values inside one run or between two runs, so few reference numbers are stored
 * here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

// The exit code is checked with EXPECT because gtest's ASSERT macros need a function returning
// void. Output that is not JSON makes parse throw, which fails the calling test.
nlohmann::json analyze_json(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"analyze"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--method");
    args.push_back("sclr");
    args.push_back("--json");
    CliResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

TEST(AnalyzeSclrCli, RecordOfAReplicatedStudy) {
    const nlohmann::json j = analyze_json({CLEARANCE_EXAMPLES "/duplicate.zev"});
    EXPECT_EQ(j["method_text"], "SCLR");
    EXPECT_TRUE(j["messages"].empty());
    const nlohmann::json& r = j["record"];
    EXPECT_EQ(r["sclr_ok"], 1);
    EXPECT_EQ(r["sclr_fitted"], 1);
    // An animal is either used or excluded, so the two counts add up to the length of the
    // per-animal arrays.
    const int n_used = r["n_used"];
    EXPECT_EQ(n_used + r["n_excluded"].get<int>(), static_cast<int>(r["sclr_c0"].size()));
    for (const char* key : {"sclr_c0", "sclr_slope", "sclr_ln_s"}) EXPECT_EQ(r[key].size(), r["sclr_c0"].size()) << key;
    EXPECT_GT(r["sclr_analytical_var"].get<double>(), 0);
    EXPECT_GT(r["sclr_mean_c0"].get<double>(), 0);
    EXPECT_GT(r["sclr_mean_slope"].get<double>(), 0);

    ASSERT_EQ(r["sclr_table_rows"], 41);
    for (const char* key : {"sclr_table_cfit", "sclr_table_total", "sclr_table_margin"}) {
        ASSERT_EQ(r[key].size(), 41u) << key;
    }
    // Row 21 (index 20) belongs to the withdrawal time, and margin = total - fit on every row.
    const double wt = j["wt_result"];
    EXPECT_NEAR(r["sclr_table_time"][20].get<double>(), wt, 1e-9);
    EXPECT_GT(wt, 0);
    for (int i = 0; i < 41; ++i) {
        const double total = r["sclr_table_total"][i], cfit = r["sclr_table_cfit"][i];
        // The allowed error scales with the total, so large and small concentrations are held to
        // the same relative precision.
        EXPECT_NEAR(r["sclr_table_margin"][i].get<double>(), total - cfit, 1e-9 * total);
    }
}

TEST(AnalyzeSclrCli, ExcludedAnimalsAreReportedAsMessages) {
    const nlohmann::json j = analyze_json({CLEARANCE_TEST_DATA "/sclr_one_animal_excluded.zev"});
    ASSERT_EQ(j["messages"].size(), 1u);
    EXPECT_EQ(j["messages"][0]["text"],
              "fitting is not possible!!!, less then 3 points larger then LOQ, this animal will be excluded from SCLR, "
              "analysis will continue");
    EXPECT_EQ(j["messages"][0]["title"], "program-message");
    const nlohmann::json& r = j["record"];
    EXPECT_EQ(r["n_excluded"], 1);
    EXPECT_EQ(r["n_used"], 4);
    // An excluded animal keeps its slot with a slope of 0, so the array has 5 entries although
    // n_used is 4. The size is asserted first because index 4 is read next.
    ASSERT_EQ(r["sclr_slope"].size(), 5u);
    EXPECT_EQ(r["sclr_slope"][4], 0.0) << "animal 5 sits at index 4";
    EXPECT_GT(r["sclr_slope"][0].get<double>(), 0);
}

TEST(AnalyzeSclrCli, LargerTanksGiveAnEarlierWithdrawalTime) {
    const double one = analyze_json({CLEARANCE_TEST_DATA "/sclr_one_animal_excluded.zev"})["wt_result"];
    const double four = analyze_json({CLEARANCE_TEST_DATA "/sclr_one_animal_excluded.zev", "--tank", "4"})["wt_result"];
    EXPECT_GT(one, 0);
    EXPECT_LT(four, one);
}

TEST(AnalyzeSclrCli, TextListsTheFitsAndTheTable) {
    CliResult r = run_cli({"analyze", CLEARANCE_TEST_DATA "/sclr_one_animal_excluded.zev", "--method", "sclr"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("method: SCLR\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("animals used: 4 of 5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0.000E+00   excluded\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C-fit       Tolerance   C-total\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" \n"), std::string::npos) << "no trailing blanks";
}

}  // namespace
}  // namespace clearance::testing
