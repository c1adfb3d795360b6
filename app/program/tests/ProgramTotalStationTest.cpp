// The program's total-station answers while the assembly lives: the main frame's data-item
// codes reach the manager's handlers (a dialog's among them), the shell's, the menus', the
// document's and the face change's questions are answered from the current connection, the
// settings hooks reach the manager, the map, the site dialogs and the site settings see the set-up
// and the reflectorless mode, a map dialog tracks with a capable instrument, and start-up and
// shut-down start and stop the library.

#include <gmock/gmock.h>

#include <functional>
#include <algorithm>
#include <thread>
#include <vector>

#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/services/TsFaceChange.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/MapHooks.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/program/ProgramInstruments.h"
#include "app/program/ProgramServices.h"
#include "app/program/ProgramTotalStation.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsReduction.h"
#include "app/totalstation/TsTargets.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using marvek::program::ProgramAssembly;

using Events = std::vector<std::pair<int, std::intptr_t>>;

// Matches the handler signature that the toolkit's hooks and the manager both take. `user` must
// point to an Events that outlives the registration, so each test that registers a local list
// takes it off again before the list goes out of scope. The connection is ignored: only code and
// value are compared.
void Record(TSConnection*, int code, std::intptr_t value, void* user) {
  static_cast<Events*>(user)->emplace_back(code, value);
}

// A dialog that keeps the events it is given.
class ListeningDialog : public CFSDialog {
 public:
  // Template id 0 names no layout; the test creates the window with CreateIndirect from a template
  // built in memory.
  ListeningDialog() : CFSDialog(0) {}
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override {
    // Kept before the base class handles the event, so the list shows arrival order even if the
    // base handling raises further events.
    events.emplace_back(event, value);
    CFSDialog::OnTsEvent(connection, event, value);
  }
  Events events;
};

// The manager and the all-sites settings are global, so each test starts and ends with both reset.
// `assembly` is a member: it is built before the constructor's body runs and destroyed after the
// destructor's, so both resets happen while the program's hooks are installed.
class ProgramTotalStationTest : public marvek::testing::UiTest {
 protected:
  ProgramTotalStationTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  ~ProgramTotalStationTest() override {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  // Gives the manager a simulated instrument that is servo-capable, and makes it current. The
  // connection is listed first and made current second. Tests use the returned pointer but never
  // delete it.
  TSDebugConnection* MakeCurrent() {
    auto* connection = new TSDebugConnection(4, true, true);
    CTsManager::AddConnection(connection);
    CTsManager::SetCurrentConnection(connection);
    return connection;
  }
  ProgramAssembly assembly;
};

TEST_F(ProgramTotalStationTest, TheFramesCodesReachTheManagersHandlers) {
  TSDebugConnection* connection = MakeCurrent();
  // Done before any handler is registered, so whatever this call raises stays out of the compared
  // lists.
  ASSERT_TRUE(connection->SetServoMode(true));
  Events events;
  // Registered through the toolkit's hooks rather than with the manager directly, so the test also
  // proves that the assembly joins the two.
  marvek::ui::InstrumentHooksInUse().RegisterTsHandler(&Record, &events);
  ListeningDialog dialog;
  DialogTemplate t;
  t.style = WS_POPUP;
  t.width = 100;
  t.height = 50;
  ASSERT_TRUE(dialog.CreateIndirect(t));
  CFSMainFrame frame;
  ASSERT_TRUE(frame.CreateFrame());
  // Posting only queues the codes; the handlers hear nothing until PumpPending dispatches them in
  // this order. The four codes give five events, so codes and events do not pair off one to one.
  for (int code : {9, 17, 14, 5}) frame.PostMessage(kMsgTsDataChanged, static_cast<WPARAM>(code));
  marvek::ui::PumpPending();
  // The servo coming on switches the laser off first (event 1).
  const Events expected = {{2, 1}, {1, 0}, {5, 1}, {6, 0}, {11, 0}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(dialog.events, expected) << "every dialog listens through the manager's list";
  // The handler goes before the broadcast below, which leaves the dialog's own list as the one
  // under test: it must still hold five entries after event 0 is sent.
  marvek::ui::InstrumentHooksInUse().UnregisterTsHandler(&Record, &events);
  dialog.DestroyWindow();
  CTsManager::BroadcastEvent(0, 11);
  EXPECT_EQ(dialog.events.size(), expected.size()) << "a destroyed dialog hears nothing";
  frame.DestroyWindow();
}

// The field screens' target-lost message for a servo instrument that lost its prism: a tap on it
// clears it and opens the target search.
TEST_F(ProgramTotalStationTest, ATapOnTheTargetLostMessageSearchesForThePrism) {
  // The lock is reported as lost whatever the simulated instrument's state, so the message's
  // condition holds even with the servo switched on.
  class Unlocked : public TSDebugConnection {
   public:
    Unlocked() : TSDebugConnection(4, true, true) {}
    bool IsTargetLocked() override { return false; }
  };
  auto* connection = new Unlocked;
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  ASSERT_TRUE(connection->SetServoMode(true));
  marvek::testing::ScopedLanguageFile texts;
  // Comes after the scoped language file is in place, since the message's text is loaded from the
  // program's texts.
  LoadTargetLostText();
  int searches = 0;
  // The whole set of hooks is replaced, so hooks not named here are empty until `before` is put
  // back. The lambda refers to the local counter, which is why the old hooks must return before
  // the test ends.
  TsManagerHooks before = SetTsManagerHooks({.targetSearch = [&] { ++searches; }});
  marvek::gnss::UpdateTargetLostPopup();
  EXPECT_TRUE(IsTargetLostPopupShown());
  EXPECT_TRUE(PopupHasAction());
  OnPopupTap(true);
  EXPECT_EQ(searches, 1);
  EXPECT_FALSE(IsTargetLostPopupShown()) << "cleared by the tap";
  SetTsManagerHooks(std::move(before));
}

// The scanning menu's Cancel puts the instrument's EDM mode back to single shots.
TEST_F(ProgramTotalStationTest, ResettingTheEdmModeReachesTheInstrument) {
  using Op = marvek::shell::MenuOperation;
  // Run answers 0 when the operation could not be carried out and 1 when it was; the same call is
  // repeated below once an instrument is current.
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(Op::ResetTsEdmMode, nullptr), 0) << "no instrument";
  TSDebugConnection* connection = MakeCurrent();
  // Mode 1 is set first so that the 0 read afterwards proves a change and not just the starting
  // state.
  ASSERT_TRUE(connection->SetEDMMode(1, false, false));
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(Op::ResetTsEdmMode, nullptr), 1);
  EXPECT_EQ(connection->GetEDMMode(), 0);
}

