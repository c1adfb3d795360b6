/*
 * Lays a grid of cells along a baseline that may bend: the baseline is unfolded into the profile
 * plane of its first segment, the grid is built and clipped there, and cell points are folded back
 * onto the segment they belong to. BuildAlongAlignment sets up the planes, the unfolded baseline
 * and the strips, then has ClipToGround close the cells under the baseline and record where it
 * crosses the columns. The world point methods work from that state through FoldedCellPoint.
 * Methods using the built state take m_lock and call one another while holding it, so it must be
 * re-entrant; UnfoldedStation and FoldedCellPoint rely on their caller's lock.
 */
#include "app/modes/grids/BaselineGridTable.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/view/ViewTransform.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

using marvek::CriticalSectionLock;

namespace {

// A fraction of one row, not a length: it is compared with a height already divided by the cell
// height.
constexpr double kRowTolerance = 0.0001;
constexpr COLORREF kGroundWhite = 0xFFFFFF;

// A walk over key points takes at most this many steps: each key point gives itself or its two
// corner points, so a walk that goes on longer is not advancing.
std::size_t WalkLimit(const CAlignment& alignment) { return 3 * alignment.GetKeyPoints().size() + 3; }

// The key point after `current`, both corner kinds included; a walk ends at one without x, y or
// station.
bool NextKeyPoint(const CAlignment& baseline, const CKeyPoint& current, CKeyPoint& next) {
  if (!baseline.FindNextKeyPoint(next, current, true, true, false, false)) return false;
  return IsValidValue(next.x) && IsValidValue(next.y) && next.HasStation();
}

// Checks x, y and station but not the elevation, as NextKeyPoint does too. Callers that need a
// height test z themselves.
bool StartKeyPoint(const CAlignment& baseline, CKeyPoint& start) {
  baseline.GetStartKeyPoint(start);
  return IsValidValue(start.x) && IsValidValue(start.y) && start.HasStation();
}

// The unit vector from `from` to `to` in plan; (0, 0) when they coincide.
void UnitVector(const CKeyPoint& from, const CKeyPoint& to, double& ux, double& uy) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double d = std::hypot(dx, dy);
  ux = d > 0.0 ? dx / d : 0.0;
  uy = d > 0.0 ? dy / d : 0.0;
}

}  // namespace

CBaselineMapGridTable::CBaselineMapGridTable() : CMapGridTable(true) {}

CBaselineMapGridTable::~CBaselineMapGridTable() = default;

// Answers from its arguments alone and touches no member, so it needs no lock and leaves an
// existing grid as it is. It also turns down neighbouring key points that share a station.
bool CBaselineMapGridTable::CanBuildAlongAlignment(ZtRefPtr<CAlignment> baseline, const CPointLocation& reference,
                                                   const CLocation& position) {
  if (!baseline || !position.IsValid()) return false;
  CKeyPoint current, next;
  if (!StartKeyPoint(*baseline, current)) return false;
  // A key point without an elevation leaves no lowest height to build from.
  if (!IsValidValue(current.z)) return false;
  double lowest = current.z;
  double top = kNullValue;
  double s = kNullValue, offset = kNullValue;
  // Without a station for the reference, s stays null, no segment matches in the loop, and the top
  // falls back to the reference's own height.
  if (!baseline->StationOffsetOfPoint(reference.location, s, offset, true)) s = kNullValue;
  bool more = NextKeyPoint(*baseline, current, next);
  if (more && next.station == current.station) return false;
  for (std::size_t steps = 0; more; ++steps) {
    if (steps >= WalkLimit(*baseline)) return false;
    if (!IsValidValue(next.z)) return false;
    CFSVProfilePlane plane;
    plane.Define(current.Location(), next.Location(), position);
    CLocation crossing;
    // Both ends count as inside. With segments 0 to 50 and 50 to 80 and s = 50 both are tried, and
    // the later crossing replaces the earlier one.
    if (IsValidValue(s) && current.station <= s && s <= next.station &&
        plane.IntersectLine(reference.location, position, crossing))
      top = crossing.z;
    lowest = std::min(lowest, next.z);
    current = next;
    more = NextKeyPoint(*baseline, current, next);
    if (more && next.station == current.station) return false;
  }
  if (!IsValidValue(top)) top = reference.location.z;
  return IsValidValue(top) && top >= lowest;
}

