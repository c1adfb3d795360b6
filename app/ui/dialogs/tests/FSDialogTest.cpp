// The base dialog driven as an operator would: its frame and bars, the keys it routes, the wizard
// page keys, the test keys, total-station events and its data-exchange flags.

#include "app/ui/dialogs/FSDialog.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/bars/StatusItem.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/core/system/Help.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Opens a base dialog, lets a script of steps act on it, and checks both the result it ended with
// and what the recording fakes noted. In most tests `RunDialog` or `DoModal` blocks until a key or
// a step ends the dialog, so the checks on its live state sit inside the steps and the rest come
// after. The fixture installs the layout and the fakes before a dialog exists. Steps and test body
// share those fakes by reference, so a step can change what the dialog is told between two key
// presses. A result of 77 means that a step ended the dialog, not a key.
constexpr UINT kLayout = 900;
// These ids must match the control records in `kLayoutRecords`, as `kLayout` must match its dialog
// record, or the driver looks for controls that the layout never made.
constexpr int kName = 101;
constexpr int kNotes = 102;
constexpr int kLabel = 103;

// A screen with a one-line edit, a multi-line edit that takes Enter and a label.
constexpr char kLayoutRecords[] =
    "dialog\t900\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t101\tEdit\t0x10810080\t10\t10\t120\t18\t0\n"
    "control\t102\tEdit\t0x10811004\t10\t40\t200\t40\t0\n"
    "control\t103\tStatic\t0x10000000\t10\t90\t200\t16\t5031\n"
    "end\n";

// Keeps in plain fields what the dialog sets or triggers through the hooks, so a test can prepare
// an answer before a key press and read the effect after it.
class RecordingHooks : public InstrumentHooks {
 public:
  bool HasTsConnection() override { return hasTs; }
  void TakeScratchTsMeasurement() override { ++measurements; }
  int GetSimulatedSolutionLevel() override { return level; }
  void SetSimulatedSolutionLevel(int value) override { level = value; }
  double GetSimulatedHorizontalPrecision() override { return horizontal; }
  // Both precisions arrive in one call, but this fake reads back only the horizontal one. The
  // vertical value is kept just for the tests to check.
  void SetSimulatedPrecisions(double h, double v) override {
    horizontal = h;
    vertical = v;
  }

  bool hasTs = false;
  int measurements = 0;
  int level = 0;
  double horizontal = 0.0, vertical = 0.0;
};

// Stopping is counted but does not clear `running`. A test that wants the simulation to count as
// stopped has to set the flag itself.
class SimulationServices : public DocumentServices {
 public:
  bool IsGpsSimulationRunning() override { return running; }
  void StopPositionService() override { ++stops; }
  bool running = true;
  int stops = 0;
};

// With `loads` or `saves` off, the base routine is not called at all, so the refusal comes from
// the override and no data exchange runs through it.
class TestDialog : public CFSDialog {
 public:
  TestDialog() : CFSDialog(kLayout) {}
  bool LoadData(bool forward) override { return loads && CFSDialog::LoadData(forward); }
  bool SaveData() override { return saves && CFSDialog::SaveData(); }
  void DoDataExchange(CDataExchange* dx) override {
    (void)dx;
    // The flags are asked for by sending messages to the dialog's own window, so without a window
    // there is nothing to ask.
    if (!m_hWnd) return;
    quietSeen.push_back(static_cast<int>(SendMessage(kMsgQuietValidation)));
    reformatSeen.push_back(static_cast<int>(SendMessage(kMsgReformatAfterSave)));
  }

  bool loads = true;
  bool saves = true;
  // One entry per exchange, including the one that loads the fields on opening. A test interested
  // only in its own saves clears both lists first.
  std::vector<int> quietSeen, reformatSeen;
};

// The overrides record the call and do not pass it on to the base wizard, so these commands leave
// the page open and a test has to end it.
class RecordingWizard : public CFSWizard {
 public:
  void Back() override { calls.push_back("back"); }
  void Finish() override { calls.push_back("finish"); }
  void OnCancel() override { calls.push_back("cancel"); }
  std::vector<std::string> calls;
};

