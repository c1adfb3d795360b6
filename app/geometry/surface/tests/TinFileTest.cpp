// The terrain-model file: the writer against files written byte by byte from the format's layout
// (scripts/make_tin_fixtures.py), the width rules, the reader's refusals and its bounds on damaged
// files, and the order of x and y under the "x is northing" setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Location.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/surface/Delaunay.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/CString.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

// Tab-separated text ids whose texts are the ids themselves, so a test can tell which message the
// reader raised by comparing short strings. Text 6779 also carries %s, which the reader fills with
// the path of the file.
constexpr char kTexts[] =
    "5778\t5778\n5779\t5779\n5780\t5780\n5781\t5781\n5783\t5783\n6779\t6779 %s\n";

// The fan of the fixture script: four triangles about O over a rectangle 40 wide and 10 high.
TinFileData Fan(double scale = 1.0, double raise = 0.0) {
  // Vertex 0 is the centre O and vertices 1 to 4 are the corners of the rectangle. The scale acts
  // on x and y alone and the raise on z alone, so coordinate and elevation widths can be pushed
  // past their limits independently.
  TinFileData s;
  for (CTriVertex v : {CTriVertex{20, 5, 105}, CTriVertex{0, 0, 100.5}, CTriVertex{40, 0, 101},
                       CTriVertex{40, 10, 102}, CTriVertex{0, 10, 103}}) {
    s.vertices.push_back({v.x * scale, v.y * scale, v.z + raise});
  }
  // Three corners, then three neighbours, zero-based, with -1 for a hull edge. Neighbour k lies
  // across the edge from corner k to the corner after it: in triangle 0 the edge 0-1 is shared
  // with triangle 3, the edge 1-4 is on the rectangle, and the edge 4-0 is shared with triangle 1.
  // Changing the corner order means reordering the neighbours with it.
  s.triangles = {{{0, 1, 4}, {3, -1, 1}}, {{0, 4, 3}, {0, -1, 2}}, {{0, 3, 2}, {1, -1, 3}}, {{0, 2, 1}, {2, -1, 0}}};
  // Each triangle has one edge on the rectangle, so the hull list names all four.
  s.hullTriangles = {0, 1, 2, 3};
  const auto& v = s.vertices;
  // The seed is the centroid of triangle 2, with that triangle's index as its third value.
  // Unscaled it is ((20 + 40 + 40) / 3, (5 + 10 + 0) / 3) = (33.33, 5).
  s.seeds = {{(v[0].x + v[3].x + v[2].x) / 3, (v[0].y + v[3].y + v[2].y) / 3, 2}};
  return s;
}

class TinFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = marvek::testing::MakeTempSubdir("tin");
    fixtures = folder / "fixtures";
    // The quotes keep paths with spaces in one argument. The script runs again for every test, so
    // a test may write into its own folder without touching another test's fixtures.
    const std::string command = "/usr/bin/python3 '" +
                                (marvek::testing::SourceDir() / "scripts" / "make_tin_fixtures.py").string() +
                                "' '" + fixtures.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // The messages recorded since the last app.Clear(), as UTF-8, for comparison with the ids in
  // kTexts.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : app.messages()) out.push_back(m.text.ToUtf8());
    return out;
  }

  fs::path Written(const TinFileSource& surface, TinCoordinateOrder order = TinCoordinateOrder::kYFirst,
                   const char* name = "written.gxr") {
    // A second call with the same name writes over the first file, so tests that keep a file give
    // it a name of its own. The check below is an EXPECT because gtest's ASSERT macros need a
    // function returning void.
    const fs::path path = folder / name;
    EXPECT_TRUE(WriteTinFile(path, surface, order));
    return path;
  }

  // Members are destroyed in reverse order, so the order here matters: the services are
  // uninstalled by the scoped object before the recorder they refer to goes away.
  marvek::testing::ScopedLanguageFile texts{kTexts};
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
  fs::path folder, fixtures;
};

