#pragma once
// The database object ("Database", "WorkAreaDatabase"): its records in order, collections by
// family, adding with clash checks through an index of keys, removing, and the upgrade level.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "outside/csdb/CsdbInterfaces.h"
#include "outside/csdb/Export.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "platform/com/ComObject.h"

namespace marvek::csdb {

class Database : public IWorkAreaDatabase,
                 public IRecordsAccess,
                 public IRecordRemover,
                 public ISystemEdit,
                 public IDatabaseLoader,
                 public IDatabaseSaver,
                 public IDatabaseFileInfo,
                 public IDatabaseWriteBack,
                 public IDatabaseProvenance,
                 public ISupportFiles {
 public:
  Database() = default;
  ~Database();
  void* InterfaceFor(REFIID iid);

  // IWorkAreaDatabase
  HRESULT get_Sites(IRecordCollection** sites) override { return Collection(Family::kSite, sites); }
  HRESULT get_ZoneGroups(IRecordCollection** groups) override { return Collection(Family::kZoneGroup, groups); }
  HRESULT get_Datums(IRecordCollection** datums) override { return Collection(Family::kDatum, datums); }
  HRESULT get_Ellipsoids(IRecordCollection** ellipsoids) override { return Collection(Family::kEllipsoid, ellipsoids); }
  HRESULT get_Geoids(IRecordCollection** geoids) override { return Collection(Family::kGeoid, geoids); }
  HRESULT get_UpgradeLevel(SHORT* level) override;
  // IRecordsAccess
  HRESULT Add(IUnknown* record) override;
  HRESULT StoreSideRecord(IUnknown* record, IDatabaseRecord** stored) override;
  // IRecordRemover
  HRESULT Remove(IUnknown* record) override;
  // ISystemEdit
  HRESULT put_System(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_SystemNumber(SHORT) override { return E_NOTIMPL; }
  HRESULT Unused5() override { return E_NOTIMPL; }
  HRESULT Unused6() override { return E_NOTIMPL; }
  HRESULT put_UpgradeLevel(SHORT level) override;
  // IDatabaseLoader, IDatabaseSaver
  HRESULT Load(BSTR file, IUnknown** database) override;
  HRESULT Save(BSTR file, IUnknown* database) override;
  // IDatabaseFileInfo: the file a write-back goes to, the write time of the file this database was
  // last read from or written to (100 ns units since 1601), and the time a write-back expects.
  HRESULT put_FileName(BSTR file) override;
  HRESULT get_FileTime(FILETIME* time) override;
  HRESULT put_ExpectedFileTime(FILETIME time) override;
  // IDatabaseWriteBack: writes `database` into the file put on it, unless that file's write time
  // is not the one it expects (the time put, else the time it had when the name was put).
  HRESULT WriteBack(IUnknown* database) override;
  // IDatabaseProvenance: the pairs a file read held, or those put, written with the records.
  HRESULT get_Provenance(VARIANT* pairs) override;
  HRESULT put_Provenance(const VARIANT& pairs) override;
  // ISupportFiles: the files the records name (Export.h).
  HRESULT GetSupportFiles(LONG, LONG, LONG, VARIANT* files) override;

  // Appends a record as read from a file, without checks.
  void AppendLoaded(IDatabaseRecord* record);
  void SetUpgradeLevel(SHORT level) { m_upgradeLevel = level; }
  SHORT UpgradeLevel() const { return m_upgradeLevel; }
  using Provenance = std::vector<std::pair<std::u16string, std::u16string>>;
  const Provenance& ProvenancePairs() const { return m_provenance; }
  void SetProvenancePairs(Provenance pairs) { m_provenance = std::move(pairs); }
  // The file this database was last read from or written to, and its stamp then.
  void SetFile(const std::filesystem::path& file, const FileStamp& stamp);

  // The records in database order.
  const std::vector<com::ComPtr<IDatabaseRecord>>& Records() const { return m_records; }
  // The stored record with this key, or null.
  Record* FindByKey(const std::string& key) const;
  // The first stored system record of a family with this system number, or null.
  Record* FindSystemRecord(Family family, SHORT number) const;
  // Gives `record` a name and export name that no record of its family here has (a blank and
  // "(n)" appended within 32 characters; zones clash only within the same group's name). False
  // after 999 tries, the record unchanged.
  bool MakeNamesUnique(Record& record) const;
  // The zones whose group is `group`, in database order. An index of the zones by group answers,
  // made again on the first question after a record came, went or changed what it refers to.
  std::vector<com::ComPtr<IDatabaseRecord>> ZonesOf(const Record& group);
  // A record of this database changed what it refers to.
  void ReferencesChanged() { m_zonesByGroup.reset(); }

 private:
  HRESULT Collection(Family family, IRecordCollection** result);
  void Store(IDatabaseRecord* record, const std::string& key);
  void Reindex();

  std::vector<com::ComPtr<IDatabaseRecord>> m_records;
  std::unordered_map<std::string, std::size_t> m_byKey;  // key -> position in m_records
  std::unordered_map<std::uint32_t, std::size_t> m_bySystemNumber;  // family and number -> first position
  std::optional<std::unordered_map<const Record*, std::vector<com::ComPtr<IDatabaseRecord>>>> m_zonesByGroup;
  SHORT m_upgradeLevel = 0;
  Provenance m_provenance;
  std::filesystem::path m_file;
  FileStamp m_fileStamp;
  std::filesystem::path m_writeBackFile;
  std::int64_t m_expectedFileTime = 0;  // FILETIME ticks; 0: no file
};

// The database behind an interface of this component, or null.
Database* DatabaseOf(IUnknown* object);

HRESULT CreateDatabase(IUnknown* outer, REFIID riid, void** object);
// The registry object ("CSDRegistry"): the format level of the database files.
HRESULT CreateRegistry(IUnknown* outer, REFIID riid, void** object);
// A write time in nanoseconds since 1970 as FILETIME ticks (100 ns since 1601); 0 for none.
std::int64_t FileTimeTicks(std::int64_t unixNanoseconds);
// A collection (a snapshot) of these records.
HRESULT MakeCollection(std::vector<com::ComPtr<IDatabaseRecord>> items, IRecordCollection** result);

}  // namespace marvek::csdb