// Leaving a newer-platform instrument (the operator's change to the basic mode) restarts its
// driver with the stored settings.
TEST_F(ProgramTotalStationTest, TheShellsDriverRestartStopsAndStartsTheNewerPlatformsDriver) {
  // Keeps the order of the calls as well as their number: a start before the stop, or a second
  // start, fails the final comparison.
  std::vector<std::string> calls;
  TsConnectServices before = SetTsConnectServices({.initializeDriver =
                                                       [&](int, bool radio, bool bluetooth, bool defaultLink) {
                                                         // The link arguments are folded into the recorded
                                                         // word. Only no radio, no Bluetooth and the default
                                                         // link give "start"; any other combination gives
                                                         // "start?" and fails the comparison, so no separate
                                                         // check of the arguments is needed.
                                                         calls.push_back(!radio && !bluetooth && defaultLink ? "start"
                                                                                                             : "start?");
                                                         return true;
                                                       },
                                                   .stopDriver = [&] { calls.push_back("stop"); }});
  marvek::shell::ShellHooksInUse().RestartNerixDriver();
  SetTsConnectServices(std::move(before));
  EXPECT_THAT(calls, ElementsAre("stop", "start"));
}

// Follows a connection from a worker thread to the frame. The worker only posts it; the frame, on
// the thread that pumps messages, lists it, makes it current and starts it, so the manager is not
// changed from the worker.
TEST_F(ProgramTotalStationTest, AFoundConnectionTravelsToTheFrameWhichMakesItCurrentAndStartsIt) {
  std::vector<TSConnection*> started;
  SetTsManagerHooks({.startConnection = [&](TSConnection& c) { started.push_back(&c); }});
  CFSMainFrame frame;
  ASSERT_TRUE(frame.CreateFrame());
  auto* found = new TSDebugConnection(1, true, true);
  bool posted = false;
  // This thread waits in join and pumps nothing meanwhile, so the post has to return without
  // waiting for the frame to handle it.
  std::thread([&] { posted = PostTsConnectionFound(found); }).join();  // the detection's worker
  EXPECT_TRUE(posted);
  EXPECT_EQ(CTsManager::CurrentConnection(), nullptr) << "not before the frame has it";
  marvek::ui::PumpPending();
  EXPECT_EQ(CTsManager::CurrentConnection(), found);
  EXPECT_TRUE(CTsManager::IsListed(found));
  EXPECT_THAT(started, ElementsAre(found));
  // Sent, not posted, so the frame has handled it by the time the call returns and no pumping is
  // needed. Nothing newly found is waiting, hence the second entry for the same connection.
  frame.SendMessage(kMsgRunTsConnectionFlow);
  EXPECT_THAT(started, ElementsAre(found, found)) << "without a found one the current one starts";
  // Empties the hooks while `started`, which the lambda refers to, still exists.
  SetTsManagerHooks({});
  frame.DestroyWindow();
}

