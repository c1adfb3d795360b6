// The side-slope dialogs, headless: the slope notations and their fields, the side radios under
// the counter-clockwise displays, refusals (a negative grade, no slope in use, no hinge point),
// the gradient from a picked slope point, the work order's point slope; the arrow picture pixel
// for pixel; screenshots.

#include "app/stakeout/SlopeDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;
using Group = SlopeEntryGroup;

// Pictures go to the folder in MARVEK_SCREENSHOT_DIR when the variable exists, so a run can keep
// them, and otherwise to the test's temporary folder.
std::filesystem::path Shot(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// The dialogs read and write the global work order and site settings, so both are reset around
// each test. A test queues its steps on driver first and then calls RunDialog, which plays them
// against the open dialog.
class SlopeDialogsTest : public marvek::testing::DialogTest {
 protected:
  SlopeDialogsTest() {
    ResetWorkOrderSettings();
    ResetSiteSettings();
  }
  ~SlopeDialogsTest() override {
    ResetSiteSettings();
    ResetWorkOrderSettings();
  }
};

TEST_F(SlopeDialogsTest, EachNotationShowsTheGradientInItsFields) {
  struct Case {
    int notation;
    // Rise over run. The smaller part of a ratio is written as 1, so 0.5 is 1 : 2 and 2.0 is 2 :
    // 1. For 0.000001 the run stays 1 and the rise rounds to 0.000, instead of showing a run of a
    // million.
    double gradient;
    std::string first, second;
    bool secondShown;
  } const cases[] = {
      // Edit texts of the toolkit carry at least the distance decimals (3).
      {Group::kRatioRiseFirst, 0.5, "1.000", "2.000", true}, {Group::kRatioRunFirst, 0.5, "2.000", "1.000", true},
      {Group::kRatioRiseFirst, 2.0, "2.000", "1.000", true}, {Group::kRatioRiseFirst, 0.000001, "0.000", "1.000", true},
      {Group::kPercent, 0.5, "50.000%", "", false},          {Group::kDecimal, 0.25, "0.2500", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notation);
    gWorkOrder.SideSlope.GradeType = c.notation;
    CFSDefineAlignmentSlopeDlg dialog;
    SetCutSlope(dialog.m_slopes, c.gradient, true);
    // The step captures the case and the dialog's surroundings by reference, which holds because
    // RunDialog plays it before this round of the loop ends.
    driver.Then([&](DialogDriver& d) {
      // One case takes the picture, since all rounds would write to the same file name.
      if (c.notation == Group::kRatioRiseFirst && c.gradient == 0.5) {
        EXPECT_TRUE(d.Screenshot(Shot("alignment-slope.png")));
      }
      EXPECT_EQ(d.Text(2618).ToUtf8(), c.first);
      if (c.secondShown) { EXPECT_EQ(d.Text(2621).ToUtf8(), c.second); }
      EXPECT_EQ(d.Visible(2621), c.secondShown);
      EXPECT_EQ(d.Visible(2622), c.secondShown);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

// No gradient is set here, so the 1 : 2 shown after the switch is the dialog's starting cut slope
// of 0.5. Choosing a notation changes how the gradient is written, not the gradient.
TEST_F(SlopeDialogsTest, TheNotationMenuSwitchesTheFieldsAndStoresTheNotation) {
  gWorkOrder.SideSlope.GradeType = Group::kPercent;
  CFSDefineAlignmentSlopeDlg dialog;
  driver.Then([](DialogDriver& d) {
    EXPECT_FALSE(d.Visible(2621));
    // Opens the notation menu. Its item is tapped in a step of its own, because the menu has to be
    // up before it can be answered.
    d.Tap(5401);
  });
  driver.Then([](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(0)); });  // rise : run
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Visible(2621));
    EXPECT_EQ(d.Text(2618).ToUtf8(), "1.000");
    EXPECT_EQ(d.Text(2621).ToUtf8(), "2.000");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(gWorkOrder.SideSlope.GradeType, Group::kRatioRiseFirst);
  EXPECT_EQ(GetSlopeNotation(dialog.m_slopes), Group::kRatioRiseFirst);
}

// A refusal shows a message box and leaves the dialog open, so one run goes through both refusals
// and then succeeds. The queued message box answers must stand right after the step that causes
// them.
TEST_F(SlopeDialogsTest, ANegativeGradeOrNoSlopeInUseIsRefused) {
  gWorkOrder.SideSlope.GradeType = Group::kPercent;
  CFSDefineAlignmentSlopeDlg dialog;
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(2618), u"-10%");
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  // The grade is made valid before the slopes are switched off, so that the second refusal can
  // come from the check boxes alone. Both slopes start in use, hence one tap turns each off.
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(2618), u"10%");
    d.Tap(1069);  // cut off
    d.Tap(1070);  // fill off
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](DialogDriver& d) {
    d.Tap(1070);  // fill on again
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0].ToUtf8(), "The value may not be negative.");
  EXPECT_EQ(driver.messageBoxTexts()[1].ToUtf8(), "Use the cut slope, the fill slope or both.");
  double gradient = 0;
  // Starts as true so that the cut check fails if the getter leaves it alone. The cut call then
  // leaves false behind, which does the same service for the fill check.
  bool inUse = true;
  GetCutSlope(dialog.m_slopes, gradient, inUse);
  EXPECT_FALSE(inUse);
  GetFillSlope(dialog.m_slopes, gradient, inUse);
  EXPECT_TRUE(inUse);
}

