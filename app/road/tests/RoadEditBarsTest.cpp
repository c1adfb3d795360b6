// The road functions' edit bars and compound bars: slope and ratio values, the key-in road's side
// slopes, the road-feature offset bars, switching input methods with the value carried across,
// a road tie's keyed, alternative and design slopes, and the elevation of a point from a road.

#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/road/RoadCompoundBars.h"
#include "app/road/RoadEditBars.h"
#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

using marvek::modes::MakeModeBar;

// Fixture that copies the display and roadway settings before each test and writes them back
// afterwards. The bars read these globals and also change them: SelectInputMethod, for one, stores
// the chosen method in gAllSites.Display. Without the restore, the outcome of a test would depend
// on the tests run before it.
class RoadEditBarsTest : public marvek::testing::DialogTest {
 protected:
  RoadEditBarsTest() : m_display(gAllSites.Display), m_roadway(gWorkOrder.Roadway) {}
  ~RoadEditBarsTest() override {
    gAllSites.Display = m_display;
    gWorkOrder.Roadway = m_roadway;
  }

  CFSEditBoxGroup boxes;
  marvek::road::RoadBarsInstaller installed;

 private:
  decltype(gAllSites.Display) m_display;
  decltype(gWorkOrder.Roadway) m_roadway;
};

TEST_F(RoadEditBarsTest, RatiosAreWrittenAsRiseOverRunAndReadBack) {
  CFSRiseRunEditBarForPointCreation bar(false, CString(u"Grade"), 50);
  // The smaller side of the ratio is written as 1 or less and the sign goes to the run: -0.25
  // becomes 1 over 1 / -0.25 = -4.000. Slopes steeper than 1 keep the run at 1 instead, so 2.5 is
  // 2.500 over 1. Zero is 0 over 1, which avoids a division by the slope, and null shows dashes in
  // the run only.
  const struct {
    double value;
    const char16_t *rise, *run;
    double back;
  } cases[] = {{0.5, u"1", u"2.000", 0.5},    {-0.25, u"1", u"-4.000", -0.25}, {kNullValue, u"1", u"---", kNullValue},
               {0, u"0", u"1", 0},             {2.5, u"2.500", u"1", 2.5}};
  for (const auto& c : cases) {
    bar.SetValue(c.value);
    EXPECT_EQ(bar.GetRiseBox()->GetText(), CString(c.rise)) << c.value;
    EXPECT_EQ(bar.GetRunBox()->GetText(), CString(c.run)) << c.value;
    // A null slope has to come back as null, so it is tested for validity and not for nearness to
    // a number.
    if (IsValidValue(c.back))
      EXPECT_NEAR(bar.GetValue(), c.back, 1e-12) << c.value;
    else
      EXPECT_FALSE(IsValidValue(bar.GetValue()));
  }
  // A typed run of 0 is refused by its box with 12000; the ratio never divides by it.
  CString typed(u"0");
  EXPECT_FALSE(static_cast<CFSRiseRunEditBox*>(bar.GetRunBox())->Validate(typed, u"1", FALSE));
  // SetText puts the 0 into the box without the refusal seen above, so GetValue has to handle a
  // zero run itself and answers null.
  bar.GetRunBox()->SetText(u"0");
  EXPECT_FALSE(IsValidValue(bar.GetValue()));
}

