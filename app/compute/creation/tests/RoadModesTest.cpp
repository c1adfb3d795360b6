// Points from the current road on a two-road design: the road picker pushed while no road is open
// and the chosen road taken (its start station, the sub-grade settings asked for a new road), the
// caller's road preselected in the picker and the map's cross-sections hidden while it runs, a
// tapped station and offset stored, typed stations snapped within 0.001 of an end and refused
// beyond, a rounded range that does not hold the station, deflection points from the road's
// offset direction, and the back key with one road leaving the screen.

#include "app/compute/creation/RoadModes.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/road/RoadCompoundBars.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "platform/ui/Wnd.h"

namespace marvek::compute::testing {
namespace {

using ui::DialogDriver;

constexpr double kPi = 3.14159265358979323846;

// East-running roads: road i lies at its y from x = `from` to x = `to`; its first cross-section
// (the road's start station) is at `start`. Positive offsets lie to the right (south). Both the
// road engine and the road design's roads, installed for the double's life.
class TwoRoads : public marvek::testing::StubRoadEngine, public modes::CRoadProject {
 public:
  // Stations equal x, since the roads run east. The line covers `from` to `to`, while `start` may
  // lie further on: Main begins at 0 but has its start station at 10.
  struct Road {
    CString name;
    double y, from, to, start;
  };
  // Both installations come before CreateRoadingAlignment, so the alignment is created with this
  // double in place. No road is open yet; a test that needs one sets `open` itself.
  explicit TwoRoads(std::vector<Road> list) : roads(std::move(list)) {
    m_engineBefore = SetCurrentRoadEngine(this);
    m_projectBefore = modes::SetCurrentRoadProject(this);
    CreateRoadingAlignment();
  }
  // Undoes the constructor in reverse: the alignment goes while the double is still installed,
  // then the former project and engine return. A second double can therefore be built after this
  // one is gone.
  ~TwoRoads() override {
    ReleaseRoadingAlignment();
    modes::SetCurrentRoadProject(m_projectBefore);
    SetCurrentRoadEngine(m_engineBefore);
  }
  // Null while no road is open. The station getters then answer kNullValue, and the point queries
  // return false without touching their outputs.
  const Road* Open() const { return open >= 0 ? &roads[static_cast<std::size_t>(open)] : nullptr; }

  // ---- the road engine ----
  double GetStartStation() const override { return Open() ? Open()->start : kNullValue; }
  double GetEndStation() const override { return Open() ? Open()->to : kNullValue; }
  double GetHorizontalStartStation() const override { return Open() ? Open()->from : kNullValue; }
  // For (120, 47) on Ramp at y = 50 this gives station 120 and offset 50 - 47 = 3, positive
  // because the point lies south of an east-running road.
  bool StationOffsetOfPoint(const CLocation& p, double& station, double& offset) const override {
    if (!Open()) return false;
    station = p.x;
    offset = Open()->y - p.y;
    return true;
  }
  // Accepts any valid station, also one beyond the road's ends, so range checks are left to the
  // modes. The direction is that of positive offsets, south, not that of travel. The elevation 100
  // differs from those the tests key in, so a mix-up would show.
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    if (!Open() || !IsValidValue(station)) return false;
    point = CLocation(station, Open()->y, 100);
    direction = -kPi / 2;
    return true;
  }
  void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities) const override {
    if (open >= 0) entities.push_back(Plan(open));
  }
  // Shares the project's answer, so engine and road design can't disagree about which road is
  // open.
  bool GetCurrentRoadIndex(int& index) const override { return GetOpenRoadIndex(index); }

