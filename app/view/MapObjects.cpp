/*
 * Holds the shapes a map shows and answers whether a rectangle, a position or the view meets them
 * and how far they extend. Lines refer to their end points through shared references, so
 * neighbouring lines of a polyline can meet in one point object, and a polyline answers by asking
 * its elements. The factories fill in a new object, and Append puts it into the caller's list and
 * returns a second reference to the same object. The visibility tests are coarse: they may keep an
 * object that does not show.
 */
#include "app/view/MapObjects.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/segments/ArcSegment.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

// Atomic, so that points made on several threads get different serials. Relaxed order is enough
// because the number guards no other data.
std::atomic<int> g_nextPointSerial{1};

// The constants line directions have always been computed with.
constexpr double kLinePi = 3.1415926535;
constexpr double kLineTwoPi = 6.283185307;
constexpr double kLineHalfPi = 1.57079632675;

// The quick test of a box against a rectangle: false only when the box lies wholly on one side.
bool BoxMeetsRect(double x1, double y1, double x2, double y2, double minX, double minY, double maxX,
                  double maxY) noexcept {
  // The two corners may come in any order. A true result does not prove contact: the line from (0,
  // 10) to (10, 0) passes for the rectangle (0, 0) to (2, 2), although it never touches it.
  if (x1 < minX && x2 < minX) return false;
  if (x1 > maxX && x2 > maxX) return false;
  if (y1 < minY && y2 < minY) return false;
  if (y1 > maxY && y2 > maxY) return false;
  return true;
}

// Edges included.
bool PointInRect(const CLocation& p, double minX, double minY, double maxX, double maxY) noexcept {
  return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

// True when `angle` lies on the sweep from `start` to `end` (counter-clockwise or clockwise).
bool AngleOnSweep(double angle, double start, double end, bool counterClockwise) noexcept {
  // Both angles are measured from `start` in the direction of travel, which handles sweeps across
  // 0. Counter-clockwise from 350 to 20 degrees the sweep is 30, and angle 0 lies at 10, so it is
  // on it. Equal start and end count as a full circle.
  const double sweep = counterClockwise ? NormalizeAngle(end - start) : NormalizeAngle(start - end);
  const double at = counterClockwise ? NormalizeAngle(angle - start) : NormalizeAngle(start - angle);
  return sweep == 0.0 || at <= sweep;
}

}  // namespace

CMapObject::~CMapObject() = default;
bool CMapObject::IntersectsRect(double, double, double, double) const { return false; }
bool CMapObject::IsNear(double, double, double) const { return false; }
// The defaults for kinds that do not override them: no hit in a selection test, but possibly
// visible, since drawing too much costs only time while a wrong false would hide the object.
bool CMapObject::IsPossiblyVisible(const Extents2D&) const { return true; }

// ---- points ----

CMapPointObj::CMapPointObj() : serial(g_nextPointSerial.fetch_add(1, std::memory_order_relaxed)) {}

CMapPointObj::CMapPointObj(const CLocation& p) : CMapPointObj() { position = p; }

bool CMapPointObj::IntersectsRect(double minX, double minY, double maxX, double maxY) const {
  return PointInRect(position, minX, minY, maxX, maxY);
}

bool CMapPointObj::IsNear(double x, double y, double tolerance) const {
  // Strictly less, so a tolerance of 0 finds nothing even exactly on the point; lines accept a
  // distance equal to the tolerance.
  return Distance2D(position, CLocation(x, y)) < tolerance;
}

void CMapPointObj::ExtendExtents(Extents2D& box) const {
  if (position.IsValid()) box.AddPoint(position.x, position.y);
}

bool CMapPointObj::IsPossiblyVisible(const Extents2D& view) const { return !IsPointOutsideView(position, view); }

// ---- lines ----

CMapLineObj::CMapLineObj(const CLocation& startPosition, const CLocation& endPosition)
    : start(new CMapPointObj(startPosition)), end(new CMapPointObj(endPosition)) {}

// The line shares the given start point instead of copying it, so a later move of that point moves
// each line that uses it.
CMapLineObj::CMapLineObj(ZtRefPtr<CMapPointObj> startPoint, const CLocation& endPosition)
    : start(std::move(startPoint)), end(new CMapPointObj(endPosition)) {}

bool CMapLineObj::IntersectsRect(double minX, double minY, double maxX, double maxY) const {
  const CLocation& a = start->position;
  const CLocation& b = end->position;
  return BoxMeetsRect(a.x, a.y, b.x, b.y, minX, minY, maxX, maxY);
}

