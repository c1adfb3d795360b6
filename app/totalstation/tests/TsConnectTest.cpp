// The start of a found connection: its texts by the library's last error and link, the radio pair
// checks, the start-up mode, the start-up sequence's steps in order, the target check, the radio
// information on the instrument and the work report's lines; a failed start drops the connection.

#include "app/gnss/GnssState.h"
#include "app/totalstation/TsConnect.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/display/MonoDisplayImage.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A simulated instrument of kind 1 (older) or 4 (newer) whose link, start and answers the test
// scripts; it records the start-up sequence's calls and notes its own deletion.
class StartInstrument : public TSDebugConnection {
 public:
  StartInstrument(int kind, bool* deleted) : TSDebugConnection(kind, true, true), m_deleted(deleted) {}
  ~StartInstrument() override {
    if (m_deleted) *m_deleted = true;
  }
  bool IsRadioLink() override { return radio; }
  int GetLastError() override { return lastError; }
  bool Initialize(bool& refused) override {
    calls.push_back("initialize");
    refused = refuses;
    return initializes;
  }
  CString GetFirmwareVersion() override { return firmware; }
  bool IsRemoteRadioTolby(bool& answer) override {
    answer = tolby;
    return true;
  }
  bool GetStartupMode(int& mode) override {
    mode = startupMode;
    return true;
  }
  bool SetStartupMode(int mode) override {
    calls.push_back("startup mode " + std::to_string(mode));
    return setsStartupMode;
  }
  bool SetPPM(int ppm) override {
    calls.push_back("ppm " + std::to_string(ppm));
    return true;
  }
  bool RegisterDataChangedNotification(CWnd*) override {
    calls.push_back("notifications");
    return true;
  }
  bool ClearDisplay() override {
    calls.push_back("clear display");
    return true;
  }
  bool DrawBitmapOnDisplay(int x, int y, int width, int height, const BYTE* bits) override {
    calls.push_back("draw " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                    std::to_string(height));
    for (int i = 0; i < MonoDisplayImage::kBufferSize; ++i) darkBytes += bits[i] != 0;
    return true;
  }
  bool UpdateDisplay() override {
    calls.push_back("update display");
    return true;
  }
  bool GetBatteryLevel(bool& external, int& level) override {
    external = externalBattery;
    level = batteryLevel;
    return true;
  }
  bool IsServiceWarningReceived() override { return serviceWarning; }

  bool radio = false, initializes = true, refuses = false, tolby = false, setsStartupMode = true;
  bool externalBattery = false, serviceWarning = false;
  int lastError = 0, startupMode = 1, batteryLevel = 80, darkBytes = 0;
  CString firmware = u"418-07.00";
  std::vector<std::string> calls;

 private:
  bool* m_deleted;
};

