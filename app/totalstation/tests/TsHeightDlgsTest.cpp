// Target and instrument heights, headless: the slope-height conversion, the height dialogs of the
// measuring methods (the site's value else the installation's, the current slot's target height,
// the slope form of target type 14 and an untouched stored height kept, the limits), the
// instrument height's kind and the station elevation.

#include "app/totalstation/TsHeightDlgs.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/values/NumberText.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// The expected slopes follow slope² = (vertical - 0.158)² + 0.091². For 1.5 that is 1.342² +
// 0.008281, and for 0.158 the first term vanishes and leaves 0.091. For 0.316 it is 0.158² +
// 0.091² = 0.033245, whose root is about 0.1823.
TEST(TsSlopeHeight, ConversionBothWays) {
  struct Case {
    double vertical, slope;
  };
  const double smallest = std::sqrt(0.033245);
  for (const Case& c : {Case{0.316, smallest}, Case{1.5, std::sqrt(1.342 * 1.342 + 0.008281)},
                        Case{0.158, 0.091}}) {
    SCOPED_TRACE(c.vertical);
    EXPECT_NEAR(VerticalToSlopeHeight(c.vertical), c.slope, 1e-12);
    EXPECT_NEAR(SlopeToVerticalHeight(c.slope), c.vertical, 1e-12);
  }
  // The formula squares the distance from 0.158, so 0 and 0.316 give the same slope. The way back
  // yields the larger of the two, which is why the dialogs need a rule of their own for a stored
  // zero.
  EXPECT_NEAR(VerticalToSlopeHeight(0), smallest, 1e-12) << "a zero vertical height: the smallest slope";
  EXPECT_NEAR(SlopeToVerticalHeight(smallest), 0.316, 1e-12) << "which does not invert to 0";
}

// The settings hooks' current height slot and the target height handed to the manager.
class SlotHooks : public marvek::settings::SettingsHooks {
 public:
  int CurrentHeightSlot() override { return slot; }
  // Records the height instead of passing it on, so a test can count how often a dialog handed one
  // over.
  void SetTargetHeight(double metres) override { targetHeights.push_back(metres); }
  // The default is neither of the slots that the tests choose.
  int slot = -1;
  std::vector<double> targetHeights;
};

class HeightDlgsTest : public tstest::SettingsDialogTest {
 protected:
  // The base constructor has already reset the settings when the hooks are installed. The
  // destructor puts the previous ones back before the member `hooks` is destroyed.
  HeightDlgsTest() { previousHooks = marvek::settings::SetSettingsHooks(&hooks); }
  ~HeightDlgsTest() override { marvek::settings::SetSettingsHooks(previousHooks); }
  // Types `text` into the height field and presses OK (Esc when refused).
  INT_PTR TypeHeight(CDialog& dialog, int control, const char16_t* text, bool refused) {
    // Captures by value, since the step runs later, inside RunDialog.
    driver.Then([=](Driver& d) {
      // A null text leaves the field alone, which differs from typing the shown value again: the
      // dialogs keep a stored height whose field was not edited.
      if (text) ::SetWindowText(d.Control(control), text);
      d.Press(VK_RETURN);
    });
    // A refused height leaves the dialog open, so a second step has to close it; otherwise
    // RunDialog would not return.
    if (refused) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    return RunDialog(dialog);
  }
  SlotHooks hooks;
  marvek::settings::SettingsHooks* previousHooks = nullptr;
};

TEST_F(HeightDlgsTest, TheSitesHeightElseTheInstallations) {
  gAllSites.TotalStation.WalkingHeight = 1.8;
  // The height is read during construction, so no dialog has to run, and each check builds a new
  // one. The site's value is unset at first, hence the installation's 1.8; once set, the site's
  // 2.1 wins.
  EXPECT_DOUBLE_EQ(CTsWalkingHeightDlg().m_height, 1.8);
  gSite.TotalStation.WalkingHeight = 2.1;
  EXPECT_DOUBLE_EQ(CTsWalkingHeightDlg().m_height, 2.1);
}

