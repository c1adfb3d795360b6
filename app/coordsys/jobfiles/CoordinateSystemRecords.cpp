/*
 * Turns a packed set-up record into the job-file records that describe a coordinate system.
 * WriteCoordinateSystemRecords wraps the raw bytes in a SetupReader, puts it with the units and
 * the active side into a WriteContext, and hands that to one writer per record type. Each writer
 * picks its values from the localisation block or from the zone, datum and adjustment runs,
 * converts them to the file's units and writes a record. Records go out in a fixed sequence, and
 * the first failure stops it with the earlier records already written. The scale-only variant
 * needs no set-up record and shares none of this state.
 */
#include "app/coordsys/jobfiles/CoordinateSystemRecords.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/shell/services/PrimeVerticalRadius.h"
#include "common/values/NullValue.h"

namespace {

using namespace setup_record;

constexpr double kPi = std::numbers::pi;
constexpr double kWgs84SemiMajorAxis = 6378137.0;
constexpr double kWgs84InverseFlattening = 298.2572229328697;
constexpr double kLocalFalseValue = 100000.0;
constexpr int kRtkMode = 5;
constexpr std::int16_t kStereographicRecordKind = kZoneStereographic;

// The fields of the set-up record by their offsets (little-endian, UTF-16 texts ending at a zero).
class SetupReader {
 public:
  // Keeps a reference only, so the record must outlive the reader.
  explicit SetupReader(const JobSetupRecord& record) : m_record(record) {}

