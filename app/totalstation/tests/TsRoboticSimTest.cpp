// The robotic dialogs against the library's simulated instrument on a pseudo-terminal, on the test
// clock, which a thread of the test moves along (4 ms each real millisecond) so that the dialogs'
// waits and the library's wait alike: the target search locking a prism beside the pointing,
// turn-to turning the instrument, a newer instrument searched and turned as soon as it is
// connected, the search locking the prism nearest its window's centre, and the HA/VA collimation of an older instrument through both
// faces with its values stored.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/coordsys/services/TsFaceChange.h"
#include "app/totalstation/TsAdjustment.h"
#include "app/totalstation/TsControlPanel.h"
#include "app/totalstation/TsFaceSource.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsPointingDlgs.h"
#include "app/totalstation/TsResectionSetup.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsSearch.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using Driver = marvek::ui::DialogDriver;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

class RoboticSimTest : public tstest::SimulatedInstrumentDialogTest {
 protected:
  RoboticSimTest() { faceSource = marvek::coordsys::SetTsFaceInstrumentSource(&CurrentConnectionAsFaceInstrument); }
  ~RoboticSimTest() override {
    mover.Stop();
    marvek::coordsys::SetTsFaceInstrumentSource(faceSource);
  }
  long Sent(const std::string& command) const { return instrument->Sent(command); }
  // Until the library holds the angles that a newer instrument reports after its identification
  // (its reader thread takes them in a moment after the connection is made).
  static bool AnglesKnown(TSConnection& connection) {
    double ha = 0, va = 0;
    for (int i = 0; i < 500; ++i) {
      if (connection.MeasureAngles(ha, va)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  marvek::coordsys::TsFaceInstrumentSource faceSource = nullptr;
};

TEST_F(RoboticSimTest, TheSearchLocksAPrismBesideThePointing) {
  TSConnection* connection = Connect("profile 0\nprism 1 passive 3 40 0\n");
  ASSERT_NE(connection, nullptr);
  bool cancelled = true;
  EXPECT_TRUE(SearchAndLockTarget(cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_GT(Sent("SEARCH"), 0);
  EXPECT_TRUE(connection->IsServoOn());
  EXPECT_TRUE(connection->IsTargetLocked());
  EXPECT_FALSE(IsTsSearchRunning());
}

TEST_F(RoboticSimTest, TurnToTurnsTheInstrumentToTheAngles) {
  TSConnection* connection = Connect("profile 0\n");
  ASSERT_NE(connection, nullptr);
  CFSTsTurnToDlg dialog;
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1106), u"30");
    ::SetWindowText(d.Control(1107), u"80");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(dialog.m_resultHA, 30 * kDeg, 1e-4);
  EXPECT_NEAR(dialog.m_resultVA, 80 * kDeg, 1e-4);
  double ha = 0, va = 0;
  ASSERT_TRUE(connection->MeasureAngles(ha, va));
  EXPECT_NEAR(ha, 30 * kDeg, 1e-4);
}

TEST_F(RoboticSimTest, AnOlderInstrumentsCollimationThroughBothFaces) {
  TSConnection* connection = Connect("profile 0\ncollimation 0.0001 -0.0002 0 0 0\n");
  ASSERT_NE(connection, nullptr);
  CFSHAVACollimationWizard wizard;
  for (int i = 0; i < 1 + 3 + 1 + 3; ++i) driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  driver.Then([&](Driver& d) {
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.m_results);
    EXPECT_FALSE(wizard.m_state.error) << wizard.m_state.errorText.ToUtf8();
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(wizard), IDOK);
  EXPECT_TRUE(wizard.m_state.face1) << "turned back to face 1";
  EXPECT_EQ(Sent("FLIP"), 2);
  double ha = 0, va = 0;
  ASSERT_TRUE(connection->MeasureAngles(ha, va));
  EXPECT_LT(va, 3.14159265358979323846) << "in face 1";
}

// A newer robotic instrument just connected, no prism locked: it knows its angles from the first,
// so the search starts at once and turn-to on a fresh control panel turns it.
TEST_F(RoboticSimTest, AFreshlyConnectedNewerInstrumentIsSearchedAndTurned) {
  TSConnection* connection = Connect("profile 3\nprism 1 passive 3 40 0\n");
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(AnglesKnown(*connection));
  bool cancelled = true;
  EXPECT_TRUE(SearchAndLockTarget(cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_GT(Sent("SEARCH"), 0);
  EXPECT_TRUE(connection->IsTargetLocked());
  EXPECT_TRUE(app.messages().empty());

  CFSTSControlPanelDlg panel;
  driver.Then([&](Driver&) { panel.OnPanelCommand(1028); });
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1106), u"30");
    ::SetWindowText(d.Control(1107), u"80");
    d.Press(VK_RETURN);
  });
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  RunDialog(panel);
  double ha = 0, va = 0;
  ASSERT_TRUE(connection->MeasureAngles(ha, va));
  EXPECT_NEAR(ha, 30 * kDeg, 1e-4);
  EXPECT_NEAR(va, 80 * kDeg, 1e-4);
}

// Two prisms in the search window: the control point far off on the line of sight and a stake
// 20 m off at 14 degrees beside it. The search locks the one it is turned to, as an instrument's
// search does, not the nearer.
TEST_F(RoboticSimTest, TheSearchLocksThePrismNearestTheWindowsCentre) {
  TSConnection* connection = Connect("profile 3\nprism 1 passive 0 80 0\nprism 1 passive 5 20 0\n");
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(AnglesKnown(*connection));
  bool cancelled = true;
  ASSERT_TRUE(SearchAndLockTarget(cancelled));
  EXPECT_TRUE(connection->IsTargetLocked());
  double ha = 0, va = 0;
  ASSERT_TRUE(connection->MeasureAngles(ha, va));
  EXPECT_NEAR(ha, 0, 1e-6) << "locked on the control point straight ahead, not on the stake at 14 degrees";
}

// The demo site's total station over CP1 (scripts/demo_site.py writes its scene: north on the
// instrument's zero, prisms on poles on the other control points and the stake-out points), set up
// by resection on CP2, CP3 and CP4 as soon as it is connected: the operator aims roughly (a few
// degrees off) and the search locks each control point, CP3 among them beside the nearer stake
// S3; the station comes out where CP1 is.
TEST_F(RoboticSimTest, TheDemosStationIsSetUpByResectionOnThreeSearchedControlPoints) {
  const std::filesystem::path scene = marvek::testing::TempDir() / "demo-station.txt";
  const std::string script = "import sys; sys.path.insert(0, '" + (marvek::testing::SourceDir() / "scripts").string() +
                             "'); import demo_site; demo_site.station_scene('" + scene.string() + "')";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()), 0);
  TSConnection* connection = Connect(marvek::testing::ReadFile(scene));
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(AnglesKnown(*connection));

  struct Control {
    const char16_t* name;
    double x, y, z;
  };
  // The demo's control points; the station stands on CP1 (1000, 5000, 100), 1.55 m high, the
  // poles 1.8 m.
  const Control controls[] = {{u"CP2", 1120, 5000, 101.25}, {u"CP3", 1120, 5090, 102.1}, {u"CP4", 1000, 5090, 100.8}};
  CFSTsResectionSetupWizard wizard(false, true);
  wizard.m_targetHeight = 1.8;
  wizard.m_instrumentHeight = 1.55;
  wizard.Helper()->SetInstrumentHeight(1.55);
  CPointRecord points[3];
  for (int i = 0; i < 3; ++i) {
    const Control& c = controls[i];
    SCOPED_TRACE(CString(c.name).ToUtf8());
    points[i].SetPosition(c.x, c.y, c.z);
    points[i].SetPointName(c.name);
    // Aimed by eye, 4 degrees to the right of the point and level.
    const double azimuth = std::atan2(c.x - 1000, c.y - 5000);
    ASSERT_TRUE(TurnTsToAngles(azimuth + 4 * kDeg, 90 * kDeg));
    bool cancelled = true;
    ASSERT_TRUE(SearchAndLockTarget(cancelled));
    double ha = 0, va = 0;
    ASSERT_TRUE(connection->MeasureAngles(ha, va));
    EXPECT_NEAR(ha, azimuth, 0.2 * kDeg) << "locked on the control point, not a stake beside it";
    wizard.m_controlPage.SetSelectedPoint(&points[i]);
    ASSERT_TRUE(wizard.m_controlPage.SaveData());
    ASSERT_GE(wizard.m_measurePage.GetNextPageId(), 0);
  }
  CLocation station;
  wizard.Helper()->GetStation(station);
  ASSERT_TRUE(station.IsValid());
  EXPECT_NEAR(station.x, 1000, 0.005);
  EXPECT_NEAR(station.y, 5000, 0.005);
  EXPECT_TRUE(app.messages().empty()) << (app.messages().empty() ? std::string() : app.messages()[0].text.ToUtf8());
}

}  // namespace