bool CBaselineMapGridTable::BuildAlongAlignment(ZtRefPtr<CAlignment> baseline, const CPointLocation& reference,
                                                const CLocation& position, double cellSizeAlong, double cellSizeUp) {
  CriticalSectionLock lock(m_lock);
  if (!baseline) return false;
  m_stationPlanes.DeleteEntries();
  m_baseline = baseline;
  // This changes the caller's alignment, not a copy, and the change stays even when the build
  // refuses further down. The unfolded baseline takes over the same interval later.
  baseline->SetStakingInterval(cellSizeAlong);
  // A refusal empties the grid instead of keeping the previous one. The lambda returns false so
  // that each exit can clean up and return in one statement.
  auto refuse = [&] {
    m_builder = CMapGridTableBuilder();
    Clear();
    return false;
  };

  // Unfold the baseline: every vertex after the first segment is laid out along the first
  // segment's plane at its horizontal distance from the one before.
  CKeyPoint current, next, previous;
  if (!StartKeyPoint(*baseline, current) || !IsValidValue(current.z)) return refuse();
  double lowest = current.z;
  std::vector<CLocation> unfolded;
  CLocation previousUnfolded;  // plane coordinates
  bool forward = true;
  bool first = true;
  bool hasPrevious = false;
  ZtRefPtr<CFSVProfilePlane> tablePlane;
  std::size_t steps = 0;
  for (bool more = NextKeyPoint(*baseline, current, next); more; more = NextKeyPoint(*baseline, current, next)) {
    if (++steps > WalkLimit(*baseline)) return refuse();
    if (!IsValidValue(next.z)) return refuse();
    lowest = std::min(lowest, next.z);
    ZtRefPtr<CFSVProfilePlane> plane(new CFSVProfilePlane());
    plane->Define(current.Location(), next.Location(), position);
    // The first segment needs no unfolding: it defines the plane, and both its ends go in as they
    // are. It becomes the base plane, while AddEntry is used only from the second segment on.
    // `forward` records whether plane x grows along the baseline, which gives later steps their
    // sign.
    if (first) {
      if (!plane->IsDefined()) return refuse();
      tablePlane = plane;
      m_stationPlanes.SetBasePlane(plane);
      unfolded.push_back(current.Location());
      unfolded.push_back(next.Location());
      CLocation u, v;
      plane->WorldToPlane(current.Location(), u);
      plane->WorldToPlane(next.Location(), v);
      forward = !(v.x < u.x);
      previousUnfolded = v;
      first = false;
    } else {
      double d = 0.0;
      SlopeDistance(current.Location(), next.Location(), d);
      // Plane coordinates are x along, y height and z across. The step along is what the slope
      // distance leaves after the height and across differences: with d = 5, dz = 3 and da = 0 it
      // is 4, so a vertex after x = 10 lands at 14, or at 6 when the baseline runs against x.
      const double dz = next.z - previousUnfolded.y;
      const double da = tablePlane->GetAcrossOffset() - previousUnfolded.z;
      // Rounding may leave the radicand a hair below 0 (a step almost straight up); it is 0 then.
      double h = std::sqrt(std::max(0.0, d * d - dz * dz - da * da));
      if (!forward) h = -h;
      const CLocation vertex(previousUnfolded.x + h, next.z, tablePlane->GetAcrossOffset());
      CLocation world;
      tablePlane->PlaneToWorld(vertex, world);
      unfolded.push_back(world);
      // Coinciding points have no direction to measure a bend from, so no entry is made; the
      // vertex has already been added to the unfolded line.
      if (hasPrevious && !PointsCoincide(previous.Location(), current.Location()) &&
          !PointsCoincide(next.Location(), current.Location())) {
        double ux = 0.0, uy = 0.0, vx = 0.0, vy = 0.0;
        UnitVector(current, previous, ux, uy);
        UnitVector(current, next, vx, vy);
        // The two products describe the bend by sine and cosine. Going straight on, with u = (-1,
        // 0) and v = (1, 0), gives 0 and 1; a right-angled bend with v = (0, 1) gives -1 and 0.
        m_stationPlanes.AddEntry(current.Location(), plane, ux * vy - uy * vx, -(ux * vx + uy * vy),
                                 current.station, next.station);
      }
      previousUnfolded = vertex;
    }
    previous = current;
    hasPrevious = true;
    current = next;
  }
  if (first) return refuse();  // no segment

  // The top of the grid: where the sight line meets the surface at the reference's station.
  double s = kNullValue, offset = kNullValue;
  ZtRefPtr<CFSVProfilePlane> q;
  if (baseline->StationOffsetOfPoint(reference.location, s, offset, true)) q = m_stationPlanes.GetPlaneAt(s);
  CLocation crossing;
  double top = kNullValue;
  if (q && q->IntersectLine(reference.location, position, crossing)) {
    top = crossing.z;
    m_topPoint = CPointLocation(crossing, {}, {});
  } else {
    top = reference.location.z;
    m_topPoint = CPointLocation(reference.location, {}, {});
  }
  // A sight line meeting the surface below the lowest point leaves no grid (snapping its box to
  // whole rows would turn it round into one).
  if (!IsValidValue(top) || !IsValidValue(lowest) || top < lowest) return refuse();

  // The unfolded baseline, with the baseline's settings.
  ZtRefPtr<CPolyAlignment> straight(new CPolyAlignment());
  straight->SetFromPoints(unfolded);
  // The start station is carried over because a station measured on the unfolded baseline is later
  // used to look up planes entered under the original stations. An alignment of another kind has
  // no offsets to read here and gets 0.
  if (const auto* poly = dynamic_cast<const CPolyAlignment*>(baseline.Get()))
    straight->SetOffsets(poly->GetHorizontalOffset(), poly->GetVerticalOffset(), baseline->GetStartStation(), true);
  else
    straight->SetOffsets(0.0, 0.0, baseline->GetStartStation(), true);
  straight->SetStakingInterval(baseline->GetStakingInterval());
  straight->Update();
  m_unfolded = straight;
  m_plane = tablePlane;

  CLocation startPoint, endPoint, a, b;
  straight->GetStartPoint(startPoint);
  straight->GetEndPoint(endPoint);
  tablePlane->WorldToPlane(startPoint, a);
  tablePlane->WorldToPlane(endPoint, b);
  const bool against = b.x < a.x;
  // Rounds the length up to whole cells, away from the start. With a.x = 0, b.x = 10.3 and cells
  // of 1, n is 11 and the box spans 0 to 11; with b.x = -10.3 it spans -11 to 0, the step is
  // negative and the origin is the right edge. Column 0 thus lies at the baseline's start either
  // way.
  const double n = std::ceil(std::fabs(b.x - a.x) / cellSizeAlong);
  const double g = a.x + n * cellSizeAlong * (against ? -1.0 : 1.0);
  Extents2D box;
  box.Set(top, lowest, std::min(a.x, g), std::max(a.x, g));
  m_builder.Setup(box, against ? -cellSizeAlong : cellSizeAlong, cellSizeUp);
  if (!AllocateStrips()) return false;
  m_originX = against ? m_builder.extents.right : m_builder.extents.left;
  m_originY = m_builder.extents.bottom;
  m_acrossOffset = a.z;
  // Has to come last: clipping closes cells in the allocated strips and reads the builder's
  // extents and m_acrossOffset.
  ClipToGround(straight, tablePlane);
  return true;
}

