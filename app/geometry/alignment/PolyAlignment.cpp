/*
 * Builds an alignment from points, a line record or a drawing object, measures points against it
 * as station and offset, and hands out the points to stake along it. The setters that take
 * geometry fill m_line only; Update then derives the stations, the search index, the key points
 * and a second alignment shifted by the horizontal offset. Measuring and corner stepping compare
 * the line with that shifted one, so SetOffsets, Reverse and TrimToPoints end in Update to keep
 * them in step. Offsets are positive to the right of travel, and kNullValue marks a missing value.
 */
#include "app/geometry/alignment/PolyAlignment.h"

#include <algorithm>
#include <cmath>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/SpiralSegment.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/files/IniFile.h"

namespace {

// A turn within this of a straight continuation (one second of arc) counts as straight.
constexpr double kStraightTurn = 4.84813681109536e-6;

// Not owned and shared by every alignment: whoever installs a source has to keep it alive until
// another one, or null, replaces it.
const CDesignElevationSource* g_designElevationSource = nullptr;

// Gives kNullValue without an installed source or for an invalid point, so callers can ask without
// testing either first.
double DesignElevationAt(const CLocation& point) {
  if (!g_designElevationSource || !point.IsValid()) return kNullValue;
  return g_designElevationSource->DesignElevationAt(point.x, point.y);
}

CLocation NullPoint() { return CLocation(kNullValue, kNullValue, kNullValue); }

// An invalid value comes back as kNullValue instead of being added to, so a missing elevation
// stays missing after an offset. Adding 0.0 is used to turn an invalid value into kNullValue.
double AddIfValid(double value, double add) { return IsValidValue(value) ? value + add : kNullValue; }

// Drawing units to metres through the open document; drawings are taken as metres without one.
CLocation DrawingToMetres(const CLocation& point) {
  if (CFSDocument* document = GetDocument()) return document->DesignPointToMetres(point);
  return point;
}

// The angle between two directions, 0..pi.
double AngleBetween(double a, double b) {
  // The order of the two directions does not matter: 350 and 10 degrees give 340, which is folded
  // to 20, and 10 and 350 give 20 directly.
  const double d = NormalizeAngle(a - b);
  return d > kPi ? kTwoPi - d : d;
}

// Rebuilds a segment of the same kind between new ends. A spiral takes over only the new start,
// since it is built from direction, length and radius and not from an end point; TrimToPoints
// therefore refuses to cut a spiral before it calls this.
std::unique_ptr<CSegment> CopyWithEnds(const CSegment& segment, const CLocation& start, const CLocation& end) {
  if (segment.GetKind() == kSegmentArc) {
    const auto& arc = static_cast<const CArcSegment&>(segment);
    return std::make_unique<CArcSegment>(start, end, arc.GetCenter(), arc.IsCounterClockwise(), false, 0.0, 0.0);
  }
  if (segment.GetKind() == kSegmentSpiral) {
    const auto& spiral = static_cast<const CSpiralSegment&>(segment);
    return std::make_unique<CSpiralSegment>(start, spiral.StartDirection(), spiral.GetLength(), spiral.GetRadius(),
                                            spiral.IsEntry(), spiral.IsLeft(), 0.0, 0.0, false);
  }
  return std::make_unique<CLineSegment>(start, end, false, 0.0, 0.0);
}

// Keys of one segment value: "Segment" + its 1-based number + the value's name.
CString SegmentKey(int number, const char16_t* name) {
  // Number 2 with the name "Loc1X" gives "Segment2Loc1X". Save and Load both build their keys
  // here, so a change of the pattern makes stored lines unreadable.
  CString key;
  key.Format(u"Segment%i%s", number, name);
  return key;
}

// The key lines of one save, written together at its end.
using KeyTexts = std::vector<std::pair<CString, CString>>;

// An invalid value is stored as an empty text, so the null marker never reaches the file as a
// number.
void AddDouble8(KeyTexts& keys, const CString& key, double value) {
  CString text;
  if (IsValidValue(value)) text.Format(u"%.8f", value);
  keys.emplace_back(key, text);
}

void AddInteger(KeyTexts& keys, const CString& key, int value) {
  CString text;
  text.Format(u"%i", value);
  keys.emplace_back(key, text);
}

void AddPoint(KeyTexts& keys, int number, const char16_t* name, const CLocation& p) {
  const CString base(name);
  AddDouble8(keys, SegmentKey(number, (base + u"X").GetString()), p.x);
  AddDouble8(keys, SegmentKey(number, (base + u"Y").GetString()), p.y);
  AddDouble8(keys, SegmentKey(number, (base + u"Z").GetString()), p.z);
}

// A coordinate without a key becomes kNullValue. Load relies on this to tell a segment without a
// position, which it skips, from one that only lacks elevations.
CLocation ReadPoint(CIniFile& file, const CString& section, int number, const char16_t* name) {
  const CString base(name);
  return CLocation(file.GetDouble(section, SegmentKey(number, (base + u"X").GetString()), kNullValue),
                   file.GetDouble(section, SegmentKey(number, (base + u"Y").GetString()), kNullValue),
                   file.GetDouble(section, SegmentKey(number, (base + u"Z").GetString()), kNullValue));
}

// Segment types of the settings file; 2 (spirals) extends the file's "0 line, 1 arc".
enum : int { kSavedLine = 0, kSavedArc = 1, kSavedSpiral = 2 };

}  // namespace

// Returns the previous source so that the caller can put it back; null uninstalls, after which
// design elevations read as kNullValue.
const CDesignElevationSource* SetDesignElevationSource(const CDesignElevationSource* source) noexcept {
  return std::exchange(g_designElevationSource, source);
}

CPolyAlignment::CPolyAlignment() = default;

CPolyAlignment::~CPolyAlignment() { Clear(); }

// An alignment can hold a record without segments, so both conditions are needed before the first
// or last segment is used.
bool CPolyAlignment::HasLine() const { return m_line && m_line->GetSegmentCount() > 0; }

// Puts an empty record in place and drops the index, which described the segments of the record
// just destroyed. MeasureOnLine takes an empty index as the sign to scan the line itself.
void CPolyAlignment::StartLine() {
  m_line = std::make_unique<CPolyRecord>(kLineCoordinates, true);
  m_index.Clear();
}

// Drops the line and what was derived from it, but leaves settings such as the offsets, the start
// station and the elevation type. A new line can thus be set and updated under the options already
// chosen.
void CPolyAlignment::Clear() {
  m_line.reset();
  m_index.Clear();
  m_offsetAlignment = nullptr;
  ClearKeyPoints();
  m_dxfType = kAlignmentFromLine;
  m_description.Empty();
}

// ---------------------------------------------------------------------------------------------
// Construction

void CPolyAlignment::SetPolyRecord(const CPolyRecord& line) {
  // Clear destroys the present record before the copy is made, so `line` must not be this
  // alignment's own record. The cast below is only there for the parameter type of CopyDetached.
  Clear();
  StartLine();
  m_line->CopyDetached(const_cast<CPolyRecord&>(line));
}

// Elevations are taken for the whole line or not at all: with z values 10, 11 and null, the three
// vertices are stored without elevation. Fewer than two points leave the alignment without a line.
// Key points, index and offset line are not built until Update runs.
void CPolyAlignment::SetFromPoints(const std::vector<CLocation>& points) {
  Clear();
  if (points.size() < 2) return;
  const bool all3D = std::all_of(points.begin(), points.end(), [](const CLocation& p) { return p.IsValid3D(); });
  StartLine();
  for (const CLocation& p : points) m_line->AppendVertex(all3D ? p : CLocation(p.x, p.y, kNullValue));
}

void CPolyAlignment::SetFromTwoPoints(const CLocation& a, const CLocation& b) { SetFromPoints({a, b}); }

