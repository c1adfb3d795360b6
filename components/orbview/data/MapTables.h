#pragma once
// The globe's five map layers, compiled into liborbviewmap.so as constant tables of signed 16-bit
// values in the layout that components/orbview/map/ShapeTable.h reads. The data is LGPL-3 (see
// README in this folder): it lives in a library of its own, which a user may replace by another
// with the same interface.

#include <cstddef>
#include <cstdint>

#define ORBVIEW_MAP_API __attribute__((visibility("default")))

namespace marvek::orbview::map {

struct Table {
  const std::int16_t* values;
  std::size_t count;  // values, padding included (a multiple of four)
};

ORBVIEW_MAP_API Table LandPolygons();     // continents and islands (rings)
ORBVIEW_MAP_API Table WaterPolygons();    // large lakes and inland seas (rings)
ORBVIEW_MAP_API Table NationalBorders();  // borders between countries (lines)
ORBVIEW_MAP_API Table StateBorders();     // borders between the states of the United States (lines)
ORBVIEW_MAP_API Table Rivers();           // major rivers (lines)

}  // namespace marvek::orbview::map