TEST_F(RoadEditBarsTest, TheKeyinRoadsSecondSideSlopeIsAMagnitudeAnsweredNegative) {
  CFSSlopeEditBarForKeyinRoadSlopes slopes(77, CString());
  slopes.SetSlope(0.02);
  EXPECT_EQ(slopes.GetEditBox()->GetText(), CString(u"2.000%"));
  // The second box shows the size without the sign: -0.5 appears as 50.000%. On reading, the sign
  // is put back, so a typed 2 is taken as 2 percent and answered as -0.02.
  slopes.SetSecondSlope(-0.5);
  EXPECT_EQ(slopes.GetSecondBox()->GetText(), CString(u"50.000%"));
  slopes.GetSecondBox()->SetText(u"2");
  EXPECT_NEAR(slopes.GetSecondSlope(), -0.02, 1e-12);
  slopes.SetSecondSlope(kNullValue);
  EXPECT_EQ(slopes.GetSecondBox()->GetText(), CString(u"---"));
  EXPECT_FALSE(IsValidValue(slopes.GetSecondSlope()));

  CFSRiseRunEditBarForKeyinRoadSlopes ratios(true, CString());
  // The same rule for the ratio: the run is 2.000 here, not -2.000 as in the point creation bar,
  // and GetSecondValue supplies the minus.
  ratios.SetSecondValue(-0.5);
  EXPECT_EQ(ratios.m_riseBox2.GetText(), CString(u"1"));
  EXPECT_EQ(ratios.m_runBox2.GetText(), CString(u"2.000"));
  EXPECT_NEAR(ratios.GetSecondValue(), -0.5, 1e-12);
  // Nothing is checked after these two calls; they only have to run on bars that are not shown in
  // a dialog.
  ratios.ShowSide(false);
  slopes.ShowSide(true);
}

TEST_F(RoadEditBarsTest, RoadFeatureOffsetBarsShowTheirSegmentsAndRatio) {
  CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection dual;
  // Counts how often the third button stands in the bar's item list, by address, so that a button
  // added twice is noticed as 2.
  auto count = [&] {
    int n = 0;
    for (CFSToolbarItem* item : dual.Items()) n += item == dual.m_thirdButton;
    return n;
  };
  dual.HideThirdButton();
  EXPECT_EQ(count(), 0);
  dual.ShowThirdButton();
  // Showing the button a second time must not add it again: the count stays 1 and the bar has five
  // items, the third button included.
  dual.ShowThirdButton();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(dual.Items().size(), 5u);
  dual.SetFirstSegmentChosen(true);
  dual.SetSecondSegmentChosen(false);
  EXPECT_EQ(dual.m_text->GetText(), LoadResString(7986));
  // The chosen segment is the one whose button is drawn inverted, so with the first chosen and the
  // second not, only m_firstButton is inverted.
  EXPECT_FALSE(dual.m_secondButton->m_inverted);
  EXPECT_TRUE(dual.m_firstButton->m_inverted);
  dual.HideThirdButton();
  EXPECT_EQ(count(), 0);

  CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection ratio(CString(), true);
  ratio.SetValue(kNullValue);
  EXPECT_EQ(ratio.m_runBox.GetText(), CString(u"---"));
  EXPECT_FALSE(IsValidValue(ratio.GetValue()));
  ratio.SetValue(0.25);
  EXPECT_NEAR(ratio.GetValue(), 0.25, 1e-12);
  CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection slope{CString()};
  slope.SetValue(-0.03);
  EXPECT_NEAR(slope.GetValue(), -0.03, 1e-12);
}

TEST_F(RoadEditBarsTest, EveryRoadBarIsMadeFromItsClassName) {
  for (const auto& entry : marvek::road::RoadEditBarCatalogue()) {
    const auto bar = MakeModeBar(entry.className);
    // ASSERT, not EXPECT, because the next line dereferences the bar. An entry whose class name
    // has no maker stops the test here and its name is printed.
    ASSERT_TRUE(bar) << entry.className;
    EXPECT_EQ(bar->GetToolbarId(), entry.toolbarId) << entry.className;
  }
}

