#pragma once
// The two lists that "Site.ini" keeps beside its plain keys: the control points of the site
// calibration (section "CalibrationPointList") and the names of the monitored points
// ("AutomatedMeasurements" "PointList"). Both are read from and written to the open site file
// (SiteIniFile()); while none is open the setters change only the lists in memory.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CIniFile;

// One control point of the site calibration. The residuals belong to the calibration
// computation: the store neither keeps nor copies them, so every record it hands out has them null.
struct CalibrationPoint {
  CString name;
  double latitude = -9.99e27, longitude = -9.99e27, height = -9.99e27;  // radians, metres (ellipsoidal)
  double northing = -9.99e27, easting = -9.99e27, elevation = -9.99e27;
  bool useHoriz = false, useVert = false;
  double residuals[3] = {-9.99e27, -9.99e27, -9.99e27};
  bool usePoint = true;

  // An elevation without north or east: never used horizontally.
  bool HasNoHorizontal() const { return IsSet(elevation) && (!IsSet(northing) || !IsSet(easting)); }
  // North and east without an elevation: never used vertically. A point with no grid value at
  // all is neither.
  bool HasNoVertical() const { return !IsSet(elevation) && IsSet(northing) && IsSet(easting); }

 private:
  static bool IsSet(double value) { return value > -9.99e7; }
};

// Whether the stored calibration is valid ("CalibrationValid").
extern bool gSiteCalibrationValid;

// Reads "CalibrationValid", "NumOfPoints" and the records from the open site file. A missing
// coordinate key reads as the null value, so that a damaged list can never calibrate on zeros.
void LoadSiteCalibrationPoints(CIniFile& ini);
// Copies of the stored records, in order, replacing the caller's list.
void GetSiteCalibrationPoints(std::vector<CalibrationPoint>& points);
// Stores copies of the records and writes "CalibrationValid", "NumOfPoints" and every record's
// keys in one rewrite of the file, so that an interruption leaves either the old list or the new
// one. Keys of points past the new count stay in the file, unread. False when the write failed.
bool SetSiteCalibrationPoints(const std::vector<CalibrationPoint>& points);
bool SetSiteCalibrationValid(bool valid);

// Reads "AutomatedMeasurements" "PointList" (names joined with ",").
void LoadSiteMonitoringPoints(CIniFile& ini);
// Appends copies of the stored names to the caller's list.
void GetSiteMonitoringPoints(CStringArray& names);
bool SetSiteMonitoringPoints(const CStringArray& names);

// Empties both lists (when the site is closed).
void ClearSiteLists();