bool CMapLineObj::IsNear(double x, double y, double tolerance) const {
  const CLocation& a = start->position;
  const CLocation& b = end->position;
  // The distance computed below is to the endless line through both ends. This test against the
  // line's box, widened by the tolerance, is what rejects positions far beyond an end.
  if (x < std::min(a.x, b.x) - tolerance || x > std::max(a.x, b.x) + tolerance) return false;
  if (y < std::min(a.y, b.y) - tolerance || y > std::max(a.y, b.y) + tolerance) return false;
  // For the line (0, 0) to (10, 0) and the position (5, 3) the cross product is -30, and 30 / 10
  // gives the distance 3.
  const double length = Distance2D(a, b);
  // A line without length is near where its one point is.
  const double distance = length == 0.0 ? Distance2D(a, CLocation(x, y))
                                        : std::fabs((b.x - a.x) * (a.y - y) - (a.x - x) * (b.y - a.y)) / length;
  return distance <= tolerance;
}

void CMapLineObj::ExtendExtents(Extents2D& box) const {
  start->ExtendExtents(box);
  end->ExtendExtents(box);
}

bool CMapLineObj::IsPossiblyVisible(const Extents2D& view) const {
  return !IsBoxOutsideView(view, start->position, end->position);
}

double CMapLineObj::GetDirection() const noexcept { return MapLineDirection(start->position, end->position); }

double MapLineDirection(const CLocation& start, const CLocation& end) noexcept {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  double a;
  // A vertical line would divide by zero. Two equal points also come here and get the upward
  // direction, a quarter turn.
  if (dx == 0.0) {
    a = dy >= 0.0 ? kLineHalfPi : -kLineHalfPi;
  } else {
    a = std::atan(dy / dx);
    // atan covers only the right half plane, so lines running left get half a turn more. From (0,
    // 0) to (-1, -1) it gives pi/4, which becomes 5 pi/4; to (1, -1) it gives -pi/4, which the
    // next step lifts to 7 pi/4.
    if (dx < 0.0) a += kLinePi;
  }
  if (a < 0.0) a += kLineTwoPi;
  if (a >= kLineTwoPi) a -= kLineTwoPi;
  return a;
}

// ---- arcs ----

CMapArcObj::CMapArcObj(const CLocation& s, const CLocation& c, const CLocation& e, bool ccw)
    : start(s), centre(c), end(e), counterClockwise(ccw) {}

// Only the start sets the radius; the end point contributes just its angle.
double CMapArcObj::GetRadius() const noexcept { return Distance2D(start, centre); }

double CMapArcObj::GetStartAngle() const noexcept { return BearingFromDeltas(start.y - centre.y, start.x - centre.x); }

double CMapArcObj::GetEndAngle() const noexcept { return BearingFromDeltas(end.y - centre.y, end.x - centre.x); }

bool CMapArcObj::IntersectsRect(double minX, double minY, double maxX, double maxY) const {
  // Tests the box of the full circle, so a rectangle near the part the arc leaves out can count as
  // met.
  const double r = GetRadius();
  return BoxMeetsRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r, minX, minY, maxX, maxY);
}

