#include <iostream>
#include <map>

#include "cli/commands.h"

int main(int argc, char** argv) {
    using namespace clearance::cli;
    CLI::App app{"clearance: milk withdrawal times from residue-depletion studies (.zev files)"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string(CLEARANCE_VERSION));

    std::vector<std::pair<CLI::App*, Runner>> verbs;
    auto add = [&](Runner (*adder)(CLI::App&)) {
        std::size_t before = app.get_subcommands({}).size();
        Runner run = adder(app);
        auto subs = app.get_subcommands({});
        if (subs.size() > before) verbs.emplace_back(subs.back(), std::move(run));
    };
    add(add_info_command);
    add(add_factor_command);
    add(add_analyze_command);
    add(add_report_command);
    add(add_list_command);
    add(add_wtlist_command);
    add(add_plot_command);
    add(add_import_command);
    add(add_export_command);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::string names;
        for (auto& v : verbs) names += (names.empty() ? "" : "|") + v.first->get_name();
        std::cerr << e.what() << "\n" << "usage: clearance <" << names << "> ... (see --help)\n";
        return exit_usage;
    }
    for (auto& [sub, run] : verbs)
        if (sub->parsed()) return run();
    return exit_usage;
}
