/*
 * Checks how the geodetic library reads, measures, writes and builds CSIB blocks, and how tCSIB
 * holds them. BlockBuilder composes blocks field by field together with a byte-reversed twin; the
 * tests read either one and compare what the library writes with the hand-made bytes, so expected
 * data does not come from the writer under test. The library keeps its systems in five shared
 * slots, which the fixture resets around each test. Tests that expect a refusal therefore also
 * check that no slot stays occupied.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "platform/testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a block by hand from the layout, and at the same time its byte-reversed twin: every
// double and every UTF-16 unit reversed, texts and single bytes unchanged.
class BlockBuilder {
 public:
  // Goes unchanged into both versions, so it suits only data without a byte order. Multi-byte
  // numbers must use Double, Int16 or Wide, otherwise the twin would be wrong.
  BlockBuilder& Raw(const Bytes& bytes) {
    same_.insert(same_.end(), bytes.begin(), bytes.end());
    twin_.insert(twin_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  BlockBuilder& Byte(uint8_t b) { return Raw({b}); }
  // Bytes that differ between the block and its twin (an embedded grid in each byte order).
  BlockBuilder& Both(const std::string& same, const std::string& twin) {
    same_.insert(same_.end(), same.begin(), same.end());
    twin_.insert(twin_.end(), twin.begin(), twin.end());
    return *this;
  }
  // The zero byte is part of the field, so an empty text still takes one byte and cannot be left
  // out of a layout.
  BlockBuilder& Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return Raw(bytes);
  }
  // Copied in this machine's order into the block and back to front into the twin. On a
  // little-endian machine 1.0 ends in F0 3F in the block and begins with 3F F0 in the twin.
  BlockBuilder& Double(double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    same_.insert(same_.end(), b, b + 8);
    twin_.insert(twin_.end(), std::rbegin(b), std::rend(b));
    return *this;
  }
  BlockBuilder& Int16(int16_t v) {
    uint8_t b[2];
    std::memcpy(b, &v, 2);
    same_.insert(same_.end(), b, b + 2);
    twin_.insert(twin_.end(), {b[1], b[0]});
    return *this;
  }
  // Ends with a zero unit of two bytes, so u"Zone" takes 10 bytes and an empty name 2.
  BlockBuilder& Wide(const std::u16string& text) {
    for (char16_t c : text) Unit(c);
    Unit(0);
    return *this;
  }
  const Bytes& Same() const { return same_; }
  const Bytes& Twin() const { return twin_; }

 private:
  // The low byte goes first into same_ whatever the machine, while Double copies the machine's
  // order; Same() is therefore uniform only on a little-endian machine.
  void Unit(char16_t c) {
    same_.push_back(static_cast<uint8_t>(c & 0xFF));
    same_.push_back(static_cast<uint8_t>(c >> 8));
    twin_.push_back(static_cast<uint8_t>(c >> 8));
    twin_.push_back(static_cast<uint8_t>(c & 0xFF));
  }
  Bytes same_;
  Bytes twin_;
};

// Semi-major and semi-minor axis of the WGS 84 ellipsoid in metres.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245179;

// Writes the opening that the blocks share: 8 bytes of magic, the version at offset 8, six texts
// from offset 16 and three doubles. The texts take 6+4+5+3+5+1 = 24 bytes, so the field after the
// head starts at 16+24+24 = 64.
BlockBuilder& Head(BlockBuilder& b, double version) {
  b.Raw({'Q', 'W', 'N', ' ', 'C', 'S', 'I', 'B'}).Double(version);
  b.Text("Group").Text("KEY").Text("Zone").Text("ZT").Text("Site").Text("");
  b.Double(0).Double(0).Double(0);
  return b;
}

// A version 1.1 block as this library writes it: Molodensky datum, no projection, constant
// geoid, all three adjustments, area limits, display bytes and wide names. Values are dyadic so
// that everything the readers derive comes back exactly.
BlockBuilder FullBlock() {
  BlockBuilder b;
  Head(b, 1.1);
  b.Byte(1).Byte(1);  // externalGrids, datum type 1
  b.Text("Aux").Text("AT").Text("Datum").Text("DT").Text("Ellipsoid").Text("");
  b.Double(kA).Double(kB);
  b.Double(-87.5).Double(-98.25).Double(-121.0);  // Molodensky dX, dY, dZ
  b.Byte(0);                                      // no projection
  // A geoid is its type, four texts and then the data of that type; type 3 has a single value, the
  // constant separation.
  b.Byte(3).Text("GA").Text("").Text("Geoid").Text("GT").Double(31.5);
  b.Byte(1).Text("H").Text("HT");
  for (double v : {1024.0, 2048.0, 0.5, -0.25, 0.001953125, 1.0000152587890625}) b.Double(v);
  b.Byte(1).Text("V").Text("");
  for (double v : {512.0, 256.0, 0.125, 0.0009765625, -0.00048828125}) b.Double(v);
  b.Byte(1).Text("T").Text("TT");
  // Values 6 and 13 are the scales of the two sets and stay near 1, for example 1 + 6/1024 =
  // 1.005859375. The others are k/8, so all fourteen differ and a swapped pair would show.
  for (int k = 0; k < 14; ++k) b.Double(k == 6 || k == 13 ? 1.0 + k / 1024.0 : k / 8.0);
  // West is larger than east because the area crosses the zero meridian while both limits lie in
  // [0, 2 pi).
  b.Double(0.5).Double(6.0).Double(0.75).Double(0.25);  // south, west, north, east
  b.Raw({2, 3, 4, 2, 1, 2, 1});
  // Twelve names always follow, empty ones included. The accented letter lies outside ASCII, and
  // the names differ in length, which later offset sums depend on.
  for (const char16_t* name : {u"Gruppe", u"Zone", u"", u"", u"Datum \u00e9", u"", u"", u"", u"Geoid", u"",
                               u"", u"Transformation"}) {
    b.Wide(name);
  }
  return b;
}

// The datum type serves as the probe: for a slot that holds no system the library answers
// kSlotNotInUse. Slots 0-4 are all there are.
bool AllSystemsFree() {
  for (int16_t i = 0; i < 5; ++i) {
    if (GeodeticLibGetDatumType(i) != geocode::kSlotNotInUse) return false;
  }
  return true;
}

// The buffer has exactly the size the library announces, so comparing the result with a hand-made
// block checks the size and the content together. The second argument selects grids by name (1) or
// embedded (0).
Bytes Written(int16_t system, uint8_t external) {
  Bytes out(GeodeticLibCSIBSize(system, external));
  EXPECT_EQ(GeodeticLibWriteCSIB(system, out.data(), external), 0);
  return out;
}

// Starting from an initialised library and cleaning up afterwards makes slot numbers predictable:
// the first system of a test lands in slot 0.
class CsibBlocks : public ::testing::Test {
 protected:
  void SetUp() override { GeodeticLibInit(); }
  void TearDown() override { GeodeticLibCleanup(); }
};

TEST_F(CsibBlocks, ReadSizeAndWriteAgreeToTheByte) {
  const Bytes block = FullBlock().Same();
  const int16_t system = GeodeticLibReadCSIB(block.data(), block.size());
  ASSERT_EQ(system, 0);
  EXPECT_STREQ(GeodeticLibGetZoneGroupTag(system), "KEY");
  EXPECT_STREQ(GeodeticLibGetSiteTag(system), "");
  EXPECT_EQ(std::u16string(GeodeticLibGetDatumWideName(system)), u"Datum \u00e9");
  EXPECT_EQ(GeodeticLibGetDatumType(system), 1);
  EXPECT_EQ(GeodeticLibGetProjectionType(system), 0);
  EXPECT_EQ(GeodeticLibGetGeoidType(system), 3);
  EXPECT_TRUE(GeodeticLibHasHorizontalAdjustment(system));
  EXPECT_TRUE(GeodeticLibHasVerticalAdjustment(system));
  EXPECT_TRUE(GeodeticLibHasSiteTransformation(system));
  EXPECT_EQ(GeodeticLibGetVersion(system), 1.1);
  // Starts at 1 so that the 0 expected below must have been written by the call.
  int16_t areaCheck = 1;
  GeodeticLibGetAreaCheck(system, &areaCheck);
  EXPECT_EQ(areaCheck, 0);
  EXPECT_EQ(GeodeticLibGetDirectionCode(system), 4);
  EXPECT_EQ(GeodeticLibCSIBSize(system, 1), block.size());
  EXPECT_EQ(GeodeticLibCSIBSize(system, 0), block.size());  // no grids to embed
  EXPECT_EQ(Written(system, 1), block);
  EXPECT_EQ(GeodeticLibCloseSystem(system), 0);
}

// Reading the twin proves that the byte order is recognised from the block itself, as no argument
// tells the reader about it.
TEST_F(CsibBlocks, ByteReversedTwinReadsToTheSameSystem) {
  const BlockBuilder b = FullBlock();
  const Bytes twin = b.Twin();
  const int16_t system = GeodeticLibReadCSIB(twin.data(), twin.size());
  ASSERT_EQ(system, 0);
  EXPECT_EQ(GeodeticLibGetSemiMajorAxis(system), kA);
  EXPECT_EQ(std::u16string(GeodeticLibGetZoneGroupWideName(system)), u"Gruppe");
  EXPECT_EQ(Written(system, 1), b.Same());  // written back in this machine's order
}

// One block per datum, projection and geoid kind that needs no file, written by hand from the
// layout: each reads, measures and writes back to the byte, and its byte-reversed twin reads to
// the same system.
TEST_F(CsibBlocks, KindFixturesReadMeasureAndWriteAgree) {
  // Writes 45 and 9 degrees in radians, the false northing and easting and a caller's fifth value,
  // then ten zero bytes that close the head.
  const auto head = [](BlockBuilder& b, double k) {
    b.Double(0.7853981633974483).Double(0.15707963267948966).Double(100000.0).Double(500000.0).Double(k);
    b.Raw(Bytes(10, 0));
  };
  // A head of five given values, as the fixed-constant and computed heads are written.
  const auto values = [](BlockBuilder& b, std::initializer_list<double> v) {
    for (double d : v) b.Double(d);
    b.Raw(Bytes(10, 0));
  };
  // Ends the datum part and opens the projection part, since the datum data come directly before
  // the projection's type, name and tag. Cases with a different datum write these fields
  // themselves.
  const auto molodensky = [](BlockBuilder& b, uint8_t type, const char* name) {
    b.Double(-87.5).Double(-98.25).Double(-121.0);
    b.Byte(type).Text(name).Text("");
  };
  const auto none = [](BlockBuilder& b) { b.Byte(0); };
  // Type 8 with two points writes the centre longitude it computed; type 13 the geodetic
  // position of its geocentric origin.
  const Bytes twoPoints = [&] {
    BlockBuilder b;
    head(b, 0.9996);
    // The bytes 2, 1, 1 select two points, the rectified variant and the centre flag; the latitude
    // and longitude of each point follow.
    b.Byte(2).Byte(1).Byte(1).Double(0.75).Double(0.05).Double(0.82).Double(0.25);
    return b.Same();
  }();
  // A temporary system lets the library compute the centre longitude from the two points. It is
  // needed because the written block holds the computed value and not the 9 degrees put into the
  // head, and the comparison is to the byte. The value is copied out before the system is closed,
  // as the address belongs to that system.
  const int16_t probe = GeodeticLibCreateSystem(0, kA, kB);
  EXPECT_EQ(GeodeticLibSetProjection(probe, 8, twoPoints.data(), twoPoints.size()), 0);
  const double centre = *static_cast<double*>(GeodeticLibGetProjectionParameter(probe, 1));
  GeodeticLibCloseSystem(probe);
  const double x0 = 4198944.0, y0 = 590144.0, z0 = 4747184.0;
  GeodeticPosition origin{};
  // Gives the latitude and longitude expected in the head of the local Cartesian case. The
  // semi-minor axis here is a literal that differs from kB in the fourth decimal, so replacing it
  // with kB would change the low digits of a value that is compared exactly.
  ASSERT_EQ(CartesianToGeodetic(6378137.0, 6356752.3142, x0, y0, z0, &origin), 0);
  // Each case supplies only the parts that vary: the datum data with the projection, and the
  // geoid. The loop writes the fields around them, so a lambda must end exactly where the next
  // section begins.
  struct Case {
    const char* what;
    std::function<void(BlockBuilder&)> datumAndProjection;
    std::function<void(BlockBuilder&)> geoid;
  };
  const Case cases[] = {
      {"Cassini-Soldner", [&](BlockBuilder& b) { molodensky(b, 2, "Cassini"); head(b, 1.0); }, none},
      {"Krovak, fixed values",
       [&](BlockBuilder& b) {
         molodensky(b, 3, "Krovak");
         // These five constants belong to the projection itself. They are written out because the
         // block must come back unchanged, which an arbitrary head would not show for a kind with
         // fixed values.
         values(b, {1.042966852996137, 0.7417649320975901, 0.0, 0.0, 0.9999});
       },
       none},
      {"Mercator, origin latitude 0",
       [&](BlockBuilder& b) {
         molodensky(b, 5, "Mercator");
         values(b, {0.0, 0.15707963267948966, 100000.0, 500000.0, 0.9996});
       },
       none},
      {"New Zealand Map Grid, fixed values",
       [&](BlockBuilder& b) {
         molodensky(b, 6, "NZMG");
         values(b, {-0.7155849933176751, 3.01941960595019, 6023150.0, 2510000.0, 1.0});
       },
       none},
      {"oblique cylinder", [&](BlockBuilder& b) { molodensky(b, 7, "Cylinder"); head(b, 1.0); }, none},
      {"Hotine by azimuth",
       [&](BlockBuilder& b) {
         molodensky(b, 8, "Hotine");
         head(b, 0.99984);
         // The byte 0 selects the azimuth form, so one angle follows here where the two-point form
         // has four.
         b.Byte(0).Byte(1).Byte(1).Double(0.9302);
       },
       none},
      {"Hotine by two points, computed centre",
       [&](BlockBuilder& b) {
         molodensky(b, 8, "Hotine");
         // Uses the longitude obtained from the probe system above in place of the 9 degrees.
         values(b, {0.7853981633974483, centre, 100000.0, 500000.0, 0.9996});
         b.Byte(2).Byte(1).Byte(1).Double(0.75).Double(0.05).Double(0.82).Double(0.25);
       },
       none},
      {"oblique stereographic", [&](BlockBuilder& b) { molodensky(b, 9, "Stereo"); head(b, 0.9999); }, none},
      {"plane",
       [&](BlockBuilder& b) {
         molodensky(b, 10, "Plane");
         head(b, 1.0001220703125);
         b.Double(0.25).Double(400.5).Double(352.25);
       },
       none},
      {"polar stereographic",
       [&](BlockBuilder& b) {
         molodensky(b, 11, "Polar");
         values(b, {1.5707963267948966, 0.0, 2000000.0, 2000000.0, 0.994});
       },
       none},
      {"RD polynomial, fixed values",
       [&](BlockBuilder& b) {
         molodensky(b, 12, "RD");
         values(b, {0.9102967268933169, 0.09403203751960199, 463000.0, 155000.0, 0.9999079});
       },
       none},
      {"local Cartesian, computed origin",
       [&](BlockBuilder& b) {
         molodensky(b, 13, "Local");
         values(b, {origin.latitude, origin.longitude, 0.0, 0.0, 0.99996});
         // Geocentric origin, three translations, three rotations and the scale. The scale 0.99996
         // appears again as the fifth value of the head, so the two must be changed together.
         for (double v : {x0, y0, z0, 5000.0, 8000.0, 100.0, 0.001, -0.002, 0.7, 0.99996}) b.Double(v);
       },
       none},
      {"EOV, fixed values",
       [&](BlockBuilder& b) {
         molodensky(b, 17, "EOV");
         values(b, {0.8228248943093227, 0.3324602953246919, 650000.0, 200000.0, 0.99993});
       },
       none},
      {"double stereographic", [&](BlockBuilder& b) { molodensky(b, 18, "Double"); head(b, 0.9999079); }, none},
      {"seven-parameter datum, transverse Mercator, site-calibrated geoid",
       [&head](BlockBuilder& b) {
         // The seven-parameter datum takes three shifts, three rotations and a scale, which is why
         // this case needs datum type 3 in the loop below.
         b.Double(582.0).Double(105.0).Double(414.0).Double(-1.0e-5).Double(-3.5e-7).Double(3.0e-5).Double(1.0000083);
         b.Byte(14).Text("TM").Text("");
         head(b, 0.9996);
       },
       [](BlockBuilder& b) {
         b.Byte(2).Text("").Text("").Text("Plane").Text("");
         // Seven values: the origin in three coordinates, the vertical shift, two tilts and the
         // scale.
         for (double v : {100000.0, 500000.0, 50.0, 0.25, 1e-6, 2e-6, 1.0}) b.Double(v);
       }},
      {"Albers",
       [&head](BlockBuilder& b) {
         b.Double(-87.5).Double(-98.25).Double(-121.0);
         b.Byte(1).Text("Albers").Text("A");
         head(b, 1.0);
         b.Double(0.6981317007977318).Double(0.8726646259971648);
       },
       [](BlockBuilder& b) { b.Byte(0); }},
      {"Lambert with one parallel",
       [&head](BlockBuilder& b) {
         b.Double(-87.5).Double(-98.25).Double(-121.0);
         b.Byte(4).Text("Lambert").Text("");
         head(b, 0.99987);
         // The single byte 1 ends the one-parallel form; the two-parallel form has 2 and then the
         // parallels, here 40 and 50 degrees in radians.
         b.Byte(1);
       },
       [](BlockBuilder& b) { b.Byte(3).Text("").Text("").Text("").Text("").Double(-12.5); }},
      {"Lambert with two parallels",
       [&head](BlockBuilder& b) {
         b.Double(-87.5).Double(-98.25).Double(-121.0);
         b.Byte(4).Text("").Text("");
         head(b, 1.0);
         b.Byte(2).Double(0.6981317007977318).Double(0.8726646259971648);
       },
       [](BlockBuilder& b) { b.Byte(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockBuilder b;
    Head(b, 1.1);
    // The datum type is picked by the beginning of the case's name, so renaming the
    // seven-parameter case would write type 1 in front of seven-parameter data.
    const bool helmert = std::string(c.what).rfind("seven", 0) == 0;
    b.Byte(1).Byte(helmert ? 3 : 1);
    b.Text("").Text("").Text("Datum").Text("").Text("Ellipsoid").Text("");
    b.Double(kA).Double(kB);
    c.datumAndProjection(b);
    c.geoid(b);
    b.Byte(1).Text("H").Text("");
    for (double v : {101024.0, 502048.0, 1.5, -2.25, 0.001953125, 1.0000152587890625}) b.Double(v);
    b.Byte(0).Byte(0);
    b.Double(0.5).Double(0.125).Double(0.75).Double(0.25);
    b.Raw({1, 1, 1, 1, 1, 1, 2});
    // One name is filled in, at index 6, so that a reader or writer that shifts the wide names by
    // one position is noticed.
    for (int k = 0; k < 12; ++k) b.Wide(k == 6 ? u"Projektion" : u"");
    // Both versions are held against Same(), since the library writes in this machine's order
    // whichever order it read.
    for (const Bytes* block : {&b.Same(), &b.Twin()}) {
      const int16_t system = GeodeticLibReadCSIB(block->data(), block->size());
      ASSERT_GE(system, 0);
      EXPECT_EQ(GeodeticLibCSIBSize(system, 1), b.Same().size());
      EXPECT_EQ(Written(system, 1), b.Same());
      // Closed on each pass because there are only five slots and far more blocks than that.
      GeodeticLibCloseSystem(system);
    }
    EXPECT_TRUE(AllSystemsFree());
  }
}

// The two kinds that carry a pair of grids: the grid-pair datum (type 4, the latitude and the
// longitude grid) and the UK national grid (type 15, its fixed transverse Mercator head, then
// the north and the east shift grid). Each grid is a name and its zero byte, followed by the
// grid file itself when the grids are embedded (externalGrids 0). Kept by name, the files are
// opened on the search path; embedded, no file is needed, and the twin holds each grid in the
// other byte order.
TEST_F(CsibBlocks, GridPairsByNameAndEmbedded) {
  const gridtest::GridSpec spec = gridtest::Regular(0.0, 0.0, 0.25, 4, 5);
  // The same grid in both byte orders: the first goes into the files and the block, the second
  // only into the twin.
  const std::string grid = gridtest::MakeGrid(spec), reversed = gridtest::MakeGrid(spec, true);
  const auto dir = marvek::testing::MakeTempSubdir("pair");
  marvek::testing::WriteFile(dir / "lat.grd", grid);
  marvek::testing::WriteFile(dir / "lon.grd", grid);
  // The string must live as long as the array below, which holds only a pointer into it.
  const std::string path = dir.string();
  const char* directories[] = {path.c_str()};
  ASSERT_EQ(GeodeticLibSetGridSearchPath(directories, 1), 0);
  // Runs four combinations: each of the two kinds, with grids by name and embedded.
  for (const bool uk : {false, true}) {
    for (uint8_t external : {1, 0}) {
      SCOPED_TRACE(std::string(uk ? "UK national grid" : "grid-pair datum") + (external ? " by name" : " embedded"));
      // Appends the two grid fields for the current form. By name, a field ends at its zero byte
      // and is the same in both versions; embedded, the file content follows directly.
      const auto grids = [&](BlockBuilder& b) {
        for (const char* name : {"lat.grd", "lon.grd"}) {
          b.Text(name);
          if (!external) b.Both(grid, reversed);
        }
      };
      BlockBuilder b;
      Head(b, 1.1);
      b.Byte(external).Byte(uk ? 1 : 4);
      b.Text("").Text("").Text("Grids").Text("GT").Text("Ellipsoid").Text("");
      b.Double(kA).Double(kB);
      if (uk) {
        b.Double(-87.5).Double(-98.25).Double(-121.0);
        b.Byte(15).Text("UK").Text("");
        // 49 degrees north and 2 degrees west in radians, then the false northing and easting and
        // the scale. The two grids come after the ten zero bytes of the head.
        for (double v : {0.8552113334772214, -0.03490658503988659, -100000.0, 400000.0, 0.9996012717}) b.Double(v);
        b.Raw(Bytes(10, 0));
        grids(b);
      } else {
        grids(b);
        b.Byte(0);  // no projection
      }
      b.Byte(0);                  // no geoid
      b.Byte(0).Byte(0).Byte(0);  // no adjustments
      b.Double(0.5).Double(0.125).Double(0.75).Double(0.25);
      b.Raw({1, 1, 1, 1, 1, 1, 2});
      for (int k = 0; k < 12; ++k) b.Wide(k == 5 ? u"Gitter" : u"");
      for (const Bytes* block : {&b.Same(), &b.Twin()}) {
        const int16_t system = GeodeticLibReadCSIB(block->data(), block->size());
        ASSERT_GE(system, 0);
        // Size and writing use the same form as the block that was read; with the other form the
        // grids would be added or dropped and the bytes could not match.
        EXPECT_EQ(GeodeticLibCSIBSize(system, external), b.Same().size());
        EXPECT_EQ(Written(system, external), b.Same());
        GeodeticLibCloseSystem(system);
      }
      EXPECT_TRUE(AllSystemsFree());
    }
  }
  // By name without the files: the grid code, nothing kept.
  std::filesystem::remove(dir / "lon.grd");
  BlockBuilder b;
  Head(b, 1.1);
  b.Byte(1).Byte(4);
  b.Text("").Text("").Text("Grids").Text("").Text("Ellipsoid").Text("");
  b.Double(kA).Double(kB).Text("lat.grd").Text("lon.grd");
  // Five zero bytes: no projection, no geoid, and none of the three adjustments.
  b.Byte(0).Byte(0).Byte(0).Byte(0).Byte(0);
  b.Double(0.5).Double(0.125).Double(0.75).Double(0.25);
  b.Raw({1, 1, 1, 1, 1, 1, 2});
  for (int k = 0; k < 12; ++k) b.Wide(u"");
  EXPECT_EQ(GeodeticLibReadCSIB(b.Same().data(), b.Same().size()), geocode::kGridFileNotFound);
  EXPECT_TRUE(AllSystemsFree());
}

// Multiple-regression datum embedded in the block (externalGrids 0): name, k, origin and three
// term lists (count, then coefficient and the two powers); the twin reverses counts and powers
// as well. A power of 10 is malformed content: -305, nothing kept.
TEST_F(CsibBlocks, EmbeddedRegressionDatum) {
  struct Term {
    double c;
    int16_t u, v;
  };
  // Only the second power of one term depends on the argument, so the accepted and the refused
  // block differ in nothing else.
  const auto block = [](int16_t power) {
    BlockBuilder b;
    Head(b, 1.1);
    b.Byte(0).Byte(2);
    b.Text("").Text("").Text("MRE").Text("").Text("Ellipsoid").Text("");
    b.Double(kA).Double(kB);
    b.Text("mre").Double(0.05).Double(52.0).Double(5.0);
    // The lists have one, two and no terms. The empty one still writes its count of 0, which
    // checks that a missing list is not confused with the next field.
    const std::vector<std::vector<Term>> lists = {{{1.5, 2, 3}}, {{-2.0, 0, 0}, {0.5, 1, power}}, {}};
    for (const auto& list : lists) {
      b.Int16(static_cast<int16_t>(list.size()));
      for (const Term& t : list) b.Double(t.c).Int16(t.u).Int16(t.v);
    }
    b.Byte(0).Byte(0).Byte(0).Byte(0).Byte(0);
    b.Double(0).Double(0).Double(0).Double(0);
    b.Raw({1, 1, 1, 1, 1, 1, 2});
    for (int k = 0; k < 12; ++k) b.Wide(u"");
    return b;
  };
  const BlockBuilder good = block(0);
  for (const Bytes* bytes : {&good.Same(), &good.Twin()}) {
    const int16_t system = GeodeticLibReadCSIB(bytes->data(), bytes->size());
    ASSERT_EQ(system, 0);
    EXPECT_EQ(GeodeticLibGetDatumType(system), 2);
    // Written with 0, because the terms came from the block and there is no file named "mre"
    // behind them.
    EXPECT_EQ(Written(system, 0), good.Same());
    GeodeticLibCloseSystem(system);
  }
  // The twin has to give the same code as the block, so the power must be put into machine order
  // before it is judged.
  const BlockBuilder bad = block(10);
  for (const Bytes* bytes : {&bad.Same(), &bad.Twin()}) {
    EXPECT_EQ(GeodeticLibReadCSIB(bytes->data(), bytes->size()), geocode::kRegressionMalformed);
    EXPECT_TRUE(AllSystemsFree());
  }
}

// A version 1.0 block has no site transformation, area limits, display bytes or wide names. The
// library reads it with defaults for these and writes it back as version 1.1, so the expected
// block is built separately instead of reusing the input.
TEST_F(CsibBlocks, VersionOneBlockEndsAfterTheVerticalAdjustment) {
  BlockBuilder b;
  Head(b, 1.0);
  b.Byte(0).Byte(0);
  b.Text("").Text("").Text("").Text("").Text("WGS 84").Text("");
  b.Double(kA).Double(kB);
  b.Byte(0).Byte(0).Byte(0);  // no projection, no geoid, no horizontal adjustment
  b.Byte(1).Text("V").Text("");
  for (double v : {512.0, 256.0, 0.125, 0.0009765625, -0.00048828125}) b.Double(v);
  const int16_t system = GeodeticLibReadCSIB(b.Same().data(), b.Same().size());
  ASSERT_EQ(system, 0);
  EXPECT_EQ(GeodeticLibGetVersion(system), 1.0);
  EXPECT_FALSE(GeodeticLibHasSiteTransformation(system));

  BlockBuilder expected;
  Head(expected, 1.1);
  // The input had 0 in this place; the value written follows the argument passed to the writer and
  // not the block that was read.
  expected.Byte(1).Byte(0);  // written with the externalGrids argument
  expected.Text("").Text("").Text("").Text("").Text("WGS 84").Text("");
  expected.Double(kA).Double(kB);
  expected.Byte(0).Byte(0).Byte(0);
  expected.Byte(1).Text("V").Text("");
  for (double v : {512.0, 256.0, 0.125, 0.0009765625, -0.00048828125}) expected.Double(v);
  expected.Byte(0);  // no site transformation
  // The defaults for what version 1.0 does not hold: zero limits, display bytes 1,1,1,1,1,1,2 and
  // twelve empty names.
  for (int k = 0; k < 4; ++k) expected.Double(0.0);
  expected.Raw({1, 1, 1, 1, 1, 1, 2});
  for (int k = 0; k < 12; ++k) expected.Wide(u"");
  EXPECT_EQ(Written(system, 1), expected.Same());
}

// [21g] Found by the reader's fuzz target (2026-12-17): a west limit of -87.5 rad came back one
// turn larger each time the block was read and written. Limits are now taken into [0, 2 pi).
TEST_F(CsibBlocks, NegativeLimitsBelowOneTurnSettleInOneRead) {
  BlockBuilder b = FullBlock();
  Bytes block = b.Same();
  // The five names that are not empty have 36 units, or 72 bytes, and twelve zero units add 24, so
  // the wide names take 96 bytes. Counting back from the end over these, the 7 display bytes and
  // the three limits west, north and east leads to the west limit. Changing a wide name in
  // FullBlock changes this sum.
  const size_t wideNames = 2 * (6 + 4 + 7 + 5 + 14) + 2 * 12;
  const size_t westAt = block.size() - wideNames - 7 - 3 * 8;
  const double west = -87.5;
  std::memcpy(block.data() + westAt, &west, 8);
  const int16_t first = GeodeticLibReadCSIB(block.data(), block.size());
  const Bytes once = Written(first, 1);
  // The first system stays open, so this one takes another slot and cannot pick up values left by
  // the first.
  const int16_t second = GeodeticLibReadCSIB(once.data(), once.size());
  EXPECT_EQ(Written(second, 1), once);
  double stored = 0;
  std::memcpy(&stored, once.data() + westAt, 8);
  EXPECT_GE(stored, 0.0);
  // Fourteen turns are the fewest that bring -87.5 to zero or above: 87.9646 - 87.5 is about
  // 0.4646, while thirteen turns leave about -5.82.
  EXPECT_NEAR(stored, west + 14 * 6.283185307179586, 1e-12);
}

TEST_F(CsibBlocks, RefusedBlocksLeaveEverySlotFree) {
  const Bytes good = FullBlock().Same();
  // Overwrites bytes in a copy without changing its length, so a refusal comes from the content
  // and not from a short block.
  const auto patched = [&good](size_t at, const Bytes& bytes) {
    Bytes b(good);
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  // Replaces the version at offset 8. With reversed set, only the version is turned round; the
  // rest of the block stays as it was, which is enough because the version is refused before later
  // fields matter.
  const auto withVersion = [&good](double v, bool reversed) {
    Bytes b(good);
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    if (reversed) std::reverse(raw, raw + 8);
    std::memcpy(b.data() + 8, raw, 8);
    return b;
  };
  // Offsets in FullBlock: texts from 16; externalGrids at 64, datum type at 65.
  const size_t datumTypeAt = 16 + 6 + 4 + 5 + 3 + 5 + 1 + 24 + 1;
  struct Case {
    const char* what;
    Bytes block;
    int16_t code;
  };
  // The case without terminator keeps 20 bytes, which ends four letters into "Group", so the
  // search for the zero byte runs into the end of the block. The wrong magic gives the same code
  // as a block that is too short.
  const Case cases[] = {
      {"wrong magic", patched(0, {'Q', 'W', 'N', ' ', 'C', 'S', 'I', 'C'}), geocode::kBlockEnd},
      {"version 0.5", withVersion(0.5, false), geocode::kBadVersion},
      {"version 0.5 reversed", withVersion(0.5, true), geocode::kBadVersion},
      {"version 11", withVersion(11.0, false), geocode::kBadVersion},
      {"version 11 reversed", withVersion(11.0, true), geocode::kBadVersion},
      {"unknown datum type", patched(datumTypeAt, {9}), geocode::kUnknownDatum},
      {"text without terminator", Bytes(good.begin(), good.begin() + 20), geocode::kBlockEnd},
      {"empty", Bytes(), geocode::kBlockEnd},
  };
  // Confirms the computed offset: the byte there must be FullBlock's datum type 1, otherwise the
  // patch with 9 would hit some other field.
  ASSERT_EQ(good[datumTypeAt], 1);
  for (const Case& c : cases) {
    EXPECT_EQ(GeodeticLibReadCSIB(c.block.data(), c.block.size()), c.code) << c.what;
    EXPECT_TRUE(AllSystemsFree()) << c.what;
  }
}

// Every prefix of a good block is refused, and nothing read is kept.
TEST_F(CsibBlocks, TruncatedBlocksAreRefused) {
  for (const Bytes& good : {FullBlock().Same(), FullBlock().Twin()}) {
    // Stops one byte before the full length, since the whole block is valid and would occupy a
    // slot.
    for (size_t length = 0; length < good.size(); ++length) {
      // A vector of exactly this length, not a shorter count over the whole block, so that bytes
      // past the cut are not there to be read by mistake.
      Bytes cut(good.begin(), good.begin() + static_cast<long>(length));
      const int16_t code = GeodeticLibReadCSIB(cut.data(), cut.size());
      ASSERT_LT(code, 0) << length;
      ASSERT_TRUE(AllSystemsFree()) << length;
    }
  }
}

TEST_F(CsibBlocks, OverLongTextsAreRefused) {
  BlockBuilder narrow;
  narrow.Raw({'Q', 'W', 'N', ' ', 'C', 'S', 'I', 'B'}).Double(1.1).Text(std::string(127, 'g'));
  Bytes block = narrow.Same();
  // The text is terminated and plenty of zeros follow, so the refusal is due to its 127 characters
  // and not to missing data. The longest text accepted has 126.
  block.resize(block.size() + 400, 0);
  EXPECT_EQ(GeodeticLibReadCSIB(block.data(), block.size()), geocode::kBlockEnd);

  // A 62-unit wide name is the longest a block holds; 63 is refused.
  for (size_t units : {62u, 63u}) {
    BlockBuilder b = FullBlock();
    Bytes wide = b.Same();
    // Removes the last name, 14 units and its zero unit or 30 bytes, so that a name of the wanted
    // length can take its place at the end of the block.
    wide.resize(wide.size() - 2 * std::u16string(u"Transformation").size() - 2);
    for (size_t k = 0; k < units; ++k) wide.insert(wide.end(), {'w', 0});
    wide.insert(wide.end(), {0, 0});
    const int16_t code = GeodeticLibReadCSIB(wide.data(), wide.size());
    if (units == 62) {
      // Success returns the slot number, here 0, and the system is closed so that the final check
      // finds every slot free.
      EXPECT_EQ(code, 0);
      GeodeticLibCloseSystem(code);
    } else {
      EXPECT_EQ(code, geocode::kBlockEnd);
    }
  }
  EXPECT_TRUE(AllSystemsFree());
}

// Fills the slots in ascending order and then looks at the error codes: a number outside the range
// gives kBadSystem and a closed slot gives kSlotNotInUse, while the size query answers 0 in both
// situations.
TEST_F(CsibBlocks, SixthSystemIsRefused) {
  const Bytes block = FullBlock().Same();
  for (int16_t i = 0; i < 5; ++i) EXPECT_EQ(GeodeticLibReadCSIB(block.data(), block.size()), i);
  EXPECT_EQ(GeodeticLibReadCSIB(block.data(), block.size()), geocode::kNoFreeSystem);
  EXPECT_EQ(GeodeticLibCSIBSize(7, 1), 0);
  Bytes out(10);
  EXPECT_EQ(GeodeticLibWriteCSIB(-1, out.data(), 1), geocode::kBadSystem);
  GeodeticLibCloseSystem(2);
  EXPECT_EQ(GeodeticLibCSIBSize(2, 1), 0);
  EXPECT_EQ(GeodeticLibWriteCSIB(2, out.data(), 1), geocode::kSlotNotInUse);
}

// Describes the same system as FullBlock, field by field, so the two must be changed together. The
// description only keeps the pointers it is given, so the caller's arrays have to outlive it.
CsibDescription FullDescription(const uint8_t* datum, const uint8_t* geoid, const uint8_t* horizontal,
                                const uint8_t* vertical, const uint8_t* site) {
  // Fields not assigned below stay null or zero, such as the ellipsoid tag and the auxiliary geoid
  // tag; the library writes such texts as empty ones, which is what FullBlock has in those places.
  CsibDescription d{};
  d.zoneGroupName = "Group";
  d.zoneGroupTag = "KEY";
  d.zoneGroupWideName = u"Gruppe";
  d.zoneName = "Zone";
  d.zoneTag = "ZT";
  d.zoneWideName = u"Zone";
  d.siteName = "Site";
  d.siteTag = "";
  d.externalGrids = 1;
  d.southLatitude = 0.5;
  d.westLongitude = 6.0;
  d.northLatitude = 0.75;
  d.eastLongitude = 0.25;
  d.datumAuxName = "Aux";
  d.datumAuxTag = "AT";
  d.datumName = "Datum";
  d.datumTag = "DT";
  d.datumWideName = u"Datum \u00e9";
  d.ellipsoidName = "Ellipsoid";
  d.semiMajorAxis = kA;
  d.semiMinorAxis = kB;
  d.datumType = 1;
  d.datumBlock = datum;
  // Three doubles for the Molodensky shifts. The size is given separately so that the library can
  // refuse data that are too short for the type.
  d.datumBlockSize = 24;
  d.geoidAuxName = "GA";
  d.geoidName = "Geoid";
  d.geoidTag = "GT";
  d.geoidWideName = u"Geoid";
  d.geoidType = 3;
  d.geoidBlock = geoid;
  d.geoidBlockSize = 8;
  d.hasHorizontalAdjustment = 1;
  d.horizontalAdjustmentName = "H";
  d.horizontalAdjustmentTag = "HT";
  d.horizontalAdjustmentBlock = horizontal;
  d.hasVerticalAdjustment = 1;
  d.verticalAdjustmentName = "V";
  d.verticalAdjustmentBlock = vertical;
  d.hasSiteTransformation = 1;
  d.siteTransformationName = "T";
  d.siteTransformationTag = "TT";
  d.siteTransformationWideName = u"Transformation";
  d.siteTransformationBlock = site;
  const uint8_t display[7] = {2, 3, 4, 2, 1, 2, 1};
  std::memcpy(d.display, display, 7);
  return d;
}

// The array length comes from the braced list, so three values give 24 bytes. They are in this
// machine's order, the one a description expects.
template <size_t N>
Bytes Doubles(const double (&values)[N]) {
  Bytes bytes(8 * N);
  std::memcpy(bytes.data(), values, 8 * N);
  return bytes;
}

TEST_F(CsibBlocks, BuiltSystemWritesTheSameBlock) {
  const Bytes datum = Doubles({-87.5, -98.25, -121.0});
  const Bytes geoid = Doubles({31.5});
  const Bytes horizontal = Doubles({1024.0, 2048.0, 0.5, -0.25, 0.001953125, 1.0000152587890625});
  const Bytes vertical = Doubles({512.0, 256.0, 0.125, 0.0009765625, -0.00048828125});
  double siteValues[14];
  // Must stay the same formula as in FullBlock, because the written blocks are compared to the
  // byte.
  for (int k = 0; k < 14; ++k) siteValues[k] = k == 6 || k == 13 ? 1.0 + k / 1024.0 : k / 8.0;
  const Bytes site = Doubles(siteValues);
  CsibDescription d = FullDescription(datum.data(), geoid.data(), horizontal.data(), vertical.data(), site.data());
  const int16_t system = GeodeticLibBuildSystem(&d);
  ASSERT_EQ(system, 0);
  EXPECT_EQ(Written(system, 1), FullBlock().Same());
  GeodeticLibCloseSystem(system);

  // A negative west longitude is stored, and written, in [0, 2 pi).
  d.westLongitude = 6.0 - 6.283185307179586;
  const int16_t again = GeodeticLibBuildSystem(&d);
  const Bytes written = Written(again, 1);
  const size_t wideNames = 2 * (6 + 4 + 7 + 5 + 14) + 2 * 12;
  const size_t westAt = written.size() - wideNames - 7 - 3 * 8;
  double west = 0;
  std::memcpy(&west, written.data() + westAt, 8);
  EXPECT_NEAR(west, 6.0, 1e-15);
  GeodeticLibCloseSystem(again);

  // A short block is refused and gives back what was taken.
  d.datumBlockSize = 23;
  EXPECT_EQ(GeodeticLibBuildSystem(&d), geocode::kBlockEnd);
  EXPECT_TRUE(AllSystemsFree());
}

// A system key of user records reaches 153 characters; it is refused, never cut, because a cut
// key names no system.
TEST_F(CsibBlocks, OverLongTextsAreNeverCut) {
  const Bytes datum = Doubles({-87.5, -98.25, -121.0});
  const Bytes geoid = Doubles({31.5});
  const Bytes horizontal = Doubles({1024.0, 2048.0, 0.5, -0.25, 0.001953125, 1.0});
  const Bytes vertical = Doubles({512.0, 256.0, 0.125, 0.0009765625, -0.00048828125});
  const Bytes site(112, 0);
  const std::string key(153, 'k');
  // One unit more than a wide name may have.
  const std::u16string wide(63, u'w');
  CsibDescription d = FullDescription(datum.data(), geoid.data(), horizontal.data(), vertical.data(), site.data());
  d.zoneGroupTag = key.c_str();
  EXPECT_EQ(GeodeticLibBuildSystem(&d), geocode::kTextTooLong);
  d.zoneGroupTag = "KEY";
  d.geoidWideName = wide.c_str();
  EXPECT_EQ(GeodeticLibBuildSystem(&d), geocode::kTextTooLong);
  EXPECT_TRUE(AllSystemsFree());

  const std::string longest(126, 'k');
  // Skipping the first unit of the same string leaves 62, the longest length accepted. Together
  // with the 126 characters of the tag this checks that both limits are inclusive.
  d.geoidWideName = wide.c_str() + 1;  // 62 units
  d.zoneGroupTag = longest.c_str();
  const int16_t system = GeodeticLibBuildSystem(&d);
  ASSERT_EQ(system, 0);
  const Bytes block = Written(system, 1);
  // The built system is still open in slot 0, so the block read back goes to slot 1, and its tag
  // must have come through the block.
  const int16_t back = GeodeticLibReadCSIB(block.data(), block.size());
  ASSERT_EQ(back, 1);
  EXPECT_EQ(std::string(GeodeticLibGetZoneGroupTag(back)), longest);

  // The name setters refuse what no block can carry, and keep the old text.
  EXPECT_EQ(GeodeticLibSetZoneTag(system, key.c_str()), geocode::kTextTooLong);
  EXPECT_EQ(GeodeticLibSetZoneGroupWideName(system, wide.c_str()), geocode::kTextTooLong);
  EXPECT_STREQ(GeodeticLibGetZoneTag(system), "ZT");
  EXPECT_EQ(GeodeticLibSetZoneTag(system, longest.c_str()), 0);
}

// Follows a tCSIB through its two states. Before loading it holds bytes and has slot -1; after
// loading it holds a slot and no bytes. A failed load leaves it in the first state with its bytes
// intact.
TEST_F(CsibBlocks, HolderStatesAndCopies) {
  const Bytes block = FullBlock().Same();
  tCSIB raw(block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(raw.GetSlot(), -1);
  EXPECT_EQ(raw.GetSize(), block.size());
  ASSERT_NE(raw.GetBytes(), nullptr);
  EXPECT_EQ(std::memcmp(raw.GetBytes(), block.data(), block.size()), 0);

  tCSIB loaded(raw);
  EXPECT_EQ(loaded.Load(), 1);
  EXPECT_EQ(loaded.Load(), 1);  // already loaded
  EXPECT_EQ(loaded.GetSlot(), 0);
  EXPECT_EQ(loaded.GetSize(), 0u);
  EXPECT_EQ(loaded.GetBytes(), nullptr);
  EXPECT_EQ(loaded.SetBytes(block.data(), 4), 0);  // refused while loaded
  {
    tCSIB copy(loaded);
    EXPECT_EQ(copy.GetSlot(), 1);  // its own system
    EXPECT_EQ(GeodeticLibGetDatumType(1), 1);
  }
  EXPECT_EQ(GeodeticLibGetDatumType(1), geocode::kSlotNotInUse);  // closed with the copy
  EXPECT_EQ(GeodeticLibGetDatumType(0), 1);                       // the source's stays

  // A null pointer outweighs the stated size of 10: the holder is empty and has nothing to load.
  tCSIB empty(nullptr, 10);
  EXPECT_EQ(empty.GetSize(), 0u);
  EXPECT_EQ(empty.Load(), 0);
  const Bytes bad(block.begin(), block.begin() + 40);
  tCSIB broken(bad.data(), static_cast<int>(bad.size()));
  EXPECT_EQ(broken.Load(), 0);
  EXPECT_EQ(broken.GetSlot(), -1);
  EXPECT_EQ(broken.GetSize(), 40u);
  // Setting no bytes is accepted because the failed load left the holder unloaded, and it clears
  // the 40 bytes kept until then.
  EXPECT_EQ(broken.SetBytes(nullptr, 0), 1);
  EXPECT_EQ(broken.GetBytes(), nullptr);
}

}  // namespace
