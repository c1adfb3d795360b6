// Zones of the projection record: every builder read back, the Lambert and Denmark rules,
// read-only parameters, key numbers and the record's zone, group, orientation and text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "platform/core/files/File.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::Bstr;
using com::ComPtr;

using ZoneRecordTest = ComponentTest;

// The values every builder is given.
constexpr double kLat = 0.5, kLon = 0.2, kNorth = 1000, kEast = 2000, kScale = 0.9996;
// All nine values differ from one another, so two arguments swapped on their way to the component
// show up when they are read back.
constexpr double kFirst = 0.7, kSecond = 0.6, kEllipsoidHeight = 10, kGeoidHeight = 12;
// South azimuth on, northings south off, eastings west on: the mixed pattern reveals a flag that
// lands in its neighbour's place.
const ZoneOrientation kOrientation{true, false, true};

using Builder = std::function<HRESULT(CCorvaneProjectionRecord&)>;

struct BuilderRow {
  const char* label;
  long kind;
  // The exact set of parameters the getter must report for this kind. The same bits steer which
  // values the test goes on to check.
  unsigned mask;
  bool fiveReadOnly;  // the component keeps its own constants for the five
  Builder build;
};

// The parameters shared by most kinds. Albers and the Lambert zone with two parallels have no
// scale factor and use the four bits below.
constexpr unsigned kFiveBits = kHasCentralLatitude | kHasCentralLongitude | kHasFalseNorthing | kHasFalseEasting |
                               kHasScaleFactor;
constexpr unsigned kFourBits = kFiveBits & ~kHasScaleFactor;

std::vector<BuilderRow> BuilderRows() {
  using R = CCorvaneProjectionRecord;
  // Makes a builder from a member function pointer, for the kinds whose create functions share one
  // signature. The closure outlives this call, so it captures the pointer by value.
  auto five = [](HRESULT (R::*builder)(const CString&, const ZoneOrientation&, double, double, double, double,
                                      double)) {
    return [builder](R& r) { return (r.*builder)(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kScale); };
  };
  return {
      {"Albers", kZoneAlbersEqualAreaConic, kFourBits | kHasFirstExtra | kHasSecondExtra, false,
       [](R& r) { return r.CreateAlbersEqualAreaConicZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kFirst, kSecond); }},
      {"Cassini", kZoneCassini, kFiveBits, false, five(&R::CreateCassiniZone)},
      {"Krovak", kZoneKrovak, kFiveBits | kHasFirstExtra, true,
       [](R& r) { return r.CreateKrovakZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kScale, kFirst); }},
      {"Lambert, one parallel", kZoneLambertOneParallel, kFiveBits, false,
       [](R& r) {
         // The same parallel twice selects the class with one parallel, which keeps the scale
         // factor and has no extras.
         return r.CreateLambertConformalConicZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kFirst, kFirst, kScale);
       }},
      {"Lambert, two parallels", kZoneLambertTwoParallel, kFourBits | kHasFirstExtra | kHasSecondExtra, false,
       [](R& r) {
         // Two different parallels are kept as extras. The scale factor passed here has no place
         // in this class and reads back as null.
         return r.CreateLambertConformalConicZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kFirst, kSecond, kScale);
       }},
      {"Mercator", kZoneMercator, kFiveBits, false, five(&R::CreateMercatorZone)},
      {"New Zealand", kZoneNewZealandMapGrid, kFiveBits, true, five(&R::CreateNewZealandMapGridZone)},
      {"Oblique conformal cylindrical", kZoneObliqueConformalCylindrical, kFiveBits, false,
       five(&R::CreateObliqueConformalCylindricalZone)},
      {"Oblique Mercator", kZoneObliqueMercatorAzimuth,
       kFiveBits | kHasFirstExtra | kHasOriginType | kHasAzimuthType | kHasRectified, false,
       [](R& r) {
         return r.CreateObliqueMercatorAzimuthZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kScale, kFirst, 1, 1, 1);
       }},
      {"Oblique stereographic", kZoneObliqueStereographic, kFiveBits, false, five(&R::CreateObliqueStereographicZone)},
      {"Plane", kZonePlane, kFiveBits | kHasHeightAboveEllipsoid | kHasHeightAboveGeoid | kHasFirstExtra, false,
       [](R& r) {
         // The heights are interleaved with the coordinates: northing, ellipsoid height, easting,
         // geoid height.
         return r.CreatePlaneZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEllipsoidHeight, kEast, kGeoidHeight,
                                  kScale, kFirst);
       }},
      {"Stereographic", kZoneStereographic, kFiveBits, false, five(&R::CreateStereographicZone)},
      {"RD", kZoneRDStereographic, kFiveBits, true, five(&R::CreateRDStereographicZone)},
      {"Transverse Mercator", kZoneTransverseMercator, kFiveBits, false, five(&R::CreateTransverseMercatorZone)},
      {"United Kingdom", kZoneUnitedKingdomNationalGrid, kFiveBits | kHasFirstText | kHasSecondText, false,
       [](R& r) {
         return r.CreateUnitedKingdomNationalGridZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kScale,
                                                      u"north.grd", u"east.grd");
       }},
      {"Denmark", kZoneDenmark, kFiveBits | kHasSystemType, true,
       [](R& r) { return r.CreateDenmarkZone(u"Zone", kOrientation, kLat, kLon, kNorth, kEast, kScale, kDenmarkZeeland); }},
      {"Hungarian EOV", kZoneHungarianEOV, kFiveBits, true, five(&R::CreateHungarianEOVZone)},
      {"Double stereographic", kZoneDoubleStereographic, kFiveBits, false, five(&R::CreateDoubleStereographicZone)},
  };
}

