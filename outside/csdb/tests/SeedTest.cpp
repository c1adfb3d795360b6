// The seed system database made from PROJ's proj.db: its WGS 84 records, known EPSG zones, and
// datums that agree with PROJ's own pipeline of the same EPSG transformation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::ComPtr;
namespace fs = std::filesystem;

constexpr char kProjDb[] = "/usr/share/proj/proj.db";
constexpr double kDegree = 0.017453292519943295;

// Runs the seed script anew for each test in a folder of its own, then loads the resulting
// template, so no test depends on what another did.
class SeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MARVEK_REQUIRE_PEER(fs::exists(kProjDb), "PROJ's proj.db (proj-data)");
    MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("sqlite3"), "Python's sqlite3 module");
    m_folder = marvek::testing::MakeTempSubdir("seed");
    // The committed numbers are copied: a run never changes the table.
    const fs::path numbers = m_folder / "numbers.txt";
    fs::copy_file(marvek::testing::SourceDir() / "outside/csdb/seed/system_numbers.txt", numbers);
    int status = -1;
    // Paths are put in single quotes because the command goes through a shell, where a space in a
    // folder name would split an argument.
    const std::string output = marvek::testing::RunCommand(
        "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/csdb_seed.py").string() + "' --schema '" +
            (marvek::testing::SourceDir() / "outside/csdb/Schema.sql").string() + "' --numbers '" + numbers.string() +
            "' --out '" + (m_folder / "template.cst").string() + "' --wgs84 '" + (m_folder / "wgs84.csd").string() + "'",
        status);
    // The script's output is shown on failure, as the status alone would not tell what went wrong.
    ASSERT_EQ(status, 0) << output;
    ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, m_database.PutVoid()), S_OK);
    ASSERT_EQ(LoadDatabaseFile(m_folder / "template.cst", Seed()), S_OK);
  }
  Database& Seed() { return *DatabaseOf(m_database.Get()); }
  // A missing value gives NaN, which equals nothing, so a record without the field fails a
  // comparison instead of passing as 0. Anything but VT_I4 is read as a double, so ask only for
  // numeric fields.
  static double Value(Record& r, const char16_t* name) {
    auto it = r.Values().find(name);
    return it == r.Values().end() ? NAN : it->second.vt == VT_I4 ? it->second.lVal : it->second.dblVal;
  }

  fs::path m_folder;
  ComPtr<IWorkAreaDatabase> m_database;
};

