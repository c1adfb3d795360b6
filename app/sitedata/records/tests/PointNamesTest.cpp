#include <gtest/gtest.h>

#include "app/sitedata/records/PointNames.h"
#include "platform/core/CString.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(PointNames, ValidNamesLooseAndStrict) {
  struct Case {
    const char16_t* name;
    bool loose;
    bool strict;
  };
  const Case cases[] = {
      {u"", false, false},
      {u"A", true, true},
      {u"A B", true, true},
      {u"1~2", true, false},
      {u"P,1", false, false},
      {u"P:1", false, false},
      {u"!#%&+-.=@_", true, true},
      {u"\u00e9t\u00e9", true, true},  // letters beyond ASCII
      {u"123456789012345", true, true},
      {u"1234567890123456", true, false},
      {u"12345678901234567", false, false},
      {u"tab\there", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidPointName(c.name, false), c.loose) << CString(c.name);
    EXPECT_EQ(IsValidPointName(c.name, true), c.strict) << CString(c.name);
  }
  EXPECT_FALSE(IsValidPointName(nullptr, false));
}

TEST(PointNames, NaturalOrder) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case cases[] = {
      {u"P7", u"p007", 0},      // leading zeros and case
      {u"P9", u"P10", -1},      // digit runs by value
      {u"A", u"a1", -1},        // the name that ends first is smaller
      {u"a", u"A", 0},
      {u"B2", u"b10", -1},
      {u"10", u"9", 1},
      {u"1a", u"1B", -1},
      {u"2", u"10", -1},
      {u"10", u"A", -1},        // a digit against a letter compares as characters
      {u"X1Y2", u"x1y10", -1},
      {u"00", u"0", 0},
      {u"", u"", 0},
      {u"", u"A", -1},
      // Runs longer than 18 digits saturate at the largest 64-bit value, as _wcstoi64 reads them.
      {u"9223372036854775807", u"9223372036854775808", 0},
      {u"99999999999999999999", u"9223372036854775807", 0},
      {u"9223372036854775806", u"99999999999999999999", -1},
      {u"P0000000000000000000001", u"P1", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareNamesNatural(c.a, c.b)), c.expected) << CString(c.a) << " vs " << CString(c.b);
    EXPECT_EQ(Sign(CompareNamesNatural(c.b, c.a)), -c.expected) << CString(c.b) << " vs " << CString(c.a);
  }
}

}  // namespace
