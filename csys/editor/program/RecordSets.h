#pragma once
// Record sets: what the editor hands to the clipboard (a choice of records with everything they
// depend on, sorted into lists by kind) and what it reads back on a paste.
//
// `CSimpleRecordSet` holds ellipsoids or geoid models (records that depend on nothing) in one
// list; `CDependantRecordSet` six lists: ellipsoids, geoid models, datum transformations,
// coordinate systems, coordinate-system groups and sites (the base list). A set is counted: the
// maker holds one reference.
//
// The bytes (little-endian, unpadded): a record list is a signed count and per record its source
// identity (the record's stable id, `RecordIdOf`), its kind code and the record's stream form
// with every reference written as the referred record's identity (-1 for none). The simple set's
// block is one list, the dependant set's block the six lists in the order above. The version
// block is the source database's format version and upgrade level, 4 bytes each; the text block
// one key per line, a NUL after the last.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "csys/database/RecordWrapper.h"

class CKARTDBDoc2;
class tInputStream;
class tKartlibDatabase;
class tOutputStream;
namespace marvek::ui {
class DataObject;
}

// The narrow text format of the clipboard.
inline constexpr unsigned kClipboardTextFormat = 1;
// Texts of the coordinate-system blocks that cannot be put on the clipboard.
inline constexpr unsigned kTextNoDatumForCsib = 162;
inline constexpr unsigned kTextCsibTooLong = 56000;

// Reading a block failed: it ended early (`kTruncated`) or held a kind code that names no record
// (`kUnknownCode`). What was read is released with the set.
class RecordSetReadError : public std::runtime_error {
 public:
  enum class Kind { kTruncated, kUnknownCode, kWrongKind };
  RecordSetReadError(Kind kind_, const char* what) : std::runtime_error(what), kind(kind_) {}
  Kind kind;
};

// One entry of the "CSIB" list: the block's 16-bit length, then the block; false (nothing
// appended) for a block of 65,536 bytes or more.
bool AppendCsibEntry(std::vector<uint8_t>& entries, const std::vector<uint8_t>& block);

// Grid settings whose direction or orientation code was never set (0, as the database component
// answers for such records) get the codes every reader takes for them (direction 1, orientation
// 3): the stream form carries set codes only.
void GiveUnsetGridCodesTheirDefaults(tKartlibDatabaseRecord& record);
// Whether a record read back equals a record of the document, unset grid codes counting as their
// defaults.
bool IsSamePastedContent(const tKartlibDatabaseRecord& existing, const tKartlibDatabaseRecord& pasted);

// Source identity of a record in the bytes -> the record read for it.
using CAddressMap = RecordRemap;

class CKARTDBRecordSet {
 public:
  CKARTDBRecordSet(const CKARTDBRecordSet&) = delete;
  CKARTDBRecordSet& operator=(const CKARTDBRecordSet&) = delete;

  unsigned long AddRef() { return ++references_; }
  unsigned long Release();

  // Records of the current list.
  virtual int GetCount() const { return current->GetCount(); }
  // Puts the text (narrow, and wide for the desktop), the version and the lead record's format
  // on this process's clipboard, all rendered at once (the clipboard keeps the bytes, so the
  // records may change or go afterwards). False when the clipboard could not be opened or
  // nothing was rendered.
  virtual bool CopyToClipboard(HWND__* owner);
  // The same blocks into a drag's data object; false when nothing was rendered.
  bool FillDataSource(marvek::ui::DataObject& data) const;
  // The bytes of one of the set's record formats; false (nothing) for any other format and when
  // a record cannot be written.
  virtual bool RenderData(unsigned format, std::vector<uint8_t>& bytes) const = 0;
  // Releases the record at the index of the current list and takes its entry out.
  virtual void RemoveAt(int index);
  // Takes the entry out and hands its reference to the caller.
  virtual CKARTDBRecord* DetachAt(int index);
  // The set gives the pasted record at the index up for a record of the document.
  virtual void ReplaceRecord(int index, CKARTDBRecord* pasted, CKARTDBRecord* existing) = 0;
  // The set's keys, a line feed after each.
  virtual void AppendText(std::string& text) const = 0;

  // The record at the index of the current list, with a reference for the caller when asked.
  CKARTDBRecord* GetRecord(int index, bool addReference) const;
  // The first record of the selection the set was made from; null for a set read from bytes.
  CKARTDBRecord* GetLeadRecord() const { return lead; }
  // The version block of a document's database.
  static std::vector<uint8_t> VersionBlock(const tKartlibDatabase& database);
  // The text block: `AppendText` and a NUL.
  std::vector<uint8_t> TextBlock() const;

