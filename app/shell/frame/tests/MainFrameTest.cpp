// The main frame's message table on a test clock: total-station notifications (the burst of
// code 4, the once-per-run answer, the level warning), the re-entry guards of its boxes, the
// requests of other threads and the receiver found by the detector.

#include "app/shell/frame/MainFrame.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <thread>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Sounds.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/system/Sound.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Event = RecordingShellHooks::Event;

// Recorded boxes that can run a step while the first box is open, as a nested loop would.
class ReenteringServices : public RecordingAppServices {
 public:
  int ShowMessage(const MessageRequest& request) override {
    const int result = RecordingAppServices::ShowMessage(request);
    if (whileOpen) {
      auto step = std::move(whileOpen);
      whileOpen = nullptr;
      step();
    }
    return result;
  }
  std::function<void()> whileOpen;
};

class MainFrameTest : public marvek::testing::UiTest {
 protected:
  MainFrameTest() {
    ResetFrameGuards();
    gSite.ComPortOutput = {};
    gSite.AutomatedMeasurements.UseAveragingMode = false;
    gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp = false;
    hooks.startup.levellingDone = true;
    EXPECT_TRUE(frame.CreateFrame());
  }
  ~MainFrameTest() override {
    if (frame.m_hWnd) frame.DestroyWindow();
  }

  // Posts one notification per code, then handles the queue.
  void Notify(std::initializer_list<int> codes) {
    for (int code : codes) frame.PostMessage(kMsgTsDataChanged, static_cast<WPARAM>(code));
    ui::PumpPending();
  }
  std::vector<CString> Boxes() const {
    std::vector<CString> texts;
    for (const MessageRequest& m : services.messages()) texts.push_back(m.text);
    return texts;
  }
  static CString Text(unsigned id) { return LoadResString(id); }

  marvek::testing::ScopedLanguageFile texts;
  ScopedDataRoot dataRoot;
  ReenteringServices services;
  ScopedAppServices m_installedServices{services};
  RecordingShellHooks hooks;
  ScopedShellHooks m_installedHooks{hooks};
  CFSApp app;
  CFSMainFrame frame;
};

TEST_F(MainFrameTest, ClientAreaIsTheLogicalScreenAndTheFrameIsTheMainWindow) {
  CRect client;
  frame.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 320);
  EXPECT_EQ(client.Height(), 240);
  EXPECT_EQ(ui::MainWindow(), frame.m_hWnd);
  EXPECT_EQ(GetMainWindowHandle(), reinterpret_cast<MainWindowHandle>(frame.m_hWnd));
  EXPECT_EQ(hooks.gpsContext, &frame);
  frame.DestroyWindow();
  EXPECT_EQ(ui::MainWindow(), nullptr);
  EXPECT_EQ(GetMainWindowHandle(), 0u);
  EXPECT_THAT(hooks.log, ElementsAre("unregister notification"));
  EXPECT_EQ(hooks.gpsHandler, nullptr);
}

TEST_F(MainFrameTest, BurstOfCode4IsHandledOnceAfterTheOthersWaiting) {
  Notify({4, 9, 4, 13, 4});
  EXPECT_THAT(hooks.events, ElementsAre(Event{2, 72}, Event{1, 71}, Event{7, 71}));
  hooks.events.clear();
  Notify({9, 4, 13});  // a code 4 behind another still lets the ones behind it go first
  EXPECT_THAT(hooks.events, ElementsAre(Event{2, 72}, Event{1, 71}, Event{7, 71}));
}

