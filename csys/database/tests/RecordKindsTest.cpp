#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/Stream.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace {

using marvek::com::ComPtr;
using marvek::csdb::IRecordCollection;
using marvek::csdb::IWorkAreaDatabase;

std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// One record of every kind with every value set away from its default, on `ellipsoid`.
std::vector<std::unique_ptr<tKartlibDatabaseRecord>> EveryKind(tEllipsoidRecord* ellipsoid) {
  std::vector<std::unique_ptr<tKartlibDatabaseRecord>> records;
  auto group = std::make_unique<tZoneGroupRecord>(u"Group", "GROUP", false, -1);
  group->parameters.SetSouthAzimuth(1);
  group->parameters.SetHorizontalUnits(2);
  records.push_back(std::move(group));
  auto molodensky = std::make_unique<tMolodenskyRecord>(u"Molodensky", "MOLO", false, -1);
  molodensky->fromWgs84 = 0;
  molodensky->translation = tPoint3D(-87.5, 98.25, 121.125);
  molodensky->isPreferredMethod = 1;
  records.push_back(std::move(molodensky));
  auto seven = std::make_unique<tSevenParameterRecord>(u"Seven", "SEVEN", true, 77);
  seven->translation = tPoint3D(582.0, 105.0, 414.0);
  seven->rotation = tPoint3D(-1.04e-5, -3.5e-7, 1.5e-5);
  seven->scale = 1.0000083;
  records.push_back(std::move(seven));
  auto regression = std::make_unique<tMultipleRegressionRecord>(u"Regression", "REGR", false, -1);
  regression->parametersFileName = u"dma.mrp";
  records.push_back(std::move(regression));
  auto grid = std::make_unique<tDatumGridRecord>(u"Grid", "GRID", false, -1);
  grid->latitudeGridFileName = u"lat.dgf";
  grid->longitudeGridFileName = u"lon.dgf";
  grid->SetHeightGridFileName(u"height.dgf");
  records.push_back(std::move(grid));
  auto geoidGrid = std::make_unique<tGeoidGridRecord>(u"EGM96", "EGM96", true, 5);
  geoidGrid->gridFileName = u"egm96.ggf";
  records.push_back(std::move(geoidGrid));
  auto plane = std::make_unique<tSiteCalibrationGeoidRecord>(u"Plane", "PLANE", false, -1);
  plane->origin = tPoint3D(4000000.5, 500000.25, 4900000.75);
  plane->translationZ = 12.5;
  plane->rotationX = 1e-5;
  plane->rotationY = -2e-5;
  plane->scale = 1.00001;
  records.push_back(std::move(plane));
  for (auto& record : records) {
    record->description = u"described";
    if (auto* datum = dynamic_cast<tDatumConversionRecord*>(record.get())) datum->ellipsoid.record = ellipsoid;
  }
  return records;
}

tKartlibDatabaseRecord* ReadBack(const tKartlibDatabaseRecord& record, tInputStream& stream) {
  if (dynamic_cast<const tZoneGroupRecord*>(&record)) return new tZoneGroupRecord(stream);
  if (dynamic_cast<const tSevenParameterRecord*>(&record)) return new tSevenParameterRecord(stream);
  if (dynamic_cast<const tMolodenskyRecord*>(&record)) return new tMolodenskyRecord(stream);
  if (dynamic_cast<const tMultipleRegressionRecord*>(&record)) return new tMultipleRegressionRecord(stream);
  if (dynamic_cast<const tDatumGridRecord*>(&record)) return new tDatumGridRecord(stream);
  if (dynamic_cast<const tNoDatumConversionRecord*>(&record)) return new tNoDatumConversionRecord(stream);
  if (dynamic_cast<const tGeoidGridRecord*>(&record)) return new tGeoidGridRecord(stream);
  if (dynamic_cast<const tSiteCalibrationGeoidRecord*>(&record)) return new tSiteCalibrationGeoidRecord(stream);
  if (dynamic_cast<const tEllipsoidRecord*>(&record)) return new tEllipsoidRecord(stream);
  return nullptr;
}

