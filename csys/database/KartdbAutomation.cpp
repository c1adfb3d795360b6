/*
 * Puts a document of the coordinate-system database behind IDispatch. The member table unpacks the
 * arguments of a call and forwards them to CKARTDBDoc or to a method of the automation class;
 * members with a VT_ERROR result answer with an SCODE inside the result. Name lists and dispatch
 * pointers come from the document's wrapper lists, and some depend on its csibVersion, so earlier
 * load and version calls shape what they answer. Editing is handed to a separate editor object
 * found through the registry. A class factory makes a new document per request.
 */
#include "csys/database/KartdbAutomation.h"

#include <new>
#include <span>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/ComText.h"
#include "csys/database/FileChecks.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RecordExporter.h"
#include "csys/database/SelectionWizard.h"
#include "csys/geodetic/base/WStringArray.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/core/Ansi.h"
#include "platform/ui/WinUser.h"
#include "platform/core/Sync.h"
#include "platform/core/WinErrors.h"
#include "platform/core/settings/Registry.h"

using marvek::com::DispatchCall;
using marvek::com::DispatchException;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;

namespace {

// Nothing checks this cast: the pointer passed to a member must be that of the
// CKARTDBDocAutomation itself, not of one of its bases.
CKARTDBDocAutomation* Self(void* object) { return static_cast<CKARTDBDocAutomation*>(object); }
CKARTDBDoc& Doc(void* object) { return Self(object)->Document(); }

// A BSTR argument as a C string (null stays null).
const char16_t* Text(BSTR text) { return text; }

// A null BSTR is a valid empty string in COM, so it becomes an empty tWString. The length comes
// from the BSTR and not from a search for the terminator.
tWString Wide(BSTR text) { return tWString(text ? text : u"", text ? SysStringLen(text) : 0); }

// Window handles cross automation as 32-bit values. Going through intptr_t extends the sign, which
// is how a handle is widened on 64-bit Windows.
HWND__* WindowOf(LONG handle) { return reinterpret_cast<HWND__*>(static_cast<intptr_t>(handle)); }

// The call itself succeeds and the failure travels as the returned value, so a script can read the
// code without an exception being raised.
HRESULT Scode(DispatchCall& call, HRESULT hr) {
  call.Result().vt = VT_ERROR;
  call.Result().scode = hr;
  return S_OK;
}

// Flags of the selection methods: bit 11 clear, both unit codes at most 12.
bool SelectionFlagsValid(int32_t flags) {
  // Unsigned, so the shift brings in no sign bits. 0xC1000000 is negative as an int32_t but gives
  // unit codes 12 and 1 and passes; 0xD1000000 gives 13 and is refused.
  const uint32_t bits = static_cast<uint32_t>(flags);
  return !(bits & 0x800) && (bits >> 28) <= 12 && ((bits >> 24) & 0xF) <= 12;
}

// The names of the visible records of a list, hidden ones always left out.
HRESULT NameList(CKARTDBDoc& doc, const std::vector<CKARTDBRecord*>& records, DispatchCall& call) {
  // No zero-length array is made, so a caller has to look at the variant type before it takes the
  // array.
  if (records.empty()) return S_OK;  // VT_EMPTY
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(records.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(records.size()); ++i) {
    const tWString name = records[static_cast<std::size_t>(i)]->record
                              ? records[static_cast<std::size_t>(i)]->record->name
                              : records[static_cast<std::size_t>(i)]->GetDisplayName();
    BSTR text = record_com::MakeBstr(name);
    // SafeArrayPutElement stores its own copy of a BSTR, so the local one must be freed on each
    // round.
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  (void)doc;
  // From here the result variant owns the array, and whoever clears the variant destroys it.
  call.Result().vt = VT_ARRAY | VT_BSTR;
  call.Result().parray = array;
  return S_OK;
}

// The pointers handed back carry no reference. They are good only while the document keeps the
// wrappers, so use them within the call and do not store them.
std::vector<CKARTDBRecord*> Visible(CKARTDBDoc& doc, const CKARTDBRecordArray& source) {
  CKARTDBRecordArray out(false);
  doc.CollectRecords(source, out, true);
  std::vector<CKARTDBRecord*> records;
  for (int i = 0; i < out.GetCount(); ++i) records.push_back(out[i]);
  // `out` does not own: the references CollectRecords took go back.
  for (CKARTDBRecord* r : records) r->Release();
  return records;
}

// Walks the list as it stands, without the filter of Visible. The match is exact, the first of
// several equal names wins, and a null name is compared as an empty one.
CKARTDBRecord* FirstNamed(const CKARTDBRecordArray& list, BSTR name) {
  const tWString wanted = Wide(name);
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i]->GetDisplayName() == wanted) return list[i];
  return nullptr;
}

