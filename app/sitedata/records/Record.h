#pragma once
// Records of a work order (points, lines, layers) and the document's record store.
//
// Every record carries one RECORD_HEADER. Every change of a record reaches the job file through
// one of two commit rules: Commit (rewrite now) and CommitLater (rewrite when the program is
// idle). The store keeps one list per record kind and owns the records in it.

#include <cstdint>
#include <list>
#include <vector>

#include "app/foundation/util/ObjectPool.h"
#include "app/sitedata/records/NodePool.h"
#include "app/sitedata/records/PointerMap.h"

class CAttributeBuffer;
class CRecordOwner;
class Extents2D;

// Record kinds.
enum RecordKind : int16_t {
  kRecordPoint = 1,
  kRecordLine = 2,
  kRecordKind4 = 4,  // no record class has this kind; its list stays empty
  kRecordKind8 = 8,  // no record class has this kind; its list stays empty
  kRecordLayer = 16,
};

// Layer id of a record that takes the document's current layer when first stored.
inline constexpr int32_t kLayerCurrent = -2;
// Layer id of a record without layer.
inline constexpr int32_t kLayerNone = -1;

// Longest record or point name (characters); the buffers hold one more unit for the null.
inline constexpr int kMaxRecordName = 16;

struct RECORD_HEADER {
  int16_t kind;
  char16_t name[kMaxRecordName + 1];  // points: the code (description); lines: the line name
  uint32_t selectionBits;
  uint32_t filePosition;       // 0: not stored in the job file
  uint32_t attributePosition;  // 0: no attribute record
  int32_t layerId;
  CRecordOwner* owner;              // null while the record belongs to no document
  CAttributeBuffer* pendingAttributes;  // owned; attributes of a record not stored yet

  // Kind, name, bits and positions 0, layer -1, owner and attributes null.
  void Init();
  // Deletes the pending attributes.
  void Release();
};

class CRecord {
 public:
  virtual ~CRecord() = default;
  // A large job holds a hundred thousand records: they are stored in pooled blocks.
  static void* operator new(std::size_t bytes) { return marvek::NewPooled(bytes); }
  static void operator delete(void* record, std::size_t bytes) noexcept { marvek::DeletePooled(record, bytes); }
  virtual bool IsValid() const = 0;
  virtual void AddToExtents(Extents2D& extents) const;
  virtual bool IsInBox(double left, double top, double right, double bottom) const;
  virtual RECORD_HEADER* GetHeader() = 0;
  const RECORD_HEADER* GetHeader() const { return const_cast<CRecord*>(this)->GetHeader(); }

  int16_t GetKind() const { return GetHeader()->kind; }
  const char16_t* GetName() const { return GetHeader()->name; }
  // Keeps at most 16 characters, then commits.
  bool SetName(const char16_t* text);
  uint32_t GetFilePosition() const { return GetHeader()->filePosition; }
  // Only the document sets the file position; no commit.
  void SetFilePosition(uint32_t position) { GetHeader()->filePosition = position; }
  bool IsStored() const { return GetFilePosition() != 0; }
  uint32_t GetAttributePosition() const { return GetHeader()->attributePosition; }
  bool SetAttributePosition(uint32_t position);
  int32_t GetLayerId() const { return GetHeader()->layerId; }
  bool SetLayerId(int32_t layerId);
  CRecordOwner* GetOwner() const { return GetHeader()->owner; }
  void SetOwner(CRecordOwner* owner) { GetHeader()->owner = owner; }
  bool HasSelectionBits(uint32_t mask) const { return (GetHeader()->selectionBits & mask) != 0; }
  void AddSelectionBits(uint32_t mask) { GetHeader()->selectionBits |= mask; }
  void ClearSelectionBits(uint32_t mask) { GetHeader()->selectionBits &= ~mask; }

  // Attributes: through the owner once the record is stored or has an attribute record, else
  // the pending buffer of the header.
  bool GetAttributes(CAttributeBuffer& out);
  bool SetAttributes(const CAttributeBuffer& attributes);
  bool ClearAttributes();

