/*
 * Tests the selection components for one point, several points, points to delete and an area
 * outline, without any window. They all ask a fake pick source for points, snaps, lines and list
 * answers, and a recording set of app services supplies the Yes or No answers and keeps the
 * messages shown. Each test fills the source, drives a component with taps, list picks, Finish and
 * UndoLast, and then compares the component's state with what is left in the source. The last part
 * checks the outline geometry by itself, against shapely and against a plain test of every pair of
 * edges.
 */
#include "app/modes/pickers/SelectionComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/values/PlaneGeometry.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::FakePickSource;

// With a name the text is used as a format and the name put into it, as the component does for its
// messages. Without one the text comes back as it is stored.
CString Text(unsigned id, const char16_t* name = nullptr) {
  CString text(marvek::LoadResText(id).c_str());
  if (name) {
    CString formatted;
    formatted.Format(text, CString(name));
    return formatted;
  }
  return text;
}

class SelectionComponentsTest : public ::testing::Test {
 protected:
  // The order is needed: the texts and the recording services are in place before a component asks
  // for them, and useApp, which makes app the current services, has to go before app does.
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  FakePickSource source;
};

// ---------------------------------------------------------------------------------------------
// One pick

TEST_F(SelectionComponentsTest, ATapOnEmptyGroundIsAFreePosition) {
  CFSSelectPointComponent component(&source);
  // The height 99 of the tap must not survive. A tap on the map fixes x and y alone, so a free
  // pick has a null height.
  ASSERT_TRUE(component.PickAt(CLocation(12.5, -3.25, 99.0), CString()));
  EXPECT_TRUE(component.m_pickIsFree);
  EXPECT_EQ(component.GetPickLocation().x, 12.5);
  EXPECT_EQ(component.GetPickLocation().y, -3.25);
  EXPECT_TRUE(IsNullValue(component.GetPickLocation().z));
  EXPECT_TRUE(component.GetPickName().IsEmpty());
  EXPECT_TRUE(component.GetPickCode().IsEmpty());

  // With free positions refused a tap on empty ground fails and clears the free flag, yet the
  // earlier position stays.
  component.m_acceptFreePosition = false;
  EXPECT_FALSE(component.PickAt(CLocation(50.0, 50.0), CString()));
  EXPECT_FALSE(component.m_pickIsFree);
  EXPECT_EQ(component.GetPickLocation().x, 12.5) << "a refused tap keeps the pick";
}

