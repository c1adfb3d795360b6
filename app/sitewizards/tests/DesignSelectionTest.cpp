// The design selection of the open work order: the second design alone recorded, another design
// opened with the work order's design settings reset, the work-order view turned down (the
// previous designs back and the selection again), a failing design, and the second design made
// usable when it has no surface.

#include "app/sitewizards/DesignSelection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/planes/Offsets.h"
#include "app/dialogs/SiteLists.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitewizards/ChangeModes.h"
#include "app/sitewizards/tests/WizardTestSupport.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kDesignList = 2457, kDesignTabs = 1146;

// Records how the working alignment is saved.
class AlignmentHooks : public marvek::settings::WorkOrderHooks {
 public:
  AlignmentHooks() : m_previous(marvek::settings::SetWorkOrderHooks(this)) {}
  ~AlignmentHooks() override { marvek::settings::SetWorkOrderHooks(m_previous); }
  void SaveWorkingAlignment(CIniFile&, bool clear, bool flag) override {
    saved.push_back(std::string(clear ? "clear" : "keep") + (flag ? " 1" : " 0"));
  }
  std::vector<std::string> saved;

 private:
  WorkOrderHooks* m_previous;
};

class DesignSelectionTest : public marvek::testing::WizardTest {
 protected:
  DesignSelectionTest() {
    // Top and Base have a model file, Bare has none; the tests about a missing surface rely on
    // that difference.
    MakeFolders({"Road/Work Orders/Job", "Road/Designs/Top", "Road/Designs/Base", "Road/Designs/Bare"});
    WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    WriteFile(root / "Road/Designs/Top/Top.gxr", "model");
    WriteFile(root / "Road/Designs/Base/Base.gxr", "model");
    documentServices.surfaceLoaded = true;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way that a
    // constructor does not allow.
    EXPECT_TRUE(document.OpenSite(u"Road", u"Top", CString(), u"Job", false));
    SetWorkOrderDesignFolders(u"Road", u"Job", u"Top", CString());
    // Design settings of the work order that a new design resets.
    SetWorkOrderSetting(gWorkOrder.Roadway.OffsetDirection, 2);
    SetWorkOrderSetting(gWorkOrder.Roadway.OffsetType, 1);
    SetWorkOrderSetting(gWorkOrder.Roadway.HALVALElevationType, 1);
    // A value other than zero, saved and not just set, gives the reset of the grade offsets
    // something to undo; after another design WorkOrder.ini is expected to hold
    // SurfaceOffset=0.000000.
    marvek::geometry::WorkOrderGradeOffsets().SetValue(0.25);
    marvek::geometry::WorkOrderGradeOffsets().Save(u"Grade");
  }

  // Chooses a design by name on a tab of the selection, then OK.
  static void Choose(DialogDriver& d, int tab, const char16_t* design) {
    // The tab is tapped only when it is not the current one. This matters where the tabs are
    // disabled and already stand on the second design: there the step goes straight to the list.
    if (tab != d.Selection(kDesignTabs)) TapTab(d, kDesignTabs, tab);
    const std::vector<std::u16string> items = Items(d.Control(kDesignList));
    int row = 0;  // "no design"
    // A null name, or one not in the list, leaves row 0, the choice of no design; the search
    // starts at 1 to pass over that row.
    for (std::size_t i = 1; design && i < items.size(); ++i)
      if (items[i] == design) row = static_cast<int>(i);
    // Qualified because this class's own Choose, with its tab argument, hides the one of the base
    // class that takes a control and a row.
    SiteDialogTest::Choose(d, kDesignList, row);
    PressOk(d);
  }
  std::pair<std::u16string, std::u16string> Recorded() const {
    CString top, sub;
    EXPECT_TRUE(GetWorkOrderDesignFolders(u"Road", u"Job", top, sub));
    return {top.GetString(), sub.GetString()};
  }
  std::string Report() const { return ReadFile(marvek::NativePath(document.GetReportPath())); }
  std::string WorkOrderIni() const { return ReadFile(root / "Road/Work Orders/Job/WorkOrder.ini"); }
  // The constructor sets 2, 1 and 1, a reset gives 1, 0 and 2. All three values differ, so the
  // result is false before a selection and turns true only when each of them has been reset.
  bool SettingsReset() const {
    return gWorkOrder.Roadway.OffsetDirection == 1 && gWorkOrder.Roadway.OffsetType == 0 &&
           gWorkOrder.Roadway.HALVALElevationType == 2;
  }

  // A member is built before the constructor body, so saves during the opening of the site would
  // be recorded too; a test that finds the list empty covers the opening as well.
  AlignmentHooks alignment;
  marvek::testing::BoxTypeRecorder boxes;
};

