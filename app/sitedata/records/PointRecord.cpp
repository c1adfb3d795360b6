/*
 * Keeps point records in step with what refers to them: the name index, the record store, the
 * spatial index and the lines. The name index holds a pointer to a record's name and not a copy,
 * so a rename takes the record out, rewrites the name and puts it back. A move does the same with
 * the spatial index and then lets the lines follow. Lookups by name go through a cache of the last
 * entry found, which RemovePoint and Reset drop because they free entries.
 */
#include "app/sitedata/records/PointRecord.h"

#include <algorithm>

#include "app/foundation/values/Extents2D.h"
#include "app/sitedata/records/LineLinks.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/RecordOwner.h"
#include "app/sitedata/records/SpatialIndex.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"

// ---------------------------------------------------------------------------------------------
// CPointRecord

CPointRecord::CPointRecord() {
  m_header.Init();
  m_header.kind = kRecordPoint;
  m_header.layerId = kLayerCurrent;
}

CPointRecord::~CPointRecord() { m_header.Release(); }

bool CPointRecord::IsValid() const { return IsValidPointName(m_name, false); }

void CPointRecord::AddToExtents(Extents2D& extents) const {
  if (m_position.IsValid() && !IsHidden()) extents.AddPoint(m_position.x, m_position.y);
}

bool CPointRecord::IsInBox(double left, double top, double right, double bottom) const {
  // Top is the larger y, and points on the border count as inside.
  return left <= m_position.x && m_position.x <= right && bottom <= m_position.y && m_position.y <= top;
}

bool CPointRecord::CopyFrom(CPointRecord& source, CAttributeBuffer* attributes) {
  // Header fields are copied one by one, so the file position stays this record's own. The point
  // name in m_name is not copied either, which leaves the record's place in the name index valid.
  m_header.kind = source.m_header.kind;
  std::copy(std::begin(source.m_header.name), std::end(source.m_header.name), std::begin(m_header.name));
  m_header.layerId = source.m_header.layerId;
  m_header.owner = source.m_header.owner;
  m_position = source.m_position;
  m_measurement = source.m_measurement;
  m_flags = source.m_flags;
  m_secondWord = source.m_secondWord;
  if (attributes != nullptr) source.GetAttributes(*attributes);
  return true;
}

bool CPointRecord::SetPointName(const char16_t* text) {
  if (!IsValidPointName(text, false)) return false;
  // Equality is that of the index: P7 given to a point called P007 returns true and leaves P007 as
  // it is.
  if (CompareNamesNatural(text, m_name) == 0) return true;

  CRecordOwner* owner = GetOwner();
  bool reindexed = false;
  if (owner != nullptr) {
    CPointDatabase& points = owner->GetPointDatabase();
    CPointDatabase::Entry* entry = points.Find(m_name);
    // The entry found may belong to another point. That happens when AddPoint renames a record
    // whose name is taken: the record is not indexed yet, so it is only renamed here and AddPoint
    // inserts it afterwards.
    if (entry != nullptr && entry->GetValue() == this) {
      // This must come before the name is overwritten, because the tree still orders the entry by
      // that text.
      points.RemovePoint(entry, false, true);
      reindexed = true;
    }
  }
  int i = 0;
  for (; i < kMaxRecordName && text[i] != 0; ++i) m_name[i] = text[i];
  std::fill(m_name + i, m_name + kMaxRecordName + 1, u'\0');
  if (reindexed) owner->GetPointDatabase().AddPoint(this, false, false);
  Commit();
  return true;
}

bool CPointRecord::SetPosition(double x, double y, double z) {
  CRecordOwner* owner = GetOwner();
  CMappingDatabase* mapping = nullptr;
  // The spatial index is touched only for the record that the point database finds under this
  // name; a copy with the same name is left out.
  if (owner != nullptr && owner->GetMappingDatabase().IsBuilt() &&
      owner->GetPointDatabase().FindPoint(m_name) == this) {
    mapping = &owner->GetMappingDatabase();
    // The index holds the point at its old place (when that had x and y); take it out before
    // the position changes, whatever the new position is.
    mapping->RemoveRecord(this);
  }
  const CLocation old = m_position;
  m_position = CLocation(x, y, z);
  // This also zeroes the flags and the second word, so a caller that wants a measurement on the
  // moved point must set it after SetPosition.
  ClearMeasurementPosition();
  if (mapping != nullptr) mapping->InsertRecord(this);
  if (CLineLinks* links = GetLineLinks()) links->LinesFollowPoint(*this, old);
  return Commit();
}

