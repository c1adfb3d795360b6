// The shape-table reader on small tables of its own, well formed and malformed.
#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "components/orbview/map/ShapeTable.h"

namespace marvek::orbview {
namespace {

// What a walk saw: per shape its vertex count and first stored x.
std::vector<std::pair<int, int>> Walk(const std::vector<std::int16_t>& values, bool polylines) {
  std::vector<std::pair<int, int>> seen;
  const ShapeTable table(values.data(), values.size());
  // Records the raw stored value, not the scaled Vertex(k), so expectations can use the table's
  // own numbers. Reading vertices[0] relies on the walk never visiting a record without vertices.
  const auto visit = [&](const ShapeRecord& r) { seen.emplace_back(r.count, r.vertices[0]); };
  if (polylines)
    table.ForEachPolyline(visit);
  else
    table.ForEachPolygon(visit);
  return seen;
}

using Seen = std::vector<std::pair<int, int>>;

// Malformed input is expected to end the walk quietly, keeping the shapes already seen. Polygon
// cases with two vertices are still visited: the reader does not enforce a ring's minimum of
// three.
TEST(OrbviewShapeTable, ReadsRecordsAndStopsAtMalformedOnes) {
  // In the single-vertex case the count 1 at index 1 is stepped over with its three coordinates,
  // so the next record starts at index 5. The skipped record still uses up one of the three
  // announced, and two shapes are seen.
  struct Case {
    const char* what;
    std::vector<std::int16_t> values;
    bool polylines;
    Seen expected;
  } const cases[] = {
      {"empty count", {0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, {}},
      {"negative count", {-2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, {}},
      {"no values", {}, false, {}},
      {"two rings", {2, 3, 10, 0, 0, 11, 0, 0, 12, 0, 0, 3, 20, 0, 0, 21, 0, 0, 22, 0, 0, 0}, false,
       {{3, 10}, {3, 20}}},
      {"only the count governs: padding unread", {1, 3, 10, 0, 0, 11, 0, 0, 12, 0, 0, 3, 7}, false, {{3, 10}}},
      {"negative vertex count ends the table", {2, -1, 3, 10, 0, 0, 11, 0, 0, 12, 0, 0}, false, {}},
      {"count past the end ends the table", {2, 2, 10, 0, 0, 11, 0, 0, 5, 30, 0, 0}, false, {{2, 10}}},
      {"record count past the values", {5, 2, 10, 0, 0, 11, 0, 0}, false, {{2, 10}}},
      {"single vertex skipped by four values", {3, 1, 99, 0, 0, 2, 40, 0, 0, 41, 0, 0, 2, 50, 0, 0, 51, 0, 0},
       true, {{2, 40}, {2, 50}}},
      {"no vertices take one value", {2, 0, 2, 60, 0, 0, 61, 0, 0}, true, {{2, 60}}},
      {"polyline count past the end", {2, 2, 40, 0, 0, 41, 0, 0, 3, 1, 1}, true, {{2, 40}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.values, c.polylines), c.expected) << c.what;
}

TEST(OrbviewShapeTable, StoredVerticesAreUnitVectorsTimes30000) {
  const std::vector<std::int16_t> values = {1, 3, 0, 30000, 0, 0, 0, 30000, 30000, 0, 0};
  std::vector<UnitVector> vertices;
  // The temporary ShapeTable lives until the end of this statement, which covers the whole walk;
  // the vertices are copied out for use afterwards.
  ShapeTable(values.data(), values.size()).ForEachPolygon([&](const ShapeRecord& r) {
    for (int k = 0; k < r.count; ++k) vertices.push_back(r.Vertex(k));
  });
  // Fatal, because the lines below index all three vertices.
  ASSERT_EQ(vertices.size(), 3u);
  // Seen from above (0, 0): the north pole at the top of the rim, (0, 0) in the middle, (0, 90 E)
  // at the right of the rim.
  const ViewState v = ViewState::Build(100, 100, 0.0, 0.0, 1.0);
  // Shared by the checks below: each latLon call overwrites both, so expectations must directly
  // follow their own call.
  double lat = 0.0, lon = 0.0;
  const auto latLon = [&](const UnitVector& p) {
    lat = std::atan2(p.y, std::hypot(p.x, p.z));
    lon = std::atan2(p.x, p.z);
  };
  latLon(vertices[0]);
  // Longitude is not checked here, as it has no meaning at the pole, where x and z are both 0.
  EXPECT_DOUBLE_EQ(lat, std::numbers::pi / 2);
  latLon(vertices[1]);
  EXPECT_DOUBLE_EQ(lat, 0.0);
  EXPECT_DOUBLE_EQ(lon, 0.0);
  latLon(vertices[2]);
  EXPECT_DOUBLE_EQ(lat, 0.0);
  EXPECT_DOUBLE_EQ(lon, std::numbers::pi / 2);
  // Depth is 1 at the centre of the view and 0 on the rim.
  EXPECT_DOUBLE_EQ(GeoToView(v, vertices[1]).d, 1.0);
  // Exact comparison: scaling is a single multiplication by kVertexScale, with no normalising
  // afterwards.
  EXPECT_EQ(vertices[0].y, 30000 * kVertexScale);
}

}  // namespace
}  // namespace marvek::orbview
