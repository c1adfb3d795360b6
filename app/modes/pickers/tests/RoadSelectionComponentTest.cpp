/*
 * Tests the road picker component against a fake road project, without a map or a real road
 * design. The fake installs itself as the current project when it is built, and the component
 * reaches it from there. The fake answers alignment and offset queries for the open road alone, so
 * a pick by tap has to open the roads in turn and afterwards put back the one that was open. Tests
 * set the fake's public fields to cause failures or an Escape in mid-load, call the component,
 * then compare its selection with the project's open road. Dialog answers are queued on the driver
 * before the call that needs them.
 */
#include "app/modes/pickers/RoadSelectionComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"

namespace {

using marvek::ui::DialogDriver;

CString Text(unsigned id) { return CString(marvek::LoadResText(id).c_str()); }

// A straight cross-section whose centre-line point is given.
class FixedCrossSection : public CRoadCrossSection {
 public:
  explicit FixedCrossSection(const CLocation& centre) : m_centre(centre) {}
  double GetDirection() const override { return 0.0; }
  // Offset 0 gives the centre point itself. For the selected road "Main" and station 60 that is
  // (60, 10).
  bool PointAtOffset(double offset, CLocation& point) const override {
    point = CLocation(m_centre.x, m_centre.y + offset, m_centre.z);
    return true;
  }

 private:
  CLocation m_centre;
};

// A project of east-running roads, each from x = 0 to x = 100 at its own y (ten pixels are one
// metre, so the pick tolerance is 2.4 m). Roads that name one alignment share a line.
class FakeRoadProject : public marvek::modes::CRoadProject {
 public:
  struct Road {
    CString name;
    double y;
    // Roads with equal values here count as lying on one alignment and are offered together when
    // tapped.
    std::uintptr_t alignment;
    // Add() fills just the three fields above, so a road opens unless a test clears this.
    bool opens = true;
  };

  // The previous project is kept and put back by the destructor, so the fake is current for
  // exactly as long as it lives. This also undoes a test that sets the current project to null.
  FakeRoadProject() { m_before = marvek::modes::SetCurrentRoadProject(this); }
  ~FakeRoadProject() override { marvek::modes::SetCurrentRoadProject(m_before); }

  void Add(const char16_t* name, double y, std::uintptr_t alignment) { roads.push_back({CString(name), y, alignment}); }

  int GetRoadCount() const override { return static_cast<int>(roads.size()); }
  bool OpenRoad(int index) override {
    // The call is logged before the index is checked, so refused attempts are in the log too. A
    // refusal leaves the road that was open as it is.
    calls.push_back("open " + std::to_string(index));
    if (index < 0 || index >= GetRoadCount() || !roads[static_cast<std::size_t>(index)].opens) return false;
    open = index;
    return true;
  }
  void CloseRoad() override {
    calls.push_back("close");
    open = -1;
  }
  bool GetOpenRoadIndex(int& index) const override {
    // The index is written even when the answer is false, and is then -1.
    index = open;
    return open >= 0;
  }
  bool GetRoadName(int index, CString& name) const override {
    if (index < 0 || index >= GetRoadCount()) return false;
    name = roads[static_cast<std::size_t>(index)].name;
    return true;
  }
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    // The default -2 of handleFailsFor matches no road and not the closed state -1 either, so
    // reads fail just where a test asks for it.
    if (open < 0 || open == handleFailsFor) return false;
    handle = roads[static_cast<std::size_t>(open)].alignment;
    return true;
  }
  bool GetStationOffset(const CLocation& position, double& station, double& offset) const override {
    // A position beyond either end of the road has no station, so the road is no candidate for a
    // tap there.
    if (open < 0 || position.x < 0.0 || position.x > 100.0) return false;
    station = position.x;
    // For example, a position at y = 5 beside the road at y = 10 gives offset 5, on the right.
    offset = roads[static_cast<std::size_t>(open)].y - position.y;  // right of an east-running road is south
    return true;
  }
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) override {
    // The key arrives while this road's outline is being read. With escapeAt = 1 the outline of
    // road 0 has been handed over by then, so the cancel falls in mid-load.
    if (index == escapeAt) marvek::ui::InjectKeyPress(VK_ESCAPE);
    auto line = std::make_unique<CDxfPLine>();
    // The index is used as it comes, without a range check and without regard to the open road:
    // outlines can be read with every road closed.
    const double y = roads[static_cast<std::size_t>(index)].y;
    line->AddVertex(0.0, y, 0.0, 0.0);
    // The extra vertex splits the road into segments of 40 m and 60 m, so that a section at
    // station 60 falls on the second one.
    line->AddVertex(40.0, y, 0.0, 0.0);
    line->AddVertex(100.0, y, 0.0, 0.0);
    entities.push_back(std::move(line));
  }
  double GetStartStation() const override { return startStation; }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    if (!crossSections || open < 0) return nullptr;
    // The reference pointer returned takes over the new section, so nobody has to delete it.
    return new FixedCrossSection(CLocation(station, roads[static_cast<std::size_t>(open)].y, 0.0));
  }
  int GetLastErrorTextId() const override { return lastError; }

  std::vector<Road> roads;
  int open = -1;
  int handleFailsFor = -2;
  int escapeAt = -1;
  int lastError = 0;
  bool crossSections = false;
  double startStation = 60.0;
  std::vector<std::string> calls;

 private:
  marvek::modes::CRoadProject* m_before;
};