TEST_F(ProgramTotalStationTest, GnssOperationAndTheStationPickersTurnKeyReachTheInstrument) {
  // The same reference is asked before and after the instrument is added, which shows that the
  // answers are worked out at each call and not fixed when the services were installed.
  marvek::gnss::GnssTsServices& gnss = marvek::gnss::GnssTsServicesInUse();
  EXPECT_FALSE(gnss.IsConnected());
  TSDebugConnection* connection = MakeCurrent();
  EXPECT_TRUE(gnss.IsConnected());
  EXPECT_TRUE(gnss.IsServoCapable());
  // Turning to a point needs an oriented set-up, so station and back-sight come first. Seen from
  // the station at (0, 0), the back-sight at (0, 100) and the target at (100, 0) lie at right
  // angles.
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  const CLocation point(100, 0);
  EXPECT_TRUE(StationPickerHooksInUse().TurnTsToPoint(point, 5807));
  double ha = 0, va = 0;
  ASSERT_TRUE(connection->GetLastAngles(ha, va));
  // The expected angle comes from the manager's own orientation, so the check holds whatever
  // circle reading the back-sight was given.
  EXPECT_NEAR(ha, CircleReadingToPoint(point), 1e-12);
}

TEST_F(ProgramTotalStationTest, TheMapsTestKeysReachTheSimulatedInstrumentAndItsPlayback) {
  CMapHooks& map = assembly.GnssAnswers().MapHooks();
  EXPECT_FALSE(map.IsTsSimulated());
  TSDebugConnection* connection = MakeCurrent();
  EXPECT_TRUE(map.IsTsSimulated());
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  // The station is at (0, 0, 10), so the offsets are 30, 40 and 0 and the slope distance is the
  // square root of 900 + 1600, which is 50.
  map.SetTsSimulatorPosition(CLocation(30, 40, 10));
  EXPECT_NEAR(connection->GetCurrentSD(), 50, 1e-9) << "a tapped position is the simulated shot";
  EXPECT_FALSE(map.IsTsReplayRunning());
  // The replay counts as running from this call until StopTsReplay, even for a path like this one;
  // the test pumps no messages in between.
  map.StartTsReplay(CString(u"/nowhere/axyz.log"), 500);
  EXPECT_TRUE(map.IsTsReplayRunning());
  map.StopTsReplay();
  EXPECT_FALSE(map.IsTsReplayRunning());
  CString recording;
  EXPECT_FALSE(map.ChooseTsRecording(recording)) << "no site, no logs";
}

TEST_F(ProgramTotalStationTest, TheMainMenusTestKeyLetsTheSimulatedLinkGoAndComeBack) {
  // Answers the connection-lost question with 0 at once, so the test does not stop at a dialog
  // waiting for the operator.
  SetTsManagerHooks({.connectionLostDialog = [](unsigned) { return 0; }});
  TSDebugConnection* connection = MakeCurrent();
  Events events;
  CTsManager::AddHandler(&Record, &events);
  marvek::shell::MenuServices& menus = marvek::shell::MenuServicesInUse();
  // One menu operation works as a switch: the first run loses the link, the second brings it back,
  // and both answer 1.
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::ChooseTestInstrument, nullptr), 1);
  EXPECT_TRUE(connection->IsLinkLost());
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::ChooseTestInstrument, nullptr), 1);
  EXPECT_FALSE(connection->IsLinkLost());
  ASSERT_FALSE(events.empty());
  // Event 8 must be the very first one heard. Event 9 may come anywhere after it, so other events
  // between the two do not break the test.
  EXPECT_EQ(events.front().first, 8);
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.first == 9; }));
  CTsManager::RemoveHandler(&Record, &events);
  SetTsManagerHooks({});
}

