// The road's vertical offset dialog: radios disabled at 0 and following the typed size, OK's
// settings, dropped road sections and work report entry, the first edited tie of the staked
// feature keeping its segments, the feature held and released; the segment offset dialog.

#include "app/stakeout/RoadSubgradeDlgs.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/ui/bars/KeyBar.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;

// Counts how often the cached cross-sections are dropped; everything else is left to the stub.
class RecordingRoad : public marvek::testing::StubRoadEngine {
 public:
  void ClearCrossSectionCache() override { ++clears; }
  int clears = 0;
};

// The link runs from offset 5 at elevation 100 over 4 units to offset 9, so a slope of -0.5 ends
// at 98.0 and one of 0.25 at 101.0.
ZtRefPtr<CRoadXSectionTieSegment> TieSegment(double slope) {
  ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kCutTie));
  tie->AddNode(ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(-1, CLocation(5.0, 100.0), CLocation(5.0, 0.0, 100.0))));
  tie->AddNode(ZtRefPtr<CRoadXSectionNode>(
      new CRoadXSectionNode(-1, CLocation(9.0, 100.0 + 4.0 * slope), CLocation(9.0, 0.0, 100.0 + 4.0 * slope))));
  return tie;
}

ZtRefPtr<CRoadTie> Tie(bool edited) {
  ZtRefPtr<CRoadTie> tie(new CRoadTie(TieSegment(-0.5), TieSegment(0.5), 1, 0, false));
  // A tie is made an edited one by setting its first link again after construction; here the slope
  // goes from -0.5 to 0.25.
  if (edited) tie->SetFirstLink(TieSegment(0.25));
  return tie;
}

class Feature : public StakeRoadFeature {
 public:
  void GetTies(ZtRefPtrArray<CRoadTie>& out) const override {
    // The ties are appended without emptying the list and are shared, so links that the dialog
    // replaces can be read back from this feature.
    for (int i = 0; i < ties.GetSize(); ++i) out.Add(ties[i]);
  }
  ZtRefPtrArray<CRoadTie> ties;
};

class RoadSubgradeDlgsTest : public marvek::testing::DialogTest {
 protected:
  // The member road comes before the pointer in the class, so it exists when it is installed.
  RoadSubgradeDlgsTest() : before(SetCurrentRoadEngine(&road)) {}
  ~RoadSubgradeDlgsTest() override {
    SetCurrentRoadEngine(before);
    ResetWorkOrderSettings();
  }
  OpenSite site;
  RecordingRoad road;
  CRoadEngine* before;
};

TEST_F(RoadSubgradeDlgsTest, ASubgradeOfZeroDisablesTheRadiosYetOkWritesAndDropsTheSections) {
  ASSERT_TRUE(site.opened);
  SetWorkOrderSetting(gWorkOrder.Roadway.Subgrade, 0.0);
  SetWorkOrderSetting(gWorkOrder.Roadway.OffsetDirection, 0);
  CFSRoadSubgradeSettingsDlg dialog;
  driver.Then([&](DialogDriver& d) {
    EXPECT_FALSE(dialog.AreRadiosEnabled());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), CFSRoadSubgradeSettingsDlg::kBelowRadio)));
    // A disabled button can still be checked by code. Button 1033 of the first pair gives
    // direction 1, against the 0 set above, and 1034 of the second pair gives type 1.
    dialog.CheckRadioButton(1032, 1033, 1033);
    dialog.CheckRadioButton(1034, 1299, 1034);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(gWorkOrder.Roadway.OffsetDirection, 1);
  EXPECT_EQ(gWorkOrder.Roadway.OffsetType, 1);
  EXPECT_DOUBLE_EQ(gWorkOrder.Roadway.Subgrade, 0.0);
  // The sections are dropped once although the size is still 0.
  EXPECT_EQ(road.clears, 1);
}

