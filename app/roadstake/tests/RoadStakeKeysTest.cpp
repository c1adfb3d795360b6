// The roadway dialog's station keys: one staking interval on or back within the road, nothing in
// interval mode, without an interval or for the plain '=' key, and a road feature found again at
// the new station (or the station kept where the feature is lost).

#include <gtest/gtest.h>

#include <set>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

class KeysDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  // The stake offset location mode answered: the offset changed on the shared record.
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    offsetModeRun = dynamic_cast<CFSSelectRoadFeatureOffsetModeDlgs*>(&dialog) != nullptr;
    sharedSection = marvek::roadstake::Shared().crossSection.Get();
    marvek::roadstake::Shared().selection->horizontalOffset = 1.5;
    return IDOK;
  }
  bool offsetModeRun = false;
  const CRoadXSection* sharedSection = nullptr;
  using CFSStakeoutRoadwayDlg::m_reference;
};

class RoadStakeKeysTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeKeysTest() {
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    CreateRoadingAlignment();
    GetRoadingAlignment()->SetStakingInterval(20);
    road.everyStation = true;
  }
  ~RoadStakeKeysTest() override {
    ReleaseRoadingAlignment();
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  std::unique_ptr<KeysDlg> Dialog(double station) {
    auto dialog = std::make_unique<KeysDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(station, 0.0, CLocation(900 + station, 2000), kNullValue);
    return dialog;
  }

  SettingsKeeper settings;
  TestRoad road;
};

TEST_F(RoadStakeKeysTest, TheStationKeysStepOneIntervalWithinTheRoad) {
  struct Case {
    const char* what;
    double from;
    unsigned key;
    double to;
  } cases[] = {
      {"on", 100, VK_ADD, 120},
      {"back", 100, VK_SUBTRACT, 80},
      {"the other minus key", 100, VK_OEM_MINUS, 80},
      {"past the end: the end", 195, VK_ADD, 200},
      {"at the end it stays", 200, VK_ADD, 200},
      {"before the start: the start", 5, VK_SUBTRACT, 0},
      {"the plain '=' key does nothing", 100, VK_OEM_PLUS, 100},
  };
  for (const Case& c : cases) {
    auto dialog = Dialog(c.from);
    EXPECT_TRUE(dialog->OnKey(c.key, 0, 0)) << c.what;
    EXPECT_DOUBLE_EQ(dialog->m_reference.station, c.to) << c.what;
    EXPECT_NEAR(dialog->m_stakeTarget.x, 900 + c.to, 1e-9) << c.what << ": the feature's node at the station";
    EXPECT_NEAR(dialog->m_stakeTarget.y, 2002, 1e-9) << c.what;
    EXPECT_EQ(dialog->m_busyCount, 0) << c.what;
  }
}

TEST_F(RoadStakeKeysTest, NoStepInIntervalModeOrWithoutAnInterval) {
  GetRoadingAlignment()->SetStakingInterval(0.00005);
  auto withoutInterval = Dialog(100);
  withoutInterval->OnKey(VK_ADD, 0, 0);
  EXPECT_DOUBLE_EQ(withoutInterval->m_reference.station, 100);
  GetRoadingAlignment()->SetStakingInterval(20);
  gAllSites.Stakeout.IntervalMode = 1;
  auto interval = Dialog(100);
  interval->OnKey(VK_ADD, 0, 0);
  EXPECT_DOUBLE_EQ(interval->m_reference.station, 100);
}

TEST_F(RoadStakeKeysTest, AStationThatLosesTheFeatureIsNotTaken) {
  road.lost = {120};
  auto dialog = Dialog(100);
  EXPECT_FALSE(dialog->StepToStation(120, CLocation(1020, 2000)));
  EXPECT_DOUBLE_EQ(dialog->m_reference.station, 100) << "back to the station it came from";
  ASSERT_TRUE(dialog->m_featureSettings->featureNode);
  EXPECT_EQ(dialog->m_featureSettings->featureNode->nodeId, 5);
  EXPECT_NEAR(dialog->m_stakeTarget.x, 1000, 1e-9);
  EXPECT_EQ(dialog->m_busyCount, 0);
}

TEST_F(RoadStakeKeysTest, KeySevenRedefinesTheStakeOffsetLocationOfTheFeature) {
  SharedScope shared(nullptr);
  auto dialog = Dialog(100);
  EXPECT_TRUE(dialog->OnKey('7', 0, 0));
  EXPECT_TRUE(dialog->offsetModeRun);
  EXPECT_EQ(dialog->sharedSection, dialog->m_crossSection.Get()) << "on the target's section";
  EXPECT_DOUBLE_EQ(dialog->m_featureSettings->horizontalOffset, 1.5) << "taken back on OK";
  EXPECT_FALSE(marvek::roadstake::Shared().crossSection) << "released at once";
  EXPECT_NEAR(dialog->m_stakeTarget.y, 2003.5, 1e-9) << "1.5 further from the centre line";
}

}  // namespace