// The guard answers 1 when the set-up can be used. With an instrument but neither station nor open
// site it answers 0; once station and back-sight are both set it answers 1 although still no site
// is open.
TEST_F(ProgramTotalStationTest, TheFieldFunctionsStationGuardReachesTheSetUp) {
  marvek::shell::MenuServices& menus = marvek::shell::MenuServicesInUse();
  MakeCurrent();
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::StartTsStationSetup, nullptr), 0) << "no site open";
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::StartTsStationSetup, nullptr), 1) << "oriented already";
}

TEST_F(ProgramTotalStationTest, TheScanningMenusMethodAndPreparationReachTheInstrument) {
  marvek::shell::MenuServices& menus = marvek::shell::MenuServicesInUse();
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::SetGnssMeasureMethod, nullptr, 4), 1);
  EXPECT_EQ(MeasurementMode(), 4);
  EXPECT_TRUE(IsPersistentPopup17Shown()) << "a driving method";
  MakeCurrent();
  // Preparation replaces the driving method chosen above: the mode goes from 4 to 8 and the
  // persistent message goes with it.
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::PrepareTsForScanning, nullptr), 1);
  EXPECT_EQ(MeasurementMode(), 8) << "reflectorless single shot";
  EXPECT_FALSE(IsPersistentPopup17Shown());
  // The fixture resets the manager and the all-sites settings but not the measuring method, so the
  // test puts that back itself.
  ResetMeasuringMethods();
}

TEST_F(ProgramTotalStationTest, TheHooksAnswerFromTheCurrentConnection) {
  // Held for the whole test: the same hooks object must answer for no connection, for a live one
  // and again for none after TsForgetConnection.
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  EXPECT_FALSE(hooks.HasTsConnection());
  EXPECT_EQ(hooks.TsConnectionType(), -1);
  EXPECT_EQ(marvek::coordsys::CurrentTsFaceInstrument(), nullptr);
  TSDebugConnection* connection = MakeCurrent();
  EXPECT_TRUE(hooks.HasTsConnection());
  EXPECT_EQ(hooks.CurrentTsConnection(), connection);
  EXPECT_TRUE(hooks.TsIsSimulatedConnection());
  EXPECT_EQ(hooks.TsGetInstrumentName(), CString(u"Manual Instrument"));
  EXPECT_EQ(hooks.TsGetSerialNumber(), CString(u"N/A"));
  EXPECT_TRUE(hooks.TsIsNerixInstrument());
  EXPECT_TRUE(hooks.TsIsDeviceCapable(24));
  EXPECT_EQ(hooks.TsConnectionType(), 4) << "neither cable, radio nor Bluetooth";
  EXPECT_FALSE(hooks.TsIsLinkLost());
  connection->SetLinkLost(true);
  EXPECT_TRUE(hooks.TsIsLinkLost());
  // Horizontal angle, vertical angle and slope distance, in the order TsReadLastShot gives them
  // back: 0.5, 1.4 and 12.5.
  connection->SetSimulatedShot(0.5, 1.4, 12.5);
  EXPECT_EQ(hooks.TsCurrentSlopeDistance(), 12.5);
  double ha = 0, va = 0, sd = 0;
  EXPECT_TRUE(hooks.TsReadLastShot(ha, va, sd));
  EXPECT_EQ(ha, 0.5);
  ASSERT_NE(marvek::coordsys::CurrentTsFaceInstrument(), nullptr);
  EXPECT_TRUE(marvek::coordsys::CurrentTsFaceInstrument()->IsNerixInstrument());

  marvek::shell::MenuServices& menus = marvek::shell::MenuServicesInUse();
  EXPECT_TRUE(menus.TsIsDRCapable());
  EXPECT_FALSE(menus.TsStationPointValid());
  CTsManager::SetStationPoint(CLocation(10, 20, 3), CString(u"S"));
  EXPECT_TRUE(menus.TsStationPointValid());
  // The document's services clear the station in the manager itself, which is why the manager is
  // asked and not the menus.
  assembly.DocumentServices().ClearTsStation();
  EXPECT_FALSE(CTsManager::HasStation());

  hooks.TsForgetConnection();
  EXPECT_FALSE(hooks.HasTsConnection());
  EXPECT_EQ(marvek::coordsys::CurrentTsFaceInstrument(), nullptr);
}

