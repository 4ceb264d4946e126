/*
 * Checks the factor verb from the outside: each test runs it through run_cli and looks at the exit
 * code and at one or both output streams. The JSON output is parsed and its numbers compared with
 * fixed values, for the default method and for the exact one; other tests cover the text layout,
 * refused input, the upper limit of N and the warning. In the cases with figures, k is t_quantile
 * divided by the square root of n.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

TEST(FactorCli, JsonCarriesTheSampleAndItsFactor) {
    struct Case {
        std::vector<std::string> args;
        int n;
        double delta;
        double t_quantile;
        double k;
    };
    // The figures hang together, which helps when adding a row: for n = 10 without a tank, delta
    // is 1.6449 * sqrt(10) = 5.20163 and k is 9.20542 / sqrt(10) = 2.91101. With ten to a tank
    // delta is 1.6449 * sqrt(10 / 10), while k is still divided by sqrt(10).
    const Case cases[] = {
        // The search's own end for 99 % and 20 values, not the rounded 3.832 of the tables.
        {{"factor", "20", "--confidence", "99", "--json"}, 20, 10.40375, 17.13489, 3.83148},
        {{"factor", "10", "--json"}, 10, 5.20163, 9.20542, 2.91101},
        // Far from the search's start: the true factor, not the end of a 20-step range.
        {{"factor", "2", "--confidence", "95", "--json"}, 2, 2.32624, 37.14155, 26.26304},
        // Ten animals in one tank: delta falls to z_conf itself.
        {{"factor", "10", "--tank", "10", "--json"}, 10, 1.6449, 3.95630, 1.25109},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliResult r = run_cli(c.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j.at("n").get<int>(), c.n);
        EXPECT_EQ(j.at("df").get<int>(), c.n - 1);
        // The absolute tolerance fits expected values that are written to at most five decimals.
        EXPECT_NEAR(j.at("delta").get<double>(), c.delta, 1e-5);
        EXPECT_NEAR(j.at("t_quantile").get<double>(), c.t_quantile, 1e-5);
        EXPECT_NEAR(j.at("k").get<double>(), c.k, 1e-5);
    }
}

TEST(FactorCli, TextOutputNamesEachFigure) {
    const CliResult r = run_cli({"factor", "20", "--confidence", "99"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The whole output is compared, so a change in order, padding or number of decimals fails
    // here.
    EXPECT_EQ(r.out,
              "confidence  99 %\n"
              "tank        1\n"
              "factor      specified\n"
              "n           20\n"
              "df          19\n"
              "delta       10.40375\n"
              "t_quantile  17.13489\n"
              "k           3.83148\n");
}

// The exact factor, against Boost.Math's quantile (computed once and written here; the numerics
// tests compare the two over n = 2..1000 directly).
TEST(FactorCli, ExactFactorIsBoostsToTenDigits) {
    struct Case {
        std::vector<std::string> args;
        double t_quantile;
        double k;
    };
    const Case cases[] = {
        {{"factor", "2", "--factor", "exact", "--json"}, 37.1413826325649, 26.2629235221309},
        {{"factor", "10", "--factor", "exact", "--json"}, 9.20565174396116, 2.91108268572184},
        {{"factor", "2", "--confidence", "99", "--factor", "exact", "--json"}, 262.503747505042, 185.618179947697},
        {{"factor", "20", "--confidence", "99", "--factor", "exact", "--json"}, 17.1352709916009, 3.83156307500998},
        {{"factor", "1000", "--confidence", "99", "--factor", "exact", "--json"}, 78.2531560609992, 2.47458207249367},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliResult r = run_cli(c.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;  // no approximation to warn of
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j.at("factor"), "exact");
        // The tolerance is relative so that large and small values are held to the same number of
        // digits: for 262.5 it allows about 2.6e-8, for 2.47 about 2.5e-10.
        EXPECT_NEAR(j.at("t_quantile").get<double>(), c.t_quantile, 1e-10 * c.t_quantile);
        EXPECT_NEAR(j.at("k").get<double>(), c.k, 1e-10 * c.k);
    }
    const CliResult text = run_cli({"factor", "10", "--factor", "exact"});
    EXPECT_NE(text.out.find("factor      exact\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("k           2.911082686\n"), std::string::npos) << text.out;
    // The exact method has a lower limit for N than the default one, which takes values up to
    // 100000.
    const CliResult beyond = run_cli({"factor", "10002", "--factor", "exact"});
    EXPECT_EQ(beyond.exit_code, 2);
    EXPECT_EQ(run_cli({"factor", "10", "--factor", "approximate"}).exit_code, 2);
}

TEST(FactorCli, RefusesWhatHasNoFactorWithExitTwo) {
    const std::vector<std::vector<std::string>> refused = {
        {"factor", "1"},          {"factor", "0"},
        {"factor", "-4"},         {"factor", "x"},
        {"factor"},               {"factor", "2.5"},
        {"factor", "10", "--confidence", "90"},
        {"factor", "10", "--tank", "0"},
        {"factor", "100001"},
    };
    for (const auto& args : refused) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        const CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 2);
        // A refusal leaves standard output empty, so a caller that reads results from there gets
        // none.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(r.err.empty());
    }
    const CliResult one = run_cli({"factor", "1"});
    EXPECT_NE(one.err.find("N must be at least 2"), std::string::npos) << one.err;
    // The message is the same for a plain integer and for exponent forms, even one as large as
    // 1e300, so these are read as numbers and refused for their size.
    for (const std::string n : {"100001", "1e6", "1e300"}) {
        const CliResult above = run_cli({"factor", n});
        EXPECT_EQ(above.err, "clearance factor: N must be at most 100000\n") << n;
    }
}

// The stated limit is a limit, not a number the option reader cannot take: 100000 in any of its
// spellings gives a factor.
TEST(FactorCli, TheLargestNGivesAFactor) {
    for (const std::string n : {"100000", "1e5", "100000.0", "1E+05"}) {
        SCOPED_TRACE(n);
        const CliResult r = run_cli({"factor", n, "--json"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["n"], 100000);
        EXPECT_EQ(j["df"], 99999);
        EXPECT_GT(j["k"].get<double>(), 0);
    }
}

TEST(FactorCli, WarnsWhereTheFactorComesFromTheApproximation) {
    // These two neighbours mark the switch: N = 101 gives no note, N = 102 does, and both still
    // succeed.
    const CliResult exact = run_cli({"factor", "101"});
    const CliResult approximate = run_cli({"factor", "102", "--json"});
    ASSERT_EQ(exact.exit_code, 0);
    ASSERT_EQ(approximate.exit_code, 0);
    EXPECT_TRUE(exact.err.empty()) << exact.err;
    EXPECT_NE(approximate.err.find("normal approximation"), std::string::npos) << approximate.err;
    EXPECT_TRUE(nlohmann::json::accept(approximate.out));  // the note stays off stdout
}

}  // namespace
}  // namespace clearance::testing
