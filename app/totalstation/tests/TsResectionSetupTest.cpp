// The resection set-up: the control page again after the first shot, a shot that makes the
// resection fail dropped again, and the finish that orients the computed station and, when it is
// not stored as a point, names it "---" with instrument height 0.

#include "app/totalstation/TsResectionSetup.h"

#include <gmock/gmock.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"

namespace {

const CLocation kTrueStation(500, 800, 20);

using tstest::CircleInstrument;

class TsResectionSetupTest : public marvek::testing::DialogTest {
 protected:
  TsResectionSetupTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    gAllSites.TotalStation.PrismType = 2;
    instrument = tstest::MakeCurrentInstrument<CircleInstrument>();
    // The simulated instrument's shot is the manual shot: the true one to the aimed point.
    SetTsManagerHooks({.manualShotDialog = [this](TSOBSERVATION& shot, const CString&) {
      double direction = kNullValue;
      Inverse2D(aim, kTrueStation, direction);
      const double plan = Distance2D(aim, kTrueStation) + extra, rise = aim.z - kTrueStation.z;
      shot.dRawHorzAngle = NormalizeAngle(kHalfPi - direction);
      shot.dRawVertAngle = std::atan2(plan, rise);
      shot.dRawSlopeDist = std::hypot(plan, rise);
      return true;
    }});
    wizard.m_targetHeight = 0;
  }
  ~TsResectionSetupTest() override {
    SetTsManagerHooks({});
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  // A control point measured: the page's choice, then the shot.
  bool Measure(CPointRecord& point, double addedDistance = 0) {
    aim = point.GetPosition();
    extra = addedDistance;
    wizard.m_controlPage.SetSelectedPoint(&point);
    EXPECT_TRUE(wizard.m_controlPage.SaveData());
    return wizard.m_measurePage.GetNextPageId() == 0;  // 0: on to the report
  }
  static void Place(CPointRecord& point, double x, double y, double z, const char16_t* name) {
    point.SetPosition(x, y, z);
    point.SetPointName(name);
  }

  CircleInstrument* instrument = nullptr;
  CLocation aim;
  double extra = 0;
  CFSTsResectionSetupWizard wizard{false, true};
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsResectionSetupTest, MoreShotsUntilTheStationCanBeComputed) {
  CPointRecord a, b, c;
  Place(a, 600, 800, 21, u"A");
  Place(b, 500, 950, 19, u"B");
  Place(c, 380, 760, 22, u"C");
  EXPECT_FALSE(Measure(a)) << "one shot: the control page again";
  EXPECT_EQ(wizard.Helper()->ShotCount(), 1);
  EXPECT_EQ(wizard.m_shotIndex, 1);
  // A second shot 200 m too long: the distances do not meet, the shot is dropped again.
  EXPECT_FALSE(Measure(b, 200));
  EXPECT_EQ(wizard.Helper()->ShotCount(), 1);
  EXPECT_THAT(tstest::MessageTexts(app),
              ::testing::ElementsAre(LoadResString(5919) + u"\n" + LoadResString(6837) + u"."));
  EXPECT_TRUE(Measure(b)) << "a good second shot: the report";
  EXPECT_TRUE(Measure(c));
  CLocation station;
  wizard.Helper()->GetStation(station);
  EXPECT_LT(Distance2D(station, kTrueStation), 1e-6);
}

TEST_F(TsResectionSetupTest, TheFinishOrientsTheStationNamedDashesWhenNotStored) {
  CPointRecord a, b, c;
  Place(a, 600, 800, 21, u"A");
  Place(b, 500, 950, 19, u"B");
  Place(c, 380, 760, 22, u"C");
  Measure(a);
  Measure(b);
  Measure(c);
  app.Clear();
  app.Answer(IDNO);  // 6056: not stored
  wizard.m_finishPending = true;
  wizard.OnFinishSetup();
  EXPECT_TRUE(CTsManager::IsStationOriented());
  EXPECT_EQ(CTsManager::StationName(), u"---");
  EXPECT_EQ(CTsManager::InstrumentHeight(), 0);
  EXPECT_EQ(gAllSites.TsSetup.InstrumentHeight, 0);
  EXPECT_EQ(instrument->circles.size(), 1u) << "the circle set on the backsight shot";
  EXPECT_LT(Distance2D(CTsManager::Station(), kTrueStation), 1e-6);
  // The station lines of the record file carry the set-up's time: the own station record and
  // the computed station inserted before the shots take the time the wizard started.
  const SYSTEMTIME& started = wizard.OwnStationData().position.stTime;
  EXPECT_NE(started.wYear, 0) << "the own station record has its time";
  ASSERT_FALSE(wizard.StationData().empty());
  const CFSTsStationData& computed = wizard.StationData().front();
  EXPECT_EQ(computed.label, LoadResString(7080));
  EXPECT_EQ(std::make_tuple(computed.position.stTime.wYear, computed.position.stTime.wMonth,
                            computed.position.stTime.wDay, computed.position.stTime.wHour,
                            computed.position.stTime.wMinute, computed.position.stTime.wSecond),
            std::make_tuple(started.wYear, started.wMonth, started.wDay, started.wHour, started.wMinute,
                            started.wSecond));
}

}  // namespace