void CPolyAlignment::SetFromDxfPolyline(const CDxfPLine& polyline) {
  Clear();
  const int count = polyline.GetVertexCount();
  if (count < 2) return;
  const CLocation extrusion = polyline.GetExtrusion();
  // The extrusion (0, 0, 1) is the default of the drawing format and counts as none. With another
  // one, a polyline containing arcs is refused, and the alignment stays empty because Clear has
  // already run.
  const bool ownExtrusion =
      polyline.HasExtrusion() && !(extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z == 1.0);
  if (ownExtrusion && polyline.HasArcs()) return;
  m_description = polyline.GetName();
  StartLine();
  m_line->SetStartPosition(DrawingToMetres(polyline.GetVertex(0)));
  // A closed polyline has one more segment, from the last vertex back to the first: four vertices
  // give four segments when closed and three when open.
  const int segments = polyline.IsClosed() ? count : count - 1;
  for (int i = 0; i < segments; ++i) {
    const CLocation a = DrawingToMetres(polyline.GetVertex(i));
    const CLocation b = DrawingToMetres(polyline.GetNextVertex(i));
    if (polyline.HasBulge(i)) {
      CDxfArc arc;
      // When the bulge cannot be turned into an arc, control falls through and the two vertices
      // are joined by a straight line, so the line has no gap.
      if (polyline.BulgeToArc(i, arc)) {
        // In the drawing format a positive bulge means an arc running counter-clockwise from this
        // vertex to the next.
        const bool counterClockwise = polyline.GetRawVertexData(i).bulge >= 0.0;
        m_line->AppendSegment(nullptr, false,
                              std::make_unique<CArcSegment>(a, b, DrawingToMetres(arc.GetCentreWorld()),
                                                            counterClockwise, false, 0.0, 0.0));
        continue;
      }
    }
    // Repeated vertices would give segments of no length and no direction, so they are dropped.
    // Arcs have been appended before this test.
    if (LocationsEqual(a, b)) continue;
    m_line->AppendSegment(nullptr, false, std::make_unique<CLineSegment>(a, b, false, 0.0, 0.0));
  }
  m_line->Restation();
  m_line->SetStartStation(m_startStation);
  m_dxfType = kAlignmentFromDxfPolyline;
}

// Arcs in the drawing format run counter-clockwise from start to end, hence the fixed `true`
// below. As with the other setters, Update has to follow before key points and the offset line
// exist.
void CPolyAlignment::SetFromDxfArc(const CDxfArc& arc) {
  Clear();
  m_description = arc.GetName();
  StartLine();
  const CLocation start = DrawingToMetres(arc.GetStartPointWorld());
  m_line->SetStartPosition(start);
  m_line->AppendSegment(nullptr, false,
                        std::make_unique<CArcSegment>(start, DrawingToMetres(arc.GetEndPointWorld()),
                                                      DrawingToMetres(arc.GetCentreWorld()), true, false, 0.0, 0.0));
  m_line->Restation();
  m_line->SetStartStation(m_startStation);
  m_dxfType = kAlignmentFromDxfArc;
}

// Copies options only, neither the line nor its name, and derives nothing: the caller has to run
// Update on `other` before the copied offsets show in its key points and offset line.
void CPolyAlignment::CopySettingsTo(CPolyAlignment& other) const {
  other.SetStakingInterval(GetStakingInterval());
  other.SetOption(GetOption());
  other.m_elevType = m_elevType;
  other.m_elevation = m_elevation;
  other.m_horizontalOffset = m_horizontalOffset;
  other.m_verticalOffset = m_verticalOffset;
  other.m_startStation = m_startStation;
  other.m_tangentPoints = m_tangentPoints;
  other.m_stakeStation = m_stakeStation;
  other.m_stakeOffset = m_stakeOffset;
  other.m_elevOptionsChosen = m_elevOptionsChosen;
  other.m_designElevAtOffset = m_designElevAtOffset;
  other.m_parent = m_parent;
}

// The order matters. SetPolyRecord clears the copy first, the settings must be in place before
// Update derives the offset line from them, and the drawing type and description are set again
// because Clear has reset them.
ZtRefPtr<CPolyAlignment> CPolyAlignment::Clone() const {
  ZtRefPtr<CPolyAlignment> copy(new CPolyAlignment);
  if (m_line) copy->SetPolyRecord(*m_line);
  CopySettingsTo(*copy);
  copy->Update();
  copy->m_dxfType = m_dxfType;
  copy->m_description = m_description;
  return copy;
}

void CPolyAlignment::SetOffsets(double horizontalOffset, double verticalOffset, double startStation,
                                bool tangentPoints) {
  m_horizontalOffset = horizontalOffset;
  m_verticalOffset = verticalOffset;
  m_startStation = startStation;
  m_tangentPoints = tangentPoints;
  // A stake station before the new start is moved up to it: with 5 stored and a new start of 10 it
  // becomes 10. A null one stays null, which GetStakeStation reads as the start station.
  if (IsValidValue(m_stakeStation)) m_stakeStation = std::max(m_stakeStation, startStation);
  Update();
}

// Rebuilds what depends on the line, the offsets, the start station or the tangent-point flag, and
// has to run after a change to one of these. Without a line it returns at once and leaves the
// derived data alone. The start station is set before Restation, and the index and key points
// follow because they work on the finished stations.
void CPolyAlignment::Update() {
  if (!HasLine()) return;
  m_line->SetStartStation(m_startStation);
  m_line->Restation();
  m_index.Build(*m_line);

  ClearKeyPoints();
  CLocation point;
  PointAtStationOffset(point, m_startStation, 0.0, nullptr, nullptr);
  AddKeyPoint(m_startStation, point);
  // Key 0 is the start, and the end of each horizontal segment adds one key. CornerSegments relies
  // on this order to find the segments that meet at a key. Without tangent points only the start
  // and the end are added, so there are no corners.
  if (m_tangentPoints) {
    for (int i = 0; i < m_line->GetSegmentCount(); ++i) {
      const CSegment* segment = m_line->GetSegment(i);
      if (!segment->IsHorizontal()) continue;
      PointAtStationOffset(point, segment->GetEndStation(), 0.0, nullptr, nullptr);
      AddKeyPoint(segment->GetEndStation(), point);
    }
  } else {
    PointAtStationOffset(point, GetEndStation(), 0.0, nullptr, nullptr);
    AddKeyPoint(GetEndStation(), point);
  }

  // An empty alignment is put in place even when the offset is zero or the shifted copy fails, so
  // users test HasLine() on it and not only the pointer.
  m_offsetAlignment = new CPolyAlignment;
  if (m_horizontalOffset != 0.0) {
    CPolyRecord shifted(kLineCoordinates, true);
    CString errors;  // the offset copy's failures show where the line is drawn, not here
    if (CPolyRecord::MakeOffsetCopy(errors, m_horizontalOffset, *m_line, shifted)) {
      m_offsetAlignment->SetPolyRecord(shifted);
      m_offsetAlignment->m_parent = this;
      m_offsetAlignment->m_elevType = m_elevType;
      m_offsetAlignment->m_elevOptionsChosen = m_elevOptionsChosen;
      m_offsetAlignment->m_elevation = m_elevation;
      m_offsetAlignment->m_designElevAtOffset = m_designElevAtOffset;
      // This runs Update on the offset alignment. Its own horizontal offset is 0.0, so it builds
      // no further offset line and the recursion ends after one level.
      m_offsetAlignment->SetOffsets(0.0, m_verticalOffset, m_startStation, m_tangentPoints);
    }
  }
  RebuildMapObjects();
}

// ---------------------------------------------------------------------------------------------
// Simple queries

void CPolyAlignment::GetName(CString& name) const {
  if (m_dxfType != kAlignmentFromLine) {
    name = m_description;
  } else {
    name = m_line ? CString(m_line->GetName()) : CString();
  }
}

// Without a line the end equals the start station, so the alignment spans no stations.
double CPolyAlignment::GetEndStation() const {
  if (!HasLine()) return m_startStation;
  return m_line->GetLastSegment()->GetEndStation();
}

double CPolyAlignment::GetStakeStation() const {
  return IsValidValue(m_stakeStation) ? m_stakeStation : m_startStation;
}

double CPolyAlignment::GetStakeOffset() const { return IsValidValue(m_stakeOffset) ? m_stakeOffset : 0.0; }

void CPolyAlignment::SetStakeStationOffset(double station, double offset) {
  m_stakeStation = station;
  m_stakeOffset = offset;
}

// Without a line the point is null. Otherwise the point itself lies on the line, so it serves as
// both arguments of GetElevationAt.
void CPolyAlignment::GetStartPoint(CLocation& point) const {
  point = HasLine() ? m_line->GetStartPoint() : NullPoint();
  if (HasLine()) point.z = GetElevationAt(point, point);
}

void CPolyAlignment::GetEndPoint(CLocation& point) const {
  point = HasLine() ? m_line->GetEndPoint() : NullPoint();
  if (HasLine()) point.z = GetElevationAt(point, point);
}

bool CPolyAlignment::IsClosed() const { return HasLine() && m_line->IsClosed(); }

