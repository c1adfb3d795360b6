// The rover's correction radio set up against the receiver library's simulator behind a
// pseudo-terminal: the maker's radio (kind 1) gets its receive mode, channel and network from the
// site, any other radio its channel; a channel the radio does not take gives false, and so does a
// missing receiver or radio.

#include "app/gnss/RoverRadio.h"

#include <gtest/gtest.h>


#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/gnss/tests/TunnelRadio.h"

namespace {

class RoverRadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGnssState();
    ResetSiteSettings();
    ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
    tunnel.Install(rover.pty.Simulator());
    radio = rtkGetInternalRadio(rover.receiver);
    ASSERT_NE(radio, nullptr);
    gSite.Receiver.RadioMode = 1;
    gSite.Receiver.RadioChannel = 3;  // the simulated radio's channel
    gSite.Receiver.RadioNetwork = 9;  // and network
  }
  void TearDown() override {
    if (radio) rtkUnUseObject(radio);
    ResetSiteSettings();
    ResetGnssState();
  }
  PtyRover rover;
  TunnelRadio tunnel;
  void* radio = nullptr;
};

TEST_F(RoverRadioTest, TheMakersRadioGetsItsModeChannelAndNetwork) {
  EXPECT_TRUE(marvek::gnss::SetUpRoverRadioKind1(rover.receiver, 0, 0, radio));
  EXPECT_TRUE(tunnel.Heard(0x28));  // the mode read: already receive mode 1, so not set again
  EXPECT_FALSE(tunnel.Heard(0x29));
  EXPECT_TRUE(tunnel.Heard(0x0E));  // the channel set
  EXPECT_TRUE(tunnel.Heard(0x34));  // the network set
  int channel = 0, frequency = 0;
  ASSERT_EQ(rtkGetCurrentRadioChannel(radio, &channel, &frequency), 1);
  EXPECT_EQ(channel, 3);
}

TEST_F(RoverRadioTest, AnyOtherRadioGetsItsChannel) {
  EXPECT_TRUE(marvek::gnss::SetUpRoverRadio(rover.receiver, 0, 0, radio));
  EXPECT_TRUE(tunnel.Heard(0x0E));
  EXPECT_FALSE(tunnel.Heard(0x34));
}

TEST_F(RoverRadioTest, ARefusedChannelOrAMissingDeviceGivesFalse) {
  gSite.Receiver.RadioChannel = 4;  // the radio stays on 3
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadioKind1(rover.receiver, 0, 0, radio));
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadio(rover.receiver, 0, 0, radio));
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadio(nullptr, 0, 0, radio));
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadioKind1(rover.receiver, 0, 0, nullptr));
}

}  // namespace
