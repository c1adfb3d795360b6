#include "app/sitedata/jobfile/JobFileDoc.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/SpiralSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/WideChar.h"

namespace {

// Segment word bits.
constexpr uint16_t kWordKind = 0x000F;
constexpr uint16_t kWordFirstFlag = 0x0010;   // arc: counter-clockwise; spiral: entry
constexpr uint16_t kWordSecondFlag = 0x0020;  // spiral: turning left
constexpr uint16_t kWordTangent = 0x0040;
constexpr uint16_t kWordFirstDefinition = 0x0F00;
constexpr uint16_t kWordDefinitions = 0xFF00;

constexpr uint32_t kFlagA = 0x1, kFlagAzimuth = 0x2, kFlagB = 0x4;

bool IsMeasured(const CPointRecord& point) {
  const CLocation& m = point.GetMeasurementPosition();
  return IsValidValue(m.x) && IsValidValue(m.y);
}

uint32_t PointLength(const CJobFile& file, bool measured) {
  if (file.GetVersion() == 3) return measured ? 124 : 92;
  return measured ? kJobMeasuredPointLength : kJobPointLength;
}

bool IsCoordinateLine(const CPolyRecord& line) { return line.GetLineKind() != kLinePointLinked; }

uint32_t LineLength(const CJobFile& file, const CPolyRecord& line) {
  if (file.GetVersion() == 3) return IsCoordinateLine(line) ? 104 : 80;
  return IsCoordinateLine(line) ? kJobCoordinateLineLength : kJobPointLineLength;
}

// The casts are tried only for the kinds that can be arcs or spirals: a line's rewrite passes
// every segment, most of them straight.
uint16_t SegmentWord(const CSegment& segment, bool coordinates) {
  const int kind = segment.GetKind();
  uint16_t word = static_cast<uint16_t>(kind) & kWordKind;
  if (const auto* arc = kind == kSegmentArc ? dynamic_cast<const CArcSegment*>(&segment) : nullptr) {
    if (arc->IsCounterClockwise()) word |= kWordFirstFlag;
    word |= static_cast<uint16_t>(arc->GetDefinition() & (coordinates ? kWordDefinitions : kWordFirstDefinition));
  } else if (const auto* spiral = kind == kSegmentSpiral ? dynamic_cast<const CSpiralSegment*>(&segment) : nullptr) {
    if (spiral->IsEntry()) word |= kWordFirstFlag;
    if (spiral->IsLeft()) word |= kWordSecondFlag;
  }
  if (coordinates && segment.IsTangent()) word |= kWordTangent;
  return word;
}

CString PointNameOf(const CPointRecord* point) { return point != nullptr ? CString(point->GetPointName()) : CString(); }

// Whether a horizontal segment of a point-linked line has a segment record (a point segment has
// none).
bool IsStoredSegment(const CSegment& segment) {
  const int kind = segment.GetKind();
  return kind >= kSegmentLine && kind <= kSegmentSpiral;
}

// The stored form of horizontal segment `i` of a point-linked line; false for a segment that is
// not stored.
bool PointSegmentRecord(const CPolyRecordData& d, size_t i, JobPointSegmentData& s) {
  const CSegment& segment = *d.horizontal[i];
  const int kind = segment.GetKind();
  if (!IsStoredSegment(segment)) return false;
  s.lineId = d.lineId;
  s.word = SegmentWord(segment, false);
  SetJobName(s.endName, PointNameOf(segment.GetEndPointRecord()));
  if (const auto* arc = kind == kSegmentArc ? dynamic_cast<const CArcSegment*>(&segment) : nullptr) {
    s.first = arc->GetCenter().y;
    s.second = arc->GetCenter().x;
  } else if (const auto* spiral = kind == kSegmentSpiral ? dynamic_cast<const CSpiralSegment*>(&segment) : nullptr) {
    s.first = spiral->GetLength();
    s.second = spiral->GetRadius();
  }
  if (i < d.vertical.size() && d.vertical[i]->GetKind() == kSegmentVerticalArc) {
    if (const auto* curve = dynamic_cast<const CVerticalArcSegment*>(d.vertical[i].get())) {
      s.vertical1 = curve->GetStartGrade();
      s.vertical2 = curve->GetEndGrade();
    }
  }
  return true;
}

}  // namespace

CJobFileDoc::CJobFileDoc() : m_lastPointName(u"1") {}

CJobFileDoc::~CJobFileDoc() { CJobFileDoc::DeleteContents(); }

// ---------------------------------------------------------------------------------------------
// Opening

bool CJobFileDoc::CreateJob(const CString& path) {
  CJobFileDoc::DeleteContents();  // the job alone, also in a field document
  if (!m_file.Create(path)) return false;
  m_lastPointName = GetDefaultFirstPointName();
  if (!Committed([&] { return WriteJobInfo(m_file) && m_layers.EnsureDefaultLayer(true); })) {
    m_file.Close();
    return false;
  }
  return true;
}

bool CJobFileDoc::OpenJob(const CString& path) {
  CJobFileDoc::DeleteContents();
  m_conversionPending = false;
  m_lastPointName = GetDefaultFirstPointName();
  if (path.IsEmpty() || !m_file.Open(path)) return false;
  if (m_file.GetVersion() < 3 || m_file.GetVersion() > kJobVersion) {
    m_file.Close();
    return false;
  }
  return LoadOpenedJob(path);
}