// One segment end without z is enough to answer true. No line at all answers false, so callers
// needing a line have to ask HasLine as well.
bool CPolyAlignment::HasMissingElevations() const {
  if (!HasLine()) return false;
  for (int i = 0; i < m_line->GetSegmentCount(); ++i) {
    const CSegment* segment = m_line->GetSegment(i);
    if (!segment->GetStartPoint().IsValid3D() || !segment->GetEndPoint().IsValid3D()) return true;
  }
  return false;
}

// Makes the shifted line afresh from m_line and does not read m_offsetAlignment, so it also gives
// a result with an offset of zero. False means no line or a failed copy.
bool CPolyAlignment::BuildDisplayLine(CPolyRecord& line) {
  if (!HasLine()) return false;
  CString errors;
  return CPolyRecord::MakeOffsetCopy(errors, m_horizontalOffset, *m_line, line);
}

void CPolyAlignment::FormatStation(CString& text, double station, int /*decimals*/) const {
  // The `::` is needed: inside the class the plain name finds this member and not the free
  // function. The number of decimals asked for has no effect.
  text = ::FormatStation(station);
}

// Without `::` this would call itself without end.
bool CPolyAlignment::ParseStation(const CString& text, double& station) const { return ::ParseStation(text, station); }

// Chooses the elevation by type. An entered or design elevation gets the vertical offset here,
// while for the line's own elevations point.z is returned untouched, so the caller has to have
// added the offset already, as PointAtStationOffset does. `point` is the offset position and
// `onLine` the matching place on the line; m_designElevAtOffset picks where the surface is read.
// For example, an entered 100.0 with a vertical offset of -0.2 gives 99.8.
double CPolyAlignment::GetElevationAt(const CLocation& point, const CLocation& onLine) const {
  if (!m_elevOptionsChosen) return point.z;
  switch (m_elevType) {
    case kElevNone:
      return kNullValue;
    case kElevEntered:
      return AddIfValid(m_elevation, m_verticalOffset);
    case kElevDesignSurface:
      return AddIfValid(DesignElevationAt(m_designElevAtOffset ? point : onLine), m_verticalOffset);
    case kElevLine:
      return point.z;
    default:
      return kNullValue;
  }
}

// Vertical segments add nothing to the length, in line with Update, which gives them no key point.
double CPolyAlignment::GetTotalLength() const {
  double length = 0.0;
  if (!m_line) return length;
  for (int i = 0; i < m_line->GetSegmentCount(); ++i) {
    const CSegment* segment = m_line->GetSegment(i);
    if (segment->IsHorizontal()) length += segment->GetLength();
  }
  return length;
}

// Tests the segment starts and the end of the line only, so a hole in the surface between two
// vertices goes unnoticed. Without an installed source the answer is false.
bool CPolyAlignment::IsCoveredByDesignSurface() const {
  if (!HasLine()) return false;
  for (int i = 0; i < m_line->GetSegmentCount(); ++i)
    if (!IsValidValue(DesignElevationAt(m_line->GetSegment(i)->GetStartPoint()))) return false;
  return IsValidValue(DesignElevationAt(m_line->GetEndPoint()));
}

// ---------------------------------------------------------------------------------------------
// Points at stations

bool CPolyAlignment::PointAtStationBeyondEnds(double station, double offset, CLocation& point,
                                              double& travel) const {
  // Extends the first or last segment's tangent for stations outside the line; a station within it
  // gives false. `travel` returns the direction of travel, which the caller needs for the normal.
  if (!HasLine()) return false;
  const double start = m_startStation;
  const double end = GetEndStation();
  CLocation base;
  double elevation = kNullValue;
  double grade = kNullValue;
  if (station < start) {
    const double d = start - station;
    const CSegment* first = m_line->GetFirstSegment();
    travel = first->StartDirection();
    // The elevation follows the end grade backwards: with the start at station 100, elevation 50
    // and grade 0.02, station 90 gives 50 - 10 * 0.02 = 49.8. Past the end the product is added
    // instead.
    base = PolarPoint(travel + kPi, d, m_line->GetStartPoint());
    if (m_line->ElevationAtStation(start, elevation, grade) && IsValidValue(grade))
      base.z = elevation - d * grade;
    else
      base.z = AddIfValid(base.z, 0.0);
  } else if (station > end) {
    const double d = station - end;
    const CSegment* last = m_line->GetLastSegment();
    travel = IsValidValue(last->EndDirection()) ? last->EndDirection() : last->StartDirection();
    base = PolarPoint(travel, d, m_line->GetEndPoint());
    if (m_line->ElevationAtStation(end, elevation, grade) && IsValidValue(grade)) base.z = elevation + d * grade;
  } else {
    return false;
  }
  // `offset` is counted from the offset line, so the horizontal offset is added here. The caller
  // must pass its offset without it; passing -m_horizontalOffset gives the point on the line
  // itself.
  const double w = m_horizontalOffset + offset;
  if (w != 0.0 && std::fabs(w) >= kStationMatchTolerance)
    base = PolarPoint(w > 0.0 ? travel - kHalfPi : travel + kHalfPi, std::fabs(w), base);
  base.z = AddIfValid(base.z, m_verticalOffset);
  point = base;
  return true;
}

// Finds the point `offset` away from the offset line at a station, on the line or on its tangent
// extensions. `out` is null when there is no line, no valid station or no answer, so callers test
// IsValid(). `direction` is optional and is not written on failure.
void CPolyAlignment::PointAtStationOffset(CLocation& out, double station, double offset, CFSDocument*,
                                          double* direction) const {
  out = NullPoint();
  if (!HasLine() || !IsValidValue(station)) return;
  const double used = offset + m_horizontalOffset;
  CLocation centre;
  CLocation point;
  double nx = 0.0;
  double ny = 0.0;
  // The line's routine is given the total offset and adds the vertical one, which GetElevationAt
  // expects to find in point.z.
  if (m_line->PointAtStationOffset(station, used, m_verticalOffset, centre, point, nx, ny) != 0) {
    if (direction) *direction = NormalizeAngle(std::atan2(ny, nx));
  } else {
    double travel = 0.0;
    // Takes `offset` and not `used`, because this function adds the horizontal offset itself; with
    // `used` it would count twice.
    if (!PointAtStationBeyondEnds(station, offset, point, travel)) return;
    // Outside the line there is no separate centre point, so a surface elevation is read at the
    // point itself whichever place is chosen.
    centre = point;
    if (direction) *direction = NormalizeAngle(travel - kHalfPi);
  }
  point.z = GetElevationAt(point, centre);
  out = point;
}

// ---------------------------------------------------------------------------------------------
// Stations of points

bool CPolyAlignment::StationOffsetOnLine(const CLocation& point, bool beyondEnds, Measure& result) const {
  // Measures against the line without the horizontal offset and answers only where the point has a
  // foot on a segment or, with `beyondEnds`, on a tangent extension. In a Measure, kind 1 is such
  // a foot and kind 2 a vertex; the vertex number is -1 for kind 1. `result` is not touched when
  // the answer is false.
  if (!HasLine() || !point.IsValid()) return false;
  double station = kNullValue;
  double offset = kNullValue;
  CLocation foot;
  CSegment* segment = nullptr;
  const bool found = m_line->StationOffsetOfPoint(point, station, offset, foot, segment);
  if (found) result = Measure{1, station, offset, foot, -1};
  return WithExtension(point, beyondEnds, found, result);
}

// False when the point lies neither before the start nor after the end of the line's tangent
// extensions, so they need not be measured (the line's own test walks every segment).
bool CPolyAlignment::MayLieBeyondEnds(const CLocation& point) const {
  const CSegment* first = m_line->GetFirstSegment();
  const CSegment* last = m_line->GetLastSegment();
  // A vertical segment or one of no length gives no usable direction, so the extensions are
  // measured after all.
  if (!first->IsHorizontal() || !last->IsHorizontal() || first->GetLength() == 0.0 || last->GetLength() == 0.0)
    return true;
  const CLocation start = first->GetStartPoint();
  const CLocation end = last->GetEndPoint();
  const double back = first->StartDirection() + kPi;
  const double on = last->EndDirection();
  // Both products are distances along the extension, with a little room for rounding. For a line
  // from (0,0) to (10,0), the point (4,3) gives -4 and -6 and is ruled out, while (12,1) gives 2
  // past the end and is kept.
  return (point.x - start.x) * std::cos(back) + (point.y - start.y) * std::sin(back) >= -1e-9 ||
         (point.x - end.x) * std::cos(on) + (point.y - end.y) * std::sin(on) >= -1e-9;
}

