// The rover antenna height handed to a receiver that the receiver library's simulator plays
// behind a pseudo-terminal mapped to a COM port: the positions it streams come back lowered by
// the antenna, a height the receiver refuses gives false and no notification, and while a
// receiver operation is under way nothing is sent.

#include "app/gnss/MeasuringMethods.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/ui/AppNotify.h"
#include "common/values/NullValue.h"
#include "common/values/RtkPosition.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/PtyReceiver.h"

namespace {

constexpr int kPort = 7;
constexpr double kReportedHeight = 420.0;

class ReceiverAntennaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGnssState();
    ResetSiteSettings();
    marvek::ui::RegisterNotify(&RecordNotify, this);
    ASSERT_TRUE(pty.Start(kPort));
    canned::InstallAll(pty.Simulator());
    rtkInitializeDLL();
    RTK_COMSETTINGS settings{};
    settings.port = kPort;
    settings.baudRate = 38400;
    void* connection = rtkCreateComConnection(&settings);
    ASSERT_NE(connection, nullptr);
    receiver = rtkConnectToReceiver(0, 0, connection, nullptr);
    rtkUnUseObject(connection);  // the receiver holds its own reference
    ASSERT_NE(receiver, nullptr) << "error " << rtkGetLastError(receiver);
    ASSERT_EQ(rtkStartAsyncUpdate(receiver, 7), 1);
    SetGnssReceiver(receiver);
  }
  void TearDown() override {
    SetGnssReceiver(nullptr);
    if (receiver) {
      rtkStopAsyncUpdate(receiver);
      rtkUnUseObject(receiver);
    }
    rtkCleanupDLL();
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
    for (int i = 0; i < 500; ++i) {  // bounded: over the line, through the reader, into the cache
      if (i % 25 == 0)
        pty.Send(CReceiverSimulator::Frame(0x40, canned::ReportPage(ms, 0.8, 0.15, kReportedHeight)));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (rtkReturnGpsPosition(receiver, &position) == 1 && position.gpsMilliseconds == static_cast<int32_t>(ms))
        return position.height;
    }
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

  PtyReceiver pty;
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