// Reads the job information and every record of the file just opened; on failure the file is
// closed again.
bool CJobFileDoc::LoadOpenedJob(const CString& path) {
  OnLoadSource(path);
  if (!ReadJobInfo()) {
    m_file.Close();
    EndLoad();
    return false;
  }
  if (!LoadRecords(m_file, false)) {
    m_file.Close();
    return false;
  }
  if (m_file.GetVersion() >= 4) {
    JobInfo info;
    m_file.GetInfo(info);
    m_layers.SetCurrentLayer(info.GetLayerId(), false);
  }
  SetModified(false);
  return true;
}

void CJobFileDoc::DeleteContents() {
  m_queue.clear();
  // Point-linked lines refer to points: they go first.
  std::vector<CRecord*> lines;
  for (RecordIterator it = m_records.GetHeadPosition(kRecordLine); it.HasNext();) {
    CRecord* record = m_records.GetNext(it);
    if (auto* line = dynamic_cast<CPolyRecord*>(record); line != nullptr && line->GetLineKind() == kLinePointLinked) {
      lines.push_back(record);
    }
  }
  for (CRecord* line : lines) {
    m_records.RemoveRecord(m_records.FindRecord(line), false);
    delete line;
  }
  m_records.DeleteAll();
  m_layers.Reset();
  m_free.clear();
  m_features.Clear();
  m_libraryName.Empty();
  m_missingLibraryName.Empty();
  m_file.Close();
  m_referenceLoaded = false;
  m_loadDamaged = false;
}

bool CJobFileDoc::ReadJobInfo() {
  JobInfo info;
  if (!m_file.GetInfo(info)) return false;
  m_jobFactor = info.GetFactor();
  m_distanceUnit = info.GetDistanceUnit();
  m_angleUnit = info.GetAngleUnit();
  m_flagA = (info.GetFlags() & kFlagA) != 0;
  m_azimuth = (info.GetFlags() & kFlagAzimuth) != 0 ? 1 : 0;
  m_flagB = (info.GetFlags() & kFlagB) != 0;
  ReadJobLibrary();
  if (m_file.GetVersion() >= 5) {
    uint8_t settings[kJobSettingsSize];
    m_file.GetSettingsBlock(settings);
    return AcceptSettingsBlock(settings);
  }
  uint8_t old[kJobOldInfoSize];
  m_file.GetOldInfoBlock(old);
  return AcceptOldInfoBlock(old);
}

bool CJobFileDoc::WriteJobInfo(CJobFile& file) {
  JobInfo info;
  if (!file.GetInfo(info)) return false;
  const JobInfo before = info;
  uint32_t flags = info.GetFlags() & ~(kFlagA | kFlagAzimuth | kFlagB);
  if (m_flagA) flags |= kFlagA;
  if (m_azimuth == 1) flags |= kFlagAzimuth;
  if (m_flagB) flags |= kFlagB;
  info.SetFlags(flags);
  info.SetFactor(m_jobFactor);
  info.SetDistanceUnit(static_cast<uint16_t>(m_distanceUnit));
  info.SetAngleUnit(static_cast<uint16_t>(m_angleUnit));
  if (file.GetVersion() > 3) {
    info.SetLayerId(m_layers.GetCurrentLayerId());
    if (m_libraryName.IsEmpty()) {
      info.SetLibraryName(CString());
    } else if (FileExists(GetFeatureCodeFolder() + m_libraryName)) {
      info.SetLibraryName(m_libraryName);
    }
  }
  bool ok = true;
  if (std::memcmp(before.bytes, info.bytes, kJobInfoSize) != 0) ok = file.WriteInfo(info);
  if (file.GetVersion() > 4) {
    uint8_t settings[kJobSettingsSize];
    file.GetSettingsBlock(settings);
    if (FillSettingsBlock(settings)) ok = file.WriteSettingsBlock(settings) && ok;
  }
  return ok;
}

bool CJobFileDoc::SaveJobInfo() {
  return m_file.IsOpen() && Committed([&] { return WriteJobInfo(m_file); });
}

bool CJobFileDoc::EndCommit(bool changed) {
  if (--m_commitDepth > 0) return changed;
  // Also after a failed change: what it did write before failing is no worse for being durable.
  const bool synced = m_file.Commit();
  return changed && synced;
}

bool CJobFileDoc::LoadReferenceJob(const CString& path) {
  RemoveReferencePoints();
  if (path.IsEmpty()) return false;
  CJobFile reference;
  if (!reference.Open(path)) return false;
  const bool ok = reference.GetVersion() >= 3 && LoadRecords(reference, true);
  if (ok) m_referenceLoaded = true;
  reference.Close();
  return ok;
}

void CJobFileDoc::RemoveReferencePoints() {
  std::vector<CPointRecord*> references;
  for (auto pos = m_points.GetHeadPosition(); pos != nullptr;) {
    CPointRecord* point = m_points.GetNext(pos);
    if (point->IsReference()) references.push_back(point);
  }
  for (CPointRecord* point : references) {
    m_points.RemovePoint(m_points.Find(point->GetPointName()), false, true);
    delete point;
  }
  m_referenceLoaded = false;
}

CPointRecord* CJobFileDoc::NewPointRecord(const CString& name, const CString& code, const CLocation& position) {
  CPointRecord* point = MakePointObject();
  if (point == nullptr) return nullptr;
  if (!name.IsEmpty()) point->SetPointName(name);
  point->SetName(code);
  point->SetPosition(position.x, position.y, position.z);
  return point;
}

bool CJobFileDoc::AcceptNewPoint(CPointRecord&) { return true; }

// ---------------------------------------------------------------------------------------------
// Commits

void CJobFileDoc::SetModified(bool modified) {
  if (!modified) m_modified = false;
}

void CJobFileDoc::NoteFailedWrite(CRecord&) { ++m_failedWrites; }