// Replaces a segment's answer by that of a tangent extension when the extension lies nearer, or
// supplies one when no segment answered. An equal distance keeps the segment.
bool CPolyAlignment::WithExtension(const CLocation& point, bool beyondEnds, bool found, Measure& result) const {
  // A closed line has no ends, nor has the offset line of a closed line.
  const bool closed = IsClosed() || (m_parent && m_parent->IsClosed());
  if (beyondEnds && !closed && MayLieBeyondEnds(point)) {
    double s = kNullValue;
    double o = kNullValue;
    CLocation f;
    if (m_line->StationOffsetBeyondEnds(point, s, o, f) && (!found || std::fabs(o) < std::fabs(result.offset))) {
      found = true;
      result = Measure{1, s, o, f, -1};
      if (!IsValidValue(f.z)) {
        CLocation extended;
        double travel = 0.0;
        // The extended point includes both offsets. Passing the negative horizontal offset cancels
        // the one, and the vertical one is taken off again below, because MeasurePoint adds it at
        // its end.
        if (PointAtStationBeyondEnds(s, -m_horizontalOffset, extended, travel))
          result.foot.z = AddIfValid(extended.z, -m_verticalOffset);
      }
    }
  }
  return found;
}

// Vertices run from 0 to the segment count: vertex i is the start of segment i, and the last one
// is the end of the last segment. The line must have at least one segment.
CLocation CPolyAlignment::VertexPoint(int vertex, double* station) const {
  const int count = m_line->GetSegmentCount();
  const CSegment* segment = m_line->GetSegment(std::min(vertex, count - 1));
  if (station) *station = vertex < count ? segment->GetStartStation() : segment->GetEndStation();
  return vertex < count ? segment->GetStartPoint() : segment->GetEndPoint();
}

// Gives the distance to a vertex the sign of the side the point lies on, negative to the left of
// travel.
void CPolyAlignment::VertexMeasure(const CLocation& point, int vertex, Measure& result) const {
  const int count = m_line->GetSegmentCount();
  double station = kNullValue;
  const CLocation at = VertexPoint(vertex, &station);
  const CSegment* segment = m_line->GetSegment(std::min(vertex, count - 1));
  // The side against the segment's direction at the vertex.
  auto sideAgainst = [&point, &at](double direction) { return SideOfLine(at, PolarPoint(direction, 1.0, at), point); };
  bool negative = sideAgainst(vertex < count ? segment->StartDirection() : segment->EndDirection()) == kSideLeft;
  if (vertex > 0 && vertex < count) {
    const CSegment* previous = m_line->GetSegment(vertex - 1);
    if ((sideAgainst(previous->EndDirection()) == kSideLeft) != negative) {
      // The point lies on different sides of the two segments: the turn decides.
      negative = SideOfLine(at, PolarPoint(segment->StartDirection(), 1.0, at), previous->GetStartPoint()) != kSideLeft;
    }
  }
  const double d = Distance2D(at, point);
  result = Measure{2, station, negative ? -d : d, at, vertex};
}

bool CPolyAlignment::NearestVertex(const CLocation& point, Measure& result) const {
  if (!HasLine() || !point.IsValid()) return false;
  const int count = m_line->GetSegmentCount();
  int nearest = -1;
  double best = 0.0;
  // `<=` includes the end vertex. With equal distances the lower number stays, so on a closed line
  // the start wins over the end at the same place.
  for (int i = 0; i <= count; ++i) {
    const double d = Distance2D(VertexPoint(i, nullptr), point);
    if (nearest < 0 || d < best) {
      best = d;
      nearest = i;
    }
  }
  VertexMeasure(point, nearest, result);
  return true;
}

// Answers with the nearer of the best foot on a segment and the nearest vertex, both measured
// without the horizontal offset. Without an index, as after a setter that has not been followed by
// Update, the whole line is scanned.
bool CPolyAlignment::MeasureOnLine(const CLocation& point, bool beyondEnds, Measure& result) const {
  Measure segment;
  Measure vertex;
  bool haveSegment = false;
  bool haveVertex = false;
  if (m_index.IsEmpty() || !point.IsValid()) {
    haveSegment = StationOffsetOnLine(point, beyondEnds, segment);
    haveVertex = NearestVertex(point, vertex);
  } else {
    // Through the index: every segment and vertex nearer than the nearest vertex is measured,
    // which decides the answer as measuring them all would (a segment answers only when its
    // offset is not larger than the vertex's distance).
    const int count = m_line->GetSegmentCount();
    int nearestSegment = -1;
    int nearestVertex = -1;
    double vertexDistance = 0.0;
    auto vertexCandidate = [&](int i) {
      const double d = Distance2D(VertexPoint(i, nullptr), point);
      if (nearestVertex < 0 || d < vertexDistance || (d == vertexDistance && i < nearestVertex)) {
        vertexDistance = d;
        nearestVertex = i;
      }
    };
    m_index.Search(point, [&](int i) {
      double s = kNullValue;
      double o = kNullValue;
      CLocation f;
      const CSegment* candidate = m_line->GetSegment(i);
      // Equal distances go to the lower segment number, so the result does not depend on the order
      // in which the index visits segments.
      if (candidate->StationOffsetOfPoint(point, s, o, f) &&
          (nearestSegment < 0 || std::fabs(o) < std::fabs(segment.offset) ||
           (std::fabs(o) == std::fabs(segment.offset) && i < nearestSegment))) {
        nearestSegment = i;
        segment = Measure{1, s, o, f, -1};
      }
      vertexCandidate(i);
      // There is one vertex more than there are segments, so the last segment also offers its end.
      if (i == count - 1) vertexCandidate(count);
      // The returned distance is the bound of the search: what lies farther away than the nearest
      // vertex so far cannot change the answer.
      return vertexDistance;
    });
    haveSegment = WithExtension(point, beyondEnds, nearestSegment >= 0, segment);
    haveVertex = nearestVertex >= 0;
    if (haveVertex) VertexMeasure(point, nearestVertex, vertex);
  }
  // On a tie the segment wins. At a foot that falls exactly on a vertex the answer is therefore
  // kind 1, with a perpendicular offset.
  if (haveSegment && (!haveVertex || std::fabs(segment.offset) <= std::fabs(vertex.offset))) {
    result = segment;
    return true;
  }
  if (!haveVertex) return false;
  result = vertex;
  return true;
}

// Converts a station of the offset line to one of this line. It steps back sideways by the
// horizontal offset and measures where it lands; a landing point off the line by the match
// tolerance or more gives false, as can happen near a corner.
bool CPolyAlignment::MapOffsetStation(double offsetStation, double& station) const {
  if (!m_offsetAlignment || !m_offsetAlignment->HasLine()) return false;
  CLocation onOffsetLine;
  CLocation centre;
  double nx = 0.0;
  double ny = 0.0;
  if (m_offsetAlignment->m_line->PointAtStationOffset(offsetStation, -m_horizontalOffset, 0.0, centre, onOffsetLine,
                                                      nx, ny) == 0)
    return false;
  Measure measure;
  if (!StationOffsetOnLine(onOffsetLine, true, measure) || std::fabs(measure.offset) >= kStationMatchTolerance)
    return false;
  station = measure.station;
  return true;
}

// With a horizontal offset the point is measured on the line and on the offset line. Where both
// agree on a segment, the station is this line's and the offset is the one from the offset line
// (this line's offset less the horizontal offset): for lines and arcs both readings are the same,
// and a spiral's offset copy is only an approximation of the parallel curve.
bool CPolyAlignment::MeasurePoint(const CLocation& point, bool beyondEnds, Measure& result) const {
  // The line's answer is taken first; without one there is no result. Its elevation is kept in
  // lineZ because the foot is replaced below by the one on the offset line.
  if (!MeasureOnLine(point, beyondEnds, result)) return false;
  const double lineZ = result.foot.z;
  Measure onOffset;
  if (m_horizontalOffset != 0.0 && m_offsetAlignment && m_offsetAlignment->HasLine() &&
      m_offsetAlignment->MeasureOnLine(point, beyondEnds, onOffset)) {
    // The point is opposite a segment of the line but nearest to a corner of the offset line. The
    // corner decides: the station becomes that of the vertex with the same number, limited to the
    // vertices this line has.
    if (result.kind == 1 && onOffset.kind == 2) {
      const int count = m_line->GetSegmentCount();
      const int vertex = std::min(onOffset.vertex, count);
      result.station = vertex < count ? m_line->GetSegment(vertex)->GetStartStation()
                                      : m_line->GetLastSegment()->GetEndStation();
      result.offset = onOffset.offset;
      result.foot = onOffset.foot;
      result.kind = 2;
      result.vertex = vertex;
    } else if (result.kind == 2 && onOffset.kind == 1) {
      // The reverse case, a vertex here and a segment on the offset line. When the station cannot
      // be mapped, that of the vertex stays, while offset and foot still come from the offset
      // line.
      double mapped = kNullValue;
      if (MapOffsetStation(onOffset.station, mapped)) result.station = mapped;
      result.offset = onOffset.offset;
      result.foot = onOffset.foot;
      result.kind = 1;
    } else if (result.kind == 1) {
      result.offset -= m_horizontalOffset;
      result.foot = onOffset.foot;
    } else {
      result.offset = onOffset.offset;
      result.foot = onOffset.foot;
    }
    result.foot.z = lineZ;
  }
  result.foot.z = AddIfValid(result.foot.z, m_verticalOffset);
  return true;
}

