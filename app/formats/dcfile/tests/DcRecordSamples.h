/*
 * Builds a list of filled records and wraps each one so that a test can format it, or parse and
 * format it again, without naming its class. Samples fills the records, MakeSample turns each into
 * a label and two functions, and the label is the key under which a test finds the line the script
 * wrote. A changed value, label or record therefore has to be changed in the script as well.
 * ForEachRecordClass is a separate path that hands out default records from the AllRecords tuple,
 * so a new class must be added there to be covered.
 */
#pragma once
// Sample records of every kind, the same values that scripts/dc_record_lines.py writes column by
// column, and a way to reach each of them without knowing its class.

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "common/values/NullValue.h"

namespace dc_test {

// Every record class, for the checks that run through all of them.
using AllRecords = std::tuple<CDcHeaderRecord, CDcJobRecord, CDcNoteRecord, CDcOrientationRecord, CDcRecord57,
                              CDcGlobalPointRecord, CDcGridPointRecord, CDcPointPairRecord, CDcProjectionRecord,
                              CDcProjectionOptionsRecord, CDcEllipsoidRecord, CDcProjectionAdjustmentRecord,
                              CDcDatumRecord, CDcGridDatumRecord, CDcHorizontalAdjustmentRecord,
                              CDcVerticalAdjustmentRecord, CDcSystemNamesRecord, CDcShiftGridRecord>;

// The fold over the comma operator calls f once per class, in tuple order. The records are copies
// in the parameter pack, so whatever f does to them ends with the call.
template <class F>
void ForEachRecordClass(F&& f) {
  std::apply([&](auto... records) { (f(records), ...); }, AllRecords{});
}

struct Sample {
  std::string label;
  // Formats the record as it was when the sample was made.
  std::function<CString()> format;
  // Parses the line into a new record of the sample's class and formats that record again.
  std::function<CString(const CString&)> reformat;
};

// The first lambda holds its own copy, because the records in Samples are locals that are gone
// when a test runs it. The second needs only the class and captures nothing.
template <class Record>
Sample MakeSample(std::string label, const Record& record) {
  return {std::move(label), [record] { return CDcFile::Format(record); },
          [](const CString& line) {
            Record back;
            CDcFile::Parse(line, back);
            return CDcFile::Format(back);
          }};
}

// Nine doubles in a row, so the compiler cannot notice two that are swapped. The ellipsoid height
// comes before the false northing, the geoid height after the false easting, and the northern
// parallel before the southern.
inline DcProjectionValues Projection(double lat, double lon, double hae, double fn, double fe, double hag, double scale,
                                     double p1, double p2) {
  DcProjectionValues v;
  v.centralLatitude = lat;
  v.centralLongitude = lon;
  v.heightAboveEllipsoid = hae;
  v.falseNorthing = fn;
  v.falseEasting = fe;
  v.heightAboveGeoid = hag;
  v.scaleFactor = scale;
  v.northernParallel = p1;
  v.southernParallel = p2;
  return v;
}

inline std::vector<Sample> Samples() {
  constexpr double null = kNullValue;
  std::vector<Sample> samples;
  {
    CDcHeaderRecord r;
    // A text such as 06-30-2024 14:05 fills all 16 columns of the field, which leaves no room for
    // the last argument.
    r.dateTime = CDcHeaderRecord::FormatDateTime(6, 30, 2024, 14, 5, 59);
    r.angleUnit = 2;
    r.distanceUnit = 3;
    samples.push_back(MakeSample("header", r));
  }
  {
    CDcJobRecord r;
    // Has 18 characters for a field of 16, so the digits 12 are cut off.
    r.jobName = u"Site north-east 12";
    samples.push_back(MakeSample("job", r));
  }
  {
    CDcNoteRecord r;
    r.text = u"Marvek 1.0 Build 7";
    samples.push_back(MakeSample("note", r));
  }
  {
    CDcOrientationRecord r;
    r.azimuthOrigin = 2;
    r.gridDirection = 4;
    samples.push_back(MakeSample("orientation", r));
  }
  {
    CDcRecord57 r;
    r.digit = 1;
    samples.push_back(MakeSample("record57", r));
  }
  {
    CDcGlobalPointRecord r;
    r.name = u"GPS_CP1";
    r.latitude = 52.123456789;
    r.longitude = -1.5;
    r.height = 101.25;
    r.digit = 4;
    samples.push_back(MakeSample("global-point", r));
  }
  {
    CDcGridPointRecord r;
    // Cut to CalibrationPoint, exactly 16 characters.
    r.name = u"CalibrationPoint0001";
    r.north = 5000.12345;
    r.east = 1000.5;
    // Written as blanks, and has to read back as null and not as 0.
    r.elevation = null;
    samples.push_back(MakeSample("grid-point", r));
  }
  {
    CDcPointPairRecord r;
    r.globalName = u"GPS_CP1";
    r.gridName = u"CP1";
    r.use = 4;
    r.horizontalResidual = 0.01234;
    r.verticalResidual = null;
    r.residual3d = 0.02;
    samples.push_back(MakeSample("point-pair", r));
  }
  {
    CDcProjectionRecord r;
    r.code = u'3';
    r.values = Projection(0.0, -3.0, 0.0, 0.0, 500000.0, null, 0.9996, null, null);
    samples.push_back(MakeSample("projection", r));
  }
  {
    CDcProjectionRecord r;
    // Too long for its field, with eight nulls behind it that must stay in their columns. The code
    // keeps its initial value.
    r.values = Projection(12345678.123456789, null, null, null, null, null, null, null, null);
    samples.push_back(MakeSample("projection-long-number", r));
  }
  {
    CDcProjectionOptionsRecord r;
    r.code = u'?';
    r.values = Projection(49.0, -2.0, 0.0, -100000.0, 400000.0, 0.0, 0.9996012717, 0.0, null);
    r.originType = u'2';
    r.rectified = 2;
    r.systemType = u'3';
    r.northShiftGridFile = u"OSTN02 Northing Shifts";
    // Longer than the 32 columns of the field, while the northing text above fits and is padded.
    r.eastShiftGridFile = CString(u'x', 40);
    samples.push_back(MakeSample("projection-options", r));
  }
  {
    CDcEllipsoidRecord r;
    r.semiMajorAxis = 6378137.0;
    r.inverseFlattening = 298.257222101;
    samples.push_back(MakeSample("ellipsoid", r));
  }
  {
    CDcProjectionAdjustmentRecord r;
    r.latitude = r.longitude = r.height = null;
    r.scale = 1.0;
    samples.push_back(MakeSample("projection-adjustment", r));
  }
  {
    CDcDatumRecord r;
    r.kind = u'2';
    r.semiMajorAxis = 6378137.0;
    r.inverseFlattening = 298.2572229328697;
    r.rotationX = 0.1;
    r.rotationY = -0.2;
    r.rotationZ = 0.3;
    r.translationX = 10.5;
    r.translationY = -20.25;
    r.translationZ = 30.0;
    r.scale = 2.5;
    samples.push_back(MakeSample("datum", r));
  }
  {
    CDcGridDatumRecord r;
    r.datumName = u"ETRS89 grid";
    // A lone blank and an empty name give the same columns.
    r.secondName = u" ";
    samples.push_back(MakeSample("grid-datum", r));
  }
  {
    CDcHorizontalAdjustmentRecord r;
    r.origin1 = 1000.0;
    r.origin2 = 2000.0;
    r.shift1 = 1.5;
    r.shift2 = -2.5;
    r.rotation = 0.0001234567;
    r.scale = 1.00001;
    samples.push_back(MakeSample("horizontal-adjustment", r));
  }
  {
    CDcVerticalAdjustmentRecord r;
    // Held as a character, unlike the system kind below, which is the number 3.
    r.kind = u'3';
    r.origin1 = 5000.0;
    r.origin2 = 1000.0;
    r.constant = 12.5;
    r.slope1 = 0.0001;
    r.slope2 = -0.0002;
    r.geoidName = u"EGM2008";
    samples.push_back(MakeSample("vertical-adjustment", r));
  }
  {
    CDcSystemNamesRecord r;
    r.systemKind = 3;
    r.systemName = u"HDW Localizations(Loc GPS)";
    r.zoneName = u"HDW_SETUPGROUP_12";
    r.datumName = u"Hdw Localize WGS84";
    samples.push_back(MakeSample("system-names", r));
  }
  {
    CDcShiftGridRecord r;
    r.name = u"RD 2004 (Netherlands)";
    samples.push_back(MakeSample("shift-grid", r));
  }
  return samples;
}

}  // namespace dc_test