TEST_F(RoadEditBarsTest, SwitchingTheSideSlopesMethodCarriesBothSlopes) {
  // Set before the bar is built, so that the later switch to method 1 is a real change.
  // SelectInputMethod answers false when the method is already the current one.
  gAllSites.Display.SlopeInputMethod = 0;
  CFSCompoundToolbarForKeyinRoadSlopes bar(&boxes);
  bar.RegisterEditBoxes();
  EXPECT_EQ(boxes.Boxes().size(), 10u);
  bar.m_slopeBar.SetSlope(0.5);
  // A positive second slope is given on purpose. After the switch GetSecondSlope answers -0.25, so
  // the sign comes from the side and not from what was passed in.
  bar.m_slopeBar.SetSecondSlope(0.25);
  ASSERT_TRUE(bar.SelectInputMethod(1));
  EXPECT_EQ(bar.m_riseRunBar.GetRiseBox()->GetText(), CString(u"1"));
  EXPECT_EQ(bar.m_riseRunBar.GetRunBox()->GetText(), CString(u"2.000"));
  EXPECT_NEAR(bar.GetFirstSlope(), 0.5, 1e-12);
  EXPECT_NEAR(bar.GetSecondSlope(), -0.25, 1e-12);
  EXPECT_EQ(gAllSites.Display.SlopeInputMethod, 1);
  // The method already chosen changes nothing.
  EXPECT_FALSE(bar.SelectInputMethod(1));
  // A number that is no input method is refused with false, just like the method already in use.
  EXPECT_FALSE(bar.SelectInputMethod(7));
  // The group holds pointers to boxes that are members of the bar. The bar is a local and dies
  // before the group, which belongs to the fixture, so the boxes are detached first.
  boxes.DetachAll();
}

TEST_F(RoadEditBarsTest, InsertingANodeKeepsTheSlopeAndCopiesTheOffsetEverywhere) {
  gAllSites.Display.VertDistInputMethod = 0;
  CFSCompoundToolbarForInsertRoadNode bar(&boxes);
  EXPECT_EQ(bar.GetCurrentInput(), 0);
  // The slope bar is given 0.03 while the distances below make 0.2 / 4.0 = 0.05. The two differ so
  // that the test can tell whether the switch keeps the slope or works out a new one.
  SetBarSlopeText(bar.m_slopeBar, 0.03);
  SetEditBoxHorizDistance(4.0, &bar.m_vdistBar.m_horizontalBox);
  SetEditBoxVertDistance(0.2, &bar.m_vdistBar.m_box);
  EXPECT_NEAR(bar.GetVerticalDistance(), 0.2, 1e-9);
  ASSERT_TRUE(bar.SelectInputMethod(1));
  EXPECT_NEAR(GetBarSlopeValue(bar.m_slopeBar), 0.03, 1e-12) << "the slope bar keeps its own slope";
  // The offset is copied to all the other bars at the switch, not just to the one that becomes
  // current, so a later switch finds 4.0 wherever it goes.
  for (CFSEditBox* box : {bar.m_slopeBar.GetOffsetBox(), bar.m_riseRunBar.GetOffsetBox(), bar.m_runRiseBar.GetOffsetBox()})
    EXPECT_NEAR(GetEditBoxHorizDistance(box), 4.0, 1e-9);
  // The vertical distance is now worked out from the current slope bar, 0.03 * 4.0 = 0.12; the 0.2
  // typed earlier no longer counts.
  EXPECT_NEAR(bar.GetVerticalDistance(), 0.12, 1e-9) << "3 % over 4 m";
  EXPECT_NEAR(bar.GetHorizontalOffset(), 4.0, 1e-9);
  ASSERT_TRUE(bar.SelectInputMethod(3));
  // The tolerance is wide because the slope passes through a written ratio: 1 / 0.03 = 33.33...
  // has no exact decimal form, so reading it back gives only nearly 0.03.
  EXPECT_NEAR(bar.m_runRiseBar.GetValue(), 0.03, 1e-3);
  bar.RegisterEditBoxes();
  EXPECT_EQ(boxes.Boxes().size(), 10u);
  // The order in the group does not follow the method in use: method 3 is current, yet the
  // horizontal box of the vertical distance bar still comes first.
  EXPECT_EQ(boxes.Boxes()[0], &bar.m_vdistBar.m_horizontalBox);
  boxes.DetachAll();
}

// A section placed at the origin facing east, for tie segments placed in it.
class PlacedSection : public CRoadXSection {
 public:
  PlacedSection() { SetPlacement(CLocation(0, 0), 0); }
};

