// The dataset digest of the WebAssembly build. The native one comes from OpenSSL, which is not
// built for the page; the project's own SHA-256, which the test suite checks against the standard
// digests, gives the same hex digits.

#include "reports/dataset_digest.h"

#include <fstream>
#include <sstream>

#include "regression/sha256.h"

namespace clearance {

std::optional<std::string> file_sha256(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return testing::sha256_hex(bytes.str());
}

std::string sha256_hex(const std::string& bytes) { return testing::sha256_hex(bytes); }

}  // namespace clearance
