#include "libs/roverlink/SettingsText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/core/CString.h"

TEST(SettingsText, AppendsPairsInOrder) {
  CString text;
  EXPECT_TRUE(AppendSettingUInt(text, u"Port", 4));
  EXPECT_TRUE(AppendSettingUInt(text, u"BaudRate", 38400));
  EXPECT_TRUE(AppendSettingFlag(text, u"Flow", true));
  EXPECT_TRUE(AppendSetting(text, u"Name", u""));
  EXPECT_EQ(text, CString(u"Port=4;BaudRate=38400;Flow=1;Name="));
}

TEST(SettingsText, FindsWholeKeysOnly) {
  struct Case { const char16_t* text; const char16_t* key; bool found; const char16_t* value; int number; };
  const Case cases[] = {
      {u"AntPort=2;Port=5", u"Port", true, u"5", 5},
      {u"AntPort=2", u"Port", false, u"", -7},
      {u"Port=;Baud=1", u"Port", true, u"", 0},
      {u"Port=;Baud=1", u"Baud", true, u"1", 1},
      {u"port=3", u"Port", false, u"", -7},            // keys compare exactly
      {u"Port= 12abc", u"Port", true, u" 12abc", 12},  // decimal conversion stops at the letters
      {u"Port=-9", u"Port", true, u"-9", -9},
      {u"", u"Port", false, u"", -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    CString value;
    EXPECT_EQ(FindSetting(CString(c.text), c.key, value), c.found);
    EXPECT_EQ(value, CString(c.value));
    EXPECT_EQ(GetSettingInt(CString(c.text), c.key, -7), c.number);
  }
}

TEST(SettingsText, DefaultsAndConversions) {
  const CString text(u"Flag=0;On=2;Text=abc");
  EXPECT_FALSE(GetSettingFlag(text, u"Flag", true));
  EXPECT_TRUE(GetSettingFlag(text, u"On", false));
  EXPECT_TRUE(GetSettingFlag(text, u"Missing", true));
  EXPECT_EQ(GetSettingText(text, u"Text", CString(u"x")), CString(u"abc"));
  EXPECT_EQ(GetSettingText(text, u"Missing", CString(u"x")), CString(u"x"));
  EXPECT_EQ(GetSettingInt64(text, u"Missing", 77), 77);
}

TEST(SettingsText, LargestUnsigned64ReadsBackThroughTheSignedConversion) {
  CString text;
  ASSERT_TRUE(AppendSettingUInt64(text, u"Id", std::numeric_limits<uint64_t>::max()));
  EXPECT_EQ(text, CString(u"Id=18446744073709551615"));
  EXPECT_EQ(GetSettingInt64(text, u"Id", 0), std::numeric_limits<int64_t>::max());
}

TEST(SettingsText, SemicolonsInValuesAreDoubledAndReadBack) {
  struct Case {
    const char16_t* value;
    const char16_t* written;
  } cases[] = {
      {u"x;Stream=y", u"Pwd=x;;Stream=y"},
      {u";", u"Pwd=;;"},
      {u";;", u"Pwd=;;;;"},
      {u"a;", u"Pwd=a;;"},
      {u";Pwd=b", u"Pwd=;;Pwd=b"},
      {u"x=y", u"Pwd=x=y"},  // "=" is fine inside a value
      {u"", u"Pwd="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.value).ToUtf8());
    CString alone;
    ASSERT_TRUE(AppendSetting(alone, u"Pwd", c.value));
    EXPECT_EQ(alone, CString(c.written));
    // Between other pairs, every value reads back whole and no value lends its text to a key.
    CString text(u"Stream=MOUNT");
    ASSERT_TRUE(AppendSetting(text, u"Pwd", c.value));
    ASSERT_TRUE(AppendSetting(text, u"User", c.value));
    ASSERT_TRUE(AppendSettingUInt(text, u"Port", 2101));
    EXPECT_EQ(GetSettingText(text, u"Stream", CString()), CString(u"MOUNT"));
    EXPECT_EQ(GetSettingText(text, u"Pwd", CString(u"-")), CString(c.value));
    EXPECT_EQ(GetSettingText(text, u"User", CString(u"-")), CString(c.value));
    EXPECT_EQ(GetSettingInt(text, u"Port", 0), 2101);
    EXPECT_FALSE(FindSetting(text, u"y", alone));
  }
}
