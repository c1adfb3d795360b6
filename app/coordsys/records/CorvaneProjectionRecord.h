#pragma once
// CCorvaneProjectionRecord: the field program's handle on one coordinate-system record of the
// outside database component, a projection zone or a zone-based site on a zone.
//
// Every operation returns the component's HRESULT, the first failing call's, or E_FAIL when the
// handle is empty; text outputs are emptied first. Values: angles in radians, lengths in metres,
// scale factors as plain ratios, file names as texts; a missing double is the null value
// (kNullValue) and a missing enumeration -2.

#include "common/values/NullValue.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace marvek::csdb {
struct IDatabaseRecord;
struct IZoneRecord;
struct IGeodeticReference;
}  // namespace marvek::csdb

class CCoordinateSystemSelect;

// Record type codes of the zone kinds (0x800 + kind), of a zone-based site and of the datums.
enum CorvaneZoneKind : long {
  kZoneAlbersEqualAreaConic = 0x801,
  kZoneCassini = 0x802,
  kZoneKrovak = 0x803,
  kZoneLambertOneParallel = 0x804,
  kZoneMercator = 0x805,
  kZoneNewZealandMapGrid = 0x806,
  kZoneObliqueConformalCylindrical = 0x807,
  kZoneObliqueMercatorAzimuth = 0x808,
  kZoneObliqueStereographic = 0x809,
  kZonePlane = 0x80A,
  kZoneStereographic = 0x80B,
  kZoneRDStereographic = 0x80C,
  kZoneTransverseMercator = 0x80E,
  kZoneUnitedKingdomNationalGrid = 0x80F,
  kZoneDenmark = 0x810,
  kZoneHungarianEOV = 0x811,
  kZoneLambertTwoParallel = 0x812,
  kZoneObliqueMercatorTwoPoints = 0x813,  // read, never created
  kZoneDoubleStereographic = 0x814,
  kZoneGridProjection = 0x815,            // read, never created
};
inline constexpr long kZoneBasedSiteCode = 0x2001;
inline constexpr long kMolodenskyDatumCode = 0x201;
inline constexpr long kSevenParameterDatumCode = 0x203;
inline constexpr long kGridDatumCode = 0x204;
inline constexpr long kWgs84DatumCode = 0x205;

// The three orientation flags of a zone, in the component's order.
struct ZoneOrientation {
  bool southAzimuth = false;    // azimuths count from south
  bool northingsSouth = false;  // grid northings increase to the south
  bool eastingsWest = false;    // grid eastings increase to the west
};

// Presence bits of CorvaneZoneValues::mask.
enum ZoneValueBit : unsigned {
  kHasCentralLatitude = 0x1,
  kHasCentralLongitude = 0x2,
  kHasHeightAboveEllipsoid = 0x4,
  kHasFalseNorthing = 0x8,
  kHasFalseEasting = 0x10,
  kHasHeightAboveGeoid = 0x20,
  kHasScaleFactor = 0x40,
  kHasFirstExtra = 0x80,
  kHasSecondExtra = 0x100,
  kHasOriginType = 0x200,
  kHasAzimuthType = 0x400,
  kHasRectified = 0x800,
  kHasSystemType = 0x1000,
  kHasFirstText = 0x2000,
  kHasSecondText = 0x4000,
};

// Codes of the Denmark "System Type".
enum DenmarkSystemCode : long {
  kDenmarkNone = 1,
  kDenmarkJutland = 2,
  kDenmarkZeeland = 3,
  kDenmarkBornholm = 4,
};

// A zone's values as the builders take them and GetZoneParameters reads them.
//
// The two extra values by kind: "Northern Parallel" and "Southern Parallel" (Albers, both
// Lambert kinds), "Ferro Constant" (Krovak, first), "Azimuth" (both oblique Mercator kinds,
// first), "Rotation About Origin" (plane, first). The two texts: the north and east shift grid
// files (United Kingdom national grid), the latitude and longitude grid files (grid projection).
struct CorvaneZoneValues {
  long kind = 0;       // record type code (read only)
  unsigned mask = 0;   // ZoneValueBit of the values read (read only)
  double centralLatitude = kNullValue;       // radians
  double centralLongitude = kNullValue;      // radians
  double heightAboveEllipsoid = kNullValue;  // metres (plane)
  double falseNorthing = kNullValue;         // metres
  double falseEasting = kNullValue;          // metres
  double heightAboveGeoid = kNullValue;      // metres (plane)
  double scaleFactor = kNullValue;           // ratio
  double firstExtra = kNullValue;            // radians, or the Ferro constant
  double secondExtra = kNullValue;           // radians
  long originType = -2;    // 0 "Origin at Equator", 1 "Origin at Centre of Projection"
  long azimuthType = -2;   // 0 "Geodetic Azimuth", 1 "Grid Azimuth"
  long rectified = -2;     // 1 rectified, 0 not
  long systemType = -2;    // DenmarkSystemCode
  CString firstText;
  CString secondText;
};

