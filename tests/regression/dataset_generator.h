#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clearance::testing {

// A residue-depletion study drawn from a seed, as the text of a .zev file. The draw is made with
// its own integer generator and written with fixed formats, so a seed gives the same file on
// every platform and standard library: stored expectations can rest on it. The studies vary the
// number of animals, milkings and replicates, put values below the LOQ, make ties (values rounded
// to few digits, values at the LOQ or the MRL, shared times), leave samples and replicates out,
// let some series rise again and now and then break the order of the times.
std::string generated_zev(std::uint64_t seed);

// Command-line settings drawn from the same seed (confidence, animals per tank, the check boxes,
// Tmax), to go with the dataset.
std::vector<std::string> generated_options(std::uint64_t seed);

}  // namespace clearance::testing