void CBaselineMapGridTable::ClipToGround(ZtRefPtr<CPolyAlignment> unfolded, ZtRefPtr<CFSVProfilePlane> plane) {
  CriticalSectionLock lock(m_lock);
  m_groundCells.clear();
  m_groundPoints.clear();
  m_groundPolygons.clear();
  if (!unfolded || !plane) return;
  const int columns = m_builder.columns;
  const int rows = m_builder.rows;
  const double bottom = m_builder.extents.bottom;
  const double endStation = unfolded->GetEndStation();
  // Lives outside the segment loop, so columns are handled once and in order. Each one adds
  // exactly one ground cell and one ground point, which keeps the index in both lists equal to the
  // column number.
  int c = 0;
  CKeyPoint from, to;
  if (!StartKeyPoint(*unfolded, from)) return;
  for (std::size_t steps = 0; steps < WalkLimit(*unfolded) && NextKeyPoint(*unfolded, from, to); ++steps) {
    CLocation u, v;
    plane->WorldToPlane(from.Location(), u);
    plane->WorldToPlane(to.Location(), v);
    for (; c < columns; ++c) {
      const CLocation low = BasePlanePoint(c, 0);
      const CLocation high = BasePlanePoint(c, rows - 1);
      CLocation crossing;
      int groundCell = c * rows;
      CLocation groundPoint(kNullValue, kNullValue, kNullValue);
      // A column without a crossing still gets its entries, row 0 and a null point, so the lists
      // stay in step and nothing is closed.
      if (IntersectLines(low, high, u, v, false, crossing)) {
        CLocation world;
        double station = kNullValue, offset = kNullValue;
        plane->PlaneToWorld(CLocation(crossing.x, crossing.y, m_acrossOffset), world);
        // The crossing lies beyond this segment, so the column is left for the next one. If the
        // segment ends at station 50 and the crossing is at 52, the break comes before anything is
        // recorded and c keeps its value.
        if (unfolded->StationOffsetOfPoint(world, station, offset, true) && station > to.station) break;
        const double w = (crossing.y - bottom) / std::fabs(m_builder.cellSizeY);
        const double up = std::ceil(w);
        // r is the number of rows to close and also the row of the first cell above them. A height
        // of 2.5 rows gives 2, while 2.99995 is within the tolerance of the next boundary and
        // gives 3, so rows 0 to 2 are closed.
        int r = static_cast<int>(up - w < kRowTolerance ? up : std::floor(w));
        // The ground may lie above the grid's top (the whole column closed) but never below it.
        r = std::clamp(r, 0, rows);
        if (r >= 1) CloseStripPrefix(c, r - 1);
        groundCell = c * rows + r;
        groundPoint = CLocation(crossing.x, crossing.y, m_acrossOffset);
      }
      m_groundCells.push_back(groundCell);
      m_groundPoints.push_back(groundPoint);
    }
    const double uz = u.z, vz = v.z;
    // The outline runs from u down to the bottom, along it and up to v, leaving the baseline's own
    // edge open. The last segment goes up at v.x; earlier ones carry on to the edge of the grid in
    // their direction and come back to v at its height.
    if (to.station >= endStation) {
      m_groundPolygons.push_back({u, CLocation(u.x, bottom, uz), CLocation(v.x, bottom, vz), v});
    } else {
      const double x = v.x >= u.x ? m_builder.extents.right : m_builder.extents.left;
      m_groundPolygons.push_back({u, CLocation(u.x, bottom, uz), CLocation(x, bottom, vz), CLocation(x, v.y, vz), v});
    }
    from = to;
  }
}

