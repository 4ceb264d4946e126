#include <csignal>
#include <iostream>

#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/output_guard.h"

int main(int argc, char** argv) {
    using namespace clearance::cli;
    // Past a file size limit a write then fails with its reason, like a full disk, instead of the
    // signal ending the program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    StdoutCapture out;
    CLI::App app{"clearance: milk withdrawal times from residue-depletion studies (.zev files)"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string(CLEARANCE_VERSION));

    const std::vector<Verb> verbs = add_every_verb(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return out.finish(app.exit(e), "");
        std::string names;
        for (const Verb& v : verbs) names += (names.empty() ? "" : "|") + v.sub->get_name();
        std::cerr << e.what() << "\n" << "usage: clearance <" << names << "> ... (see --help)\n";
        return out.finish(exit_usage, "");
    }
    for (const Verb& v : verbs)
        if (v.sub->parsed()) {
            if (int rc = check_output_against_inputs(*v.sub); rc != exit_ok) return out.finish(rc, v.sub->get_name());
            return out.finish(v.run(), v.sub->get_name());
        }
    return out.finish(exit_usage, "");
}
