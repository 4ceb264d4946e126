#include <csignal>
#include <iostream>
#include <map>

#include "cli/cli_output.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
    using namespace clearance::cli;
    // Past a file size limit a write then fails with its reason, like a full disk, instead of the
    // signal ending the program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    StdoutCapture out;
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
        if (e.get_exit_code() == 0) return out.finish(app.exit(e), "");
        std::string names;
        for (auto& v : verbs) names += (names.empty() ? "" : "|") + v.first->get_name();
        std::cerr << e.what() << "\n" << "usage: clearance <" << names << "> ... (see --help)\n";
        return out.finish(exit_usage, "");
    }
    for (auto& [sub, run] : verbs)
        if (sub->parsed()) return out.finish(run(), sub->get_name());
    return out.finish(exit_usage, "");
}
