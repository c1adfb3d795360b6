// A test program whose cases find what they need absent; the peer switch's test runs it with and
// without MARVEK_REQUIRE_PEERS and reads how each case ended.

#include <gtest/gtest.h>

#include "platform/testing/TestSupport.h"

namespace {

TEST(AbsentPeer, Program) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("marvek-absent-peer").empty(),
                      "marvek-absent-peer is not installed");
}

TEST(AbsentPeer, PythonModule) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("marvek_absent_module"),
                      "/usr/bin/python3 with marvek_absent_module is absent");
}

TEST(AbsentPeer, TestData) { MARVEK_REQUIRE_TESTDATA(); }

TEST(AbsentPeer, KernelDevice) { GTEST_SKIP() << "/dev/marvek-absent is not available"; }

}  // namespace
