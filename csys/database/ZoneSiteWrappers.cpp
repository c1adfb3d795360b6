/*
 * Wraps the database's zone and site records for the editor and for automation scripts, and builds
 * temporary sites that carry a record of their own. A script call arrives through a dispatch
 * table, whose entry casts the wrapper, calls one getter and writes the answer into the call's
 * result. On construction a wrapper derives a kind code from the exact class of its record; later
 * casts rely on that code, so record and code must change together. Geoid and constant separation
 * exclude each other, and a separation of 1e308 stands for none. After a load or a swap of
 * records, RemapReferences and ReplaceReference repoint the links between records.
 */
#include "csys/database/ZoneSiteWrappers.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <typeinfo>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/ComText.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/FileChecks.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

using marvek::com::DispatchCall;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;
using namespace record_com;

namespace {

constexpr unsigned kConstantSeparationText = 150;
constexpr unsigned kNoGeoidText = 240;

tWString FromCString(const CString& text) {
  return tWString(text.GetString(), static_cast<uint32_t>(text.GetLength()));
}

// Gives an empty string when the resource cannot be loaded, so callers need no error path of their
// own.
CString Text(unsigned id) {
  CString text;
  if (!text.LoadString(id)) return CString();
  return text;
}

tWString ResourcePath(const tWString& fileName) {
  return FromCString(GetAppManager().GetResourceDirectory()) + tWString(u"\\") + fileName;
}

// Writes the variant's type and value without clearing what it held before, so call it once per
// dispatch on a fresh result. By COM's rules, whoever receives the result frees the BSTR.
void ResultText(DispatchCall& call, const tWString& text) {
  call.Result().vt = VT_BSTR;
  call.Result().bstrVal = MakeBstr(text);
}

void ResultLong(DispatchCall& call, int32_t value) {
  call.Result().vt = VT_I4;
  call.Result().lVal = value;
}

// Serves both the zone and the site table. This entry casts self to the base wrapper while others
// cast it to the derived one; both work because the base is the first and only base class. Putting
// another base in front would break these casts. A wrapper without a record answers an empty name.
HRESULT NameOf(void* self, DispatchCall& call) {
  auto* wrapper = static_cast<CKARTDBRecord*>(self);
  ResultText(call, wrapper->record ? wrapper->record->name : tWString());
  return S_OK;
}

// GetRecordKey is virtual, so a temporary site, which shares the site table, answers its text line
// here instead of a database key.
HRESULT KeyOf(void* self, DispatchCall& call) {
  ResultText(call, tWString(static_cast<CKARTDBRecord*>(self)->GetRecordKey()));
  return S_OK;
}

// The optional BOOL* of "GetGeoidName".
int32_t* FileFoundArgument(DispatchCall& call) {
  // The count is tested before IsMissing and LongRef, so argument 0 is touched only when the
  // script passed one. Null tells GeoidDescription to skip the file check.
  return call.Count() == 0 || call.IsMissing(0) ? nullptr : reinterpret_cast<int32_t*>(call.LongRef(0));
}

// The zone kinds in the order the wrapper tells them apart, with their kind codes and pages.
struct ZoneWrapperKind {
  const std::type_info& type;
  const char* page;
};
const ZoneWrapperKind kZoneWrapperKinds[] = {
    {typeid(tLatLongZoneRecord), "CEditLatLongZone"},
    {typeid(tAlbersZoneRecord), "CEditAlbers"},
    {typeid(tCassiniZoneRecord), "CEditCassini"},
    {typeid(tKrovakZoneRecord), "CEditKrovak"},
    {typeid(tLambertOneParallelZoneRecord), "CEditLambert1Parallel"},
    {typeid(tLambertTwoParallelZoneRecord), "CEditLambert2Parallel"},
    {typeid(tMercatorZoneRecord), "CEditMercator"},
    {typeid(tNZMapGridZoneRecord), "CEditNZMapGrid"},
    {typeid(tObliqueConformalCylindricalZoneRecord), "CEditObliqueConformalCylindrical"},
    {typeid(tObliqueMercatorAngleZoneRecord), "CEditObliqueMercatorAngle"},
    {typeid(tObliqueMercatorTwoPointsZoneRecord), "CEditObliqueMercatorTwoPoints"},
    {typeid(tObliqueStereographicZoneRecord), "CEditObliqueStereographic"},
    {typeid(tPlaneZoneRecord), "CEditPlaneZone"},
    {typeid(tPolarStereographicZoneRecord), "CEditPolarStereographic"},
    {typeid(tRDStereographicZoneRecord), "CEditRDStereographic"},
    {typeid(tTransverseMercatorZoneRecord), "CEditTransverseMercator"},
    {typeid(tUKNationalGridZoneRecord), "CEditUKNationalGrid"},
    {typeid(tDenmarkZoneRecord), "CEditDenmark"},
    {typeid(tHungarianZoneRecord), "CEditHungarian"},
    {typeid(tDoubleStereographicZoneRecord), "CEditDoubleStereographic"},
    {typeid(tGridProjectionZoneRecord), "CEditGridProjection"},
};

// Only the wizard's finish code is translated; a cancel or any other result passes through
// unchanged.
int WizardResult(int result) { return result == kIdWizardFinish ? kIdOk : result; }

// The record a detached reference's id stands for; none when the map does not know it or maps
// it to a record of another family (a foreign stream cannot make a datum of an ellipsoid).
tKartlibDatabaseRecord* Remapped(const RecordRemap& remap, int32_t id, RecordFamily family) {
  tKartlibDatabaseRecord* record = RemappedRecord(remap, id);
  // The family test matters because callers store the result straight into a datum, geoid, zone or
  // zone group reference, where a record of another family would be used as the wrong type.
  return record && record->GetFamily() == family ? record : nullptr;
}

}  // namespace

