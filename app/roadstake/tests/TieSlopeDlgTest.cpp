// The tie slope dialog over a hand-built cross-section: slope texts, stepping over ties without
// slopes, the tie's name, preselection of the roadway dialog's tie, Cancel restoring the list,
// and the messages for no ties and no choice.

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/TieSlopeDlg.h"
#include "platform/ui/controls/Controls.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// Nodes keep the order given. The calls here pass them left to right, so the hinge is the second
// node of a left slope but the first node of a right one.
ZtRefPtr<CRoadXSectionTieSegment> Link(int kind, double x1, double y1, double x2, double y2) {
  return Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kind)),
               {Node(60, x1, y1), Node(61, x2, y2)});
}

// A section whose tie list the test fills.
class TiedSection : public TestSection {
 public:
  // Hands out the list itself, so whatever the dialog adds, replaces or takes back shows directly
  // in `section->ties`.
  ZtRefPtrArray<CRoadTie>& GetTies() override { return ties; }
  ZtRefPtrArray<CRoadTie> ties;
};

class TieSlopeDlgTest : public marvek::testing::DialogTest {
 protected:
  // The mirroring flag is global and one test sets it, so it is cleared both before and after each
  // test to keep their order irrelevant.
  TieSlopeDlgTest() : section(new TiedSection) {
    GetGlobalMap().SetCrossSectionMirrored(false);
    auto& ties = section->ties;
    // Left: a fill slope falling 1:2 outward, a cut slope rising 1:1; right: no slopes; right: cut 1:3.
    ties.Add(new CRoadTie(Link(kFillTie, -7, 8.5, -4, 10), Link(kCutTie, -6, 12, -4, 10), 0, 0, false));
    ties.Add(new CRoadTie(nullptr, nullptr, 1, 0, false));
    // The constructor takes the fill slope first and the cut slope second, yet the cut slope is
    // what `SetFirstLink` and `GetFirstLink` reach. Clearing the first link of this tie therefore
    // leaves it without a slope.
    ties.Add(new CRoadTie(nullptr, Link(kCutTie, 4, 10, 7, 11), 1, 0, false));
    ties[0]->name = u"Main Left 0";
    ties[1]->name = u"Main Right 0";
    ties[2]->name = u"Main Right 1";
  }
  ~TieSlopeDlgTest() override { GetGlobalMap().SetCrossSectionMirrored(false); }

  SettingsKeeper settings;
  ZtRefPtr<TiedSection> section;
};

TEST_F(TieSlopeDlgTest, SlopeTextsInPercentOutwardFromTheHinge) {
  CFSSelectTieSlopeDlg dialog(section);
  // `true` asks for the cut slope: from the hinge (-4, 10) to (-6, 12) it rises 2 over 2, hence
  // 100%. The fill slope below drops 1.5 over 3 and reads 50%, without a sign.
  EXPECT_EQ(CFSSelectTieSlopeDlg::SlopeText(*section->ties[0], true), CString(u"100.00%"));
  EXPECT_EQ(CFSSelectTieSlopeDlg::SlopeText(*section->ties[0], false), CString(u"50.00%"));
  EXPECT_EQ(CFSSelectTieSlopeDlg::SlopeText(*section->ties[1], true), CString(u"---"));
  dialog.ShowSelection(0);
  EXPECT_EQ(dialog.m_itemBar.m_itemText.GetText(), CString(u"Main Left 0"));
  // An index of -1 stands for no selection, and both bars then show the same dashes as a missing
  // slope.
  dialog.ShowSelection(-1);
  EXPECT_EQ(dialog.m_itemBar.m_itemText.GetText(), CString(u"---"));
  EXPECT_EQ(dialog.m_textBar.m_text.GetText(), CString(u"---"));
}

TEST_F(TieSlopeDlgTest, SteppingPassesOverTiesWithoutSlopesAndTurnsBackAtTheEnd) {
  CFSSelectTieSlopeDlg dialog(section);
  dialog.ShowSelection(0);
  dialog.SelectNextItem();
  EXPECT_EQ(dialog.Selected(), 2) << "the tie without slopes passed over";
  dialog.SelectNextItem();
  EXPECT_EQ(dialog.Selected(), 2) << "no further than the last";
  // This was the tie's only slope, so index 0 is now the one tie left to choose. Nothing lies
  // ahead of index 2, and the search turns back.
  section->ties[2]->SetFirstLink(nullptr);
  dialog.SelectNextItem();
  EXPECT_EQ(dialog.Selected(), 0) << "the nearest earlier tie with a slope";
  GetGlobalMap().SetCrossSectionMirrored(true);
  dialog.ShowSelection(0);
  dialog.SelectPreviousItem();
  EXPECT_EQ(dialog.Selected(), 0) << "mirrored, previous steps forward and turns back";
  // With both links of the last sloped tie gone, neither direction finds a candidate and the
  // selection is dropped.
  section->ties[0]->SetFirstLink(nullptr);
  section->ties[0]->SetSecondLink(nullptr);
  dialog.SelectNextItem();
  EXPECT_EQ(dialog.Selected(), -1);
}

