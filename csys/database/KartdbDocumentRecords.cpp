// The document's "CreateRecord": records made from a coordinate-system block, through the
// program's own path or the component's.

#include <cstring>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/RecordsFromCsib.h"
#include "csys/geodetic/csib/CSIB.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/Ansi.h"

using marvek::com::ComPtr;
using namespace marvek::csdb;

namespace {

// The block's version: the double after the eight bytes of its magic; 0 when it is shorter.
double BlockVersion(const std::vector<uint8_t>& bytes) {
  double version = 0.0;
  if (bytes.size() >= 16) std::memcpy(&version, bytes.data() + 8, sizeof version);
  return version;
}

// Adds a record object to the component's database, clashes as the SCODEs of their kinds.
HRESULT AddToComponent(IRecordsAccess* records, IUnknown* record) {
  const HRESULT hr = records->Add(record);
  return FAILED(hr) ? csib_records::MapComponentAddError(hr) : S_OK;
}

}  // namespace

HRESULT CKARTDBDoc::CreateRecord(const char16_t* file, const VARIANT& csib, int32_t kinds, bool strictNames,
                                 BSTR* key) {
  if (key) *key = nullptr;
  std::vector<uint8_t> bytes;
  if (!file || !key || csib.vt != static_cast<VARTYPE>(VT_ARRAY | VT_UI1)) return E_INVALIDARG;
  HRESULT hr = record_com::ReadByteArray(csib, bytes);
  if (FAILED(hr)) return hr;
  const double version = BlockVersion(bytes);
  const bool component = (csibVersion >= 1.4 || version >= 1.4 || UseCsdCsibLoader()) && strictNames &&
                         (kinds & 0x30) != 0;
  if (component) {
    ComPtr<ICsib> csibObject;
    ComPtr<IUnknown> system;
    if (FAILED(hr = CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSIB", ICsib::iid,
                                          csibObject.PutVoid())) ||
        FAILED(hr = csibObject->Load(csib, system.Put())))
      return hr;
    ComPtr<IDatabaseLoader> loader;
    ComPtr<IUnknown> database;
    const marvek::com::Bstr path{std::u16string_view(file)};
    if (FAILED(hr = CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSDFile", IDatabaseLoader::iid,
                                          loader.PutVoid())) ||
        FAILED(hr = loader->Load(path.Get(), database.Put())))
      return hr;
    ComPtr<IRecordsAccess> records;
    if (FAILED(hr = QueryInterfaceAs(database.Get(), records.Put())) ||
        FAILED(hr = AddToComponent(records.Get(), system.Get())))
      return hr;
    ComPtr<IZoneBasedSiteRecord> site;
    if (SUCCEEDED(QueryInterfaceAs(system.Get(), site.Put()))) {
      ComPtr<IUnknown> zone;
      if (FAILED(hr = site->get_Zone(zone.Put())) || (zone && FAILED(hr = AddToComponent(records.Get(), zone.Get()))))
        return hr;
    }
    ComPtr<IDatabaseSaver> saver;
    ComPtr<IDatabaseRecord> record;
    marvek::com::Bstr recordKey;
    if (FAILED(hr = QueryInterfaceAs(loader.Get(), saver.Put())) || FAILED(hr = saver->Save(path.Get(), database.Get())) ||
        FAILED(hr = QueryInterfaceAs(system.Get(), record.Put())) || FAILED(hr = record->get_Key(recordKey.Put())))
      return hr;
    *key = recordKey.Detach();
    return OpenIfChanged(CString(file));
  }

  if (version >= 1.4) return kNoBlock;
  if (FAILED(hr = OpenForWriting(CString(file)))) return hr;
  const tCSIB block(bytes.data(), static_cast<int>(bytes.size()));
  const CString directory = GetAppManager().GetResourceDirectory();
  const tWString resources(directory.GetString(), static_cast<uint32_t>(directory.GetLength()));
  tString recordKey;
  for (int kind = csib_records::kEllipsoid; kind <= csib_records::kSite; ++kind) {
    if (!(kinds & csib_records::kKindBits[kind])) continue;
    const int code = csib_records::CreateRecordsFromCSIB(block, resources, *database, kind, strictNames, recordKey);
    if (code != 0) return csib_records::ResultOf(kind, code);
  }
  BuildRecordWrappers();
  SetModifiedFlag(true);
  if (!OnSaveDocument(GetPathName())) return kCannotWrite;
  const std::u16string wide = marvek::AnsiToUtf16(std::string_view(recordKey.GetString(), recordKey.GetLength()));
  *key = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return S_OK;
}
