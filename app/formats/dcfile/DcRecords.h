#pragma once
// The records of the fixed-width job file ("<type><group>" then fixed-width fields), one class
// per record kind, as plain values: `CDcFile` (DcFile.h) formats each into its line and parses
// each line back. Members are in the order of the line; the initial values are those a new
// record of the kind holds.
//
// Units are those of the file: distances in the header's distance unit, the angles of the datum
// and horizontal adjustment records in its angle unit, latitudes, longitudes and projection angles
// in decimal degrees. Numbers hold the null value (-9.99e27) for a blank field. A character field
// ("C") holds the character's code (0 when the line ends before it); a digit field ("D") holds the
// digit's value (-1 when the line holds anything else there).

#include "platform/core/CString.h"

// Record types: the base-36 value of the key's first two characters.
enum DcRecordType : int {
  kDcHeader = 0,                  // "00"
  kDcJob = 36,                    // "10"
  kDcNote = 39,                   // "13"
  kDcDatum = 153,                 // "49"
  kDcHorizontalAdjustment = 180,  // "50"
  kDcRecord57 = 187,              // "57"
  kDcProjection = 220,            // "64"
  kDcEllipsoid = 221,             // "65"
  kDcGlobalPoint = 222,           // "66"
  kDcGridPoint = 225,             // "69"
  kDcGridDatum = 256,             // "74"
  kDcOrientation = 260,           // "78"
  kDcVerticalAdjustment = 289,    // "81"
  kDcPointPair = 397,             // "B1"
  kDcSystemNames = 440,           // "C8"
  kDcProjectionOptions = 468,     // "D0"
  kDcOrientationD4 = 472,         // "D4", read as "78"
  kDcProjectionAdjustment = 473,  // "D5"
  kDcShiftGrid = 476,             // "D8"
};

// The program tag that the header carries (also written for an empty tag).
inline constexpr char16_t kDcProgramTag[] = u"DQ V10-70";

class CDcRecord {
 public:
  explicit CDcRecord(int recordType, const char16_t* groupCode = u"NM") : type(recordType), group(groupCode) {}
  virtual ~CDcRecord() = default;
  CDcRecord(const CDcRecord&) = default;
  CDcRecord& operator=(const CDcRecord&) = default;

  int type;       // base-36 value of columns 1-2
  CString group;  // columns 3-4
};

// "00NM" header: program tag, units of the file and four codes the program does not interpret.
class CDcHeaderRecord : public CDcRecord {
 public:
  CDcHeaderRecord() : CDcRecord(kDcHeader) {}
  // "MM-DD-YYYY hh:mm": the date and time field as the export writes it (-1 for a part that
  // could not be worked out).
  static CString FormatDateTime(int month, int day, int year, int hour, int minute, int second);

  CString programTag;
  int number = 0;  // columns 21-24; written as blanks
  CString dateTime;
  // Columns 41-46. Read: angle unit 1 degrees, 2 gons, 3 mils; distance unit 1 metres,
  // 2 international feet, 3 US survey feet; a code whose column lies beyond the line's end reads 0.
  int angleUnit = 1;
  int distanceUnit = 1;
  int code3 = 1, code4 = 1, code5 = 1, code6 = 1;
};

// "10NM" job name; written only.
class CDcJobRecord : public CDcRecord {
 public:
  CDcJobRecord() : CDcRecord(kDcJob) {}
  CString jobName;
  int values[6] = {1, 1, 1, 1, 1, 1};  // the fourth is written in column 24
};

// "13NM" note; written only.
class CDcNoteRecord : public CDcRecord {
 public:
  CDcNoteRecord() : CDcRecord(kDcNote) {}
  CString text;
};

// "78NM" orientation (also "D4"): azimuth origin 1 north, 2 south; grid direction 1 to 4.
class CDcOrientationRecord : public CDcRecord {
 public:
  CDcOrientationRecord() : CDcRecord(kDcOrientation) {}
  int azimuthOrigin = 1;  // read: 2 when column 5 is "2", else 1
  int gridDirection = 1;  // read: the digit of column 6, -1 for anything else
};

// Type "57" of the calibration report; written only.
class CDcRecord57 : public CDcRecord {
 public:
  CDcRecord57() : CDcRecord(kDcRecord57) {}
  double distance = 0.0;
  int digit = 0;
};

// "66TP" global position of a calibration point; written only.
class CDcGlobalPointRecord : public CDcRecord {
 public:
  CDcGlobalPointRecord() : CDcRecord(kDcGlobalPoint, u"TP") {}
  CString name;
  double latitude = 0.0, longitude = 0.0, height = 0.0;  // degrees, degrees, distance
  CString code;
  int digit = 0;
  int character = u'1';
  double number1 = 0.0, number2 = 0.0;
};

