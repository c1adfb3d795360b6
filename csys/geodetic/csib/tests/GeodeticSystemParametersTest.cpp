/*
 * These tests take a parameter set through its life cycle: fill it, check that it is complete,
 * build it into a byte block, load that block into a library slot, read the parameters back and
 * build again. The strongest check is that the second block equals the first byte for byte. Most
 * cases start from one complete Molodensky system and change only what they are about, so a
 * failure points at that change. The slots belong to the library and not to a test object, so the
 * fixture initialises and cleans up the library around each of its tests. A refused build shows up
 * as an empty byte vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/csib/GeodeticSystemParameters.h"
#include "csys/geodetic/csib/LoadedGeodeticSystem.h"
#include "csys/geodetic/csib/ParameterBlocks.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "platform/testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using P = tGeodeticSystemParameters;

// Copies the in-memory form of each double, so the expected bytes follow the byte order of the
// host. Three values give 24 bytes with no count or padding between them.
Bytes Doubles(std::initializer_list<double> values) {
  Bytes bytes;
  for (double v : values) {
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    bytes.insert(bytes.end(), b, b + 8);
  }
  return bytes;
}

// A datum-only system on Molodensky shifts with a constant geoid, names and limits.
P MolodenskySystem() {
  // Unset numbers hold 1e308, which the completeness check treats as missing. Each value the
  // chosen datum method and geoid type depend on must therefore be filled in here, or the cases
  // built on this set would fail for the wrong reason. No zone kind is set, so the system has no
  // projection.
  P p;
  p.SetZoneGroupExportName("Group");
  p.SetSystemKey("KEY");
  p.SetZoneGroupName(u"Gruppe");
  p.SetSiteExportName("Site");
  p.SetDatumExportName("Datum");
  p.SetDatumTag("DT");
  p.SetDatumName(u"Datum \u00e9");
  p.SetEllipsoidExportName("Ellipsoid");
  p.SetEllipsoidName(u"Ellipsoid");
  p.SetDatumMethod(P::kMolodensky);
  p.SetSemiMajorAxis(6378388.0);
  p.SetSemiMinorAxis(6356911.946127947);
  p.SetDatumDX(-87.5);
  p.SetDatumDY(-98.25);
  p.SetDatumDZ(-121.0);
  p.SetGeoidType(3);
  p.SetGeoidExportName("Geoid");
  p.SetGeoidName(u"Geoid");
  p.SetGeoidSeparation(31.5);
  // The four limits go together: a set with only some of them does not build.
  p.SetSouthLatitude(0.5);
  p.SetWestLongitude(-0.25);
  p.SetNorthLatitude(0.75);
  p.SetEastLongitude(0.25);
  // These settings differ from the defaults on purpose of the byte checks: Display turns them into
  // {3, 2, 3, 1, 2, 2, 2}, while a default set gives {1, 1, 1, 1, 1, 1, 3}.
  tAziParameters azi;
  azi.SetHorizontalUnits(7);
  azi.SetVerticalUnits(1);
  azi.SetDirectionCode(3);
  azi.SetSouthAzimuth(1);
  azi.SetWestPositive(1);
  azi.SetOrientationCode(2);
  p.SetAziParameters(azi);
  return p;
}

// Locals of a test body are destroyed before TearDown runs, so a loaded system held in a test is
// released while the library is still initialised. Keep such objects out of fixture members unless
// they are reset before the cleanup.
class SystemParameters : public ::testing::Test {
 protected:
  void SetUp() override { GeodeticLibInit(); }
  void TearDown() override { GeodeticLibCleanup(); }

  // Returns a copy of the built bytes, or an empty vector when BuildCSIB gives anything but 1, so
  // callers must test for empty before they load the result. On success the caller owns the new
  // object, which the unique_ptr frees. Building alone must not leave that object loaded.
  static Bytes Built(const P& p, const char* resources = ".") {
    tCSIB* csib = nullptr;
    if (p.BuildCSIB(&csib, tString(resources)) != 1) return Bytes();
    std::unique_ptr<tCSIB> owned(csib);
    EXPECT_FALSE(owned->IsLoaded());
    return Bytes(owned->GetBytes(), owned->GetBytes() + owned->GetSize());
  }
};

TEST_F(SystemParameters, DefaultSetIsNotComplete) {
  const P p;
  EXPECT_FALSE(p.IsComplete());
  EXPECT_EQ(p.GetDatumMethod(), 0);
  // 1e308 is the marker for a number that was never set.
  EXPECT_EQ(p.GetSemiMajorAxis(), 1e308);
  EXPECT_EQ(p.GetRegion(), 1);
  EXPECT_EQ(p.GetNaturalOrigin(), 1);
  EXPECT_TRUE(p.GetSiteTransformationSets().IsUndefined());
  // A made-up pointer value that is compared and never dereferenced. It shows that a refused build
  // leaves the output argument alone, where a null start could not tell "untouched" from "set to
  // null".
  tCSIB* csib = reinterpret_cast<tCSIB*>(0x1);
  EXPECT_EQ(p.BuildCSIB(&csib, tString(".")), 0);
  EXPECT_EQ(csib, reinterpret_cast<tCSIB*>(0x1));  // untouched
}

TEST_F(SystemParameters, NoDatumBuildsOnWgs84WhateverTheAxesHold) {
  P p;
  p.SetDatumMethod(P::kNoDatum);
  // A nonsense axis: if the build used it, the semi-major axis read from the slot below would be
  // 1.0 and not 6378137.0.
  p.SetSemiMajorAxis(1.0);
  ASSERT_TRUE(p.IsComplete());
  tCSIB* csib = nullptr;
  ASSERT_EQ(p.BuildCSIB(&csib, tString(".")), 1);
  std::unique_ptr<tCSIB> owned(csib);
  // Taken before Load so that it can be compared with the size the library computes from the
  // loaded slot, with grids counted by name (flag 1).
  const unsigned size = owned->GetSize();
  ASSERT_EQ(owned->Load(), 1);
  EXPECT_EQ(GeodeticLibGetDatumType(owned->GetSlot()), 0);
  EXPECT_EQ(GeodeticLibGetSemiMajorAxis(owned->GetSlot()), 6378137.0);
  EXPECT_EQ(GeodeticLibGetSemiMinorAxis(owned->GetSlot()), 6356752.3142);
  EXPECT_EQ(GeodeticLibCSIBSize(owned->GetSlot(), 1), size);
  // Starting from 1 gives a sum of 4 if the call writes nothing, so the zero sum needs the library
  // to fill the values in.
  double south = 1, west = 1, north = 1, east = 1;
  GeodeticLibGetAreaLimits(owned->GetSlot(), &south, &west, &north, &east);
  EXPECT_EQ(south + west + north + east, 0.0);  // no limits set: zeros
}

TEST_F(SystemParameters, AreaLimitsAreAllOrNone) {
  P p;
  p.SetDatumMethod(P::kNoDatum);
  p.SetSouthLatitude(0.1);
  // IsComplete does not look at the limits; the build does. One limit out of four leaves the set
  // complete and still gives no block.
  EXPECT_TRUE(p.IsComplete());
  EXPECT_TRUE(Built(p).empty());
  p.SetWestLongitude(0.2);
  p.SetNorthLatitude(0.3);
  p.SetEastLongitude(0.4);
  EXPECT_FALSE(Built(p).empty());
}

TEST_F(SystemParameters, CompletenessByDatumZoneGeoidAndAdjustment) {
  // Each row edits a fresh Molodensky system, so a row lists only its difference from a set that
  // is known to be complete.
  struct Case {
    const char* what;
    std::function<void(P&)> change;
    bool complete;
  };
  const Case cases[] = {
      {"Molodensky system", [](P&) {}, true},
      {"method 6", [](P& p) { p.SetDatumMethod(6); }, false},
      {"Molodensky without dZ", [](P& p) { p.SetDatumDZ(1e308); }, false},
      {"without semi-minor axis", [](P& p) { p.SetSemiMinorAxis(1e308); }, false},
      {"grid pair needs no values", [](P& p) { p.SetDatumMethod(P::kGridPair); }, true},
      {"seven parameters without scale",
       [](P& p) {
         // The three shifts are already there from the base system and the rotations are set here,
         // which leaves the scale as the one value missing.
         p.SetDatumMethod(P::kSevenParameter);
         p.SetDatumRX(0);
         p.SetDatumRY(0);
         p.SetDatumRZ(0);
       },
       false},
      {"geoid 3 without separation", [](P& p) { p.SetGeoidSeparation(1e308); }, false},
      {"geoid type 4", [](P& p) { p.SetGeoidType(4); }, false},
      {"zone kind 25", [](P& p) { p.SetZoneKind(25); }, false},
      {"fixed national grid needs nothing", [](P& p) { p.SetZoneKind(7); }, true},
      {"transverse Mercator without its head", [](P& p) { p.SetZoneKind(20); }, false},
      {"transverse Mercator",
       [](P& p) {
         // The row before sets the kind alone and is incomplete; these five values are what makes
         // the difference.
         p.SetZoneKind(20);
         p.SetOriginLatitude(0);
         p.SetCentralMeridian(0.1);
         p.SetFalseNorthing(0);
         p.SetFalseEasting(500000);
         p.SetScaleFactor(0.9996);
       },
       true},
      {"two-parallel conic needs no scale factor",
       [](P& p) {
         // The scale factor stays at 1e308 here and the set must still count as complete, because
         // the two parallels take its place.
         p.SetZoneKind(5);
         p.SetOriginLatitude(0.8);
         p.SetCentralMeridian(0.1);
         p.SetStandardParallel1(0.7);
         p.SetStandardParallel2(0.9);
         p.SetFalseNorthing(0);
         p.SetFalseEasting(0);
       },
       true},
      {"Mercator without scale",
       [](P& p) {
         p.SetZoneKind(6);
         p.SetCentralMeridian(0.1);
         p.SetFalseNorthing(0);
         p.SetFalseEasting(0);
       },
       false},
      {"horizontal adjustment without projection",
       [](P& p) {
         // The base system has zone kind 0, so a horizontal shift has no grid coordinates to act
         // on.
         tSiteAdjustmentParameters a;
         a.SetTranslationNorth(1.5);
         p.SetSiteAdjustment(a);
       },
       false},
      {"vertical adjustment on a fixed grid",
       [](P& p) {
         p.SetZoneKind(7);
         tSiteAdjustmentParameters a;
         a.SetConstantAdjustment(0.25);
         p.SetSiteAdjustment(a);
       },
       true},
      {"vertical adjustment with a null slope",
       [](P& p) {
         p.SetZoneKind(7);
         tSiteAdjustmentParameters a;
         a.SetConstantAdjustment(0.25);
         // The row above leaves the slopes at their defaults and is complete, so a default slope
         // counts as a value. Only writing 1e308 over it makes the adjustment incomplete.
         a.SetSlopeEast(1e308);
         p.SetSiteAdjustment(a);
       },
       false},
  };
  for (const Case& c : cases) {
    // Made anew for each row, otherwise the edits of earlier rows would add up.
    P p = MolodenskySystem();
    c.change(p);
    EXPECT_EQ(p.IsComplete(), c.complete) << c.what;
  }
}

TEST_F(SystemParameters, SiteTransformationUses) {
  P p = MolodenskySystem();
  // The translation is set but the origin is not, and without an origin the whole call is ignored:
  // the datum method stays Molodensky and the stored translation reads 0.0, not 5.
  tSiteTransformationParameters nullOrigin;
  nullOrigin.SetTranslationX(5);
  p.SetSiteTransformation(nullOrigin, 3);
  EXPECT_EQ(p.GetDatumMethod(), P::kMolodensky);  // nothing changes
  EXPECT_EQ(p.GetSiteTransformation().GetTranslationX(), 0.0);

  tSiteTransformationParameters t;
  t.SetOrigin(tPoint3D(0.5, 0.25, 100));
  // Use 3 covers positions and heights. It replaces the datum method with "no datum", the zone
  // with kind 19 and the geoid with type 2, so the datum and geoid choices of the base system are
  // lost.
  p.SetSiteTransformation(t, 3);
  EXPECT_EQ(p.GetDatumMethod(), P::kNoDatum);
  EXPECT_EQ(p.GetZoneKind(), 19);
  EXPECT_EQ(p.GetGeoidType(), 2);
  EXPECT_TRUE(p.IsComplete());
  // Use 2 covers heights only: the geoid becomes type 2 and the zone kind stays 0.
  P geoidOnly = MolodenskySystem();
  geoidOnly.SetSiteTransformation(t, 2);
  EXPECT_EQ(geoidOnly.GetZoneKind(), 0);
  EXPECT_EQ(geoidOnly.GetGeoidType(), 2);
}

TEST_F(SystemParameters, ProjectionBlocksByKind) {
  // A row gives the zone kind, the projection type returned for it and the block size. Several
  // kinds share a type, for example 9, 10, 11, 16 and 17 all give type 8, and the extra bytes then
  // tell them apart.
  struct Case {
    int32_t kind;
    int16_t type;
    size_t size;
  };
  // Blocks that are not empty begin with 50 common bytes. Kind 1 adds two doubles, 50 + 16 = 66;
  // kind 4 adds one byte, 51; kind 5 adds that byte and two doubles, 50 + 1 + 16 = 67. Kind 0
  // gives type 0 and kind 25 gives -1, both with an empty block.
  const Case cases[] = {
      {0, 0, 0},   {1, 1, 66},  {2, 2, 50},  {4, 4, 51},  {5, 4, 67},  {6, 5, 50},  {9, 8, 61},
      {10, 8, 61}, {11, 8, 85}, {13, 10, 74}, {16, 8, 85}, {17, 8, 61}, {19, 13, 130}, {20, 14, 50},
      {21, 15, 50 + 6 + 6}, {22, 16, 51}, {24, 18, 50}, {25, -1, 0},
  };
  for (const Case& c : cases) {
    P p = MolodenskySystem();
    p.SetZoneKind(c.kind);
    p.SetStandardParallel1(0.5);
    p.SetStandardParallel2(0.75);
    p.SetNaturalOrigin(0);
    // Five characters and a closing zero byte make six, which is where the two sixes in the size
    // for kind 21 come from.
    p.SetNorthShiftGridFile("n.grd");
    p.SetEastShiftGridFile("e.grd");
    Bytes block;
    EXPECT_EQ(tGeodeticSystemParameterBlocks::Projection(p, block), c.type) << c.kind;
    EXPECT_EQ(block.size(), c.size) << c.kind;
    // Kinds 4 and 5 share type 4, and byte 50 separates them: 1 for kind 4, and 2 for kind 5,
    // whose two parallels follow from byte 51.
    if (c.kind == 4) {
      EXPECT_EQ(block[50], 1);
    }
    if (c.kind == 5) {
      EXPECT_EQ(block[50], 2);
      EXPECT_EQ(Bytes(block.begin() + 51, block.end()), Doubles({0.5, 0.75}));
    }
    // Kinds 17 and 11 place three bytes after the common part. The sizes follow as 50 + 3 + 8 = 61
    // and 50 + 3 + 32 = 85.
    if (c.kind == 17) {
      EXPECT_EQ(Bytes(block.begin() + 50, block.begin() + 53), (Bytes{0, 1, 1}));
    }
    if (c.kind == 11) {
      EXPECT_EQ(Bytes(block.begin() + 50, block.begin() + 53), (Bytes{2, 0, 1}));
    }
    // Bytes 40 to 49 stay zero for each kind in the table that has a block. The size test keeps
    // the iterators inside the vector for kinds 0 and 25, whose blocks are empty.
    if (c.size >= 50) {
      EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 50), Bytes(10, 0));
    }
  }
}

TEST_F(SystemParameters, DatumGeoidAndDisplayBytes) {
  P p = MolodenskySystem();
  Bytes block;
  EXPECT_EQ(tGeodeticSystemParameterBlocks::Datum(p, block), 1);
  EXPECT_EQ(block, Doubles({-87.5, -98.25, -121.0}));
  p.SetDatumMethod(P::kGridPair);
  p.SetLatitudeGridFile("lat.grd");
  p.SetLongitudeGridFile("lon.grd");
  // The same vector still holds the 24 bytes of the Molodensky shifts. The exact comparison below
  // therefore also shows that Datum replaces the old content and does not append to it.
  EXPECT_EQ(tGeodeticSystemParameterBlocks::Datum(p, block), 4);
  // The length is passed because the text contains zero bytes, at which a plain string constructor
  // would stop. Each name takes 7 + 1 bytes, 16 in all.
  EXPECT_EQ(std::string(block.begin(), block.end()), std::string("lat.grd\0lon.grd\0", 16));
  p.SetDatumMethod(P::kNoDatum);
  EXPECT_EQ(tGeodeticSystemParameterBlocks::Datum(p, block), 0);
  EXPECT_TRUE(block.empty());

  // Changing the datum method left the geoid settings alone, so the constant separation of 31.5 is
  // still what gets written.
  EXPECT_EQ(tGeodeticSystemParameterBlocks::Geoid(p, block), 3);
  EXPECT_EQ(block, Doubles({31.5}));
  tSiteTransformationParameters t;
  t.SetOrigin(tPoint3D(1, 2, 3));
  t.SetTranslationZ(4);
  t.SetRotationX(5e-6);
  t.SetRotationY(6e-6);
  t.SetScaleFactor(1.5);
  p.SetSiteTransformation(t, 2);
  EXPECT_EQ(tGeodeticSystemParameterBlocks::Geoid(p, block), 2);
  // The geoid block takes only what affects heights: the three origin coordinates, the Z
  // translation, the X and Y rotations and the scale.
  EXPECT_EQ(block, Doubles({1, 2, 3, 4, 5e-6, 6e-6, 1.5}));

  uint8_t display[7];
  tGeodeticSystemParameterBlocks::Display(MolodenskySystem(), display);
  EXPECT_EQ(Bytes(display, display + 7), (Bytes{3, 2, 3, 1, 2, 2, 2}));
  tGeodeticSystemParameterBlocks::Display(P(), display);
  EXPECT_EQ(Bytes(display, display + 7), (Bytes{1, 1, 1, 1, 1, 1, 3}));
}

// A loaded system gives back a set that builds the same block.
TEST_F(SystemParameters, LoadedSystemGivesBackItsParameters) {
  const P p = MolodenskySystem();
  ASSERT_TRUE(p.IsComplete());
  const Bytes block = Built(p);
  ASSERT_FALSE(block.empty());
  const tCSIB raw(block.data(), static_cast<int>(block.size()));
  const tLoadedGeodeticSystem loaded(raw, tString("."));
  ASSERT_FALSE(loaded.IsNotLoaded());
  EXPECT_FALSE(loaded.HasProjection());
  EXPECT_TRUE(loaded.HasGeoid());
  EXPECT_TRUE(loaded.GetAziParameters() == p.GetAziParameters());
  EXPECT_EQ(loaded.GetZoneOrientation().GetSystem(), 2);     // south azimuths
  EXPECT_EQ(loaded.GetZoneOrientation().GetDirection(), 4);  // north and west positive

  const P back = loaded.GetParameters();
  EXPECT_EQ(back.GetDatumMethod(), P::kMolodensky);
  // Datum values are indexed from 0, so index 2 is the Z shift.
  EXPECT_EQ(back.GetDatumValue(2), -121.0);
  EXPECT_TRUE(back.GetSystemKey() == tString("KEY"));
  EXPECT_TRUE(back.GetDatumName() == tWString(u"Datum \u00e9"));
  EXPECT_EQ(back.GetGeoidSeparation(), 31.5);
  // Comparing whole blocks also covers the fields that have no check of their own above, as far as
  // the block stores them.
  EXPECT_EQ(Built(back), block);
}

// Zone kinds whose projections the library holds: the set read back from the built block
// builds the same block again, adjustments included.
TEST_F(SystemParameters, ProjectedSystemsRoundTripThroughALoadedBlock) {
  struct Case {
    int32_t kind;
    std::function<void(P&)> set;
    // The values expected on reading back. By default they equal what the loop sets; a row for a
    // fixed-constant kind overrides them, since the library puts its own constants in place of the
    // 100000 and 500000 it is given.
    double falseNorthing = 100000.0, falseEasting = 500000.0;  // the fixed kinds' own
  };
  const auto conic = [](P& p) {
    // The parallels are 40 and 50 degrees in radians, on either side of the origin latitude of 45
    // degrees that the loop sets.
    p.SetStandardParallel1(0.6981317007977318);
    p.SetStandardParallel2(0.8726646259971648);
  };
  const auto scale = [](double k) { return [k](P& p) { p.SetScaleFactor(k); }; };
  const auto hotine = [](int32_t naturalOrigin, std::function<void(P&)> line) {
    // Captured by value because the returned lambda outlives the call to hotine; references to the
    // parameters would dangle by the time a row runs.
    return [naturalOrigin, line](P& p) {
      p.SetScaleFactor(0.99984);
      p.SetNaturalOrigin(naturalOrigin);
      line(p);
    };
  };
  const auto azimuth = [](P& p) { p.SetCentralLineAzimuth(0.9302); };
  const auto sphereAngle = [](P& p) { p.SetSphereAngle(0.5); };
  const auto twoPoints = [](P& p) {
    p.SetLatitude1(0.75);
    p.SetLongitude1(0.05);
    p.SetLatitude2(0.82);
    p.SetLongitude2(0.25);
  };
  // Every zone kind whose projection needs no file: the fixed-constant kinds (3, 7, 15, 23)
  // come back with their fixed values, Mercator (6) with origin latitude 0 and the Hotine
  // kinds by two points (11, 16) with the centre longitude the library computed.
  const Case cases[] = {
      {1, conic},
      {2, scale(1.0)},
      {3, scale(1.0), 0.0, 0.0},
      {4, scale(0.99987)},
      {5, conic},
      {6, scale(0.9996)},
      {7, scale(1.0), 6023150.0, 2510000.0},
      {8, scale(1.0)},
      {9, hotine(1, azimuth)},
      {10, hotine(0, sphereAngle)},
      {11, hotine(0, twoPoints)},
      {12, scale(0.9999)},
      {13,
       [](P& p) {
         p.SetScaleFactor(1.0001220703125);
         p.SetRotation(0.25);
         p.SetOriginEllipsoidalHeight(400.5);
         p.SetOriginElevation(352.25);
       }},
      {14, scale(0.994)},
      {15, scale(1.0), 463000.0, 155000.0},
      {16, hotine(1, twoPoints)},
      {17, hotine(0, azimuth)},
      {18, hotine(1, sphereAngle)},
      {20, scale(0.9996)},
      {23, scale(1.0), 650000.0, 200000.0},
      {24, scale(0.9999079)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    P p = MolodenskySystem();
    p.SetProjectionTag("PT");
    p.SetZoneKind(c.kind);
    p.SetOriginLatitude(0.7853981633974483);
    p.SetCentralMeridian(0.15707963267948966);
    p.SetFalseNorthing(100000.0);
    p.SetFalseEasting(500000.0);
    // Runs after the common values, so a row can add to them or replace them.
    c.set(p);
    // The fractions here are exact in binary, for example 0.001953125 is 2^-9 and the scale is 1 +
    // 2^-16. The equality check on the adjustment further down therefore starts from values that
    // carry no decimal rounding.
    tSiteAdjustmentParameters adjustment;
    adjustment.SetHorizontalOriginNorth(101024.0);
    adjustment.SetHorizontalOriginEast(502048.0);
    adjustment.SetTranslationNorth(1.5);
    adjustment.SetTranslationEast(-2.25);
    adjustment.SetRotation(0.001953125);
    adjustment.SetScaleFactor(1.0000152587890625);
    adjustment.SetVerticalOriginNorth(100512.0);
    adjustment.SetVerticalOriginEast(500256.0);
    adjustment.SetConstantAdjustment(0.125);
    p.SetSiteAdjustment(adjustment);
    ASSERT_TRUE(p.IsComplete());
    const Bytes block = Built(p);
    ASSERT_FALSE(block.empty());

    // The block object is a temporary that is gone after this statement, so the loaded system has
    // to keep what it needs by itself.
    const tLoadedGeodeticSystem loaded(tCSIB(block.data(), static_cast<int>(block.size())), tString("."));
    ASSERT_TRUE(loaded.HasProjection());
    EXPECT_EQ(loaded.GetZoneOrientation().GetFalseEasting(), c.falseEasting);
    const P back = loaded.GetParameters();
    EXPECT_EQ(back.GetZoneKind(), c.kind);
    EXPECT_TRUE(back.GetProjectionTag() == tString("PT"));
    EXPECT_EQ(back.GetFalseNorthing(), c.falseNorthing);
    EXPECT_TRUE(back.GetSiteAdjustment() == adjustment);
    // Holds even where the set read back differs from the original: kind 7 returns a false
    // northing of 6023150 instead of 100000, yet both sets build the same bytes.
    EXPECT_EQ(Built(back), block);
  }
}

// Every datum method and geoid type through a built block and back, and the UK national grid
// zone. The grid-pair datum, the regression datum, the grid geoid and the UK grid's shift
// grids open their files (external grids) from the resource directory the test passes.
TEST_F(SystemParameters, DatumMethodsGeoidTypesAndGridZonesRoundTrip) {
  const auto dir = marvek::testing::MakeTempSubdir("resources");
  const std::string grid = gridtest::MakeGrid(gridtest::Regular(0.0, 0.0, 0.25, 4, 5));
  // One grid serves as latitude, longitude and geoid file. The test compares names, types and
  // block bytes and not shifted coordinates, so the grid values do not matter to it.
  for (const char* name : {"lat.grd", "lon.grd", "geoid.grd"}) marvek::testing::WriteFile(dir / name, grid);
  marvek::testing::WriteFile(dir / "mre.txt", "0.05 52.0 10.0\n2\n-1.25 0 0\n0.75 1 0\n1\n2.5 0 0\n1\n30.0 0 0\n");
  const std::string resources = dir.string();
  struct Case {
    const char* what;
    std::function<void(P&)> set;
    int32_t method, geoid;
  } cases[] = {
      {"grid pair, grid geoid",
       [](P& p) {
         p.SetDatumMethod(P::kGridPair);
         p.SetLatitudeGridFile("lat.grd");
         p.SetLongitudeGridFile("lon.grd");
         p.SetGeoidType(1);
         p.SetGeoidGridFile("geoid.grd");
       },
       P::kGridPair, 1},
      {"Molodensky, constant separation", [](P&) {}, P::kMolodensky, 3},
      {"multiple regression, no geoid",
       [](P& p) {
         p.SetDatumMethod(P::kMultipleRegression);
         p.SetRegressionFile("mre.txt");
         // The base system has a constant geoid, so the type has to be reset and its names emptied
         // to get a system without one.
         p.SetGeoidType(0);
         p.SetGeoidExportName("");
         p.SetGeoidName(u"");
       },
       P::kMultipleRegression, 0},
      {"seven parameters, site-calibrated geoid",
       [](P& p) {
         p.SetDatumMethod(P::kSevenParameter);
         p.SetDatumDX(582.0);
         p.SetDatumDY(105.0);
         p.SetDatumDZ(414.0);
         p.SetDatumRX(-1.0e-5);
         p.SetDatumRY(-3.5e-7);
         p.SetDatumRZ(3.0e-5);
         p.SetDatumScale(1.0000083);
         tSiteTransformationParameters t;
         t.SetOrigin(tPoint3D(0.5, 0.25, 100));
         t.SetTranslationZ(4);
         t.SetRotationX(5e-6);
         t.SetRotationY(6e-6);
         t.SetScaleFactor(1.5);
         // Use 2 touches the geoid only. Type 3 from the base becomes 2, while the seven-parameter
         // method set above stays in force.
         p.SetSiteTransformation(t, 2);
       },
       P::kSevenParameter, 2},
      {"no datum, constant separation", [](P& p) { p.SetDatumMethod(P::kNoDatum); }, P::kNoDatum, 3},
      {"UK national grid zone",
       [](P& p) {
         // No origin, meridian, false coordinates or scale are set, and the set still has to be
         // complete for this kind.
         p.SetZoneKind(21);
         p.SetNorthShiftGridFile("lat.grd");
         p.SetEastShiftGridFile("lon.grd");
       },
       P::kMolodensky, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    P p = MolodenskySystem();
    c.set(p);
    ASSERT_TRUE(p.IsComplete());
    // The same directory goes to the build, the load and the rebuild, because the block carries
    // the names of the grid files and not their content.
    const Bytes block = Built(p, resources.c_str());
    ASSERT_FALSE(block.empty());
    const tLoadedGeodeticSystem loaded(tCSIB(block.data(), static_cast<int>(block.size())), tString(resources.c_str()));
    ASSERT_FALSE(loaded.IsNotLoaded());
    const P back = loaded.GetParameters();
    EXPECT_EQ(back.GetDatumMethod(), c.method);
    EXPECT_EQ(back.GetGeoidType(), c.geoid);
    EXPECT_EQ(back.GetZoneKind(), p.GetZoneKind());
    EXPECT_TRUE(back.IsComplete());
    EXPECT_EQ(Built(back, resources.c_str()), block);
  }
}

// A site transformation used for positions (the local Cartesian plane, no datum) or for
// positions and heights (the site-calibrated geoid as well) comes back with the same use.
TEST_F(SystemParameters, SiteTransformationSystemsRoundTrip) {
  tSiteTransformationParameters t;
  t.SetOrigin(tPoint3D(4198944.0, 590144.0, 4747184.0));
  t.SetTranslationX(5000.0);
  t.SetTranslationY(8000.0);
  t.SetTranslationZ(100.0);
  t.SetRotationX(0.0009765625);
  t.SetRotationY(-0.001953125);
  t.SetRotationZ(0.75);
  t.SetScaleFactor(1.0000152587890625);
  // Use 2 is left out here because it creates no zone; the seven-parameter case of the test above
  // covers it.
  for (int32_t use : {1, 3}) {
    SCOPED_TRACE(use);
    P p = MolodenskySystem();
    p.SetSiteTransformation(t, use);
    // Must come after SetSiteTransformation so that the constant geoid is what remains. With use 3
    // the type 2 chosen by that call has to stay, which gives the two expected values below.
    if (use == 1) p.SetGeoidType(3);
    ASSERT_TRUE(p.IsComplete());
    const Bytes block = Built(p);
    ASSERT_FALSE(block.empty());
    const tLoadedGeodeticSystem loaded(tCSIB(block.data(), static_cast<int>(block.size())), tString("."));
    ASSERT_TRUE(loaded.HasProjection());
    const P back = loaded.GetParameters();
    EXPECT_EQ(back.GetZoneKind(), P::kSiteTransformationZone);
    EXPECT_EQ(back.GetDatumMethod(), P::kNoDatum);
    EXPECT_EQ(back.GetGeoidType(), use == 3 ? 2 : 3);
    EXPECT_TRUE(back.GetSiteTransformation() == t);
    EXPECT_EQ(Built(back), block);
  }
}

TEST_F(SystemParameters, SevenParameterSiteTransformationGivesAnEmptySet) {
  P p = MolodenskySystem();
  tSiteTransformationSets sets;
  // Fills the indexes with distinct eighths, such as 0.625 for k = 5, except that k = 6 and k = 13
  // get 1.0. Index 13 is the height scale.
  for (int k = 0; k < tSiteTransformationSets::kValueCount; ++k) sets.SetValue(k, k % 7 == 6 ? 1.0 : k / 8.0);
  EXPECT_FALSE(sets.IsUndefined());
  p.SetSiteTransformationSets(sets);
  const Bytes block = Built(p);
  ASSERT_FALSE(block.empty());
  const tLoadedGeodeticSystem loaded(tCSIB(block.data(), static_cast<int>(block.size())), tString("."));
  EXPECT_TRUE(loaded.HasSiteTransformation());
  // Such a system loads normally, but its parameters come back as a default set, recognisable by
  // datum method 0. Callers have to check for that before they use the result.
  EXPECT_EQ(loaded.GetParameters().GetDatumMethod(), 0);

  // Only the first 20 bytes are passed, so loading fails. The object stays usable: its queries
  // answer false and its parameters are a default set.
  const tLoadedGeodeticSystem broken(tCSIB(block.data(), 20), tString("."));
  EXPECT_TRUE(broken.IsNotLoaded());
  EXPECT_FALSE(broken.HasGeoid());
  EXPECT_EQ(broken.GetParameters().GetDatumMethod(), 0);
}

TEST(SiteTransformationSets, UndefinedUntilAllFourteenAreSet) {
  tSiteTransformationSets sets;
  // Fills indexes 0 to 12, and the set must stay undefined after each one. The height scale below
  // is the fourteenth value and completes it.
  for (int k = 0; k < 13; ++k) {
    sets.SetValue(k, 1.0);
    EXPECT_TRUE(sets.IsUndefined()) << k;
  }
  sets.SetHeightScale(1.0);
  EXPECT_FALSE(sets.IsUndefined());
  const tSiteTransformationSets copy(sets);
  EXPECT_FALSE(copy.IsUndefined());
  for (int k = 0; k < 14; ++k) EXPECT_EQ(copy.GetValue(k), 1.0);
  // Writing the unset marker over a single value makes the whole set undefined again, and
  // assignment carries that marker along.
  sets.SetPositionRX(1e308);
  EXPECT_TRUE(sets.IsUndefined());
  tSiteTransformationSets assigned;
  assigned = sets;
  EXPECT_TRUE(assigned.IsUndefined());
  EXPECT_EQ(assigned.GetPositionRX(), 1e308);
}

// [21g] A system key of user records reaches 153 characters; a block cannot carry it, and a
// cut key would name another system, so the set does not build.
TEST_F(SystemParameters, OverLongSystemKeyIsRefusedNotCut) {
  P p = MolodenskySystem();
  p.SetSystemKey(tString('k', 153));
  // The key length is no part of completeness, so the refusal comes only from the build. A caller
  // cannot rely on IsComplete alone to know that a block will result.
  EXPECT_TRUE(p.IsComplete());
  EXPECT_TRUE(Built(p).empty());
  // A datum type of -1 marks a slot without a system. Finding it in slots 0 to 4 shows that the
  // refused build left nothing loaded.
  for (int16_t i = 0; i < 5; ++i) EXPECT_EQ(GeodeticLibGetDatumType(i), -1);
  p.SetSystemKey(tString('k', 126));
  EXPECT_FALSE(Built(p).empty());
}

}  // namespace

namespace {

// Grid kinds open their files from the resource directory when their block names them
// (externalGrids 1); with externalGrids 0 the grid travels inside the block.
TEST_F(SystemParameters, GridFilesByNameOrEmbedded) {
  const std::filesystem::path dir = marvek::testing::MakeTempSubdir("grids");
  const std::string grid = gridtest::MakeGrid(gridtest::Regular(0.0, 0.0, 0.01, 5, 5));
  marvek::testing::WriteFile(dir / "geoid.grd", grid);
  P p;
  p.SetDatumMethod(P::kNoDatum);
  p.SetGeoidType(1);
  p.SetGeoidGridFile("geoid.grd");
  tCSIB* csib = nullptr;
  const tString directory(dir.string().c_str());
  ASSERT_EQ(p.BuildCSIB(&csib, directory), 1);
  std::unique_ptr<tCSIB> owned(csib);
  const tLoadedGeodeticSystem loaded(*owned, directory);
  ASSERT_TRUE(loaded.HasGeoid());
  EXPECT_TRUE(loaded.GetParameters().GetGeoidGridFile() == tString("geoid.grd"));

  // The slot belongs to the loaded object, which stays alive to the end of the test, so this slot
  // remains occupied throughout.
  const int16_t slot = loaded.GetSlot();
  const uint16_t byName = GeodeticLibCSIBSize(slot, 1);
  const uint16_t embeddedSize = GeodeticLibCSIBSize(slot, 0);
  // The two sizes differ by exactly the length of the grid file, so embedding adds the file
  // content and no further bytes.
  EXPECT_EQ(embeddedSize - byName, grid.size());
  // The buffer is sized with the same flag that is passed to the write. The size for flag 1 would
  // be too small by the whole grid.
  Bytes embedded(embeddedSize);
  ASSERT_EQ(GeodeticLibWriteCSIB(slot, embedded.data(), 0), 0);

  // The embedded block needs no file.
  std::filesystem::remove(dir / "geoid.grd");
  const int16_t again = GeodeticLibReadCSIB(embedded.data(), embedded.size());
  ASSERT_GE(again, 0);
  Bytes rewritten(GeodeticLibCSIBSize(again, 0));
  ASSERT_EQ(GeodeticLibWriteCSIB(again, rewritten.data(), 0), 0);
  EXPECT_EQ(rewritten, embedded);
  // This slot was opened directly through the library, so no object releases it. Left open, it
  // would be found occupied by the slot check at the end of the test.
  GeodeticLibCloseSystem(again);

  // An embedded grid with a malformed header is refused with the grid code, nothing kept.
  const std::string magic = "QWN GRID FILE";
  const auto at = std::search(embedded.begin(), embedded.end(), magic.begin(), magic.end());
  ASSERT_NE(at, embedded.end());
  // A copy, because the intact bytes are needed again for the truncated block below.
  Bytes corrupt(embedded);
  corrupt[static_cast<size_t>(at - embedded.begin())] = 'X';
  EXPECT_EQ(GeodeticLibReadCSIB(corrupt.data(), corrupt.size()), -101);
  // Keeps what precedes the grid and the first 60 bytes of the grid itself, so the data ends in
  // the middle of it. Only a negative result is required here, not a particular code.
  Bytes cut(embedded.begin(), embedded.begin() + (at - embedded.begin()) + 60);
  EXPECT_LT(GeodeticLibReadCSIB(cut.data(), cut.size()), 0);
  for (int16_t i = 0; i < 5; ++i) {
    // The slot of the loaded system is rightly in use and is skipped. The others must be empty,
    // which shows that neither refused read kept a slot.
    if (i != slot) {
      EXPECT_EQ(GeodeticLibGetDatumType(i), -1);
    }
  }
}

}  // namespace