// The file check runs first and is independent of the text: a grid geoid whose file is absent
// still answers its name, with 0 in fileFound. For a null geoid the cast gives null, so fileFound
// stays 1.
tWString GeoidDescription(const tKartlibDatabaseRecord* geoid, double separation, int32_t* fileFound) {
  if (fileFound) {
    *fileFound = 1;
    if (const auto* grid = dynamic_cast<const tGeoidGridRecord*>(geoid)) {
      const tWString path = ResourcePath(grid->gridFileName);
      *fileFound = FileExistsAsPlainFile(path) && IsShortFileName(path) ? 1 : 0;
    }
  }
  if (geoid) return geoid->name;
  // The exact comparison works because 1e308 is assigned as a marker and not computed. It must
  // come before the conversion below, or the marker would be formatted as a height.
  if (separation == 1e308) return FromCString(Text(kNoGeoidText));
  CKARTDBAppManager& settings = GetAppManager();
  tLengthConverter& height = settings.HeightConverter();
  // The converter belongs to the application manager and is taken by reference, so this overwrites
  // the value it held. Format then writes the separation in the height unit whose label is added
  // below.
  height.SetValue(separation);
  tWString value;
  height.Format(value);
  CString text;
  text.Format(kConstantSeparationText, CString(std::u16string_view(value.GetString(), value.GetLength())).GetString(),
              settings.GetHeightUnitLabel().GetString());
  return FromCString(text);
}

// Works on unsigned values so that a shift into the top bit is well defined. Horizontal bits above
// the low four fall off the top, while vertical ones need the mask or they would spill into the
// horizontal code. Horizontal 2 and vertical 1 give 0x21000000; a horizontal code of 8 or more
// makes the result negative.
int32_t UnitBits(int32_t horizontalUnits, int32_t verticalUnits) {
  return static_cast<int32_t>((static_cast<uint32_t>(horizontalUnits) << 28) |
                              ((static_cast<uint32_t>(verticalUnits) & 0xFu) << 24));
}

// ---- zones -------------------------------------------------------------------------------------

namespace {

const DispatchMember kZoneMembers[] = {
    {.name = u"GetName", .result = VT_BSTR, .call = NameOf},
    {.name = u"GetKey", .result = VT_BSTR, .call = KeyOf},
    {.name = u"GetDatumName", .result = VT_BSTR, .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultText(call, static_cast<CKARTDBZoneRecord*>(self)->GetDatumName());
       return S_OK;
     }},
    {.name = u"GetGeoidName", .result = VT_BSTR, .parameters = {VT_BYREF | VT_I4}, .optional = 1,
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultText(call, static_cast<CKARTDBZoneRecord*>(self)->GetGeoidName(FileFoundArgument(call)));
       return S_OK;
     }},
    {.name = u"GetUnits", .result = VT_I4, .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultLong(call, static_cast<CKARTDBZoneRecord*>(self)->GetUnits());
       return S_OK;
     }},
};
const DispatchTable kZoneTable{kZoneMembers};

}  // namespace

CKARTDBZoneRecord::CKARTDBZoneRecord(tKartlibDatabaseRecord* zone, CKARTDBRecord* ownerGroup_)
    : CKARTDBRecord(zone, 0, false), ownerGroup(ownerGroup_) {
  // Needed before the loop: typeid on a dereferenced null pointer throws std::bad_typeid. A
  // wrapper without a zone keeps kind code 0 and no edit page.
  if (!zone) return;
  int32_t code = 0x60000001;
  for (const ZoneWrapperKind& kind : kZoneWrapperKinds) {
    // Compares the exact dynamic type, so a class derived from a listed one does not match its
    // parent's row. With no match, the kind code stays 0 and editPageClass stays null.
    if (typeid(*zone) == kind.type) {
      kindCode = code;
      editPageClass = kind.page;
      return;
    }
    ++code;
  }
}