TEST_F(SelectionComponentsTest, ATapTakesTheNamedPointThenTheSnapThenTheFreePosition) {
  source.AddJobPoint(u"A", CLocation(10.0, 10.0, 5.0), u"KERB");
  source.AddJobPoint(u"B", CLocation(10.5, 10.0, 6.0), u"TREE");
  // The tap at (10.1, 10.1) is equally far, about 0.14 m, from A and from this snap, so distance
  // alone can't explain that A wins: points come before the design. B is about 0.41 m away and is
  // taken just when it is named.
  source.designSnap = CLocation(10.2, 10.2, 7.0);
  struct Case {
    const char* what;
    const char16_t* name;
    bool snapToPoints;
    const char16_t* pickName;
    double x;
    bool free;
  } cases[] = {
      {"the name read at the tap", u"B", true, u"B", 10.5, false},
      {"a name that is not there snaps", u"b", true, u"A", 10.0, false},
      {"no name snaps to the nearest point", u"", true, u"A", 10.0, false},
      {"without point snapping the design", u"", false, u"", 10.2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new component for each case keeps the pick of one case from showing up in the next.
    CFSSelectPointComponent component(&source);
    component.m_snapToPoints = c.snapToPoints;
    ASSERT_TRUE(component.PickAt(CLocation(10.1, 10.1), CString(c.name)));
    EXPECT_EQ(component.GetPickName(), CString(c.pickName));
    EXPECT_DOUBLE_EQ(component.GetPickLocation().x, c.x);
    EXPECT_EQ(component.m_pickIsFree, c.free);
  }
  // Nothing to snap to without points and design entities: the free position.
  CFSSelectPointComponent component(&source);
  component.m_snapToPoints = false;
  component.m_snapToEntities = false;
  ASSERT_TRUE(component.PickAt(CLocation(10.1, 10.1), CString()));
  EXPECT_TRUE(component.m_pickIsFree);
  // The setting also has to reach the source with the request, not just filter its answer.
  EXPECT_FALSE(source.snapAsked.back().points);
}

TEST_F(SelectionComponentsTest, TapsOutsideARequiredSurfaceAreRefused) {
  // The design covers x from 0 up and the subgrade y from 0 up, so each of the taps below can miss
  // one surface and hit the other.
  source.design = [](const CLocation& p) { return p.x < 0 ? kNullValue : 10.0; };
  source.subgrade = [](const CLocation& p) { return p.y < 0 ? kNullValue : 9.0; };
  CFSSelectPointComponent component(&source);
  EXPECT_TRUE(component.PickAt(CLocation(-1, -1), CString())) << "allowed by default";
  component.m_allowOutsideDesign = false;
  component.m_allowOutsideSubgrade = false;
  EXPECT_FALSE(component.PickAt(CLocation(-1, 1), CString()));
  // The flag tells the mode which surface was missed, so that it can say why the tap was refused.
  EXPECT_TRUE(component.m_outsideDesign);
  EXPECT_FALSE(component.m_outsideSubgrade);
  EXPECT_FALSE(component.PickAt(CLocation(1, -1), CString()));
  EXPECT_TRUE(component.m_outsideSubgrade);
  EXPECT_TRUE(component.PickAt(CLocation(1, 1), CString()));
  EXPECT_TRUE(component.m_outsideDesign) << "the flags are the mode's to clear";
}

TEST_F(SelectionComponentsTest, ListPicksAndKeyedInCoordinates) {
  CPointRecord* point = source.AddJobPoint(u"17", CLocation(3, 4, 5), u"PEG");
  CFSSelectPointComponent component(&source);
  // The fake has no list answers yet, which stands for a list that was cancelled.
  EXPECT_FALSE(component.PickFromList()) << "cancelled";
  source.listAnswers = {point};
  ASSERT_TRUE(component.PickFromList());
  EXPECT_EQ(source.listTitles.back(), 7335u);
  EXPECT_EQ(component.GetPickName(), CString(u"17"));
  EXPECT_EQ(component.GetPickCode(), CString(u"PEG"));

  // A named pick does not prefill the entry; a free one does.
  EXPECT_FALSE(component.EnterCoordinates());
  // The call fails because nothing was entered, but the fake has recorded what the entry would
  // have started with: a null position, as the current pick has a name.
  EXPECT_FALSE(IsValidValue(source.entryPrefill.x));
  component.PickAt(CLocation(50, 60), CString());
  source.entered = CLocation(7, 8, 9);
  ASSERT_TRUE(component.EnterCoordinates());
  EXPECT_EQ(source.entryPrefill.x, 50.0);
  EXPECT_EQ(source.entryPrefill.y, 60.0);
  // Coordinates keyed in bring their own height, unlike a tap. The name and code of an earlier
  // pick don't stay with them.
  EXPECT_EQ(component.GetPickLocation().z, 9.0);
  EXPECT_TRUE(component.GetPickName().IsEmpty());
}

TEST_F(SelectionComponentsTest, MultiplePicksAreKeptInOrderWithUndo) {
  CFSSelectMultiPointComponent component(&source);
  component.m_acceptFreePosition = false;
  source.AddJobPoint(u"1", CLocation(0, 0));
  CPointRecord* second = source.AddJobPoint(u"2", CLocation(20, 0));
  // A refused tap adds no pick, so the list below starts with point "1".
  EXPECT_FALSE(component.OnTap(CLocation(50, 50)));
  EXPECT_TRUE(component.OnTap(CLocation(0.2, 0)));
  source.listAnswers = {second};
  EXPECT_TRUE(component.PickFromList());
  ASSERT_EQ(component.GetPicks().size(), 2u);
  EXPECT_EQ(component.GetPicks()[1]->name, CString(u"2"));
  component.UndoLast();
  ASSERT_EQ(component.GetPicks().size(), 1u);
  EXPECT_EQ(component.GetPicks()[0]->name, CString(u"1"));
  component.Clear();
  EXPECT_TRUE(component.GetPicks().empty());
  // Clear empties the list and also the current pick, which would otherwise still name a point
  // that is no longer chosen.
  EXPECT_TRUE(component.GetPickName().IsEmpty());
  component.UndoLast();  // nothing to undo
}


// ---------------------------------------------------------------------------------------------
// Deleting points

std::vector<std::string> JobNames(const FakePickSource& source) {
  // The names come in the job's own order, so the tests also see where a restored point is put.
  std::vector<std::string> names;
  for (const CPointRecord* point : source.job) names.push_back(FakePickSource::ToAscii(point->GetPointName()));
  return names;
}

TEST_F(SelectionComponentsTest, ATapTogglesAMarkWhileTheListOnlyMarks) {
  CPointRecord* a = source.AddJobPoint(u"1", CLocation(0, 0));
  CPointRecord* b = source.AddJobPoint(u"2", CLocation(20, 0));
  CFSDeletePointsComponent component(&source);
  EXPECT_FALSE(component.OnTap(CLocation(50, 50))) << "no point there";
  EXPECT_TRUE(component.OnTap(CLocation(0.5, 0)));
  EXPECT_TRUE(component.OnTap(CLocation(20, 0.5)));
  EXPECT_EQ(component.GetMarked(), (std::vector<CPointRecord*>{a, b}));
  // This tap is 0.5 m from b, which is already marked, so it takes the mark away again. The
  // current pick then falls back to a.
  EXPECT_TRUE(component.OnTap(CLocation(19.5, 0)));
  EXPECT_EQ(component.GetMarked(), (std::vector<CPointRecord*>{a}));
  EXPECT_EQ(component.GetPickName(), CString(u"1")) << "the last one still marked";
  EXPECT_TRUE(component.OnTap(CLocation(0, 0)));
  EXPECT_TRUE(component.GetMarked().empty());
  // With the last mark gone there is no pick to fall back to, so its position becomes null.
  EXPECT_FALSE(IsValidValue(component.GetPickLocation().x));

  // The marks go from a to a, b, and the third answer moves a behind b. A second tap would have
  // unmarked it instead.
  source.listAnswers = {a, b, a};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(component.PickFromList());
  EXPECT_EQ(component.GetMarked(), (std::vector<CPointRecord*>{b, a})) << "chosen again: kept, moved to the end";
  EXPECT_EQ(source.listTitles.back(), 5653u);
  // Typed coordinates name no existing record, so there is nothing they could delete.
  EXPECT_FALSE(component.EnterCoordinates());
}

TEST_F(SelectionComponentsTest, ALineVertexIsDeletedOnlyWhenConfirmedAndForGood) {
  CPointRecord* vertex = source.AddJobPoint(u"5", CLocation(0, 0));
  // Naming the point here makes the fake treat it as a vertex of a line, which is what brings up
  // the question.
  source.lineVertices = {u"5"};
  CFSDeletePointsComponent component(&source);
  // An answer of No leaves the point in the job and makes DeletePoint return false.
  app.Answer(IDNO);
  EXPECT_FALSE(component.DeletePoint(vertex));
  EXPECT_EQ(JobNames(source), (std::vector<std::string>{"5"}));
  app.Answer(IDYES);
  EXPECT_TRUE(component.DeletePoint(vertex));
  EXPECT_TRUE(source.job.empty());
  // Two messages for two attempts: the question is put each time, and no message follows the
  // deletion.
  ASSERT_EQ(app.messages().size(), 2u);
  EXPECT_EQ(app.messages()[0].text, Text(5312, u"5"));
  EXPECT_EQ(app.messages()[0].type, unsigned{MB_YESNO});
  component.UndoLast();
  EXPECT_TRUE(source.job.empty()) << "a line vertex cannot be undone";
}

TEST_F(SelectionComponentsTest, FinishGoesOnPastARefusalAndUndoFindsAFreeName) {
  // The height and the code are there to be checked after the undo.
  CPointRecord* a = source.AddJobPoint(u"7", CLocation(0, 0, 1), u"PEG");
  CPointRecord* b = source.AddJobPoint(u"8", CLocation(10, 0));
  CPointRecord* c = source.AddJobPoint(u"20", CLocation(20, 0));
  source.refused = {u"8"};
  CFSDeletePointsComponent component(&source);
  for (double x : {0.0, 10.0, 20.0}) component.OnTap(CLocation(x, 0));
  // The source refuses "8", which is reported and stays in the job. "20" behind it is deleted all
  // the same, the result is still true, and the mark of the refused point goes too.
  EXPECT_TRUE(component.Finish());
  EXPECT_EQ(JobNames(source), (std::vector<std::string>{"8"}));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, Text(5313, u"8"));
  EXPECT_TRUE(component.GetMarked().empty());
  (void)a, (void)b, (void)c;

  // Undo takes the latest deletion first, so "20" returns before "7".
  component.UndoLast();  // "20" comes back as it was
  EXPECT_EQ(JobNames(source), (std::vector<std::string>{"8", "20"}));
  source.AddJobPoint(u"7", CLocation(50, 50));  // the name is taken meanwhile
  // The name "7" is in use again and "8" never left, so the point comes back as "9", the next
  // number that is free.
  component.UndoLast();
  EXPECT_EQ(JobNames(source), (std::vector<std::string>{"8", "20", "7", "9"}));
  const CPointRecord* back = source.job.back();
  EXPECT_EQ(back->GetPosition().z, 1.0);
  // On these records GetName gives the code, while GetPointName gives the point's name.
  EXPECT_EQ(CString(back->GetName()), CString(u"PEG"));
  component.UndoLast();  // nothing left
  // The refused "8" was not recorded as deleted, so there is no third deletion to undo.
  EXPECT_EQ(source.job.size(), 4u);
}

