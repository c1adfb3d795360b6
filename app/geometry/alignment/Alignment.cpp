/*
 * Holds an alignment's key points, turns them and its line into map objects, and searches them for
 * the next or previous station to stake. Geometry comes from the pure virtual functions: corners,
 * ends, stations and the display line are asked of the derived class. Key points are added first,
 * then RebuildMapObjects draws from them. Both searches take the first match in list order, so
 * they depend on key points having been added by ascending station.
 */
#include "app/geometry/alignment/Alignment.h"

#include <cmath>

#include "app/formats/dxf/DxfLineVertices.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

constexpr int kKeyMarkerRadius = 5;
constexpr int kKeyMarkerRingGap = 10;

// The marker may come back null; then there is simply no radius to set.
void AddMarker(ZtRefPtrArray<CMapObject>& objects, const CLocation& position) {
  if (ZtRefPtr<CMapPointObj> marker =
          CreateMapPointObj(position, objects, kAlignmentMapColour, false, false, kKeyMarkerRingGap))
    marker->radius = kKeyMarkerRadius;
}

}  // namespace

// The null test comes first, so an unset interval is never compared as a number. A new alignment's
// interval of 0.0 is also "no interval".
bool HasStakingInterval(double interval) noexcept {
  return IsValidValue(interval) && interval >= kMinimumStakingInterval;
}

// The display line is a coordinate line without a line id: it is never stored.
CAlignment::CAlignment() : m_displayLine(std::make_unique<CPolyRecord>(kLineCoordinates, true)) {}

CAlignment::~CAlignment() = default;

bool CAlignment::IsKeyStation(double station) const {
  if (!IsValidValue(station)) return false;
  for (const CKeyPoint& key : m_keyPoints)
    if (key.station == station || std::fabs(key.station - station) < kKeyStationTolerance) return true;
  return false;
}

// The two points are needed by the signature alone: with computePoints false, count is the result
// of interest.
bool CAlignment::GetCornerKind(double station, int& count) const {
  CLocation scratch1;
  CLocation scratch2;
  return GetCornerPoints(station, false, scratch1, scratch2, count);
}

void CAlignment::GetStartKeyPoint(CKeyPoint& keyPoint) const {
  CLocation point;
  GetStartPoint(point);
  keyPoint = CKeyPoint::At(point, GetStartStation());
}

void CAlignment::GetEndKeyPoint(CKeyPoint& keyPoint) const {
  CLocation point;
  GetEndPoint(point);
  keyPoint = CKeyPoint::At(point, GetEndStation());
}

bool CAlignment::SideOfPoint(const CLocation& point, int& side) const {
  double station = kNullValue;
  double offset = kNullValue;
  if (!StationOffsetOfPoint(point, station, offset, true)) return false;
  // A point exactly on the line has offset 0 and counts as right. On failure side keeps the
  // caller's value.
  side = offset < 0.0 ? kSideLeft : kSideRight;
  return true;
}

void CAlignment::AddKeyPoint(double station, const CLocation& point) {
  // Appended without sorting or looking for duplicates; the caller provides the ascending order.
  m_keyPoints.push_back(CKeyPoint::At(point, station));
}

void CAlignment::ClearKeyPoints() { m_keyPoints.clear(); }

// Line and objects are emptied together, so that no object built from the old line stays beside a
// new one.
void CAlignment::ClearDisplay() {
  m_mapObjects.RemoveAll();
  m_displayLine->Clear();
}

void CAlignment::RebuildMapObjects() {
  ClearDisplay();
  if (BuildDisplayLine(*m_displayLine))
    CreateMapPolyObj(m_mapObjects, m_displayLine.get(), kAlignmentMapColour, true, false);
  // Runs even when there is no line to draw, so the key points still show.
  AddKeyPointMarkers();
}

void CAlignment::AddKeyPointMarkers() {
  for (const CKeyPoint& key : m_keyPoints) {
    AddMarker(m_mapObjects, key.Location());
    double direction1 = kNullValue;
    double direction2 = kNullValue;
    CLocation point1;
    CLocation point2;
    int count = 0;
    // The directions are filled by the first call, so the angle test must stay behind the &&.
    // Elevations are not asked for, as the markers need the position in plan.
    if (GetCornerOffsetPoints(key.station, true, false, direction1, direction2, point1, point2, count) &&
        AngleChangeOver30(direction1, direction2)) {
      AddMarker(m_mapObjects, point1);
      AddMarker(m_mapObjects, point2);
    }
  }
}

