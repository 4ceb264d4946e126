#pragma once

#include <string>
#include <vector>

namespace clearance::testing {

struct CliResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the built clearance binary with the given arguments (no shell involved) and collects
// its exit code, standard output and standard error.
CliResult run_cli(const std::vector<std::string>& args, const std::string& stdin_text = "");

}  // namespace clearance::testing