TEST_F(TieSlopeDlgTest, TheGridDirectionExchangesTheSideWordAndEditedTiesReadAsTheDefault) {
  gSite.Units.GridDirection = 3;
  // The name is put together from the resource text so that the test doesn't depend on the
  // wording. Only the side word is exchanged; the trailing number stays.
  section->ties[0]->name = LoadResString(6575) + u" 0";
  EXPECT_EQ(CFSSelectXSectionItemDlg::TieText(*section->ties[0]), LoadResString(6576) + u" 0");
  gSite.Units.GridDirection = 1;
  // Replacing the link is enough to make the tie count as edited: its text becomes string 44
  // instead of its name.
  section->ties[2]->SetFirstLink(Link(kCutTie, 4, 10, 6, 13));
  EXPECT_EQ(CFSSelectXSectionItemDlg::TieText(*section->ties[2]), LoadResString(44));
}

// Fixes the pick distance at 0.5, so that the result of a tap follows from the coordinates in the
// test.
class PickingDlg : public CFSSelectTieSlopeDlg {
 public:
  using CFSSelectTieSlopeDlg::CFSSelectTieSlopeDlg;
  double GetPickDistance() override { return 0.5; }
};

TEST_F(TieSlopeDlgTest, ATapChoosesTheSlopeOnTheOpenSideOfItsHinge) {
  PickingDlg dialog(section);
  // The cut slope leaves (4, 10) at 1:3, so at x = 10 its line is at 10 + 6/3 = 12. The tap lies 3
  // beyond the outer node at x = 7, which shows that a slope is picked along its extension too.
  dialog.OnMapTap(0, CLocation(10, 12));
  EXPECT_EQ(dialog.Selected(), 2) << "far out on the right cut slope's line";
  dialog.OnMapTap(0, CLocation(-8, 14));
  EXPECT_EQ(dialog.Selected(), 0);
  // At x = 1 the same line is at 10 - 3/3 = 9, but the hinge is at x = 4. The miss also clears the
  // earlier selection.
  dialog.OnMapTap(0, CLocation(1, 9));
  EXPECT_EQ(dialog.Selected(), -1) << "on the right cut slope's line, but inside its hinge";
}

TEST_F(TieSlopeDlgTest, TheTieListOffersTheTiesWithSlopes) {
  CFSSelectTieSlopeDlg dialog(section);
  dialog.ShowSelection(0);
  int rows = -1, preselected = -1;
  // The step is queued first because `OnTieList` runs the list modally and comes back only once it
  // is closed.
  driver.Then([&](marvek::ui::DialogDriver& d) {
    rows = static_cast<int>(::SendMessage(d.Control(1081), LB_GETCOUNT, 0, 0));
    preselected = d.Selection(1081);
    ::SendMessage(d.Control(1081), LB_SETCURSEL, 1, 0);
    d.Press(VK_RETURN);
  });
  dialog.OnTieList();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(rows, 2) << "the tie without slopes left out";
  EXPECT_EQ(preselected, 0);
  // List row 1 is tie 2, since tie 1 has no row; a row number must not be used as a tie index.
  EXPECT_EQ(dialog.Selected(), 2);
}

TEST_F(TieSlopeDlgTest, SelectTieFindsTheRoadwaysTieOrAddsAnOverrideTie) {
  CFSSelectTieSlopeDlg dialog(section);
  // A copy, so the dialog can't find the tie by comparing pointers.
  ZtRefPtr<CRoadTie> edited(new CRoadTie(*section->ties[2]));
  edited->SetFirstLink(Link(kCutTie, 4, 10, 6, 13));
  EXPECT_TRUE(dialog.SelectTie(edited.Get()));
  EXPECT_EQ(dialog.Selected(), 2);
  EXPECT_DOUBLE_EQ(section->ties[2]->GetFirstLink()->nodes[1]->sectionPos.y, 13) << "its edited slope copied";

  // The override tie is hinged at x = 2, left of the cut tie's hinge at x = 4, so it goes in at
  // index 2 and moves the cut tie to index 3.
  ZtRefPtr<CRoadTie> override(new CRoadTie(Link(kFillTie, 2, 10.04, 3, 9), nullptr, 1, -1, Node(5, 2, 10.04)));
  EXPECT_TRUE(dialog.SelectTie(override.Get()));
  EXPECT_EQ(dialog.Selected(), 2);
  ASSERT_EQ(section->ties.GetSize(), 4);
  EXPECT_EQ(section->ties[2], override.Get()) << "before the first tie hinged further right";
  // A second override tie doesn't make the list grow: the one already there is selected instead.
  ZtRefPtr<CRoadTie> another(new CRoadTie(Link(kFillTie, 3, 10, 4, 9), nullptr, 1, -1, Node(5, 3, 10)));
  EXPECT_TRUE(dialog.SelectTie(another.Get()));
  EXPECT_EQ(dialog.Selected(), 2) << "the list's override tie is taken";
  EXPECT_EQ(section->ties.GetSize(), 4);
  ZtRefPtr<CRoadTie> unknown(new CRoadTie(nullptr, nullptr, 1, 0, false));
  unknown->name = u"Other";
  EXPECT_FALSE(dialog.SelectTie(unknown.Get()));
  EXPECT_FALSE(dialog.SelectTie(nullptr));
}