void ExpectSameCommonFields(const tKartlibDatabaseRecord& a, const tKartlibDatabaseRecord& b) {
  EXPECT_TRUE(a.name == b.name);
  EXPECT_EQ(Text(a.exportName), Text(b.exportName));
  EXPECT_EQ(a.isSystem, b.isSystem);
  EXPECT_EQ(a.systemId, b.systemId);
  EXPECT_TRUE(a.description == b.description);
  EXPECT_EQ(a.minimumCsibVersion, b.minimumCsibVersion);
}

TEST(RecordKindsTest, EveryKindRoundTripsThroughItsStream) {
  tEllipsoidRecord ellipsoid(u"GRS 1980", "GRS80", true, 2, 6378137.0, 298.257222101);
  auto records = EveryKind(&ellipsoid);
  records.push_back(std::make_unique<tEllipsoidRecord>(ellipsoid));
  records.push_back(std::make_unique<tNoDatumConversionRecord>(u"WGS 1984", "WGS84", true, 1));
  tKartlibDatabase database;
  database.AddRecord(new tEllipsoidRecord(ellipsoid));
  for (auto& record : records) {
    SCOPED_TRACE(Text(record->GetKey()));
    tDynamicMemoryOutputStream out(64);
    record->Write(out);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    std::unique_ptr<tKartlibDatabaseRecord> read(ReadBack(*record, in));
    ASSERT_TRUE(read);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(in.GetOffset(), out.GetLength());
    // The ellipsoid travels as its index: point it back the way the database does.
    if (auto* datum = dynamic_cast<tDatumConversionRecord*>(read.get()))
      datum->ellipsoid.record = static_cast<tDatumConversionRecord*>(record.get())->ellipsoid.record;
    ExpectSameCommonFields(*read, *record);
    EXPECT_TRUE(read->IsEquivalent(*record, false, true));
    EXPECT_EQ(Text(read->GetKey()), Text(record->GetKey()));
  }
}

TEST(RecordKindsTest, OldAndDamagedStreams) {
  // An ellipsoid of format 0: axis and inverse flattening only.
  tDynamicMemoryOutputStream old(64);
  tZoneGroupRecord(u"x", "x", false, -1).tKartlibDatabaseRecord::Write(old);
  old.WriteByte(0);
  old.WriteDouble(6378137.0);
  old.WriteDouble(298.257223563);
  tMemoryInputStream in(old.GetBuffer(), old.GetLength());
  tEllipsoidRecord ellipsoid(in);
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(ellipsoid.definitionKind, 1);
  EXPECT_EQ(ellipsoid.definitionValue, 298.257223563);

  // A grid datum of format 0: no height grid; CSIB 1.1.
  tDynamicMemoryOutputStream grid(64);
  tMolodenskyRecord(u"g", "g", false, -1).tDatumConversionRecord::Write(grid);
  grid.WriteByte(0);
  grid.WriteWString(tWString(u"a.dgf"));
  grid.WriteWString(tWString(u"b.dgf"));
  tMemoryInputStream gridIn(grid.GetBuffer(), grid.GetLength());
  tDatumGridRecord gridRecord(gridIn);
  EXPECT_FALSE(gridIn.HasError());
  EXPECT_TRUE(gridRecord.longitudeGridFileName == tWString(u"b.dgf"));
  EXPECT_TRUE(gridRecord.heightGridFileName.IsEmpty());
  EXPECT_EQ(gridRecord.minimumCsibVersion, 1.1);

  // Kind format bytes the readers do not know: stream error 1, defaults kept.
  struct Case {
    std::function<void(tOutputStream&)> base;
    uint8_t format;
    std::function<bool(tInputStream&)> read;
  };
  auto common = [](tOutputStream& s) { tZoneGroupRecord(u"x", "x", false, -1).tKartlibDatabaseRecord::Write(s); };
  auto datumPart = [](tOutputStream& s) { tMolodenskyRecord(u"x", "x", false, -1).tDatumConversionRecord::Write(s); };
  const Case cases[] = {
      {common, 2, [](tInputStream& s) { return tEllipsoidRecord(s).semiMajorAxis == 1e308; }},
      {common, 1, [](tInputStream& s) { return tZoneGroupRecord(s).parameters == tAziParameters(); }},
      {datumPart, 1, [](tInputStream& s) { return tMolodenskyRecord(s).fromWgs84 == 1; }},
      {datumPart, 2, [](tInputStream& s) { return tDatumGridRecord(s).latitudeGridFileName.IsEmpty(); }},
      {common, 1, [](tInputStream& s) { return tGeoidGridRecord(s).gridFileName.IsEmpty(); }},
  };
  for (const Case& c : cases) {
    tDynamicMemoryOutputStream out(64);
    c.base(out);
    out.WriteByte(c.format);
    out.WriteDouble(1.0);
    tMemoryInputStream damaged(out.GetBuffer(), out.GetLength());
    EXPECT_TRUE(c.read(damaged));
    EXPECT_EQ(damaged.GetError(), 1);
  }
}

