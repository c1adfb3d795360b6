#pragma once
// CProjectionEngine: converts between WGS 84 geodetic positions (latitude and longitude in
// radians, ellipsoidal height in metres) and the site grid (north, east, elevation in metres)
// through the outside transformer loaded with the coordinate system of one of two records: the
// projection side (1: a zone or calibrated site of the database) or the localisation side (0: a
// site the program builds itself). Abstract: the document's projection derives from it.
//
// Threads: conversions and the other readers share one lock, so the user-interface thread and the
// map layer's worker convert side by side, writing nothing in common (each reading thread counts
// on a cache line of its own); every operation that changes the engine takes it alone, so no
// conversion runs on a transformer that is being loaded or released. The last error and
// its result code are one atomic pair. Failures return false and record an error code (table in
// README.md) whose text is always number 17013; outputs are written only on success.

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "app/coordsys/engine/ProjectionTransformer.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "platform/core/ReadMostlyMutex.h"

class CSProProjectionRecord;
class CHdwLocalizer;

// Engine error codes.
enum ProjectionError : int {
  kProjectionErrorRecordRead = 1,
  kProjectionErrorDescription = 3,
  kProjectionErrorDatabaseOpen = 5,
  kProjectionErrorDatabase = 6,
  kProjectionErrorGeoid = 10,
  kProjectionErrorLoad = 11,
  kProjectionErrorLoadStatus4 = 12,
  kProjectionErrorConversion = 13,
};
inline constexpr unsigned kProjectionErrorText = 17013;

// The ground set-up as the engine hands it on (defaults when there is none).
struct ProjectionGroundSetup {
  bool originSet = false;
  double latitude = kNullValue;   // radians
  double longitude = kNullValue;  // radians
  double height = kNullValue;     // metres
  bool groundFlag = false;
  double northOffset = 0;  // metres
  double eastOffset = 0;   // metres
  double scale = 1;
};

class CProjectionEngine {
 public:
  CProjectionEngine();
  virtual ~CProjectionEngine();
  CProjectionEngine(const CProjectionEngine&) = delete;
  CProjectionEngine& operator=(const CProjectionEngine&) = delete;

  // ---- conversions (shared lock) -----------------------------------------------------------------
  bool GeodeticToGrid(double latitude, double longitude, double height, double& north, double& east,
                      double& elevation) const;
  bool GridToGeodetic(double north, double east, double elevation, double& latitude, double& longitude,
                      double& height) const;
  bool IsDefined() const;
  bool HasActiveRecord() const;

  // ---- state (lock taken alone) --------------------------------------------------------------------
  // Releases both records and the transformer; side and height mode 0; geoid names emptied.
  void Reset();
  // Loads the transformer from the active record (nothing to load: success). Errors 12 (status
  // 4) or 11; a failed load releases the active record and the transformer.
  bool LoadTransformer();
  // 1 projection side, 0 localisation side; anything else leaves the engine undefined.
  void SetActiveSide(int side);
  int GetActiveSide() const;
  // 0 heights through the geoid and vertical adjustment (kind 9), 1 without (kind 8).
  void SetHeightMode(int mode);
  int GetHeightMode() const;

  bool IsActiveSiteRecord() const;
  bool IsSiteRecord(int side) const;
  // The active record with a reference for the caller, or null.
  marvek::csdb::IDatabaseRecord* GetActiveRecord() const;
  // Holds `record` on side `side` (0 localisation, any other projection).
  bool AttachRecord(marvek::csdb::IDatabaseRecord* record, int side);
  void ReleaseAll();
  void ReleaseSide(int side);

  CString GetZoneName(int side) const;
  CString GetZoneName() const;
  CString GetZoneGroupName(int side) const;
  CString GetZoneGroupName() const;
  CString GetGeoidName(int side) const;
  CString GetGeoidFileName(int side) const;
  CString GetGeoDataPath() const;
  void SetGeoDataPath(const CString& folder);
  bool HasDatum() const;
  bool CheckZoneGridFiles(CString& firstFile, CString& secondFile) const;
  bool CheckDatumGridFiles(CString& latitudeFile, CString& longitudeFile, CString& heightFile) const;
  void SetRecordNumber(unsigned number);
  bool SaveActiveRecord(const CString& recordName, const CString& groupName);
  bool SetGeoid(const CString& geoidName, const CString& geoidFileName);
  bool HasGeoidNames() const;
  const CString& GetCurrentGeoidName() const { return m_geoidName; }
  const CString& GetCurrentGeoidFileName() const { return m_geoidFileName; }
  void DropVerticalAdjustments();

