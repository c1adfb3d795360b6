/*
 * Implements the counted wrappers that views and automation use in place of bare records, the
 * arrays that hold them, and the wrapper for datum methods. A wrapper starts with one reference
 * and deletes itself when the last is released, but it deletes its record only if `ownsRecord` is
 * set. Copying clones the record into a user record the copy does not own. RemapReferences and
 * ReplaceReference then point a datum at the right ellipsoid. Editing goes through one
 * process-wide RecordEditor; until one is installed, the edits here answer cancel.
 */
#include "csys/database/RecordWrapper.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "csys/database/DatumRecords.h"
#include "csys/geodetic/base/Stream.h"
#include "csys/database/ComText.h"
#include "platform/com/Automation.h"
#include "platform/core/Ansi.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinUser.h"

using marvek::com::DispatchCall;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;

using namespace record_com;

namespace {

// Not owned: whoever installs an editor must keep it alive until another, or null, takes its
// place.
RecordEditor* g_editor = nullptr;


// The position in the table determines the DISPID, so putting an entry before these two would
// renumber them for existing clients. Without a record both methods succeed with an empty string.
const DispatchMember kRecordMembers[] = {
    {.name = u"GetName", .result = VT_BSTR, .call = [](void* self, DispatchCall& call) -> HRESULT {
       auto* wrapper = static_cast<CKARTDBRecord*>(self);
       call.Result().vt = VT_BSTR;
       call.Result().bstrVal = MakeBstr(wrapper->record ? wrapper->record->name : tWString());
       return S_OK;
     }},
    {.name = u"GetKey", .result = VT_BSTR, .call = [](void* self, DispatchCall& call) -> HRESULT {
       auto* wrapper = static_cast<CKARTDBRecord*>(self);
       const tString key = wrapper->record ? wrapper->record->GetKey() : tString();
       // Keys are narrow strings, while a BSTR holds UTF-16, hence the conversion.
       const std::u16string wide = marvek::AnsiToUtf16(std::string_view(key.GetString(), key.GetLength()));
       call.Result().vt = VT_BSTR;
       call.Result().bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
       return S_OK;
     }},
};
const DispatchTable kRecordTable{kRecordMembers};

}  // namespace

// Handing back the previous editor lets a temporary installer restore it later.
RecordEditor* SetRecordEditor(RecordEditor* editor) { return std::exchange(g_editor, editor); }
RecordEditor* GetRecordEditor() { return g_editor; }

const KartdbRegisteredNames& RegisteredNames() {
  // Registered once, on the first call. Windows gives the same number for the same name across
  // processes in a session, which lets them recognise each other's data and message.
  static const KartdbRegisteredNames names{RegisterClipboardFormat(u"CSIB"), RegisterClipboardFormat(u"KARTDB Version"),
                                           RegisterWindowMessage(u"KARTDBRestoreWaitCursor")};
  return names;
}

CString GetRecordKindName(const tKartlibDatabaseRecord* record) {
  if (!record) return CString();
  // Only the string resource number depends on the family: a zone, for example, loads text 245.
  unsigned text = 0;
  switch (record->GetFamily()) {
    case RecordFamily::kDatum: text = 244; break;
    case RecordFamily::kSite: text = 247; break;
    case RecordFamily::kZone: text = 245; break;
    case RecordFamily::kZoneGroup: text = 246; break;
    case RecordFamily::kGeoid: text = 243; break;
    case RecordFamily::kEllipsoid: text = 242; break;
    default: return CString();
  }
  CString name;
  name.LoadString(text);
  return name;
}

// ---- the wrapper -------------------------------------------------------------------------------

CKARTDBRecord::CKARTDBRecord() = default;

CKARTDBRecord::CKARTDBRecord(tKartlibDatabaseRecord* record_, int32_t kindCode_, bool ownsRecord_)
    : record(record_), kindCode(kindCode_), ownsRecord(ownsRecord_ ? 1 : 0) {}

// During construction the virtual call reaches only this class's CopyAsUserRecord, so a derived
// class must copy its own fields in its copy constructor. `record` and `ownsRecord` still have
// their zero initialisers, so nothing is deleted, and the copy starts with its own single
// reference.
CKARTDBRecord::CKARTDBRecord(const CKARTDBRecord& source) : DispatchFromTable(source) { CopyAsUserRecord(source); }

CKARTDBRecord::~CKARTDBRecord() {
  if (ownsRecord) delete record;
}

