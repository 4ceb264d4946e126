#pragma once

#include <cstdio>
#include <string>

namespace clearance::testing {

// Everything a shell command prints on standard output ("" when it cannot be started); used to
// read PDFs back with poppler's tools.
inline std::string command_output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
}

}  // namespace clearance::testing
