// Intersection points: circles and lines built through known crossing points, touching circles,
// arcs meeting only at a shared end, elevations along a line, and the mode in points mode (the
// active-pick table, infinite lines, parallel lines refused, the option switch clearing picks,
// the store with the elevation along the first line).

#include "app/compute/creation/IntersectionMode.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::DialogDriver;

constexpr double kPi = 3.14159265358979323846;

ZtRefPtr<CPolyAlignment> ArcLine(const CLocation& centre, double radius, double start, double end) {
  CDxfArc arc;
  arc.m_centre = centre;
  arc.m_radius = radius;
  arc.m_start = start;
  arc.m_end = end;
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromDxfArc(arc);
  line->Update();
  return line;
}

// An arc of the circle about `centre` through p and q, open on the side away from their middle.
ZtRefPtr<CPolyAlignment> ArcThrough(const CLocation& centre, const CLocation& p, const CLocation& q) {
  const CLocation middle((p.x + q.x) / 2, (p.y + q.y) / 2);
  const double away = std::atan2(centre.y - middle.y, centre.x - middle.x);
  return ArcLine(centre, Distance2D(centre, p), away + 0.01, away + 2 * kPi - 0.01);
}

ZtRefPtr<CPolyAlignment> Straight(const CLocation& a, const CLocation& b) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({a, b});
  line->Update();
  return line;
}

bool Holds(const std::vector<CLocation>& points, const CLocation& wanted) {
  for (const CLocation& p : points)
    if (std::abs(p.x - wanted.x) < 1e-9 && std::abs(p.y - wanted.y) < 1e-9) return true;
  return false;
}

TEST(Intersections, RandomCirclesAndLinesThroughTwoKnownPointsGiveBoth) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> coordinate(-500, 500), side(20, 400);
  int checked = 0;
  for (int i = 0; i < 200; ++i) {
    // Site coordinates of a local grid: at a northing of 5,000,000 one unit in the last place of a
    // double is already 1e-9 m.
    const CLocation p(1000 + coordinate(random), 2000 + coordinate(random));
    const CLocation q(p.x + coordinate(random) / 5, p.y + coordinate(random) / 5);
    if (Distance2D(p, q) < 1) continue;
    // Centres on the perpendicular bisector of p and q, on either side.
    const CLocation middle((p.x + q.x) / 2, (p.y + q.y) / 2);
    const double nx = -(q.y - p.y) / Distance2D(p, q), ny = (q.x - p.x) / Distance2D(p, q);
    const double d1 = side(random), d2 = -side(random);
    const CLocation c1(middle.x + nx * d1, middle.y + ny * d1), c2(middle.x + nx * d2, middle.y + ny * d2);
    const auto circles = IntersectFirstSegments(*ArcThrough(c1, p, q), *ArcThrough(c2, p, q));
    EXPECT_EQ(circles.size(), 2u) << i;
    EXPECT_TRUE(Holds(circles, p) && Holds(circles, q)) << "circles " << i;
    // The infinite line through p and q, given by a segment beside them.
    const CLocation a(p.x + (q.x - p.x) * 2.5, p.y + (q.y - p.y) * 2.5), b(p.x + (q.x - p.x) * 3.5, p.y + (q.y - p.y) * 3.5);
    const auto lineCircle = IntersectFirstSegments(*Straight(a, b), *ArcThrough(c1, p, q));
    EXPECT_EQ(lineCircle.size(), 2u) << i;
    EXPECT_TRUE(Holds(lineCircle, p) && Holds(lineCircle, q)) << "line and circle " << i;
    ++checked;
  }
  EXPECT_GT(checked, 150);
}

TEST(Intersections, TouchingArcsSolutionsOffTheArcAndSharedEnds) {
  const CLocation c(1000, 1000);
  // Touching circles: one point, where they touch.
  const auto touching = IntersectFirstSegments(*ArcLine(c, 30, -1, 1), *ArcLine({1050, 1000}, 20, 2, 4));
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_NEAR(touching[0].x, 1030, 1e-9);
  EXPECT_NEAR(touching[0].y, 1000, 1e-9);
  // The circles cross, but not on the first arc: nothing.
  EXPECT_THAT(IntersectFirstSegments(*ArcLine(c, 30, 2, 4), *ArcLine({1040, 1000}, 20, 2, 4)), IsEmpty());
  // One circle in two arcs (no crossing of circles): the shared end point.
  const auto shared = IntersectFirstSegments(*ArcLine(c, 30, 0, 1), *ArcLine(c, 30, 1, 2));
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_NEAR(shared[0].x, 1000 + 30 * std::cos(1.0), 1e-9);
  EXPECT_NEAR(shared[0].y, 1000 + 30 * std::sin(1.0), 1e-9);
}

TEST(Intersections, ElevationAlongALineFromTheFootElseExtrapolated) {
  struct Case {
    CLocation p1, p2, at;
    double z;
  };
  const Case cases[] = {
      {{0, 0, 10}, {10, 0, 20}, {4, 3}, 14},        // the foot on the segment
      {{0, 0, 10}, {10, 0, 20}, {15, 0}, 25},       // beyond point 2 on a line of constant y: by x
      {{0, 0, 10}, {0, 10, 20}, {2, -5}, 5},        // before point 1: by y
      {{0, 0, 10}, {10, 10, 30}, {20, 20}, 50},     // beyond, by y
      {{0, 0, 10}, {0, 0, 12}, {3, 3}, kNullValue},  // no line
      {{0, 0, kNullValue}, {10, 0, 20}, {5, 0}, kNullValue},
  };
  for (const Case& c : cases) {
    const double z = ElevationAlongLine(c.p1, c.p2, c.at);
    if (IsValidValue(c.z))
      EXPECT_NEAR(z, c.z, 1e-9) << c.at.x << " " << c.at.y;
    else
      EXPECT_FALSE(IsValidValue(z)) << c.at.x << " " << c.at.y;
  }
}

