// Datums of the seed system database (made from PROJ's proj.db) through both builders of a
// coordinate-system block: the program's own and the database component's. Each block, loaded
// into the geodetic library, takes points from the datum to WGS 84 as PROJ does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/ComponentSystem.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/RecordSystemBuilder.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using LatLon = std::pair<double, double>;  // degrees

constexpr char kProjDb[] = "/usr/share/proj/proj.db";
constexpr double kDegree = M_PI / 180.0;
constexpr double kNull = 1e308;
// 1 mm on the ground is about 9e-9 degrees of latitude.
constexpr double kMillimetre = 9e-9;

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// cct over the points (latitude, longitude in degrees) with the pipeline; empty on failure.
std::vector<LatLon> Cct(const std::string& pipeline, const std::vector<LatLon>& points, const fs::path& folder) {
  std::string input;
  for (const auto& [lat, lon] : points) input += Number(lat) + " " + Number(lon) + " 0 0\n";
  const fs::path file = marvek::testing::WriteFile(folder / "points.txt", input);
  int status = -1;
  const std::string output =
      marvek::testing::RunCommand(marvek::testing::FindProgram("cct") + " -d 12 " + pipeline + " '" + file.string() + "'", status);
  std::vector<LatLon> out;
  if (status != 0) return out;
  std::istringstream lines(output);
  double a, b, c, d;
  while (lines >> a >> b >> c >> d) out.emplace_back(a, b);
  return out;
}

// PROJ's pipeline of an EPSG transformation, latitude first in degrees.
std::string EpsgPipeline(int code) {
  int status = -1;
  std::string pipeline = marvek::testing::RunCommand(
      marvek::testing::FindProgram("projinfo") + " -k operation -q -o PROJ --single-line EPSG:" + std::to_string(code),
      status);
  while (!pipeline.empty() && (pipeline.back() == '\n' || pipeline.back() == '\r')) pipeline.pop_back();
  return status == 0 ? pipeline : std::string();
}

// The block's datum step from the datum to WGS 84 over the points (height 0 on the datum's
// ellipsoid); empty when the block does not load.
std::vector<LatLon> ThroughBlock(const Bytes& block, const std::vector<LatLon>& points) {
  std::vector<LatLon> out;
  if (block.empty()) return out;
  GeodeticLibInit();
  const int16_t system = GeodeticLibReadCSIB(block.data(), block.size());
  if (system < 0) return out;
  for (const auto& [lat, lon] : points) {
    GeodeticPosition local{lat * kDegree, lon * kDegree, 0, 0, 1, 0};
    GeodeticPosition wgs84{};
    if (GeodeticLibToReference(system, &local, &wgs84) != 0) break;
    out.emplace_back(wgs84.latitude / kDegree, wgs84.longitude / kDegree);
  }
  GeodeticLibCloseSystem(system);
  return out;
}

using kartdb_test::ComponentBlock;
using kartdb_test::OwnBlock;

class SeededDatumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MARVEK_REQUIRE_PEER(fs::exists(kProjDb), "PROJ's proj.db (proj-data)");
    MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("sqlite3"), "Python's sqlite3 module");
    MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct");
    MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("projinfo").empty(), "PROJ's projinfo");
    kartdb_test::RegisterComponent();
    folder_ = marvek::testing::MakeTempSubdir("seeded-datums");
    // The seed made as the build makes it, from a copy of the committed system numbers.
    const fs::path numbers = folder_ / "numbers.txt";
    fs::copy_file(marvek::testing::SourceDir() / "outside/csdb/seed/system_numbers.txt", numbers);
    seed_ = folder_ / "template.cst";
    int status = -1;
    const std::string output = marvek::testing::RunCommand(
        "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/csdb_seed.py").string() + "' --schema '" +
            (marvek::testing::SourceDir() / "outside/csdb/Schema.sql").string() + "' --numbers '" + numbers.string() +
            "' --out '" + seed_.string() + "'",
        status);
    ASSERT_EQ(status, 0) << output;
    document_ = std::make_unique<CKARTDBDoc>();
    document_->openMode = 1;
    ASSERT_TRUE(document_->OnOpenDocument(CString(seed_.u16string())));
  }
  void TearDown() override {
    document_.reset();
    ReleaseClassFactoryCache();
  }

  struct Seeded {
    const tSevenParameterRecord* record = nullptr;
    int transformation = 0;  // its EPSG transformation
  };
  // The seeded datum of that name, found in the editor's database by the system number the file
  // gives it.
  Seeded Find(const char* name) {
    const fs::path script = marvek::testing::WriteFile(
        folder_ / "find.py",
        "import sqlite3, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "row = db.execute(\"SELECT r.system_number, v.value FROM records r JOIN record_values v ON v.record_id = r.id \"\n"
        "                 \"WHERE r.class_word = 'SevenParameterDatumRecord' AND r.name = ? \"\n"
        "                 \"AND v.name = 'EPSG Transformation'\", (sys.argv[2],)).fetchone()\n"
        "print(row[0], row[1])\n");
    int status = -1;
    const std::string output = marvek::testing::RunCommand(
        "/usr/bin/python3 '" + script.string() + "' '" + seed_.string() + "' '" + name + "'", status);
    Seeded found;
    int number = 0;
    if (status != 0 || std::sscanf(output.c_str(), "%d %d", &number, &found.transformation) != 2) return found;
    char key[32];
    std::snprintf(key, sizeof key, "00230%08X", static_cast<unsigned>(number));
    tKartlibDatabaseRecord* record = nullptr;
    if (document_->GetDatabase()->FindRecordByKey(tString(key), record))
      found.record = dynamic_cast<const tSevenParameterRecord*>(record);
    return found;
  }

  // Both builders' blocks of the datum take the points where `expected` says, within `tolerance`
  // degrees of latitude.
  void ExpectBothBuilders(const tKartlibDatabaseRecord* datum, const std::vector<LatLon>& points,
                          const std::vector<LatLon>& expected, double tolerance) {
    ASSERT_EQ(expected.size(), points.size());
    const struct {
      const char* road;
      Bytes block;
    } roads[] = {{"own builder", OwnBlock(datum)}, {"component", ComponentBlock(datum)}};
    for (const auto& road : roads) {
      SCOPED_TRACE(road.road);
      const std::vector<LatLon> got = ThroughBlock(road.block, points);
      ASSERT_EQ(got.size(), points.size());
      for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(got[k].first, expected[k].first, tolerance) << "point " << k;
        EXPECT_NEAR(got[k].second, expected[k].second, tolerance / std::cos(points[k].first * kDegree)) << "point " << k;
      }
    }
  }

  fs::path folder_, seed_;
  kartdb_test::ScopedKartdbTexts texts_;
  marvek::RecordingAppServices services_;
  marvek::ScopedAppServices scopedServices_{services_};
  std::unique_ptr<CKARTDBDoc> document_;
};

