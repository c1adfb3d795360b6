#pragma once
// The site calibration function. A site that holds data is calibrated on several control points:
// the operator picks each on the map, measures it with the GNSS rover, and the calibration is
// computed again after every point until the review accepts it, keeps it for later or leaves it.
// An empty site is calibrated on one point whose grid coordinates the operator types in. An
// accepted calibration is saved with the site and the base station's point stored; an unfinished
// one keeps its measured points in the site settings ("CalibrationPointList"), from which the next
// run resumes.
//
// Every way out of a multi-point calibration that does not save it brings back the calibration
// saved with the site (ResetSiteCalibration), so no trial computation stays in force, and every
// point record of the run is freed.
//
// User-interface thread only; every dialog runs modally.

#include "app/coordsys/calibration/SiteCalibration.h"
#include "platform/core/CString.h"

struct CLocation;

// What the workflows ask of the open site beyond its projection (CalibrationSite) and job files
// (CalibrationJobDocument): whether it holds data or a calibration, its points by name, the
// control points it stores and the geoid file its projection uses. The defaults answer from the program's document.
class CalibrationWorkflowSite {
 public:
  virtual ~CalibrationWorkflowSite() = default;
  // Control, stake-out or reference points, drawings or other design data.
  virtual bool HasSiteData();
  // The site's calibration was loaded or saved.
  virtual bool HasSiteCalibration();
  // A point of that name among every kind of the site (letter case aside).
  virtual bool PointExists(const CString& name);
  // The next free point name after `name`.
  virtual CString NextFreePointName(const CString& name);
  // Stores a control point and rewrites the control point file; false when it was not stored.
  virtual bool AddControlPoint(const CLocation& position, const CString& name, const CString& code);
  // The geoid file of the site projection's projection side (empty without one).
  virtual CString ProjectionGeoidFileName();
};
CalibrationWorkflowSite& TheCalibrationWorkflowSite();
// Installs a site (not owned); null puts the default back.
void SetCalibrationWorkflowSite(CalibrationWorkflowSite* site);

// The outcomes of the stop menu.
enum CalibrationStopChoice : int {
  kCalibrationKeepForLater = 0,
  kCalibrationUseAsItStands = 1,
  kCalibrationGoOn = 2,
};

// The function's entry. `keepCoordinateSystem` false empties the site projection and takes the
// site's geoid file first, so that the calibration builds a new coordinate system; `resume`
// continues the calibration kept in the site settings. Message 5184 and false without the GNSS
// position service, 5188 and false without the coordinate-system database. The measurement mode
// is set for the calibration (static occupations in RTK without NMEA) and put back on return.
bool RunSiteCalibration(bool keepCoordinateSystem, bool resume);
// The multi-point calibration; true when a calibration was saved (and the position check that may
// follow passed), or on a site left without a coordinate system.
bool CalibrateWithPoints(SiteCalibrationContext& context, bool resume);
// The single-point calibration of an empty site.
bool CalibrateSinglePoint(SiteCalibrationContext& context);
// The menu of an unfinished calibration (no Cancel key): keep for later, use as it stands (only
// when not exceeded and `canUseAsItStands`), go on.
int ShowCalibrationStopMenu(bool exceeded, bool canUseAsItStands);

// Stores a point the calibration adds to the site; a name already taken is replaced by the next
// free one after message 5376.
void StoreCalibrationSitePoint(const CLocation& position, const CString& name, const CString& code);
// After a saved calibration: a base set up on an unknown position is stored at its GNSS position
// converted to grid, under the base point's name and code.
void StoreBaseStationPoint();
