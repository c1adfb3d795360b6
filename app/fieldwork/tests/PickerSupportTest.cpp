// The busy counter of a scope and the value that may be unset.

#include "app/fieldwork/PickerSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marvek::fieldwork {
namespace {

TEST(PickerSupportTest, TheCounterIsLoweredOnEveryWayOutOfTheScope) {
  int busy = 0;
  {
    ScopedCounterRelease outer(busy);
    ScopedCounterRelease inner(busy);
    EXPECT_EQ(busy, 2);
  }
  EXPECT_EQ(busy, 0);
  try {
    ScopedCounterRelease raised(busy);
    throw std::runtime_error("left early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(busy, 0);
}

TEST(PickerSupportTest, TheNullValueLeavesTheValueUnset) {
  OptionalValue value;
  EXPECT_FALSE(value.IsSet());
  value.Set(0.0);
  EXPECT_TRUE(value.IsSet());
  EXPECT_DOUBLE_EQ(value.Get(), 0.0);
  value.Set(kNullValue);
  EXPECT_FALSE(value.IsSet());
}

}  // namespace
}  // namespace marvek::fieldwork
