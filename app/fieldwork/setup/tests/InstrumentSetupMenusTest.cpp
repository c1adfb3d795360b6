// The instrument set-up menus: the connect item's text following the connection's events, the
// measure-up item only with its marker file, the switch to GNSS kept by No and done by Yes with
// the connection forgotten, the functions menu's items needing an instrument, the control points
// menu's items by device, the disconnect flow with a refused switch-off, and screenshots.

#include "app/fieldwork/setup/InstrumentSetupMenus.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/coordsys/dialogs/CalibrationPointSelection.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/shell/menus/tests/RecordingMenuServices.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/shell/about/AboutBox.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsConnect.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/foundation/files/PathHelpers.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using tstest::MakeCurrentInstrument;

// A simulated instrument whose switch-off the test decides.
class PoweredInstrument : public TSDebugConnection {
 public:
  PoweredInstrument() : TSDebugConnection(3, true, true) {}
  bool PowerOffInstrument(bool) override {
    ++powerOffs;
    return powerOffAnswer;
  }
  bool powerOffAnswer = true;
  int powerOffs = 0;
};

class InstrumentSetupMenusTest : public marvek::testing::DialogTest {
 protected:
  InstrumentSetupMenusTest() {
    CTsManager::Reset();
    SetGpsConnectionState(0);
    SetLastUsedDeviceType(1);
  }
  ~InstrumentSetupMenusTest() override {
    CTsManager::Reset();
    SetLastUsedDeviceType(lastDeviceBefore);
    std::filesystem::remove(marker);
  }
  // The texts of the menu showing now.
  static std::vector<CString> Items(DialogDriver& d) {
    std::vector<CString> texts;
    if (auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
      for (const auto& item : menu->Items()) texts.push_back(item.text);
    return texts;
  }
  static void Shot(DialogDriver& d, const char* name) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name));
  }

  const int lastDeviceBefore = gAllSites.General.LastUsedDeviceType;
  const std::filesystem::path marker = std::filesystem::path((GetExeFolder() + u"EnableMeasureUp.txt").ToUtf8());
};

TEST_F(InstrumentSetupMenusTest, TheConnectItemFollowsTheConnectionsEventsWithoutReopening) {
  std::vector<std::vector<CString>> seen;
  PoweredInstrument* instrument = nullptr;
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Items(d));
    Shot(d, "ts-setup-menu.png");
    auto* menu = dynamic_cast<CFSTsSetupMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(menu, nullptr);
    instrument = MakeCurrentInstrument<PoweredInstrument>();
    menu->OnTsEvent(instrument, 0, 0);  // a new connection
    seen.push_back(Items(d));
    instrument->SetLinkLost(true);
    menu->OnTsEvent(instrument, 8, 0);  // its link lost
    seen.push_back(Items(d));
    d.Press(VK_ESCAPE);
  });
  marvek::fieldwork::OpenTsSetupMenu(nullptr);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].size(), 6u) << "no measure-up item without its marker file";
  EXPECT_EQ(seen[0][0], LoadResString(31801));
  EXPECT_EQ(seen[1][0], LoadResString(31802));
  EXPECT_EQ(seen[2][0], LoadResString(31801));
}

TEST_F(InstrumentSetupMenusTest, TheMeasureUpItemComesWithItsMarkerFile) {
  {
    CFSTsSetupMenuDlg without;
    EXPECT_EQ(without.GetPageCount(), 1);
  }
  std::ofstream(marker) << "";
  CFSTsSetupMenuDlg menu;
  EXPECT_EQ(menu.GetPageCount(), 2) << "the seventh item on a page of its own";
}

