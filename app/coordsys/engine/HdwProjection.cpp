/*
 * Keeps the site's two coordinate system records, the localisation on side 0 and the projection on
 * side 1, in step with the database and brings a description into force. OpenSiteProjection is the
 * main path: it opens the database, builds the records through LoadFromDescription, settles the
 * geoid, checks the grid files and then loads the transformer. CommitDatabase, ChangeGeoid and the
 * rename and removal methods note the records' names beforehand and look the records up again
 * afterwards. Methods call each other while holding the ExclusiveLock, so that lock has to be
 * re-entrant.
 */
#include "app/coordsys/engine/HdwProjection.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/description/ProjectionDescription.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/shell/services/PrimeVerticalRadius.h"
#include "app/sitedata/document/DocumentFiles.h"
#include "common/values/NullValue.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;

namespace {

constexpr unsigned kDatabaseMissingText = 5639;
constexpr unsigned kZoneGridFilesText = 5640;
constexpr unsigned kDatumGridFilesText = 5641;
constexpr unsigned kGeoidFileText = 5642;
constexpr unsigned kDatabaseDamagedText = 7336;
// False northing and easting of a localisation zone. They keep coordinates near the site positive:
// a point 250 west of the origin gets an easting of about 99750.
constexpr double kLocalisationFalseValue = 100000;

bool IsSet(double value) { return IsValidValue(value); }

std::filesystem::path NativePath(const CString& path) {
  CString native = path;
  // Outside Windows std::filesystem takes a backslash as an ordinary character of a name, so the
  // separators are unified first.
  native.Replace(u'\\', u'/');
  return std::filesystem::path(native.ToUtf8());
}

// The database keys records by their export names: a record the program built has only its
// name, which it is then exported under too (its zone and zone group alike).
void GiveExportName(IUnknown* object) {
  ComPtr<IDatabaseRecord> record;
  if (!object || FAILED(QueryInterfaceAs(object, record.Put()))) return;
  Bstr exportName, name;
  // An export name that is already there is kept; only an empty or unreadable one is replaced by
  // the name.
  if (SUCCEEDED(record->get_ExportName(exportName.Put())) && !exportName.View().empty()) return;
  if (SUCCEEDED(record->get_Name(name.Put()))) record->put_ExportName(name.Get());
}

void GiveExportNames(const CCorvaneProjectionRecord& record) {
  // Attach adopts the pointer without adding a reference, so it counts on GetInterface having
  // added one for the caller.
  auto own = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
  GiveExportName(own.Get());
  ComPtr<IZoneRecord> zone;
  if (FAILED(record.GetZone(zone.Put()))) return;
  GiveExportName(zone.Get());
  ComPtr<IUnknown> group;
  if (SUCCEEDED(zone->get_ZoneGroup(group.Put()))) GiveExportName(group.Get());
}

// Whether two interface pointers are the one object.
bool IsSameObject(IUnknown* a, IUnknown* b) {
  // COM guarantees a single pointer value per object only for IUnknown; pointers to other
  // interfaces of the same object may differ. A null pointer is not the same as anything, not even
  // another null.
  ComPtr<IUnknown> first, second;
  return a && b && SUCCEEDED(a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(first.Put()))) &&
         SUCCEEDED(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(second.Put()))) &&
         first.Get() == second.Get();
}

// Fills the markers by position: the first value replaces {0}, the second {1} and so on. A text
// without a given marker simply does not show that value.
void ShowFormatted(unsigned textId, std::initializer_list<CString> values) {
  CString text = LoadResString(textId);
  int index = 0;
  for (const CString& value : values) {
    CString marker;
    marker.Format(u"{%d}", index++);
    text.Replace(marker, value);
  }
  ShowMessage(text, MB_OK);
}

}  // namespace

CHdwProjection::CHdwProjection() {
  SetSide(0);
  SetHeightMode(0);
  SetDatabaseFileName(u"wgs84.csd");
  TheCoordinateSystemSelect().SetFirstSharedFlag(GetSharedFlag());
}

CHdwProjection::~CHdwProjection() { ReleaseAll(); }

// Enlarges the projection from the ellipsoid to the height of the site, so that grid distances
// match distances on the ground. At the equator, with a radius of 6378137 and a height of 1000,
// the scale is about 1.000157; without it 1 km on the ground would come out some 16 cm short.
double CHdwProjection::LocalisationScale(double latitude, double height) {
  const double radius = PrimeVerticalRadius(std::sin(latitude));
  return (radius + height) / radius;
}

void CHdwProjection::SetSide(int side) {
  ExclusiveLock lock(*this);
  SetActiveSide(side);
  // The selection object gets the opposite of the side: 1 for side 0, and 0 for any other side.
  TheCoordinateSystemSelect().SetSecondSharedFlag(side == 0 ? 1 : 0);
}

