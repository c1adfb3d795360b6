// What stakeout asks of the instrument, answered by its own services over the library's simulated
// instrument on a pseudo-terminal (no test double): the averaged measurement with search finds a
// prism off the line of sight, in standard mode for the shot and back in tracking after it; a
// reflectorless instrument is staked with method 8, which it keeps. The test clock is moved by a
// thread of the test, so that the dialogs' waits and the library's alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace marvek::stakeout {
namespace {

using Driver = marvek::ui::DialogDriver;

class StakeoutInstrumentTest : public tstest::SimulatedInstrumentDialogTest {
 protected:
  // Where `request` first and last stands among the instrument's requests (-1: not there).
  struct Span {
    long first, last;
  };
  Span Where(const std::string& request) const {
    const std::vector<std::string> requests = instrument->Requests();
    long first = -1, last = -1;
    for (long i = 0; i < static_cast<long>(requests.size()); ++i) {
      if (requests[static_cast<std::size_t>(i)].rfind(request, 0) != 0) continue;
      if (first < 0) first = i;
      last = i;
    }
    return {first, last};
  }

};

// The prism stands 4 degrees beside the line of sight: measure with search finds and locks it,
// takes the averaged shot in standard mode and leaves the instrument tracking again after it.
TEST_F(StakeoutInstrumentTest, MeasureWithSearchFindsThePrismOffTheLineOfSightInStandardMode) {
  TSConnection* connection = Connect("profile 0\nprism 1 passive 2.1 30 0\n");
  ASSERT_NE(connection, nullptr);
  gSite.AveragingMode.NumOfSets = 1;
  ASSERT_FALSE(connection->IsTargetLocked());
  // Field work leaves the instrument tracking.
  connection->SetTrackingMode();
  bool standardMode = false;
  RunAveragingWithSearch(nullptr, standardMode);
  EXPECT_TRUE(standardMode) << "switched once for the measurement";
  EXPECT_TRUE(connection->IsTargetLocked()) << "the search found the prism";
  TSOBSERVATION shot;
  ASSERT_TRUE(TsReadLastShot(shot, true, false)) << "the averaged shot was taken";
  EXPECT_NEAR(shot.dRawSlopeDist, std::hypot(2.1, 30.0), 1e-6) << "of the prism off the line of sight";
  LeaveStandardMode(standardMode);
  EXPECT_FALSE(standardMode);
  const auto standard = Where("SET,EDM,0"), search = Where("SEARCH"), shots = Where("MEAS"),
             tracking = Where("SET,EDM,1");
  ASSERT_GE(standard.first, 0) << ::testing::PrintToString(instrument->Requests());
  ASSERT_GE(search.first, 0);
  ASSERT_GE(shots.first, 0);
  ASSERT_GE(tracking.last, 0);
  EXPECT_LT(standard.last, search.first) << "standard mode before the search";
  EXPECT_LT(search.last, shots.first) << "the shots after the prism was found";
  EXPECT_GT(tracking.last, shots.last) << "tracking again after the shots";
  EXPECT_GT(tracking.last, standard.last);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

// A reflectorless instrument: its method 8 stays, the prism method 6 becomes 8, and out of
// reflectorless mode 8 becomes 6 again.
TEST_F(StakeoutInstrumentTest, AReflectorlessInstrumentIsStakedWithItsOwnMethod) {
  TSConnection* connection = Connect("profile 0\nplane 0 1 0 20\n");
  ASSERT_NE(connection, nullptr);
  bool switched = false;
  switched = connection->SetDRMode(true, false, false);
  ASSERT_TRUE(switched);
  ASSERT_TRUE(StakeoutServicesInUse().IsTsDirectReflex());
  bool prepare = false;
  EXPECT_EQ(ChooseStakeoutMethod(1, 8, prepare), 8);
  EXPECT_EQ(ChooseStakeoutMethod(1, 6, prepare), 8);
  EXPECT_EQ(ChooseStakeoutMethod(1, 0, prepare), 8);
  switched = connection->SetDRMode(false, false, false);
  ASSERT_TRUE(switched);
  EXPECT_EQ(ChooseStakeoutMethod(1, 8, prepare), 6);
  EXPECT_EQ(ChooseStakeoutMethod(1, 6, prepare), 6);
}

}  // namespace
}  // namespace marvek::stakeout
