// Datum transformations: the table of edge cases and the agreement with PROJ.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "platform/testing/TestSupport.h"

namespace {

// Tests the datum transformations through the operation table that GeodeticLibSetDatum installs in
// a system slot. Forward goes from WGS 84 to the local ellipsoid and Inverse goes back; the
// fixture's Set installs a type from a parameter block, and both directions then read the table
// and the pool slot of the current system. The first tests cover hand-worked shifts, height flags,
// full pools, malformed blocks and files, and blocks written back. The later ones compare whole
// sweeps of points with PROJ and check that the iterative forwards settle.
constexpr double kDeg = M_PI / 180.0;
constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kWgsA = 6378137.0, kWgsF = 0.003352810664747;
// International 1924 as the local ellipsoid.
constexpr double kIntA = 6378388.0;
const double kIntB = kIntA * (1.0 - 1.0 / 297.0);

// Builds blocks in the machine's byte order, or with each 8-byte value turned round for the
// byte-swapped tests. The values keep their order; only the bytes within a value are reversed.
std::vector<uint8_t> Doubles(std::initializer_list<double> values, bool reverse = false) {
  std::vector<uint8_t> out;
  for (double v : values) {
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    if (reverse) std::reverse(b, b + 8);
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

void AppendInt16(std::vector<uint8_t>& out, int16_t v, bool reverse = false) {
  uint8_t b[2];
  std::memcpy(b, &v, 2);
  if (reverse) std::swap(b[0], b[1]);
  out.insert(out.end(), b, b + 2);
}

std::string Num(double v) {
  char b[64];
  // 17 significant digits are enough to give back every double exactly, so the text passed to PROJ
  // adds no error of its own.
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

class Datums : public ::testing::Test {
 protected:
  void SetUp() override {
    GeodeticLibInit();
    system_ = GeodeticLibCreateSystem(0, kIntA, kIntB);
  }
  void TearDown() override { GeodeticLibCleanup(); }

 public:
  // After a failed replacement the system has no usable datum and is closed and made again, as a
  // caller would.
  int16_t Set(int16_t type, const std::vector<uint8_t>& block) {
    if (failed_) {
      // The flag has to be read before the system is closed. Tests set it ahead of Set, and a
      // replacement without it would take a file name for grid data.
      const uint8_t external = GeodeticLibGetExternalGrids(system_);
      GeodeticLibCloseSystem(system_);
      system_ = GeodeticLibCreateSystem(external, kIntA, kIntB);
    }
    // The bytes are kept in the fixture so that a test can later compare them with what
    // write_block returns.
    block_ = block;
    int16_t code = GeodeticLibSetDatum(system_, type, block_.data(), block_.size());
    failed_ = code < 0;
    return code;
  }

  int16_t Forward(const GeodeticPosition& in, GeodeticPosition* out) {
    return DatumOpsOf()->forward(Slot(), &in, out);
  }
  int16_t Inverse(const GeodeticPosition& in, GeodeticPosition* out) {
    return DatumOpsOf()->inverse(Slot(), &in, out);
  }

  // The installed table, reached through a fresh install into a scratch slot copy.
  const DatumOps* DatumOpsOf();
  int16_t Slot();

  int16_t system_ = -1;
  bool failed_ = false;
  std::vector<uint8_t> block_;
};

}  // namespace

// The tests reach the installed operations through the system slot itself.
#include "csys/geodetic/lib/GeodeticContext.h"

namespace {

// Points into the live slot, so the table is the one installed by the latest Set. It has to be
// fetched again after a Set that may have replaced the system.
const DatumOps* Datums::DatumOpsOf() { return &geodetic::Context().systems[system_].datumOps; }
// This is the index in the pool of the datum type, a different number from the system's own index.
int16_t Datums::Slot() { return geodetic::Context().systems[system_].datumSlot; }

// The rows cover both heights, the ellipsoidal one alone, neither, and the orthometric one alone.
// The third stores -20 under a clear flag, and the last lies close to the 180 degree meridian.
const GeodeticPosition kSamples[] = {
    {48.2 * kDeg, 11.6 * kDeg, 512.3, 465.0, 1, 1},
    {40.4 * kDeg, -3.7 * kDeg, 650.0, 0.0, 1, 0},
    {-12.0 * kDeg, 130.0 * kDeg, -20.0, 0.0, 0, 0},
    {61.0 * kDeg, 179.9 * kDeg, 0.0, 12.0, 0, 1},
};

TEST_F(Datums, TypeZeroCopiesEverything) {
  ASSERT_EQ(Set(0, {}), 0);
  for (const GeodeticPosition& p : kSamples) {
    GeodeticPosition out{};
    ASSERT_EQ(Forward(p, &out), 0);
    // Comparing the bytes covers the flags too, and also height values that are stored but not
    // marked valid.
    EXPECT_EQ(std::memcmp(&out, &p, sizeof p), 0);
    ASSERT_EQ(Inverse(p, &out), 0);
    EXPECT_EQ(std::memcmp(&out, &p, sizeof p), 0);
  }
  for (int16_t n = -1; n < 3; ++n) EXPECT_EQ(GeodeticLibGetDatumParameter(system_, n), nullptr);
}

TEST_F(Datums, MolodenskyClosesAndUsesTheAbridgedFormsWithoutHeight) {
  ASSERT_EQ(Set(1, Doubles({-87, -98, -121})), 0);
  EXPECT_EQ(GeodeticLibGetDatumType(system_), 1);
  // Parameters are numbered from zero in block order, so 2 is the third shift, and the first
  // number past the end gives a null pointer.
  EXPECT_EQ(*static_cast<double*>(GeodeticLibGetDatumParameter(system_, 2)), -121);
  EXPECT_EQ(GeodeticLibGetDatumParameter(system_, 3), nullptr);
  for (const GeodeticPosition& p : kSamples) {
    GeodeticPosition local{}, back{};
    ASSERT_EQ(Forward(p, &local), 0);
    ASSERT_EQ(Inverse(local, &back), 0);
    // 1e-14 rad is less than a tenth of a micrometre on the ground, so the forward has to iterate
    // until it truly reverses the inverse.
    EXPECT_NEAR(back.latitude, p.latitude, 1e-14);
    EXPECT_NEAR(back.longitude, p.longitude, 1e-14);
    EXPECT_EQ(back.hasEllipsoidalHeight, p.hasEllipsoidalHeight);
    // A datum step leaves the orthometric height and its flag as they were; only the ellipsoidal
    // height is transformed.
    EXPECT_EQ(back.orthometricHeight, p.orthometricHeight);
    EXPECT_EQ(back.hasOrthometricHeight, p.hasOrthometricHeight);
    if (p.hasEllipsoidalHeight) {
      EXPECT_NEAR(back.ellipsoidalHeight, p.ellipsoidalHeight, 1e-8);
    }
  }
  // Without a height the abridged shifts apply and the flag stays clear.
  GeodeticPosition noHeight{48.2 * kDeg, 11.6 * kDeg, 0, 0, 0, 0}, out{};
  ASSERT_EQ(Inverse(noHeight, &out), 0);
  EXPECT_EQ(out.hasEllipsoidalHeight, 0);
  const double phi = noHeight.latitude, lambda = noHeight.longitude;
  const double f = (kIntA - kIntB) / kIntA, e2 = 1 - kIntB * kIntB / (kIntA * kIntA);
  const double w = 1 - e2 * std::sin(phi) * std::sin(phi);
  // This is the radius of curvature along the meridian, which turns the shift in metres into an
  // angle of latitude.
  const double rm = kIntA * (1 - e2) / std::pow(w, 1.5);
  const double da = kWgsA - kIntA, df = kWgsF - f;
  // The abridged Molodensky latitude shift with dx = -87, dy = -98 and dz = -121 put in. The first
  // two enter the formula with a minus sign and so appear as +87 and +98.
  const double dPhi = (87 * std::sin(phi) * std::cos(lambda) + 98 * std::sin(phi) * std::sin(lambda) -
                       121 * std::cos(phi) + (kIntA * df + f * da) * std::sin(2 * phi)) / rm;
  // Doubles near 0.84 rad are about 1.1e-16 apart, so the tolerance leaves room for the rounding
  // of the final sum but not for a result one step away.
  EXPECT_NEAR(out.latitude - phi, dPhi, 1e-16);
}

TEST_F(Datums, PoolsRefuseASixthBlockAndCheckSlots) {
  struct Case {
    int16_t type;
    std::vector<uint8_t> block;
    int16_t full, range, unused;
  } cases[] = {
      {1, Doubles({1, 2, 3}), -201, -202, -204},
      {3, Doubles({1, 2, 3, 0, 0, 0, 1}), -401, -402, -404},
  };
  for (const Case& c : cases) {
    const DatumOps* ops = nullptr;
    {
      // Installing into a scratch slot yields the table of the type without setting a datum on the
      // system, so the pool is still empty when the count starts.
      SystemSlot scratch{};
      InstallDatumOps(&scratch, c.type);
      ops = &scratch.datumOps;
      const DatumOps copy = *ops;
      // Each read takes the lowest free slot and returns its index, 0 to 4. The sixth has no slot
      // left and gets the code for a full pool.
      for (int i = 0; i < 5; ++i) EXPECT_EQ(copy.read_block(system_, c.block.data(), c.block.size()), i);
      EXPECT_EQ(copy.read_block(system_, c.block.data(), c.block.size()), c.full);
      EXPECT_EQ(copy.release(5), c.range);
      EXPECT_EQ(copy.release(-1), c.range);
      EXPECT_EQ(copy.release(2), 0);
      // The first release frees slot 2 and the second finds it unused. An index inside the range
      // but not in use has its own code, different from that for -1 or 5.
      EXPECT_EQ(copy.release(2), c.unused);
      EXPECT_EQ(copy.write_block(2, nullptr, 0), c.unused);
      // A block one byte short fails, and the next good read still receives slot 2. A failed read
      // therefore gives its slot back; if it kept it, the pool would report itself full.
      EXPECT_EQ(copy.read_block(system_, c.block.data(), c.block.size() - 1), geocode::kBlockEnd);
      EXPECT_EQ(copy.read_block(system_, c.block.data(), c.block.size()), 2);
      for (int16_t i = 0; i < 5; ++i) copy.release(i);
    }
  }
}

// ---- regression ----------------------------------------------------------------------------

struct Term {
  // The coefficient is in arc-seconds for latitude and longitude and in metres for height.
  double c;
  // Powers of the scaled latitude and longitude differences. The first term of a list is taken as
  // a constant whatever its powers say.
  int16_t u, v;
};

std::vector<uint8_t> RegressionBlock(const std::string& name, double k, double phi0, double lambda0,
                                     const std::vector<std::vector<Term>>& lists, bool reverse = false) {
  // The layout is the name with a closing zero, three doubles, then the latitude, longitude and
  // height lists. A list is a 2-byte count followed by 12 bytes per term, so "mre" with 1, 2 and 0
  // terms takes 4 + 24 + 14 + 26 + 2 = 70 bytes.
  std::vector<uint8_t> b(name.begin(), name.end());
  b.push_back(0);
  auto head = Doubles({k, phi0, lambda0}, reverse);
  b.insert(b.end(), head.begin(), head.end());
  for (const auto& list : lists) {
    AppendInt16(b, static_cast<int16_t>(list.size()), reverse);
    for (const Term& t : list) {
      auto c = Doubles({t.c}, reverse);
      b.insert(b.end(), c.begin(), c.end());
      AppendInt16(b, t.u, reverse);
      AppendInt16(b, t.v, reverse);
    }
  }
  return b;
}

TEST_F(Datums, RegressionTermsAndTheirEdgeCases) {
  // A lone term with powers (2, 3) is a constant; height list empty.
  ASSERT_EQ(Set(2, RegressionBlock("mre", 0.05, 52, 5, {{{1.5, 2, 3}}, {{-2.0, 0, 0}, {0.5, 1, 0}}, {}})), 0);
  GeodeticPosition p{53.0 * kDeg, 7.0 * kDeg, 100, 0, 1, 0}, out{};
  ASSERT_EQ(Inverse(p, &out), 0);
  // Had the powers (2, 3) been applied, u = 0.05 and v = 0.1 would have left only 3.75e-6
  // arc-seconds of the 1.5.
  EXPECT_NEAR((out.latitude - p.latitude) / kArcSecond, 1.5, 1e-9);
  // u is K times the difference in degrees, not radians: 0.05 * 1 = 0.05, so the longitude shift
  // is -2 + 0.025 = -1.975 arc-seconds.
  const double u = 0.05 * (53.0 - 52.0);
  EXPECT_NEAR((out.longitude - p.longitude) / kArcSecond, -2.0 + 0.5 * u, 1e-9);
  EXPECT_EQ(out.ellipsoidalHeight, 100);
  GeodeticPosition there{};
  ASSERT_EQ(Forward(out, &there), 0);
  EXPECT_NEAR(there.latitude, p.latitude, 1e-14);
  EXPECT_NEAR(there.longitude, p.longitude, 1e-14);
  EXPECT_EQ(*static_cast<int16_t*>(GeodeticLibGetDatumParameter(system_, 7)), 2);
  EXPECT_STREQ(static_cast<char*>(GeodeticLibGetDatumParameter(system_, 16)), "mre");
  // The block is written back as read.
  const DatumOps* ops = DatumOpsOf();
  ASSERT_EQ(ops->block_size(Slot(), 0), static_cast<int64_t>(block_.size()));
  std::vector<uint8_t> written(block_.size());
  ASSERT_EQ(ops->write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block_);
  // With 1 as second argument the size is 4, which is just the name "mre" and its zero; with 0 it
  // is the whole block.
  EXPECT_EQ(ops->block_size(Slot(), 1), 4);

  // An empty latitude list leaves positions unchanged, even with other terms.
  ASSERT_EQ(Set(2, RegressionBlock("mre", 1, 0, 0, {{}, {{3.0, 0, 0}}, {{9.0, 0, 0}}})), 0);
  ASSERT_EQ(Inverse(p, &out), 0);
  EXPECT_EQ(std::memcmp(&out, &p, sizeof p), 0);
  ASSERT_EQ(Forward(p, &out), 0);
  EXPECT_EQ(std::memcmp(&out, &p, sizeof p), 0);

  // lambda0 = 181 with a negative longitude evaluates at lambda + 2 pi.
  ASSERT_EQ(Set(2, RegressionBlock("mre", 1, 0, 181, {{{0, 0, 0}, {1.0, 0, 1}}, {}, {}})), 0);
  // -170 is evaluated as 190, and 190 - 181 gives 9 arc-seconds. The term of interest comes second
  // behind a zero constant, because the powers of a first term would be ignored.
  GeodeticPosition west{10 * kDeg, -170 * kDeg, 0, 0, 0, 0};
  ASSERT_EQ(Inverse(west, &out), 0);
  EXPECT_NEAR((out.latitude - west.latitude) / kArcSecond, 190.0 - 181.0, 1e-9);
}

TEST_F(Datums, ByteReversedRegressionBlockReadsTheSameTerms) {
  const std::vector<std::vector<Term>> lists = {{{0.5, 0, 0}, {1.25, 1, 2}, {-0.75, 3, 0}},
                                                {{2.0, 0, 0}, {0.1, 0, 1}},
                                                {{4.0, 0, 0}}};
  GeodeticLibCloseSystem(system_);
  system_ = GeodeticLibCreateSystem(0, kIntA, kIntB);
  ASSERT_EQ(Set(2, RegressionBlock("r", 0.1, 50, 10, lists)), 0);
  GeodeticPosition p{51.3 * kDeg, 12.1 * kDeg, 10, 0, 1, 0}, plain{}, swapped{};
  ASSERT_EQ(Inverse(p, &plain), 0);
  // The flag is set straight in the slot. It survives the following Set because the one before
  // succeeded, so the system is not closed and made again.
  geodetic::Context().systems[system_].byteSwapped = 1;
  ASSERT_EQ(Set(2, RegressionBlock("r", 0.1, 50, 10, lists, true)), 0);
  ASSERT_EQ(Inverse(p, &swapped), 0);
  // Reversing bytes loses nothing, so the two results must be equal to the last bit and not just
  // close.
  EXPECT_EQ(std::memcmp(&plain, &swapped, sizeof p), 0);
}

TEST_F(Datums, MalformedRegressionBlocks) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    int16_t code;
  } cases[] = {
      {"power 10", RegressionBlock("r", 1, 0, 0, {{{1, 0, 0}, {1, 10, 0}}, {}, {}}), geocode::kRegressionMalformed},
      {"negative power", RegressionBlock("r", 1, 0, 0, {{}, {{1, 0, 0}, {1, 0, -1}}, {}}), geocode::kRegressionMalformed},
      {"no name end", {'r'}, geocode::kBlockEnd},
      {"short head", std::vector<uint8_t>{'r', 0, 1, 2, 3}, geocode::kBlockEnd},
  };
  for (const Case& c : cases) EXPECT_EQ(Set(2, c.block), c.code) << c.what;
  // A count that runs past the end of the block.
  std::vector<uint8_t> b = RegressionBlock("r", 1, 0, 0, {{{1, 0, 0}}, {}, {}});
  std::vector<uint8_t> overlong = b;
  int16_t many = 500;
  // The first count lies behind the 2 bytes of the name and the 24 of the head. 500 terms would
  // need 6000 bytes, far more than the block holds.
  std::memcpy(&overlong[2 + 24], &many, 2);
  EXPECT_EQ(Set(2, overlong), geocode::kBlockEnd);
  // The first term's powers are never applied and not checked.
  EXPECT_EQ(Set(2, RegressionBlock("r", 1, 0, 0, {{{1, 12, -4}}, {}, {}})), 0);
}

class RegressionFiles : public Datums {
 protected:
  int16_t SetFile(const std::string& text) {
    auto dir = marvek::testing::MakeTempSubdir("mre");
    marvek::testing::WriteFile(dir / "mre.txt", text);
    std::string d = dir.string();
    const char* dirs[] = {d.c_str()};
    // Search path and external flag both have to be in place before Set, because the text file is
    // read while the datum is being set.
    GeodeticLibSetGridSearchPath(dirs, 1);
    GeodeticLibSetExternalGrids(system_, 1);
    // The block names the file in capitals although it was written as mre.txt, so the lookup has
    // to find it regardless of case.
    return Set(2, {'M', 'R', 'E', '.', 'T', 'X', 'T', 0});
  }
};

TEST_F(RegressionFiles, TermsFromTheTextFileAreEvaluatedAsByHand) {
  // K, phi0, lambda0, then latitude, longitude and height lists.
  const std::string text =
      "0.05 52.0 10.0\n"
      "3\n  -1.25 0 0\n 0.75 1 0\n-0.125 0 2\n"
      "2\n2.5 0 0\n0.0625 1 1\n"
      "1\r\n  30.0 0 0\r\n";
  // The text mixes leading blanks, plain line ends and a carriage return before the line feed, and
  // the reader has to accept them all.
  ASSERT_EQ(SetFile(text), 0);
  struct Row {
    double lat, lon;
  } rows[] = {{52.0, 10.0}, {54.0, 6.0}, {49.5, 13.2}};
  for (const Row& r : rows) {
    // For 54 and 6 degrees, u = 0.1 and v = -0.2, so the latitude shift is -1.25 + 0.075 - 0.005 =
    // -1.18 arc-seconds and the longitude shift is 2.5 - 0.00125 = 2.49875.
    const double u = 0.05 * (r.lat - 52.0), v = 0.05 * (r.lon - 10.0);
    const double dLat = -1.25 + 0.75 * u - 0.125 * v * v;
    const double dLon = 2.5 + 0.0625 * u * v;
    GeodeticPosition p{r.lat * kDeg, r.lon * kDeg, 100, 0, 1, 0}, out{};
    ASSERT_EQ(Inverse(p, &out), 0);
    EXPECT_NEAR((out.latitude - p.latitude) / kArcSecond, dLat, 1e-9);
    EXPECT_NEAR((out.longitude - p.longitude) / kArcSecond, dLon, 1e-9);
    EXPECT_NEAR(out.ellipsoidalHeight, 130.0, 1e-12);
  }
}

TEST_F(RegressionFiles, MalformedFilesAreRefused) {
  // The blanks go before an otherwise valid term, so the length of the line is the only reason for
  // the refusal.
  const std::string longLine(90, ' ');
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"head short", "1 2\n0\n0\n0\n"},
      {"head junk", "1 2 3x\n0\n0\n0\n"},
      {"count missing", "1 2 3\n"},
      {"terms the file cannot hold", "1 2 3\n4\n1 0 0\n"},
      {"power 10", "1 2 3\n2\n1 0 0\n1 10 0\n0\n0\n"},
      {"line over 79", "1 2 3\n1\n" + longLine + "1 0 0\n0\n0\n"},
      {"field missing", "1 2 3\n1\n1 0\n0\n0\n"},
      {"count too big", "1 2 3\n70000\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SetFile(c.text), geocode::kRegressionMalformed) << c.what;
  // A short file of the same form is accepted, which shows that the cases above fail for their
  // defects and not for their general shape.
  EXPECT_EQ(SetFile("1 2 3\n1\n1 0 0\n0\n0\n"), 0);
  GeodeticLibSetGridSearchPath(nullptr, 0);
  // A file that cannot be found gives the same code as one that cannot be parsed.
  EXPECT_EQ(Set(2, {'n', 'o', 'n', 'e', 0}), geocode::kRegressionMalformed);
}

TEST_F(RegressionFiles, NamedOnlyFileIsNotReadAndConvertsNothing) {
  GeodeticLibSetGridSearchPath(nullptr, 0);
  GeodeticLibSetExternalGrids(system_, 1);
  GeodeticLibSetNamesOnly(1);
  const int16_t code = Set(2, {'n', 'o', 'n', 'e', 0});
  // The names-only mode takes no system number, so it is switched off before the assertion; a
  // failing ASSERT returns at once and would leave it on.
  GeodeticLibSetNamesOnly(0);
  ASSERT_EQ(code, 0);
  EXPECT_STREQ(static_cast<const char*>(GeodeticLibGetDatumParameter(system_, 16)), "none");
  GeodeticPosition p{50 * kDeg, 10 * kDeg, 100, 0, 1, 0}, out{};
  // The name is kept but no terms were loaded, so converting reports an error instead of returning
  // the position unshifted.
  EXPECT_EQ(Inverse(p, &out), geocode::kRegressionMalformed);
  EXPECT_EQ(Forward(p, &out), geocode::kRegressionMalformed);
}

// ---- seven parameters ----------------------------------------------------------------------

TEST_F(Datums, SevenParametersNeedAHeightAndClose) {
  ASSERT_EQ(Set(3, Doubles({-89.5, -93.8, -123.1, 0.0, 0.0, -0.156 * kArcSecond, 1.0000012})), 0);
  // The 7 is stored under a clear flag and does not count as a height. The orthometric 3 is valid,
  // yet the seven parameters do not take it as a substitute.
  GeodeticPosition noHeight{48 * kDeg, 11 * kDeg, 7, 3, 0, 1}, out{};
  EXPECT_EQ(Forward(noHeight, &out), -403);
  // Even when it refuses, Forward has copied the input to the output, so the caller finds the
  // unchanged position there.
  EXPECT_EQ(std::memcmp(&out, &noHeight, sizeof out), 0);
  EXPECT_EQ(Inverse(noHeight, &out), -403);
  GeodeticPosition p{48 * kDeg, 11 * kDeg, 500, 450, 1, 1}, local{}, back{};
  ASSERT_EQ(Forward(p, &local), 0);
  EXPECT_EQ(local.orthometricHeight, 450);
  EXPECT_EQ(local.hasOrthometricHeight, 1);
  ASSERT_EQ(Inverse(local, &back), 0);
  EXPECT_NEAR(back.latitude, p.latitude, 1e-14);
  EXPECT_NEAR(back.longitude, p.longitude, 1e-14);
  EXPECT_NEAR(back.ellipsoidalHeight, p.ellipsoidalHeight, 1e-7);
}

// ---- shift grids ---------------------------------------------------------------------------

TEST_F(Datums, GridPairOutsideTheGridAndTheFailedSecondGrid) {
  // Nine rows and columns at 0.5 degrees cover latitudes 45 to 49 and longitudes 5 to 9, so the
  // point at latitude 44 misses the grid to the south.
  gridtest::GridSpec s = gridtest::Regular(45, 5, 0.5, 9, 9);
  s.value = [](int r, int c) { return 0.1 * r + 0.05 * c; };
  std::vector<uint8_t> both = gridtest::Block("lat", gridtest::MakeGrid(s));
  std::vector<uint8_t> second = gridtest::Block("lon", gridtest::MakeGrid(s));
  both.insert(both.end(), second.begin(), second.end());
  ASSERT_EQ(Set(4, both), 0);
  GeodeticPosition outside{44 * kDeg, 6 * kDeg, 0, 0, 0, 0}, out{};
  EXPECT_EQ(Forward(outside, &out), geocode::kGridOutside);
  EXPECT_EQ(Inverse(outside, &out), geocode::kGridOutside);
  GeodeticPosition p{46.3 * kDeg, 6.7 * kDeg, 0, 0, 0, 0}, local{}, back{};
  ASSERT_EQ(Forward(p, &local), 0);
  ASSERT_EQ(Inverse(local, &back), 0);
  EXPECT_NEAR(back.latitude, p.latitude, 1e-15);
  EXPECT_NEAR(back.longitude, p.longitude, 1e-15);
  // The block is written back as read.
  std::vector<uint8_t> written(DatumOpsOf()->block_size(Slot(), 0));
  ASSERT_EQ(DatumOpsOf()->write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, both);

  // A longitude grid that fails gives back the latitude grid: failures do not exhaust the pool.
  std::vector<uint8_t> broken = gridtest::Block("lat", gridtest::MakeGrid(s));
  // The stray byte makes the reader start on a longitude grid and run out of data after the
  // latitude grid has already been read.
  broken.push_back('x');
  // If each failure kept its latitude grid, 25 rounds would use up the slots and the good block
  // below would be refused.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(Set(4, broken), geocode::kBlockEnd);
  EXPECT_EQ(Set(4, both), 0);
}

// ---- agreement with PROJ -------------------------------------------------------------------

// Points over central Europe, with heights.
std::vector<GeodeticPosition> Sweep(int n, double south, double west, double span) {
  std::vector<GeodeticPosition> out;
  // A fixed seed gives the same points on each run, so the deviations quoted for these sweeps can
  // be reproduced.
  unsigned state = 99;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 8) / double(1u << 24);
  };
  // Latitude and longitude both use the same span from their own start, and the heights run from
  // -50 m to just under 2950 m.
  for (int i = 0; i < n; ++i)
    out.push_back({(south + span * next()) * kDeg, (west + span * next()) * kDeg, -50 + 3000 * next(), 0, 1, 0});
  return out;
}