// Takes over one reference to the object, which the result variant then owns. Null is allowed and
// is how the members say "not found": a VT_DISPATCH without an object, not an error.
HRESULT GiveDispatch(DispatchCall& call, IDispatch* object) {
  call.Result().vt = VT_DISPATCH;
  call.Result().pdispVal = object;
  return S_OK;
}

// The downcast relies on datumGroupWrappers holding datum groups and nothing else; a null from the
// search stays null.
CKARTDBDatumGroupRecord* DatumGroupNamed(CKARTDBDoc& doc, BSTR name) {
  return static_cast<CKARTDBDatumGroupRecord*>(FirstNamed(doc.datumGroupWrappers, name));
}

// The order matters: kEditorTable takes the first 16 entries by count, so a member inserted among
// them would push GetIDispatchForGeoid out of the editor's own part. Add new members at the end.
const DispatchMember kDocumentMembers[] = {
    {.name = u"ResourceDirectory", .kinds = DISPATCH_PROPERTYGET, .result = VT_BSTR,
     .call = [](void*, DispatchCall& call) -> HRESULT {
       const CString directory = GetAppManager().GetResourceDirectory();
       call.Result().vt = VT_BSTR;
       call.Result().bstrVal = SysAllocStringLen(directory.GetString(), static_cast<UINT>(directory.GetLength()));
       return S_OK;
     }},
    {.name = u"EditFile", .result = VT_ERROR, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       return Scode(call, Self(self)->EditFile(Text(call.Bstr(0))));
     }},
    {.name = u"EditFileAndWait", .result = VT_ERROR, .parameters = {VT_BSTR, VT_BSTR, VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       return Scode(call, Self(self)->EditFileAndWait(Text(call.Bstr(0)), Text(call.Bstr(1)), Text(call.Bstr(2))));
     }},
    {.name = u"LoadFile", .result = VT_ERROR, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       if (!call.Bstr(0)) return Scode(call, E_INVALIDARG);
       CKARTDBDoc& doc = Doc(self);
       // Both are set before OpenIfChanged runs, so it meets open mode 0 and a document not marked
       // as modified.
       doc.openMode = 0;
       doc.SetModifiedFlag(false);
       return Scode(call, doc.OpenIfChanged(CString(call.Bstr(0))));
     }},
    {.name = u"SelectLoadGeodeticSystem", .result = VT_ERROR,
     .parameters = {VT_BSTR, VT_BSTR, VT_I4, VT_BSTR, VT_I4, VT_I4, VT_BYREF | VT_VARIANT},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       VARIANT* csib = call.Variant(6);
       // Releases what the caller's variant held and leaves it VT_EMPTY, so after a failure no old
       // system is mistaken for the answer.
       VariantClear(csib);
       return Scode(call, Doc(self).SelectAndBuildSystem(Text(call.Bstr(0)), Text(call.Bstr(1)),
                                                         WindowOf(call.Long(2)), Text(call.Bstr(3)), nullptr, 0,
                                                         call.Long(4), static_cast<uint32_t>(call.Long(5)), csib));
     }},
    {.name = u"SelectGeodeticSystem", .result = VT_ERROR,
     .parameters = {VT_BSTR, VT_BSTR, VT_I4, VT_BSTR, VT_I4, VT_I4, VT_BYREF | VT_BSTR, VT_BYREF | VT_I4},
     .optional = 1,
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBDoc& doc = Doc(self);
       BSTR* key = call.BstrRef(6);
       LONG* flagsOut = call.IsMissing(7) ? nullptr : call.LongRef(7);
       // Emptied ahead of the argument tests, so each early return below leaves a null key and not
       // the caller's old string.
       if (key) {
         SysFreeString(*key);
         *key = nullptr;
       }
       const int32_t flags = call.Long(4);
       HWND__* window = WindowOf(call.Long(2));
       if (!call.Bstr(0) || !IsWindow(window) || !key) return Scode(call, E_INVALIDARG);
       // Nonzero flags need somewhere to put the answering flags. With flags 0 the last argument
       // may be left out.
       if (flags != 0 && (!flagsOut || !SelectionFlagsValid(flags))) return Scode(call, E_INVALIDARG);
       // The units argument is looked at only when this bit is set, and is applied before the file
       // is opened and the wizard runs.
       if (flags & 0x80) {
         const HRESULT hr = GetAppManager().ApplyUnitsArgument(static_cast<uint32_t>(call.Long(5)));
         if (FAILED(hr)) return Scode(call, hr);
       }
       doc.SetSelectionHint(Text(call.Bstr(1)));
       HRESULT hr = doc.OpenIfChanged(CString(call.Bstr(0)));
       if (FAILED(hr)) return Scode(call, hr);
       SelectionWizard* wizard = GetSelectionWizard();
       SystemChoice choice;
       // A cancelled or unavailable wizard also answers S_OK. The caller tells it from a choice by
       // the key, which is still null; the flags argument is not written.
       if (!wizard || wizard->Run(doc, Text(call.Bstr(3)), nullptr, 0, flags, GetAncestor(window, GA_ROOTOWNER),
                                  choice) != SelectionWizard::kFinished)
         return Scode(call, S_OK);
       const tString chosen = choice.GetSystemKey();
       // System keys are narrow strings inside the program and BSTRs outside; CreateCSEFile
       // narrows them again on the way back.
       const std::u16string wide = marvek::AnsiToUtf16(std::string_view(chosen.GetString(), chosen.GetLength()));
       *key = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
       if (flagsOut) {
         // Packs the choice in the bit places SelectionFlagsValid reads. Horizontal unit 2,
         // vertical unit 1 and orientation 3 with both request bits set give 0x20000000 +
         // 0x01000000 + 0x00C00000 + 3 = 0x21C00003. A part that was not requested stays 0.
         uint32_t out = 0;
         const uint32_t bits = static_cast<uint32_t>(flags);
         if (bits & 0x8)
           out |= 1u | (static_cast<uint32_t>(choice.grid.GetHorizontalUnits()) << 28) |
                  ((static_cast<uint32_t>(choice.grid.GetVerticalUnits()) & 0xF) << 24);
         if (bits & 0x2) out |= 2u | ((static_cast<uint32_t>(choice.grid.GetOrientationCode()) & 3) << 22);
         *flagsOut = static_cast<LONG>(out);
       }
       return Scode(call, S_OK);
     }},
    {.name = u"LoadGeodeticSystem", .result = VT_ERROR, .parameters = {VT_BSTR, VT_BSTR, VT_I4, VT_BYREF | VT_VARIANT},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       VARIANT* csib = call.Variant(3);
       VariantClear(csib);
       return Scode(call, Doc(self).LoadGeodeticSystem(Text(call.Bstr(0)), Text(call.Bstr(1)), call.Long(2), csib));
     }},
    {.name = u"CreateRecord", .result = VT_ERROR,
     .parameters = {VT_BSTR, VT_VARIANT, VT_I4, VT_BOOL, VT_BYREF | VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       BSTR* key = call.BstrRef(4);
       if (!key) return Scode(call, E_INVALIDARG);
       // SysFreeString accepts null, so a caller may pass an empty variable or one still holding
       // an earlier key.
       SysFreeString(*key);
       *key = nullptr;
       return Scode(call, Doc(self).CreateRecord(Text(call.Bstr(0)), *call.Variant(1), call.Long(2),
                                                 call.Bool(3) != VARIANT_FALSE, key));
     }},
    {.name = u"GetSiteNames", .result = VT_VARIANT, .call = [](void* self, DispatchCall& call) -> HRESULT {
       return NameList(Doc(self), Visible(Doc(self), Doc(self).siteWrappers), call);
     }},
    {.name = u"GetZoneGroupNames", .result = VT_VARIANT, .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBDoc& doc = Doc(self);
       // The groups get the document's version first; the names are then collected in a second
       // pass, after that change.
       for (CKARTDBRecord* group : Visible(doc, doc.zoneGroupWrappers))
         static_cast<CKARTDBZoneGroupRecord*>(group)->SetCSIBVersion(doc.csibVersion);
       return NameList(doc, Visible(doc, doc.zoneGroupWrappers), call);
     }},
    {.name = u"GetDatumNames", .result = VT_VARIANT, .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBDoc& doc = Doc(self);
       // Does not own: the members still belong to their groups.
       CKARTDBRecordArray members(false);
       // A group adds at most one member, the one it chooses for the current version, and none
       // when it has no choice. The members then pass through Visible themselves, so a hidden one
       // is dropped although its group is shown.
       for (CKARTDBRecord* group : Visible(doc, doc.datumGroupWrappers))
         if (CKARTDBRecord* member = static_cast<CKARTDBDatumGroupRecord*>(group)->ChooseMember(doc.csibVersion))
           members.Add(member);
       return NameList(doc, Visible(doc, members), call);
     }},
    {.name = u"GetGeoidNames", .result = VT_VARIANT, .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBDoc& doc = Doc(self);
       std::vector<CKARTDBRecord*> usable;
       const CString directory = GetAppManager().GetResourceDirectory();
       for (CKARTDBRecord* geoid : Visible(doc, doc.geoidWrappers)) {
         // Geoids of this kind are listed only if their grid file is in the resource directory;
         // the other kinds pass without a look at the disk.
         if (geoid->kindCode == 0x20000001) {
           const auto* grid = dynamic_cast<const tGeoidGridRecord*>(geoid->record);
           tWString file(directory.GetString(), static_cast<uint32_t>(directory.GetLength()));
           file += tWString(u"\\");
           if (grid) file += grid->gridFileName;
           // An empty grid file name leaves a path ending in "\", which FileExistsAsPlainFile
           // refuses, so such a geoid is dropped as well.
           if (!grid || !FileExistsAsPlainFile(file)) continue;
         }
         usable.push_back(geoid);
       }
       return NameList(doc, usable, call);
     }},
    {.name = u"GetIDispatchForSite", .result = VT_DISPATCH, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBRecord* found = FirstNamed(Doc(self).siteWrappers, call.Bstr(0));
       // The document keeps its wrapper, so true asks for a further reference for the caller. The
       // datum members pass false, because there the wrapper is new.
       return GiveDispatch(call, found ? found->GetIDispatch(true) : nullptr);
     }},
    {.name = u"GetIDispatchForZoneGroup", .result = VT_DISPATCH, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBRecord* found = FirstNamed(Doc(self).zoneGroupWrappers, call.Bstr(0));
       return GiveDispatch(call, found ? found->GetIDispatch(true) : nullptr);
     }},
    {.name = u"GetIDispatchForDatum", .result = VT_DISPATCH, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBDoc& doc = Doc(self);
       CKARTDBDatumGroupRecord* group = DatumGroupNamed(doc, call.Bstr(0));
       CKARTDBRecord* member = group ? group->ChooseMember(doc.csibVersion) : nullptr;
       // The new wrapper's first reference is the caller's.
       return GiveDispatch(call, member ? (new CKARTDBDatumRecord(*member))->GetIDispatch(false) : nullptr);
     }},
    {.name = u"GetIDispatchForGeoid", .result = VT_DISPATCH, .parameters = {VT_BSTR},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBRecord* found = FirstNamed(Doc(self).geoidWrappers, call.Bstr(0));
       return GiveDispatch(call, found ? found->GetIDispatch(true) : nullptr);
     }},
    {.name = u"CreateCSEFile", .result = VT_ERROR, .parameters = {VT_BSTR, VT_VARIANT},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       const HRESULT hr = Self(self)->CreateCSEFile(Text(call.Bstr(0)), *call.Variant(1));
       // Unlike the other VT_ERROR members, this one raises its failures, so the caller's Invoke
       // fails. Codes that are not FAILED still come back as the result.
       if (FAILED(hr)) throw DispatchException{hr};
       return Scode(call, hr);
     }},
    {.name = u"SelectLoadGeodeticSystemEx", .result = VT_ERROR,
     .parameters = {VT_BSTR, VT_BSTR, VT_I4, VT_VARIANT, VT_I4, VT_I4, VT_BYREF | VT_VARIANT},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       VARIANT* csib = call.Variant(6);
       VariantClear(csib);
       const VARIANT& initial = *call.Variant(3);
       std::vector<uint8_t> bytes;
       // Empty and null both mean no initial system. Otherwise only an array of bytes is taken,
       // and another type is refused before the document is touched.
       if (initial.vt != VT_EMPTY && initial.vt != VT_NULL) {
         if (initial.vt != static_cast<VARTYPE>(VT_ARRAY | VT_UI1)) return Scode(call, E_INVALIDARG);
         const HRESULT hr = record_com::ReadByteArray(initial, bytes);
         if (FAILED(hr)) return Scode(call, hr);
       }
       return Scode(call, Doc(self).SelectAndBuildSystem(Text(call.Bstr(0)), Text(call.Bstr(1)),
                                                         WindowOf(call.Long(2)), nullptr,
                                                         bytes.empty() ? nullptr : bytes.data(),
                                                         static_cast<uint32_t>(bytes.size()), call.Long(4),
                                                         static_cast<uint32_t>(call.Long(5)), csib));
     }},
    {.name = u"GetIDispatchForDatumType", .result = VT_DISPATCH, .parameters = {VT_BSTR, VT_I4},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       CKARTDBDoc& doc = Doc(self);
       CKARTDBDatumGroupRecord* group = DatumGroupNamed(doc, call.Bstr(0));
       // Kind for a number outside 1 to 4: 2 asks for kSevenParameter, 9 for kNoTransformation.
       int32_t kind = CKARTDBDatumMethodRecord::kNoTransformation;
       switch (call.Long(1)) {
         case 1: kind = CKARTDBDatumMethodRecord::kMolodensky; break;
         case 2: kind = CKARTDBDatumMethodRecord::kSevenParameter; break;
         case 3: kind = CKARTDBDatumMethodRecord::kMultipleRegression; break;
         case 4: kind = CKARTDBDatumMethodRecord::kDatumGrid; break;
         default: break;
       }
       CKARTDBRecord* member = group ? group->FindMember(kind) : nullptr;
       // A member that exists but is not supported at the document's version is answered like a
       // missing one.
       if (!member || !member->IsSupportedAtVersion(doc.csibVersion)) return GiveDispatch(call, nullptr);
       return GiveDispatch(call, (new CKARTDBDatumRecord(*member))->GetIDispatch(false));
     }},
    {.name = u"SetCSIBVersion", .result = VT_ERROR, .parameters = {VT_R8},
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       return Scode(call, Self(self)->SetCSIBVersion(call.Double(0)));
     }},
};

