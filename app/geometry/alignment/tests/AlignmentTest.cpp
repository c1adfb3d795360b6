/*
 * Checks the behaviour that alignments inherit from CAlignment, driving it through FakeAlignment,
 * whose length, vertices and corners each test sets by hand. The first tests ask about single
 * stations, points and walks from key point to key point, or rebuild the map objects and inspect
 * the display line and the markers. The last two copy those objects out as counted references and
 * draw the copies after, or while, the alignment is rebuilt and released. Tests that rebuild map
 * objects hold the alignment in a ZtRefPtr; the others use a plain local.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/tests/FakeAlignment.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/view/MapDrawing.h"
#include "app/view/MapObjects.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/ui/RecordingDc.h"

namespace {

using marvek::testing::FakeAlignment;

// The tolerance is exclusive on both sides: 0.004 away from a key point still counts, 0.005 does
// not. A null station is no key station.
TEST(Alignment, KeyStationsAreTheKeyPointsWithinFiveMillimetres) {
  FakeAlignment alignment(100.0);  // key points at 0 and 100
  const struct {
    double station;
    bool key;
  } cases[] = {
      {0.0, true},     {0.004, true},     {0.005, false},  {-0.004, true}, {-0.005, false},
      {99.996, true},  {100.004, true},   {100.006, false}, {50.0, false},  {kNullValue, false},
  };
  for (const auto& c : cases) EXPECT_EQ(alignment.IsKeyStation(c.station), c.key) << c.station;
}

TEST(Alignment, SideOfPointIsLeftForNegativeOffsetsElseRight) {
  FakeAlignment alignment(100.0);
  const struct {
    CLocation point;
    bool answers;
    int side;
  } cases[] = {
      {{10.0, 0.0}, true, kSideRight},    // on the line: offset 0 counts as right
      {{10.0, -1.0}, true, kSideRight},   // right of the direction of travel (+x)
      {{10.0, 1.0}, true, kSideLeft},
      {{150.0, 2.0}, true, kSideLeft},    // beyond the end: the extension decides
      {{-5.0, -2.0}, true, kSideRight},
      {{kNullValue, 0.0}, false, -1},
  };
  for (const auto& c : cases) {
    // Reset to -1 for each case, so the null point, which gets no answer, also shows that the side
    // was left unwritten.
    int side = -1;
    EXPECT_EQ(alignment.SideOfPoint(c.point, side), c.answers) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(side, c.side) << c.point.x << ", " << c.point.y;
  }
}

int CountKind(const ZtRefPtrArray<CMapObject>& objects, int kind) {
  int count = 0;
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i) count += objects[i]->GetKind() == kind ? 1 : 0;
  return count;
}

TEST(Alignment, MapObjectsAreTheDisplayLineAndAMarkerPerKeyPoint) {
  for (bool builds : {true, false}) {
    SCOPED_TRACE(builds ? "display line built" : "display line refused");
    // One vertex at 40 gives key points 0, 40 and 100, hence three markers, and two display
    // segments when the line builds. A refused line takes away its own object only; the markers
    // must still appear.
    ZtRefPtr<FakeAlignment> alignment(new FakeAlignment(100.0, {40.0}, builds));
    alignment->RebuildMapObjects();
    // Held by reference, so the size read after the second rebuild is the current one.
    const auto& objects = alignment->GetMapObjects();
    EXPECT_EQ(CountKind(objects, kMapPolyline), builds ? 1 : 0);
    EXPECT_EQ(alignment->GetDisplayLine().GetSegmentCount(), builds ? 2 : 0);
    ASSERT_EQ(CountKind(objects, kMapPoint), 3);
    for (std::intptr_t i = 0; i < objects.GetSize(); ++i) {
      const CMapObject& object = *objects[i];
      EXPECT_EQ(object.color, RGB(128, 0, 0));
      if (object.GetKind() == kMapPolyline) {
        EXPECT_TRUE(object.selected);
        EXPECT_FALSE(static_cast<const CMapPolyObj&>(object).arrow);
        continue;
      }
      const auto& marker = static_cast<const CMapPointObj&>(object);
      EXPECT_FALSE(marker.selected);
      EXPECT_FALSE(marker.keepFullSize);
      EXPECT_EQ(marker.radius, 5);
      EXPECT_EQ(marker.ringGap, 10);
    }
    // A rebuild replaces what was there.
    alignment->RebuildMapObjects();
    EXPECT_EQ(objects.GetSize(), builds ? 4 : 3);
  }
}

TEST(Alignment, CornersTurningMoreThanThirtyDegreesGetTwoMoreMarkers) {
  const struct {
    double direction2;
    int markers;
  } cases[] = {
      {0.6, 5},                  // 34 degrees: the corner's two points are marked too
      {M_PI / 6.0 - 1e-9, 3},    // just under 30 degrees
      {0.0, 3},                  // straight on
      {2.0 * M_PI - 0.6, 5},     // the same turn the other way round
  };
  for (const auto& c : cases) {
    ZtRefPtr<FakeAlignment> alignment(new FakeAlignment(100.0, {40.0}, false));
    // The turn is the difference of the two directions taken the short way round: from 0 to 2π -
    // 0.6 counts as 0.6, which is over the limit of π/6, about 0.524.
    alignment->corners[40.0] = {0.0, c.direction2, CLocation(39.0, 1.0), CLocation(41.0, 1.0), 2};
    alignment->RebuildMapObjects();
    // The display line is refused here, so the array holds markers alone: indexes 0 and 1 are key
    // points 0 and 40, and 2 and 3 the corner's points.
    const auto& objects = alignment->GetMapObjects();
    ASSERT_EQ(objects.GetSize(), c.markers) << c.direction2;
    if (c.markers == 5) {
      // Key point 40's marker, then its corner's two points.
      EXPECT_EQ(static_cast<const CMapPointObj*>(objects[2])->position.x, 39.0);
      EXPECT_EQ(static_cast<const CMapPointObj*>(objects[3])->position.x, 41.0);
      EXPECT_EQ(static_cast<const CMapPointObj*>(objects[3])->radius, 5);
    }
  }
}

TEST(Alignment, KeyPointWalkPassesOverTheFromStationAndHonoursTheCornerFlags) {
  // Key points 0, 50 (a corner, or not) and 100.
  const struct {
    const char* what;
    int cornerCount;  // 0: no corner at 50
    bool one, two, refine;
    double from;
    double nextStation;
    double nextX;  // 50 from the key point itself, -1/-2 from the corner hooks
    double previousFrom;
    double previousStation;
  } cases[] = {
      {"plain", 0, false, false, false, 0.0, 50.0, 50.0, 100.0, 50.0},
      {"within 5 mm", 0, false, false, false, 49.996, 100.0, 100.0, 50.004, 0.0},
      {"previous within 0.1 mm beyond", 0, false, false, false, 50.0, 100.0, 100.0, 50.00005, 0.0},
      {"two-point corner left out", 2, true, false, false, 0.0, 100.0, 100.0, 100.0, 0.0},
      {"two-point corner", 2, false, true, false, 0.0, 50.0, -1.0, 100.0, 50.0},
      {"one-point corner left out", 1, false, true, true, 0.0, 100.0, 100.0, 100.0, 0.0},
      {"one-point corner as a key point", 1, true, false, false, 0.0, 50.0, 50.0, 100.0, 50.0},
      {"one-point corner refined", 1, true, false, true, 0.0, 50.0, -2.0, 100.0, 50.0},
  };
  // `one` and `two` admit corners with that many points. A corner whose flag is off is passed
  // over, so the walk goes from 0 straight to 100. In these cases `refine` sends an admitted
  // one-point corner to the inside corner hook.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAlignment alignment(100.0, {50.0});
    // The corner's points get x = -1 and x = -2, which no key point has, so `found.x` tells who
    // answered: the corner hook gives -1, the inside corner hook -2, and 50 means no hook was
    // used.
    if (c.cornerCount) alignment.corners[50.0] = {0.0, 1.0, CLocation(-1.0, 0.0), CLocation(-2.0, 0.0), c.cornerCount};
    CKeyPoint found;
    ASSERT_TRUE(alignment.FindNextKeyPoint(found, CKeyPoint::At(CLocation(), c.from), c.one, c.two, c.refine, false));
    EXPECT_EQ(found.station, c.nextStation);
    EXPECT_EQ(found.x, c.nextX);
    ASSERT_TRUE(
        alignment.FindPreviousKeyPoint(found, CKeyPoint::At(CLocation(), c.previousFrom), c.one, c.two, c.refine, false));
    EXPECT_EQ(found.station, c.previousStation);
  }
  FakeAlignment alignment(100.0);
  CKeyPoint found;
  // From the last key point nothing follows, and the output is left without a station. The same
  // holds backwards from the first.
  EXPECT_FALSE(alignment.FindNextKeyPoint(found, CKeyPoint::At(CLocation(), 100.0), true, true, true, true));
  EXPECT_FALSE(found.HasStation());
  EXPECT_FALSE(alignment.FindPreviousKeyPoint(found, CKeyPoint::At(CLocation(), 0.0), true, true, true, true));
}

TEST(Alignment, StartAndEndKeyPointsCarryTheirStations) {
  FakeAlignment alignment(80.0);
  CKeyPoint start;
  CKeyPoint end;
  alignment.GetStartKeyPoint(start);
  alignment.GetEndKeyPoint(end);
  EXPECT_EQ(start.station, 0.0);
  EXPECT_EQ(start.x, 0.0);
  EXPECT_EQ(end.station, 80.0);
  EXPECT_EQ(end.x, 80.0);
  EXPECT_EQ(end.z, 10.0);
}

TEST(Alignment, StakingIntervalsBelowATenthOfAMillimetreGiveNoStations) {
  const struct {
    double interval;
    bool stations;
  } cases[] = {{kNullValue, false}, {0.0, false}, {-5.0, false}, {0.00005, false}, {0.0001, true}, {10.0, true}};
  // The limit itself counts: 0.0001 gives stations, 0.00005 does not.
  for (const auto& c : cases) EXPECT_EQ(HasStakingInterval(c.interval), c.stations) << c.interval;
}

// Draws every object of `objects` as the alignment layer's worker does; the number of calls.
std::size_t DrawAll(const ZtRefPtrArray<CMapObject>& objects) {
  CViewTransform view;
  // The window spans -10 to 110 both ways, so the 100 m line lies in view with a margin.
  view.SetWindow(-10, 110, 110, -10, true, RECT{0, 0, 120, 120});
  // A new recorder for each pass, so the count covers that pass alone and two passes can be
  // compared.
  marvek::ui::RecordingDC dc(120, 120);
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i) DrawMapObject(dc, view, *objects[i]);
  return dc.Calls().size();
}

TEST(Alignment, DisplayDataCopiesOutliveTheAlignment) {
  for (bool otherThread : {false, true}) {
    SCOPED_TRACE(otherThread ? "released on another thread" : "released here");
    ZtRefPtr<FakeAlignment> alignment(new FakeAlignment(100.0, {40.0}));
    alignment->corners[40.0] = {0.0, 1.0, CLocation(39.0, 1.0), CLocation(41.0, 1.0), 2};
    alignment->RebuildMapObjects();
    const std::intptr_t count = alignment->GetMapObjects().GetSize();
    // The display line, the markers of 0, 40 and 100, and two more for the corner, which turns by
    // 1 radian.
    ASSERT_EQ(count, 6);

    ZtRefPtrArray<CMapObject> objects;
    CPolyRecord line(kLineCoordinates, true);
    alignment->GetDisplayData(objects, line);
    ASSERT_EQ(objects.GetSize(), count);
    // Two owners for each object: the alignment and this array. The copy shares the objects rather
    // than cloning them.
    for (std::intptr_t i = 0; i < count; ++i) EXPECT_EQ(objects[i]->GetRefCount(), 2) << i;
    const std::size_t calls = DrawAll(objects);
    EXPECT_GT(calls, 0u);

    // A second copy into the same array replaces the first, not adds to it.
    alignment->GetDisplayData(objects, line);
    EXPECT_EQ(objects.GetSize(), count);
    EXPECT_EQ(objects[0]->GetRefCount(), 2);

    if (otherThread) {
      // The closure takes over this test's reference, so the release happens on the other thread.
      // It is `mutable` because it assigns to its own capture, and it is joined before the counts
      // are read.
      std::thread releaser([held = std::move(alignment)]() mutable { held = nullptr; });
      releaser.join();
    } else {
      alignment = nullptr;
    }
    // With the alignment gone, the array is the only owner left, and the objects still draw with
    // the same number of calls.
    for (std::intptr_t i = 0; i < count; ++i) EXPECT_EQ(objects[i]->GetRefCount(), 1) << i;
    EXPECT_EQ(DrawAll(objects), calls);
    EXPECT_EQ(line.GetSegmentCount(), 2);
    EXPECT_EQ(line.GetEndPoint().x, 100.0);
  }
}

TEST(Alignment, TheWorkerDrawsItsCopyWhileTheAlignmentIsRebuiltAndReleased) {
  ZtRefPtr<FakeAlignment> alignment(new FakeAlignment(100.0, {25.0, 50.0, 75.0}));
  alignment->RebuildMapObjects();
  ZtRefPtrArray<CMapObject> objects;
  CPolyRecord line(kLineCoordinates, true);
  alignment->GetDisplayData(objects, line);
  const std::size_t expected = DrawAll(objects);
  std::thread worker([&objects, expected] {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(DrawAll(objects), expected);
  });
  // A rebuild has to leave the objects already handed out as they are; changing them in place
  // could alter the call count the worker compares with.
  for (int i = 0; i < 20; ++i) alignment->RebuildMapObjects();
  alignment = nullptr;
  // The worker uses `objects` by reference, so it has to finish before the array goes out of
  // scope.
  worker.join();
}

}  // namespace
