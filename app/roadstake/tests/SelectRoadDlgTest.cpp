// The select road dialog: opened on the current road, taps near roads, OK without a road refused,
// Cancel putting back the road that was current, the map's cross-section lines off while open,
// and the road selection the alignment code asks for through the hooks.

#include <gtest/gtest.h>

#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/roadstake/SelectRoadDlg.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;

// East-running roads from x = 0 to 100, each at its own y and on its own alignment handle.
class Roads : public marvek::modes::CRoadProject {
 public:
  struct Road {
    CString name;
    double y;
    std::uintptr_t alignment;
  };
  // Makes itself the current road project for its lifetime and remembers the one before, which the
  // destructor puts back. Nested projects therefore have to go in reverse order.
  Roads() : m_before(marvek::modes::SetCurrentRoadProject(this)) {}
  ~Roads() override { marvek::modes::SetCurrentRoadProject(m_before); }

  int GetRoadCount() const override { return static_cast<int>(roads.size()); }
  // A bad index leaves the open road as it was, so a failed call does not count as closing it.
  bool OpenRoad(int index) override {
    if (index < 0 || index >= GetRoadCount()) return false;
    open = index;
    return true;
  }
  void CloseRoad() override { open = -1; }
  // The index is written even when no road is open; it is then -1 and the result is false.
  bool GetOpenRoadIndex(int& index) const override {
    index = open;
    return open >= 0;
  }
  bool GetRoadName(int index, CString& name) const override {
    if (index < 0 || index >= GetRoadCount()) return false;
    name = roads[static_cast<std::size_t>(index)].name;
    return true;
  }
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    if (open < 0) return false;
    handle = roads[static_cast<std::size_t>(open)].alignment;
    return true;
  }
  // Only positions beside the road have a station, here x from 0 to 100. The offset is the road's
  // y less the position's, so a position at y 3.5 beside the road at y 4 has offset 0.5.
  bool GetStationOffset(const CLocation& position, double& station, double& offset) const override {
    if (open < 0 || position.x < 0.0 || position.x > 100.0) return false;
    station = position.x;
    offset = roads[static_cast<std::size_t>(open)].y - position.y;
    return true;
  }
  // Draws the road as one straight line of two vertices. Expects an index below GetRoadCount().
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) override {
    auto line = std::make_unique<CDxfPLine>();
    const double y = roads[static_cast<std::size_t>(index)].y;
    line->AddVertex(0.0, y, 0.0, 0.0);
    line->AddVertex(100.0, y, 0.0, 0.0);
    entities.push_back(std::move(line));
  }
  double GetStartStation() const override { return 0.0; }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  int GetLastErrorTextId() const override { return 0; }

  // The spacing serves the tap test: y 2 is equally far from the first two roads, and y 15 is out
  // of reach of the three.
  std::vector<Road> roads{{CString(u"Ramp"), 0.0, 1}, {CString(u"Main"), 4.0, 2}, {CString(u"Link"), 30.0, 3}};
  int open = -1;

 private:
  marvek::modes::CRoadProject* m_before;
};

class SelectRoadDlgTest : public marvek::testing::DialogTest {
 protected:
  Roads project;
  marvek::testing::FakePickSource source;  // ten pixels a metre: roads within 2.4 m of a tap
};