  // Writes the change now: a stored record is rewritten by its owner (false without one); an
  // unstored one only marks its owner modified (true, also without an owner).
  bool Commit();
  // As Commit, but a stored record is queued for a rewrite when the program is idle.
  bool CommitLater();
};

// One list of the store, its nodes from the store's pool.
using RecordList = std::list<CRecord*, PoolAllocator<CRecord*>>;

// A position in the store; HasNext is false at the end.
class RecordIterator {
 public:
  bool HasNext() const { return m_list >= 0; }

 private:
  friend class CRecordDatabase;
  friend class CSelection;
  int m_list = -1;          // index of the current list; -1 at the end
  bool m_allKinds = false;  // the walk goes on through the following lists
  RecordList::iterator m_node;
};

class CSelection;

class CRecordDatabase {
 public:
  static constexpr int kListCount = 5;
  static constexpr int kSelectionCount = 32;

  explicit CRecordDatabase(CRecordOwner* owner);
  ~CRecordDatabase();
  CRecordDatabase(const CRecordDatabase&) = delete;
  CRecordDatabase& operator=(const CRecordDatabase&) = delete;

  CRecordOwner* GetOwner() const { return m_owner; }

  // Takes the record into the store (the store owns it from now on); with `writeNow` the owner
  // stores it in the job file. False for an invalid record or an unknown kind (not added), and
  // for a failed write (the record stays in the store).
  bool AddRecord(CRecord* record, bool writeNow);
  // Takes the record at `position` out of the store; the caller owns it again. With
  // `deleteFromFile` the owner deletes it from the job file (its failure gives false, the record
  // is out of the store all the same). Removing a point also removes and deletes the
  // point-linked lines it leaves without segments.
  bool RemoveRecord(const RecordIterator& position, bool deleteFromFile);
  RecordIterator FindRecord(const CRecord* record) const;
  // Kind 0: all kinds in kind order; 1, 2, 4, 8, 16: that list only; other kinds: the end.
  RecordIterator GetHeadPosition(int kind) const;
  // The record at the position; the position moves on (the record may then be removed).
  CRecord* GetNext(RecordIterator& position) const;
  int GetCount() const;
  // Makes room for `count` more records in the index of where they sit (a job about to load).
  void Reserve(std::size_t count) { m_where.Reserve(m_where.Size() + count); }
  // Deletes every record (the lines before the points they use), empties the lists, gives the
  // point database a new empty index and empties the layer database's map.
  void DeleteAll();

 private:
  friend class CSelection;
  static int ListIndexOfKind(int kind);
  void SkipEmptyLists(RecordIterator& position) const;

  CRecordOwner* m_owner;
  NodePool m_nodes;  // before the lists, which give their nodes back to it
  mutable RecordList m_lists[kListCount];
  // Where each record sits, so that finding a record does not walk the lists.
  PointerMap<CRecord, RecordList::iterator> m_where;
  std::vector<CSelection*> m_selections;
  int m_selectionCounters[kSelectionCount] = {};
};

// A view of the records that carry one selection bit. Creating a selection registers it with
// the store and counts it on its bit; releasing the last selection of a bit clears the bit on
// every record.
class CSelection {
 public:
  // `index` 0 to 31: the bit 1 << index.
  CSelection(CRecordDatabase* store, int index);
  ~CSelection() { Release(); }
  CSelection(const CSelection&) = delete;
  CSelection& operator=(const CSelection&) = delete;

  uint32_t GetMask() const { return m_mask; }
  int GetIndex() const { return m_index; }
  bool IsReleased() const { return m_store == nullptr; }

  RecordIterator GetHeadPosition() const;
  CRecord* GetNext(RecordIterator& position) const;
  CRecord* GetAt(const RecordIterator& position) const;
  int GetCount() const;
  void Release();

 private:
  void SkipUnselected(RecordIterator& position) const;

  CRecordDatabase* m_store;
  uint32_t m_mask;
  int m_index;
};