TEST_F(SelectionComponentsTest, APointAndItsLinkedRecordGoAndComeBackTogether) {
  CFSPointRecord* point = source.AddJobPoint(u"30", CLocation(0, 0));
  CFSPointRecord* twin = source.AddJobPoint(u"31", CLocation(0.01, 0));
  // The link makes one deletion take both records, and one undo has to bring both back.
  point->SetStakedPoint(twin);
  CFSDeletePointsComponent component(&source);
  EXPECT_TRUE(component.DeletePoint(point));
  EXPECT_TRUE(source.job.empty());
  ASSERT_EQ(component.GetDeleted().size(), 2u);
  // Since the linked record was deleted first and undo works backwards, "30" is restored before
  // "31" and the job has its old order again.
  EXPECT_EQ(CString(component.GetDeleted()[0]->GetPointName()), CString(u"31")) << "the linked record first";
  component.UndoLast();
  EXPECT_EQ(JobNames(source), (std::vector<std::string>{"30", "31"}));
}

TEST_F(SelectionComponentsTest, StakeoutPointsLeaveTheListAndComeBackAtItsEnd) {
  source.stakeout = {FakePickSource::MakePoint(u"S1", CLocation(0, 0)),
                     FakePickSource::MakePoint(u"S2", CLocation(5, 0)),
                     FakePickSource::MakePoint(u"S3", CLocation(9, 0))};
  // What the map shows: the list as it was when the points were marked.
  std::unique_ptr<CPointRecord> gone(FakePickSource::MakePoint(u"S9", CLocation(30, 0)));
  source.listAnswers = {source.stakeout[0], gone.get(), source.stakeout[1]};
  CFSDeleteStakeoutPointsComponent component(&source);
  EXPECT_EQ(component.m_kindMask, 2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(component.PickFromList());
  // S1 and S2 are removed. S9 is no longer in the list and is reported, but the work still counts
  // as finished.
  EXPECT_TRUE(component.Finish());
  auto names = [this] {
    std::vector<std::string> out;
    for (const CPointRecord* point : source.stakeout) out.push_back(FakePickSource::ToAscii(point->GetPointName()));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"S3"}));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, Text(7337, u"S9"));
  // Undo puts S2 back first and S1 after it, each at the end, so the list ends as S3, S2, S1 and
  // not in its first order.
  component.UndoLast();
  EXPECT_EQ(names(), (std::vector<std::string>{"S3", "S2"}));
  component.UndoLast();
  EXPECT_EQ(names(), (std::vector<std::string>{"S3", "S2", "S1"}));
  component.UndoLast();
  // Three saves fit one for Finish and one for each of the two undos that restored a point. The
  // undo with nothing left adds none.
  EXPECT_EQ(source.stakeoutSaves, 3);
}