  // The narrowing cast restores the sign: bytes FE FF assemble to 0xFFFE, which reads as -2, the
  // value WriteProjection tests for.
  std::int16_t Int16(std::size_t offset) const { return static_cast<std::int16_t>(Bits(offset, 2)); }
  std::int32_t Int32(std::size_t offset) const { return static_cast<std::int32_t>(Bits(offset, 4)); }
  bool Byte(std::size_t offset) const { return m_record[offset] != 0; }
  // The bits are copied with memcpy rather than read through a cast pointer, because an offset in
  // the byte record need not be aligned for a double.
  double Double(std::size_t offset) const {
    const std::uint64_t bits = Bits(offset, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // The i-th double of a run that starts at `offset`.
  double Double(std::size_t offset, int index) const { return Double(offset + 8 * static_cast<std::size_t>(index)); }
  // Stops at the first zero unit or after `units` units, so a text that fills its whole field
  // needs no terminator.
  CString Text(std::size_t offset, std::size_t units) const {
    CString text;
    for (std::size_t i = 0; i < units; ++i) {
      const auto unit = static_cast<char16_t>(Bits(offset + 2 * i, 2));
      if (unit == 0) break;
      text.AppendChar(unit);
    }
    return text;
  }
  CString Name(std::size_t offset) const { return Text(offset, kNameUnits); }
  CString Path(std::size_t offset) const { return Text(offset, kPathUnits); }

 private:
  // Builds the value byte by byte, lowest first, so the result doesn't depend on the host's byte
  // order: bytes 34 12 give 0x1234. Each byte is widened before the shift, since shifts go up to
  // 56 bits for a double; `count` must therefore not exceed 8.
  std::uint64_t Bits(std::size_t offset, std::size_t count) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(m_record[offset + i]) << (8 * i);
    return value;
  }
  const JobSetupRecord& m_record;
};

// Indexes of the zone values and of the adjustments in their runs.
enum ZoneValue { kCentralLatitude, kCentralLongitude, kHeightAboveEllipsoid, kFalseNorthing, kFalseEasting,
                 kHeightAboveGeoid, kScaleFactor, kFirstExtraAngle, kSecondExtraAngle };
enum Adjustment { kHorizontalOrigin1, kHorizontalOrigin2, kHorizontalShift1, kHorizontalShift2, kHorizontalRotation,
                  kHorizontalScale, kVerticalOrigin1, kVerticalOrigin2, kVerticalConstant, kVerticalSlope1,
                  kVerticalSlope2 };
// The localisation block: origin latitude, longitude, project height, then the six horizontal
// and five vertical values.
constexpr int kLocalisationHorizontal = 3;
// Follows from the block's layout: the six horizontal values start at 3, so the vertical ones take
// 9 to 13.
constexpr int kLocalisationVertical = 9;

bool IsSet(double value) { return IsValidValue(value); }

// The datum scale as parts per million: 0 for a scale that is not above 0.
double PartsPerMillion(double scale) {
  // A scale of 1.0000025 gives 2.5 and one of 0.999998 gives -2. Exactly 1 falls through both
  // tests and gives 0.
  if (scale > 1) return (scale - 1) * 1000000;
  if (scale > 0 && scale < 1) return -(1 - scale) * 1000000;
  return 0;
}

// For fields written in degrees whatever angle unit the job uses; WriteContext::Angle is the one
// that follows the job's unit. An unset value passes through unchanged so that it stays
// recognisable as unset.
double Degrees(double radians) { return IsSet(radians) ? radians * 180.0 / kPi : radians; }

// Lives only for one WriteCoordinateSystemRecords call, as it refers to that call's reader and
// units. It is filled by position, so the order of the members matters.
struct WriteContext {
  const SetupReader& setup;
  const JobUnits& units;
  bool localSystem;  // active side 0
  double Distance(double metres) const { return MetresToJobDistance(metres, units); }
  double Angle(double radians) const { return RadiansToJobAngle(radians, units); }
};

bool WriteEllipsoid(const WriteContext& c, CDcFile& file) {
  CDcEllipsoidRecord r;
  if (c.localSystem) {
    r.semiMajorAxis = c.Distance(kWgs84SemiMajorAxis);
    r.inverseFlattening = kWgs84InverseFlattening;
  } else {
    r.semiMajorAxis = c.Distance(c.setup.Double(kEllipsoid, 0));
    r.inverseFlattening = c.setup.Double(kEllipsoid, 1);
  }
  return file.Write(r);
}

// A local system has no ground position of its own here: the position is written as null, with
// scale 1 and zero distances, which leaves coordinates unscaled. Otherwise the six ground values
// are taken in order, and only the scale goes out unconverted.
bool WriteGroundSetup(const WriteContext& c, CDcFile& file) {
  CDcProjectionAdjustmentRecord r;
  if (c.localSystem) {
    r.latitude = r.longitude = r.height = kNullValue;
    r.scale = 1.0;
    r.distance1 = r.distance2 = 0.0;
  } else {
    r.latitude = Degrees(c.setup.Double(kGroundValues, 0));
    r.longitude = Degrees(c.setup.Double(kGroundValues, 1));
    r.height = c.Distance(c.setup.Double(kGroundValues, 2));
    r.scale = c.setup.Double(kGroundValues, 3);
    r.distance1 = c.Distance(c.setup.Double(kGroundValues, 4));
    r.distance2 = c.Distance(c.setup.Double(kGroundValues, 5));
  }
  return file.Write(r);
}

// The nine projection numbers of the set-up record's zone in the file's units.
DcProjectionValues ZoneValues(const WriteContext& c) {
  const SetupReader& s = c.setup;
  DcProjectionValues v;
  v.centralLatitude = Degrees(s.Double(kZoneValues, kCentralLatitude));
  v.centralLongitude = Degrees(s.Double(kZoneValues, kCentralLongitude));
  v.heightAboveEllipsoid = c.Distance(s.Double(kZoneValues, kHeightAboveEllipsoid));
  v.falseNorthing = c.Distance(s.Double(kZoneValues, kFalseNorthing));
  v.falseEasting = c.Distance(s.Double(kZoneValues, kFalseEasting));
  v.heightAboveGeoid = c.Distance(s.Double(kZoneValues, kHeightAboveGeoid));
  v.scaleFactor = s.Double(kZoneValues, kScaleFactor);
  v.northernParallel = Degrees(s.Double(kZoneValues, kFirstExtraAngle));
  v.southernParallel = Degrees(s.Double(kZoneValues, kSecondExtraAngle));
  return v;
}

// The oblique stereographic system of a local system about its project location.
DcProjectionValues LocalSystemValues(const WriteContext& c) {
  // Kept in radians for the sine below; only the copy stored in the record is in degrees.
  const double latitude = c.setup.Double(kLocalisationValues, 0);
  const double height = c.setup.Double(kLocalisationValues, 2);
  DcProjectionValues v;
  v.centralLatitude = Degrees(latitude);
  v.centralLongitude = Degrees(c.setup.Double(kLocalisationValues, 1));
  v.heightAboveEllipsoid = 0.0;
  v.falseNorthing = v.falseEasting = c.Distance(kLocalFalseValue);
  v.heightAboveGeoid = 0.0;
  const double radius = PrimeVerticalRadius(std::sin(latitude));
  // Lifts the projection plane from the ellipsoid to the project height. With a radius of
  // 6,380,000 m and a height of 638 m the factor is 1.0001. Both lengths must still be in metres,
  // so neither is converted first.
  v.scaleFactor = (radius + height) / radius;
  v.northernParallel = v.southernParallel = 0.0;
  return v;
}

bool WriteProjection(const WriteContext& c, CDcFile& file) {
  if (c.localSystem) {
    CDcProjectionRecord r;
    r.code = u':';
    r.values = LocalSystemValues(c);
    return file.Write(r);
  }
  const SetupReader& s = c.setup;
  const int zoneKind = s.Int16(kZoneKind);
  int code = 0;
  // The record kind and the zone kind are separate fields. The record kind decides whether the
  // central latitude is used to select the code; under any other record kind a stereographic zone
  // gets the fixed code '<'.
  if (s.Int16(kRecordKind) == kStereographicRecordKind) {
    // A stereographic zone of its own is written only as one of the polar systems.
    code = DcCodeFromProjectionKind(kZoneStereographic, s.Double(kZoneValues, kCentralLatitude));
    // No code fits this latitude, so the whole export of the system fails, although the ellipsoid
    // and ground records have already gone to the file.
    if (code == 0) return false;
  } else {
    code = zoneKind == kZoneStereographic ? u'<' : DcCodeFromProjectionKind(zoneKind, 0.0);
  }
  // Tested on the zone kind, not on the code chosen above; the kinds that carry options need the
  // longer record with types and shift-grid files.
  if (!IsDcOptionsProjection(zoneKind)) {
    CDcProjectionRecord r;
    r.code = code;
    r.values = ZoneValues(c);
    return file.Write(r);
  }
  CDcProjectionOptionsRecord r;
  r.code = code;
  r.values = ZoneValues(c);
  // Four consecutive 16-bit values, hence the steps of two bytes.
  const std::int16_t origin = s.Int16(kEnumValues), azimuth = s.Int16(kEnumValues + 2),
                     rectified = s.Int16(kEnumValues + 4), system = s.Int16(kEnumValues + 6);
  // -2 marks an option as not given and leaves the record's own default. The two mappings run
  // opposite ways: origin 0 becomes '1', while azimuth 0 becomes '2'.
  if (origin != -2) r.originType = origin == 0 ? u'1' : u'2';
  if (azimuth != -2) r.azimuthType = azimuth == 0 ? u'2' : u'1';
  if (rectified != -2) r.rectified = rectified == 1 ? 2 : 1;
  // Values 1 to 4 become the digit characters, so 3 is written as '3'; anything else leaves the
  // default.
  if (system >= 1 && system <= 4) r.systemType = u'0' + system;
  r.northShiftGridFile = s.Path(kNorthShiftGridFile);
  r.eastShiftGridFile = s.Path(kEastShiftGridFile);
  return file.Write(r);
}

// A datum without any shift: zero rotations, translations and parts per million. The semi-major
// axis is still in metres, so each caller must convert it before writing.
CDcDatumRecord Wgs84Datum() {
  CDcDatumRecord r;
  r.kind = u'3';
  r.semiMajorAxis = kWgs84SemiMajorAxis;
  r.inverseFlattening = kWgs84InverseFlattening;
  r.rotationX = r.rotationY = r.rotationZ = 0.0;
  r.translationX = r.translationY = r.translationZ = 0.0;
  r.scale = 0.0;
  return r;
}

bool WriteDatum(const WriteContext& c, CDcFile& file) {
  if (c.localSystem) {
    CDcDatumRecord r = Wgs84Datum();
    r.semiMajorAxis = c.Distance(r.semiMajorAxis);
    return file.Write(r);
  }
  const SetupReader& s = c.setup;
  switch (s.Int16(kDatumKind)) {
    case kDatumMolodensky:
    case kDatumSevenParameter: {
      // The axis and flattening here are those of WGS84, while the set-up's own ellipsoid goes out
      // in the ellipsoid record. Both kinds store all seven values and differ only in the kind
      // character.
      CDcDatumRecord r = Wgs84Datum();
      r.kind = s.Int16(kDatumKind) == kDatumMolodensky ? u'3' : u'2';
      r.semiMajorAxis = c.Distance(kWgs84SemiMajorAxis);
      r.rotationX = c.Angle(s.Double(kDatumValues, 0));
      r.rotationY = c.Angle(s.Double(kDatumValues, 1));
      r.rotationZ = c.Angle(s.Double(kDatumValues, 2));
      r.translationX = c.Distance(s.Double(kDatumValues, 3));
      r.translationY = c.Distance(s.Double(kDatumValues, 4));
      r.translationZ = c.Distance(s.Double(kDatumValues, 5));
      // The set-up holds a factor near 1, the file a deviation in parts per million.
      r.scale = PartsPerMillion(s.Double(kDatumValues, 6));
      return file.Write(r);
    }
    case kDatumGrid: {
      CDcGridDatumRecord r;
      r.datumName = s.Name(kDatumName);
      r.secondName = u" ";
      return file.Write(r);
    }
    case kDatumWgs84: {
      CDcDatumRecord r = Wgs84Datum();
      r.semiMajorAxis = c.Distance(r.semiMajorAxis);
      return file.Write(r);
    }
    // An unknown datum kind fails the export instead of being written as WGS84.
    default: return false;
  }
}

bool WriteHorizontalAdjustment(const WriteContext& c, CDcFile& file) {
  const SetupReader& s = c.setup;
  double values[6];
  // Both runs hold the six values in the same order, so only the starting point depends on the
  // active side.
  for (int i = 0; i < 6; ++i)
    values[i] = c.localSystem ? s.Double(kLocalisationValues, kLocalisationHorizontal + i)
                              : s.Double(kAdjustments, kHorizontalOrigin1 + i);
  CDcHorizontalAdjustmentRecord r;
  // The first origin stands for the whole adjustment: when it is unset, all six fields are written
  // as null, whatever the others hold.
  if (!IsSet(values[0])) {
    r.origin1 = r.origin2 = r.shift1 = r.shift2 = r.rotation = r.scale = kNullValue;
  } else {
    r.origin1 = c.Distance(values[0]);
    r.origin2 = c.Distance(values[1]);
    r.shift1 = c.Distance(values[2]);
    r.shift2 = c.Distance(values[3]);
    r.rotation = c.Angle(values[4]);
    r.scale = values[5];
  }
  return file.Write(r);
}

bool WriteVerticalAdjustment(const WriteContext& c, CDcFile& file) {
  const SetupReader& s = c.setup;
  CDcVerticalAdjustmentRecord r;
  r.geoidName = s.Name(kGeoidName);
  // Set before the early return and the test on the first origin, so both paths without an
  // adjustment write nulls.
  r.origin1 = r.origin2 = r.constant = r.slope1 = r.slope2 = kNullValue;
  // In this height mode the kind is '1' and no values are written, but the geoid name read above
  // still goes into the record.
  if (s.Int16(kHeightMode) == 1) {
    r.kind = u'1';
    return file.Write(r);
  }
  double values[5];
  for (int i = 0; i < 5; ++i)
    values[i] = c.localSystem ? s.Double(kLocalisationValues, kLocalisationVertical + i)
                              : s.Double(kAdjustments, kVerticalOrigin1 + i);
  if (IsSet(values[0])) {
    r.origin1 = c.Distance(values[0]);
    r.origin2 = c.Distance(values[1]);
    r.constant = c.Distance(values[2]);
    r.slope1 = values[3];
    r.slope2 = values[4];
  }
  // Looks at both sides of the set-up, not just the active one. The kind then becomes '1' without
  // a geoid, '2' with a geoid alone and '3' with a geoid and an adjustment.
  const bool eitherSideAdjusted =
      IsSet(s.Double(kAdjustments, kVerticalOrigin1)) || IsSet(s.Double(kLocalisationValues, kLocalisationVertical));
  if (r.geoidName.IsEmpty())
    r.kind = u'1';
  else
    r.kind = eitherSideAdjusted ? u'3' : u'2';
  return file.Write(r);
}

bool WriteNames(const WriteContext& c, CDcFile& file) {
  const SetupReader& s = c.setup;
  CDcSystemNamesRecord r;
  if (c.localSystem) {
    r.systemKind = 3;
    // Taken from the receiver's correction mode at the time of writing, not from the set-up
    // record, so the same set-up can be written under either name.
    r.systemName = TheCalibrationGnss().GetCorrectionMode() == kRtkMode ? u"HDW Localizations"
                                                                       : u"HDW Localizations(Loc GPS)";
    r.zoneName = LocalisationRecordName(s.Name(kLocalisationName), s.Int32(kLocalisationKey));
    r.datumName = u"Hdw Localize WGS84";
  } else {
    const int kind = s.Int16(kDescriptionValue);
    // Kinds outside 1 to 4 fall back to 3, the kind a local system uses.
    r.systemKind = kind >= 1 && kind <= 4 ? kind : 3;
    r.systemName = s.Name(kZoneGroupName);
    r.zoneName = s.Name(kRecordName);
    r.datumName = s.Name(kDatumName);
  }
  return file.Write(r);
}

bool WriteSolutionNote(CDcFile& file) {
  CDcNoteRecord r;
  r.text.Format(u"GPS type: %s", TheCalibrationGnss().GetCorrectionModeName().GetString());
  return file.Write(r);
}

}  // namespace

// Units 1 and 2 are the international and the US survey foot: 1200 m gives about 3937.008 in the
// first and exactly 3937 in the second. Over large coordinates that difference matters, so the two
// must not be merged. Unset values are returned as they are, because scaling would hide the null
// marker.
double MetresToJobDistance(double metres, const JobUnits& units) {
  if (!IsSet(metres)) return metres;
  switch (units.distance) {
    case 1: return metres * 3.280839895013123;
    case 2: return metres * 3937.0 / 1200.0;
    default: return metres;
  }
}

// Unit 0 gives degrees and every other value gons, so a right angle becomes 90 or 100.
double RadiansToJobAngle(double radians, const JobUnits& units) {
  if (!IsSet(radians)) return radians;
  return units.angle == 0 ? radians * 180.0 / kPi : radians * 200.0 / kPi;
}

// A non-zero number wins over the name: 7 gives "HDW_SETUPGROUP_7" even when a name is present.
// With 0 the name is appended to the base prefix.
CString LocalisationRecordName(const CString& localisationName, int localisationNumber) {
  CString name;
  if (localisationNumber != 0)
    name.Format(u"HDW_SETUPGROUP_%d", localisationNumber);
  else
    name = CString(u"HDW_LOCAL_BASE_") + localisationName;
  return name;
}

bool WriteCoordinateSystemRecords(const JobSetupRecord& record, const JobUnits& units,
                                  const CString& secondZoneText, CDcFile& file) {
  const SetupReader setup(record);
  const WriteContext c{setup, units, setup.Int16(kActiveSide) == 0};
  if (!WriteEllipsoid(c, file) || !WriteGroundSetup(c, file)) return false;
  // The shift-grid record is optional and has its place between the ground setup and the
  // projection; an empty text leaves it out altogether.
  if (!secondZoneText.IsEmpty()) {
    CDcShiftGridRecord r;
    r.name = DcShiftGridNameFromFile(secondZoneText);
    if (!file.Write(r)) return false;
  }
  return WriteProjection(c, file) && WriteDatum(c, file) && WriteHorizontalAdjustment(c, file) &&
         WriteVerticalAdjustment(c, file) && WriteNames(c, file) && WriteSolutionNote(file);
}

// Nulls mark everything but the scale as unknown, and the factor has no unit, so no JobUnits are
// needed. Only three records are written, with no datum or adjustments.
bool WriteScaleOnlyCoordinateSystem(double projectScaleFactor, CDcFile& file) {
  CDcEllipsoidRecord ellipsoid;
  ellipsoid.semiMajorAxis = ellipsoid.inverseFlattening = kNullValue;
  CDcProjectionRecord projection;
  projection.code = u'>';
  DcProjectionValues& v = projection.values;
  v.centralLatitude = v.centralLongitude = v.heightAboveEllipsoid = v.falseNorthing = v.falseEasting =
      v.heightAboveGeoid = v.northernParallel = v.southernParallel = kNullValue;
  v.scaleFactor = projectScaleFactor;
  CDcSystemNamesRecord names;
  names.systemKind = 2;
  // The names are single spaces, not empty texts.
  names.systemName = names.zoneName = names.datumName = u" ";
  return file.Write(ellipsoid) && file.Write(projection) && file.Write(names);
}