HRESULT CKARTDBRecord::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Both interfaces are answered with the same pointer, which keeps COM identity comparisons
  // valid.
  if (riid == IUnknown::iid || riid == IDispatch::iid) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CKARTDBRecord::InternalRelease() {
  // The count is kept in a local because the member is gone after `delete this`. The atomic
  // decrement ensures that only one thread sees 0.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

IDispatch* CKARTDBRecord::GetIDispatch(bool addRef) {
  if (addRef) AddRef();
  return this;
}

const DispatchTable& CKARTDBRecord::DispatchTableFor() const { return kRecordTable; }

tWString CKARTDBRecord::GetDisplayName() const { return record ? record->name : tWString(); }
tString CKARTDBRecord::GetExportName() const { return record ? record->exportName : tString(); }

CString CKARTDBRecord::GetNameString() const {
  const tWString name = GetDisplayName();
  return CString(std::u16string_view(name.GetString(), name.GetLength()));
}

void CKARTDBRecord::SetNames(const tWString& name, const tString& exportName) {
  if (!record) return;
  record->name = name;
  record->exportName = exportName;
}

void CKARTDBRecord::SetHidden(bool hidden) {
  if (record) record->isHidden = hidden ? 1 : 0;
}

tString CKARTDBRecord::GetRecordKey() const { return record ? record->GetKey() : tString(); }

// The old id goes first so that a reader can build the map RemapReferences uses. Without a record,
// the stream gets just the two numbers.
void CKARTDBRecord::Write(tOutputStream& stream) const {
  stream.WriteLong(RecordIdOf(record));
  stream.WriteLong(kindCode);
  if (record) record->Write(stream);
}

CKARTDBRecord& CKARTDBRecord::CopyAsUserRecord(const CKARTDBRecord& source) {
  // Has to precede the delete: otherwise an owning wrapper copied onto itself would destroy the
  // record it is about to clone.
  if (&source == this) return *this;
  if (ownsRecord) delete record;
  record = source.record ? source.record->Clone() : nullptr;
  if (record) {
    // The flags are cleared on the clone only; the source may remain a hidden system record.
    record->isHidden = 0;
    record->isSystem = 0;
  }
  kindCode = source.kindCode;
  // The wrapper will not delete the clone, so the caller has to give it an owner.
  ownsRecord = 0;
  return *this;
}

tKartlibDatabaseRecord* RemappedRecord(const RecordRemap& remap, int32_t id) {
  auto it = remap.find(id);
  return it == remap.end() ? nullptr : it->second;
}

bool CKARTDBRecord::IsSupportedAtVersion(double csibVersion) const {
  // A wrapper without a record does not restrict the version.
  return !record || record->IsSupportedAtVersion(csibVersion);
}

unsigned CKARTDBRecord::KindFormat(const char16_t* name) {
  static std::mutex lock;
  static std::unordered_map<std::u16string, unsigned> formats;
  std::lock_guard guard(lock);
  RegisteredNames();
  // A new name enters the map with 0 and gets its number on the next line, still under the lock,
  // so no other thread can read the placeholder.
  auto [it, added] = formats.emplace(name, 0u);
  if (added) it->second = RegisterClipboardFormat(name);
  return it->second;
}

// ---- arrays ------------------------------------------------------------------------------------

CKARTDBRecordArray::~CKARTDBRecordArray() {
  if (!owning_) return;
  for (CKARTDBRecord* wrapper : items_)
    if (wrapper) wrapper->InternalRelease();
}

void CKARTDBRecordArray::RemoveAll() {
  std::vector<CKARTDBRecord*> items;
  // The list is detached first, so the array is already empty if destroying a wrapper leads back
  // to it.
  items.swap(items_);
  if (!owning_) return;
  for (CKARTDBRecord* wrapper : items)
    if (wrapper) wrapper->InternalRelease();
}

bool CKARTDBRecordArray::RemoveRecord(CKARTDBRecord* wrapper) {
  auto it = std::find(items_.begin(), items_.end(), wrapper);
  if (it == items_.end()) return false;
  items_.erase(it);
  // This may destroy the wrapper, so a caller who wants to go on using it needs a reference of its
  // own.
  wrapper->InternalRelease();
  return true;
}

// ---- ellipsoids and datum methods --------------------------------------------------------------

int CKARTDBEllipsoidRecord::EditProperties(bool readOnly, HWND__* parent) {
  return g_editor ? g_editor->EditEllipsoid(parent, *this, readOnly) : kIdCancel;
}

namespace {

struct MethodKind {
  const std::type_info& type;
  int32_t kindCode;
  unsigned nameText;
  CKARTDBDatumMethodRecord::EditPage page;
};

// One row per datum class. A class without a row keeps kind code 0, an empty display name and page
// kNone.
const MethodKind kMethodKinds[] = {
    {typeid(tSevenParameterRecord), CKARTDBDatumMethodRecord::kSevenParameter, 145,
     CKARTDBDatumMethodRecord::EditPage::kSevenParameters},
    {typeid(tMolodenskyRecord), CKARTDBDatumMethodRecord::kMolodensky, 144, CKARTDBDatumMethodRecord::EditPage::kMolodensky},
    {typeid(tMultipleRegressionRecord), CKARTDBDatumMethodRecord::kMultipleRegression, 148,
     CKARTDBDatumMethodRecord::EditPage::kMultipleRegression},
    {typeid(tDatumGridRecord), CKARTDBDatumMethodRecord::kDatumGrid, 149, CKARTDBDatumMethodRecord::EditPage::kDatumGrid},
    {typeid(tNoDatumConversionRecord), CKARTDBDatumMethodRecord::kNoTransformation, 217,
     CKARTDBDatumMethodRecord::EditPage::kWgs84},
};

}  // namespace

CKARTDBDatumMethodRecord::CKARTDBDatumMethodRecord(tKartlibDatabaseRecord* datum, bool ownsRecord_)
    : CKARTDBRecord(datum, 0, ownsRecord_) {
  if (!datum) return;
  for (const MethodKind& kind : kMethodKinds) {
    // Applying typeid to the dereferenced pointer gives the object's real class, which is why null
    // is turned away above. A tMolodenskyRecord gets kMolodensky, text 144 and the Molodensky
    // page.
    if (typeid(*datum) != kind.type) continue;
    kindCode = kind.kindCode;
    CString text;
    text.LoadString(kind.nameText);
    displayName = tWString(text.GetString(), static_cast<uint32_t>(text.GetLength()));
    editPage = kind.page;
    return;
  }
}

int CKARTDBDatumMethodRecord::EditProperties(bool readOnly, HWND__* parent) {
  return g_editor ? g_editor->EditDatum(parent, *this, readOnly) : kIdCancel;
}

void CKARTDBDatumMethodRecord::RemapReferences(const RecordRemap& remap) {
  auto* datum = dynamic_cast<tDatumConversionRecord*>(record);
  if (!datum) return;
  // `index` still holds the id from the stream. If the map lacks it, or it leads to a record of
  // another family, the reference is cleared rather than left pointing at an old record.
  tKartlibDatabaseRecord* ellipsoid = RemappedRecord(remap, datum->ellipsoid.index);
  datum->ellipsoid.record = ellipsoid && ellipsoid->GetFamily() == RecordFamily::kEllipsoid ? ellipsoid : nullptr;
}

// The family of `newRecord` is not checked, so it has to be an ellipsoid, or null to clear the
// reference.
void CKARTDBDatumMethodRecord::ReplaceReference(const tKartlibDatabaseRecord* oldRecord,
                                                tKartlibDatabaseRecord* newRecord) {
  auto* datum = dynamic_cast<tDatumConversionRecord*>(record);
  if (datum && datum->ellipsoid.record == oldRecord) datum->ellipsoid.record = newRecord;
}

CKARTDBRecord& CKARTDBDatumMethodRecord::CopyAsUserRecord(const CKARTDBRecord& source) {
  // Runs first to replace the record and kind code; the display name and page follow only if the
  // source is a datum method too.
  CKARTDBRecord::CopyAsUserRecord(source);
  if (const auto* method = dynamic_cast<const CKARTDBDatumMethodRecord*>(&source); method && method != this) {
    displayName = method->displayName;
    editPage = method->editPage;
  }
  return *this;
}

tKartlibDatabaseRecord* CKARTDBDatumMethodRecord::GetEllipsoid() const {
  const auto* datum = dynamic_cast<const tDatumConversionRecord*>(record);
  return datum ? datum->ellipsoid.record : nullptr;
}

bool CKARTDBDatumMethodRecord::SetEllipsoid(const CKARTDBRecord* ellipsoid) {
  auto* datum = dynamic_cast<tDatumConversionRecord*>(record);
  if (!datum) return false;
  tKartlibDatabaseRecord* candidate = ellipsoid ? ellipsoid->record : nullptr;
  // Null or a record of another family clears the reference, and the method still returns true.
  datum->ellipsoid.record = candidate && candidate->GetFamily() == RecordFamily::kEllipsoid ? candidate : nullptr;
  return true;
}
