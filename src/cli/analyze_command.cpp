#include "cli/commands.h"

namespace clearance::cli {

Runner add_analyze_command(CLI::App& app) {
    app.add_subcommand("analyze", "not built yet");
    return [] { return exit_failure; };
}

}  // namespace clearance::cli
