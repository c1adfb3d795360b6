/*
 * Builds the surroundings a calibration test needs and produces points with a known misfit to the
 * projection. SetUp writes a small datum database to the temporary folder, registers this object
 * as the calibration site, replaces some global settings and loads a transverse Mercator
 * projection. MakePoint projects through it, so SetUp must have succeeded first. TearDown
 * unregisters the site and puts the saved settings back.
 */
#include "app/coordsys/tests/CalibrationTestSite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {

using namespace marvek::csdb;
using com::ComPtr;

namespace {
constexpr double kDegree = std::numbers::pi / 180;
// Latitude and longitude in degrees, then height. MakePoint indexes this table unchecked, so its
// index must be 0 to 7.
constexpr double kPositions[][3] = {{47.010, 9.020, 420.0}, {47.014, 9.026, 431.5}, {47.007, 9.031, 415.2},
                                    {47.018, 9.017, 440.8}, {47.004, 9.012, 409.9}, {47.012, 9.035, 425.0},
                                    {47.016, 9.008, 433.3}, {47.002, 9.024, 412.6}};
}  // namespace

CalibrationTestSite::CalibrationTestSite() = default;
CalibrationTestSite::~CalibrationTestSite() = default;

bool CalibrationTestSite::SetUp(CalibrationGnss* installed) {
  if (!m_programDatabase) m_programDatabase = std::make_unique<ScopedProgramDatabase>();
  const std::filesystem::path folder = marvek::testing::TempDir() / "Geodata";
  std::filesystem::create_directories(folder);
  const CString file((folder / "wgs84.csd").string());
  ComPtr<IRecordsAccess> records;
  ComPtr<IDatabaseRecord> wgs84;
  ComPtr<IDatabaseSaver> saver;
  // Each step relies on the one before it, and the first failure returns before the site is
  // registered or any setting is changed.
  if (CreateDatabaseObject(u"Database", records) != S_OK || CreateDatabaseObject(u"WGS84DatumRecord", wgs84) != S_OK ||
      records->Add(wgs84.Get()) != S_OK || CreateDatabaseObject(u"WorkAreaDatabase", saver) != S_OK ||
      saver->Save(MakeBstr(file.view()).Get(), records.Get()) != S_OK)
    return false;
  SetGeoidFolder(CString(folder.string()));
  projection = std::make_unique<CHdwProjection>();
  TheCoordinateSystemSelect().Close();
  TheCoordinateSystemSelect().SetDatabaseFile(file);
  SetCalibrationSite(this);
  // Without a caller's receiver the object's own `gnss` is used; a caller's must stay alive until
  // TearDown.
  SetCalibrationGnss(installed ? installed : &gnss);
  // Saved before being overwritten; TearDown reads the array back by position, so the order must
  // match there.
  m_saved = {gSite.Units.GridDirection, gSite.Units.Azimuth, gAllSites.Calibration.NumPtTiltPlane};
  m_savedFixed = gAllSites.Calibration.FixedScale;
  gSite.Units.GridDirection = 1;
  gSite.Units.Azimuth = 0;
  gAllSites.Calibration.NumPtTiltPlane = 5;
  gAllSites.Calibration.FixedScale = false;
  gSite.BaseStation.PointName.Empty();
  gSite.BaseStation.Name.Empty();

  CSProProjectionRecord d;
  d.activeSide = 1;
  d.recordKind = d.zoneKind = kZoneTransverseMercator;
  d.recordName = d.zoneName = u"TM 9";
  d.zoneGroupName = u"TM";
  d.centralLatitude = 0;
  // The test longitudes lie just east of this meridian: 9.020 is about 1.5 km away, giving an
  // easting near 501500, the pivot used in MakePoint.
  d.centralLongitude = 9 * kDegree;
  d.falseNorthing = 0;
  d.falseEasting = 500000;
  d.scaleFactor = 0.9996;
  // Read only here, so a test must choose `eastingsWest` before calling SetUp.
  d.eastingsWest = eastingsWest;
  d.datumName = u"WGS 1984";
  d.datumKind = kDatumWgs84;
  bool changed = false;
  return projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed) && projection->LoadTransformer();
}

void CalibrationTestSite::TearDown() {
  SetCalibrationSite(nullptr);
  SetCalibrationGnss(nullptr);
  gSite.Units.GridDirection = m_saved[0];
  gSite.Units.Azimuth = m_saved[1];
  gAllSites.Calibration.NumPtTiltPlane = m_saved[2];
  gAllSites.Calibration.FixedScale = m_savedFixed;
  // Released only after the site and receiver pointers are cleared, and before the program
  // database.
  projection.reset();
  m_programDatabase.reset();
}

// Turns the projected position by 2e-4 radians about (n0, e0), scales it by 1.00003 and shifts it
// by +12 and -8. A position 1000 m north of the pivot lands at about n0 + 1012.03 and e0 - 7.80.
CalibrationPoint CalibrationTestSite::MakePoint(int index) const {
  constexpr double rotation = 2e-4, scale = 1.00003, n0 = 5206700, e0 = 501500;
  const auto& g = kPositions[index];
  CalibrationPoint p;
  p.name = CString(std::to_string(index + 1));
  p.latitude = g[0] * kDegree;
  p.longitude = g[1] * kDegree;
  p.height = g[2];
  double n = 0, e = 0, h = 0;
  EXPECT_TRUE(projection->GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, h));
  const double dn = n - n0, de = e - e0;
  p.northing = n0 + scale * (std::cos(rotation) * dn - std::sin(rotation) * de) + 12;
  p.easting = e0 + scale * (std::sin(rotation) * dn + std::cos(rotation) * de) - 8;
  // Adds 0.5 and a northward tilt of 1 cm per km, measured from the shifted northing, so this must
  // follow its assignment.
  p.elevation = h + 0.5 + 1e-5 * (p.northing - n0);
  p.useHoriz = p.useVert = true;
  return p;
}

}  // namespace marvek::coordsys::test
