#pragma once

#include <string>
#include <vector>

namespace clearance::testing {

struct InProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the clearance command's verbs inside this process, as its main() does, with standard
// output and standard error captured: the same code as the binary without the cost of starting
// it, so hundreds of datasets stay cheap.
InProcessResult run_clearance_in_process(const std::vector<std::string>& args);

}  // namespace clearance::testing
