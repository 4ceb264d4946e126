/*
 * Compares a verb's -o with its input files by device and inode, so that different spellings of
 * one file are still recognised. main calls this after parsing and before the verb runs.
 */
#include "cli/output_guard.h"

#include <sys/stat.h>

#include <iostream>

#include "cli/commands.h"

namespace clearance::cli {

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // A name that cannot be looked up counts as different, which lets an output that does not
    // exist yet pass.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int check_output_against_inputs(const CLI::App& verb) {
    const CLI::Option* output = verb.get_option_no_throw("--output");
    // Verbs without the option, such as info, give null here and pass. The lookup is by the long
    // name, so a verb must register "--output" for its -o to be checked.
    if (output == nullptr || output->count() == 0) return exit_ok;
    const std::string name = verb.get_name();
    for (const std::string& out : output->results()) {
        if (out.empty()) {
            std::cerr << "clearance " << name << ": -o needs a file name\n";
            return exit_usage;
        }
        if (out == "-") continue;
        for (const CLI::Option* opt : verb.get_options()) {
            // Only purely positional arguments count as inputs, so a verb must register a file it
            // reads that way for it to be compared.
            if (opt->nonpositional()) continue;
            for (const std::string& in : opt->results())
                if (same_file(out, in)) {
                    std::cerr << "clearance " << name << ": -o " << out << " is the input file " << in
                              << "; a verb never writes over what it reads\n";
                    return exit_usage;
                }
        }
    }
    return exit_ok;
}

}  // namespace clearance::cli
