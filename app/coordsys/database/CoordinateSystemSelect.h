#pragma once
// CCoordinateSystemSelect: the field program's one door to the work-area coordinate-system
// database ("current.csd" in the common GeoData folder), opened through the database component.
//
// It keeps the database's collections at hand, looks records up by name (the record of the last
// lookup is the "found record", released before every lookup), deletes sites and zones, gives a
// coordinate system a geoid and passes it on to the sites that follow their zone, writes the
// database back and lists the geoid grid files of a folder that belong to a geoid model. Every
// operation returns the component's HRESULT, or E_FAIL where the database or a collection is
// missing. There is one object for the whole program (TheCoordinateSystemSelect).

#include "platform/com/ComObject.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"

namespace marvek::csdb {
struct IDatabaseRecord;
struct IGeoidRecord;
struct IRecordCollection;
struct IZoneRecord;
}  // namespace marvek::csdb

class CCoordinateSystemSelect {
 public:
  // The database file and GeoData folder start as the common GeoData folder + "current.csd" and
  // the common GeoData folder without its closing '/'.
  CCoordinateSystemSelect();
  virtual ~CCoordinateSystemSelect();
  CCoordinateSystemSelect(const CCoordinateSystemSelect&) = delete;
  CCoordinateSystemSelect& operator=(const CCoordinateSystemSelect&) = delete;

  // Opens the database when it is closed; whether it is open afterwards.
  bool EnsureOpen();
  // Makes the database file's folder (with its parents) when missing: when that cannot be done,
  // text 17002 in an OK box, the quit request to the main window and E_FAIL. Then loads the file
  // and takes the collections anew.
  HRESULT Open();
  // Writes the database to its file, then opens it anew (`reopen`) or takes the collections
  // anew. E_FAIL when the database is closed.
  HRESULT Save(bool reopen);
  // Releases the database, every collection and the found record.
  void Close();
  bool IsOpen() const { return static_cast<bool>(m_database); }

  HRESULT FindZoneGroup(const CString& name);
  // The group's zones become the zones of the found group, then the zone is looked up there.
  HRESULT FindZone(const CString& groupName, const CString& zoneName);
  HRESULT FindDatum(const CString& name);
  HRESULT FindGeoidRecord(const CString& name);
  HRESULT FindSite(const CString& name);
  // The found record with a reference for the caller, or null.
  marvek::csdb::IDatabaseRecord* GetFoundRecord() const;
  // The geoid of that name (with a reference for the caller) or null; the found record stays.
  marvek::csdb::IGeoidRecord* FindGeoid(const CString& name);

  // Removes the site and saves without reopening.
  HRESULT DeleteSite(const CString& name);
  // Removes the zone, and its group when it was the group's only zone; saves without reopening.
  HRESULT DeleteZone(const CString& groupName, const CString& zoneName);

  // Gives a zone (or a site) the geoid (null clears it) and saves without reopening. A zone's
  // geoid, and that of a site whose geoid follows its zone (which then changes on the zone), is
  // passed on to the sites that follow the zone.
  HRESULT SetGeoidOfCoordinateSystem(IUnknown* geoid, const CString& name, const CString& groupName, bool site);
  HRESULT ClearGeoidOfCoordinateSystem(const CString& name, const CString& groupName, bool site);
  // Every site on `zone` (same zone and group names, compared exactly) takes the zone object,
  // and the zone's geoid when its geoid follows the zone.
  HRESULT PropagateZoneGeoid(marvek::csdb::IZoneRecord* zone);

  // The "*.ggf" files of `folder` whose model name (upper case) contains `modelName` (upper
  // case), and their model names. Both lists are emptied first; an empty model name lists none.
  static void ListGeoidFiles(const CString& folder, const CString& modelName, CStringArray& fileNames,
                             CStringArray& descriptions);

  // The open database object (held by this object, no reference for the caller), or null.
  IUnknown* GetDatabase() const { return m_database.Get(); }
  const CString& GetDatabaseFile() const { return m_databaseFile; }
  void SetDatabaseFile(const CString& path) { m_databaseFile = path; }
  const CString& GetGeoDataFolder() const { return m_geoDataFolder; }
  void SetGeoDataFolder(const CString& folder) { m_geoDataFolder = folder; }
  // The two flags the document's projection shares with this object: the first is its engine's
  // shared flag, the second the negation of its active side. Both 0 until it sets them.
  int GetFirstSharedFlag() const { return m_firstSharedFlag; }
  void SetFirstSharedFlag(int flag) { m_firstSharedFlag = flag; }
  int GetSecondSharedFlag() const { return m_secondSharedFlag; }
  void SetSecondSharedFlag(int flag) { m_secondSharedFlag = flag; }

 private:
  HRESULT RefreshCollections();
  void ReleaseCollections();
  HRESULT FindIn(marvek::csdb::IRecordCollection* collection, const CString& name);
  HRESULT RemoveRecord(IUnknown* record);

  marvek::com::ComPtr<IUnknown> m_database;
  marvek::com::ComPtr<marvek::csdb::IRecordCollection> m_zoneGroups;
  marvek::com::ComPtr<marvek::csdb::IRecordCollection> m_zonesOfFoundGroup;
  marvek::com::ComPtr<marvek::csdb::IRecordCollection> m_datums;
  marvek::com::ComPtr<marvek::csdb::IRecordCollection> m_geoids;
  marvek::com::ComPtr<marvek::csdb::IRecordCollection> m_ellipsoids;  // loaded and kept
  marvek::com::ComPtr<marvek::csdb::IRecordCollection> m_sites;
  marvek::com::ComPtr<marvek::csdb::IDatabaseRecord> m_found;
  CString m_geoDataFolder;
  CString m_databaseFile;
  int m_firstSharedFlag = 0;
  int m_secondSharedFlag = 0;
};

// The program's one selection object.
CCoordinateSystemSelect& TheCoordinateSystemSelect();

// The program's open coordinate-system database, opened on first use (held by the selection
// object, no reference for the caller); null when it cannot be opened.
IUnknown* GetCoordinateSystemDatabase();
// The path of the database file the program uses.
CString GetCoordinateSystemDatabaseFile();
// Replace the database file and the GeoData folder of the program's selection object.
void SetCurrentCoordSysFile(CString path);
void SetCurrentGeodataFolder(CString folder);
