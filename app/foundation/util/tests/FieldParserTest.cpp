/*
 * Checks the splitting of delimited text into fields and the reading of numbers in C spelling and
 * in the user's locale. The parser and the tokenizer both move forward through their text, so the
 * order of the calls in a test must follow the order of the fields. Number reading is tested
 * through the parser and through the free functions, with accepted values, refused forms and what
 * happens to the output on failure. The locale tests replace the user locale and put it back at
 * their end, because it would otherwise stay in force for later tests.
 */
#include "app/foundation/util/FieldParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/locale/LocaleInfo.h"

namespace {

// Collects fields until NextField returns false. That works for parsers built with `false` as the
// last argument; with `true` the end of the text throws instead.
std::vector<std::u16string> Fields(CFieldParser& parser) {
  std::vector<std::u16string> fields;
  CString field;
  while (parser.NextField(field)) fields.push_back(field.str());
  return fields;
}

// A delimiter at the very end adds no empty field, but one between two others does. In "a  ,b"
// with blank and comma as delimiters, three delimiters stand in a row: they give two empty fields
// between "a" and "b", or none when collapsed.
TEST(FieldParser, Fields) {
  struct Case {
    const char* name;
    const char16_t* text;
    const char16_t* delimiters;
    bool trimBoth;
    bool collapse;
    std::vector<std::u16string> fields;
  } cases[] = {
      {"empty field", u"a,,b", u",", false, false, {u"a", u"", u"b"}},
      {"final delimiter", u"a,b,", u",", false, false, {u"a", u"b"}},
      {"blanks kept", u" a , b", u",", false, false, {u" a ", u" b"}},
      {"trimmed", u" a , b ", u",", true, false, {u"a", u"b"}},
      {"any delimiter", u"a;b,c", u",;", false, false, {u"a", u"b", u"c"}},
      {"blank then comma", u"a  ,b", u" ,", false, true, {u"a", u"b"}},
      {"blanks not collapsed", u"a  ,b", u" ,", false, false, {u"a", u"", u"", u"b"}},
      {"empty text", u"", u",", false, false, {}},
  };
  for (const auto& c : cases) {
    CFieldParser parser(c.text, c.delimiters, false);
    if (c.trimBoth) parser.SetTrimBoth();
    parser.SetCollapse(c.collapse);
    EXPECT_EQ(Fields(parser), c.fields) << c.name;
  }
}

TEST(FieldParser, Numbers) {
  // Each call below takes one field, whether it succeeds or not, so the calls must stay in step
  // with this list.
  CFieldParser parser(u"1.5,x,2e3, 7 ,12345678901,-2147483647,4294967295,65537,4294967294", u",", false);
  double d = 0;
  EXPECT_TRUE(parser.NextDouble(d));
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(parser.NextDouble(d));  // consumes "x"
  EXPECT_TRUE(parser.NextDouble(d));
  EXPECT_EQ(d, 2000);
  int i = 0;
  // The blanks around the 7 do not matter, although trimming was not switched on.
  EXPECT_TRUE(parser.NextInt(i));
  EXPECT_EQ(i, 7);
  long l = 0;
  EXPECT_FALSE(parser.NextLong(l));  // eleven digits overflow
  EXPECT_TRUE(parser.NextLong(l));
  EXPECT_EQ(l, -2147483647);
  unsigned long ul = 0;
  // 4294967295, the largest 32-bit value, is refused; 4294967294 is accepted further down.
  EXPECT_FALSE(parser.NextULong(ul));
  unsigned short us = 0;
  // 65537 is not refused but cut to its low 16 bits: 65537 - 65536 = 1.
  EXPECT_TRUE(parser.NextUShort(us));
  EXPECT_EQ(us, 1);
  EXPECT_TRUE(parser.NextULong(ul));
  EXPECT_EQ(ul, 4294967294ul);
  EXPECT_FALSE(parser.NextDouble(d));  // nothing left
}

TEST(FieldParser, ThrowOnErrorConsumesTheField) {
  CFieldParser parser(u"abc,4", u",", true);
  double d = 0;
  // The bad field is already used up when the exception leaves the parser, so the next call reads
  // "4" and a caller may catch and go on.
  EXPECT_THROW(parser.NextDouble(d), CUserException);
  EXPECT_TRUE(parser.NextDouble(d));
  EXPECT_EQ(d, 4);
  CString field;
  // With throwing switched on, running out of fields is an error as well.
  EXPECT_THROW(parser.NextField(field), CUserException);
}

TEST(FieldParser, LocaleNumbers) {
  // Comma as decimal separator and period between thousands, so "1.234,5" reads as 1234.5.
  marvek::SetUserLocale(marvek::MakeLocaleInfo(u",", u"."));
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  } cases[] = {
      {u"1.234,5", true, 1234.5}, {u" -3,25\t", true, -3.25}, {u"", false, 0},
      {u"1,2x", false, 0},       {u"abc", false, 0},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(ParseLocaleNumber(c.text, v), c.ok) << CString(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << CString(c.text);
    }
  }
  // Fields are split at ";" because the comma belongs to the number in this locale.
  CFieldParser parser(u"2,5;7", u";", false);
  double d = 0;
  EXPECT_TRUE(parser.NextLocaleDouble(d));
  EXPECT_EQ(d, 2.5);
  marvek::ResetUserLocale();
}