class RoadSelectionComponentTest : public marvek::testing::DialogTest {
 protected:
  // Three roads: "Ramp B" and "ramp a" share an alignment at y = 0, "Main" lies at y = 10.
  RoadSelectionComponentTest() {
    // The order matters to the tests. The two ramps are separated by "Main", so a pick has to
    // gather candidates across another road. Their names differ in case: sorted without regard to
    // case "ramp a" comes first, while a plain character sort would put the capital of "Ramp B"
    // first.
    project.Add(u"Ramp B", 0.0, 1);
    project.Add(u"Main", 10.0, 2);
    project.Add(u"ramp a", 0.0, 1);
  }

  // The items of the numbered pop-up open now.
  static std::vector<CString> PopupItems(DialogDriver& d) {
    std::vector<CString> items;
    // If another kind of window is open the list stays empty, and the comparison in the test fails
    // rather than the step crashing.
    if (auto* popup = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
      for (const auto& item : popup->Items()) items.push_back(item.text);
    return items;
  }

  // The component is declared last, so it is built after the source and the project and destroyed
  // before them.
  marvek::testing::FakePickSource source;
  FakeRoadProject project;
  CFSSelectRoadComponent component{&source};
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(RoadSelectionComponentTest, WithoutARoadDesignNothingLoads) {
  marvek::modes::SetCurrentRoadProject(nullptr);
  // The answer has to be queued beforehand, because the message box blocks LoadRoads until it is
  // closed.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(component.LoadRoads());
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], Text(7338));
  EXPECT_TRUE(component.GetRoadOutlines().empty());
}

TEST_F(RoadSelectionComponentTest, LoadingOutlinesEveryRoadAndSelectsTheOpenOne) {
  // One component goes through both rounds, with no road open and with road 1 open, so the second
  // round also shows that a load replaces the earlier outlines.
  for (int openBefore : {-1, 1}) {
    SCOPED_TRACE(openBefore);
    project.open = openBefore;
    ASSERT_TRUE(component.LoadRoads());
    // Whatever busy state the load enters has to be left again on its way out.
    EXPECT_EQ(GetEngineBusyCount(), 0);
    ASSERT_EQ(component.GetRoadOutlines().size(), 3u) << "loaded again, not added to";
    const CPolyRecord& main = *component.GetRoadOutlines()[1];
    EXPECT_EQ(main.GetVertexCount(), 3);
    EXPECT_EQ(main.GetStartPoint().y, 10.0);
    EXPECT_EQ(main.GetEndPoint().x, 100.0);
    EXPECT_EQ(component.GetSavedRoad(), openBefore);
    EXPECT_EQ(component.GetSelectedRoad(), openBefore);
    EXPECT_EQ(project.open, openBefore);
    EXPECT_EQ(component.GetRoadName(), CString(openBefore >= 0 ? u"Main" : u""));
    EXPECT_EQ(component.GetRoadObjects().GetSize(), 3);
  }
}