TEST_F(InstrumentSetupMenusTest, SwitchingToGnssAnsweredNoKeepsTheConnectionAndYesForgetsIt) {
  MakeCurrentInstrument<PoweredInstrument>();
  driver.Then([](DialogDriver& d) { d.Press('6'); });
  driver.AnswerMessageBoxes({IDNO});
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the total-station menu still there
  marvek::fieldwork::OpenTsSetupMenu(nullptr);
  EXPECT_NE(CTsManager::CurrentConnection(), nullptr);
  EXPECT_EQ(gAllSites.General.LastUsedDeviceType, 1);

  std::vector<CString> gnssItems;
  driver.Then([](DialogDriver& d) { d.Press('6'); });
  driver.AnswerMessageBoxes({IDYES});
  driver.Then([&](DialogDriver& d) {  // the GNSS set-up menu follows
    gnssItems = Items(d);
    Shot(d, "gnss-setup-menu.png");
    d.Press(VK_ESCAPE);
  });
  marvek::fieldwork::OpenTsSetupMenu(nullptr);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  EXPECT_EQ(CTsManager::CurrentConnection(), nullptr);
  EXPECT_EQ(gAllSites.General.LastUsedDeviceType, 0);
  ASSERT_EQ(gnssItems.size(), 6u);
  EXPECT_EQ(gnssItems[0], LoadResString(31809));
  EXPECT_EQ(gnssItems[5], LoadResString(31814));
}

TEST_F(InstrumentSetupMenusTest, TheFunctionsThatNeedAnInstrumentSaySoWithoutOne) {
  driver.Then([](DialogDriver& d) { d.Press('2'); });  // atmosphere
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](DialogDriver& d) {
    Shot(d, "ts-functions-menu.png");
    d.Press(VK_ESCAPE);
  });
  CFSTsFunctionsMenuDlg menu;
  menu.DoModal();
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(31833)));
}

TEST_F(InstrumentSetupMenusTest, TheControlPointsMenuMeasuresOnlyWithARunningRover) {
  for (const int state : {0, 5}) {
    SCOPED_TRACE(state);
    SetGpsConnectionState(state);
    CFSControlPtsMenuDlg menu;
    ASSERT_EQ(menu.Items().size(), 2u) << "no receiver marked as the rover: list and measuring only";
    EXPECT_EQ(menu.Items()[1].enabled != 0, state == 5);
  }
  SetGpsConnectionState(0);
}

// The reference point view runs with the GNSS position updates paused, and says it is not there
// while the computations have not installed it.
TEST_F(InstrumentSetupMenusTest, TheReferencePointViewRunsWithThePositionUpdatesPaused) {
  int pausedInView = -1;
  marvek::fieldwork::ReferencePointView before =
      marvek::fieldwork::SetReferencePointView([&](CWnd*) { pausedInView = GpsUpdatePauseCount(); });
  const int pausedBefore = GpsUpdatePauseCount();
  marvek::fieldwork::ShowReferencePoints(nullptr);
  EXPECT_EQ(pausedInView, pausedBefore + 1);
  EXPECT_EQ(GpsUpdatePauseCount(), pausedBefore);
  marvek::fieldwork::SetReferencePointView(nullptr);
  driver.AnswerMessageBoxes({IDOK});
  marvek::fieldwork::ShowReferencePoints(nullptr);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5124)));
  EXPECT_EQ(GpsUpdatePauseCount(), pausedBefore);
  marvek::fieldwork::SetReferencePointView(std::move(before));
}

// The order of a disconnection's steps, written into one log by the detectors, the instrument,
// the position output and the newer platform's driver.
class OrderLog {
 public:
  std::vector<std::string> entries;
  void Add(std::string entry) { entries.push_back(std::move(entry)); }
};

class LoggedDetector : public marvek::shell::AutoDetector {
 public:
  LoggedDetector(OrderLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Pause() override { m_log.Add("pause " + m_name); }
  void Resume() override { m_log.Add("resume " + m_name); }
  void WaitUntilIdle() override { m_log.Add("idle " + m_name); }

 private:
  OrderLog& m_log;
  std::string m_name;
};

class LoggedDetectors : public marvek::shell::ShellHooks {
 public:
  explicit LoggedDetectors(OrderLog& log) : m_gps(log, "gnss"), m_ts(log, "ts") {}
  marvek::shell::AutoDetector* GpsDetector() override { return &m_gps; }
  marvek::shell::AutoDetector* TsDetector() override { return &m_ts; }

 private:
  LoggedDetector m_gps, m_ts;
};

class LoggedInstrument : public TSDebugConnection {
 public:
  LoggedInstrument(OrderLog* log, int kind) : TSDebugConnection(kind, true, true), m_log(log) {}
  ~LoggedInstrument() override { m_log->Add("delete"); }
  bool PowerOffInstrument(bool) override {
    m_log->Add("power off");
    return true;
  }
  bool Close() override {
    m_log->Add("close");
    return TSDebugConnection::Close();
  }

