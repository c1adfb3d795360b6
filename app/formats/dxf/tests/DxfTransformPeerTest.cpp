// Insert transforms checked against ezdxf's placement of block points.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "platform/testing/TestSupport.h"

namespace {

// One block insert as the script takes it, with the rotation in degrees; the transforms below are
// given radians.
struct Placement {
  double x, y, z, sx, sy, sz, rotDeg;
};

// Passes the point and then seven numbers per insert on the command line and reads the placed
// point from the script's output. Returns false if the pipe does not open, fewer than three
// numbers arrive or the script exits with an error.
bool RunEzdxf(const CLocation& p, const std::vector<Placement>& chain, CLocation& out) {
  std::ostringstream cmd;
  // Seventeen significant digits carry a double through text unchanged.
  cmd.precision(17);
  cmd << "/usr/bin/python3 " << (marvek::testing::SourceDir() / "scripts/dxf_insert_points.py").string() << ' '
      << p.x << ' ' << p.y << ' ' << p.z;
  for (const Placement& t : chain)
    cmd << ' ' << t.x << ' ' << t.y << ' ' << t.z << ' ' << t.sx << ' ' << t.sy << ' ' << t.sz << ' ' << t.rotDeg;
  FILE* pipe = popen(cmd.str().c_str(), "r");
  if (pipe == nullptr) return false;
  const int n = std::fscanf(pipe, "%lf %lf %lf", &out.x, &out.y, &out.z);
  return pclose(pipe) == 0 && n == 3;
}

TEST(DxfTransformPeer, NestedInsertsPlacePointsAsEzdxf) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  struct Case {
    CLocation point;
    std::vector<Placement> chain;  // innermost first
  } cases[] = {
      {{1, 0, 0}, {{10, 0, 0, 2, 2, 1, 90}, {0, 5, 0, 1, 1, 1, 0}}},
      {{3, -2, 1.5}, {{-4, 7, 2, 1.5, 0.5, 2, 33}}},
      {{0.25, 8, 0}, {{1, 1, 0, -1, 1, 1, 0}, {100, 200, 3, 0.5, 0.5, 1, -120}, {-7, 0, 0, 3, 3, 3, 15}}},
  };
  for (const Case& c : cases) {
    std::vector<CDxfTransform> transforms(c.chain.size());
    for (std::size_t i = 0; i < c.chain.size(); ++i) {
      const Placement& t = c.chain[i];
      transforms[i].m_x = t.x;
      transforms[i].m_y = t.y;
      transforms[i].m_z = t.z;
      transforms[i].m_scaleX = t.sx;
      transforms[i].m_scaleY = t.sy;
      transforms[i].m_scaleZ = t.sz;
      transforms[i].m_rotation = t.rotDeg * 3.14159265358979323846 / 180.0;
      // Each transform is the parent of the one before it. The vector has its full size from the
      // start, so these addresses stay valid.
      if (i > 0) transforms[i - 1].m_parent = &transforms[i];
    }
    // In the first case (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), moved to (10, 2, 0)
    // and shifted by the outer insert to (10, 7, 0).
    const CLocation ours = transforms[0].ApplyToLocation(c.point);
    CLocation theirs;
    ASSERT_TRUE(RunEzdxf(c.point, c.chain, theirs));
    EXPECT_NEAR(ours.x, theirs.x, 1e-9);
    EXPECT_NEAR(ours.y, theirs.y, 1e-9);
    EXPECT_NEAR(ours.z, theirs.z, 1e-9);
  }
}

}  // namespace