const DispatchTable kDocumentTable{kDocumentMembers, nullptr, CKARTDBDocAutomation::kTextReadOnlyProperty};

// The editor's: "ResourceDirectory" to "GetIDispatchForGeoid" of its own, the rest inherited.
const DispatchTable kEditorTable{std::span<const DispatchMember>(kDocumentMembers, 16), &kDocumentTable,
                                 CKARTDBDocAutomation::kTextReadOnlyProperty};

// Makes a new document per request.
class DocumentFactory : public IClassFactory {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Aggregation would need an inner IUnknown separate from the outer object's, which the
    // document does not have.
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* document = new (std::nothrow) CKARTDBDocAutomation;
    if (!document) return E_OUTOFMEMORY;
    const HRESULT hr = document->QueryInterface(riid, object);
    document->Release();  // the caller's reference, or none: then the document goes
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    // fetch_sub answers the count before the subtraction: from 1 it answers 1 and leaves 0, a
    // success; from 0 it answers 0, and the step is taken back.
    if (lock) {
      ++marvek::com::ThisModuleCounts().locks;
    } else if (marvek::com::ThisModuleCounts().locks.fetch_sub(1) <= 0) {
      ++marvek::com::ThisModuleCounts().locks;  // more unlocks than locks: the count stays at zero
      return E_UNEXPECTED;
    }
    return S_OK;
  }
};

}  // namespace

