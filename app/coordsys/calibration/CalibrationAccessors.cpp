/*
 * Reads values the calibration code shares from the global site settings and the coordinate-system
 * selection, and resets the site calibration by clearing the projection before the saved job is
 * read back.
 */
#include "app/coordsys/calibration/CalibrationAccessors.h"

#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/foundation/settings/SiteSettings.h"

CString GetCurrentDatabasePath() { return TheCoordinateSystemSelect().GetDatabaseFile(); }

CString GetBaseStationName() { return gSite.BaseStation.Name; }

CString GetBasePointName() { return gSite.BaseStation.PointName; }

CString GetBasePointCode() { return gSite.BaseStation.PointCode; }

CString GetRoverBaseStationName() { return gSite.BaseStationFromRover.BaseStationName; }

CString GetSiteGeoidFileName() { return gSite.Calibration.GeoidFileName; }

// All five outputs are written even when the result is false, so a caller must look at the result
// before using them.
bool GetMovedBasePoint(double& latitude, double& longitude, double& height, CString& name, CString& code) {
  latitude = gSite.MoveBase.Latitude;
  longitude = gSite.MoveBase.Longitude;
  height = gSite.MoveBase.Height;
  name = gSite.MoveBase.PointName;
  code = gSite.MoveBase.PointCode;
  return gSite.MoveBase.NeedToSaveBasePoint;
}

bool ResetSiteCalibration(CalibrationJobDocument& document) {
  // Without a projection this step is skipped, but a job file is still read again.
  if (CHdwProjection* projection = document.Projection()) projection->Reset();
  if (document.JobFilePath().IsEmpty()) return true;
  return ReimportCalibrationJob(document);
}

bool ResetSiteCalibration() { return ResetSiteCalibration(TheCalibrationJobDocument()); }