// Builds a tie segment from points in section coordinates. The nodes are numbered from 1 in the
// order given, and both positions of a node get the same point. The order matters to callers: the
// first point becomes nodes[0].
ZtRefPtr<CRoadXSectionTieSegment> Tie(int kind, std::initializer_list<CLocation> points, const char* name = "") {
  ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kind, CString::FromUtf8(name), 0));
  int id = 1;
  for (const CLocation& p : points) tie->AddNode(ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(id++, p, p)));
  return tie;
}

TEST_F(RoadEditBarsTest, AKeyedTieSlopeRunsFromTheHingeAndFallsForAFill) {
  // The keyed segment is 500 long measured along the slope. For 0.5 that is 447.214 across and
  // 223.607 up or down, so the first case ends at (453.214, 323.607) and the fill at (453.214,
  // -123.607). Side 0 runs towards negative x and has its nodes in the opposite order, hinge last.
  const double a = std::atan(0.5);
  const struct {
    int variant, side;
    CLocation hinge, end;
    bool endFirst;
  } cases[] = {
      {1, 1, CLocation(6.0, 100.0), CLocation(6.0 + 500 * std::cos(a), 100.0 + 500 * std::sin(a)), false},
      {0, 1, CLocation(6.0, 100.0), CLocation(6.0 + 500 * std::cos(a), 100.0 - 500 * std::sin(a)), false},
      {1, 0, CLocation(-6.0, 100.0), CLocation(-6.0 - 500 * std::cos(a), 100.0 + 500 * std::sin(a)), true},
  };
  for (const auto& c : cases) {
    CFSModeCompoundToolBarForTieSlopes bar(&boxes, c.variant);
    bar.SetCrossSection(ZtRefPtr<CRoadXSection>(new PlacedSection));
    // The design cut also has a slope of 1 / 2, but it is only 2 wide. The far end 447 away is
    // therefore what shows that the link is the keyed segment and not the design one.
    const CLocation out = c.side == 1 ? CLocation(c.hinge.x + 2, c.hinge.y + 1) : CLocation(c.hinge.x - 2, c.hinge.y + 1);
    auto design = c.side == 1 ? Tie(kCutTie, {c.hinge, out}) : Tie(kCutTie, {out, c.hinge});
    auto fill = c.side == 1 ? Tie(kFillTie, {c.hinge, CLocation(c.hinge.x + 3, c.hinge.y - 1)})
                            : Tie(kFillTie, {CLocation(c.hinge.x - 3, c.hinge.y - 1), c.hinge});
    // Mind the order: the constructor takes the fill first and the cut second, whereas
    // GetFirstLink answers the cut and GetSecondLink the fill.
    ZtRefPtr<CRoadTie> tie(new CRoadTie(fill, design, c.side, 0, false));
    bar.SetTie(tie);
    SetBarSlopeText(bar.m_slopeBar, 0.5);
    // The slope is already in the box when its bar is chosen. Once SelectBar returns, the tie
    // holds the keyed segment; no separate call to apply it is made.
    bar.SelectBar(CFSModeCompoundToolBarForTieSlopes::kSlope);
    const ZtRefPtr<CRoadXSectionTieSegment> keyed = c.variant == 1 ? tie->GetFirstLink() : tie->GetSecondLink();
    ASSERT_TRUE(keyed);
    ASSERT_EQ(keyed->GetNodeCount(), 2);
    const CLocation first = keyed->nodes[0]->sectionPos, second = keyed->nodes[1]->sectionPos;
    const CLocation& hinge = c.endFirst ? second : first;
    const CLocation& end = c.endFirst ? first : second;
    EXPECT_NEAR(hinge.x, c.hinge.x, 1e-9);
    EXPECT_NEAR(hinge.y, c.hinge.y, 1e-9);
    EXPECT_NEAR(end.x, c.end.x, 1e-9);
    EXPECT_NEAR(end.y, c.end.y, 1e-9);
    // The far node is marked as an open end, whichever index it has. The typed slope has no
    // designed end point, only the fixed length.
    EXPECT_TRUE((c.endFirst ? keyed->nodes[0] : keyed->nodes[1])->openEnd);
    EXPECT_EQ(keyed->kind, c.variant == 1 ? kCutTie : kFillTie);
  }
}