TEST_F(HeightDlgsTest, TheCurrentSlotsHeightIsTheTargetHeightAtOnce) {
  // Slot 4 is the one that belongs to the standing height. With slot 5 the height is stored just
  // the same, but the current target height must stay untouched.
  for (int slot : {4, 5}) {
    SCOPED_TRACE(slot);
    hooks.slot = slot;
    hooks.targetHeights.clear();
    CTsStandingHeightDlg dialog;
    EXPECT_EQ(TypeHeight(dialog, 2132, u"1.75", false), IDOK);
    // One OK writes both the site's and the installation's value.
    EXPECT_DOUBLE_EQ(gSite.TotalStation.StandingHeight, 1.75);
    EXPECT_DOUBLE_EQ(gAllSites.TotalStation.StandingHeight, 1.75);
    EXPECT_EQ(hooks.targetHeights.size(), slot == 4 ? 1u : 0u);
  }
}

TEST_F(HeightDlgsTest, TargetHeightLimits) {
  // `stored` is the vertical height in the site's settings. Refused rows expect 0 because each
  // case starts from 0.
  struct Case {
    const char* name;
    int targetType;
    const char16_t* typed;  // null: untouched
    bool accepted;
    double stored;
  };
  // With type 14 the typed value is a slope: 0.182 gives 0.158 + √(0.182² - 0.091²), about 0.3156.
  // The exact smallest slope is 0.1823, so the limit has to let 0.182 pass as its value in
  // millimetres, while 0.181 is refused.
  const Case cases[] = {
      {"an ordinary target: 99", 2, u"99", true, 99},
      {"an ordinary target: 120 refused", 2, u"120", false, 0},
      {"slope: an untouched zero stays zero", 14, nullptr, true, 0},
      {"slope: the smallest slope is 0.316 vertical", 14, u"0.182", true, 0.3156},
      {"slope: below the smallest refused", 14, u"0.181", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog is constructed, since the target type decides whether the field means
    // a vertical or a slope height.
    gAllSites.TotalStation.PrismType = c.targetType;
    gSite.TotalStation.StandingHeight = 0;
    app.Clear();
    CTsStandingHeightDlg dialog;
    EXPECT_EQ(TypeHeight(dialog, 2132, c.typed, !c.accepted), c.accepted ? IDOK : IDCANCEL);
    EXPECT_NEAR(gSite.TotalStation.StandingHeight, c.stored, 0.0005);
  }
}

TEST_F(HeightDlgsTest, LabelAndPictureFollowTheTarget) {
  // The target selection opens only with an instrument connected.
  Connect(0);
  gAllSites.TotalStation.PrismType = 2;
  CTsWalkingHeightDlg dialog;
  // Each step acts on the dialog that is open at that moment: the height dialog, then the target
  // selection opened from it, then the height dialog again with its label and name renewed.
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(2513), Text(6844) + u":");
    EXPECT_EQ(d.Text(2133), TsTargetName(2));
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);  // the target selection
  });
  driver.Then([](Driver& d) {
    HWND combo = d.Control(1799);
    // The row is looked up by name, so the test does not depend on the list's order. Setting a
    // combo box's selection by message sends no notification, so the change is announced
    // separately.
    const CString name = TsTargetName(14);
    ::SendMessage(combo, CB_SETCURSEL,
                  static_cast<WPARAM>(::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(name.GetString()))),
                  0);
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1799, CBN_SELCHANGE), 0);
    d.Press(VK_RETURN);
  });
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(2513), Text(6068) + u":");
    EXPECT_EQ(d.Text(2133), TsTargetName(14));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  // The target was confirmed in its own dialog, so it stays chosen although the height dialog was
  // left with Escape.
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 14);
}