TEST_F(ProgramTotalStationTest, TheToolkitTheMapAndTheRecordFileSeeTheSameConnection) {
  // Fetches all four hook sets afresh at every call. The order is shell, toolkit, map, record
  // file, so the position of a wrong entry in a failure tells which of them disagrees.
  auto answers = [] {
    return std::vector<bool>{marvek::shell::ShellHooksInUse().HasTsConnection(),
                             marvek::ui::InstrumentHooksInUse().HasTsConnection(), MapHooksInUse().HasTsConnection(),
                             marvek::sitedata::RecordFileHooksInUse().HasTsConnection()};
  };
  EXPECT_THAT(answers(), ::testing::Each(false));
  MakeCurrent();
  EXPECT_THAT(answers(), ::testing::Each(true));
  CTsManager::DropCurrentConnection();
  EXPECT_THAT(answers(), ::testing::Each(false));
}

// The map, the site dialogs and the site settings see the manager's set-up and the instrument's
// reflectorless mode.
TEST_F(ProgramTotalStationTest, TheMapTheSiteDialogsAndTheSiteSettingsSeeTheSetUpAndTheDrMode) {
  CMapHooks& map = MapHooksInUse();
  marvek::SiteDialogServices& dialogs = marvek::SiteDialogServicesInUse();
  marvek::settings::SiteHooks& site = marvek::settings::SiteHooksInUse();
  marvek::sitedata::StationSetupReport setup;
  EXPECT_FALSE(map.GetStationPosition().IsValid());
  EXPECT_FALSE(dialogs.GetOrientedStation(setup));
  EXPECT_FALSE(site.IsReflectorlessActive()) << "no instrument";

  EXPECT_FALSE(map.HasTsCapability(11));
  TSDebugConnection* connection = MakeCurrent();
  EXPECT_TRUE(map.HasTsCapability(11)) << "a newer-platform instrument";
  // A capability the instrument lacks; without this check a hook that answered yes to everything
  // would pass.
  EXPECT_FALSE(map.HasTsCapability(6));
  CTsManager::SetStationPoint(CLocation(1000, 2000, 101.5), CString(u"CP1"));
  CTsManager::SetInstrumentHeight(1.62);
  const CLocation station = map.GetStationPosition();
  EXPECT_EQ(station.x, 1000);
  EXPECT_EQ(station.y, 2000);
  EXPECT_EQ(station.z, 101.5);
  EXPECT_FALSE(dialogs.GetOrientedStation(setup)) << "a station without a back-sight is not oriented";
  CTsManager::SetBacksightPoint(CLocation(1000, 2150, 100), CString(u"CP2"));
  ASSERT_TRUE(dialogs.GetOrientedStation(setup));
  EXPECT_EQ(setup.station, CString(u"CP1"));
  EXPECT_EQ(setup.backsight, CString(u"CP2"));
  // Station and back-sight share x = 1000 and differ only in y, 2000 against 2150, so y is the
  // coordinate that would show the two positions swapped.
  EXPECT_EQ(setup.stationPosition.y, 2000);
  EXPECT_EQ(setup.backsightPosition.y, 2150);
  EXPECT_EQ(setup.instrumentHeight, 1.62);

  EXPECT_FALSE(site.IsReflectorlessActive()) << "measuring to a prism";
  ASSERT_TRUE(connection->SetDRMode(true, false, false));
  EXPECT_TRUE(site.IsReflectorlessActive());
  CTsManager::ClearStationSetup();
  EXPECT_FALSE(map.GetStationPosition().IsValid());
}

TEST_F(ProgramTotalStationTest, TheSettingsHooksReachTheManager) {
  marvek::shell::StartupOptions options;
  // Apply fills in options.settingsHooks, which the next line dereferences, so it has to run
  // first.
  assembly.Apply(options);
  marvek::settings::SettingsHooks& hooks = *options.settingsHooks;
  // The two heights differ on purpose of the check: 1.8 and 1.55 would expose hooks that set each
  // other's value.
  hooks.SetTargetHeight(1.8);
  hooks.SetInstrumentHeight(1.55);
  hooks.SetManualShotEdmMode(2);
  EXPECT_EQ(CTsManager::TargetHeight(), 1.8);
  EXPECT_EQ(CTsManager::InstrumentHeight(), 1.55);
  EXPECT_EQ(CTsManager::ManualShotEdmMode(), 2);
  EXPECT_EQ(hooks.DefaultBatteryTypeName(), CString(u"Lithium Ion"));
  hooks.SelectTargetType(CString(u"Mine"));
  EXPECT_EQ(SelectedCustomTargetName(), CString(u"Mine"));
}

