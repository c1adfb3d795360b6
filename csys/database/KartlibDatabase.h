#pragma once
// The whole content of one coordinate-system database in memory: a flat list of records in
// database order, owned by the database, with lookups by kind and key, the system key that names
// one coordinate system, unique names, dependants, deletion with confirmation, the upgrade of a
// user database onto a newer system database, and the exchange with the database component.
//
// Lookups by key answer the first match in database order. An index of keys and system numbers,
// built on the first lookup and kept up by `AddRecord`, finds a record without a scan; a record
// it names is checked against the key, and against the records before it that may have been
// renamed to that key since, before it is answered, and a key it does not know (a record renamed
// since, say) is looked for by the scan.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "csys/database/DatabaseRecord.h"
#include "csys/database/DynamicArray.h"

// The records of `CollectDependants` and, for each, the record it depends on (null for the
// records given).
struct DependantLists {
  tValueDynamicArray records;
  tValueDynamicArray causes;
};

// Asked before records are deleted or an upgrade changes them; nonzero goes on.
using RecordConfirmer = std::function<int(const DependantLists& lists, void* context)>;

class tKartlibDatabase {
 public:
  static constexpr uint16_t kCurrentFormatVersion = 8;

  tKartlibDatabase();
  tKartlibDatabase(const tKartlibDatabase&) = delete;
  tKartlibDatabase& operator=(const tKartlibDatabase&) = delete;
  virtual ~tKartlibDatabase();

  uint32_t GetRecordCount() const { return records_.GetCount(); }
  tKartlibDatabaseRecord* GetRecord(uint32_t index) const { return records_[index]; }
  // The database owns the record from now on.
  void AddRecord(tKartlibDatabaseRecord* record);
  // Takes the record out of the list without destroying it; false when it is not held.
  bool DetachRecord(tKartlibDatabaseRecord* record);

  uint16_t GetFormatVersion() const { return formatVersion_; }
  void SetFormatVersion(uint16_t version) { formatVersion_ = version; }
  static uint16_t CurrentDatabaseFormatVersion() { return kCurrentFormatVersion; }
  uint16_t GetUpgradeLevel() const { return upgradeLevel_; }
  void SetUpgradeLevel(uint16_t level) { upgradeLevel_ = level; }

  // New non-owning lists of the records of one kind, in database order.
  tValueDynamicArray GetEllipsoids() const { return GetFamily(RecordFamily::kEllipsoid); }
  tValueDynamicArray GetMolodenskyDatums() const { return GetTypeCode(kMolodenskyCode); }
  tValueDynamicArray GetMultipleRegressionDatums() const { return GetTypeCode(kMultipleRegressionCode); }
  tValueDynamicArray GetSevenParameterDatums() const { return GetTypeCode(kSevenParameterCode); }
  tValueDynamicArray GetDatumGrids() const { return GetTypeCode(kDatumGridCode); }
  tValueDynamicArray GetDatums() const { return GetFamily(RecordFamily::kDatum); }
  tValueDynamicArray GetGeoids() const { return GetFamily(RecordFamily::kGeoid); }
  tValueDynamicArray GetZoneGroups() const { return GetFamily(RecordFamily::kZoneGroup); }
  tValueDynamicArray GetZones() const { return GetFamily(RecordFamily::kZone); }
  tValueDynamicArray GetSites() const { return GetFamily(RecordFamily::kSite); }
  tValueDynamicArray GetZonesOfGroup(const tKartlibDatabaseRecord* group) const;
  // Every group's zones in database order, from one pass over the records.
  std::unordered_map<const tKartlibDatabaseRecord*, std::vector<tKartlibDatabaseRecord*>> GetZonesByGroup() const;
  tValueDynamicArray GetFamily(RecordFamily family) const;
  tValueDynamicArray GetTypeCode(int32_t typeCode) const;

  // Both null; or both system records of one number; or both user records of one export name
  // (exact).
  static bool IsSameRecord(const tKartlibDatabaseRecord* a, const tKartlibDatabaseRecord* b);

  // The record a key text names; false for a key that is too short, holds other than hexadecimal
  // digits where numbers stand, names an unknown kind or no record.
  bool FindRecordByKey(const tString& key, tKartlibDatabaseRecord*& out) const;
  // The records of a system key: main (null for an empty first field), datum, geoid and the
  // constant separation's eight bytes. Fields are told apart by their kind characters; empty
  // fields are skipped. Outputs the key does not name stay as the caller set them. False when
  // a field names no record or is malformed.
  bool ParseSystemKey(const tString& systemKey, tKartlibDatabaseRecord*& main, tKartlibDatabaseRecord*& datum,
                      tKartlibDatabaseRecord*& geoid, uint8_t separation[8]) const;

  // The reference's index becomes its record's position (-1 and no record when not held).
  void StoreReferenceIndex(RecordReference& reference) const;
  // Every record's references, the positions looked up in one table of all records.
  void StoreAllReferenceIndexes();