TEST_F(RoadEditBarsTest, NoTieClearsTheLinkAndTheDesignSlopeBringsItBack) {
  CFSModeCompoundToolBarForTieSlopes bar(&boxes, 1);
  bar.SetCrossSection(ZtRefPtr<CRoadXSection>(new PlacedSection));
  ZtRefPtr<CRoadTie> tie(new CRoadTie(nullptr, Tie(kCutTie, {CLocation(6, 100), CLocation(8, 101)}), 1, 0, false));
  bar.SetTie(tie);
  // Choosing no tie empties the link but not the design segment, which the tie keeps apart from
  // it. That is why kOriginal can restore the link, and why the tie then counts as not edited.
  bar.SelectBar(CFSModeCompoundToolBarForTieSlopes::kNoTie);
  EXPECT_FALSE(tie->GetFirstLink());
  bar.SelectBar(CFSModeCompoundToolBarForTieSlopes::kOriginal);
  ASSERT_TRUE(tie->GetFirstLink());
  EXPECT_FALSE(tie->IsFirstSegmentEdited());
  // Without alternatives the alternative bar gives way to the design slope.
  bar.SelectBar(CFSModeCompoundToolBarForTieSlopes::kAlternative);
  bar.SetTie(tie);
  EXPECT_EQ(bar.GetShowing(), CFSModeCompoundToolBarForTieSlopes::kOriginal);
  EXPECT_TRUE(bar.Alternatives().IsEmpty());
}

TEST_F(RoadEditBarsTest, APlacedAlternativeChosenForTheCutIsStoredAsACut) {
  CFSModeCompoundToolBarForTieSlopes bar(&boxes, 1);
  ZtRefPtr<CRoadXSection> section(new PlacedSection);
  bar.SetCrossSection(section);
  ZtRefPtr<CRoadTie> tie(new CRoadTie(nullptr, Tie(kCutTie, {CLocation(6, 100), CLocation(8, 101)}), 1, 0, false));
  bar.SetTie(tie);
  // The alternative is drawn from its own origin and is moved to the hinge at (6, 100), so its end
  // (4, -1) lands at (10, 99). It falls, yet it is stored as a cut, because the kind follows the
  // variant of the bar and not the direction of the shape.
  bar.SelectAlternative(*Tie(kPlacedTie, {CLocation(0, 0), CLocation(4, -1)}, "Ditch"));
  const ZtRefPtr<CRoadXSectionTieSegment> chosen = tie->GetFirstLink();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->kind, kCutTie);
  EXPECT_EQ(chosen->GetName(), CString(u"Ditch"));
  EXPECT_NEAR(chosen->nodes[0]->sectionPos.x, 6, 1e-9) << "placed at the hinge";
  EXPECT_NEAR(chosen->nodes[1]->sectionPos.y, 99, 1e-9);
  EXPECT_EQ(bar.m_alternativeBar.GetAlternativeName(), CString(u"Ditch"));
  EXPECT_EQ(bar.Captions().size(), 6u);
}

// The road as the elevation bar's alignment: east along x from station 0, its profile 100 m
// rising 1 %.
class EastRoad : public marvek::testing::StubRoadEngine {
 public:
  double GetEndStation() const override { return 1000; }
  // The road runs along positive x, so offsets to the right are negative y: the point (50, -4)
  // used below has station 50 and offset 4. Each point gets an answer, even beyond the ends of the
  // road.
  bool StationOffsetOfPoint(const CLocation& p, double& station, double& offset) const override {
    station = p.x;
    offset = -p.y;
    return true;
  }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    // At station 50 the elevation is 100 + 0.01 * 50 = 100.5, the base of the sums in the profile
    // test.
    point = CLocation(station, 0, 100 + 0.01 * station);
    direction = -kHalfPi;
    return true;
  }
};