// Every document counts among the live objects of the module it was made in, so that a server
// library holding one is not unloaded.
CKARTDBDocAutomation::CKARTDBDocAutomation() : document_(std::make_unique<CKARTDBDoc>()) {
  ++marvek::com::ThisModuleCounts().objects;
}
CKARTDBDocAutomation::CKARTDBDocAutomation(std::unique_ptr<CKARTDBDoc> document) : document_(std::move(document)) {
  // Both constructors count because the one destructor subtracts for either; a new constructor has
  // to do the same.
  ++marvek::com::ThisModuleCounts().objects;
}
CKARTDBDocAutomation::~CKARTDBDocAutomation() { --marvek::com::ThisModuleCounts().objects; }

HRESULT CKARTDBDocAutomation::GetClassObject(REFIID riid, void** object) {
  return marvek::com::CreateComObject<DocumentFactory>(nullptr, riid, object);
}

void CKARTDBDocAutomation::RegisterDocumentClass() { marvek::com::RegisterLinkedClass(kClsid, kProgId, GetClassObject); }

void CKARTDBDocAutomation::RevokeDocumentClass() { marvek::com::UnregisterLinkedClass(kClsid); }

const DispatchTable& CKARTDBDocAutomation::EditorDispatchTable() { return kEditorTable; }

