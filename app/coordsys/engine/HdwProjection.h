#pragma once
// CHdwProjection: the document's projection, the one CProjectionEngine that the program reaches
// through GetSiteProjection. It loads the site's coordinate system from the job's description,
// builds the program's own localisation systems (an oblique stereographic zone on the
// localisation side, a transverse Mercator zone on the projection side, both scaled so that grid
// distances at the project height are ground distances), reconciles the geoid and brings an
// imported description into force, verifying the grid files it needs.
//
// Every operation holds the engine's lock alone for its whole course. Errors are the engine's:
// 3 (a description that cannot be loaded), 5 (the database did not open during a load), 6 (a
// database operation), 10 (a geoid change).

#include "app/coordsys/engine/ProjectionEngine.h"
#include "platform/core/Collections.h"

class CCoordinateSystemSelect;

// The names the localisation systems are built under.
inline constexpr char16_t kLocalisationZoneGroup[] = u"HDW Localization ZoneGroup";

class CHdwProjection : public CProjectionEngine {
 public:
  // Side 0, height mode 0, the database "wgs84.csd"; the selection object's first shared flag
  // becomes the engine's.
  CHdwProjection();
  ~CHdwProjection() override;

  // The description's coordinate system on both sides (error 3 and everything released when it
  // cannot be loaded, 5 when the database does not open). `changed` is cleared.
  bool LoadFromDescription(const CSProProjectionRecord& description, CCoordinateSystemSelect& database,
                           bool& changed);
  // The localisation side from the description's localisation block (nothing without a name). A
  // vertical adjustment without a horizontal one is kept.
  bool BuildLocalisationFromDescription(const CSProProjectionRecord& description, CCoordinateSystemSelect& database);
  // Whether the active record's geoid file lies in the GeoData folder (or it has no geoid); when
  // not, the geoid files of the folder for its model name are listed.
  bool CheckGeoidFile(CString& geoidName, CStringArray& files, CStringArray& descriptions);
  // The active side; the selection object's second shared flag follows it.
  void SetSide(int side);
  // The database file: the seed of that name beside the program, copied on first use into the
  // program's data folder (the copy beside the program is read-only); also the selection
  // object's database.
  void SetDatabaseFileName(const CString& name);
  void SetGeoDataFolder(const CString& folder);

  // Builds the localisation side about (latitude, longitude, project height) under `name` and
  // key `number`, then stores it in the database.
  bool CreateLocalisation(double latitude, double longitude, double height, const CString& name, unsigned number);
  // Builds the projection side: a transverse Mercator zone at the point whose false values are
  // the point's grid north and east, with the orientation flags and a new grid geoid when named.
  bool CreateProjectionLocalisation(double latitude, double longitude, double height, double north, double east,
                                    bool southAzimuth, bool northingsSouth, bool eastingsWest, const CString& name,
                                    unsigned number, const CString& geoidName, const CString& geoidFile);
  // Hands the record of `side` (0 localisation, else projection) to the database and holds what
  // comes back; the result of the hand-over.
  HRESULT StoreSideRecord(CCoordinateSystemSelect& database, int side);
  HRESULT SaveSide(int side);
  // Writes the database back; the records are found again afterwards.
  bool CommitDatabase(int flag);
  // Replaces the geoid of `record` (found in the database by its names) by `geoid` (null: none);
  // the records are found again afterwards. Error 10 on failure.
  bool ChangeGeoid(const CCorvaneProjectionRecord& record, IUnknown* geoid);
  // The engine's geoid names become these, then ChangeGeoid.
  bool SetGeoidAndChange(const CString& geoidName, const CString& geoidFileName,
                         const CCorvaneProjectionRecord& record, IUnknown* geoid);
  // Removes the site `name` from the database, or gives it `newName`; error 6 on failure.
  bool RemoveFromDatabase(const CString& name);
  bool RenameInDatabase(const CString& oldName, const CString& newName);
  // Reconciles the projection record's geoid with the reference geoid (the localisation record's,
  // else the engine's names): the side that loses drops its vertical adjustment (`verticalDropped`)
  // and takes the other's geoid. Error 6 and everything released when that fails.
  bool UpdateGeoid(bool projectionWins, bool& verticalDropped);
  // Rewrites the localisation zone about a new point (only when the side holds one).
  bool UpdateLocalisationZone(double latitude, double longitude, double height, const CString& name,
                              unsigned number);
  // Takes the geoid off both records in the database; the engine's geoid names are emptied.
  bool RemoveGeoid();
  void RememberRecordNames();
  void RestoreRecords();

  // Brings an imported description into force (messages 5639, 7336, 5640, 5641, 5642); false
  // leaves the engine without the records that failed.
  bool OpenSiteProjection(const CSProProjectionRecord& description);
  bool VerifySiteProjectionFiles();

  // For the job-file writers: the description loaded as by LoadFromDescription (`flag` is the
  // callers' own and not looked at), the grid-file folder (the GeoData folder, also the folder in
  // which grid-file descriptions are read).
  bool SetFromProjectionRecord(const CSProProjectionRecord& description, CCoordinateSystemSelect& database,
                               bool flag);
  void SetGridFileFolder(const CString& folder);

  // Localisation scale factor: (N(lat) + h) / N(lat) on the WGS 84 ellipsoid.
  static double LocalisationScale(double latitude, double height);

 protected:
  // Puts a copy of the projection side's geoid with `fileName` as the geoid of each record that has one.
  void SetGeoidFileName(const CString& geoidName, const CString& fileName) override;
  HRESULT SetGeoidFileNameLocked(const CString& fileName);

 private:
  // One localisation system on `record` (Molodensky WGS 84 or the database's "WGS 1984", an
  // optional geoid, the name in a new localisation zone group).
  HRESULT BuildLocalisation(CCorvaneProjectionRecord& record, bool projectionSide, double latitude, double longitude,
                            double height, double north, double east, const ZoneOrientation& orientation,
                            const CString& name, unsigned number, const CString& geoidName, const CString& geoidFile,
                            bool newGridGeoid, CCoordinateSystemSelect& database);
};

// The component's coordinate-system object of the projection (its active record) with a
// reference for the caller, or null; what the block object builds a coordinate-system block from.
marvek::csdb::IDatabaseRecord* GetProjectionCoordinateSystem(CHdwProjection& projection);
