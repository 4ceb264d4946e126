// The command's verbs, run in the page as on the command line: the files they read and write are
// in the module's memory file system, and what they print comes back as text. The page's documents
// (analysis reports, the WT list, the data listing, the export) are these verbs' outputs, so the
// browser shows the same bytes as `clearance`.

#include <emscripten/bind.h>

#include "regression/cli_in_process.h"

namespace {

struct CommandResult {
    int exit_code = 0;
    std::string out;
    std::string err;
};

CommandResult run_command(const std::vector<std::string>& args) {
    const clearance::testing::InProcessResult r = clearance::testing::run_clearance_in_process(args);
    return {r.exit_code, r.out, r.err};
}

}  // namespace

EMSCRIPTEN_BINDINGS(clearance_command) {
    using namespace emscripten;
    register_vector<std::string>("StringList");
    value_object<CommandResult>("CommandResult")
        .field("exitCode", &CommandResult::exit_code)
        .field("out", &CommandResult::out)
        .field("err", &CommandResult::err);
    function("runCommand", &run_command);
}