  // ---- the road design ----
  int GetRoadCount() const override { return static_cast<int>(roads.size()); }
  bool OpenRoad(int index) override {
    if (index < 0 || index >= GetRoadCount()) return false;
    open = index;
    return true;
  }
  void CloseRoad() override { open = -1; }
  // The index is written in either case and is -1 when the result is false, so callers have to
  // look at the result first.
  bool GetOpenRoadIndex(int& index) const override {
    index = open;
    return open >= 0;
  }
  bool GetRoadName(int index, CString& name) const override {
    if (index < 0 || index >= GetRoadCount()) return false;
    name = roads[static_cast<std::size_t>(index)].name;
    return true;
  }
  using StubRoadEngine::GetAlignmentHandle;
  // The handle is the index plus one, so road 0 gives 1 and no open road has the handle 0. The
  // using-declaration above keeps the base class's other overloads visible, which this override
  // would otherwise hide.
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    if (open < 0) return false;
    handle = static_cast<std::uintptr_t>(open + 1);
    return true;
  }
  bool GetStationOffset(const CLocation& p, double& station, double& offset) const override {
    return StationOffsetOfPoint(p, station, offset);
  }
  // Takes the index from the caller, unlike the engine's version above, so a road can be drawn
  // without being open.
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) override {
    entities.push_back(Plan(index));
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  int GetLastErrorTextId() const override { return 0; }

  std::vector<Road> roads;
  // Public, so that a test can begin with a road open or switch roads in the middle of a run
  // without going through OpenRoad.
  int open = -1;

 private:
  // The index has to be that of an existing road, as it isn't checked here. The caller receives
  // ownership of a straight two-point line.
  std::unique_ptr<CDxf2dEntity> Plan(int index) const {
    const Road& road = roads[static_cast<std::size_t>(index)];
    auto line = std::make_unique<CDxfPLine>();
    line->AddVertex(road.from, road.y, 0.0, 0.0);
    line->AddVertex(road.to, road.y, 0.0, 0.0);
    return line;
  }

  CRoadEngine* m_engineBefore;
  modes::CRoadProject* m_projectBefore;
};

TEST(RoadStation, TypedStationsSnapWithinAMillimetreOfAnEndAndAreRefusedBeyond) {
  struct Case {
    double typed;
    bool accepted;
    double taken;
  };
  // With the range 10 to 100, 100.0009 and 99.9991 both become 100, while 100.0011 is refused. The
  // values keep 0.0001 away from the tolerance, so floating-point rounding can't tip a case over.
  // For refused rows the last column is a filler that is not compared.
  const Case cases[] = {
      {100.0009, true, 100},  {99.9991, true, 100},  {100.0011, false, 0}, {10 - 0.0009, true, 10},
      {10 - 0.0011, false, 0}, {50.25, true, 50.25}, {10, true, 10},
  };
  for (const Case& c : cases) {
    double station = c.typed;
    EXPECT_EQ(SnapRoadStation(station, 10, 100), c.accepted) << c.typed;
    if (c.accepted) { EXPECT_DOUBLE_EQ(station, c.taken) << c.typed; }
  }
}

class RoadModesTest : public PointCreationTest {
 protected:
  // As the source is declared ahead of m_pickBefore, it is already built when installed here.
  RoadModesTest() : m_pickBefore(modes::SetPickSource(&source)) {
    // A method is already chosen, so storing a point opens no elevation menu, for which these
    // tests queue no answer.
    ThePointElevationChoice() = {PointElevationChoice::kNone, kNullValue, true};
  }
  ~RoadModesTest() override { modes::SetPickSource(m_pickBefore); }

  // The sub-grade settings: `asked` counts them, then OK.
  void AnswerSubgrade(int& asked) {
    driver.Then([&asked](DialogDriver& d) {
      // OK is pressed whatever dialog is open, but only the sub-grade settings raise the count. A
      // different dialog in this place thus shows up as a wrong count. The counter is held by
      // reference and must outlive the run.
      if (dynamic_cast<CFSRoadSubgradeSettingsDlg*>(CWnd::FromHandlePermanent(d.Dialog()))) ++asked;
      PressOk(d);
    });
  }
  // Fills and validates the box without the mode taking the station over; callers do that with
  // ReadEdits, whose result they check. An ASSERT failing in here ends this helper, not the step
  // that called it.
  static void TypeStation(CFSRoadStationOffsetMode& mode, const char16_t* text) {
    CFSStationEditBox& box = mode.StationBar()->m_stationBox;
    CString typed(text);
    box.SetText(typed);
    ASSERT_TRUE(box.Validate(typed, nullptr, FALSE));
  }

  marvek::testing::FakePickSource source;

 private:
  modes::CPickSource* m_pickBefore;
};