TEST_F(ZoneRecordTest, EveryBuilderMakesItsKindAndReadsBack) {
  for (const BuilderRow& row : BuilderRows()) {
    SCOPED_TRACE(row.label);
    CCorvaneProjectionRecord record;
    ASSERT_EQ(row.build(record), S_OK);
    CString name;
    ASSERT_EQ(record.GetName(name), S_OK);
    EXPECT_EQ(name, u"Zone");
    CString group;
    ASSERT_EQ(record.GetZoneGroupName(group), S_OK);
    // The group a zone gets when the builder is given none; RenameWithGroup replaces it.
    EXPECT_EQ(group, u"HDW Zone Group");
    ZoneOrientation orientation;
    ASSERT_EQ(record.GetAzimuthSystem(orientation), S_OK);
    EXPECT_TRUE(orientation.southAzimuth && !orientation.northingsSouth && orientation.eastingsWest);

    CorvaneZoneValues values;
    ASSERT_EQ(record.GetZoneParameters(values), S_OK);
    EXPECT_EQ(values.kind, row.kind);
    EXPECT_EQ(values.mask, row.mask);
    // The builder succeeds for these kinds and the bits are set, but the values are the
    // component's own. One differing value is enough to show that the given latitude was not
    // taken.
    if (row.fiveReadOnly) {
      EXPECT_NE(values.centralLatitude, kLat);  // the component's constant stayed
    } else {
      EXPECT_EQ(values.centralLatitude, kLat);
      EXPECT_EQ(values.centralLongitude, kLon);
      EXPECT_EQ(values.falseNorthing, kNorth);
      EXPECT_EQ(values.falseEasting, kEast);
      if (row.mask & kHasScaleFactor) {
        EXPECT_EQ(values.scaleFactor, kScale);
      }
    }
    // An absent number reads as kNullValue. Absent enumerations and flags read as -2, since 0 is a
    // value they can hold.
    if (!(row.mask & kHasScaleFactor)) {
      EXPECT_EQ(values.scaleFactor, kNullValue);
    }
    if (row.mask & kHasFirstExtra) {
      EXPECT_EQ(values.firstExtra, kFirst);
    }
    if (row.mask & kHasSecondExtra) {
      EXPECT_EQ(values.secondExtra, kSecond);
    }
    if (!(row.mask & kHasFirstExtra)) {
      EXPECT_EQ(values.firstExtra, kNullValue);
    }
    if (row.mask & kHasHeightAboveEllipsoid) {
      EXPECT_EQ(values.heightAboveEllipsoid, kEllipsoidHeight);
    }
    if (row.mask & kHasHeightAboveGeoid) {
      EXPECT_EQ(values.heightAboveGeoid, kGeoidHeight);
    }
    if (row.mask & kHasFirstText) {
      EXPECT_EQ(values.firstText, u"north.grd");
      EXPECT_EQ(values.secondText, u"east.grd");
    }
    if (row.mask & kHasOriginType) {
      EXPECT_EQ(values.originType, 1);
      EXPECT_EQ(values.azimuthType, 1);
      EXPECT_EQ(values.rectified, 1);
    } else {
      EXPECT_EQ(values.originType, -2);
      EXPECT_EQ(values.rectified, -2);
    }
    // Denmark is the one row with this bit; for the rest the code must read as absent.
    EXPECT_EQ(values.systemType, (row.mask & kHasSystemType) ? static_cast<int>(kDenmarkZeeland) : -2);
  }
}