// Geocentric translations (Tokyo) and a position-vector transformation (OSGB 1936), stored
// towards WGS 84 as EPSG states them, and the same transformations stated from WGS 84.
TEST_F(SeededDatumTest, SevenParameterDatumsAgreeWithProjInBothDirectionsThroughBothBuilders) {
  const struct {
    const char* name;
    std::vector<LatLon> points;
  } cases[] = {
      {"Tokyo", {{35.68, 139.77}, {43.06, 141.35}, {26.21, 127.68}}},
      {"Ordnance Survey of Great Britain 1936", {{51.5, -0.13}, {57.15, -2.1}, {50.07, -5.71}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seeded seeded = Find(c.name);
    ASSERT_TRUE(seeded.record);
    EXPECT_EQ(seeded.record->fromWgs84, 0);  // the seed states EPSG's values towards WGS 84
    const std::vector<LatLon> expected = Cct(EpsgPipeline(seeded.transformation), c.points, folder_);
    ExpectBothBuilders(seeded.record, c.points, expected, kMillimetre);

    // The same transformation stated from WGS 84: turned round by the component's inverse.
    tSevenParameterRecord turned(*seeded.record);
    turned.fromWgs84 = 1;
    marvek::com::ComPtr<marvek::csdb::ISevenParameterInverse> inverse;
    ASSERT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord",
                                          marvek::csdb::ISevenParameterInverse::iid, inverse.PutVoid()),
              S_OK);
    const tSevenParameterRecord& s = *seeded.record;
    ASSERT_EQ(inverse->Inverse(s.translation.x, s.translation.y, s.translation.z, s.rotation.x, s.rotation.y,
                               s.rotation.z, s.scale, &turned.translation.x, &turned.translation.y,
                               &turned.translation.z, &turned.rotation.x, &turned.rotation.y, &turned.rotation.z,
                               &turned.scale),
              S_OK);
    ExpectBothBuilders(&turned, c.points, expected, kMillimetre);
  }
}

// A Molodensky datum with the seeded Tokyo datum's shifts and ellipsoid: the library's Molodensky
// formulas as PROJ's, and within centimetres of the geocentric translation EPSG defines, stated
// towards WGS 84 or (negated) from WGS 84.
TEST_F(SeededDatumTest, AMolodenskyDatumAgreesWithProjInBothDirectionsThroughBothBuilders) {
  const Seeded tokyo = Find("Tokyo");
  ASSERT_TRUE(tokyo.record);
  const auto* ellipsoid = dynamic_cast<const tEllipsoidRecord*>(tokyo.record->ellipsoid.record);
  ASSERT_TRUE(ellipsoid);
  const double a = ellipsoid->semiMajorAxis, b = EllipsoidSemiMinorAxis(*ellipsoid);
  const tPoint3D shift = tokyo.record->translation;
  const std::string molodensky =
      "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
      "+step +proj=molodensky +a=" + Number(a) + " +b=" + Number(b) + " +dx=" + Number(shift.x) + " +dy=" + Number(shift.y) +
      " +dz=" + Number(shift.z) + " +da=" + Number(6378137.0 - a) + " +df=" + Number(0.003352810664747 - (a - b) / a) +
      " +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1";
  const std::vector<LatLon> points = {{35.68, 139.77}, {43.06, 141.35}, {26.21, 127.68}};
  const std::vector<LatLon> formulas = Cct(molodensky, points, folder_);
  const std::vector<LatLon> helmert = Cct(EpsgPipeline(tokyo.transformation), points, folder_);

  tMolodenskyRecord towards(u"Tokyo Molodensky", "TOKYOM", false, -1);
  towards.ellipsoid.record = tokyo.record->ellipsoid.record;
  towards.translation = shift;
  towards.fromWgs84 = 0;
  tMolodenskyRecord from(towards);
  from.translation = tPoint3D(-shift.x, -shift.y, -shift.z);
  from.fromWgs84 = 1;
  for (const tMolodenskyRecord* datum : {&towards, &from}) {
    SCOPED_TRACE(datum->fromWgs84 ? "from WGS 84" : "towards WGS 84");
    ExpectBothBuilders(datum, points, formulas, kMillimetre);
    ExpectBothBuilders(datum, points, helmert, 1e-6);  // about 0.1 m
  }
}

}  // namespace