HRESULT CKARTDBDocAutomation::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is answered with the IDispatch pointer. COM compares objects by their IUnknown
  // pointer, so it has to be the same one on each query.
  if (riid == IUnknown::iid || riid == IDispatch::iid || riid == kDispatchIid) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CKARTDBDocAutomation::Release() {
  // Kept in a local because references_ is gone once the object has deleted itself.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

const DispatchTable& CKARTDBDocAutomation::DispatchTableFor() const { return kDocumentTable; }

HRESULT CKARTDBDocAutomation::GetEditorProgID(std::u16string& progId) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kEditorProgIdKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return static_cast<HRESULT>(GetLastError() | 0x10000000u);
  DWORD type = 0, size = 0;
  // The first query asks for the size alone, in bytes. A value "AB" with its terminator is 6
  // bytes: the buffer gets 6 / 2 + 1 = 4 characters, and the resize to 6 / 2 - 1 = 2 drops the
  // terminator.
  LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
  std::u16string text(size / 2 + 1, u'\0');
  if (status == ERROR_SUCCESS)
    status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  // Closed before the status is looked at, so the key is released on failure too.
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || size < 2) return static_cast<HRESULT>(GetLastError() | 0x10000000u);
  text.resize(size / 2 - 1);
  progId = text;
  return S_OK;
}

