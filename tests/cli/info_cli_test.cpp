/*
 * Checks what the info verb reports about a dataset, as JSON and as text, and how it fails. A
 * small test dataset with known contents pins the single values, while the shipped examples are
 * only tested for consistency between their own fields. Failures must leave standard output empty
 * when a file can't be read, and the exit code separates an unreadable file from a wrong command
 * line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

std::string data(const std::string& name) { return std::string(CLEARANCE_TEST_DATA) + "/" + name; }

TEST(InfoCli, JsonOfTheThreeAnimalExample) {
    CliResult r = run_cli({"info", data("duplicate_3_animals.zev"), "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["exp_no"], "97-013");
    EXPECT_EQ(j["exp_date"], "12 May 1997");
    EXPECT_EQ(j["species"], "cow");
    EXPECT_EQ(j["data_name"], "duplicate_3_animals.zev");
    EXPECT_EQ(j["ntot"], 3);
    EXPECT_EQ(j["mrl"], 40.0);
    EXPECT_EQ(j["loq"], 4.0);
    EXPECT_EQ(j["cv_method"], -1.0);
    EXPECT_EQ(j["repl"], 2);
    EXPECT_EQ(j["n_milkings"], 2);
    EXPECT_EQ(j["max_time"], 24);
    EXPECT_EQ(j["max_log_conc"], 2);
    EXPECT_EQ(j["tmax"], 60.0);
    EXPECT_EQ(j["scale_cmax"], 4.0);
    EXPECT_EQ(j["n_samples"], nlohmann::json::parse("[2, 2, 2]"));
    // One list per animal, one number per sample: animal 2 has a single replicate in its second
    // sample, although the design has two.
    EXPECT_EQ(j["n_repl"], nlohmann::json::parse("[[2, 2], [2, 1], [2, 2]]"));
    // These are the sums of the replicate counts above: 2+2, 2+1 and 2+2.
    EXPECT_EQ(j["n_obs"], nlohmann::json::parse("[4, 3, 4]"));
    EXPECT_EQ(j["time_of_sample"], nlohmann::json::parse("[[12, 24], [12, 24], [12, 24]]"));
    EXPECT_EQ(j["conc_mean"], nlohmann::json::parse("[[300, 98.25], [256, 80], [392.5, 6]]"));
}

TEST(InfoCli, TextShowsTheHeaderAndOneRowPerSample) {
    CliResult r = run_cli({"info", data("duplicate_3_animals.zev")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("exp_date      12 May 1997\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tmax          60\n"), std::string::npos) << r.out;
    // The row reads animal 3, sample 2, 24 h, 2 replicates, mean 6, the same values the JSON test
    // finds for that sample.
    EXPECT_NE(r.out.find("     3      2           24      2            6\n"), std::string::npos) << r.out;
}

TEST(InfoCli, EveryExampleDescribesItself) {
    // The count is compared at the end, so a wrong or empty examples directory can't pass by
    // running the loop zero times. It has to be changed when an example is added or removed.
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(CLEARANCE_EXAMPLES)) {
        if (e.path().extension() != ".zev") continue;
        ++n;
        CliResult r = run_cli({"info", e.path().string(), "--json"});
        ASSERT_EQ(r.exit_code, 0) << e.path() << r.err;
        const auto j = nlohmann::json::parse(r.out);
        const int ntot = j["ntot"];
        EXPECT_GE(ntot, 8) << e.path();
        ASSERT_EQ(j["conc_mean"].size(), static_cast<std::size_t>(ntot));
        // The means and the sample counts are separate fields, so this ties them together: an
        // animal with 4 samples must list 4 means.
        for (int a = 0; a < ntot; ++a) EXPECT_EQ(j["conc_mean"][a].size(), j["n_samples"][a]) << e.path();
        EXPECT_GT(j["mrl"].get<double>(), j["loq"].get<double>()) << e.path();
    }
    EXPECT_EQ(n, 3);
}

TEST(InfoCli, UnreadableFilesExitThreeWithTheReason) {
    const std::pair<std::string, std::string> cases[] = {
        {data("unreadable/conc_zero.zev"), "line 20: sample_conc(1, 1, 1) = 0 is not above 0"},
        {data("unreadable/ntot_over_capacity.zev"), "line 4: "},
        {data("no_such_file.zev"), "No such file"},
    };
    for (const auto& [file, reason] : cases) {
        CliResult r = run_cli({"info", file, "--json"});
        EXPECT_EQ(r.exit_code, 3) << file;
        // The same first line opens the message for a file that is missing and for one with bad
        // contents; the specific reason is only searched for somewhere in the text.
        EXPECT_EQ(r.err.rfind("file does not exist\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        // A script that asked for JSON gets nothing to parse instead of half a document.
        EXPECT_EQ(r.out, "");
    }
}

TEST(InfoCli, MissingFileArgumentIsAUsageError) {
    CliResult r = run_cli({"info"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("usage: clearance"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace clearance::testing