// The offset is counted from the offset line, matching what PointAtStationOffset takes. Both
// outputs keep their values when the answer is false.
bool CPolyAlignment::StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                          bool beyondEnds) const {
  Measure measure;
  if (!MeasurePoint(point, beyondEnds, measure)) return false;
  station = measure.station;
  offset = measure.offset;
  return true;
}

bool CPolyAlignment::FootPointWithElevation(const CLocation& point, CLocation& foot) const {
  Measure measure;
  if (!MeasurePoint(point, true, measure)) return false;
  CLocation onLine;
  // The negative horizontal offset cancels the one added inside, which gives the place on the line
  // itself. GetElevationAt needs it when the surface is to be read at the line and not at the
  // foot.
  PointAtStationOffset(onLine, measure.station, -m_horizontalOffset, nullptr, nullptr);
  foot = measure.foot;
  foot.z = GetElevationAt(foot, onLine.IsValid() ? onLine : foot);
  return true;
}

// With an offset line the position comes from that line and the elevation from this one's options.
// Without it, the station is measured and turned back into a point. `out` stays null when one of
// the steps fails.
void CPolyAlignment::FootPoint(CLocation& out, const CLocation& point, CFSDocument* document, int) const {
  out = NullPoint();
  if (m_horizontalOffset == 0.0 || !m_offsetAlignment || !m_offsetAlignment->HasLine()) {
    double station = kNullValue;
    double offset = kNullValue;
    if (StationOffsetOfPoint(point, station, offset, true)) PointAtStationOffset(out, station, 0.0, document, nullptr);
    return;
  }
  CLocation withElevation;
  if (!FootPointWithElevation(point, withElevation)) return;
  double station = kNullValue;
  double offset = kNullValue;
  if (!m_offsetAlignment->StationOffsetOfPoint(point, station, offset, true)) return;
  m_offsetAlignment->PointAtStationOffset(out, station, 0.0, document, nullptr);
  out.z = withElevation.z;
}

void CPolyAlignment::PointAtStationOffsetOnOffsetLine(CLocation& out, const CLocation& reference, double station,
                                                      double offset, CFSDocument* document, int) const {
  // The first result supplies the elevation and stays as the answer when there is no offset line.
  // Otherwise x and y are replaced by the place at the reference point's own station on the offset
  // line, since the two lines' stations drift apart after a corner.
  PointAtStationOffset(out, station, offset, document, nullptr);
  if (m_horizontalOffset == 0.0 || !m_offsetAlignment || !m_offsetAlignment->HasLine()) return;
  const double z = out.z;
  double referenceStation = kNullValue;
  double referenceOffset = kNullValue;
  if (m_offsetAlignment->StationOffsetOfPoint(reference, referenceStation, referenceOffset, true)) {
    CLocation onOffsetLine;
    m_offsetAlignment->PointAtStationOffset(onOffsetLine, referenceStation, offset, document, nullptr);
    if (onOffsetLine.IsValid()) out = CLocation(onOffsetLine.x, onOffsetLine.y, z);
  }
  if (m_elevType == kElevDesignSurface && m_designElevAtOffset && m_elevOptionsChosen) {
    CLocation p1;
    CLocation p2;
    int count = 0;
    // When the reference stands on one of the points of a single-point corner, the surface is read
    // at that point, in place of the elevation found for the station.
    if (GetCornerPoints(station, true, p1, p2, count) && count == 1 &&
        (PointsCoincide(reference, p1) || PointsCoincide(reference, p2)))
      out.z = AddIfValid(DesignElevationAt(reference), m_verticalOffset);
  }
}

// ---------------------------------------------------------------------------------------------
// Stake points

bool CPolyAlignment::IntervalStation(double from, bool forward, CKeyPoint& out) const {
  // Finds the next station that is a whole multiple of the interval, not one counted from the
  // start: from 25 with interval 10 the steps are 30, 40 and so on forward, and 20, 10 backward.
  const double interval = GetStakingInterval();
  if (!HasStakingInterval(interval) || !HasLine() || !IsValidValue(from)) return false;
  const double start = m_startStation;
  const double end = GetEndStation();
  const bool closed = IsClosed();
  const bool checkOffsetLine = m_horizontalOffset != 0.0 && m_offsetAlignment && m_offsetAlignment->HasLine();
  // Starts at or behind `from`, so the first candidate can be `from` itself: from 20 forward, k =
  // 2 gives 20, which the tolerance test passes over, and k = 3 gives 30.
  double k = forward ? std::floor(from / interval) : std::ceil(from / interval);
  for (;; k += forward ? 1.0 : -1.0) {
    double t = k * interval;
    bool atEnd = false;
    if (forward) {
      if (t > end + kStationMatchTolerance && !closed) return false;
      // On a closed line the walk is held at the seam, which counts as a last candidate even when
      // it is no multiple. On an open line it simply stops there. `atEnd` ends the loop, since
      // further steps would give the same station for ever.
      if (closed && t >= end) t = end, atEnd = true;
      if (t - from <= kKeyStationTolerance) {
        if (atEnd) return false;
        continue;
      }
    } else {
      if (t < start - kStationMatchTolerance && !closed) return false;
      if (closed && t <= start) t = start, atEnd = true;
      if (from - t <= kKeyStationTolerance) {
        if (atEnd) return false;
        continue;
      }
    }
    CLocation point;
    PointAtStationOffset(point, t, 0.0, nullptr, nullptr);
    if (checkOffsetLine) {
      double s = kNullValue;
      double o = kNullValue;
      // Near an inside corner the point square to the line can miss the offset line, whose corner
      // cuts that stretch away. Such stations are passed over.
      if (m_offsetAlignment->StationOffsetOfPoint(point, s, o, false) && std::fabs(o) >= kStationMatchTolerance) {
        if (atEnd) return false;
        continue;
      }
    }
    out = CKeyPoint::At(point, t);
    return true;
  }
}

// Takes whichever comes first in walking direction, the key point or the interval station. Without
// a staking interval the answer is false, even for key points.
bool CPolyAlignment::StakePoint(CKeyPoint& out, const CKeyPoint& start, bool forward, bool oneCorners,
                                bool twoCorners, bool refine, bool testTurn) const {
  const CKeyPoint from = start;  // `out` may be the caller's `start`
  out = CKeyPoint{};
  if (!HasStakingInterval(GetStakingInterval())) return false;
  CKeyPoint key;
  CKeyPoint interval;
  const bool haveKey = forward ? FindNextKeyPoint(key, from, oneCorners, twoCorners, refine, testTurn)
                               : FindPreviousKeyPoint(key, from, oneCorners, twoCorners, refine, testTurn);
  const bool haveInterval = IntervalStation(from.station, forward, interval);
  // The key point wins when both fall together within the tolerance, so a corner is not staked
  // twice. Going forward with a key at 34.2 and an interval station at 30, the interval station is
  // taken.
  const bool takeInterval =
      haveInterval && (!haveKey || (forward ? key.station - interval.station : interval.station - key.station) >
                                       kStationMatchTolerance);
  if (takeInterval) {
    out = interval;
  } else if (haveKey) {
    out = key;
  } else {
    return false;
  }
  return true;
}

bool CPolyAlignment::NextStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                                    bool refineOneCorners, bool testTurn) const {
  return StakePoint(out, from, true, oneCorners, twoCorners, refineOneCorners, testTurn);
}

