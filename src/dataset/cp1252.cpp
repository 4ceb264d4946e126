/*
 * Converts text between Windows-1252 and UTF-8 in both directions. Bytes below 0x80 and from 0xA0
 * up have the same number as their Unicode code point, so the table is needed just for the 32
 * bytes between them.
 */
#include "dataset/cp1252.h"

#include <array>
#include <cstdint>

namespace clearance {
namespace {

// Code points of bytes 0x80..0x9F; the undefined bytes keep their own value.
constexpr std::array<char32_t, 32> high_block = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, which is enough because the callers pass table entries or single
// byte values, all below 0x10000. For example 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The Windows-1252 byte of a code point, or -1 when there is none.
int cp1252_byte(char32_t cp) {
    // Code points 0x80 to 0x9F must go through the table: 0x81 is found there and keeps its value,
    // but 0x80 is not in it and yields -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (high_block[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        // A continuation byte has the form 10xxxxxx and adds six bits to the code point.
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below the 0x80 that a
    // two-byte sequence must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // A plain char may be signed, so without this conversion bytes from 0x80 up could compare
        // as negative.
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            append_utf8(out, high_block[b - 0x80]);
        } else {
            append_utf8(out, b);
        }
    }
    return out;
}

std::string utf8_to_cp1252(std::string_view text, int* replaced) {
    std::string out;
    out.reserve(text.size());
    int n_replaced = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t len = decode_utf8(text, i, cp);
        int b = len == 0 ? -1 : cp1252_byte(cp);
        if (b < 0) {
            out += '?';
            ++n_replaced;
        } else {
            out += static_cast<char>(b);
        }
        // After a malformed byte decoding resumes at the very next one, so a cut sequence such as
        // E2 82 at the end of the text gives two question marks.
        i += len == 0 ? 1 : len;
    }
    if (replaced) *replaced = n_replaced;
    return out;
}

}  // namespace clearance