TEST_F(DesignSelectionTest, TheSameDesignAgainRecordsTheSecondDesignAndKeepsTheSettings) {
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(Selected(d.Control(kDesignList)), u"Top");
    Choose(d, 1, u"Base");
  });
  EXPECT_TRUE(marvek::SelectDesign(nullptr, true, true));  // no work-order view for the same design
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
  EXPECT_EQ(document.GetSecondDesignName(), CString(u"Base"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string(u"Base")));
  EXPECT_FALSE(SettingsReset());
  EXPECT_TRUE(alignment.saved.empty());
  EXPECT_THAT(Report(), HasSubstr(Text(6289).ToUtf8()));
  EXPECT_THAT(Report(), HasSubstr("\tBase"));
}

TEST_F(DesignSelectionTest, AnotherDesignOpensTheSetAndResetsTheWorkOrdersDesignSettings) {
  driver.Then([](DialogDriver& d) { Choose(d, 0, u"Base"); })
      .Then([](DialogDriver& d) {
        // Looks up the window object behind the dialog handle; the cast gives null when another
        // dialog is up, and the ASSERT then leaves just this step, not the test.
        auto* view = dynamic_cast<CFSViewWorkOrderDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(view, nullptr) << "the work-order view shows the new designs";
        EXPECT_EQ(view->m_infoBar.m_item.m_topDesign, CString(u"Base"));
        EXPECT_EQ(view->m_okTextId, 5035u);
        PressOk(d);
      });
  EXPECT_TRUE(marvek::SelectDesign(nullptr, true, true));
  EXPECT_EQ(document.GetDesignName(), CString(u"Base"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Base"), std::u16string()));
  EXPECT_TRUE(SettingsReset());
  EXPECT_THAT(alignment.saved, ::testing::ElementsAre("clear 1"));
  EXPECT_THAT(WorkOrderIni(), HasSubstr("SurfaceOffset=0.000000"));
  EXPECT_THAT(documentServices.calls, ::testing::Contains("RefreshCoverageMap"));
  EXPECT_THAT(Report(), HasSubstr("\tBase"));
}

TEST_F(DesignSelectionTest, TurningTheNewDesignsDownOpensThePreviousOnesAndAsksAgain) {
  // Three dialogs in a row: Base is chosen, the work-order view with Base is cancelled, and the
  // selection that comes up again is cancelled as well. That last Cancel ends the call with false.
  driver.Then([](DialogDriver& d) { Choose(d, 0, u"Base"); })
      .Then([](DialogDriver& d) { PressCancel(d); })  // the work-order view
      .Then([](DialogDriver& d) {
        EXPECT_NE(dynamic_cast<CSelectDesignDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr);
        PressCancel(d);
      });
  EXPECT_FALSE(marvek::SelectDesign(nullptr, true, true));
  // Base was chosen and shown in between, yet the call must end where it began: Top is open and
  // recorded, the settings are not reset and the report has no entry for a selection.
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string()));
  EXPECT_FALSE(SettingsReset());
  EXPECT_THAT(boxes.waitTexts, ::testing::Contains(Text(7180)));
  EXPECT_THAT(Report(), Not(HasSubstr(Text(6289).ToUtf8())));
}

TEST_F(DesignSelectionTest, ADesignThatDoesNotOpenLeavesThePreviousOne) {
  documentServices.roadLoads = false;  // "Bare" has no surface: its road is looked for and fails
  driver.Then([](DialogDriver& d) { Choose(d, 0, u"Bare"); });
  EXPECT_FALSE(marvek::SelectDesign(nullptr, false, true));
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string()));
  EXPECT_FALSE(SettingsReset());
}

TEST_F(DesignSelectionTest, ASecondDesignWithoutSurfaceIsChosenAgain) {
  // Boxes and dialogs alternate: Bare chosen, box 7355, Bare again, box 7355, then Base. The two
  // OK answers belong to the boxes, the three steps to the selections.
  driver.AnswerMessageBoxes({IDOK, IDOK})
      .Then([](DialogDriver& d) { Choose(d, 1, u"Bare"); })
      .Then([](DialogDriver& d) {
        // Second design only: its tab, the tabs off.
        EXPECT_EQ(d.Selection(kDesignTabs), 1);
        EXPECT_FALSE(::IsWindowEnabled(d.Control(kDesignTabs)));
        Choose(d, 1, u"Bare");
      })
      .Then([](DialogDriver& d) { Choose(d, 1, u"Base"); });
  EXPECT_TRUE(marvek::SelectDesign(nullptr, false, true));
  // BoxIds gives the ids in the order the boxes were shown, limited to the ids asked for; here one
  // box for each choice of Bare.
  EXPECT_EQ(BoxIds({7355}), (std::vector<int>{7355, 7355}));
  EXPECT_EQ(document.GetSecondDesignName(), CString(u"Base"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string(u"Base")));
  EXPECT_THAT(Report(), HasSubstr("\tBase"));
}

