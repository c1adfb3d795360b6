#include "app/foundation/values/ObjectCoordinates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "platform/testing/TestSupport.h"

namespace {

constexpr double N = kNullValue;

struct OcsRow {
  double nx, ny, nz, px, py, pz, wx, wy, wz;
};

const OcsRow kEzdxfRows[] = {
#include "app/foundation/values/tests/ObjectToWorldTable.inc"
};

// Unit normals against ezdxf's arbitrary axis algorithm (scripts/make_ocs_table.py).
TEST(ObjectToWorld, MatchesEzdxfForUnitNormals) {
  for (const OcsRow& r : kEzdxfRows) {
    CLocation p(r.px, r.py, r.pz);
    ObjectToWorld(CLocation(r.nx, r.ny, r.nz), p);
    const double tol = 1e-12 * (1 + std::fabs(r.px) + std::fabs(r.py) + std::fabs(r.pz));
    EXPECT_NEAR(p.x, r.wx, tol) << r.nx << "," << r.ny << "," << r.nz << " point " << r.px;
    EXPECT_NEAR(p.y, r.wy, tol) << r.nx << "," << r.ny << "," << r.nz << " point " << r.px;
    EXPECT_NEAR(p.z, r.wz, tol) << r.nx << "," << r.ny << "," << r.nz << " point " << r.px;
  }
}

// The table is what the script makes now: rerun it and compare the rows.
TEST(ObjectToWorld, TableIsUpToDate) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "/usr/bin/python3 with ezdxf is not installed");
  const auto script = marvek::testing::SourceDir() / "scripts" / "make_ocs_table.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "' --stdout";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string generated;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) generated.append(buffer, n);
  ASSERT_EQ(pclose(pipe.release()), 0) << "scripts/make_ocs_table.py failed";
  const std::string stored = marvek::testing::ReadFile(marvek::testing::SourceDir() / "app" / "foundation" /
                                                       "values" / "tests" / "ObjectToWorldTable.inc");
  EXPECT_EQ(generated, stored) << "rerun scripts/make_ocs_table.py";
}

TEST(ObjectToWorld, RulesOfItsOwn) {
  // A non-unit extrusion is used as given: z is scaled by its length.
  CLocation p(1, 2, 3);
  ObjectToWorld(CLocation(0, 0, -2), p);
  EXPECT_DOUBLE_EQ(p.x, -1);
  EXPECT_DOUBLE_EQ(p.y, 2);
  EXPECT_DOUBLE_EQ(p.z, -6);
  // The exact (0, 0, 1) normal changes nothing, not even rounding.
  p = CLocation(0.1, 0.2, 0.3);
  ObjectToWorld(CLocation(0, 0, 1), p);
  EXPECT_EQ(p.x, 0.1);
  EXPECT_EQ(p.z, 0.3);
  // A point with a null coordinate is left as it is.
  p = CLocation(1, 2, N);
  ObjectToWorld(CLocation(1, 0, 0), p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, N);
  // A zero normal has no plane: the point is kept rather than collapsed onto the origin.
  p = CLocation(5, 6, 7);
  ObjectToWorld(CLocation(0, 0, 0), p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.z, 7);
}

TEST(ObjectToWorld, MirrorAngleForDownExtrusion) {
  double a = 0.5;
  MirrorAngleForDownExtrusion(0, 0, -1, a);
  EXPECT_NEAR(a, kTwoPi - 0.5, 1e-15);
  a = 0.5;
  MirrorAngleForDownExtrusion(0.00005, -0.00005, -0.99995, a);
  EXPECT_NEAR(a, kTwoPi - 0.5, 1e-15);
  a = 0.5;
  MirrorAngleForDownExtrusion(0.001, 0, -1, a);
  EXPECT_EQ(a, 0.5);
  a = 0.0;
  MirrorAngleForDownExtrusion(0, 0, -1, a);
  EXPECT_EQ(a, 0.0);  // 2pi reduces to 0
}

TEST(Matrix4, IdentityAxesAndTransform) {
  Matrix4 m;
  CLocation p(1, 2, 3);
  Matrix4TransformPoint(m, p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.z, 3);
  Matrix4SetAxes(m, CLocation(0, 1, 0), CLocation(-1, 0, 0), CLocation(0, 0, 1));
  m.m[12] = 10;  // translation
  p = CLocation(1, 2, 3);
  Matrix4TransformPoint(m, p);
  EXPECT_EQ(p.x, 8);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.z, 3);
  Matrix4SetIdentity(m);
  EXPECT_EQ(m.m[12], 0);
  EXPECT_EQ(m.m[5], 1);
}

}  // namespace
