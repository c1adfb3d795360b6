/*
 * Passes changes of a record on to its owner, keeps the records in one list per kind, and walks
 * those that carry a selection bit. The committing setters change the header first and then call
 * Commit, which reaches the job file only through the owner and only for a stored record. The
 * store pairs its lists with a map from record to list node; AddRecord, RemoveRecord and DeleteAll
 * change both together, since lookups trust the map. Selections register with the store and walk
 * it with its iterators, so the store releases those still open when it is destroyed.
 */
#include "app/sitedata/records/Record.h"

#include <algorithm>

#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/records/Layers.h"
#include "app/sitedata/records/LineLinks.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/RecordOwner.h"
#include "app/sitedata/records/SpatialIndex.h"

namespace {

// The position in this table is the list index, so its order is also the order of a walk through
// all kinds: points first, layers last.
constexpr int16_t kKindOfList[CRecordDatabase::kListCount] = {kRecordPoint, kRecordLine, kRecordKind4,
                                                               kRecordKind8, kRecordLayer};

CLineLinks* g_lineLinks = nullptr;

}  // namespace

// Gives back the former pointer, so that a caller can restore it; while it is null, RemoveRecord
// deletes no emptied lines.
CLineLinks* SetLineLinks(CLineLinks* links) noexcept {
  CLineLinks* before = g_lineLinks;
  g_lineLinks = links;
  return before;
}

CLineLinks* GetLineLinks() noexcept { return g_lineLinks; }

// ---------------------------------------------------------------------------------------------
// Header and record

void RECORD_HEADER::Init() {
  kind = 0;
  std::fill(std::begin(name), std::end(name), u'\0');
  selectionBits = 0;
  filePosition = 0;
  attributePosition = 0;
  layerId = kLayerNone;
  owner = nullptr;
  // Overwrites the pointer without deleting the buffer, so a header that already holds one needs
  // Release first.
  pendingAttributes = nullptr;
}

void RECORD_HEADER::Release() {
  delete pendingAttributes;
  pendingAttributes = nullptr;
}

void CRecord::AddToExtents(Extents2D&) const {}

bool CRecord::IsInBox(double, double, double, double) const { return false; }

bool CRecord::SetName(const char16_t* text) {
  char16_t* name = GetHeader()->name;
  int i = 0;
  // A null text leaves i at 0 and so gives an empty name; a text of 20 characters keeps its first
  // 16.
  for (; text != nullptr && i < kMaxRecordName && text[i] != 0; ++i) name[i] = text[i];
  // Clears the whole tail, not just one unit, so nothing of a longer former name stays in the
  // buffer: after a 3-character name, units 3 to 16 become null.
  std::fill(name + i, name + kMaxRecordName + 1, u'\0');
  return Commit();
}

bool CRecord::SetAttributePosition(uint32_t position) {
  GetHeader()->attributePosition = position;
  return Commit();
}

bool CRecord::SetLayerId(int32_t layerId) {
  GetHeader()->layerId = layerId;
  return Commit();
}

bool CRecord::Commit() {
  CRecordOwner* owner = GetOwner();
  if (IsStored()) return owner != nullptr && owner->UpdateRecord(*this);
  if (owner != nullptr) owner->SetModified(true);
  return true;
}

bool CRecord::CommitLater() {
  CRecordOwner* owner = GetOwner();
  if (IsStored()) return owner != nullptr && owner->QueueRecord(*this);
  if (owner != nullptr) owner->SetModified(true);
  return true;
}

bool CRecord::GetAttributes(CAttributeBuffer& out) {
  RECORD_HEADER* header = GetHeader();
  // An attribute position alone is enough to go through the owner, even when the record itself has
  // no file position yet.
  if (IsStored() || header->attributePosition != 0) {
    return header->owner != nullptr && header->owner->ReadAttributes(*this, out);
  }
  if (header->pendingAttributes == nullptr) return false;
  out.CopyFrom(*header->pendingAttributes);
  return true;
}

bool CRecord::SetAttributes(const CAttributeBuffer& attributes) {
  if (!attributes.HasData()) return ClearAttributes();
  RECORD_HEADER* header = GetHeader();
  if (IsStored() || header->attributePosition != 0) {
    return header->owner != nullptr && header->owner->WriteAttributes(*this, &attributes);
  }
  if (header->pendingAttributes == nullptr) header->pendingAttributes = new CAttributeBuffer;
  // The caller may pass the pending buffer itself, which then already holds the right content and
  // is not copied onto itself.
  if (header->pendingAttributes != &attributes) header->pendingAttributes->CopyFrom(attributes);
  // The record is not stored on this path, so Commit only marks the owner modified and cannot
  // fail.
  Commit();
  return true;
}