// ---------------------------------------------------------------------------------------------
// Area outline

int CountKind(const CMapObjectList& objects, int kind) {
  int count = 0;
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i) count += objects[i]->GetKind() == kind ? 1 : 0;
  return count;
}

// A gtest ASSERT is allowed here because the function returns nothing. When a tap fails it leaves
// this helper, and the test itself goes on.
void TapAll(CFSSelectAreaComponent& component, std::initializer_list<CLocation> taps) {
  for (const CLocation& tap : taps) ASSERT_TRUE(component.OnTap(tap));
}

TEST_F(SelectionComponentsTest, TwoVerticesCloseWithNoAreaAndTheOneEdge) {
  CFSSelectAreaComponent component(&source);
  TapAll(component, {CLocation(0, 0), CLocation(10, 0)});
  EXPECT_FALSE(component.IsClosed());
  EXPECT_TRUE(IsNullValue(component.GetArea()));
  // The tap is about 0.58 m from the first vertex, so it closes the outline and adds no vertex of
  // its own.
  TapAll(component, {CLocation(0.5, 0.3)});  // within the 10 pixels (1 m) of the first vertex
  ASSERT_TRUE(component.IsClosed());
  EXPECT_EQ(component.GetVertices().size(), 2u);
  EXPECT_DOUBLE_EQ(component.GetArea(), 0.0);
  // The single edge is counted once. Going there and back would give 20.
  EXPECT_DOUBLE_EQ(component.GetPerimeter(), 10.0);
  EXPECT_EQ(CountKind(component.GetOutlineObjects(), kMapPoint), 2);
  EXPECT_EQ(CountKind(component.GetOutlineObjects(), kMapLine), 1) << "no closing edge for two vertices";
  // The cast is unchecked and holds because the first outline object is a vertex marker. Its
  // colour has blue in the high byte.
  const auto* marker = static_cast<const CMapPointObj*>(component.GetOutlineObjects()[0]);
  EXPECT_EQ(marker->color, COLORREF{0xFF0000});
  EXPECT_TRUE(marker->selected);
  EXPECT_EQ(marker->ringGap, 4);

  // The next tap starts a new outline.
  TapAll(component, {CLocation(50, 50)});
  EXPECT_FALSE(component.IsClosed());
  EXPECT_EQ(component.GetVertices().size(), 1u);
}

