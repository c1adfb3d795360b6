// Measuring methods and their height slots, the heights of the slots, the height button's image,
// the display precisions of a newly opened site, the detection pause and the stored texts of
// Bluetooth devices.

#include "app/gnss/MeasuringMethods.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/AutoDetect.h"
#include "app/gnss/BluetoothDevices.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/tests/GnssSettingsScope.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/ui/AppNotify.h"
#include "common/values/NullValue.h"
#include "platform/core/CString.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The settings hooks of the GNSS operation, with the target height recorded.
class RecordingGnssHooks : public marvek::gnss::GnssSettingsHooks {
 public:
  void SetTargetHeight(double height) override { targetHeights.push_back(height); }
  std::vector<double> targetHeights;
};

class MeasuringMethodsTest : public ::testing::Test {
 protected:
  RecordingGnssHooks hooks;
  GnssSettingsScope scope{hooks};
  std::vector<std::pair<unsigned, std::intptr_t>>& notified = scope.notified;
};

TEST_F(MeasuringMethodsTest, MethodsChooseTheirHeightSlotsAndKinds) {
  const int slots[] = {2, 1, 0, 3, 6, 5, 4, 7, 8, 9};
  const bool driving[] = {false, false, true, false, true, false, false, false, false, false};
  const bool tracking[] = {false, true, true, false, true, true, false, false, false, true};
  for (int method = 0; method <= 9; ++method) {
    SetMeasurementMode(method);
    EXPECT_EQ(MeasurementMode(), method);
    EXPECT_EQ(CurrentHeightSlot(), slots[method]) << method;
    EXPECT_EQ(hooks.CurrentHeightSlot(), slots[method]) << method;  // what the height setters compare
    EXPECT_EQ(IsDrivingMeasurementMode(method), driving[method]) << method;
    EXPECT_EQ(IsTrackingMeasurementMode(method), tracking[method]) << method;
  }
}

TEST_F(MeasuringMethodsTest, TheSlotHeightIsTheSitesElseTheInstallationsAndTheTargetsForReflectorless) {
  EXPECT_EQ(GetCurrentAntennaHeight(), kNullValue);  // no slot chosen yet
  gSite.GPS.StandingHeight = 1.85;
  gAllSites.GPS.StandingHeight = 2.0;
  gSite.GPS.WalkingHeight = kNullValue;
  gAllSites.GPS.WalkingHeight = 1.2;
  gSite.TotalStation.DRTargetHeight = kNullValue;
  gAllSites.TotalStation.DRTargetHeight = 0.15;
  gSite.TotalStation.StandingHeight = 1.6;
  struct Case {
    int method;
    double height;
  };
  for (const Case c : {Case{0, 1.85}, Case{1, 1.2}, Case{8, 0.15}, Case{9, 0.15}, Case{6, 1.6}}) {
    SetMeasurementMode(c.method);
    EXPECT_EQ(GetCurrentAntennaHeight(), c.height) << c.method;
  }
  // The GNSS slots went to the receiver (here none: the notification only), the others became
  // the target height.
  EXPECT_THAT(hooks.targetHeights, ElementsAre(0.15, 0.15, 1.6));
  EXPECT_THAT(notified, ElementsAre(std::pair<unsigned, std::intptr_t>{6, 0}, std::pair<unsigned, std::intptr_t>{6, 0}));
}

TEST_F(MeasuringMethodsTest, ASiteHeightSetterReachesTheReceiverOnlyForTheSlotInUse) {
  SetMeasurementMode(1);  // walking: slot 1
  notified.clear();
  SetSiteGpsStandingHeight(1.9);
  EXPECT_THAT(notified, IsEmpty());
  SetSiteGpsWalkingHeight(1.4);
  EXPECT_THAT(notified, ElementsAre(std::pair<unsigned, std::intptr_t>{6, 0}));
  EXPECT_EQ(GetCurrentAntennaHeight(), 1.4);
}

TEST_F(MeasuringMethodsTest, HeightImagesFollowTheSlot) {
  struct Case {
    int slot;
    unsigned image, alternative;
  };
  const Case cases[] = {{-1, 20551, 20551}, {0, 20542, 15519}, {1, 20550, 20550}, {2, 20551, 20551},
                        {3, 14384, 14384},  {4, 14092, 14092}, {5, 14093, 14093}, {6, 20542, 15519},
                        {7, 14467, 14467},  {8, 20648, 20648}, {9, 20649, 20649}};
  for (const Case& c : cases) {
    if (c.slot >= 0) SetAntennaHeightSlot(c.slot);
    EXPECT_EQ(GetHeightBitmapId(false), c.image) << c.slot;
    EXPECT_EQ(GetHeightBitmapId(true), c.alternative) << c.slot;
  }
  gSite.TotalStation.DRTargetHeight = 0.25;
  const HeightSlotImage image = GetHeightSlotImage();
  EXPECT_EQ(image.bitmapId, 20649u);
  EXPECT_EQ(image.heightText, FormatHeight(0.25, true));
}

