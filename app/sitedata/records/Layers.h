#pragma once
// Layers: records of kind 16 named by a numeric id, and the document's layer database with its
// current layer, the id counter (from 101) and the special layers "0" and "CONTROL".

#include <cstdint>

#include "app/sitedata/records/OrderedMap.h"
#include "app/sitedata/records/Record.h"
#include "platform/core/CString.h"

// The key order of the layer database: layer numbers compared as unsigned 32-bit values
// (-1 below, 1 above, 0 equal).
int CompareLayerIds(uint32_t a, uint32_t b);

class CLayerRecord : public CRecord {
 public:
  CLayerRecord();
  ~CLayerRecord() override;

  // 1 to 16 printable characters, neither the first nor the last a space.
  bool IsValid() const override;
  RECORD_HEADER* GetHeader() override { return &m_header; }
  using CRecord::GetHeader;

  int32_t GetId() const { return m_id; }
  const CString& GetLayerName() const { return m_name; }
  bool IsOn() const { return m_on != 0; }
  // False (unchanged) for a name that breaks the rules; else sets it and commits.
  bool SetLayerName(const CString& name);
  bool SetId(int32_t id);
  bool SetOn(bool on);

  static bool IsValidLayerName(const CString& name);

 private:
  RECORD_HEADER m_header;
  int32_t m_id = -1;
  CString m_name;
  uint8_t m_on = 1;
};

class CLayerDatabase {
 public:
  static constexpr int32_t kFirstNewId = 101;

  explicit CLayerDatabase(CRecordOwner* owner);
  ~CLayerDatabase();
  CLayerDatabase(const CLayerDatabase&) = delete;
  CLayerDatabase& operator=(const CLayerDatabase&) = delete;

  // Refuses a layer whose name breaks the rules or is used (ignoring case) and an id already
  // present. A layer without id (-1) takes the next id; a layer with one moves the next id past
  // it. The layer goes into the record store (written now when asked); a failed write keeps it
  // (true) and is noted with the owner.
  bool AddLayer(CLayerRecord* layer, bool writeNow);
  CLayerRecord* FindById(int32_t id) const;
  // The first layer in id order whose name equals `name` ignoring case.
  CLayerRecord* FindByName(const CString& name) const;
  bool GetLayerId(const CString& name, int32_t& id) const;
  bool GetLayerName(int32_t id, CString& name) const;
  // The current id, which falls back to 0 when no layer has it.
  int32_t GetCurrentLayerId();
  void SetCurrentLayer(int32_t id, bool save);
  // Makes layer "0" (id 0) when missing.
  bool EnsureDefaultLayer(bool writeNow);
  // The id of layer "CONTROL", made and written on first need; 0 when that fails.
  int32_t GetControlLayerId();
  int32_t GetNextId() const { return m_nextId; }
  int GetCount() const { return m_map.GetCount(); }
  // Deletes the layers still in the map, then current id 0, control id unknown, next id 101.
  void Reset();

  // Called by the record store: a layer record that leaves the store, and all of them when the
  // store deleted its records, leave the map (the records are not deleted here).
  void Forget(const CLayerRecord* layer);
  void ForgetAll();

 private:
  using Map = COrderedMap<uint32_t, CLayerRecord>;

  CRecordOwner* m_owner;
  Map m_map;
  int32_t m_currentId = 0;
  int32_t m_controlId = -1;
  int32_t m_nextId = kFirstNewId;
};
