#pragma once

#include <string>
#include <string_view>

namespace clearance {

// Header texts of .zev files are 8-bit Windows-1252 text; the program works in UTF-8.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the
// C1 control characters of the same number, so that every byte string survives decode + encode.
std::string cp1252_to_utf8(std::string_view bytes);

// The reverse. A character that Windows-1252 cannot hold, and any byte that is not part of valid
// UTF-8, is written as '?'; `replaced` (when given) counts them.
std::string utf8_to_cp1252(std::string_view text, int* replaced = nullptr);

}  // namespace clearance