void CHdwProjection::SetDatabaseFileName(const CString& name) {
  ExclusiveLock lock(*this);
  // The database beside the program is read-only once installed: the program opens and saves a
  // copy in its data folder, made from that seed on first use.
  const std::filesystem::path target = marvek::UserDataFolder() / name.ToUtf8();
  // The file system calls below report into `error` instead of throwing. When the seed is missing
  // or the copy fails, the path is set all the same, and it is the later opening of the database
  // that fails.
  std::error_code error;
  // An existing copy is not replaced by the seed, since it holds what the program has saved in it.
  if (!std::filesystem::exists(target, error)) {
    const std::filesystem::path seed = marvek::ProgramFolder() / name.ToUtf8();
    if (std::filesystem::exists(seed, error)) {
      std::filesystem::create_directories(target.parent_path(), error);
      std::filesystem::copy_file(seed, target, error);
    }
  }
  const CString path(target.string());
  CProjectionEngine::SetDatabaseFileName(path);
  TheCoordinateSystemSelect().SetDatabaseFile(path);
}

void CHdwProjection::SetGeoDataFolder(const CString& folder) {
  ExclusiveLock lock(*this);
  SetGeoDataPath(folder);
  TheCoordinateSystemSelect().SetGeoDataFolder(folder);
}

// Sets the folder in three places: the engine, the selection object and, through the free function
// of the same name, the program-wide grid file folder. The leading :: is needed, as the plain name
// would call this method again.
void CHdwProjection::SetGridFileFolder(const CString& folder) {
  SetGeoDataFolder(folder);
  ::SetGridFileFolder(folder);
}

// ---- localisation systems ----------------------------------------------------------------------------------

HRESULT CHdwProjection::BuildLocalisation(CCorvaneProjectionRecord& record, bool projectionSide, double latitude,
                                          double longitude, double height, double north, double east,
                                          const ZoneOrientation& orientation, const CString& name, unsigned number,
                                          const CString& geoidName, const CString& geoidFile, bool newGridGeoid,
                                          CCoordinateSystemSelect& database) {
  const double scale = LocalisationScale(latitude, height);
  // The projection side gets a transverse Mercator zone whose origin carries the caller's north
  // and east. The localisation side gets an oblique stereographic zone with the fixed false
  // values, and there `north`, `east` and `orientation` have no effect.
  HRESULT hr = projectionSide
                   ? record.CreateTransverseMercatorZone(name, orientation, latitude, longitude, north, east, scale)
                   : record.CreateObliqueStereographicZone(name, {}, latitude, longitude, kLocalisationFalseValue,
                                                           kLocalisationFalseValue, scale);
  if (FAILED(hr)) return hr;
  if (hr = record.SetKeyNumber(number); FAILED(hr)) return hr;
  // The database's own WGS 1984 datum is preferred. When the database does not open or lacks it, a
  // datum with zero shifts and its own ellipsoid are created, so that a record without a geoid can
  // be built with no database at all.
  if (database.EnsureOpen() && SUCCEEDED(database.FindDatum(u"WGS 1984"))) {
    hr = record.SetWgs84Datum(database);
  } else {
    hr = record.CreateMolodenskyDatum(projectionSide ? u"FS Localize WGS84" : u"Hdw Localize WGS84", 0, 0, 0, 1);
    if (SUCCEEDED(hr))
      hr = record.CreateEllipsoid(projectionSide ? u"FS Localize Ellipse" : u"HDW Localize Ellipse", 6378137,
                                  298.2572229328697);
  }
  if (FAILED(hr)) return hr;
  // An empty name means a record without a geoid, which is no error. Otherwise the geoid is either
  // created from name and file or taken by name with the help of the database.
  if (!geoidName.IsEmpty()) {
    hr = newGridGeoid ? record.CreateGridGeoid(geoidName, geoidFile)
                      : record.SetGeoidByName(database, geoidName, geoidFile);
    if (FAILED(hr)) return hr;
  }
  return record.RenameWithGroup(name, kLocalisationZoneGroup);
}

