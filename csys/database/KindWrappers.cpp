/*
 * Wraps database records of several kinds for editing and for automation clients: zone groups,
 * datum groups, geoids and single datums. Each automation kind has a static member table whose
 * handlers receive the object as `self`, read its record or its child wrappers and put the answer
 * into the call's result. Groups hold child wrappers and derive most answers from them: a zone
 * group filters its zones by its `csibVersion`, a datum group takes its names, visibility and
 * preferred method from its members. Copying a group copies its child wrappers too. Whether the
 * newer zone kinds show at old versions also depends on a registry setting that is cached for the
 * whole process.
 */
#include "csys/database/KindWrappers.h"

#include <algorithm>
#include <typeinfo>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/ComText.h"
#include "platform/com/Automation.h"
#include "platform/core/settings/Registry.h"

using marvek::com::DispatchCall;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;

using namespace record_com;

namespace {


// The newly allocated BSTR is handed over with the result, so handlers must not free it or keep a
// pointer to it.
void ResultText(DispatchCall& call, const tWString& text) {
  call.Result().vt = VT_BSTR;
  call.Result().bstrVal = MakeBstr(text);
}

// Kind tables repeat the two members every wrapper has, so theirs follow at DISPIDs 3 and on.
template <class Wrapper>
HRESULT GetNameOf(void* self, DispatchCall& call) {
  // The same `self` is read here as the base class and in other handlers of the table as the
  // derived wrapper. That works as long as the `CKARTDBRecord` part sits at the very start of each
  // wrapper.
  auto* wrapper = static_cast<CKARTDBRecord*>(self);
  ResultText(call, wrapper->record ? wrapper->record->name : tWString());
  return S_OK;
}

HRESULT GetKeyOf(void* self, DispatchCall& call) {
  auto* wrapper = static_cast<CKARTDBRecord*>(self);
  const tString key = wrapper->record ? wrapper->record->GetKey() : tString();
  ResultText(call, tWString(key));
  return S_OK;
}

// Zone kinds that version 1.1 blocks and earlier do not show without "Show 2.2 zones": Denmark,
// Hungarian EOV, double stereographic.
bool IsNewerZoneKind(const tKartlibDatabaseRecord* zone) {
  // A null zone gets code 0, which matches none of the three codes, so a wrapper without a record
  // does not count as a newer kind.
  const int32_t code = zone ? zone->GetTypeCode() : 0;
  return code == 2064 || code == 2065 || code == 2068;
}

}  // namespace

// ---- zone groups -------------------------------------------------------------------------------

bool ShowVersion22Zones(bool reload) {
  // The answer is kept after the first call, so a registry change is noticed only when a caller
  // passes `reload`.
  static bool cached = false;
  static bool show = false;
  if (cached && !reload) return show;
  show = false;
  // The user's key is asked first and the machine's only if the value was not found there. A key
  // that cannot be opened just moves the search on.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, CKARTDBAppManager::kProgramKey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    DWORD type = 0, size = 0;
    // Only the presence of the value is asked for, with no buffer for its data, so a value holding
    // 0 turns the setting on as well. Removing it from both roots is what turns it off.
    show = RegQueryValueExW(key, u"Show 2.2 zones", nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    // Without this stop the machine's key would overwrite a hit from the user's key.
    if (show) break;
  }
  cached = true;
  return show;
}