TEST_F(RoadModesTest, TheRoadChosenInThePickerIsTakenAndATappedStationAndOffsetStored) {
  ASSERT_TRUE(opened);
  TwoRoads design({{CString(u"Main"), 0, 0, 100, 10}, {CString(u"Ramp"), 50, 0, 200, 20}});
  CFSPointCreationModeDlgs dialog;
  int subgradeAsked = 0;
  bool sectionsHiddenInPicker = false, preselectedShown = false;
  int preselected = -1, roadIndex = -1;
  double startStation = 0;
  CLocation linePoint, stored;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSRoadStationOffsetMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* picker = Current<CFSPointCreationSelectRoadMode>(dialog);
    ASSERT_NE(picker, nullptr) << "no road open: the road is chosen first";
    sectionsHiddenInPicker = !GetGlobalMap().IsCrossSectionLayerShown();
    // One metre from Ramp at y = 50, whereas Main lies at y = 0 and ends at x = 100, so road index
    // 1 is the expected choice.
    Tap(dialog, {120, 49});
    dialog.SendModeMessage(kModeCodeOk, 0);
  });
  AnswerSubgrade(subgradeAsked);
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSRoadStationOffsetMode>(dialog);
    ASSERT_NE(mode, nullptr);
    roadIndex = mode->RoadIndex();
    startStation = mode->Station();
    // Station 120 and offset 3 on Ramp. The line point is the foot on the road, (120, 50), while
    // the point stored later is the tapped position itself.
    Tap(dialog, {120, 47});
    linePoint = mode->LinePoint();
    // The engine reports 100 on the road line, so a stored z of 12.5 can only stem from this bar.
    mode->ElevationBar()->m_keyedBar.SetEditText(u"12.5");
    Post(dialog, kModeCodeOk);
  });
  AnswerName(u"R1");
  driver.Then([&](DialogDriver&) {
    if (document->GetStakeoutPoints().GetSize() > 0) stored = StakeoutPosition(document->GetStakeoutPoints().GetSize() - 1);
    // With road 0 open and the mode on road 1, a preselected 1 shows that the picker follows its
    // caller and not the road design.
    design.open = 0;  // another road open: the picker still preselects the mode's road
    dialog.SendModeMessage(kModeCodeCancel, 0);  // two roads: the picker again
  });
  driver.Then([&](DialogDriver&) {
    auto* picker = Current<CFSPointCreationSelectRoadMode>(dialog);
    ASSERT_NE(picker, nullptr);
    preselected = picker->SelectedRoad();
    preselectedShown = picker->KeyBar()->IsOkKeyShown() != FALSE;
    // Left without a road: the station-offset mode asks to be left too, and the screen ends.
    dialog.SendModeMessage(kModeCodeCancel, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(sectionsHiddenInPicker);
  EXPECT_TRUE(GetGlobalMap().IsCrossSectionLayerShown()) << "shown again when the picker goes";
  EXPECT_EQ(roadIndex, 1);
  EXPECT_DOUBLE_EQ(startStation, 20) << "a new road starts at its start station";
  EXPECT_EQ(subgradeAsked, 1);
  EXPECT_NEAR(linePoint.x, 120, 1e-9);
  EXPECT_NEAR(linePoint.y, 50, 1e-9);
  ASSERT_EQ(StakeoutNames().size(), 1u);
  EXPECT_EQ(StakeoutNames()[0], "R1");
  EXPECT_NEAR(stored.x, 120, 1e-9);
  EXPECT_NEAR(stored.y, 47, 1e-9) << "3 m right of an east-running road";
  EXPECT_NEAR(stored.z, 12.5, 1e-9) << "the road elevation bar's keyed elevation";
  EXPECT_EQ(preselected, 1) << "the caller's road preselected";
  EXPECT_TRUE(preselectedShown);
}

TEST_F(RoadModesTest, TypedStationsOutsideTheRoadAreRefusedAndARoundedRangeWithoutTheStationHidesOk) {
  ASSERT_TRUE(opened);
  TwoRoads design({{CString(u"Main"), 0, 0, 100.4, 10}, {CString(u"Ramp"), 50, 0, 200, 20}});
  design.open = 0;
  // The precision is global and shared with the other tests, so it is put back inside the step and
  // once more after the run.
  const int precisionBefore = gDisplayPrecision.distance;
  CFSPointCreationModeDlgs dialog;
  int subgradeAsked = 0;
  bool snappedRead = false, beyondRead = true, okAtRoundedEnd = true, okInside = false;
  double snapped = 0, keptAfterRefusal = 0;
  std::size_t boxesBefore = 0, boxesAfter = 0;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSRoadStationOffsetMode::kModeId); });
  AnswerSubgrade(subgradeAsked);
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSRoadStationOffsetMode>(dialog);
    ASSERT_NE(mode, nullptr) << "the open road is taken without the picker";
    // 0.0009 past the end at 100.4, so the station is pulled back to 100.4 and no message box
    // appears.
    TypeStation(*mode, u"100.4009");
    snappedRead = mode->ReadEdits();
    snapped = mode->Station();
    // Counted between the two readings, so the difference of one belongs to the refused station
    // alone.
    boxesBefore = driver.messageBoxTexts().size();
    driver.AnswerMessageBoxes({IDOK});
    // 0.0011 past the end is over the tolerance: one message, ReadEdits returns false, and the
    // station stays at the 100.4 taken before.
    TypeStation(*mode, u"100.4011");
    beyondRead = mode->ReadEdits();
    boxesAfter = driver.messageBoxTexts().size();
    keptAfterRefusal = mode->Station();
    // The counter-check: a station well inside shows the OK key, so its absence further down comes
    // from the rounded range.
    TypeStation(*mode, u"50");
    mode->ReadEdits();
    okInside = mode->KeyBar()->IsOkKeyShown() != FALSE;
    // With whole metres shown the end 100.4 rounds to 100: the station at the end lies outside.
    gDisplayPrecision.distance = 0;
    TypeStation(*mode, u"100.4");
    mode->ReadEdits();
    okAtRoundedEnd = mode->KeyBar()->IsOkKeyShown() != FALSE;
    gDisplayPrecision.distance = precisionBefore;
    PressCancel(d);
  });
  RunDialog(dialog);
  gDisplayPrecision.distance = precisionBefore;
  EXPECT_TRUE(snappedRead);
  EXPECT_DOUBLE_EQ(snapped, 100.4);
  EXPECT_FALSE(beyondRead);
  ASSERT_EQ(boxesAfter - boxesBefore, 1u);
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(6598));
  EXPECT_DOUBLE_EQ(keptAfterRefusal, 100.4) << "the station kept";
  EXPECT_TRUE(okInside);
  EXPECT_FALSE(okAtRoundedEnd);
  EXPECT_EQ(subgradeAsked, 1);
}