bool CPolyAlignment::PreviousStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                                        bool refineOneCorners, bool testTurn) const {
  return StakePoint(out, from, false, oneCorners, twoCorners, refineOneCorners, testTurn);
}

// Interval stations come first and the key and corner points after them, so the list is not in
// station order, and a place that is both appears twice. The loop starts at 1 because the start is
// the first key point. Here stations count from the start: 5 with interval 10 gives 15, 25.
void CPolyAlignment::CollectStakePoints(std::vector<CLocation>& points) const {
  const double interval = GetStakingInterval();
  if (HasStakingInterval(interval) && HasLine()) {
    const double end = GetEndStation();
    for (double k = 1.0;; k += 1.0) {
      const double station = m_startStation + k * interval;
      if (station > end) break;
      CLocation point;
      PointAtStationOffset(point, station, 0.0, nullptr, nullptr);
      if (point.IsValid()) points.push_back(point);
    }
  }
  AddCornerPoints(points);
}

void CPolyAlignment::AddCornerPoints(std::vector<CLocation>& points) const {
  const auto& keys = GetKeyPoints();
  // The last key of a closed line is the same place as the first and is left out.
  const std::size_t count = IsClosed() && !keys.empty() ? keys.size() - 1 : keys.size();
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back(keys[i].Location());
    CLocation p1;
    CLocation p2;
    int corner = 0;
    if (m_horizontalOffset != 0.0 && GetCornerPoints(keys[i].station, true, p1, p2, corner)) {
      points.push_back(p1);
      points.push_back(p2);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Corners of the offset line

bool CPolyAlignment::CornerSegments(double station, const CSegment*& incoming, const CSegment*& outgoing,
                                    CLocation& vertex) const {
  // Two keys are only the start and the end, so there is no corner to look for.
  const auto& keys = GetKeyPoints();
  if (keys.size() <= 2 || !HasLine() || !IsValidValue(station)) return false;
  std::size_t index = keys.size();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (std::fabs(keys[i].station - station) < kKeyStationTolerance) {
      index = i;
      break;
    }
  }
  if (index == keys.size()) return false;
  const int count = m_line->GetSegmentCount();
  const bool closed = IsClosed();
  // The start is a corner only on a closed line, where the last segment runs into the first.
  if (index == 0) {
    if (!closed) return false;
    incoming = m_line->GetSegment(count - 1);
    outgoing = m_line->GetSegment(0);
  } else {
    // Key i stands at the end of segment i - 1, because Update adds one key per horizontal segment
    // after the start.
    const int in = static_cast<int>(index) - 1;
    if (in >= count) return false;
    incoming = m_line->GetSegment(in);
    if (in + 1 < count) {
      outgoing = m_line->GetSegment(in + 1);
    } else if (closed) {
      outgoing = m_line->GetSegment(0);
    } else {
      return false;
    }
  }
  const int a = incoming->GetKind();
  const int b = outgoing->GetKind();
  // Corners between two arcs or next to a spiral are not treated; the caller then stakes the
  // single point at the vertex's station.
  const bool joins = (a == kSegmentLine && b == kSegmentLine) || (a == kSegmentArc && b == kSegmentLine) ||
                     (a == kSegmentLine && b == kSegmentArc);
  if (!joins || incoming->GetLength() <= kStationMatchTolerance || outgoing->GetLength() <= kStationMatchTolerance)
    return false;
  vertex = incoming->GetEndPoint();
  return true;
}

bool CPolyAlignment::GetCornerOffsetPoints(double station, bool computePoints, bool computeElevations,
                                           double& direction1, double& direction2, CLocation& point1,
                                           CLocation& point2, int& count) const {
  // Works out the two normals of the segments meeting at a vertex and, on request, the points at
  // the offset distance along them. `count` is 2 on the outside of the turn, where the normals
  // spread apart, and 1 on the inside or where the line goes straight on.
  const CSegment* incoming = nullptr;
  const CSegment* outgoing = nullptr;
  CLocation vertex;
  if (!CornerSegments(station, incoming, outgoing, vertex)) return false;
  const bool right = m_horizontalOffset >= 0.0;
  const double in = incoming->EndDirection();
  const double out = outgoing->StartDirection();
  // The turn measured on the offset's side: beyond pi that side is the outside of the turn.
  const double turn = right ? NormalizeAngle(out - (in + kPi)) : NormalizeAngle((in + kPi) - out);
  count = turn > kPi + kStraightTurn ? 2 : 1;
  // For count 2 the normals lie on the offset's side; for count 1 they are taken on the opposite
  // side, and GetCornerBisector turns back from there.
  const bool towardsRight = (count == 2) == right;
  const double normalIn = NormalizeAngle(towardsRight ? in - kHalfPi : in + kHalfPi);
  const double normalOut = NormalizeAngle(towardsRight ? out - kHalfPi : out + kHalfPi);
  // The directions are sorted by size, but the points stay in order of travel, so direction1 need
  // not belong to point1. East turning north with a right offset gives normals of 270 and 0
  // degrees: direction1 is 0, which leads to point2.
  direction1 = std::min(normalIn, normalOut);
  direction2 = std::max(normalIn, normalOut);
  if (computePoints) {
    const double distance = std::fabs(m_horizontalOffset);
    point1 = PolarPoint(normalIn, distance, vertex);
    point2 = PolarPoint(normalOut, distance, vertex);
    point1.z = point2.z = AddIfValid(vertex.z, m_verticalOffset);
    if (computeElevations) {
      point1.z = GetElevationAt(point1, vertex);
      point2.z = GetElevationAt(point2, vertex);
    }
  }
  return true;
}

bool CPolyAlignment::GetCornerBisector(double station, double& direction1, double& direction2, double& bisector,
                                       int& count) const {
  if (!GetCornerDirections(station, direction1, direction2, count)) return false;
  // The plain mean may point the opposite way. For count 2, directions 0 and 270 give 135, which
  // is 90 or more from the first, so it turns to 315, between them. For count 1 it must point away
  // from both: 0 and 90 give 45, which turns to 225.
  double mean = (direction1 + direction2) / 2.0;
  const double fromFirst = AngleBetween(mean, direction1);
  if ((count == 2 && fromFirst >= kHalfPi) || (count == 1 && fromFirst < kHalfPi)) mean += kPi;
  bisector = NormalizeAngle(mean);
  return true;
}

bool CPolyAlignment::GetCornerDirections(double station, double& direction1, double& direction2, int& count) const {
  CLocation p1;
  CLocation p2;
  return GetCornerOffsetPoints(station, false, false, direction1, direction2, p1, p2, count);
}

bool CPolyAlignment::GetCornerPoints(double station, bool computePoints, CLocation& point1, CLocation& point2,
                                     int& count) const {
  double d1 = 0.0;
  double d2 = 0.0;
  // No elevation options are applied here: z is that of the vertex plus the vertical offset.
  return GetCornerOffsetPoints(station, computePoints, false, d1, d2, point1, point2, count);
}

double CPolyAlignment::OffsetLineStation(const CLocation& point) const {
  double station = kNullValue;
  double offset = kNullValue;
  if (!m_offsetAlignment || !m_offsetAlignment->StationOffsetOfPoint(point, station, offset, true)) return kNullValue;
  return station;
}

bool CPolyAlignment::StakeCorner(const CKeyPoint& vertex, StakeCornerData& corner) const {
  // Filled in before the test, because CornerPoint and InsideCornerPoint fall back on this point
  // when there is no corner.
  PointAtStationOffset(corner.vertexPoint, vertex.station, 0.0, nullptr, nullptr);
  return m_horizontalOffset != 0.0 && m_offsetAlignment && m_offsetAlignment->HasLine() &&
         GetCornerOffsetPoints(vertex.station, true, true, corner.direction1, corner.direction2, corner.point1,
                               corner.point2, corner.count);
}

// `point` at the vertex's station as the stake point; none for the vertex point itself when the
// walk starts at the vertex.
bool CPolyAlignment::TakeCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, const CLocation& point,
                                     bool isVertexPoint, CKeyPoint& out) const {
  // Only the vertex point is held back here. Corner points share the vertex's station, so a test
  // by station would also stop the walk from one corner point to the next.
  if (isVertexPoint && std::fabs(vertex.station - from.station) <= kKeyStationTolerance) return false;
  out = CKeyPoint::At(point, vertex.station);
  return true;
}

