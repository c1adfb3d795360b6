#pragma once
// CSProProjectionRecord: one complete coordinate-system definition of a site in plain values
// (zone, ground set-up, datum, ellipsoid, horizontal and vertical adjustment, shift grids and the
// names that identify them). The job-file import fills one from the file's records; the export
// and the machine-control writer fill one from the site's coordinate system.
//
// Angles are radians, distances metres; every double that has no value holds the null value
// (-9.99e27). Members are in the order of the record and named as the coordinate-system code
// knows them; the comments give what the job file puts there.

#include <cstdint>

#include "platform/core/CString.h"

// Record kinds (member `recordKind`): none, a zone (0x800 with the zone kind in the low bits),
// a calibrated site, whose adjustments win over the zone kind.
inline constexpr std::int16_t kRecordKindNone = 0;
inline constexpr std::int16_t kRecordKindCalibratedSite = 0x2001;  // 8193

// Datum kinds (member `datumKind`); 0 until a datum record is read.
inline constexpr std::int16_t kDatumKindNone = 0;
inline constexpr std::int16_t kDatumMolodensky = 513;
inline constexpr std::int16_t kDatumSevenParameter = 515;
inline constexpr std::int16_t kDatumGrid = 516;
inline constexpr std::int16_t kDatumWgs84 = 517;

class CSProProjectionRecord {
 public:
  CSProProjectionRecord();
  virtual ~CSProProjectionRecord();
  CSProProjectionRecord(const CSProProjectionRecord&) = default;
  CSProProjectionRecord& operator=(const CSProProjectionRecord&) = default;

  // Puts every member back to the value of a new record.
  void Reset();

  // 1-4
  std::int16_t activeSide;        // 1 after a job-file import (a database system), 0 a local system
  std::int16_t heightMode;        // 1: geoid name and file not used; 0 after an import
  std::int16_t recordKind;        // 0 none, a zone kind (2049-2068), 0x2001 calibrated site
  std::int16_t descriptionValue;  // "C8" system kind 1-4; -2 unknown
  // 5-11
  CString zoneGroupName;  // "C8" system name
  CString recordName;     // "C8" zone name
  CString zoneName;
  CString datumName;  // "C8" datum name, or the "74" name
  CString ellipsoidName;
  CString geoidName;  // "81"
  CString zoneText1;  // "D8" shift-grid name
  // 12-21
  std::int16_t zoneKind;  // 2048-2068 (DcCodeTables.h)
  double centralLatitude, centralLongitude;                                           // radians
  double heightAboveEllipsoid, falseNorthing, falseEasting, heightAboveGeoid;         // metres
  double scaleFactor;
  double northernParallel, southernParallel;  // radians (or the kind's own two angles)
  // 22-27: the four option values of "D0" (-2 unknown) and its shift grid files
  std::int16_t originType, azimuthType, rectified, systemType;
  CString northShiftGridFile, eastShiftGridFile;
  // 28-31: orientation ("78")
  bool southAzimuth;   // azimuths counted from south
  bool northingsSouth; // grid direction flag 1: northings increase to the south
  bool eastingsWest;   // grid direction flag 2: eastings increase to the west
  bool groundSetUp;
  // 32-37: ground set-up ("D5")
  double projectLatitude, projectLongitude;  // radians
  double projectHeight;                      // metres
  double groundScaleFactor;
  double northOffset, eastOffset;  // metres
  // 38-47: datum ("49", "74") and ellipsoid ("65")
  std::int16_t datumKind;
  double semiMajorAxis;  // metres
  double inverseFlattening;
  double rotationX, rotationY, rotationZ;           // radians
  double translationX, translationY, translationZ;  // metres
  double datumScale;                                // 1 + parts per million / 1e6
  // 48-51
  CString gridDatumLatitudeFile, gridDatumLongitudeFile, gridDatumHeightFile;
  std::int32_t projectionKey;
  // 52-57: horizontal adjustment ("50")
  double horizontalOrigin1, horizontalOrigin2;  // metres (north, east)
  double horizontalShift1, horizontalShift2;    // metres
  double horizontalRotation;                    // radians
  double horizontalScale;
  // 58-62: vertical adjustment ("81")
  double verticalOrigin1, verticalOrigin2, verticalConstant;  // metres
  double verticalSlope1, verticalSlope2;
  // 63-66
  CString geoidFile;
  CString zoneText2;  // "D8" shift-grid file
  CString localisationName;
  std::int32_t localisationKey;
  // 67-80: the localisation block, not touched by the job file
  double localisationLatitude, localisationLongitude, localisationHeight;
  double localisationHorizontal[6];  // as members 52-57
  double localisationVertical[5];    // as members 58-62
};