bool CHdwProjection::BuildLocalisationFromDescription(const CSProProjectionRecord& d,
                                                      CCoordinateSystemSelect& database) {
  ExclusiveLock lock(*this);
  // Without a localisation name the description has no localisation. Side 0 is left alone and the
  // caller goes on to the projection.
  if (d.localisationName.IsEmpty()) return true;
  // In height mode 1 empty geoid names are passed on, which makes BuildLocalisation skip its geoid
  // step.
  const bool withGeoid = d.heightMode != 1;
  CCorvaneProjectionRecord& record = RecordOfSide(0);
  const HRESULT hr = BuildLocalisation(record, false, d.localisationLatitude, d.localisationLongitude,
                                       d.localisationHeight, 0, 0, {}, d.localisationName,
                                       static_cast<unsigned>(d.localisationKey), withGeoid ? d.geoidName : CString(),
                                       withGeoid ? d.geoidFile : CString(), false, database);
  if (FAILED(hr) && !database.IsOpen() && !database.EnsureOpen()) return false;
  bool adjusted = false;
  const double* h = d.localisationHorizontal;
  // The first value stands for the whole set: when it is null, none of the six is used. The
  // vertical set below works the same way.
  if (IsSet(h[0])) {
    if (FAILED(record.SetHorizontalAdjustment(h[0], h[1], h[2], h[3], h[4], h[5]))) return false;
    // Has to come before the vertical step, or it would wipe out the adjustment set there.
    record.ClearVerticalAdjustment();
    adjusted = true;
  }
  const double* v = d.localisationVertical;
  if (IsSet(v[0])) {
    // Kept also without a horizontal adjustment: a vertical-only calibration survives.
    if (FAILED(record.SetVerticalAdjustment(v[0], v[1], v[2], v[3], v[4]))) return false;
    adjusted = true;
  }
  // Name, group and key number are given again after the adjustments, so that the finished record
  // carries them whatever the setters did to it.
  if (adjusted) record.RenameWithGroup(d.localisationName, kLocalisationZoneGroup);
  record.SetKeyNumber(static_cast<unsigned>(d.localisationKey));
  return true;
}

bool CHdwProjection::CreateLocalisation(double latitude, double longitude, double height, const CString& name,
                                        unsigned number) {
  ExclusiveLock lock(*this);
  const CCorvaneProjectionRecord& projection = RecordOfSide(1);
  CString geoidName, geoidFile;
  // The localisation takes over the projection's geoid, or else the current geoid names, so that
  // both sides work with the same geoid.
  if (!projection.IsEmpty() && projection.HasGeoid()) {
    projection.GetGeoidName(geoidName);
    projection.GetGeoidFileName(geoidFile);
  } else if (HasGeoidNames()) {
    geoidName = GetCurrentGeoidName();
    geoidFile = GetCurrentGeoidFileName();
  }
  HRESULT hr = BuildLocalisation(RecordOfSide(0), false, latitude, longitude, height, 0, 0, {}, name, number, geoidName,
                               geoidFile, false, TheCoordinateSystemSelect());
  if (FAILED(hr)) return false;
  return SUCCEEDED(SaveSide(0));
}

bool CHdwProjection::CreateProjectionLocalisation(double latitude, double longitude, double height, double north,
                                                  double east, bool southAzimuth, bool northingsSouth,
                                                  bool eastingsWest, const CString& name, unsigned number,
                                                  const CString& geoidName, const CString& geoidFile) {
  ExclusiveLock lock(*this);
  // The former projection is gone from here on, also when the build fails. Unlike
  // CreateLocalisation this does not store the new record in the database; that takes a
  // SaveSide(1).
  ReleaseSide(1);
  return SUCCEEDED(BuildLocalisation(RecordOfSide(1), true, latitude, longitude, height, north, east,
                                     {southAzimuth, northingsSouth, eastingsWest}, name, number, geoidName, geoidFile,
                                     true, TheCoordinateSystemSelect()));
}

// ---- loading a description ---------------------------------------------------------------------------------

bool CHdwProjection::LoadFromDescription(const CSProProjectionRecord& d, CCoordinateSystemSelect& database,
                                         bool& changed) {
  ExclusiveLock lock(*this);
  // Neither a projection nor a localisation is described. That is a valid state, so side and
  // height mode go back to 0 and the call succeeds.
  if (d.recordKind == 0 && !IsSet(d.localisationLatitude)) {
    SetSide(0);
    SetHeightMode(0);
    return true;
  }
  changed = false;
  SetSide(d.activeSide);
  SetHeightMode(d.heightMode);
  if (!BuildLocalisationFromDescription(d, database)) {
    SetError(kProjectionErrorDescription, E_FAIL);
    ReleaseAll();
    return false;
  }
  if (d.recordKind == 0) return true;
  // Only kinds with bit 0x800 and the calibrated site carry a projection that can be loaded here:
  // 0x803 & 0x800 is not zero and goes in. Any other kind falls through to the error at the end.
  if ((d.recordKind & 0x800) != 0 || d.recordKind == kRecordKindCalibratedSite) {
    SetDescriptionValue(d.descriptionValue);
    CCorvaneProjectionRecord& record = RecordOfSide(1);
    HRESULT hr = LoadProjectionFromDescription(d, record, database);
    if (SUCCEEDED(hr)) {
      CString geoidName, geoidFile;
      if (record.HasGeoid()) {
        record.GetGeoidFileName(geoidFile);
        record.GetGeoidName(geoidName);
      }
      // Done without a geoid as well: the empty names then replace those of the system loaded
      // before.
      SetCurrentGeoidNames(geoidName, geoidFile);
      if (!database.IsOpen() && !database.EnsureOpen()) {
        SetError(kProjectionErrorDatabaseOpen, hr);
        return false;
      }
      if (SUCCEEDED(record.RenameWithGroup(d.recordName, d.zoneGroupName))) return true;
    }
  }
  SetError(kProjectionErrorDescription, E_FAIL);
  // Only the projection is released, so a localisation built above stays. When the localisation
  // itself fails, both sides are released.
  RecordOfSide(1).Release();
  return false;
}