// Reads a field at a byte offset. The copy is needed because header fields such as the 4-byte one
// at 109 are not aligned, and a cast pointer would be undefined behaviour. The offset is not
// checked, so the caller must know that the file is long enough.
template <typename T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The comparison of whole files proves the layout; the header checks after it say which field is
// off when it fails. The wide case is 400 by 100, so its larger half-extent is 200, and its
// elevations run from 200.5 to 205. Both exceed the 167.77 that a single can hold within the
// tolerance, hence 8 bytes for each.
TEST_F(TinFileTest, WriterGivesTheBytesOfTheLayout) {
  const struct {
    const char* fixture;
    TinFileData surface;
    TinCoordinateOrder order;
    int realWidth;
    int elevationWidth;
  } cases[] = {
      {"fan.gxr", Fan(), TinCoordinateOrder::kYFirst, 4, 4},
      {"fan-xfirst.gxr", Fan(), TinCoordinateOrder::kXFirst, 4, 4},
      {"fan-wide.gxr", Fan(10, 100), TinCoordinateOrder::kYFirst, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string written = ReadFile(Written(c.surface, c.order));
    const std::string expected = ReadFile(fixtures / c.fixture);
    // Without this, a fixture that could not be read might compare equal to an output that is
    // empty too.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(At<std::uint8_t>(written, 105), c.realWidth);
    EXPECT_EQ(At<std::uint8_t>(written, 106), c.elevationWidth);
    // The header's last field is the 2-byte record size at 147, so the header ends at 149. The
    // vertex section starts at the next multiple of 8, which is 152.
    EXPECT_EQ(At<std::uint32_t>(written, 109), 152u);
    // These are the offsets of the triangle, hull and seed sections, each kept as the first field
    // of a 10-byte group: offset (4), record count (4), record size (2).
    for (std::size_t at : {119u, 129u, 139u}) EXPECT_EQ(At<std::uint32_t>(written, at) % 8, 0u) << at;
    // The seed section ends the file, unpadded.
    EXPECT_EQ(written.size(), At<std::uint32_t>(written, 139) + At<std::uint16_t>(written, 147));
  }
}

TEST_F(TinFileTest, ReadsTheFixtureRecordByRecord) {
  CTinFile tin;
  ASSERT_TRUE(tin.Load(fixtures / "fan.gxr", false));
  const TinFileHeader& h = tin.Header();
  EXPECT_EQ(h.version, 1);
  EXPECT_EQ(h.linearUnit, 1);
  // y first: the first pair describes y (0 .. 10), the second x (0 .. 40).
  EXPECT_EQ(h.centreFirst, 5);
  EXPECT_EQ(h.centreSecond, 20);
  EXPECT_EQ(h.maxFirst, 10);
  EXPECT_EQ(h.maxSecond, 40);
  EXPECT_EQ(h.vertices.count, 5);
  CLocation p;
  // Record indices are one-based in the reader, so this is vertex 3 of Fan(). Stored relative to
  // the centre (5, 20), C gives 10 - 5 = 5 first and 40 - 20 = 20 second, while the elevation
  // stays absolute.
  ASSERT_TRUE(tin.GetVertex(4, p));  // C (40, 10, 102), stored (y, x) relative to the centre
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(p.z, 102);
  int t[6];
  // Record 2 is Fan's triangle {0, 4, 3} with neighbours {0, -1, 2}. Real indices go up by one;
  // the hull mark does not.
  ASSERT_TRUE(tin.GetTriangle(2, t));
  EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{1, 5, 4, 1, -1, 3}));  // the 2-byte hull neighbour is -1
  int hull = 0;
  ASSERT_TRUE(tin.GetBoundaryTriangle(4, hull));
  EXPECT_EQ(hull, 4);
  int seedTriangle = 0;
  ASSERT_TRUE(tin.GetSeed(1, p, seedTriangle));
  EXPECT_EQ(seedTriangle, 3);
  // The seed's x, 100 / 3, is stored second and relative to the centre 20, which leaves about
  // 13.33.
  EXPECT_FLOAT_EQ(p.y, 100.0 / 3 - 20);
  // Indices outside 1 .. count.
  EXPECT_FALSE(tin.GetVertex(0, p));
  EXPECT_FALSE(tin.GetVertex(6, p));
  EXPECT_FALSE(tin.GetTriangle(5, t));
  EXPECT_FALSE(tin.GetBoundaryTriangle(5, hull));
  EXPECT_FALSE(tin.GetSeed(2, p, seedTriangle));
  EXPECT_TRUE(app.messages().empty());

  // A copy answers the same without the file.
  CTinFile copy;
  ASSERT_TRUE(copy.LoadFromCopy(tin));
  // With the source emptied, the answers below can only come from data the copy holds itself. The
  // emptied source is then also a file that cannot be copied, which the last check uses.
  tin.Clear();
  EXPECT_FALSE(tin.GetVertex(4, p));
  ASSERT_TRUE(copy.GetVertex(4, p));
  EXPECT_EQ(p.z, 102);
  EXPECT_EQ(copy.Header().maxSecond, 40);
  EXPECT_FALSE(CTinFile().LoadFromCopy(tin));
}