// These kinds can turn up in existing records, but CreateZone refuses them.
TEST_F(ZoneRecordTest, KindsThatAreReadButNeverCreatedFail) {
  // The enumerators are wrapped as long so that the braced list has a single element type.
  for (long kind : {long{kZoneObliqueMercatorTwoPoints}, long{kZoneGridProjection}, 0x80DL, 0x800L, 0x816L}) {
    // The record starts with a zone of its own, to show that a refused kind leaves it in place.
    CCorvaneProjectionRecord record(MakeRecord(u"CassiniZoneRecord", u"Kept").Get());
    EXPECT_EQ(record.CreateZone(kind, u"New", {}, CorvaneZoneValues()), E_FAIL) << std::hex << kind;
    CString name;
    record.GetName(name);
    EXPECT_EQ(name, u"Kept");
  }
}

// The choice of class depends on the absolute difference of the parallels, in either direction:
// 5e-13 and -9e-13 lie within 1e-12 and give one parallel, 2e-12 lies beyond it and gives two.
TEST_F(ZoneRecordTest, LambertParallelsWithin1e12MakeTheOneParallelClass) {
  struct Row {
    double northern, southern;
    long kind;
  };
  const Row rows[] = {{0.7, 0.7, kZoneLambertOneParallel},
                      {0.7, 0.7 + 5e-13, kZoneLambertOneParallel},
                      {0.7, 0.7 - 9e-13, kZoneLambertOneParallel},
                      {0.7, 0.7 + 2e-12, kZoneLambertTwoParallel},
                      {0.7, 0.6, kZoneLambertTwoParallel}};
  for (const Row& row : rows) {
    CCorvaneProjectionRecord record;
    ASSERT_EQ(record.CreateLambertConformalConicZone(u"L", {}, kLat, kLon, kNorth, kEast, row.northern, row.southern,
                                                     kScale),
              S_OK);
    CorvaneZoneValues values;
    ASSERT_EQ(record.GetZoneParameters(values), S_OK);
    EXPECT_EQ(values.kind, row.kind) << row.southern - row.northern;
    if (row.kind == kZoneLambertOneParallel) {
      EXPECT_EQ(values.scaleFactor, kScale);
      EXPECT_FALSE(values.mask & (kHasFirstExtra | kHasSecondExtra));  // never written, not even held
    } else {
      // Both parallels come back exactly and in the order given, the northern one first.
      EXPECT_EQ(values.firstExtra, row.northern);
      EXPECT_EQ(values.secondExtra, row.southern);
    }
  }
}

// The component stores a label and not the number, so the code passes through the label both ways.
// Codes 2, 3 and 4 survive the trip; 1 and 7 have no label of their own, fall to Jutland and read
// back as 2.
TEST_F(ZoneRecordTest, DenmarkCodesGoThroughTheComponentsLabels) {
  struct Row {
    long written, read;
    const char16_t* label;
  };
  const Row rows[] = {{2, 2, u"System 34 Jutland"},
                      {3, 3, u"System 34 Zeeland"},
                      {4, 4, u"System 45 Bornholm"},
                      {1, 2, u"System 34 Jutland"},
                      {7, 2, u"System 34 Jutland"}};
  for (const Row& row : rows) {
    CCorvaneProjectionRecord record;
    ASSERT_EQ(record.CreateDenmarkZone(u"DK", {}, 0, 0, 0, 0, 1, row.written), S_OK);
    CorvaneZoneValues values;
    ASSERT_EQ(record.GetZoneParameters(values), S_OK);
    EXPECT_EQ(values.systemType, row.read) << row.written;
    // The label the component holds.
    ComPtr<IZoneRecord> zone;
    ASSERT_EQ(record.GetZone(zone.Put()), S_OK);
    ComPtr<IParameterList> list;
    ASSERT_EQ(zone->get_Parameters(list.Put()), S_OK);
    ComPtr<IParameter> parameter;
    ASSERT_EQ(list->get_Item(MakeBstr(u"System Type").Get(), parameter.Put()), S_OK);
    com::Variant label;
    ASSERT_EQ(parameter->get_Value(&label), S_OK);
    // The text member of a variant may be read only when its type is VT_BSTR, so the test stops
    // here on any other type.
    ASSERT_EQ(label.vt, VT_BSTR);
    EXPECT_EQ(std::u16string_view(label.bstrVal), row.label);
  }
}

