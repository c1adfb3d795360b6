#pragma once
// Shapes and templates for tests and benchmarks, made through the engine's calls: a shape of
// points in its hinge's frame (the first at the hinge, x outward, y up), linked into a template's
// slots.

#include <cstdint>
#include <cstring>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"

namespace marvek::designengine::testing {

struct ShapePoint {
  double x, y;
  const char* label;
};

// The 304-byte segment record of a line from (sx, sy) to (ex, ey).
inline std::vector<unsigned char> LineSegmentRecord(double sx, double sy, double ex, double ey) {
  std::vector<unsigned char> record(304, 0);
  const std::int32_t ints[] = {1, 2};
  std::memcpy(&record[4], &ints[0], 4);
  std::memcpy(&record[8], &ints[1], 4);
  std::memcpy(&record[56], &sx, 8);
  std::memcpy(&record[64], &sy, 8);
  std::memcpy(&record[104], &ex, 8);
  std::memcpy(&record[112], &ey, 8);
  return record;
}

// A shape of the points in the group (type 0 road surface, 1 cut, 2 fill, 3 placed tie); its
// number, -1 when the engine refused it.
inline int MakeShape(int group, int type, const std::vector<ShapePoint>& points, const char* name) {
  int polyline = 0, shape = -1, error = -1;
  if (GM_NewSarnic(&polyline) != 0) return -1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto record = LineSegmentRecord(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (SRNC_InsertSegmentSarnic(polyline, static_cast<int>(i == 1 ? 0 : i), record.data(), points[i].label, 0) !=
        static_cast<int>(i + 1)) {
      GM_DeleteSarnic(polyline);
      return -1;
    }
  }
  const int result =
      GM_SaveShape(0.0, group, polyline, 0, 0, type, -1, -1, -1, type != 0, 1, 0, 1, name, &shape, &error);
  GM_DeleteSarnic(polyline);
  return result == 0 && error == 0 ? shape : -1;
}

// Puts a shape of the group into a template's slot (side 0 left, 1 right; slot 0 the road
// surface, 1 and 2 ties).
inline int LinkShape(int road, int roadway, int templateIndex, int side, int slot, int group, int shape) {
  return GM_SaveShapeinTemplate(0, 0, 0, road, roadway, 0, templateIndex, side, slot, group, shape, 0, 0, -1, -1, -1, 0,
                                0, 0, 0, 0, 0, 0, 0, 4, nullptr);
}

// A template at `station` of the roadway with the road shapes of both sides, a cut tie on the
// right (slot 1) and a fill tie on the left (slot 2) when given (-1: none); its index.
inline int MakeTemplate(int road, int roadway, int group, double station, int left, int right, int cut, int fill,
                        const char* name = "T") {
  int index = -1;
  if (GM_SaveTemplate(station, road, roadway, 0, 1, name, &index, nullptr) != 0) return -1;
  LinkShape(road, roadway, index, 0, 0, group, left);
  LinkShape(road, roadway, index, 1, 0, group, right);
  if (cut >= 0) LinkShape(road, roadway, index, 1, 1, group, cut);
  if (fill >= 0) LinkShape(road, roadway, index, 0, 2, group, fill);
  return index;
}

}  // namespace marvek::designengine::testing
