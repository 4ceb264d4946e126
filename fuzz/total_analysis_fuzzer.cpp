// Fuzzed files that read are opened as the file browser opens them and put through the Total
// Analysis, and through each method on its own when the Total Analysis refuses them; every run
// must leave a finite withdrawal time and one of its texts (see invariants.h).
//
// The settings come from the last byte of the input, so that a seed file (ending in LF) runs
// under the defaults and a mutation of that byte mostly keeps the file readable, since it only
// changes what follows the number on the last line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "invariants.h"

namespace {

clearance::invariants::RunSettings settings_from(std::uint8_t last) {
    switch ((last ^ '\n') & 3) {
    case 1: return {2, 1, 0};     // 99 %
    case 2: return {1, 4, 0};     // four animals to a tank
    case 3: return {2, 1, 10};    // 99 % and the smallest Tmax the Set command takes
    default: return {1, 1, 0};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto session = clearance::invariants::opened_session(bytes, settings_from(data[size - 1]));
    if (!session) return 0;
    const std::string problem = clearance::invariants::analysis_problem(*session);
    if (!problem.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
