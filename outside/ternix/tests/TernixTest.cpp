/*
 * Checks that the angle is second minus first, brought into 0 up to but excluding 360 degrees: 100
 * to 10 gives 270.
 */
#include <gtest/gtest.h>

#include "outside/ternix/Ternix.h"

namespace {

TEST(Ternix, AngleBetweenAzimuthsIsClockwiseFromTheFirst) {
  struct Case {
    double first, second, expected;
  } cases[] = {{10, 100, 90}, {100, 10, 270}, {350, 10, 20}, {42, 42, 0}, {-30, 30, 60}, {0, 720, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(GEO_AngleBetweenAzimuths(0, &c.first, &c.second), c.expected) << c.first << " " << c.second;
}

}  // namespace