namespace {

// A member's position gives its DISPID, so `GetZoneNames` is 3 and `GetIDispatchForZone` is 4.
// Reordering entries would break clients that bound to the numbers; add new ones at the end.
const DispatchMember kZoneGroupMembers[] = {
    {.name = u"GetName", .result = VT_BSTR, .call = GetNameOf<CKARTDBZoneGroupRecord>},
    {.name = u"GetKey", .result = VT_BSTR, .call = GetKeyOf},
    {.name = u"GetZoneNames", .result = VT_VARIANT, .call = [](void* self, DispatchCall& call) -> HRESULT {
       const std::vector<tWString> names = static_cast<CKARTDBZoneGroupRecord*>(self)->GetZoneNames();
       if (names.empty()) return S_OK;  // an empty VARIANT
       SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
       if (!array) return E_OUTOFMEMORY;
       for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
         BSTR text = MakeBstr(names[static_cast<std::size_t>(i)]);
         SafeArrayPutElement(array, &i, text);
         // `SafeArrayPutElement` stores its own copy of a BSTR, so the one made here has to be
         // freed on each pass.
         SysFreeString(text);
       }
       call.Result().vt = VT_ARRAY | VT_BSTR;
       call.Result().parray = array;
       return S_OK;
     }},
    {.name = u"GetIDispatchForZone", .result = VT_DISPATCH, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       // A null BSTR is a valid empty string and is searched for as such. The explicit length
       // keeps characters after an embedded null.
       const BSTR name = call.Bstr(0);
       CKARTDBRecord* zone = static_cast<CKARTDBZoneGroupRecord*>(self)->FindZone(
           tWString(name ? name : u"", name ? SysStringLen(name) : 0));
       call.Result().vt = VT_DISPATCH;
       // An unknown name still succeeds, with a null dispatch pointer, so clients have to test the
       // pointer and not the HRESULT.
       call.Result().pdispVal = zone ? zone->GetIDispatch(true) : nullptr;
       return S_OK;
     }},
};
const DispatchTable kZoneGroupTable{kZoneGroupMembers};

}  // namespace

CKARTDBZoneGroupRecord::CKARTDBZoneGroupRecord(const CKARTDBZoneGroupRecord& source) : CKARTDBRecord(source) {
  csibVersion = source.csibVersion;
  for (int i = 0; i < source.zones.GetCount(); ++i) zones.Add(source.zones[i]->MakeCopy());
}

const DispatchTable& CKARTDBZoneGroupRecord::DispatchTableFor() const { return kZoneGroupTable; }

// With no editor registered the answer is the same as when the user cancels, so callers need no
// separate case.
int CKARTDBZoneGroupRecord::EditProperties(bool readOnly, HWND__* parent) {
  RecordEditor* editor = GetRecordEditor();
  return editor ? editor->EditZoneGroup(parent, *this, readOnly) : kIdCancel;
}

// An empty group is supported at every version. Otherwise one supported zone is enough, and
// wrappers without a record do not count: a group holding nothing but those is unsupported.
bool CKARTDBZoneGroupRecord::IsSupportedAtVersion(double version) const {
  if (zones.GetCount() == 0) return true;
  for (int i = 0; i < zones.GetCount(); ++i)
    if (zones[i]->record && zones[i]->record->IsSupportedAtVersion(version)) return true;
  return false;
}

CKARTDBRecord& CKARTDBZoneGroupRecord::CopyAsUserRecord(const CKARTDBRecord& source) {
  // The loop below reads the count anew on each pass, so copying a group onto itself would append
  // to the list it is walking and never reach the end.
  if (&source == this) return *this;
  CKARTDBRecord::CopyAsUserRecord(source);
  if (const auto* group = dynamic_cast<const CKARTDBZoneGroupRecord*>(&source)) {
    csibVersion = group->csibVersion;
    for (int i = 0; i < group->zones.GetCount(); ++i) zones.Add(group->zones[i]->MakeCopy());
  }
  return *this;
}

CKARTDBRecord* CKARTDBZoneGroupRecord::MakeCopy() const { return new CKARTDBZoneGroupRecord(*this); }

// Versions are compared exactly, so pass the plain literals: 1.2 is accepted, but 1.1 + 0.1 gives
// 1.2000000000000002 and is refused. On refusal the earlier version stays in force.
HRESULT CKARTDBZoneGroupRecord::SetCSIBVersion(double version) {
  static constexpr double kVersions[] = {1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2, 10.3};
  if (std::find(std::begin(kVersions), std::end(kVersions), version) == std::end(kVersions)) return E_INVALIDARG;
  csibVersion = version;
  return S_OK;
}

// All three conditions must hold. With the setting off, a zone of code 2065 is hidden at version
// 1.1 and shown at 1.2; with the setting on it is not hidden here at either.
bool CKARTDBZoneGroupRecord::IsZoneKindHidden(const tKartlibDatabaseRecord* zone) const {
  return !ShowVersion22Zones() && csibVersion <= 1.1 && IsNewerZoneKind(zone);
}

