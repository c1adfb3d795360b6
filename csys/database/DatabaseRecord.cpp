#include "csys/database/DatabaseRecord.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "csys/database/ComponentAccess.h"
#include "csys/geodetic/base/Stream.h"
#include "csys/database/ComText.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/Automation.h"
#include "platform/core/Ansi.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::csdb::IDatabaseRecord;
using marvek::csdb::ISystemEdit;

using namespace record_com;

namespace {

// The live records that were given an id, by id.
struct RecordIdTable {
  std::mutex lock;
  std::unordered_map<int32_t, tKartlibDatabaseRecord*> records;
  int32_t next = 1;
};

RecordIdTable& Ids() {
  static RecordIdTable* table = new RecordIdTable;  // outlives records destroyed at exit
  return *table;
}


Bstr AnsiBstr(const tString& text) {
  return Bstr(marvek::AnsiToUtf16(std::string_view(text.GetString(), text.GetLength())));
}


tString AnsiFromBstr(const Bstr& text) {
  const std::string ansi = marvek::Utf16ToAnsi(text.View());
  return tString(ansi.data(), static_cast<uint32_t>(ansi.size()));
}

}  // namespace

tKartlibDatabaseRecord::tKartlibDatabaseRecord(const tWString& name, const tString& exportName, bool isSystem,
                                               int32_t systemId)
    : name(name), exportName(exportName), isSystem(isSystem ? 1 : 0), systemId(systemId) {}

bool ReadFormat(tInputStream& stream, uint8_t expected) {
  if (stream.HasError()) return false;
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format == expected) return true;
  stream.SetError(1);
  return false;
}

tKartlibDatabaseRecord::tKartlibDatabaseRecord(tInputStream& stream) {
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format >= 2) {
    stream.SetError(1);
    return;
  }
  stream.ReadWString(name);
  stream.ReadString(exportName);
  stream.ReadLong(isSystem);
  stream.ReadLong(isHidden);
  stream.ReadLong(systemId);
  if (format == 1) stream.ReadWString(description);
}

tKartlibDatabaseRecord::~tKartlibDatabaseRecord() {
  if (id_.value == 0) return;
  RecordIdTable& table = Ids();
  std::lock_guard guard(table.lock);
  table.records.erase(id_.value);
}

void tKartlibDatabaseRecord::Write(tOutputStream& stream) const {
  stream.WriteByte(1);
  stream.WriteWString(name);
  stream.WriteString(exportName);
  stream.WriteLong(isSystem);
  stream.WriteLong(isHidden);
  stream.WriteLong(systemId);
  stream.WriteWString(description);
}

bool tKartlibDatabaseRecord::IsSupportedAtVersion(double csibVersion) const {
  return csibVersion >= minimumCsibVersion;  // false for NaN
}

tWString tKartlibDatabaseRecord::GetProgID() const { return tWString(); }

bool tKartlibDatabaseRecord::SetReference(RecordRole role, tKartlibDatabaseRecord* record) {
  RecordReference* reference = GetReference(role);
  if (!reference) return false;
  reference->record = record;
  return true;
}

tString tKartlibDatabaseRecord::BuildBaseKey() const {
  char text[16];
  if (isSystem) {
    std::snprintf(text, sizeof text, "00000%08lX", static_cast<unsigned long>(static_cast<uint32_t>(systemId)));
    return tString(text);
  }
  if (exportName.GetLength() >= 256) return tString();
  tString key("00001");
  if (exportName.IsEmpty()) return key;
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(exportName.GetLength()));
  key.Append(text);
  key += exportName;
  return key;
}

tString tKartlibDatabaseRecord::KindKey(char kind, char subKind) const {
  tString key = BuildBaseKey();
  if (key.IsEmpty()) return key;
  return key.Mid(0, 2) + tString(kind, 1) + tString(subKind, 1) + key.Mid(4);
}

void tKartlibDatabaseRecord::ReferenceToId(RecordReference& reference) {
  reference.index = reference.record ? RecordIdOf(reference.record) : -1;
}

void tKartlibDatabaseRecord::IdToReference(RecordReference& reference) {
  reference.record = RecordOfId(reference.index);
}

HRESULT tKartlibDatabaseRecord::CreateComponentRecord(IUnknown** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  const tWString progId = GetProgID();
  ComPtr<IDatabaseRecord> record;
  HRESULT hr = CreateComponentRecordObject(std::u16string_view(progId.GetString(), progId.GetLength()),
                                           IDatabaseRecord::iid, record.PutVoid());
  if (FAILED(hr)) return hr;
  *out = record.Get();
  (*out)->AddRef();
  if (FAILED(hr = record->put_Name(ToBstr(name).Get()))) return hr;
  if (FAILED(hr = record->put_ExportName(AnsiBstr(exportName).Get()))) return hr;
  if (FAILED(hr = record->put_Description(ToBstr(description).Get()))) return hr;
  if (FAILED(hr = record->put_Hidden(isHidden ? VARIANT_TRUE : VARIANT_FALSE))) return hr;
  ComPtr<ISystemEdit> edit;
  hr = record.As(edit);
  if (FAILED(hr)) return hr;
  hr = edit->put_System(isSystem ? VARIANT_TRUE : VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = edit->put_SystemNumber(isSystem ? static_cast<SHORT>(systemId & 0xFFFF) : SHORT(-1));
  return hr;
}

HRESULT tKartlibDatabaseRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase*) {
  ComPtr<IDatabaseRecord> record;
  HRESULT hr = QueryInterfaceAs(componentRecord, record.Put());
  if (FAILED(hr)) return hr;
  Bstr text;
  if (FAILED(hr = record->get_Name(text.Put()))) return hr;
  name = FromBstr(text);
  if (FAILED(hr = record->get_ExportName(text.Put()))) return hr;
  exportName = AnsiFromBstr(text);
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (FAILED(hr = record->get_Hidden(&flag))) return hr;
  isHidden = flag == VARIANT_TRUE ? 1 : 0;
  if (FAILED(hr = record->get_System(&flag))) return hr;
  isSystem = flag == VARIANT_TRUE ? 1 : 0;
  systemId = -1;
  if (isSystem) {
    SHORT number = 0;
    if (FAILED(hr = record->get_SystemNumber(&number))) return hr;
    systemId = number;
  }
  if (FAILED(hr = record->get_Description(text.Put()))) return hr;
  description = FromBstr(text);
  return hr;
}

int32_t RecordIdOf(const tKartlibDatabaseRecord* record) {
  if (!record) return -1;
  RecordIdTable& table = Ids();
  std::lock_guard guard(table.lock);
  if (record->id_.value == 0) {
    record->id_.value = table.next++;
    if (table.next < 1) table.next = 1;  // wrapped after 2^31 ids
    table.records[record->id_.value] = const_cast<tKartlibDatabaseRecord*>(record);
  }
  return record->id_.value;
}

tKartlibDatabaseRecord* RecordOfId(int32_t id) {
  if (id <= 0) return nullptr;
  RecordIdTable& table = Ids();
  std::lock_guard guard(table.lock);
  auto it = table.records.find(id);
  return it == table.records.end() ? nullptr : it->second;
}
