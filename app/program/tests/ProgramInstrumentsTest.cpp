// The program's instrument answers while the assembly lives: the shell's and the toolkit's hooks
// reach the GNSS operation's height slot, the settings hooks that start-up installs take a
// height change of the slot in use to the receiver's side (notification 6), and every layer's
// GNSS questions reach the one position service.

#include "app/program/ProgramInstruments.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/GpsStatusItem.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapHooks.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/FSApp.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/program/ProgramServices.h"
#include "app/shell/startup/Startup.h"
#include "app/ui/AppNotify.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::program::ProgramAssembly;

// Builds a ProgramAssembly in each test and checks that the hook interfaces of the other layers
// lead to the same GNSS state, position service and detectors. A typical test sets something
// through one interface and reads it through others. The state behind them is global, so the
// fixtures reset it around a test, and notifications are collected through a registered callback.
// Where a call opens a dialog or message box, the answers are queued on the driver first, because
// the call does not return until the dialog closes.
class ProgramInstrumentsTest : public ::testing::Test {
 protected:
  // The settings and GNSS state outlive a test, so they are reset here as well as at the end. The
  // recorder is registered last, after the resets.
  ProgramInstrumentsTest() {
    ResetGnssState();
    ResetMeasuringMethods();
    ResetSiteSettings();
    ResetAllSitesSettings();
    marvek::ui::RegisterNotify(&RecordNotify, this);
  }
  // The recorder goes first, named by the same function and context it was registered with: its
  // context is this fixture, which is about to end.
  ~ProgramInstrumentsTest() override {
    marvek::ui::UnregisterNotify(&RecordNotify, this);
    ResetMeasuringMethods();
    ResetGnssState();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  // Static, because it is registered as a plain function pointer; the fixture comes back through
  // the context. The event number is kept and the payload is ignored.
  static void RecordNotify(unsigned event, void*, void* context) {
    static_cast<ProgramInstrumentsTest*>(context)->notified.push_back(event);
  }
  // Event numbers in the order they arrived, since construction or the last clear().
  std::vector<unsigned> notified;
};

// The inner scope ends the assembly before the last two checks, so they see what its destruction
// puts back.
TEST_F(ProgramInstrumentsTest, TheShellsHooksAnswerTheHeightSlotWhileTheAssemblyLives) {
  // Addresses are kept, so the checks below compare which object is in use, not what it answers.
  marvek::shell::ShellHooks* before = &marvek::shell::ShellHooksInUse();
  marvek::ui::InstrumentHooks* toolkitBefore = &marvek::ui::InstrumentHooksInUse();
  {
    ProgramAssembly assembly;
    // One object serves both interfaces: the shell's hooks and the toolkit's hooks are compared
    // with the same InstrumentHooks().
    EXPECT_EQ(&marvek::shell::ShellHooksInUse(), &assembly.InstrumentHooks());
    EXPECT_EQ(&marvek::ui::InstrumentHooksInUse(), &assembly.InstrumentHooks());
    // Written to the site settings directly, then read back through the toolkit's hooks once slot
    // 1 is chosen. 1.25 is exact in binary, so plain equality holds.
    gSite.GPS.WalkingHeight = 1.25;
    marvek::shell::ShellHooksInUse().SetMeasurementMode(1);  // walking: slot 1
    EXPECT_EQ(CurrentHeightSlot(), 1);
    marvek::ui::InstrumentHooks& hooks = marvek::ui::InstrumentHooksInUse();
    EXPECT_EQ(hooks.GetHeightBitmapId(false), 20550u);
    EXPECT_EQ(hooks.GetCurrentAntennaHeight(), 1.25);
  }
  // The hooks in use before the assembly are in use again, not merely some default.
  EXPECT_EQ(&marvek::shell::ShellHooksInUse(), before);
  EXPECT_EQ(&marvek::ui::InstrumentHooksInUse(), toolkitBefore);
}

// The casts to the concrete item classes show whose items the bar got. They are looked up right
// after construction, so the assembly must exist before the bar is made.
TEST_F(ProgramInstrumentsTest, TheKeyBarShowsBothStatusItemsThroughTheProgramsHooks) {
  ProgramAssembly assembly;
  gAllSites.General.LastUsedDeviceType = 0;
  CKeyBar bar;
  EXPECT_NE(dynamic_cast<CFSGPSStatusItem*>(bar.m_gpsStatus.get()), nullptr);
  EXPECT_NE(dynamic_cast<CFSTSStatusItem*>(bar.m_tsStatus.get()), nullptr) << "and the total station's";
}

// Apply() hands the settings hooks over in the options; the test then makes them the hooks in use
// itself, as start-up would.
TEST_F(ProgramInstrumentsTest, AHeightChangeOfTheSlotInUseReachesTheGnssOperationThroughStartUpsSettingsHooks) {
  ProgramAssembly assembly;
  marvek::shell::StartupOptions options;
  assembly.Apply(options);
  ASSERT_EQ(options.settingsHooks, &assembly.SettingsHooks());
  // As start-up installs them.
  marvek::settings::SettingsHooks* previous = marvek::settings::SetSettingsHooks(options.settingsHooks);
  // Mode 1 makes the walking height the slot in use, so the standing height set below belongs to
  // another slot.
  SetMeasurementMode(1);
  EXPECT_EQ(marvek::settings::Hooks().CurrentHeightSlot(), 1);
  // Drops whatever the mode change may have sent, so that the checks below count the height
  // changes alone.
  notified.clear();
  SetSiteGpsStandingHeight(1.9);  // not the slot in use
  EXPECT_TRUE(notified.empty());
  // Exactly one notification is expected, number 6; a second one or another number would fail the
  // match.
  SetSiteGpsWalkingHeight(1.4);
  EXPECT_THAT(notified, ::testing::ElementsAre(6u));
  // The installed hooks belong to the assembly, which ends with this test, so the earlier ones
  // must go back before that.
  marvek::settings::SetSettingsHooks(previous);
}

// Counts calls in the int that the user pointer names, so one function can serve several
// registrations with separate counters.
void CountPosition(const void*, const void*, std::intptr_t, std::uint8_t, void* user) {
  ++*static_cast<int*>(user);
}

TEST_F(ProgramInstrumentsTest, EveryLayersGnssQuestionsReachThePositionService) {
  // The service is a singleton that the fixture's resets do not name, so the test resets it at
  // both ends.
  TheGpsPositionService().Reset();
  ProgramAssembly assembly;
  // The references are taken once and asked again after every change below, so they have to show
  // the service's present state, not a copy from now.
  marvek::DocumentServices& document = assembly.DocumentServices();
  marvek::ui::InstrumentHooks& instruments = marvek::ui::InstrumentHooksInUse();
  marvek::SiteDialogServices& siteDialogs = marvek::SiteDialogServicesInUse();

  // The test keys' simulated receiver.
  instruments.SetSimulatedSolutionLevel(2);
  // The horizontal precision is the first argument: 0.02 comes back from the horizontal getter
  // below.
  instruments.SetSimulatedPrecisions(0.02, 0.04);
  EXPECT_EQ(TheGpsPositionService().Simulation().Level(), 2);
  EXPECT_EQ(instruments.GetSimulatedHorizontalPrecision(), 0.02);

  // The map sets a simulated position: the service runs on the simulation.
  EXPECT_FALSE(MapHooksInUse().IsGpsSimulated());
  // The level and precisions set above do not count as a simulation yet, as the check before this
  // shows. Setting a position does, and the service then reports running without a receiver.
  MapHooksInUse().SetSimulatedGpsPosition(CLocation(5, 6, 7));
  EXPECT_TRUE(MapHooksInUse().IsGpsSimulated());
  // The same fact is asked by five routes: the service itself, the document, the menus, the site
  // dialogs and the calibration.
  EXPECT_TRUE(IsGpsPositionServiceRunning());
  EXPECT_TRUE(document.IsGpsSimulationRunning());
  EXPECT_TRUE(marvek::shell::MenuServicesInUse().GpsUpdatesRunning());
  EXPECT_TRUE(siteDialogs.IsGpsPositionServiceRunning());
  EXPECT_TRUE(TheCalibrationGnss().IsPositionServiceRunning());

  // The handler lists of the modes and the map are the service's, and the map sees the dispatch.
  int modePositions = 0, mapPositions = 0;
  bool dispatching = false;
  // Both lists get the same function with different user pointers; the separate counters show that
  // each registration is called for itself.
  marvek::modes::ModeGnssInUse().RegisterGpsHandler(&CountPosition, &modePositions);
  MapHooksInUse().RegisterGpsHandler(&CountPosition, &mapPositions);
  // A handler is a plain function pointer, so the lambda may not capture anything. A static
  // variable can be used in it without a capture.
  static bool* seen = nullptr;
  seen = &dispatching;
  RegisterGpsHandler([](const void*, const void*, std::intptr_t, std::uint8_t, void*) {
    *seen = MapGnssInUse().IsDispatchingPosition();
  }, nullptr);
  // The dispatch happens inside Tick(): the counters are read directly afterwards, with no message
  // loop between.
  TheGpsPositionService().Tick();
  EXPECT_EQ(modePositions, 1);
  EXPECT_EQ(mapPositions, 1);
  // Seen from inside a handler the map reports a dispatch; once Tick() has returned it does not.
  EXPECT_TRUE(dispatching);
  EXPECT_FALSE(MapGnssInUse().IsDispatchingPosition());
  // Removal needs the same pair of function and user pointer as the registration, and the counters
  // are locals of this test.
  marvek::modes::ModeGnssInUse().UnregisterGpsHandler(&CountPosition, &modePositions);
  MapHooksInUse().UnregisterGpsHandler(&CountPosition, &mapPositions);
  for (const GPSHANDLER& h : GpsHandlers()) UnregisterGpsHandler(h.callback, h.user);

  // The document's pause is the service's, and the toolkit sees it.
  document.BeginGpsUpdatePause();
  // A paused service reports not running, though the simulation is still set. Ending the pause is
  // enough for it to run again, with no new start.
  EXPECT_TRUE(instruments.AreGpsUpdatesPaused());
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  document.EndGpsUpdatePause();
  EXPECT_FALSE(instruments.AreGpsUpdatesPaused());
  EXPECT_TRUE(IsGpsPositionServiceRunning());

  // The calibration's connection message waits for its timer.
  TheCalibrationGnss().StartConnectTimer(5184);
  EXPECT_TRUE(TheGpsPositionService().IsConnectTimerPending());

  // Stopped through the document, then seen as stopped by the service, the site dialogs and the
  // menus.
  document.StopPositionService();
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  EXPECT_FALSE(siteDialogs.IsGpsPositionServiceRunning());
  EXPECT_FALSE(marvek::shell::MenuServicesInUse().GpsUpdatesRunning());

  // The GNSS state behind the site dialogs, the calibration and the document.
  SetGnssCorrectionMode(4);
  // The mode number passes through unchanged: 4 set above is 4 for the site dialogs and the
  // calibration, which also has the name for it.
  EXPECT_EQ(siteDialogs.GpsConnectionState(), 4);
  EXPECT_EQ(TheCalibrationGnss().GetCorrectionMode(), 4);
  EXPECT_EQ(TheCalibrationGnss().GetCorrectionModeName().ToUtf8(), "RTK Float");
  EXPECT_FALSE(siteDialogs.CanStartGpsSiteWork());  // no site
  EXPECT_FALSE(document.GpsDeliversGridPositions());
  // The answer follows these flags: it was false just before, with the correction mode already at
  // 4.
  SetGpsGridPositionFlags(true, true);
  EXPECT_TRUE(document.GpsDeliversGridPositions());
  double latitude = 0, longitude = 0, height = 0, north = 0, east = 0, up = 0;
  // A correction mode set by hand is not a position; with the service stopped the shell's question
  // fails.
  EXPECT_FALSE(marvek::shell::ShellHooksInUse().GetCurrentGpsPosition(latitude, longitude, height, north, east, up));
  TheGpsPositionService().Reset();
}

// Pauses are counted for each detector, so the counts show which of the two a call has reached.
TEST_F(ProgramInstrumentsTest, TheApplicationsDetectorPausesReachBothDetectorsOfTheProgram) {
  ProgramAssembly assembly;
  CFSApp app;
  // References to the assembly's own detectors; the shell's hooks must return these very objects.
  marvek::gnss::CAutoDetectThread& gps = assembly.InstrumentHooks().GnssDetectorThread();
  marvek::gnss::CAutoDetectThread& ts = assembly.InstrumentHooks().TsDetectorThread();
  EXPECT_EQ(marvek::shell::ShellHooksInUse().GpsDetector(), &gps);
  EXPECT_EQ(marvek::shell::ShellHooksInUse().TsDetector(), &ts);
  EXPECT_EQ(gps.Kind(), marvek::gnss::CAutoDetectThread::kGnss);
  app.PauseDetectors(false, true);
  EXPECT_EQ(gps.PauseCount(), 1);
  EXPECT_EQ(ts.PauseCount(), 1);
  app.PauseDetectors(true, false);  // the receiver's only, waiting for its idle probes
  EXPECT_EQ(gps.PauseCount(), 2);
  EXPECT_EQ(ts.PauseCount(), 1);
  // Each pause needs its own resume. The receiver's count goes from 2 to 1 here, then the next
  // call takes both from 1 to 0.
  app.ResumeDetectors(true);
  app.ResumeDetectors(false);
  EXPECT_EQ(gps.PauseCount(), 0);
  EXPECT_EQ(ts.PauseCount(), 0);
  // The frame's detection handler goes to the program's list.
  marvek::shell::GpsHandler handler = [](int, std::intptr_t, void*) {};
  // Added and removed with the same handler and context. The count goes to 1 and back to 0, so the
  // list held no other handler.
  marvek::shell::ShellHooksInUse().AddGpsHandler(handler, &app);
  EXPECT_EQ(marvek::gnss::GpsHandlerCount(), 1);
  marvek::shell::ShellHooksInUse().RemoveGpsHandler(handler, &app);
  EXPECT_EQ(marvek::gnss::GpsHandlerCount(), 0);
  EXPECT_FALSE(marvek::shell::ShellHooksInUse().IsGpsReceiverConnected());
  EXPECT_FALSE(marvek::shell::ShellHooksInUse().StartGpsRoverSession(false, 0, nullptr));  // none remembered
}

// The calibration's measuring through the program: the antenna prompt (Done), then the fix held.
class ProgramCalibrationTest : public marvek::testing::DialogTest {
 protected:
  // Waits of the UI thread move the test clock on; this is set before a test opens its prompt.
  ProgramCalibrationTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetGnssState();
    ResetMeasuringMethods();
    ResetAllSitesSettings();
  }
  ~ProgramCalibrationTest() override {
    ResetMeasuringMethods();
    ResetGnssState();
    ResetAllSitesSettings();
  }
  // Queues the answer and presses nothing yet, so it has to be called before the call that opens
  // the prompt.
  void PressDone() {
    driver.Then([](marvek::ui::DialogDriver& d) {
      auto* prompt = dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      // The button's id is looked up from the result it gives, 6, instead of being fixed here. The
      // command is posted, so this step returns before the dialog handles it.
      ASSERT_NE(prompt, nullptr);
      ::PostMessage(d.Dialog(), WM_COMMAND, static_cast<WPARAM>(prompt->ButtonIdOfResult(6)), 0);
    });
  }
};