TEST_F(RoadEditBarsTest, TheRoadElevationOfAPointByItsMode) {
  EastRoad engine;
  CRoadEngine* before = SetCurrentRoadEngine(&engine);
  ZtRefPtr<CRoadingAlignment> road(new CRoadingAlignment);
  CFSRoadElevationToolbar bar(&boxes, false);
  double z = 0;
  // Mode 4 without an alignment: false.
  EXPECT_EQ(bar.GetMode(), 4);
  EXPECT_FALSE(bar.GetElevation(CLocation(50, -4), z));
  bar.SetRoad(ZtRefPtr<CAlignment>(road.Get()));
  // No current road design has a profile: the keyed value, two items in the menu.
  EXPECT_EQ(bar.GetMode(), 1);
  EXPECT_EQ(bar.MenuItems(), (std::vector<int>{4, 6}));
  // With offset direction 1 the subgrade is taken off the keyed elevation: 101.0 - 0.3 = 100.7. It
  // is set back to 0 before the next mode is tried.
  gWorkOrder.Roadway.Subgrade = 0.3;
  gWorkOrder.Roadway.OffsetDirection = 1;
  SetEditBoxVertDistance(101.0, bar.m_keyedBar.GetEditBox());
  ASSERT_TRUE(bar.GetElevation(CLocation(50, -4), z));
  EXPECT_NEAR(z, 100.7, 1e-9);
  gWorkOrder.Roadway.Subgrade = 0;
  bar.SelectItem(0);
  EXPECT_EQ(bar.GetMode(), 0);
  // In mode 0 the answer is true although z is null. A caller therefore has to test z with
  // IsValidValue as well as the result.
  EXPECT_TRUE(bar.GetElevation(CLocation(50, -4), z));
  EXPECT_FALSE(IsValidValue(z));
  SetCurrentRoadEngine(before);
}

// A road design with a profile (level at 100 m, so only the bar's alignment gives the
// elevations), as the elevation bar's road.
class RoadWithProfile {
 public:
  // Writes a small project to a temporary folder in an engine context of its own, destroys that
  // context, and opens the folder again through CVexlibRoad. What the bar sees thus comes from the
  // saved file and not from objects left in the engine.
  RoadWithProfile() {
    const auto folder = marvek::testing::MakeTempSubdir("road_elevation_bar");
    int context = 0;
    EXPECT_EQ(GM_ContextCreate(&context), 0);
    const int alignment = marvek::designengine::testing::SaveAlignment("H", 0, 0, 90, 0, {{0, 0, 1, 500}});
    // Pairs of station and elevation: 100 at station 0 and 100 at station 500.
    const double pairs[] = {0, 100, 500, 100};
    int profile = 0, vertical = -1, index = -1, roadway = -1;
    EXPECT_EQ(GM_NewPlineRec(0, 1, 2, pairs, &profile), 0);
    EXPECT_EQ(GM_PutRecName(profile, 81, "V"), 0);
    EXPECT_EQ(GM_SaveVal(profile, &vertical), 0);
    EXPECT_EQ(GM_SaveRoad("Main", "", alignment, &index, nullptr), 0);
    EXPECT_EQ(GM_SaveRoadway(index, -1, alignment, vertical, "Main", &roadway), 0);
    int out = 0;
    EXPECT_EQ(GM_WriteProject(0, (folder / "r.pro").string().c_str(), &out), 0);
    GM_ContextDestroy(context);
    EXPECT_TRUE(Road().Open(CString::FromUtf8(folder.string() + "/")));
    // The lambda captures nothing and reaches the road through the static Road(). The source that
    // was set before is kept for the destructor.
    m_before = CFSRoadElevationToolbar::SetRoadSource([]() -> const CVexlibRoad* { return &Road(); });
  }
  ~RoadWithProfile() {
    // The old source goes back before the road is closed, so no bar is pointed at a closed road.
    CFSRoadElevationToolbar::SetRoadSource(m_before);
    Road().Close();
  }
  static CVexlibRoad& Road() {
    // One road shared by all objects of this class, so two of them must not be alive at the same
    // time.
    static CVexlibRoad road;
    return road;
  }

 private:
  CFSRoadElevationToolbar::RoadSource m_before;
};