// Side 0 is left and 2 is right. Under grid direction 1 left checks radio 1180 and right 1181;
// under 3 and 4 the two change places. The swap is one of display: OK has to map the radio back,
// so m_side comes out as it went in.
TEST_F(SlopeDialogsTest, TheCounterClockwiseDisplaysSwapTheSideRadios) {
  struct Case {
    int gridDirection, side, checkedRadio;
  } const cases[] = {{1, 0, 1180}, {1, 2, 1181}, {3, 0, 1181}, {4, 2, 1180}};
  for (const Case& c : cases) {
    gSite.Units.GridDirection = c.gridDirection;
    CFSDefineAlignmentSlopeDlg dialog;
    dialog.m_side = c.side;
    driver.Then([&](DialogDriver& d) {
      EXPECT_EQ(d.Check(c.checkedRadio), BST_CHECKED) << c.gridDirection << " " << c.side;
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(dialog.m_side, c.side);
  }
}

// Pickers that hand back points of the test.
class TestPickers : public SlopePointPickers {
 public:
  // Reports a successful pick of H1 and leaves the last two outputs as the caller passed them.
  bool PickHingePoint(CWnd*, int, CString& name, CLocation& point, CString&, CLocation&) override {
    name = u"H1";
    point = hinge;
    return true;
  }
  bool PickSecondPoint(CWnd*, int, const CString&, const CLocation&, CString& name, CLocation& point) override {
    name = u"P2";
    point = second;
    return true;
  }
  CLocation hinge{100.0, 200.0, 50.0};
  CLocation second{104.0, 200.0, 49.0};  // 1 m lower at 4 m
};

TEST_F(SlopeDialogsTest, APickedSlopePointSetsTheGradientAndOkStoresThePointSlope) {
  TestPickers pickers;
  // The pickers are global and this one is a local object, so the previous one is kept here and
  // put back before the test returns.
  SlopePointPickers* previous = SetSlopePointPickers(&pickers);
  gWorkOrder.SideSlope.GradeType = Group::kDecimal;
  CFSDefinePointSlopeDlg dialog;
  // A cut gradient unlike the picked one shows which of the two slopes the pick changes.
  SetCutSlope(dialog.m_slopes, 0.3, true);
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Text(CFSDefinePointSlopeDlg::kNameDisplay).ToUtf8(), "None");
    d.Tap(CFSDefinePointSlopeDlg::kPickSecondCommand);  // no hinge yet
  });
  // The slope point is measured from the hinge, so asking for it first brings a message box and
  // picks nothing.
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](DialogDriver& d) { d.Tap(CFSDefinePointSlopeDlg::kPickHingeCommand); });
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Text(CFSDefinePointSlopeDlg::kNameDisplay).ToUtf8(), "H1");
    d.Tap(CFSDefinePointSlopeDlg::kPickSecondCommand);
  });
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("point-slope.png")));
    // The slope point lies 50 - 49 = 1 below the hinge at a distance of 104 - 100 = 4, which gives
    // 0.25. Being lower it sets the fill field and not the cut field.
    EXPECT_EQ(d.Text(2619).ToUtf8(), "0.2500");  // the fill gradient from the two points
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  SetSlopePointPickers(previous);
  const auto& s = gWorkOrder.Stakeout;
  EXPECT_EQ(s.StakeoutCatchPt.ToUtf8(), "H1");
  EXPECT_NEAR(s.StakeoutCatchPtFillVal, 0.25, 1e-12);
  EXPECT_NEAR(s.StakeoutCatchPtCutVal, 0.3, 1e-12);  // the cut gradient as it was
  EXPECT_NEAR(s.StakeoutCatchPtAngle, 0.0, 1e-12);   // the direction from the hinge to the slope point (east)
  EXPECT_TRUE(s.StakeoutCatchPtCut);
  EXPECT_TRUE(s.StakeoutCatchPtFill);
  EXPECT_EQ(GetStakeoutCatchPointName().ToUtf8(), "H1");
}

TEST_F(SlopeDialogsTest, WithoutAHingePointOkIsRefused) {
  CFSDefinePointSlopeDlg dialog;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.AnswerMessageBoxes({IDOK});
  // The refused OK keeps the dialog open, so Escape is needed to end RunDialog. The work order's
  // catch point must still be empty afterwards.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0].ToUtf8(), "Choose the hinge point first.");
  EXPECT_TRUE(gWorkOrder.Stakeout.StakeoutCatchPt.IsEmpty());
}

TEST_F(SlopeDialogsTest, TheArrowPictureOfA12By10Button) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(12, 10, 1, 32, nullptr);
  CBitmap* before = dc.SelectObject(&bitmap);
  DrawMenuArrowPicture(dc, RECT{0, 0, 12, 10});
  // a = 4, m = 5: columns 5 to 7, black from 5 - 5 + k up to 5 + 5 - k.
  std::vector<std::string> rows(10, std::string(12, '.'));
  // Exact black becomes '#' and any other colour a dot, so the test fixes the shape of the arrow
  // but not the colour around it.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      if (dc.GetPixel(x, y) == RGB(0, 0, 0)) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
  // The bitmap is destroyed before the device context, and GDI does not delete a bitmap that is
  // still selected, so the old one goes back in first.
  dc.SelectObject(before);
  // The upper bound of the formula is exclusive: column 5 (k = 0) is black in rows 0 to 9, column
  // 6 in rows 1 to 8 and column 7 in rows 2 to 7.
  EXPECT_EQ(rows, (std::vector<std::string>{".....#......", ".....##.....", ".....###....", ".....###....",
                                            ".....###....", ".....###....", ".....###....", ".....###....",
                                            ".....##.....", ".....#......"}));
}

}  // namespace
