// The design elevation of an alignment-only road: each method written to the work order on OK,
// nothing written when a value is refused and the dialog cancelled, the method menu without an
// elevation at the alignment point, the ratio's two fields, an empty field as 0 and the offset's
// sign under a reversed grid.

#include <gtest/gtest.h>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/SlopeOrElevationDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::roadstake::testing;
using Group = ElevationOptionGroup;

// The work order starts with method 2, a vertical distance of 0.4, and grade type 1. The cases
// below rely on these numbers to tell a kept value from a written one.
constexpr const char* kStored =
    "[Roadway]\nHALVALElevationType=2\nHALVALDefinedVD=0.4\n[SideSlope]\nGradeType=1\n";

class SlopeOrElevationDlgTest : public marvek::testing::DialogTest {
 protected:
  // The scripts are lambdas that capture locals of a test by reference, so the script is removed
  // before it could be called after those locals are gone.
  ~SlopeOrElevationDlgTest() override { marvek::roadstake::SetChoiceMenuScript(nullptr); }
  // With elevated false the alignment point carries kNullValue as its elevation. The last
  // argument, 2.0, is the offset the dialog opens with.
  CFSSelectSurfaceSlopeOrElevationDlg Dialog(bool elevated = true) {
    return CFSSelectSurfaceSlopeOrElevationDlg(nullptr, CLocation(1000, 2000, elevated ? 100.0 : kNullValue), 120.0,
                                               2.0);
  }
  SettingsKeeper settings;
};

