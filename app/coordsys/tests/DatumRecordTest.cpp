// Datum, ellipsoid and geoid of the projection record: where they sit on zones and sites, the
// direction flag, the default ellipsoid name and grid files in a folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::ComPtr;

class DatumRecordTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    ASSERT_EQ(zone.CreateTransverseMercatorZone(u"TM", {}, 0, 0.157, 0, 500000, 0.9996), S_OK);
  }
  // A zone-based site on `zone` whose geoid follows the zone or not.
  CCorvaneProjectionRecord MakeSite(bool geoidFollowsZone) {
    ComPtr<IZoneBasedSiteRecord> site;
    EXPECT_EQ(CreateDatabaseObject(u"ZoneBasedSiteRecord", site), S_OK);
    auto zoneRecord = ComPtr<IDatabaseRecord>::Attach(zone.GetInterface());
    site->put_Zone(zoneRecord.Get());
    site->put_GeoidFollowsZone(com::ToVariantBool(geoidFollowsZone));
    return CCorvaneProjectionRecord(site.Get());
  }
  static void Touch(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }

  CCorvaneProjectionRecord zone;
};

TEST_F(DatumRecordTest, MolodenskyShiftsStoredWithFlagZeroReadNegated) {
  struct Row {
    long direction;
    double x, y, z;
  };
  for (const Row& row : {Row{1, 1, 2, 3}, Row{0, -1, -2, -3}}) {
    ASSERT_EQ(zone.CreateMolodenskyDatum(u"M", 1, 2, 3, row.direction), S_OK);
    long kind = 0;
    ASSERT_EQ(zone.GetDatumKind(kind), S_OK);
    EXPECT_EQ(kind, kMolodenskyDatumCode);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(zone.GetMolodenskyShifts(x, y, z), S_OK);
    EXPECT_EQ(x, row.x);
    EXPECT_EQ(y, row.y);
    EXPECT_EQ(z, row.z);
    CString name;
    ASSERT_EQ(zone.GetDatumName(name), S_OK);
    EXPECT_EQ(name, u"M");
  }
}

TEST_F(DatumRecordTest, SevenParametersStoredWithFlagZeroReadAsTheComponentsInverse) {
  const double t[3] = {100, -50, 20}, r[3] = {2e-6, -3e-6, 4e-6}, scale = 1.000005;
  ASSERT_EQ(zone.CreateSevenParameterDatum(u"S", r[0], r[1], r[2], t[0], t[1], t[2], scale, 1), S_OK);
  double v[7];
  ASSERT_EQ(zone.GetSevenParameters(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), S_OK);
  EXPECT_EQ(v[0], t[0]);
  EXPECT_EQ(v[3], r[0]);
  EXPECT_EQ(v[6], scale);

  ASSERT_EQ(zone.CreateSevenParameterDatum(u"S", r[0], r[1], r[2], t[0], t[1], t[2], scale, 0), S_OK);
  ASSERT_EQ(zone.GetSevenParameters(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), S_OK);
  ComPtr<IUnknown> datum;
  ASSERT_EQ(zone.GetDatum(datum.Put()), S_OK);
  ComPtr<ISevenParameterInverse> inverse;
  ASSERT_EQ(QueryInterfaceAs(datum.Get(), inverse.Put()), S_OK);
  double w[7];
  ASSERT_EQ(inverse->Inverse(t[0], t[1], t[2], r[0], r[1], r[2], scale, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6]),
            S_OK);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(v[i], w[i]) << i;
  EXPECT_NE(v[0], -t[0]);  // not merely negated
  EXPECT_NE(v[6], scale);
}