TEST(RecordKindsTest, KeysOfTheKinds) {
  EXPECT_EQ(Text(tZoneGroupRecord(u"Grid", "Grid", false, -1).GetKey()), "0050104Grid");
  EXPECT_EQ(Text(tMolodenskyRecord(u"ABC", "ABC", false, -1).GetKey()), "0021103ABC");
  EXPECT_EQ(Text(tGeoidGridRecord(u"G", "G", true, 5).GetKey()), "0031000000005");
  EXPECT_EQ(Text(tSevenParameterRecord(u"S", "S", false, -1).GetKey()), "0023101S");
  EXPECT_EQ(Text(tDatumGridRecord(u"G", "G", false, -1).GetKey()), "0024101G");
  EXPECT_EQ(Text(tMultipleRegressionRecord(u"M", "M", false, -1).GetKey()), "0022101M");
  EXPECT_EQ(Text(tEllipsoidRecord(u"E", "E", false, -1).GetKey()), "0010101E");
  EXPECT_EQ(Text(tSiteCalibrationGeoidRecord(u"P", "P", false, -1).GetKey()), "0032101P");
}

TEST(RecordKindsTest, Equivalence) {
  tZoneGroupRecord a(u"A", "A", false, -1), b(u"B", "B", true, 3);
  b.parameters.SetWestPositive(1);
  EXPECT_FALSE(a.IsEquivalent(b, false, false));
  EXPECT_TRUE(a.IsEquivalent(b, true, false));

  tSevenParameterRecord s1(u"S", "S", false, -1), s2(u"S", "S", false, -1);
  s1.scale = 1.00000001;
  s2.scale = 1.00000001 + 1e-11;
  s2.fromWgs84 = 0;  // not compared
  EXPECT_TRUE(s1.IsEquivalent(s2, false, false));
  s2.scale = 1e308;
  EXPECT_FALSE(s2.IsEquivalent(s2, false, false));
  // The preferred flag counts unless grid settings are skipped.
  tMolodenskyRecord m1(u"M", "M", false, -1), m2(u"N", "N", false, -1);
  m2.isPreferredMethod = 1;
  EXPECT_FALSE(m1.IsEquivalent(m2, false, false));
  EXPECT_TRUE(m1.IsEquivalent(m2, true, false));
  // Different kinds, the same ellipsoid by export name, a system and a user ellipsoid.
  EXPECT_FALSE(m1.IsEquivalent(s1, true, false));
  tEllipsoidRecord user(u"E", "E", false, -1), system(u"E", "E", true, 9);
  m1.ellipsoid.record = &user;
  m2.ellipsoid.record = &system;
  EXPECT_FALSE(m1.IsEquivalent(m2, true, false));

  tGeoidGridRecord g1(u"One", "ONE", false, -1), g2(u"Two", "TWO", true, 4);
  g1.gridFileName = g2.gridFileName = u"geoid.ggf";
  EXPECT_TRUE(g1.IsEquivalent(g2, false, false));
  EXPECT_TRUE(NoGeoidRecord()->IsEquivalent(tNoGeoidConversionRecord(), false, false));
  tEllipsoidRecord e1(u"E", "E", false, -1, 6378137.0, std::nan(""));
  EXPECT_FALSE(e1.IsEquivalent(e1, false, false));
}