class FSDialogTest : public marvek::testing::DialogTest {
 protected:
  FSDialogTest() : m_layouts(marvek::testing::LanguageFileOf(kLayoutRecords)) {
    // Only a raw pointer is handed over. `m_layouts` holds the language file for as long as the
    // fixture lives.
    SetDialogResources(m_layouts.get());
    m_hooksBefore = SetInstrumentHooks(&hooks);
    auto power = std::make_unique<ManualPowerProvider>();
    // A fixed reading, on battery at 80 percent, in place of that of the machine running the
    // tests.
    power->status.acLineStatus = 0;
    power->status.batteryLifePercent = 80;
    m_powerBefore = SetPowerProvider(std::move(power));
    gAllSites.General.LastUsedDeviceType = 0;
  }
  ~FSDialogTest() override {
    // Windows go first, while the fixture's hooks and power provider are still installed. The
    // earlier hooks return before the member `hooks` is destroyed, so the installed pointer never
    // outlives its object.
    ResetWindowSystem();
    SetInstrumentHooks(m_hooksBefore);
    SetPowerProvider(std::move(m_powerBefore));
  }

  // Ends the active dialog with a result no key gives.
  static void End(DialogDriver& d) { ::EndDialog(d.Dialog(), 77); }
  // Leaves Control held down. The tests call `ReleaseCtrl` in a later step, after the dialog has
  // had its turn to handle the combination.
  static void Ctrl(DialogDriver& d, UINT key) {
    (void)d;
    InjectKey(VK_CONTROL, true);
    InjectKeyPress(key);
  }
  // Takes a driver only so that it can be passed to `Then` as a step. A Control key left down
  // would turn a later plain key press into a combination.
  static void ReleaseCtrl(DialogDriver& d) {
    (void)d;
    InjectKey(VK_CONTROL, false);
  }

  RecordingHooks hooks;

 private:
  std::shared_ptr<const LanguageFile> m_layouts;
  InstrumentHooks* m_hooksBefore = nullptr;
  std::unique_ptr<PowerProvider> m_powerBefore;
};

