/*
 * Checks the map objects apart from their drawing: how the factories build them and enter them
 * into a list, how a polyline links its elements, and how objects answer hit tests and quick
 * visibility tests. Ownership is by reference count, shared between the list, the caller and, in a
 * polyline, neighbouring lines that use the same point object. The geometric tests are tables of
 * cases placed on or just beside a limit, because whether an edge counts as inside is the rule
 * most easily changed by mistake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

// One unset coordinate makes the whole position unset, so each is tried on its own with a valid
// partner.
const CLocation kUnsetX(kNullValue, 5);
const CLocation kUnsetY(5, kNullValue);

TEST(MapObjects, FactoriesRefuseUnsetPositionsAndLeaveTheListAlone) {
  CMapObjectList list;
  struct Case {
    const char* what;
    // The list is captured by reference and shared by all rows, so its size shows the combined
    // effect of the creations.
    std::function<bool(const CLocation&)> create;  // true when an object was made
  };
  const std::vector<Case> cases = {
      {"point", [&](const CLocation& p) { return bool(CreateMapPointObj(p, list, 0, false, false, 10)); }},
      {"sized point", [&](const CLocation& p) { return bool(CreateMapSizedPointObj(p, list, 4, 0, false, false)); }},
      {"icon point", [&](const CLocation& p) { return bool(CreateMapIconPointObj(p, nullptr, 16, 16, list)); }},
      {"infinite line", [&](const CLocation& p) { return bool(CreateMapInfiniteLineObj(list, 0, 1, false, 0.5, p)); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.create(kUnsetX)) << c.what;
    EXPECT_FALSE(c.create(kUnsetY)) << c.what;
    // A refused object must not leave an empty entry behind in the list.
    EXPECT_EQ(list.GetSize(), 0) << c.what;
  }
  for (const Case& c : cases) EXPECT_TRUE(c.create(CLocation(1, 2))) << c.what;
  // One entry from each of the four rows. The null record below is refused as well and leaves the
  // count at 4.
  EXPECT_EQ(list.GetSize(), 4);
  EXPECT_FALSE(CreateMapPolyObj(list, nullptr, 0, false, false));
  EXPECT_EQ(list.GetSize(), 4);
}

TEST(MapObjects, FactoriesGiveTheLookAndAReferenceToTheList) {
  CMapObjectList list;
  ZtRefPtr<CMapPointObj> point = CreateMapSizedPointObj(CLocation(1, 2), list, 5, 0x123456, true, true);
  ASSERT_TRUE(point);
  // One reference belongs to the list and one to the returned pointer. Emptying the list at the
  // end of the test takes the count down to 1, and the point lives on.
  EXPECT_EQ(point->GetRefCount(), 2);
  EXPECT_EQ(point->radius, 5);
  EXPECT_EQ(point->ringGap, 10);
  EXPECT_EQ(point->color, 0x123456u);
  EXPECT_TRUE(point->selected);
  EXPECT_TRUE(point->keepFullSize);
  ZtRefPtr<CMapPointObj> next = CreateMapPointObj(CLocation(1, 2), list, 0, false, false, 7);
  // The numbers follow each other directly because no other object is made between the two points.
  EXPECT_EQ(next->serial, point->serial + 1);
  EXPECT_EQ(next->ringGap, 7);
  // Without a given size the radius is 2.
  EXPECT_EQ(next->radius, 2);
  // Lines are made even between unset positions.
  ZtRefPtr<CMapLineObj> line = CreateMapLineObj(list, kUnsetX, kUnsetY, 0xFF, 2, false, true);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->penWidth, 2);
  EXPECT_TRUE(line->arrow);
  ZtRefPtr<CMapLineTextObj> text =
      CreateMapLineTextObj(list, CString(u"A"), true, CLocation(0, 0), CLocation(1, 1), 0, 0, false, false, true, 0xAB);
  EXPECT_EQ(text->GetKind(), kMapLineText);
  EXPECT_EQ(text->label, CString(u"A"));
  EXPECT_TRUE(text->hideLine);
  EXPECT_TRUE(text->opaqueText);
  EXPECT_EQ(text->textColor, 0xABu);
  EXPECT_EQ(list.GetSize(), 4);
  list.RemoveAll();
  EXPECT_EQ(point->GetRefCount(), 1);
}

// The first vertex is held as a lone point. The second turns it into a line that takes over this
// point as its start, and each further vertex adds one line, so three vertices give two lines.
TEST(MapObjects, PolylineVerticesShareTheirPointObjects) {
  CMapPolyObj poly;
  poly.AddVertex(CLocation(0, 0));
  ASSERT_EQ(poly.elements.GetSize(), 1);
  EXPECT_EQ(poly.elements[0]->GetKind(), kMapPoint);
  // This is a bare pointer without a reference of its own. It stays valid after the point has left
  // the elements because the line then holds the point as its start.
  CMapObject* first = poly.elements[0];
  poly.AddVertex(CLocation(10, 0));
  ASSERT_EQ(poly.elements.GetSize(), 1);  // one line, not a point and a line
  ASSERT_EQ(poly.elements[0]->GetKind(), kMapLine);
  auto* line1 = static_cast<CMapLineObj*>(poly.elements[0]);
  EXPECT_EQ(line1->start.Get(), first);
  poly.AddVertex(CLocation(10, 10));
  ASSERT_EQ(poly.elements.GetSize(), 2);
  auto* line2 = static_cast<CMapLineObj*>(poly.elements[1]);
  // The same object and not merely the same position: moving the shared point moves both lines.
  EXPECT_EQ(line2->start.Get(), line1->end.Get());
  EXPECT_EQ(line2->end->position.y, 10);
  poly.RemoveAllElements();
  EXPECT_TRUE(poly.elements.IsEmpty());
}

TEST(MapObjects, PolylineFromARecordWithAnArcInTheMiddle) {
  CPolyRecord record;
  record.AppendSegment(nullptr, true, std::make_unique<CLineSegment>(CLocation(0, 0), CLocation(10, 0), false, 0, 10));
  record.AppendSegment(nullptr, true,
                       std::make_unique<CArcSegment>(CLocation(10, 0), CLocation(20, 0), CLocation(15, 0), true, false,
                                                     10, 10 + 5 * kPi));
  record.AppendSegment(nullptr, true, std::make_unique<CLineSegment>(CLocation(20, 0), CLocation(30, 0), false, 0, 10));
  CMapObjectList list;
  // Straight segments become lines and the arc an arc element, in the order of the record, so the
  // indices below follow the order of the appended segments.
  ZtRefPtr<CMapPolyObj> poly = CreateMapPolyObj(list, &record, 0xFF00, true, true);
  ASSERT_TRUE(poly);
  ASSERT_EQ(poly->elements.GetSize(), 3);
  EXPECT_EQ(poly->elements[0]->GetKind(), kMapLine);
  ASSERT_EQ(poly->elements[1]->GetKind(), kMapArc);
  ASSERT_EQ(poly->elements[2]->GetKind(), kMapLine);
  const auto* before = static_cast<CMapLineObj*>(poly->elements[0]);
  const auto* arc = static_cast<CMapArcObj*>(poly->elements[1]);
  const auto* after = static_cast<CMapLineObj*>(poly->elements[2]);
  EXPECT_EQ(before->start->position.x, 0);
  EXPECT_EQ(arc->centre.x, 15);
  EXPECT_TRUE(arc->counterClockwise);
  EXPECT_DOUBLE_EQ(arc->GetRadius(), 5);
  // The line after the arc starts at a new point object at the arc's end.
  EXPECT_NE(after->start.Get(), before->end.Get());
  EXPECT_EQ(after->start->position.x, 20);
  EXPECT_EQ(after->end->position.x, 30);
  EXPECT_EQ(poly->color, 0xFF00u);
  EXPECT_TRUE(poly->selected);
  EXPECT_TRUE(poly->arrow);
  // Counter-clockwise from west of the centre through south: the extents reach y = -5.
  Extents2D box;
  poly->ExtendExtents(box);
  EXPECT_DOUBLE_EQ(box.bottom, -5);
  // The arc's ends are computed from angles, so the top may miss zero by a rounding error.
  EXPECT_NEAR(box.top, 0, 1e-12);
  EXPECT_DOUBLE_EQ(box.right, 30);
}

// The near test wants a distance below the tolerance, while the rectangle test counts its edges as
// inside. For an arc the rectangle is compared with the square around the whole circle, and for an
// infinite line with its starting point alone.
TEST(MapObjects, HitTests) {
  CMapPointObj point(CLocation(10, 10));
  CMapLineObj line(CLocation(0, 0), CLocation(10, 0));
  CMapArcObj arc(CLocation(5, 0), CLocation(0, 0), CLocation(0, 5), true);
  CMapInfiniteLineObj infinite(CLocation(3, 3), 0.5);
  struct Near {
    const CMapObject* object;
    double x, y, tolerance;
    bool near;
  };
  const std::vector<Near> nears = {
      {&point, 10, 11, 1, false},  // exactly the tolerance away: not near
      {&point, 10, 10.9, 1, true},
      {&line, 5, 0.9, 1, true},     // beside the middle
      {&line, -0.5, 0.5, 1, true},  // near the start
      {&line, 5, 1.1, 1, false},
      {&line, 11.5, 0, 1, false},   // on the line's extension, beyond the tolerance
      {&arc, 5, 0, 1, false},       // arcs and infinite lines are never near
      {&infinite, 3, 3, 1, false},
  };
  for (const Near& c : nears)
    EXPECT_EQ(c.object->IsNear(c.x, c.y, c.tolerance), c.near) << c.object->GetKind() << " " << c.x << "," << c.y;
  struct Rect {
    const CMapObject* object;
    double minX, minY, maxX, maxY;
    bool meets;
  };
  const std::vector<Rect> rects = {
      {&point, 10, 10, 20, 20, true},  // on the corner
      {&point, 10.1, 0, 20, 20, false},
      {&line, 2, -1, 3, 1, true},
      {&line, 2, 1, 3, 2, false},      // both ends below
      {&line, -5, -5, -1, 5, false},   // both ends right
      {&arc, 4, 4, 6, 6, true},        // the circle's square reaches it
      {&arc, 6, 6, 7, 7, false},
      {&infinite, 0, 0, 3, 3, true},
      {&infinite, 0, 0, 2.9, 3, false},
  };
  for (const Rect& c : rects)
    EXPECT_EQ(c.object->IntersectsRect(c.minX, c.minY, c.maxX, c.maxY), c.meets) << c.object->GetKind() << " "
                                                                                 << c.minX << "," << c.minY;
}

// Directions run counter-clockwise from east, and a negative angle gets a full turn added: (10,
// -10) gives 6.283185307 - kPi / 4 instead of -kPi / 4.
TEST(MapObjects, LineDirectionsAreInOneTurn) {
  struct Case {
    CLocation end;
    double direction;
  };
  const std::vector<Case> cases = {
      {{10, 0}, 0},
      {{0, 10}, 1.57079632675},
      {{0, -10}, 6.283185307 - 1.57079632675},
      {{-10, 0}, 3.1415926535},
      {{-10, -10}, 3.1415926535 + kPi / 4},
      {{10, -10}, 6.283185307 - kPi / 4},
  };
  for (const Case& c : cases) {
    const CMapLineObj line(CLocation(0, 0), c.end);
    // The expected values rest on 3.1415926535, which is about 9e-11 short of pi. The tolerance of
    // 1e-12 is finer than that, so putting a more exact constant into the calculation makes this
    // test fail.
    EXPECT_NEAR(line.GetDirection(), c.direction, 1e-12) << c.end.x << "," << c.end.y;
  }
}

// A box is rejected only when both of its ends lie beyond the same side of the view. The test may
// keep a box that does not touch the view, but it never drops one that does.
TEST(MapObjects, ViewRectangleQuickRejectsCountEdgesAsInside) {
  Extents2D view;
  view.Set(100, 0, 0, 200);  // x 0..200, y 0..100
  struct Box {
    const char* what;
    CLocation a, b;
    bool outside;
  };
  const std::vector<Box> boxes = {
      {"from left of the window to right of it, passing above", {-10, 150}, {300, 120}, true},
      {"from left to right, one end above and one below", {-10, 150}, {300, -20}, false},
      {"across a corner region without touching", {-50, 90}, {10, 150}, false},
      {"both ends left", {-5, 10}, {-1, 90}, true},
      {"ending on the left edge", {-5, 10}, {0, 90}, false},
      {"corners in either order", {250, 50}, {201, 60}, true},
  };
  // The corner row shows the cautious side: (-50, 90) is only to the left and (10, 150) only
  // above, so no single side excludes both, although the line passes the edge x = 0 at y 140.
  for (const Box& c : boxes) EXPECT_EQ(IsBoxOutsideView(view, c.a, c.b), c.outside) << c.what;
  struct Point {
    CLocation p;
    bool outside;
  };
  const std::vector<Point> points = {
      {{200, 50}, false},  // exactly on the x maximum
      {{200.001, 50}, true},
      {{0, 0}, false},
      {{10, -0.001}, true},
      {{10, 100.5}, true},
  };
  for (const Point& c : points) EXPECT_EQ(IsPointOutsideView(c.p, view), c.outside) << c.p.x << "," << c.p.y;
  // Each object answers the negation.
  EXPECT_FALSE(CMapPointObj(CLocation(200.001, 50)).IsPossiblyVisible(view));
  EXPECT_TRUE(CMapLineObj(CLocation(-10, 150), CLocation(300, -20)).IsPossiblyVisible(view));
  EXPECT_FALSE(CMapLineObj(CLocation(-10, 150), CLocation(300, 120)).IsPossiblyVisible(view));
  // Arcs are judged by the square around their circle. The first covers x 290 to 310, beyond 200;
  // the second covers 200 to 220 and touches the right edge, which counts as inside.
  EXPECT_FALSE(CMapArcObj(CLocation(310, 50), CLocation(300, 50), CLocation(300, 60), true).IsPossiblyVisible(view));
  EXPECT_TRUE(CMapArcObj(CLocation(200, 50), CLocation(210, 50), CLocation(210, 40), true).IsPossiblyVisible(view));
}

}  // namespace
