// Planes defined on site: the level plane kept in the work order, the wizard planes' offsets kept
// only after the wizard finished, and the plane saved as a design on the memory card (the
// background drawing offered only for a real drawing, an existing design replaced after Yes or
// another name after No).

#include "app/sitewizards/PlaneDesigns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/planes/Plane.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitewizards/DesignFlowHooks.h"
#include "app/sitewizards/DesignOptions.h"
#include "app/sitewizards/tests/WizardTestSupport.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

double OrZero(double value) { return IsValidValue(value) ? value : 0.0; }

// The plane dialogs as recorded answers; the level dialog sets the elevation it is given.
class PlaneDialogs : public marvek::DesignFlowHooks {
 public:
  PlaneDialogs() : m_previous(marvek::SetDesignFlowHooks(this)) {}
  ~PlaneDialogs() override { marvek::SetDesignFlowHooks(m_previous); }
  bool RunLevelPlaneDialog(FSLevelPlane& plane, bool& saveAsDesign) override {
    calls.push_back("level");
    plane.SetElevation(elevation);
    plane.GetOffsets().SetValue(offset);
    saveAsDesign = save;
    return confirm;
  }
  bool RunPlaneWizard(FSPlane& plane, bool& saveAsDesign) override {
    calls.push_back("wizard");
    plane.GetOffsets().SetValue(offset);
    saveAsDesign = save;
    return confirm;
  }
  std::vector<std::string> calls;
  bool confirm = true, save = false;
  double elevation = 101.5, offset = 0.25;

 private:
  marvek::DesignFlowHooks* m_previous;
};

// The memory card the operator chooses.
class Card : public marvek::shell::ShellHooks {
 public:
  CString SelectMemoryCard() override { return folder; }
  CString folder;
};

class PlaneDesignsTest : public marvek::testing::WizardTest {
 protected:
  PlaneDesignsTest() {
    MakeFolders({"Road/Work Orders/Job", "Road/Designs/Top"});
    WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    EXPECT_TRUE(document.OpenSite(u"Road", u"Top", CString(), u"Job", false));
    fs::create_directories(card);
    hooks.folder = marvek::PathToCString(card);
  }

  // The name dialog answered: the name typed in (none: as proposed), the background box's state
  // noted, OK.
  void Name(const char16_t* name, std::vector<bool>* backgroundOffered = nullptr) {
    driver.Then([=](DialogDriver& d) {
      if (backgroundOffered) backgroundOffered->push_back(d.Enabled(FSCreateNewDesignDlg::kBackgroundBox));
      if (name) CWnd::FromHandle(d.Control(FSCreateNewDesignDlg::kNameEdit))->SetWindowText(name);
      PressOk(d);
    });
  }

  fs::path card = root / "card";
  Card hooks;
  marvek::shell::ScopedShellHooks useHooks{hooks};
  PlaneDialogs dialogs;
};

TEST_F(PlaneDesignsTest, ALevelPlaneIsKeptInTheWorkOrderAndACancelKeepsNothing) {
  EXPECT_FALSE(marvek::DefineLevelPlane(nullptr));
  FSLevelPlane plane;
  dialogs.confirm = false;
  EXPECT_FALSE(marvek::DefineLevelPlane(&plane));
  FSLevelPlane untouched;
  EXPECT_FALSE(untouched.LoadFromWorkOrder()) << "nothing kept";

  dialogs.confirm = true;
  EXPECT_TRUE(marvek::DefineLevelPlane(&plane));
  FSLevelPlane read;
  ASSERT_TRUE(read.LoadFromWorkOrder());
  EXPECT_DOUBLE_EQ(read.GetElevation(), 101.5);
  EXPECT_DOUBLE_EQ(read.GetOffsets().GetValue(), 0.25);
  EXPECT_TRUE(fs::is_empty(card)) << "not asked to save a design";
}

TEST_F(PlaneDesignsTest, TheWizardPlanesKeepTheirOffsetsOnlyAfterFinish) {
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "finished" : "cancelled");
    dialogs.confirm = confirm;
    dialogs.offset = confirm ? 0.5 : 0.75;
    FSSlopingPlane sloping;
    FSThreePointPlane threePoint;
    EXPECT_EQ(marvek::DefineSlopingPlane(&sloping), confirm);
    EXPECT_EQ(marvek::DefineThreePointPlane(&threePoint), confirm);
    FSSlopingPlane slopingRead;
    FSThreePointPlane threePointRead;
    slopingRead.GetOffsets().Load(slopingRead.GetName());
    threePointRead.GetOffsets().Load(threePointRead.GetName());
    const double kept = confirm ? 0.5 : 0.0;
    EXPECT_DOUBLE_EQ(OrZero(slopingRead.GetOffsets().GetValue()), kept);
    EXPECT_DOUBLE_EQ(OrZero(threePointRead.GetOffsets().GetValue()), kept);
  }
  EXPECT_FALSE(marvek::DefineSlopingPlane(nullptr));
  EXPECT_FALSE(marvek::DefineThreePointPlane(nullptr));
  EXPECT_TRUE(fs::is_empty(card));
}

