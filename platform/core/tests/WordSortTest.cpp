#include "platform/core/WordSort.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char16_t* a;
  const char16_t* b;
  int withCase;    // lstrcmpW
  int withoutCase; // lstrcmpiW
};

TEST(WordSort, OrderOfTextsForPeople) {
  const Case cases[] = {
      {u"abc", u"ABD", -1, -1},        // case does not count first
      {u"a", u"A", -1, 0},             // then lower case first
      {u"A", u"b", -1, -1},
      {u"Ramp B", u"ramp a", 1, 1},
      {u"coop", u"co-op", -1, -1},     // the hyphen is passed over, then counts
      {u"co-op", u"coopa", -1, -1},
      {u"it's", u"its", 1, 1},
      {u"_x", u"1", -1, -1},           // symbols, then digits, then letters
      {u"9", u"a", -1, -1},
      {u"Road 10", u"Road 9", -1, -1}, // digit by digit
      {u"Road", u"Road 1", -1, -1},
      {u"\u00e9", u"f", 1, 1},         // letters by code without their case
      {u"\u00c9", u"\u00e9", 1, 0},
      {u"same", u"same", 0, 0},
      {nullptr, u"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.withCase);
    EXPECT_EQ(lstrcmpW(c.b, c.a), -c.withCase);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.withoutCase);
    EXPECT_EQ(lstrcmpiW(c.b, c.a), -c.withoutCase);
  }
}

}  // namespace