class CCorvaneProjectionRecord {
 public:
  CCorvaneProjectionRecord() = default;
  // Takes a reference of its own.
  explicit CCorvaneProjectionRecord(marvek::csdb::IDatabaseRecord* record);
  CCorvaneProjectionRecord(const CCorvaneProjectionRecord& other);
  CCorvaneProjectionRecord& operator=(const CCorvaneProjectionRecord& other);
  virtual ~CCorvaneProjectionRecord();

  // Holds `record` (a reference of its own) after releasing the one held; nothing for null.
  void Attach(marvek::csdb::IDatabaseRecord* record);
  // Releases the record; the handle is empty afterwards.
  void Release();
  // The record with a reference for the caller, or null.
  marvek::csdb::IDatabaseRecord* GetInterface() const;
  bool IsEmpty() const { return !m_record; }
  // A copy of the record in `copy`; a site's copy stands on a copy of its zone.
  HRESULT CopyRecord(CCorvaneProjectionRecord& copy) const;

  // ---- record access -------------------------------------------------------------------------
  HRESULT GetName(CString& name) const;
  HRESULT GetTypeCode(long& code) const;
  // The key number kept in the key text as "SUG_" + decimal (prefix case-sensitive); 0 otherwise.
  unsigned GetKeyNumber() const;
  HRESULT SetKeyNumber(unsigned number);
  // The record's zone with a reference for the caller: the record itself for a zone, the site's
  // zone for a zone-based site, else E_FAIL.
  HRESULT GetZone(marvek::csdb::IZoneRecord** zone) const;
  HRESULT GetZoneKind(long& code) const;
  HRESULT GetZoneName(CString& name) const;
  HRESULT GetZoneGroupName(CString& name) const;
  bool IsSite() const;
  // Gives the record's zone a new zone group named `groupName`, and the record `name`. Nothing
  // goes to the work-area database.
  HRESULT RenameWithGroup(const CString& name, const CString& groupName);

  HRESULT GetAzimuthSystem(ZoneOrientation& orientation) const;
  static HRESULT SetAzimuthSystem(marvek::csdb::IZoneRecord* zone, const ZoneOrientation& orientation);
  HRESULT GetZoneText(CString& text) const;
  // Writes the text and reads it back; the result is that of the read.
  HRESULT SetZoneText(const CString& text);

  // ---- zones ----------------------------------------------------------------------------------
  // Every value the record's zone has (see CorvaneZoneValues); succeeds once the parameter list
  // was obtained, whatever single values are missing.
  HRESULT GetZoneParameters(CorvaneZoneValues& values) const;
  // The two grid files of a United Kingdom national grid or grid projection zone; other kinds
  // leave both untouched.
  HRESULT GetGridFileNames(CString& first, CString& second) const;
  // Whether the zone's grid files lie in `folder`: both shift grids for a United Kingdom
  // national grid, never for a grid projection, always for other kinds.
  bool HasGridFiles(const CString& folder) const;

  // A new zone of `kind` (a creatable CorvaneZoneKind, else E_FAIL) with the values the kind
  // takes, replacing what the handle held. The two Lambert kinds are one: see
  // CreateLambertConformalConicZone.
  HRESULT CreateZone(long kind, const CString& name, const ZoneOrientation& orientation,
                     const CorvaneZoneValues& values);

