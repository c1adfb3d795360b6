#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "platform/core/Exceptions.h"

namespace {

// Readable failure messages for UTF-16 texts.
std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(CStringConstruction, FromEachEncoding) {
  EXPECT_EQ(U8(CString(u"Höhe")), "Höhe");
  EXPECT_EQ(CString("Höhe"), u"Höhe");                         // UTF-8
  EXPECT_EQ(CString::FromAnsi("H\xF6he \x80"), u"Höhe €");     // Windows-1252
  EXPECT_EQ(CString(u"abcdef", 3), u"abc");
  EXPECT_EQ(CString(u'x', 3), u"xxx");
  EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)), u"");
  EXPECT_EQ(CString(static_cast<const char*>(nullptr)), u"");
  EXPECT_EQ(CString(u"Höhe €").ToAnsi(), "H\xF6he \x80");
}

TEST(CStringConstruction, SurrogatePairsCountTwoUnitsAndSurviveUtf8) {
  const CString s("a\xF0\x9F\x98\x80z");  // U+1F600 between two letters
  ASSERT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.GetAt(1), 0xD83D);
  EXPECT_EQ(s.GetAt(2), 0xDE00);
  EXPECT_EQ(s.ToUtf8(), "a\xF0\x9F\x98\x80z");
  CString reversed = s;
  reversed.MakeReverse();
  EXPECT_EQ(reversed.ToUtf8(), "z\xF0\x9F\x98\x80" "a");
  // A lone surrogate cannot be written as UTF-8: it becomes U+FFFD.
  EXPECT_EQ(CString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx");
  EXPECT_EQ(CString(u"a\xD83D\xDE00").ToAnsi(), "a?");
}

TEST(CStringAccess, LengthEmptyGetSet) {
  CString s(u"abc");
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_FALSE(s.IsEmpty());
  s.SetAt(1, u'X');
  EXPECT_EQ(s, u"aXc");
  EXPECT_EQ(s[2], u'c');
  EXPECT_THROW(s.GetAt(3), CInvalidArgException);
  EXPECT_THROW(s.SetAt(-1, u'a'), CInvalidArgException);
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetLength(), 0);
}

struct PartCase {
  const char16_t* text;
  const char* op;
  int a, b;
  const char16_t* expected;
};

TEST(CStringParts, LeftMidRight) {
  const PartCase cases[] = {
      {u"abcdef", "Left", 2, 0, u"ab"},   {u"abcdef", "Left", 9, 0, u"abcdef"},
      {u"abcdef", "Left", -1, 0, u""},    {u"abcdef", "Mid", 2, 0, u"cdef"},
      {u"abcdef", "Mid2", 2, 3, u"cde"},  {u"abcdef", "Mid2", 4, 10, u"ef"},
      {u"abcdef", "Mid2", 7, 1, u""},     {u"abcdef", "Mid2", -2, 3, u"abc"},
      {u"abcdef", "Right", 2, 0, u"ef"},  {u"abcdef", "Right", 10, 0, u"abcdef"},
      {u"abcdef", "Right", -3, 0, u""},   {u"", "Mid2", 0, 1, u""},
  };
  for (const auto& c : cases) {
    const CString s(c.text);
    CString r;
    std::string op = c.op;
    if (op == "Left") r = s.Left(c.a);
    if (op == "Mid") r = s.Mid(c.a);
    if (op == "Mid2") r = s.Mid(c.a, c.b);
    if (op == "Right") r = s.Right(c.a);
    EXPECT_EQ(r, c.expected) << op << "(" << c.a << "," << c.b << ") of " << U8(s);
  }
}

TEST(CStringSearch, FindReverseFindFindOneOf) {
  const CString s(u"a,b;c,d");
  EXPECT_EQ(s.Find(u','), 1);
  EXPECT_EQ(s.Find(u',', 2), 5);
  EXPECT_EQ(s.Find(u',', 6), -1);
  EXPECT_EQ(s.Find(u'x'), -1);
  EXPECT_EQ(s.Find(u"c,d"), 4);
  EXPECT_EQ(s.Find(u"b", 3), -1);
  EXPECT_EQ(s.Find(u""), 0);
  EXPECT_EQ(s.Find(u"", 7), 7);
  EXPECT_EQ(s.Find(u"a", 8), -1);
  EXPECT_EQ(s.ReverseFind(u','), 5);
  EXPECT_EQ(s.ReverseFind(u'x'), -1);
  EXPECT_EQ(s.FindOneOf(u";x"), 3);
  EXPECT_EQ(s.FindOneOf(u"xyz"), -1);
  EXPECT_EQ(s.FindOneOf(u""), -1);
}

TEST(CStringOperators, ConcatenateCompareHash) {
  CString a(u"ab");
  a += u"cd";
  a += u'e';
  a += CString(u"f");
  EXPECT_EQ(a, u"abcdef");
  EXPECT_EQ(CString(u"x") + u"y" + u'z', u"xyz");
  EXPECT_EQ(u"w" + CString(u"x"), u"wx");
  EXPECT_EQ(u'v' + CString(u"x"), u"vx");
  EXPECT_TRUE(CString(u"abc") < CString(u"abd"));
  EXPECT_TRUE(CString(u"B") < CString(u"a"));  // ordinal
  EXPECT_TRUE(CString(u"abc") != u"abd");
  std::unordered_map<CString, int> map;
  map[CString(u"one")] = 1;
  map[CString("one")] += 1;
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map[u"one"], 2);
}

TEST(CStringFormat, Basics) {
  CString s;
  s.Format(u"%s=%d (%.3f) %S %c%%", CString(u"n"), 42, 1.5, "utf8", u'x');
  EXPECT_EQ(s, u"n=42 (1.500) utf8 x%");
  s.AppendFormat(u"+%04X", 0xBEEFu);
  EXPECT_EQ(s, u"n=42 (1.500) utf8 x%+BEEF");
}

TEST(CStringFormat, MessageInserts) {
  CString s;
  s.FormatMessage(u"Value outside %1 and %2.", CString(u"1.0"), u"2.0");
  EXPECT_EQ(s, u"Value outside 1.0 and 2.0.");
  s.FormatMessage(u"%2 before %1!d!, 100%%", 7, u"text");
  EXPECT_EQ(s, u"text before 7, 100%");
}

}  // namespace