bool CRecord::ClearAttributes() {
  RECORD_HEADER* header = GetHeader();
  if (IsStored() || header->attributePosition != 0) {
    return header->owner != nullptr && header->owner->WriteAttributes(*this, nullptr);
  }
  header->Release();
  Commit();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Record store

CRecordDatabase::CRecordDatabase(CRecordOwner* owner)
    : m_owner(owner),
      m_lists{RecordList(PoolAllocator<CRecord*>(&m_nodes)), RecordList(PoolAllocator<CRecord*>(&m_nodes)),
              RecordList(PoolAllocator<CRecord*>(&m_nodes)), RecordList(PoolAllocator<CRecord*>(&m_nodes)),
              RecordList(PoolAllocator<CRecord*>(&m_nodes))} {
  static_assert(kListCount == 5);
}

CRecordDatabase::~CRecordDatabase() {
  // Runs while the owner's point and layer databases are still needed, so these must outlive the
  // store.
  DeleteAll();
  if (m_owner != nullptr) m_owner->GetPointDatabase().Reset(false);
  // Release() unregisters the selection, so take them from the back.
  while (!m_selections.empty()) m_selections.back()->Release();
}

int CRecordDatabase::ListIndexOfKind(int kind) {
  for (int i = 0; i < kListCount; ++i) {
    if (kKindOfList[i] == kind) return i;
  }
  return -1;
}

bool CRecordDatabase::AddRecord(CRecord* record, bool writeNow) {
  if (record == nullptr || !record->IsValid()) return false;
  const int list = ListIndexOfKind(record->GetKind());
  if (list < 0) return false;
  bool added = false;
  // A record already in the store is refused here, before any list changes, so it can never sit in
  // two nodes.
  auto& where = m_where.FindOrAdd(record, &added);
  if (!added) return false;
  // The map can keep this iterator because a std::list node stays valid while other records are
  // added or removed.
  m_lists[list].push_back(record);
  where = std::prev(m_lists[list].end());

  const int16_t kind = record->GetKind();
  if ((kind == kRecordPoint || kind == kRecordLine) && record->GetName()[0] != 0 && m_owner != nullptr) {
    m_owner->AddDescription(record->GetName());
  }
  // The owner is set before the write and stays set when the write fails or was not asked for.
  record->SetOwner(m_owner);
  bool stored = true;
  if (writeNow) stored = m_owner != nullptr && m_owner->StoreNewRecord(*record);
  // The index follows the store, also when the write failed: the record is in the store.
  if (m_owner != nullptr && m_owner->GetMappingDatabase().IsBuilt()) {
    m_owner->GetMappingDatabase().InsertRecord(record);
  }
  return stored;
}

bool CRecordDatabase::RemoveRecord(const RecordIterator& position, bool deleteFromFile) {
  if (!position.HasNext()) return false;
  CRecord* record = *position.m_node;
  if (record == nullptr || !record->IsValid()) return false;
  // Ends the validity of the caller's position and of any other iterator on this node; the record
  // pointer was read beforehand for the steps below.
  m_lists[position.m_list].erase(position.m_node);
  m_where.Erase(record);

  bool result = true;
  if (deleteFromFile) result = m_owner != nullptr && m_owner->RemoveRecord(*record);
  if (m_owner != nullptr && m_owner->GetMappingDatabase().IsBuilt()) {
    m_owner->GetMappingDatabase().RemoveRecord(record);
  }
  // A layer that leaves the store leaves the layer map too, which would otherwise keep a
  // pointer to a record it no longer belongs to.
  if (record->GetKind() == kRecordLayer && m_owner != nullptr) {
    m_owner->GetLayerDatabase().Forget(static_cast<CLayerRecord*>(record));
  }

  CLineLinks* links = GetLineLinks();
  if (record->GetKind() == kRecordPoint && links != nullptr) {
    // The emptied lines are gathered first, because removing one inside the loop would erase the
    // node the loop stands on. The nested calls remove lines, not points, so they do not enter
    // this block again.
    std::vector<CRecord*> emptied;
    for (CRecord* line : m_lists[ListIndexOfKind(kRecordLine)]) {
      if (links->IsEmptyPointLinkedLine(*line)) emptied.push_back(line);
    }
    for (CRecord* line : emptied) {
      RemoveRecord(FindRecord(line), true);
      delete line;
    }
  }
  return result;
}

RecordIterator CRecordDatabase::FindRecord(const CRecord* record) const {
  RecordIterator position;
  const auto* node = m_where.Find(record);
  if (node == nullptr) return position;
  // The list is derived from the record's present kind, so the kind must not change while the
  // record is in the store. The position covers that one list: a walk from it ends with the last
  // record of the kind.
  position.m_list = ListIndexOfKind((**node)->GetKind());
  position.m_node = *node;
  return position;
}

void CRecordDatabase::SkipEmptyLists(RecordIterator& position) const {
  // Moves an end-of-list position to the next list that has records. With points and lines empty,
  // a walk of all kinds goes from list 0 to 1 to 2 and on; past list 4 the index becomes -1, the
  // end.
  while (position.m_list >= 0 && position.m_node == m_lists[position.m_list].end()) {
    if (!position.m_allKinds || position.m_list + 1 >= kListCount) {
      position.m_list = -1;
      return;
    }
    ++position.m_list;
    position.m_node = m_lists[position.m_list].begin();
  }
}

RecordIterator CRecordDatabase::GetHeadPosition(int kind) const {
  RecordIterator position;
  if (kind == 0) {
    position.m_allKinds = true;
    position.m_list = 0;
  } else {
    position.m_list = ListIndexOfKind(kind);
    if (position.m_list < 0) return position;
  }
  position.m_node = m_lists[position.m_list].begin();
  SkipEmptyLists(position);
  return position;
}

CRecord* CRecordDatabase::GetNext(RecordIterator& position) const {
  if (!position.HasNext()) return nullptr;
  CRecord* record = *position.m_node;
  // Advances before returning, so the returned record may leave the store, but removing the record
  // the position now refers to would invalidate it.
  ++position.m_node;
  SkipEmptyLists(position);
  return record;
}

int CRecordDatabase::GetCount() const {
  std::size_t count = 0;
  for (const auto& list : m_lists) count += list.size();
  return static_cast<int>(count);
}

void CRecordDatabase::DeleteAll() {
  // Lines go before the points they use, so that no point is gone while a line still counts it.
  const int lines = ListIndexOfKind(kRecordLine);
  for (CRecord* record : m_lists[lines]) delete record;
  for (int list = 0; list < kListCount; ++list) {
    if (list == lines) continue;
    for (CRecord* record : m_lists[list]) delete record;
  }
  // Until this line the lists still hold pointers to deleted records, so nothing may walk the
  // store during the loops above.
  for (auto& list : m_lists) list.clear();
  m_where.Clear();
  if (m_owner != nullptr) {
    m_owner->GetPointDatabase().Reset(true);
    m_owner->GetLayerDatabase().ForgetAll();
  }
}

// ---------------------------------------------------------------------------------------------
// Selections

CSelection::CSelection(CRecordDatabase* store, int index)
    : m_store(index >= 0 && index < CRecordDatabase::kSelectionCount ? store : nullptr),
      m_mask(index >= 0 && index < CRecordDatabase::kSelectionCount ? 1u << index : 0),
      m_index(index) {
  // A null store or an index outside 0 to 31 gives a selection that counts as released: its walks
  // are empty and its count is 0. Index 3 gives mask 8.
  if (m_store == nullptr) return;
  m_store->m_selections.push_back(this);
  // Several selections can share one bit; the counter tells Release when the last of them goes.
  ++m_store->m_selectionCounters[m_index];
}

void CSelection::SkipUnselected(RecordIterator& position) const {
  while (position.HasNext() && !(*position.m_node)->HasSelectionBits(m_mask)) {
    m_store->GetNext(position);
  }
}

RecordIterator CSelection::GetHeadPosition() const {
  if (m_store == nullptr) return RecordIterator();
  RecordIterator position = m_store->GetHeadPosition(0);
  SkipUnselected(position);
  return position;
}

CRecord* CSelection::GetNext(RecordIterator& position) const {
  if (m_store == nullptr || !position.HasNext()) return nullptr;
  CRecord* record = m_store->GetNext(position);
  SkipUnselected(position);
  // The bit is tested again because it may have been cleared since the position settled on this
  // record. Null therefore does not mean the end; loops must ask HasNext.
  return record != nullptr && record->HasSelectionBits(m_mask) ? record : nullptr;
}

CRecord* CSelection::GetAt(const RecordIterator& position) const {
  if (m_store == nullptr || !position.HasNext()) return nullptr;
  CRecord* record = *position.m_node;
  return record->HasSelectionBits(m_mask) ? record : nullptr;
}

int CSelection::GetCount() const {
  int count = 0;
  // Walks the whole store for each call, as no count of selected records is kept.
  for (RecordIterator position = GetHeadPosition(); position.HasNext(); GetNext(position)) ++count;
  return count;
}

void CSelection::Release() {
  if (m_store == nullptr) return;
  if (--m_store->m_selectionCounters[m_index] <= 0) {
    m_store->m_selectionCounters[m_index] = 0;
    for (RecordIterator position = GetHeadPosition(); position.HasNext();) {
      // The position has already moved on when the bit is cleared, so clearing does not disturb
      // the walk.
      if (CRecord* record = GetNext(position)) record->ClearSelectionBits(m_mask);
    }
  }
  auto& list = m_store->m_selections;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Comes last, since the walk and the unregistering need the store. From here a second Release,
  // such as the destructor's, returns at once, even after the store is gone.
  m_store = nullptr;
}
