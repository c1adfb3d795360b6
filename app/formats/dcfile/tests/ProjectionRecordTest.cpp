// The projection record's initial values, reset and copy, and the code and name tables of the job
// file both ways.

#include <gtest/gtest.h>

#include <numbers>

#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "common/values/NullValue.h"

namespace {

constexpr double null = kNullValue;

// Used for a newly built record and for one after Reset, so both have to give the same state. A
// field added to the record needs a line here, or a Reset that misses it goes unnoticed.
void ExpectNew(const CSProProjectionRecord& r) {
  EXPECT_EQ(r.activeSide, 0);
  EXPECT_EQ(r.heightMode, 0);
  EXPECT_EQ(r.recordKind, 0);
  EXPECT_EQ(r.descriptionValue, -2);
  // Pointers, because a braced list of the strings themselves would copy each one.
  for (const CString* text : {&r.zoneGroupName, &r.recordName, &r.zoneName, &r.datumName, &r.ellipsoidName,
                              &r.geoidName, &r.zoneText1, &r.northShiftGridFile, &r.eastShiftGridFile,
                              &r.gridDatumLatitudeFile, &r.gridDatumLongitudeFile, &r.gridDatumHeightFile,
                              &r.geoidFile, &r.zoneText2, &r.localisationName}) {
    EXPECT_TRUE(text->IsEmpty());
  }
  EXPECT_EQ(r.zoneKind, 0);
  for (double value : {r.centralLatitude, r.centralLongitude, r.heightAboveEllipsoid, r.falseNorthing, r.falseEasting,
                       r.heightAboveGeoid, r.scaleFactor, r.northernParallel, r.southernParallel, r.projectLatitude,
                       r.projectLongitude, r.semiMajorAxis, r.inverseFlattening, r.translationX, r.translationY,
                       r.translationZ, r.horizontalOrigin1, r.horizontalOrigin2, r.horizontalShift1,
                       r.horizontalShift2, r.horizontalRotation, r.horizontalScale, r.verticalOrigin1,
                       r.verticalOrigin2, r.verticalConstant, r.verticalSlope1, r.verticalSlope2,
                       r.localisationLatitude, r.localisationLongitude, r.localisationHeight}) {
    EXPECT_EQ(value, null);
  }
  // Loops over the arrays themselves, so their lengths are not repeated here.
  for (double value : r.localisationHorizontal) EXPECT_EQ(value, null);
  for (double value : r.localisationVertical) EXPECT_EQ(value, null);
  EXPECT_EQ(r.originType, -2);
  EXPECT_EQ(r.azimuthType, -2);
  EXPECT_EQ(r.rectified, -2);
  EXPECT_EQ(r.systemType, -2);
  EXPECT_FALSE(r.southAzimuth || r.northingsSouth || r.eastingsWest || r.groundSetUp);
  // The exceptions to null: ground set-up height and offsets, rotations and datum scale are 0,
  // the ground scale 1; no datum kind is read yet.
  EXPECT_EQ(r.projectHeight, 0.0);
  EXPECT_EQ(r.groundScaleFactor, 1.0);
  EXPECT_EQ(r.northOffset, 0.0);
  EXPECT_EQ(r.eastOffset, 0.0);
  EXPECT_EQ(r.rotationX, 0.0);
  EXPECT_EQ(r.rotationY, 0.0);
  EXPECT_EQ(r.rotationZ, 0.0);
  EXPECT_EQ(r.datumScale, 0.0);
  EXPECT_EQ(r.datumKind, kDatumKindNone);
  EXPECT_EQ(r.projectionKey, 0);
  EXPECT_EQ(r.localisationKey, 0);
}

TEST(ProjectionRecord, NewResetAndCopiedRecords) {
  CSProProjectionRecord record;
  ExpectNew(record);

  // One field of each sort is changed: number, text, coordinate, flag, datum kind, array element
  // and key.
  record.activeSide = 1;
  record.recordKind = kRecordKindCalibratedSite;
  record.zoneName = u"Zone 32";
  record.centralLatitude = 0.5;
  record.eastingsWest = true;
  record.datumKind = kDatumSevenParameter;
  record.localisationVertical[4] = 2.0;
  record.localisationKey = 7;

  // Runs the copy constructor. The array element checked below shows that arrays are copied along
  // with the plain fields.
  CSProProjectionRecord copy(record);
  EXPECT_EQ(copy.zoneName, CString(u"Zone 32"));
  EXPECT_EQ(copy.centralLatitude, 0.5);
  EXPECT_TRUE(copy.eastingsWest);
  EXPECT_EQ(copy.localisationVertical[4], 2.0);
  CSProProjectionRecord assigned;
  // A separate statement on purpose: an initialiser with = would run the copy constructor again
  // and not the assignment.
  assigned = record;
  EXPECT_EQ(assigned.recordKind, kRecordKindCalibratedSite);
  EXPECT_EQ(assigned.localisationKey, 7);

  // Reset comes after the copies were made, so the check on copy below shows that it changes only
  // the record it is called on.
  record.Reset();
  ExpectNew(record);
  EXPECT_EQ(copy.datumKind, kDatumSevenParameter);  // copies are their own
}

// Every kind of the table written into a "64" record and read back.
TEST(DcCodeTables, EveryProjectionKindWritesItsCodeAndReadsBack) {
  constexpr double pole = std::numbers::pi / 2;
  // The kind read back is not always the kind written. Scale-only has its own code > but reads as
  // transverse Mercator, and kinds that fall back to code 1 read that way too. Latitude matters
  // only for the stereographic kind, where it chooses < at the north pole and = at the south; it
  // is in radians.
  struct Case {
    int kind;
    double latitude;
    char16_t code;
    int readAs;
  } cases[] = {
      {kZoneScaleOnly, 0, u'>', kZoneTransverseMercator},
      {kZoneAlbers, 0, u'B', kZoneAlbers},
      {kZoneCassini, 0, u'9', kZoneCassini},
      {kZoneKrovak, 0, u'C', kZoneKrovak},
      {kZoneLambert, 0, u'5', kZoneLambert},
      {kZoneMercator, 0, u'4', kZoneMercator},
      {kZoneNewZealand, 0, u'7', kZoneNewZealand},
      {kZoneObliqueConformalConic, 0, u'@', kZoneObliqueConformalConic},
      {kZoneObliqueMercator, 0, u'?', kZoneObliqueMercator},
      {kZoneObliqueStereographic, 0, u':', kZoneObliqueStereographic},
      {kZonePlane, 0, u'2', kZonePlane},
      {kZoneStereographic, pole, u'<', kZoneStereographic},
      {kZoneStereographic, -pole, u'=', kZoneStereographic},
      {kZoneStereographic, pole - 1e-13, u'<', kZoneStereographic},
      {kZoneRdStereographic, 0, u';', kZoneRdStereographic},
      {kZone2061, 0, u'1', kZoneTransverseMercator},
      {kZoneTransverseMercator, 0, u'3', kZoneTransverseMercator},
      {kZoneUkNationalGrid, 0, u'D', kZoneUkNationalGrid},
      {kZoneDenmark, 0, u'E', kZoneDenmark},
      {kZoneHungarianEov, 0, u'F', kZoneHungarianEov},
      {kZoneLambertTwoParallels, 0, u'6', kZoneLambertTwoParallels},
      {kZone2067, 0, u'1', kZoneTransverseMercator},
      {kZoneDoubleStereographic, 0, u'G', kZoneDoubleStereographic},
      {2047, 0, u'1', kZoneTransverseMercator},  // not in the table
      {0, 0, u'1', kZoneTransverseMercator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int code = DcCodeFromProjectionKind(c.kind, c.latitude);
    EXPECT_EQ(code, c.code);
    CDcProjectionRecord written;
    written.code = code;
    // Set to a value of its own to show that the code takes exactly one column and leaves the
    // numbers behind it in place.
    written.values.scaleFactor = 0.9996;
    CDcProjectionRecord read;
    CDcFile::Parse(CDcFile::Format(written), read);
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.values.scaleFactor, 0.9996);
    EXPECT_EQ(ProjectionKindFromDcCode(read.code), c.readAs);
    CDcProjectionOptionsRecord options;
    options.code = code;
    // The line is complete before Parse starts to overwrite the record it was made from.
    CDcFile::Parse(CDcFile::Format(options), options);
    EXPECT_EQ(options.code, c.code);
  }
  // Codes read only, and characters no kind writes.
  EXPECT_EQ(ProjectionKindFromDcCode(u'8'), kZoneObliqueMercator);
  EXPECT_EQ(ProjectionKindFromDcCode(u'A'), kZoneStereographic);
  // H follows G, the last letter in the table, and b shows that codes compare with case. The value
  // 0x263A has the low byte 0x3A, which is the colon, so cutting the code to one byte would
  // wrongly give the oblique stereographic kind.
  for (int code : {0, int(u'0'), int(u'H'), int(u'b'), int(u' '), 0x263A}) {
    EXPECT_EQ(ProjectionKindFromDcCode(code), kZoneTransverseMercator);
  }
  // A stereographic zone away from the poles has no code.
  EXPECT_EQ(DcCodeFromProjectionKind(kZoneStereographic, 0.5), 0);
  // Together with the row for pole - 1e-13 above, this brackets the tolerance: a distance of 1e-13
  // still counts as the pole, 1e-9 does not.
  EXPECT_EQ(DcCodeFromProjectionKind(kZoneStereographic, pole - 1e-9), 0);
  for (int kind : {kZoneObliqueMercator, kZoneUkNationalGrid, kZoneDenmark}) EXPECT_TRUE(IsDcOptionsProjection(kind));
  EXPECT_FALSE(IsDcOptionsProjection(kZoneTransverseMercator));
}

TEST(DcCodeTables, ShiftGridNamesBothWays) {
  // Writing looks at the file name without its folder, so /grids/RD.sgf gives the same name as
  // RD.sgf. An unknown file gives an empty name.
  struct Case {
    const char16_t* file;
    const char16_t* name;
  } written[] = {
      {u"RD.sgf", u"RD (Netherlands)"},
      {u"/grids/RD.sgf", u"RD (Netherlands)"},
      {u"RD2004.sgf", u"RD 2004 (Netherlands)"},
      {u"Belgium.sgf", u"Belgium 2005"},
      {u"rd.sgf", u""},  // compared with case
      {u"Other.sgf", u""},
      {u"", u""},
  };
  for (const Case& c : written) {
    SCOPED_TRACE(CString(c.file).ToUtf8());
    EXPECT_EQ(DcShiftGridNameFromFile(CString(c.file)), CString(c.name));
  }
  // Here name is the input and file the result. The known name may stand anywhere in the text, as
  // in Grid RD 2004 (Netherlands) v2, and the spelling without the blank is accepted though it is
  // not written. Case and year must match: Belgium 2008 finds nothing.
  Case read[] = {
      {u"RD.sgf", u"RD (Netherlands)"},
      {u"RD2004.sgf", u"RD 2004 (Netherlands)"},
      {u"RD2004.sgf", u"RD2004 (Netherlands)"},
      {u"RD2004.sgf", u"Grid RD 2004 (Netherlands) v2"},
      {u"Belgium.sgf", u"Belgium 2005"},
      {u"", u"Belgium 2008"},
      {u"", u"rd (netherlands)"},
      {u"", u""},
  };
  for (const Case& c : read) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    EXPECT_EQ(ShiftGridFileFromDcName(CString(c.name)), CString(c.file));
  }
}