TEST_F(TinFileTest, RefusesWhatItCannotRead) {
  const struct {
    const char* fixture;
    std::string message;
  } cases[] = {
      {"version2.gxr", "5780"},
      {"short.gxr", "5779"},
      {"empty.gxr", "6779 " + marvek::PathToCString(fixtures / "empty.gxr").ToUtf8()},
      {"open-hull.gxr", "5781"},
      {"missing.gxr", ""},  // cannot be opened: no message
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The recorder outlives one pass of the loop, so a message from the previous case would
    // otherwise be counted here.
    app.Clear();
    CTinFile tin;
    EXPECT_FALSE(tin.Load(CString((fixtures / c.fixture).string()), false));
    // A refused file leaves the object unloaded, and the getters then answer false instead of
    // serving records from a partial load.
    EXPECT_FALSE(tin.IsLoaded());
    CLocation p;
    EXPECT_FALSE(tin.GetVertex(1, p));
    if (c.message.empty()) {
      EXPECT_TRUE(Texts().empty());
    } else {
      EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    }
  }
  // One triangle is not checked for a closed hull (its hull list would not pass the check).
  CTinFile single;
  EXPECT_TRUE(single.Load(fixtures / "single.gxr", false));
}

// One file is loaded both ways, so any difference comes from the swap flag. The exchange must
// cover vertices, seeds, centre and extents together: stored coordinates are relative to the
// centre, and a pair exchanged in only one place would add x to the centre of y. Elevations and
// triangle indices do not change.
TEST_F(TinFileTest, SwapExchangesCoordinatesAndExtents) {
  CTinFile plain, swapped;
  ASSERT_TRUE(plain.Load(fixtures / "fan.gxr", false));
  ASSERT_TRUE(swapped.Load(fixtures / "fan.gxr", true));
  EXPECT_TRUE(swapped.IsSwapped());
  for (int i = 1; i <= 5; ++i) {
    CLocation a, b;
    ASSERT_TRUE(plain.GetVertex(i, a));
    ASSERT_TRUE(swapped.GetVertex(i, b));
    EXPECT_EQ(a.x, b.y);
    EXPECT_EQ(a.y, b.x);
    EXPECT_EQ(a.z, b.z);
  }
  CLocation a, b;
  int ta = 0, tb = 0;
  ASSERT_TRUE(plain.GetSeed(1, a, ta));
  ASSERT_TRUE(swapped.GetSeed(1, b, tb));
  EXPECT_EQ(a.x, b.y);
  EXPECT_EQ(ta, tb);
  const TinFileHeader &p = plain.Header(), &s = swapped.Header();
  EXPECT_EQ(p.centreFirst, s.centreSecond);
  EXPECT_EQ(p.centreSecond, s.centreFirst);
  EXPECT_EQ(p.minFirst, s.minSecond);
  EXPECT_EQ(p.maxFirst, s.maxSecond);
  EXPECT_EQ(p.maxSecond, s.maxFirst);
}

