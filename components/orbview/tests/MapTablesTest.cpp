// The shipped map tables: well formed, rings counter-clockwise seen from outside, the state
// borders inside the United States, and a library that lets out only the tables' interface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "components/orbview/data/MapTables.h"
#include "components/orbview/map/ShapeTable.h"
#include "platform/testing/ExportedNames.h"
#include "platform/testing/TestSupport.h"

namespace marvek::orbview {
namespace {

// Each table is read twice: once by index over its raw values, once through ShapeTable, so the
// reader's visits can be checked against the table's own leading count. The polygons flag selects
// the least vertex count, the walk to use and whether SignedArea judges the winding. The other
// tests turn state border vertices into degrees, compare the table source with its recorded
// checksum, and compare the library's exported names with a fixed set.
struct NamedTable {
  const char* name;
  map::Table table;
  bool polygons;
};

std::vector<NamedTable> Tables() {
  return {{"LandPolygons", map::LandPolygons(), true},
          {"WaterPolygons", map::WaterPolygons(), true},
          {"NationalBorders", map::NationalBorders(), false},
          {"StateBorders", map::StateBorders(), false},
          {"Rivers", map::Rivers(), false}};
}

UnitVector Normalised(UnitVector v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

double Dot(const UnitVector& a, const UnitVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The signed area of a ring summed as triangles from its centroid: positive when the area on the
// ring's left is under half the sphere.
double SignedArea(const ShapeRecord& ring) {
  UnitVector c;
  for (int k = 0; k < ring.count; ++k) {
    const UnitVector v = ring.Vertex(k);
    c = {c.x + v.x, c.y + v.y, c.z + v.z};
  }
  // Only the direction of the sum matters, so it is not divided by the count. Vertices summing to
  // zero would give NaN, which fails the caller's greater-than check.
  c = Normalised(c);
  double total = 0.0;
  for (int k = 0; k < ring.count; ++k) {
    // The modulo closes the ring: with three vertices, k = 2 pairs vertex 2 with vertex 0.
    const UnitVector a = Normalised(ring.Vertex(k)), b = Normalised(ring.Vertex((k + 1) % ring.count));
    const UnitVector cross{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    // Twice this arctangent is the signed solid angle of the triangle c, a, b. For c = (0, 0, 1),
    // a = (1, 0, 0), b = (0, 1, 0) it is 2 * atan2(1, 1) = pi / 2, an eighth of the sphere;
    // swapping a and b negates it. atan2 stays right when the denominator is negative.
    total += 2.0 * std::atan2(Dot(c, cross), 1.0 + Dot(c, a) + Dot(a, b) + Dot(b, c));
  }
  return total;
}

TEST(OrbviewMapTables, WellFormed) {
  for (const NamedTable& t : Tables()) {
    SCOPED_TRACE(t.name);
    ASSERT_GT(t.table.count, 0u);
    EXPECT_EQ(t.table.count % 4, 0u);
    const std::int16_t* v = t.table.values;
    // Every record within the table, and only padding zeros after the last.
    std::size_t at = 1;
    int shapes = 0;
    for (; shapes < v[0]; ++shapes) {
      ASSERT_LT(at, t.table.count);
      const int n = v[at];
      // Must precede the cast below, where a negative count would become a huge unsigned step.
      ASSERT_GE(n, t.polygons ? 3 : 2);
      // A record is its count followed by three values per vertex: a ring of three moves at from 1
      // to 11. Ending exactly at the table's end is allowed.
      at += 1 + 3 * static_cast<std::size_t>(n);
      ASSERT_LE(at, t.table.count);
    }
    EXPECT_GT(shapes, 100);
    // The subtraction cannot wrap, since at never passes the count here. One triangle uses 11
    // values, so a table of 12 leaves 1.
    EXPECT_LT(t.table.count - at, 4u);
    for (; at < t.table.count; ++at) EXPECT_EQ(v[at], 0);

    int visited = 0;
    const auto check = [&](const ShapeRecord& r) {
      ++visited;
      for (int k = 0; k < r.count; ++k) {
        const std::int16_t* p = r.vertices + 3 * k;
        // Doubles keep a bad table from overflowing int: three components of 30000 would sum to
        // 2.7e9.
        const double length = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
        EXPECT_GE(length, 29998.0);
        EXPECT_LE(length, 30001.0);
      }
      if (t.polygons) {
        EXPECT_GT(SignedArea(r), 0.0) << "ring " << visited << " runs clockwise";
      }
    };
    const ShapeTable table(t.table.values, t.table.count);
    if (t.polygons)
      table.ForEachPolygon(check);
    else
      table.ForEachPolyline(check);
    // ShapeTable stops quietly at a malformed record, so a short walk shows up only in this count.
    EXPECT_EQ(visited, v[0]);
  }
}

TEST(OrbviewMapTables, StateBordersLieInTheUnitedStates) {
  const map::Table t = map::StateBorders();
  const ShapeTable table(t.values, t.count);
  table.ForEachPolyline([&](const ShapeRecord& r) {
    for (int k = 0; k < r.count; ++k) {
      const UnitVector p = r.Vertex(k);
      // y points to the north pole and z to (0, 0). Using hypot and atan2 means the rounded vertex
      // need not have length exactly 1.
      const double lat = std::atan2(p.y, std::hypot(p.x, p.z)) * 180.0 / std::numbers::pi;
      const double lon = std::atan2(p.x, p.z) * 180.0 / std::numbers::pi;
      // Degrees, west negative. Each vertex must fall in one of the two boxes; a point in Hawaii,
      // near 21 N 157 W, would fail both.
      const bool contiguous = lat > 24.5 && lat < 49.5 && lon > -125.0 && lon < -66.5;
      const bool alaska = lat > 51.0 && lat < 72.0 && lon > -170.0 && lon < -129.0;
      EXPECT_TRUE(contiguous || alaska) << lat << ", " << lon;
    }
  });
}

TEST(OrbviewMapTables, SourceIsWhatTheScriptWrote) {
  // The tables are data written by scripts/orbview_map_tables.py, never edited by hand: the
  // checksum the script recorded beside itself still matches.
  const auto root = marvek::testing::SourceDir();
  const std::string recorded = marvek::testing::ReadFile(root / "scripts/orbview_map_tables.sha256");
  // A SHA-256 digest is 64 hex digits. sha256sum prints the file name after it, so both sides are
  // cut to the digest.
  ASSERT_GE(recorded.size(), 64u);
  int status = -1;
  const std::string actual = marvek::testing::RunCommand(
      "sha256sum '" + (root / "components/orbview/data/MapTables.cpp").string() + "'", status);
  ASSERT_EQ(status, 0) << actual;
  EXPECT_EQ(actual.substr(0, 64), recorded.substr(0, 64));
}

TEST(OrbviewMapTables, LibraryExportsOnlyTheTables) {
  std::set<std::string> names;
  std::string why;
  ASSERT_TRUE(marvek::testing::ReadExportedNames(MARVEK_ORBVIEW_MAP_LIBRARY, names, why)) << why;
  // Mangled names carry the namespaces, each name's length and the parameters (v for none). Set
  // equality fails on a missing name as well as an extra one, so a new table function has to be
  // listed here.
  const std::set<std::string> expected = {
      "MarvekFileVersion", "_ZN6marvek7orbview3map12LandPolygonsEv", "_ZN6marvek7orbview3map13WaterPolygonsEv",
      "_ZN6marvek7orbview3map15NationalBordersEv", "_ZN6marvek7orbview3map12StateBordersEv",
      "_ZN6marvek7orbview3map6RiversEv"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace marvek::orbview