TEST_F(MainFrameTest, NotificationsFireTheirEventsWithTheInstrumentsState) {
  struct Case {
    int code;
    Event event;
  } cases[] = {{4, {7, 71}}, {5, {11, 0}}, {9, {2, 72}}, {13, {1, 71}}, {14, {6, 73}}, {17, {5, 74}}, {27, {13, 75}}};
  for (const Case& c : cases) {
    hooks.events.clear();
    Notify({c.code});
    EXPECT_THAT(hooks.events, ElementsAre(c.event)) << c.code;
  }
  hooks.events.clear();
  Notify({6, 7, 8, 15, 19, 24, 33, 37, 99});
  EXPECT_THAT(hooks.events, IsEmpty());
  hooks.tsConnected = false;  // without a connection nothing is handled
  Notify({4, 9, 10, 26});
  EXPECT_THAT(hooks.events, IsEmpty());
  EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(MainFrameTest, FirmwareNoticeIsAnsweredOncePerRun) {
  hooks.connectionType = 2;  // a radio link: the restart is offered
  services.Answer(IDOK);
  services.Answer(IDOK);
  Notify({26, 26});
  EXPECT_THAT(Boxes(), ElementsAre(Text(15023), Text(15026)));
  EXPECT_THAT(hooks.log, ElementsAre("restart"));
  Notify({26});
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(MainFrameTest, LevelWarningWaitsForTheStartUpLevellingAndTheCompensator) {
  hooks.compensatorOn = false;
  Notify({12});
  EXPECT_THAT(Boxes(), IsEmpty());
  EXPECT_TRUE(app.m_levelWarning);
  Notify({38});
  EXPECT_FALSE(app.m_levelWarning);

  hooks.compensatorOn = true;
  hooks.startup.levellingDone = false;
  Notify({12});
  EXPECT_THAT(Boxes(), IsEmpty());

  hooks.startup.levellingDone = true;
  services.Answer(IDCANCEL);
  services.Answer(IDOK);
  Notify({12, 12});
  EXPECT_THAT(Boxes(), ElementsAre(Text(5989), Text(5989)));
  EXPECT_THAT(hooks.log, ElementsAre("disable compensator", "level dialog"));

  // While point monitoring runs with averaging, its page hears of it first.
  gSite.AutomatedMeasurements.UseAveragingMode = true;
  hooks.monitoring = true;
  Notify({12});
  EXPECT_THAT(hooks.events, ElementsAre(Event{16, 0}));
}

TEST_F(MainFrameTest, EachBoxIsGuardedAgainstItsOwnRequestWhileOpen) {
  struct Case {
    UINT message;
    int code;  // for 0x8401
    unsigned text;
  } cases[] = {
      {kMsgShowOperationFailed, 0, 8115}, {kMsgGpsNotReady, 0, 5387}, {kMsgStreamServerUnreachable, 0, 136},
      {kMsgTsDataChanged, 10, 5834},     {kMsgTsDataChanged, 11, 5835}, {kMsgTsDataChanged, 29, 6957},
      {kMsgTsDataChanged, 30, 6959},     {kMsgTsDataChanged, 31, 6960}, {kMsgTsDataChanged, 32, 6961},
      {kMsgTsDataChanged, 34, 6958},
  };
  for (const Case& c : cases) {
    services.Clear();
    services.whileOpen = [&] { frame.SendMessage(c.message, static_cast<WPARAM>(c.code)); };
    frame.SendMessage(c.message, static_cast<WPARAM>(c.code));
    EXPECT_THAT(Boxes(), ElementsAre(Text(c.text))) << c.text;
    frame.SendMessage(c.message, static_cast<WPARAM>(c.code));  // closed: shown again
    EXPECT_EQ(Boxes().size(), 2u) << c.text;
  }
  // A box of one message does not hold back another's.
  services.Clear();
  services.whileOpen = [&] { frame.SendMessage(kMsgGpsNotReady); };
  frame.SendMessage(kMsgStreamServerUnreachable);
  EXPECT_THAT(Boxes(), ElementsAre(Text(136), Text(5387)));
}

TEST_F(MainFrameTest, MonitoringWithAveragingTakesTheInstrumentWarningsInsteadOfABox) {
  gSite.AutomatedMeasurements.UseAveragingMode = true;
  hooks.monitoring = true;
  Notify({10, 11});
  EXPECT_THAT(hooks.events, ElementsAre(Event{14, 0}, Event{15, 0}));
  EXPECT_THAT(Boxes(), IsEmpty());
  hooks.monitoring = false;  // monitoring without its page: the boxes
  Notify({10});
  EXPECT_THAT(Boxes(), ElementsAre(Text(5834)));
}

TEST_F(MainFrameTest, StartUpCodesWaitForTheInstrumentsStartUpSequence) {
  gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp = true;
  hooks.externalBatteries = true;
  Notify({35, 36});  // start-up dialogs not done, level dialog not shown
  EXPECT_THAT(hooks.log, IsEmpty());
  EXPECT_THAT(Boxes(), IsEmpty());
  hooks.startup.dialogsDone = true;
  hooks.startup.levelDialogShown = true;
  Notify({35, 35, 36});
  EXPECT_THAT(hooks.log, ElementsAre("battery dialog at start-up"));  // once per connection
  EXPECT_THAT(Boxes(), ElementsAre(Text(6962)));
  services.Clear();
  Notify({28});
  EXPECT_THAT(Boxes(), ElementsAre(Text(6956)));
  EXPECT_THAT(hooks.log, ElementsAre("battery dialog at start-up", "radio channel dialog"));
}

TEST_F(MainFrameTest, LastShotGoesToTheSerialOutputOnlyInAngleMode) {
  hooks.slopeDistance = 12.5;
  Notify({3});
  EXPECT_THAT(hooks.log, IsEmpty());
  gSite.ComPortOutput.EnableOutput = true;
  gSite.ComPortOutput.Mode = 1;
  gSite.ComPortOutput.Format = 0;
  Notify({3});
  EXPECT_THAT(hooks.log, ElementsAre("output 1.000000 1.500000 12.500000"));
  hooks.slopeDistance = kNullValue;  // no distance measured: nothing goes out
  Notify({3});
  EXPECT_EQ(hooks.log.size(), 1u);
}

TEST_F(MainFrameTest, InstrumentKeyWaitsWhileAPopupMenuIsOpen) {
  ui::SetDeferredKeyFlag(false);
  Notify({16});
  EXPECT_THAT(hooks.events, ElementsAre(Event{8, 0}));

  CFSDialog dialog(0);
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.width = 100;
  t.height = 50;
  ASSERT_TRUE(dialog.CreateIndirect(t));
  dialog.SetActiveWindow();
  dialog.m_menuOpen = 1;
  hooks.events.clear();
  Notify({16});
  EXPECT_THAT(hooks.events, IsEmpty());
  EXPECT_TRUE(ui::DeferredKeyFlag());
  Notify({25});
  EXPECT_THAT(hooks.events, ElementsAre(Event{12, reinterpret_cast<std::intptr_t>(dialog.m_hWnd)}));
  Notify({18});
  EXPECT_FALSE(ui::DeferredKeyFlag());
  EXPECT_EQ(hooks.events.back(), (Event{9, 0}));
  dialog.DestroyWindow();
}

TEST_F(MainFrameTest, RequestsOfOtherPartsAreAnswered) {
  EXPECT_EQ(frame.SendMessage(0x8402), 0);
  EXPECT_EQ(frame.SendMessage(0xA73C), 0);
  EXPECT_EQ(frame.SendMessage(kMsgWhiteBackground), reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  const UINT areYouMe = RegisterWindowMessage(kAreYouMeMessage);
  EXPECT_EQ(frame.SendMessage(areYouMe), static_cast<LRESULT>(areYouMe));

  PublishDataRootFolder(u"/data/Sites/");
  EXPECT_EQ(GetDataRootFromMainWindow(), CString(u"/data/Sites/"));

  const UINT boxRequest = RegisterWindowMessage(kMessageBoxShowMessage);
  const MessageBoxRequestRecord record{u"Replace the file?", 0, MB_YESNO, u"Replace", u"Keep"};
  services.Answer(IDNO);
  EXPECT_EQ(frame.SendMessage(boxRequest, reinterpret_cast<WPARAM>(&record)), IDNO);
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_EQ(services.messages()[0].text, CString(u"Replace the file?"));
  EXPECT_EQ(services.messages()[0].type, static_cast<unsigned>(MB_YESNO));
  EXPECT_EQ(services.messages()[0].yesLabel, CString(u"Replace"));
  EXPECT_EQ(services.messages()[0].noLabel, CString(u"Keep"));

  // A power event of the device reaches the application.
  hooks.nerix = true;
  hooks.connectionType = 2;
  EXPECT_EQ(frame.SendMessage(RegisterWindowMessage(kPowerEventMessage), 0), 40);
}

TEST_F(MainFrameTest, SoundRequestsPostedFromAWorkerArePlayedOnTheUserInterfaceThread) {
  auto sink = std::make_unique<RecordingSoundSink>();
  RecordingSoundSink& played = *sink;
  auto previous = SetSoundSink(std::move(sink));
  ui::LoadAppSounds();
  clock.Advance(1000);
  std::thread worker([] { RequestSoundFromMainWindow(1); });
  worker.join();
  EXPECT_TRUE(played.calls.empty());
  ui::PumpPending();
  ASSERT_EQ(played.calls.size(), 1u);
  EXPECT_EQ(played.calls[0].clip->bytes().size(), static_cast<std::size_t>(ui::AppSound(1)->size));
  SetSoundSink(std::move(previous));
}

TEST_F(MainFrameTest, ConnectionFlowRunsWithBothDetectorsPausedUntilIdle) {
  frame.SendMessage(kMsgRunTsConnectionFlow);
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "gps wait", "ts pause", "ts wait", "connection flow",
                                     "gps resume", "ts resume"));
  hooks.log.clear();
  // A connection the detection found, though none is current yet.
  hooks.tsConnected = false;
  int found = 0;
  frame.SendMessage(kMsgRunTsConnectionFlow, 1, reinterpret_cast<LPARAM>(&found));
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "gps wait", "ts pause", "ts wait",
                                     "connection flow of a found connection", "gps resume", "ts resume"));
  hooks.log.clear();
  frame.SendMessage(kMsgRunTsConnectionFlow);
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "gps wait", "ts pause", "ts wait", "gps resume", "ts resume"))
      << "neither found nor current: no flow";
}

