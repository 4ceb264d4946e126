#include <gtest/gtest.h>

#include <string>

#include "dataset/cp1252.h"

namespace clearance {
namespace {

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = cp1252_to_utf8(all);
    int replaced = -1;
    EXPECT_EQ(utf8_to_cp1252(utf8, &replaced), all);
    EXPECT_EQ(replaced, 0);
}

TEST(Cp1252, KnownCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x80", "\u20ac"},  // euro sign, in the block that differs from Latin-1
        {"\x96", "\u2013"},  // en dash
        {"\x9f", "\u0178"},
        {"\x81", "\u0081"},  // undefined in Windows-1252: kept as the C1 control of that number
        {"\xa0", "\u00a0"},
        {"\xe4\xf6\xfc\xdf", "\u00e4\u00f6\u00fc\u00df"},
        {"\xff", "\u00ff"},
        {"plain ASCII, 1997", "plain ASCII, 1997"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(cp1252_to_utf8(bytes), text);
        EXPECT_EQ(utf8_to_cp1252(text), bytes);
    }
}

TEST(Cp1252, WhatWindows1252CannotHoldBecomesAQuestionMark) {
    const struct {
        std::string text;
        std::string bytes;
        int replaced;
    } cases[] = {
        {"\u0394t", "?t", 1},                  // Greek capital delta
        {"\U0001F404 cow", "? cow", 1},        // four-byte UTF-8
        {"\u0080", "?", 1},                    // C1 control that 1252 uses for the euro sign
        {"a\xff" "b", "a?b", 1},               // a byte that is not UTF-8
        {"\xc3", "?", 1},                      // a sequence cut short
        {"\xc0\xaf", "??", 2},                 // overlong form of '/'
        {"\xed\xa0\x80", "???", 3},            // encoded surrogate
    };
    for (const auto& c : cases) {
        int replaced = -1;
        EXPECT_EQ(utf8_to_cp1252(c.text, &replaced), c.bytes) << c.text;
        EXPECT_EQ(replaced, c.replaced) << c.text;
    }
}

}  // namespace
}  // namespace clearance
