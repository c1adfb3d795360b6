// The landmark set-up's assumed positions and the station elevation from a benchmark shot.

#include "app/totalstation/TsLandmarkSetup.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "common/values/NullValue.h"

namespace {

// Checks the landmark set-up's free functions against fixed numbers: the default position, the
// reference point beside a station, the provisional set-up on the current instrument and the
// elevation worked back from a shot. The unit context, the manager and both settings objects are
// process-wide, so the fixture resets them around each test and no test depends on the one before.
class FeetSite : public CUnitContext {
 public:
  int GetDistanceUnit() const override { return 1; }
};

class TsLandmarkSetupTest : public ::testing::Test {
 protected:
  TsLandmarkSetupTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  ~TsLandmarkSetupTest() override {
    // The feet test leaves the context pointing at a local object of its body, which is gone by
    // now, so the pointer has to be cleared before anything converts units again.
    SetCurrentUnitContext(nullptr);
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
};

TEST_F(TsLandmarkSetupTest, TheDefaultLandmarkInProjectUnits) {
  const CLocation metres = DefaultLandmarkPosition();
  EXPECT_EQ(metres.x, 1000);
  EXPECT_EQ(metres.y, 5000);
  EXPECT_EQ(metres.z, 100);
  FeetSite feet;
  SetCurrentUnitContext(&feet);
  const CLocation inFeet = DefaultLandmarkPosition();
  // The round numbers count in project units while the result is in metres: 1000 ft gives 304.8,
  // 5000 ft gives 1524 and 100 ft gives 30.48.
  EXPECT_NEAR(inFeet.x, 1000 * 0.3048, 1e-9);
  EXPECT_NEAR(inFeet.y, 5000 * 0.3048, 1e-9);
  EXPECT_NEAR(inFeet.z, 100 * 0.3048, 1e-9);
}

TEST_F(TsLandmarkSetupTest, TheReferenceLiesNorthOrSouthByTheAzimuthSetting) {
  const CLocation station(1000, 5000, 100);
  for (int azimuth : {0, 1, 2, 3, 4}) {
    gSite.Units.Azimuth = azimuth;
    const CLocation reference = LandmarkReferencePoint(station);
    EXPECT_EQ(reference.x, 1000) << azimuth;
    EXPECT_EQ(reference.z, 100) << azimuth;
    // The reference is 100 from the station along y only: settings 2 and 4 give 5000 - 100 = 4900,
    // the others 5100.
    EXPECT_EQ(reference.y, azimuth == 2 || azimuth == 4 ? 4900 : 5100) << azimuth;
  }
}

TEST_F(TsLandmarkSetupTest, TheProvisionalSetUpOnTheLandmark) {
  // An instrument that keeps the circles it is given.
  class Instrument : public TSDebugConnection {
   public:
    Instrument() : TSDebugConnection(3, true, true) {}
    bool SetCircle(double reading, double at) override {
      circles.push_back(reading);
      ats.push_back(at);
      return true;
    }
    std::vector<double> circles, ats;
  };
  auto* instrument = tstest::MakeCurrentInstrument<Instrument>();
  ASSERT_TRUE(ApplyLandmarkSetup(CLocation(1000, 5000, 100), true));
  ASSERT_EQ(instrument->circles.size(), 1u);
  EXPECT_NEAR(instrument->circles[0], 0, 1e-12) << "the reference due north reads 0";
  EXPECT_TRUE(IsNullValue(instrument->ats[0])) << "at the present pointing";
  EXPECT_EQ(CTsManager::StationName(), LoadResString(5817));
  EXPECT_EQ(CTsManager::BacksightName(), LoadResString(8000));
  ASSERT_TRUE(ApplyLandmarkSetup(CLocation(1000, 5000, 100), false));
  EXPECT_EQ(instrument->circles.size(), 1u) << "no circle after a measured elevation";
}

TEST_F(TsLandmarkSetupTest, TheStationElevationFromABenchmarkShot) {
  TSOBSERVATION shot;
  shot.dHorzAngle = 0.4;
  shot.dHorzDist = 50;
  shot.dVertDist = -3.0;
  // Benchmark elevation less the height difference: 100 - (-3.0 + 1.5 - 2.0) = 103.5.
  EXPECT_NEAR(BenchmarkStationElevation(shot, 100.0, 1.5, 2.0), 103.5, 1e-12);
  // A null horizontal distance alone makes the result null, though the vertical distance is still
  // -3.0.
  shot.dHorzDist = kNullValue;
  EXPECT_TRUE(IsNullValue(BenchmarkStationElevation(shot, 100.0, 1.5, 2.0)));
}

}  // namespace
