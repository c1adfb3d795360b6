#pragma once
// Line records: named chains of horizontal segments (point, straight, arc, spiral) with vertical
// segments (point, grade line, vertical curve) giving their profile along the same stations.
//
// A line is point-linked when its vertices are point records of the store (the segments read the
// points' live positions and follow them), or a coordinate line when its segments carry their own
// coordinates. All data of a line lives in one CPolyRecordData shared by reference count: copying
// a CPolyRecord shares it, so that the document's deferred-write queue can hold a line while the
// line goes on changing.
//
// The geometric questions on a line (extents, nearest point, station and offset, offset lines)
// live in PolyGeometry.cpp. Stations and distances are metres; offsets are positive to the right
// of the direction of travel.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/sitedata/records/Record.h"

class CPointRecord;
class CSegment;
#include "platform/core/PlatformNames.h"  // CString

// Kinds of line data.
enum LineKind : int32_t {
  kLineEmpty = 0,
  kLinePointLinked = 1,
  kLineCoordinates = 2,
};

// The data of one line, shared by every CPolyRecord that refers to it.
class CPolyRecordData {
 public:
  using Segments = std::vector<std::unique_ptr<CSegment>>;

  // `withId`: the data takes the next line id; else its id is 0 until set.
  explicit CPolyRecordData(int32_t kind, bool withId);
  ~CPolyRecordData();
  CPolyRecordData(const CPolyRecordData&) = delete;
  CPolyRecordData& operator=(const CPolyRecordData&) = delete;

  int32_t kind;
  int32_t lineId;
  std::atomic<int32_t> referenceCount{1};
  uint8_t profile = 0;  // 1: the last append added a vertical segment with the horizontal one
  double startStation = 0.0;
  uint8_t anchored = 0;
  CLocation startPosition{0.0, 0.0, 0.0};
  Segments horizontal;
  Segments vertical;
  uint8_t stationsFixed = 0;
  RECORD_HEADER header;

  CPointRecord* GetAnchor() const { return m_anchor; }

  // What a job file holds of this line, so that a vertex appended to it is written alone: the
  // file's write state (`file`, 0: nothing known), where the line's header is, how many of its
  // leading horizontal segments have their records there as they are now, and the end of the
  // last of those records. Set by the job document after it wrote the line; every change of the
  // segments other than an appended one forgets it, as does a commit of the line that an append
  // did not ask for (its segments may have changed in place).
  struct StoredRecords {
    uint64_t file = 0;
    uint32_t header = 0;
    size_t segments = 0;
    uint32_t end = 0;
  };
  StoredRecords stored;
  // True while an append commits the line (the commit then keeps `stored`).
  bool appending = false;
  void ForgetStored() { stored = StoredRecords{}; }

  // Every change of the segment arrays and of the anchor goes through these, so that the index
  // from points to the lines that use them stays true.
  void SetAnchor(CPointRecord* anchor);
  void Append(Segments& segments, std::unique_ptr<CSegment> segment);
  void Erase(Segments& segments, size_t index);
  void Replace(Segments& segments, size_t index, std::unique_ptr<CSegment> segment);
  void SetSegmentStartRecord(CSegment& segment, CPointRecord* record);
  void DeleteSegments();

 private:
  void Use(const CSegment& segment);
  void Unuse(const CSegment& segment);
  void Use(CPointRecord* point);
  void Unuse(CPointRecord* point);

  CPointRecord* m_anchor = nullptr;
  std::list<CPolyRecordData*>::iterator m_registration;
};

class CPolyRecord : public CRecord {
 public:
  // A new empty line with a new line id.
  CPolyRecord();
  // A new line of `kind`; `withoutId` leaves the id 0 (the job-file reader sets the id it reads).
  CPolyRecord(int32_t kind, bool withoutId);
  // Shares `other`'s data: every later change of either is seen by both.
  CPolyRecord(const CPolyRecord& other);
  CPolyRecord& operator=(const CPolyRecord&) = delete;
  ~CPolyRecord() override;

