// The slot of every transformer method callers reach by position: slot n counts
// QueryInterface, AddRef and Release as 0 to 2.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "outside/transformer/Transformer.h"

namespace {

using namespace marvek::transformer;

// The table position of a virtual method, from the representation of a pointer to it on this
// platform's C++ ABI: the offset into the table of functions, plus one.
template <class Method>
std::size_t SlotOf(Method method) {
  static_assert(sizeof(Method) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t representation[2];
  std::memcpy(representation, &method, sizeof representation);
  return (representation[0] - 1) / sizeof(void*);
}

TEST(TransformerSlotTest, MethodsSitWhereCallersCallThem) {
  struct Case {
    const char* what;
    std::size_t slot;
    std::size_t expected;
  } cases[] = {
      {"load", SlotOf(&ICoordinateTransformer::Load), 3},
      {"convert", SlotOf(&ICoordinateTransformer::Convert), 4},
      {"set up", SlotOf(&ICoordinateTransformer::SetUp), 5},
      {"combined scale factor", SlotOf(&ICoordinateTransformer::CombinedScaleFactor), 6},
      {"attach", SlotOf(&IGeometryAttach::Attach), 3},
      {"measure", SlotOf(&IGeometryMeasure::MeasureBetween), 3},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.what;
}

}  // namespace
