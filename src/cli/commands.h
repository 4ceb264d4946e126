#pragma once

#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

namespace clearance::cli {

// Exit codes of the command-line tool.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_unreadable = 3;

// Each verb registers its subcommand and returns a callback that runs it and gives the exit code.
using Runner = std::function<int()>;

Runner add_info_command(CLI::App& app);
Runner add_factor_command(CLI::App& app);
Runner add_analyze_command(CLI::App& app);
Runner add_report_command(CLI::App& app);
Runner add_list_command(CLI::App& app);
Runner add_wtlist_command(CLI::App& app);
Runner add_plot_command(CLI::App& app);
Runner add_import_command(CLI::App& app);
Runner add_export_command(CLI::App& app);

// Every verb registered on app, each with its subcommand, in the order `--help` lists them.
struct Verb {
    CLI::App* sub;
    Runner run;
};
std::vector<Verb> add_every_verb(CLI::App& app);

}  // namespace clearance::cli
