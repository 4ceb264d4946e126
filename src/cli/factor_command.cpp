#include "cli/commands.h"

namespace clearance::cli {

Runner add_factor_command(CLI::App& app) {
    app.add_subcommand("factor", "not built yet");
    return [] { return exit_failure; };
}

}  // namespace clearance::cli