// Only a real drawing of the design is offered as the background: surface and avoidance
// drawings are not; the one offered is copied beside the plane's design file.
TEST_F(PlaneDesignsTest, TheBackgroundOfferedIsADrawingThatIsNoSurfaceOrAvoidanceDrawing) {
  FSLevelPlane plane;
  plane.SetElevation(12.0);
  WriteFile(root / "Road/Designs/Top/Top.surface.dxf", "surface");
  WriteFile(root / "Road/Designs/Top/Pad.AVOID.DXF", "avoid");
  std::vector<bool> offered;
  Name(u"Pad", &offered);
  ASSERT_TRUE(marvek::SavePlaneAsDesign(&plane));
  EXPECT_TRUE(fs::is_regular_file(card / "Pad" / "Pad.rdx"));
  EXPECT_FALSE(fs::exists(card / "Pad" / "Pad.BG.DXF"));

  WriteFile(root / "Road/Designs/Top/Site.Dxf", "background");
  fs::remove_all(card / "Pad");
  Name(u"Pad", &offered);
  ASSERT_TRUE(marvek::SavePlaneAsDesign(&plane));
  EXPECT_THAT(offered, ElementsAre(false, true));
  EXPECT_EQ(ReadFile(card / "Pad" / "Pad.BG.DXF"), "background");
}

// An existing design: Yes replaces it; No asks for another name, which is saved without a
// further question; a cancelled name saves nothing; no card chosen is told.
TEST_F(PlaneDesignsTest, AnExistingDesignIsReplacedAfterYesOrAnotherNameTakenAfterNo) {
  FSLevelPlane plane;
  plane.SetElevation(12.0);
  fs::create_directories(card / "Pad");
  WriteFile(card / "Pad" / "old.txt", "old");

  Name(u"Pad");
  Name(u"Pad2");
  driver.AnswerMessageBoxes({IDNO});
  ASSERT_TRUE(marvek::SavePlaneAsDesign(&plane));
  EXPECT_EQ(BoxIds({marvek::IDS_REPLACE_CARD_DESIGN}), std::vector<int>{marvek::IDS_REPLACE_CARD_DESIGN});
  EXPECT_TRUE(fs::is_regular_file(card / "Pad2" / "Pad2.rdx"));
  EXPECT_TRUE(fs::exists(card / "Pad" / "old.txt")) << "the other design kept";

  Name(u"Pad");
  driver.AnswerMessageBoxes({IDYES, IDOK});
  ASSERT_TRUE(marvek::SavePlaneAsDesign(&plane));
  EXPECT_FALSE(fs::exists(card / "Pad" / "old.txt")) << "replaced";
  EXPECT_TRUE(fs::is_regular_file(card / "Pad" / "Pad.rdx"));

  driver.Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(marvek::SavePlaneAsDesign(&plane));

  hooks.folder.Empty();
  Name(u"Pad3");
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::SavePlaneAsDesign(&plane));
  EXPECT_EQ(driver.messageBoxTexts().back(), Text(marvek::IDS_NO_MEMORY_CARD_FOLDER));
  EXPECT_FALSE(fs::exists(card / "Pad3"));
}

// Saving a level plane as a design from its dialog: the plane kept first, then the design.
TEST_F(PlaneDesignsTest, ALevelPlaneAskedToBeSavedBecomesADesignToo) {
  dialogs.save = true;
  FSLevelPlane plane;
  Name(u"Level");
  driver.AnswerMessageBoxes({IDOK});
  ASSERT_TRUE(marvek::DefineLevelPlane(&plane));
  EXPECT_TRUE(fs::is_regular_file(card / "Level" / "Level.rdx"));
  FSLevelPlane read;
  ASSERT_TRUE(read.LoadFromWorkOrder());
  EXPECT_DOUBLE_EQ(read.GetElevation(), 101.5);
}

}  // namespace
