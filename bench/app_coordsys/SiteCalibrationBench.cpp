// The site calibration through both stand-in components in a work-area database of 5,000 zones
// (50 groups of 100) beside WGS 1984: ComputeSiteCalibration of 30 points (shift, rotation and
// scale, inclined plane; each run stores its result in the database), and FindWorstHorizontalPoint
// over the same 30 points (30 trial computations and the full one again).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/coordsys/components/ComponentAccess.h"
#include "bench/app_coordsys/BenchZones.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Activation.h"

namespace {

using marvek::bench::Name;
using marvek::bench::Named;
using namespace marvek::csdb;
using marvek::com::ComPtr;
using marvek::coordsys::CreateDatabaseObject;
using marvek::coordsys::MakeBstr;

// Turns degrees into radians: the 9 degree central meridian below becomes about 0.15708.
constexpr double kDegree = std::numbers::pi / 180;
constexpr int kGroups = 50;
constexpr int kZonesPerGroup = 100;
constexpr int kPoints = 30;

class Rtk : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return 5; }
};

// Gives the calibration the fixture's projection through a borrowed pointer. HasProjection answers
// true even while the pointer is null, so the projection must be set before the site is installed.
class Site : public CalibrationSite {
 public:
  CHdwProjection* Projection() override { return projection; }
  bool HasProjection() override { return true; }
  CString SiteName() override { return u"Bench"; }
  CHdwProjection* projection = nullptr;
};

struct Fixture {
  Fixture() {
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/marvek-calibration-bench-XXXXXX";
    folder = mkdtemp(path) ? path : "/tmp";
    setenv("MARVEK_CONFIG_DIR", (folder / "config").c_str(), 1);
    for (const char* library : {MARVEK_CSDB_LIBRARY, MARVEK_TRANSFORMER_LIBRARY})
      if (marvek::com::RegisterServerLibrary(library, false) != S_OK) std::abort();
    ComPtr<IRecordsAccess> database;
    CreateDatabaseObject(u"Database", database);
    ComPtr<IDatabaseRecord> wgs84;
    CreateDatabaseObject(u"WGS84DatumRecord", wgs84);
    database->Add(wgs84.Get());
    marvek::bench::AddZoneGroups(*database.Get(), kGroups, kZonesPerGroup);
    const CString file((folder / "current.csd").string());
    ComPtr<IDatabaseSaver> saver;
    CreateDatabaseObject(u"WorkAreaDatabase", saver);
    if (saver->Save(MakeBstr(file.view()).Get(), database.Get()) != S_OK) std::abort();
    SetGeoidFolder(CString(folder.string()) + u"/");
    projection = std::make_unique<CHdwProjection>();
    TheCoordinateSystemSelect().Close();
    TheCoordinateSystemSelect().SetDatabaseFile(file);
    site.projection = projection.get();
    SetCalibrationSite(&site);
    SetCalibrationGnss(&gnss);
    gSite.Units.GridDirection = 1;
    gSite.Units.Azimuth = 0;
    gAllSites.Calibration.NumPtTiltPlane = 5;
    gAllSites.Calibration.FixedScale = false;

    CSProProjectionRecord d;
    d.activeSide = 1;
    d.recordKind = d.zoneKind = 0x80E;  // transverse Mercator
    d.recordName = d.zoneName = u"TM 9";
    d.zoneGroupName = u"TM";
    d.centralLatitude = 0;
    d.centralLongitude = 9 * kDegree;
    d.falseNorthing = 0;
    d.falseEasting = 500000;
    d.scaleFactor = 0.9996;
    d.datumName = u"WGS 1984";
    d.datumKind = kDatumWgs84;
    bool changed = false;
    // The order matters: the transformer is loaded only once the description has been accepted.
    // The changed flag is needed for the call but not read afterwards.
    if (!projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed) || !projection->LoadTransformer())
      std::abort();

    // 30 points over about 3 km, their grid turned, scaled, shifted and on an inclined plane.
    constexpr double rotation = 2e-4, scale = 1.00003, n0 = 5206700, e0 = 501500;
    // Lays the points out as 6 latitudes by 5 longitudes. Point 7 has i % 6 = 1 and i / 6 = 1,
    // which gives 47.0009 and 9.0012 degrees; point 29, the last, gives 47.0045 and 9.0048.
    for (int i = 0; i < kPoints; ++i) {
      CalibrationPoint p;
      p.name = CString(Name("P", i));
      p.latitude = (47.0 + 0.0009 * (i % 6)) * kDegree;
      p.longitude = (9.0 + 0.0012 * (i / 6)) * kDegree;
      p.height = 420 + 0.7 * i;
      double n = 0, e = 0, h = 0;
      if (!projection->GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, h)) std::abort();
      // Offsets from a nearby origin keep the turn local. About the grid's own origin, 2e-4 rad
      // over 5,206,700 m of northing would move the points sideways by some 1,041 m.
      const double dn = n - n0, de = e - e0;
      // The last term leaves residuals of 0 to 2 mm here and 0 to 3 mm in easting, so the fit is
      // not exact. Point 5 gets 12.002 north and -8.001 east on top of the turn and scale.
      p.northing = n0 + scale * (std::cos(rotation) * dn - std::sin(rotation) * de) + 12 + 0.001 * (i % 3);
      p.easting = e0 + scale * (std::sin(rotation) * dn + std::cos(rotation) * de) - 8 - 0.001 * (i % 4);
      // Uses the northing just set, so it must follow it. The plane rises 1 cm per km northwards
      // from n0, and odd points lie 2 mm higher.
      p.elevation = h + 0.5 + 1e-5 * (p.northing - n0) + 0.002 * (i % 2);
      p.useHoriz = p.useVert = true;
      store.push_back(p);
    }
    // Addresses are taken only after the store is full, since a push_back that reallocates would
    // leave earlier pointers dangling.
    for (CalibrationPoint& p : store) points.push_back(&p);
  }
  // Withdraws the site and the receiver first, because both are members about to be destroyed and
  // the site still points at the projection released next.
  ~Fixture() {
    SetCalibrationSite(nullptr);
    SetCalibrationGnss(nullptr);
    projection.reset();
    TheCoordinateSystemSelect().Close();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  std::filesystem::path folder;
  Rtk gnss;
  Site site;
  std::unique_ptr<CHdwProjection> projection;
  std::vector<CalibrationPoint> store;
  CalibrationPointList points;
};

// Built on the first call and shared by both benchmarks, which fetch it before their timed loops,
// so the setup stays out of the measured time. It is destroyed at process exit.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ComputeSiteCalibration(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    double horizontalRms = 0, verticalRms = 0;
    if (!ComputeSiteCalibration(TheSiteCalibrationContext(), f.points, horizontalRms, verticalRms))
      state.SkipWithError("the calibration failed");
    benchmark::DoNotOptimize(horizontalRms);
  }
}
BENCHMARK(BM_ComputeSiteCalibration)->Unit(benchmark::kMillisecond);

void BM_FindWorstHorizontalPoint(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) benchmark::DoNotOptimize(FindWorstHorizontalPoint(f.points, TheSiteCalibrationContext()));
}
BENCHMARK(BM_FindWorstHorizontalPoint)->Unit(benchmark::kMillisecond);

}  // namespace