TEST(DcCodeTables, UkGridTextsGiveTheirFilesInTableOrder) {
  // A text that holds a known key is replaced as a whole by the bare file name, so
  // c:\grids\ostn02_n.pgf loses its folder. A text without a key comes back unchanged, which lets
  // an ordinary name like Grid.pgf through; the shift grid lookup returns an empty string instead.
  struct Case {
    const char16_t* text;
    const char16_t* north;
    const char16_t* east;
  } cases[] = {
      {u"OSTN02 Northing Shifts", u"OSTN02_N.pgf", u"OSTN02 Northing Shifts"},
      {u"OSTN02 Easting Shifts", u"OSTN02 Easting Shifts", u"OSTN02_E.pgf"},
      {u"c:\\grids\\ostn02_n.pgf", u"OSTN02_N.pgf", u"c:\\grids\\ostn02_n.pgf"},
      {u"ostn97_n", u"OSTN97_N.pgf", u"ostn97_n"},
      {u"ostn97_e", u"ostn97_e", u"OSTN97_E.pgf"},
      {u"OSTN97 Easting Shifts", u"OSTN97 Easting Shifts", u"OSTN97_E.pgf"},
      {u"UKNG North Shift Grid", u"North.pgf", u"UKNG North Shift Grid"},
      {u"UKNG East Shift Grid", u"UKNG East Shift Grid", u"East.pgf"},
      {u"northeast", u"North.pgf", u"East.pgf"},
      {u"OSTN02_N", u"OSTN02_N", u"OSTN02_N"},  // keys compare with case
      {u"Grid.pgf", u"Grid.pgf", u"Grid.pgf"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // Both functions get the same text because each knows only its own direction: a northing text
    // passes through the east lookup untouched, while northeast holds a key for both.
    EXPECT_EQ(UkNorthGridFileFromDcText(CString(c.text)), CString(c.north));
    EXPECT_EQ(UkEastGridFileFromDcText(CString(c.text)), CString(c.east));
  }
}

}  // namespace
