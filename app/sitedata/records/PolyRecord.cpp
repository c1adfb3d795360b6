#include "app/sitedata/records/PolyRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/SpiralSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/records/LineLinks.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/CString.h"

namespace {

int32_t g_lastLineId = 1;

// Every live line data object, and for each point record the line data objects that use it.
// These registers are never destroyed: a line held by another object of static lifetime (the
// position service's current line) is deleted at exit after them.
std::list<CPolyRecordData*>& AllLineData() {
  static auto* all = new std::list<CPolyRecordData*>;
  return *all;
}

// Guards AllLineData: a line that is no stored record (an alignment's display line, the copy the
// map layer's worker draws) may be made or deleted on another thread.
std::mutex& AllLineDataMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::vector<CPolyRecordData*> LinesUsing(CPointRecord* point) {
  std::vector<CPolyRecordData*> lines;
  point->GetLineUsers().ForEach([&](CPolyRecordData* line) { lines.push_back(line); });
  // The same order on every run: the order in which the lines were made.
  std::sort(lines.begin(), lines.end(),
            [](const CPolyRecordData* a, const CPolyRecordData* b) { return a->lineId < b->lineId; });
  return lines;
}

CLocation RecordPosition(const CPointRecord& record) { return record.GetPosition(); }

bool IsPointLinkedAndEmpty(CPolyRecordData& data) {
  return data.kind == kLinePointLinked && data.horizontal.empty() && data.vertical.empty();
}

// The record store reaches the lines through this.
class CPolyLineLinks final : public CLineLinks {
 public:
  void DetachPointFromLines(CPointRecord& point) override { ::DetachPointFromLines(point); }
  void LinesFollowPoint(CPointRecord& point, const CLocation& old) override { ::LinesFollowPoint(point, old); }
  bool IsEmptyPointLinkedLine(CRecord& line) override {
    if (line.GetKind() != kRecordLine) return false;
    auto* poly = dynamic_cast<CPolyRecord*>(&line);
    return poly != nullptr && IsPointLinkedAndEmpty(*poly->GetData());
  }
};

CPolyLineLinks g_links;

// Point-linked segments read their points through the record store, and the store reaches the
// lines through the links, from the moment line records are part of the program.
const bool g_installed = [] {
  SetPointRecordLocationReader(&RecordPosition);
  SetLineLinks(&g_links);
  return true;
}();

// A new segment like `source`: with `ownCoordinates`, ends read through point records become
// own coordinates; else the point ends are kept.
std::unique_ptr<CSegment> CloneSegment(const CSegment& source, bool ownCoordinates) {
  if (!ownCoordinates || !source.IsLinked()) {
    if (auto* s = dynamic_cast<const CPointSegment*>(&source)) return std::make_unique<CPointSegment>(*s);
    if (auto* s = dynamic_cast<const CLineSegment*>(&source)) return std::make_unique<CLineSegment>(*s);
    if (auto* s = dynamic_cast<const CArcSegment*>(&source)) return std::make_unique<CArcSegment>(*s);
    if (auto* s = dynamic_cast<const CSpiralSegment*>(&source)) return std::make_unique<CSpiralSegment>(*s);
    if (auto* s = dynamic_cast<const CVerticalLineSegment*>(&source))
      return std::make_unique<CVerticalLineSegment>(*s);
    if (auto* s = dynamic_cast<const CVerticalArcSegment*>(&source))
      return std::make_unique<CVerticalArcSegment>(*s);
    return nullptr;
  }
  const CLocation start = source.GetStartPoint();
  const CLocation end = source.GetEndPoint();
  const double s0 = source.GetStartStation();
  const double s1 = source.GetEndStation();
  std::unique_ptr<CSegment> copy;
  if (dynamic_cast<const CPointSegment*>(&source)) {
    copy = std::make_unique<CPointSegment>(s0, s1, start);
  } else if (dynamic_cast<const CLineSegment*>(&source)) {
    copy = std::make_unique<CLineSegment>(start, end, source.IsTangent(), s0, s1);
  } else if (auto* arc = dynamic_cast<const CArcSegment*>(&source)) {
    auto own = std::make_unique<CArcSegment>(start, end, arc->GetCenter(), arc->IsCounterClockwise(),
                                             arc->IsTangent(), s0, s1);
    own->SetDefinition(arc->GetDefinition());
    own->SetDefinitionValues(arc->GetDefinitionValue1(), arc->GetDefinitionValue2());
    copy = std::move(own);
  } else if (auto* spiral = dynamic_cast<const CSpiralSegment*>(&source)) {
    copy = std::make_unique<CSpiralSegment>(start, spiral->StartDirection(), spiral->GetLength(),
                                            spiral->GetRadius(), spiral->IsEntry(), spiral->IsLeft(), s0, s1,
                                            spiral->IsTangent());
  } else if (dynamic_cast<const CVerticalLineSegment*>(&source)) {
    copy = std::make_unique<CVerticalLineSegment>(start, end, s0, s1);
  } else if (auto* curve = dynamic_cast<const CVerticalArcSegment*>(&source)) {
    copy = std::make_unique<CVerticalArcSegment>(start, end, curve->GetStartGrade(), curve->GetEndGrade(), s0, s1);
  }
  return copy;
}

// Gives each vertical segment the stations of its horizontal partner.
void StationVerticalsLikeHorizontals(CPolyRecordData& data) {
  for (size_t i = 0; i < data.vertical.size() && i < data.horizontal.size(); ++i) {
    data.vertical[i]->SetStations(data.horizontal[i]->GetStartStation(), data.horizontal[i]->GetEndStation());
  }
}

void StationHorizontals(CPolyRecordData& data) {
  double s = data.startStation;
  for (auto& segment : data.horizontal) {
    const double start = s;
    s += segment->GetLength();
    segment->SetStations(start, s);
  }
}

// Restations the horizontal segments from the start station and gives the vertical ones the
// stations of their partners (after a point of the line moved or left it).
void RestationFromPoints(CPolyRecordData& data) {
  StationHorizontals(data);
  StationVerticalsLikeHorizontals(data);
}

void MoveLineStart(CPolyRecordData& data, const CLocation& position, CPointRecord* anchor) {
  data.SetAnchor(anchor);
  data.startPosition = position;
  data.anchored = anchor != nullptr ? 1 : 0;
  if (!data.horizontal.empty()) {
    double angle = kNullValue;
    const double d = Inverse2D(position, data.horizontal.front()->GetStartPoint(), angle);
    for (auto& segment : data.horizontal) segment->Translate(angle, d);
  }
  if (!data.vertical.empty()) {
    const CLocation first = data.vertical.front()->GetStartPoint();
    double angle = kNullValue;
    const double d = Inverse2D(position, first, angle);
    double dz = kNullValue;
    const bool shift = HeightDifference(first, position, dz);
    for (auto& segment : data.vertical) {
      segment->Translate(angle, d);
      if (shift) segment->ShiftElevation(dz);
    }
  }
}

CLocation StartOfLine(const CPolyRecordData& data) {
  return data.anchored != 0 && data.GetAnchor() != nullptr ? data.GetAnchor()->GetPosition() : data.startPosition;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Line data

int32_t GetLastLineId() noexcept { return g_lastLineId; }

void RaiseLineIdCounter(int32_t lineId) noexcept { g_lastLineId = std::max(g_lastLineId, lineId); }

CPolyRecordData::CPolyRecordData(int32_t kindOfLine, bool withId) : kind(kindOfLine), lineId(0) {
  header.Init();
  header.kind = kRecordLine;
  header.layerId = kLayerCurrent;
  const std::lock_guard<std::mutex> lock(AllLineDataMutex());
  auto& all = AllLineData();
  if (withId) {
    if (g_lastLineId < std::numeric_limits<int32_t>::max()) {
      lineId = ++g_lastLineId;
    } else {
      // A job can name the largest id there is; counting on would overflow. The new line takes
      // the smallest id no line holds.
      std::vector<int32_t> taken;
      taken.reserve(all.size());
      for (const CPolyRecordData* line : all) taken.push_back(line->lineId);
      std::sort(taken.begin(), taken.end());
      lineId = 1;
      for (const int32_t id : taken)
        if (id == lineId) ++lineId;
        else if (id > lineId) break;
    }
  }
  m_registration = all.insert(all.end(), this);
}

CPolyRecordData::~CPolyRecordData() {
  DeleteSegments();
  SetAnchor(nullptr);
  header.Release();
  const std::lock_guard<std::mutex> lock(AllLineDataMutex());
  AllLineData().erase(m_registration);
}

void CPolyRecordData::Use(CPointRecord* point) {
  if (point != nullptr) point->GetLineUsers().Use(this);
}

void CPolyRecordData::Unuse(CPointRecord* point) {
  if (point != nullptr) point->GetLineUsers().Unuse(this);
}

void CPolyRecordData::Use(const CSegment& segment) {
  if (!segment.IsLinked()) return;
  Use(segment.GetStartPointRecord());
  Use(segment.GetEndPointRecord());
}

void CPolyRecordData::Unuse(const CSegment& segment) {
  if (!segment.IsLinked()) return;
  Unuse(segment.GetStartPointRecord());
  Unuse(segment.GetEndPointRecord());
}

void CPolyRecordData::SetAnchor(CPointRecord* anchor) {
  Use(anchor);
  Unuse(m_anchor);
  m_anchor = anchor;
}

void CPolyRecordData::Append(Segments& segments, std::unique_ptr<CSegment> segment) {
  if (!segment) return;
  // A vertical segment joins the record of the horizontal one of its index (a curve's grades).
  if (&segments == &vertical && vertical.size() < stored.segments && segment->GetKind() == kSegmentVerticalArc) {
    ForgetStored();
  }
  Use(*segment);
  segments.push_back(std::move(segment));
}

void CPolyRecordData::Erase(Segments& segments, size_t index) {
  if (index >= segments.size()) return;
  ForgetStored();
  Unuse(*segments[index]);
  segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(index));
}

void CPolyRecordData::Replace(Segments& segments, size_t index, std::unique_ptr<CSegment> segment) {
  if (index >= segments.size() || !segment) return;
  ForgetStored();
  Use(*segment);
  Unuse(*segments[index]);
  segments[index] = std::move(segment);
}

void CPolyRecordData::SetSegmentStartRecord(CSegment& segment, CPointRecord* record) {
  ForgetStored();
  Unuse(segment);
  segment.SetStartPointRecord(record);
  Use(segment);
}

void CPolyRecordData::DeleteSegments() {
  ForgetStored();
  for (auto& segment : horizontal) Unuse(*segment);
  for (auto& segment : vertical) Unuse(*segment);
  horizontal.clear();
  vertical.clear();
}

// ---------------------------------------------------------------------------------------------
// Construction and sharing

CPolyRecord::CPolyRecord() : m_data(new CPolyRecordData(kLineEmpty, true)) {}

CPolyRecord::CPolyRecord(int32_t kind, bool withoutId) : m_data(new CPolyRecordData(kind, !withoutId)) {}

CPolyRecord::CPolyRecord(const CPolyRecord& other) : CRecord(other), m_data(other.m_data) {
  m_data->referenceCount.fetch_add(1);
}

CPolyRecord::CPolyRecord(CPolyRecordData* shared) : m_data(shared) { m_data->referenceCount.fetch_add(1); }

void CPolyRecord::CommitDataLater(CPolyRecordData& data) {
  if (data.header.filePosition == 0 || data.header.owner == nullptr) return;
  CPolyRecord line(&data);
  line.CommitLater();
}

CPolyRecord::~CPolyRecord() {
  if (m_data->referenceCount.fetch_sub(1) == 1) delete m_data;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool CPolyRecord::IsEmpty() const { return m_data->horizontal.empty() && m_data->vertical.empty(); }

bool CPolyRecord::HasNoSegments() const { return m_data->horizontal.empty(); }

bool CPolyRecord::HasNoVerticalSegments() const { return m_data->vertical.empty(); }

bool CPolyRecord::IsSinglePoint() const {
  return m_data->horizontal.size() == 1 && m_data->horizontal[0]->GetKind() == kSegmentPoint;
}

bool CPolyRecord::IsSinglePointProfile() const {
  return m_data->vertical.size() == 1 && m_data->vertical[0]->GetKind() == kSegmentPoint;
}

int CPolyRecord::GetVertexCount() const {
  if (m_data->horizontal.empty()) return 0;
  if (IsSinglePoint()) return 1;
  return static_cast<int>(m_data->horizontal.size()) + 1;
}

int CPolyRecord::GetSegmentCount() const {
  return IsSinglePoint() ? 0 : static_cast<int>(m_data->horizontal.size());
}

int CPolyRecord::GetVerticalSegmentCount() const {
  return IsSinglePointProfile() ? 0 : static_cast<int>(m_data->vertical.size());
}

CSegment* CPolyRecord::GetSegment(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_data->horizontal.size() ? m_data->horizontal[i].get() : nullptr;
}

CSegment* CPolyRecord::GetVerticalSegment(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_data->vertical.size() ? m_data->vertical[i].get() : nullptr;
}

CSegment* CPolyRecord::GetFirstSegment() const {
  return m_data->horizontal.empty() ? nullptr : m_data->horizontal.front().get();
}

CSegment* CPolyRecord::GetLastSegment() const {
  return m_data->horizontal.empty() ? nullptr : m_data->horizontal.back().get();
}

CSegment* CPolyRecord::GetLastVerticalSegment() const {
  return m_data->vertical.empty() ? nullptr : m_data->vertical.back().get();
}

CLocation CPolyRecord::GetStartPoint() const {
  const CSegment* first = GetFirstSegment();
  return first != nullptr ? first->GetStartPoint() : CLocation(0.0, 0.0, kNullValue);
}

CLocation CPolyRecord::GetEndPoint() const {
  const CSegment* last = GetLastSegment();
  return last != nullptr ? last->GetEndPoint() : CLocation(0.0, 0.0, kNullValue);
}

CLocation CPolyRecord::GetVerticalEndPoint() const {
  const CSegment* last = GetLastVerticalSegment();
  return last != nullptr ? last->GetEndPoint() : CLocation(0.0, 0.0, kNullValue);
}

CPointRecord* CPolyRecord::GetStartPointRecord() const {
  const CSegment* first = GetFirstSegment();
  return first != nullptr ? first->GetStartPointRecord() : nullptr;
}

CPointRecord* CPolyRecord::GetEndPointRecord() const {
  const CSegment* last = GetLastSegment();
  return last != nullptr ? last->GetEndPointRecord() : nullptr;
}

bool CPolyRecord::IsClosed() const { return LocationsEqual(GetEndPoint(), GetStartPoint()); }

double CPolyRecord::GetLength() const {
  double length = 0.0;
  int i = 0;
  while (const CSegment* segment = GetNextSegment(i)) length += segment->GetLength();
  return length;
}

bool CPolyRecord::GetLengthAndClosure(double& length, double& closedLength) const {
  length = GetLength();
  closedLength = length + Distance2D(m_cachedEnd, m_cachedStart);
  return true;
}

CLocation CPolyRecord::GetStartAnchorPosition() const { return StartOfLine(*m_data); }

CString CPolyRecord::GetStartAnchorName() const {
  if (m_data->anchored != 0 && m_data->GetAnchor() != nullptr) return CString(m_data->GetAnchor()->GetPointName());
  return CString();
}

// ---------------------------------------------------------------------------------------------
// Iteration

bool CPolyRecord::GetNextVertex(int& index, CLocation& position) const {
  const auto& segments = m_data->horizontal;
  if (index < 0 || segments.empty()) return false;
  if (IsSinglePoint()) {
    position = segments[0]->GetStartPoint();
    index = -1;
    return true;
  }
  const int count = GetSegmentCount();
  if (index > count) {
    index = -1;
    return false;
  }
  if (index == count) {
    position = segments.back()->GetEndPoint();
    index = -1;
  } else {
    position = segments[index]->GetStartPoint();
    ++index;
  }
  return true;
}

CPointRecord* CPolyRecord::GetNextVertexNode(int& index) const {
  const auto& segments = m_data->horizontal;
  if (index < 0 || segments.empty()) return nullptr;
  if (IsSinglePoint()) {
    index = -1;
    return segments[0]->GetStartPointRecord();
  }
  const int count = GetSegmentCount();
  if (index > count) {
    index = -1;
    return nullptr;
  }
  if (index == count) {
    index = -1;
    return segments.back()->GetEndPointRecord();
  }
  return segments[index++]->GetStartPointRecord();
}

CSegment* CPolyRecord::GetNextSegment(int& index) const {
  CSegment* segment = GetSegment(index);
  if (segment == nullptr) {
    index = -1;
    return nullptr;
  }
  if (index == 0) m_cachedStart = segment->GetStartPoint();
  m_cachedEnd = segment->GetEndPoint();
  ++index;
  return segment;
}

CSegment* CPolyRecord::GetNextVerticalSegment(int& index) const {
  CSegment* segment = GetVerticalSegment(index);
  if (segment == nullptr) {
    index = -1;
    return nullptr;
  }
  ++index;
  return segment;
}

// ---------------------------------------------------------------------------------------------
// Building and editing

void CPolyRecord::Clear() {
  CommitLater();
  CPolyRecordData& d = *m_data;
  d.DeleteSegments();
  d.kind = kLineEmpty;
  d.startStation = 0.0;
  d.startPosition = CLocation(0.0, 0.0, 0.0);
  d.SetAnchor(nullptr);
  d.anchored = 0;
  d.profile = 0;
  d.stationsFixed = 0;
}

bool CPolyRecord::AppendPointRecord(CPointRecord* point) {
  CPolyRecordData& d = *m_data;
  d.appending = true;
  CommitLater();
  d.appending = false;
  // A point-linked line's stations follow every change of it and of its points, so a vertex
  // appended to one of line segments stations only its own segment (the cost of an append does
  // not grow with the line).
  const bool extending = d.kind == kLinePointLinked && !d.horizontal.empty() &&
                         d.horizontal.back()->GetKind() != kSegmentPoint && d.vertical.size() == d.horizontal.size();
  if (!d.horizontal.empty()) {
    CPointRecord* from = d.horizontal.back()->GetEndPointRecord();
    if (from == nullptr) return false;
    if (d.horizontal.back()->GetKind() == kSegmentPoint) d.DeleteSegments();
    d.Append(d.horizontal, std::make_unique<CLineSegment>(from, point, 0.0, 0.0));
    d.Append(d.vertical, std::make_unique<CVerticalLineSegment>(from, point, 0.0, 0.0));
  } else {
    d.Append(d.horizontal, std::make_unique<CPointSegment>(0.0, 0.0, point));
    d.Append(d.vertical, std::make_unique<CPointSegment>(0.0, 0.0, point));
  }
  d.kind = kLinePointLinked;
  if (extending && d.stationsFixed == 0) {
    const size_t last = d.horizontal.size() - 1;
    const double start = d.horizontal[last - 1]->GetEndStation();
    d.horizontal[last]->SetStations(start, start + d.horizontal[last]->GetLength());
    d.vertical[last]->SetStations(start, d.horizontal[last]->GetEndStation());
  } else {
    Restation();
  }
  d.profile = 1;
  return true;
}

bool CPolyRecord::AppendPosition(const CLocation& position) {
  CommitLater();
  CPolyRecordData& d = *m_data;
  if (!d.horizontal.empty()) {
    const CLocation from = d.horizontal.back()->GetEndPoint();
    if (d.horizontal.back()->GetKind() == kSegmentPoint) d.DeleteSegments();
    d.Append(d.horizontal, std::make_unique<CLineSegment>(from, position, false, 0.0, 0.0));
  } else {
    d.Append(d.horizontal, std::make_unique<CPointSegment>(0.0, 0.0, position));
  }
  d.kind = kLineCoordinates;
  Restation();
  d.profile = 0;
  return true;
}

bool CPolyRecord::AppendVertex(const CLocation& position) {
  CommitLater();
  CPolyRecordData& d = *m_data;
  if (!d.horizontal.empty()) {
    const CLocation from = d.horizontal.back()->GetEndPoint();
    if (d.horizontal.back()->GetKind() == kSegmentPoint) d.DeleteSegments();
    d.Append(d.horizontal, std::make_unique<CLineSegment>(from, position, false, 0.0, 0.0));
    d.Append(d.vertical, std::make_unique<CVerticalLineSegment>(from, position, 0.0, 0.0));
  } else {
    d.Append(d.horizontal, std::make_unique<CPointSegment>(0.0, 0.0, position));
    d.Append(d.vertical, std::make_unique<CPointSegment>(0.0, 0.0, position));
  }
  d.kind = kLineCoordinates;
  Restation();
  d.profile = 1;
  return true;
}

bool CPolyRecord::AppendSegment(std::unique_ptr<CSegment> vertical, bool restation,
                                std::unique_ptr<CSegment> segment) {
  if (!segment) return false;
  CommitLater();
  CPolyRecordData& d = *m_data;
  const CLocation start = segment->GetStartPoint();
  const CLocation end = segment->GetEndPoint();
  if (!vertical && start.IsValid3D() && end.IsValid3D()) {
    const double s0 = segment->GetStartStation();
    const double s1 = segment->GetEndStation();
    if (segment->GetKind() == kSegmentPoint) {
      vertical = segment->IsLinked() ? std::make_unique<CPointSegment>(s0, s1, segment->GetStartPointRecord())
                                     : std::make_unique<CPointSegment>(s0, s1, start);
    } else if (segment->IsLinked()) {
      vertical = std::make_unique<CVerticalLineSegment>(segment->GetStartPointRecord(),
                                                        segment->GetEndPointRecord(), s0, s1);
    } else {
      const double s = d.horizontal.empty() ? d.startStation : d.horizontal.back()->GetEndStation();
      const double length = segment->GetLength();
      const CLocation first(s, 0.0, start.z);
      CLocation second = PolarPoint(0.0, length, first);
      second.z = end.z;
      vertical = std::make_unique<CVerticalLineSegment>(first, second, s, s + length);
    }
  }
  const bool linked = segment->IsLinked();
  d.Append(d.horizontal, std::move(segment));
  if (vertical) {
    d.Append(d.vertical, std::move(vertical));
    d.profile = 1;
  } else {
    d.profile = 0;
  }
  d.kind = linked ? kLinePointLinked : kLineCoordinates;
  if (restation) Restation();
  return true;
}

bool CPolyRecord::AppendTranslatedSegment(std::unique_ptr<CSegment> segment) {
  if (!segment) return false;
  CommitLater();
  CPolyRecordData& d = *m_data;
  const bool horizontal = segment->IsHorizontal();
  CPolyRecordData::Segments& target = horizontal ? d.horizontal : d.vertical;
  CLocation reference = StartOfLine(d);
  double referenceStation = d.startStation;
  if (!target.empty()) {
    reference = target.back()->GetEndPoint();
    referenceStation = target.back()->GetEndStation();
  }
  const CLocation start = segment->GetStartPoint();
  double angle = kNullValue;
  const double distance = Inverse2D(reference, start, angle);
  segment->Translate(angle, distance);
  if (horizontal) {
    if (d.stationsFixed == 0) segment->SetStations(referenceStation, referenceStation + segment->GetLength());
  } else {
    double dz = kNullValue;
    if (HeightDifference(start, reference, dz)) segment->ShiftElevation(dz);
    if (d.stationsFixed == 0) {
      segment->SetStations(referenceStation,
                           referenceStation + Distance2D(segment->GetEndPoint(), segment->GetStartPoint()));
    }
  }
  d.Append(target, std::move(segment));
  d.kind = kLineCoordinates;
  return true;
}

bool CPolyRecord::RemoveFirstSegment() {
  CommitLater();
  CPolyRecordData& d = *m_data;
  if (d.horizontal.empty()) return false;
  d.Erase(d.horizontal, 0);
  d.Erase(d.vertical, 0);
  if (IsEmpty()) {
    d.kind = kLineEmpty;
    d.profile = 0;
  }
  Restation();
  return true;
}

void CPolyRecord::MoveStart(const CLocation& position, CPointRecord* anchor) {
  CommitLater();
  MoveLineStart(*m_data, position, anchor);
}

void CPolyRecord::SetStartAnchor(CPointRecord* point) {
  if (point == nullptr) return;
  MoveStart(point->GetPosition(), point);
}

void CPolyRecord::SetStartPosition(const CLocation& position) { MoveStart(position, nullptr); }

void CPolyRecord::SetStartStation(double station) {
  if (station == m_data->startStation) return;
  CommitLater();
  m_data->startStation = station;
  Restation();
}

void CPolyRecord::Restation() {
  CPolyRecordData& d = *m_data;
  if (d.stationsFixed != 0) return;
  if (d.kind == kLinePointLinked) {
    if (!d.horizontal.empty()) RestationFromPoints(d);
    return;
  }
  StationHorizontals(d);
  double s = d.startStation;
  for (auto& segment : d.vertical) {
    const double start = s;
    s += Distance2D(segment->GetEndPoint(), segment->GetStartPoint());
    segment->SetStations(start, s);
  }
}

void CPolyRecord::CopySegmentsFrom(const CPolyRecord& source, bool detached) {
  CPolyRecordData& d = *m_data;
  const CPolyRecordData& s = *source.m_data;
  const bool own = detached || s.kind == kLineCoordinates;
  for (const auto& segment : s.horizontal) d.Append(d.horizontal, CloneSegment(*segment, own));
  for (const auto& segment : s.vertical) d.Append(d.vertical, CloneSegment(*segment, own));
  d.kind = detached ? (IsEmpty() ? kLineEmpty : kLineCoordinates) : s.kind;
  d.startStation = s.startStation;
  d.startPosition = s.startPosition;
  d.SetAnchor(s.GetAnchor());
  d.anchored = s.anchored;
  d.profile = s.profile;
  d.stationsFixed = s.stationsFixed;
  std::memcpy(d.header.name, s.header.name, sizeof d.header.name);
  d.header.layerId = s.header.layerId;
}

void CPolyRecord::CopyFrom(CPolyRecord& source) {
  if (&source == this || source.m_data == m_data) return;
  Clear();
  CopySegmentsFrom(source, false);
  CAttributeBuffer attributes;
  if (source.GetAttributes(attributes)) SetAttributes(attributes);
  Restation();
  CommitLater();
}

void CPolyRecord::CopyDetached(CPolyRecord& source) {
  if (&source == this || source.m_data == m_data) return;
  Clear();
  CopySegmentsFrom(source, true);
  CAttributeBuffer attributes;
  if (source.GetAttributes(attributes)) SetAttributes(attributes);
  Restation();
  CommitLater();
}

// ---------------------------------------------------------------------------------------------
// Lines and their points

void DetachPointFromLines(CPointRecord& point) {
  CPointRecord* p = &point;
  for (CPolyRecordData* line : LinesUsing(p)) {
    CPolyRecordData& d = *line;
    if (d.kind == kLinePointLinked && !d.horizontal.empty()) {
      auto& h = d.horizontal;
      auto& v = d.vertical;
      bool changed = false;
      for (int i = static_cast<int>(h.size()) - 1; i >= 0 && h.size() >= 2; --i) {
        const size_t at = static_cast<size_t>(i);
        if (at >= h.size()) continue;
        CSegment& segment = *h[at];
        if (at + 1 == h.size() && segment.GetEndPointRecord() == p) {
          d.Erase(h, at);
          d.Erase(v, at);
          changed = true;
        } else if (at == 0 && segment.GetStartPointRecord() == p) {
          d.Erase(h, 0);
          d.Erase(v, 0);
          changed = true;
        } else if (segment.GetEndPointRecord() == p && at + 1 < h.size()) {
          // The point is the vertex between segments i and i+1: segment i+1 takes over from
          // where segment i started.
          CPointRecord* from = segment.GetStartPointRecord();
          if (h[at + 1]->GetKind() != kSegmentLine) {
            d.Replace(h, at + 1,
                      std::make_unique<CLineSegment>(h[at + 1]->GetStartPointRecord(),
                                                     h[at + 1]->GetEndPointRecord(), 0.0, 0.0));
          }
          d.SetSegmentStartRecord(*h[at + 1], from);
          if (at + 1 < v.size()) {
            if (v[at + 1]->GetKind() != kSegmentVerticalLine) {
              d.Replace(v, at + 1,
                        std::make_unique<CVerticalLineSegment>(v[at + 1]->GetStartPointRecord(),
                                                               v[at + 1]->GetEndPointRecord(), 0.0, 0.0));
            }
            d.SetSegmentStartRecord(*v[at + 1], at < v.size() ? v[at]->GetStartPointRecord() : from);
          }
          d.Erase(h, at);
          d.Erase(v, at);
          changed = true;
        }
      }
      if (h.size() == 1 && (h[0]->GetStartPointRecord() == p || h[0]->GetEndPointRecord() == p)) {
        d.DeleteSegments();
        changed = true;
      }
      if (changed) {
        RestationFromPoints(d);
        // The job file must not keep segment records that name the removed point.
        CPolyRecord::CommitDataLater(d);
      }
    } else if (d.anchored != 0 && d.GetAnchor() == p) {
      MoveLineStart(d, point.GetPosition(), nullptr);
    }
  }
}

void LinesFollowPoint(CPointRecord& point, const CLocation& oldPosition) {
  CPointRecord* p = &point;
  // Most points are on no line (every point a job loads, before its lines).
  const std::vector<CPolyRecordData*> lines = LinesUsing(p);
  if (lines.empty()) return;
  const CLocation now = point.GetPosition();
  const bool movedInPlan = Distance2D(oldPosition, now) >= kCoincidenceTolerance;
  const bool moved = !LocationsEqual(oldPosition, now);
  for (CPolyRecordData* line : lines) {
    CPolyRecordData& d = *line;
    if (d.kind == kLinePointLinked) {
      bool affected = false;
      bool replaced = false;
      for (size_t i = 0; i < d.horizontal.size(); ++i) {
        CSegment& segment = *d.horizontal[i];
        if (segment.GetStartPointRecord() != p && segment.GetEndPointRecord() != p) continue;
        affected = true;
        const int kind = segment.GetKind();
        if (movedInPlan && (kind == kSegmentArc || kind == kSegmentSpiral)) {
          replaced = true;
          d.Replace(d.horizontal, i,
                    std::make_unique<CLineSegment>(segment.GetStartPointRecord(), segment.GetEndPointRecord(),
                                                   segment.GetStartStation(), segment.GetEndStation()));
        }
      }
      for (size_t i = 0; i < d.vertical.size(); ++i) {
        CSegment& segment = *d.vertical[i];
        if (segment.GetStartPointRecord() != p && segment.GetEndPointRecord() != p) continue;
        affected = true;
        if (moved && segment.GetKind() == kSegmentVerticalArc) {
          replaced = true;
          d.Replace(d.vertical, i,
                    std::make_unique<CVerticalLineSegment>(segment.GetStartPointRecord(),
                                                           segment.GetEndPointRecord(), segment.GetStartStation(),
                                                           segment.GetEndStation()));
        }
      }
      if (affected) RestationFromPoints(d);
      // A segment that changed its kind changes the stored line.
      if (replaced) CPolyRecord::CommitDataLater(d);
    } else if (d.anchored != 0 && d.GetAnchor() == p) {
      MoveLineStart(d, now, p);
    }
  }
}

int CountLinesUsingPoint(CPointRecord& point) { return point.GetLineUsers().Count(); }

bool LineUsesPoint(const CPolyRecordData& line, CPointRecord* point) {
  return point != nullptr && point->GetLineUsers().Uses(&line);
}

// ---------------------------------------------------------------------------------------------
// The lines of a point

void PointLineUsers::Use(CPolyRecordData* line) {
  if (m_first.line == line) {
    ++m_first.count;
    return;
  }
  if (m_first.line == nullptr) {
    m_first = User{line, 1};
    return;
  }
  if (!m_more) m_more = std::make_unique<std::vector<User>>();
  for (User& user : *m_more) {
    if (user.line == line) {
      ++user.count;
      return;
    }
  }
  m_more->push_back(User{line, 1});
}

void PointLineUsers::Unuse(CPolyRecordData* line) {
  if (m_first.line == line && line != nullptr) {
    if (--m_first.count > 0) return;
    if (m_more) {
      m_first = m_more->back();
      m_more->pop_back();
      if (m_more->empty()) m_more.reset();
    } else {
      m_first = User{};
    }
    return;
  }
  if (!m_more) return;
  auto& more = *m_more;
  for (User& user : more) {
    if (user.line != line) continue;
    if (--user.count > 0) return;
    user = more.back();
    more.pop_back();
    if (more.empty()) m_more.reset();
    return;
  }
}

bool PointLineUsers::Uses(const CPolyRecordData* line) const {
  if (line == nullptr) return false;
  if (m_first.line == line) return true;
  return m_more && std::any_of(m_more->begin(), m_more->end(), [&](const User& user) { return user.line == line; });
}