bool CHdwProjection::SetFromProjectionRecord(const CSProProjectionRecord& description,
                                             CCoordinateSystemSelect& database, bool /*flag*/) {
  bool changed = false;
  return LoadFromDescription(description, database, changed);
}

IDatabaseRecord* GetProjectionCoordinateSystem(CHdwProjection& projection) { return projection.GetActiveRecord(); }

// ---- geoid -------------------------------------------------------------------------------------------------

bool CHdwProjection::CheckGeoidFile(CString& geoidName, CStringArray& files, CStringArray& descriptions) {
  ExclusiveLock lock(*this);
  geoidName.Empty();
  const int side = GetActiveSide();
  if (side == 0 || side == 1) {
    const CCorvaneProjectionRecord* record = ActiveRecord();
    if (!record || record->IsEmpty()) return false;
    // A system without a geoid needs no file, so it passes. When true is returned, the two lists
    // are left untouched.
    if (!record->HasGeoid()) return true;
    record->GetGeoidName(geoidName);
    if (record->GeoidFileExists(GetGeoDataPath())) return true;
  }
  // Reached when the record's geoid file is missing, or with an active side other than 0 and 1.
  // The lists then hold the files a caller can choose a replacement from.
  CCoordinateSystemSelect::ListGeoidFiles(GetGeoDataPath(), geoidName, files, descriptions);
  return false;
}

void CHdwProjection::SetGeoidFileName(const CString& /*geoidName*/, const CString& fileName) {
  ExclusiveLock lock(*this);
  SetGeoidFileNameLocked(fileName);
}

HRESULT CHdwProjection::SetGeoidFileNameLocked(const CString& fileName) {
  CCorvaneProjectionRecord& projection = RecordOfSide(1);
  CCorvaneProjectionRecord& localisation = RecordOfSide(0);
  const bool projectionGeoid = !projection.IsEmpty() && projection.HasGeoid();
  const bool localisationGeoid = !localisation.IsEmpty() && localisation.HasGeoid();
  if (!projectionGeoid && !localisationGeoid) return E_FAIL;
  if (!projectionGeoid) return S_OK;
  ComPtr<IUnknown> geoid;
  if (HRESULT hr = projection.GetGeoid(geoid.Put()); FAILED(hr) || !geoid) return FAILED(hr) ? hr : E_FAIL;
  ComPtr<IDatabaseRecord> geoidRecord, copied;
  if (HRESULT hr = QueryInterfaceAs(geoid.Get(), geoidRecord.Put()); FAILED(hr)) return hr;
  // The geoid object may be shared with other holders, so the file name is changed in a copy and
  // the copy is put into the record.
  if (HRESULT hr = geoidRecord->Copy(copied.Put()); FAILED(hr) || !copied) return FAILED(hr) ? hr : E_FAIL;
  ComPtr<IGridGeoidRecord> grid;
  if (HRESULT hr = copied.As(grid); FAILED(hr)) return hr;
  if (HRESULT hr = grid->put_GridFile(marvek::coordsys::MakeBstr(fileName.view()).Get()); FAILED(hr)) return hr;
  HRESULT hr = projection.SetGeoidObject(copied.Get());
  // Both sides get the same copy, which keeps their geoids equal for the comparison in
  // UpdateGeoid.
  if (SUCCEEDED(hr) && localisationGeoid) hr = localisation.SetGeoidObject(copied.Get());
  return hr;
}

// ---- the database ------------------------------------------------------------------------------------------