// The largest signed 2-byte value is 32,767, so one vertex more needs 4 bytes. The triangle
// indices have their own width: the grids have 2 x 150 x 216 = 64,800 and 2 x 127 x 255 = 64,770
// triangles, so theirs is 4 in both cases.
TEST_F(TinFileTest, IndexWidthsFollowTheCounts) {
  // 151 x 217 = 32,767 vertices and 128 x 256 = 32,768.
  const struct {
    int columns, rows, vertexWidth;
  } cases[] = {{151, 217, 2}, {128, 256, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertexWidth);
    const TinFileData grid = tin_test::GridSurface({c.columns, c.rows, 1000, 2000, 0.5, 0.25, 50});
    CTinFile tin;
    ASSERT_TRUE(tin.Load(Written(grid), false));
    EXPECT_EQ(tin.Header().vertexIndexWidth, c.vertexWidth);
    EXPECT_EQ(tin.Header().triangleIndexWidth, 4);
    // The highest index is the one that would be damaged by a width that is too small, so the last
    // vertex and the last triangle are read back.
    const int last = c.columns * c.rows;
    CLocation p;
    ASSERT_TRUE(tin.GetVertex(last, p));
    EXPECT_FLOAT_EQ(p.z, grid.vertices.back().z);
    int t[6];
    ASSERT_TRUE(tin.GetTriangle(static_cast<int>(grid.triangles.size()), t));
    // The grid's indices are zero-based and the reader's one-based. The first corner of the last
    // triangle is the top right vertex, so the two edges that meet there, neighbours 0 and 2, are
    // the hull edges.
    EXPECT_EQ(t[0], grid.triangles.back().corner[0] + 1);
    EXPECT_EQ(t[0], last);
    EXPECT_EQ(t[3], -1);  // the last upper triangle lies on the right and top hull
    EXPECT_EQ(t[5], -1);
  }
}

// Coordinates are judged by their distance from the centre, so the origin (5000, 7000) does not
// make them wide. Elevations are stored as they are and judged by their absolute value, which is
// why -200 needs 8 bytes just as 200 does. The two widths are chosen independently.
TEST_F(TinFileTest, RealWidthsFollowTheTolerance) {
  // 0.00001 x 2^24 = 167.77216: a half-extent below it fits a single.
  const struct {
    double halfExtent;
    double elevation;
    int coordinateWidth;
    int elevationWidth;
  } cases[] = {
      {167.77, 100, 4, 4},
      {167.78, 100, 8, 4},
      {10, 200, 4, 8},
      {10, -200, 4, 8},
      {10, 167.77, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.halfExtent);
    SCOPED_TRACE(c.elevation);
    // Three columns spaced by the half-extent make the grid two half-extents wide in x, with the
    // middle column on the centre. In y it is only 1 high, so x decides the width.
    const TinFileData grid = tin_test::GridSurface({3, 2, 5000, 7000, c.halfExtent, 1, c.elevation, 0, 0});
    CTinFile tin;
    ASSERT_TRUE(tin.Load(Written(grid), false));
    EXPECT_EQ(tin.Header().coordinateWidth, c.coordinateWidth);
    EXPECT_EQ(tin.Header().elevationWidth, c.elevationWidth);
    CLocation p;
    ASSERT_TRUE(tin.GetVertex(3, p));  // (x0 + 2 half-extents, y0): x is stored second
    EXPECT_NEAR(p.y, c.halfExtent, 1e-4);
    EXPECT_NEAR(p.z, c.elevation, 1e-5);
  }
}

