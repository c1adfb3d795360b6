#include "outside/csdb/Database.h"

#include <algorithm>

#include "outside/csdb/Storage.h"
#include "platform/core/CString.h"

namespace marvek::csdb {

namespace {

// Asks an object for the C++ database behind it (answered only by this component's databases).
constexpr IID kDatabaseSelfIid = MakeGuid("6A3B0E13-52C4-4F0B-9D61-7C2E4B1A0C01");

std::filesystem::path PathOf(BSTR file) {
  return std::filesystem::path(Utf16ToUtf8(std::u16string_view(file ? file : u"", SysStringLen(file))));
}

HRESULT ClashOf(Family family) {
  switch (family) {
    case Family::kSite: return kSiteClash;
    case Family::kZone: case Family::kZoneGroup: return kZoneClash;
    case Family::kDatum: return kDatumClash;
    case Family::kGeoid: return kGeoidClash;
    default: return kEllipsoidClash;
  }
}

// A snapshot of one family's records: items by 1-based index or by name (exact).
class Collection : public IRecordCollection {
 public:
  explicit Collection(std::vector<com::ComPtr<IDatabaseRecord>> items) : m_items(std::move(items)) {}
  void* InterfaceFor(REFIID iid) { return iid == IRecordCollection::iid ? static_cast<IRecordCollection*>(this) : nullptr; }

  HRESULT Item(VARIANT key, IUnknown** record) override {
    if (!record) return E_POINTER;
    *record = nullptr;
    IDatabaseRecord* found = nullptr;
    VARIANT value;
    VariantInit(&value);
    if (FAILED(VariantCopyInd(&value, &key))) return E_INVALIDARG;
    if (value.vt == VT_BSTR) {
      const std::u16string name(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
      for (const auto& item : m_items)
        if (RecordOf(item.Get())->Name() == name) {
          found = item.Get();
          break;
        }
    } else if (value.vt == VT_I4 || value.vt == VT_I2) {
      const LONG index = value.vt == VT_I4 ? value.lVal : value.iVal;
      if (index >= 1 && index <= static_cast<LONG>(m_items.size())) found = m_items[index - 1].Get();
    } else {
      VariantClear(&value);
      return E_INVALIDARG;
    }
    VariantClear(&value);
    if (!found) return E_INVALIDARG;
    found->AddRef();
    *record = found;
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_items.size());
    return S_OK;
  }

 private:
  std::vector<com::ComPtr<IDatabaseRecord>> m_items;
};

com::ComPtr<IDatabaseRecord> Hold(IDatabaseRecord* record) {
  record->AddRef();
  return com::ComPtr<IDatabaseRecord>::Attach(record);
}

}  // namespace

void* Database::InterfaceFor(REFIID iid) {
  if (iid == IWorkAreaDatabase::iid) return static_cast<IWorkAreaDatabase*>(this);
  if (iid == IRecordsAccess::iid) return static_cast<IRecordsAccess*>(this);
  if (iid == IRecordRemover::iid) return static_cast<IRecordRemover*>(this);
  if (iid == ISystemEdit::iid) return static_cast<ISystemEdit*>(this);
  if (iid == IDatabaseLoader::iid) return static_cast<IDatabaseLoader*>(this);
  if (iid == IDatabaseSaver::iid) return static_cast<IDatabaseSaver*>(this);
  if (iid == IDatabaseFileInfo::iid) return static_cast<IDatabaseFileInfo*>(this);
  if (iid == IDatabaseWriteBack::iid) return static_cast<IDatabaseWriteBack*>(this);
  if (iid == IDatabaseProvenance::iid) return static_cast<IDatabaseProvenance*>(this);
  if (iid == ISupportFiles::iid) return static_cast<ISupportFiles*>(this);
  if (iid == kDatabaseSelfIid) return this;
  return nullptr;
}

HRESULT Database::get_UpgradeLevel(SHORT* level) {
  if (!level) return E_POINTER;
  *level = m_upgradeLevel;
  return S_OK;
}

HRESULT Database::put_UpgradeLevel(SHORT level) {
  m_upgradeLevel = level;
  return S_OK;
}

Record* Database::FindByKey(const std::string& key) const {
  auto it = m_byKey.find(key);
  return it == m_byKey.end() ? nullptr : RecordOf(m_records[it->second].Get());
}

Database::~Database() {
  for (const auto& r : m_records) RecordOf(r.Get())->SetDatabase(nullptr);
}

namespace {

std::uint32_t SystemIndexKey(Family family, SHORT number) {
  return (static_cast<std::uint32_t>(family) << 16) | static_cast<std::uint16_t>(number);
}

}  // namespace

void Database::Store(IDatabaseRecord* record, const std::string& key) {
  Record& r = *RecordOf(record);
  r.SetDatabase(this);
  m_byKey.emplace(key, m_records.size());
  if (r.IsSystem()) m_bySystemNumber.emplace(SystemIndexKey(r.GetFamily(), r.SystemNumber()), m_records.size());
  m_records.push_back(Hold(record));
  ReferencesChanged();
}

std::vector<com::ComPtr<IDatabaseRecord>> Database::ZonesOf(const Record& group) {
  if (!m_zonesByGroup) {
    m_zonesByGroup.emplace();
    for (const auto& item : m_records) {
      if (const Record* owner = RecordOf(item.Get())->ZoneGroup()) (*m_zonesByGroup)[owner].push_back(item);
    }
  }
  auto it = m_zonesByGroup->find(&group);
  return it == m_zonesByGroup->end() ? std::vector<com::ComPtr<IDatabaseRecord>>{} : it->second;
}

void Database::Reindex() {
  m_byKey.clear();
  m_bySystemNumber.clear();
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    const Record& r = *RecordOf(m_records[i].Get());
    m_byKey.emplace(r.Key(), i);
    if (r.IsSystem()) m_bySystemNumber.emplace(SystemIndexKey(r.GetFamily(), r.SystemNumber()), i);
  }
}