HRESULT CHdwProjection::StoreSideRecord(CCoordinateSystemSelect& database, int side) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord& record = RecordOfSide(side != 0 ? 1 : 0);
  if (!database.EnsureOpen()) return E_FAIL;
  ComPtr<IRecordsAccess> access;
  if (HRESULT hr = QueryInterfaceAs(database.GetDatabase(), access.Put()); FAILED(hr)) return hr;
  GiveExportNames(record);
  // The record's zone group goes in first, then a site's zone, so that the zone is found in its
  // group afterwards.
  ComPtr<IZoneRecord> zoneOfRecord;
  ComPtr<IUnknown> group;
  ComPtr<IDatabaseRecord> storedGroup, storedZone;
  if (SUCCEEDED(record.GetZone(zoneOfRecord.Put())) && SUCCEEDED(zoneOfRecord->get_ZoneGroup(group.Put())) && group) {
    // The group's own result is not checked: a failed store leaves storedGroup null, the zone
    // keeps its group, and the return value is that of the record itself.
    access->StoreSideRecord(group.Get(), storedGroup.Put());
    // The database hands back its own group when it holds an equal one: the zone joins that
    // group, or it would lie outside the database's group of its name and never be found there.
    if (storedGroup && !IsSameObject(storedGroup.Get(), group.Get())) zoneOfRecord->put_ZoneGroup(storedGroup.Get());
    if (record.IsSite()) access->StoreSideRecord(zoneOfRecord.Get(), storedZone.Put());
  }
  auto handed = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
  ComPtr<IDatabaseRecord> stored;
  const HRESULT result = handed ? access->StoreSideRecord(handed.Get(), stored.Put()) : E_FAIL;
  // The database may hand back an object of its own for the record. Going on with that one keeps
  // later changes in the stored record instead of in a detached one.
  if (SUCCEEDED(result) && stored) record.Attach(stored.Get());
  CCorvaneProjectionRecord* active = ActiveRecord();
  // From here the active side is looked at, which need not be `side`. A site's zone should also be
  // found in the database by its group and name.
  if (active && active->IsSite()) {
    CString zoneName, groupName;
    active->GetZoneName(zoneName);
    active->GetZoneGroupName(groupName);
    // Stays false when no zone has this group and name, and also when one has them but describes
    // another coordinate system. In both cases a copy of the site's zone is stored.
    bool same = false;
    if (SUCCEEDED(database.FindZone(groupName, zoneName))) {
      auto found = ComPtr<IDatabaseRecord>::Attach(database.GetFoundRecord());
      same = found && CCorvaneProjectionRecord::IsSameCoordinateSystem(found.Get(), *active);
    }
    ComPtr<IZoneRecord> zone;
    ComPtr<IDatabaseRecord> zoneRecord, copy, storedZone;
    // The comma expression names the copy in the middle of the chain, after it exists and before
    // it is stored, and always yields true so that the chain goes on.
    if (!same && SUCCEEDED(active->GetZone(zone.Put())) && SUCCEEDED(zone.As(zoneRecord)) &&
        SUCCEEDED(zoneRecord->Copy(copy.Put())) && copy && (GiveExportName(copy.Get()), true) &&
        SUCCEEDED(access->StoreSideRecord(copy.Get(), storedZone.Put())) && storedZone) {
      Bstr name;
      // When the database files the copy under a different name, the site's zone takes that name
      // over, so that a search by group and name leads to the stored zone.
      if (SUCCEEDED(storedZone->get_Name(name.Put())) && CString(name.View()) != zoneName)
        zoneRecord->put_Name(name.Get());
    }
  }
  // A successful commit looks both sides up again, so interface pointers taken from the records
  // earlier may no longer be the ones in use.
  CommitDatabase(0);
  return result;
}

HRESULT CHdwProjection::SaveSide(int side) {
  ExclusiveLock lock(*this);
  // An empty side has nothing to store and is refused before the database is opened.
  if ((side == 1 && RecordOfSide(1).IsEmpty()) || (side == 0 && RecordOfSide(0).IsEmpty())) return E_FAIL;
  CCoordinateSystemSelect& database = TheCoordinateSystemSelect();
  if (!database.EnsureOpen()) return E_FAIL;
  return StoreSideRecord(database, side);
}

bool CHdwProjection::CommitDatabase(int flag) {
  ExclusiveLock lock(*this);
  // The records are attached to objects of the database, which a save may replace. Their names are
  // therefore noted first and looked up again afterwards. When the save fails, the records stay
  // attached as they were.
  RememberRecordNames();
  if (FAILED(TheCoordinateSystemSelect().Save(flag != 0))) return false;
  RestoreRecords();
  return true;
}