TEST_F(ProgramCalibrationTest, TheCalibrationMeasuresTheCurrentFixAfterItsPrompt) {
  TheGpsPositionService().Reset();
  ProgramAssembly assembly;
  MEASURED_POSITION measured;
  // The first attempt meets two boxes in turn: the antenna prompt, then the message that there is
  // no receiver. Both answers are queued before the call.
  PressDone();
  driver.AnswerMessageBoxes({IDOK});  // no receiver
  EXPECT_FALSE(TheCalibrationGnss().AcquirePosition(0, false, measured));
  // The simulated position becomes the current fix with the Tick() after it, which the second
  // attempt then measures.
  MapHooksInUse().SetSimulatedGpsPosition(CLocation(5, 6, 7));
  TheGpsPositionService().Tick();
  gAllSites.GPS.HorzAccuracy = gAllSites.GPS.VertAccuracy = 1.0;
  PressDone();
  // Must succeed for the test to go on, since the measured fields are read next.
  ASSERT_TRUE(TheCalibrationGnss().AcquirePosition(0, false, measured));
  EXPECT_EQ(measured.rtkPosition.solutionType, 5);
  // The position held is compared exactly with the current one, not within a tolerance.
  EXPECT_EQ(TheCalibrationGnss().LastMeasuredGridPosition().x, CurrentPosition().x);
  TheCalibrationGnss().SetAntennaHeightSlot(2);
  EXPECT_EQ(CurrentHeightSlot(), 2);
  TheGpsPositionService().Reset();
}