Record* Database::FindSystemRecord(Family family, SHORT number) const {
  auto it = m_bySystemNumber.find(SystemIndexKey(family, number));
  return it == m_bySystemNumber.end() ? nullptr : RecordOf(m_records[it->second].Get());
}

HRESULT Database::Add(IUnknown* object) {
  Record* record = RecordOf(object);
  if (!record) return E_INVALIDARG;
  const std::string key = record->Key();
  if (key.empty()) return E_INVALIDARG;
  if (Record* stored = FindByKey(key)) {
    if (stored == record || stored->SameValues(*record)) return S_FALSE;  // already there
    return ClashOf(record->GetFamily());
  }
  // A zone joins this database's group of its group's key, when that group holds the same values,
  // so the group lists it.
  if (record->GetFamily() == Family::kZone) {
    if (Record* group = record->ZoneGroup(); group && group->OwningDatabase() != this) {
      Record* stored = FindByKey(group->Key());
      if (stored && stored->SameValues(*group)) record->SetZoneGroup(static_cast<IDatabaseRecord*>(stored));
    }
  }
  Store(static_cast<IDatabaseRecord*>(record), key);
  return S_OK;
}

HRESULT Database::StoreSideRecord(IUnknown* object, IDatabaseRecord** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  Record* record = RecordOf(object);
  if (!record) return E_INVALIDARG;
  if (record->Key().empty()) return E_INVALIDARG;
  if (Record* stored = FindByKey(record->Key())) {
    if (stored == record || stored->SameValues(*record)) {
      *result = Hold(static_cast<IDatabaseRecord*>(stored)).Detach();
      return S_OK;
    }
    if (!MakeNamesUnique(*record)) return ClashOf(record->GetFamily());
  }
  const std::string key = record->Key();
  if (key.empty() || FindByKey(key)) return ClashOf(record->GetFamily());  // a system record under its number
  Store(static_cast<IDatabaseRecord*>(record), key);
  *result = Hold(static_cast<IDatabaseRecord*>(record)).Detach();
  return S_OK;
}

HRESULT Database::Remove(IUnknown* object) {
  Record* record = RecordOf(object);
  if (!record) return E_INVALIDARG;
  auto it = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return RecordOf(r.Get()) == record; });
  if (it == m_records.end()) return E_INVALIDARG;
  record->SetDatabase(nullptr);
  m_records.erase(it);
  ReferencesChanged();
  Reindex();
  return S_OK;
}

bool Database::MakeNamesUnique(Record& record) const {
  const std::u16string name = record.Name(), exportName = record.ExportName();
  const Record* group = record.ZoneGroup();
  auto clashes = [&](const std::u16string& n, const std::u16string& e) {
    for (const auto& item : m_records) {
      const Record* other = RecordOf(item.Get());
      if (other == &record || other->GetFamily() != record.GetFamily()) continue;
      if (record.GetFamily() == Family::kZone) {
        const Record* otherGroup = other->ZoneGroup();
        const bool sameGroup = (!group && !otherGroup) || (group && otherGroup && group->Name() == otherGroup->Name());
        if (!sameGroup) continue;
      }
      if (other->Name() == n || other->ExportName() == e) return true;
    }
    return false;
  };
  std::u16string workName = name, workExport = exportName;
  for (int n = 1;; ++n) {
    if (!clashes(workName, workExport)) {
      record.SetNames(workName, workExport);
      return true;
    }
    if (n > 999) return false;
    std::u16string suffix = u" (";
    for (char c : std::to_string(n)) suffix += static_cast<char16_t>(c);
    suffix += u")";
    const std::size_t keep = 32 - suffix.size();
    workName = name.substr(0, keep) + suffix;
    workExport = exportName.substr(0, keep) + suffix;
  }
}

HRESULT Database::Collection(Family family, IRecordCollection** result) {
  if (!result) return E_POINTER;
  std::vector<com::ComPtr<IDatabaseRecord>> items;
  for (const auto& r : m_records)
    if (RecordOf(r.Get())->GetFamily() == family) items.push_back(r);
  return MakeCollection(std::move(items), result);
}