// Lists what a client may pick at the group's current `csibVersion`, so the result can change
// after `SetCSIBVersion`. A zone passing all three tests without a record contributes an empty
// name, not a gap.
std::vector<tWString> CKARTDBZoneGroupRecord::GetZoneNames() const {
  std::vector<tWString> names;
  for (int i = 0; i < zones.GetCount(); ++i) {
    const CKARTDBRecord* zone = zones[i];
    if (zone->IsHidden() || IsZoneKindHidden(zone->record) || !zone->IsSupportedAtVersion(csibVersion)) continue;
    names.push_back(zone->record ? zone->record->name : tWString());
  }
  return names;
}

// The first match in list order wins. None of the filters of `GetZoneNames` apply, so a zone left
// out of that list can still be found by its name.
CKARTDBRecord* CKARTDBZoneGroupRecord::FindZone(const tWString& name) const {
  for (int i = 0; i < zones.GetCount(); ++i)
    if (zones[i]->GetDisplayName() == name) return zones[i];
  return nullptr;
}

// ---- datum groups ------------------------------------------------------------------------------

CKARTDBDatumGroupRecord::CKARTDBDatumGroupRecord(const CKARTDBDatumGroupRecord& source) : CKARTDBRecord(source) {
  // Set explicitly so that the copy carries the group's own code whatever the base copy
  // constructor put there.
  kindCode = kKindCode;
  csibVersion = source.csibVersion;
  for (int i = 0; i < source.members.GetCount(); ++i) members.Add(source.members[i]->MakeCopy());
}

// The group keeps no name of its own; the first member speaks for all. `SetNames` therefore writes
// to every member, which keeps the answer the same if another member comes first.
tWString CKARTDBDatumGroupRecord::GetDisplayName() const {
  return members.GetCount() && members[0]->record ? members[0]->record->name : tWString();
}

tString CKARTDBDatumGroupRecord::GetExportName() const {
  return members.GetCount() && members[0]->record ? members[0]->record->exportName : tString();
}

void CKARTDBDatumGroupRecord::SetNames(const tWString& name, const tString& exportName) {
  for (int i = 0; i < members.GetCount(); ++i) members[i]->SetNames(name, exportName);
}

// One system member makes the whole group a system record; an empty group is not one.
bool CKARTDBDatumGroupRecord::IsSystemRecord() const {
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i]->IsSystemRecord()) return true;
  return false;
}

// A member not supported at `csibVersion` counts as hidden here, so the group can stay hidden
// after `SetHidden(false)`. An empty group is hidden.
bool CKARTDBDatumGroupRecord::IsHidden() const {
  for (int i = 0; i < members.GetCount(); ++i)
    if (!members[i]->IsHidden() && members[i]->IsSupportedAtVersion(csibVersion)) return false;
  return true;
}

void CKARTDBDatumGroupRecord::SetHidden(bool hidden) {
  for (int i = 0; i < members.GetCount(); ++i) members[i]->SetHidden(hidden);
}

// Unlike a zone group, a datum group without members is supported at no version.
bool CKARTDBDatumGroupRecord::IsSupportedAtVersion(double version) const {
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i]->IsSupportedAtVersion(version)) return true;
  return false;
}

// The key follows the first member's export name, so it changes with `SetNames`; without a first
// member's record it is the bare prefix.
tString CKARTDBDatumGroupRecord::GetRecordKey() const { return tString("DatumGroups\\") + GetExportName(); }

CKARTDBRecord& CKARTDBDatumGroupRecord::CopyAsUserRecord(const CKARTDBRecord& source) {
  // Guards against the same endless append as in the zone group's copy.
  if (&source == this) return *this;
  CKARTDBRecord::CopyAsUserRecord(source);
  if (const auto* group = dynamic_cast<const CKARTDBDatumGroupRecord*>(&source)) {
    csibVersion = group->csibVersion;
    for (int i = 0; i < group->members.GetCount(); ++i) members.Add(group->members[i]->MakeCopy());
  }
  return *this;
}

CKARTDBRecord* CKARTDBDatumGroupRecord::MakeCopy() const { return new CKARTDBDatumGroupRecord(*this); }