 private:
  OrderLog* m_log;
};

// Detectors paused and idle before the instrument is touched, the capability of the newer
// platform read while the connection lives (the driver is stopped and started again only for it), the
// position output closed before the connection goes, the detectors resumed last.
TEST_F(InstrumentSetupMenusTest, TheDisconnectionsStepsComeInOrderForAnOlderAndANewerInstrument) {
  clock.SetAdvanceOnUiThreadWaits(true);
  CFSApp app;
  OrderLog log;
  LoggedDetectors detectors(log);
  marvek::shell::ScopedShellHooks useDetectors(detectors);
  const bool outputBefore = gSite.ComPortOutput.EnableOutput;
  gSite.ComPortOutput.EnableOutput = true;
  ::TsConnectServices services;
  services.closePositionOutput = [&] { log.Add("output closed"); };
  services.initializeDriver = [&](int, bool, bool, bool) {
    log.Add("driver started");
    return true;
  };
  services.stopDriver = [&] { log.Add("driver stopped"); };
  ::TsConnectServices before = ::SetTsConnectServices(services);
  // The connection being current holds its own pause of the detectors (taken when it was made
  // current, given back when it no longer is).
  const std::vector<std::string> start = {"pause gnss", "pause ts",      "pause gnss",  "idle gnss", "pause ts",
                                          "idle ts",    "power off",     "close",       "output closed",
                                          "resume gnss", "resume ts",    "delete"};
  struct Case {
    const char* name;
    int kind;
    std::vector<std::string> end;
  };
  const Case cases[] = {
      {"older", 0, {"resume gnss", "resume ts"}},
      {"newer", 2, {"driver stopped", "driver stopped", "driver started", "resume gnss", "resume ts"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.entries.clear();
    MakeCurrentInstrument<LoggedInstrument>(&log, c.kind);
    driver.AnswerMessageBoxes({IDOK});  // the newer instrument's cable
    ASSERT_TRUE(marvek::fieldwork::DisconnectTs());
    std::vector<std::string> expected = start;
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(CTsManager::CurrentConnection(), nullptr);
  }
  ::SetTsConnectServices(std::move(before));
  gSite.ComPortOutput.EnableOutput = outputBefore;
}

// Against the library's simulated instrument behind a pseudo-terminal, an older and a newer one:
// the instrument hears the switch-off only once both detectors are paused and idle, the newer
// one's driver is stopped and started again after it, the connection is gone, and the detectors
// run again last.
TEST_F(InstrumentSetupMenusTest, TheSimulatedInstrumentIsSwitchedOffOnceTheDetectorsAreIdle) {
  marvek::ScopedClock realTime(marvek::SystemClock());  // the instrument answers in real time
  CFSApp app;
  std::unique_ptr<stationlink::PtyInstrument> instrument;
  std::vector<std::string> steps;  // each step with the switch-offs the instrument heard by then
  const auto note = [&](const std::string& step) {
    steps.push_back(step + " " + std::to_string(instrument ? instrument->Sent("POWEROFF") : 0));
  };
  class WatchingDetector : public marvek::shell::AutoDetector {
   public:
    explicit WatchingDetector(std::function<void(const std::string&)> note) : m_note(std::move(note)) {}
    void Pause() override { m_note("pause"); }
    void Resume() override { m_note("resume"); }
    void WaitUntilIdle() override { m_note("idle"); }

   private:
    std::function<void(const std::string&)> m_note;
  };
  class WatchingHooks : public marvek::shell::ShellHooks {
   public:
    explicit WatchingHooks(const std::function<void(const std::string&)>& note) : m_gps(note), m_ts(note) {}
    marvek::shell::AutoDetector* GpsDetector() override { return &m_gps; }
    marvek::shell::AutoDetector* TsDetector() override { return &m_ts; }

   private:
    WatchingDetector m_gps, m_ts;
  };
  WatchingHooks hooks(note);
  marvek::shell::ScopedShellHooks useHooks(hooks);
  ::TsConnectServices services;
  services.initializeDriver = [&](int, bool, bool, bool) {
    note("driver started");
    return true;
  };
  services.stopDriver = [&] { note("driver stopped"); };
  ::TsConnectServices before = ::SetTsConnectServices(services);
  struct Case {
    const char* name;
    const char* scene;
    std::vector<std::string> driver;
  };
  const Case cases[] = {
      {"older", "profile 0\n", {}},
      {"newer", "profile 3\n", {"driver stopped 1", "driver stopped 1", "driver started 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    instrument.reset();  // the last one gives its port back first
    instrument = tstest::StartInstrumentAndLibrary(c.scene);
    ASSERT_NE(instrument, nullptr);
    TSConnection* connection = CTsManager::AutoConnectLibraries(tstest::kPort, nullptr, false);
    ASSERT_NE(connection, nullptr);
    CTsManager::AddConnection(connection);
    CTsManager::SetCurrentConnection(connection);
    steps.clear();
    driver.AnswerMessageBoxes({IDOK});  // the newer instrument's cable, where one is told
    ASSERT_TRUE(marvek::fieldwork::DisconnectTs());
    EXPECT_EQ(instrument->Sent("POWEROFF"), 1);
    EXPECT_EQ(CTsManager::CurrentConnection(), nullptr);
    const auto switchedOff = std::find_if(steps.begin(), steps.end(), [](const std::string& s) { return s.back() == '1'; });
    EXPECT_EQ(std::vector<std::string>(steps.begin(), switchedOff),
              (std::vector<std::string>{"pause 0", "idle 0", "pause 0", "idle 0"}))
        << "both detectors idle first";
    std::vector<std::string> driverSteps;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(driverSteps),
                 [](const std::string& s) { return s.rfind("driver", 0) == 0; });
    EXPECT_EQ(driverSteps, c.driver);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "resume 1") << "the detectors run again last";
  }
  ::SetTsConnectServices(std::move(before));
  CTsManager::Reset();
}

TEST_F(InstrumentSetupMenusTest, ARefusedSwitchOffKeepsTheConnection) {
  PoweredInstrument* instrument = MakeCurrentInstrument<PoweredInstrument>();
  instrument->powerOffAnswer = false;
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::fieldwork::DisconnectTs());
  EXPECT_EQ(CTsManager::CurrentConnection(), instrument);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(31857)));
  instrument->powerOffAnswer = true;
  EXPECT_TRUE(marvek::fieldwork::DisconnectTs());
  EXPECT_EQ(CTsManager::CurrentConnection(), nullptr);
  EXPECT_FALSE(marvek::fieldwork::DisconnectTs()) << "nothing left to disconnect";
}