TEST_F(SelectionComponentsTest, RepeatedTapsAddNothingAndUndoOfAClosedOutlineOnlyOpensIt) {
  CFSSelectAreaComponent component(&source);
  // The third tap is 0.05 mm from the vertex before it, and the last is 0.01 mm from (10, 0), the
  // last vertex but one. Both are dropped, which leaves (0, 0), (10, 0) and (10, 10).
  TapAll(component, {CLocation(0, 0), CLocation(10, 0), CLocation(10, 0.00005), CLocation(10, 10),
                     CLocation(10.00001, 0)});
  EXPECT_EQ(component.GetVertices().size(), 3u) << "repeats of the last two vertices are ignored";
  // The second of these taps is about 0.28 m from the first vertex and closes the square of 10 m
  // by 10 m, hence area 100 and perimeter 40.
  TapAll(component, {CLocation(0, 10), CLocation(0.2, 0.2)});
  ASSERT_TRUE(component.IsClosed());
  EXPECT_DOUBLE_EQ(component.GetArea(), 100.0);
  EXPECT_DOUBLE_EQ(component.GetPerimeter(), 40.0);
  EXPECT_EQ(CountKind(component.GetOutlineObjects(), kMapLine), 4);

  // The first undo takes away the closing edge alone: the four vertices stay, the edges drop from
  // 4 to 3, and area and perimeter are null again. A vertex goes with the second undo.
  component.UndoLast();
  EXPECT_FALSE(component.IsClosed());
  EXPECT_EQ(component.GetVertices().size(), 4u);
  EXPECT_TRUE(IsNullValue(component.GetArea()));
  EXPECT_TRUE(IsNullValue(component.GetPerimeter()));
  EXPECT_EQ(CountKind(component.GetOutlineObjects(), kMapLine), 3);
  component.UndoLast();
  EXPECT_EQ(component.GetVertices().size(), 3u);
  component.Clear();
  EXPECT_TRUE(component.GetVertices().empty());
  EXPECT_EQ(component.GetOutlineObjects().GetSize(), 0);
  // Undo on an empty outline has to do nothing.
  component.UndoLast();
}