uint32_t CJobFileDoc::FindFreeSlot(uint32_t length) {
  for (auto it = m_free.begin(); it != m_free.end();) {
    uint32_t type = 0, position = 0, size = 0;
    if (!m_file.SeekTo(*it) || !m_file.ReadRecordHead(type, position, size)) {
      it = m_free.erase(it);
      continue;
    }
    if (JobTypeReadAs(type) != kJobDeleted) {
      it = m_free.erase(it);  // reused since, by a line's segment records
      continue;
    }
    if (size == length) {
      const uint32_t found = *it;
      m_free.erase(it);
      return found;
    }
    ++it;
  }
  return m_file.GetLength();
}

bool CJobFileDoc::DeleteAt(uint32_t position, bool free) {
  if (position == 0 || !m_file.SeekTo(position) || !m_file.DeleteRecordHere()) return false;
  if (free) m_free.push_back(position);
  return true;
}

bool CJobFileDoc::WritePendingAttributes(CRecord& record) {
  RECORD_HEADER* h = record.GetHeader();
  if (h->pendingAttributes == nullptr) return true;
  std::unique_ptr<CAttributeBuffer> pending(h->pendingAttributes);
  h->pendingAttributes = nullptr;
  CAttributeBlob blob;
  if (!pending->HasData() || !pending->ToBlob(blob) || blob.bytes.empty()) return true;
  const uint32_t at = FindFreeSlot(static_cast<uint32_t>(blob.bytes.size()));
  if (!m_file.SeekTo(at) || !m_file.WriteRecordData(kJobAttributes, blob.bytes)) {
    h->pendingAttributes = pending.release();  // kept for the next try
    return false;
  }
  h->attributePosition = at;
  return true;
}

bool CJobFileDoc::WritePoint(CJobFile& file, CPointRecord& point) {
  JobPointData data;
  SetJobName(data.name, point.GetPointName());
  SetJobName(data.code, point.GetName());
  const CLocation& p = point.GetPosition();
  data.north = p.y;
  data.east = p.x;
  data.elevation = p.z;
  const CLocation& m = point.GetMeasurementPosition();
  data.measurement[0] = m.x;
  data.measurement[1] = m.y;
  data.measurement[2] = m.z;
  data.flags = point.GetFlags();
  data.secondWord = point.GetSecondWord();
  data.layerId = point.GetLayerId();
  data.attributePosition = point.GetAttributePosition();
  return IsMeasured(point) ? file.WriteMeasuredPoint(data) : file.WritePoint(data);
}

bool CJobFileDoc::WriteLayerRecord(CJobFile& file, CLayerRecord& layer) {
  JobLayerData data;
  data.layerId = layer.GetId();
  SetJobName(data.name, layer.GetLayerName());
  data.flags = layer.IsOn() ? 1 : 0;
  return file.WriteLayer(data);
}

// Writes the line's header at the current position, then its segment records, each in the slot
// that FindSegmentSlot would give, and deletes the line's segment records that are left over.
// The slots are found without moving through the file, and the file writes only the records that
// changed. A point-linked line that only had vertices appended since this file wrote it goes on
// from the end of its last record: only the new segments are encoded and written, however long
// the line.
bool CJobFileDoc::WriteLineRecords(CJobFile& file, CPolyRecord& line) {
  const bool coordinates = IsCoordinateLine(line);
  const uint32_t headerAt = file.GetPosition();
  JobLineData header;
  header.lineId = line.GetLineId();
  SetJobName(header.name, line.GetName());
  header.startStation = line.GetStartStation();
  header.layerId = line.GetLayerId();
  header.attributePosition = line.GetAttributePosition();
  if (coordinates) {
    SetJobName(header.startName, line.GetStartAnchorName());
    const CLocation& start = line.GetStartPosition();
    header.startNorth = start.y;
    header.startEast = start.x;
    header.startElevation = start.z;
    if (!file.WriteCoordinateLine(header)) return false;
  } else {
    SetJobName(header.startName, PointNameOf(line.GetStartPointRecord()));
    if (!file.WritePointLinkedLine(header)) return false;
  }
  const uint32_t segmentType = coordinates ? kJobCoordinateSegment : kJobPointSegment;
  const uint32_t segmentLength = coordinates ? kJobCoordinateSegmentLength : kJobPointSegmentLength;
  uint32_t from = file.GetPosition();
  auto writeSlot = [&](auto&& write) {
    const uint32_t slot = file.SegmentSlotFrom(segmentType, header.lineId, from, true);
    if (slot == 0 || !write(slot)) return false;
    from = slot + kJobRecordHeadSize + segmentLength;
    return true;
  };
  CPolyRecordData& d = *line.GetData();
  size_t first = 0;
  const CPolyRecordData::StoredRecords& known = d.stored;
  if (!coordinates && known.file != 0 && known.file == file.GetWriteState() && known.header == headerAt &&
      known.segments <= d.horizontal.size()) {
    first = known.segments;
    from = known.end;
  }
  d.ForgetStored();  // until the records are written
  if (coordinates) {
    auto writeCoordinate = [&](const CSegment& segment, bool vertical) {
      JobCoordinateSegmentData s;
      s.lineId = header.lineId;
      s.word = SegmentWord(segment, true);
      if ((s.word & kWordKind) == 0) return true;
      const CLocation end = segment.GetEndPoint();
      s.endNorth = end.y;
      s.endEast = end.x;
      s.endElevation = end.z;
      if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) {
        s.value1 = arc->GetCenter().y;
        s.value2 = arc->GetCenter().x;
        s.value3 = arc->GetCenter().z;
      } else if (const auto* spiral = dynamic_cast<const CSpiralSegment*>(&segment)) {
        s.value1 = spiral->GetLength();
        s.value2 = spiral->GetRadius();
        s.value3 = spiral->StartDirection();
      } else if (const auto* curve = dynamic_cast<const CVerticalArcSegment*>(&segment)) {
        s.vertical1 = curve->GetStartGrade();
        s.vertical2 = curve->GetEndGrade();
      }
      (void)vertical;
      return writeSlot([&](uint32_t slot) { return file.WriteCoordinateSegmentAt(slot, s); });
    };
    for (const auto& segment : d.horizontal) {
      if (!writeCoordinate(*segment, false)) return false;
    }
    for (const auto& segment : d.vertical) {
      if (!writeCoordinate(*segment, true)) return false;
    }
  } else {
    for (size_t i = first; i < d.horizontal.size(); ++i) {
      JobPointSegmentData s;
      if (!PointSegmentRecord(d, i, s)) continue;
      if (!writeSlot([&](uint32_t slot) { return file.WritePointLinkedSegmentAt(slot, s); })) return false;
    }
  }
  const uint32_t end = from;
  // Old segment records of the line beyond the new ones.
  for (uint32_t slot; (slot = file.SegmentSlotFrom(segmentType, header.lineId, from, false)) != 0;) {
    if (!file.SeekTo(slot) || !file.DeleteRecordHere()) return false;
    from = slot + kJobRecordHeadSize + segmentLength;
  }
  if (!coordinates) d.stored = {file.GetWriteState(), headerAt, d.horizontal.size(), end};
  return true;
}