CKARTDBZoneRecord::CKARTDBZoneRecord(const CKARTDBZoneRecord& other, CKARTDBRecord* newOwnerGroup)
    : CKARTDBRecord(other), editPageClass(other.editPageClass) {
  // Runs after the base copy because it writes the group into this wrapper's record, which must be
  // in place by then. It also sets ownerGroup, which the initializer list leaves out.
  SetOwnerGroup(newOwnerGroup);
}

const DispatchTable& CKARTDBZoneRecord::DispatchTableFor() const { return kZoneTable; }

unsigned CKARTDBZoneRecord::GetZoneClipboardFormat() { return KindFormat(u"KARTDBZone"); }

// Keeps two links in step: the wrapper's pointer to its group and the zone record's own reference.
// The wrapper takes whatever group it is given, but the record is linked only to a real
// tZoneGroupRecord; with a null group or one of another kind, the record's reference is cleared.
void CKARTDBZoneRecord::SetOwnerGroup(CKARTDBRecord* group) {
  ownerGroup = group;
  tKartlibDatabaseRecord* groupRecord =
      group && dynamic_cast<tZoneGroupRecord*>(group->record) ? group->record : nullptr;
  if (record) record->SetReference(RecordRole::kZoneGroup, groupRecord);
}

CKARTDBRecord& CKARTDBZoneRecord::CopyAsUserRecord(const CKARTDBRecord& source) {
  if (&source == this) return *this;
  CKARTDBRecord::CopyAsUserRecord(source);
  // The base class has copied its part by now. A source that is no zone wrapper leaves page and
  // group as they were. The owner group is assigned directly and not through SetOwnerGroup, so
  // this step does not touch the record's zone group reference.
  if (const auto* zone = dynamic_cast<const CKARTDBZoneRecord*>(&source)) {
    editPageClass = zone->editPageClass;
    ownerGroup = zone->ownerGroup;
  }
  return *this;
}

// Scans the top level of the resource directory and stops at the first regular file whose name
// ends as wanted; subfolders are not entered. "*.pgf" becomes the ending ".pgf", so "UK.PGF"
// matches. An empty directory name or a folder that cannot be opened counts as nothing found and
// leads to the message.
HRESULT CKARTDBZoneRecord::CheckResourceFiles(const char16_t* pattern, unsigned textId) {
  const CString directory = GetAppManager().GetResourceDirectory();
  const std::u16string wanted(pattern);
  // Patterns are "*" and an ending ("*.pgf"), matched without regard to case.
  const std::u16string ending = wanted.size() > 1 && wanted[0] == u'*' ? wanted.substr(1) : wanted;
  // Folds only A to Z, so other letters must match exactly. Both sides of the comparison go
  // through it.
  auto lower = [](std::u16string text) {
    for (char16_t& c : text)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
  };
  std::error_code error;
  const std::filesystem::path folder = marvek::NativePath(std::u16string_view(directory.GetString(), directory.GetLength()));
  bool found = false;
  if (!directory.IsEmpty()) {
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end && !found; it.increment(error)) {
      // An entry whose type cannot be read is skipped. The loop's increment sets the error code
      // anew before the condition tests it, so one such entry does not end the scan.
      if (!it->is_regular_file(error)) continue;
      const std::u16string name = it->path().filename().u16string();
      // The size test must come first: for a name shorter than the ending, the subtraction would
      // wrap around and substr would throw.
      found = name.size() >= ending.size() && lower(name.substr(name.size() - ending.size())) == lower(ending);
    }
  }
  if (found) return 0;
  CString text = Text(textId);
  text.Replace(u"%1", directory.GetString());
  marvek::MessageRequest request;
  request.text = text;
  request.type = MB_OK | MB_ICONEXCLAMATION;
  marvek::Services().ShowMessage(request);
  return E_FAIL;
}

int CKARTDBZoneRecord::EditProperties(bool readOnly, HWND__* parent) {
  // Checked before the editor is fetched, so a UK grid zone without its files shows the message
  // and cancels, even when it is opened read-only.
  if (dynamic_cast<const tUKNationalGridZoneRecord*>(record) && FAILED(CheckResourceFiles(u"*.pgf", kTextNoUkGridFiles)))
    return kIdCancel;
  RecordEditor* editor = GetRecordEditor();
  if (!editor) return kIdCancel;
  return WizardResult(editor->EditZone(parent, *this, readOnly, GetNameString().IsEmpty()));
}

void CKARTDBZoneRecord::RemapReferences(const RecordRemap& remap) {
  auto* zone = dynamic_cast<tZoneRecord*>(record);
  if (!zone) return;
  // A detached reference names a record by its id (-1: none), whether or not that record lives
  // in this process.
  if (zone->datum.record || zone->datum.index != -1)
    zone->datum.record = Remapped(remap, zone->datum.index, RecordFamily::kDatum);
  // Entered only when the zone really refers to a geoid, so a zone with just a constant separation
  // keeps it. Once entered, the separation is dropped even if the map has no geoid for the id, and
  // the zone then has neither.
  if (zone->geoid.record || zone->geoid.index != -1) {
    zone->geoid.record = Remapped(remap, zone->geoid.index, RecordFamily::kGeoid);
    zone->constantSeparation = 1e308;
  }
  // Unlike the two references above, the zone group is looked up without a test: an id the map
  // cannot resolve clears the link.
  zone->zoneGroup.record = Remapped(remap, zone->zoneGroup.index, RecordFamily::kZoneGroup);
}