TEST_F(SelectionComponentsTest, AFigureOfEightIsRefusedOnClosing) {
  CFSSelectAreaComponent component(&source);
  // The first edge, from (0, 0) to (10, 10), and the third, from (10, 0) to (0, 10), cross at (5,
  // 5). Such an outline has no meaningful area, so closing fails, and the vertices are kept so
  // that the last ones can be undone.
  TapAll(component, {CLocation(0, 0), CLocation(10, 10), CLocation(10, 0), CLocation(0, 10)});
  EXPECT_FALSE(component.Finish());
  EXPECT_FALSE(component.IsClosed());
  EXPECT_EQ(component.GetVertices().size(), 4u);
  EXPECT_TRUE(IsNullValue(component.GetArea()));
  EXPECT_EQ(CountKind(component.GetOutlineObjects(), kMapLine), 3);
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, Text(5286));
  // The wait cursor has to be gone on the refused path too.
  EXPECT_FALSE(app.waitCursorShown());
}

TEST_F(SelectionComponentsTest, AClosedDesignPolylineIsTakenWholeWithoutItsRepeatedFirstVertex) {
  marvek::modes::PickedDesignLine line;
  line.polyline = true;
  // A rectangle of 20 m by 5 m whose fifth vertex repeats the first. Kept, it would be a fifth
  // vertex at the same place, so the outline has to drop it and close with four.
  line.vertices = {CLocation(0, 0, 1), CLocation(20, 0, 2), CLocation(20, 5), CLocation(0, 5), CLocation(0, 0, 1)};
  source.designLine = line;
  CFSSelectAreaComponent component(&source);
  TapAll(component, {CLocation(10, 0.1)});
  ASSERT_TRUE(component.IsClosed());
  ASSERT_EQ(component.GetVertices().size(), 4u);
  // Vertices of a design line are not job points and so carry no name.
  EXPECT_TRUE(component.GetVertices().back().name.IsEmpty());
  EXPECT_DOUBLE_EQ(component.GetArea(), 100.0);
  EXPECT_DOUBLE_EQ(component.GetPerimeter(), 50.0);

  // A polyline with arcs is refused and leaves the outline empty.
  component.Clear();
  source.designLine->hasArcs = true;
  // TapAll asserts that the tap was accepted, so a refused polyline still counts as a handled tap.
  // The operator learns of it from the message.
  TapAll(component, {CLocation(10, 0.1)});
  EXPECT_TRUE(component.GetVertices().empty());
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, Text(6913));

  // A tap that hits a point is a vertex, not a whole line.
  source.AddJobPoint(u"1", CLocation(10, 0));
  TapAll(component, {CLocation(10, 0.1)});
  EXPECT_EQ(component.GetVertices().size(), 1u);
  EXPECT_EQ(component.GetVertices()[0].name, CString(u"1"));
}

