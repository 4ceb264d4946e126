#include "cli/commands.h"

namespace clearance::cli {

Runner add_info_command(CLI::App& app) {
    app.add_subcommand("info", "not built yet");
    return [] { return exit_failure; };
}

}  // namespace clearance::cli
