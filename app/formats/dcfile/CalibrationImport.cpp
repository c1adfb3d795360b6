/*
 * Turns the coordinate-system records of a DC file into one CSProProjectionRecord.
 * ReadCalibrationJobFile passes the lines in order to ReadCoordinateSystemRecord, which picks a
 * reader by record type and lets it fill the target. DcReadState carries the header's units and
 * the notes of what was read from line to line, so a header affects only the lines after it.
 * Missing names are filled in at the end. A non-zero result is the number of a message and ends
 * the import, leaving the caller's record as it was.
 */
#include "app/formats/dcfile/CalibrationImport.h"

#include <algorithm>
#include <numbers>

#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/settings/SiteSettings.h"
#include "common/values/NullValue.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Written by some systems for "no value"; kept as it is by the unit conversions.
constexpr double kNoValueMark = -99900000.0;
constexpr int kMessageBadGridDirection = 6521;
constexpr int kMessageSouthAzimuths = 8146;
constexpr int kMessageGridDirectionDiffers = 8147;

// Anything at or below kNullValue counts as missing, not just the exact value.
bool IsNull(double value) { return value <= kNullValue; }

// For latitudes, longitudes and parallels, which are read as degrees whatever angle unit the
// header gives. The result is in radians, and null stays null.
double Degrees(double value) { return IsNull(value) ? value : value * kPi / 180.0; }

// Converts to metres by the header's unit: 2 is the international foot and 3 the US survey foot,
// so 100 becomes 30.48 or about 30.48006. Any other unit number is taken as metres.
double Distance(double value, const DcReadState& state) {
  if (IsNull(value) || value == kNoValueMark) return value;
  switch (state.distanceUnit) {
    case 2: return value * 0.3048;
    case 3: return value * 1200.0 / 3937.0;
    default: return value;
  }
}

// Converts to radians by the header's unit, in which a half circle is 200, 3200 or, by default,
// 180. A right angle is therefore 100 in unit 2 and 1600 in unit 3.
double FileAngle(double value, const DcReadState& state) {
  if (IsNull(value) || value == kNoValueMark) return value;
  switch (state.angleUnit) {
    case 2: return value * kPi / 200.0;
    case 3: return value * kPi / 3200.0;
    default: return value * kPi / 180.0;
  }
}

void ReadHeader(const CString& line, DcReadState& state) {
  CDcHeaderRecord header;
  CDcFile::Parse(line, header);
  // A digit the line does not reach leaves its unit as it stands.
  if (header.angleUnit != 0) state.angleUnit = header.angleUnit;
  if (header.distanceUnit != 0) state.distanceUnit = header.distanceUnit;
}

void ReadProjectionValues(int code, const DcProjectionValues& v, CSProProjectionRecord& d, const DcReadState& state) {
  d.zoneKind = static_cast<std::int16_t>(ProjectionKindFromDcCode(code));
  // An adjustment record may come before the projection. Once it has marked the record as a
  // calibrated site, the projection must not take that back.
  if (d.recordKind != kRecordKindCalibratedSite) d.recordKind = d.zoneKind;
  if (code == u'<' || code == u'=') {
    // Polar stereographic: fixed parameters whatever the file says.
    d.centralLatitude = code == u'<' ? kPi / 2 : -kPi / 2;
    d.centralLongitude = 0.0;
    // Already in metres, so the file's distance unit is not applied.
    d.falseNorthing = d.falseEasting = 2000000.0;
    d.scaleFactor = 0.994;
  } else {
    d.centralLatitude = Degrees(v.centralLatitude);
    d.centralLongitude = Degrees(v.centralLongitude);
    d.falseNorthing = Distance(v.falseNorthing, state);
    d.falseEasting = Distance(v.falseEasting, state);
    d.scaleFactor = v.scaleFactor;
  }
  // Heights and parallels come from the file for the polar codes as well.
  d.heightAboveEllipsoid = Distance(v.heightAboveEllipsoid, state);
  d.heightAboveGeoid = Distance(v.heightAboveGeoid, state);
  d.northernParallel = Degrees(v.northernParallel);
  d.southernParallel = Degrees(v.southernParallel);
}

