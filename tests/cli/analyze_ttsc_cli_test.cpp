/*
 * Checks the ttsc and tsc methods of the analyze verb on one example study. analyze_json places
 * the study and --json first and leaves the method and settings to each test, so runs with
 * different options can be compared. The tests look at the list of concentrations and times, the
 * effect of settings, an MRL too low for a withdrawal time, and the text form of the list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

const std::string study = std::string(CLEARANCE_EXAMPLES) + "/single_below_loq.zev";  // MRL 100, 10 animals

nlohmann::json analyze_json(std::vector<std::string> extra) {
    std::vector<std::string> args = {"analyze", study, "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    CliResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

TEST(AnalyzeTtsc, JsonCarriesTheListWithZeroBasedArrays) {
    nlohmann::json j = analyze_json({"--method", "ttsc"});
    EXPECT_EQ(j["method_text"], "TTSC");
    EXPECT_TRUE(j["messages"].empty());
    EXPECT_EQ(j["n_excluded"], 0);
    const auto& rec = j["record"];
    const int n = rec["n_test_conc"];
    ASSERT_GT(n, 2);
    ASSERT_EQ(rec["test_conc"].size(), static_cast<std::size_t>(n));
    ASSERT_EQ(rec["wt_raw"].size(), static_cast<std::size_t>(n));
    ASSERT_EQ(rec["wt_mono"].size(), static_cast<std::size_t>(n));
    // A higher permitted concentration must not need a longer wait, so wt_mono may stay level or
    // fall as test_conc rises. wt_raw is checked for length only, as this order is not required of
    // it.
    for (int k = 1; k < n; ++k) {
        EXPECT_LE(rec["test_conc"][k - 1].get<double>(), rec["test_conc"][k].get<double>()) << k;
        EXPECT_GE(rec["wt_mono"][k - 1].get<double>(), rec["wt_mono"][k].get<double>()) << k;
    }
    const int m = rec["mrl_index"];
    EXPECT_EQ(rec["test_conc"][m].get<double>(), 100);
    // The margin of 0.0005 admits a result rounded to three decimals: 12.3456 against 12.346
    // differs by 0.0004. The text and wt_result must agree far more closely.
    EXPECT_NEAR(rec["wt_mono"][m].get<double>(), j["wt_result"].get<double>(), 0.0005);
    EXPECT_NEAR(std::stod(j["wt_text"].get<std::string>()), j["wt_result"].get<double>(), 1e-9);
    EXPECT_EQ(rec["safe_time_at_mrl"].size(), 10u);
    EXPECT_GT(rec["t_quantile"].get<double>(), 0);

    const auto& status = j["status"];
    ASSERT_GE(status.size(), 3u);
    EXPECT_EQ(status[0], "");
    EXPECT_EQ(status[1], "one moment please");
    EXPECT_EQ(status[2], " one moment please");
    EXPECT_EQ(status.back(), "");
}

TEST(AnalyzeTtsc, SettingsOptionsChangeTheResult) {
    const double base = analyze_json({"--method", "ttsc"})["wt_result"];
    // Higher confidence must lengthen the withdrawal time. For the other settings only a change is
    // required, not its direction.
    EXPECT_GT(analyze_json({"--method", "ttsc", "--confidence", "99"})["wt_result"].get<double>(), base);
    EXPECT_NE(analyze_json({"--method", "ttsc", "--normal"})["wt_result"].get<double>(), base);
    EXPECT_NE(analyze_json({"--method", "ttsc", "--no-monotonic", "--normal"})["wt_result"].get<double>(), base);
}

TEST(AnalyzeTtsc, MrlBelowWhatEveryAnimalReachesGivesNoWithdrawalTime) {
    // analyze_json still expects exit code 0, so for this method a run without a withdrawal time
    // counts as completed, with "n.a." as its answer.
    nlohmann::json j = analyze_json({"--method", "ttsc", "--mrl", "0.5"});
    EXPECT_EQ(j["wt_text"], "n.a.");
    EXPECT_EQ(j["wt_result"], 0);
    EXPECT_EQ(j["status"].back(), "for some/all animals no safetime was reached within time-frame");
    EXPECT_GT(j["record"]["n_test_conc"].get<int>(), 2) << "the list is kept for the views";
}

TEST(AnalyzeTsc, NamesEveryAnimalWithoutSafeTime) {
    nlohmann::json j = analyze_json({"--method", "tsc", "--mrl", "0.5"});
    EXPECT_EQ(j["method_text"], "TSC");
    EXPECT_EQ(j["wt_text"], "n.a.");
    // One message per animal: the texts number animals from 1, so index 9 names animal 10.
    ASSERT_EQ(j["messages"].size(), 10u);
    EXPECT_EQ(j["messages"][0]["text"], "for animal: 1 no safetime can be determined within time-frame");
    EXPECT_EQ(j["messages"][9]["text"], "for animal: 10 no safetime can be determined within time-frame");
    EXPECT_EQ(j["record"]["no_safe_time"], 1);
}

TEST(AnalyzeTsc, GivesALimitAtTheMrl) {
    nlohmann::json j = analyze_json({"--method", "tsc"});
    EXPECT_EQ(j["method_text"], "TSC");
    EXPECT_TRUE(j["messages"].empty());
    EXPECT_GT(j["wt_result"].get<double>(), 0);
    EXPECT_EQ(j["record"]["no_safe_time"], 0);
}

TEST(AnalyzeTtsc, TextShowsTheListAsTheWindowDoes) {
    CliResult r = run_cli({"analyze", study, "--method", "ttsc"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("method: TTSC\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("withdrawal time: "), std::string::npos);
    // Searching for the title and the column heads as one string also proves that they stand on
    // consecutive lines.
    EXPECT_NE(r.out.find("WT list, page 1 of 1\nMRL        WT         MWT"), std::string::npos) << r.out;
    // The MRL entry, formatted "#.####" like the window's first column.
    EXPECT_NE(r.out.find(" 100.       "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace clearance::testing
