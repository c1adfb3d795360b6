#pragma once
// Segments: the geometric elements of every line and alignment. Horizontal kinds are the point,
// the straight line, the circular arc and the clothoid spiral; vertical kinds are the grade line
// and the parabolic vertical curve.
//
// Directions are radians counter-clockwise from +x; distances, stations and radii are metres; a
// signed offset is positive to the RIGHT of the direction of travel, and every normal a segment
// gives is the right-hand unit normal. Unset values hold the null value.
//
// A segment has its own start and end points, and may instead be linked to two point records of
// the record store: it then reads the live positions of those records, and its own points are
// ignored when reading. Writing operations always write the own points.

#include <memory>

#include "app/foundation/util/ObjectPool.h"
#include "app/foundation/values/Location.h"

#include "platform/core/PlatformNames.h"  // CString

class CPointRecord;  // a point of the record store (app/sitedata)

// Reads the live position of a point record for segments linked to it. The record store
// installs its reader when it starts; without one, a linked end reads as unset.
using PointRecordLocationReader = CLocation (*)(const CPointRecord& record);
// Installs `reader` (null removes it) and returns the one installed before.
PointRecordLocationReader SetPointRecordLocationReader(PointRecordLocationReader reader) noexcept;
// The position of `record` through the installed reader; unset without a reader or a record.
CLocation ReadPointRecordLocation(const CPointRecord* record) noexcept;

// Segment kinds.
enum SegmentKind : int {
  kSegmentPoint = 0,
  kSegmentLine = 1,
  kSegmentArc = 2,
  kSegmentSpiral = 3,
  kSegmentVerticalLine = 4,
  kSegmentVerticalArc = 5,
  kSegmentBare = 6,
};

// Texts of the segment kinds and of failed offsets, by number in the language file.
enum : unsigned {
  IDS_SEGMENT_LINE = 30125,
  IDS_SEGMENT_ARC = 30126,
  IDS_SEGMENT_SPIRAL = 30127,
  IDS_SEGMENT_VERTICAL_LINE = 30128,
  IDS_SEGMENT_VERTICAL_ARC = 30129,
  IDS_OFFSET_LINE_FAILED = 30130,
  IDS_OFFSET_ARC_FAILED = 30131,
  IDS_OFFSET_SPIRAL_FAILED = 30132,
};

// Stations this close beyond either end still lie on a segment.
inline constexpr double kStationTolerance = 0.0001;

class CSegment {
 public:
  CSegment() noexcept = default;
  // Segments are owned through base pointers; the destructor is virtual so that deleting one
  // runs its own class's destructor.
  virtual ~CSegment() = default;
  // A large job holds hundreds of thousands of segments: they are stored in pooled blocks.
  static void* operator new(std::size_t bytes) { return marvek::NewPooled(bytes); }
  static void operator delete(void* segment, std::size_t bytes) noexcept { marvek::DeletePooled(segment, bytes); }