// Runs a PROJ pipeline over the positions: PROJ's forward is our inverse (local to WGS 84) and
// is held to 0.1 mm; our forward is compared with PROJ's inverse to `forwardTolerance`, and
// exactly by taking our forward result through PROJ's forward back to the start (0.1 mm).
void CompareWithProj(Datums& t, const std::string& pipeline, const std::vector<GeodeticPosition>& points,
                     bool withHeight, double forwardTolerance = 1e-4) {
  auto text = [](const GeodeticPosition& p) {
    return Num(p.longitude / kDeg) + " " + Num(p.latitude / kDeg) + " " + Num(p.ellipsoidalHeight) + " 0\n";
  };
  auto check = [withHeight](const GeodeticPosition& q, const std::vector<double>& ref, double tolerance,
                            const std::string& what) {
    ASSERT_GE(ref.size(), 3u) << what;
    // Differences in degrees become metres on a sphere of 6371 km, where 1e-9 degrees is about
    // 0.11 mm. The east part is multiplied by the cosine of the latitude because the meridians
    // draw together.
    const double north = (q.latitude / kDeg - ref[1]) * kDeg * 6371000;
    const double east = (q.longitude / kDeg - ref[0]) * kDeg * 6371000 * std::cos(q.latitude);
    EXPECT_NEAR(north, 0.0, tolerance) << what;
    EXPECT_NEAR(east, 0.0, tolerance) << what;
    if (withHeight) {
      EXPECT_NEAR(q.ellipsoidalHeight, ref[2], tolerance) << what;
    }
  };
  std::string input, forwardResults;
  std::vector<GeodeticPosition> ours;
  for (GeodeticPosition p : points) {
    // The flag on the copy selects the form with or without height. The height value is still
    // written to the PROJ input in both cases.
    p.hasEllipsoidalHeight = withHeight;
    input += text(p);
    GeodeticPosition q{};
    ASSERT_EQ(t.Forward(p, &q), 0);
    ours.push_back(q);
    forwardResults += text(q);
  }
  auto projForward = peer::Run("cct -d 12 " + pipeline, input);
  auto projInverse = peer::Run("cct -d 12 -I " + pipeline, input);
  // This run starts from our forward results, so it tests them without relying on how PROJ inverts
  // the step.
  auto back = peer::Run("cct -d 12 " + pipeline, forwardResults);
  ASSERT_EQ(projForward.size(), points.size()) << (projForward.empty() ? "" : projForward[0]);
  ASSERT_EQ(projInverse.size(), points.size());
  ASSERT_EQ(back.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    GeodeticPosition p = points[i], q{};
    p.hasEllipsoidalHeight = withHeight;
    ASSERT_EQ(t.Inverse(p, &q), 0);
    check(q, peer::Numbers(projForward[i]), 1e-4, "inverse " + projForward[i]);
    check(ours[i], peer::Numbers(projInverse[i]), forwardTolerance, "forward " + projInverse[i]);
    check(p, peer::Numbers(back[i]), 1e-4, "forward through PROJ back " + back[i]);
  }
}

