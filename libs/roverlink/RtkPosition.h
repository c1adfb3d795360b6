#pragma once
// The GNSS position record that the receiver library fills and the field program keeps as part
// of its current position, with one layout on both sides (624 bytes, 8-aligned).
//
// Its fields belong to the receiver library; until it declares them the record is an opaque
// block of the right size, copied byte for byte.

#include <cstdint>

struct alignas(8) RTK_POSITION {
  std::uint8_t abData[624];
};
static_assert(sizeof(RTK_POSITION) == 624 && alignof(RTK_POSITION) == 8);