TEST_F(SelectionComponentsTest, AJobLineIsTakenWholeWithItsPointNames) {
  marvek::modes::PickedSiteLine line;
  line.closed = true;
  // A right triangle with sides 3, 4 and 5, which gives area 6 and perimeter 12.
  line.vertices = {NamedLocation(CLocation(0, 0), u"1", u"A"), NamedLocation(CLocation(4, 0), u"2", u"A"),
                   NamedLocation(CLocation(4, 3), u"3", u"B")};
  source.siteLine = line;
  CFSSelectAreaComponent component(&source);
  TapAll(component, {CLocation(2, 0.1)});
  ASSERT_TRUE(component.IsClosed());
  EXPECT_DOUBLE_EQ(component.GetArea(), 6.0);
  EXPECT_DOUBLE_EQ(component.GetPerimeter(), 12.0);
  EXPECT_EQ(component.GetVertices()[2].code, CString(u"B"));

  // An open line stays open, from the list the outline goes on.
  source.siteLine->closed = false;
  // The outline was closed, so this tap starts a new one and the same three vertices are taken
  // again, this time left open.
  TapAll(component, {CLocation(2, 0.1)});
  EXPECT_FALSE(component.IsClosed());
  EXPECT_EQ(component.GetVertices().size(), 3u);
  // The point lies exactly on the first vertex, so picking it from the list closes the outline
  // just as a tap there would.
  CPointRecord* point = source.AddJobPoint(u"9", CLocation(0, 0));
  source.listAnswers = {point};
  ASSERT_TRUE(component.PickFromList());
  EXPECT_TRUE(component.IsClosed()) << "the first vertex from the list closes the outline";
}

// Random outlines of 2 to 9 vertices against shapely's area, length and simplicity.
TEST_F(SelectionComponentsTest, AreaPerimeterAndCrossingsAgreeWithShapely) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely is absent");
  // The fixed seed gives the same outlines in every run, so a failure can be repeated.
  std::mt19937 random(112);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::uniform_int_distribution<int> count(2, 9);
  std::vector<std::vector<CLocation>> outlines;
  std::ostringstream input;
  // Seventeen digits carry a double through text without loss, so both sides work on the same
  // coordinates.
  input.precision(17);
  for (int i = 0; i < 300; ++i) {
    std::vector<CLocation> outline(static_cast<std::size_t>(count(random)));
    for (CLocation& p : outline) p = CLocation(1000.0 + coordinate(random), 2000.0 + coordinate(random));
    for (const CLocation& p : outline) input << p.x << " " << p.y << " ";
    input << "\n";
    outlines.push_back(outline);
  }
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "outlines.txt", input.str());
  // The script prints one line per outline, in the order of the input: area, length and whether it
  // is free of crossings. Two points are measured as a plain line, with area 0 and the edge
  // counted once, which is the rule the component follows as well.
  const char* script =
      "import sys\n"
      "from shapely.geometry import Polygon, LineString, LinearRing\n"
      "for line in open(sys.argv[1]):\n"
      "    v = [float(t) for t in line.split()]\n"
      "    pts = list(zip(v[0::2], v[1::2]))\n"
      "    if len(pts) == 2:\n"
      "        g = LineString(pts)\n"
      "        print(0.0, repr(g.length), int(g.is_simple))\n"
      "    else:\n"
      "        ring = LinearRing(pts)\n"
      "        print(repr(Polygon(pts).area), repr(ring.length), int(ring.is_simple))\n";
  const auto scriptPath = marvek::testing::WriteFile(marvek::testing::TempDir() / "outlines.py", script);
  // Starting at -1 keeps a status that was never set from passing for success.
  int status = -1;
  std::istringstream output(
      marvek::testing::RunCommand("/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() + "'", status));
  ASSERT_EQ(status, 0) << output.str();
  int crossing = 0;
  for (const std::vector<CLocation>& outline : outlines) {
    double area = 0, length = 0;
    int simple = 0;
    // The results are read in step with the outlines, so a missing line has to stop the test
    // before outlines and answers get out of step.
    ASSERT_TRUE(output >> area >> length >> simple);
    double ourArea = 0, ourPerimeter = 0;
    OutlineAreaAndPerimeter(outline, ourArea, ourPerimeter);
    // The tolerance grows with the area but never falls below 1e-6. For an outline of two vertices
    // the area is 0, and a purely relative tolerance would be 0 too.
    EXPECT_NEAR(ourArea, area, 1e-6 * std::max(1.0, area));
    EXPECT_NEAR(ourPerimeter, length, 1e-9 * length);
    EXPECT_EQ(OutlineCrossesItself(outline, true), simple == 0) << outline.size() << " vertices";
    crossing += simple == 0 ? 1 : 0;
  }
  // If nearly all outlines crossed, or hardly any did, a function with one fixed answer would
  // almost pass. The two bounds make sure both answers occur often.
  EXPECT_GT(crossing, 50) << "the random outlines cross often enough to test the crossings";
  EXPECT_LT(crossing, 290);
}


// The pairwise test of every two edges, as the outline test must answer.
bool OutlineCrossesItselfPairwise(const std::vector<CLocation>& vertices, bool closed) {
  std::vector<std::pair<CLocation, CLocation>> edges;
  for (std::size_t i = 1; i < vertices.size(); ++i) edges.emplace_back(vertices[i - 1], vertices[i]);
  // With two vertices a closing edge would lie on top of the only edge, so it is added from three
  // vertices up.
  if (closed && vertices.size() >= 3) edges.emplace_back(vertices.back(), vertices.front());
  auto apart = [](const CLocation& p, const CLocation& q) { return std::hypot(p.x - q.x, p.y - q.y) >= 0.0001; };
  for (std::size_t i = 0; i < edges.size(); ++i)
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      const auto& e = edges[i];
      const auto& f = edges[j];
      // Edges that share an end point, to within 0.1 mm, meet there without crossing and are left
      // out. Neighbouring edges always fall under this, and so do edges that meet at a repeated
      // vertex.
      if (!apart(e.first, f.first) || !apart(e.first, f.second) || !apart(e.second, f.first) ||
          !apart(e.second, f.second))
        continue;
      CLocation crossing;
      if (IntersectLines(e.first, e.second, f.first, f.second, true, crossing)) return true;
    }
  return false;
}