TEST_F(ZoneRecordTest, EnumerationsAndTheRectifiedFlagReadBackAsTheProgramsCodes) {
  struct Row {
    long origin, azimuth, rectifiedWritten, rectifiedRead;
  };
  // The four rows cover each pairing of origin and azimuth. For the flag just 1 counts as set: 2
  // reads back as 0, and so does -1, although that is the value of VARIANT_TRUE.
  const Row rows[] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 2, 0}, {1, 1, -1, 0}};
  for (const Row& row : rows) {
    CCorvaneProjectionRecord record;
    ASSERT_EQ(record.CreateObliqueMercatorAzimuthZone(u"OM", {}, kLat, kLon, kNorth, kEast, kScale, kFirst, row.origin,
                                                      row.azimuth, row.rectifiedWritten),
              S_OK);
    CorvaneZoneValues values;
    ASSERT_EQ(record.GetZoneParameters(values), S_OK);
    EXPECT_EQ(values.originType, row.origin);
    EXPECT_EQ(values.azimuthType, row.azimuth);
    EXPECT_EQ(values.rectified, row.rectifiedRead) << row.rectifiedWritten;
  }
}

// The component refuses the five given values, and the builder passes over the refusals and
// returns S_OK. A builder that stopped at the first one would leave the extra value unwritten.
TEST_F(ZoneRecordTest, AReadOnlyParameterKeepsItsValueAndTheBuilderGoesOn) {
  CCorvaneProjectionRecord record;
  ASSERT_EQ(record.CreateKrovakZone(u"K", {}, kLat, kLon, kNorth, kEast, kScale, 0.3), S_OK);
  CorvaneZoneValues values;
  ASSERT_EQ(record.GetZoneParameters(values), S_OK);
  // The given latitude was 0.5. The tolerance allows for a few steps of a double, which are about
  // 2.2e-16 at this size.
  EXPECT_NEAR(values.centralLatitude, 1.042966852996137, 1e-15);
  EXPECT_EQ(values.scaleFactor, 0.9999);
  EXPECT_EQ(values.firstExtra, 0.3);  // written after the read-only five
}

TEST_F(ZoneRecordTest, MissingParametersStayNullWithTheirBitsClear) {
  CCorvaneProjectionRecord record;
  ASSERT_EQ(record.CreateTransverseMercatorZone(u"TM", {}, kLat, kLon, kNorth, kEast, kScale), S_OK);
  CorvaneZoneValues values;
  // Put in beforehand to show that the getter resets the whole structure, including fields this
  // kind of zone does not have.
  values.firstText = u"stale";
  ASSERT_EQ(record.GetZoneParameters(values), S_OK);
  EXPECT_EQ(values.heightAboveEllipsoid, kNullValue);
  EXPECT_EQ(values.firstExtra, kNullValue);
  EXPECT_EQ(values.azimuthType, -2);
  EXPECT_EQ(values.systemType, -2);
  EXPECT_TRUE(values.firstText.IsEmpty());
  EXPECT_FALSE(values.mask & (kHasHeightAboveEllipsoid | kHasFirstExtra | kHasAzimuthType | kHasFirstText));
}