bool CPointRecord::SetMeasurementPosition(double a, double b, double c) {
  m_measurement = CLocation(a, b, c);
  return Commit();
}

bool CPointRecord::ClearMeasurementPosition() {
  m_measurement = CLocation(kNullValue, kNullValue, kNullValue);
  const bool first = Commit();
  m_flags = 0;
  m_secondWord = 0;
  // Commit stands on the left so that it runs even when the first one failed.
  return Commit() && first;
}

bool CPointRecord::SetFlags(int32_t flags) {
  if (flags == m_flags) return true;
  m_flags = flags;
  return Commit();
}

bool CPointRecord::SetSecondWord(int32_t value) {
  if (value == m_secondWord) return true;
  m_secondWord = value;
  return Commit();
}

uint32_t CPointRecord::SetReferenceFlag() {
  m_reference = true;
  return m_header.filePosition;
}

bool CPointRecord::HasNonDigit() const {
  for (const char16_t* p = m_name; *p != 0; ++p) {
    if (!iswdigit(*p)) return true;
  }
  return false;
}

bool CPointRecord::IsSamePoint(const CPointRecord& other) const {
  // Names are compared here as text without case, so P7 and P007 differ although the index treats
  // them as equal.
  return LocationsEqual(m_position, other.m_position) && _wcsicmp(m_name, other.m_name) == 0 &&
         _wcsicmp(m_header.name, other.m_header.name) == 0;
}

// ---------------------------------------------------------------------------------------------
// CFSPointRecord

bool CFSPointRecord::CopyFrom(CPointRecord& source, CAttributeBuffer* attributes) {
  CPointRecord::CopyFrom(source, attributes);
  // A source of the plain point type leaves m_staked unchanged. The design elevation is not taken
  // over from either type.
  if (auto* fs = dynamic_cast<CFSPointRecord*>(&source)) m_staked = fs->m_staked;
  return true;
}

double CFSPointRecord::UpdateDesignElevation() {
  CRecordOwner* owner = GetOwner();
  m_designElevation = owner != nullptr ? owner->GetDesignElevationAt(m_position.x, m_position.y) : kNullValue;
  // The mark is set even when there is no owner and the elevation is null: it tells that the
  // computation ran, not that it gave a value.
  m_designComputed = 1;
  return m_designElevation;
}

void CFSPointRecord::UpdateAllDesignElevations(CRecordOwner& owner, bool showWait) {
  std::unique_ptr<CWaitDialog> wait;
  if (showWait) {
    CString message;
    message.LoadString(6699);
    wait = std::make_unique<CWaitDialog>(message.GetString());
  }
  CPointDatabase& points = owner.GetPointDatabase();
  for (CPointDatabase::Position position = points.GetHeadPosition(); position != nullptr;) {
    // GetNext moves the position on, which is why the loop has no step of its own. Points of other
    // types are passed over.
    if (auto* point = dynamic_cast<CFSPointRecord*>(points.GetNext(position))) point->UpdateDesignElevation();
  }
}

bool CFSPointRecord::IsStakeoutFlagShown() const {
  CRecordOwner* owner = GetOwner();
  return m_staked != nullptr && owner != nullptr && owner->DrawsStakeoutFlags();
}

// ---------------------------------------------------------------------------------------------
// CPointDatabase

CPointDatabase::CPointDatabase(CRecordOwner* owner)
    : m_owner(owner), m_index(std::make_unique<Index>(&CompareNamesNatural)) {}

