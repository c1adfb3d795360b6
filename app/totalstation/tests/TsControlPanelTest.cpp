// The robotic control panel against a recording robotic instrument: its layout, the enabled rules,
// the switching commands, the EDM mode and its stream, Enter's shot, the stream around the
// sub-dialogs, and no connection.

#include "app/totalstation/TsControlPanel.h"

#include <gmock/gmock.h>

#include "app/gnss/MeasuringMethods.h"
#include "app/totalstation/tests/TsRoboticTestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

TEST(TsControlPanelLayout, FourButtonsARowFromTheClientSize) {
  struct Case {
    int index;
    CRect rect;
  };
  const Case cases[] = {{0, CRect(1, 1, 83, 58)},   {3, CRect(241, 1, 323, 58)}, {4, CRect(1, 58, 83, 115)},
                        {5, CRect(81, 58, 163, 115)}, {8, CRect(1, 115, 83, 172)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(CFSTSControlPanelDlg::ButtonRect(c.index, 80, 57), c.rect);
  }
}

class ControlPanelTest : public tstest::RoboticDialogTest {
 protected:
  ControlPanelTest() { ResetMeasuringMethods(); }
  ~ControlPanelTest() override { ResetMeasuringMethods(); }
  // Runs the panel; `step` acts on it once it shows.
  void WithPanel(const std::function<void(CFSTSControlPanelDlg&, Driver&)>& step) {
    {
      CFSTSControlPanelDlg panel;
      EXPECT_TRUE(IsControlPanelOpen());
      driver.Then([&](Driver& d) {
        step(panel, d);
        d.Press(VK_ESCAPE);
      });
      RunDialog(panel);
    }
    EXPECT_FALSE(IsControlPanelOpen());
  }
};

TEST_F(ControlPanelTest, EnabledRulesAsATable) {
  struct Case {
    const char* name;
    bool dr, servoCapable, servoOn;
    unsigned disabled;
    bool drEnabled, laserEnabled, servoEnabled, searchEnabled;
  };
  const Case cases[] = {
      {"everything", true, true, false, 0, true, true, true, true},
      {"no DR capability", false, true, false, 0, false, false, true, true},
      {"servo on", true, true, true, 0, true, false, true, true},
      {"no servo", true, false, false, 0, true, true, false, false},
      {"search listed", true, true, false, 1030, true, true, true, false},
      {"DR listed", true, true, false, 1024, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    ConnectRobotic(0);
    robotic->capabilities[4] = c.dr;
    robotic->capabilities[3] = c.servoCapable;
    robotic->TSDebugConnection::SetServoMode(c.servoOn);
    if (c.disabled) DisableControlPanelCommand(c.disabled);
    EXPECT_EQ(CFSTSControlPanelDlg::IsCommandEnabled(1024, *robotic), c.drEnabled);
    EXPECT_EQ(CFSTSControlPanelDlg::IsCommandEnabled(1025, *robotic), c.laserEnabled);
    EXPECT_EQ(CFSTSControlPanelDlg::IsCommandEnabled(1029, *robotic), c.servoEnabled);
    EXPECT_EQ(CFSTSControlPanelDlg::IsCommandEnabled(1030, *robotic), c.searchEnabled);
  }
}

TEST_F(ControlPanelTest, LayoutAndADisabledButtonOnlySounds) {
  ConnectRobotic(0);
  robotic->capabilities[4] = false;
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    RECT client{};
    panel.GetClientRect(&client);
    EXPECT_EQ(CFSTSControlPanelDlg::s_buttonWidth, client.right / 4);
    RECT r{};
    panel.m_buttons[8].GetWindowRect(&r);
    panel.ScreenToClient(&r);
    const int top = panel.GetTitleBar()->m_height;
    EXPECT_EQ(CRect(r), CFSTSControlPanelDlg::ButtonRect(8, CFSTSControlPanelDlg::s_buttonWidth,
                                                                CFSTSControlPanelDlg::s_buttonHeight) + CPoint(0, top));
    EXPECT_FALSE(panel.ButtonOf(1024)->m_enabled);
    robotic->commands.clear();
    panel.OnPanelCommand(1024);
    panel.OnPanelCommand(1025);
    EXPECT_TRUE(robotic->Logged("dr").empty());
    EXPECT_TRUE(robotic->Logged("laser").empty());
  });
  EXPECT_EQ(app.sounds(), (std::vector<int>{0, 0}));
}

// The search stays free with the servo on: that is when a lost lock is searched for.
TEST_F(ControlPanelTest, TheServoOnDisablesTheLaserUntilItGoesOffButNotTheSearch) {
  ConnectRobotic(0);
  robotic->TSDebugConnection::SetServoMode(true);
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    EXPECT_FALSE(panel.ButtonOf(1025)->m_enabled);
    EXPECT_TRUE(panel.ButtonOf(1030)->m_enabled);
    EXPECT_EQ(panel.ButtonOf(1029)->m_state, 1);
    panel.OnPanelCommand(1029);
    EXPECT_FALSE(robotic->IsServoOn());
    EXPECT_TRUE(panel.ButtonOf(1025)->m_enabled);
    EXPECT_TRUE(panel.ButtonOf(1030)->m_enabled);
    EXPECT_EQ(panel.ButtonOf(1029)->m_state, 0);
  });
}