  // Pass-throughs to the active record; the readers record error 1 on failure.
  bool GetHorizontalAdjustment(double& originNorth, double& originEast, double& translationNorth,
                               double& translationEast, double& rotation, double& scale);
  bool GetVerticalAdjustment(double& originNorth, double& originEast, double& constant, double& slopeNorth,
                             double& slopeEast);
  bool SetHorizontalAdjustment(double originNorth, double originEast, double translationNorth,
                               double translationEast, double rotation, double scale);
  bool SetVerticalAdjustment(double originNorth, double originEast, double constant, double slopeNorth,
                             double slopeEast);
  bool ClearHorizontalAdjustment();
  bool ClearVerticalAdjustment();
  bool GetAzimuthSystem(ZoneOrientation& orientation);
  // The projection side's ground set-up when that side is active and holds a site with one;
  // the defaults otherwise. Always true.
  bool GetGroundSetup(ProjectionGroundSetup& setup) const;
  // Sets the calibration solver up on `siteRecord` with the ground set-up read above.
  bool SetUpSolver(marvek::csdb::IDatabaseRecord* siteRecord, CHdwLocalizer& solver) const;

  // The engine's coordinate system as a description (reset first): side, height mode, the
  // localisation block, the description value, key number and record of the projection side.
  // A projection side that cannot be described records error 1 and is released.
  bool Describe(CSProProjectionRecord& description);

  // Between two WGS 84 positions (latitude, longitude, height): forward and back azimuth, the
  // distance on the ellipsoid, the height difference and the distance in space.
  bool MeasureBetween(const double first[3], const double second[3], double values[5]) const;

  // (scale - 1) x 1e6 above 1, -(1 - scale) x 1e6 between 0 and 1, 0 otherwise.
  static double ScaleToPpm(double scale);
  CString GetErrorText() const;
  void SetError(int code, HRESULT result);
  int GetLastError() const;
  HRESULT GetLastResult() const;

  // The shared flag, the description value and the database file name, kept for the document's
  // projection.
  int GetSharedFlag() const { return m_sharedFlag; }
  std::int16_t GetDescriptionValue() const { return m_descriptionValue; }
  void SetDescriptionValue(std::int16_t value) { m_descriptionValue = value; }
  const CString& GetDatabaseFileName() const { return m_databaseFile; }
  void SetDatabaseFileName(const CString& file) { m_databaseFile = file; }

 protected:
  // The document's projection keeps the geoid's name and file when no localisation site holds it.
  virtual void SetGeoidFileName(const CString& geoidName, const CString& geoidFileName) = 0;

  // The record of a side (1 projection, else localisation) and of the active side (null for a
  // side that is neither).
  CCorvaneProjectionRecord& RecordOfSide(int side);
  const CCorvaneProjectionRecord& RecordOfSide(int side) const;
  CCorvaneProjectionRecord* ActiveRecord();
  const CCorvaneProjectionRecord* ActiveRecord() const;

  // The engine's lock, alone or shared. A thread that holds it alone may call every other
  // operation of the engine, whose own locks then pass: the document projection's operations hold
  // it alone across the engine operations they are made of.
  class ExclusiveLock {
   public:
    explicit ExclusiveLock(const CProjectionEngine& engine);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

   private:
    const CProjectionEngine& m_engine;
    bool m_owns;
  };
  class SharedLock {
   public:
    explicit SharedLock(const CProjectionEngine& engine);
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

   private:
    std::optional<marvek::ReadMostlyMutex::Reading> m_reading;  // empty where the thread holds it alone
  };
  // The engine's geoid name and file, and the remembered names (0 projection record, 1 its zone
  // group, 2 localisation record, 3 its zone group; flags: whether each side was a site).
  void SetCurrentGeoidNames(const CString& geoidName, const CString& geoidFileName) {
    m_geoidName = geoidName;
    m_geoidFileName = geoidFileName;
  }
  CString& RememberedName(int index) { return m_rememberedNames[index]; }
  bool& RememberedFlag(int side) { return m_rememberedFlags[side]; }

 private:
  bool Convert(long fromKind, long toHeightKind, double a, double b, double c, double& x, double& y,
               double& z) const;
  bool IsDefinedLocked() const;
  bool HasActiveRecordLocked() const;
  void ReleaseAllLocked();

  // Each reading thread counts on a line of its own, so conversions on two threads write nothing
  // in common.
  mutable marvek::ReadMostlyMutex m_lock;
  mutable std::atomic<std::thread::id> m_exclusiveOwner{};
  int m_sharedFlag = 1;
  std::atomic<int> m_activeSide{0};
  std::atomic<int> m_heightMode{0};
  CCorvaneProjectionRecord m_projectionRecord;
  std::int16_t m_descriptionValue = 0;
  CCorvaneProjectionRecord m_localisationRecord;
  CString m_geoidName;
  CString m_geoidFileName;
  CProjectionTransformer m_transformer;
  CString m_spareText;
  CString m_geoDataFolder;
  CString m_databaseFile;
  // The last error (high 32 bits) and its result code (low 32 bits), set together.
  mutable std::atomic<std::uint64_t> m_lastError{0};
  CString m_rememberedNames[4];
  bool m_rememberedFlags[2] = {false, false};
};