TEST_F(RoadModesTest, DeflectionFromTheRoadTurnsFromItsOffsetDirection) {
  ASSERT_TRUE(opened);
  TwoRoads design({{CString(u"Main"), 0, 0, 100, 10}, {CString(u"Ramp"), 50, 0, 200, 20}});
  design.open = 0;
  CFSPointCreationModeDlgs dialog;
  int subgradeAsked = 0;
  double reference = 0, station = 0;
  CLocation ahead, turned, stored;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSDeflectionFromRoadMode::kModeId); });
  AnswerSubgrade(subgradeAsked);
  // Accepts the proposed station, which is why the mode begins at 10, Main's start station, before
  // the step below moves it to 40.
  driver.Then([](DialogDriver& d) { PressOk(d); });  // the station picker at the road's start
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSDeflectionFromRoadMode>(dialog);
    ASSERT_NE(mode, nullptr);
    station = mode->Station();
    mode->EditBoxes().EndEditAll(FALSE);
    mode->SetStation(40);
    reference = mode->ReferenceDirection();
    // Keeps the default angle and sets the distance to 7. From (40, 0) that leads to (47, 0),
    // straight along the road, so the default is a quarter turn counter-clockwise from the
    // southern reference.
    mode->SetValues(mode->Angle(), 7);
    ahead = mode->NewPoint();
    mode->SetValues(0.3, 7);  // 0.3 rad more than the reference, counter-clockwise
    turned = mode->NewPoint();
    mode->ElevationBar()->m_keyedBar.SetEditText(u"7.25");
    Post(dialog, kModeCodeOk);
  });
  AnswerName(u"D1");
  driver.Then([&](DialogDriver& d) {
    if (document->GetStakeoutPoints().GetSize() > 0) stored = StakeoutPosition(0);
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_DOUBLE_EQ(station, 10) << "the road's start station";
  EXPECT_NEAR(reference, -kPi / 2, 1e-12) << "the road's offset direction: south";
  EXPECT_NEAR(ahead.x, 47, 1e-9) << "the default deflection puts the point ahead";
  EXPECT_NEAR(ahead.y, 0, 1e-9);
  // An angle of 0.3 turns from south towards east: x = 40 + 7 sin 0.3, about 42.07, and y = -7 cos
  // 0.3, about -6.69. The stored point must match it, with the keyed 7.25 as its elevation.
  EXPECT_NEAR(turned.x, 40 + 7 * std::cos(-kPi / 2 + 0.3), 1e-9);
  EXPECT_NEAR(turned.y, 7 * std::sin(-kPi / 2 + 0.3), 1e-9);
  EXPECT_NEAR(stored.x, turned.x, 1e-9);
  EXPECT_NEAR(stored.y, turned.y, 1e-9);
  EXPECT_NEAR(stored.z, 7.25, 1e-9);
  EXPECT_EQ(subgradeAsked, 1);
}

TEST_F(RoadModesTest, CancelledStationChoiceAsksForThePickerOnceOrWithOneRoadLeaves) {
  ASSERT_TRUE(opened);
  struct Case {
    int roads;
    bool pickerAfter;
  };
  // Each pass builds its own roads and dialog, and both are gone at the end of the pass, so the
  // second case starts without an open road from the first.
  for (const Case& c : {Case{2, true}, Case{1, false}}) {
    // Adds the number of roads to the failure messages, since both cases run through the same
    // checks.
    SCOPED_TRACE(c.roads);
    std::vector<TwoRoads::Road> roads = {{CString(u"Main"), 0, 0, 100, 10}};
    if (c.roads == 2) roads.push_back({CString(u"Ramp"), 50, 0, 200, 20});
    TwoRoads design(roads);
    design.open = 0;
    CFSPointCreationModeDlgs dialog;
    int subgradeAsked = 0;
    bool picker = false;
    driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSDeflectionFromRoadMode::kModeId); });
    AnswerSubgrade(subgradeAsked);
    driver.Then([](DialogDriver& d) { PressCancel(d); });  // the station picker
    // With one road the cancel leaves the screen at once; with two the road picker follows, and
    // back from it without a road the deflection mode asks to be left.
    if (c.pickerAfter)
      driver.Then([&](DialogDriver&) {
        picker = Current<CFSPointCreationSelectRoadMode>(dialog) != nullptr;
        dialog.SendModeMessage(kModeCodeCancel, 0);
      });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    // With one road no picker step is queued, so the flag keeps its initial false. With two, it
    // turns true when the picker is really the current mode.
    EXPECT_EQ(picker, c.pickerAfter);
  }
}

