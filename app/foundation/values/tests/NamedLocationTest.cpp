/*
 * Checks a point that carries a name and a code: its default state, that a copy is independent,
 * and clearing.
 */
#include "app/foundation/values/NamedLocation.h"

#include <gtest/gtest.h>

namespace {

TEST(NamedLocation, DefaultCopyAndClear) {
  const NamedLocation d;
  EXPECT_EQ(d.location.x, 0.0);
  EXPECT_EQ(d.location.y, 0.0);
  EXPECT_EQ(d.location.z, kNullValue);
  EXPECT_TRUE(d.name.IsEmpty());
  EXPECT_TRUE(d.code.IsEmpty());

  NamedLocation p(CLocation(1, 2, 3), CString(u"CP12"), CString(u"FENCE"));
  NamedLocation copy = p;
  EXPECT_EQ(copy.location.z, 3.0);
  EXPECT_TRUE(copy.name == CString(u"CP12"));
  EXPECT_TRUE(copy.code == CString(u"FENCE"));

  // Clearing differs from default construction: x and y become null, so the location is invalid,
  // while a new one sits at 0, 0.
  p.Clear();
  EXPECT_FALSE(p.location.IsValid());
  EXPECT_EQ(p.location.x, kNullValue);
  EXPECT_EQ(p.location.z, kNullValue);
  EXPECT_TRUE(p.name.IsEmpty());
  EXPECT_TRUE(p.code.IsEmpty());
  EXPECT_TRUE(copy.name == CString(u"CP12"));  // the copy is its own value
}

}  // namespace