TEST_F(InstrumentSetupMenusTest, TheBasicScreensSiteSetUpCommandsReachTheirFunctions) {
  struct ListCounter : CalibrationPointSource {
    void EditControlPoints() override { ++edits; }
    int edits = 0;
  } source;
  SetCalibrationPointSource(&source);
  marvek::shell::testing::RecordingMenuServices menus;
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12298));
  EXPECT_EQ(source.edits, 1) << "the control point list";
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12301));
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12312));
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12313));
  EXPECT_THAT(menus.calls, ElementsAre("GpsPrecisionSettings 0", "SendEmail 0", "EmailInbox 0"));
  // The GNSS site set-up and the site check without GNSS positions say so.
  driver.AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12311));
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12291));
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5772), LoadResString(5772)));
  // With a rover but no coordinate system the site check says that it cannot check.
  const bool autoConnectBefore = gSite.Receiver.AutoConnectRover;
  gSite.Receiver.AutoConnectRover = true;
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::fieldwork::CheckSitePointPosition());
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(5768));
  gSite.Receiver.AutoConnectRover = autoConnectBefore;
  bool about = false;
  driver.Then([&](DialogDriver& d) {
    about = d.Control(CFSAboutBoxDlg::kNameId) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_TRUE(marvek::fieldwork::RunSiteSetupCommand(12289));
  EXPECT_TRUE(about);
  for (const int unbuilt : {9999}) EXPECT_FALSE(marvek::fieldwork::RunSiteSetupCommand(unbuilt)) << unbuilt;
  SetCalibrationPointSource(nullptr);
}

}  // namespace
