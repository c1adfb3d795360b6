/*
 * Loads a coordinate system database through the Corvane components into a `tKartlibDatabase`,
 * puts wrappers over its records, answers lookups on them and saves the records back.
 * `OnOpenDocument` probes the file, drops the old contents, and goes through `LoadDatabase` and
 * `LoadAllRecords` to `BuildRecordWrappers`. While loading, the site import brings in zones,
 * datums and geoids that a site carries but the database lacks or holds differently. Wrappers
 * point at records the database owns, so they must be released before it. `fileTime` and
 * `pathName_` tie the document to its file: they decide whether a reload is due and whether a save
 * may write back.
 */
#include "csys/database/KartdbDocument.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/Sync.h"
#include "platform/ui/WinUser.h"

using marvek::com::ComPtr;
using namespace marvek::csdb;
using namespace record_com;

namespace {

// The work area object loads and saves files, the database object is the container that
// `SaveToComponent` fills, and the registry object is asked only for the format level.
constexpr std::u16string_view kWorkAreaProgId = u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase";
constexpr std::u16string_view kDatabaseProgId = u"Corvane.CoordinateSystemDatabase.Database";
constexpr std::u16string_view kRegistryProgId = u"Corvane.CoordinateSystemDatabase.CSDRegistry";
// The answer of `WriteBack` on which `OnSaveDocument` asks the user whether to write the whole
// file. Its top bit is set, so it counts as a failure until another result replaces it.
constexpr HRESULT kFileChangedSince = static_cast<HRESULT>(0x8111001E);

std::filesystem::path PathOf(const CString& path) {
  return marvek::NativePath(std::u16string_view(path.GetString(), path.GetLength()));
}

marvek::com::Bstr BstrOf(const CString& text) {
  return marvek::com::Bstr(std::u16string_view(text.GetString(), text.GetLength()));
}

// A text that cannot be loaded comes back empty, so a message box still appears, only without its
// words.
CString Text(unsigned id) {
  CString text;
  if (!text.LoadString(id)) return CString();
  return text;
}

// Joins the two halves so that times compare as one number: high 1 and low 0 give 4294967296,
// later than any time whose high half is 0.
uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The file's last write time as the component counts it (100 ns since 1601); zero when it
// cannot be opened.
FILETIME LastWriteTime(const CString& path) {
  FILETIME time{0, 0};
  marvek::File file;
  marvek::FileStat stat;
  if (!file.Open(PathOf(path), marvek::File::kRead) || !file.Stat(stat) || stat.modifiedNs == 0) return time;
  // The file's time counts nanoseconds from 1970. Dividing by 100 gives the component's unit, and
  // the constant is the span from 1601 to 1970 in that unit: one second after the start of 1970
  // becomes 10000000 + 116444736000000000 = 116444736010000000.
  const uint64_t ticks = static_cast<uint64_t>(stat.modifiedNs / 100 + 116444736000000000LL);
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

// One path for the file a text names: canonical where it exists, another case another file.
std::filesystem::path CanonicalOf(const CString& path) {
  // `weakly_canonical` accepts a path whose last parts do not exist yet, as for a save under a new
  // name. On an error the path is used as given, so two paths can still be compared.
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(PathOf(path), error);
  return error ? PathOf(path) : canonical;
}

int Ask(unsigned textId, unsigned type) {
  marvek::MessageRequest request;
  request.text = Text(textId);
  request.type = type;
  return marvek::Services().ShowMessage(request);
}

using Collection = HRESULT (IWorkAreaDatabase::*)(IRecordCollection**);

// Every item of a collection read into the database and added; `skip` leaves items out, `read`
// sees each record read.
template <class Skip, class Read>
HRESULT ReadItems(tKartlibDatabase& database, IRecordCollection* items, Skip skip, Read read) {
  // Stops at the first failure and returns it; items read before that stay in the database. The
  // component's collections count from 1, hence the loop's bounds.
  LONG count = 0;
  HRESULT hr = items->get_Count(&count);
  if (FAILED(hr)) return hr;
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    if (FAILED(hr = items->Item(marvek::com::Variant(i), item.Put()))) return hr;
    if (skip(item.Get())) continue;
    tKartlibDatabaseRecord* record = nullptr;
    // A record that could not be read completely is not the database's, so it is deleted here.
    // Once reading succeeds the database keeps it, which is why a failure of `read` below returns
    // without deleting.
    if (FAILED(hr = database.ReadComponentRecord(item.Get(), &record, true))) {
      delete record;
      return hr;
    }
    if (FAILED(hr = read(item.Get(), record))) return hr;
  }
  return S_OK;
}

HRESULT ReadCollection(tKartlibDatabase& database, IWorkAreaDatabase* source, Collection which) {
  // The getter comes in as a member pointer, so ellipsoids, datums and sites share one loop with
  // nothing skipped and nothing done after each record.
  ComPtr<IRecordCollection> items;
  HRESULT hr = (source->*which)(items.Put());
  if (FAILED(hr)) return hr;
  return ReadItems(database, items.Get(), [](IUnknown*) { return false; },
                   [](IUnknown*, tKartlibDatabaseRecord*) { return S_OK; });
}

}  // namespace

CKARTDBDoc::CKARTDBDoc() {
  // A missing registry component is no error here: the document is still made and
  // `componentFormatLevel` keeps its initial value.
  ComPtr<IDatabaseRegistry> registry;
  SHORT level = 0;
  if (SUCCEEDED(CreateComponentObject(kRegistryProgId, IDatabaseRegistry::iid, registry.PutVoid())) && registry &&
      SUCCEEDED(registry->get_FormatLevel(&level)))
    componentFormatLevel = static_cast<uint16_t>(level);
}

CKARTDBDoc::~CKARTDBDoc() {
  // The wrappers go before the records they stand for, the records (which may hold component
  // objects) before the class objects.
  ReleaseWrappers();
  database.reset();
  selectionHint_.reset();
  ReleaseEditMutex();
  ReleaseClassFactoryCache();
}

namespace {
// One window for the whole program, shared by its documents; `GetFrame` prefers it to the window
// around a view.
HWND__* g_mainWindow = nullptr;
}  // namespace

void CKARTDBDoc::SetMainWindow(HWND__* window) { g_mainWindow = window; }
HWND__* CKARTDBDoc::GetMainWindow() { return g_mainWindow; }