TEST_F(ProgramInstrumentsTest, TheSiteDialogsPointCheckIsTheCoordinateSystemsWhichNeedsPositions) {
  // The language texts are loaded so that the recorded message can have words; the last check asks
  // that it is not empty.
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  // Messages go to the recorder instead of the screen. Declared after it, this scope ends before
  // the recorder does.
  marvek::ScopedAppServices useApp{app};
  ProgramAssembly assembly;
  marvek::SiteDialogServicesInUse().ShowVerifyPointPosDlg();  // no position service: told so
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_FALSE(app.messages()[0].text.IsEmpty());
}

using ProgramGnssMenusTest = marvek::testing::DialogTest;

// A dialog is recognised by one control that belongs to it. Run() is modal, so the queued step
// looks for the control and closes the dialog before Run() returns.
TEST_F(ProgramGnssMenusTest, TheSettingsMenusGnssItemsOpenTheirDialogs) {
  ProgramAssembly assembly;
  using Op = marvek::shell::MenuOperation;
  struct Case {
    Op operation;
    int control;  // a control of the dialog
  };
  for (const Case c : {Case{Op::LocationGpsSettings, 2834}, Case{Op::GpsPositionCheckSettings, 2837},
                       Case{Op::CorrectionFormatSettings, 2838}, Case{Op::RadioBaudRate, 2840},
                       Case{Op::InternetConnectionSettings, 2842}, Case{Op::InternetBaseSettings, 2849},
                       Case{Op::ModemConnectionSettings, 2857}, Case{Op::VrsSettings, 2867}}) {
    // Starts false in each round; if no dialog opens, the step does not run and the check below
    // fails with the control's number.
    bool shown = false;
    driver.Then([&](marvek::ui::DialogDriver& d) {
      shown = d.Control(c.control) != nullptr;
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(c.operation, nullptr), 0);
    EXPECT_TRUE(shown) << c.control;
  }
}

// The GNSS settings menu's calibration tolerances: the installation's (title 7305, with the fixed
// scale) or the site's (7304).
TEST_F(ProgramGnssMenusTest, TheCalibrationTolerancesOpenForTheInstallationOrTheSite) {
  ProgramAssembly assembly;
  // The combo shows that the dialog opened at all; the check box tells the two variants apart.
  constexpr int kTiltCombo = 1799, kFixedScaleCheck = 2781;
  for (const auto& [title, fixedScale] : {std::pair{7305, true}, std::pair{7304, false}}) {
    SCOPED_TRACE(title);
    bool shown = false, fixedScaleShown = false;
    driver.Then([&](marvek::ui::DialogDriver& d) {
      shown = d.Control(kTiltCombo) != nullptr;
      // Asks for visibility, not existence, so a check box that is present but hidden counts as
      // not shown.
      fixedScaleShown = d.Visible(kFixedScaleCheck);
      d.Press(VK_ESCAPE);
    });
    // The title passed as the last argument is what differs between the two runs of the same menu
    // operation.
    EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::CalibrationSettings, nullptr, title), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fixedScaleShown, fixedScale);
  }
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no 'not available' notice";
}