void CHdwProjection::RememberRecordNames() {
  ExclusiveLock lock(*this);
  for (int side : {1, 0}) {
    // Side 1 uses name slots 0 (record) and 1 (zone group) with flag 0; side 0 uses slots 2 and 3
    // with flag 1. RestoreRecords and RenameInDatabase count on this layout.
    const int base = side == 1 ? 0 : 2;
    // Emptied before the test for an empty record, because RestoreRecords takes an empty name as
    // "nothing to restore" and an old name would bring back a former system.
    RememberedName(base).Empty();
    RememberedName(base + 1).Empty();
    RememberedFlag(side == 1 ? 0 : 1) = false;
    const CCorvaneProjectionRecord& record = RecordOfSide(side);
    if (record.IsEmpty()) continue;
    record.GetName(RememberedName(base));
    record.GetZoneGroupName(RememberedName(base + 1));
    RememberedFlag(side == 1 ? 0 : 1) = record.IsSite();
  }
}

void CHdwProjection::RestoreRecords() {
  ExclusiveLock lock(*this);
  CCoordinateSystemSelect& database = TheCoordinateSystemSelect();
  for (int side : {1, 0}) {
    const int base = side == 1 ? 0 : 2;
    const CString name = RememberedName(base), group = RememberedName(base + 1);
    const bool site = RememberedFlag(side == 1 ? 0 : 1);
    RememberedName(base).Empty();
    RememberedName(base + 1).Empty();
    if (name.IsEmpty()) continue;
    // A site is found by its name alone, while a plain zone also needs its group.
    const HRESULT hr = site ? database.FindSite(name) : database.FindZone(group, name);
    // A failed search gives an empty pointer, and the side is then released. This is what happens
    // to a site in use once RemoveFromDatabase has deleted it.
    auto found = ComPtr<IDatabaseRecord>::Attach(SUCCEEDED(hr) ? database.GetFoundRecord() : nullptr);
    if (found)
      AttachRecord(found.Get(), side);
    else
      ReleaseSide(side);
  }
}

bool CHdwProjection::ChangeGeoid(const CCorvaneProjectionRecord& record, IUnknown* geoid) {
  ExclusiveLock lock(*this);
  // Copied out before anything changes, since `record` can be one of the two sides, which
  // RestoreRecords attaches anew.
  CString name, group;
  record.GetName(name);
  record.GetZoneGroupName(group);
  const bool site = record.IsSite();
  RememberRecordNames();
  // A null geoid is a request to take the geoid away, not an error.
  const HRESULT hr = geoid ? TheCoordinateSystemSelect().SetGeoidOfCoordinateSystem(geoid, name, group, site)
                           : TheCoordinateSystemSelect().ClearGeoidOfCoordinateSystem(name, group, site);
  if (FAILED(hr)) {
    SetError(kProjectionErrorGeoid, hr);
    return false;
  }
  RestoreRecords();
  return true;
}

bool CHdwProjection::SetGeoidAndChange(const CString& geoidName, const CString& geoidFileName,
                                       const CCorvaneProjectionRecord& record, IUnknown* geoid) {
  ExclusiveLock lock(*this);
  SetCurrentGeoidNames(geoidName, geoidFileName);
  return ChangeGeoid(record, geoid);
}

bool CHdwProjection::RemoveFromDatabase(const CString& name) {
  ExclusiveLock lock(*this);
  RememberRecordNames();
  if (const HRESULT hr = TheCoordinateSystemSelect().DeleteSite(name); FAILED(hr)) {
    SetError(kProjectionErrorDatabase, hr);
    return false;
  }
  RestoreRecords();
  return true;
}

bool CHdwProjection::RenameInDatabase(const CString& oldName, const CString& newName) {
  ExclusiveLock lock(*this);
  RememberRecordNames();
  CCoordinateSystemSelect& database = TheCoordinateSystemSelect();
  HRESULT hr = database.FindSite(oldName);
  if (SUCCEEDED(hr)) {
    auto found = ComPtr<IDatabaseRecord>::Attach(database.GetFoundRecord());
    const auto text = marvek::coordsys::MakeBstr(newName.view());
    // Name and export name change together, because the database finds records by the export name.
    hr = found ? found->put_Name(text.Get()) : E_FAIL;
    if (SUCCEEDED(hr)) hr = found->put_ExportName(text.Get());
    if (SUCCEEDED(hr)) hr = database.Save(false);
  }
  if (FAILED(hr)) {
    SetError(kProjectionErrorDatabase, hr);
    return false;
  }
  // The records are found again under their new names.
  for (int index : {0, 2})
    if (RememberedName(index) == oldName) RememberedName(index) = newName;
  RestoreRecords();
  return true;
}

namespace {

void GeoidNamesOf(const CCorvaneProjectionRecord& record, CString& name, CString& file) {
  name.Empty();
  file.Empty();
  if (record.IsEmpty() || !record.HasGeoid()) return;
  record.GetGeoidName(name);
  record.GetGeoidFileName(file);
}

// Clears the record's vertical adjustment when it has one.
void DropVertical(CCorvaneProjectionRecord& record, bool& dropped) {
  bool inForce = false;
  if (SUCCEEDED(record.HasVerticalAdjustment(inForce)) && inForce) {
    record.ClearVerticalAdjustment();
    dropped = true;
  }
}

}  // namespace