TEST_F(DatumRecordTest, GridDatumFilesAndTheirMask) {
  const std::filesystem::path folder = marvek::testing::TempDir();
  Touch(folder / "LAT.GSB");
  Touch(folder / "lon.gsb");
  const CString folderText(folder.string());
  struct Row {
    bool height;
    unsigned mask;
  };
  for (const Row& row : {Row{false, 3}, Row{true, 7}}) {
    ASSERT_EQ(zone.CreateGridDatum(u"G", u"lat.gsb", u"LON.gsb", row.height, u"height.gsb"), S_OK);
    CString lat, lon, height;
    unsigned mask = 0;
    ASSERT_EQ(zone.GetGridDatumFiles(lat, lon, height, mask), S_OK);
    EXPECT_EQ(mask, row.mask);
    EXPECT_EQ(lat, u"lat.gsb");
    EXPECT_EQ(height, row.height ? u"height.gsb" : u"");
    // Found ignoring case; a height grid in use must be there too.
    EXPECT_EQ(zone.DatumGridFilesExist(folderText, lat, lon, height), !row.height);
  }
  Touch(folder / "height.gsb");
  CString lat, lon, height;
  EXPECT_TRUE(zone.DatumGridFilesExist(folderText, lat, lon, height));
  EXPECT_EQ(height, u"height.gsb");
  ASSERT_EQ(zone.CreateMolodenskyDatum(u"M", 0, 0, 0, 1), S_OK);
  EXPECT_TRUE(zone.DatumGridFilesExist(u"/no/such/folder", lat, lon, height));
  EXPECT_TRUE(lat.IsEmpty());
}

TEST_F(DatumRecordTest, EllipsoidsAreDefinedByAxisAndInverseFlattening) {
  double a = 1, f = 1;
  CString name;
  // Without a datum nothing is made and the call succeeds.
  ASSERT_EQ(zone.CreateEllipsoid(u"E", 6378137, 298.257222101), S_OK);
  EXPECT_FALSE(zone.HasDatum());
  EXPECT_EQ(zone.GetEllipsoid(a, f), E_FAIL);

  ASSERT_EQ(zone.CreateMolodenskyDatum(u"M", 0, 0, 0, 1), S_OK);
  EXPECT_TRUE(zone.HasDatum());
  ASSERT_EQ(zone.CreateEllipsoid(u"", 6378388, 297), S_OK);
  ASSERT_EQ(zone.GetEllipsoidName(name), S_OK);
  EXPECT_EQ(name, u"DC File Ellipse");
  ASSERT_EQ(zone.GetEllipsoid(a, f), S_OK);
  EXPECT_EQ(a, 6378388);
  EXPECT_EQ(f, 297);
  ASSERT_EQ(zone.CreateEllipsoid(u"Hayford", 6378388, 297), S_OK);
  ASSERT_EQ(zone.GetEllipsoidName(name), S_OK);
  EXPECT_EQ(name, u"Hayford");
}

TEST_F(DatumRecordTest, ASitesDatumIsItsOwnOrElseItsZones) {
  ASSERT_EQ(zone.CreateMolodenskyDatum(u"Zone datum", 1, 1, 1, 1), S_OK);
  CCorvaneProjectionRecord site = MakeSite(true);
  CString name;
  ASSERT_EQ(site.GetDatumName(name), S_OK);
  EXPECT_EQ(name, u"Zone datum");

  ComPtr<IZoneBasedSiteRecord> siteRecord;
  {
    auto record = ComPtr<IDatabaseRecord>::Attach(site.GetInterface());
    ASSERT_EQ(record.As(siteRecord), S_OK);
  }
  ASSERT_EQ(siteRecord->put_Datum(MakeRecord(u"MolodenskyDatumRecord", u"Site datum").Get()), S_OK);
  ASSERT_EQ(site.GetDatumName(name), S_OK);
  EXPECT_EQ(name, u"Site datum");
  // A new datum goes where the site keeps its own.
  ASSERT_EQ(site.CreateMolodenskyDatum(u"New", 0, 0, 0, 1), S_OK);
  ASSERT_EQ(zone.GetDatumName(name), S_OK);
  EXPECT_EQ(name, u"Zone datum");
}