TEST_F(TieSlopeDlgTest, CancelLeavesTheTieListAsAtOpening) {
  std::vector<CRoadTie*> before;
  for (std::intptr_t i = 0; i < section->ties.GetSize(); ++i) before.push_back(section->ties[i]);
  CFSSelectTieSlopeDlg dialog(section);
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  ZtRefPtr<CRoadTie> override(new CRoadTie(Link(kFillTie, 2, 10.04, 3, 9), nullptr, 1, -1, Node(5, 2, 10.04)));
  // The list grows to four before `DoModal`, so the state to restore must have been kept earlier
  // than that call. Comparing pointers checks identity and order as well as the count.
  dialog.SelectTie(override.Get());
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(section->ties.GetSize(), 3);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(section->ties[static_cast<std::intptr_t>(i)], before[i]);
}

TEST_F(TieSlopeDlgTest, OkWithoutAChoiceAsksForOne) {
  CFSSelectTieSlopeDlg dialog(section);
  driver.AnswerMessageBoxes({IDOK});
  // Return brings up the message and leaves the dialog open, so a second step has to close it.
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); })
      .Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(7126));
}

TEST_F(TieSlopeDlgTest, ASectionWithoutTiesClosesAtOnce) {
  section->ties.RemoveAll();
  CFSSelectTieSlopeDlg dialog(section);
  // No key step is queued: answering the message must be enough for `DoModal` to return.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(6773));
}

}  // namespace

namespace {

using namespace marvek::roadstake::testing;

// Records the direction of each step instead of moving a selection, which leaves the key handling
// to be tested alone.
class StepCountingDlg : public CFSSelectXSectionItemDlg {
 public:
  using CFSSelectXSectionItemDlg::CFSSelectXSectionItemDlg;
  void SelectPreviousItem() override { steps.push_back(-1); }
  void SelectNextItem() override { steps.push_back(+1); }
  std::vector<int> steps;
};

class XSectionItemDlgTest : public marvek::testing::DialogTest {
 protected:
  SettingsKeeper settings;
  ZtRefPtr<TestSection> section{new TestSection};
};

TEST_F(XSectionItemDlgTest, ArrowsStepByTheGridDirectionAndPositionsLeaveTheSectionView) {
  StepCountingDlg dialog(section);
  CLocation before, after, tracked;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    // Keys 39 and 37 are the right and left arrows. Right steps forward at first; with grid
    // direction 3 it steps back and left steps forward, which gives +1, -1, +1.
    dialog.OnKey(39, 0, 0);
    gSite.Units.GridDirection = 3;
    dialog.OnKey(39, 0, 0);
    dialog.OnKey(37, 0, 0);
    before = dialog.GetSectionPosition();
    dialog.OnPositionChanged(nullptr, CLocation(1003, 2001, 10), true);
    after = dialog.GetSectionPosition();
    dialog.m_tracksPosition = true;  // as map dialogs do by default
    dialog.OnPositionChanged(nullptr, CLocation(1003, 2001, 10), true);
    tracked = dialog.GetSectionPosition();
    d.Press(VK_ESCAPE);
  });
  dialog.DoModal();
  EXPECT_TRUE(driver.finished());
  const std::vector<int> expected = {+1, -1, +1};
  EXPECT_EQ(dialog.steps, expected);
  // The position may be unset before the change, so validity is compared first and the coordinate
  // only when there is one.
  EXPECT_EQ(IsValidValue(after.x), IsValidValue(before.x));
  if (IsValidValue(before.x)) { EXPECT_DOUBLE_EQ(after.x, before.x); }
  EXPECT_NEAR(tracked.x, 3, 1e-9) << "the same position moves a tracking view (its offset on the section)";
}

TEST_F(XSectionItemDlgTest, ZoomingShowsTheSectionWithAMargin) {
  StepCountingDlg dialog(section);
  dialog.ZoomToCrossSection(false, section, false);
  // The strict comparisons below fail if the view ends exactly at one of these limits.
  const Extents2D shown = GetGlobalMap().GetVisibleExtents(kCrossSectionView);
  EXPECT_LT(shown.left, -7.0);
  EXPECT_GT(shown.right, 7.0);
  EXPECT_LT(shown.bottom, 8.5);
  EXPECT_GT(shown.top, 10.08);
}

}  // namespace
