// The instrument's start-up state as the program's main frame reads it, over the library's
// simulated instrument on a pseudo-terminal: an instrument started by the program (its start-up
// level dialog closed) and then knocked out of level brings message 5989, whose OK opens the level
// dialog and whose Cancel turns the compensator off. The test clock is moved by a thread of the
// test, so that the program's waits and the library's alike.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/program/ProgramServices.h"
#include "app/shell/frame/MainFrame.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsLevelDlg.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

using Driver = marvek::ui::DialogDriver;

constexpr unsigned kOutOfLevelQuestion = 5989;

class ProgramTsStartupTest : public tstest::SimulatedInstrumentDialogTest {
 protected:
  ProgramTsStartupTest() {
    TsStartup() = TsStartupProgress();
    gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup = false;
  }
  ~ProgramTsStartupTest() override {
    mover.Stop();
    CTsManager::Reset();
    TsStartup() = TsStartupProgress();
    SetInstrumentKind(0);  // the start made the instrument the field instrument
  }
  // The instrument of `scene` found on its port, as the detector finds it, and started by the
  // program (its start-up level dialog closed with OK).
  TSConnection* ConnectAndStart(const std::string& scene) {
    TSConnection* connection = Connect(scene);
    if (!connection) return nullptr;
    driver.Then([this](Driver& d) {
      levelDialogs += IsLevelDialog(d) ? 1 : 0;
      d.Press(VK_RETURN);
    });
    bool retry = false;
    EXPECT_TRUE(StartTsConnection(connection, retry));
    EXPECT_EQ(levelDialogs, 1) << "the start-up's level dialog";
    return connection;
  }
  static bool IsLevelDialog(Driver& d) {
    return dynamic_cast<CFSTSLevelDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
  }
  // Pumps the frame's messages until the out-of-level question was asked `count` times.
  bool PumpUntilAsked(std::size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      marvek::ui::PumpPending();
      if (Asked() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  std::size_t Asked() const {
    std::size_t asked = 0;
    for (const auto& message : app.messages()) asked += message.text == LoadResString(kOutOfLevelQuestion) ? 1 : 0;
    return asked;
  }
  // Pumps for a while of real time (the instrument's notifications arrive meanwhile).
  static void PumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      marvek::ui::PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  marvek::program::ProgramAssembly assembly;
  CFSMainFrame frame;
  int levelDialogs = 0;
};

TEST_F(ProgramTsStartupTest, KnockedOutOfLevelAfterItsStartTheInstrumentAsksForTheLevelDialog) {
  ASSERT_TRUE(frame.CreateFrame());
  TSConnection* connection = ConnectAndStart("profile 3\nlevellimit 0.001\n");
  ASSERT_NE(connection, nullptr);
  PumpFor(200);
  EXPECT_EQ(Asked(), 0u) << "level after the start";

  // Out of level: the question; OK opens the level dialog.
  app.Answer(IDOK);
  driver.Then([this](Driver& d) {
    levelDialogs += IsLevelDialog(d) ? 1 : 0;
    d.Press(VK_ESCAPE);
  });
  instrument->Simulator().SetTilt(0.003, 0.002);
  ASSERT_TRUE(PumpUntilAsked(1)) << "message 5989";
  PumpFor(200);
  EXPECT_EQ(levelDialogs, 2) << "OK opened the level dialog";
  EXPECT_EQ(instrument->Sent("SET,COMP,0"), 0);

  // Level again, then out of it once more: Cancel turns the compensator off.
  instrument->Simulator().SetTilt(0, 0);
  PumpFor(300);
  app.Answer(IDCANCEL);
  instrument->Simulator().SetTilt(0.003, 0.002);
  ASSERT_TRUE(PumpUntilAsked(2)) << "message 5989 again";
  PumpFor(300);
  EXPECT_EQ(levelDialogs, 2) << "Cancel opens no dialog";
  EXPECT_EQ(instrument->Sent("SET,COMP,0"), 1) << "the compensator off";
  EXPECT_TRUE(driver.errors().empty());
  frame.DestroyWindow();
}

}  // namespace
