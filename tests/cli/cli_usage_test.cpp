/*
 * Runs the program without arguments and with an unknown verb, and expects exit code 2 and a usage
 * line on standard error.
 */
#include <gtest/gtest.h>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

TEST(CliUsage, UnknownVerbAndMissingVerbExitTwoWithAUsageLine) {
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"frobnicate"}}) {
        CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("usage: clearance"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace clearance::testing
