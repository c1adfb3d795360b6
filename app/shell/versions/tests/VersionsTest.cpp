// Version texts compared as the firmware checks compare them, and the minimum version table.

#include "app/shell/versions/Versions.h"

#include <gtest/gtest.h>

namespace marvek::shell::testing {
namespace {

// The result is 0 when the first version is higher, 1 when the two count as equal and 2 when the
// first is lower. Parts compare as numbers, so 4.5 equals 4.05. A further part counts only on the
// second side: 4.05 against 4.05.1 gives 2, the reverse gives 1.
TEST(Versions, CompareVersionsByParts) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int result;
  } cases[] = {
      {u"4.05", u"4.05", 1},       {u"4.5", u"4.05", 1},         {u"4.11", u"4.05", 0},
      {u"4.05", u"4.05.1", 2},     {u"4.05.1", u"4.05", 1},      {u"R10.3", u"R11.0", 2},
      {u"437-03.09", u"437-03.08", 0}, {u"", u"4.05", 2},        {u"4.05", u"", 0},
      {u"0.95", u"1.0", 2},        {u"C8.1", u"C8.1", 1},        {u"418-06.03", u"418-06.04", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << CString(c.a).ToUtf8() << " against " << CString(c.b).ToUtf8();
}

TEST(Versions, MinimumVersionsByModel) {
  EXPECT_EQ(GetMinimumVersion(u"KVN612"), CString(u"4.11"));
  // The trailing space matters: "KRX " and "KRX" are two entries with different minimums, so names
  // must not be trimmed before the lookup.
  EXPECT_EQ(GetMinimumVersion(u"KRX "), CString(u"437-03.08"));
  EXPECT_EQ(GetMinimumVersion(u"KRX"), CString(u"463-03.08"));
  EXPECT_EQ(GetMinimumVersion(u"Nerix Survey"), CString(u"R11.0"));
  EXPECT_TRUE(GetMinimumVersion(u"Unknown").IsEmpty());
  EXPECT_TRUE(GetMinimumVersion(u"No such model").IsEmpty());
}

}  // namespace
}  // namespace marvek::shell::testing
