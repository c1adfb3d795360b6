/*
 * Turns a selection of records into a database file, an optional CSE file and a list of support
 * file names. ExportDatabase filters a whole database and hands the result to ExportRecords, which
 * sorts the records by family, adds what they refer to and builds the ordered member list_.
 * WriteExportFiles then reads list_, so it must run after the list is filled and before it is
 * cleared. The lists hold plain record pointers, and duplicates are found by pointer, not by name.
 */
#include "csys/database/RecordExporter.h"

#include <algorithm>
#include <strings.h>
#include <vector>

#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/geodetic/base/WStringArray.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

using marvek::com::ComPtr;
using namespace marvek::csdb;

namespace {

constexpr uint32_t kMostPerKind = 65535;

// A null datum, or one that is not a tDatumConversionRecord, gives null, which AddUnique ignores;
// callers therefore pass the result on without a test.
tKartlibDatabaseRecord* EllipsoidOf(const tKartlibDatabaseRecord* datum) {
  const auto* d = dynamic_cast<const tDatumConversionRecord*>(datum);
  return d ? d->ellipsoid.record : nullptr;
}

// The sort is stable, so records whose export names differ only in case keep the order in which
// they were gathered.
void SortByExportName(tValueDynamicArray& list) {
  std::vector<tKartlibDatabaseRecord*> items;
  for (uint32_t i = 0; i < list.GetCount(); ++i) items.push_back(list[i]);
  std::stable_sort(items.begin(), items.end(), [](const tKartlibDatabaseRecord* a, const tKartlibDatabaseRecord* b) {
    return RecordExporter::CompareExportNames(a, b) < 0;
  });
  list.RemoveAll();
  for (tKartlibDatabaseRecord* item : items) list.Add(item);
}

}  // namespace

// With entries A, B, C and start 2, adding C does nothing, while adding A appends it a second
// time, because only entries from index 2 on are compared.
void RecordExporter::AddUnique(tValueDynamicArray& list, uint32_t start, tKartlibDatabaseRecord* record) {
  if (!record) return;
  for (uint32_t i = start; i < list.GetCount(); ++i)
    if (list[i] == record) return;
  list.Add(record);
}

int RecordExporter::CompareExportNames(const tKartlibDatabaseRecord* a, const tKartlibDatabaseRecord* b) {
  return strcasecmp(a->exportName.GetString() ? a->exportName.GetString() : "",
                    b->exportName.GetString() ? b->exportName.GetString() : "");
}

// "area.CSW" has eight characters, so the first four are kept and ".CSE" makes it "area.CSE". A
// name shorter than four characters leaves the extension alone.
tWString RecordExporter::ExportFileName(const char16_t* extension) const {
  const uint32_t length = fileName_.GetLength();
  tWString name(fileName_.GetString(), length >= 4 ? length - 4 : 0);
  name += tWString(extension);
  return name;
}

bool RecordExporter::ExportDatabase(const tKartlibDatabase& database, tWStringArray& supportFiles, bool includeSystem,
                                    bool includeUser) {
  if (fileName_.IsEmpty()) return false;
  tValueDynamicArray selection;
  for (uint32_t i = 0; i < database.GetRecordCount(); ++i) {
    tKartlibDatabaseRecord* record = database.GetRecord(i);
    if (record->isHidden) continue;
    if (!(record->isSystem ? includeSystem : includeUser)) continue;
    // The family test is what permits the static_cast below. A zone without a group stays in the
    // selection.
    if (record->GetFamily() == RecordFamily::kZone) {
      const tKartlibDatabaseRecord* group = static_cast<const tZoneRecord*>(record)->zoneGroup.record;
      if (group && group->isHidden) continue;
    }
    selection.Add(record);
  }
  return ExportRecords(selection, supportFiles, database.GetUpgradeLevel(), false);
}

