#pragma once
// The program-wide values that the calibration and GNSS code share (the site's base station and
// moved base point, its geoid file, the work-area database's path), and the reset of the site
// calibration to what was saved with the site. The geoid folder's accessors are
// engine/GeoidFolder.h's.

#include "platform/core/CString.h"

class CalibrationJobDocument;

// The work-area database file of the coordinate-system selection object.
CString GetCurrentDatabasePath();
// Site settings "Name", "PointName" and "PointCode" of section "BaseStation".
CString GetBaseStationName();
CString GetBasePointName();
CString GetBasePointCode();
// Site setting "BaseStationName" of section "BaseStationFromRover".
CString GetRoverBaseStationName();
// Site setting "GeoidFileName" of section "Calibration".
CString GetSiteGeoidFileName();
// The position (radians, metres), point name and code a base move left to be stored; true while
// the site's "NeedToSaveBasePoint" of section "MoveBase" says they wait to be stored.
bool GetMovedBasePoint(double& latitude, double& longitude, double& height, CString& name, CString& code);

// Drops the site projection's coordinate system and, when the document keeps the path of the
// site's job file, reads it again (its result is the result); true without one.
bool ResetSiteCalibration(CalibrationJobDocument& document);
// The same for the program's document.
bool ResetSiteCalibration();