bool CJobFileDoc::StoreAt(CRecord& record) {
  uint32_t length = 0;
  CPointRecord* point = nullptr;
  CPolyRecord* line = nullptr;
  CLayerRecord* layer = nullptr;
  switch (record.GetKind()) {
    case kRecordPoint:
      point = static_cast<CPointRecord*>(&record);
      length = PointLength(m_file, IsMeasured(*point));
      break;
    case kRecordLine:
      line = dynamic_cast<CPolyRecord*>(&record);
      if (line == nullptr) return false;
      length = LineLength(m_file, *line);
      break;
    case kRecordLayer:
      layer = static_cast<CLayerRecord*>(&record);
      length = kJobLayerLength;
      break;
    default: return false;
  }
  const uint32_t at = FindFreeSlot(length);
  if (!m_file.SeekTo(at)) return false;
  const bool written = point != nullptr ? WritePoint(m_file, *point)
                       : line != nullptr ? WriteLineRecords(m_file, *line)
                                         : WriteLayerRecord(m_file, *layer);
  if (!written) return false;
  record.SetFilePosition(at);
  return true;
}

bool CJobFileDoc::StoreNewRecord(CRecord& record) {
  return Committed([&] { return WriteNewRecord(record); });
}

bool CJobFileDoc::UpdateRecord(CRecord& record) {
  ForgetStoredUnlessAppended(record);
  return Committed([&] { return RewriteRecord(record); });
}

void CJobFileDoc::ForgetStoredUnlessAppended(CRecord& record) {
  if (record.GetKind() != kRecordLine) return;
  // A line's segments may have changed in place before this commit: what the file holds of them
  // is compared again.
  if (auto* line = dynamic_cast<CPolyRecord*>(&record); line != nullptr && !line->GetData()->appending) {
    line->GetData()->ForgetStored();
  }
}

bool CJobFileDoc::RemoveRecord(CRecord& record) {
  return Committed([&] { return DeleteRecord(record); });
}

bool CJobFileDoc::WriteAttributes(CRecord& record, const CAttributeBuffer* attributes) {
  return Committed([&] { return ReplaceAttributes(record, attributes); });
}

bool CJobFileDoc::WriteNewRecord(CRecord& record) {
  if (!m_file.IsOpen()) return false;
  record.SetOwner(this);
  if (record.GetLayerId() == kLayerCurrent) record.GetHeader()->layerId = m_layers.GetCurrentLayerId();
  if (!WritePendingAttributes(record)) return false;
  if (!StoreAt(record)) return false;
  OnRecordStored(record);
  return true;
}

bool CJobFileDoc::RewriteRecord(CRecord& record) {
  if (!m_file.IsOpen() || !record.IsStored()) return false;
  if (!WritePendingAttributes(record)) return false;
  const uint32_t at = record.GetFilePosition();
  uint32_t type = 0, position = 0, length = 0;
  if (!m_file.SeekTo(at) || !m_file.ReadRecordHead(type, position, length)) return false;
  switch (record.GetKind()) {
    case kRecordPoint: {
      auto& point = static_cast<CPointRecord&>(record);
      if (length != PointLength(m_file, IsMeasured(point))) {
        // The point changed its size class: it moves to a place of its new length.
        if (!DeleteAt(at, true)) return false;
        record.SetFilePosition(0);
        return StoreAt(record);
      }
      return m_file.SeekTo(at) && WritePoint(m_file, point);
    }
    case kRecordLine: {
      auto* line = dynamic_cast<CPolyRecord*>(&record);
      if (line == nullptr) return false;
      if (line->HasNoSegments()) return true;
      if (length != LineLength(m_file, *line)) {
        // The line changed between point-linked and coordinates: its old records go.
        const uint32_t oldType = JobTypeReadAs(type) == kJobPointLine ? kJobPointSegment : kJobCoordinateSegment;
        if (!DeleteAt(at, false)) return false;
        while (m_file.FindSegmentSlot(oldType, line->GetLineId(), false)) {
          if (!m_file.DeleteRecordHere()) return false;
        }
        record.SetFilePosition(0);
        return StoreAt(record);
      }
      return m_file.SeekTo(at) && WriteLineRecords(m_file, *line);
    }
    case kRecordLayer: return m_file.SeekTo(at) && WriteLayerRecord(m_file, static_cast<CLayerRecord&>(record));
    default: return false;
  }
}

