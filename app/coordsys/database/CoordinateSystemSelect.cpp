/*
 * Keeps one loaded database object with the record collections taken from it, and runs lookups,
 * deletions and geoid changes against them. A lookup opens the database when needed, releases the
 * found record and fills it again through FindIn. Deletions and geoid changes by name start with
 * such a lookup, so they replace whatever record an earlier one left. They alter the objects in
 * memory first and reach the file only through Save, which then takes the collections anew and
 * drops the found record.
 */
#include "app/coordsys/database/CoordinateSystemSelect.h"

#include <filesystem>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CorvaneGridFile.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/Collections.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/WinUser.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;
using namespace marvek::csdb;
using marvek::coordsys::MakeBstr;

namespace {

constexpr unsigned kFolderNotMadeText = 17002;

// The folder part of a path: up to and including its last separator ('/' or '\').
CString FolderPart(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i)
    if (marvek::IsPathSeparator(path[i])) return path.Left(i + 1);
  // A bare file name such as "current.csd" has no folder part, and Open then skips its folder
  // check; "Geo/current.csd" would have given "Geo/".
  return CString();
}

// Where '/' is the only separator, std::filesystem takes '\' for an ordinary character of a name,
// so the separators are made uniform before the path is built.
std::filesystem::path NativePath(const CString& path) {
  CString native = path;
  native.Replace(u'\\', u'/');
  return std::filesystem::path(native.ToUtf8());
}

// A null object gives E_FAIL, so a zone without a group, or a site that follows a zone but has
// none, stops the operation that asked for the name.
HRESULT ReadName(IUnknown* object, Bstr& name) {
  ComPtr<IDatabaseRecord> record;
  if (!object) return E_FAIL;
  if (HRESULT hr = QueryInterfaceAs(object, record.Put()); FAILED(hr)) return hr;
  return record->get_Name(name.Put());
}

// The name of a zone's group.
HRESULT ReadGroupName(IZoneRecord* zone, Bstr& name) {
  ComPtr<IUnknown> group;
  if (HRESULT hr = zone->get_ZoneGroup(group.Put()); FAILED(hr)) return hr;
  return ReadName(group.Get(), name);
}

}  // namespace

CCoordinateSystemSelect::CCoordinateSystemSelect() {
  const CString common = marvek::coordsys::GetCommonGeoDataFolder();
  // The name is appended directly, so the common folder has to end in a separator here; the
  // separator is cut off only for m_geoDataFolder.
  m_databaseFile = common + u"current.csd";
  m_geoDataFolder = common;
  if (!m_geoDataFolder.IsEmpty() && marvek::IsPathSeparator(m_geoDataFolder[m_geoDataFolder.GetLength() - 1]))
    m_geoDataFolder.Truncate(m_geoDataFolder.GetLength() - 1);
}

CCoordinateSystemSelect::~CCoordinateSystemSelect() { Close(); }

bool CCoordinateSystemSelect::EnsureOpen() {
  // The answer is whether a database is held, not whether Open succeeded: when loading works but
  // taking a collection fails, this is still true, and FindIn then returns E_FAIL for the
  // collection that is null.
  if (!IsOpen()) Open();
  return IsOpen();
}

HRESULT CCoordinateSystemSelect::Open() {
  const CString folder = FolderPart(m_databaseFile);
  if (!folder.IsEmpty() && !marvek::FolderExists(NativePath(folder)) && !CreateFolderTree(folder)) {
    ShowMessageById(kFolderNotMadeText, MB_OK);
    PostToMainWindow(WM_QUIT, 0, 0);
    return E_FAIL;
  }
  ComPtr<IDatabaseLoader> loader;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"WorkAreaDatabase", loader); FAILED(hr)) return hr;
  // The old database is let go only once the loader exists. A loader that cannot be created
  // therefore leaves an open database and its collections as they were, while a failed load closes
  // everything.
  m_database.Reset();
  HRESULT hr = loader->Load(MakeBstr(m_databaseFile.view()).Get(), m_database.Put());
  loader.Reset();
  if (FAILED(hr)) {
    Close();
    return hr;
  }
  return RefreshCollections();
}

void CCoordinateSystemSelect::ReleaseCollections() {
  m_zoneGroups.Reset();
  m_zonesOfFoundGroup.Reset();
  m_datums.Reset();
  m_geoids.Reset();
  m_ellipsoids.Reset();
  m_sites.Reset();
  m_found.Reset();
}