namespace {

// The editor's automation object; its creation failure as the result.
HRESULT CreateEditor(marvek::com::ComPtr<IDispatch>& editor) {
  std::u16string progId;
  HRESULT hr = CKARTDBDocAutomation::GetEditorProgID(progId);
  // GetEditorProgID marks its failures with bit 28 and leaves the sign bit clear. FAILED alone
  // would take 0x10000002 for a success, hence the second test.
  if (FAILED(hr) || (hr & 0x10000000)) return hr == S_OK ? S_OK : hr;
  CLSID clsid{};
  if (FAILED(hr = CLSIDFromProgID(progId.c_str(), &clsid))) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::iid, editor.PutVoid());
}

// A call to the editor that failed ends the caller's call as DISP_E_EXCEPTION carrying the
// failure (the editor's own SCODE when it raised one), with the editor's description.
[[noreturn]] void EditorCallFailed(HRESULT hr, EXCEPINFO& exception) {
  // DISP_E_EXCEPTION only says that the editor raised something; its scode says what. If the
  // editor left that at 0, the general code is passed on.
  DispatchException failure{hr == DISP_E_EXCEPTION && exception.scode ? exception.scode : hr};
  if (exception.bstrDescription) failure.description = exception.bstrDescription;
  if (exception.bstrSource) failure.source = exception.bstrSource;
  // Invoke leaves the strings of an EXCEPINFO to its caller. They go after their text was taken
  // and before the throw, since nothing after it runs.
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  throw failure;
}

}  // namespace