// Converts both corners from screen to client coordinates of `in`. With that client area starting
// at screen (1, 1), a window at (1, 1)-(319, 27) gives (0, 0)-(318, 26).
CRect ClientRectOf(HWND window, HWND in) {
  CRect r;
  ::GetWindowRect(window, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ScreenToClient(in, &tl);
  ::ScreenToClient(in, &br);
  return CRect(tl.x, tl.y, br.x, br.y);
}

TEST_F(FSDialogTest, TheDialogBecomesAFullScreenWithTitleAndKeyBars) {
  TestDialog dialog;
  dialog.SetTitle(u"Check shot");
  driver.Then([&](DialogDriver& d) {
    HWND w = d.Dialog();
    // `WS_CAPTION` is two bits, `WS_BORDER` and `WS_DLGFRAME`. The layout's style 0x80C80000 has
    // both, so getting only `WS_BORDER` back shows that the dialog took the other one away.
    EXPECT_EQ(::GetWindowLong(w, GWL_STYLE) & WS_CAPTION, LONG{WS_BORDER});  // a thin border, no caption
    CRect window;
    ::GetWindowRect(w, &window);
    EXPECT_EQ(window.Size(), CSize(320, 240));
    CRect client;
    ::GetClientRect(w, &client);
    HWND title = d.Control(kTitleBarId);
    HWND keys = d.Control(kKeyBarId);
    ASSERT_TRUE(title && keys);
    EXPECT_EQ(ClientRectOf(title, w), CRect(0, 0, client.right, 26));
    EXPECT_EQ(ClientRectOf(keys, w), CRect(0, client.bottom - 26, client.right, client.bottom));
    EXPECT_EQ(ClientRectOf(d.Control(kName), w).top, 10 + 26);  // moved below the title
    EXPECT_EQ(static_cast<CFSDefaultTitleBar*>(dialog.GetTitleBar())->m_titleItem.GetText(), CString(u"Check shot"));
    // Handles are compared, so the label has to use the shared font itself and not an equal copy.
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessage(d.Control(kLabel), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, AppFont(3)->GetSafeHandle());
    CRect content;
    dialog.GetContentRect(&content);
    EXPECT_EQ(content, CRect(0, 26, client.right, client.bottom - 26));
    // The height is measured from the top of the client area, title bar included. It equals the
    // bottom edge of the content rectangle, not the distance between its two edges.
    EXPECT_EQ(dialog.GetContentHeight(), client.bottom - 26);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(FSDialogTest, EnterAndEscPressTheSoftKeysAndF1OpensHelp) {
  struct Case {
    UINT key;
    bool help;
    INT_PTR result;
    int helpPages;
  } cases[] = {
      {VK_RETURN, false, IDOK, 0},
      {VK_ESCAPE, false, IDCANCEL, 0},
      {VK_F1, true, 77, 1},  // help opens; the step then ends the dialog
      {VK_F1, false, 77, 0},  // no help file: F1 does nothing
  };
  for (const Case& c : cases) {
    auto launcher = std::make_unique<RecordingHelpLauncher>();
    // Taken before the pointer is moved into the help system, which then owns the launcher. The
    // reference stays good until the previous launcher is put back.
    RecordingHelpLauncher& help = *launcher;
    auto previous = SetHelpLauncher(std::move(launcher));
    TestDialog dialog;
    if (c.help) dialog.SetHelp(u"Measure.htm", u"shots");
    DialogDriver local;  // a script per case
    local.Then([&](DialogDriver& d) { d.Press(c.key); });
    // Enter and Esc have to end the dialog by themselves. F1 leaves it open, so those cases need a
    // further step.
    if (c.result == 77) local.Then(End);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.key;
    EXPECT_TRUE(local.errors().empty()) << c.key;
    EXPECT_EQ(static_cast<int>(help.opened.size()), c.helpPages) << c.key;
    if (c.helpPages) {
      EXPECT_THAT(help.opened[0], ::testing::EndsWith("/Help/Measure.htm#shots"));
    }
    // Comes after the checks on `help`, because putting the old launcher back releases the one
    // `help` refers to.
    SetHelpLauncher(std::move(previous));
  }
}

TEST_F(FSDialogTest, WithoutTheKeyBarFlagEnterAndEscDoNothing) {
  TestDialog dialog;
  // Set before the window is created, so the dialog comes up without the bar. Reaching the final
  // step with 77 shows that neither key closed it.
  dialog.m_keyBarFlag = 0;
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(d.Control(kKeyBarId), nullptr);
    d.Press(VK_RETURN);
  })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then(End);
  EXPECT_EQ(RunDialog(dialog), 77);
}

TEST_F(FSDialogTest, EnterInAnEditThatWantsReturnBreaksTheLine) {
  TestDialog dialog;
  driver.Then([&](DialogDriver& d) {
          // The style of this edit includes `ES_MULTILINE` and `ES_WANTRETURN` (0x1004 together),
          // which is what keeps Enter from reaching the OK soft key.
          d.Focus(kNotes);
          d.Type(u"one");
          d.Press(VK_RETURN);
          d.Type(u"two");
        })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Text(kNotes), CString(u"one\r\ntwo"));
        End(d);
      });
  EXPECT_EQ(RunDialog(dialog), 77);
}

TEST_F(FSDialogTest, ADialogWithoutTitleBarKeepsItsControlsInPlace) {
  TestDialog dialog;
  dialog.SetTitleBar(nullptr);
  // Setting a title must be harmless when there is no bar to show it. The name field then stays at
  // its layout position 10, where a title bar would have moved it to 36.
  dialog.SetTitle(u"Untitled");
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(d.Control(kTitleBarId), nullptr);
    EXPECT_EQ(ClientRectOf(d.Control(kName), d.Dialog()).top, 10);
    End(d);
  });
  EXPECT_EQ(RunDialog(dialog), 77);
}