TEST_F(TinFileTest, AFailedWriteKeepsTheOldFile) {
  const fs::path path = Written(Fan(), TinCoordinateOrder::kYFirst, "kept.gxr");
  const std::string before = ReadFile(path);
  // The stages of a save that can fail: writing the data, flushing it to disk, and renaming the
  // finished file over the old one. The old file has to survive a failure in any of these, so the
  // new data may not reach its name before the rename.
  for (auto call : {marvek::FileOps::Call::kWrite, marvek::FileOps::Call::kSync, marvek::FileOps::Call::kRename}) {
    marvek::FaultInjectingFileOps faults;
    marvek::ScopedFileOps installed(faults);
    faults.FailNth(call, 1, ENOSPC);
    int error = 0;
    // The new surface differs from the kept one in size and widths, so even a partial replacement
    // would show in the comparison of bytes.
    EXPECT_FALSE(WriteTinFile(path, Fan(10, 100), TinCoordinateOrder::kYFirst, kTinDefaultTolerance,
                              kTinDefaultTolerance, &error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(ReadFile(path), before);
  }
  // The two entries are the fixtures folder and kept.gxr.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);  // no temporary left
}

// Damaged files: each is refused, or answers false where a record would leave the file. In
// sanitizer builds the spare bytes behind the file are poisoned, so a read into them fails the
// test.
TEST_F(TinFileTest, DamagedFilesAreRefusedOrBounded) {
  const std::string good = ReadFile(fixtures / "fan.gxr");
  ASSERT_FALSE(good.empty());
  // These helpers return a function that patches a copy of the good file later. The captures are
  // by value because the parameters are gone by the time the patch runs.
  const auto put8 = [](std::size_t at, std::uint8_t v) {
    return [=](std::string& b) { b[at] = static_cast<char>(v); };
  };
  const auto put16 = [](std::size_t at, std::uint16_t v) { return [=](std::string& b) { std::memcpy(&b[at], &v, 2); }; };
  const auto put32 = [](std::size_t at, std::uint32_t v) { return [=](std::string& b) { std::memcpy(&b[at], &v, 4); }; };
  // Sections are found through the header, so the patches follow the fixture. A triangle record
  // here is six 2-byte values: corners at +0, +2 and +4, neighbours at +6, +8 and +10. The second
  // record starts at +12, which puts its first neighbour at +18.
  const std::size_t triangles = At<std::uint32_t>(good, 119);
  const std::size_t hull = At<std::uint32_t>(good, 129);
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    // 5783 answers a header whose widths, record sizes or sections do not fit, and 5781 a hull
    // that does not hold together. The smallest records are 12 bytes for a vertex (three singles),
    // 12 for a triangle and 10 for a seed (two singles and an index), so 8, 11 and 9 are refused.
    // The section offset 0xFFFFFFF0 needs a sum wider than 32 bits: with 5 x 12 = 60 bytes added
    // it would wrap to 44 and seem to lie inside the file.
    const char* message;  // empty: loads, and every record read stays inside the file
  } cases[] = {
      {"coordinate width 3", put8(105, 3), "5783"},
      {"elevation width 16", put8(106, 16), "5783"},
      {"vertex index width 1", put8(107, 1), "5783"},
      {"triangle index width 8", put8(108, 8), "5783"},
      {"vertex record too small", put16(117, 8), "5783"},
      {"triangle record too small", put16(127, 11), "5783"},
      {"seed record too small", put16(147, 9), "5783"},
      {"vertex count beyond the file", put32(113, 0x7FFFFFFF), "5783"},
      {"negative triangle count", put32(123, 0xFFFFFFFF), "5783"},
      {"vertex section beyond the file", put32(109, 0xFFFFFFF0), "5783"},
      {"seed section runs past the end", put32(139, static_cast<std::uint32_t>(good.size() - 4)), "5783"},
      {"hull section inside the header", put32(129, 8), "5783"},
      {"hull entry 0", put16(hull, 0), "5781"},
      {"hull entry beyond the triangles", put16(hull, 9), "5781"},
      {"hull entry 0xFFFF", put16(hull, 0xFFFF), "5781"},
      {"vertex index 0 on a hull edge", put16(triangles + 2, 0), "5781"},
      {"vertex index beyond the vertices", put16(triangles + 4, 600), "5781"},
      {"triangle with three hull edges",
       [&](std::string& b) {
         // The first triangle already has a hull edge at +8, so marking +6 and +10 as well leaves
         // it with no neighbour.
         put16(triangles + 6, 0xFFFF)(b);
         put16(triangles + 10, 0xFFFF)(b);
       },
       "5781"},
      {"larger records are read by their size",
       [&](std::string& b) {
         // The seed record grows from 10 to 12 bytes, and the two bytes appended keep it inside
         // the file. The reader must step by the stored size and ignore the extra bytes.
         put16(147, 12)(b);
         b.append(2, '\0');
       },
       ""},
      {"empty seed section", put32(143, 0), ""},
      {"seed triangle beyond the triangles", put16(good.size() - 2, 77), ""},
      {"neighbour beyond the triangles", put16(triangles + 18, 500), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.Clear();
    std::string bytes = good;
    c.damage(bytes);
    const fs::path path = WriteFile(folder / "damaged.gxr", bytes);
    CTinFile tin;
    const bool loaded = tin.Load(path, false);
    // A refusal must give exactly one message, the expected one; there are no records to read
    // after it.
    if (*c.message != '\0') {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
      continue;
    }
    ASSERT_TRUE(loaded);
    CLocation p;
    int t[6];
    int index = 0;
    const TinFileHeader& h = tin.Header();
    // The loops run from 0 to count + 1 to take in both invalid ends. The results are ignored on
    // purpose: a getter may answer true or false for a damaged record, but it may not read outside
    // the file.
    for (int i = 0; i <= h.vertices.count + 1; ++i) tin.GetVertex(i, p);
    for (int i = 0; i <= h.triangles.count + 1; ++i) tin.GetTriangle(i, t);
    for (int i = 0; i <= h.hullTriangles.count + 1; ++i) tin.GetBoundaryTriangle(i, index);
    for (int i = 0; i <= h.seeds.count + 1; ++i) tin.GetSeed(i, p, index);
  }
}

// Every writer stores x first while "x is northing" is set, y first while it is clear; every
// reader loads with swap = the setting and then exchanges x and y once. The surface reads back
// as written under both settings.
TEST_F(TinFileTest, CoordinateOrderRoundTripsUnderBothSettings) {
  // x runs from 300 to 360 and y from 7000 to 7010. The ranges do not overlap, so a point with x
  // and y exchanged cannot match any vertex.
  const TinFileData surface = tin_test::GridSurface({4, 3, 300, 7000, 20, 5, 12, 0.1, 0.4});
  const bool savedXNorthing = gSite.Units.IsXNorthing;
  const struct {
    const char* writer;
    std::function<bool(const fs::path&, bool)> write;
  } writers[] = {
      {"writer routine", [&](const fs::path& path, bool isXNorthing) {
         return WriteTinFile(path, surface, TinStoredOrder(isXNorthing));
       }},
      {"own surface", [&](const fs::path& path, bool isXNorthing) {
         // Only loose faces are passed, without indices or neighbours, so BuildFromFaces has to
         // find the shared corners and edges again before the file can be written.
         CTriangleFaceArray faces;
         for (const TinFileTriangle& t : surface.triangles) {
           const auto& v = surface.vertices;
           faces.push_back(MakeTriangleFace(v[static_cast<std::size_t>(t.corner[0])], v[static_cast<std::size_t>(t.corner[1])],
                                            v[static_cast<std::size_t>(t.corner[2])]));
         }
         CFSDelaunay tin;
         // This WriteTinFile takes no order argument, so the setting has to be in place before the
         // call.
         gSite.Units.IsXNorthing = isXNorthing;
         return tin.BuildFromFaces(faces) &&
                tin.WriteTinFile(marvek::PathToCString(path), kTinDefaultTolerance, kTinDefaultTolerance);
       }},
      {"engine surface", [&](const fs::path& path, bool isXNorthing) {
         gSite.Units.IsXNorthing = isXNorthing;
         const fs::path model = folder / "model.gxr";
         CTinFile tin;
         CFSSurfaceVx engine(u"Writer", 28, 17);
         // The surface goes through a model file into the engine, is read back as a triangulation
         // and is then saved. The chain stops at the first step that fails, so a later step never
         // works on the result of a failed one.
         return WriteTinFile(model, surface, TinStoredOrder(isXNorthing)) && tin.Load(model, isXNorthing) &&
                engine.LoadTinModel(tin, nullptr, 0) && engine.ReadTriangulation(false) &&
                engine.SaveTinFile(marvek::PathToCString(path));
       }},
  };
  // The writers above are only defined so far and run in the loops below, so the context exists
  // before an engine surface is made.
  CEngineContext context;
  ASSERT_TRUE(context.Create(10000));
  const struct {
    const char* reader;
    std::function<std::vector<CLocation>(const fs::path&, bool)> read;
  } readers[] = {
      // The file reader and a reader's own exchange of x and y after it (cut/fill, the document's
      // (y, x, 0)); the header's second pair then describes x.
      {"file reader", [](const fs::path& path, bool isXNorthing) {
         CTinFile tin;
         std::vector<CLocation> out;
         EXPECT_TRUE(tin.Load(path, isXNorthing));
         for (int i = 1; i <= tin.Header().vertices.count; ++i) {
           CLocation p;
           EXPECT_TRUE(tin.GetVertex(i, p));
           // After the load, y is first under both settings, so one exchange restores the point.
           // The vertex (300, 7000) with the centre (7005, 330) is read as (-5, -30), and gives x
           // = -30 + 330 = 300 and y = -5 + 7005 = 7000.
           out.emplace_back(p.y + tin.Header().centreSecond, p.x + tin.Header().centreFirst, p.z);
         }
         // The extents are absolute, not relative to the centre, and have to come out the same
         // whichever order was stored.
         EXPECT_EQ(tin.Header().minSecond, 300);
         EXPECT_EQ(tin.Header().maxSecond, 360);
         EXPECT_EQ(tin.Header().maxFirst, 7010);
         return out;
       }},
      {"contours", [](const fs::path& path, bool isXNorthing) {
         // LoadTinFile is given only the path, so the order reaches it through the setting.
         gSite.Units.IsXNorthing = isXNorthing;
         CContourSet contours;
         std::vector<CLocation> out;
         EXPECT_TRUE(contours.LoadTinFile(marvek::PathToCString(path)));
         // A vertex shared by several triangles is returned once for each of them, so this list is
         // longer than the list of vertices.
         for (const CContourTriangle* t : contours.GetTriangles()) {
           for (int k = 0; k < 3; ++k) out.emplace_back(t->x[k], t->y[k], t->z[k]);
         }
         return out;
       }},
      {"engine surface", [](const fs::path& path, bool isXNorthing) {
         CTinFile tin;
         std::vector<CLocation> out;
         EXPECT_TRUE(tin.Load(path, isXNorthing));
         CFSSurfaceVx engine(u"Reader", 28, 17);
         EXPECT_TRUE(engine.LoadTinModel(tin, nullptr, 0));
         for (int record : engine.GetPointRecords()) {
           double x = 0, y = 0, z = 0;
           EXPECT_EQ(GM_GetPtXyzMetric(record, &x, &y, &z), 0);
           out.emplace_back(x, y, z);
         }
         return out;
       }},
  };
  for (const auto& w : writers) {
    for (const auto& r : readers) {
      // Writer and reader get the same setting within a pass, and order.gxr is written anew each
      // time, so a reader sees only the file of the writer it is paired with.
      for (bool isXNorthing : {false, true}) {
        SCOPED_TRACE(std::string(w.writer) + ", " + r.reader + (isXNorthing ? ", x is northing" : ", y is northing"));
        const fs::path path = folder / "order.gxr";
        ASSERT_TRUE(w.write(path, isXNorthing));
        const std::vector<CLocation> points = r.read(path, isXNorthing);
        ASSERT_FALSE(points.empty());
        for (const CLocation& p : points) {
          // Points are matched by position, not by index, because the readers return them in
          // different orders and the contours repeat them. The tolerance of 1e-4 leaves room for
          // coordinates stored as singles.
          const bool known = std::any_of(surface.vertices.begin(), surface.vertices.end(), [&](const CTriVertex& v) {
            return std::fabs(p.x - v.x) < 1e-4 && std::fabs(p.y - v.y) < 1e-4 && std::fabs(p.z - v.z) < 1e-4;
          });
          EXPECT_TRUE(known) << p.x << " " << p.y << " " << p.z;
        }
      }
    }
  }
  gSite.Units.IsXNorthing = savedXNorthing;
}

}  // namespace