bool CJobFileDoc::AppendLastSegmentRecord(CPolyRecord& line) {
  return Committed([&] {
    CPolyRecordData& d = *line.GetData();
    if (!m_file.IsOpen() || !line.IsStored() || IsCoordinateLine(line) || d.horizontal.empty()) return false;
    if (!IsStoredSegment(*d.horizontal.back())) return false;
    uint32_t type = 0, position = 0, length = 0;
    if (!m_file.SeekTo(line.GetFilePosition()) || !m_file.ReadRecordHead(type, position, length)) return false;
    if (JobTypeReadAs(type) != kJobPointLine) return false;
    // The line's rewrite writes what the append added, or the whole line when the file is not
    // known to hold the rest as it is.
    return RewriteRecord(line);
  });
}

bool CJobFileDoc::QueueRecord(CRecord& record) {
  ForgetStoredUnlessAppended(record);
  if (!record.IsStored()) return true;
  for (const auto& queued : m_queue) {
    if (queued.first->GetHeader() == record.GetHeader()) return true;
  }
  if (auto* line = dynamic_cast<CPolyRecord*>(&record)) {
    auto copy = std::make_unique<CPolyRecord>(*line);
    CRecord* key = copy.get();
    m_queue.emplace_back(key, std::move(copy));
  } else {
    m_queue.emplace_back(&record, nullptr);
  }
  return true;
}

void CJobFileDoc::Unqueue(CRecord& record) {
  m_queue.remove_if([&](const auto& queued) { return queued.first->GetHeader() == record.GetHeader(); });
}

void CJobFileDoc::FlushCommitQueue() {
  if (m_queue.empty()) return;
  // The queued records are told of a failed sync after it, so the copies of lines live until then.
  decltype(m_queue) batch;
  batch.swap(m_queue);
  ++m_commitDepth;
  for (auto& queued : batch) {
    if (!RewriteRecord(*queued.first)) {
      NoteFailedWrite(*queued.first);
      queued.first = nullptr;
    }
  }
  if (EndCommit(true)) return;
  for (auto& queued : batch) {
    if (queued.first != nullptr) NoteFailedWrite(*queued.first);
  }
}

bool CJobFileDoc::DeleteRecord(CRecord& record) {
  if (record.GetKind() == kRecordPoint && static_cast<CPointRecord&>(record).IsReference()) return false;
  Unqueue(record);
  bool ok = true;
  if (record.IsStored()) {
    if (!m_file.IsOpen()) return false;
    if (auto* line = dynamic_cast<CPolyRecord*>(&record)) {
      uint32_t type = 0, position = 0, length = 0;
      const uint32_t at = record.GetFilePosition();
      ok = m_file.SeekTo(at) && m_file.ReadRecordHead(type, position, length);
      const uint32_t segmentType = JobTypeReadAs(type) == kJobPointLine ? kJobPointSegment : kJobCoordinateSegment;
      // Its places are found again at the next load; the segments were searched from the header.
      ok = ok && DeleteAt(at, false);
      while (ok && m_file.FindSegmentSlot(segmentType, line->GetLineId(), false)) ok = m_file.DeleteRecordHere();
    } else {
      ok = DeleteAt(record.GetFilePosition(), true);
    }
    if (!ok) return false;
    record.SetFilePosition(0);
  }
  if (record.GetAttributePosition() != 0 && m_file.IsOpen()) {
    if (!DeleteAt(record.GetAttributePosition(), true)) return false;
    record.GetHeader()->attributePosition = 0;
  }
  OnRecordRemoved(record);
  return true;
}

bool CJobFileDoc::ReadAttributes(CRecord& record, CAttributeBuffer& out) {
  const uint32_t at = record.GetAttributePosition();
  if (at == 0 || !m_file.IsOpen()) return false;
  uint32_t type = 0, position = 0, length = 0;
  if (!m_file.SeekTo(at) || !m_file.ReadRecordHead(type, position, length)) return false;
  if (m_file.GetVersion() == 4) {
    // A version 4 set: its word is the index of the feature in the job's library, its payload
    // the record's compact attribute values.
    uint32_t total = 0, word = 0;
    CRecordAttributeData data;
    if (type != kJobAttributesV4 || !m_file.ReadOldAttributeSet(total, word, data.values)) return false;
    data.featureIndex = static_cast<int32_t>(word);
    return BuildAttributeBuffer(data, m_features, out);
  }
  if (type != kJobAttributes) return false;
  CAttributeBlob blob;
  blob.size = length;
  if (!m_file.ReadRecordData(blob.bytes)) return false;
  return out.FromBlob(blob);
}

bool CJobFileDoc::ReplaceAttributes(CRecord& record, const CAttributeBuffer* attributes) {
  if (!m_file.IsOpen()) return false;
  RECORD_HEADER* h = record.GetHeader();
  if (h->attributePosition != 0) {
    if (!DeleteAt(h->attributePosition, true)) return false;
    h->attributePosition = 0;
    if (record.IsStored() && !RewriteRecord(record)) return false;
  }
  CAttributeBlob blob;
  if (attributes == nullptr || !attributes->HasData() || !attributes->ToBlob(blob) || blob.bytes.empty()) return true;
  const uint32_t at = FindFreeSlot(static_cast<uint32_t>(blob.bytes.size()));
  if (!m_file.SeekTo(at) || !m_file.WriteRecordData(kJobAttributes, blob.bytes)) return false;
  h->attributePosition = at;
  return !record.IsStored() || RewriteRecord(record);
}