  // Gives `record` a name and export name that no record of its family in `database` has, with
  // " (n)" suffixes within 32 characters; false after 999 tries, the record unchanged.
  static bool MakeNamesUnique(const tKartlibDatabase& database, tKartlibDatabaseRecord& record);
  // The same, not counting the records of `ignored` as clashes.
  static bool MakeNamesUnique(const tKartlibDatabase& database, tKartlibDatabaseRecord& record,
                              const tValueDynamicArray& ignored);
  // The records given, then every record that depends on one of them: datums on their
  // ellipsoid, zones on their datum, geoid or zone group, sites on their zone, datum or geoid.
  DependantLists CollectDependants(const tValueDynamicArray& records) const;
  // Deletes user records (system records and nulls are left out), a zone group's zones with it,
  // and their dependants once `confirm` agrees; returns what `confirm` answered.
  int DeleteRecords(tValueDynamicArray records, const RecordConfirmer& confirm, void* context);
  // Carries the user records into `newDatabase`, a newer system database just read; true when
  // the caller should replace this database by it. References of the records kept here that
  // would point into this database are re-pointed to records of `newDatabase` first.
  bool Upgrade(tKartlibDatabase& newDatabase, const RecordConfirmer& confirmRemoved,
               const RecordConfirmer& confirmChanged, void* document);

  // Where the records came from (the source data set's version, date and attribution), as the
  // file read held it: named texts in order, kept through every save.
  using Provenance = std::vector<std::pair<std::u16string, std::u16string>>;
  const Provenance& GetProvenance() const { return provenance_; }
  void SetProvenance(Provenance pairs) { provenance_ = std::move(pairs); }
  // Takes the provenance of the component's database object (none when it has no such texts).
  HRESULT ReadProvenanceFromComponent(IUnknown* componentDatabase);

  // Writes the upgrade level, the provenance and every record, in order, into the component's
  // database object.
  virtual HRESULT SaveToComponent(IUnknown* componentDatabase) const;
  // The record whose key the component record gives: S_OK, E_FAIL when none, or the component's
  // failure.
  virtual HRESULT FindRecordByComponentKey(IUnknown* componentRecord, tKartlibDatabaseRecord** out) const;
  // Makes the record of the component record's type code and reads it (for the constant
  // separation, 1027, `*inOut` is the record the caller gives); appended when `add` is set and
  // the read succeeded. The record stays in `*inOut` also on failure.
  virtual HRESULT ReadComponentRecord(IUnknown* componentRecord, tKartlibDatabaseRecord** inOut, bool add);

  static constexpr int32_t kMolodenskyCode = 513;
  static constexpr int32_t kMultipleRegressionCode = 514;
  static constexpr int32_t kSevenParameterCode = 515;
  static constexpr int32_t kDatumGridCode = 516;
  static constexpr int32_t kConstantSeparationCode = 1027;

 protected:
  // A new record of a component type code with its default constructor; null for a code that
  // names no record kind.
  virtual tKartlibDatabaseRecord* MakeRecordOfType(int32_t typeCode) const;

  tPointerDynamicArray records_{1000};

 private:
  bool FindByScan(const tString& key, tKartlibDatabaseRecord*& out) const;
  void IndexRecord(tKartlibDatabaseRecord* record) const;
  tKartlibDatabaseRecord* FirstOfSameKey(tKartlibDatabaseRecord* found, const tString& key) const;
  void ForgetIndex() const;

  uint16_t formatVersion_ = kCurrentFormatVersion;
  uint16_t upgradeLevel_ = 0;
  Provenance provenance_;
  // First record of each key and of each system number; built on first use.
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, tKartlibDatabaseRecord*> keyIndex_;
  mutable std::unordered_map<int32_t, tKartlibDatabaseRecord*> systemIndex_;
  // The records' positions while StoreAllReferenceIndexes runs, else null.
  const std::unordered_map<const tKartlibDatabaseRecord*, int32_t>* positions_ = nullptr;
};

// Holds records it does not own (an export's selection): its end takes them out unharmed.
class tTemporaryKartlibDatabase : public tKartlibDatabase {
 public:
  ~tTemporaryKartlibDatabase() override;
};

// The constant-separation field of a system key: "0033" + "1" + the eight bytes of the double in
// memory order as upper-case hexadecimal pairs.
tString BuildSeparationToken(double separation);
// The system key of a coordinate system: the main record's key, then each after "\n" the datum's,
// the geoid's and the separation token; empty without a main record or with both a geoid and a
// separation.
tString BuildSystemKey(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                       const tKartlibDatabaseRecord* geoid, double separation);

// The one record that stands for "no geoid" (key "0030..."), for the whole program.
tKartlibDatabaseRecord* NoGeoidRecord();