  bool IsValid() const override { return true; }
  // Plan extents: every vertex, the north/east/south/west points of arcs that lie on them and
  // the tangent intersections of spirals.
  void AddToExtents(Extents2D& extents) const override;
  // True when the nearest point to the box centre, or the start or end point, lies in the box.
  bool IsInBox(double left, double top, double right, double bottom) const override;
  RECORD_HEADER* GetHeader() override { return &m_data->header; }
  using CRecord::GetHeader;
  // Profile extents: x is the station, y the elevation; vertical curves add their turning point.
  virtual void AddProfileToExtents(Extents2D& extents) const;

  CPolyRecordData* GetData() const { return m_data; }
  int32_t GetLineKind() const { return m_data->kind; }
  int32_t GetLineId() const { return m_data->lineId; }
  double GetStartStation() const { return m_data->startStation; }
  bool AreStationsFixed() const { return m_data->stationsFixed != 0; }
  bool HasProfileFlag() const { return m_data->profile != 0; }
  bool IsAnchored() const { return m_data->anchored != 0; }
  CPointRecord* GetAnchor() const { return m_data->GetAnchor(); }
  const CLocation& GetStartPosition() const { return m_data->startPosition; }

  // --- Queries ---
  bool IsEmpty() const;
  bool HasNoSegments() const;
  bool HasNoVerticalSegments() const;
  bool IsSinglePoint() const;
  bool IsSinglePointProfile() const;
  int GetVertexCount() const;
  int GetSegmentCount() const;
  int GetVerticalSegmentCount() const;
  bool HasVerticalSegments() const { return GetVerticalSegmentCount() > 0; }
  CSegment* GetSegment(int i) const;
  CSegment* GetVerticalSegment(int i) const;
  CSegment* GetFirstSegment() const;
  CSegment* GetLastSegment() const;
  CSegment* GetLastVerticalSegment() const;
  // (0, 0, null) when there is no segment.
  CLocation GetStartPoint() const;
  CLocation GetEndPoint() const;
  CLocation GetVerticalEndPoint() const;
  CPointRecord* GetStartPointRecord() const;
  CPointRecord* GetEndPointRecord() const;
  bool IsClosed() const;
  double GetLength() const;
  // `closedLength` adds the distance from the end back to the start.
  bool GetLengthAndClosure(double& length, double& closedLength) const;
  CLocation GetStartAnchorPosition() const;
  CString GetStartAnchorName() const;

  // --- Iteration; each keeps an index that becomes -1 when finished ---
  bool GetNextVertex(int& index, CLocation& position) const;
  CPointRecord* GetNextVertexNode(int& index) const;
  // Also refreshes the cached start (first segment) and end (every segment).
  CSegment* GetNextSegment(int& index) const;
  CSegment* GetNextVerticalSegment(int& index) const;

  // --- Building and editing; each queues the line for a rewrite before it changes it ---
  void Clear();
  // Appends a straight segment (and a grade line) to `point`; a first point makes a single-point
  // line. False, and nothing changed, when the last segment has no end point record.
  bool AppendPointRecord(CPointRecord* point);
  // Appends a straight segment with own coordinates; no vertical segment.
  bool AppendPosition(const CLocation& position);
  // As AppendPosition, with a grade line between the same two positions.
  bool AppendVertex(const CLocation& position);
  // Takes `segment` (and `vertical`, when given). Without a vertical segment one is made when
  // both ends of the segment have elevations.
  bool AppendSegment(std::unique_ptr<CSegment> vertical, bool restation, std::unique_ptr<CSegment> segment);
  // Takes a segment read with its own coordinates and moves it to start where the line ends.
  bool AppendTranslatedSegment(std::unique_ptr<CSegment> segment);
  bool RemoveFirstSegment();
  // Moves the whole line so that it starts at the point (anchored to it) or at the position.
  void SetStartAnchor(CPointRecord* point);
  void SetStartPosition(const CLocation& position);
  void SetStartStation(double station);
  void Restation();
  // Gives this line its own copy of `source`'s segments, stations, start and header fields.
  void CopyFrom(CPolyRecord& source);
  // As CopyFrom, but every segment gets its own coordinates (positions read now).
  void CopyDetached(CPolyRecord& source);
  // Queues the stored line of `data` for a rewrite when the program is idle (after its points
  // changed its segments); nothing for a line that is not stored.
  static void CommitDataLater(CPolyRecordData& data);