std::string LocalEllipsoid() { return "+a=" + Num(kIntA) + " +b=" + Num(kIntB); }
std::string Wgs84() { return "+a=6378137 +b=6356752.3142"; }

TEST_F(Datums, MolodenskyAgreesWithProj) {
  REQUIRE_TOOL("cct");
  ASSERT_EQ(Set(1, Doubles({-87, -98, -121})), 0);
  const double f = (kIntA - kIntB) / kIntA;
  std::string common = "+proj=molodensky " + LocalEllipsoid() + " +dx=-87 +dy=-98 +dz=-121 +da=" +
                       Num(kWgsA - kIntA) + " +df=" + Num(kWgsF - f);
  auto points = Sweep(500, 36, -8, 25);
  // PROJ inverts Molodensky in one step, without iterating: up to 6 mm off ours (measured over
  // this sweep), while our forward taken through PROJ's forward comes back to 0.1 mm.
  CompareWithProj(*this, common, points, true, 0.01);
  // Without a height the library uses the abridged formulas, so PROJ has to be told to do the
  // same.
  CompareWithProj(*this, common + " +abridged", points, false, 0.01);
}

TEST_F(Datums, SevenParametersAgreeWithProjHelmert) {
  REQUIRE_TOOL("cct");
  const double rx = 0.35, ry = -0.22, rz = 0.9, ppm = 2.4;  // arc-seconds, parts per million
  ASSERT_EQ(Set(3, Doubles({-89.5, -93.8, -123.1, rx * kArcSecond, ry * kArcSecond, rz * kArcSecond,
                            1 + ppm * 1e-6})),
            0);
  std::string pipeline = "+proj=pipeline +step +proj=cart " + LocalEllipsoid() +
                         " +step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=" + Num(rx) + " +ry=" + Num(ry) +
                         " +rz=" + Num(rz) + " +s=" + Num(ppm) +
                         " +exact +convention=coordinate_frame +step +inv +proj=cart " + Wgs84();
  CompareWithProj(*this, pipeline, Sweep(500, 36, -8, 25), true);
}