// Picks in three steps: the first visible, supported member flagged as preferred, then the first
// visible, supported one, then simply the first member. With A hidden but preferred, B plain and C
// preferred, the answer is C; without C it is B; with all hidden it is A. Null comes back only for
// an empty group.
CKARTDBDatumMethodRecord* CKARTDBDatumGroupRecord::ChooseMember(double version) const {
  CKARTDBDatumMethodRecord* first = nullptr;
  for (int i = 0; i < members.GetCount(); ++i) {
    auto* member = static_cast<CKARTDBDatumMethodRecord*>(members[i]);
    if (member->IsHidden() || !member->IsSupportedAtVersion(version)) continue;
    const auto* datum = dynamic_cast<const tDatumConversionRecord*>(member->record);
    if (datum && datum->isPreferredMethod) return member;
    if (!first) first = member;
  }
  if (first) return first;
  return members.GetCount() ? static_cast<CKARTDBDatumMethodRecord*>(members[0]) : nullptr;
}

// Members are compared by address, so null or a wrapper from outside the group clears the flag on
// all of them. The flag is written into the database records themselves, so other wrappers of the
// same records see the change.
void CKARTDBDatumGroupRecord::SetPreferredMember(const CKARTDBDatumMethodRecord* preferred) {
  for (int i = 0; i < members.GetCount(); ++i)
    if (auto* datum = dynamic_cast<tDatumConversionRecord*>(members[i]->record))
      datum->isPreferredMethod = members[i] == preferred ? 1 : 0;
}

// Compares addresses: a copy of a member is not a member.
bool CKARTDBDatumGroupRecord::IsMember(const CKARTDBRecord* wrapper) const {
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i] == wrapper) return true;
  return false;
}

CKARTDBDatumMethodRecord* CKARTDBDatumGroupRecord::FindMember(int32_t code) const {
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i]->kindCode == code) return static_cast<CKARTDBDatumMethodRecord*>(members[i]);
  return nullptr;
}

// `FindMember` with the same code would stop at a user record if it came first; this search passes
// over it to a system one.
CKARTDBDatumMethodRecord* CKARTDBDatumGroupRecord::FindSystemNoTransformation() const {
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i]->kindCode == CKARTDBDatumMethodRecord::kNoTransformation && members[i]->IsSystemRecord())
      return static_cast<CKARTDBDatumMethodRecord*>(members[i]);
  return nullptr;
}

// The expected size grows by one when the system no-transformation member is present: four members
// without it are complete, four including it are not. Only the number is compared, not which
// methods the members have.
bool CKARTDBDatumGroupRecord::IsComplete() const {
  return members.GetCount() == (FindSystemNoTransformation() ? 5 : 4);
}

// ---- datums for automation ---------------------------------------------------------------------

namespace {

// The field is a template argument, so each table entry gets a plain function of its own from this
// one body.
template <tWString CKARTDBDatumRecord::*field>
HRESULT FileNameOf(void* self, DispatchCall& call) {
  ResultText(call, CKARTDBDatumRecord::InResourceDirectory(static_cast<CKARTDBDatumRecord*>(self)->*field));
  return S_OK;
}

// Position gives the DISPID here too, so `GetMethod` is 3 and the file names are 4 to 7.
const DispatchMember kDatumMembers[] = {
    {.name = u"GetName", .result = VT_BSTR, .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultText(call, static_cast<CKARTDBDatumRecord*>(self)->name);
       return S_OK;
     }},
    {.name = u"GetKey", .result = VT_BSTR, .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultText(call, tWString(static_cast<CKARTDBDatumRecord*>(self)->key));
       return S_OK;
     }},
    {.name = u"GetMethod", .result = VT_I4, .call = [](void* self, DispatchCall& call) -> HRESULT {
       call.Result().vt = VT_I4;
       call.Result().lVal = static_cast<CKARTDBDatumRecord*>(self)->method;
       return S_OK;
     }},
    {.name = u"GetLatitudeGridFileName", .result = VT_BSTR, .call = FileNameOf<&CKARTDBDatumRecord::latitudeGridFileName>},
    {.name = u"GetLongitudeGridFileName", .result = VT_BSTR, .call = FileNameOf<&CKARTDBDatumRecord::longitudeGridFileName>},
    {.name = u"GetHeightGridFileName", .result = VT_BSTR, .call = FileNameOf<&CKARTDBDatumRecord::heightGridFileName>},
    {.name = u"GetParametersFileName", .result = VT_BSTR, .call = FileNameOf<&CKARTDBDatumRecord::parametersFileName>},
};
const DispatchTable kDatumTable{kDatumMembers};

}  // namespace