TEST_F(RoadSelectionComponentTest, CancellingTheLoadLeavesNoOutlinesAndReopensTheOpenRoad) {
  project.open = 2;
  project.escapeAt = 1;
  EXPECT_FALSE(component.LoadRoads());
  EXPECT_TRUE(component.GetRoadOutlines().empty());
  // The log holds no more than the closing and the reopening of the saved road, so the outlines
  // were read without opening any road.
  EXPECT_EQ(project.calls, (std::vector<std::string>{"close", "open 2"}));
  EXPECT_EQ(project.open, 2);
  EXPECT_EQ(component.GetSelectedRoad(), -1);
  EXPECT_EQ(GetEngineBusyCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Picking by tap

TEST_F(RoadSelectionComponentTest, ATapFarFromEveryRoadSelectsNothingAndKeepsTheOpenRoad) {
  for (int openBefore : {-1, 1}) {
    SCOPED_TRACE(openBefore);
    project.open = openBefore;
    // The result is true although nothing was selected: a miss is a completed pick, while a cancel
    // or a failure gives false.
    EXPECT_TRUE(component.PickRoadAt(CLocation(50.0, 5.0)));  // 5 m from both lines, 2.4 m allowed
    EXPECT_EQ(component.GetSelectedRoad(), -1);
    EXPECT_EQ(project.open, openBefore) << "the scan opened every road in turn";
  }
}

TEST_F(RoadSelectionComponentTest, AFailedAlignmentReadEndsThePickAndKeepsTheOpenRoad) {
  // With 0 the very first read fails. With 2 it fails after road 0, 1 m from the tap, was already
  // found, so that candidate has to be dropped as well.
  for (int failsFor : {0, 2}) {
    SCOPED_TRACE(failsFor);
    project.open = 1;
    project.handleFailsFor = failsFor;
    EXPECT_FALSE(component.PickRoadAt(CLocation(50.0, 1.0)));
    EXPECT_EQ(component.GetSelectedRoad(), -1);
    EXPECT_EQ(project.open, 1);
  }
}

TEST_F(RoadSelectionComponentTest, RoadsOnOneAlignmentAreOfferedInSortedOrder) {
  struct Case {
    UINT key;
    int selected;
  } cases[] = {{'1', 2}, {'2', 0}};  // "ramp a" is road 2, "Ramp B" road 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    std::vector<CString> offered;
    CString prompt;
    driver.Then([&](DialogDriver& d) {
      offered = PopupItems(d);
      if (auto* popup = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()))) prompt = popup->m_prompt;
      d.Press(c.key);
    });
    // The tap is 1 m from the shared line of the ramps and 11 m from "Main", which is therefore
    // not offered.
    EXPECT_TRUE(component.PickRoadAt(CLocation(50.0, -1.0)));
    EXPECT_EQ(offered, (std::vector<CString>{u"ramp a", u"Ramp B"}));
    EXPECT_EQ(prompt, Text(6713));
    EXPECT_EQ(component.GetSelectedRoad(), c.selected);
    EXPECT_EQ(project.open, c.selected);
  }
}

TEST_F(RoadSelectionComponentTest, CancellingTheOfferSelectsNothingAndKeepsTheOpenRoad) {
  project.open = 1;
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(component.PickRoadAt(CLocation(50.0, 1.0)));
  EXPECT_EQ(component.GetSelectedRoad(), -1);
  // Cancelling comes after the scan has opened the other roads, so road 1 has to be opened again.
  EXPECT_EQ(project.open, 1);
}

TEST_F(RoadSelectionComponentTest, ANearerRoadOnAnotherAlignmentReplacesTheCandidates) {
  // The ramps are 2 m away, "Main" (between them in project order) 1.5 m: no offer.
  project.roads[1].y = 3.5;
  // "Ramp B" at 2 m is the first candidate, "Main" at 1.5 m then replaces it, and "ramp a", again
  // at 2 m, is too far to join. All three are within the 2.4 m, so it is the distance that
  // decides.
  EXPECT_TRUE(component.PickRoadAt(CLocation(50.0, 2.0)));
  EXPECT_EQ(component.GetSelectedRoad(), 1);
  EXPECT_EQ(component.GetRoadName(), CString(u"Main"));
  EXPECT_TRUE(driver.finished());
}

// ---------------------------------------------------------------------------------------------
// Selecting, listing, confirming, restoring