void CAlignment::GetDisplayData(ZtRefPtrArray<CMapObject>& objects, CPolyRecord& line) const {
  objects.CopyFrom(m_mapObjects);
  line.CopyFrom(*m_displayLine);
}

// Draws the entities' vertices alone: unlike RebuildMapObjects it adds no key point markers.
void CAlignment::SetDisplayFromEntities(const std::vector<const CDxf2dEntity*>& entities) {
  ClearDisplay();
  AppendEntityVerticesToLine(entities, *m_displayLine);
  CreateMapPolyObj(m_mapObjects, m_displayLine.get(), kAlignmentMapColour, true, false);
}

bool CAlignment::FindNextKeyPoint(CKeyPoint& out, const CKeyPoint& start, bool oneCorners, bool twoCorners,
                                  bool refineOneCorners, bool testTurn) const {
  const CKeyPoint from = start;  // `out` may be the caller's `start`
  out = CKeyPoint{};
  for (const CKeyPoint& key : m_keyPoints) {
    // A key at the start station itself stays in the search, because a corner there may still have
    // a point to stake after `from`.
    if (key.station < from.station) continue;
    int count = 0;
    // A count other than 1 or 2 makes the key an ordinary one, which the two corner flags do not
    // filter.
    const bool corner = GetCornerKind(key.station, count) && (count == 1 || count == 2);
    if (corner && count == 1 && !oneCorners) continue;
    if (corner && count == 2 && !twoCorners) continue;
    if (corner && count == 2) {
      if (NextCornerPoint(key, from, testTurn, out)) return true;
      // When the corner gives no point the search moves on to the next key and does not fall back
      // to the vertex itself.
      continue;
    }
    if (corner && refineOneCorners) {
      if (NextInsideCornerPoint(key, from, testTurn, out)) return true;
      continue;
    }
    // From 100.000 a key at 100.004 is the station already stood on, and one at 100.010 is the
    // next.
    if (key.station - from.station > kKeyStationTolerance) {
      out = key;
      return true;
    }
  }
  // Clears whatever a corner function may have written before it returned false, so a failed
  // search leaves no station in out.
  out = CKeyPoint{};
  return false;
}

bool CAlignment::FindPreviousKeyPoint(CKeyPoint& out, const CKeyPoint& start, bool oneCorners, bool twoCorners,
                                      bool refineOneCorners, bool testTurn) const {
  const CKeyPoint from = start;  // `out` may be the caller's `start`
  out = CKeyPoint{};
  for (auto it = m_keyPoints.rbegin(); it != m_keyPoints.rend(); ++it) {
    const CKeyPoint& key = *it;
    // A key may lie up to 0.0001 beyond the start and still take part: from 50, a key at 50.00005
    // is looked at, so rounding does not lose the corner being stood on.
    if (key.station - from.station > kStationMatchTolerance) continue;
    int count = 0;
    const bool corner = GetCornerKind(key.station, count) && (count == 1 || count == 2);
    if (corner && count == 1 && !oneCorners) continue;
    if (corner && count == 2 && !twoCorners) continue;
    if (corner && count == 2) {
      if (PreviousCornerPoint(key, from, testTurn, out)) return true;
      continue;
    }
    if (corner && refineOneCorners) {
      if (PreviousInsideCornerPoint(key, from, testTurn, out)) return true;
      continue;
    }
    if (from.station - key.station > kKeyStationTolerance) {
      out = key;
      return true;
    }
  }
  out = CKeyPoint{};
  return false;
}

// With these defaults a two-point corner, or a refined one-point corner, is passed over by the
// searches. A derived class that reports corners has to override them to have such points staked.
bool CAlignment::NextCornerPoint(const CKeyPoint&, const CKeyPoint&, bool, CKeyPoint&) const { return false; }
bool CAlignment::PreviousCornerPoint(const CKeyPoint&, const CKeyPoint&, bool, CKeyPoint&) const { return false; }
bool CAlignment::NextInsideCornerPoint(const CKeyPoint&, const CKeyPoint&, bool, CKeyPoint&) const { return false; }
bool CAlignment::PreviousInsideCornerPoint(const CKeyPoint&, const CKeyPoint&, bool, CKeyPoint&) const {
  return false;
}