TEST_F(ProgramTotalStationTest, ShotsAreCorrectedForTheInstrumentInUse) {
  // Setting a correction returns the one it replaces, so the installed function is read by
  // swapping in null and putting it straight back. Without the second call, later shots would go
  // without the correction.
  const ObservationCorrection installed = SetObservationCorrection(nullptr);
  SetObservationCorrection(installed);
  EXPECT_EQ(installed, &ApplyTsObservationCorrections);
}

TEST_F(ProgramTotalStationTest, StartUpLoadsTheLibraryAndShutDownReleasesIt) {
  marvek::shell::StartupServices& services = assembly.StartupServices();
  // Port 0 makes the load fail and leaves the library count at 0; with port 7 the same call
  // succeeds and the count becomes 1.
  gAllSites.General.LastUsedComPort = 0;
  EXPECT_FALSE(services.LoadTotalStationLibrary()) << "the library starts on no port 0";
  EXPECT_EQ(CTsManager::LibraryCount(), 0);
  gAllSites.General.LastUsedComPort = 7;
  EXPECT_TRUE(services.LoadTotalStationLibrary());
  EXPECT_EQ(CTsManager::LibraryCount(), 1);
  MakeCurrent();
  // Releasing ends the current connection as well as the library, so pointers to that connection
  // must not be used after this call.
  services.ReleaseTotalStationLibraries();
  EXPECT_EQ(CTsManager::LibraryCount(), 0);
  EXPECT_EQ(CTsManager::CurrentConnection(), nullptr);
}

}  // namespace

