/*
 * Checks the plane design file in both directions: the text written for each kind of plane, the
 * planes that are refused, and the plane that comes back when the file is read. Two fixture
 * helpers open a file at one shared path, run the plane's writer or reader and close or release
 * it, so a test can write and then read the same file. Exact text is compared where the format
 * matters, and elevations where a plane may return in another form. Offsets are set in some tests
 * to show that they stay out of the file and come from the work order instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/foundation/values/Angles.h"
#include "app/geometry/planes/Plane.h"
#include "app/geometry/planes/tests/PlaneTestSupport.h"
#include "common/files/WindowsFile.h"

namespace {

namespace fs = std::filesystem;
using plane_test::AzimuthOrigin;
using plane_test::WorkOrderTest;

class PlaneDesignFile : public WorkOrderTest {
 protected:
  // Writes the plane's design file; false, and no file, when the plane refuses.
  bool Write(FSPlane& plane) {
    // The file is created on opening, before the plane can refuse, so a refused plane's file has
    // to be deleted again below.
    RDXFile file;
    EXPECT_TRUE(file.OpenText(CString(designPath.string()), WindowsFile::kWrite | WindowsFile::kCreate));
    file.header.designName = u"Plane 1";
    const bool written = plane.WriteDesignFile(file);
    // Closed before the file is deleted here or read back by the caller.
    EXPECT_TRUE(file.Close());
    if (!written) fs::remove(designPath);
    return written;
  }
  bool Read(FSPlane& plane) {
    RDXFile file;
    EXPECT_TRUE(file.OpenText(CString(designPath.string()), WindowsFile::kRead));
    const bool read = plane.ReadDesignFile(file);
    // The name is checked only after a successful read, since a refused file may have ended before
    // its name line.
    if (read) {
      EXPECT_EQ(file.header.designName, u"Plane 1");
    }
    return read;
  }
  // Joins the values with CR LF after each one, the last included, as the writer ends its lines.
  std::string Lines(std::initializer_list<const char*> values) const {
    std::string text;
    for (const char* v : values) text += std::string(v) + "\r\n";
    return text;
  }

  fs::path designPath = marvek::testing::MakeTempSubdir("design") / "Plane 1.rdx";
};

TEST_F(PlaneDesignFile, ThreePointPlaneIsWrittenAsItsSlopingPlane) {
  FSThreePointPlane plane;
  // The plane rises 0.1 per metre northwards, so its equivalent sloping plane starts at A, points
  // south along the steepest descent and has grade -0.1.
  plane.a = CLocation(0, 0, 10), plane.b = CLocation(10, 0, 10), plane.c = CLocation(0, 10, 11);
  plane.GetOffsets().SetValue(0.3);  // never written
  ASSERT_TRUE(Write(plane));
  EXPECT_EQ(marvek::testing::ReadFile(designPath),
            marvek::testing::ReadFile(marvek::testing::SourceDir() / "app/geometry/planes/tests/data/ThreePointPlane.rdx"));
}

TEST_F(PlaneDesignFile, LevelAndHorizontalPlanes) {
  FSLevelPlane level;
  level.SetElevation(101.25);
  // The elevation line must still read 101.250000, not 101.750000.
  level.GetOffsets().SetValue(0.5);
  ASSERT_TRUE(Write(level));
  EXPECT_EQ(marvek::testing::ReadFile(designPath),
            Lines({"Corvane Surface Design", "V02.00", "Plane 1", "CONSTANT ELEVATION", "101.250000", "0"}));

  // No direction of steepest descent: direction 0 (east, azimuth 90 from north), no minus zeros.
  FSThreePointPlane flat;
  // The origin is A with its y written first, hence 7.250000 before -3.500000 in the expected
  // lines.
  flat.a = CLocation(-3.5, 7.25, 12), flat.b = CLocation(-13.5, 7.25, 12), flat.c = CLocation(-3.5, -2.75, 12);
  ASSERT_TRUE(Write(flat));
  EXPECT_EQ(marvek::testing::ReadFile(designPath),
            Lines({"Corvane Surface Design", "V02.00", "Plane 1", "DUAL SLOPE 1", "7.250000", "-3.500000", "12.000000",
                   "90.000000", "0.000000", "0.000000", "0.000000", "0"}));
}

TEST_F(PlaneDesignFile, PlanesThatCannotBeWrittenAreRefused) {
  FSLevelPlane unset;
  unset.SetElevation(kNullValue);
  FSThreePointPlane inPlan, inSpace, noHeight;
  // On one line in plan but not in space: the cross product has length but is horizontal, so the
  // unit normal's z fails the tolerance. The points of inSpace give a zero cross product instead.
  inPlan.a = CLocation(0, 0, 1), inPlan.b = CLocation(1, 1, 2), inPlan.c = CLocation(2, 2, 7);
  inSpace.a = CLocation(0, 0, 1), inSpace.b = CLocation(1, 1, 2), inSpace.c = CLocation(2, 2, 3);
  // These points are not on one line in plan, so the missing height of C is the sole reason for
  // refusal.
  noHeight.a = CLocation(0, 0, 1), noHeight.b = CLocation(1, 0, 2), noHeight.c = CLocation(0, 1);
  FSSlopingPlane noOrigin;
  for (FSPlane* plane : std::initializer_list<FSPlane*>{&unset, &inPlan, &inSpace, &noHeight, &noOrigin}) {
    EXPECT_FALSE(Write(*plane));
    EXPECT_FALSE(fs::exists(designPath));
  }
  FSLevelPlane level;
  // Never opened: writing and reading must both return false before touching the file.
  RDXFile closed;
  EXPECT_FALSE(level.WriteDesignFile(closed));
  EXPECT_FALSE(level.ReadDesignFile(closed));
}

// What the file keeps: "%f" holds about 1e-6 degree and 0.01 second of the packed azimuth, so
// the plane read back lies within 1e-5 m of the original within 100 m of its origin.
TEST_F(PlaneDesignFile, PlanesReadBackAsWritten) {
  auto sloping = std::make_unique<FSSlopingPlane>();
  sloping->origin = CLocation(5123.456789, 7345.123456, 88.8);
  sloping->direction = 2.1;
  sloping->grade = 0.35;
  // The cross slopes are not opposite, so the two sides of the centre line are different planes
  // and both must survive the round trip.
  sloping->leftCrossSlope = -0.04;
  sloping->rightCrossSlope = 1.0;
  auto steep = std::make_unique<FSSlopingPlane>();
  steep->origin = CLocation(-20, 30, -4);
  steep->direction = 5.9;
  steep->grade = -1;
  auto three = std::make_unique<FSThreePointPlane>();
  three->a = CLocation(100, 200, 30), three->b = CLocation(160.5, 210, 31.5), three->c = CLocation(90, 260, 29);
  auto flat = std::make_unique<FSThreePointPlane>();
  flat->a = CLocation(1, 2, 3), flat->b = CLocation(11, 2, 3), flat->c = CLocation(1, 12, 3);
  // A and B coincide, so one is shifted 0.0001 m east before evaluation. The writer uses the
  // shifted points too, which is why the file describes the same plane.
  auto pair = std::make_unique<FSThreePointPlane>();
  pair->a = CLocation(50, 50, 5), pair->b = CLocation(50, 50, 5), pair->c = CLocation(40, 80, 6);
  auto level = std::make_unique<FSLevelPlane>();
  level->SetElevation(-12.5);
  struct Case {
    const char* name;
    std::unique_ptr<FSPlane> plane;
    CLocation centre;
  } cases[] = {
      {"sloping", std::move(sloping), CLocation(5123.456789, 7345.123456)},
      {"steep", std::move(steep), CLocation(-20, 30)},
      {"three-point", std::move(three), CLocation(100, 200)},
      {"horizontal three-point", std::move(flat), CLocation(1, 2)},
      {"A and B at one position and height", std::move(pair), CLocation(50, 50)},
      {"level", std::move(level), CLocation(0, 0)},
  };
  // The azimuth in the file depends on the site's azimuth origin. Writing and reading under the
  // same setting must give the plane back for each of them.
  for (const int azimuthOrigin : {0, 1, 2}) {
    const AzimuthOrigin units(azimuthOrigin);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", azimuth origin " << azimuthOrigin);
      ASSERT_TRUE(Write(*c.plane));
      // A new plane of the same kind, so nothing can carry over from the one written. The branches
      // name the base pointer type because pointers to the different plane classes have no common
      // type.
      const std::unique_ptr<FSPlane> read =
          c.plane->GetPlaneType() == kLevelPlane       ? std::unique_ptr<FSPlane>(new FSLevelPlane)
          : c.plane->GetPlaneType() == kSlopingPlane ? std::unique_ptr<FSPlane>(new FSSlopingPlane)
                                                     : std::unique_ptr<FSPlane>(new FSThreePointPlane);
      ASSERT_TRUE(Read(*read));
      // Five steps each way from -70 to 70 give 25 points on all sides of the centre; the corners
      // lie 70 * sqrt(2), about 99 m, away, inside the 100 m the tolerance is meant for.
      for (double dx = -70; dx <= 70; dx += 35)
        for (double dy = -70; dy <= 70; dy += 35) {
          // The height 0 is needed although it does not affect the result: a query point with a
          // null height gives a null elevation on a three-point plane.
          const CLocation q(c.centre.x + dx, c.centre.y + dy, 0);
          // Elevations are compared instead of members, because a three-point plane returns with
          // other points: its origin, one metre ahead and one metre to the left.
          EXPECT_NEAR(read->GetElevationAt(q, 0, 0), c.plane->GetElevationAt(q, 0, 0), 1e-5) << dx << ", " << dy;
        }
    }
  }
}

TEST_F(PlaneDesignFile, ReadingRefusesOtherFiles) {
  const std::string header = Lines({"Corvane Surface Design", "V02.00", "Plane 1"});
  struct Case {
    const char* name;
    std::string text;
    bool level, sloping, three;
  } const cases[] = {
      {"level", header + Lines({"CONSTANT ELEVATION", "12.5", "0"}), true, false, false},
      {"dual slope", header + Lines({"DUAL SLOPE 1", "1", "2", "3", "45", "1", "-2", "2", "0"}), false, true, true},
      {"two slopes across the centre line", header + Lines({"DUAL SLOPE 1", "1", "2", "3", "45", "1", "-2", "3", "0"}),
       false, true, false},
      {"second dual-slope kind", header + Lines({"DUAL SLOPE 2", "1", "2", "3", "45", "1", "0", "0", "0"}), false,
       false, false},
      {"cut short", header + Lines({"DUAL SLOPE 1", "1", "2", "3", "45"}), false, false, false},
      {"no number", header + Lines({"CONSTANT ELEVATION", "twelve", "0"}), false, false, false},
      {"header only", header, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    marvek::testing::WriteFile(designPath, c.text);
    FSLevelPlane level;
    FSSlopingPlane sloping;
    FSThreePointPlane three;
    // Each Read opens the file anew, so every kind of plane starts at the first header line
    // whatever the one before consumed.
    EXPECT_EQ(Read(level), c.level);
    EXPECT_EQ(Read(sloping), c.sloping);
    EXPECT_EQ(Read(three), c.three);
    if (c.sloping) {
      EXPECT_EQ(sloping.GetOriginName(), u"Design file origin");
      EXPECT_EQ(sloping.gradeDisplayUnits, 1);
      EXPECT_DOUBLE_EQ(sloping.origin.x, 2);
      EXPECT_DOUBLE_EQ(sloping.origin.y, 1);
      EXPECT_NEAR(sloping.direction, kPi / 4, 1e-12);  // azimuth 45 from north
    }
  }
}

// The offsets of a plane read from a file are those of the work order.
TEST_F(PlaneDesignFile, ReadingTakesTheWorkOrdersOffsets) {
  // The section carries the plane's GetName text, and the work order has to be open before the
  // read, which loads the offsets before it parses the file.
  Open("[Sloping Plane]\r\nSurfaceOffset=0.4\r\nSurfaceOffsetType=1\r\n");
  marvek::testing::WriteFile(
      designPath, Lines({"Corvane Surface Design", "V02.00", "Plane 1", "DUAL SLOPE 1", "1", "2", "3", "0", "0", "0", "0", "0"}));
  FSSlopingPlane sloping;
  ASSERT_TRUE(Read(sloping));
  EXPECT_DOUBLE_EQ(sloping.GetOffsets().GetValue(), 0.4);
  EXPECT_EQ(sloping.GetOffsets().GetType(), 1);
}

}  // namespace
