/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, streaming a file in blocks or taking a
 * string in one call, and turns the binary digest into hex text.
 */
#include "reports/dataset_digest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace clearance {
namespace {

// Owns the context, so that every early return in file_sha256 frees it; freeing a null context
// does nothing.
struct Digest {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Digest() { EVP_MD_CTX_free(ctx); }
};

std::string hex(const unsigned char* d, unsigned int n) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // High half first, so the byte 0x0a gives "0a".
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

}  // namespace

std::optional<std::string> file_sha256(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Digest d;
    if (!d.ctx || EVP_DigestInit_ex(d.ctx, EVP_sha256(), nullptr) != 1) return std::nullopt;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail state, yet its bytes still count,
        // so gcount decides here. An empty file gets the digest of zero bytes.
        if (in.gcount() > 0 && EVP_DigestUpdate(d.ctx, buffer, static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(d.ctx, md, &n) != 1) return std::nullopt;
    return hex(md, n);
}

std::string sha256_hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
    return hex(md, n);
}

}  // namespace clearance