bool RecordExporter::ExportRecords(const tValueDynamicArray& records, tWStringArray& supportFiles,
                                   uint16_t upgradeLevel, bool alsoCse) {
  // Both lists are emptied before the first refusal, so an empty selection does not leave the
  // caller with names from an earlier export.
  supportFiles.RemoveAll();
  list_.RemoveAll();
  if (records.GetCount() == 0) return false;
  tValueDynamicArray datums, geoids, zones, ellipsoids, sites, groups;
  for (uint32_t i = 0; i < records.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = records[i];
    switch (record->GetFamily()) {
      case RecordFamily::kDatum: AddUnique(datums, 0, record); break;
      case RecordFamily::kGeoid: AddUnique(geoids, 0, record); break;
      case RecordFamily::kZone: AddUnique(zones, 0, record); break;
      case RecordFamily::kEllipsoid: AddUnique(ellipsoids, 0, record); break;
      case RecordFamily::kSite: AddUnique(sites, 0, record); break;
      default: break;  // zone groups come with their zones
    }
  }
  // Groups are gathered only here, so a zone group passed in the selection without any of its
  // zones is not exported.
  for (uint32_t i = 0; i < zones.GetCount(); ++i) {
    const auto* zone = static_cast<const tZoneRecord*>(zones[i]);
    AddUnique(geoids, 0, zone->geoid.record);
    AddUnique(datums, 0, zone->datum.record);
    AddUnique(groups, 0, zone->zoneGroup.record);
  }
  for (uint32_t i = 0; i < sites.GetCount(); ++i) {
    const auto* site = static_cast<const tSiteRecord*>(sites[i]);
    AddUnique(geoids, 0, site->GetGeoid());
    const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(site);
    if (latLong && !dynamic_cast<const tZoneBasedSiteRecord*>(site)) AddUnique(datums, 0, latLong->GetDatum());
  }
  // Zones are not sorted; they keep the order of the selection.
  SortByExportName(datums);
  SortByExportName(geoids);
  SortByExportName(groups);
  SortByExportName(sites);
  // The limit is tested before list_ receives its first entry, so a refusal writes nothing and
  // leaves list_ empty.
  for (const tValueDynamicArray* kind : {&datums, &geoids, &groups, &zones, &sites})
    if (kind->GetCount() > kMostPerKind) return false;

  // Ellipsoids, datums, geoids, zone groups, zones, each entry once in its section.
  uint32_t start = 0;
  // Both ellipsoid loops share start 0, so an ellipsoid that was selected and is also used by a
  // datum, or by several datums, is listed once.
  for (uint32_t i = 0; i < ellipsoids.GetCount(); ++i) AddUnique(list_, start, ellipsoids[i]);
  for (uint32_t i = 0; i < datums.GetCount(); ++i) AddUnique(list_, start, EllipsoidOf(datums[i]));
  for (const tValueDynamicArray* section : {&datums, &geoids, &groups, &zones}) {
    // Moving start to the current end limits the duplicate search to the section now being filled.
    start = list_.GetCount();
    for (uint32_t i = 0; i < section->GetCount(); ++i) AddUnique(list_, start, (*section)[i]);
  }
  // Each site, then what it needs that is not listed yet.
  for (uint32_t i = 0; i < sites.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = sites[i];
    // Start 0 searches the whole list from here on, so a record already placed in a section is not
    // repeated after the site.
    AddUnique(list_, 0, record);
    if (const auto* based = dynamic_cast<const tZoneBasedSiteRecord*>(record)) {
      const auto* zone = static_cast<const tZoneRecord*>(based->GetZone());
      if (zone) {
        AddUnique(list_, 0, const_cast<tZoneRecord*>(zone));
        AddUnique(list_, 0, zone->zoneGroup.record);
      }
      AddUnique(list_, 0, based->datum.record);
      AddUnique(list_, 0, EllipsoidOf(based->datum.record));
      // The zone's geoid is taken when useZoneGeoid is set, and also when the site has no geoid of
      // its own.
      if (!based->useZoneGeoid && based->geoid.record) {
        AddUnique(list_, 0, based->geoid.record);
      } else if (zone) {
        AddUnique(list_, 0, zone->geoid.record);
        AddUnique(list_, 0, zone->datum.record);
        AddUnique(list_, 0, EllipsoidOf(zone->datum.record));
      }
    } else if (const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(record)) {
      AddUnique(list_, 0, latLong->GetDatum());
      AddUnique(list_, 0, EllipsoidOf(latLong->GetDatum()));
    }
  }
  // The result is held so that list_ is cleared after success and failure alike.
  const bool written = WriteExportFiles(supportFiles, upgradeLevel, alsoCse);
  list_.RemoveAll();
  return written;
}

bool RecordExporter::WriteExportFiles(tWStringArray& supportFiles, uint16_t upgradeLevel, bool alsoCse) {
  tTemporaryKartlibDatabase temporary;
  for (uint32_t i = 0; i < list_.GetCount(); ++i) temporary.AddRecord(list_[i]);
  // This follows the last AddRecord because a record can precede one it refers to: a site is
  // listed before the zone it needs.
  temporary.StoreAllReferenceIndexes();
  temporary.SetUpgradeLevel(upgradeLevel);
  ComPtr<IUnknown> database;
  if (FAILED(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.Database", IUnknown::iid, database.PutVoid())) ||
      !database || FAILED(temporary.SaveToComponent(database.Get())))
    return false;
  {
    ComPtr<IDatabaseSaver> saver;
    const tWString name = ExportFileName(u".CSW");
    if (FAILED(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", IDatabaseSaver::iid,
                                     saver.PutVoid())) ||
        !saver || FAILED(saver->Save(record_com::ToBstr(name).Get(), database.Get())))
      return false;
  }
  ComPtr<ISupportFiles> support;
  marvek::com::Variant files;
  if (FAILED(QueryInterfaceAs(database.Get(), support.Put())) || FAILED(support->GetSupportFiles(0, 0, 0, &files)))
    return false;
  if (files.vt == static_cast<VARTYPE>(VT_ARRAY | VT_BSTR) && files.parray) {
    // These starting bounds describe an empty range, so the loop runs zero times if neither call
    // sets them.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(files.parray, 1, &lower);
    SafeArrayGetUBound(files.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      BSTR text = nullptr;
      // SafeArrayGetElement hands out a copy of the string, which must be freed here once its text
      // is taken.
      if (SUCCEEDED(SafeArrayGetElement(files.parray, &i, &text))) {
        supportFiles.Add(tWString(text ? text : u"", text ? SysStringLen(text) : 0));
        SysFreeString(text);
      }
    }
  }
  // This step comes last, so a failure here answers false although the .CSW save has succeeded and
  // supportFiles is already filled.
  if (alsoCse) {
    ComPtr<ICseFile> cse;
    marvek::com::Variant cseFiles;
    LONG written = 0;
    const tWString name = ExportFileName(u".CSE");
    if (FAILED(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSEFile", ICseFile::iid, cse.PutVoid())) ||
        !cse || FAILED(cse->Export(record_com::ToBstr(name).Get(), database.Get(), kCseVersion, -1, 0, &cseFiles, &written)))
      return false;
  }
  return true;
}
