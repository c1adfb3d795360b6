/*
 * Pins the conversion between Windows-1252 bytes and UTF-16 in both directions: a table for the
 * block where the two differ, a round trip over all 256 byte values, and the "?" written for text
 * the code page lacks.
 */
#include "platform/core/Ansi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes without a character of their own, such as 0x81, map to the code unit of the same value and
// back, which the round trip below depends on.
TEST(Ansi, HighBlockOfWindows1252) {
  const struct {
    unsigned char byte;
    char16_t ch;
  } cases[] = {
      {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
      {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
      {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
      {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
      {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
      {0x9E, 0x017E}, {0x9F, 0x0178},
      {0x41, u'A'},   {0xA0, 0x00A0}, {0xB0, 0x00B0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(marvek::AnsiToUtf16(c.byte), c.ch) << std::hex << int(c.byte);
    EXPECT_EQ(static_cast<unsigned char>(marvek::Utf16ToAnsi(c.ch)), c.byte) << std::hex << int(c.byte);
  }
}

TEST(Ansi, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = marvek::AnsiToUtf16(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(marvek::Utf16ToAnsi(wide), all);
}

TEST(Ansi, WhatTheCodePageCannotHoldBecomesQuestionMark) {
  EXPECT_EQ(marvek::Utf16ToAnsi(u"Ω≈€"), "??\x80");
  // The literal is split because b is a hex digit and would be read as part of the escape.
  EXPECT_EQ(marvek::Utf16ToAnsi(u"a\xD83D\xDE00" "b"), "a?b");  // one character, one '?'
  EXPECT_EQ(marvek::Utf16ToAnsi(u"\xDC00"), "?");              // lone surrogate
  EXPECT_EQ(marvek::Utf16ToAnsi(u"\x0080"), "?");  // a C1 control 1252 puts elsewhere
  EXPECT_EQ(marvek::Utf16ToAnsi(u""), "");
}

}  // namespace
