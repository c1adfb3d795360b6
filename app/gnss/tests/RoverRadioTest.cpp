// The rover's correction radio set up against the receiver library's simulator behind a
// pseudo-terminal: the maker's radio (kind 1) gets its receive mode, channel and network from the
// site, any other radio its channel; a channel the radio does not take gives false, and so does a
// missing receiver or radio.

#include "app/gnss/RoverRadio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/tests/PtyRover.h"

namespace {

class RoverRadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGnssState();
    ResetSiteSettings();
    ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
    rover.pty.Simulator().SetTunnelDevice([this](const std::vector<uint8_t>& payload) { return Radio(payload); });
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
  // The maker's radio behind port 4 of the receiver: its identity, channel 3, receive mode 1 and
  // network 9 whatever was set; every command it hears is recorded.
  std::vector<uint8_t> Radio(const std::vector<uint8_t>& payload) {
    if (payload.size() < 5 || payload[0] != 0x02 || payload[2] != 0x77) return {};
    const uint8_t sub = payload[4];
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_commands.push_back(sub);
    }
    switch (sub) {
      case 0x30: return CReceiverSimulator::Frame(0x77, canned::RadioText("ID,WLQ 900 radio;2,x;V,3.21,b"));
      case 0x0D: return CReceiverSimulator::Frame(0x77, canned::RadioChannel());
      case 0x28: return CReceiverSimulator::Frame(0x77, {0, 0x28, 0, 1});
      case 0x35: return CReceiverSimulator::Frame(0x77, canned::RadioValue(0x35, 9));
      default: return CReceiverSimulator::Frame(0x77, {0, sub});
    }
  }
  // The radio commands heard after the radio identified itself.
  std::vector<int> RadioCommands() {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::vector<int>(m_commands.begin(), m_commands.end());
  }
  static bool Sent(const std::vector<int>& subs, int sub) { return std::count(subs.begin(), subs.end(), sub) > 0; }

  PtyRover rover;
  void* radio = nullptr;

 private:
  std::mutex m_lock;
  std::vector<uint8_t> m_commands;
};

TEST_F(RoverRadioTest, TheMakersRadioGetsItsModeChannelAndNetwork) {
  EXPECT_TRUE(marvek::gnss::SetUpRoverRadioKind1(rover.receiver, 0, 0, radio));
  const std::vector<int> subs = RadioCommands();
  EXPECT_TRUE(Sent(subs, 0x28));  // the mode read: already receive mode 1, so not set again
  EXPECT_FALSE(Sent(subs, 0x29));
  EXPECT_TRUE(Sent(subs, 0x0E));  // the channel set
  EXPECT_TRUE(Sent(subs, 0x34));  // the network set
  int channel = 0, frequency = 0;
  ASSERT_EQ(rtkGetCurrentRadioChannel(radio, &channel, &frequency), 1);
  EXPECT_EQ(channel, 3);
}

TEST_F(RoverRadioTest, AnyOtherRadioGetsItsChannel) {
  EXPECT_TRUE(marvek::gnss::SetUpRoverRadio(rover.receiver, 0, 0, radio));
  const std::vector<int> subs = RadioCommands();
  EXPECT_TRUE(Sent(subs, 0x0E));
  EXPECT_FALSE(Sent(subs, 0x34));
}

TEST_F(RoverRadioTest, ARefusedChannelOrAMissingDeviceGivesFalse) {
  gSite.Receiver.RadioChannel = 4;  // the radio stays on 3
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadioKind1(rover.receiver, 0, 0, radio));
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadio(rover.receiver, 0, 0, radio));
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadio(nullptr, 0, 0, radio));
  EXPECT_FALSE(marvek::gnss::SetUpRoverRadioKind1(rover.receiver, 0, 0, nullptr));
}

}  // namespace
