// The GNSS base set-up in its base-move form against the receiver library's simulator behind a
// pseudo-terminal, reached through the calibration's GNSS source: the base position packet the
// receiver gets, the stored "BaseStation" and "BaseAntenna" sections and the summary; a refused
// step gives false with its message and stores nothing; without a receiver nothing starts.

#include "app/gnss/BaseSetUp.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/GnssAnswers.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/gnss/tests/TunnelRadio.h"
#include "platform/core/Clock.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

class BaseSetUpTest : public marvek::testing::DialogTest {
 protected:
  // The receiver talks in real time.
  BaseSetUpTest() : m_real(marvek::SystemClock()) {
    ResetGnssState();
    ResetSiteSettings();
    SetCalibrationGnss(&source);
    gSite.MoveBase.Latitude = 0.8;
    gSite.MoveBase.Longitude = 0.15;
    gSite.MoveBase.Height = 420.25;
    gSite.MoveBase.PointName = u"B2";
    gSite.BaseAntenna.BaseAntMeasuredHeight = 1.5;
  }
  ~BaseSetUpTest() override {
    SetCalibrationGnss(nullptr);
    rover.reset();
    ResetSiteSettings();
    ResetGnssState();
  }
  void Connect() {
    rover.emplace();
    ASSERT_NO_FATAL_FAILURE(rover->Connect(7));
  }
  // The base position packets (0x42) the receiver got.
  std::vector<std::vector<uint8_t>> BasePositions() {
    std::vector<std::vector<uint8_t>> found;
    for (const auto& packet : rover->pty.Simulator().Received())
      if (packet.type == 0x42) found.push_back(packet.data);
    return found;
  }

  marvek::gnss::GnssCalibrationSource source;
  std::optional<PtyRover> rover;

 private:
  marvek::ScopedClock m_real;
};

TEST_F(BaseSetUpTest, TheMovedBaseIsSetUpOnItsNewPointAndStored) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2132), u"1.75");  // the base antenna's measured height
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});  // the summary
  EXPECT_TRUE(TheCalibrationGnss().SetUpMovedBase());
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  const auto positions = BasePositions();
  ASSERT_EQ(positions.size(), 1u);
  const std::vector<uint8_t>& data = positions[0];
  ASSERT_GE(data.size(), 24u);
  EXPECT_NEAR(BigEndianDouble(data, data.size() - 24), 0.8 * kDegrees, 1e-9);
  EXPECT_NEAR(BigEndianDouble(data, data.size() - 16), 0.15 * kDegrees, 1e-9);
  EXPECT_NEAR(BigEndianDouble(data, data.size() - 8), 420.25, 1e-9);
  EXPECT_TRUE(gSite.BaseStation.HasLLH);
  EXPECT_EQ(gSite.BaseStation.Latitude, 0.8);
  EXPECT_EQ(gSite.BaseStation.PointName, CString(u"B2"));
  EXPECT_TRUE(gSite.BaseStation.AtUnknownLocation);  // no grid position of the new point here
  EXPECT_EQ(gSite.BaseAntenna.BaseAntMeasuredHeight, 1.75);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_THAT(driver.messageBoxTexts()[0].ToUtf8(), ::testing::HasSubstr("B2"));
}

TEST_F(BaseSetUpTest, WithACorrectionRadioTheBaseTransmitsOnTheSitesChannel) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  TunnelRadio tunnel;
  tunnel.Install(rover->pty.Simulator());
  void* radio = rtkGetInternalRadio(rover->receiver);
  ASSERT_NE(radio, nullptr);
  SetGnssRadioConnection(radio);
  gSite.Receiver.RadioChannel = 3;
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(TheCalibrationGnss().SetUpMovedBase());
  EXPECT_TRUE(tunnel.Heard(0x29));  // transmit mode set (the radio was receiving)
  EXPECT_TRUE(tunnel.Heard(0x0E));  // its channel
  SetGnssRadioConnection(nullptr);
  rtkUnUseObject(radio);
}

TEST_F(BaseSetUpTest, ARefusedBasePositionGivesFalseAndStoresNothing) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  rover->pty.Simulator().Refuse(0x42);
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(TheCalibrationGnss().SetUpMovedBase());
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(7489));
  EXPECT_FALSE(gSite.BaseStation.HasLLH);
}

TEST_F(BaseSetUpTest, WithoutAReceiverOrAPointNothingStarts) {
  driver.AnswerMessageBoxes({IDOK});
  bool flag = false;
  EXPECT_FALSE(marvek::gnss::RunGpsBaseSetUp(flag, true));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(5184)));
  ASSERT_NO_FATAL_FAILURE(Connect());
  gSite.MoveBase.Latitude = kNullValue;  // no new point measured
  EXPECT_FALSE(marvek::gnss::RunGpsBaseSetUp(flag, true));
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
}

}  // namespace