// Brings the geoids of both sides into agreement. The reference is the localisation's geoid or,
// without a localisation, the current geoid names. With A in the localisation and B in the
// projection, `projectionWins` leaves both on B and otherwise both on A. `verticalDropped` is only
// ever set to true here, so the caller has to start it as false.
bool CHdwProjection::UpdateGeoid(bool projectionWins, bool& verticalDropped) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord& projection = RecordOfSide(1);
  CCorvaneProjectionRecord& localisation = RecordOfSide(0);
  CString referenceName, referenceFile;
  if (!localisation.IsEmpty()) {
    GeoidNamesOf(localisation, referenceName, referenceFile);
    SetCurrentGeoidNames(referenceName, referenceFile);
  } else {
    referenceName = GetCurrentGeoidName();
    referenceFile = GetCurrentGeoidFileName();
  }
  CString projectionName, projectionFile;
  GeoidNamesOf(projection, projectionName, projectionFile);
  // With one side only there is nothing to reconcile. A projection that has a geoid then supplies
  // the current names.
  if (projection.IsEmpty() || (localisation.IsEmpty() && !HasGeoidNames())) {
    if (!projectionName.IsEmpty()) SetCurrentGeoidNames(projectionName, projectionFile);
    return true;
  }
  // Name and file both have to match; the same geoid name with another file counts as a
  // difference.
  if ((referenceName.IsEmpty() && projectionName.IsEmpty()) ||
      (referenceName == projectionName && referenceFile == projectionFile))
    return true;
  bool changed = true;
  if (projectionWins) {
    if (!localisation.IsEmpty()) {
      // The vertical adjustment was fitted to heights over the former geoid and does not hold for
      // another one, so it goes before the geoid changes.
      DropVertical(localisation, verticalDropped);
      ComPtr<IUnknown> geoid;
      // Without a geoid in the projection the pointer stays null, and ChangeGeoid then clears the
      // localisation's geoid.
      projection.GetGeoid(geoid.Put());
      changed = ChangeGeoid(localisation, geoid.Get());
    }
    if (changed) SetCurrentGeoidNames(projectionName, projectionFile);
  } else {
    DropVertical(projection, verticalDropped);
    auto geoid = ComPtr<IGeoidRecord>::Attach(TheCoordinateSystemSelect().FindGeoid(referenceName));
    changed = geoid && ChangeGeoid(projection, geoid.Get());
  }
  if (!changed) {
    SetError(kProjectionErrorDatabase, E_FAIL);
    // The sides may now disagree about the geoid, so neither is kept for computing heights.
    ReleaseAll();
    return false;
  }
  return true;
}

bool CHdwProjection::UpdateLocalisationZone(double latitude, double longitude, double height, const CString& name,
                                            unsigned number) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord& record = RecordOfSide(0);
  if (record.IsEmpty()) return false;
  // Changes the zone inside the existing record instead of building a new one as
  // CreateLocalisation does, so a record must already be there. The scale is worked out again,
  // since it depends on latitude and height.
  if (FAILED(record.SetZoneParameters(name, latitude, longitude, kLocalisationFalseValue, kLocalisationFalseValue,
                                      LocalisationScale(latitude, height), {})))
    return false;
  record.SetKeyNumber(number);
  record.RenameWithGroup(name, kLocalisationZoneGroup);
  return CommitDatabase(0);
}

bool CHdwProjection::RemoveGeoid() {
  ExclusiveLock lock(*this);
  bool removed = true;
  // A failure on one side does not keep the other from being cleared. The result is false when
  // either failed, and the error left is that of the last failure.
  for (int side : {1, 0}) {
    const CCorvaneProjectionRecord& record = RecordOfSide(side);
    if (record.IsEmpty() || !record.HasGeoid()) continue;
    CString name, group;
    record.GetName(name);
    record.GetZoneGroupName(group);
    if (const HRESULT hr = TheCoordinateSystemSelect().ClearGeoidOfCoordinateSystem(name, group, record.IsSite());
        FAILED(hr)) {
      SetError(kProjectionErrorDatabase, hr);
      removed = false;
    }
  }
  SetCurrentGeoidNames(CString(), CString());
  return removed;
}

// ---- bringing a description into force ---------------------------------------------------------------------