void CKARTDBZoneRecord::ReplaceReference(const tKartlibDatabaseRecord* oldRecord, tKartlibDatabaseRecord* newRecord) {
  auto* zone = dynamic_cast<tZoneRecord*>(record);
  if (!zone) return;
  if (zone->datum.record == oldRecord) {
    zone->datum.record = newRecord;
  } else if (zone->geoid.record == oldRecord) {
    zone->geoid.record = newRecord;
    // A geoid and a separation exclude each other, so the marker for none goes in with the new
    // geoid, and also when newRecord is null.
    zone->constantSeparation = 1e308;
  } else if (zone->zoneGroup.record == oldRecord) {
    zone->zoneGroup.record = newRecord;
  }
}

tWString CKARTDBZoneRecord::GetDatumName() const {
  const tKartlibDatabaseRecord* datum = record ? record->Referenced(RecordRole::kDatum) : nullptr;
  return datum ? datum->name : tWString();
}

tWString CKARTDBZoneRecord::GetGeoidName(int32_t* fileFound) const {
  const auto* zone = dynamic_cast<const tZoneRecord*>(record);
  // A wrapper whose record is no zone is described as having neither geoid nor separation, which
  // gives text 240.
  return GeoidDescription(zone ? zone->geoid.record : nullptr, zone ? zone->constantSeparation : 1e308, fileFound);
}

int32_t CKARTDBZoneRecord::GetUnits() const {
  const auto* zone = dynamic_cast<const tZoneRecord*>(record);
  return zone ? UnitBits(zone->grid.GetHorizontalUnits(), zone->grid.GetVerticalUnits()) : 0;
}

// ---- sites -------------------------------------------------------------------------------------

namespace {

// Takes the getter as a template argument, so each use becomes a plain function that fits the
// table's call field without a lambda. Inside it, Text means that getter and hides the function
// that loads resource strings.
template <tWString (CKARTDBSiteRecord::*Text)() const>
HRESULT SiteText(void* self, DispatchCall& call) {
  ResultText(call, (static_cast<CKARTDBSiteRecord*>(self)->*Text)());
  return S_OK;
}

const DispatchMember kSiteMembers[] = {
    {.name = u"GetName", .result = VT_BSTR, .call = NameOf},
    {.name = u"GetKey", .result = VT_BSTR, .call = KeyOf},
    {.name = u"GetDatumName", .result = VT_BSTR, .call = SiteText<&CKARTDBSiteRecord::GetDatumName>},
    {.name = u"GetGeoidName", .result = VT_BSTR, .parameters = {VT_BYREF | VT_I4}, .optional = 1,
     .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultText(call, static_cast<CKARTDBSiteRecord*>(self)->GetGeoidName(FileFoundArgument(call)));
       return S_OK;
     }},
    {.name = u"GetZoneName", .result = VT_BSTR, .call = SiteText<&CKARTDBSiteRecord::GetZoneName>},
    {.name = u"GetZoneGroupName", .result = VT_BSTR, .call = SiteText<&CKARTDBSiteRecord::GetZoneGroupName>},
    {.name = u"GetUnits", .result = VT_I4, .call = [](void* self, DispatchCall& call) -> HRESULT {
       ResultLong(call, static_cast<CKARTDBSiteRecord*>(self)->GetUnits());
       return S_OK;
     }},
};
const DispatchTable kSiteTable{kSiteMembers};

int32_t SiteKindCode(const tKartlibDatabaseRecord* site) {
  // Must precede the typeid below, which throws std::bad_typeid for a null pointer.
  if (!site) return 0;
  // Exact types are compared, so the order of the tests does not matter and a class derived from
  // one of these gets 0. GetSystemDatum and the name getters choose their casts by this code.
  const std::type_info& type = typeid(*site);
  if (type == typeid(tZoneBasedSiteRecord)) return CKARTDBSiteRecord::kZoneBased;
  if (type == typeid(tLatLongSiteRecord)) return CKARTDBSiteRecord::kLatLong;
  if (type == typeid(tDirectSiteCalibrationRecord)) return CKARTDBSiteRecord::kDirect;
  if (type == typeid(tPlaneSiteRecord)) return CKARTDBSiteRecord::kPlane;
  if (type == typeid(tTMSiteRecord)) return CKARTDBSiteRecord::kTransverseMercator;
  return 0;
}

}  // namespace