// Copies the values out once, so later edits of the record do not show in this object. A wrapper
// without a record leaves every field at its default.
CKARTDBDatumRecord::CKARTDBDatumRecord(const CKARTDBRecord& datumWrapper) {
  const tKartlibDatabaseRecord* datum = datumWrapper.record;
  if (!datum) return;
  name = datum->name;
  key = datum->GetKey();
  // Grid and regression datums also match through derived classes, while the two `typeid` tests
  // accept only the exact class. A record of a class derived from those two, or of another kind,
  // leaves `method` at its default.
  if (const auto* grid = dynamic_cast<const tDatumGridRecord*>(datum)) {
    method = 4;
    latitudeGridFileName = grid->latitudeGridFileName;
    longitudeGridFileName = grid->longitudeGridFileName;
    heightGridFileName = grid->heightGridFileName;
  } else if (const auto* regression = dynamic_cast<const tMultipleRegressionRecord*>(datum)) {
    method = 2;
    parametersFileName = regression->parametersFileName;
  } else if (typeid(*datum) == typeid(tSevenParameterRecord)) {
    method = 3;
  } else if (typeid(*datum) == typeid(tMolodenskyRecord)) {
    method = 1;
  }
}

const DispatchTable& CKARTDBDatumRecord::DispatchTableFor() const { return kDatumTable; }

tWString CKARTDBDatumRecord::InResourceDirectory(const tWString& fileName) {
  // Without this test a datum that has no such file would report the directory itself with a
  // trailing backslash.
  if (fileName.IsEmpty()) return tWString();
  const CString directory = GetAppManager().GetResourceDirectory();
  return tWString(directory.GetString(), static_cast<uint32_t>(directory.GetLength())) + tWString(u"\\") + fileName;
}

// ---- geoids ------------------------------------------------------------------------------------

namespace {

const DispatchMember kGeoidMembers[] = {
    {.name = u"GetName", .result = VT_BSTR, .call = GetNameOf<CKARTDBGeoidRecord>},
    {.name = u"GetKey", .result = VT_BSTR, .call = GetKeyOf},
    {.name = u"GetGridFileName", .result = VT_BSTR, .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultText(call, static_cast<CKARTDBGeoidRecord*>(self)->GetGridFileName());
       return S_OK;
     }},
};
const DispatchTable kGeoidTable{kGeoidMembers};

}  // namespace

// The kind comes from the record's class. A null geoid fails all three casts, so `kindCode` and
// `editPage` stay as they were initialised; the "no geoid" record sets a kind but no edit page.
CKARTDBGeoidRecord::CKARTDBGeoidRecord(tKartlibDatabaseRecord* geoid, bool ownsRecord_)
    : CKARTDBRecord(geoid, 0, ownsRecord_) {
  if (dynamic_cast<const tGeoidGridRecord*>(geoid)) {
    kindCode = kGridGeoid;
    editPage = EditPage::kGrid;
  } else if (dynamic_cast<const tSiteCalibrationGeoidRecord*>(geoid)) {
    kindCode = kSiteCalibratedGeoid;
    editPage = EditPage::kSiteCalibrated;
  } else if (dynamic_cast<const tNoGeoidConversionRecord*>(geoid)) {
    kindCode = kNoGeoid;
  }
}

const DispatchTable& CKARTDBGeoidRecord::DispatchTableFor() const { return kGeoidTable; }

int CKARTDBGeoidRecord::EditProperties(bool readOnly, HWND__* parent) {
  RecordEditor* editor = GetRecordEditor();
  return editor ? editor->EditGeoid(parent, *this, readOnly) : kIdCancel;
}

CKARTDBRecord& CKARTDBGeoidRecord::CopyAsUserRecord(const CKARTDBRecord& source) {
  CKARTDBRecord::CopyAsUserRecord(source);
  // A source that is not a geoid wrapper has no page to give, so this step then leaves `editPage`
  // alone.
  if (const auto* geoid = dynamic_cast<const CKARTDBGeoidRecord*>(&source); geoid && geoid != this)
    editPage = geoid->editPage;
  return *this;
}

// Empty for a geoid that is not grid based, as well as for a grid geoid whose record names no
// file.
tWString CKARTDBGeoidRecord::GetGridFileName() const {
  const auto* grid = dynamic_cast<const tGeoidGridRecord*>(record);
  return grid ? CKARTDBDatumRecord::InResourceDirectory(grid->gridFileName) : tWString();
}