TEST_F(ProgramGnssMenusTest, TheMapsContourQuestionsOpenTheContourIntervalDialogs) {
  ProgramAssembly assembly;
  // This fixture adds no reset of the site settings, so the interval is kept here and put back at
  // the end.
  const double intervalBefore = gSite.Misc.ContourDistInterval;
  const struct {
    bool settings;
    int edit;  // the interval's control
  } cases[] = {{true, 2530}, {false, 2494}};
  for (const auto& c : cases) {
    bool shown = false;
    driver.Then([&](marvek::ui::DialogDriver& d) {
      shown = d.Control(c.edit) != nullptr;
      ::SetWindowText(d.Control(c.edit), u"2.5");
      d.Press(VK_RETURN);
    });
    // Starts at 1.0 and is changed through the reference: after 2.5 is typed and Return pressed,
    // it must read 2.5.
    double interval = 1.0;
    EXPECT_TRUE(c.settings ? MapHooksInUse().RunContourSettingsDialog(interval, 0.5)
                           : MapHooksInUse().RunGenerateContoursDialog(interval, 0.5));
    EXPECT_TRUE(shown) << c.edit;
    EXPECT_DOUBLE_EQ(interval, 2.5);
  }
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no 'not available' notice";
  gSite.Misc.ContourDistInterval = intervalBefore;
}

TEST_F(ProgramGnssMenusTest, TheRoverRadioSetUpNeedsAReceiverAndARadio) {
  ProgramAssembly assembly;
  using Op = marvek::shell::MenuOperation;
  // Answered by the GNSS operation (the default would say the function is not there yet).
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(Op::SetUpRoverRadioKind1, nullptr), 0);
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(Op::SetUpRoverRadio, nullptr), 0);
  // The result 0 alone would not tell much; the empty list of message boxes is what shows that no
  // notice came up.
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(ProgramGnssMenusTest, TheSettingsMenusPrecisionItemOpensThePrecisionDialog) {
  ProgramAssembly assembly;
  bool shown = false;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    // The control is looked up while the dialog is open, and the result is checked after Run() has
    // returned.
    shown = d.Control(2811) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::GpsPrecisionSettings, nullptr), 0);
  EXPECT_TRUE(shown);
}

}  // namespace