bool CHdwProjection::OpenSiteProjection(const CSProProjectionRecord& d) {
  ExclusiveLock lock(*this);
  // Comes first because the file checks and the geoid listing further down look in this folder.
  SetGeoDataFolder(GetGeoidFolder());
  if (d.recordKind == 0 && d.descriptionValue == 0 && !IsSet(d.localisationLatitude)) {
    SetSide(0);
    SetHeightMode(0);
    return true;
  }
  CCoordinateSystemSelect& database = TheCoordinateSystemSelect();
  if (!database.EnsureOpen()) {
    Reset();
    SetSide(0);
    if (database.EnsureOpen()) return false;
    std::error_code error;
    // The message is shown only when a second attempt after Reset fails too. A file that is there
    // but does not open is reported as damaged, an absent one as missing.
    const bool exists = std::filesystem::exists(NativePath(database.GetDatabaseFile()), error);
    ShowMessageById(exists ? kDatabaseDamagedText : kDatabaseMissingText, MB_OK);
    return false;
  }
  bool changed = false;
  if (!LoadFromDescription(d, database, changed)) {
    Reset();
    SetSide(0);
    SetHeightMode(0);
    return false;
  }
  // The geoid the description names against the one the records carry.
  const CCorvaneProjectionRecord& localisation = RecordOfSide(0);
  const CCorvaneProjectionRecord& projection = RecordOfSide(1);
  // The localisation's geoid takes precedence; the projection's counts only when the localisation
  // is empty or has none.
  const CCorvaneProjectionRecord* withGeoid = !localisation.IsEmpty() && localisation.HasGeoid() ? &localisation
                                              : !projection.IsEmpty() && projection.HasGeoid()   ? &projection
                                                                                                 : nullptr;
  CString recordGeoid;
  if (withGeoid) withGeoid->GetGeoidName(recordGeoid);
  if (withGeoid && recordGeoid != d.geoidName) {
    bool dropped = false;
    UpdateGeoid(true, dropped);
    // The vertical adjustment is already out of the record; this also drops it elsewhere and
    // saves, so that a later load does not bring it back.
    if (dropped) {
      DropVerticalAdjustments();
      CommitDatabase(0);
    }
  }
  // Checked before the transformer is loaded, so that a missing grid file can be reported by its
  // name and folder.
  if (!VerifySiteProjectionFiles()) return false;
  if (!LoadTransformer()) {
    ReleaseAll();
    return false;
  }
  return true;
}

bool CHdwProjection::VerifySiteProjectionFiles() {
  ExclusiveLock lock(*this);
  const int side = GetActiveSide();
  const CCorvaneProjectionRecord& projection = RecordOfSide(1);
  const CCorvaneProjectionRecord& localisation = RecordOfSide(0);
  // On side 0 a file check is needed only for a geoid. Without a localisation, or with a geoid on
  // neither side, there is nothing to look for.
  if (side == 0 && (localisation.IsEmpty() ||
                    (!localisation.HasGeoid() && (projection.IsEmpty() || !projection.HasGeoid()))))
    return true;
  if (side == 1 && projection.IsEmpty()) return true;
  const CString folder = GetGeoDataPath();
  if (!HasDatum()) {
    ReleaseAll();
    ShowMessage(GetErrorText(), MB_OK);
    return false;
  }
  CString first, second;
  if (!CheckZoneGridFiles(first, second)) {
    ShowFormatted(kZoneGridFilesText, {first, second, folder});
    // Missing zone or datum grids cost only the projection, and the localisation stays. A missing
    // datum or geoid file releases both sides.
    ReleaseSide(1);
    return false;
  }
  CString latitudeFile, longitudeFile, heightFile;
  if (!CheckDatumGridFiles(latitudeFile, longitudeFile, heightFile)) {
    // Joins the names into one value for the message: a latitude and a longitude file without a
    // height file give "first, second".
    CString files = latitudeFile;
    for (const CString* file : {&longitudeFile, &heightFile})
      if (!file->IsEmpty()) files += CString(u", ") + *file;
    ShowFormatted(kDatumGridFilesText, {files, folder});
    ReleaseSide(1);
    return false;
  }
  CString geoidName;
  CStringArray files, descriptions;
  if (CheckGeoidFile(geoidName, files, descriptions)) return true;
  // The site's own choice of geoid file stands in for the missing one without asking. Only a site
  // without such a choice gets the message.
  const CString fallback = gSite.Calibration.GeoidFileName;
  if (!fallback.IsEmpty()) {
    // The records have to carry the new file name before SetGeoid runs, hence the order of the two
    // calls.
    if (SUCCEEDED(SetGeoidFileNameLocked(fallback)) && SetGeoid(geoidName, fallback)) return true;
    ReleaseAll();
    return false;
  }
  ShowFormatted(kGeoidFileText, {geoidName, folder});
  ReleaseAll();
  return false;
}
