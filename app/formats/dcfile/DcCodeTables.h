#pragma once
// The code and name tables of the job file, both ways: the projection character of the "64" and
// "D0" records and the zone kind it stands for, the shift-grid names of "D8" and the file names
// they stand for, and the United Kingdom grid texts of "D0".

#include "platform/core/CString.h"

// Zone kinds (member `zoneKind` of the projection record).
enum DcZoneKind : int {
  kZoneScaleOnly = 2048,
  kZoneAlbers = 2049,
  kZoneCassini = 2050,
  kZoneKrovak = 2051,
  kZoneLambert = 2052,  // Lambert conformal conic of one parallel
  kZoneMercator = 2053,
  kZoneNewZealand = 2054,
  kZoneObliqueConformalConic = 2055,
  kZoneObliqueMercator = 2056,
  kZoneObliqueStereographic = 2057,
  kZonePlane = 2058,
  kZoneStereographic = 2059,
  kZoneRdStereographic = 2060,
  kZone2061 = 2061,
  kZoneTransverseMercator = 2062,
  kZoneUkNationalGrid = 2063,
  kZoneDenmark = 2064,
  kZoneHungarianEov = 2065,
  kZoneLambertTwoParallels = 2066,
  kZone2067 = 2067,
  kZoneDoubleStereographic = 2068,
};

// The zone kind that a projection character is read as; a character the table does not list
// (">" among them) is transverse Mercator.
int ProjectionKindFromDcCode(int code);
// The character written for a zone kind; "1" for a kind the table does not list. A stereographic
// zone is written only as a polar one: "<" at +90 degrees and "=" at -90 degrees central
// latitude (within 1e-12 radians); at any other latitude the result is 0 (it cannot be written).
int DcCodeFromProjectionKind(int zoneKind, double centralLatitudeRadians);
// Whether a zone kind is written as a "D0" record (with options) instead of "64".
bool IsDcOptionsProjection(int zoneKind);

// The "D8" shift-grid name for a shift-grid file name (empty when the file is none of the known
// ones), and the file name for a "D8" name (empty for an unknown name).
CString DcShiftGridNameFromFile(const CString& file);
CString ShiftGridFileFromDcName(const CString& name);

// The United Kingdom grid file for the north or east text of a "D0" record; a text that holds
// none of the known keys is the file name itself.
CString UkNorthGridFileFromDcText(const CString& text);
CString UkEastGridFileFromDcText(const CString& text);
