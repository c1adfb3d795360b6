// The key bar's GNSS status item over scripted states and solutions, its warning blinking on the
// test clock and its tap opening the receiver status dialog; the simple status dialog; the
// receiver status dialog against the receiver simulator, read again once a second; screenshots.

#include "app/gnss/GpsStatusItem.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/StatusDialogs.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::gnss::GnssSolution;

// The environment variable picks a folder to keep the pictures in; without it they go to the
// test's temporary folder.
std::filesystem::path ScreenshotPath(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

TEST(GnssSolution, EachSolutionTypeHasItsSolution) {
  struct Case {
    int type;
    GnssSolution solution;
  };
  // Several receiver types share one solution, and both none and unknown give kNone. The type is
  // printed on failure, since the loop would not otherwise tell which row broke.
  for (const Case c : {Case{kRtkSolutionFixed, GnssSolution::kFixed}, Case{kRtkSolutionNetworkFixed, GnssSolution::kFixed},
                       Case{kRtkSolutionKesto, GnssSolution::kFixed}, Case{kRtkSolutionFloat, GnssSolution::kFloat},
                       Case{kRtkSolutionNetworkFloat, GnssSolution::kFloat},
                       Case{kRtkSolutionArveloPhase, GnssSolution::kFloat}, Case{kRtkSolutionSbas, GnssSolution::kCode},
                       Case{kRtkSolutionCodeDifferential, GnssSolution::kCode},
                       Case{kRtkSolutionNmeaDifferential, GnssSolution::kCode},
                       Case{kRtkSolutionArveloCode, GnssSolution::kCode},
                       Case{kRtkSolutionAutonomous, GnssSolution::kAutonomous}, Case{kRtkSolutionNone, GnssSolution::kNone},
                       Case{kRtkSolutionUnknown, GnssSolution::kNone}}) {
    EXPECT_EQ(marvek::gnss::SolutionOfType(c.type), c.solution) << c.type;
  }
}

// The toolkit's hooks making the GNSS item for the key bar and recording the simple status.
class ItemHooks : public marvek::ui::InstrumentHooks {
 public:
  std::unique_ptr<CFSHardwareStatusItem> MakeGpsStatusItem() override { return std::make_unique<CFSGPSStatusItem>(); }
};

class StatusItemTest : public marvek::testing::DialogTest {
 protected:
  StatusItemTest() {
    // Waiting on the UI thread moves the test clock, so Pump can pass whole seconds without the
    // test really taking them.
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetGnssState();
    ResetAllSitesSettings();
    TheGpsPositionService().Reset();
    // The hooks object is a member of this fixture, so the destructor puts the previous pointer
    // back before the member is gone; otherwise the toolkit would keep a dangling pointer.
    m_previousHooks = marvek::ui::SetInstrumentHooks(&hooks);
    marvek::gnss::LoadGnssImages();
  }
  ~StatusItemTest() override {
    marvek::ui::SetInstrumentHooks(m_previousHooks);
    TheGpsPositionService().Reset();
    ResetAllSitesSettings();
    ResetGnssState();
  }
  // The simulated receiver at a solution level (0 fixed, 1 float, 2 autonomous), one reading taken.
  static void Simulate(int level) {
    SimulatedReceiver& simulation = TheGpsPositionService().Simulation();
    simulation.SetActive(true);
    // The level and position are set before Tick, because Tick takes the reading that the item
    // then shows.
    simulation.SetLevel(level);
    simulation.SetPosition(CLocation(100, 200, 10));
    TheGpsPositionService().Tick();
  }
  // Dispatches messages until the given time has passed on the tick count, and waits for the
  // remainder whenever the queue is empty.
  static void Pump(unsigned ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    // The signed difference keeps working when the 32-bit tick count wraps: with end at 0x100 and
    // the count at 0xFFFFFF00, the subtraction gives 0x200, so 512 ms are left. A plain end > now
    // would stop at once.
    while (static_cast<int>(end - GetTickCount()) > 0) {
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
      else
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - GetTickCount(), QS_ALLINPUT);
    }
  }

  ItemHooks hooks;

 private:
  marvek::ui::InstrumentHooks* m_previousHooks = nullptr;
};

TEST_F(StatusItemTest, TheItemShowsTheSolutionOfTheCurrentPositionWhileAReceiverIsConnected) {
  CFSGPSStatusItem item;
  EXPECT_FALSE(CFSGPSStatusItem::IsReceiverConnected());
  EXPECT_TRUE(item.ShownSolutionText().IsEmpty());  // the device mark and "?" instead
  struct Case {
    int level;
    const char* shown;
  };
  for (const Case c : {Case{0, "Fixed"}, Case{1, "Float"}, Case{2, "Auton."}}) {
    Simulate(c.level);
    EXPECT_EQ(item.ShownSolutionText().ToUtf8(), c.shown) << c.level;
  }
  // The receiver is still connected here but has no valid position, which shows as a dash; the
  // empty text above stands for no receiver at all.
  InvalidateCurrentPosition();
  EXPECT_EQ(item.ShownSolutionText().ToUtf8(), "-");
}

