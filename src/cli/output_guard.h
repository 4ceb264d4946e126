#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace clearance::cli {

// A verb's -o is checked before any work: an empty name (-o "") is a usage error, and a name that is one
// of the verb's input files (the same file, also through a symbolic or a hard link) is refused, so
// no verb writes over what it reads. "-" is standard output. Returns exit_ok or exit_usage after
// saying why on standard error.
int check_output_against_inputs(const CLI::App& verb);

// True when the two names are one file on the disk: the same device and inode.
bool same_file(const std::string& a, const std::string& b);

}  // namespace clearance::cli