CKARTDBSiteRecord::CKARTDBSiteRecord(tKartlibDatabaseRecord* site) : CKARTDBRecord(site, SiteKindCode(site), false) {}

tSiteRecord* CKARTDBSiteRecord::Site() const { return dynamic_cast<tSiteRecord*>(record); }

const DispatchTable& CKARTDBSiteRecord::DispatchTableFor() const { return kSiteTable; }

int CKARTDBSiteRecord::EditProperties(bool readOnly, HWND__* parent) {
  RecordEditor* editor = GetRecordEditor();
  if (!editor) return kIdCancel;
  return WizardResult(editor->EditSite(parent, *this, readOnly, GetNameString().IsEmpty()));
}

void CKARTDBSiteRecord::RemapReferences(const RecordRemap& remap) {
  tSiteRecord* site = Site();
  if (!site) return;
  auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site);
  if (auto* latLong = dynamic_cast<tLatLongSiteRecord*>(site))
    latLong->datum.record = Remapped(remap, latLong->datum.index, RecordFamily::kDatum);
  // A site that follows its zone's geoid is left out, since the geoid reaches it through the zone.
  // For other sites the separation is saved before SetGeoid and put back when no geoid came of it,
  // so a site with only a separation keeps its value whatever SetGeoid does to it.
  if (!zoneBased || !zoneBased->useZoneGeoid) {
    const double separation = site->constantSeparation;
    site->SetGeoid(Remapped(remap, site->geoid.index, RecordFamily::kGeoid));
    if (!site->geoid.record) site->constantSeparation = separation;  // a separation is no reference
  }
  if (zoneBased) {
    // A zone the map does not know leaves the old link standing, where a datum or geoid would be
    // cleared: a zone-based site is not left without its zone by a remap.
    if (tKartlibDatabaseRecord* zone = Remapped(remap, zoneBased->zone.index, RecordFamily::kZone))
      zoneBased->zone.record = zone;
  }
}

void CKARTDBSiteRecord::ReplaceReference(const tKartlibDatabaseRecord* oldRecord, tKartlibDatabaseRecord* newRecord) {
  tSiteRecord* site = Site();
  if (!site) return;
  auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site);
  // The test of oldRecord keeps a null from matching a site that has no geoid. A site that follows
  // its zone's geoid is skipped, because the geoid found there is not its own to replace.
  if ((!zoneBased || !zoneBased->useZoneGeoid) && site->GetGeoid() == oldRecord && oldRecord) site->SetGeoid(newRecord);
  if (zoneBased) {
    if (zoneBased->datum.record == oldRecord && oldRecord) zoneBased->datum.record = newRecord;
    // Also requires newRecord, so removing a zone does not blank the link here, while datum and
    // geoid may become null.
    if (zoneBased->zone.record == oldRecord && oldRecord && newRecord) zoneBased->zone.record = newRecord;
  } else if (auto* latLong = dynamic_cast<tLatLongSiteRecord*>(site)) {
    if (latLong->datum.record == oldRecord && oldRecord) latLong->datum.record = newRecord;
  }
}

// At most one of the two answers carries a value: with a geoid the separation is 1e308, and with
// neither, or without a site, the result is null and the separation 1e308. The separation pointer
// may be null.
tKartlibDatabaseRecord* CKARTDBSiteRecord::GetSystemGeoid(double* separation) const {
  tSiteRecord* site = Site();
  double value = 1e308;
  tKartlibDatabaseRecord* geoid = nullptr;
  if (site) {
    geoid = site->GetGeoid();
    if (!geoid) value = site->GetConstantSeparation();
  }
  if (separation) *separation = value;
  return geoid;
}

tKartlibDatabaseRecord* CKARTDBSiteRecord::GetSystemDatum(tKartlibDatabaseRecord* defaultDatum) const {
  // The kind code picks an unchecked static_cast of the record, so the code must match the
  // record's class. Kind 0, which a null record gets, and transverse Mercator sites end in the
  // default branch, where the record is not touched.
  switch (kindCode) {
    case kZoneBased:
    case kLatLong:
    case kPlane: return static_cast<tLatLongSiteRecord*>(record)->GetDatum();
    case kDirect: return defaultDatum;
    default: return nullptr;
  }
}

tWString CKARTDBSiteRecord::GetDatumName() const {
  const tKartlibDatabaseRecord* datum = nullptr;
  // Only zone-based and lat/long sites are asked for their datum. The other kinds, and a site
  // whose datum is null, answer "WGS 1984".
  if (kindCode == kZoneBased || kindCode == kLatLong) datum = static_cast<tLatLongSiteRecord*>(record)->GetDatum();
  return datum ? datum->name : tWString(u"WGS 1984");
}

tWString CKARTDBSiteRecord::GetGeoidName(int32_t* fileFound) const {
  double separation = 1e308;
  const tKartlibDatabaseRecord* geoid = GetSystemGeoid(&separation);
  return GeoidDescription(geoid, separation, fileFound);
}