TEST_F(FSDialogTest, WizardPagesGetTheirSoftKeysFromTheirPlace) {
  // The soft keys follow from a page's place. The last page finishes and the others go on; the
  // first page cancels and the others go back. A single page is first and last at once, so it
  // finishes and cancels.
  struct Case {
    int pages;
    int page;
    const char16_t* okText;
    UINT okCommand;
    UINT cancelText;
    UINT cancelCommand;
  } cases[] = {
      {1, 0, nullptr, kCmdFinish, 12005, IDCANCEL},  // nullptr: text 5035
      {3, 0, u"Next", kCmdNext, 12005, IDCANCEL},
      {3, 1, u"Next", kCmdNext, 5032, kCmdBack},
      {3, 2, u"Finish", kCmdFinish, 5032, kCmdBack},
  };
  for (const Case& c : cases) {
    RecordingWizard wizard;
    std::vector<std::unique_ptr<TestDialog>> pages;
    // All pages join before one is shown, because its keys depend on how many there are. Index 1
    // of 3 has a neighbour on both sides and so gets Next and Back.
    for (int i = 0; i < c.pages; ++i) {
      pages.push_back(std::make_unique<TestDialog>());
      wizard.AddPage(pages.back().get());
    }
    TestDialog& page = *pages[c.page];
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
           CKeyBar& keys = *page.GetKeyBar();
           EXPECT_EQ(keys.m_okKey.m_text, c.okText ? CString(c.okText) : LoadResString(5035)) << c.pages << c.page;
           EXPECT_TRUE(keys.m_okKey.m_textFirst);
           EXPECT_EQ(keys.m_okKey.m_commandId, c.okCommand);
           EXPECT_EQ(keys.m_cancelKey.m_text, LoadResString(c.cancelText));
           EXPECT_FALSE(keys.m_cancelKey.m_textFirst);
           EXPECT_EQ(keys.m_cancelKey.m_commandId, c.cancelCommand);
           d.Press(VK_RETURN);
           d.Press(VK_ESCAPE);
         })
        .Then(End);
    EXPECT_EQ(page.DoModal(), 77);  // a page's OK and Cancel are the wizard's
    EXPECT_TRUE(local.errors().empty());
    // `RecordingWizard` has no override for Next, so that command leaves no entry. Three pages at
    // index 0 give only "cancel", at index 2 "finish" then "back", and a single page gives
    // "finish" then "cancel".
    std::vector<std::string> expected;
    if (c.okCommand == kCmdFinish) expected.push_back("finish");
    expected.push_back(c.cancelCommand == kCmdBack ? "back" : "cancel");
    EXPECT_EQ(wizard.calls, expected) << c.pages << c.page;
  }
}

TEST_F(FSDialogTest, CtrlSStepsTheSimulatedSolutionOrMeasuresWithATotalStation) {
  TestDialog dialog;
  std::vector<int> levels;
  auto pressCtrlS = [&](DialogDriver& d) { Ctrl(d, 'S'); };
  // Runs as the step after the key press, when the dialog has already changed the level.
  auto note = [&](DialogDriver& d) {
    ReleaseCtrl(d);
    levels.push_back(hooks.level);
  };
  hooks.level = 0;
  driver.Then(pressCtrlS).Then(note).Then(pressCtrlS).Then(note).Then(pressCtrlS).Then(note);
  driver.Then([&](DialogDriver& d) {
          // Switched on while the dialog is open, so the connection has to be looked up at the key
          // press and not remembered from the opening.
          hooks.hasTs = true;
          Ctrl(d, 'S');
        })
      .Then([&](DialogDriver& d) {
        ReleaseCtrl(d);
        d.Press('S');  // without Ctrl: nothing
      })
      .Then(End);
  EXPECT_EQ(RunDialog(dialog), 77);
  // Starting at 0, three presses give 1, 2 and back to 0. The fourth press measures instead and
  // leaves the level alone, and the plain S adds no second measurement.
  EXPECT_THAT(levels, ElementsAre(1, 2, 0));
  EXPECT_EQ(hooks.measurements, 1);
  EXPECT_EQ(hooks.level, 0);
}