  // --- Geometry ---
  // The segment with the smallest absolute offset of `point` (the first on a tie).
  bool NearestPoint(const CLocation& point, double& station, double& offset, CLocation& foot,
                    CSegment*& segment) const;
  // The point and right-hand normal at `station`; with a profile, its elevation (false and a
  // null elevation when the profile does not reach the station).
  bool PointAtStation(double station, CLocation& position, double& nx, double& ny) const;
  bool ElevationAtStation(double station, double& elevation, double& grade) const;
  // The point at `station` and `offset` with mitred corners, `heightOffset` added to its
  // elevation: 0 when no segment holds the station, 2 when the profile gave no elevation, else 1.
  int PointAtStationOffset(double station, double offset, double heightOffset, CLocation& centre,
                           CLocation& position, double& nx, double& ny) const;
  // The station and offset of a point before the start or after the end, on the extensions of
  // the first and last segments. A closed line has no extensions.
  bool StationOffsetBeyondEnds(const CLocation& point, double& station, double& offset, CLocation& foot) const;
  // The station, offset, foot and segment of `point` from the segment whose own station and
  // offset of it has the smallest absolute offset (the first of equals); false when none has one.
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset, CLocation& foot,
                            CSegment*& segment) const;
  // Fills `target` with `source` shifted sideways by `distance` (right positive), segment by
  // segment through each segment's offset copy, without joining them (a plain copy for a
  // distance below 0.0001). False when a segment cannot be offset; the reasons are appended to
  // `errors`.
  static bool MakeOffsetCopy(CString& errors, double distance, const CPolyRecord& source, CPolyRecord& target);
  // Builds in `target` the line parallel to this one at `offset`; `errors` gathers the messages
  // of the segments that could not be offset or joined.
  bool MakeOffsetLine(CPolyRecord& target, CString& errors, double offset) const;

 private:
  // Whether the stations were computed from the lengths, so that they grow along the line.
  bool OrderedStations() const;
  // The index of the first horizontal segment that gives the point at `station` (its point and
  // normal written), or the segment count when none does.
  std::size_t SegmentAtStation(double station, CLocation& point, double& nx, double& ny) const;
  void CopySegmentsFrom(const CPolyRecord& source, bool detached);
  void MoveStart(const CLocation& position, CPointRecord* anchor);
  explicit CPolyRecord(CPolyRecordData* shared);

  CPolyRecordData* m_data;
  mutable CLocation m_cachedStart{0.0, 0.0, kNullValue};
  mutable CLocation m_cachedEnd{0.0, 0.0, kNullValue};
};

// Line ids: the first line made gets 2. The job-file reader raises the counter to the largest
// id it reads so that new lines stay unique in the work order.
int32_t GetLastLineId() noexcept;
void RaiseLineIdCounter(int32_t lineId) noexcept;

// The point-linked lines and anchored lines: what follows a moved point and what forgets a
// removed one. Only the lines that use the point are visited.
void DetachPointFromLines(CPointRecord& point);
void LinesFollowPoint(CPointRecord& point, const CLocation& oldPosition);
// The number of live line data objects that use `point` (as a vertex or an anchor).
int CountLinesUsingPoint(CPointRecord& point);
// Whether the line's segments or its anchor use the point (from the point's lines, without a walk).
bool LineUsesPoint(const CPolyRecordData& line, CPointRecord* point);