TEST_F(StatusItemTest, ThePositionWarningMakesTheSolutionBlinkEachSecond) {
  gAllSites.GPS.HorzAccuracy = 0.02;
  gAllSites.GPS.VertAccuracy = 0.03;
  ApplySolutionPrecision(0, false);
  Simulate(0);
  ASSERT_TRUE(StartGpsPositionService());
  CFSGPSStatusItem item;
  // The extra half second keeps the later readings, taken whole seconds apart, away from the full
  // seconds counted from the start of the service.
  Pump(1500);
  EXPECT_EQ(item.ShownSolutionText().ToUtf8(), "Fixed");
  // Only the horizontal value breaks its limit, 0.05 over 0.02; the vertical 0.015 stays under
  // 0.03. One of the two is enough to raise the warning.
  TheGpsPositionService().Simulation().SetPrecisions(0.05, 0.015);  // over the horizontal limit
  Pump(1000);
  ASSERT_TRUE(TheGpsPositionService().IsPositionWarningRaised());
  std::vector<std::string> shown;
  for (int second = 0; second < 4; ++second) {
    shown.push_back(item.ShownSolutionText().ToUtf8());
    Pump(1000);
  }
  // Readings a second apart must alternate. Whether the blink starts with the text or the blank is
  // left open, so the order is not checked, only that both occur.
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_EQ(shown[0], shown[2]);
  EXPECT_EQ(shown[1], shown[3]);
  EXPECT_THAT(shown, ::testing::Contains(""));
  EXPECT_THAT(shown, ::testing::Contains("Fixed"));
}

TEST_F(StatusItemTest, TheSimpleStatusShowsItsTextAboveTheKeyBarWithTheGnssItem) {
  Simulate(0);
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2819).ToUtf8(), "Battery: 80%");
    EXPECT_TRUE(d.Screenshot(ScreenshotPath("gnss-status-item.png")));
    d.Press(VK_RETURN);
  });
  CFSSimpleStatusDlg dialog;
  dialog.m_text = u"Battery: 80%";
  EXPECT_EQ(RunDialog(dialog), IDOK);
  CKeyBar* bar = dialog.GetKeyBar();
  ASSERT_NE(bar, nullptr);
  // The cast proves that the key bar's item came from ItemHooks. The bar can still be examined
  // because the dialog object outlives RunDialog.
  EXPECT_NE(dynamic_cast<CFSGPSStatusItem*>(bar->m_gpsStatus.get()), nullptr);
}

TEST_F(StatusItemTest, ATapLeftOfTheBatteryOpensTheReceiverStatus) {
  Simulate(1);
  CFSGPSStatusItem item;
  // The item stands alone without a key bar to lay it out, so its rectangle is given by hand; the
  // tap at (10, 10) falls inside it.
  item.m_rect = RECT{0, 0, 89, 24};
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_THAT(d.Text(2825).ToUtf8(), ::testing::StartsWith("Float"));
    d.Press(VK_ESCAPE);
  });
  POINT tap{10, 10};
  item.OnLButtonDown(&tap);
  EXPECT_TRUE(driver.finished());
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(StatusItemTest, TheReceiverStatusIsReadFromTheReceiverOnceASecond) {
  // The connection is made and ended in real time: the library waits for the receiver's answers.
  std::optional<PtyRover> rover(std::in_place);
  RTK_RECEIVERINFO info{};
  {
    // Real time holds only within this block. Afterwards the test clock is current again, which
    // lets the dialog's refresh be stepped to the millisecond.
    marvek::ScopedClock real(marvek::SystemClock());
    ASSERT_NO_FATAL_FAILURE(rover->Connect(7));
    ASSERT_EQ(rtkGetReceiverInfo(rover->receiver, &info), 1);
  }
  CFSReceiverStatusDlg dialog;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2821), CString(info.modelName));
    EXPECT_EQ(d.Text(2823), CString(info.firmware));
    // The first reading is made as the dialog opens, so the count is already 1 before any time has
    // passed.
    EXPECT_EQ(dialog.m_refreshCount, 1);
    EXPECT_TRUE(d.Screenshot(ScreenshotPath("receiver-status.png")));
    // Just short of a second nothing is read; the 1 ms below completes 1000 ms and gives the
    // second reading, and another full second the third. Pump is needed after each advance to let
    // the due timer run.
    clock.Advance(999);
    d.Pump();
    EXPECT_EQ(dialog.m_refreshCount, 1);
    clock.Advance(1);
    d.Pump();
    EXPECT_EQ(dialog.m_refreshCount, 2);
    clock.Advance(1000);
    d.Pump();
    EXPECT_EQ(dialog.m_refreshCount, 3);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  marvek::ScopedClock real(marvek::SystemClock());
  // The rover is held in an optional so that it can be ended here, under the real clock. Left to
  // the end of the scope it would go after the clock declared above it, and so disconnect on the
  // test clock.
  rover.reset();
}

}  // namespace