TEST_F(SeedTest, HoldsBothWgs84RecordsAndKnownZones) {
  Record* wgs84 = Seed().FindSystemRecord(Family::kDatum, 1);
  ASSERT_TRUE(wgs84);
  EXPECT_EQ(wgs84->Kind().typeCode, kWgs84DatumCode);
  EXPECT_EQ(wgs84->Name(), u"WGS 1984");
  Record* ellipsoid = wgs84->Reference(u"Ellipsoid");
  ASSERT_TRUE(ellipsoid);
  EXPECT_EQ(ellipsoid->Name(), u"World Geodetic System 1984");
  EXPECT_TRUE(ellipsoid->IsSystem());
  EXPECT_EQ(ellipsoid->SystemNumber(), kWgs84EllipsoidSystemNumber);  // not the datum's: numbers name one record
  ComPtr<IEllipsoidRecord> e;
  ASSERT_EQ(ellipsoid->AsRecord()->QueryInterface(IEllipsoidRecord::iid, e.PutVoid()), S_OK);
  double b = 0;
  e->get_SemiMinorAxis(&b);
  EXPECT_EQ(b, 6356752.3142);
  // The field program's database holds the same two records.
  ComPtr<IWorkAreaDatabase> small;
  ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, small.PutVoid()), S_OK);
  ASSERT_EQ(LoadDatabaseFile(m_folder / "wgs84.csd", *DatabaseOf(small.Get())), S_OK);
  ASSERT_EQ(DatabaseOf(small.Get())->Records().size(), 2u);
  // The small file is written separately from the template, so its datum is compared with the one
  // in the full database.
  EXPECT_TRUE(DatabaseOf(small.Get())->FindSystemRecord(Family::kDatum, 1)->SameValues(*wgs84));

  // The code is used as the zone's system number and has to fit a SHORT, whose largest value is
  // 32767. A NaN latitude marks a row for which just the type, group and datum are checked.
  struct Zone {
    SHORT code;
    std::int32_t typeCode;
    const char16_t* group;
    double latitude, longitude, north, east, scale;
  } zones[] = {
      {31467, 0x80E, u"DHDN", 0, 9, 0, 3500000, 1},
      {27700, 0x80E, u"OSGB36", 49, -2, -100000, 400000, 0.9996012717},
      {2193, 0x80E, u"NZGD2000", 0, 173, 10000000, 1600000, 0.9996},
      {28992, 0x80C, u"Amersfoort", NAN, NAN, NAN, NAN, NAN},
      {23700, 0x811, u"HD72", NAN, NAN, NAN, NAN, NAN},
  };
  for (const Zone& z : zones) {
    Record* zone = Seed().FindSystemRecord(Family::kZone, z.code);
    ASSERT_TRUE(zone) << z.code;
    EXPECT_EQ(zone->Kind().typeCode, z.typeCode) << z.code;
    ASSERT_TRUE(zone->ZoneGroup());
    EXPECT_EQ(zone->ZoneGroup()->Name(), z.group) << z.code;
    EXPECT_TRUE(zone->Reference(u"Datum")) << z.code;
    if (std::isnan(z.latitude)) continue;
    // Angles are stored in radians: 9 degrees is about 0.15708. The tolerance of 1e-14 rad is less
    // than a micrometre on the ground, leaving room just for rounding in the conversion, while the
    // lengths and the scale must match exactly.
    EXPECT_NEAR(Value(*zone, u"Central Latitude"), z.latitude * kDegree, 1e-14) << z.code;
    EXPECT_NEAR(Value(*zone, u"Central Longitude"), z.longitude * kDegree, 1e-14) << z.code;
    EXPECT_EQ(Value(*zone, u"False Northing"), z.north) << z.code;
    EXPECT_EQ(Value(*zone, u"False Easting"), z.east) << z.code;
    EXPECT_EQ(Value(*zone, u"Scale Factor"), z.scale) << z.code;
  }
}

// Runs PROJ's pipeline of an EPSG transformation (source geographic degrees, latitude first)
// over the points with cct; latitude and longitude in degrees come back.
std::vector<std::pair<double, double>> ProjPipeline(int code, const std::vector<std::pair<double, double>>& points,
                                                    const fs::path& folder) {
  int status = -1;
  // The line break at the end of projinfo's output has to go before the text is reused: left in,
  // it would end the cct command ahead of the input file's name.
  std::string pipeline = marvek::testing::RunCommand(
      marvek::testing::FindProgram("projinfo") + " -k operation -q -o PROJ --single-line EPSG:" + std::to_string(code), status);
  // An empty result is enough to report failure, since the caller compares the number of points.
  if (status != 0) return {};
  while (!pipeline.empty() && (pipeline.back() == '\n' || pipeline.back() == '\r')) pipeline.pop_back();
  std::string input;
  char line[128];
  for (const auto& [lat, lon] : points) {
    // Twelve decimals of a degree are about 0.1 micrometre, far finer than the 0.1 mm compared
    // later. The two zeros fill the height and time columns that cct reads.
    std::snprintf(line, sizeof line, "%.12f %.12f 0 0\n", lat, lon);
    input += line;
  }
  const fs::path in = marvek::testing::WriteFile(folder / "points.txt", input);
  const std::string output = marvek::testing::RunCommand(
      marvek::testing::FindProgram("cct") + " -d 12 " + pipeline + " '" + in.string() + "'", status);
  // Reading stops at the first line that is not four numbers, so a point that cct could not
  // transform shortens the list and the size check in the test fails.
  std::vector<std::pair<double, double>> out;
  std::istringstream lines(output);
  double a, b, c, d;
  while (lines >> a >> b >> c >> d) out.emplace_back(a, b);
  return out;
}