HRESULT CKARTDBDocAutomation::EditFile(const char16_t* file) {
  marvek::com::ComPtr<IDispatch> editor;
  HRESULT hr = CreateEditor(editor);
  // Compared with S_OK and not tested with FAILED, because a missing registry entry comes back as
  // a positive code. The editor pointer is set only on S_OK.
  if (hr != S_OK) return hr;
  marvek::com::Variant argument(std::u16string_view(file ? file : u""));
  marvek::com::Variant answer;
  EXCEPINFO exception{};
  hr = marvek::com::InvokeByDispid(editor.Get(), 2, DISPATCH_METHOD, std::span<VARIANT>(static_cast<VARIANT*>(&argument), 1), &answer,
                                   &exception);
  if (FAILED(hr)) EditorCallFailed(hr, exception);
  return S_OK;  // the editor's answer is its own business
}

HRESULT CKARTDBDocAutomation::EditFileAndWait(const char16_t* file, const char16_t* mutexName,
                                              const char16_t* callerName) {
  marvek::com::ComPtr<IDispatch> editor;
  HRESULT hr = CreateEditor(editor);
  if (hr != S_OK) return hr;
  VARIANT arguments[3];
  const char16_t* texts[3] = {file, mutexName, callerName};
  for (int i = 0; i < 3; ++i) {
    VariantInit(&arguments[i]);
    arguments[i].vt = VT_BSTR;
    // A null argument is sent as an empty string, so the editor always receives three BSTRs.
    arguments[i].bstrVal = SysAllocString(texts[i] ? texts[i] : u"");
  }
  marvek::com::Variant answer;
  EXCEPINFO exception{};
  hr = marvek::com::InvokeByDispid(editor.Get(), 3, DISPATCH_METHOD, std::span<VARIANT>(arguments, 3), &answer,
                                   &exception);
  // Cleared before the failure test, because EditorCallFailed throws and the three strings would
  // otherwise be lost.
  for (VARIANT& argument : arguments) VariantClear(&argument);
  if (FAILED(hr)) EditorCallFailed(hr, exception);
  // The editor may answer with an SCODE or a plain long; another type counts as success. A
  // negative answer ends the call without waiting.
  const HRESULT result = answer.vt == VT_ERROR ? answer.scode : (answer.vt == VT_I4 ? answer.lVal : S_OK);
  if (result < 0) return result;
  // The editor has the file (or refused without an error): wait until the mutex is free.
  HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, mutexName ? mutexName : u"");
  // No mutex of that name: answers -1, which a caller sees as FAILED.
  if (!mutex) return static_cast<HRESULT>(0xFFFFFFFF);
  // Blocks the calling thread without a time limit, until the holder releases the mutex or ends.
  const DWORD wait = WaitForSingleObject(mutex, INFINITE);
  // An abandoned mutex also passes into this thread's ownership, so it has to be released in both
  // cases.
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0) ReleaseMutex(mutex);
  CloseHandle(mutex);
  // The wait code is the answer: 0 for a normal release is S_OK, 0x80 for an abandoned mutex is
  // positive and so not FAILED, and a failed wait is 0xFFFFFFFF, or -1.
  return static_cast<HRESULT>(wait);
}