class TsConnectTest : public marvek::testing::DialogTest {
 protected:
  TsConnectTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    CTsManager::Reset();
    ResetAllSitesSettings();
    gAllSites.TotalStation.PrismType = 2;
  }
  ~TsConnectTest() override {
    SetTsConnectServices({});
    CTsManager::Reset();
    ResetAllSitesSettings();
    TsStartup() = TsStartupProgress();
  }
  StartInstrument* Found(int kind) {
    deleted = false;
    auto* connection = new StartInstrument(kind, &deleted);
    CTsManager::AddConnection(connection);
    CTsManager::SetCurrentConnection(connection);
    return connection;
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  bool deleted = false;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsConnectTest, ARefusedInitialisationShowsItsTextByErrorAndLink) {
  const struct {
    int kind;
    bool radio;
    int error;
    bool channelOk;
    unsigned text;
    bool retry;
  } cases[] = {
      {4, false, 19, false, 8010, false}, {4, false, 20, false, 7026, false}, {4, true, 15, true, 16431, true},
      {4, true, 15, false, 16431, false}, {4, false, 15, true, 16432, false}, {4, true, 3, false, 5998, false},
      {4, false, 3, false, 5833, false},  {1, false, 19, false, 5833, false}, {1, true, 15, false, 5998, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " radio " << c.radio << " error " << c.error);
    int channelDialogs = 0;
    SetTsConnectServices({.radioChannel = [&] {
      ++channelDialogs;
      return c.channelOk;
    }});
    app.Clear();
    StartInstrument* instrument = Found(c.kind);
    instrument->radio = c.radio;
    instrument->initializes = false;
    instrument->lastError = c.error;
    bool retry = true;
    EXPECT_FALSE(StartTsConnection(instrument, retry));
    EXPECT_EQ(retry, c.retry);
    EXPECT_THAT(Texts(), ElementsAre(LoadResString(c.text)));
    EXPECT_EQ(channelDialogs, c.text == 16431 ? 1 : 0);
    EXPECT_TRUE(deleted) << "the connection is dropped";
    EXPECT_FALSE(CTsManager::HasCurrentConnection());
  }
  // The instrument itself refused: no text.
  app.Clear();
  StartInstrument* instrument = Found(1);
  instrument->initializes = false;
  instrument->refuses = true;
  bool retry = false;
  EXPECT_FALSE(StartTsConnection(instrument, retry));
  EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(TsConnectTest, TheRadioPairOfAnOlderInstrument) {
  const struct {
    const char16_t* firmware;
    bool wasKrx, tolby, internalRadio;
    int text;  // 0: started
  } cases[] = {
      {u"418-06.01", true, false, false, 6108},
      {u"418-06.01", false, false, false, 0},
      {u"418-06.02", true, false, false, 0},
      {u"418-07.00", false, true, false, 6065},
      {u"418-07.00", false, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wasKRX " << c.wasKrx << " tolby " << c.tolby);
    gAllSites.TotalStation.WasKRX = c.wasKrx;
    gAllSites.TotalStation.InternalRadio = c.internalRadio;
    app.Clear();
    StartInstrument* instrument = Found(1);
    instrument->radio = true;
    instrument->firmware = c.firmware;
    instrument->tolby = c.tolby;
    bool retry = false;
    EXPECT_EQ(StartTsConnection(instrument, retry), c.text == 0);
    if (c.text) {
      EXPECT_THAT(Texts(), ElementsAre(LoadResString(c.text)));
      EXPECT_TRUE(deleted);
    } else {
      CTsManager::DropCurrentConnection();
    }
  }
  // Not a radio link: no check and no message.
  StartInstrument* cable = Found(1);
  cable->firmware = u"100";
  gAllSites.TotalStation.WasKRX = true;
  EXPECT_TRUE(CheckTsRadioPair(*cable));
}

TEST_F(TsConnectTest, AStartUpModeOtherThanStandard) {
  for (int answer : {IDOK, IDCANCEL}) {
    StartInstrument* instrument = Found(4);  // capability 29
    instrument->startupMode = 2;
    app.Clear();
    app.Answer(answer);
    bool retry = false;
    EXPECT_EQ(StartTsConnection(instrument, retry), answer == IDOK);
    EXPECT_EQ(Texts().at(0), LoadResString(7028));
    if (answer == IDOK) {
      EXPECT_EQ(instrument->calls.at(1), "startup mode 1");
      CTsManager::DropCurrentConnection();
    } else {
      EXPECT_TRUE(deleted);
    }
  }
  // A mode that cannot be set ends the start; the connection stays.
  StartInstrument* instrument = Found(4);
  instrument->startupMode = 2;
  instrument->setsStartupMode = false;
  app.Answer(IDOK);
  bool retry = false;
  EXPECT_FALSE(StartTsConnection(instrument, retry));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(CTsManager::CurrentConnection(), instrument);
}

TEST_F(TsConnectTest, TheStartUpSequenceInOrder) {
  std::vector<std::string> dialogs;
  SetTsConnectServices({.level = [&] { dialogs.push_back(TsStartup().levelCheckAllowed ? "level late" : "level"); },
                       .atmosphere = [&] { dialogs.push_back("atmosphere"); },
                       .batteryType = [&] { dialogs.push_back("battery"); }});
  std::vector<std::pair<int, std::intptr_t>> events;
  const auto record = [](TSConnection*, int code, std::intptr_t value, void* user) {
    static_cast<std::vector<std::pair<int, std::intptr_t>>*>(user)->emplace_back(code, value);
  };
  CTsManager::AddHandler(record, &events);
  gAllSites.TotalStation.CustomPPM = 12;
  gAllSites.TotalStation.CalculatedPPM = 7;
  gAllSites.TotalStation.IsCustomPPM = false;
  gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup = false;
  gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp = true;
  StartInstrument* instrument = Found(1);
  instrument->radio = true;
  instrument->externalBattery = true;
  SetInstrumentKind(0);  // the receiver was the field instrument
  bool retry = false;
  ASSERT_TRUE(StartTsConnection(instrument, retry));
  EXPECT_THAT(instrument->calls, ElementsAre("initialize", "notifications", "ppm 7", "clear display", "draw 0,0 96x48",
                                             "update display"))
      << "the calculated ppm without a custom one, the radio information over the radio";
  EXPECT_GT(instrument->darkBytes, 0) << "the radio information is drawn";
  EXPECT_THAT(dialogs, ElementsAre("level", "battery"));
  EXPECT_TRUE(TsStartup().startupDone);
  EXPECT_TRUE(TsStartup().batteryStepDone);
  EXPECT_EQ(gAllSites.General.LastUsedDeviceType, 1) << "the key bar shows the total station";
  EXPECT_EQ(InstrumentKind(), 1) << "measuring takes the total station's shots, not a receiver's position";
  EXPECT_THAT(events, ::testing::Contains(std::pair<int, std::intptr_t>(0, 1)));
  CTsManager::RemoveHandler(record, &events);
  CTsManager::DropCurrentConnection();

  dialogs.clear();
  gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup = true;
  StartInstrument* cable = Found(1);
  cable->batteryLevel = 15;
  app.Clear();
  ASSERT_TRUE(StartTsConnection(cable, retry));
  EXPECT_THAT(dialogs, ElementsAre("level", "atmosphere"));
  EXPECT_THAT(cable->calls, ElementsAre("initialize", "notifications")) << "no ppm, no radio information";
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5834))) << "an older instrument's low battery";
}

TEST_F(TsConnectTest, ATargetTheInstrumentCannotServeIsChosenAgain) {
  gAllSites.TotalStation.PrismType = 11;
  int selections = 0;
  SetTsManagerHooks({.runTargetSelection = [&] {
    if (++selections == 2) gAllSites.TotalStation.PrismType = 3;
    return true;
  }});
  StartInstrument* instrument = Found(1);  // neither capability 29 nor 22
  bool retry = false;
  EXPECT_TRUE(StartTsConnection(instrument, retry));
  EXPECT_EQ(selections, 2);
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 3);
  EXPECT_EQ(Texts().at(0), u"The target Quill needs an instrument that supports it. Choose another target.");
  SetTsManagerHooks({});
}

TEST_F(TsConnectTest, TheFramesFoundConnectionIsStarted) {
  gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup = false;
  gAllSites.TotalStation.CalculatedPPM = 5;
  StartInstrument* found = new StartInstrument(1, &deleted);
  TsConnectionFound(found);
  EXPECT_THAT(found->calls, ElementsAre("initialize", "notifications", "ppm 5"));
  EXPECT_EQ(CTsManager::CurrentConnection(), found);
}

}  // namespace