// For a column's ground cell the point is where the baseline crosses the column, not the one the
// base class gives. The size check matters because the list is empty after Clear and is shorter
// than the grid when the segments run out before the columns do.
bool CBaselineMapGridTable::GetCellPlanePoint(int column, int row, CLocation& plane) {
  CriticalSectionLock lock(m_lock);
  const std::size_t c = static_cast<std::size_t>(column);
  if (column >= 0 && c < m_groundCells.size() && m_groundCells[c] == Index(column, row) &&
      m_groundPoints[c].IsValid()) {
    plane = m_groundPoints[c];
    return true;
  }
  return CMapGridTable::GetCellPlanePoint(column, row, plane);
}

bool CBaselineMapGridTable::UnfoldedStation(const CLocation& world, double& station) {
  double offset = kNullValue;
  return m_unfolded && m_unfolded->StationOffsetOfPoint(world, station, offset, true) && IsValidValue(station);
}

// The return value tells whether the cell has a point at all; `hasStation` tells separately
// whether it could be folded. `straight` is the point on the table plane, from which the station
// is measured.
bool CBaselineMapGridTable::FoldedCellPoint(int cell, CLocation& straight, CLocation& folded, double& station,
                                            bool& hasStation) {
  if (!ValidCell(cell) || !m_plane) return false;
  int column = 0, row = 0;
  Locate(cell, column, row);
  CLocation planePoint;
  GetCellPlanePoint(column, row, planePoint);
  if (!m_plane->PlaneToWorld(planePoint, straight)) return false;
  hasStation = UnfoldedStation(straight, station);
  // Without a station on the unfolded baseline the cell keeps its straight-plane point.
  folded = straight;
  if (hasStation) m_stationPlanes.PlaneToWorldAlongStations(station, planePoint, folded);
  return true;
}

bool CBaselineMapGridTable::GetCellWorldPoint(int cell, CLocation& world) {
  CriticalSectionLock lock(m_lock);
  // Nulled first, so a caller that ignores a false result does not go on with an old point.
  world = CLocation(kNullValue, kNullValue, kNullValue);
  CLocation straight, folded;
  double station = kNullValue;
  bool hasStation = false;
  if (!FoldedCellPoint(cell, straight, folded, station, hasStation)) return false;
  world = folded;
  return true;
}

bool CBaselineMapGridTable::GetCellWorldPointAtDepth(int cell, const CLocation& point, CLocation& world) {
  CriticalSectionLock lock(m_lock);
  world = CLocation(kNullValue, kNullValue, kNullValue);
  CLocation straight, folded;
  double station = kNullValue;
  bool hasStation = false;
  if (!FoldedCellPoint(cell, straight, folded, station, hasStation)) return false;
  // A cell without a station was left on the table plane, so its depth is measured in that plane
  // too.
  ZtRefPtr<CFSVProfilePlane> r = hasStation ? m_stationPlanes.GetPlaneAt(station) : m_plane;
  CLocation q, depth;
  if (!r || !r->WorldToPlane(folded, q) || !r->WorldToPlane(point, depth)) return false;
  // Only the across coordinate is taken from `point`. A cell at (12, 3, 0) and a point at (20, 5,
  // 1.5), both in plane coordinates, give (12, 3, 1.5), so the cell keeps its place along and its
  // height.
  q.z = depth.z;
  return r->PlaneToWorld(q, world);
}