class IntersectionModeTest : public PointCreationTest {
 protected:
  IntersectionModeTest() : m_previous(modes::SetPickSource(&source)) {}
  ~IntersectionModeTest() override { modes::SetPickSource(m_previous); }
  marvek::testing::FakePickSource source;

 private:
  modes::CPickSource* m_previous;
};

TEST_F(IntersectionModeTest, FourPointsTheActivePickInfiniteLinesParallelLinesAndTheStore) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"A", {0, 0, 10});
  source.AddJobPoint(u"B", {10, 0, 20});
  source.AddJobPoint(u"C", {15, -5, 0});
  source.AddJobPoint(u"D", {15, -2, 0});
  source.AddJobPoint(u"E", {30, 1, 0});
  CFSPointCreationModeDlgs dialog;
  std::vector<int> active;
  std::size_t resultsAfterSwitch = 9;
  bool pointsCleared = false;
  CLocation crossing;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSSelectIntersectLinesMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSSelectIntersectLinesMode>(dialog);
    ASSERT_NE(mode, nullptr);
    mode->SetLinesMode(false);
    active.push_back(mode->ActivePick());
    for (CLocation tap : {CLocation{0, 0}, CLocation{10, 0}, CLocation{15, -5}, CLocation{15, -2}}) {
      Tap(dialog, tap);
      active.push_back(mode->ActivePick());
    }
    ASSERT_EQ(mode->Results().size(), 1u) << "the crossing lies outside both segments";
    crossing = mode->Results()[0];
    mode->SetActivePick(0);
    Tap(dialog, {30, 1});  // point 1 moved: stays active while point 2 is set
    active.push_back(mode->ActivePick());
    mode->SetActivePick(3);
    Tap(dialog, {15, -5});  // point 4 equal to point 3: back to point 1; the lines meet nowhere
  });
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver&) {
    auto* mode = Current<CFSSelectIntersectLinesMode>(dialog);
    ASSERT_NE(mode, nullptr);
    active.push_back(mode->ActivePick());
    mode->SetLinesMode(true);
    mode->SetLinesMode(false);
    resultsAfterSwitch = mode->Results().size();
    pointsCleared = !mode->PointAt(0).IsValid() && !mode->PointAt(3).IsValid();
    for (CLocation tap : {CLocation{0, 0}, CLocation{10, 0}, CLocation{15, -5}, CLocation{15, -2}}) Tap(dialog, tap);
    Post(dialog, kModeCodeOk);
  });
  AnswerMenu(2);  // along the first line
  AnswerName(u"X1");
  driver.Then([&](DialogDriver& d) {
    EXPECT_THAT(UndoNames(), ElementsAre("X1"));
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(active, ElementsAre(0, 1, 2, 3, 3, 0, 0));
  EXPECT_NEAR(crossing.x, 15, 1e-9);
  EXPECT_NEAR(crossing.y, 0, 1e-9);
  EXPECT_EQ(resultsAfterSwitch, 0u);
  EXPECT_TRUE(pointsCleared);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(u"The lines do not meet."));
  ASSERT_THAT(StakeoutNames(), ElementsAre("X1"));
  EXPECT_NEAR(StakeoutPosition(0).z, 25, 1e-9) << "extrapolated along the first line by x";
}

TEST_F(IntersectionModeTest, ParallelAndCollinearLinesAreTold) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"A", {0, 0});
  source.AddJobPoint(u"B", {10, 0});
  source.AddJobPoint(u"C", {0, 5});
  source.AddJobPoint(u"D", {10, 5});
  source.AddJobPoint(u"E", {20, 0});
  source.AddJobPoint(u"F", {30, 0});
  CFSPointCreationModeDlgs dialog;
  std::vector<bool> okShown;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSSelectIntersectLinesMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSSelectIntersectLinesMode>(dialog);
    ASSERT_NE(mode, nullptr);
    mode->SetLinesMode(false);
    for (CLocation tap : {CLocation{0, 0}, CLocation{10, 0}, CLocation{0, 5}, CLocation{10, 5}}) Tap(dialog, tap);
  });
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver&) {
    auto* mode = Current<CFSSelectIntersectLinesMode>(dialog);
    okShown.push_back(mode->KeyBar()->IsOkKeyShown() != FALSE);
    mode->SetLinesMode(true);
    mode->SetLinesMode(false);
    for (CLocation tap : {CLocation{0, 0}, CLocation{10, 0}, CLocation{20, 0}, CLocation{30, 0}}) Tap(dialog, tap);
  });
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver& d) {
    auto* mode = Current<CFSSelectIntersectLinesMode>(dialog);
    okShown.push_back(mode->KeyBar()->IsOkKeyShown() != FALSE);
    EXPECT_THAT(mode->Results(), IsEmpty());
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(okShown, ElementsAre(false, false));
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
}

}  // namespace
}  // namespace marvek::compute::testing