HRESULT MakeCollection(std::vector<com::ComPtr<IDatabaseRecord>> items, IRecordCollection** result) {
  if (!result) return E_POINTER;
  return com::CreateComObject<csdb::Collection>(nullptr, IRecordCollection::iid, reinterpret_cast<void**>(result),
                                                std::move(items));
}

void Database::AppendLoaded(IDatabaseRecord* record) {
  Store(record, RecordOf(record)->Key());
}

void Database::SetFile(const std::filesystem::path& file, const FileStamp& stamp) {
  m_file = file;
  m_fileStamp = stamp;
}

HRESULT Database::Load(BSTR file, IUnknown** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!file || SysStringLen(file) == 0) return E_INVALIDARG;
  com::ComPtr<IWorkAreaDatabase> made;
  if (HRESULT hr = CreateDatabase(nullptr, IWorkAreaDatabase::iid, made.PutVoid()); FAILED(hr)) return hr;
  if (HRESULT hr = LoadDatabaseFile(PathOf(file), *DatabaseOf(made.Get())); FAILED(hr)) return hr;
  *result = made.Detach();
  return S_OK;
}

HRESULT Database::Save(BSTR file, IUnknown* object) {
  Database* database = DatabaseOf(object);
  if (!database || !file || SysStringLen(file) == 0) return E_INVALIDARG;
  const std::filesystem::path path = PathOf(file);
  if (!database->m_file.empty() && database->m_file == path && !(StampOf(path) == database->m_fileStamp))
    return kFileChangedSince;
  return SaveDatabaseFile(*database, path);
}

std::int64_t FileTimeTicks(std::int64_t unixNanoseconds) {
  constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
  return unixNanoseconds == 0 ? 0 : unixNanoseconds / 100 + kTicksFrom1601To1970;
}

HRESULT Database::put_FileName(BSTR file) {
  if (!file || SysStringLen(file) == 0) return E_INVALIDARG;
  m_writeBackFile = PathOf(file);
  m_expectedFileTime = FileTimeTicks(StampOf(m_writeBackFile).writeTimeNs);
  return S_OK;
}

HRESULT Database::get_FileTime(FILETIME* time) {
  if (!time) return E_POINTER;
  const auto ticks = static_cast<std::uint64_t>(FileTimeTicks(m_file.empty() ? 0 : m_fileStamp.writeTimeNs));
  time->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return S_OK;
}

HRESULT Database::put_ExpectedFileTime(FILETIME time) {
  m_expectedFileTime = static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return S_OK;
}

HRESULT Database::WriteBack(IUnknown* object) {
  Database* database = DatabaseOf(object);
  if (!database || database->m_writeBackFile.empty()) return E_INVALIDARG;
  if (FileTimeTicks(StampOf(database->m_writeBackFile).writeTimeNs) != database->m_expectedFileTime)
    return kFileChangedSince;
  return SaveDatabaseFile(*database, database->m_writeBackFile);
}

HRESULT Database::get_Provenance(VARIANT* pairs) {
  std::vector<std::u16string> texts;
  for (const auto& [key, value] : m_provenance) {
    texts.push_back(key);
    texts.push_back(value);
  }
  return TextArray(texts, pairs);
}

HRESULT Database::put_Provenance(const VARIANT& pairs) {
  if (pairs.vt != static_cast<VARTYPE>(VT_ARRAY | VT_BSTR) || !pairs.parray) return E_INVALIDARG;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(pairs.parray, 1, &lower);
  SafeArrayGetUBound(pairs.parray, 1, &upper);
  if ((upper - lower + 1) % 2 != 0) return E_INVALIDARG;
  std::vector<std::u16string> texts;
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    if (FAILED(SafeArrayGetElement(pairs.parray, &i, &text))) return E_INVALIDARG;
    texts.emplace_back(text ? text : u"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
  }
  Provenance read;
  for (std::size_t i = 0; i < texts.size(); i += 2) read.emplace_back(texts[i], texts[i + 1]);
  m_provenance = std::move(read);
  return S_OK;
}

HRESULT Database::GetSupportFiles(LONG, LONG, LONG, VARIANT* files) { return TextArray(SupportFiles(*this), files); }

namespace {

class Registry : public IDatabaseRegistry {
 public:
  void* InterfaceFor(REFIID iid) { return iid == IDatabaseRegistry::iid ? static_cast<IDatabaseRegistry*>(this) : nullptr; }
  HRESULT get_FormatLevel(SHORT* level) override {
    if (!level) return E_POINTER;
    *level = static_cast<SHORT>(kDatabaseFormatLevel);
    return S_OK;
  }
};

}  // namespace

HRESULT CreateRegistry(IUnknown* outer, REFIID riid, void** object) { return com::CreateComObject<Registry>(outer, riid, object); }

Database* DatabaseOf(IUnknown* object) {
  if (!object) return nullptr;
  void* self = nullptr;
  if (FAILED(object->QueryInterface(kDatabaseSelfIid, &self))) return nullptr;
  auto* database = static_cast<Database*>(self);
  static_cast<IWorkAreaDatabase*>(database)->Release();
  return database;
}

HRESULT CreateDatabase(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<Database>(outer, riid, object);
}

}  // namespace marvek::csdb