// The ground lists go together with the strips, since their cell numbers mean something only for
// the grid they were made from.
void CBaselineMapGridTable::Clear() {
  CriticalSectionLock lock(m_lock);
  CMapGridTable::Clear();
  m_groundPolygons.clear();
  m_groundCells.clear();
  m_groundPoints.clear();
}

void CBaselineMapGridTable::Draw(CDC& dc, const CViewTransform& view, const Extents2D& selection,
                                 const MapGridColours& colours) {
  CriticalSectionLock lock(m_lock);
  DrawBase(dc, view, selection, colours);
  if (m_strips.empty()) return;
  MapGridRange chosen;
  const bool chosenValid = !selection.IsEmpty() && BoxToCellRange(selection, chosen);
  const int rows = m_builder.rows;
  for (std::size_t c = 0; c < m_groundCells.size(); ++c) {
    const int ground = m_groundCells[c];
    const int column = static_cast<int>(c);
    // Cell numbers run column by column, so taking off the earlier columns leaves the row. At row
    // 0 nothing is closed and there is no cell below to paint.
    const int row = ground - column * rows;
    if (row <= 0) continue;
    const bool inSelection = chosenValid && chosen.firstStrip <= column && column <= chosen.lastStrip &&
                             chosen.firstPosition <= row && row <= chosen.lastPosition;
    COLORREF colour = kGroundWhite;
    // The first match wins: current, then target or selected, then measured, then failed. The
    // state is that of the ground cell, but the colour goes into the closed cell just under it:
    // for ground row 3, row 2 is filled.
    if (ground == m_currentCell)
      colour = colours.current;
    else if (TestSet(kGridTarget, ground) || inSelection)
      colour = colours.target;
    else if (TestSet(kGridMeasured, ground))
      colour = colours.measured;
    else if (TestSet(kGridFailed, ground))
      colour = colours.failed;
    const RECT r = RangeToScreen(view, MapGridRange{column, row - 1, column, row - 1});
    // The fill starts one pixel in from the left and top edges and stops short of the right and
    // bottom ones, so the cell's border lines stay visible.
    dc.FillSolidRect(r.left + 1, r.top + 1, r.right - r.left - 1, r.bottom - r.top - 1, colour);
  }
  if (m_groundPolygons.empty()) return;
  CPen white(PS_SOLID, 0, kGroundWhite);
  CPen* oldPen = dc.SelectObject(&white);
  for (const auto& polygon : m_groundPolygons) {
    std::vector<POINT> pixels;
    for (const CLocation& p : polygon) pixels.push_back(view.WorldToScreen(p.x, p.y));
    dc.Polyline(pixels.data(), static_cast<int>(pixels.size()));
  }
  // The old pen goes back before `white` is destroyed, because a GDI pen must not be deleted while
  // it is selected into a device context.
  dc.SelectObject(oldPen);
}

// Returns a copy, as the other list getters do, so the caller can go through it after the lock is
// released and during a later build.
std::vector<int> CBaselineMapGridTable::GetGroundCells() {
  CriticalSectionLock lock(m_lock);
  return m_groundCells;
}

std::vector<CLocation> CBaselineMapGridTable::GetGroundPoints() {
  CriticalSectionLock lock(m_lock);
  return m_groundPoints;
}

std::vector<std::vector<CLocation>> CBaselineMapGridTable::GetGroundPolygons() {
  CriticalSectionLock lock(m_lock);
  return m_groundPolygons;
}

CPointLocation CBaselineMapGridTable::GetTopPoint() {
  CriticalSectionLock lock(m_lock);
  return m_topPoint;
}

int CBaselineMapGridTable::GetStationPlaneCount() {
  CriticalSectionLock lock(m_lock);
  return m_stationPlanes.GetEntryCount();
}

StationVProfilePlane CBaselineMapGridTable::GetStationPlane(int index) {
  CriticalSectionLock lock(m_lock);
  return m_stationPlanes.GetEntry(index);
}

// Hands out a reference to the shared alignment, not a copy, so changes made through it affect the
// cell points computed here. A later successful build stores a new object and leaves this one to
// its holders.
ZtRefPtr<CPolyAlignment> CBaselineMapGridTable::GetUnfoldedBaseline() {
  CriticalSectionLock lock(m_lock);
  return m_unfolded;
}