// The key number lives in the record's description as SUG_ followed by digits. The prefix must
// match in case and include the underscore; anything else, and a prefix without digits, reads as
// 0, which stands for no key. 4294967295 is the largest 32-bit value and must not pass through a
// signed type.
TEST_F(ZoneRecordTest, KeyNumbersNeedTheExactPrefix) {
  struct Row {
    const char16_t* text;
    unsigned number;
  };
  const Row rows[] = {{u"SUG_12", 12}, {u"sug_12", 0}, {u"SUG12", 0}, {u"Sug_12", 0}, {u"SUG_", 0},
                      {u"SUG_4294967295", 4294967295u}, {u"", 0}, {u"12", 0}};
  ComPtr<IDatabaseRecord> zone = MakeRecord(u"MercatorZoneRecord", u"M");
  // The handle wraps the same component, so descriptions written directly to it are seen by
  // GetKeyNumber.
  CCorvaneProjectionRecord record(zone.Get());
  for (const Row& row : rows) {
    ASSERT_EQ(zone->put_Description(MakeBstr(row.text).Get()), S_OK);
    EXPECT_EQ(record.GetKeyNumber(), row.number) << CString(row.text).ToUtf8();
  }
  // Setting a key replaces the whole description; the text from the last row is gone.
  ASSERT_EQ(record.SetKeyNumber(345), S_OK);
  Bstr text;
  zone->get_Description(text.Put());
  EXPECT_EQ(text.View(), u"SUG_345");
  EXPECT_EQ(record.GetKeyNumber(), 345u);
}

// A handle on a site answers questions about the zone from the zone inside it: name, group and
// kind are those of UTM 32, although the site carries a name of its own.
TEST_F(ZoneRecordTest, ASiteHandsOutItsZone) {
  CCorvaneProjectionRecord zone;
  ASSERT_EQ(zone.CreateTransverseMercatorZone(u"UTM 32", {}, 0, 0.157, 0, 500000, 0.9996), S_OK);
  ASSERT_EQ(zone.RenameWithGroup(u"UTM 32", u"WGS 84 / UTM"), S_OK);
  ComPtr<IZoneBasedSiteRecord> site;
  ASSERT_EQ(CreateDatabaseObject(u"ZoneBasedSiteRecord", site), S_OK);
  auto zoneRecord = ComPtr<IDatabaseRecord>::Attach(zone.GetInterface());
  ASSERT_EQ(site->put_Zone(zoneRecord.Get()), S_OK);
  site->put_Name(MakeBstr(u"Site").Get());

  CCorvaneProjectionRecord record(site.Get());
  EXPECT_TRUE(record.IsSite());
  EXPECT_FALSE(zone.IsSite());
  CString text;
  ASSERT_EQ(record.GetZoneName(text), S_OK);
  EXPECT_EQ(text, u"UTM 32");
  ASSERT_EQ(record.GetZoneGroupName(text), S_OK);
  EXPECT_EQ(text, u"WGS 84 / UTM");
  long kind = 0;
  ASSERT_EQ(record.GetZoneKind(kind), S_OK);
  EXPECT_EQ(kind, kZoneTransverseMercator);

  // Rewriting the zone's five points the handle at the zone.
  ASSERT_EQ(record.SetZoneParameters(u"Renamed", 0.1, 0.2, 3, 4, 1.0, {false, true, false}), S_OK);
  // The handle has left the site and now holds the zone, so GetName gives the zone's new name.
  EXPECT_FALSE(record.IsSite());
  ASSERT_EQ(record.GetName(text), S_OK);
  EXPECT_EQ(text, u"Renamed");
  CorvaneZoneValues values;
  // The first handle sees the new values because the site referred to this very zone and the
  // rewrite took place in it.
  ASSERT_EQ(zone.GetZoneParameters(values), S_OK);
  EXPECT_EQ(values.falseEasting, 4);
  ZoneOrientation orientation;
  ASSERT_EQ(zone.GetAzimuthSystem(orientation), S_OK);
  EXPECT_TRUE(orientation.northingsSouth);
}

