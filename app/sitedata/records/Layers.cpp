/*
 * Keeps the layers in a map ordered by id and passes accepted ones on to the owner's record store.
 * A layer needs its name before it is added, because AddLayer checks the name, settles the id and
 * only then uses that id as the map key. Once AddLayer returns true the database owns the layer
 * and deletes it in its destructor or in Reset; after false it still belongs to the caller.
 * Searches by name walk the map, since the order is by id.
 */
#include "app/sitedata/records/Layers.h"

#include <vector>

#include "app/sitedata/records/RecordOwner.h"
#include "platform/core/WideChar.h"

int CompareLayerIds(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// ---------------------------------------------------------------------------------------------
// CLayerRecord

CLayerRecord::CLayerRecord() {
  m_header.Init();
  m_header.kind = kRecordLayer;
}

CLayerRecord::~CLayerRecord() { m_header.Release(); }

bool CLayerRecord::IsValidLayerName(const CString& name) {
  const int length = name.GetLength();
  // The length is settled before the first and last characters are read below, so an empty name
  // never reaches those indexes.
  if (length < 1 || length > kMaxRecordName) return false;
  for (int i = 0; i < length; ++i) {
    if (!iswprint(name.GetString()[i])) return false;
  }
  return name.GetString()[0] != u' ' && name.GetString()[length - 1] != u' ';
}

bool CLayerRecord::IsValid() const { return IsValidLayerName(m_name); }

bool CLayerRecord::SetLayerName(const CString& name) {
  if (!IsValidLayerName(name)) return false;
  m_name = name;
  return Commit();
}

bool CLayerRecord::SetId(int32_t id) {
  m_id = id;
  return Commit();
}

bool CLayerRecord::SetOn(bool on) {
  m_on = on ? 1 : 0;
  return Commit();
}

// ---------------------------------------------------------------------------------------------
// CLayerDatabase

CLayerDatabase::CLayerDatabase(CRecordOwner* owner) : m_owner(owner), m_map(&CompareLayerIds) {}

CLayerDatabase::~CLayerDatabase() {
  // Deleting the layer leaves its entry intact, and the entry holds its own copy of the id, so the
  // walk can go on from it.
  for (Map::Entry* e = m_map.First(); e != nullptr; e = m_map.Next(e)) delete e->GetValue();
}

bool CLayerDatabase::AddLayer(CLayerRecord* layer, bool writeNow) {
  if (layer == nullptr || !layer->IsValid() || FindByName(layer->GetLayerName()) != nullptr) return false;
  if (layer->GetId() == -1) {
    layer->SetId(m_nextId);
    ++m_nextId;
  } else {
    // Layer 150 moves the next id to 151, while layer 0 gives 1 and leaves the counter at 101. The
    // unsigned comparison matches the key order of the map.
    const uint32_t after = static_cast<uint32_t>(layer->GetId()) + 1u;
    if (after > static_cast<uint32_t>(m_nextId)) m_nextId = static_cast<int32_t>(after);
  }
  if (m_map.Insert(static_cast<uint32_t>(layer->GetId()), layer) == nullptr) return false;
  // A failed write does not undo the insertion: the result stays true, so the caller must not
  // delete the layer.
  if (m_owner != nullptr && !m_owner->GetRecordDatabase().AddRecord(layer, writeNow) && writeNow) {
    m_owner->NoteFailedWrite(*layer);
  }
  return true;
}

CLayerRecord* CLayerDatabase::FindById(int32_t id) const {
  Map::Entry* entry = m_map.Lookup(static_cast<uint32_t>(id));
  return entry != nullptr ? entry->GetValue() : nullptr;
}

CLayerRecord* CLayerDatabase::FindByName(const CString& name) const {
  for (Map::Entry* e = m_map.First(); e != nullptr; e = m_map.Next(e)) {
    if (e->GetValue()->GetLayerName().CompareNoCase(name) == 0) return e->GetValue();
  }
  return nullptr;
}

bool CLayerDatabase::GetLayerId(const CString& name, int32_t& id) const {
  const CLayerRecord* layer = FindByName(name);
  if (layer == nullptr) return false;
  id = layer->GetId();
  return true;
}

bool CLayerDatabase::GetLayerName(int32_t id, CString& name) const {
  const CLayerRecord* layer = FindById(id);
  if (layer == nullptr) return false;
  name = layer->GetLayerName();
  return true;
}

int32_t CLayerDatabase::GetCurrentLayerId() {
  if (FindById(m_currentId) == nullptr) m_currentId = 0;
  return m_currentId;
}

void CLayerDatabase::SetCurrentLayer(int32_t id, bool save) {
  if (id == m_currentId) return;
  // An unknown id selects layer 0 instead of being refused, and the job is still saved when asked.
  m_currentId = FindById(id) != nullptr ? id : 0;
  if (save && m_owner != nullptr) m_owner->SaveJobInfo();
}

bool CLayerDatabase::EnsureDefaultLayer(bool writeNow) {
  if (FindById(0) != nullptr) return true;
  auto* layer = new CLayerRecord;
  layer->SetLayerName(CString(u"0"));
  // The id is set explicitly because AddLayer would otherwise take one from the counter. Adding
  // still fails when a layer with another id already has the name "0".
  layer->SetId(0);
  if (!AddLayer(layer, writeNow)) {
    delete layer;
    return false;
  }
  return true;
}

int32_t CLayerDatabase::GetControlLayerId() {
  if (m_controlId != -1) return m_controlId;
  if (const CLayerRecord* layer = FindByName(CString(u"CONTROL"))) {
    m_controlId = layer->GetId();
    return m_controlId;
  }
  auto* layer = new CLayerRecord;
  layer->SetLayerName(CString(u"CONTROL"));
  if (!AddLayer(layer, true)) {
    delete layer;
    // The failure is not remembered in m_controlId, so the next call tries again.
    return 0;
  }
  m_controlId = layer->GetId();
  return m_controlId;
}

void CLayerDatabase::Reset() {
  // The pointers are collected and the map is emptied first, so a Forget call from the store
  // during the removals finds no entry and cannot disturb this loop.
  std::vector<CLayerRecord*> layers;
  for (Map::Entry* e = m_map.First(); e != nullptr; e = m_map.Next(e)) layers.push_back(e->GetValue());
  m_map.RemoveAll();
  for (CLayerRecord* layer : layers) {
    // A layer still in the record store leaves it first, so that the store does not keep a
    // deleted record.
    if (m_owner != nullptr) {
      CRecordDatabase& records = m_owner->GetRecordDatabase();
      const RecordIterator position = records.FindRecord(layer);
      if (position.HasNext()) records.RemoveRecord(position, false);
    }
    delete layer;
  }
  m_currentId = 0;
  m_controlId = -1;
  m_nextId = kFirstNewId;
}

void CLayerDatabase::Forget(const CLayerRecord* layer) {
  Map::Entry* entry = m_map.Lookup(static_cast<uint32_t>(layer->GetId()));
  // The pointer is compared as well as the id, so that a record which was never accepted cannot
  // push out the layer that holds the same id.
  if (entry != nullptr && entry->GetValue() == layer) m_map.Remove(entry);
  if (layer->GetId() == m_controlId) m_controlId = -1;
}

void CLayerDatabase::ForgetAll() { m_map.RemoveAll(); }