TEST_F(DesignSelectionTest, ASecondDesignThatCannotBeMadeUsable) {
  // Cancelled: the selection fails and the previous designs stay.
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) { Choose(d, 1, u"Bare"); })
      .Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(marvek::SelectDesign(nullptr, false, true));
  EXPECT_TRUE(document.GetSecondDesignName().IsEmpty());
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string()));
  // A site whose designs are gone: nothing to choose from.
  ASSERT_TRUE(document.OpenSecondDesign(u"Bare"));
  fs::remove_all(root / "Road/Designs");
  fs::create_directories(root / "Road/Designs");
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::EnsureSecondDesign(nullptr));
  // The boxes of the whole test are listed: 7355 from the cancelled half above, 5375 from the site
  // without designs.
  EXPECT_EQ(BoxIds({5375, 7355}), (std::vector<int>{7355, 5375}));
}

// A design surface: there already; a named design without one told without a question; without
// a design the question, then designs chosen until one has a surface; a site without designs.
TEST_F(DesignSelectionTest, ADesignSurfaceIsEnsuredOrItsLackTold) {
  EXPECT_TRUE(marvek::EnsureDesignSurface(nullptr)) << "Top has its surface";

  documentServices.surfaceLoaded = false;
  document.DeleteContents();
  ASSERT_TRUE(document.OpenSite(u"Road", u"Bare", CString(), u"Job", false));
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::EnsureDesignSurface(nullptr));
  EXPECT_EQ(BoxIds({5005, 5006}), (std::vector<int>{5005})) << "told, not asked";

  document.DeleteContents();
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job", false));
  driver.AnswerMessageBoxes({IDOK, IDOK})
      .Then([](DialogDriver& d) { Choose(d, 0, u"Bare"); })
      .Then([this](DialogDriver& d) {
        // The flag is turned on inside the step: Bare was opened without a surface and brought the
        // box, Top is opened with one and ends the loop.
        documentServices.surfaceLoaded = true;
        Choose(d, 0, u"Top");
      });
  EXPECT_TRUE(marvek::EnsureDesignSurface(nullptr));
  // The list runs on from the earlier part of the test: 5005 for Bare there, then the question
  // 5006, then 5005 for Bare chosen here.
  EXPECT_EQ(BoxIds({5005, 5006}), (std::vector<int>{5005, 5006, 5005}));
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string()));

  documentServices.surfaceLoaded = false;
  document.DeleteContents();
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job", false));
  driver.AnswerMessageBoxes({IDCANCEL});
  EXPECT_FALSE(marvek::EnsureDesignSurface(nullptr)) << "the question declined";

  fs::remove_all(root / "Road/Designs");
  fs::create_directories(root / "Road/Designs");
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::EnsureDesignSurface(nullptr));
  EXPECT_EQ(driver.messageBoxTexts().back(), Text(5004));
}

// The reference surface: asked (5377 under 5378) after 7355 for a named second design without a
// model, chosen again while the choice has none; Cancel at the question or the list gives false.
TEST_F(DesignSelectionTest, AReferenceSurfaceIsChosenUntilOneHasAModel) {
  documentServices.surfaceLoaded = false;
  ASSERT_TRUE(document.OpenSecondDesign(u"Bare"));
  // The three answers go to 7355 for the named Bare, to the question 5377, and to 7355 again after
  // Bare is chosen once more. The question is asked once, not before each choice.
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK})
      .Then([](DialogDriver& d) { Choose(d, 1, u"Bare"); })
      .Then([this](DialogDriver& d) {
        documentServices.surfaceLoaded = true;
        Choose(d, 1, u"Base");
      });
  EXPECT_TRUE(marvek::EnsureSecondSurface(nullptr));
  EXPECT_EQ(BoxIds({7355, 5377}), (std::vector<int>{7355, 5377, 7355}));
  EXPECT_EQ(document.GetSecondDesignName(), CString(u"Base"));
  EXPECT_EQ(Recorded(), std::make_pair(std::u16string(u"Top"), std::u16string(u"Base")));
  EXPECT_TRUE(marvek::EnsureSecondSurface(nullptr)) << "loaded now: nothing asked";

  // With no second design named there is no 7355 first: one answer is enough, and Cancel at the
  // question ends the call.
  document.CloseSecondDesign();
  documentServices.surfaceLoaded = false;
  driver.AnswerMessageBoxes({IDCANCEL});
  EXPECT_FALSE(marvek::EnsureSecondSurface(nullptr));
  driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(marvek::EnsureSecondSurface(nullptr));
}

TEST_F(DesignSelectionTest, TheDesignChangeModeChoosesBothDesignsWithoutTheView) {
  driver.Then([](DialogDriver& d) {
    // Both tabs can be used, unlike in the dialog for the second design only. One step is enough
    // because no work-order view follows.
    EXPECT_TRUE(::IsWindowEnabled(d.Control(kDesignTabs)));
    Choose(d, 0, u"Base");
  });
  // The call goes through the services in use, with the same arguments the mode 4114 passes; no
  // result is looked at, so success shows in the document and the settings.
  marvek::ChangeModeServicesInUse().ChangeWorkOrderDesign(0, 0, 1);
  EXPECT_EQ(document.GetDesignName(), CString(u"Base"));
  EXPECT_TRUE(SettingsReset());
}

}  // namespace
