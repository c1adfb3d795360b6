// The rover antenna height handed to a receiver that the receiver library's simulator plays
// behind a pseudo-terminal mapped to a COM port: the positions it streams come back lowered by
// the antenna, a height the receiver refuses gives false and no notification, and while a
// receiver operation is under way nothing is sent.

#include "app/gnss/MeasuringMethods.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/ui/AppNotify.h"
#include "common/values/NullValue.h"
#include "common/values/RtkPosition.h"
#include "libs/roverlink/export/Roverlink.h"

namespace {

constexpr int kPort = 7;
constexpr double kReportedHeight = 420.0;

class ReceiverAntennaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGnssState();
    ResetSiteSettings();
    marvek::ui::RegisterNotify(&RecordNotify, this);
    ASSERT_NO_FATAL_FAILURE(rover.Connect(kPort));
    receiver = rover.receiver;
  }
  void TearDown() override {
    marvek::ui::UnregisterNotify(&RecordNotify, this);
    ResetGnssState();
  }
  static void RecordNotify(unsigned event, void*, void* context) {
    static_cast<ReceiverAntennaTest*>(context)->notified.push_back(event);
  }

  // The height of the next report the receiver streams, as the library hands it on.
  double ReportedHeight() {
    const std::uint32_t ms = m_nextMs;
    m_nextMs += 1000;
    RTK_POSITION position{};
    if (rover.SendReport(ms, 0.8, 0.15, kReportedHeight, &position)) return position.height;
    ADD_FAILURE() << "no report came back";
    return kNullValue;
  }

  // The antenna height of the rover antenna's first measuring method at `measured`.
  double AntennaHeight(double measured) {
    RTK_ANTENNA antenna{};
    antenna.antennaType = gSite.AntennaType.Rover;
    rtkGetAntennaParameters(receiver, &antenna);
    const double r = antenna.horizontalOffset;
    return (IsNullValue(r) ? measured : std::sqrt(measured * measured - r * r)) + antenna.verticalOffset;
  }

  PtyRover rover;
  RTK_HRECEIVER receiver = nullptr;
  std::vector<unsigned> notified;

 private:
  std::uint32_t m_nextMs = 302400500;
};

TEST_F(ReceiverAntennaTest, TheCorrectionSourceAsksTheReceiversModelOnce) {
  EXPECT_EQ(GnssReceiverModel(), -1);
  SetGnssCorrectionMode(0);
  EXPECT_EQ(GetGnssCorrectionSourceText().ToUtf8(), "ArVELO HP");
  EXPECT_EQ(GnssReceiverModel(), rtkGetReceiverModel(receiver));
  EXPECT_NE(GnssReceiverModel(), -1);
}

TEST_F(ReceiverAntennaTest, TheHeightReachesTheRoverAntennaAndARefusalChangesNothing) {
  ASSERT_TRUE(ApplyRoverAntennaHeight(1.5));
  EXPECT_THAT(notified, ::testing::ElementsAre(6u));
  EXPECT_NEAR(ReportedHeight(), kReportedHeight - AntennaHeight(1.5), 1e-9);
  ASSERT_TRUE(ApplyRoverAntennaHeight(2.5));
  EXPECT_NEAR(ReportedHeight(), kReportedHeight - AntennaHeight(2.5), 1e-9);

  notified.clear();
  EXPECT_FALSE(ApplyRoverAntennaHeight(kNullValue));  // no height: the receiver refuses it
  EXPECT_TRUE(notified.empty());
  EXPECT_NEAR(ReportedHeight(), kReportedHeight - AntennaHeight(2.5), 1e-9);

  SetGnssOperationUnderWay(true);  // the receiver is busy: only the notification
  EXPECT_TRUE(ApplyRoverAntennaHeight(3.5));
  EXPECT_THAT(notified, ::testing::ElementsAre(6u));
  EXPECT_NEAR(ReportedHeight(), kReportedHeight - AntennaHeight(2.5), 1e-9);

  SetGnssReceiver(nullptr);  // no receiver: the notification, and true
  SetGnssOperationUnderWay(false);
  EXPECT_TRUE(ApplyRoverAntennaHeight(1.0));
  EXPECT_THAT(notified, ::testing::ElementsAre(6u, 6u));
}

}  // namespace