HWND__* CKARTDBDoc::GetFrame() {
  // The first window found is kept, so a later `SetMainWindow` does not change the answer of a
  // document that already has one. A null result is not kept, and the next call searches again.
  if (frameWindow) return frameWindow;
  if (HWND__* main = GetMainWindow())
    frameWindow = main;
  else if (!views_.empty())
    frameWindow = GetAncestor(views_.front(), GA_ROOT);
  return frameWindow;
}

int CKARTDBDoc::EditRecord(CKARTDBRecord* wrapper, bool /*readOnly*/) {
  // Without a wrapper the answer is the same as for a cancelled dialog, so the caller sees that
  // nothing was edited.
  return wrapper ? wrapper->EditProperties(true, GetFrame()) : kIdCancel;
}

void CKARTDBDoc::SetSelectionHint(const char16_t* hint) {
  // The new string is built before `reset` deletes the old one, so a hint that points into the
  // stored text can still be copied. Null clears the hint.
  selectionHint_.reset(hint ? new std::u16string(hint) : nullptr);
}

void CKARTDBDoc::SetEditMutex(HANDLE mutex) {
  // The document takes over the handle and will release and close it. Setting the same handle
  // again must do nothing, because `ReleaseEditMutex` would otherwise close the very handle being
  // stored.
  if (mutex == editMutex) return;
  ReleaseEditMutex();
  editMutex = mutex;
}

void CKARTDBDoc::ReleaseEditMutex() {
  if (!editMutex) return;
  // Closing a handle does not give up ownership of a mutex, so it is released first; otherwise a
  // program waiting for it would stay blocked while the owning thread lives. Windows lets only the
  // owning thread release it, so this has to run on that thread.
  ReleaseMutex(editMutex);
  CloseHandle(editMutex);
  editMutex = nullptr;
}

void CKARTDBDoc::UpdateAllViews() {
  // The list is walked directly, so an observer should not add or remove observers during its
  // call.
  for (const auto& observer : observers_) observer();
}

void CKARTDBDoc::ReleaseWrappers() {
  // This wrapper is in none of the five lists, so its reference is dropped separately.
  // `recordMap_` holds plain pointers without references and has to be emptied in the same step,
  // or `WrapperOf` would hand out released wrappers.
  if (noGeoidWrapper_) noGeoidWrapper_->Release();
  noGeoidWrapper_ = nullptr;
  for (CKARTDBRecordArray* list :
       {&siteWrappers, &zoneGroupWrappers, &datumGroupWrappers, &ellipsoidWrappers, &geoidWrappers})
    list->RemoveAll();
  recordMap_.clear();
}

void CKARTDBDoc::DeleteContents() {
  // The observers are called first, while wrappers and records still exist. The database goes last
  // because the wrappers point at its records.
  UpdateAllViews();
  ReleaseWrappers();
  database.reset();
}

// ---- loading -----------------------------------------------------------------------------------