  // Direction of travel at the start and at the end (rad). The base gives the end direction,
  // and 0 for the end.
  virtual double StartDirection() const;
  virtual double EndDirection() const;
  // Length along the segment (m): the station span of vertical kinds.
  virtual double GetLength() const;
  // The point at `station` and the right-hand normal there.
  virtual bool PointAtStation(double station, CLocation& point, double& nx, double& ny) const;
  // The station and signed offset of `point`, and its foot on the segment.
  virtual bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                    CLocation& foot) const;
  // The right-hand unit normal of a straight segment; the base sets (1, 0) and fails.
  virtual bool GetNormal(double& nx, double& ny) const;
  // Elevation (m) and grade (rise over run) of a vertical segment at `station`.
  virtual bool ElevationAtStation(double station, double& elevation, double& grade) const;
  // Moves both own ends by `distance` in direction `angle`.
  virtual void Translate(double angle, double distance);
  virtual void ShiftElevation(double dz);
  // Moves the segment so that it starts at `point`, keeping its shape.
  virtual void MoveStartTo(const CLocation& point);
  // Moves the segment to start where `previous` ends (tangentially when the tangent flag is set).
  virtual void FollowSegment(const CSegment& previous);
  // A new segment parallel to this one at `distance` (right positive); none on failure, with
  // the failure's text appended to `errorText`.
  virtual std::unique_ptr<CSegment> CreateOffset(double distance, CString& errorText) const;
  // Splits at `fraction` of the segment: this keeps the first part, the second is returned.
  virtual std::unique_ptr<CSegment> SplitAt(double fraction);

  int GetKind() const noexcept { return m_nKind; }
  // The kind's name from the language file; empty for the point and bare kinds.
  CString GetKindName() const;
  // Lines, arcs and spirals.
  bool IsHorizontal() const noexcept { return m_nKind >= kSegmentLine && m_nKind <= kSegmentSpiral; }

  double GetStartStation() const noexcept { return m_dStartStation; }
  double GetEndStation() const noexcept { return m_dEndStation; }
  void SetStations(double start, double end) noexcept {
    m_dStartStation = start;
    m_dEndStation = end;
  }
  bool IsTangent() const noexcept { return m_bTangent != 0; }
  void SetTangent(bool tangent) noexcept { m_bTangent = tangent ? 1 : 0; }
  bool IsLinked() const noexcept { return m_bLinked != 0; }

  // The linked record's live position when linked, else the own point.
  CLocation GetStartPoint() const noexcept;
  CLocation GetEndPoint() const noexcept;
  void SetStartPoint(const CLocation& point) noexcept { m_startPoint = point; }
  void SetEndPoint(const CLocation& point) noexcept { m_endPoint = point; }
  CPointRecord* GetStartPointRecord() const noexcept { return m_pStartRecord; }
  CPointRecord* GetEndPointRecord() const noexcept { return m_pEndRecord; }
  void SetStartPointRecord(CPointRecord* record) noexcept { m_pStartRecord = record; }

  // The point half way along.
  bool GetMidPoint(CLocation& point) const;
  // True when `station` lies on the segment, 0.0001 m beyond either end included.
  bool IsStationOnSegment(double station) const;
  // The fraction (0..1, clamped) of the segment at `station`; false off the segment.
  bool FractionAtStation(double station, double& fraction) const;

 protected:
  explicit CSegment(int kind) noexcept : m_nKind(kind) {}
  CSegment(const CSegment&) = default;
  CSegment& operator=(const CSegment&) = default;

  // Makes both ends read the two records' live positions.
  void Link(CPointRecord* start, CPointRecord* end) noexcept;

  double m_dStartStation = 0.0;
  double m_dEndStation = 0.0;
  int m_nKind = kSegmentBare;
  unsigned char m_bTangent = 0;
  unsigned char m_bLinked = 0;  // beside the other flag: a segment of 96 bytes, not 104
  CLocation m_startPoint;  // x = y = 0, z null
  CLocation m_endPoint;
  CPointRecord* m_pStartRecord = nullptr;  // not owned
  CPointRecord* m_pEndRecord = nullptr;    // not owned
};

// A single point: start and end are the same point, or refer to the same point record.
class CPointSegment : public CSegment {
 public:
  CPointSegment(double startStation, double endStation, const CLocation& point) noexcept;
  CPointSegment(double startStation, double endStation, CPointRecord* record) noexcept;

  // (0, 1), and false: a point has no direction.
  bool GetNormal(double& nx, double& ny) const override;
  std::unique_ptr<CSegment> SplitAt(double fraction) override;
};

// Helpers of the segment classes.
namespace marvek::segment {
// Appends text number `id` to `text`.
void AppendText(CString& text, unsigned id);
// Interpolated height at `fraction` between two heights: unset unless both are set, except
// exactly at either end.
double InterpolateHeight(double z1, double z2, double fraction) noexcept;
}  // namespace marvek::segment