HRESULT CCoordinateSystemSelect::RefreshCollections() {
  // The found record and the zones of the found group belong to the state before the refresh and
  // are not taken again here; after Open or Save they have to be looked up anew.
  m_zoneGroups.Reset();
  m_zonesOfFoundGroup.Reset();
  m_datums.Reset();
  m_found.Reset();
  ComPtr<IWorkAreaDatabase> database;
  if (HRESULT hr = QueryInterfaceAs(m_database.Get(), database.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = database->get_ZoneGroups(m_zoneGroups.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = database->get_Sites(m_sites.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = database->get_Datums(m_datums.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = database->get_Geoids(m_geoids.Put()); FAILED(hr)) return hr;
  return database->get_Ellipsoids(m_ellipsoids.Put());
}

HRESULT CCoordinateSystemSelect::Save(bool reopen) {
  marvek::CWaitCursor wait;
  if (!m_database) return E_FAIL;
  ComPtr<IDatabaseSaver> saver;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"WorkAreaDatabase", saver); FAILED(hr)) return hr;
  HRESULT hr = saver->Save(MakeBstr(m_databaseFile.view()).Get(), m_database.Get());
  saver.Reset();
  if (FAILED(hr)) return hr;
  // Reopening puts a newly loaded object into m_database, so a pointer got earlier from
  // GetDatabase, which carries no reference, must not be used afterwards. Without reopening the
  // same database object stays.
  return reopen ? Open() : RefreshCollections();
}

// Writes nothing to the file, so changes not yet saved are not kept by this call. The file path
// stays, and a later EnsureOpen loads from it again.
void CCoordinateSystemSelect::Close() {
  m_database.Reset();
  ReleaseCollections();
}

HRESULT CCoordinateSystemSelect::FindIn(IRecordCollection* collection, const CString& name) {
  if (!collection) return E_FAIL;
  Variant key(name.view());
  ComPtr<IUnknown> item;
  if (HRESULT hr = collection->Item(key, item.Put()); FAILED(hr)) return hr;
  // A call to Item may succeed and still hand back nothing; that counts as not found, so a success
  // from FindIn means m_found holds a record.
  if (!item) return E_FAIL;
  return QueryInterfaceAs(item.Get(), m_found.Put());
}

HRESULT CCoordinateSystemSelect::FindZoneGroup(const CString& name) {
  if (!EnsureOpen()) return E_FAIL;
  m_found.Reset();
  return FindIn(m_zoneGroups.Get(), name);
}

HRESULT CCoordinateSystemSelect::FindZone(const CString& groupName, const CString& zoneName) {
  if (HRESULT hr = FindZoneGroup(groupName); FAILED(hr)) return hr;
  ComPtr<IZoneGroupRecord> group;
  if (HRESULT hr = QueryInterfaceAs(m_found.Get(), group.Put()); FAILED(hr)) return hr;
  // At this point m_found holds the group, not the zone. The zones are kept in a member because
  // DeleteZone counts them afterwards; they stay there even when the zone itself is not found.
  if (HRESULT hr = group->get_Zones(m_zonesOfFoundGroup.Put()); FAILED(hr)) return hr;
  m_found.Reset();
  return FindIn(m_zonesOfFoundGroup.Get(), zoneName);
}

HRESULT CCoordinateSystemSelect::FindDatum(const CString& name) {
  if (!EnsureOpen()) return E_FAIL;
  m_found.Reset();
  return FindIn(m_datums.Get(), name);
}

HRESULT CCoordinateSystemSelect::FindGeoidRecord(const CString& name) {
  if (!EnsureOpen()) return E_FAIL;
  m_found.Reset();
  return FindIn(m_geoids.Get(), name);
}

HRESULT CCoordinateSystemSelect::FindSite(const CString& name) {
  if (!EnsureOpen()) return E_FAIL;
  m_found.Reset();
  return FindIn(m_sites.Get(), name);
}

IDatabaseRecord* CCoordinateSystemSelect::GetFoundRecord() const {
  if (m_found) m_found->AddRef();
  return m_found.Get();
}

IGeoidRecord* CCoordinateSystemSelect::FindGeoid(const CString& name) {
  if (!EnsureOpen() || !m_geoids) return nullptr;
  ComPtr<IUnknown> item;
  if (FAILED(m_geoids->Item(Variant(name.view()), item.Put())) || !item) return nullptr;
  IGeoidRecord* geoid = nullptr;
  // The query gives the caller its own reference, while the one in item ends with this function. A
  // record without the geoid interface leaves the result null.
  QueryInterfaceAs(item.Get(), &geoid);
  return geoid;
}

// Takes the record out of the database object in memory only; the callers follow it with Save.
HRESULT CCoordinateSystemSelect::RemoveRecord(IUnknown* record) {
  ComPtr<IRecordRemover> remover;
  if (HRESULT hr = QueryInterfaceAs(m_database.Get(), remover.Put()); FAILED(hr)) return hr;
  return remover->Remove(record);
}

HRESULT CCoordinateSystemSelect::DeleteSite(const CString& name) {
  if (HRESULT hr = FindSite(name); FAILED(hr)) return hr;
  if (HRESULT hr = RemoveRecord(m_found.Get()); FAILED(hr)) return hr;
  m_found.Reset();
  return Save(false);
}

HRESULT CCoordinateSystemSelect::DeleteZone(const CString& groupName, const CString& zoneName) {
  if (HRESULT hr = FindZone(groupName, zoneName); FAILED(hr)) return hr;
  LONG zones = 0;
  if (HRESULT hr = m_zonesOfFoundGroup->get_Count(&zones); FAILED(hr)) return hr;
  // The count was read before the removal: 1 means the group will be empty and goes too, while
  // with 2 the group stays.
  const bool lastZone = zones == 1;
  if (HRESULT hr = RemoveRecord(m_found.Get()); FAILED(hr)) return hr;
  m_found.Reset();
  if (lastZone) {
    ComPtr<IUnknown> item;
    // m_found held the zone, so the group has to be fetched by name from the collection of groups.
    if (HRESULT hr = m_zoneGroups->Item(Variant(groupName.view()), item.Put()); FAILED(hr)) return hr;
    ComPtr<IZoneGroupRecord> group;
    if (HRESULT hr = QueryInterfaceAs(item.Get(), group.Put()); FAILED(hr)) return hr;
    if (HRESULT hr = RemoveRecord(group.Get()); FAILED(hr)) return hr;
  }
  return Save(false);
}

HRESULT CCoordinateSystemSelect::SetGeoidOfCoordinateSystem(IUnknown* geoid, const CString& name,
                                                            const CString& groupName, bool site) {
  // Tells whether the geoid ends up on a zone, and so must reach its sites. It stays true for a
  // zone and for a site that follows its zone; a site with a geoid of its own makes it false and
  // is changed alone.
  bool passOn = true;
  if (site) {
    if (HRESULT hr = FindSite(name); FAILED(hr)) return hr;
    ComPtr<IZoneBasedSiteRecord> siteRecord;
    if (HRESULT hr = QueryInterfaceAs(m_found.Get(), siteRecord.Put()); FAILED(hr)) return hr;
    VARIANT_BOOL follows = VARIANT_FALSE;
    if (HRESULT hr = siteRecord->get_GeoidFollowsZone(&follows); FAILED(hr)) return hr;
    passOn = follows != VARIANT_FALSE;
    if (passOn) {
      ComPtr<IUnknown> zone;
      if (HRESULT hr = siteRecord->get_Zone(zone.Put()); FAILED(hr)) return hr;
      Bstr zoneName;
      if (HRESULT hr = ReadName(zone.Get(), zoneName); FAILED(hr)) return hr;
      // This replaces the site in m_found with its zone, so the common code below writes to the
      // zone. The group name passed in must therefore be that of the site's zone.
      if (HRESULT hr = FindZone(groupName, CString(zoneName.View())); FAILED(hr)) return hr;
    }
  } else {
    if (HRESULT hr = FindZone(groupName, name); FAILED(hr)) return hr;
  }
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = QueryInterfaceAs(m_found.Get(), reference.Put()); FAILED(hr)) return hr;
  // Must come before PropagateZoneGeoid, which reads the geoid back from the zone instead of
  // receiving it.
  if (HRESULT hr = reference->put_Geoid(geoid); FAILED(hr)) return hr;
  if (passOn) {
    ComPtr<IZoneRecord> zone;
    if (HRESULT hr = QueryInterfaceAs(m_found.Get(), zone.Put()); FAILED(hr)) return hr;
    if (HRESULT hr = PropagateZoneGeoid(zone.Get()); FAILED(hr)) return hr;
  }
  return Save(false);
}

HRESULT CCoordinateSystemSelect::ClearGeoidOfCoordinateSystem(const CString& name, const CString& groupName,
                                                              bool site) {
  // A null geoid takes the same path, so clearing a zone's geoid is passed on to the sites that
  // follow it as well.
  return SetGeoidOfCoordinateSystem(nullptr, name, groupName, site);
}

// Does not save, which is left to the caller. An error returned midway leaves the sites already
// handled changed in memory.
HRESULT CCoordinateSystemSelect::PropagateZoneGeoid(IZoneRecord* zone) {
  if (!zone || !m_sites) return E_FAIL;
  Bstr zoneName, groupName;
  if (HRESULT hr = zone->get_Name(zoneName.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = ReadGroupName(zone, groupName); FAILED(hr)) return hr;
  ComPtr<IUnknown> geoid;
  if (HRESULT hr = zone->get_Geoid(geoid.Put()); FAILED(hr)) return hr;
  LONG count = 0;
  if (HRESULT hr = m_sites->get_Count(&count); FAILED(hr)) return hr;
  // The collection is numbered from 1: with three sites, i runs through 1, 2 and 3.
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    if (HRESULT hr = m_sites->Item(Variant(i), item.Put()); FAILED(hr)) return hr;
    ComPtr<IZoneBasedSiteRecord> site;
    if (HRESULT hr = QueryInterfaceAs(item.Get(), site.Put()); FAILED(hr)) return hr;
    ComPtr<IUnknown> siteZone;
    if (HRESULT hr = site->get_Zone(siteZone.Put()); FAILED(hr)) return hr;
    if (!siteZone) continue;  // a site on no zone is on none of ours
    ComPtr<IZoneRecord> siteZoneRecord;
    if (HRESULT hr = QueryInterfaceAs(siteZone.Get(), siteZoneRecord.Put()); FAILED(hr)) return hr;
    Bstr siteZoneName, siteGroupName;
    if (HRESULT hr = siteZoneRecord->get_Name(siteZoneName.Put()); FAILED(hr)) return hr;
    if (HRESULT hr = ReadGroupName(siteZoneRecord.Get(), siteGroupName); FAILED(hr)) return hr;
    // Both names have to match, because a zone name alone does not tell groups apart: "North" in
    // group "A" is not "North" in group "B".
    if (siteZoneName.View() != zoneName.View() || siteGroupName.View() != groupName.View()) continue;
    site->put_Zone(zone);
    VARIANT_BOOL follows = VARIANT_FALSE;
    if (HRESULT hr = site->get_GeoidFollowsZone(&follows); FAILED(hr)) return hr;
    // Only the geoid depends on the flag; a site that keeps its own geoid has still been given the
    // zone object above.
    if (follows != VARIANT_FALSE) site->put_Geoid(geoid.Get());
  }
  return S_OK;
}

void CCoordinateSystemSelect::ListGeoidFiles(const CString& folder, const CString& modelName, CStringArray& fileNames,
                                             CStringArray& descriptions) {
  fileNames.RemoveAll();
  descriptions.RemoveAll();
  if (modelName.IsEmpty()) return;
  CString wanted = modelName;
  wanted.MakeUpper();
  const std::filesystem::path base = NativePath(folder);
  for (const marvek::FolderEntry& entry : marvek::ListFolder(base, "*.ggf", marvek::kListFiles)) {
    CString description;
    CCorvaneGridFile file;
    // A file that cannot be opened or read gets an empty name. The wanted name is never empty
    // here, so such a file fails the search below and is left out.
    if (!file.Open(CString((base / entry.name).string())) || !file.ReadName(description)) description.Empty();
    CString upper = description;
    upper.MakeUpper();
    // With both sides in upper case, "geo" finds "MyGeoid", since "MYGEOID" contains "GEO".
    if (upper.view().find(wanted.view()) == std::u16string_view::npos) continue;
    // Both lists grow together, so the same index gives a file and its model name.
    fileNames.Add(CString(entry.name));
    descriptions.Add(description);
  }
}

// ---- the program's one object -----------------------------------------------------------------------

CCoordinateSystemSelect& TheCoordinateSystemSelect() {
  // Built on the first call, which is when the common GeoData folder is read.
  static CCoordinateSystemSelect select;
  return select;
}

IUnknown* GetCoordinateSystemDatabase() {
  CCoordinateSystemSelect& select = TheCoordinateSystemSelect();
  return select.EnsureOpen() ? select.GetDatabase() : nullptr;
}

CString GetCoordinateSystemDatabaseFile() { return TheCoordinateSystemSelect().GetDatabaseFile(); }

// Only stores the path. A database already open stays in use until the next Open, and a Save
// before that writes it to the new path.
void SetCurrentCoordSysFile(CString path) { TheCoordinateSystemSelect().SetDatabaseFile(path); }

void SetCurrentGeodataFolder(CString folder) { TheCoordinateSystemSelect().SetGeoDataFolder(folder); }