// ---------------------------------------------------------------------------------------------
// Loading

// The points the load took into the point database, in the order of their records. Lines name
// their points mostly in that order (a line measured point after point), so the point after the
// one found last is tried first; any other name is found through the point database, which
// answers the same point (names are unique under the natural order).
class CJobFileDoc::PointsInFileOrder {
 public:
  // With `byPosition` the points carry their file positions (a job's own file of the current
  // version), so that the place of a point found by name can be searched among them.
  PointsInFileOrder(CPointDatabase& points, bool byPosition) : m_points(points), m_byPosition(byPosition) {}

  void Add(CPointRecord* point) { m_order.push_back(point); }

  CPointRecord* Find(const char16_t* name) {
    if (m_next < m_order.size() && IsValidPointName(name, false) &&
        CompareNamesNatural(name, m_order[m_next]->GetPointName()) == 0) {
      return m_order[m_next++];
    }
    CPointRecord* point = m_points.FindPoint(name);
    if (point != nullptr) m_next = PlaceAfter(point);
    return point;
  }

 private:
  // The place after `point` in the file order (the next name is tried there); m_next when the
  // point is not among them. A search by file position looks at a few points; once there were
  // many, one index of every place costs less.
  size_t PlaceAfter(CPointRecord* point) {
    if (m_byPosition && ++m_searches <= m_order.size() / 16 + 1) {
      const auto it = std::lower_bound(m_order.begin(), m_order.end(), point->GetFilePosition(),
                                       [](const CPointRecord* p, uint32_t at) { return p->GetFilePosition() < at; });
      return it != m_order.end() && *it == point ? static_cast<size_t>(it - m_order.begin()) + 1 : m_next;
    }
    if (m_places.Size() == 0) {
      m_places.Reserve(m_order.size());
      for (uint32_t i = 0; i < m_order.size(); ++i) m_places.FindOrAdd(m_order[i]) = i + 1;
    }
    const uint32_t* place = m_places.Find(point);
    return place != nullptr ? *place : m_next;
  }

  CPointDatabase& m_points;
  const bool m_byPosition;
  std::vector<CPointRecord*> m_order;
  size_t m_next = 0;
  size_t m_searches = 0;
  PointerMap<CPointRecord, uint32_t> m_places;  // a point's place in m_order, plus one
};