void ReadOptions(const CDcProjectionOptionsRecord& r, CSProProjectionRecord& d) {
  // The codes do not all run the same way: u'1' becomes 0 for the origin but 1 for the azimuth,
  // and a rectified value of 1 becomes 0. Any other value gives the opposite number.
  d.originType = r.originType == u'1' ? 0 : 1;
  d.azimuthType = r.azimuthType == u'1' ? 1 : 0;
  d.rectified = r.rectified == 1 ? 0 : 1;
  // Anything but u'1' to u'3' falls into type 4.
  d.systemType = r.systemType == u'1' ? 1 : r.systemType == u'2' ? 2 : r.systemType == u'3' ? 3 : 4;
  d.northShiftGridFile = UkNorthGridFileFromDcText(r.northShiftGridFile);
  d.eastShiftGridFile = UkEastGridFileFromDcText(r.eastShiftGridFile);
}

void ReadProjectionAdjustment(const CDcProjectionAdjustmentRecord& r, CSProProjectionRecord& d,
                              const DcReadState& state) {
  // Without a scale or one of the distances the record is ignored as a whole, so nothing is half
  // filled and the site is not marked as calibrated.
  if (IsNull(r.scale) || IsNull(r.distance1) || IsNull(r.distance2)) return;
  // An adjustment that changes nothing must not mark the site as calibrated either. Longitude and
  // height do not count in this test.
  if (r.scale == 1.0 && r.latitude == 0.0 && r.distance1 == 0.0 && r.distance2 == 0.0) return;  // identity
  d.projectLatitude = Degrees(r.latitude);
  d.projectLongitude = Degrees(r.longitude);
  d.projectHeight = IsNull(r.height) ? 0.0 : Distance(r.height, state);
  d.groundScaleFactor = r.scale;
  d.northOffset = Distance(r.distance1, state);
  d.eastOffset = Distance(r.distance2, state);
  d.recordKind = kRecordKindCalibratedSite;
}

void ReadDatum(const CDcDatumRecord& r, CSProProjectionRecord& d, DcReadState& state) {
  // Another kind leaves datumKind as it was, though the parameters below are still taken.
  if (r.kind == u'1' || r.kind == u'3') d.datumKind = kDatumMolodensky;
  if (r.kind == u'2') d.datumKind = kDatumSevenParameter;
  d.rotationX = FileAngle(r.rotationX, state);
  d.rotationY = FileAngle(r.rotationY, state);
  d.rotationZ = FileAngle(r.rotationZ, state);
  d.translationX = Distance(r.translationX, state);
  d.translationY = Distance(r.translationY, state);
  d.translationZ = Distance(r.translationZ, state);
  // The file gives the scale in parts per million as a difference from 1, so 2.5 becomes
  // 1.0000025.
  d.datumScale = IsNull(r.scale) ? kNullValue : 1.0 + r.scale / 1000000.0;
  // Lets ReadCalibrationJobFile name an unnamed datum after the file.
  state.datumRead = true;
}

void ReadHorizontalAdjustment(const CDcHorizontalAdjustmentRecord& r, CSProProjectionRecord& d, DcReadState& state) {
  // Without an origin the values are kept unconverted. The early return skips both the calibrated
  // mark and the read flag, so this record does not count towards bothAdjustmentsRead.
  if (IsNull(r.origin1)) {
    d.horizontalOrigin1 = d.horizontalOrigin2 = kNullValue;
    d.horizontalShift1 = r.shift1;
    d.horizontalShift2 = r.shift2;
    d.horizontalRotation = r.rotation;
    d.horizontalScale = r.scale;
    return;
  }
  d.horizontalOrigin1 = Distance(r.origin1, state);
  d.horizontalOrigin2 = Distance(r.origin2, state);
  d.horizontalShift1 = Distance(r.shift1, state);
  d.horizontalShift2 = Distance(r.shift2, state);
  d.horizontalRotation = FileAngle(r.rotation, state);
  d.horizontalScale = r.scale;
  d.recordKind = kRecordKindCalibratedSite;
  state.horizontalAdjustmentRead = true;
}