bool CPointDatabase::AddPoint(CPointRecord* point, bool store, bool keepName) {
  if (point == nullptr || !point->IsValid() || m_index == nullptr) return false;
  if (store && m_owner != nullptr && !m_owner->AcceptNewPoint(*point)) return false;
  // A name already taken is replaced by the next free one when the name need not be kept.
  if (m_index->Insert(point->GetPointName(), point) == nullptr) {
    if (keepName || m_owner == nullptr) return false;
    // The point is not in the index at this moment, so SetPointName changes just the name. The
    // second insertion fails if the proposed name is taken too.
    point->SetPointName(m_owner->NextPointName(CString(point->GetPointName())));
    if (m_index->Insert(point->GetPointName(), point) == nullptr) return false;
  }
  // A false result counts as a failed write only when storing was asked for; the point stays
  // indexed in both cases.
  if (m_owner != nullptr && !m_owner->GetRecordDatabase().AddRecord(point, store) && store) {
    m_owner->NoteFailedWrite(*point);
  }
  // The name is read again here because it may have been replaced above.
  if (m_owner != nullptr) m_owner->SetLastPointName(CString(point->GetPointName()));
  return true;
}

bool CPointDatabase::RemovePoint(Entry* entry, bool deleteFromFile, bool detachFromLines) {
  if (entry == nullptr || m_index == nullptr) return false;
  CPointRecord* point = entry->GetValue();
  if (point == nullptr || !point->IsValid()) return false;
  // The cache may hold this very entry, so it is cleared before the entry is freed.
  m_lastName.Empty();
  m_lastEntry = nullptr;
  m_index->Remove(entry);
  if (detachFromLines) {
    if (CLineLinks* links = GetLineLinks()) links->DetachPointFromLines(*point);
  }
  if (m_owner == nullptr) return true;
  CRecordDatabase& records = m_owner->GetRecordDatabase();
  // A false result from the store does not bring the index entry back.
  return records.RemoveRecord(records.FindRecord(point), deleteFromFile);
}

CPointDatabase::Entry* CPointDatabase::Find(const char16_t* name) {
  if (!IsValidPointName(name, false) || m_index == nullptr) return nullptr;
  if (m_lastEntry != nullptr) {
    // The cache remembers the text asked for, not the record's own name. After p007 has found P7,
    // p007 hits here, while P7 goes on to the comparisons below.
    if (m_lastName == name) return m_lastEntry;
    // Names are often asked for in their order (the points of a line measured one after the
    // other): the entry after the last one found is tried before a search.
    Entry* next = m_index->Next(m_lastEntry);
    // When P1, P2 and P3 are neighbours and asked for in turn, P2 and P3 are found here without a
    // tree search.
    if (next != nullptr && m_index->Matches(name, next)) {
      m_lastName = name;
      m_lastEntry = next;
      return next;
    }
  }
  Entry* entry = m_index->Lookup(name);
  if (entry != nullptr) {
    m_lastName = name;
    m_lastEntry = entry;
  }
  return entry;
}

CPointRecord* CPointDatabase::FindPoint(const char16_t* name) {
  Entry* entry = Find(name);
  return entry != nullptr ? entry->GetValue() : nullptr;
}

CPointDatabase::Position CPointDatabase::GetPositionFrom(const char16_t* name) const {
  if (m_index == nullptr) return nullptr;
  Entry* place = nullptr;
  // The result of Find is ignored on purpose, since place is useful either way. With P1, P5 and P9
  // present, P3 starts the walk at P5 and P10 gives null.
  m_index->Find(name, place);
  return place;
}

CPointRecord* CPointDatabase::GetNext(Position& position) const {
  if (position == nullptr) return nullptr;
  CPointRecord* point = position->GetValue();
  // The position moves on before the point is returned, so the caller may remove that point and
  // continue the walk.
  position = m_index->Next(position);
  return point;
}

CPointRecord* CPointDatabase::GetPrev(Position& position) const {
  if (position == nullptr) return nullptr;
  CPointRecord* point = position->GetValue();
  position = m_index->Prev(position);
  return point;
}

void CPointDatabase::Reset(bool newIndex) {
  // Only the entries are freed, not the point records. Without a new index, AddPoint returns false
  // and Find returns null.
  m_index.reset();
  if (newIndex) m_index = std::make_unique<Index>(&CompareNamesNatural);
  m_lastName.Empty();
  m_lastEntry = nullptr;
}

CPointRecord* FindPointByName(const CString& name, CPointDatabase* points) {
  return points != nullptr ? points->FindPoint(name.GetString()) : nullptr;
}