TEST_F(RoadEditBarsTest, TheProfileAndAVerticalDistanceKeyedOrFromAGrade) {
  // Declared first so that it is destroyed last, after the bar that uses its road source.
  RoadWithProfile design;
  EastRoad engine;
  CRoadEngine* before = SetCurrentRoadEngine(&engine);
  ZtRefPtr<CRoadingAlignment> road(new CRoadingAlignment);
  CFSRoadElevationToolbar bar(&boxes, false);
  bar.SetRoad(ZtRefPtr<CAlignment>(road.Get()));
  EXPECT_EQ(bar.GetMode(), 4) << "a road with a profile keeps the vertical distance";
  EXPECT_EQ(bar.MenuItems(), (std::vector<int>{0, 1, 2, 3, 4, 6})) << "no cross-sections: no road surface";
  SetEditBoxVertDistance(0.15, bar.m_vOffsetBar.GetEditBox());
  double z = 0;
  ASSERT_TRUE(bar.GetElevation(CLocation(50, -4), z));
  // The base is 100.5 from EastRoad and not the level 100 of the saved profile, which only decides
  // that the mode stays 4.
  EXPECT_NEAR(z, 100.5 + 0.15, 1e-9);
  bar.SelectItem(1);  // the grade
  SetBarSlopeText(bar.m_slopeBar, 0.02);
  ASSERT_TRUE(bar.GetElevation(CLocation(50, -4), z));
  // The grade is applied over the offset of the point: 0.02 * 4 = 0.08 above 100.5.
  EXPECT_NEAR(z, 100.5 + 0.08, 1e-9);
  SetCurrentRoadEngine(before);
}

std::filesystem::path Shot(const char* name) {
  // Screenshots go to the directory named in the environment variable, or to the temporary one
  // when it is not set.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

TEST_F(RoadEditBarsTest, ScreenshotsOfTheCompoundBarsOnAMapScreen) {
  marvek::testing::FakeMapHooks hooks;
  // Both methods are set before the bars are built, so that they open with method 1 and not with
  // whatever was stored.
  gAllSites.Display.VertDistInputMethod = 1;
  gAllSites.Display.SlopeInputMethod = 1;
  CFSCompoundToolbarForInsertRoadNode insertNode(&boxes);
  CFSCompoundToolbarForKeyinRoadSlopes sideSlopes(&boxes);
  sideSlopes.SetFirstSlope(0.5);
  sideSlopes.SetSecondSlope(-0.25);
  CFSModeCompoundToolBarForVDistEdit verticalDistance(&boxes, false);
  CFSModeCompoundToolBarForTieSlopes tieSlopes(&boxes, 1);
  // No tie or cross-section has been set here, so choosing a bar has to work without them.
  tieSlopes.SelectBar(CFSModeCompoundToolBarForTieSlopes::kRiseRun);
  CFSRoadElevationToolbar elevation(&boxes, false);
  const struct {
    CFSToolbar* bar;
    const char* file;
  } shots[] = {{&insertNode, "road-bar-insert-node.png"},
               {&sideSlopes, "road-bar-side-slopes.png"},
               {&verticalDistance, "road-bar-vertical-distance.png"},
               {&tieSlopes, "road-bar-tie-slopes.png"},
               {&elevation, "road-bar-elevation.png"}};
  for (const auto& shot : shots) {
    CFSMapDlg dialog;
    dialog.AddTopBar(shot.bar);
    // The step is queued now and runs while RunDialog below is active. It may hold dialog and shot
    // by reference because RunDialog returns within the same pass of the loop.
    driver.Then([&](marvek::ui::DialogDriver& d) {
      d.Pump();
      EXPECT_TRUE(d.Screenshot(Shot(shot.file))) << shot.file;
      // The bar belongs to the test and outlives the dialog, so it is taken out before the dialog
      // ends.
      dialog.RemoveTopBar(shot.bar);
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // The global map outlives this test; an empty rectangle removes the space the bars took up.
  GetGlobalMap().SetBarsRect(RECT{});
  boxes.DetachAll();
}

}  // namespace