void ReadVerticalAdjustment(const CDcVerticalAdjustmentRecord& r, CSProProjectionRecord& d, DcReadState& state) {
  // Kind u'2' has no plane to store, so its terms are cleared and the site is not marked as
  // calibrated. The geoid name and the read flag below apply to both kinds.
  if (r.kind == u'2') {
    d.verticalOrigin1 = d.verticalOrigin2 = d.verticalConstant = d.verticalSlope1 = d.verticalSlope2 = kNullValue;
  } else {
    d.verticalOrigin1 = Distance(r.origin1, state);
    d.verticalOrigin2 = Distance(r.origin2, state);
    d.verticalConstant = Distance(r.constant, state);
    // The slopes are taken as they stand; only the lengths are converted.
    d.verticalSlope1 = r.slope1;
    d.verticalSlope2 = r.slope2;
    d.recordKind = kRecordKindCalibratedSite;
  }
  d.geoidName = r.geoidName;
  state.verticalAdjustmentRead = true;
}

// The orientation record: south azimuths and the grid-direction flags, checked against the site.
int ReadOrientation(const CDcOrientationRecord& r, CSProProjectionRecord& d) {
  d.southAzimuth = r.azimuthOrigin == 2;
  // The four numbers cover the four combinations of the two flags. Anything else stops the import.
  switch (r.gridDirection) {
    case 1: d.northingsSouth = false, d.eastingsWest = false; break;
    case 2: d.northingsSouth = true, d.eastingsWest = true; break;
    case 3: d.northingsSouth = false, d.eastingsWest = true; break;
    case 4: d.northingsSouth = true, d.eastingsWest = false; break;
    default: return kMessageBadGridDirection;
  }
  // Tested before the grid direction, so a file that differs from the site in both gets this
  // message.
  if (d.southAzimuth && gSite.Units.Azimuth == 0) return kMessageSouthAzimuths;
  if (r.gridDirection != gSite.Units.GridDirection) return kMessageGridDirectionDiffers;
  return 0;
}

template <class Record>
Record Parsed(const CString& line) {
  // A fresh record for each line, so no field carries over from the line before.
  Record record;
  CDcFile::Parse(line, record);
  return record;
}