TEST(RecordKindsTest, ValueChecks) {
  struct Case {
    double a, b;
    int32_t status, index;
  };
  const Case ellipsoids[] = {
      {6378137.0, 6356752.314, 0, -1}, {6378137.0, 6378138.0, 2, 1}, {6200000.0, 6356752.0, 3, 0},
      {1e308, 6356752.0, 1, 0},        {6378137.0, 6299999.0, 3, 1}, {6400000.5, 6356752.0, 2, 0},
  };
  for (const Case& c : ellipsoids) {
    const RangeCheck check = ValidateEllipsoid(c.a, c.b);
    EXPECT_EQ(check.status, c.status) << c.a << " " << c.b;
    EXPECT_EQ(check.index, c.index) << c.a << " " << c.b;
  }
  RangeCheck excluded(-10, 10);
  excluded.excluded = 0;
  EXPECT_FALSE(CheckValueInRange(5e-11, 4, excluded));
  EXPECT_EQ(excluded.status, RangeCheck::kExcluded);
  EXPECT_FALSE(CheckValueInRange(1.0, 5, excluded));  // a failure stays
  EXPECT_EQ(excluded.index, 4);

  tSiteCalibrationGeoidRecord plane;
  RangeCheck check = CheckSiteCalibrationGeoid(plane);
  EXPECT_EQ(check.status, RangeCheck::kMissing);
  EXPECT_EQ(check.index, 3);
  plane.translationZ = 0;
  plane.rotationX = plane.rotationY = 0;
  plane.scale = 1.25;
  EXPECT_TRUE(CheckSiteCalibrationGeoid(plane).IsValid());
  plane.origin.y = -6500000.001;
  check = CheckSiteCalibrationGeoid(plane);
  EXPECT_EQ(check.status, RangeCheck::kBelowMinimum);
  EXPECT_EQ(check.index, 1);

  tSevenParameterRecord seven;
  seven.rotation.z = 6.3;
  check = CheckSevenParameter(seven);
  EXPECT_EQ(check.status, RangeCheck::kAboveMaximum);
  EXPECT_EQ(check.index, 5);
  seven.rotation.z = 0;
  seven.scale = 0.7;
  EXPECT_EQ(CheckSevenParameter(seven).index, 6);
  tMolodenskyRecord molodensky;
  molodensky.translation.y = 5000.5;
  EXPECT_EQ(CheckMolodensky(molodensky).index, 1);
}

TEST(RecordKindsTest, ADatumPartOfAnotherVersionReadsNoFlagNorEllipsoid) {
  tDynamicMemoryOutputStream out(64);
  tMolodenskyRecord(u"x", "x", false, -1).tKartlibDatabaseRecord::Write(out);
  out.WriteByte(1);  // the datum part's version
  out.WriteLong(1);
  out.WriteLong(4);
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  tMolodenskyRecord datum(in);
  EXPECT_EQ(in.GetError(), 1);
  EXPECT_EQ(datum.isPreferredMethod, 0);
  EXPECT_EQ(datum.ellipsoid.index, -1);
}

// ---- through the component ---------------------------------------------------------------------

class RecordKindsComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kartdb_test::RegisterComponent();
    ASSERT_EQ(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.Database", IUnknown::iid, component.PutVoid()),
              S_OK);
  }
  void TearDown() override { ReleaseClassFactoryCache(); }
  void ReadAll(tKartlibDatabase& into) {
    ComPtr<IWorkAreaDatabase> area;
    ASSERT_EQ(QueryInterfaceAs(component.Get(), area.Put()), S_OK);
    for (auto collection : {&IWorkAreaDatabase::get_Ellipsoids, &IWorkAreaDatabase::get_ZoneGroups,
                            &IWorkAreaDatabase::get_Datums, &IWorkAreaDatabase::get_Geoids}) {
      ComPtr<IRecordCollection> items;
      ASSERT_EQ((area.Get()->*collection)(items.Put()), S_OK);
      LONG count = 0;
      items->get_Count(&count);
      for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> object;
        ASSERT_EQ(items->Item(marvek::com::Variant(i), object.Put()), S_OK);
        tKartlibDatabaseRecord* record = nullptr;
        ASSERT_EQ(into.ReadComponentRecord(object.Get(), &record, true), S_OK);
      }
    }
  }
  ComPtr<IUnknown> component;
};

TEST_F(RecordKindsComponentTest, EveryKindRoundTripsThroughTheComponent) {
  tKartlibDatabase database;
  auto* ellipsoid = new tEllipsoidRecord(u"Bessel 1841", "BESSEL", false, -1, 6377397.155, 299.1528128);
  database.AddRecord(ellipsoid);
  auto* byAxis = new tEllipsoidRecord(u"By axis", "AXIS", true, 12);
  byAxis->semiMajorAxis = 6378137.0;
  byAxis->definitionKind = 2;
  byAxis->definitionValue = 6356752.0;
  database.AddRecord(byAxis);
  auto records = EveryKind(ellipsoid);
  for (auto& record : records) database.AddRecord(record.release());
  ASSERT_EQ(database.SaveToComponent(component.Get()), S_OK);

  tKartlibDatabase read;
  ReadAll(read);
  ASSERT_EQ(read.GetRecordCount(), database.GetRecordCount());
  for (uint32_t i = 0; i < database.GetRecordCount(); ++i) {
    const tKartlibDatabaseRecord* original = database.GetRecord(i);
    SCOPED_TRACE(Text(original->GetKey()));
    tKartlibDatabaseRecord* back = nullptr;
    ASSERT_TRUE(read.FindRecordByKey(original->GetKey(), back));
    ExpectSameCommonFields(*back, *original);
    // Grid settings of a zone group stay with its zones; the component works out 1/f itself.
    if (original != byAxis) {
      EXPECT_TRUE(back->IsEquivalent(*original, dynamic_cast<const tZoneGroupRecord*>(original) != nullptr, true));
    }
    if (const auto* datum = dynamic_cast<const tDatumConversionRecord*>(back)) {
      EXPECT_NE(datum->ellipsoid.record, ellipsoid);  // the record read back, not the original
      EXPECT_EQ(Text(datum->ellipsoid.record->exportName), "BESSEL");
    }
  }
  // The ellipsoid defined by its semi-minor axis keeps that definition and reports 1/f.
  tKartlibDatabaseRecord* back = nullptr;
  ASSERT_TRUE(read.FindRecordByKey(byAxis->GetKey(), back));
  auto* backAxis = static_cast<tEllipsoidRecord*>(back);
  EXPECT_EQ(backAxis->definitionKind, 2);
  EXPECT_NEAR(backAxis->inverseFlattening, 6378137.0 / (6378137.0 - 6356752.0), 1e-9);
}

TEST_F(RecordKindsComponentTest, AGridDatumNamesItsHeightGridOnlyWhenItHasOne) {
  tKartlibDatabase database;
  auto* ellipsoid = new tEllipsoidRecord(u"E", "E", false, -1, 6378137.0, 298.0);
  database.AddRecord(ellipsoid);
  auto* grid = new tDatumGridRecord(u"Grid", "GRID", false, -1);
  grid->ellipsoid.record = ellipsoid;
  grid->latitudeGridFileName = u"a";
  grid->longitudeGridFileName = u"b";
  database.AddRecord(grid);
  IUnknown* object = nullptr;
  ASSERT_EQ(grid->CreateComponentRecord(&object), S_OK);
  ComPtr<marvek::csdb::IGridDatumRecord> component = nullptr;
  ASSERT_EQ(QueryInterfaceAs(object, component.Put()), S_OK);
  object->Release();
  VARIANT_BOOL uses = VARIANT_TRUE;
  component->get_UsesHeightGrid(&uses);
  EXPECT_EQ(uses, VARIANT_FALSE);
  EXPECT_EQ(grid->minimumCsibVersion, 1.1);
  EXPECT_FALSE(grid->IsSupportedAtVersion(1.0));
  grid->SetHeightGridFileName(u"h");
  EXPECT_EQ(grid->minimumCsibVersion, 1.2);
  EXPECT_FALSE(grid->IsSupportedAtVersion(1.1));
}