TEST_F(HeightDlgsTest, ChoosingATargetNeedsAnInstrument) {
  CTsAveragingHeightDlg dialog;
  // The click only brings a message, no second dialog, so Escape in the same step closes the
  // height dialog.
  driver.Then([](Driver& d) {
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_THAT(Texts(), ElementsAre(Text(5935)));
}

TEST_F(HeightDlgsTest, TheInstrumentHeightsKind) {
  CFSTsInstrumentHeight dialog;
  driver.Then([](Driver& d) {
    // After the settings reset the first kind is selected. Choosing the second row and pressing OK
    // is what sets UsedSlopeHeight.
    EXPECT_EQ(d.Selection(1799), 0);
    ::SendMessage(d.Control(1799), CB_SETCURSEL, 1, 0);
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1799, CBN_SELCHANGE), 0);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(gAllSites.TsSetup.UsedSlopeHeight);
}

TEST_F(HeightDlgsTest, TheStationElevationIsRequired) {
  CFSTsEnterInstrumentElev dialog;
  // The empty field is refused with one message and the dialog stays open, so the second step
  // finds it again and enters a valid elevation.
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1020), u"");
    d.Press(VK_RETURN);
  });
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1020), u"412.5");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(dialog.m_elevation, 412.5);
}

TEST_F(HeightDlgsTest, WithoutAnInstrumentTheMeasuringPageDoesNotOpen) {
  double height = 0;
  // The page is only constructed and asked to load; no dialog runs, so the result of LoadData is
  // the whole check.
  CFSTargetInfoDlg page(CTsStandingHeightDlg::kTemplateId, height);
  EXPECT_FALSE(page.LoadData(true));
}

// The station's point information: the height stored as the installation's and the manager's,
// the kind button only with an instrument, and a newer instrument's slope form that keeps an
// untouched height and refuses one below the smallest slope height.
TEST_F(HeightDlgsTest, TheStationsPointInformation) {
  {
    CFSTsSetupPtInfoDlg dialog(u"STN9", u"");
    bool buttonShown = true;
    // What the dialog shows is copied out by reference and checked after RunDialog, within the
    // same block, so the captured variables are still alive.
    driver.Then([&](Driver& d) {
      buttonShown = d.Visible(CFSTsSetupPtInfoDlg::kKindButton);
      EXPECT_EQ(d.Text(CFSTsSetupPtInfoDlg::kNameEdit), CString(u"STN9"));
      ::SetWindowText(d.Control(CFSTsSetupPtInfoDlg::kHeightEdit), u"1.55");
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_FALSE(buttonShown) << "no instrument";
    EXPECT_DOUBLE_EQ(dialog.m_instrumentHeight, 1.55);
    EXPECT_DOUBLE_EQ(gAllSites.TsSetup.InstrumentHeight, 1.55);
    EXPECT_DOUBLE_EQ(CTsManager::InstrumentHeight(), 1.55);
  }
  tstest::RecordingInstrument* station = Connect(3);
  station->capabilities[11] = true;
  gAllSites.TsSetup.UsedSlopeHeight = true;
  // A stored 0 appears in the slope form as the smallest slope height. Converting that text back
  // would give 0.316, so an OK without an edit must leave the stored 0 alone.
  gAllSites.TsSetup.InstrumentHeight = 0;
  {
    CFSTsSetupPtInfoDlg dialog(u"STN9", u"");
    CString shown;
    bool buttonEnabled = false;
    driver.Then([&](Driver& d) {
      shown = d.Text(CFSTsSetupPtInfoDlg::kHeightEdit);
      buttonEnabled = d.Enabled(CFSTsSetupPtInfoDlg::kKindButton);
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_EQ(shown, FormatDistance(SmallestSlopeHeight(), true));
    EXPECT_DOUBLE_EQ(dialog.m_instrumentHeight, 0.0) << "untouched, the stored height stands";
  }
  {
    CFSTsSetupPtInfoDlg dialog(u"STN9", u"");
    driver.Then([](Driver& d) {
      ::SetWindowText(d.Control(CFSTsSetupPtInfoDlg::kHeightEdit), u"0.1");
      d.Press(VK_RETURN);
    });
    driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    // The messages are not cleared in this test, so a count of one also shows that the two dialogs
    // before raised none.
    EXPECT_EQ(Texts().size(), 1u) << "below the smallest slope height";
  }
}

}  // namespace