// The file's name without its folder and from its last "." on.
CString FileTitle(const CString& path) {
  CString name = path;
  // Either slash may separate folders. ReverseFind gives -1 for the one that is absent, so the
  // larger result is the last separator.
  const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
  if (slash >= 0) name = name.Mid(slash + 1);
  // Searched after the folder is cut off, so a dot in a folder name does not count.
  // "Jobs.old/Site.v2.dc" gives "Site.v2".
  const int dot = name.ReverseFind(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

// The number after the first "(" past the system name's first character; 1 without one, and for
// a number below 0 or above 10.
int CalibrationCount(const CString& systemName) {
  const int open = systemName.Find(u'(', 1);
  if (open < 0) return 1;
  // _wtoi stops at the first non-digit, so "Site (3)" gives 3. Text without a number gives 0,
  // which is within the range and is returned as 0.
  const int count = _wtoi(systemName.Mid(open + 1));
  return count < 0 || count > 10 ? 1 : count;
}

}  // namespace

// Handles one line and returns 0 or a message number. Types not listed here are passed over with
// 0, so a whole job file can be fed through. Where two records set the same field, the later line
// wins.
int ReadCoordinateSystemRecord(const CString& line, CSProProjectionRecord& d, DcReadState& state) {
  switch (CDcFile::GetRecordType(line)) {
    case kDcHeader: ReadHeader(line, state); break;
    case kDcEllipsoid: {
      const auto r = Parsed<CDcEllipsoidRecord>(line);
      d.semiMajorAxis = Distance(r.semiMajorAxis, state);
      d.inverseFlattening = r.inverseFlattening;
      break;
    }
    case kDcProjectionAdjustment:
      ReadProjectionAdjustment(Parsed<CDcProjectionAdjustmentRecord>(line), d, state);
      break;
    case kDcShiftGrid: {
      const auto r = Parsed<CDcShiftGridRecord>(line);
      // The name is kept even when no grid file is known for it.
      d.zoneText1 = r.name;
      // An unknown name leaves the file as it was.
      const CString file = ShiftGridFileFromDcName(r.name);
      if (!file.IsEmpty()) d.zoneText2 = file;
      break;
    }
    case kDcProjection: {
      const auto r = Parsed<CDcProjectionRecord>(line);
      ReadProjectionValues(r.code, r.values, d, state);
      break;
    }
    case kDcProjectionOptions: {
      const auto r = Parsed<CDcProjectionOptionsRecord>(line);
      ReadProjectionValues(r.code, r.values, d, state);
      ReadOptions(r, d);
      break;
    }
    case kDcDatum: ReadDatum(Parsed<CDcDatumRecord>(line), d, state); break;
    case kDcGridDatum:
      d.datumName = Parsed<CDcGridDatumRecord>(line).datumName;
      d.datumKind = kDatumGrid;
      break;
    case kDcHorizontalAdjustment:
      ReadHorizontalAdjustment(Parsed<CDcHorizontalAdjustmentRecord>(line), d, state);
      break;
    case kDcVerticalAdjustment: ReadVerticalAdjustment(Parsed<CDcVerticalAdjustmentRecord>(line), d, state); break;
    case kDcSystemNames: {
      const auto r = Parsed<CDcSystemNamesRecord>(line);
      // Kinds outside 1 to 4 are stored as 4.
      d.descriptionValue = static_cast<std::int16_t>(r.systemKind >= 1 && r.systemKind <= 4 ? r.systemKind : 4);
      d.zoneGroupName = r.systemName;
      d.recordName = r.zoneName;
      // Replaces a name set by an earlier grid datum record.
      d.datumName = r.datumName;
      break;
    }
    case kDcOrientation:
    // The only records that can stop the import, because they are checked against the site's
    // settings.
    case kDcOrientationD4: return ReadOrientation(Parsed<CDcOrientationRecord>(line), d);
    default: break;
  }
  return 0;
}

// Returns false if the file cannot be opened or rewound, without a message, or if a record is
// refused, with one. The three outputs are set only on success.
bool ReadCalibrationJobFile(const CString& path, CSProProjectionRecord& record, int& calibrationCount,
                            bool& bothAdjustmentsRead) {
  CDcFile file;
  if (!file.OpenForAppend(path) || !file.SeekToBegin()) return false;
  // Filled instead of the caller's record, so a refusal halfway through changes nothing outside.
  CSProProjectionRecord read;
  DcReadState state;
  for (CString line; file.ReadLine(line);) {
    if (CDcFile::HasDlGroup(line)) continue;
    if (const int message = ReadCoordinateSystemRecord(line, read, state)) {
      // Closed first, so the file is not held open while the message waits for an answer.
      file.Close();
      ShowMessageById(message);
      return false;
    }
  }
  file.Close();

  // A system names record stores 1 to 4, so -2 here means that none was read.
  if (read.descriptionValue == -2) read.descriptionValue = 3;
  if (read.zoneGroupName.IsEmpty()) read.zoneGroupName = u"Marvek Localizations";
  if (read.recordName.IsEmpty()) read.recordName = u"Marvek record";
  // An unnamed datum takes the file's title if the file described one, otherwise WGS 1984.
  if (read.datumName.IsEmpty()) read.datumName = state.datumRead ? FileTitle(path) : CString(u"WGS 1984");
  read.activeSide = 1;
  read.heightMode = 0;
  record = read;
  // Taken after the default name is filled in; that name has no bracket and so gives 1.
  calibrationCount = CalibrationCount(read.zoneGroupName);
  bothAdjustmentsRead = state.horizontalAdjustmentRead && state.verticalAdjustmentRead;
  return true;
}
