// A host program that defines a function of a platform name itself (GetTickCount) and loads a
// library of ours: the library still reads the platform's tick count, not the host's.

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TestSupport.h"

namespace {

TEST(PlatformNamesTest, AHostsOwnGetTickCountDoesNotReplaceThePlatforms) {
  int status = -1;
  const std::string out = marvek::testing::RunCommand(
      std::string("'") + MARVEK_TEST_INTERPOSING_HOST + "' '" + MARVEK_TEST_TICK_PROBE + "'", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "5000\n");  // the platform's test clock; the host's function answers 12648430
}

}  // namespace