HRESULT CKARTDBDoc::LoadAllRecords(tKartlibDatabase& database, IUnknown* componentDatabase) {
  // Records that others refer to are read first: geoids and ellipsoids, then datums, then zone
  // groups with their zones, and sites at the end. A failure at any stage returns at once and
  // leaves `database` partly filled, so the caller has to discard it, as `LoadDatabase` does.
  ComPtr<IWorkAreaDatabase> source;
  HRESULT hr = QueryInterfaceAs(componentDatabase, source.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IRecordCollection> geoids;
  if (FAILED(hr = source->get_Geoids(geoids.Put()))) return hr;
  // Geoids that are only a constant separation are left out, and `ImportSiteParts` leaves them out
  // in the same way.
  hr = ReadItems(
      database, geoids.Get(),
      [](IUnknown* item) {
        ComPtr<IConstantSeparationGeoid> separation;
        return SUCCEEDED(QueryInterfaceAs(item, separation.Put()));
      },
      [](IUnknown*, tKartlibDatabaseRecord*) { return S_OK; });
  if (FAILED(hr) || FAILED(hr = ReadCollection(database, source.Get(), &IWorkAreaDatabase::get_Ellipsoids)) ||
      FAILED(hr = ReadCollection(database, source.Get(), &IWorkAreaDatabase::get_Datums)))
    return hr;
  ComPtr<IRecordCollection> groups;
  if (FAILED(hr = source->get_ZoneGroups(groups.Put()))) return hr;
  // Zones are reached through their group's own collection, so the group is known when a zone is
  // read and is set as its reference on the spot.
  hr = ReadItems(
      database, groups.Get(), [](IUnknown*) { return false; },
      [&database](IUnknown* item, tKartlibDatabaseRecord* group) -> HRESULT {
        ComPtr<IZoneGroupRecord> componentGroup;
        HRESULT result = QueryInterfaceAs(item, componentGroup.Put());
        if (FAILED(result)) return result;
        ComPtr<IRecordCollection> zones;
        if (FAILED(result = componentGroup->get_Zones(zones.Put()))) return result;
        return ReadItems(
            database, zones.Get(), [](IUnknown*) { return false; },
            [group](IUnknown*, tKartlibDatabaseRecord* zone) {
              zone->SetReference(RecordRole::kZoneGroup, group);
              return S_OK;
            });
      });
  if (FAILED(hr)) return hr;
  // The import runs over the sites before they are read themselves, so that the zones, datums and
  // geoids they carry are already in the database by then.
  ComPtr<IRecordCollection> sites;
  if (FAILED(hr = source->get_Sites(sites.Put())) || FAILED(hr = ImportSites(sites.Get(), database)) ||
      FAILED(hr = ReadCollection(database, source.Get(), &IWorkAreaDatabase::get_Sites)))
    return hr;
  SHORT level = 0;
  if (FAILED(hr = source->get_UpgradeLevel(&level))) return hr;
  // The reference indexes are stored last, when no further record will be added by this load.
  database.SetUpgradeLevel(static_cast<uint16_t>(level));
  database.StoreAllReferenceIndexes();
  return S_OK;
}

// ---- the site import ---------------------------------------------------------------------------

namespace {

// A component reference (zone, datum, geoid, group, ellipsoid) of a record object; null for none.
template <class Interface, class Getter>
ComPtr<IUnknown> ReferenceOf(IUnknown* object, Getter get) {
  // The getter's result is not checked: an object without the interface, a failed call and an
  // empty reference all come back as null.
  ComPtr<IUnknown> out;
  ComPtr<Interface> face;
  if (object && SUCCEEDED(QueryInterfaceAs(object, face.Put()))) (face.Get()->*get)(out.Put());
  return out;
}

// The kind is told by the interface the object answers; a null geoid is not one.
bool IsConstantSeparation(IUnknown* geoid) {
  ComPtr<IConstantSeparationGeoid> separation;
  return geoid && SUCCEEDED(QueryInterfaceAs(geoid, separation.Put()));
}

bool ComponentEqual(IUnknown* a, IUnknown* b) {
  // A null object or a failed comparison counts as unequal, so the import goes on to look closer
  // or to bring the record in, and does not drop it as a duplicate.
  ComPtr<IRecordComparison> comparison;
  VARIANT_BOOL equal = VARIANT_FALSE;
  return a && b && SUCCEEDED(QueryInterfaceAs(a, comparison.Put())) && SUCCEEDED(comparison->IsEqual(b, &equal)) &&
         equal == VARIANT_TRUE;
}

// A system ellipsoid of the component (the one WGS 1984's datum always keeps, a = 6378137,
// b = 6356752.3142) and the stored system record of its number describe one figure when their
// axes agree to 0.1 mm: a database written elsewhere may define WGS 84 by 1/f, whose b differs
// from the component's in the fifth decimal. The stored record stands for both.
bool IsStoredSystemEllipsoid(IUnknown* record, const tKartlibDatabaseRecord* stored) {
  // Both sides must be system ellipsoids. A user's ellipsoid with the same axes does not match and
  // takes the numbered name path of `ImportComponentRecord`.
  const auto* ellipsoid = dynamic_cast<const tEllipsoidRecord*>(stored);
  ComPtr<IEllipsoidRecord> incoming;
  ComPtr<IDatabaseRecord> face;
  VARIANT_BOOL system = VARIANT_FALSE;
  double a = 0, b = 0;
  if (!ellipsoid || !ellipsoid->isSystem || FAILED(QueryInterfaceAs(record, incoming.Put())) ||
      FAILED(QueryInterfaceAs(record, face.Put())) || FAILED(face->get_System(&system)) || system != VARIANT_TRUE ||
      FAILED(incoming->get_SemiMajorAxis(&a)) || FAILED(incoming->get_SemiMinorAxis(&b)))
    return false;
  constexpr double kSameAxis = 1e-4;  // metres
  // With WGS 84 defined by 1/f, b is about 6356752.314245 against the component's 6356752.3142:
  // they differ by 0.000045, within 0.0001, so the two count as one.
  return std::fabs(a - ellipsoid->semiMajorAxis) <= kSameAxis &&
         std::fabs(b - EllipsoidSemiMinorAxis(*ellipsoid)) <= kSameAxis;
}

// Whether the stored record, as a component object, equals the incoming one; with `ignoreNames`
// the copy takes the incoming names first.
bool ComponentRecordsEqual(IUnknown* record, const tKartlibDatabaseRecord* stored, bool ignoreNames) {
  IUnknown* made = nullptr;
  // The object is attached before the result is checked, so it is released even if it came along
  // with a failure.
  const HRESULT hr = stored->CreateComponentRecord(&made);
  ComPtr<IUnknown> copy = ComPtr<IUnknown>::Attach(made);
  if (FAILED(hr) || !copy) return false;
  // Only the temporary copy takes the names; the stored record and the incoming one stay as they
  // are. The comparison then rests on the remaining contents.
  if (ignoreNames) {
    ComPtr<IDatabaseRecord> from, to;
    marvek::com::Bstr name, exportName;
    if (FAILED(QueryInterfaceAs(record, from.Put())) || FAILED(QueryInterfaceAs(copy.Get(), to.Put())) ||
        FAILED(from->get_Name(name.Put())) || FAILED(from->get_ExportName(exportName.Put())) ||
        FAILED(to->put_Name(name.Get())) || FAILED(to->put_ExportName(exportName.Get())))
      return false;
  }
  return ComponentEqual(record, copy.Get());
}

// The component gives its key as wide text while the database looks keys up in ANSI, hence the
// conversion. A record that gives no key yields an empty one, not an error.
tString KeyOf(IUnknown* record) {
  ComPtr<IDatabaseRecord> face;
  marvek::com::Bstr key;
  if (FAILED(QueryInterfaceAs(record, face.Put())) || FAILED(face->get_Key(key.Put()))) return tString();
  const std::string ansi = marvek::Utf16ToAnsi(key.View());
  return tString(ansi.data(), static_cast<uint32_t>(ansi.size()));
}

void AdoptSiteGeoid(IZoneRecord* siteZone, IUnknown* storedGeoid, IGroundSetup* site, IUnknown* siteZoneGeoid) {
  // Moves the difference from the zone to the site: the site takes the geoid its zone had, the
  // zone takes the stored one. The site must also stop following its zone, or the geoid just set
  // on it would not be the one that counts.
  site->put_Geoid(siteZoneGeoid);
  site->put_GeoidFollowsZone(VARIANT_FALSE);
  siteZone->put_Geoid(storedGeoid);
}

void AdoptSiteDatum(IZoneRecord* siteZone, IUnknown* storedDatum, IGroundSetup* site, IUnknown* siteZoneDatum) {
  // The same exchange for the datum, which has no follow flag to clear.
  site->put_Datum(siteZoneDatum);
  siteZone->put_Datum(storedDatum);
}

}  // namespace

void CKARTDBDoc::MakeNumberedNames(int n, tWString& name, tString& exportName) {
  char suffix[16];
  // Names stay within 32 characters including the number: for 7 the suffix " (7)" takes 4, so a
  // name of 30 is cut to 28 and ends at 32, while 12 leaves room for 27. The buffer holds the
  // suffix of any `int`.
  const int length = std::snprintf(suffix, sizeof suffix, " (%d)", n);
  const uint32_t keep = 32 - static_cast<uint32_t>(length);
  if (name.GetLength() > keep) name = tWString(name.GetString(), keep);
  if (exportName.GetLength() > keep) exportName = tString(exportName.GetString(), keep);
  name += tWString(suffix);
  exportName += tString(suffix);
}

HRESULT CKARTDBDoc::ImportSites(IUnknown* sites, tKartlibDatabase& database) {
  ComPtr<IRecordCollection> items;
  HRESULT hr = QueryInterfaceAs(sites, items.Put());
  LONG count = 0;
  if (FAILED(hr) || FAILED(hr = items->get_Count(&count))) return hr;
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    if (FAILED(hr = items->Item(marvek::com::Variant(i), item.Put()))) return hr;
    ComPtr<IGroundSetup> site;
    // An item that is not a ground setup has no zone to import and is passed over; the later
    // reading of the sites still takes it.
    if (FAILED(QueryInterfaceAs(item.Get(), site.Put()))) continue;
    if (FAILED(hr = ImportSite(site.Get(), database))) return hr;
  }
  return S_OK;
}