tWString CKARTDBSiteRecord::GetZoneName() const {
  const auto* site = kindCode == kZoneBased ? static_cast<tZoneBasedSiteRecord*>(record) : nullptr;
  return site && site->GetZone() ? site->GetZone()->name : tWString();
}

tWString CKARTDBSiteRecord::GetZoneGroupName() const {
  const auto* site = kindCode == kZoneBased ? static_cast<tZoneBasedSiteRecord*>(record) : nullptr;
  // The group is reached through the zone, as the site holds no link to it; a site without a zone,
  // or a zone without a group, gives an empty name.
  const tKartlibDatabaseRecord* group =
      site && site->GetZone() ? site->GetZone()->Referenced(RecordRole::kZoneGroup) : nullptr;
  return group ? group->name : tWString();
}

int32_t CKARTDBSiteRecord::GetUnits() const {
  tSiteRecord* site = Site();
  return site ? UnitBits(site->grid.GetHorizontalUnits(), site->grid.GetVerticalUnits()) : 0;
}

// ---- temporary sites ---------------------------------------------------------------------------

namespace {

// Scanning formats whose field order must match what GetRecordKey writes. The plane line has eight
// numbers and three flags, eleven fields; the transverse Mercator line has five and three, eight
// fields. The text constructor compares sscanf's result with these counts, so a new field means
// changing writer, format and count together.
constexpr const char* kPlaneLine = "$0%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%d\t%d\t%d";
constexpr const char* kTMLine = "$1%lf\t%lf\t%lf\t%lf\t%lf\t%d\t%d\t%d";

// Appends one printf-formatted piece to `out`, however long it is.
template <class... Args>
void AppendFormatted(std::string& out, const char* format, Args... args) {
  // The first snprintf only measures. The string then grows by one extra character for the
  // terminating null that snprintf writes, and the last resize cuts it off. Appending "\t1\t0\t0"
  // measures 6, grows the string by 7 and ends 6 longer. An error or an empty piece leaves the
  // string unchanged.
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(length) + 1, format, args...);
  out.resize(at + static_cast<std::size_t>(length));
}

}  // namespace

CKARTDBTemporarySiteRecord::CKARTDBTemporarySiteRecord(tLatLongSiteRecord* site, tKartlibDatabaseRecord* datum)
    : CKARTDBSiteRecord(site) {
  // Set after the base constructor, so that the wrapper owns the site it was given.
  ownsRecord = 1;
  if (auto* plane = dynamic_cast<tPlaneSiteRecord*>(site)) {
    plane->centralLatitude = plane->centralLongitude = plane->heightAboveEllipsoid = plane->heightAboveGeoid = 0.0;
    plane->rotation = plane->falseNorthing = plane->falseEasting = 0.0;
    plane->scaleFactor = 1.0;
  } else if (auto* tm = dynamic_cast<tTMSiteRecord*>(site)) {
    tm->centralLatitude = tm->centralLongitude = tm->falseNorthing = tm->falseEasting = 0.0;
    tm->scaleFactor = 1.0;
  }
  // The datum is set even when null; the site then exists, but isValid stays 0. A null site is
  // tolerated throughout.
  if (site) site->SetDatum(datum);
  isValid = datum ? 1 : 0;
}