TEST_F(MainFrameTest, ReceiverFoundStartsTheRoverAndForgetsTheConnectionWhenThatFails) {
  gSite.LastRoverSetup.ConnectionInfo = u"Port=COM1";
  ASSERT_NE(hooks.gpsHandler, nullptr);
  hooks.gpsHandler(0, 0, hooks.gpsContext);  // posted by the detector's thread
  EXPECT_THAT(hooks.log, IsEmpty());
  ui::PumpPending();
  EXPECT_THAT(hooks.log, ElementsAre("rover session 0 1 none", "gps resume"));
  EXPECT_EQ(gSite.LastRoverSetup.ConnectionInfo, CString(u"Port=COM1"));

  hooks.log.clear();
  hooks.roverStarts = false;
  hooks.gpsHandler(0, 0, hooks.gpsContext);
  hooks.gpsHandler(5, 0, hooks.gpsContext);  // other events are not the frame's
  ui::PumpPending();
  EXPECT_THAT(hooks.log, ElementsAre("rover session 0 1 none", "gps resume"));
  EXPECT_TRUE(gSite.LastRoverSetup.ConnectionInfo.IsEmpty());
}

TEST_F(MainFrameTest, IdleTimerRunsTheApplicationsIdleWorkUntilItWantsNoMore) {
  clock.SetAdvanceOnUiThreadWaits(true);
  PumpMessagesFor(CFSMainFrame::kIdleTimerMs);
  EXPECT_EQ(hooks.mapIdles, 1);  // counts 0 to 10: the map's at 10 wants no more
}