// Three ways to have no zone: a handle holding nothing, a record of another sort, and a site to
// which no zone was assigned. All calls in the loop must fail for each of them.
TEST_F(ZoneRecordTest, RecordsWithoutAZoneFail) {
  CCorvaneProjectionRecord empty;
  CCorvaneProjectionRecord datum(MakeRecord(u"MolodenskyDatumRecord", u"D").Get());
  CCorvaneProjectionRecord siteWithoutZone(MakeRecord(u"ZoneBasedSiteRecord", u"S").Get());
  for (CCorvaneProjectionRecord* record : {&empty, &datum, &siteWithoutZone}) {
    ComPtr<IZoneRecord> zone;
    EXPECT_EQ(record->GetZone(zone.Put()), E_FAIL);
    CorvaneZoneValues values;
    EXPECT_EQ(record->GetZoneParameters(values), E_FAIL);
    ZoneOrientation orientation;
    EXPECT_EQ(record->GetAzimuthSystem(orientation), E_FAIL);
    EXPECT_EQ(record->RenameWithGroup(u"a", u"b"), E_FAIL);
  }
  CString name = u"stale";
  long code = 7;
  EXPECT_EQ(empty.GetName(name), E_FAIL);
  // A failed GetName empties its output, so a caller that ignores the result does not go on with
  // an old name.
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(empty.GetTypeCode(code), E_FAIL);
  EXPECT_EQ(empty.SetKeyNumber(1), E_FAIL);
  // Reading the key of an empty handle gives 0, the same as a record without a key; setting one
  // reports failure.
  EXPECT_EQ(empty.GetKeyNumber(), 0u);
  EXPECT_EQ(empty.GetInterface(), nullptr);
}

TEST_F(ZoneRecordTest, TheZoneTextIsWrittenAndReadBack) {
  CCorvaneProjectionRecord record;
  ASSERT_EQ(record.CreateTransverseMercatorZone(u"TM", {}, kLat, kLon, kNorth, kEast, kScale), S_OK);
  ASSERT_EQ(record.SetZoneText(u"shift.ggf"), S_OK);
  CString text;
  ASSERT_EQ(record.GetZoneText(text), S_OK);
  EXPECT_EQ(text, u"shift.ggf");
}

TEST_F(ZoneRecordTest, UnitedKingdomGridFilesAreLookedForIgnoringCase) {
  const std::filesystem::path folder = marvek::testing::TempDir() / "grids";
  std::filesystem::create_directories(folder);
  {
    // The file's existence is all that counts, so it stays empty. Its upper-case name differs from
    // the record's north.grd, which matters on file systems that tell case apart.
    std::FILE* f = std::fopen((folder / "NORTH.GRD").c_str(), "w");
    std::fclose(f);
  }
  const CString folderText(folder.string());
  CCorvaneProjectionRecord uk;
  ASSERT_EQ(uk.CreateUnitedKingdomNationalGridZone(u"UK", {}, kLat, kLon, kNorth, kEast, kScale, u"north.grd",
                                                   u"east.grd"),
            S_OK);
  CString first = u"x", second = u"y";
  ASSERT_EQ(uk.GetGridFileNames(first, second), S_OK);
  EXPECT_EQ(first, u"north.grd");
  EXPECT_EQ(second, u"east.grd");
  // One of the two files is there, and that is not enough.
  EXPECT_FALSE(uk.HasGridFiles(folderText));
  {
    std::FILE* f = std::fopen((folder / "East.grd").c_str(), "w");
    std::fclose(f);
  }
  EXPECT_TRUE(uk.HasGridFiles(folderText));

  CCorvaneProjectionRecord tm;
  ASSERT_EQ(tm.CreateTransverseMercatorZone(u"TM", {}, kLat, kLon, kNorth, kEast, kScale), S_OK);
  // A zone without grid files succeeds and leaves both outputs alone, so a caller cannot tell from
  // the result that nothing was written.
  ASSERT_EQ(tm.GetGridFileNames(first, second), S_OK);
  EXPECT_EQ(first, u"north.grd");  // untouched
  // This zone needs no files, so the answer is true even for a folder that does not exist.
  EXPECT_TRUE(tm.HasGridFiles(u"/no/such/folder"));
  CCorvaneProjectionRecord grid(MakeRecord(u"GridProjectionZoneRecord", u"G").Get());
  // A grid projection does need files, and none was named for this record, so the answer is false
  // although the folder holds two grids.
  EXPECT_FALSE(grid.HasGridFiles(folderText));
}

}  // namespace
}  // namespace marvek::coordsys::test