CKARTDBTemporarySiteRecord::CKARTDBTemporarySiteRecord(const tWString& text, const CKARTDBDoc* document) {
  ownsRecord = 1;
  const std::string narrow = marvek::Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength()));
  // Returns with neither record nor kind, and with isValid 0. The first character is not tested
  // here; the "$" in the scan formats requires it.
  if (narrow.size() < 2 || (narrow[1] != '0' && narrow[1] != '1')) return;
  const std::size_t lineBreak = narrow.find('\n');
  // Text without a line break gives an empty line, so the scan fails and the constructor returns
  // before substr(lineBreak) below. That substr relies on a break having been found.
  const std::string line = lineBreak == std::string::npos ? std::string() : narrow.substr(0, lineBreak);
  int flags[3] = {0, 0, 0};
  bool complete = false;
  tSiteRecord* site = nullptr;
  if (narrow[1] == '0') {
    auto* plane = new tPlaneSiteRecord;
    site = plane;
    complete = std::sscanf(line.c_str(), kPlaneLine, &plane->centralLatitude, &plane->centralLongitude,
                           &plane->heightAboveEllipsoid, &plane->heightAboveGeoid, &plane->rotation,
                           &plane->falseNorthing, &plane->falseEasting, &plane->scaleFactor, &flags[0], &flags[1],
                           &flags[2]) == 11;
  } else {
    auto* tm = new tTMSiteRecord;
    site = tm;
    complete = std::sscanf(line.c_str(), kTMLine, &tm->centralLatitude, &tm->centralLongitude, &tm->falseNorthing,
                           &tm->falseEasting, &tm->scaleFactor, &flags[0], &flags[1], &flags[2]) == 8;
  }
  // Stored before the completeness test so that the wrapper owns the new record even when the scan
  // stopped early. Such a wrapper has a record and kind but isValid 0, and its parameters may be
  // partly filled.
  record = site;
  kindCode = SiteKindCode(site);
  if (!complete) return;
  site->grid.SetSouthAzimuth(flags[0] != 0);
  site->grid.SetSouthPositive(flags[1] != 0);
  site->grid.SetWestPositive(flags[2] != 0);
  if (document) {
    // The keys after the line: a system key without its main record.
    std::string keys = marvek::Utf16ToAnsi(marvek::Utf8ToUtf16(narrow.substr(lineBreak)));
    // A longer tail of keys is cut to 511 bytes, not rejected. The tail still begins with the line
    // break itself.
    if (keys.size() > 511) keys.resize(511);
    CKARTDBRecord *datum = nullptr, *geoid = nullptr;
    double separation = 1e308;
    document->FindSystemRecords(tString(keys.data(), static_cast<uint32_t>(keys.size())), &datum, &geoid, &separation);
    if (!datum) datum = document->FindDefaultDatum();
    auto* latLong = static_cast<tLatLongSiteRecord*>(site);
    latLong->SetDatum(datum ? datum->record : nullptr);
    // A geoid found by the keys wins over a separation; with neither, the site's geoid settings
    // stay as its constructor left them.
    if (geoid && geoid->record)
      site->SetGeoid(geoid->record);
    else if (separation != 1e308)
      site->SetConstantSeparation(separation);
  }
  isValid = 1;
}

