#pragma once
// The parsers of typed fields: every edit field, toolbar edit box and slope control turns the
// operator's text into a value here. They accept numbers in the user's locale, distances with a
// unit word, temperatures and pressures, angles as packed DDD.MMSS, with degree, minute and second
// signs or with separators, bearings with compass letters or a quadrant number, grades in percent,
// stations with a plus sign, and, instead of a value, the names of two or three points of the
// open site separated by "-".
//
// Results are internal units: metres, radians (directions counter-clockwise from +x), degrees
// Celsius, millimetres of mercury, grades as ratios. Each parser returns true on success and shows
// nothing; on failure the outputs may already have been changed and are not to be used. A
// rewrite flag tells the caller to replace the typed text with the formatted value: it is set
// when a unit other than the site's was typed, or when the value came from point names.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinTypes.h"

class CPointDatabase;
class CPointRecord;

// What two point names give in a distance field.
enum DistanceParseKind {
  kDistanceSlope = 0,       // the slope distance
  kDistanceVertical = 1,    // the elevation of the second point minus that of the first
  kDistanceHorizontal = 2,  // the horizontal distance
};

// How an angle field reads a typed number, and what point names give in it.
enum AngleParseKind {
  kAngleAzimuth = 0,   // an azimuth of the site (two names: the direction from the first to the second)
  kAngleVertical = 1,  // a signed vertical angle (two names: the vertical angle between them)
  kAnglePlain = 2,     // an angle, degrees modulo 360 (three names: the smaller angle at the second)
  kAngleZenith = 3,    // a zenith angle of at least 0, giving pi/2 minus it (two names: as vertical)
  kAngleTurned = 4,    // a signed angle (three names: turned clockwise at the second point)
};

namespace marvek {
// The point database of the open site, in which point names are looked up. The document installs
// it when a site opens and removes it (null) when the site closes.
void SetParserPointDatabase(CPointDatabase* points);
CPointDatabase* GetParserPointDatabase();
}  // namespace marvek

// A number in the user's locale: thousands separators ignored, the decimal separator read as
// the decimal point.
bool ParseNumber(CString text, double& value);
// An integer with only blanks and tabs around it, within the int range; "-0" and "+0" fail.
bool ParseInteger(LPCWSTR text, int& value);

// A length in the site's distance unit, or with a unit word (inches, feet, US survey feet,
// metres, centimetres, millimetres, chains).
bool ParseDistance(CString text, double& metres, BYTE& rewrite);
// `unit`: the site's temperature unit, 0 Celsius, 1 Fahrenheit.
bool ParseTemperature(CString text, int unit, double& celsius, BYTE& rewrite);
// `unit`: the site's pressure unit, 0 mmHg, 1 millibar, 2 inches of mercury.
bool ParsePressure(CString text, int unit, double& mmHg, BYTE& rewrite);

// Rewrites an angle typed with degree, minute and second signs, or with separators (the locale's
// decimal separator or spaces), into packed DDD.MMSS with the locale's decimal separator.
bool NormalizeAngleText(CString& text);
// "N45E" and the like: compass texts of the language file around the angle, without spaces.
bool ParseLetterBearing(CString text, double& direction);
// "1 45": quadrant 1 to 4 (NE, SE, SW, NW), a space and the angle.
bool ParseQuadrantBearing(CString text, double& direction);
// A typed number read by the kind's rule; nothing may follow it.
bool ParseAngleByKind(CString text, AngleParseKind kind, double& radians);
// A quadrant bearing, a number by the kind's rule, or a letter bearing, the first that reads; a
// result within one second of arc of a full turn becomes 0.
bool ParseAngle(CString text, AngleParseKind kind, double& radians);

// Names separated by "-", each a point of the open site; exactly `expectedCount` of them and no
// point twice. The array does not own the points; on failure it holds those found so far.
bool ParsePointNameList(CString text, int expectedCount, CArray<CPointRecord*>& points);
bool ParseAngleOrPointNames(CString text, AngleParseKind kind, double& radians, BYTE& fromPoints);
bool ParseDistanceOrPointPair(CString text, double& metres, DistanceParseKind kind, BYTE& rewrite);

// "2", "2%" or "2 %" give 0.02.
bool ParseGradePercent(CString text, double& grade);
bool ParseGradeOrPointPair(CString text, double& grade, BYTE& fromPoints);

// "12+34.5": the plus sign stands before the last two digits (station format 0) or three (other
// formats) of the whole station; a plain number is also a station. Metres out.
bool ParseStation(CString text, double& station);
