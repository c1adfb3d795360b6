/*
 * Pins what CString does with text in UTF-16, UTF-8 and Windows-1252: building, searching,
 * cutting, editing, comparing and formatting, with most weight on out-of-range indexes, null and
 * empty texts and surrogate pairs. Many tests run a table of inputs through one loop and name the
 * failing row through U8. Loading text by number goes through one installed provider, which its
 * test swaps in and puts back, so that test depends on none being installed beforehand.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Exceptions.h"

namespace {

// Readable failure messages for UTF-16 texts.
std::string U8(const CString& s) { return s.ToUtf8(); }
// A null text is accepted here, because CString turns null into empty text.
std::string U8(const char16_t* s) { return CString(s).ToUtf8(); }

// The plain char constructor reads UTF-8, so Windows-1252 bytes must go through FromAnsi: the byte
// F6 alone is ö there but a broken sequence in UTF-8. Null pointers of either character type give
// empty text.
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
  // Lengths and indexes count UTF-16 units: a, D83D, DE00 and z make four.
  ASSERT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.GetAt(1), 0xD83D);
  EXPECT_EQ(s.GetAt(2), 0xDE00);
  EXPECT_EQ(s.ToUtf8(), "a\xF0\x9F\x98\x80z");
  CString reversed = s;
  // Reversing must keep the two halves of a pair in order. Swapping unit by unit would give DE00
  // D83D, two lone surrogates that could not be written as UTF-8.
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
  // Valid indexes run from 0 to the length minus one, so 3 is refused for a text of three units,
  // as is a negative index.
  EXPECT_THROW(s.GetAt(3), CInvalidArgException);
  EXPECT_THROW(s.SetAt(-1, u'a'), CInvalidArgException);
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetLength(), 0);
}

struct PartCase {
  const char16_t* text;
  // Names the call to make: "Mid" passes a alone, "Mid2" passes a as the start and b as the count.
  const char* op;
  int a, b;
  const char16_t* expected;
};

// Out-of-range arguments are clamped and do not throw. A negative start becomes 0 with the count
// kept, so Mid(-2, 3) of "abcdef" is "abc" and not "a"; a start past the end or a negative count
// gives empty text.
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
  // The b sits at index 2, before the start index 3, so it is not found.
  EXPECT_EQ(s.Find(u"b", 3), -1);
  EXPECT_EQ(s.Find(u""), 0);
  // An empty pattern matches at the start index itself, up to and including the length, which is 7
  // here. A start of 8 lies past the end and gives -1 for any pattern.
  EXPECT_EQ(s.Find(u"", 7), 7);
  EXPECT_EQ(s.Find(u"a", 8), -1);
  EXPECT_EQ(s.ReverseFind(u','), 5);
  EXPECT_EQ(s.ReverseFind(u'x'), -1);
  EXPECT_EQ(s.FindOneOf(u";x"), 3);
  EXPECT_EQ(s.FindOneOf(u"xyz"), -1);
  EXPECT_EQ(s.FindOneOf(u""), -1);
}

struct EditCase {
  const char16_t* text;
  // Runs one edit and returns its result. The Trim table returns a fixed 0 here, as those rows are
  // judged by the text alone.
  std::function<int(CString&)> edit;
  int result;
  const char16_t* expected;
  const char* what;
};

// Replace and Remove return how many matches they changed, while Insert and Delete return the new
// length. Replace goes on behind the text it has just written: "aaaa" with "aa" made "a" is two
// replacements giving "aa", not a repeated shrink to "a". Positions outside the text are clamped
// for Insert, and Delete leaves the text alone when it starts past the end or has a negative
// count.
TEST(CStringEdit, ReplaceRemoveInsertDelete) {
  const EditCase cases[] = {
      {u"a.b.c", [](CString& s) { return s.Replace(u'.', u','); }, 2, u"a,b,c", "Replace char"},
      {u"abc", [](CString& s) { return s.Replace(u'x', u'y'); }, 0, u"abc", "Replace absent char"},
      {u"aXXbXX", [](CString& s) { return s.Replace(u"XX", u"-"); }, 2, u"a-b-", "Replace shorter"},
      {u"a-b", [](CString& s) { return s.Replace(u"-", u"<->"); }, 1, u"a<->b", "Replace longer"},
      {u"aaaa", [](CString& s) { return s.Replace(u"aa", u"a"); }, 2, u"aa", "no re-scan"},
      {u"abc", [](CString& s) { return s.Replace(u"b", u""); }, 1, u"ac", "Replace by empty"},
      {u"abc", [](CString& s) { return s.Replace(u"", u"x"); }, 0, u"abc", "empty pattern"},
      {u"abc", [](CString& s) { return s.Replace(u"b", nullptr); }, 1, u"ac", "null replacement"},
      {u"a b c ", [](CString& s) { return s.Remove(u' '); }, 3, u"abc", "Remove"},
      {u"abc", [](CString& s) { return s.Insert(1, u'X'); }, 4, u"aXbc", "Insert char"},
      {u"abc", [](CString& s) { return s.Insert(0, u"XY"); }, 5, u"XYabc", "Insert front"},
      {u"abc", [](CString& s) { return s.Insert(99, u"XY"); }, 5, u"abcXY", "Insert past end"},
      {u"abc", [](CString& s) { return s.Insert(-4, u'X'); }, 4, u"Xabc", "Insert negative"},
      {u"abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, u"adef", "Delete"},
      {u"abcdef", [](CString& s) { return s.Delete(4, 9); }, 4, u"abcd", "Delete past end"},
      {u"abcdef", [](CString& s) { return s.Delete(2); }, 5, u"abdef", "Delete one"},
      {u"abc", [](CString& s) { return s.Delete(5, 1); }, 3, u"abc", "Delete outside"},
      {u"abc", [](CString& s) { return s.Delete(1, -1); }, 3, u"abc", "Delete negative count"},
  };
  for (const auto& c : cases) {
    CString s(c.text);
    EXPECT_EQ(c.edit(s), c.result) << c.what;
    EXPECT_EQ(s, c.expected) << c.what << ": " << U8(s);
  }
}

TEST(CStringEdit, InsertOwnText) {
  CString s(u"ab");
  // The argument points into the string being edited, so its text must be taken before the buffer
  // moves or is overwritten.
  s.Insert(1, s.GetString());
  EXPECT_EQ(s, u"aabb");
  // Both arguments come from s itself: "aa" is replaced by "aabb" inside "aabb", which leaves
  // "aabb" followed by the old "bb".
  s.Replace(s.Left(2).GetString(), s.GetString());
  EXPECT_EQ(s, u"aabbbb");
}

// Trimming with a set removes any mix of its characters from the ends and leaves inner ones alone.
// The "0.500" row shows the order for shortening a number: zeros first, then the point, which
// stays here because a 5 now ends the text. With "3.000" the same two steps would give "3." and
// then "3".
TEST(CStringEdit, Trim) {
  const EditCase cases[] = {
      {u" \t a b \r\n", [](CString& s) { s.Trim(); return 0; }, 0, u"a b", "Trim"},
      {u"\u00A0\u3000a\u2003", [](CString& s) { s.Trim(); return 0; }, 0, u"a", "Trim unicode spaces"},
      {u"  a  ", [](CString& s) { s.TrimLeft(); return 0; }, 0, u"a  ", "TrimLeft"},
      {u"  a  ", [](CString& s) { s.TrimRight(); return 0; }, 0, u"  a", "TrimRight"},
      {u"xxaxx", [](CString& s) { s.Trim(u'x'); return 0; }, 0, u"a", "Trim char"},
      {u"xxaxx", [](CString& s) { s.TrimLeft(u'x'); return 0; }, 0, u"axx", "TrimLeft char"},
      {u"xxaxx", [](CString& s) { s.TrimRight(u'x'); return 0; }, 0, u"xxa", "TrimRight char"},
      {u"0.500", [](CString& s) { s.TrimRight(u"0"); s.TrimRight(u'.'); return 0; }, 0, u"0.5",
       "TrimRight zeros"},
      {u"-=a=-", [](CString& s) { s.Trim(u"=-"); return 0; }, 0, u"a", "Trim set"},
      {u"-=a=-", [](CString& s) { s.TrimLeft(u"=-"); return 0; }, 0, u"a=-", "TrimLeft set"},
      {u"-=a=-", [](CString& s) { s.TrimRight(u"=-"); return 0; }, 0, u"-=a", "TrimRight set"},
      {u"   ", [](CString& s) { s.Trim(); return 0; }, 0, u"", "all spaces"},
      {u"a", [](CString& s) { s.Trim(u""); return 0; }, 0, u"a", "empty set"},
  };
  for (const auto& c : cases) {
    CString s(c.text);
    c.edit(s);
    EXPECT_EQ(s, c.expected) << c.what << ": " << U8(s);
  }
}

// Letters change one for one: ß stays, since its full upper case would be the two letters SS. The
// emoji, a surrogate pair, must come through both calls unchanged.
TEST(CStringEdit, CaseMapping) {
  CString s(u"Straße Ölçü ÿ Ωμέγα жёлтый ĳ Ł 😀");
  s.MakeUpper();
  EXPECT_EQ(s, u"STRAßE ÖLÇÜ Ÿ ΩΜΈΓΑ ЖЁЛТЫЙ Ĳ Ł 😀");
  s.MakeLower();
  EXPECT_EQ(s, u"straße ölçü ÿ ωμέγα жёлтый ĳ ł 😀");
  CString sigma(u"ς");
  EXPECT_EQ(sigma.MakeUpper(), u"Σ");
}

struct CompareCase {
  const char16_t* a;
  const char16_t* b;
  // Expected results are exactly -1, 0 or 1, because the test checks for equality and not just for
  // the sign.
  int exact;
  int noCase;
};

// Compare goes by code unit, so "abc" is above "ABC" and "Äpfel" is below "äPFEL". CompareNoCase
// folds letters beyond ASCII as well, which the Cyrillic row covers.
TEST(CStringCompare, CompareAndCompareNoCase) {
  const CompareCase cases[] = {
      {u"abc", u"abc", 0, 0},     {u"abc", u"ABC", 1, 0},   {u"ABC", u"abd", -1, -1},
      {u"ab", u"abc", -1, -1},    {u"abc", u"ab", 1, 1},    {u"", u"", 0, 0},
      {u"_", u"A", 1, -1},  // no-case folds to lower case: '_' (0x5F) < 'a' (0x61)
      {u"Äpfel", u"äPFEL", -1, 0}, {u"ЖУК", u"жук", -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.a).Compare(c.b), c.exact) << U8(c.a) << " vs " << U8(c.b);
    EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase) << U8(c.a) << " vs " << U8(c.b);
  }
  // Null counts as empty text, and any non-empty text is greater than that.
  EXPECT_EQ(CString(u"a").Compare(nullptr), 1);
}

// Both calls look only at the run at the front: the digits "456" at the end are not collected, and
// a first character that fails the test gives empty text. An empty set excludes nothing, so the
// whole text comes back.
TEST(CStringParts, SpanIncludingAndExcluding) {
  const CString s(u"123abc456");
  EXPECT_EQ(s.SpanIncluding(u"0123456789"), u"123");
  EXPECT_EQ(s.SpanIncluding(u"abc"), u"");
  EXPECT_EQ(s.SpanExcluding(u"abc"), u"123");
  EXPECT_EQ(s.SpanExcluding(u"xyz"), u"123abc456");
  EXPECT_EQ(s.SpanExcluding(u""), u"123abc456");
}

TEST(CStringParts, TokenizeWalksTokensSkippingDelimiterRuns) {
  const CString s(u",,a,bb;;c,");
  std::vector<std::string> tokens;
  std::vector<int> positions;
  int pos = 0;
  // The loop must end on pos, which Tokenize updates through the reference and sets to -1 when no
  // token is left.
  for (CString t = s.Tokenize(u",;", pos); pos != -1; t = s.Tokenize(u",;", pos)) {
    tokens.push_back(U8(t));
    positions.push_back(pos);
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bb", "c"}));
  // After a token, pos stands just behind the delimiter that ended it: "a" is at index 2 with its
  // comma at 3, so pos is 4. The last value, 10, is the length, and the next call finds nothing
  // and gives -1.
  EXPECT_EQ(positions, (std::vector<int>{4, 7, 10}));

  pos = 0;
  EXPECT_EQ(CString(u",,,").Tokenize(u",", pos), u"");
  EXPECT_EQ(pos, -1);
  pos = 2;
  EXPECT_EQ(CString(u"abc").Tokenize(u"", pos), u"c");  // no delimiters: the rest is one token
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(CString(u"abc").Tokenize(u"", pos), u"");
  EXPECT_EQ(pos, -1);
  // A position of -1 stays -1, so calling again after the end does no harm.
  pos = -1;
  EXPECT_EQ(CString(u"abc").Tokenize(u",", pos), u"");
  EXPECT_EQ(pos, -1);
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer) {
  CString s(u"ab");
  // Asks for room for ten units, which may then be written directly. ReleaseBuffer without a
  // length measures the text up to the terminator, so p[3] has to be written by hand.
  char16_t* p = s.GetBuffer(10);
  p[2] = u'c';
  p[3] = u'\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"abc");

  p = s.GetBuffer(5);
  p[0] = u'X';
  // A given length is used as it stands: the buffer holds "Xbc" and is cut to "Xb".
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"Xb");

  // Four units are copied with no terminator of their own, so the set length must be what stops
  // ReleaseBuffer from reading on.
  p = s.GetBufferSetLength(4);
  std::char_traits<char16_t>::copy(p, u"wxyz", 4);
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"wxyz");

  s.GetBuffer();
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"wxyz");
  s.Truncate(1);
  EXPECT_EQ(s, u"w");
}

// Stands in for a language file. An unknown number returns false and leaves out untouched, so the
// emptied string checked below is LoadString's own work.
bool FakeLanguageFile(unsigned id, std::u16string& out) {
  switch (id) {
    case 100: out = u"Point %s"; return true;
    case 101: out = u"%1 of %2"; return true;
    default: return false;
  }
}

TEST(CStringLoadString, ReadsThroughTheInstalledProvider) {
  CString s(u"old");
  EXPECT_FALSE(s.LoadString(100));  // no provider yet
  EXPECT_TRUE(s.IsEmpty());

  // The provider being replaced is returned and kept, so that it can be put back at the end for
  // the tests that follow.
  const marvek::TextProvider before = marvek::SetTextProvider(&FakeLanguageFile);
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_EQ(s, u"Point %s");
  s = u"old";
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_TRUE(s.IsEmpty());

  // The unsigned argument selects the overload that loads the format by number; a text argument
  // would be the format itself. With an unknown number the result is empty.
  s.Format(100u, u"A7");
  EXPECT_EQ(s, u"Point A7");
  s.FormatMessage(101u, 3, 5);
  EXPECT_EQ(s, u"3 of 5");
  s.Format(999u, 1);
  EXPECT_EQ(s, u"");
  marvek::SetTextProvider(before);
}

// One U+FFFD stands for a sequence that began well and broke off, as E2 82 before a letter. Bytes
// that cannot belong to any valid sequence are replaced one by one, so the overlong C0 AF gives
// two.
TEST(CStringConversion, Utf8DecodingReplacesEachBrokenSequence) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"plain", u"plain"},
      {"\xC3\xA9", u"é"},
      {"\xE2\x82\xAC", u"€"},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},     // U+10FFFF
      {"\xC3", u"\xFFFD"},                       // cut short
      {"\xC0\xAF", u"\xFFFD\xFFFD"},             // overlong
      {"\xE0\x80\x80", u"\xFFFD\xFFFD\xFFFD"},   // overlong
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},   // encoded surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"\xE2\x82x", u"\xFFFDx"},                 // broken sequence, then a letter
      {"\x80\xBF", u"\xFFFD\xFFFD"},             // stray continuation bytes
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(marvek::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
  // The halves are in the wrong order, so they are two lone surrogates and not one pair.
  EXPECT_EQ(marvek::Utf16ToUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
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
  // Built from UTF-8 instead of UTF-16, the key must still hash and compare equal to the first
  // one, so the entry goes from 1 to 2.
  map[CString("one")] += 1;
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map[u"one"], 2);
}

TEST(CStringFormat, Basics) {
  CString s;
  // A CString can be passed straight to %s, while %S takes narrow text and reads it as UTF-8.
  s.Format(u"%s=%d (%.3f) %S %c%%", CString(u"n"), 42, 1.5, "utf8", u'x');
  EXPECT_EQ(s, u"n=42 (1.500) utf8 x%");
  s.AppendFormat(u"+%04X", 0xBEEFu);
  EXPECT_EQ(s, u"n=42 (1.500) utf8 x%+BEEF");
}

TEST(CStringFormat, MessageInserts) {
  CString s;
  s.FormatMessage(u"Value outside %1 and %2.", CString(u"1.0"), u"2.0");
  EXPECT_EQ(s, u"Value outside 1.0 and 2.0.");
  // Inserts pick their argument by number, so the text may use them in another order than they are
  // passed. A printf conversion stands between exclamation marks.
  s.FormatMessage(u"%2 before %1!d!, 100%%", 7, u"text");
  EXPECT_EQ(s, u"text before 7, 100%");
}

}  // namespace