class MainFrameDialogTest : public marvek::testing::DialogTest {
 protected:
  MainFrameDialogTest() {
    ResetFrameGuards();
    ui::RegisterToolkitMessageBoxes();
    EXPECT_TRUE(frame.CreateFrame());
  }
  ~MainFrameDialogTest() override {
    if (frame.m_hWnd) frame.DestroyWindow();
  }
  RecordingShellHooks hooks;
  ScopedShellHooks m_installedHooks{hooks};
  CFSApp app;
  CFSMainFrame frame;
};

TEST_F(MainFrameDialogTest, NotAvailableHelpShowsOnceWithoutCancel) {
  bool nestedReturned = false;
  CString title;
  driver.Then([&](ui::DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    title = dialog->GetTitleBar() ? dialog->GetWindowTextString() : CString();
    EXPECT_FALSE(dialog->GetKeyBar()->IsCancelKeyShown());
    EXPECT_EQ(frame.SendMessage(kMsgShowNotAvailableHelp), 0);  // guarded: returns at once
    nestedReturned = true;
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(frame.SendMessage(kMsgShowNotAvailableHelp), 0);
  EXPECT_TRUE(nestedReturned);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty());
}

TEST_F(MainFrameDialogTest, ReceiverOverBluetoothWithoutAUsableConnectionIsForgotten) {
  clock.SetAdvanceOnUiThreadWaits(true);
  gSite.LastRoverSetup.ConnectionInfo = u"";
  frame.SendMessage(kMsgGpsReceiverOverBluetooth);
  EXPECT_THAT(hooks.log, ElementsAre("gps resume"));
  EXPECT_TRUE(driver.errors().empty());
}

}  // namespace
}  // namespace marvek::shell::testing