TEST_F(RoadModesTest, WithOneRoadTheBackKeyLeavesTheStationOffsetScreen) {
  ASSERT_TRUE(opened);
  TwoRoads design({{CString(u"Main"), 0, 0, 100, 10}});
  design.open = 0;
  CFSPointCreationModeDlgs dialog;
  int subgradeAsked = 0;
  bool reachedMode = false;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSRoadStationOffsetMode::kModeId); });
  AnswerSubgrade(subgradeAsked);
  driver.Then([&](DialogDriver&) {
    reachedMode = Current<CFSRoadStationOffsetMode>(dialog) != nullptr;
    Post(dialog, kModeCodeCancel);  // the screen ends: no further step
  });
  // The sub-grade settings were confirmed, but no point was stored, so leaving by the back key
  // counts as a cancelled run.
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(reachedMode);
}

TEST_F(RoadModesTest, WithoutARoadDesignTheRoadModesDoNotStart) {
  ASSERT_TRUE(opened);
  // No TwoRoads is built in this test, so no road design is installed by it. The modes are made
  // directly by id and entered without a dialog around them.
  for (int id : {CFSRoadStationOffsetMode::kModeId, CFSDeflectionFromRoadMode::kModeId}) {
    std::unique_ptr<CFSBaseMode> mode = modes::MakeMode(id);
    ASSERT_TRUE(mode) << id;
    if (id == CFSRoadStationOffsetMode::kModeId) { EXPECT_FALSE(mode->Create()) << "no bars without a road design"; }
    // Queued anew for each mode, as entering either one shows a message before it returns false.
    // The last text is then compared with the resource string.
    driver.AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(mode->Enter(nullptr)) << id;
    EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(7338)) << id;
  }
}

}  // namespace
}  // namespace marvek::compute::testing