HRESULT CKARTDBDoc::ImportSite(IUnknown* siteObject, tKartlibDatabase& database) {
  ComPtr<IGroundSetup> site;
  HRESULT hr = QueryInterfaceAs(siteObject, site.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IUnknown> zone;
  if (FAILED(hr = site->get_Zone(zone.Put()))) return hr;
  // Without a zone only the site's own datum and geoid can need importing. A zone whose key the
  // database does not know is brought in as it stands, since there is nothing to reconcile it
  // with.
  if (!zone) return ImportSiteParts(site.Get(), database);
  tKartlibDatabaseRecord* stored = nullptr;
  if (FAILED(database.FindRecordByComponentKey(zone.Get(), &stored)) || !stored)
    return ImportSiteParts(site.Get(), database);
  IUnknown* made = nullptr;
  // The comparison needs two component objects, so the stored record is turned into a temporary
  // one. `ReconcileSiteZone` may change that copy without touching the database.
  hr = stored->CreateComponentRecord(&made);
  ComPtr<IUnknown> storedCopy = ComPtr<IUnknown>::Attach(made);
  if (FAILED(hr)) return hr;
  ComPtr<IZoneRecord> storedZone;
  if (FAILED(hr = QueryInterfaceAs(storedCopy.Get(), storedZone.Put()))) return hr;
  if (ComponentEqual(zone.Get(), storedZone.Get())) return S_OK;
  // The result is not needed here. If reconciling worked, the site's zone now equals the stored
  // one and `ImportSiteParts` finds it present; if not, the zone is imported under a numbered
  // name.
  ReconcileSiteZone(zone.Get(), storedZone.Get(), site.Get());
  return ImportSiteParts(site.Get(), database);
}

bool CKARTDBDoc::ReconcileSiteZone(IUnknown* siteZoneObject, IUnknown* storedZoneObject, IUnknown* siteObject) {
  ComPtr<IZoneRecord> siteZone, storedZone;
  ComPtr<IGroundSetup> site;
  if (FAILED(QueryInterfaceAs(siteZoneObject, siteZone.Put())) ||
      FAILED(QueryInterfaceAs(storedZoneObject, storedZone.Put())) || FAILED(QueryInterfaceAs(siteObject, site.Put())))
    return false;
  // Looks for a difference that lies only in the geoid, only in the datum, or in both, by putting
  // the site zone's value into the stored copy and comparing. Example: the stored zone has datum
  // D1 and geoid G1, the site's zone D1 and G2, and the site no geoid of its own. With G2 in the
  // copy the zones are equal, so the site takes G2 and its zone takes G1.
  ComPtr<IUnknown> siteDatum, siteGeoid, zoneDatum, zoneGeoid, storedDatum, storedGeoid;
  site->get_Datum(siteDatum.Put());
  site->get_Geoid(siteGeoid.Put());
  siteZone->get_Datum(zoneDatum.Put());
  siteZone->get_Geoid(zoneGeoid.Put());
  storedZone->get_Datum(storedDatum.Put());
  storedZone->get_Geoid(storedGeoid.Put());
  // A datum or geoid the site already has overrides its zone's, so it must not be replaced; that
  // trial is left out.
  const bool ownDatum = siteDatum.Get() != nullptr, ownGeoid = siteGeoid.Get() != nullptr;
  bool equal = false;
  if (!ownGeoid) {
    storedZone->put_Geoid(zoneGeoid.Get());
    equal = ComponentEqual(siteZone.Get(), storedZone.Get());
    // The copy gets its own geoid back so that the next trial tests the datum alone.
    storedZone->put_Geoid(storedGeoid.Get());
    if (equal) AdoptSiteGeoid(siteZone.Get(), storedGeoid.Get(), site.Get(), zoneGeoid.Get());
  }
  if (!equal && !ownDatum) {
    storedZone->put_Datum(zoneDatum.Get());
    equal = ComponentEqual(siteZone.Get(), storedZone.Get());
    if (equal) {
      AdoptSiteDatum(siteZone.Get(), storedDatum.Get(), site.Get(), zoneDatum.Get());
    } else if (!ownGeoid) {
      // The datum put in above is still there, so this trial covers both differences together.
      storedZone->put_Geoid(zoneGeoid.Get());
      equal = ComponentEqual(siteZone.Get(), storedZone.Get());
      if (equal) {
        AdoptSiteGeoid(siteZone.Get(), storedGeoid.Get(), site.Get(), zoneGeoid.Get());
        AdoptSiteDatum(siteZone.Get(), storedDatum.Get(), site.Get(), zoneDatum.Get());
      }
    }
  }
  return equal;
}

HRESULT CKARTDBDoc::ImportSiteParts(IUnknown* siteObject, tKartlibDatabase& database) {
  // The references are fetched afresh, because `ReconcileSiteZone` may have moved a datum or geoid
  // from the zone to the site.
  ComPtr<IUnknown> zone = ReferenceOf<IGroundSetup>(siteObject, &IGroundSetup::get_Zone);
  ComPtr<IUnknown> zoneDatum = ReferenceOf<IZoneRecord>(zone.Get(), &IZoneRecord::get_Datum);
  ComPtr<IUnknown> zoneGeoid = ReferenceOf<IZoneRecord>(zone.Get(), &IZoneRecord::get_Geoid);
  ComPtr<IUnknown> siteDatum = ReferenceOf<IGroundSetup>(siteObject, &IGroundSetup::get_Datum);
  ComPtr<IUnknown> siteGeoid = ReferenceOf<IGroundSetup>(siteObject, &IGroundSetup::get_Geoid);
  ComPtr<IUnknown> group = ReferenceOf<IZoneRecord>(zone.Get(), &IZoneRecord::get_ZoneGroup);
  // The order matters: an ellipsoid comes before its datum, and the group before the zone, since
  // `ImportComponentRecord` refuses a zone whose group is not stored. Entries may be null and are
  // skipped. The pointers other than the ellipsoids are kept alive by the variables above.
  IUnknown* parts[] = {
      ReferenceOf<IDatumRecord>(zoneDatum.Get(), &IDatumRecord::get_Ellipsoid).Detach(),
      zoneDatum.Get(),
      IsConstantSeparation(zoneGeoid.Get()) ? nullptr : zoneGeoid.Get(),
      ReferenceOf<IDatumRecord>(siteDatum.Get(), &IDatumRecord::get_Ellipsoid).Detach(),
      siteDatum.Get(),
      IsConstantSeparation(siteGeoid.Get()) ? nullptr : siteGeoid.Get(),
      group.Get(),
      zone.Get()};
  // The two ellipsoids were detached above: this holds them until the end.
  ComPtr<IUnknown> ellipsoids[] = {ComPtr<IUnknown>::Attach(parts[0]), ComPtr<IUnknown>::Attach(parts[3])};
  for (IUnknown* part : parts) {
    if (!part) continue;
    const HRESULT hr = ImportComponentRecord(part, database);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CKARTDBDoc::ImportComponentRecord(IUnknown* record, tKartlibDatabase& database) {
  // There are three outcomes: a record equal to the stored one adds nothing, one with a free key
  // is read in as it is, and one that differs under the same key is renamed until it finds a free
  // key or its earlier import.
  tKartlibDatabaseRecord* stored = nullptr;
  if (database.FindRecordByKey(KeyOf(record), stored) && stored) {
    if (ComponentRecordsEqual(record, stored, false) || IsStoredSystemEllipsoid(record, stored)) return S_OK;
    ComPtr<IDatabaseRecord> face;
    HRESULT hr = QueryInterfaceAs(record, face.Put());
    if (FAILED(hr)) return hr;
    const tWString storedName = stored->name;
    const tString storedExportName = stored->exportName;
    // Each try starts from the stored names, so suffixes do not pile up. If "Zone A" is stored
    // with other contents, the incoming record becomes "Zone A (1)"; when that key is taken by a
    // different record, "Zone A (2)". The names are put on the component object itself, and the
    // key is read again afterwards because it is expected to follow them.
    for (int n = 1; n < 1000; ++n) {
      tWString name = storedName;
      tString exportName = storedExportName;
      MakeNumberedNames(n, name, exportName);
      if (FAILED(hr = face->put_Name(ToBstr(name).Get()))) return hr;
      const std::u16string wideExport = marvek::AnsiToUtf16(std::string_view(exportName.GetString(), exportName.GetLength()));
      if (FAILED(hr = face->put_ExportName(marvek::com::Bstr(std::u16string_view(wideExport)).Get()))) return hr;
      tKartlibDatabaseRecord* numbered = nullptr;
      if (!database.FindRecordByKey(KeyOf(record), numbered) || !numbered) break;  // a free key
      // Two sites may carry the same differing record. The second one finds the record numbered
      // for the first and adds no further copy.
      if (ComponentRecordsEqual(record, numbered, true)) return S_OK;              // already imported
    }
  }
  tKartlibDatabaseRecord* read = nullptr;
  HRESULT hr = database.ReadComponentRecord(record, &read, true);
  if (FAILED(hr)) {
    delete read;
    return hr;
  }
  // A zone read alone does not pass through its group's collection as in `LoadAllRecords`, so its
  // group is set here. The lookup goes by key and fails the import if the group was not stored
  // before.
  if (read->GetFamily() == RecordFamily::kZone) {
    ComPtr<IUnknown> group = ReferenceOf<IZoneRecord>(record, &IZoneRecord::get_ZoneGroup);
    tKartlibDatabaseRecord* storedGroup = nullptr;
    if (!group || !database.FindRecordByKey(KeyOf(group.Get()), storedGroup) || !storedGroup) return E_UNEXPECTED;
    read->SetReference(RecordRole::kZoneGroup, storedGroup);
  }
  return S_OK;
}

std::unique_ptr<tKartlibDatabase> CKARTDBDoc::LoadDatabase(const CString& path, bool readFileTime) {
  ComPtr<IDatabaseLoader> loader;
  ComPtr<IUnknown> componentDatabase;
  // Cleared at the start so that a message speaks of this load and not of an earlier one that
  // lacked its component.
  missingComponent_ = CString();
  const HRESULT created = CreateComponentObject(kWorkAreaProgId, IDatabaseLoader::iid, loader.PutVoid());
  if (IsComponentMissing(created)) missingComponent_ = CString(kWorkAreaProgId);
  if (FAILED(created) || !loader || FAILED(loader->Load(BstrOf(path).Get(), componentDatabase.Put())) ||
      !componentDatabase)
    return nullptr;
  // The records are gathered in a new database that is returned only when complete. On failure it
  // is destroyed with whatever was read, and the caller gets null.
  auto loaded = std::make_unique<tKartlibDatabase>();
  if (FAILED(LoadAllRecords(*loaded, componentDatabase.Get())) ||
      FAILED(loaded->ReadProvenanceFromComponent(componentDatabase.Get())))
    return nullptr;
  // Only the document's own file may set `fileTime`. The system database is loaded with false,
  // since its time would spoil the check for outside changes.
  if (readFileTime) {
    ComPtr<IDatabaseFileInfo> info;
    if (SUCCEEDED(QueryInterfaceAs(componentDatabase.Get(), info.Put()))) info->get_FileTime(&fileTime);
  }
  return loaded;
}

CString CKARTDBDoc::GetSystemDatabasePath() {
  char16_t buffer[260] = {};
  // One character is held back so the text stays terminated: 520 bytes of buffer, 518 offered.
  uint32_t size = sizeof buffer - sizeof(char16_t);
  // `size` is in bytes and may include a closing null, which is dropped: "a.cst" stored with its
  // null gives 12 bytes, 6 units, and 5 are used. Without a registry value the plain file name
  // below serves.
  if (CKARTDBAppManager::ReadRegistryValue(buffer, CKARTDBAppManager::kSharedKey, u"SystemDatabaseFile", size))
    return CString(std::u16string_view(buffer, size / 2 > 0 && buffer[size / 2 - 1] == 0 ? size / 2 - 1 : size / 2));
  return CString(u"template.cst");
}

std::unique_ptr<tKartlibDatabase> CKARTDBDoc::OpenSystemDatabase() {
  const CString path = GetSystemDatabasePath();
  std::unique_ptr<tKartlibDatabase> system = LoadDatabase(path, false);
  // The user has been told by the time null is returned, so a caller needs to handle null but not
  // report it again.
  if (!system) {
    CString text = Text(kTextNoSystemDatabase);
    text.Replace(u"%1", path.GetString());
    marvek::MessageRequest request;
    request.text = text + MissingComponentText();
    request.type = MB_OK | MB_ICONEXCLAMATION;
    marvek::Services().ShowMessage(request);
  }
  return system;
}

CString CKARTDBDoc::MissingComponentText() const {
  // Empty unless the latest load failed for want of its component, so callers can append it
  // without asking. The leading line breaks set it off from the message before it.
  if (missingComponent_.IsEmpty()) return CString();
  const std::u16string_view progId(missingComponent_.GetString(), missingComponent_.GetLength());
  CString text = Text(kTextComponentMissing);
  text.Replace(u"%1", missingComponent_.GetString());
  text.Replace(u"%2", CString(ComponentLibraryOf(progId)).GetString());
  return CString(u"\n\n") + text;
}

void CKARTDBDoc::ReportSaveLoadException(const CString&, unsigned textId) {
  marvek::MessageRequest request;
  request.text = Text(textId);
  // Only a failed opening can be explained by a missing component. Opening read-only still
  // succeeds, so it is shown as information and not as a warning.
  if (textId == kTextOpenFailed) request.text += MissingComponentText();
  request.type = MB_OK | (textId == kTextOpenedReadOnly ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
  marvek::Services().ShowMessage(request);
}

bool CKARTDBDoc::OnOpenDocument(const CString& path) {
  // The probe: may the file be opened as this mode needs?
  {
    // The probe comes before `DeleteContents`, so a file that cannot be opened leaves the present
    // document as it was.
    marvek::File probe;
    const std::filesystem::path file = PathOf(path);
    bool opened = false;
    if (openMode != 0) {
      readOnly = 0;
      opened = probe.Open(file, marvek::File::kReadWrite | marvek::File::kShareDenyWrite);
      const int error = probe.LastError();
      // Mode 2 demands writing and fails here. Other nonzero modes fall back to reading when the
      // file is shared, protected or on a read-only volume, and the user is told. Other errors,
      // such as a missing file, do not fall back. Mode 0 only asks to read.
      if (!opened && openMode != 2 &&
          (error == marvek::File::kSharingViolation || error == EACCES || error == EROFS || error == EPERM)) {
        opened = probe.Open(file, marvek::File::kRead);
        readOnly = 1;
        if (opened) ReportSaveLoadException(path, kTextOpenedReadOnly);
      }
    } else {
      opened = probe.Open(file, marvek::File::kRead);
      readOnly = 1;
    }
    if (!opened) {
      ReportSaveLoadException(path, kTextOpenFailed);
      return false;
    }
  }
  // From here the old contents are gone, and a failed load leaves the document empty. The modified
  // flag is up during the load and is taken down on both ways out.
  DeleteContents();
  SetModifiedFlag(true);
  database = LoadDatabase(path, true);
  if (!database) {
    // Nothing was read: nothing to save either.
    fileTime = FILETIME{0, 0};
    SetModifiedFlag(false);
    ReportSaveLoadException(path, kTextOpenFailed);
    return false;
  }
  // The wrappers have to exist before the observers are called, since a view would otherwise find
  // empty lists.
  BuildRecordWrappers();
  SetModifiedFlag(false);
  UpdateAllViews();
  return true;
}

bool CKARTDBDoc::IsFileChanged(const CString& path) const {
  const FILETIME written = LastWriteTime(path);
  // Another file counts as changed whatever its time, as does the first file given to a document
  // that has no path yet.
  if (CanonicalOf(pathName_) != CanonicalOf(path)) return true;
  // Only a later time counts. A file that cannot be opened has time zero and so counts as
  // unchanged. After a failed load `fileTime` is zero, so the same file, once readable, is loaded
  // again.
  return Ticks(fileTime) < Ticks(written);
}

HRESULT CKARTDBDoc::OpenIfChanged(const CString& path) {
  // An editing session started by automation must not lose its contents, so both opening methods
  // refuse before changing anything.
  if (automationEditMode != 0) return kInUse;
  const bool changed = IsFileChanged(path);
  openMode = 0;
  // An unchanged file keeps its records and wrappers, so pointers to them stay valid; after a
  // reload they do not. The path is stored only once the load has succeeded.
  if (!changed) return S_OK;
  if (!OnOpenDocument(path)) return kCannotOpen;
  SetModifiedFlag(false);
  pathName_ = path;
  return S_OK;
}

HRESULT CKARTDBDoc::OpenForWriting(const CString& path) {
  if (automationEditMode != 0) return kInUse;
  // Mode 2 allows no fall back to reading. The file is loaded even if it is already open and
  // unchanged.
  openMode = 2;
  if (!OnOpenDocument(path)) return kCannotOpen;
  pathName_ = path;
  SetModifiedFlag(false);
  return S_OK;
}

// ---- saving ------------------------------------------------------------------------------------

bool CKARTDBDoc::OnSaveDocument(const CString& path) {
  const bool samePath = path == pathName_;  // exact text, as the refusal and the format question ask
  std::error_code error;
  const std::filesystem::path file = PathOf(path);
  const bool exists = std::filesystem::exists(file, error);
  const bool fileReadOnly =
      exists && (std::filesystem::status(file, error).permissions() & std::filesystem::perms::owner_write) ==
                    std::filesystem::perms::none;
  // The document's own read-only state blocks only its own path; saving under another name stays
  // possible. The file's permission blocks any path.
  if ((readOnly && samePath) || fileReadOnly) {
    ReportSaveLoadException(path, kTextSaveRefused);
    return false;
  }
  if (!database) {
    ReportSaveLoadException(path, kTextSaveFailed);
    return false;
  }
  // Asked only when the document's own file would change its format version. Declining ends the
  // save without a further message, and the document stays modified.
  if (samePath && database->GetFormatVersion() != tKartlibDatabase::kCurrentFormatVersion &&
      Ask(kTextNewFormat, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;

  ComPtr<IUnknown> componentDatabase;
  // From here each step runs only if the one before succeeded, and the first failure in `hr`
  // reaches the single report at the end.
  HRESULT hr = CreateComponentObject(kDatabaseProgId, IUnknown::iid, componentDatabase.PutVoid());
  marvek::Services().SetWaitCursor(true);
  if (SUCCEEDED(hr)) hr = database->SaveToComponent(componentDatabase.Get());
  ComPtr<IDatabaseFileInfo> info;
  if (SUCCEEDED(hr)) hr = QueryInterfaceAs(componentDatabase.Get(), info.Put());
  ComPtr<IUnknown> workArea;
  if (SUCCEEDED(hr)) hr = CreateComponentObject(kWorkAreaProgId, IUnknown::iid, workArea.PutVoid());
  if (SUCCEEDED(hr)) {
    // A write back updates the file the document was loaded from, so it needs that file to exist
    // and to be the target. A new document, a missing file or another target is written in full.
    const bool fullWrite = pathName_.IsEmpty() || !exists || CanonicalOf(path) != CanonicalOf(pathName_);
    bool writeAll = fullWrite;
    if (!fullWrite) {
      ComPtr<IDatabaseWriteBack> writeBack;
      if (SUCCEEDED(hr = QueryInterfaceAs(workArea.Get(), writeBack.Put())) &&
          SUCCEEDED(hr = info->put_FileName(BstrOf(pathName_).Get())) &&
          SUCCEEDED(hr = info->put_ExpectedFileTime(fileTime))) {
        hr = writeBack->WriteBack(componentDatabase.Get());
        // If the user declines, `writeAll` stays false and `hr` keeps this failure code, so the
        // save ends with the failure message. If the user agrees, the result of `Save` takes its
        // place. The wait cursor is off while the question is shown.
        if (hr == kFileChangedSince) {
          marvek::Services().SetWaitCursor(false);
          writeAll = Ask(kTextChangedOutside, MB_YESNO | MB_ICONQUESTION) == IDYES;
          marvek::Services().SetWaitCursor(true);
        }
      }
    }
    if (writeAll) {
      ComPtr<IDatabaseSaver> saver;
      if (SUCCEEDED(hr = QueryInterfaceAs(workArea.Get(), saver.Put())))
        hr = saver->Save(BstrOf(path).Get(), componentDatabase.Get());
    }
  }
  // The time is taken anew after writing; otherwise the document's own save would look like a
  // change from outside at the next check.
  if (SUCCEEDED(hr) && info) info->get_FileTime(&fileTime);
  marvek::Services().SetWaitCursor(false);
  if (FAILED(hr)) {
    ReportSaveLoadException(path, kTextSaveFailed);
    return false;
  }
  // A copy saved under another path could be written, so the read-only state of the old file no
  // longer holds.
  if (!samePath) readOnly = 0;
  SetModifiedFlag(false);
  return true;
}

// ---- wrappers ----------------------------------------------------------------------------------

void CKARTDBDoc::BuildRecordWrappers() {
  ReleaseWrappers();
  if (!database) return;
  // Collected once before the loop, so that the database is not searched again for each group.
  const auto zonesByGroup = database->GetZonesByGroup();
  for (uint32_t i = 0; i < database->GetRecordCount(); ++i) {
    tKartlibDatabaseRecord* record = database->GetRecord(i);
    CKARTDBRecord* wrapper = nullptr;
    // Conversions of one name belong to one datum group, made when the name first appears: records
    // named A, B, A give two groups, the first with two members. The group stands for no single
    // record, so it is not in `recordMap_`; its members are.
    if (dynamic_cast<tDatumConversionRecord*>(record)) {
      wrapper = new CKARTDBDatumMethodRecord(record, false);
      CKARTDBDatumGroupRecord* group = nullptr;
      for (int g = 0; g < datumGroupWrappers.GetCount() && !group; ++g) {
        auto* candidate = static_cast<CKARTDBDatumGroupRecord*>(datumGroupWrappers[g]);
        if (candidate->GetDisplayName() == record->name) group = candidate;
      }
      if (!group) {
        group = new CKARTDBDatumGroupRecord;
        group->csibVersion = csibVersion;
        datumGroupWrappers.Add(group);
      }
      group->members.Add(wrapper);
    } else if (dynamic_cast<tEllipsoidRecord*>(record)) {
      wrapper = new CKARTDBEllipsoidRecord(record, 0x10000000, false);
      ellipsoidWrappers.Add(wrapper);
    } else if (dynamic_cast<tSiteRecord*>(record)) {
      wrapper = new CKARTDBSiteRecord(record);
      siteWrappers.Add(wrapper);
    } else if (dynamic_cast<tGeoidConversionRecord*>(record)) {
      wrapper = new CKARTDBGeoidRecord(record, false);
      geoidWrappers.Add(wrapper);
    } else if (dynamic_cast<tZoneGroupRecord*>(record)) {
      auto* group = new CKARTDBZoneGroupRecord(record, false);
      group->csibVersion = csibVersion;
      zoneGroupWrappers.Add(group);
      wrapper = group;
      // Zones have no case of their own in this loop: they get their wrappers here, under their
      // group, and are entered in the map at once.
      if (const auto zones = zonesByGroup.find(record); zones != zonesByGroup.end()) {
        for (tKartlibDatabaseRecord* member : zones->second) {
          auto* zone = new CKARTDBZoneRecord(member, group);
          group->zones.Add(zone);
          recordMap_[member] = zone;
        }
      }
    }
    if (wrapper) recordMap_[record] = wrapper;
  }
  // The record for "no geoid" can be looked up like any other, but its wrapper stays out of
  // `geoidWrappers` and so out of the lists collected from there. `ReleaseWrappers` drops it
  // separately.
  noGeoidWrapper_ = new CKARTDBGeoidRecord(NoGeoidRecord(), false);
  recordMap_[NoGeoidRecord()] = noGeoidWrapper_;
}

CKARTDBRecord* CKARTDBDoc::WrapperOf(const tKartlibDatabaseRecord* record) const {
  // The pointer is borrowed: no reference is added, and it is valid only until the wrappers are
  // released.
  auto it = recordMap_.find(record);
  return it == recordMap_.end() ? nullptr : it->second;
}

void CKARTDBDoc::AddIfVisible(CKARTDBRecord* wrapper, CKARTDBRecordArray& out, bool alwaysHideHidden) const {
  if (!wrapper) return;
  // A hidden wrapper passes only if the document shows hidden records and the caller does not
  // insist on leaving them out.
  if (wrapper->IsHidden() && !(showHidden && !alwaysHideHidden)) return;
  if (!wrapper->IsSupportedAtVersion(csibVersion)) return;
  // The list holds a reference of its own for each entry, so the result may outlive the document's
  // lists.
  wrapper->AddRef();
  out.Add(wrapper);
}

int CKARTDBDoc::CollectRecords(const CKARTDBRecordArray& source, CKARTDBRecordArray& out,
                               bool alwaysHideHidden) const {
  // `out` is emptied first, so it must not be the same list as `source`.
  out.RemoveAll();
  for (int i = 0; i < source.GetCount(); ++i) AddIfVisible(source[i], out, alwaysHideHidden);
  return out.GetCount();
}

int CKARTDBDoc::CollectZoneGroups(CKARTDBRecordArray& out, bool includeWithoutVisibleZones,
                                  bool alwaysHideHidden) const {
  out.RemoveAll();
  for (int i = 0; i < zoneGroupWrappers.GetCount(); ++i) {
    auto* group = static_cast<CKARTDBZoneGroupRecord*>(zoneGroupWrappers[i]);
    // A group qualifies if the caller takes any group, if one of its zones is visible, or, when
    // hidden ones are not strictly left out, if it has zones at all. With two hidden zones it
    // passes for `alwaysHideHidden` false and fails for true; an empty group needs
    // `includeWithoutVisibleZones`. `AddIfVisible` then still checks the group itself.
    bool qualifies = includeWithoutVisibleZones;
    for (int z = 0; z < group->zones.GetCount() && !qualifies; ++z) qualifies = !group->zones[z]->IsHidden();
    if (!qualifies && !alwaysHideHidden) qualifies = group->zones.GetCount() > 0;
    if (qualifies) AddIfVisible(group, out, alwaysHideHidden);
  }
  return out.GetCount();
}

CKARTDBRecord* CKARTDBDoc::FindRecordByKey(const tString& key) const {
  tKartlibDatabaseRecord* found = nullptr;
  // Null covers both an empty document and an unknown key, and also a record that has no wrapper.
  if (!database || !database->FindRecordByKey(key, found)) return nullptr;
  return WrapperOf(found);
}

CKARTDBRecord* CKARTDBDoc::FindSystemRecords(const tString& systemKey, CKARTDBRecord** datum, CKARTDBRecord** geoid,
                                             double* separation) const {
  if (!database) return nullptr;
  tKartlibDatabaseRecord *main = nullptr, *datumRecord = nullptr, *geoidRecord = nullptr;
  // The separation's eight bytes are written only when the key holds one.
  double value = separation ? *separation : 1e308;
  // The parser works on raw bytes, so the value is copied out and back. A key without a separation
  // leaves the caller's number as it was.
  uint8_t bytes[8];
  std::memcpy(bytes, &value, sizeof bytes);
  if (!database->ParseSystemKey(systemKey, main, datumRecord, geoidRecord, bytes)) return nullptr;
  std::memcpy(&value, bytes, sizeof bytes);
  // `datum` and `geoid` are written only for parts the key names, so the caller has to set them
  // beforehand. They may be filled even when the result is null for lack of a main record.
  if (datum && datumRecord) *datum = WrapperOf(datumRecord);
  if (geoid && geoidRecord) *geoid = WrapperOf(geoidRecord);
  if (separation) *separation = value;
  return main ? WrapperOf(main) : nullptr;
}

CKARTDBRecordArray* CKARTDBDoc::GetArrayOf(const CKARTDBRecord* wrapper) {
  if (!wrapper) return nullptr;
  // Datum methods and zones live in their group's list, so the groups are searched for this very
  // object, not for an equal one.
  auto memberListOf = [&](CKARTDBRecordArray& groups, auto member) -> CKARTDBRecordArray* {
    for (int i = 0; i < groups.GetCount(); ++i) {
      CKARTDBRecordArray& list = member(groups[i]);
      for (int j = 0; j < list.GetCount(); ++j)
        if (list[j] == wrapper) return &list;
    }
    return nullptr;
  };
  // The top four bits of the kind tell the list: 0x70000004 gives 7, the sites. The cast to
  // unsigned keeps a set top bit from filling the shifted value with ones. For the top level kinds
  // the list is returned without checking that the wrapper is in it.
  switch (static_cast<uint32_t>(wrapper->kindCode) >> 28) {
    case 0x1: return &ellipsoidWrappers;
    case 0x2: return &geoidWrappers;
    case 0x3: return &datumGroupWrappers;
    case 0x4:
      return memberListOf(datumGroupWrappers, [](CKARTDBRecord* group) -> CKARTDBRecordArray& {
        return static_cast<CKARTDBDatumGroupRecord*>(group)->members;
      });
    case 0x5: return &zoneGroupWrappers;
    case 0x6:
      return memberListOf(zoneGroupWrappers, [](CKARTDBRecord* group) -> CKARTDBRecordArray& {
        return static_cast<CKARTDBZoneGroupRecord*>(group)->zones;
      });
    case 0x7: return &siteWrappers;
    default: return nullptr;
  }
}

CKARTDBRecord* CKARTDBDoc::FindDefaultDatum() const {
  // The first match in the order of building wins. Both conditions are needed: a user's own datum
  // without a transformation is not the default.
  for (int i = 0; i < datumGroupWrappers.GetCount(); ++i) {
    const CKARTDBRecordArray& members = static_cast<CKARTDBDatumGroupRecord*>(datumGroupWrappers[i])->members;
    for (int j = 0; j < members.GetCount(); ++j)
      if (members[j]->kindCode == CKARTDBDatumMethodRecord::kNoTransformation && members[j]->IsSystemRecord())
        return members[j];
  }
  return nullptr;
}

void CKARTDBDoc::ApplyToDependentSites(tKartlibDatabaseRecord* zone, tKartlibDatabaseRecord* datum) {
  if (!database || !zone) return;
  tValueDynamicArray given;
  // The search for dependants takes a list, so the zone is handed over as a list of one.
  // Dependants that are not zone based sites are left alone.
  given.Add(zone);
  const DependantLists lists = database->CollectDependants(given);
  for (uint32_t i = 0; i < lists.records.GetCount(); ++i)
    if (auto* site = dynamic_cast<tZoneBasedSiteRecord*>(lists.records[i])) site->SetDatum(datum);
}

bool CKARTDBDoc::UseCsdCsibLoader() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  // Only the presence of the value counts, so a stored 0 turns the loader on as well; its type and
  // contents are not looked at. The key is closed before the answer is given.
  const bool present = RegQueryValueExW(key, u"Use CSD CSIB loader", nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return present;
}