TEST_F(RoadSubgradeDlgsTest, TheRadiosFollowTheTypedSize) {
  CFSRoadSubgradeSettingsDlg dialog;
  driver.Then([&](DialogDriver&) {
    dialog.SetDlgItemText(CFSRoadSubgradeSettingsDlg::kSubgradeEdit, u"0.3");
    // The text is set directly, so the test itself makes the two calls that stand for typing:
    // first the key, then the field-changed notice, after which the radios must fit the new text.
    dialog.OnKey('3', 0, 0);
    dialog.OnKey(CFSRoadSubgradeSettingsDlg::kFieldChangedKey, 0, 0);
    EXPECT_TRUE(dialog.AreRadiosEnabled());
    dialog.SetDlgItemText(CFSRoadSubgradeSettingsDlg::kSubgradeEdit, u"0");
    dialog.OnKey(VK_BACK, 0, 0);
    dialog.OnKey(CFSRoadSubgradeSettingsDlg::kFieldChangedKey, 0, 0);
    EXPECT_FALSE(dialog.AreRadiosEnabled());
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(road.clears, 0) << "Cancel writes nothing";
}

TEST_F(RoadSubgradeDlgsTest, OfTwoEditedTiesOnlyTheFirstKeepsItsEditsAndUneditedTiesCopyNothing) {
  ZtRefPtr<Feature> feature(new Feature);
  feature->ties.Add(Tie(false));
  feature->ties.Add(Tie(true));
  feature->ties.Add(Tie(true));
  // These references keep the old links alive, so a copy cannot land at an old address and a
  // differing pointer really means another object.
  const ZtRefPtr<CRoadXSectionTieSegment> untouched = feature->ties[0]->GetFirstLink();
  const ZtRefPtr<CRoadXSectionTieSegment> firstEdit = feature->ties[1]->GetFirstLink();
  const ZtRefPtr<CRoadXSectionTieSegment> secondEdit = feature->ties[2]->GetFirstLink();
  CFSRoadSubgradeSettingsDlg dialog;
  dialog.SetSubgradeRoadFeature(ZtRefPtr<StakeRoadFeature>(feature.Get()));
  // OK is pressed with no field touched; the first edited tie still gets a copy of its link, equal
  // in content.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(feature->ties[0]->GetFirstLink(), untouched);
  EXPECT_NE(feature->ties[1]->GetFirstLink(), firstEdit) << "replaced by its copy";
  EXPECT_TRUE(feature->ties[1]->GetFirstLink()->IsEqual(*firstEdit));
  EXPECT_EQ(feature->ties[2]->GetFirstLink(), secondEdit) << "only the first edited tie";
  // The dialog object outlasts its window, so the feature is let go by setting null and not by
  // closing.
  dialog.SetSubgradeRoadFeature(nullptr);
  EXPECT_EQ(dialog.SubgradeRoadFeature(), nullptr);
}

TEST_F(RoadSubgradeDlgsTest, TheSegmentOffsetDialogReturnsValueAndKind) {
  CFSRoadSegmentVerticalOffsetSettingsDlg dialog(5, -0.2);
  // The kind starts at 1 before the dialog runs, so the 0 at the end comes from the second radio,
  // 1299.
  EXPECT_EQ(dialog.m_kind, 1);
  driver.Then([&](DialogDriver& d) {
    dialog.SetDlgItemText(CFSRoadSegmentVerticalOffsetSettingsDlg::kValueEdit, u"-0.35");
    dialog.CheckRadioButton(1034, 1299, 1299);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // The value has passed through the edit field's text, hence the small allowance.
  EXPECT_NEAR(dialog.m_value, -0.35, 1e-9);
  EXPECT_EQ(dialog.m_kind, 0);
}

TEST_F(RoadSubgradeDlgsTest, TheVerticalOffsetFunctionWithoutARoadAsksTheSurfaceOffset) {
  StakeoutAlignmentHooks hooks;
  bool surfaceDialog = false;
  driver.Then([&](DialogDriver& d) {
    // The type of dialog is noted while it is open; the false returned after Escape would not show
    // which dialog came up.
    surfaceDialog = dynamic_cast<FSDefineSurfaceOffsetDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(hooks.EditVerticalOffset());
  EXPECT_TRUE(surfaceDialog);
}

// A road design of one road, installed for its life.
class OneRoadDesign : public marvek::modes::CRoadProject {
 public:
  // The earlier project is kept and put back by the destructor, so the design is in force for the
  // object's scope. Nested objects must go in reverse order of their making.
  OneRoadDesign() : m_before(marvek::modes::SetCurrentRoadProject(this)) {}
  ~OneRoadDesign() override { marvek::modes::SetCurrentRoadProject(m_before); }
  int GetRoadCount() const override { return 1; }
  bool OpenRoad(int) override { return true; }
  void CloseRoad() override {}
  // Road 0 is reported as open whether or not OpenRoad was called.
  bool GetOpenRoadIndex(int& index) const override {
    index = 0;
    return true;
  }
  bool GetRoadName(int, CString& name) const override {
    name = u"Main";
    return true;
  }
  bool GetAlignmentHandle(std::uintptr_t&) const override { return false; }
  bool GetStationOffset(const CLocation&, double&, double&) const override { return false; }
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>&, int) override {}
  double GetStartStation() const override { return 0; }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  int GetLastErrorTextId() const override { return 0; }

 private:
  marvek::modes::CRoadProject* m_before;
};

TEST_F(RoadSubgradeDlgsTest, TheSubgradeSettingsOnTheirOwnOnlyWithARoadDesignAndWithoutCancel) {
  ASSERT_TRUE(site.opened);
  // This call comes before a design exists and with no step queued, so the function must return
  // without a dialog.
  EXPECT_FALSE(EditRoadSubgrade()) << "no road design: nothing shown";
  OneRoadDesign design;
  // Starts as true, so that a step that did not run would fail the check below. A dialog without a
  // key bar counts as showing no Cancel.
  bool cancelShown = true;
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSRoadSubgradeSettingsDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    cancelShown = dialog->GetKeyBar() && dialog->GetKeyBar()->IsCancelKeyShown();
    ::SetWindowText(d.Control(CFSRoadSubgradeSettingsDlg::kSubgradeEdit), u"0.25");
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(EditRoadSubgrade());
  EXPECT_FALSE(cancelShown);
  EXPECT_DOUBLE_EQ(gWorkOrder.Roadway.Subgrade, 0.25);
}

TEST_F(RoadSubgradeDlgsTest, SubgradeDialogScreenshot) {
  // With a size of 0 the radios would appear disabled in the picture.
  SetWorkOrderSetting(gWorkOrder.Roadway.Subgrade, 0.15);
  CFSRoadSubgradeSettingsDlg dialog;
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "stakeout-road-subgrade.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

}  // namespace
}  // namespace marvek::stakeout::testing
