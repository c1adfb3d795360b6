/*
 * Holds what the segment kinds share: end points that are either their own or read live from point
 * records, station tests, and base versions of the virtual operations that mostly fail or do
 * nothing until a kind overrides them. Linked ends go through one process-wide reader function, so
 * every linked segment depends on it being installed. Station queries build on the virtual
 * GetLength and PointAtStation, and so work for any kind that supplies those. The point segment,
 * which has no length, is implemented here too.
 */
#include "app/segments/Segment.h"
#include "platform/core/CString.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<PointRecordLocationReader> g_pointReader{nullptr};

}  // namespace

// The swap is a single atomic step, and the returned reader lets a caller put the previous one
// back.
PointRecordLocationReader SetPointRecordLocationReader(PointRecordLocationReader reader) noexcept {
  return g_pointReader.exchange(reader);
}

CLocation ReadPointRecordLocation(const CPointRecord* record) noexcept {
  // Loaded once, so the null test and the call use the same pointer even if another thread swaps
  // the reader in between.
  const PointRecordLocationReader reader = g_pointReader.load();
  if (!record || !reader) return CLocation(kNullValue, kNullValue, kNullValue);
  return reader(*record);
}

namespace marvek::segment {

void AppendText(CString& text, unsigned id) {
  // LoadString replaces the contents of its string, so the text is loaded apart and then appended.
  CString loaded;
  loaded.LoadString(id);
  text += loaded;
}

double InterpolateHeight(double z1, double z2, double fraction) noexcept {
  // Heights 10 and 20 at fraction 0.25 give 12.5. With the second height unset, fraction 0 still
  // gives 10, but 0.25 gives the null value.
  if (IsValidValue(z1) && IsValidValue(z2)) return z1 + fraction * (z2 - z1);
  if (fraction == 0.0) return z1;
  if (fraction == 1.0) return z2;
  return kNullValue;
}

}  // namespace marvek::segment

// A kind with one direction throughout needs to override only EndDirection.
double CSegment::StartDirection() const { return EndDirection(); }

double CSegment::EndDirection() const { return 0.0; }

double CSegment::GetLength() const { return 0.0; }

bool CSegment::PointAtStation(double, CLocation&, double&, double&) const { return false; }

bool CSegment::StationOffsetOfPoint(const CLocation&, double&, double&, CLocation&) const { return false; }

bool CSegment::GetNormal(double& nx, double& ny) const {
  nx = 1.0;
  ny = 0.0;
  return false;
}

bool CSegment::ElevationAtStation(double, double&, double&) const { return false; }

void CSegment::Translate(double angle, double distance) {
  // Reads through the getters, so a linked segment starts from its live positions; the results go
  // to the own points.
  m_startPoint = PolarPoint(angle, distance, GetStartPoint());
  m_endPoint = PolarPoint(angle, distance, GetEndPoint());
}

void CSegment::ShiftElevation(double) {}

void CSegment::MoveStartTo(const CLocation&) {}

void CSegment::FollowSegment(const CSegment&) {}

std::unique_ptr<CSegment> CSegment::CreateOffset(double, CString&) const { return nullptr; }

std::unique_ptr<CSegment> CSegment::SplitAt(double) { return nullptr; }

CString CSegment::GetKindName() const {
  CString name;
  switch (m_nKind) {
    case kSegmentLine: name.LoadString(IDS_SEGMENT_LINE); break;
    case kSegmentArc: name.LoadString(IDS_SEGMENT_ARC); break;
    case kSegmentSpiral: name.LoadString(IDS_SEGMENT_SPIRAL); break;
    case kSegmentVerticalLine: name.LoadString(IDS_SEGMENT_VERTICAL_LINE); break;
    case kSegmentVerticalArc: name.LoadString(IDS_SEGMENT_VERTICAL_ARC); break;
    default: break;
  }
  return name;
}

CLocation CSegment::GetStartPoint() const noexcept {
  return m_bLinked ? ReadPointRecordLocation(m_pStartRecord) : m_startPoint;
}

CLocation CSegment::GetEndPoint() const noexcept {
  return m_bLinked ? ReadPointRecordLocation(m_pEndRecord) : m_endPoint;
}

bool CSegment::GetMidPoint(CLocation& point) const {
  double nx, ny;
  // The end station is not consulted: a start station of 100 and a length of 50 give station 125.
  return PointAtStation(m_dStartStation + GetLength() / 2.0, point, nx, ny);
}

bool CSegment::IsStationOnSegment(double station) const {
  const double length = GetLength();
  // Without this, the tolerance would accept stations on a zero-length segment and
  // FractionAtStation would divide by zero.
  if (length == 0.0) return false;
  return m_dStartStation - kStationTolerance <= station && station <= m_dStartStation + length + kStationTolerance;
}

bool CSegment::FractionAtStation(double station, double& fraction) const {
  if (!IsStationOnSegment(station)) return false;
  // The tolerance admits stations just outside the ends, whose raw fraction falls slightly below 0
  // or above 1; the clamp brings them back.
  fraction = std::clamp((station - m_dStartStation) / GetLength(), 0.0, 1.0);
  return true;
}

void CSegment::Link(CPointRecord* start, CPointRecord* end) noexcept {
  m_pStartRecord = start;
  m_pEndRecord = end;
  m_bLinked = 1;
}

CPointSegment::CPointSegment(double startStation, double endStation, const CLocation& point) noexcept
    : CSegment(kSegmentPoint) {
  SetStations(startStation, endStation);
  m_startPoint = m_endPoint = point;
}

CPointSegment::CPointSegment(double startStation, double endStation, CPointRecord* record) noexcept
    : CSegment(kSegmentPoint) {
  SetStations(startStation, endStation);
  Link(record, record);
}

bool CPointSegment::GetNormal(double& nx, double& ny) const {
  nx = 0.0;
  ny = 1.0;
  return false;
}

std::unique_ptr<CSegment> CPointSegment::SplitAt(double fraction) {
  // Stations 10 to 30 split at 0.25 give s = 15: this keeps 10 to 15 and the new segment gets 15
  // to 30.
  const double s = m_dStartStation + (m_dEndStation - m_dStartStation) * fraction;
  // A linked point yields a linked second part, so both go on following the same record.
  auto second = IsLinked() ? std::make_unique<CPointSegment>(s, m_dEndStation, m_pStartRecord)
                           : std::make_unique<CPointSegment>(s, m_dEndStation, m_startPoint);
  second->SetTangent(true);
  m_dEndStation = s;
  return second;
}