TEST_F(SelectRoadDlgTest, CancelPutsBackTheRoadThatWasCurrent) {
  struct Case {
    // Another road chosen, a road chosen where none was open, and the current road chosen again;
    // -1 stands for no road.
    int before, chosen, after;
  } cases[] = {{1, 0, 1}, {-1, 2, -1}, {2, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // Must be set before the dialog is built and its roads are listed, because the dialog starts
    // from the road that is open.
    project.open = c.before;
    CFSSelectRoadDlg dialog(nullptr, &source);
    ASSERT_TRUE(dialog.Roads().LoadRoads());
    CString shown;
    // Starts as true, so the false expected later also shows that the step really ran.
    bool layerShown = true;
    driver.Then([&](DialogDriver& d) {
      shown = dialog.GetRoadBar().m_roadNameItem.GetText();
      layerShown = GetGlobalMap().IsCrossSectionLayerShown();
      // Choosing opens the road at once, not on OK, which is why Cancel has something to undo.
      EXPECT_TRUE(dialog.SelectRoad(c.chosen));
      EXPECT_EQ(project.open, c.chosen);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(shown, c.before >= 0 ? project.roads[static_cast<std::size_t>(c.before)].name : CString());
    EXPECT_FALSE(layerShown) << "no cross-section lines while choosing";
    EXPECT_TRUE(GetGlobalMap().IsCrossSectionLayerShown());
    EXPECT_EQ(project.open, c.after);
  }
}

TEST_F(SelectRoadDlgTest, OkNeedsAChosenRoadAndKeepsItCurrent) {
  CFSSelectRoadDlg dialog(nullptr, &source);
  ASSERT_TRUE(dialog.Roads().LoadRoads());
  // The first Return finds no road chosen: it brings up the message and leaves the dialog open for
  // the second step, which chooses a road and presses Return again.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) {
    dialog.SelectRoad(1);
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(6777));
  EXPECT_EQ(project.open, 1);
}

TEST_F(SelectRoadDlgTest, ATapChoosesTheNearestRoadAndAFarTapChangesNothing) {
  struct Case {
    const char* what;
    double y;
    int chosen;
  } cases[] = {
      {"near the second road", 3.5, 1},
      {"equally far from two roads: the first found", 2.0, 0},
      {"farther than 24 pixels from every road", 15.0, 2},
  };
  for (const Case& c : cases) {
    project.open = 2;
    CFSSelectRoadDlg dialog(nullptr, &source);
    ASSERT_TRUE(dialog.Roads().LoadRoads());
    // -2 is neither a road nor the -1 for none, so values the step did not write stand out.
    int chosen = -2, open = -2;
    driver.Then([&](DialogDriver& d) {
      dialog.OnMapTap(0, CLocation(50.0, c.y));
      // Both values are read before Escape, since cancelling would put road 2 back.
      chosen = dialog.GetChosenRoad();
      open = project.open;
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(open, c.chosen) << c.what << ": the chosen road is current";
  }
}

TEST_F(SelectRoadDlgTest, TheAlignmentHooksRunTheDialogOnTheListedRoads) {
  marvek::roadstake::RoadStakeAlignmentHooks hooks;
  // The selection runs on the list made by FillRoadSelection, so before that call it reports
  // failure without a dialog.
  EXPECT_FALSE(hooks.RunRoadSelection(0)) << "nothing listed yet";
  {
    CCancelDialog progress;
    progress.CreateById(6643, 6643, true, 0, 100);
    EXPECT_TRUE(hooks.FillRoadSelection(progress));
    progress.DestroyWindow();
  }
  CString title;
  driver.Then([&](DialogDriver& d) {
    // The hooks build the dialog themselves, so the test finds the object through its window
    // handle, and the cast makes sure it is the select road dialog.
    auto* dialog = dynamic_cast<CFSSelectRoadDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    title = dialog->GetRoadBar().m_roadNameItem.GetText();
    d.Press(VK_RETURN);
  });
  // The argument is a road index: 2 preselects the third road, so Return can accept without a tap
  // first.
  EXPECT_TRUE(hooks.RunRoadSelection(2));
  EXPECT_EQ(title, CString(u"Link")) << "the road asked for is preselected";
  EXPECT_EQ(project.open, 2);

  // An empty project makes the fill fail. The progress dialog is passed without a window, as there
  // is no road to report on.
  project.roads.clear();
  CCancelDialog progress;
  EXPECT_FALSE(hooks.FillRoadSelection(progress)) << "no road to list";
}

}  // namespace
