// --fits and --factor on the verbs that run a method, and what the outputs say of them.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Exit code 2 is the usage error, so a choice counts as taken when the run ends with anything
// else. A value outside the two names of each option must end with 2 and leave standard output
// empty.
TEST(FitChoicesCli, EveryVerbThatRunsAMethodTakesBothChoicesAndRefusesOthers) {
    const std::string f = example("duplicate.zev");
    // wtlist stands without --method, while the other three name one. The plot goes to one fixed
    // name in the temporary directory, so its four accepted runs write to the same path in turn.
    const std::vector<std::vector<std::string>> verbs = {
        {"analyze", f, "--method", "sclr"}, {"report", f, "--method", "scpm"},
        {"wtlist", f},
        {"plot", f, "--method", "sclr", "-o", (std::filesystem::temp_directory_path() / "fit_choices_plot.svg").string()},
    };
    for (const auto& verb : verbs) {
        SCOPED_TRACE(verb[0]);
        for (const auto& choice : std::vector<std::vector<std::string>>{
                 {"--fits", "ml"}, {"--fits", "classic"}, {"--factor", "specified"}, {"--factor", "exact"}}) {
            auto args = verb;
            args.insert(args.end(), choice.begin(), choice.end());
            const CliResult r = run_cli(args);
            // The check is "not 2" rather than "0" because only the parsing of the option is
            // tested here; a method that declines the dataset for its own reasons would not fail
            // this test.
            EXPECT_NE(r.exit_code, 2) << choice[0] << " " << choice[1] << "\n" << r.err;
        }
        for (const auto& wrong : std::vector<std::vector<std::string>>{{"--fits", "gauss"}, {"--factor", "approx"}}) {
            auto args = verb;
            args.insert(args.end(), wrong.begin(), wrong.end());
            const CliResult r = run_cli(args);
            EXPECT_EQ(r.exit_code, 2) << wrong[0] << " " << wrong[1];
            EXPECT_TRUE(r.out.empty());
        }
    }
}

TEST(FitChoicesCli, JsonStatesTheChoicesAndCarriesTheFits) {
    const std::string f = example("single_below_loq.zev");
    // No --fits or --factor is passed here, so the "ml" and "specified" expected below are the
    // defaults. The second run differs from it in --fits alone, which makes the two sets of
    // records comparable animal by animal.
    const CliResult ml = run_cli({"analyze", f, "--method", "sclr", "--json"});
    const CliResult classic = run_cli({"analyze", f, "--method", "sclr", "--json", "--fits", "classic"});
    ASSERT_EQ(ml.exit_code, 0) << ml.err;
    ASSERT_EQ(classic.exit_code, 0) << classic.err;
    const auto m = nlohmann::json::parse(ml.out);
    const auto c = nlohmann::json::parse(classic.out);
    EXPECT_EQ(m.at("fits"), "ml");
    EXPECT_EQ(m.at("factor"), "specified");
    EXPECT_EQ(c.at("fits"), "classic");
    const auto& mf = m.at("fit_records").at("sclr");
    const auto& cf = c.at("fit_records").at("sclr");
    // The sizes are asserted, not just expected, because the loop indexes both arrays with the
    // same i.
    ASSERT_EQ(mf.size(), 10u);
    ASSERT_EQ(cf.size(), 10u);
    int fitted = 0;
    double largest_gain = 0;
    for (std::size_t i = 0; i < mf.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Animals are numbered from 1 while the array starts at 0, so record 0 must say animal 1
        // and record 9 animal 10.
        EXPECT_EQ(mf[i].at("animal"), static_cast<int>(i + 1));
        // Animals without a fit are passed over, so the convergence, gradient and deviance checks
        // apply to fitted records only. "fitted" is compared as the number 1, not as a boolean.
        if (mf[i].at("fitted") != 1) continue;
        ++fitted;
        EXPECT_TRUE(mf[i].at("converged").get<bool>());
        EXPECT_LT(mf[i].at("gradient_norm").get<double>(), 1e-9);
        EXPECT_TRUE(cf[i].at("gradient_norm").is_null());
        // The maximum is never below what the classic solver reached on the same likelihood.
        if (cf[i].at("deviance").is_number()) {
            // A lower deviance means a higher likelihood, so classic minus ml is what the maximum
            // gains. With 12.50 for classic and 12.48 for ml the gain is 0.02; the -1e-9 below
            // leaves room for rounding when both reach the same point.
            const double gain = cf[i].at("deviance").get<double>() - mf[i].at("deviance").get<double>();
            EXPECT_GE(gain, -1e-9);
            largest_gain = std::max(largest_gain, gain);
        }
    }
    // Without a minimum count the loop could skip all ten records and still pass.
    EXPECT_GE(fitted, 5);
    // The classic solver stops short of the maximum on this study.
    EXPECT_GT(largest_gain, 0.01);
    EXPECT_EQ(m.at("n_excluded"), 0);
}

TEST(FitChoicesCli, ExactFactorMovesTheLimitsOnlyALittle) {
    const std::string f = example("duplicate.zev");
    // The lambda returns a value, so it can't use ASSERT_EQ, which returns void on failure. If the
    // run fails and prints no JSON, parse throws and the test fails there.
    const auto run = [&](const char* factor) {
        const CliResult r = run_cli({"analyze", f, "--method", "ttsc", "--json", "--factor", factor});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    const auto specified = run("specified"), exact = run("exact");
    EXPECT_EQ(exact.at("factor"), "exact");
    const double qs = specified.at("record").at("t_quantile").get<double>();
    const double qe = exact.at("record").at("t_quantile").get<double>();
    // The first check shows that --factor reaches the calculation at all, the second bounds its
    // effect to 0.7 percent. Quantiles of 2.00 and 2.01 give a ratio of 0.995 and pass; 2.00 and
    // 2.02 give 0.990 and fail.
    EXPECT_NE(qs, qe);
    EXPECT_NEAR(qs / qe, 1, 0.007);
}

TEST(FitChoicesCli, TextAndReportsStateTheChoices) {
    const std::string f = example("duplicate.zev");
    const CliResult text = run_cli({"analyze", f, "--method", "scpm", "--fits", "classic", "--factor", "exact"});
    // Both lines are searched as one string, so their order and the absence of anything between
    // them are tested too.
    EXPECT_TRUE(has(text.out, "censored fits: classic\ntolerance factor: exact\n")) << text.out;
    // With no --method and neither choice given, the output still has to state the defaults.
    const CliResult total = run_cli({"analyze", f});
    EXPECT_TRUE(has(total.out, "censored fits: ml\ntolerance factor: specified\n")) << total.out;
    const CliResult report = run_cli({"report", f, "--method", "sclr", "--factor", "exact"});
    // Only --factor is given, so the fits line must show the default beside the chosen factor. The
    // spacing is part of the expected text.
    EXPECT_TRUE(has(report.out, "    censored fits     :     ml\n")) << report.out;
    EXPECT_TRUE(has(report.out, "    tolerance factor  :     exact\n")) << report.out;
    const CliResult list = run_cli({"wtlist", f, "--factor", "exact"});
    EXPECT_TRUE(has(list.out, "    tolerance factor : exact\n")) << list.out;
}

}  // namespace
}  // namespace clearance::testing