// Numbers of plain digits, a sign and a decimal separator read to the very same double as their
// C-locale spelling, in locales with either separator; every other form keeps its full reading.
TEST(FieldParser, PlainLocaleNumbersReadAsTheirCSpelling) {
  struct Locale {
    const char16_t* decimal;
    const char16_t* thousands;
  } locales[] = {{u".", u","}, {u",", u"."}, {u",", u" "}, {u".", u""}};
  // These texts use "." as decimal separator and hold no thousands separator. Some have more
  // digits than a double can keep, such as 9007199254740993, which is 2^53 + 1, so both readings
  // must also round alike.
  const char16_t* plain[] = {
      u"0",     u"-0",          u"+5",
      u"007",   u"123456.789",  u"-0.1",
      u"0.30000000000000004",   u"2.2250738585072011",     u"9007199254740993",
      u"1.0000000000000002220446049250313080847263336181640625",
      u"612345.678901",          u"-6543210.000001",         u"99999999999999999999999",
  };
  for (const Locale& locale : locales) {
    marvek::SetUserLocale(marvek::MakeLocaleInfo(locale.decimal, locale.thousands));
    for (const char16_t* text : plain) {
      CString local(text);
      local.Replace(u".", locale.decimal);
      double expected = 0;
      ASSERT_TRUE(ParseNumberC(CString(text), expected)) << CString(text);
      // No text in the list has the value -7, so a reader that reports success without storing a
      // value is caught.
      double v = -7;
      EXPECT_TRUE(ParseLocaleNumber(local, v)) << local;
      // -0 and 0 compare equal, so the sign of "-0" needs a check of its own.
      EXPECT_EQ(std::signbit(v), std::signbit(expected)) << local;
      // Compared exactly; EXPECT_DOUBLE_EQ would let neighbouring doubles pass.
      EXPECT_EQ(v, expected) << local;
    }
  }

  marvek::SetUserLocale(marvek::MakeLocaleInfo(u",", u"."));
  // Forms beyond plain digits. A period is dropped wherever it groups digits, even before a single
  // one, so "1.5" is 15 here; a second decimal comma makes the text invalid, and digits outside
  // ASCII are refused.
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  } cases[] = {
      {u"-", false, 0},    {u"+", false, 0},         {u"5,", true, 5},      {u",5", true, 0.5},
      {u"1,2,3", false, 0}, {u"1.234.567", true, 1234567}, {u"1.5", true, 15}, {u"-1,5e2", true, -150},
      {u"--1", false, 0},  {u"1-", false, 0},        {u"\u0661", false, 0},
  };
  for (const auto& c : cases) {
    double v = -7;
    EXPECT_EQ(ParseLocaleNumber(c.text, v), c.ok) << CString(c.text);
    // On failure the output must still hold the -7 it had before the call.
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7) << CString(c.text);
  }
  marvek::ResetUserLocale();
}

// Infinity, NaN and hexadecimal, which strtod would accept, are refused here, and so are overflow
// and text after the number. Blanks and tabs around the number are allowed.
TEST(FieldParser, CNumbersAreDecimalOnly) {
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  } cases[] = {
      {u" 12.5\t", true, 12.5}, {u"-1e3", true, -1000}, {u"+.5", true, 0.5},
      {u"inf", false, 0},       {u"-infinity", false, 0}, {u"nan", false, 0},
      {u"0x10", false, 0},      {u"1e999", false, 0},     {u"12.5 m", false, 0},
  };
  for (const auto& c : cases) {
    double v = -7;
    EXPECT_EQ(ParseNumberC(c.text, v), c.ok) << CString(c.text);
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7) << CString(c.text);
  }
}

// Tokens come back trimmed. As with the field parser, an empty token between two delimiters
// counts, but a delimiter at the end adds none.
TEST(StringTokenizer, Tokens) {
  struct Case {
    const char16_t* text;
    std::vector<std::u16string> tokens;
  } cases[] = {
      {u"  a; b;c  ", {u"a", u"b", u"c"}},
      {u"a;", {u"a"}},
      {u"", {}},
      {u"a;;b", {u"a", u"", u"b"}},
  };
  for (const auto& c : cases) {
    CStringTokenizer tokenizer(c.text, u";");
    // Counting first must not use tokens up: the loop below still has to deliver the full list.
    EXPECT_EQ(tokenizer.CountTokens(), static_cast<int>(c.tokens.size())) << CString(c.text);
    std::vector<std::u16string> tokens;
    while (tokenizer.HasMoreTokens()) tokens.push_back(tokenizer.NextToken().str());
    EXPECT_EQ(tokens, c.tokens) << CString(c.text);
    // Reading past the end gives an empty text, which looks like an empty token; HasMoreTokens
    // tells the two apart.
    EXPECT_TRUE(tokenizer.NextToken().IsEmpty());
  }
}

}  // namespace