CKARTDBTemporarySiteRecord::CKARTDBTemporarySiteRecord(const uint8_t* bytes, uint32_t count,
                                                       const CKARTDBDoc* document, bool forceTransverseMercator) {
  using namespace marvek::csdb;
  using marvek::com::ComPtr;
  ownsRecord = 1;
  // The working values, kept whatever the block cannot give.
  double latitude = 0.0, longitude = 0.0, northing = 0.0, easting = 0.0, scale = 1.0;
  double aboveEllipsoid = 0.0, aboveGeoid = 0.0, rotation = 0.0, separation = 1e308;
  tWString geoidName;
  VARIANT_BOOL southAzimuth = VARIANT_FALSE, southPositive = VARIANT_FALSE, westPositive = VARIANT_FALSE;
  tSiteRecord* site = nullptr;

  ComPtr<ICsib> csib;
  ComPtr<IUnknown> system;
  marvek::com::Variant block;
  LONG kind = 0;
  ComPtr<IDatabaseRecord> systemRecord;
  // Each step needs the one before it, and the chain stops at the first failure. Nothing is
  // reported: the site stays null and the fallback below builds a transverse Mercator site from
  // the working values.
  if (SUCCEEDED(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSIB", ICsib::iid, csib.PutVoid())) && csib &&
      SUCCEEDED(MakeByteArray(bytes, count, &block)) && SUCCEEDED(csib->Load(block, system.Put())) && system &&
      SUCCEEDED(QueryInterfaceAs(system.Get(), systemRecord.Put())) && SUCCEEDED(systemRecord->get_Type(&kind))) {
    ComPtr<IZoneRecord> zone;
    if (SUCCEEDED(QueryInterfaceAs(system.Get(), zone.Put()))) {
      ComPtr<IUnknown> geoid;
      if (SUCCEEDED(zone->get_Geoid(geoid.Put())) && geoid) {
        ComPtr<IConstantSeparationGeoid> constant;
        ComPtr<IDatabaseRecord> named;
        marvek::com::Bstr name;
        // A geoid object that offers a constant separation gives the number; any other is
        // remembered by name and looked up among the document's geoids later.
        if (SUCCEEDED(QueryInterfaceAs(geoid.Get(), constant.Put())))
          constant->get_Separation(&separation);
        else if (SUCCEEDED(QueryInterfaceAs(geoid.Get(), named.Put())) && SUCCEEDED(named->get_Name(name.Put())))
          geoidName = FromBstr(name);
      }
    }
    ComPtr<IAzimuthSystem> grid;
    if (SUCCEEDED(QueryInterfaceAs(system.Get(), grid.Put()))) {
      grid->get_SouthAzimuth(&southAzimuth);
      grid->get_NorthingsSouth(&southPositive);
      grid->get_EastingsWest(&westPositive);
    }
    constexpr LONG kTransverseMercatorZone = 2062, kPlaneZone = 2058;
    ComPtr<IParameterList> parameters;
    IUnknown* list = nullptr;
    if (zone && SUCCEEDED(zone->get_Parameters(parameters.Put()))) list = parameters.Get();
    // The kind is tested before any parameter is read, so for a zone of another kind the values
    // stay at the origin with scale 1. The geoid and the direction flags have already been read by
    // then and still apply.
    if ((kind == kTransverseMercatorZone || kind == kPlaneZone) && list &&
        SUCCEEDED(GetDoubleParameter(list, u"Central Latitude", &latitude)) &&
        SUCCEEDED(GetDoubleParameter(list, u"Central Longitude", &longitude)) &&
        SUCCEEDED(GetDoubleParameter(list, u"False Northing", &northing)) &&
        SUCCEEDED(GetDoubleParameter(list, u"False Easting", &easting)) &&
        SUCCEEDED(GetDoubleParameter(list, u"Scale Factor", &scale))) {
      // When a plane zone is forced to transverse Mercator, its heights and rotation are not asked
      // for, so their absence cannot fail the read.
      if (kind == kTransverseMercatorZone || forceTransverseMercator) {
        site = new tTMSiteRecord;
      } else if (SUCCEEDED(GetDoubleParameter(list, u"Height Above Ellipsoid", &aboveEllipsoid)) &&
                 SUCCEEDED(GetDoubleParameter(list, u"Height Above Geoid", &aboveGeoid)) &&
                 SUCCEEDED(GetDoubleParameter(list, u"Rotation About Origin", &rotation))) {
        site = new tPlaneSiteRecord;
      }
    }
  }
  if (!site) site = new tTMSiteRecord;
  record = site;
  kindCode = SiteKindCode(site);
  if (auto* plane = dynamic_cast<tPlaneSiteRecord*>(site)) {
    plane->centralLatitude = latitude;
    plane->centralLongitude = longitude;
    plane->heightAboveEllipsoid = aboveEllipsoid;
    plane->heightAboveGeoid = aboveGeoid;
    plane->rotation = rotation;
    plane->falseNorthing = northing;
    plane->falseEasting = easting;
    plane->scaleFactor = scale;
  } else {
    // The unchecked cast holds because the code above creates only plane and transverse Mercator
    // sites. A new kind there needs a branch here.
    auto* tm = static_cast<tTMSiteRecord*>(site);
    tm->centralLatitude = latitude;
    tm->centralLongitude = longitude;
    tm->falseNorthing = northing;
    tm->falseEasting = easting;
    tm->scaleFactor = scale;
    if (separation != 1e308) {
      tm->SetConstantSeparation(separation);
    } else if (document && !geoidName.IsEmpty()) {
      for (int i = 0; i < document->geoidWrappers.GetCount(); ++i) {
        CKARTDBRecord* geoid = document->geoidWrappers[i];
        // The first geoid with exactly this display name is taken. If none has it, the site is
        // left without a geoid and stays valid.
        if (geoid->GetDisplayName() == geoidName) {
          tm->SetGeoid(geoid->record);
          break;
        }
      }
    }
  }
  if (document) {
    // The block's own datum is not read; the document's default is used, or null when there is
    // none.
    CKARTDBRecord* datum = document->FindDefaultDatum();
    static_cast<tLatLongSiteRecord*>(site)->SetDatum(datum ? datum->record : nullptr);
  }
  // Flags the block did not give keep their VARIANT_FALSE and come out as false.
  site->grid.SetSouthAzimuth(southAzimuth == VARIANT_TRUE);
  site->grid.SetSouthPositive(southPositive == VARIANT_TRUE);
  site->grid.SetWestPositive(westPositive == VARIANT_TRUE);
  isValid = 1;
}

tString CKARTDBTemporarySiteRecord::GetRecordKey() const {
  std::string line;
  // Both the record's class and the kind code must agree before a line is written; otherwise the
  // key is empty. The numbers are printed in full with 15 decimals, so a very large value makes a
  // very long line, which AppendFormatted allows for.
  if (const auto* plane = dynamic_cast<const tPlaneSiteRecord*>(record); plane && kindCode == kPlane) {
    AppendFormatted(line, "$0%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15f", plane->centralLatitude,
                    plane->centralLongitude, plane->heightAboveEllipsoid, plane->heightAboveGeoid, plane->rotation,
                    plane->falseNorthing, plane->falseEasting, plane->scaleFactor);
  } else if (const auto* tm = dynamic_cast<const tTMSiteRecord*>(record); tm && kindCode == kTransverseMercator) {
    AppendFormatted(line, "$1%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15f", tm->centralLatitude, tm->centralLongitude,
                    tm->falseNorthing, tm->falseEasting, tm->scaleFactor);
  } else {
    return tString();
  }
  // Site() cannot be null here, since one of the casts above succeeded.
  const tAziParameters& grid = Site()->grid;
  AppendFormatted(line, "\t%d\t%d\t%d", grid.IsSouthAzimuth() ? 1 : 0, grid.IsSouthPositive() ? 1 : 0,
                  grid.IsWestPositive() ? 1 : 0);
  // The line ends without a line break, yet the text constructor accepts only text that has one.
  // Whoever stores the line must add the break, with any system keys after it.
  return tString(line.c_str());
}
