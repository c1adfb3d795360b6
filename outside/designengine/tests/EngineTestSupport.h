#pragma once
// A fixture that works in a context of its own, and small helpers for the engine's C calls.

#include <gtest/gtest.h>

#include <vector>

#include "outside/designengine/DesignEngine.h"

namespace marvek::designengine::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GM_ContextCreate(&m_context), 0); }
  void TearDown() override { GM_ContextDestroy(m_context); }

  // A layer of that name; fails the test when it cannot be made.
  static int MakeLayer(const char* name) {
    int layer = -1;
    EXPECT_EQ(GM_NewLayer(28, 17, 0, 1, 0, 1, 0, name, &layer), 0) << name;
    return layer;
  }
  static int MakePoint(int layer, double x, double y, double z, int code = 0) {
    int record = 0;
    EXPECT_EQ(GM_NewPtRec(x, y, z, layer, code, 0, &record, nullptr), 0);
    return record;
  }
  static int MakeVertical(const std::vector<double>& pairs) {
    int record = 0;
    EXPECT_EQ(GM_NewPlineRec(0, 1, static_cast<int>(pairs.size() / 2), pairs.data(), &record), 0);
    return record;
  }
  static int MakeNamedVertical(const char* name, const std::vector<double>& pairs) {
    const int record = MakeVertical(pairs);
    EXPECT_EQ(GM_PutRecName(record, 81, name), 0);
    return record;
  }

  int m_context = -1;
};

}  // namespace marvek::designengine::testing
