#include <cmath>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/number_option.h"
#include "numerics/noncentral_t.h"
#include "clearance/clearance.h"
#include "model/confidence.h"

namespace clearance::cli {
namespace {

// Above this the mean of the approximation for many degrees of freedom starts to lose digits
// (a difference of two large log-gamma values), and no study gathers that many values.
constexpr int largest_n = 100000;
constexpr int largest_exact_df = 100;
// The exact distribution is summed for up to 10,000 degrees of freedom.
constexpr int largest_exact_n = 10001;

struct FactorOptions {
    // Read as numbers and judged here, so that a value beyond the limit is told the limit.
    double n = 0;
    int confidence = 95;
    double tank = 1;
    bool json = false;
    std::string factor = "specified";
};

int run_factor(const FactorOptions& options) {
    if (options.n != std::floor(options.n)) {
        std::cerr << "clearance factor: N must be a whole number of values\n";
        return exit_usage;
    }
    if (options.tank != std::floor(options.tank) || options.tank < 1) {
        std::cerr << "clearance factor: --tank must be a whole number of animals, at least 1\n";
        return exit_usage;
    }
    if (options.n < 2) {
        std::cerr << "clearance factor: N must be at least 2 (a tolerance factor needs a standard "
                     "deviation, and one value has none)\n";
        return exit_usage;
    }
    const bool exact = options.factor == "exact";
    if (options.n > (exact ? largest_exact_n : largest_n)) {
        std::cerr << "clearance factor: N must be at most " << (exact ? largest_exact_n : largest_n)
                  << (exact ? " with --factor exact" : "") << "\n";
        return exit_usage;
    }
    if (options.tank > largest_n) {
        std::cerr << "clearance factor: --tank must be at most " << largest_n << "\n";
        return exit_usage;
    }
    struct {
        int n, confidence, tank;
        bool json;
    } const o{static_cast<int>(options.n), options.confidence, static_cast<int>(options.tank), options.json};

    // The option accepts only 95 and 99 (CLI::IsMember), so the library's reading of it cannot refuse.
    const double z_conf = z_of(confidence_of_percent(o.confidence));
    const int df = o.n - 1;
    const ToleranceFactor f = tolerance_factor_parts(o.n, z_conf, static_cast<double>(o.n) / o.tank, exact);
    const double delta = f.delta;
    const double t_quantile = f.t_quantile;
    const double k = f.k;
    if (!std::isfinite(k)) {
        std::cerr << "clearance factor: no finite factor for N = " << o.n << "\n";
        return exit_failure;
    }

    if (!exact && df > largest_exact_df)
        std::cerr << "clearance factor: note: above " << largest_exact_df
                  << " degrees of freedom the factor comes from a normal approximation, which "
                     "gives factors up to 2 % below the exact ones\n";

    if (o.json) {
        nlohmann::json j = {{"n", o.n},         {"df", df},
                            {"delta", delta},   {"t_quantile", t_quantile},
                            {"k", k},           {"confidence", o.confidence},
                            {"tank", o.tank},   {"factor", options.factor}};
        std::cout << json_text(j);
    } else {
        // Five decimals for the specified factor: its quantile search pins t_q to within 0.0005, so
        // more would be noise. The exact quantile is good to 1e-12 relative: ten significant digits.
        std::cout << fmt::format("confidence  {} %\n", o.confidence)
                  << fmt::format("tank        {}\n", o.tank)
                  << fmt::format("factor      {}\n", options.factor)
                  << fmt::format("n           {}\n", o.n)
                  << fmt::format("df          {}\n", df);
        if (exact)
            std::cout << fmt::format("delta       {:.10g}\n", delta) << fmt::format("t_quantile  {:.10g}\n", t_quantile)
                      << fmt::format("k           {:.10g}\n", k);
        else
            std::cout << fmt::format("delta       {:.5f}\n", delta) << fmt::format("t_quantile  {:.5f}\n", t_quantile)
                      << fmt::format("k           {:.5f}\n", k);
    }
    return exit_ok;
}

}  // namespace

Runner add_factor_command(CLI::App& app) {
    auto options = std::make_shared<FactorOptions>();
    CLI::App* sub = app.add_subcommand(
        "factor", "one-sided tolerance factor k = t_q / sqrt(N) for a sample of N values");
    sub->add_option("N", options->n, "number of values in the sample (at least 2)")
        ->transform(number_text())
        ->required();
    sub->add_option("--confidence", options->confidence,
                    "95 or 99: covered proportion and confidence of the limit")
        ->transform(number_text())
        ->check(CLI::IsMember({95, 99}))
        ->default_val(95);
    sub->add_option("--tank", options->tank, "animals whose milk is pooled in one tank")
        ->transform(number_text())
        ->default_val(1);
    sub->add_flag("--json", options->json, "print the result as a JSON object");
    sub->add_option("--factor", options->factor,
                    "specified (the method's own quantile search, the default) or exact (to 1e-12, up to N = 10001)")
        ->check(CLI::IsMember({"specified", "exact"}))
        ->default_val("specified");
    return [options] { return run_factor(*options); };
}

}  // namespace clearance::cli
