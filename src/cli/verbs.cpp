/*
 * Registers the commands on the CLI11 app and pairs each new subcommand with the runner its adder
 * returned.
 */
#include "cli/commands.h"

namespace clearance::cli {

std::vector<Verb> add_every_verb(CLI::App& app) {
    std::vector<Verb> verbs;
    for (Runner (*adder)(CLI::App&) : {add_info_command, add_factor_command, add_analyze_command,
                                        add_report_command, add_list_command, add_wtlist_command,
                                        add_plot_command, add_import_command, add_export_command}) {
        const std::size_t before = app.get_subcommands({}).size();
        Runner run = adder(app);
        // Comparing the counts before and after means that an adder which registers nothing gets
        // no entry here.
        const auto subs = app.get_subcommands({});
        if (subs.size() > before) verbs.push_back({subs.back(), std::move(run)});
    }
    return verbs;
}

}  // namespace clearance::cli
