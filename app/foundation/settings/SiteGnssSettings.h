#pragma once
// The setters of the GNSS set-up sections of "Site.ini" that write more than one key or do more
// than store and write; the variables are `gSite`'s (SiteSettings.h), the plain keys use
// `SetSiteSetting`.

#include "platform/core/PlatformNames.h"  // CString
struct CLocation;
struct CellPhoneSettings;

// Positions: a geodetic one holds latitude and longitude (radians) and the ellipsoidal height in
// x, y and z; a grid one easting, northing and elevation. A position is valid when none of its
// three values is null. A valid one is stored and written with its flag 1; an invalid one writes
// the flag 0 and the keys empty, and the variables become null as the next load will read them.
bool SetSiteBaseStationLLH(const CLocation& position);
bool SetSiteBaseStationNEZ(const CLocation& position);
bool SetSiteBaseFromRoverLLH(const CLocation& position);
// An invalid position also writes the three deviations as 0.
bool SetSiteLastSeedingPosition(const CLocation& position, double sigmaN, double sigmaE, double sigmaU);

// The correction service's benching offset, its deviations, the offset in latitude, longitude and
// height, and how it was measured.
bool SetSiteArveloBenching(double x, double y, double z, double sigmaN, double sigmaE, double sigmaU,
                           double latitudeOffset, double longitudeOffset, double heightOffset, int method);
// The new position of a base being moved, with its point name and code.
bool SetSiteMoveBase(const CLocation& position, const CString& pointName, const CString& pointCode);
// The site's copy of the base's (or the rover's) modem; the installation's copy follows.
bool SetSiteCellPhone(bool base, const CellPhoneSettings& record);
// "LastRoverSetup" "ConnectionInfo", "CorrectionsConnectionInfo" or "SerialNum": only a text that
// differs (case-sensitively) is stored and written. False for any other variable.
bool SetSiteLastRoverText(CString& variable, const CString& value);

// The GNSS position check of the receiver status. While it is off the installation's low-accuracy
// criteria are in force; switching it on again gives the installation back the value it had.
bool SetSiteGpsPositionCheck(bool on);
