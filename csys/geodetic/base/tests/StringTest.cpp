/*
 * Fixes the behaviour of tString, tWString and tWStringArray, including buffer capacities that
 * callers could otherwise take for free choices. A capacity includes the terminating zero, so a
 * string that is exactly full has its length plus 1. Tables of cases pair a call with its expected
 * result, and wide results go through TextOf for comparison with narrow literals. Searches share
 * one convention: not found is reported as the length of the text, so a result must be compared
 * with the length before it is used as an index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csys/geodetic/base/String.h"
#include "csys/geodetic/base/WStringArray.h"
#include "csys/geodetic/base/tests/TextOf.h"

namespace {

using geodetic_test::TextOf;

TEST(StringConstruction, CapacitiesFollowTheFixedRules) {
  struct Case {
    const char* what;
    tWString text;
    uint32_t length;
    uint32_t capacity;
  };
  const char16_t abc[] = u"abc";
  // The spare room depends on the constructor. Counted forms size the buffer by the count asked
  // for, not by the text found: count 6 on "abc" gives length 3 and capacity 6 + 9 = 15. Null
  // pointers give empty text but still get a buffer.
  const Case cases[] = {
      {"default", tWString(), 0, 9},
      {"C string: length + 9", tWString(u"abcd"), 4, 13},
      {"null C string", tWString(static_cast<const char16_t*>(nullptr)), 0, 9},
      {"counted: count + 9", tWString(abc, 2), 2, 11},
      {"counted past the zero: stops at it", tWString(abc, 6), 3, 15},
      {"counted null pointer", tWString(static_cast<const char16_t*>(nullptr), 4), 0, 13},
      {"counted zero count", tWString(abc, 0), 0, 9},
      {"character x, count 0", tWString(u'x', 0), 0, 9},
      {"zero character, count 5", tWString(u'\0', 5), 0, 14},
      {"character, count 3", tWString(u'z', 3), 3, 12},
      {"narrow character as its byte", tWString('\xE9', 2), 2, 11},
      {"widened narrow C string: length + 10", tWString("abc"), 3, 13},
      {"widened null narrow string", tWString(static_cast<const char*>(nullptr)), 0, 9},
      {"widened tString: length + 1", tWString(tString("abcd")), 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text.GetLength(), c.length);
    EXPECT_EQ(c.text.GetCapacity(), c.capacity);
    // Reading at the length must give the terminating zero, for empty strings too.
    EXPECT_EQ(c.text.GetAt(c.text.GetLength()), 0);
  }
  // Where char is signed, '\xE9' is negative. It has to be widened as a byte, or the sign would
  // spread and give 0xFFE9.
  EXPECT_EQ(tWString('\xE9', 1).GetAt(0), 0xE9);
  EXPECT_EQ(tString(static_cast<const char*>(nullptr)).GetCapacity(), 9u);
  EXPECT_EQ(tString("ab", 5).GetCapacity(), 14u);
}

TEST(StringConstruction, CopyAndConcatenationHaveExactCapacity) {
  const tWString source(u"hello");
  const tWString copy(source);
  // Five characters and the terminator: a copy does not take over the source's spare room, which
  // was 5 + 9 = 14.
  EXPECT_EQ(copy.GetCapacity(), 6u);
  EXPECT_NE(copy.GetString(), source.GetString());  // never shared
  const tWString joined = source + tWString(u"!!");
  EXPECT_EQ(TextOf(joined), "hello!!");
  EXPECT_EQ(joined.GetCapacity(), 8u);
}

TEST(StringAssignment, NullAndZeroCharacterGiveTheEmptyString) {
  tString narrow("abc");
  // A zero character counts as no character: assigned, it leaves length 0, and appended further
  // down, it adds nothing.
  narrow = '\0';
  EXPECT_EQ(narrow.GetLength(), 0u);
  narrow.Assign(nullptr);
  EXPECT_TRUE(narrow.IsEmpty());
  narrow = 'q';
  EXPECT_EQ(narrow, tString("q"));
  narrow += '\0';
  EXPECT_EQ(narrow.GetLength(), 1u);

  tWString wide(u"abc");
  wide.AssignAnsi(nullptr);
  EXPECT_TRUE(wide.IsEmpty());
  wide.Assign(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(wide.IsEmpty());
  auto& same = wide;
  wide = same;  // self-assignment changes nothing
  EXPECT_TRUE(wide.IsEmpty());
}

TEST(StringAssignment, ReserveIsExactAndReportsRoom) {
  tString s;
  // The result is the room for characters, one less than the capacity of 9 because the terminator
  // needs a place.
  EXPECT_EQ(s.Reserve(3), 8u);  // below the capacity: unchanged
  EXPECT_EQ(s.GetCapacity(), 9u);
  // Nine characters need ten places, one more than there are. Reserve gives just that, without the
  // spare room that appending adds.
  EXPECT_EQ(s.Reserve(9), 9u);
  EXPECT_EQ(s.GetCapacity(), 10u);
  tWString w(u"abcdef");
  w.Reserve(40);
  EXPECT_EQ(TextOf(w), "abcdef");
  tWString small(u"a");
  const tWString copy(small);  // capacity 2
  small = tWString(u"abcdefghijkl");
  EXPECT_EQ(small.GetCapacity(), 13u);  // "a" had capacity 10; 12 needs Reserve (12)
  tWString fits(copy);
  fits = u'x';  // Reserve (2) on capacity 2
  // Capacity 2 would hold 'x' and its terminator, but assigning a character reserves room for two
  // characters, which takes 3.
  EXPECT_EQ(fits.GetCapacity(), 3u);
}

TEST(StringAppend, GrowsByFours) {
  tWString s;
  std::vector<uint32_t> capacities;
  uint32_t last = s.GetCapacity();
  for (int i = 0; i < 600; ++i) {
    s += u'a';
    if (s.GetCapacity() != last) capacities.push_back(last = s.GetCapacity());
  }
  // The capacity starts at 9 and is multiplied by 4 when it runs out. 600 characters need 601
  // places, more than 576, hence the last step to 2304.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{36, 144, 576, 2304}));
  const tWString source(u"abc");
  tWString copy(source);
  // The copy has capacity 4 for "abc" and its terminator. A fourth character needs 5, so the
  // capacity becomes 4 * 4 = 16.
  copy += u'd';  // a copy is full: the first append reallocates
  EXPECT_EQ(copy.GetCapacity(), 16u);
  tString narrow("ab");
  // "ab" starts with capacity 11; twelve characters and the terminator need 13, so it becomes 44.
  narrow.Append("cdefghijkl");
  EXPECT_EQ(narrow.GetLength(), 12u);
  EXPECT_EQ(narrow.GetCapacity(), 44u);
  narrow.Append(nullptr);
  EXPECT_EQ(narrow.GetLength(), 12u);
}

TEST(StringAppend, AppendingOwnTextIsSafe) {
  tWString s(u"abc");
  // Source and target are the same buffer: capacity 12 has room for the results here. The first
  // character appended lands on the terminator of the source, so a copy that ran until it met a
  // zero would not find its end. The length must be taken before anything is written.
  s += s;
  EXPECT_EQ(TextOf(s), "abcabc");
  s.Append(s.GetString() + 4);
  EXPECT_EQ(TextOf(s), "abcabcbc");
  // The source starts inside the text being replaced, so the characters move down over their own
  // buffer.
  s.Assign(s.GetString() + 3);
  EXPECT_EQ(TextOf(s), "abcbc");
}

TEST(StringParts, MidAndTruncateBounds) {
  const tWString abcdef(u"abcdef");
  const tWString five(u"abcde");
  struct Case {
    tWString got;
    const char* expected;
  };
  // A start at or past the length gives empty text, a count that is too large is cut to what is
  // left, and no count means the rest of the text.
  const Case cases[] = {
      {five.Mid(5, 3), ""},        // start at the length
      {five.Mid(9), ""},           // start past it
      {abcdef.Mid(3, 10), "def"},  // count past the end
      {abcdef.Mid(1, 2), "bc"},
      {abcdef.Mid(0), "abcdef"},
      {abcdef.Mid(2, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.got), c.expected);
  tString narrow("abcdef");
  // Truncate returns the resulting length. It does not lengthen: 10 on six characters leaves 6.
  EXPECT_EQ(narrow.Truncate(10), 6u);
  EXPECT_EQ(narrow.Truncate(2), 2u);
  EXPECT_EQ(narrow, tString("ab"));
  EXPECT_EQ(tString("abcdef").Mid(4), tString("ef"));
}

TEST(StringConversion, NarrowByLowByteAnsiByCodePage) {
  const char16_t text[] = {u'a', 0x0100, 0x00E9, 0x20AC, 0};
  // ToNarrow keeps the low byte of each character and consults no code page. A zero byte in the
  // middle would end the narrow text, which is why such a character has to be dropped.
  const tString narrow = tWString(text).ToNarrow();
  // U+0100 has a zero low byte and is dropped; U+20AC keeps its low byte 0xAC.
  EXPECT_EQ(std::string(narrow.GetString()), std::string("a\xE9\xAC"));
  const char16_t e[] = {0x00E9, 0};
  EXPECT_EQ(std::string(tWString(e).ToAnsi().GetString()), "\xE9");
  const char16_t euro[] = {0x20AC, 0};
  // The same character gives 0xAC from ToNarrow, so the two conversions cannot stand in for each
  // other outside plain ASCII.
  EXPECT_EQ(std::string(tWString(euro).ToAnsi().GetString()), "\x80");  // Windows-1252
  EXPECT_EQ(tWString("\x80").GetAt(0), 0x20AC);
  EXPECT_EQ(tWString(tString("\x80\xE9")).GetAt(1), 0xE9);
  EXPECT_TRUE(tWString().ToAnsi().IsEmpty());
}

TEST(StringConversion, CaseMapping) {
  const tWString mixed(u"aBc-9");
  EXPECT_EQ(TextOf(mixed.ToUpper()), "ABC-9");
  EXPECT_EQ(TextOf(mixed.ToLower()), "abc-9");
  // The result is a new string with exact capacity, 5 + 1; the source is const and stays as it
  // was.
  EXPECT_EQ(mixed.ToUpper().GetCapacity(), 6u);
}

TEST(StringCompare, EqualityByText) {
  EXPECT_TRUE(tWString(u"abc") == tWString(u"abc"));
  EXPECT_TRUE(tWString(u"abc") != tWString(u"abd"));
  EXPECT_TRUE(tWString(u"ab") != tWString(u"abc"));
  // Compares by text: how the two empty strings were constructed makes no difference.
  EXPECT_TRUE(tString("") == tString());
}

TEST(StringSearch, TableOfSearches) {
  const tWString s(u"abcabc");
  const tWString empty;
  struct Case {
    const char* what;
    uint32_t got;
    uint32_t expected;
  };
  // The text has length 6, so 6 means not found, and for the empty string 0 does. Reverse searches
  // accept a start past the end. ReverseFindString needs the whole match to end by the start: from
  // 4 the match at 3, which reaches index 5, is passed over for the one at 0. ReverseFindOneOf
  // with start 0 finds nothing although the text begins with 'a'.
  const Case cases[] = {
      {"FindChar", s.FindChar(u'c', 0), 2},
      {"FindChar from 3", s.FindChar(u'c', 3), 5},
      {"FindChar start past end", s.FindChar(u'a', 9), 6},
      {"FindChar missing", s.FindChar(u'z', 0), 6},
      {"ReverseFindChar", s.ReverseFindChar(u'a', 100), 3},
      {"ReverseFindChar from 2", s.ReverseFindChar(u'a', 2), 0},
      {"ReverseFindChar empty string", empty.ReverseFindChar(u'a', 0), 0},
      {"ReverseFindChar missing", s.ReverseFindChar(u'z', 4), 6},
      {"FindString", s.FindString(u"ca", 0), 2},
      {"FindString from 3", s.FindString(u"abc", 1), 3},
      {"FindString empty what", s.FindString(u"", 0), 6},
      {"FindString longer than text", s.FindString(u"abcabcx", 0), 6},
      {"ReverseFindString", s.ReverseFindString(u"abc", 100), 3},
      {"ReverseFindString ending by start", s.ReverseFindString(u"abc", 4), 0},
      {"ReverseFindString too long", s.ReverseFindString(u"abcabca", 9), 6},
      {"FindOneOf", s.FindOneOf(u"xc", 0), 2},
      {"FindOneOf empty set", s.FindOneOf(u"", 0), 6},
      {"ReverseFindOneOf", s.ReverseFindOneOf(u"ab", 100), 4},
      {"ReverseFindOneOf start 0", s.ReverseFindOneOf(u"a", 0), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(StringSearch, FindDispatchesAndRefusesOtherModes) {
  const tWString s(u"x=1;y=2");
  uint32_t position = 77;
  // The last three arguments are start, direction and mode. Direction 0 searches forward and 1
  // backward; mode 0 looks for the whole string and 1 for one of its characters. In this text ';'
  // is at 3 and '=' at 1 and 5, so the search for ";=" stops at 1.
  EXPECT_TRUE(s.Find(u"y=", position, 0, 0, 0));
  EXPECT_EQ(position, 4u);
  EXPECT_TRUE(s.Find(u";=", position, 0, 0, 1));
  EXPECT_EQ(position, 1u);
  EXPECT_TRUE(s.Find(u"=", position, 100, 1, 0));
  EXPECT_EQ(position, 5u);
  EXPECT_FALSE(s.Find(u"q", position, 0, 0, 0));
  EXPECT_EQ(position, 7u);  // not found stores the length
  position = 77;
  // A refused direction or mode returns false like a failed search but leaves the position alone.
  // After false, the position is therefore the length only if both arguments were valid.
  EXPECT_FALSE(s.Find(u"=", position, 0, 2, 0));
  EXPECT_EQ(position, 77u);  // direction 2: untouched
  EXPECT_FALSE(s.Find(u"=", position, 0, 0, 2));
  EXPECT_EQ(position, 77u);
}

TEST(StringSearch, NarrowFindAndTokenize) {
  EXPECT_EQ(tString("a,b").Find(',', 0), 1u);
  // The search starts at 'b', behind the comma, and gives the length 3 for not found.
  EXPECT_EQ(tString("a,b").Find(',', 2), 3u);
  EXPECT_EQ(tString().Find('a', 0), 0u);

  struct Case {
    const char* text;
    std::vector<std::string> fields;
  };
  // Separators are not merged: one more field than separators comes out. A trailing comma yields a
  // last empty field, and empty text yields one empty field rather than none.
  const Case cases[] = {
      {"a,b", {"a", "b"}},
      {"a,", {"a", ""}},
      {"", {""}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    const tString s(c.text);
    std::vector<std::string> fields;
    // Tokenize keeps its place in this variable between calls, so it starts at 0 and is not
    // touched inside the loop.
    uint32_t position = 0;
    tString token;
    while (s.Tokenize(",", position, token)) {
      fields.push_back(token.GetString());
      // Stops the test if Tokenize fails to reach its end, which would otherwise loop forever.
      ASSERT_LT(fields.size(), 10u);
    }
    EXPECT_EQ(fields, c.fields) << c.text;
  }
}

TEST(StringStrip, KindsAndModes) {
  struct Case {
    const char16_t* text;
    int kind;
    const char16_t* what;
    int mode;
    const char* expected;
  };
  // Kind 0 strips the start, 1 the end, 2 both, 3 reduces repeats to one, and 4 removes each
  // occurrence. Mode 0 takes the pattern as a whole string, mode 1 as a set of characters. With
  // kind 3 and a set, just repeats of the same character shrink: "aabbaa" becomes "aba", not "a".
  // An unknown kind or mode, or an empty pattern, returns the text unchanged.
  const Case cases[] = {
      {u"  a b  ", 2, u" ", 1, "a b"},
      {u"a   b", 3, u" ", 1, "a b"},
      {u"1,234,567", 4, u",", 1, "1234567"},
      {u"ababx", 0, u"ab", 0, "x"},
      {u"xabab", 1, u"ab", 0, "x"},
      {u"abxab", 2, u"ab", 0, "x"},
      {u"xababababy", 3, u"ab", 0, "xaby"},
      {u"a-b-c", 4, u"-", 0, "abc"},
      {u"xx..yy", 0, u"x.", 1, "yy"},
      {u"xx..yy", 1, u"y.", 1, "xx"},
      {u"aabbaa", 3, u"ab", 1, "aba"},
      {u"abc", 5, u"a", 1, "abc"},  // kind above 4
      {u"abc", 0, u"a", 2, "abc"},  // unknown mode
      {u"abc", 0, u"", 1, "abc"},   // empty what
      {u"", 4, u"a", 1, ""},
      {u"aaa", 0, u"a", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(tWString(c.text).Strip(c.kind, c.what, c.mode)), c.expected)
        << TextOf(tWString(c.text)) << " kind " << c.kind << " mode " << c.mode;
  }
  EXPECT_EQ(TextOf(tWString(u"--x--").Strip(2, u'-', 1)), "x");
}

TEST(StringReplace, ReplacementsAreNotRescanned) {
  struct Case {
    const char16_t* text;
    const char16_t* what;
    const char16_t* with;
    const char* all;
    const char* first;
  };
  // In "aaaa" the matches are at 0 and 2 and each becomes "a", giving "aa"; scanning the result
  // again would shrink it to "a". With "." replaced by "..", a rescan would find new matches
  // without end. An empty pattern matches nothing.
  const Case cases[] = {
      {u"aaaa", u"aa", u"a", "aa", "aaa"},
      {u"a.b.c", u".", u"..", "a..b..c", "a..b.c"},
      {u"abc", u"", u"x", "abc", "abc"},
      {u"abc", u"z", u"x", "abc", "abc"},
      {u"1,5", u",", u".", "1.5", "1.5"},
  };
  for (const Case& c : cases) {
    const tWString text(c.text);
    EXPECT_EQ(TextOf(text.ReplaceAll(c.what, c.with)), c.all);
    EXPECT_EQ(TextOf(text.ReplaceFirst(c.what, c.with)), c.first);
  }
  EXPECT_EQ(TextOf(tWString(u"1,5").ReplaceAll(u",", u'.')), "1.5");
}

TEST(StringCharacters, AsciiDigitsOnly) {
  EXPECT_TRUE(IsAsciiDigit(u'0'));
  EXPECT_TRUE(IsAsciiDigit(u'9'));
  EXPECT_FALSE(IsAsciiDigit(u'a'));
  // A digit by Unicode but not in the range '0' to '9'. Code that subtracts '0' from an accepted
  // character can rely on a result from 0 to 9.
  EXPECT_FALSE(IsAsciiDigit(0x0660));  // ARABIC-INDIC DIGIT ZERO
}

TEST(StringArray, GrowsBySixteenAndOwnsCopies) {
  tWStringArray array;
  EXPECT_EQ(array.GetCount(), 0u);
  EXPECT_EQ(array.GetCapacity(), 0u);
  tWString first(u"one");
  array.Add(first);
  // Growth gives the needed count plus 16: 1 + 16 = 17 now, and 18 + 16 = 34 when the eighteenth
  // string arrives below.
  EXPECT_EQ(array.GetCapacity(), 17u);
  first = tWString(u"changed");
  EXPECT_EQ(TextOf(*array.GetAt(0)), "one");
  // Three characters and the terminator: the element is a copy with exact capacity, which is why
  // changing the source above did not reach it.
  EXPECT_EQ(array.GetAt(0)->GetCapacity(), 4u);
  for (int i = 0; i < 17; ++i) array.Add(tWString(u"x"));
  EXPECT_EQ(array.GetCount(), 18u);
  EXPECT_EQ(array.GetCapacity(), 34u);
  // A request below the capacity does not shrink the array, whereas RemoveAll brings the capacity
  // back to 0.
  array.Reserve(10);
  EXPECT_EQ(array.GetCapacity(), 34u);
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0u);
  EXPECT_EQ(array.GetCapacity(), 0u);
}

}  // namespace