TEST_F(ControlPanelTest, DrWithCapabilitySevenTakesTheLaserAlongAndKeepsItOn) {
  ConnectRobotic(3);
  robotic->capabilities[7] = true;
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    panel.OnPanelCommand(1024);
    EXPECT_TRUE(robotic->GetDRMode());
    EXPECT_TRUE(robotic->GetLaserPointerState()) << "switched along";
    EXPECT_EQ(panel.ButtonOf(1024)->m_state, 1);
    app.Clear();
    panel.OnPanelCommand(1025);
    EXPECT_TRUE(robotic->GetLaserPointerState()) << "the laser stays on in DR mode";
    EXPECT_EQ(app.sounds(), (std::vector<int>{0}));
    panel.OnPanelCommand(1024);
    EXPECT_FALSE(robotic->GetDRMode());
    EXPECT_FALSE(robotic->GetLaserPointerState());
  });
}

TEST_F(ControlPanelTest, VistrelCyclesWithItsLabelColours) {
  ConnectRobotic(0);
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    auto& button = *panel.ButtonOf(1026);
    std::vector<std::pair<int, COLORREF>> seen;
    for (int i = 0; i < 4; ++i) {
      seen.emplace_back(robotic->GetVistrelMode(), button.m_labels[static_cast<std::size_t>(button.m_state)].colour);
      panel.OnPanelCommand(1026);
    }
    EXPECT_THAT(seen, ElementsAre(std::pair<int, COLORREF>(0, RGB(0, 0, 0)), std::pair<int, COLORREF>(1, RGB(255, 0, 0)),
                                  std::pair<int, COLORREF>(2, RGB(0, 160, 0)), std::pair<int, COLORREF>(0, RGB(0, 0, 0))));
  });
}

TEST_F(ControlPanelTest, TheEdmModeSwitchesItsStreamAndAFailedStartKeepsTheOldMode) {
  ConnectRobotic(0);
  CTsManager::SetManualShotEdmMode(0);
  SetMeasurementMode(6);
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    EXPECT_EQ(robotic->Logged("angle stream").size(), 1u) << "started in the manual-shot mode";
    panel.OnPanelCommand(1031);
    EXPECT_EQ(CTsManager::ManualShotEdmMode(), 1);
    EXPECT_EQ(gAllSites.TotalStation.StandingShotEdmMode, 1);
    EXPECT_EQ(robotic->Logged("tracking stream").size(), 1u);
    robotic->streamsStart = false;
    panel.OnPanelCommand(1031);
    EXPECT_EQ(CTsManager::ManualShotEdmMode(), 1) << "the old mode back";
    EXPECT_EQ(panel.ButtonOf(1031)->m_state, 1);
    robotic->streamsStart = true;
  });
  EXPECT_THAT(robotic->Logged("edm"), ElementsAre("edm 0", "edm 0")) << "mode 0 while open, then the saved one";
}

TEST_F(ControlPanelTest, EnterMeasuresAsStandingInTheAveragingMethod) {
  ConnectRobotic(0);
  SetMeasurementMode(7);
  int methodAtShot = -1;
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    // The shot fails (the instrument sends none); the method during it is what matters.
    robotic->shotHook = [&] { methodAtShot = MeasurementMode(); };
    panel.OnOK();
  });
  EXPECT_EQ(methodAtShot, 6);
  EXPECT_EQ(MeasurementMode(), 7);
}

TEST_F(ControlPanelTest, TheStreamStopsAroundASubDialogAndNoConnectionIsRefused) {
  ConnectRobotic(0);
  WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) {
    tstest::ControlledOperation* first = robotic->last;
    driver.Then([&](Driver& d) {
      EXPECT_TRUE(first->cancelled) << "stopped while the joystick shows";
      d.Press(VK_ESCAPE);
    });
    panel.OnPanelCommand(1032);
    EXPECT_NE(robotic->last, first);
    EXPECT_FALSE(robotic->last->cancelled) << "started again";
    CTsManager::Reset();
    panel.OnPanelCommand(1029);
  });
  EXPECT_THAT(Texts(), ElementsAre(Text(5870)));
}

// Turn-to reads the angles first; when the instrument gives none the operator reads why.
TEST_F(ControlPanelTest, ATurnToWithoutAnglesSaysWhy) {
  struct Case {
    const char* name;
    const char16_t* reason;
    CString shown;
  };
  const Case cases[] = {
      {"with the instrument's reason", u"The instrument is busy.", CString(u"The instrument is busy.")},
      {"without one", u"", Text(5974)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    app.Clear();
    ConnectRobotic(0);
    robotic->anglesReadable = false;
    robotic->errorText = c.reason;
    WithPanel([&](CFSTSControlPanelDlg& panel, Driver&) { panel.OnPanelCommand(1028); });
    EXPECT_THAT(Texts(), ElementsAre(c.shown));
  }
}

}  // namespace