bool CJobFileDoc::LoadRecords(CJobFile& file, bool merge) {
  // The passes read the file from end to end.
  struct ReadingThrough {
    CJobFile& file;
    explicit ReadingThrough(CJobFile& f) : file(f) { file.ReadThrough(true); }
    ~ReadingThrough() { file.ReadThrough(false); }
  } readingThrough(file);
  auto fail = [this] {
    EndLoad();
    return false;
  };
  // Counting: the file's index, made when it was opened, knows every record's kind and whether
  // a head was damaged, without reading the file once more.
  m_loadDamaged = !file.IsIntact();
  if (!merge && &file == &m_file) {
    m_openedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  if (merge) OnLoadSource(file.GetFileName());
  const bool hasLines = !merge && file.HasLineRecords();
  if (!BeginLoad()) return fail();
  if (!merge) m_free.clear();
  if (!merge) m_refused.clear();
  // The store's index takes the counted records at once instead of growing step by step.
  m_records.Reserve(file.CountRecords({kJobLayer, kJobPoint, kJobMeasuredPoint, kJobPointLine, kJobCoordinateLine}));
  OnCountingDone();

  // Layers and points, and the deleted records, from the first of them to the last.
  const auto [pointsFrom, pointsEnd] = file.SpanOfRecords({kJobLayer, kJobPoint, kJobMeasuredPoint, kJobDeleted});
  if (!(pointsFrom != 0 ? file.SeekTo(pointsFrom) : file.SeekToFirstRecord())) return fail();
  const bool keepPositions = !merge && &file == &m_file && m_file.GetVersion() >= 5;
  PointsInFileOrder loaded(m_points, keepPositions);
  for (;;) {
    if (!ContinueLoad()) return fail();
    if (file.GetPosition() >= pointsEnd) break;
    uint32_t type = 0, position = 0, length = 0;
    JobHeadCheck check = JobHeadCheck::kGood;
    if (!file.ReadRecordHead(type, position, length, &check)) {
      if (check != JobHeadCheck::kDamaged) break;
      if (!file.SkipRecord()) return fail();  // damaged: skipped, never reused
      continue;
    }
    const uint32_t readAs = JobTypeReadAs(type);
    if (readAs == kJobDeleted) {
      if (!merge) m_free.push_back(position);
      if (!file.SkipRecord()) return fail();
    } else if (readAs == kJobLayer && !merge) {
      JobLayerData data;
      if (!file.ReadLayer(data)) return fail();
      auto* layer = new CLayerRecord;
      layer->SetLayerName(CString(data.name));
      layer->SetId(data.layerId);
      layer->SetOn((data.flags & 1) != 0);
      if (keepPositions) layer->SetFilePosition(position);
      if (!m_layers.AddLayer(layer, false)) {
        // Damaged data under a whole head (no valid name, a name or id taken): kept aside as a
        // point the point list refuses is, where failing the load would hide the whole job.
        delete layer;
        if (&file == &m_file) m_refused.emplace_back(position, kJobRecordHeadSize + length);
        m_loadDamaged = true;
      }
    } else if (readAs == kJobPoint || readAs == kJobMeasuredPoint) {
      JobPointData data;
      const bool measured = readAs == kJobMeasuredPoint;
      if (!(measured ? file.ReadMeasuredPoint(data) : file.ReadPoint(data))) return fail();
      CPointRecord* point = NewPointRecord(CString(), CString(data.code), CLocation(data.east, data.north, data.elevation));
      if (point == nullptr) return fail();
      if (measured) {
        point->SetMeasurementPosition(data.measurement[0], data.measurement[1], data.measurement[2]);
        point->SetFlags(data.flags);
        point->SetSecondWord(data.secondWord);
      }
      if (!merge) {
        point->GetHeader()->attributePosition = data.attributePosition;
        point->GetHeader()->layerId = data.layerId;
      } else {
        point->SetReferenceFlag();
        point->GetHeader()->layerId = m_layers.GetControlLayerId();
        if (m_points.FindPoint(data.name) != nullptr) {
          CString message;
          message.Format(IDS_REFERENCE_POINT_NAME_USED, file.GetFileName(), CString(data.name));
          ShowMessage(IDS_REFERENCE_POINT_NAME_USED, message);
          delete point;
          RemoveReferencePoints();
          return fail();
        }
      }
      point->SetPointName(data.name);
      if (!point->IsReference() && keepPositions) point->SetFilePosition(position);
      if (m_points.AddPoint(point, false, false)) {
        loaded.Add(point);
      } else {
        // A whole head over data that makes no point (no valid name): its bytes are set aside
        // when the job is mended, not lost without a word.
        if (!merge && &file == &m_file) m_refused.emplace_back(position, kJobRecordHeadSize + length);
        m_loadDamaged = true;
        delete point;
      }
    } else if (!file.SkipRecord()) {
      return fail();
    }
  }

  if (hasLines && !LoadLines(file, keepPositions, loaded)) return fail();
  // A job whose last write was cut off is made whole before anything is stored in it; one that
  // cannot be mended now opens as it is (its records read, its stores refused).
  if (!merge && &file == &m_file) MendOpenedJob();
  // New lines never take the id of segment records already in the file, even of a lost line.
  if (!merge) RaiseLineIdCounter(file.GetLargestSegmentLineId());
  if (!merge) m_layers.EnsureDefaultLayer(keepPositions);
  EndLoad();
  return true;
}

// A point-linked line read from the file holds its records as they are when each stored segment
// came from one record of the line after its header: a vertex appended next writes only its own.
void CJobFileDoc::NoteLoadedRecords(CJobFile& file, CPolyRecord& line) {
  CPolyRecordData& d = *line.GetData();
  if (IsCoordinateLine(line)) return;
  size_t stored = 0;
  for (const auto& segment : d.horizontal) stored += IsStoredSegment(*segment) ? 1 : 0;
  uint32_t last = 0;
  const uint32_t header = line.GetFilePosition();
  if (file.GetSegmentRecords(kJobPointSegment, d.lineId, last) != stored) return;
  if (stored > 0 && file.SegmentSlotFrom(kJobPointSegment, d.lineId, 0, false) < header) return;
  const uint32_t end = stored > 0 ? last + kJobRecordHeadSize + kJobPointSegmentLength
                                  : header + kJobRecordHeadSize + LineLength(file, line);
  d.stored = {file.GetWriteState(), header, d.horizontal.size(), end};
}

bool CJobFileDoc::LoadLines(CJobFile& file, bool keepPositions, PointsInFileOrder& points) {
  OnLinesPassStart();
  struct LoadedLine {
    int32_t id;
    CPolyRecord* line;
    uint32_t position;
    // Took point-linked segments since its stations were last computed.
    bool unstationed;
  };
  // In the order of their headers; a line's segments mostly follow one another, so the line of
  // the segment before is tried before the map.
  std::vector<LoadedLine> order;
  std::unordered_map<int32_t, size_t> byId(1021);
  size_t last = SIZE_MAX;
  auto lineOf = [&](int32_t id) -> LoadedLine* {
    if (last != SIZE_MAX && order[last].id == id) return &order[last];
    const auto found = byId.find(id);
    if (found == byId.end()) return nullptr;
    last = found->second;
    return &order[last];
  };
  auto discard = [&] {
    for (LoadedLine& loaded : order) delete loaded.line;
    return false;
  };
  // From the first line or segment record to the last.
  const auto [linesFrom, linesEnd] =
      file.SpanOfRecords({kJobPointLine, kJobCoordinateLine, kJobPointSegment, kJobCoordinateSegment});
  if (!(linesFrom != 0 ? file.SeekTo(linesFrom) : file.SeekToFirstRecord())) return false;
  for (;;) {
    if (!ContinueLoad()) return discard();
    if (file.GetPosition() >= linesEnd) break;
    uint32_t type = 0, position = 0, length = 0;
    JobHeadCheck check = JobHeadCheck::kGood;
    if (!file.ReadRecordHead(type, position, length, &check)) {
      if (check != JobHeadCheck::kDamaged) break;
      if (!file.SkipRecord()) return discard();
      continue;
    }
    const uint32_t readAs = JobTypeReadAs(type);
    if (readAs == kJobPointLine || readAs == kJobCoordinateLine) {
      JobLineData data;
      const bool coordinates = readAs == kJobCoordinateLine;
      if (!(coordinates ? file.ReadCoordinateLine(data) : file.ReadPointLinkedLine(data))) return discard();
      if (byId.count(data.lineId) != 0) continue;  // a second header of the same id is ignored
      if (keepPositions) file.KeepLineAsWritten(position);
      auto* line = new CPolyRecord(coordinates ? kLineCoordinates : kLinePointLinked, true);
      line->SetName(data.name);
      line->SetStartStation(data.startStation);
      line->GetHeader()->attributePosition = data.attributePosition;
      line->GetHeader()->layerId = data.layerId;
      CPointRecord* start = data.startName[0] != 0 ? points.Find(data.startName) : nullptr;
      if (coordinates) {
        if (start != nullptr) {
          line->SetStartAnchor(start);
        } else {
          line->SetStartPosition(CLocation(data.startEast, data.startNorth, data.startElevation));
        }
      } else {
        // Its segment records are counted in the file's index: the segment lists grow once.
        uint32_t lastSegment = 0;
        const size_t segments = file.GetSegmentRecords(kJobPointSegment, data.lineId, lastSegment) + 1;
        line->GetData()->horizontal.reserve(segments);
        line->GetData()->vertical.reserve(segments);
        if (start != nullptr) line->AppendPointRecord(start);
      }
      byId.emplace(data.lineId, order.size());
      order.push_back(LoadedLine{data.lineId, line, position, false});
    } else if (readAs == kJobPointSegment) {
      JobPointSegmentData s;
      if (!file.ReadPointLinkedSegment(s)) return discard();
      LoadedLine* loaded = lineOf(s.lineId);
      if (loaded == nullptr) {
        // A segment without a line header before it: kept in the file, left out of the job.
        m_loadDamaged = true;
        continue;
      }
      CPolyRecord& line = *loaded->line;
      CPointRecord* end = points.Find(s.endName);
      if (end == nullptr) continue;
      if (line.HasNoSegments()) {
        line.AppendPointRecord(end);
        continue;
      }
      CPointRecord* from = line.GetEndPointRecord();
      std::unique_ptr<CSegment> segment;
      switch (s.word & kWordKind) {
        case kSegmentLine: segment = std::make_unique<CLineSegment>(from, end, 0.0, 0.0); break;
        case kSegmentArc: {
          auto arc = std::make_unique<CArcSegment>(from, end, CLocation(s.second, s.first),
                                                   (s.word & kWordFirstFlag) != 0, 0.0, 0.0);
          arc->SetDefinition(s.word & kWordFirstDefinition);
          segment = std::move(arc);
          break;
        }
        case kSegmentSpiral:
          segment = std::make_unique<CSpiralSegment>(from, end, s.first, s.second, (s.word & kWordFirstFlag) != 0,
                                                     (s.word & kWordSecondFlag) != 0, 0.0, 0.0);
          break;
        default: continue;  // no segment of another kind is ever written
      }
      std::unique_ptr<CSegment> vertical;
      if (s.vertical1 != 0.0 || s.vertical2 != 0.0) {
        vertical = std::make_unique<CVerticalArcSegment>(from, end, s.vertical1, s.vertical2, 0.0, 0.0);
      }
      if (line.IsSinglePoint()) line.RemoveFirstSegment();
      // The stations are computed once when the line is whole (below), not after every segment.
      line.AppendSegment(std::move(vertical), false, std::move(segment));
      loaded->unstationed = true;
    } else if (readAs == kJobCoordinateSegment) {
      JobCoordinateSegmentData s;
      if (!file.ReadCoordinateSegment(s)) return discard();
      LoadedLine* loaded = lineOf(s.lineId);
      if (loaded == nullptr) {
        m_loadDamaged = true;
        continue;
      }
      CPolyRecord& line = *loaded->line;
      // A translated segment starts from the stations of the segments before it.
      if (loaded->unstationed) {
        loaded->unstationed = false;
        line.Restation();
      }
      const int kind = s.word & kWordKind;
      const bool horizontal = kind >= kSegmentLine && kind <= kSegmentSpiral;
      CLocation start = line.GetStartAnchorPosition();
      if (horizontal && line.GetLastSegment() != nullptr) start = line.GetLastSegment()->GetEndPoint();
      if (!horizontal && line.GetLastVerticalSegment() != nullptr) start = line.GetLastVerticalSegment()->GetEndPoint();
      const CLocation end(s.endEast, s.endNorth, s.endElevation);
      const bool tangent = (s.word & kWordTangent) != 0;
      std::unique_ptr<CSegment> segment;
      switch (kind) {
        case kSegmentLine: segment = std::make_unique<CLineSegment>(start, end, tangent, 0.0, 0.0); break;
        case kSegmentArc: {
          auto arc = std::make_unique<CArcSegment>(start, end, CLocation(s.value2, s.value1, s.value3),
                                                   (s.word & kWordFirstFlag) != 0, tangent, 0.0, 0.0);
          arc->SetDefinition(s.word & kWordDefinitions);
          segment = std::move(arc);
          break;
        }
        case kSegmentSpiral:
          segment = std::make_unique<CSpiralSegment>(start, s.value3, s.value1, s.value2, (s.word & kWordFirstFlag) != 0,
                                                     (s.word & kWordSecondFlag) != 0, 0.0, 0.0, tangent);
          break;
        case kSegmentVerticalLine: segment = std::make_unique<CVerticalLineSegment>(start, end, 0.0, 0.0); break;
        case kSegmentVerticalArc:
          segment = std::make_unique<CVerticalArcSegment>(start, end, s.vertical1, s.vertical2, 0.0, 0.0);
          break;
        default: continue;
      }
      line.AppendTranslatedSegment(std::move(segment));
    } else if (!file.SkipRecord()) {
      return discard();
    }
  }
  for (LoadedLine& loaded : order) {
    if (loaded.unstationed) loaded.line->Restation();
  }
  for (auto& [id, line, position, unstationed] : order) {
    line->GetData()->lineId = id;
    RaiseLineIdCounter(id);
    if (keepPositions) line->SetFilePosition(position);
    if (!m_records.AddRecord(line, false)) {
      delete line;
    } else if (keepPositions) {
      NoteLoadedRecords(file, *line);
    }
  }
  return true;
}