TEST_F(RecordKindsComponentTest, TheNoTransformationRecordComesBackAsWgs1984) {
  tKartlibDatabase database;
  auto* ellipsoid = new tEllipsoidRecord(u"Other", "OTHER", false, -1, 6377397.155, 299.1528128);
  database.AddRecord(ellipsoid);
  auto* none = new tNoDatumConversionRecord(u"Anything", "ANY", false, -1);
  none->ellipsoid.record = ellipsoid;
  database.AddRecord(none);
  ASSERT_EQ(database.SaveToComponent(component.Get()), S_OK);
  tKartlibDatabase read;
  ReadAll(read);
  const tValueDynamicArray datums = read.GetDatums();
  ASSERT_EQ(datums.GetCount(), 1u);
  tKartlibDatabaseRecord* wgs = datums[0];
  EXPECT_NE(dynamic_cast<tNoDatumConversionRecord*>(wgs), nullptr);
  EXPECT_TRUE(wgs->name == tWString(u"WGS 1984"));
  EXPECT_TRUE(wgs->IsSystem());
  EXPECT_EQ(wgs->systemId, 1);
  // On the component's own WGS 84 ellipsoid, whatever ellipsoid the record had.
  IUnknown* object = nullptr;
  ASSERT_EQ(none->CreateComponentRecord(&object), S_OK);
  ComPtr<marvek::csdb::IDatumRecord> datum;
  ASSERT_EQ(QueryInterfaceAs(object, datum.Put()), S_OK);
  object->Release();
  ComPtr<IUnknown> itsEllipsoid;
  ASSERT_EQ(datum->get_Ellipsoid(itsEllipsoid.Put()), S_OK);
  ComPtr<marvek::csdb::IEllipsoidRecord> values;
  ASSERT_EQ(QueryInterfaceAs(itsEllipsoid.Get(), values.Put()), S_OK);
  marvek::com::Bstr name;
  values->get_Name(name.Put());
  EXPECT_EQ(name.View(), u"World Geodetic System 1984");
  double a = 0, b = 0;
  values->get_SemiMajorAxis(&a);
  values->get_SemiMinorAxis(&b);
  EXPECT_EQ(a, 6378137.0);
  EXPECT_EQ(b, 6356752.3142);
}

TEST_F(RecordKindsComponentTest, ReadingAnObjectOfAnotherKindFails) {
  ComPtr<IUnknown> ellipsoid;
  ASSERT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.EllipsoidRecord", IUnknown::iid,
                                        ellipsoid.PutVoid()),
            S_OK);
  for (tKartlibDatabaseRecord* record : std::initializer_list<tKartlibDatabaseRecord*>{
           new tMolodenskyRecord, new tGeoidGridRecord, new tSiteCalibrationGeoidRecord, new tDatumGridRecord}) {
    EXPECT_EQ(record->ReadFromComponent(ellipsoid.Get(), nullptr), E_POINTER);
    delete record;
  }
  ComPtr<IUnknown> group;
  ASSERT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ZoneGroupRecord", IUnknown::iid,
                                        group.PutVoid()),
            S_OK);
  tEllipsoidRecord asEllipsoid;
  EXPECT_EQ(asEllipsoid.ReadFromComponent(group.Get(), nullptr), E_POINTER);
}

}  // namespace