// Forward the seam is met at the end station, backward at the start station; an open line has
// none.
bool CPolyAlignment::AtSeam(const CKeyPoint& vertex, bool forward) const {
  const double seam = forward ? GetEndStation() : m_startStation;
  return IsClosed() && std::fabs(vertex.station - seam) < kStationMatchTolerance;
}

// At the seam of a closed line the offset line's stations jump from its end back to its start:
// a corner at the start station reads stations near the offset line's end as before its start,
// one at the end station reads those near its start as beyond its end.
void CPolyAlignment::AdjustOffsetStations(const CKeyPoint& vertex, std::initializer_list<double*> stations) const {
  if (!IsClosed() || !m_offsetAlignment || !m_offsetAlignment->HasLine()) return;
  const double start = m_offsetAlignment->GetStartStation();
  const double end = m_offsetAlignment->GetEndStation();
  const double length = end - start;
  const bool atStart = std::fabs(vertex.station - m_startStation) < kStationMatchTolerance;
  const bool atEnd = std::fabs(vertex.station - GetEndStation()) < kStationMatchTolerance;
  for (double* station : stations) {
    if (!IsValidValue(*station)) continue;
    // With an offset line from 0 to 100, a station of 98 at a corner on the start becomes -2, and
    // one of 3 at a corner on the end becomes 103. The stations around the corner are then in
    // walking order.
    const bool nearerEnd = std::fabs(*station - end) < std::fabs(*station - start);
    if (atStart && nearerEnd) *station -= length;
    if (atEnd && !nearerEnd) *station += length;
  }
}

// Steps through the points of an outside corner in order of their stations on the offset line, and
// gives the first one beyond `from`. Where there is no corner, where the three points fall
// together, or where `testTurn` finds the turn too small, the vertex point stands for the corner.
bool CPolyAlignment::CornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool forward, bool testTurn,
                                 CKeyPoint& out) const {
  StakeCornerData c;
  if (!StakeCorner(vertex, c)) return TakeCornerPoint(vertex, from, c.vertexPoint, true, out);
  double s1 = OffsetLineStation(c.point1);
  double sv = OffsetLineStation(c.vertexPoint);
  double s2 = OffsetLineStation(c.point2);
  double sf = OffsetLineStation(from.Location());
  // Has to come before the comparisons below; they take stations as increasing through the corner,
  // which is not so at the seam.
  AdjustOffsetStations(vertex, {&s1, &sv, &s2, &sf});
  const bool same = std::fabs(s1 - sv) < kStationMatchTolerance && std::fabs(sv - s2) < kStationMatchTolerance;
  if (same || (testTurn && !AngleChangeOver30(c.direction1, c.direction2)))
    return TakeCornerPoint(vertex, from, c.vertexPoint, true, out);
  // Points are swapped along with their stations, so that index and station still belong together.
  if (s1 > s2) {
    std::swap(s1, s2);
    std::swap(c.point1, c.point2);
  }
  const CLocation candidates[3] = {forward ? c.point1 : c.point2, c.vertexPoint, forward ? c.point2 : c.point1};
  const double stations[3] = {forward ? s1 : s2, sv, forward ? s2 : s1};
  // With corner stations 48, 50 and 52, a forward walk from 50 gives the point at 52, and a
  // backward walk from 50 the one at 48. The tolerance keeps the walk from returning the point it
  // stands on.
  for (int i = 0; i < 3; ++i) {
    if (!IsValidValue(stations[i]) || !IsValidValue(sf)) continue;
    if (forward ? stations[i] - sf > kStationMatchTolerance : sf - stations[i] > kStationMatchTolerance)
      return TakeCornerPoint(vertex, from, candidates[i], false, out);
  }
  // At the seam of a closed line the last corner point, unless the walk stands on it already.
  return AtSeam(vertex, forward) && !PointsCoincide(candidates[2], from.Location()) &&
         TakeCornerPoint(vertex, from, candidates[2], false, out);
}

// Works by place and not by station. Forward, the walk goes from elsewhere to the vertex point,
// then to point2, then to point1, and then leaves the corner. Backward the two outer points change
// places.
bool CPolyAlignment::InsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool forward, bool testTurn,
                                       CKeyPoint& out) const {
  StakeCornerData c;
  if (!StakeCorner(vertex, c) || (testTurn && !AngleChangeOver30(c.direction1, c.direction2)))
    return TakeCornerPoint(vertex, from, c.vertexPoint, true, out);
  if (!forward) std::swap(c.point1, c.point2);
  const CLocation f = from.Location();
  const CLocation* chosen = nullptr;
  if (PointsCoincide(f, c.vertexPoint) && !PointsCoincide(c.point2, c.vertexPoint)) {
    chosen = &c.point2;
  } else if (PointsCoincide(f, c.point2) && !PointsCoincide(c.point1, c.point2)) {
    chosen = &c.point1;
  } else if (!PointsCoincide(c.point1, f)) {
    chosen = &c.vertexPoint;
  }
  // Otherwise the walk stands on the first corner point: handing it out again (as the seam of a
  // closed line would) makes no progress, so a walk round the line could never end.
  return chosen && TakeCornerPoint(vertex, from, *chosen, false, out);
}

bool CPolyAlignment::NextCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                     CKeyPoint& out) const {
  return CornerPoint(vertex, from, true, testTurn, out);
}

bool CPolyAlignment::PreviousCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                         CKeyPoint& out) const {
  return CornerPoint(vertex, from, false, testTurn, out);
}

bool CPolyAlignment::NextInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                           CKeyPoint& out) const {
  return InsideCornerPoint(vertex, from, true, testTurn, out);
}

bool CPolyAlignment::PreviousInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                               CKeyPoint& out) const {
  return InsideCornerPoint(vertex, from, false, testTurn, out);
}

// ---------------------------------------------------------------------------------------------
// Reversing and trimming

// A spiral reversed runs from its end back to its start: an entry spiral becomes an exit spiral
// turning the other way, starting in the old end direction turned round.
void CPolyAlignment::Reverse() {
  if (!HasLine()) return;
  // The new record is built beside the old one, which is still read until the loop ends. An arc
  // keeps its centre and turns the other way.
  auto reversed = std::make_unique<CPolyRecord>(kLineCoordinates, true);
  reversed->SetStartPosition(m_line->GetEndPoint());
  for (int i = m_line->GetSegmentCount() - 1; i >= 0; --i) {
    const CSegment& segment = *m_line->GetSegment(i);
    const CLocation start = segment.GetEndPoint();
    const CLocation end = segment.GetStartPoint();
    std::unique_ptr<CSegment> turned;
    if (segment.GetKind() == kSegmentArc) {
      const auto& arc = static_cast<const CArcSegment&>(segment);
      turned = std::make_unique<CArcSegment>(start, end, arc.GetCenter(), !arc.IsCounterClockwise(), false, 0.0, 0.0);
    } else if (segment.GetKind() == kSegmentSpiral) {
      const auto& spiral = static_cast<const CSpiralSegment&>(segment);
      turned = std::make_unique<CSpiralSegment>(start, NormalizeAngle(spiral.EndDirection() + kPi),
                                                spiral.GetLength(), spiral.GetRadius(), !spiral.IsEntry(),
                                                !spiral.IsLeft(), 0.0, 0.0, false);
    } else {
      turned = std::make_unique<CLineSegment>(start, end, false, 0.0, 0.0);
    }
    reversed->AppendSegment(nullptr, false, std::move(turned));
  }
  // A new record has no name of its own, so it is carried over before the old one goes.
  reversed->SetName(m_line->GetName());
  reversed->Restation();
  m_line = std::move(reversed);
  // The start station stays as it was and the stations run the other way: on a line from 0 to 100,
  // the place at 30 is now at 70.
  Update();
}

