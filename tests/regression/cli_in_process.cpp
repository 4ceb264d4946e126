/*
 * Runs one command line through a freshly built CLI::App while std::cout and std::cerr write into
 * string buffers, then returns the exit code and both texts. The streams belong to the whole
 * process, so runs must not overlap in threads.
 */
#include "regression/cli_in_process.h"

#include <iostream>
#include <sstream>

#include "cli/commands.h"

namespace clearance::testing {
namespace {

// Puts a stream's buffer back when the run ends, also when it throws.
class Capture {
public:
    // rdbuf installs the new buffer and returns the old one, which is kept for the destructor.
    Capture(std::ostream& stream, std::ostringstream& into) : stream_(stream), saved_(stream.rdbuf(into.rdbuf())) {}
    ~Capture() { stream_.rdbuf(saved_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

private:
    std::ostream& stream_;
    std::streambuf* saved_;
};

int run_verbs(const std::vector<std::string>& args) {
    using namespace clearance::cli;
    CLI::App app{"clearance"};
    app.require_subcommand(1);
    const std::vector<Verb> verbs = add_every_verb(app);

    std::vector<std::string> argv_text = {"clearance"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    // These pointers reach into argv_text, which must stay unchanged until parsing is done.
    for (const std::string& a : argv_text) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        std::cerr << e.what() << "\n";
        return exit_usage;
    }
    for (const Verb& v : verbs)
        if (v.sub->parsed()) return v.run();
    return exit_usage;
}

}  // namespace

InProcessResult run_clearance_in_process(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    InProcessResult r;
    {
        // Declared after the string streams, so the real buffers are back before those are
        // destroyed, also when a verb throws.
        Capture capture_out(std::cout, out);
        Capture capture_err(std::cerr, err);
        r.exit_code = run_verbs(args);
        std::cout.flush();
    }
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace clearance::testing