TEST_F(DatumRecordTest, ASiteWhoseGeoidFollowsItsZoneGivesTheGeoidToTheZone) {
  struct Row {
    bool follows;
    const char16_t* zoneGeoid;
  };
  for (const Row& row : {Row{true, u"Geoid"}, Row{false, u""}}) {
    CCorvaneProjectionRecord fresh;
    ASSERT_EQ(fresh.CreateTransverseMercatorZone(u"TM", {}, 0, 0, 0, 0, 1), S_OK);
    zone = fresh;
    CCorvaneProjectionRecord site = MakeSite(row.follows);
    ASSERT_EQ(site.CreateGridGeoid(u"Geoid", u"geoid.ggf"), S_OK);
    CString name;
    zone.GetGeoidName(name);
    EXPECT_EQ(name, row.zoneGeoid);
    ASSERT_EQ(site.GetGeoidName(name), S_OK);
    EXPECT_EQ(name, u"Geoid");
    ASSERT_EQ(site.GetGeoidFileName(name), S_OK);
    EXPECT_EQ(name, u"geoid.ggf");
    EXPECT_TRUE(site.HasGeoid());
  }
}

TEST_F(DatumRecordTest, GeoidObjectsAreSetAndCleared) {
  EXPECT_FALSE(zone.HasGeoid());
  ComPtr<IDatabaseRecord> geoid = MakeRecord(u"GridGeoidRecord", u"G");
  ASSERT_EQ(zone.SetGeoidObject(geoid.Get()), S_OK);
  EXPECT_TRUE(zone.HasGeoid());
  ASSERT_EQ(zone.SetGeoidObject(nullptr), S_OK);
  EXPECT_FALSE(zone.HasGeoid());
  // Something that is not a geoid is refused.
  EXPECT_LT(zone.SetGeoidObject(MakeRecord(u"EllipsoidRecord", u"E").Get()), 0);
}

TEST_F(DatumRecordTest, GeoidFilesAreLookedForInTheFolder) {
  const std::filesystem::path folder = marvek::testing::TempDir();
  const CString folderText(folder.string());
  EXPECT_TRUE(zone.GeoidFileExists(folderText));  // no geoid: nothing to look for
  ASSERT_EQ(zone.CreateGridGeoid(u"EGM", u"egm08.ggf"), S_OK);
  EXPECT_FALSE(zone.GeoidFileExists(folderText));
  Touch(folder / "EGM08.GGF");
  EXPECT_TRUE(zone.GeoidFileExists(folderText));
  // A geoid whose file cannot be read.
  ASSERT_EQ(zone.SetGeoidObject(MakeRecord(u"SiteCalibratedGeoidRecord", u"Plane").Get()), S_OK);
  EXPECT_FALSE(zone.GeoidFileExists(folderText));
}

TEST_F(DatumRecordTest, RecordsWithoutAReferenceFail) {
  CCorvaneProjectionRecord empty;
  CCorvaneProjectionRecord group(MakeRecord(u"ZoneGroupRecord", u"G").Get());
  for (CCorvaneProjectionRecord* record : {&empty, &group}) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(record->GetDatum(object.Put()), E_FAIL);
    EXPECT_EQ(record->GetGeoid(object.Put()), E_FAIL);
    EXPECT_EQ(record->CreateMolodenskyDatum(u"M", 0, 0, 0, 1), E_FAIL);
    EXPECT_EQ(record->CreateGridGeoid(u"G", u"g.ggf"), E_FAIL);
    double x, y, z;
    EXPECT_EQ(record->GetMolodenskyShifts(x, y, z), E_FAIL);
    EXPECT_FALSE(record->HasDatum());
  }
  long kind = 5;
  EXPECT_EQ(zone.GetDatumKind(kind), E_FAIL);  // a zone without a datum
  EXPECT_EQ(kind, 0);
}

}  // namespace
}  // namespace marvek::coordsys::test