// Cuts the line to the part between two points, each of which must have a foot on a segment. On
// failure the line is unchanged, because the new record replaces it only at the end. The start
// station is kept: cutting 0 to 100 down to 20 to 60 gives a line from 0 to 40.
bool CPolyAlignment::TrimToPoints(const CLocation& a, const CLocation& b) {
  Measure ma;
  Measure mb;
  if (!StationOffsetOnLine(a, false, ma) || !StationOffsetOnLine(b, false, mb)) return false;
  double from = ma.station;
  double to = mb.station;
  // An end point at or before the start is accepted only when it lies at the start station.
  if (to <= from) {
    if (std::fabs(to - m_startStation) >= kStationMatchTolerance) return false;
    to = GetEndStation();  // b at the start of a closed line: its end
  }
  auto pointAt = [this](double station) {
    CLocation point;
    double nx = 0.0;
    double ny = 0.0;
    m_line->PointAtStation(station, point, nx, ny);
    return point;
  };
  auto trimmed = std::make_unique<CPolyRecord>(kLineCoordinates, true);
  const CLocation startPoint = pointAt(from);
  trimmed->SetStartPosition(startPoint);
  for (int i = 0; i < m_line->GetSegmentCount(); ++i) {
    const CSegment& segment = *m_line->GetSegment(i);
    const double s0 = segment.GetStartStation();
    const double s1 = segment.GetEndStation();
    // Segments ending before the cut are passed over. The second test keeps one that begins at the
    // start point itself, such as one whose stations are equal there.
    if (s1 <= from + kStationMatchTolerance && !PointsCoincide(segment.GetStartPoint(), startPoint)) continue;
    const bool cutsStart = from > s0 + kStationMatchTolerance && from < s1 - kStationMatchTolerance;
    const bool cutsEnd = to > s0 + kStationMatchTolerance && to < s1 - kStationMatchTolerance;
    // A part of a spiral cannot be built from its new ends, so a cut inside one refuses the whole
    // trim.
    if ((cutsStart || cutsEnd) && segment.GetKind() == kSegmentSpiral) return false;
    const CLocation start = cutsStart ? startPoint : segment.GetStartPoint();
    const CLocation end = cutsEnd ? pointAt(to) : segment.GetEndPoint();
    trimmed->AppendSegment(nullptr, false, CopyWithEnds(segment, start, end));
    // Stops with the segment that reaches the end station, so a segment after it is not appended.
    if (to <= s1 + kStationMatchTolerance) break;
  }
  if (trimmed->GetSegmentCount() == 0) return false;
  trimmed->SetName(m_line->GetName());
  trimmed->Restation();
  m_line = std::move(trimmed);
  Update();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Settings file

bool CPolyAlignment::Save(CIniFile& file, const CString& section) {
  // Without a line only a segment count of 0 is written, which Load takes as nothing stored. The
  // offsets, the start station and the staking interval are not among the keys.
  const int count = m_line ? m_line->GetSegmentCount() : 0;
  KeyTexts keys;
  AddInteger(keys, u"SegmentCount", count);
  for (int i = 0; i < count; ++i) {
    const CSegment& segment = *m_line->GetSegment(i);
    const int number = i + 1;
    const int type = segment.GetKind() == kSegmentArc      ? kSavedArc
                     : segment.GetKind() == kSegmentSpiral ? kSavedSpiral
                                                           : kSavedLine;
    AddInteger(keys, SegmentKey(number, u"Type"), type);
    AddPoint(keys, number, u"Loc1", segment.GetStartPoint());
    AddPoint(keys, number, u"Loc2", segment.GetEndPoint());
    if (type == kSavedArc) {
      const auto& arc = static_cast<const CArcSegment&>(segment);
      AddPoint(keys, number, u"RadiusPt", arc.GetCenter());
      AddInteger(keys, SegmentKey(number, u"IsLeft"), arc.IsCounterClockwise() ? 1 : 0);
    } else if (type == kSavedSpiral) {
      const auto& spiral = static_cast<const CSpiralSegment&>(segment);
      AddInteger(keys, SegmentKey(number, u"IsLeft"), spiral.IsLeft() ? 1 : 0);
      AddDouble8(keys, SegmentKey(number, u"Length"), spiral.GetLength());
      AddDouble8(keys, SegmentKey(number, u"Radius"), spiral.GetRadius());
      AddInteger(keys, SegmentKey(number, u"IsEntry"), spiral.IsEntry() ? 1 : 0);
      AddDouble8(keys, SegmentKey(number, u"StartDirection"), spiral.StartDirection());
    }
  }
  if (count > 0) {
    AddDouble8(keys, u"Elevation", m_elevation);
    AddInteger(keys, u"ElevType", m_elevType);
    AddInteger(keys, u"UseDesignElevAtHorzOffsetLoc", m_designElevAtOffset ? 1 : 0);
    AddInteger(keys, u"HasChosenElevOptions", m_elevOptionsChosen ? 1 : 0);
    CString name;
    GetName(name);
    keys.emplace_back(u"Description", name);
    AddInteger(keys, u"DXFType", m_dxfType);
  }
  // Only the keys whose text changed, all in one rewrite of the file.
  return file.WriteKeysIfChanged(section, keys);
}

bool CPolyAlignment::Load(CIniFile& file, const CString& section, bool recompute) {
  Clear();
  const int count = file.GetInt(section, u"SegmentCount", 0);
  // The line has been cleared by now, but the elevation settings keep their values in this case.
  if (count <= 0) return false;
  StartLine();
  bool withoutElevations = false;
  for (int number = 1; number <= count; ++number) {
    const int type = file.GetInt(section, SegmentKey(number, u"Type"), kSavedLine);
    CLocation start = ReadPoint(file, section, number, u"Loc1");
    CLocation end = ReadPoint(file, section, number, u"Loc2");
    if (!start.IsValid() || !end.IsValid()) continue;
    if (!withoutElevations && (!IsValidValue(start.z) || !IsValidValue(end.z))) {
      // One segment without elevations: the whole line is read without them.
      withoutElevations = true;
      StartLine();
      // The loop's increment makes this 1, so reading starts again with an empty line. The flag is
      // set first and blocks this branch from then on, so there is at most one restart.
      number = 0;
      continue;
    }
    if (withoutElevations) start.z = end.z = kNullValue;
    // Set from the first segment that is accepted, since segments without a valid position are
    // skipped.
    if (m_line->GetSegmentCount() == 0) m_line->SetStartPosition(start);
    std::unique_ptr<CSegment> segment;
    if (type == kSavedArc) {
      CLocation centre = ReadPoint(file, section, number, u"RadiusPt");
      const bool left = file.GetInt(section, SegmentKey(number, u"IsLeft"), 0) != 0;
      segment = std::make_unique<CArcSegment>(start, end, centre, left, false, 0.0, 0.0);
    } else if (type == kSavedSpiral) {
      const bool left = file.GetInt(section, SegmentKey(number, u"IsLeft"), 0) != 0;
      const double length = file.GetDouble(section, SegmentKey(number, u"Length"), kNullValue);
      const double radius = file.GetDouble(section, SegmentKey(number, u"Radius"), kNullValue);
      const bool entry = file.GetInt(section, SegmentKey(number, u"IsEntry"), 1) != 0;
      const double direction = file.GetDouble(section, SegmentKey(number, u"StartDirection"), kNullValue);
      // A spiral cannot be built without these three values, so it is left out, whereas a line or
      // an arc is built from its ends.
      if (!IsValidValue(length) || !IsValidValue(radius) || !IsValidValue(direction)) continue;
      segment = std::make_unique<CSpiralSegment>(start, direction, length, radius, entry, left, 0.0, 0.0, false);
    } else {
      segment = std::make_unique<CLineSegment>(start, end, false, 0.0, 0.0);
    }
    m_line->AppendSegment(nullptr, false, std::move(segment));
  }
  int type = file.GetInt(section, u"ElevType", kElevNone);
  if (type > 4) type = kElevNone;
  m_elevType = type;
  m_dxfType = file.GetInt(section, u"DXFType", kAlignmentFromLine);
  const CString description = file.GetString(section, u"Description", CString());
  // Mirrors GetName, through which Save wrote the text: for a drawing object it is the
  // description, otherwise the name of the line.
  if (m_dxfType != kAlignmentFromLine) {
    m_description = description;
  } else {
    m_line->SetName(description.GetString());
  }
  // An elevation is kept only for the entered type; for another type one in the file is ignored.
  m_elevation = m_elevType == kElevEntered ? file.GetDouble(section, u"Elevation", kNullValue) : kNullValue;
  m_designElevAtOffset = file.GetInt(section, u"UseDesignElevAtHorzOffsetLoc", 1) != 0;
  m_elevOptionsChosen = file.GetInt(section, u"HasChosenElevOptions", 1) != 0;
  // No segment was accepted. The record is removed so that HasLine and direct tests of m_line
  // agree, but the elevation settings read above stay.
  if (m_line->GetSegmentCount() == 0) {
    m_line.reset();
    return false;
  }
  m_line->Restation();
  // Without `recompute` there are no key points, index or offset line yet, and the caller has to
  // run Update, for instance through SetOffsets.
  if (recompute) Update();
  return true;
}