TEST_F(FSDialogTest, CtrlPTogglesTheSimulatedPrecisionsAndCtrlKStopsTheSimulation) {
  SimulationServices services;
  DocumentServices* before = SetDocumentServices(&services);
  TestDialog dialog;
  std::vector<std::pair<double, double>> seen;
  auto note = [&](DialogDriver& d) {
    ReleaseCtrl(d);
    seen.emplace_back(hooks.horizontal, hooks.vertical);
  };
  driver.Then([](DialogDriver& d) { Ctrl(d, 'P'); }).Then(note);
  driver.Then([](DialogDriver& d) { Ctrl(d, 'P'); }).Then(note);
  driver.Then([](DialogDriver& d) { Ctrl(d, 'K'); }).Then(ReleaseCtrl);
  driver.Then([&](DialogDriver& d) {
          // Control K with no simulation running must not stop anything, so the count stays at the
          // 1 from the press before.
          services.running = false;
          Ctrl(d, 'K');
        })
      .Then([](DialogDriver& d) { Ctrl(d, 'T'); })
      .Then([](DialogDriver& d) {
        ReleaseCtrl(d);
        End(d);
      });
  EXPECT_EQ(RunDialog(dialog), 77);
  // Restored before `services`, a local object, goes out of scope.
  SetDocumentServices(before);
  // The hooks start at 0.0. The first press sets the fine pair 0.008 and 0.015, the second the
  // coarse pair of 100.0.
  EXPECT_THAT(seen, ElementsAre(std::make_pair(0.008, 0.015), std::make_pair(100.0, 100.0)));
  EXPECT_EQ(services.stops, 1);
}