namespace {

// An instrument that neither tracks nor measures without a prism.
class PlainInstrument : public TSDebugConnection {
 public:
  // Built with the same arguments as the "reflectorless only" case below, so the refused
  // capabilities are all that separates the two.
  PlainInstrument() : TSDebugConnection(0, false, false) {}
  bool IsDeviceCapable(int capability) override {
    // Refuses 3 and 4 and leaves every other capability to the simulated instrument's own answer.
    return capability != 3 && capability != 4 && TSDebugConnection::IsDeviceCapable(capability);
  }
};

// A map dialog switches a servo- or reflectorless-capable instrument to tracking while it shows,
// and puts back the mode it found when it closes; another instrument is left in its mode.
using ProgramTsMapDialogTest = marvek::testing::DialogTest;

TEST_F(ProgramTsMapDialogTest, AMapDialogTracksWithACapableInstrumentWhileItShows) {
  // This fixture does not reset the manager, so the test does so before the assembly is built and
  // after each case.
  CTsManager::Reset();
  ProgramAssembly assembly;
  struct Case {
    const char* name;
    // A factory rather than a ready object: each case gets its own connection, made only when its
    // turn comes.
    std::function<TSConnection*()> make;
    int whileShown;
  };
  const Case cases[] = {
      {"servo", [] { return new TSDebugConnection(4, true, true); }, 1},
      {"reflectorless only", [] { return new TSDebugConnection(0, false, false); }, 1},
      {"neither", [] { return new PlainInstrument; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSConnection* connection = c.make();
    CTsManager::AddConnection(connection);
    CTsManager::SetCurrentConnection(connection);
    // Mode 2 differs from tracking, mode 1, so both the switch and the return are visible: a
    // capable instrument goes 2, 1, 2, while the plain one stays at 2 throughout.
    ASSERT_TRUE(connection->SetEDMMode(2, false, false));
    // No mode has this value, so the check fails if the dialog never opened and the step below
    // never ran.
    int shown = -1;
    {
      // The inner block destroys the dialog before the instrument's mode is read again.
      CFSMapDlg dialog;
      // Queued before RunDialog, which does not return until the dialog closes. The step reads the
      // mode while the dialog shows and then posts Cancel, without which the dialog would stay
      // open.
      driver.Then([&](marvek::ui::DialogDriver& d) {
        shown = connection->GetEDMMode();
        ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
      });
      RunDialog(dialog);
    }
    EXPECT_EQ(shown, c.whileShown);
    EXPECT_EQ(connection->GetEDMMode(), 2) << "the mode it found";
    CTsManager::Reset();
  }
}

// The instrument's settings dialogs the menus and the main frame open through the program's
// services: each shows its own layout.
using ProgramTsSettingsTest = marvek::testing::DialogTest;

TEST_F(ProgramTsSettingsTest, TheMenusTheFrameAndTheManagerOpenTheInstrumentsDialogs) {
  ResetAllSitesSettings();
  ResetSiteSettings();
  gSite.AveragingMode.NumOfSets = 1;
  ProgramAssembly assembly;
  using Op = marvek::shell::MenuOperation;
  struct Case {
    const char* name;
    std::function<void()> open;
    int control;  // a control of its layout
  };
  // Taken after the assembly is built, so these are the program's hooks and not whatever was in
  // use before.
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  // The averaged and the manual shot are both recognised by control 1106. Nothing here adds a
  // connection, which the averaged shot needs in order to ask for its values by hand.
  const Case cases[] = {
      {"set-up tolerances", [] { marvek::shell::MenuServicesInUse().Run(Op::TsSetupTolerances, nullptr); }, 2525},
      {"distance corrections", [] { marvek::shell::MenuServicesInUse().Run(Op::DistanceCorrections, nullptr); }, 1455},
      {"aiming", [] { marvek::shell::MenuServicesInUse().Run(Op::TsAutoAim, nullptr); }, 1034},
      {"level", [&] { hooks.ShowTsLevelDialog(); }, 1299},
      {"radio channel", [&] { hooks.ShowTsRadioChannelDialog(); }, 2512},
      {"external battery", [&] { hooks.ShowTsSelectExBatteryDialog(true); }, 2643},
      {"the manager's target selection", [] { RunTsTargetSelection(); }, 2535},
      {"the manager's averaged shot, keyed in without an instrument",
       [] {
         TSOBSERVATION observation;
         int sound = 0;
         RunTsAveragedShot(observation, sound);
       },
       1106},
      {"the manager's manual shot",
       [] {
         TSOBSERVATION observation;
         RunTsManualShotDialog(observation, u"Manual shot");
       },
       1106},
      {"the calibration's base move", [] { EXPECT_FALSE(TheCalibrationGnss().MeasureMovedBasePoint()); }, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    // Queued before the opening call, which blocks until the dialog ends. Finding the control
    // proves the right layout; Escape then closes the dialog, which is also why the base move
    // answers false.
    driver.Then([&](marvek::ui::DialogDriver& d) {
      shown = d.Control(c.control) != nullptr;
      d.Press(VK_ESCAPE);
    });
    c.open();
    // Stays false both when another layout opened and when no dialog opened at all.
    EXPECT_TRUE(shown);
  }
  ResetAllSitesSettings();
  ResetSiteSettings();
}

}  // namespace

namespace {

// Point monitoring measures with the total station's unattended averaging while the program
// runs, and with nothing installed after it.
TEST(ProgramMonitoringAveraging, TheProgramInstallsTheUnattendedAveraging) {
  using Measure = bool (*)(TSOBSERVATION&, marvek::ui::MonitoringStatus&);
  using Rehearse = void (*)(TSOBSERVATION&, marvek::ui::MonitoringStatus&);
  // Reads the installed averaging by swapping in an empty one and putting the old one back, so
  // looking at it changes nothing.
  const auto installed = [] {
    const marvek::comms::MonitoringAveraging now = marvek::comms::SetMonitoringAveraging({});
    marvek::comms::SetMonitoringAveraging(now);
    return now;
  };
  {
    // Installs its answers while it lives and withdraws them when the block ends; the last check
    // of the test depends on that.
    marvek::program::ProgramTsAnswers answers;
    const marvek::comms::MonitoringAveraging averaging = installed();
    // target gives null unless the std::function holds exactly this function pointer type. A
    // lambda wrapped around the same function would therefore fail here, before the next line
    // dereferences the result.
    ASSERT_NE(averaging.measure.target<Measure>(), nullptr);
    EXPECT_EQ(*averaging.measure.target<Measure>(), &TakeMonitoringAveragedShot);
    ASSERT_NE(averaging.rehearse.target<Rehearse>(), nullptr);
    EXPECT_EQ(*averaging.rehearse.target<Rehearse>(), &RehearseMonitoringAveraging);
  }
  EXPECT_FALSE(installed().measure);
}

}  // namespace