TEST_F(RoadSelectionComponentTest, ARoadThatCannotBeOpenedIsReportedAndClearsTheSelection) {
  struct Case {
    int lastError;
    // A last error of 0 means the project gives no reason, and the general text 6712 is shown. Any
    // other value is itself the id of the text to show.
    unsigned shown;
  } cases[] = {{0, 6712}, {6526, 6526}};
  // A road is selected first, so that the loss of the selection can be seen.
  ASSERT_TRUE(component.SelectRoadIndex(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    project.roads[2].opens = false;
    project.lastError = c.lastError;
    // The driver goes on collecting texts over both cases, so the count is taken anew for each.
    const std::size_t boxes = driver.messageBoxTexts().size();
    driver.AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(component.SelectRoadIndex(2));
    ASSERT_EQ(driver.messageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(driver.messageBoxTexts().back(), Text(c.shown));
    EXPECT_EQ(component.GetSelectedRoad(), -1);
  }
}

TEST_F(RoadSelectionComponentTest, TheListOffersSortedNamesWithTheOpenRoadPreselected) {
  project.Add(u"Ramp B", 20.0, 3);  // a second road of that name: the first in project order wins
  // Road 3 is the second "Ramp B". The list is matched by name, so row 2, the first of that name,
  // is preselected, and accepting it selects road 0 and not road 3.
  project.open = 3;
  std::vector<CString> listed;
  int preselected = -2;
  CString title;
  driver.Then([&](DialogDriver& d) {
    if (auto* list = dynamic_cast<CFSListSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()))) {
      for (int i = 0; i < list->m_entries.GetSize(); ++i) listed.push_back(list->m_entries[i]);
      title = list->GetWindowTextString();
    }
    preselected = d.Selection(1081);
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(component.ChooseRoadFromList());
  EXPECT_EQ(listed, (std::vector<CString>{u"Main", u"ramp a", u"Ramp B", u"Ramp B"}));
  EXPECT_EQ(preselected, 2);
  EXPECT_EQ(title, Text(6643));
  EXPECT_EQ(component.GetSelectedRoad(), 0);

  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  // A cancelled list returns false and leaves the earlier selection alone, unlike a cancelled
  // offer after a tap.
  EXPECT_FALSE(component.ChooseRoadFromList());
  EXPECT_EQ(component.GetSelectedRoad(), 0);
}

TEST_F(RoadSelectionComponentTest, ConfirmingNeedsASelectionThatOpens) {
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(component.ConfirmSelection());
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], Text(6777));

  ASSERT_TRUE(component.SelectRoadIndex(2));
  project.open = 0;  // something else opened it meanwhile
  // The project is shared, so confirming has to open the selected road again and can't rely on the
  // earlier opening.
  EXPECT_TRUE(component.ConfirmSelection());
  EXPECT_EQ(project.open, 2);

  project.roads[2].opens = false;
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(component.ConfirmSelection()) << "a road that does not open is not confirmed";
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[1], Text(6712));
}

TEST_F(RoadSelectionComponentTest, RestoringReopensTheSavedRoadOrCloses) {
  struct Case {
    int saved;
    int selected;
    int openAfter;
  } cases[] = {{1, 2, 1}, {-1, 2, -1}, {1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.saved << " " << c.selected);
    project.open = c.saved;
    // Loading is what records the saved road, so the open road has to be set before it.
    ASSERT_TRUE(component.LoadRoads());
    component.SelectRoadIndex(c.selected);
    component.RestoreRoad();
    EXPECT_EQ(project.open, c.openAfter);
    EXPECT_EQ(component.GetSelectedRoad(), -1);
    EXPECT_TRUE(component.GetRoadName().IsEmpty());
  }
}

// ---------------------------------------------------------------------------------------------
// The road objects

TEST_F(RoadSelectionComponentTest, TheSelectedRoadIsRedWithItsAlignmentBeforeTheFirstSectionGrey) {
  ASSERT_TRUE(component.LoadRoads());
  for (bool crossSections : {false, true}) {
    SCOPED_TRACE(crossSections);
    project.crossSections = crossSections;
    ASSERT_TRUE(component.SelectRoadIndex(1));
    const CMapObjectList& objects = component.GetRoadObjects();
    ASSERT_EQ(objects.GetSize(), crossSections ? 4 : 3);
    // The colours are COLORREF values with red in the low byte: 255 is red and 0xFF0000 blue. The
    // selected road therefore comes last of the three, after the two others, though its own index
    // is 1.
    EXPECT_EQ(objects[0]->color, 0xFF0000u);
    EXPECT_EQ(objects[1]->color, 0xFF0000u);
    EXPECT_EQ(objects[2]->color, 255u);
    for (std::intptr_t i = 0; i < objects.GetSize(); ++i) EXPECT_TRUE(objects[i]->selected);
    if (!crossSections) continue;
    // The section at station 60 lies on the second segment (40 to 100): the grey line runs
    // from the start over the first vertex to the section.
    const auto* grey = dynamic_cast<const CMapPolyObj*>(objects[3]);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->color, 0x808080u);
    Extents2D box;
    // The box spans x from 0 to 60, the start of the road to the section, and has no height
    // because the road runs level at y = 10.
    grey->ExtendExtents(box);
    EXPECT_EQ(box.left, 0.0);
    EXPECT_EQ(box.right, 60.0);
    EXPECT_EQ(box.top, 10.0);
    EXPECT_EQ(box.bottom, 10.0);
  }
}

}  // namespace