 protected:
  CKARTDBRecordSet(CKARTDBDoc2* document);
  virtual ~CKARTDBRecordSet() = default;

  // The count and every record of the list with its references as identities.
  static void WriteList(const CKARTDBRecordArray& list, tOutputStream& stream);
  // Reads a list into `list` (new wrappers owning their records, hidden flags cleared) and
  // learns each identity; throws `RecordSetReadError`. Every record is of a kind `kinds` names (a
  // record code's top four bits: 1 ellipsoids, 2 geoids, 4 datums, 5 zone groups, 6 zones, 7
  // sites): a record of another kind is a read error, as the list's users take its records for
  // their kind's class.
  void ReadList(tInputStream& stream, CKARTDBRecordArray& list, std::initializer_list<int> kinds);
  // A reference for the list when the wrapper is not in it yet.
  static void AddOnce(CKARTDBRecordArray& list, CKARTDBRecord* wrapper);

  tKartlibDatabase* database = nullptr;
  CKARTDBDoc2* document = nullptr;
  CKARTDBRecord* lead = nullptr;
  CKARTDBRecordArray records{true};
  CKARTDBRecordArray* current = &records;
  CAddressMap addressMap;

 private:
  unsigned long references_ = 1;
};

// Ellipsoids or geoid models.
class CSimpleRecordSet : public CKARTDBRecordSet {
 public:
  // The records in selection order, the first the lead record.
  CSimpleRecordSet(CKARTDBDoc2* document, const std::vector<CKARTDBRecord*>& selection);
  // The records of a "KARTDBEllipsoid" or "KARTDBGeoid" block; throws `RecordSetReadError`.
  CSimpleRecordSet(const std::vector<uint8_t>& bytes, CKARTDBDoc2* document);

  bool RenderData(unsigned format, std::vector<uint8_t>& bytes) const override;
  void ReplaceRecord(int index, CKARTDBRecord* pasted, CKARTDBRecord* existing) override;
  void AppendText(std::string& text) const override;
};

class CDependantRecordSet : public CKARTDBRecordSet {
 public:
  // The records with everything they depend on (a datum group stands for its transformations, a
  // coordinate-system group for itself and its systems), each once, in the list of its kind.
  CDependantRecordSet(CKARTDBDoc2* document, const std::vector<CKARTDBRecord*>& selection);
  // The records of a block of one of the five other record formats, references tied through
  // the identities (one of another kind, or to a record that did not travel, is none) and each
  // system joined to the group it names; throws `RecordSetReadError`.
  CDependantRecordSet(const std::vector<uint8_t>& bytes, CKARTDBDoc2* document);

  // The record formats, and "CSIB": one coordinate-system block per site, or without sites per
  // coordinate system that has a datum (each other one told, 162); a block too long for its
  // 16-bit length is left out and told (56000). Nothing when no block remains or one cannot be
  // built.
  bool RenderData(unsigned format, std::vector<uint8_t>& bytes) const override;
  // Every reference of the set to the pasted record moves to the existing one (a group also
  // becomes the group of the systems that named the pasted one), the entry goes and the existing
  // record is listed again.
  void ReplaceRecord(int index, CKARTDBRecord* pasted, CKARTDBRecord* existing) override;
  // Sites, coordinate systems, coordinate-system groups, datum transformations, geoid models,
  // ellipsoids.
  void AppendText(std::string& text) const override;

  // Makes a list current by kind code: 0 the sites, 0x10000000 ellipsoids, 0x20000000 geoid
  // models, 0x40000000 datum transformations, 0x50000000 coordinate-system groups, 0x60000000
  // coordinate systems; any other code changes nothing.
  void SelectKindList(int32_t code);
  int GetZoneCount() const { return zones.GetCount(); }
  bool HasZone(const CKARTDBRecord* zone) const;
  CKARTDBRecord* GetZone(int index, bool addReference) const;
  // The document's record a pasted one was given up for; null when it was not.
  CKARTDBRecord* ReplacementOf(const CKARTDBRecord* pasted) const;

 private:
  void AddWithDependants(CKARTDBRecord* wrapper);
  bool RenderCsib(std::vector<uint8_t>& bytes) const;
  // The list of a record's family; null for the others.
  CKARTDBRecordArray* ListOf(const tKartlibDatabaseRecord* record);

  CKARTDBRecordArray ellipsoids{true};
  CKARTDBRecordArray geoids{true};
  CKARTDBRecordArray datums{true};
  CKARTDBRecordArray zones{true};
  CKARTDBRecordArray groups{true};
  // Pasted records given up (compared by address only) and the records they were given up for.
  std::vector<std::pair<const CKARTDBRecord*, CKARTDBRecord*>> replaced_;
};