void CMapArcObj::ExtendExtents(Extents2D& box) const {
  if (!start.IsValid() || !end.IsValid() || !centre.IsValid()) return;
  box.AddPoint(start.x, start.y);
  box.AddPoint(end.x, end.y);
  const double r = GetRadius();
  const double a = GetStartAngle();
  const double b = GetEndAngle();
  if (!IsValidValue(a) || !IsValidValue(b)) return;
  for (int quarter = 0; quarter < 4; ++quarter) {
    // An arc can bulge past its ends only at 0, 90, 180 and 270 degrees. On a unit circle about
    // (0, 0) from 45 to 135 degrees both ends have y of about 0.71, and the 90 degree point raises
    // the top to 1.
    const double angle = quarter * kHalfPi;
    if (AngleOnSweep(angle, a, b, counterClockwise))
      box.AddPoint(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
  }
}

bool CMapArcObj::IsPossiblyVisible(const Extents2D& view) const {
  Extents2D box;
  ExtendExtents(box);
  // ExtendExtents adds nothing for an arc with an unset point, so such an arc is never visible.
  if (box.IsEmpty()) return false;
  return !IsBoxOutsideView(view, CLocation(box.left, box.bottom), CLocation(box.right, box.top));
}

// ---- infinite lines ----

CMapInfiniteLineObj::CMapInfiniteLineObj(const CLocation& a, double d) : anchor(a), direction(d) {}

bool CMapInfiniteLineObj::IntersectsRect(double minX, double minY, double maxX, double maxY) const {
  return PointInRect(anchor, minX, minY, maxX, maxY);
}

void CMapInfiniteLineObj::ExtendExtents(Extents2D& box) const {
  // Only the anchor counts; including the line's far reach would swamp the extents of everything
  // else.
  if (anchor.IsValid()) box.AddPoint(anchor.x, anchor.y);
}

// ---- polylines ----

bool CMapPolyObj::IntersectsRect(double minX, double minY, double maxX, double maxY) const {
  for (std::intptr_t i = 0; i < elements.GetSize(); ++i)
    if (elements[i]->IntersectsRect(minX, minY, maxX, maxY)) return true;
  return false;
}

bool CMapPolyObj::IsNear(double x, double y, double tolerance) const {
  for (std::intptr_t i = 0; i < elements.GetSize(); ++i)
    if (elements[i]->IsNear(x, y, tolerance)) return true;
  return false;
}

void CMapPolyObj::ExtendExtents(Extents2D& box) const {
  for (std::intptr_t i = 0; i < elements.GetSize(); ++i) elements[i]->ExtendExtents(box);
}

bool CMapPolyObj::IsPossiblyVisible(const Extents2D& view) const {
  for (std::intptr_t i = 0; i < elements.GetSize(); ++i)
    if (elements[i]->IsPossiblyVisible(view)) return true;
  return false;
}

// Grows the chain by one vertex. Vertices A, B and C give first the point A, then the line A-B in
// its place, then A-B and B-C, where both lines hold the same point object B.
void CMapPolyObj::AddVertex(const CLocation& position) {
  const std::intptr_t count = elements.GetSize();
  if (count == 0) {
    elements.Add(ZtRefPtr<CMapObject>(new CMapPointObj(position)));
    return;
  }
  CMapObject* last = elements[count - 1];
  ZtRefPtr<CMapPointObj> from;
  switch (last->GetKind()) {
    case kMapPoint:
      if (count == 1) {
        // This reference must be taken before RemoveAll, which drops the list's own; otherwise the
        // point could be destroyed before the line takes it over.
        ZtRefPtr<CMapPointObj> only(static_cast<CMapPointObj*>(last));
        elements.RemoveAll();
        elements.Add(ZtRefPtr<CMapObject>(new CMapLineObj(only, position)));
        return;
      }
      break;
    case kMapLine:
    case kMapLineText:
      from = static_cast<CMapLineObj*>(last)->end;
      break;
    case kMapArc:
      from = new CMapPointObj(static_cast<CMapArcObj*>(last)->end);
      break;
    default:
      break;
  }
  // Without a point to continue from, as after a lone point that is not the first element, the
  // line gets an unset start. DrawLine then skips it, but its end still serves as the start for
  // the next vertex.
  if (from)
    elements.Add(ZtRefPtr<CMapObject>(new CMapLineObj(from, position)));
  else
    elements.Add(ZtRefPtr<CMapObject>(new CMapLineObj(CLocation(kNullValue, kNullValue), position)));
}

void CMapPolyObj::AddElement(ZtRefPtr<CMapObject> element) { elements.Add(std::move(element)); }

void CMapPolyObj::RemoveAllElements() { elements.RemoveAll(); }

// ---- factories ----

namespace {

template <class T>
ZtRefPtr<T> Append(CMapObjectList& list, T* object, COLORREF colour, bool selected) {
  // Takes hold of the new object first; afterwards the list and the caller each have a reference,
  // so the object outlives its removal from either.
  ZtRefPtr<T> held(object);
  held->color = colour;
  held->selected = selected;
  list.Add(ZtRefPtr<CMapObject>(held.Get()));
  return held;
}

}  // namespace

ZtRefPtr<CMapPointObj> CreateMapPointObj(const CLocation& position, CMapObjectList& list, COLORREF colour,
                                         bool selected, bool keepFullSize, int ringGap) {
  if (!position.IsValid()) return nullptr;
  auto* point = new CMapPointObj(position);
  point->keepFullSize = keepFullSize;
  point->ringGap = static_cast<std::int16_t>(ringGap);
  return Append(list, point, colour, selected);
}

ZtRefPtr<CMapPointObj> CreateMapSizedPointObj(const CLocation& position, CMapObjectList& list, int radius,
                                              COLORREF colour, bool selected, bool keepFullSize) {
  if (!position.IsValid()) return nullptr;
  auto* point = new CMapPointObj(position);
  point->keepFullSize = keepFullSize;
  point->radius = static_cast<std::int16_t>(radius);
  point->ringGap = 10;
  return Append(list, point, colour, selected);
}

ZtRefPtr<CMapPointObj> CreateMapIconPointObj(const CLocation& position, HICON icon, int iconWidth, int iconHeight,
                                             CMapObjectList& list) {
  if (!position.IsValid()) return nullptr;
  auto* point = new CMapPointObj(position);
  point->icon.Attach(icon, iconWidth, iconHeight);
  return Append(list, point, 0, false);
}

ZtRefPtr<CMapLineObj> CreateMapLineObj(CMapObjectList& list, const CLocation& start, const CLocation& end,
                                       COLORREF colour, int penWidth, bool selected, bool arrow) {
  // Unset ends are not refused here as they are for points: the line joins the list and simply
  // does not draw.
  auto* line = new CMapLineObj(start, end);
  line->penWidth = static_cast<std::int16_t>(penWidth);
  line->arrow = arrow;
  return Append(list, line, colour, selected);
}

ZtRefPtr<CMapLineTextObj> CreateMapLineTextObj(CMapObjectList& list, const CString& text, bool opaqueText,
                                               const CLocation& start, const CLocation& end, COLORREF colour,
                                               int penWidth, bool selected, bool arrow, bool hideLine,
                                               COLORREF textColor) {
  auto* line = new CMapLineTextObj(start, end);
  line->label = text;
  line->opaqueText = opaqueText;
  line->penWidth = static_cast<std::int16_t>(penWidth);
  line->arrow = arrow;
  line->hideLine = hideLine;
  line->textColor = textColor;
  return Append(list, line, colour, selected);
}

ZtRefPtr<CMapInfiniteLineObj> CreateMapInfiniteLineObj(CMapObjectList& list, COLORREF colour, int penWidth,
                                                       bool selected, double direction, const CLocation& anchor) {
  if (!anchor.IsValid()) return nullptr;
  auto* line = new CMapInfiniteLineObj(anchor, direction);
  line->penWidth = static_cast<std::int16_t>(penWidth);
  return Append(list, line, colour, selected);
}

ZtRefPtr<CMapPolyObj> CreateMapPolyObj(CMapObjectList& list, const CPolyRecord* record, COLORREF colour,
                                       bool selected, bool arrow) {
  if (!record) return nullptr;
  auto* poly = new CMapPolyObj;
  poly->arrow = arrow;
  // The polyline is in the list before it has elements, so a record without segments leaves an
  // empty one there.
  ZtRefPtr<CMapPolyObj> held = Append(list, poly, colour, selected);
  const int count = record->GetSegmentCount();
  for (int i = 0; i < count; ++i) {
    const CSegment* segment = record->GetSegment(i);
    if (!segment) continue;
    if (const auto* arc = dynamic_cast<const CArcSegment*>(segment)) {
      poly->AddElement(ZtRefPtr<CMapObject>(new CMapArcObj(segment->GetStartPoint(), arc->GetCenter(),
                                                          segment->GetEndPoint(), arc->IsCounterClockwise())));
      continue;
    }
    // Straight segments; a spiral shows as its chord, a lone point as a point.
    if (poly->elements.IsEmpty()) poly->AddVertex(segment->GetStartPoint());
    // Only the first element uses a segment's own start; later straight segments continue from the
    // end of the last element. A straight A-B, an arc B-C and a straight C-D give a line, an arc
    // and a line from C to D. A point segment adds something only when the polyline is still
    // empty.
    if (segment->GetKind() != kSegmentPoint) poly->AddVertex(segment->GetEndPoint());
  }
  return held;
}

bool IsBoxOutsideView(const Extents2D& view, const CLocation& a, const CLocation& b) noexcept {
  return !BoxMeetsRect(a.x, a.y, b.x, b.y, view.left, view.bottom, view.right, view.top);
}

bool IsPointOutsideView(const CLocation& point, const Extents2D& view) noexcept {
  // A point exactly on the view's edge counts as inside.
  return point.x < view.left || point.x > view.right || point.y < view.bottom || point.y > view.top;
}