TEST_F(Datums, ShiftGridsAgreeWithProjHgridshift) {
  REQUIRE_TOOL("cct");
  std::string dir = marvek::testing::MakeTempSubdir("shifts").string();
  // The tool writes the same shifts as two .grd files for the library and as synth.gsb for PROJ,
  // covering latitudes 45 to 50 and longitudes 5 to 11.
  ASSERT_TRUE(peer::MakeTwins("shifts --out '" + dir + "/synth' --south 45 --west 5 --spacing 0.125 --rows 41 --columns 49"));
  const char* dirs[] = {dir.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  GeodeticLibSetExternalGrids(system_, 1);
  std::vector<uint8_t> names = {'s', 'y', 'n', 't', 'h', '_', 'l', 'a', 't', '.', 'g', 'r', 'd', 0,
                                's', 'y', 'n', 't', 'h', '_', 'l', 'o', 'n', '.', 'g', 'r', 'd', 0};
  ASSERT_EQ(Set(4, names), 0);
  // Keep away from the edges by more than the largest shift.
  auto points = Sweep(800, 45.05, 5.05, 4.85);
  CompareWithProj(*this, "+proj=hgridshift +grids='" + dir + "/synth.gsb'", points, false);
}

}  // namespace

namespace {

// The iterative forwards settle on every good point of their areas: stopping tests of 1e-15 on
// values of tens to hundreds of metres lie below double resolution and would otherwise report
// failure where only the last bit oscillates.
TEST_F(Datums, IterativeForwardsSettleOverTheirAreas) {
  struct Case {
    int16_t type;
    std::vector<uint8_t> block;
  };
  // The grids cover latitudes 35 to 65 and longitudes -10 to 26, wider than the sweep below, so a
  // failure cannot come from a point outside them.
  gridtest::GridSpec s = gridtest::Regular(35, -10, 0.3, 101, 121);
  s.elementFlags = 0x08;
  // Waves on top of a product term give shifts whose slope changes from cell to cell, up to
  // roughly 120 in the far corner, which makes the iteration work harder than a plane would.
  s.value = [](int r, int c) { return 3.0 * std::sin(0.1 * r) + 2.0 * std::cos(0.07 * c) + 0.01 * r * c; };
  std::vector<uint8_t> grids = gridtest::Block("lat", gridtest::MakeGrid(s));
  std::vector<uint8_t> second = gridtest::Block("lon", gridtest::MakeGrid(s));
  grids.insert(grids.end(), second.begin(), second.end());
  const Case cases[] = {
      {1, Doubles({-87, -98, -121})},
      {2, RegressionBlock("r", 0.05, 50, 10, {{{-1.5, 0, 0}, {0.8, 1, 0}, {-0.1, 0, 2}, {0.02, 2, 1}},
                                              {{2.5, 0, 0}, {-0.6, 0, 1}, {0.05, 1, 1}},
                                              {{45.0, 0, 0}, {1.2, 1, 0}, {-0.8, 0, 1}}})},
      {4, grids},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Set(c.type, c.block), 0);
    // Failures are counted, so a type with many bad points produces one message instead of up to
    // 100000.
    int failures = 0;
    for (const GeodeticPosition& p : Sweep(100000, 35.1, -9.9, 29.8)) {
      GeodeticPosition q{};
      // Only the return code matters here, that is, whether the iteration stopped by itself;
      // accuracy is covered by the round trips and the PROJ comparisons.
      if (Forward(p, &q) != 0) ++failures;
    }
    EXPECT_EQ(failures, 0) << "type " << c.type;
  }
}

}  // namespace