TEST(OutlineGeometry, SurveyCoordinatesKeepTheAreaAndTheSweepAgreesWithThePairwiseTest) {
  // A 0.1 m by 0.2 m rectangle at E 500,000, N 5,000,000.
  double area = 0, perimeter = 0;
  // The product of these coordinates is about 2.5e12, where neighbouring doubles are roughly
  // 0.0005 apart. That is too coarse for an area of 0.02, so the function has to work with
  // differences from a nearby point.
  OutlineAreaAndPerimeter({{500000.0, 5000000.0}, {500000.1, 5000000.0}, {500000.1, 5000000.2}, {500000.0, 5000000.2}},
                          area, perimeter);
  EXPECT_NEAR(area, 0.02, 1e-9) << "products of the absolute coordinates would be off by about 1e-4";
  EXPECT_NEAR(perimeter, 0.6, 1e-9);
  std::mt19937 random(77);
  std::uniform_real_distribution<double> coordinate(0.0, 50.0);
  // Up to 40 vertices in a square of 50 m give many edges that overlap in range, which is where a
  // sweep could miss a pair.
  std::uniform_int_distribution<int> count(3, 40);
  for (int i = 0; i < 400; ++i) {
    std::vector<CLocation> outline(static_cast<std::size_t>(count(random)));
    for (CLocation& p : outline) p = CLocation(500000.0 + coordinate(random), 5000000.0 + coordinate(random));
    // Each outline is tested closed and open, because a crossing may involve the closing edge
    // alone.
    for (const bool closed : {true, false})
      ASSERT_EQ(OutlineCrossesItself(outline, closed), OutlineCrossesItselfPairwise(outline, closed)) << i;
  }
}

}  // namespace
