#pragma once

#include <optional>
#include <string>

namespace clearance {

// The SHA-256 of a file's bytes as 64 lower-case hex digits; nothing when the file cannot be read.
std::optional<std::string> file_sha256(const std::string& path);

// The SHA-256 of bytes in memory.
std::string sha256_hex(const std::string& bytes);

}  // namespace clearance