TEST_F(MeasuringMethodsTest, DisplayPrecisionsOfANewSiteFollowItsUnit) {
  struct Case {
    int unit;
    int feetPrecision;
    int expected;
  };
  const Case cases[] = {{0, 2, 3}, {1, 2, 2}, {2, 0, 0}, {1, 5, 3}, {2, -1, 3}};
  for (const Case& c : cases) {
    gDisplayPrecision.angleIndex = 2;
    gDisplayPrecision.stationFormat = 1;
    gSite.Units.Distance = c.unit;
    gAllSites.Units.FeetDisplayPrecision = c.feetPrecision;
    EXPECT_EQ(ResetDisplayPrecisions(), c.expected) << c.unit << " " << c.feetPrecision;
    for (int p : {gDisplayPrecision.coordinate, gDisplayPrecision.elevation, gDisplayPrecision.distance,
                  gDisplayPrecision.area, gDisplayPrecision.volume})
      EXPECT_EQ(p, c.expected);
    EXPECT_EQ(gDisplayPrecision.angleIndex, 2);
    EXPECT_EQ(gDisplayPrecision.stationFormat, 1);
  }
  gDisplayPrecision = DisplayPrecisions{};
}

TEST_F(MeasuringMethodsTest, PositionIconStylesRunFrom0To7) {
  EXPECT_EQ(PositionIconStyle(), 0);
  EXPECT_TRUE(SetPositionIconStyle(7));
  EXPECT_FALSE(SetPositionIconStyle(8));
  EXPECT_FALSE(SetPositionIconStyle(-1));
  EXPECT_EQ(PositionIconStyle(), 7);
}

// ---- detection pause -------------------------------------------------------------------------

TEST(AutoDetectPause, ReachesBothDetectorsWithTheWaitFlagPassedOn) {
  marvek::shell::testing::RecordingShellHooks shellHooks;
  marvek::shell::ScopedShellHooks installed(shellHooks);
  EXPECT_FALSE(PauseAutoDetect(false));  // nothing without the application object
  CFSApp app;
  EXPECT_TRUE(PauseAutoDetect(true));
  EXPECT_EQ(PauseAutoDetect(false, 42), 42);
  ResumeAutoDetect();
  ResumeAutoDetect();
  EXPECT_THAT(shellHooks.log, ElementsAre("gps pause", "gps wait", "ts pause", "ts wait", "gps pause", "ts pause",
                                          "gps resume", "ts resume", "gps resume", "ts resume"));
}

// ---- Bluetooth device texts --------------------------------------------------------------------

TS_BLUETOOTHDEVICE Device(std::uint64_t address, const std::u16string& name) {
  TS_BLUETOOTHDEVICE device{};
  device.address[0] = static_cast<std::uint32_t>(address);
  device.address[1] = static_cast<std::uint32_t>(address >> 32);
  for (std::size_t i = 0; i < name.size() && i < 52; ++i) device.name[i] = name[i];
  return device;
}

TEST(BluetoothDeviceTexts, DevicesGoToTextAndBack) {
  struct Case {
    std::uint64_t address;
    std::u16string name;
    const char* text;
  };
  const Case cases[] = {
      {0x001BDC0F4A21, u"Station 12", "Station 12 (00:1B:DC:0F:4A:21)"},
      {0xFFFFFFFFFFFF, u"", " (FF:FF:FF:FF:FF:FF)"},
      {0x000000000001, u"Rover (back)", "Rover (back) (00:00:00:00:00:01)"},
      {0xA0B0C0D0E0F0, std::u16string(51, u'n'), nullptr},
  };
  for (const Case& c : cases) {
    const TS_BLUETOOTHDEVICE device = Device(c.address, c.name);
    const CString text = FormatBtDeviceInfo(device);
    if (c.text) {
      EXPECT_EQ(text.ToUtf8(), c.text);
    }
    TS_BLUETOOTHDEVICE back;
    ASSERT_TRUE(ParseBtDeviceInfo(text, back)) << text.ToUtf8();
    EXPECT_EQ(back.address[0], device.address[0]);
    EXPECT_EQ(back.address[1], device.address[1]);
    EXPECT_EQ(std::u16string(back.name), c.name);
  }
  // A name that fills all 52 units without a terminator is written with its first 51.
  TS_BLUETOOTHDEVICE full = Device(0x0102030405, std::u16string(52, u'x'));
  EXPECT_EQ(FormatBtDeviceInfo(full).ToUtf8(), std::string(51, 'x') + " (00:01:02:03:04:05)");
  // Lower-case digits read as well.
  TS_BLUETOOTHDEVICE lower;
  ASSERT_TRUE(ParseBtDeviceInfo(u"tablet (aa:bb:cc:dd:ee:ff)", lower));
  EXPECT_EQ(lower.address[0], 0xCCDDEEFFu);
  EXPECT_EQ(lower.address[1], 0xAABBu);
}

TEST(BluetoothDeviceTexts, MalformedTextsAreRefusedAndLeaveTheRecord) {
  const std::u16string tooLong = std::u16string(52, u'n') + u" (00:1B:DC:0F:4A:21)";
  const std::u16string withNul = std::u16string(u"ab") + u'\0' + u"c (00:1B:DC:0F:4A:21)";
  const std::u16string texts[] = {
      u"",
      u"Station",
      u"Station (00:1B:DC:0F:4A:21",
      u"Station(00:1B:DC:0F:4A:21)",
      u"Station (00:1B:DC:0F:4A)",
      u"Station (00:1B:DC:0F:4A:2G)",
      u"Station (00-1B-DC-0F-4A-21)",
      u"Station (001B:DC:0F:4A:21:)",
      u"(00:1B:DC:0F:4A:21)",
      tooLong,
      withNul,
  };
  for (const std::u16string& text : texts) {
    TS_BLUETOOTHDEVICE device = Device(0x123456, u"kept");
    EXPECT_FALSE(ParseBtDeviceInfo(CString(text), device)) << CString(text).ToUtf8();
    EXPECT_EQ(device.address[0], 0x123456u);
    EXPECT_EQ(std::u16string(device.name), u"kept");
  }
}

}  // namespace
