#pragma once
// The base of every record of a coordinate-system database (ellipsoids, datums, geoids, zone
// groups, zones, sites): names, system flag and number, hidden flag, description, the common
// stream form, the key text and the exchange of the common fields with the database component.
//
// Key text (`GetKey`): "00", the kind and sub-kind characters, then "0" and the system number in
// eight upper-case hexadecimal digits for a system record, or "1" and, when the export name is
// not empty, its length in two hexadecimal digits and the name for a user record. A user record
// whose export name has 256 or more characters has the empty key; kinds add their characters
// only to a key that is not empty.
//
// References between records (`RecordReference`) are pointers in memory. Detached, for a stream
// that leaves the database (clipboard, drag and drop), they travel as the referred record's
// stable 32-bit id (`RecordIdOf`), which maps back to the record through a table while it lives,
// never as a pointer value.

#include <cstdint>

#include "csys/geodetic/base/String.h"

class tInputStream;
class tOutputStream;
class tKartlibDatabase;
class tValueDynamicArray;
struct IUnknown;
using HRESULT = std::int32_t;

// A kind's format byte, read when the stream is sound: anything but `expected` is stream error 1.
// False when the stream is in error, before or after.
bool ReadFormat(tInputStream& stream, uint8_t expected);

class tKartlibDatabaseRecord;

struct RecordReference {
  int32_t index = -1;                        // position in the database, or an id, while detached
  tKartlibDatabaseRecord* record = nullptr;  // what counts in memory
};

// What a record is, for the lists by kind, the name families and the dependants.
enum class RecordFamily { kEllipsoid, kDatum, kGeoid, kZoneGroup, kZone, kSite, kOther };
// The references a record may hold, by what they refer to.
enum class RecordRole { kEllipsoid, kDatum, kGeoid, kZoneGroup, kZone };

inline constexpr double kNullSeparation = 1e308;

class tKartlibDatabaseRecord {
 public:
  virtual ~tKartlibDatabaseRecord();

  // Writes the common stream form; kinds write theirs after it.
  virtual void Write(tOutputStream& stream) const;
  virtual tKartlibDatabaseRecord* Clone() const = 0;
  virtual tString GetKey() const = 0;
  virtual bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const = 0;
  virtual void StoreReferenceIndexes(tKartlibDatabase& /*database*/) {}
  // Each reference's index becomes the referred record's id (-1 for none).
  virtual void ReferencesToIds() {}
  // Each reference's record becomes the live record of its id (null for -1 or an id no record
  // of this process has).
  virtual void IdsToReferences() {}
  // Appends each referred record, then what that one refers to.
  virtual void CollectReferencedRecords(tValueDynamicArray& /*out*/) const {}
  virtual bool IsSupportedAtVersion(double csibVersion) const;
  virtual tWString GetProgID() const;
  // Creates the component record object and writes the common fields; the object goes to `out`
  // (the caller releases it) also when a write failed.
  virtual HRESULT CreateComponentRecord(IUnknown** out) const;
  virtual HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database);

  // The component's type code of the kind (what `ReadComponentRecord` creates it for).
  virtual int32_t GetTypeCode() const = 0;
  virtual RecordFamily GetFamily() const = 0;
  // The reference a kind keeps for `role`, or null when the kind keeps none.
  virtual RecordReference* GetReference(RecordRole /*role*/) { return nullptr; }
  const RecordReference* GetReference(RecordRole role) const {
    return const_cast<tKartlibDatabaseRecord*>(this)->GetReference(role);
  }
  // Sets a reference (a zone's geoid clears its constant separation); false when the kind has
  // no such reference.
  virtual bool SetReference(RecordRole role, tKartlibDatabaseRecord* record);
  // Whether the reference for `role` makes this record a dependant of the record it names (a
  // site that takes its datum and geoid from its zone depends on the zone alone).
  virtual bool DependsThrough(RecordRole /*role*/) const { return true; }

  tKartlibDatabaseRecord* Referenced(RecordRole role) const {
    const RecordReference* reference = GetReference(role);
    return reference ? reference->record : nullptr;
  }

  bool IsSystem() const { return isSystem != 0; }
  bool IsHidden() const { return isHidden != 0; }

  // "00" + "00" + "0" and the system number, or "1" and the export name's length and text; the
  // empty text for an export name of 256 or more characters.
  tString BuildBaseKey() const;

  tWString name;
  tString exportName;
  int32_t isSystem = 0;
  int32_t isHidden = 0;
  int32_t systemId = -1;
  tWString description;
  double minimumCsibVersion = 1.0;  // set by the kinds, never stored

 private:
  friend int32_t RecordIdOf(const tKartlibDatabaseRecord* record);
  // The record's id once asked for; a copy of a record has none of its own yet.
  struct IdSlot {
    int32_t value = 0;
    IdSlot() = default;
    IdSlot(const IdSlot&) {}
    IdSlot& operator=(const IdSlot&) { return *this; }
  };
  mutable IdSlot id_;

 public:

 protected:
  tKartlibDatabaseRecord() = default;
  tKartlibDatabaseRecord(const tKartlibDatabaseRecord& other) = default;
  tKartlibDatabaseRecord& operator=(const tKartlibDatabaseRecord& other) = default;
  tKartlibDatabaseRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId);
  // Reads the common stream form: format 0 without the description, 1 with it; a format of 2 or
  // more reads nothing more and sets stream error 1.
  explicit tKartlibDatabaseRecord(tInputStream& stream);

  // The base key with the kind's characters at 2 and 3 (the empty key stays empty).
  tString KindKey(char kind, char subKind) const;
  // One reference detached to its record's id, and back to the live record.
  static void ReferenceToId(RecordReference& reference);
  static void IdToReference(RecordReference& reference);
};

// The stable id of a record for detached references: given on first request, never reused, held
// while the record lives (1, 2, ...).
int32_t RecordIdOf(const tKartlibDatabaseRecord* record);
// The live record of an id; null for -1 and for an id whose record is gone or was never given.
tKartlibDatabaseRecord* RecordOfId(int32_t id);