HRESULT CKARTDBDocAutomation::CreateCSEFile(const char16_t* file, const VARIANT& keys) {
  if (!file || keys.vt != static_cast<VARTYPE>(VT_ARRAY | VT_BSTR) || !keys.parray) return E_INVALIDARG;
  CKARTDBDoc& doc = *document_;
  tKartlibDatabase* database = doc.GetDatabase();
  if (!database) return kNothingLoaded;
  // Start values for an empty loop: if the bounds cannot be read, no key is taken and the count
  // test below answers E_INVALIDARG.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(keys.parray, 1, &lower);
  SafeArrayGetUBound(keys.parray, 1, &upper);
  // Only borrows the records; they stay the property of the database.
  tValueDynamicArray records;
  // Both bounds are inclusive and the lower one need not be 0, as arrays from scripts may start at
  // 1.
  for (LONG i = lower; i <= upper; ++i) {
    BSTR key = nullptr;
    if (FAILED(SafeArrayGetElement(keys.parray, &i, &key))) continue;
    std::string narrow;
    // Keeps the low byte of each character, so a key is carried over unchanged up to U+00FF.
    for (UINT c = 0; key && c < SysStringLen(key); ++c) narrow.push_back(static_cast<char>(key[c] & 0xFF));
    SysFreeString(key);
    tKartlibDatabaseRecord *main = nullptr, *datum = nullptr, *geoid = nullptr;
    uint8_t separation[8] = {};
    // One key that cannot be resolved ends the whole call, before an exporter has been made. The
    // separation bytes are taken because the parser gives them; the export does not use them.
    if (!database->ParseSystemKey(tString(narrow.data(), static_cast<uint32_t>(narrow.size())), main, datum, geoid,
                                  separation))
      return CKARTDBDoc::kNoRecord;
    // The shared no-geoid record is left out by address. AddUnique keeps a datum or geoid named by
    // several keys from being exported twice.
    for (tKartlibDatabaseRecord* r : {main, datum, geoid})
      if (r && r != NoGeoidRecord()) RecordExporter::AddUnique(records, 0, r);
  }
  if (records.GetCount() == 0) return E_INVALIDARG;
  RecordExporter exporter{tWString(file)};
  tWStringArray support;
  if (!exporter.ExportRecords(records, support, database->GetUpgradeLevel(), true)) return CKARTDBDoc::kCannotWrite;
  return S_OK;
}

HRESULT CKARTDBDocAutomation::SetCSIBVersion(double version) {
  CKARTDBDoc& doc = *document_;
  // Exactly -1 means "ask the component": it is told -1 and then asked which version it settled
  // on. If a step fails, the document keeps its earlier version.
  if (version != -1.0) {
    doc.csibVersion = version;
  } else {
    marvek::com::ComPtr<marvek::csdb::ICsib> csib;
    double read = 0.0;
    HRESULT hr = CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSIB", marvek::csdb::ICsib::iid,
                                       csib.PutVoid());
    if (FAILED(hr) || FAILED(hr = csib->put_Version(-1.0)) || FAILED(hr = csib->get_Version(&read))) return hr;
    doc.csibVersion = read;
  }
  // Upper limit for either source: 12 becomes 10.3, while 9.5 stays as it is.
  if (doc.csibVersion > 10.3) doc.csibVersion = 10.3;
  return S_OK;
}