TEST_F(FSDialogTest, TotalStationEventTwelvePressesOkOnlyForItsOwnWindow) {
  TestDialog dialog;
  HWND other = nullptr;
  driver.Then([&](DialogDriver& d) {
          other = d.Control(kName);
          // The last argument carries the target window as an integer. The right event for another
          // window and the wrong event for this one must both leave the dialog open, or the next
          // step could not send the pair that closes it.
          hooks.FireTsEvent(nullptr, 12, reinterpret_cast<std::intptr_t>(other));
          hooks.FireTsEvent(nullptr, 11, reinterpret_cast<std::intptr_t>(d.Dialog()));
        })
      .Then([&](DialogDriver& d) { hooks.FireTsEvent(nullptr, 12, reinterpret_cast<std::intptr_t>(d.Dialog())); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  dialog.DestroyWindow();
  hooks.FireTsEvent(nullptr, 12, 0);  // the destroyed dialog has left the handler list
}

TEST_F(FSDialogTest, RefusedDataEndsTheDialogOrKeepsItOpen) {
  TestDialog refusing;
  refusing.loads = false;
  EXPECT_EQ(RunDialog(refusing), IDCANCEL);  // ended before it showed

  TestDialog failing;
  failing.saves = false;
  // The first Enter meets a refused save and the dialog stays. The step then allows saving, so the
  // same key now ends it with `IDOK`.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); }).Then([&](DialogDriver& d) {
    EXPECT_TRUE(::IsWindowVisible(d.Dialog()));
    failing.saves = true;
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(failing), IDOK);
}

TEST_F(FSDialogTest, QuietSavesAnswerTheFlagsToTheFieldRoutines) {
  TestDialog dialog;
  driver.Then([&](DialogDriver& d) {
    // Opening the dialog already ran an exchange to load the fields. Without clearing, its answers
    // would stand before those of the three saves.
    dialog.quietSeen.clear();
    dialog.reformatSeen.clear();
    EXPECT_TRUE(dialog.SaveDataQuietly(false));
    EXPECT_TRUE(dialog.SaveDataQuietly(true));
    dialog.SaveData();
    EXPECT_EQ(::SendMessage(d.Control(kName), kMsgQuietValidation, 0, 0), 0);  // not a dialog of ours
    EXPECT_EQ(::SendMessage(d.Dialog(), 0x501, 0, 0), 0);
    End(d);
  });
  EXPECT_EQ(RunDialog(dialog), 77);
  EXPECT_THAT(dialog.quietSeen, ElementsAre(1, 1, 0));
  // The quiet saves pass their argument through, 0 for false and 1 for true, while the ordinary
  // save reformats without being asked.
  EXPECT_THAT(dialog.reformatSeen, ElementsAre(0, 1, 1));
}

TEST_F(FSDialogTest, FlashClientInvertsForAHundredMillisecondsThenRedraws) {
  TestDialog dialog;
  // Modeless, because the test calls `FlashClient` itself on this thread and needs no message loop
  // around it.
  ASSERT_TRUE(dialog.CreateModeless(kLayout));
  PumpPending();
  CRect client;
  dialog.GetClientRect(&client);
  // A point on bare background. With the 26 pixel title bar the label, the lowest control, ends at
  // 90 + 16 + 26 = 132, and the key bar begins well below 150.
  POINT probe{200, 150};
  dialog.ClientToScreen(&probe);
  ASSERT_EQ(GetScreenPixel(probe.x, probe.y), RGB(255, 255, 255));
  // The clock must stand still while the UI thread waits, so that the second thread alone decides
  // how long the inverted picture lasts.
  clock.SetAdvanceOnUiThreadWaits(false);
  std::atomic<COLORREF> inverted{0}, redrawn{0};
  // `FlashClient` blocks this thread in its waits, so another thread has to look at the screen and
  // move the clock.
  std::thread mover([&] {
    EXPECT_TRUE(TestClock::WaitForBlockedThreads(1));
    inverted = GetScreenPixel(probe.x, probe.y);
    clock.Advance(100);
    // The redraw comes before the second wait: wait for it in real time, then for the wait.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The time limit turns a redraw that never comes into a failed colour check instead of an
    // endless loop.
    while (GetScreenPixel(probe.x, probe.y) != RGB(255, 255, 255) && std::chrono::steady_clock::now() < guard)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    redrawn = GetScreenPixel(probe.x, probe.y);
    EXPECT_TRUE(TestClock::WaitForBlockedThreads(1));
    // Lets the second wait end, so `FlashClient` can return and the thread can be joined.
    clock.Advance(50);
  });
  dialog.FlashClient();
  mover.join();
  EXPECT_EQ(inverted.load(), RGB(0, 0, 0));
  EXPECT_EQ(redrawn.load(), RGB(255, 255, 255));
}

TEST_F(FSDialogTest, BaseDialogScreenshot) {
  SetTestFontMode(false);  // the picture is for people: the program's faces (the fixture restores the mode)
  TestDialog dialog;
  dialog.SetTitle(u"Base dialog");
  driver.Then([&](DialogDriver& d) {
    ::SetWindowText(d.Control(kName), u"PT1");
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "base-dialog.png";
    EXPECT_TRUE(d.Screenshot(path));
    // Title bar in the caption colour, key bar white with its frame around the status item.
    EXPECT_EQ(GetScreenPixel(300, 8), ::GetSysColor(COLOR_ACTIVECAPTION));
    CFSHardwareStatusItem* status = dialog.GetKeyBar()->ShownStatusItem();
    ASSERT_NE(status, nullptr);
    // The item's rectangle is in key bar coordinates, and the pixel is read in screen coordinates.
    // Five pixels below the top on the left edge is a point on the frame's upright line.
    POINT frame{status->m_rect.left, status->m_rect.top + 5};
    ::ClientToScreen(d.Control(kKeyBarId), &frame);
    EXPECT_EQ(GetScreenPixel(frame.x, frame.y), RGB(0, 0, 0));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

}  // namespace
}  // namespace marvek::ui::testing