TEST_F(SlopeOrElevationDlgTest, EachMethodIsWrittenWithItsValueOnOk) {
  // Items 3 and 6 both give method 3 and differ in the grade kind: 1 : 4 is stored as 0.25 with
  // kind 3, and 2 percent as 0.02 with kind 1.
  struct Case {
    const char* what;
    int item;  // the menu item; 0 the no-elevation radio
    const char16_t *first, *second;
    int method, kind;
    // Which setting this is compared with depends on the method: the elevation for 1, the slope
    // for 3, the vertical distance for 2 and 0. For method 0 it is the stored 0.4, which must
    // survive the change of method.
    double value;
  } cases[] = {
      {"a defined elevation", 1, u"101.5", u"", 1, 1, 101.5},
      {"a vertical distance", 2, u"0.25", u"", 2, 1, 0.25},
      {"an empty vertical distance", 2, u"", u"", 2, 1, 0.0},
      {"a slope in percent", 6, u"2", u"", 3, 1, 0.02},
      {"a slope as rise : run", 3, u"1", u"4", 3, 3, 0.25},
      {"no elevation", 0, u"", u"", 0, 1, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each pass, so a case starts from kStored and not from what the case before it
    // wrote.
    WorkOrderFile file("surface-elevation-ok", kStored);
    auto dialog = Dialog();
    // Queued before RunDialog, which does not return until the dialog has closed; the step itself
    // runs while the dialog is open.
    driver.Then([&](DialogDriver& d) {
      if (c.item == 0) {
        dialog.CheckRadioButton(Group::kRadio, CFSSelectSurfaceSlopeOrElevationDlg::kNoElevationRadio,
                                CFSSelectSurfaceSlopeOrElevationDlg::kNoElevationRadio);
      } else {
        marvek::roadstake::SetChoiceMenuScript([&](const std::vector<CString>& items, int) {
          EXPECT_EQ(items.size(), 6u);
          return c.item;
        });
        // SendMessage returns only after the click has been handled, so the chosen method is in
        // force before the fields are filled.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(Group::kMenuButton, BN_CLICKED), 0);
        dialog.SetDlgItemText(Group::kFirstEdit, c.first);
        dialog.SetDlgItemText(Group::kSecondEdit, c.second);
      }
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    // Reading the file back makes the checks below see what was written, not what was merely left
    // in memory.
    file.Reload();
    const auto& R = gWorkOrder.Roadway;
    EXPECT_EQ(R.HALVALElevationType, c.method);
    EXPECT_EQ(gWorkOrder.SideSlope.GradeType, c.kind);
    if (c.method == 1) { EXPECT_DOUBLE_EQ(R.HALVALDefinedElevation, c.value); }
    if (c.method == 2 || c.method == 0) { EXPECT_DOUBLE_EQ(R.HALVALDefinedVD, c.value); }
    if (c.method == 3) {
      EXPECT_NEAR(R.HALVALDefinedSlope.slope, c.value, 1e-12);
      EXPECT_TRUE(R.HALVALDefinedSlope.use);
    }
  }
}

TEST_F(SlopeOrElevationDlgTest, ARefusedValueThenCancelLeavesTheWorkOrderAsItWas) {
  struct Case {
    const char* what;
    const char16_t* text;
    // The two refusals are kept apart by this flag: "abc" fails although a slope was chosen, while
    // "2" would read as a slope but fails because none was chosen.
    bool chosen;
    unsigned message;
  } cases[] = {
      {"a slope that does not read", u"abc", true, 12000},
      {"a slope not chosen", u"2", false, 7122},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkOrderFile file("surface-elevation-refused", kStored);
    const std::string before = file.Text();
    auto dialog = Dialog();
    driver.Then([&](DialogDriver& d) {
      dialog.Group().ApplyMenuItem(6);  // a slope in percent
      dialog.Group().UpdateControls();
      // Set after the menu item is applied, so that the case has the last word on the flag.
      dialog.Group().m_chosen = c.chosen;
      dialog.SetDlgItemText(Group::kFirstEdit, c.text);
      d.Press(VK_RETURN);  // refused
    });
    // A refusal leaves the dialog open, so a second step is needed to close it. This is also why
    // RunDialog gives IDCANCEL although return was pressed first.
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    // The driver's list of texts grows from case to case, so the count before the run is what
    // shows that exactly one message was added.
    const std::size_t messages = driver.messageBoxTexts().size();
    driver.AnswerMessageBoxes({IDOK});
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    ASSERT_EQ(driver.messageBoxTexts().size(), messages + 1);
    EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(c.message));
    EXPECT_EQ(file.Text(), before);
    file.Reload();
    EXPECT_EQ(gWorkOrder.Roadway.HALVALElevationType, 2) << "the method in force kept";
    EXPECT_DOUBLE_EQ(gWorkOrder.Roadway.HALVALDefinedVD, 0.4);
  }
}

TEST_F(SlopeOrElevationDlgTest, WithoutAnElevationAtThePointOnlyAKeyedElevationIsOffered) {
  WorkOrderFile file("surface-elevation-flat", kStored);
  auto dialog = Dialog(false);
  // Starts as true, the opposite of what is expected, so the check fails if the step never runs.
  bool button = true;
  int method = 0;
  std::vector<CString> offered;
  driver.Then([&](DialogDriver& d) {
    button = dialog.GetDlgItem(Group::kMenuButton) != nullptr;
    method = dialog.Group().m_method;
    marvek::roadstake::SetChoiceMenuScript([&](const std::vector<CString>& items, int) {
      offered = items;
      // Items are numbered from 1, so 0 picks none of them and the script only records what was
      // offered.
      return 0;
    });
    // Called directly because there is no menu button to click at a point without an elevation.
    dialog.Group().ChooseMethod();
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_FALSE(button);
  EXPECT_EQ(method, Group::kDefined) << "the stored vertical distance cannot apply";
  EXPECT_EQ(offered, (std::vector<CString>{LoadResString(6557)}));
}

TEST_F(SlopeOrElevationDlgTest, ARatioTakesTwoFieldsAndPercentOneWideField) {
  WorkOrderFile file("surface-elevation-fields", kStored);
  auto dialog = Dialog();
  std::vector<bool> secondShown;
  std::vector<int> firstWidth;
  driver.Then([&](DialogDriver& d) {
    for (int item : {3, 6}) {
      dialog.Group().ApplyMenuItem(item);
      dialog.Group().UpdateControls();
      // IsWindowVisible is also false when a parent window is hidden, so this has to be read while
      // the dialog is on screen.
      secondShown.push_back(dialog.GetDlgItem(Group::kSecondEdit)->IsWindowVisible() != FALSE);
      RECT r{};
      dialog.GetDlgItem(Group::kFirstEdit)->GetWindowRect(&r);
      firstWidth.push_back(r.right - r.left);
    }
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_EQ(secondShown, (std::vector<bool>{true, false}));
  ASSERT_EQ(firstWidth.size(), 2u);
  EXPECT_GT(firstWidth[1], firstWidth[0]) << "joined into one wide field";
}

TEST_F(SlopeOrElevationDlgTest, AReversedGridKeysTheOffsetWithTheOppositeSign) {
  WorkOrderFile file("surface-elevation-grid", kStored);
  // Set before the dialog opens, because the sign is already applied when the offset is first
  // shown.
  gSite.Units.GridDirection = 3;
  auto dialog = Dialog();
  CString shown;
  driver.Then([&](DialogDriver& d) {
    // Read before the next line overwrites the field. The offset of 2 must show as negative, and
    // the keyed 2.5 must come back as -2.5, so the sign turns in both directions.
    dialog.GetDlgItemText(CFSSelectSurfaceSlopeOrElevationDlg::kOffsetEdit, shown);
    dialog.SetDlgItemText(CFSSelectSurfaceSlopeOrElevationDlg::kOffsetEdit, u"2.5");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(shown.Left(1), CString(u"-")) << "2 shown as " << shown.ToUtf8();
  EXPECT_DOUBLE_EQ(dialog.m_offset, -2.5);
}

}  // namespace
