#pragma once

#include <string>
#include <string_view>

namespace clearance::testing {

// Lower-case hex SHA-256 of the bytes, for storing long outputs as one short line.
std::string sha256_hex(std::string_view bytes);

}  // namespace clearance::testing