TEST_F(SeedTest, DatumsOfEachMethodAgreeWithProjsPipelineOfTheSameTransformation) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct");
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("projinfo").empty(), "PROJ's projinfo");
  // EPSG 9603 has translations only, while 9606 and 9607 use opposite signs for the rotations.
  // Testing both shows whether the seed brought them to one convention.
  for (int method : {9603, 9606, 9607}) {
    // The first datum of the method whose transformation turns it by up to 3e-6 rad (translations
    // only for 9603). The library turns by the exact rotation matrix, EPSG's methods by its
    // first-order form: they part by about r^2 R, 0.06 mm at 3e-6 rad but 0.5 mm at 9e-6 rad.
    Record* datum = nullptr;
    for (const auto& item : Seed().Records()) {
      Record& r = *RecordOf(item.Get());
      if (r.Kind().typeCode != kSevenParameterCode || Value(r, u"EPSG Method") != method) continue;
      const double turn = std::max({std::fabs(Value(r, u"Rotation X")), std::fabs(Value(r, u"Rotation Y")),
                                    std::fabs(Value(r, u"Rotation Z"))});
      // The lower bound makes sure that the turning matters: at 5e-7 rad a rotation with the wrong
      // sign would move points by up to about 6 m. A method 9603 datum passes without this test
      // because it does not turn.
      if (method != 9603 && !(turn > 5e-7 && turn <= 3e-6)) continue;
      datum = &r;
      break;
    }
    ASSERT_TRUE(datum) << method;
    std::vector<std::uint8_t> block;
    ASSERT_EQ(BuildSystemBlock(datum->AsRecord(), nullptr, nullptr, -1.0, block), S_OK) << method;
    GeodeticLibInit();
    const int16_t system = GeodeticLibReadCSIB(block.data(), block.size());
    // A negative number means the block was not accepted; otherwise it is the handle that the
    // calls below use and that is closed after the loop.
    ASSERT_GE(system, 0) << method;
    std::vector<std::pair<double, double>> points;
    // Gives 25 points, from latitude -60 to 61.48 and longitude -170 to 152.12. The small steps of
    // 0.37 and 0.53 keep points of one row or column from sharing a latitude or longitude.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) points.emplace_back(-60.0 + 30.0 * i + 0.37 * j, -170.0 + 80.0 * j + 0.53 * i);
    // The datum carries the code of the EPSG transformation it was made from, so PROJ is asked for
    // that very one and not for its own choice between the two systems.
    const auto expected = ProjPipeline(static_cast<int>(Value(*datum, u"EPSG Transformation")), points, m_folder);
    ASSERT_EQ(expected.size(), points.size()) << method;
    for (std::size_t k = 0; k < points.size(); ++k) {
      GeodeticPosition local{points[k].first * kDegree, points[k].second * kDegree, 0, 0, 1, 0};
      GeodeticPosition wgs84{};
      ASSERT_EQ(GeodeticLibToReference(system, &local, &wgs84), 0);
      // 0.1 mm on the ground is about 9e-10 degrees.
      EXPECT_NEAR(wgs84.latitude / kDegree, expected[k].first, 9e-10) << method << " point " << k;
      // A degree of longitude shrinks with the cosine of the latitude, so the tolerance grows to
      // keep the same distance: at 60 degrees it is 1.8e-9.
      EXPECT_NEAR(wgs84.longitude / kDegree, expected[k].second, 9e-10 / std::cos(points[k].first * kDegree))
          << method << " point " << k;
    }
    GeodeticLibCloseSystem(system);
  }
}

}  // namespace