// "69KI" grid position of a calibration point; written only.
class CDcGridPointRecord : public CDcRecord {
 public:
  CDcGridPointRecord() : CDcRecord(kDcGridPoint, u"KI") {}
  CString name;
  double north = 0.0, east = 0.0, elevation = 0.0;  // distance
  CString code;
  int digit = 1;  // not written (column 85 always holds "1")
  int character = u'1';
};

// "B1CB" calibration point pair with its residuals; written only.
class CDcPointPairRecord : public CDcRecord {
 public:
  CDcPointPairRecord() : CDcRecord(kDcPointPair, u"CB") {}
  CString globalName, gridName;
  int use = 0;  // 1 not used, 2 vertically only, 3 horizontally only, 4 both
  double horizontalResidual = 0.0, verticalResidual = 0.0, residual3d = 0.0;  // distance
};

// The nine numbers of a projection: degrees for the angles, the file's unit for distances.
struct DcProjectionValues {
  double centralLatitude = 0.0, centralLongitude = 0.0;
  double heightAboveEllipsoid = 0.0, falseNorthing = 0.0, falseEasting = 0.0, heightAboveGeoid = 0.0;
  double scaleFactor = 0.0;
  double northernParallel = 0.0, southernParallel = 0.0;
};

// "64KI" projection: code character (ProjectionKindFromDcCode) and nine numbers.
class CDcProjectionRecord : public CDcRecord {
 public:
  CDcProjectionRecord() : CDcRecord(kDcProjection, u"KI") {}
  int code = u'>';
  DcProjectionValues values;
};

// "D0KI" projection with origin and azimuth options and the north and east shift grid files.
class CDcProjectionOptionsRecord : public CDcRecord {
 public:
  CDcProjectionOptionsRecord() : CDcRecord(kDcProjectionOptions, u"KI") {}
  int code = u'1';
  DcProjectionValues values;
  int originType = u'1';   // character
  int azimuthType = u'1';  // character
  int rectified = 1;       // digit
  int systemType = u'1';   // character
  CString northShiftGridFile, eastShiftGridFile;
};

// "65KI" ellipsoid.
class CDcEllipsoidRecord : public CDcRecord {
 public:
  CDcEllipsoidRecord() : CDcRecord(kDcEllipsoid, u"KI") {}
  double semiMajorAxis = 0.0;  // distance
  double inverseFlattening = 0.0;
};

// "D5KI" projection adjustment (ground set-up).
class CDcProjectionAdjustmentRecord : public CDcRecord {
 public:
  CDcProjectionAdjustmentRecord() : CDcRecord(kDcProjectionAdjustment, u"KI") {}
  double latitude = 0.0, longitude = 0.0;  // degrees
  double height = 0.0;                     // distance
  double scale = 0.0;
  double distance1 = 0.0, distance2 = 0.0;  // distance
};

// "49KI" datum transformation: kind "1"/"3" Molodensky, "2" seven parameters.
class CDcDatumRecord : public CDcRecord {
 public:
  CDcDatumRecord() : CDcRecord(kDcDatum, u"KI") {}
  int kind = u'1';
  double semiMajorAxis = 0.0, inverseFlattening = 0.0;
  double rotationX = 0.0, rotationY = 0.0, rotationZ = 0.0;           // angle unit
  double translationX = 0.0, translationY = 0.0, translationZ = 0.0;  // distance
  double scale = 0.0;                                                 // parts per million
};

// "74KI" grid datum.
class CDcGridDatumRecord : public CDcRecord {
 public:
  CDcGridDatumRecord() : CDcRecord(kDcGridDatum, u"KI") {}
  CString datumName, secondName;
};

// "50KI" horizontal adjustment.
class CDcHorizontalAdjustmentRecord : public CDcRecord {
 public:
  CDcHorizontalAdjustmentRecord() : CDcRecord(kDcHorizontalAdjustment, u"KI") {}
  double origin1 = 0.0, origin2 = 0.0, shift1 = 0.0, shift2 = 0.0;  // distance
  double rotation = 0.0;                                            // angle unit
  double scale = 0.0;
};

// "81KI" vertical adjustment: kind "2" means none; the geoid name.
class CDcVerticalAdjustmentRecord : public CDcRecord {
 public:
  CDcVerticalAdjustmentRecord() : CDcRecord(kDcVerticalAdjustment, u"KI") {}
  int kind = u'1';
  double origin1 = 0.0, origin2 = 0.0, constant = 0.0;  // distance
  double slope1 = 0.0, slope2 = 0.0;
  CString geoidName;
};

// "C8KI" names of the system, zone and datum.
class CDcSystemNamesRecord : public CDcRecord {
 public:
  CDcSystemNamesRecord() : CDcRecord(kDcSystemNames, u"KI") {}
  int systemKind = 1;  // digit
  CString systemName, zoneName, datumName;
};

// "D8KI" shift grid name.
class CDcShiftGridRecord : public CDcRecord {
 public:
  CDcShiftGridRecord() : CDcRecord(kDcShiftGrid, u"KI") {}
  CString name;
};
