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

// How the program is started, for the cases that need more than arguments.
struct CliSetup {
    std::string stdout_path;             // standard output goes to this file (opened for writing) instead
    unsigned long file_size_limit = 0;   // RLIMIT_FSIZE in bytes, 0 for none; SIGXFSZ is then ignored
    unsigned alarm_seconds = 0;          // the run is ended by SIGALRM after this long (exit_code -1)
};
CliResult run_cli(const std::vector<std::string>& args, const CliSetup& setup);

}  // namespace clearance::testing