  HRESULT CreateAlbersEqualAreaConicZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                                         double centralLongitude, double falseNorthing, double falseEasting,
                                         double northernParallel, double southernParallel);
  HRESULT CreateCassiniZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                            double centralLongitude, double falseNorthing, double falseEasting, double scaleFactor);
  HRESULT CreateKrovakZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                           double centralLongitude, double falseNorthing, double falseEasting, double scaleFactor,
                           double ferroConstant);
  // The one-parallel class when the parallels agree within 1e-12 (its scale factor written),
  // else the two-parallel class (its parallels written).
  HRESULT CreateLambertConformalConicZone(const CString& name, const ZoneOrientation& orientation,
                                          double centralLatitude, double centralLongitude, double falseNorthing,
                                          double falseEasting, double northernParallel, double southernParallel,
                                          double scaleFactor);
  HRESULT CreateMercatorZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                             double centralLongitude, double falseNorthing, double falseEasting, double scaleFactor);
  HRESULT CreateNewZealandMapGridZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                                      double centralLongitude, double falseNorthing, double falseEasting,
                                      double scaleFactor);
  HRESULT CreateObliqueConformalCylindricalZone(const CString& name, const ZoneOrientation& orientation,
                                                double centralLatitude, double centralLongitude, double falseNorthing,
                                                double falseEasting, double scaleFactor);
  HRESULT CreateObliqueMercatorAzimuthZone(const CString& name, const ZoneOrientation& orientation,
                                           double centralLatitude, double centralLongitude, double falseNorthing,
                                           double falseEasting, double scaleFactor, double azimuth, long originType,
                                           long azimuthType, long rectified);
  HRESULT CreateObliqueStereographicZone(const CString& name, const ZoneOrientation& orientation,
                                         double centralLatitude, double centralLongitude, double falseNorthing,
                                         double falseEasting, double scaleFactor);
  HRESULT CreatePlaneZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                          double centralLongitude, double falseNorthing, double heightAboveEllipsoid,
                          double falseEasting, double heightAboveGeoid, double scaleFactor,
                          double rotationAboutOrigin);
  HRESULT CreateStereographicZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                                  double centralLongitude, double falseNorthing, double falseEasting,
                                  double scaleFactor);
  HRESULT CreateRDStereographicZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                                    double centralLongitude, double falseNorthing, double falseEasting,
                                    double scaleFactor);
  HRESULT CreateTransverseMercatorZone(const CString& name, const ZoneOrientation& orientation,
                                       double centralLatitude, double centralLongitude, double falseNorthing,
                                       double falseEasting, double scaleFactor);
  HRESULT CreateUnitedKingdomNationalGridZone(const CString& name, const ZoneOrientation& orientation,
                                              double centralLatitude, double centralLongitude, double falseNorthing,
                                              double falseEasting, double scaleFactor,
                                              const CString& northShiftGridFile, const CString& eastShiftGridFile);
  HRESULT CreateDenmarkZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                            double centralLongitude, double falseNorthing, double falseEasting, double scaleFactor,
                            long systemCode);
  HRESULT CreateHungarianEOVZone(const CString& name, const ZoneOrientation& orientation, double centralLatitude,
                                 double centralLongitude, double falseNorthing, double falseEasting,
                                 double scaleFactor);
  HRESULT CreateDoubleStereographicZone(const CString& name, const ZoneOrientation& orientation,
                                        double centralLatitude, double centralLongitude, double falseNorthing,
                                        double falseEasting, double scaleFactor);

  // Rewrites the five common parameters and the orientation of the record's zone, then holds that
  // zone (a site record gives way to its zone) under `name`.
  HRESULT SetZoneParameters(const CString& name, double centralLatitude, double centralLongitude,
                            double falseNorthing, double falseEasting, double scaleFactor,
                            const ZoneOrientation& orientation);

  // ---- datum, ellipsoid, geoid ----------------------------------------------------------------
  // Where the datum sits: a zone itself; a site itself when it has a datum of its own, else its
  // zone. Where the geoid sits: a zone itself; a site's zone when the site's geoid follows it,
  // else the site. E_FAIL for other records.
  HRESULT GetDatumReference(marvek::csdb::IGeodeticReference** reference) const;
  HRESULT GetGeoidReference(marvek::csdb::IGeodeticReference** reference) const;

  // The datum or geoid object (null and success when there is none).
  HRESULT GetDatum(IUnknown** datum) const;
  HRESULT GetGeoid(IUnknown** geoid) const;
  // Puts the object (asked for its geoid interface; null clears) as the geoid.
  HRESULT SetGeoidObject(IUnknown* geoid);
  bool HasDatum() const;
  bool HasGeoid() const;

  HRESULT GetDatumKind(long& code) const;  // 0 when unread
  HRESULT GetDatumName(CString& name) const;
  HRESULT GetEllipsoidName(CString& name) const;
  HRESULT GetGeoidName(CString& name) const;
  HRESULT GetGeoidFileName(CString& file) const;

  // Shifts in metres; a datum stored with direction flag 0 reads negated.
  HRESULT GetMolodenskyShifts(double& dx, double& dy, double& dz) const;
  HRESULT CreateMolodenskyDatum(const CString& name, double dx, double dy, double dz, long direction);
  // Translations in metres, rotations in radians, the scale as the component keeps it; a datum
  // stored with direction flag 0 reads as the component's inverse of its values.
  HRESULT GetSevenParameters(double& tx, double& ty, double& tz, double& rx, double& ry, double& rz,
                             double& scale) const;
  HRESULT CreateSevenParameterDatum(const CString& name, double rx, double ry, double rz, double tx, double ty,
                                    double tz, double scale, long direction);
  // Bits of `mask`: 1 latitude file read, 2 longitude file, 4 height file (read only while the
  // datum uses a height grid).
  HRESULT GetGridDatumFiles(CString& latitudeFile, CString& longitudeFile, CString& heightFile,
                            unsigned& mask) const;
  HRESULT CreateGridDatum(const CString& name, const CString& latitudeFile, const CString& longitudeFile,
                          bool usesHeightGrid, const CString& heightFile);
  // The datum "WGS 1984" of the work-area database.
  HRESULT SetWgs84Datum(CCoordinateSystemSelect& database);

  // Semi-major axis (metres) and inverse flattening of the datum's ellipsoid; null what cannot be
  // read. The result is that of the second read.
  HRESULT GetEllipsoid(double& semiMajorAxis, double& inverseFlattening) const;
  // An empty name becomes "DC File Ellipse"; nothing is made (and success) without a datum.
  HRESULT CreateEllipsoid(const CString& name, double semiMajorAxis, double inverseFlattening);

  // The work-area database's geoid `geoidName` as the record's geoid; its grid file becomes
  // `gridFile` unless that is empty or equals the current one ignoring case.
  HRESULT SetGeoidByName(CCoordinateSystemSelect& database, const CString& geoidName, const CString& gridFile);
  HRESULT CreateGridGeoid(const CString& name, const CString& gridFile);
  // True without a geoid; false when its file name cannot be read; else whether the file lies
  // in `folder` (names compared ignoring case).
  bool GeoidFileExists(const CString& folder) const;
  // For a grid datum, whether every file it names lies in `folder` (the files read come back,
  // the others empty); true for every other datum.
  bool DatumGridFilesExist(const CString& folder, CString& latitudeFile, CString& longitudeFile,
                           CString& heightFile) const;

  // ---- site adjustments and ground set-up -------------------------------------------------------
  // Writing any of them to a zone record turns the handle into a new zone-based site on that zone
  // whose geoid follows the zone; the key number survives every write. Values are stored mirrored
  // for zones whose northings increase to the south (n -> 2 FN - n, north translation and slope
  // negated) or eastings to the west, and read back unmirrored.
  HRESULT HasHorizontalAdjustment(bool& inForce) const;
  HRESULT HasVerticalAdjustment(bool& inForce) const;
  // Origins and translations in metres, rotation in radians, scale a ratio. A null value writes
  // the adjustment as not in force instead.
  HRESULT SetHorizontalAdjustment(double originNorth, double originEast, double translationNorth,
                                  double translationEast, double rotation, double scale);
  // Origins and constant in metres, slopes in metres per metre.
  HRESULT SetVerticalAdjustment(double originNorth, double originEast, double constant, double slopeNorth,
                                double slopeEast);
  HRESULT ClearHorizontalAdjustment();
  HRESULT ClearVerticalAdjustment();
  // The adjustment when in force. Unless `raw`, the origins come back in the site's grid without
  // its ground set-up (through a transformer loaded from a copy of the record when the ground
  // origin is set; a copy or transformer that cannot be made empties the handle, E_FAIL).
  HRESULT GetHorizontalAdjustment(bool& inForce, double& originNorth, double& originEast, double& translationNorth,
                                  double& translationEast, double& rotation, double& scale, bool raw);
  HRESULT GetVerticalAdjustment(bool& inForce, double& originNorth, double& originEast, double& constant,
                                double& slopeNorth, double& slopeEast, bool raw);
  // Latitude and longitude in radians, height, offsets in metres. The origin is written (and
  // marked set) only when latitude and longitude are both set. Failures of single writes are not
  // reported.
  HRESULT SetGroundSetup(bool groundFlag, double latitude, double longitude, double height, double northOffset,
                         double eastOffset, double scale);
  HRESULT ClearGroundSetup();
  // `hasGround` is false exactly when no origin is set, the flag is off, the scale is 1 and both
  // offsets are 0 (within 1e-12). The result is that of reading whether the origin is set.
  HRESULT GetGroundSetup(bool& originSet, bool& groundFlag, double& latitude, double& longitude, double& height,
                         double& northOffset, double& eastOffset, double& scale, bool& hasGround) const;

  // Whether record `a` and `b` describe the same coordinate system: zone values by `b`'s presence
  // mask within their tolerances, orientation, datum (WGS 1984 against any kind), ellipsoid and
  // geoid name (ignoring case).
  static bool IsSameCoordinateSystem(marvek::csdb::IDatabaseRecord* a, const CCorvaneProjectionRecord& b);

 protected:
  marvek::csdb::IDatabaseRecord* Record() const { return m_record.Get(); }

 private:
  template <class Write>
  HRESULT WriteSitePart(bool groundSetup, Write&& write);
  HRESULT ConvertOriginFromGround(double& originNorth, double& originEast);
  HRESULT BuildZone(long kind, const CString& name, const ZoneOrientation& orientation,
                    const CorvaneZoneValues& values);

  marvek::com::ComPtr<marvek::csdb::IDatabaseRecord> m_record;
};

// Whether a file `name` lies in `folder` (found ignoring case).
bool GridFileInFolder(const CString& folder, const CString& name);
