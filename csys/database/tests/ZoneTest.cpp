/*
 * Exercises the projection zone records from construction to storage, with each expected value
 * written out beside the call. The ZoneTest fixture fills a database with a group, an ellipsoid, a
 * datum and a geoid, and its Zone helper builds a filled zone that points at them. Zones are then
 * sent through the binary stream or the COM component, read back, and compared by equivalence, key
 * and lowest supported version. References travel through the stream as record indexes, so a zone
 * must join the database before it is written, and its pointers must be restored after it is read.
 * The later tests need no database and check which argument a range check reports, and with which
 * limits. Throughout, 1e308 is the null value of a double.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/Stream.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace {

using F = ZoneField;
using marvek::com::Bstr;
using marvek::com::ComPtr;

// The length is passed explicitly, so the result does not depend on where a terminating zero
// stands.
std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// Every field of the kind set to a value of its own (angles small enough for every check).
void FillKind(tProjectionZoneRecord& zone, int seed) {
  // The counter n starts again for each list of fields. With seed 1 the fifth field gets 0.01 * (1
  // + 5) = 0.06, or 0.96 if it is the scale factor, which keeps the scale close to 1. Different
  // seeds shift the whole series.
  auto fill = [&](std::span<const ZoneField> fields) {
    int n = 0;
    for (ZoneField field : fields) {
      ++n;
      // The order of the ZoneField enumerators decides the setter: doubles come before
      // kDoubleCount, integers run up to kUsesCombinedGridFile, and the rest are texts. A new
      // enumerator must go into the range of its own type, or the wrong setter is called here.
      if (field < F::kDoubleCount) {
        zone.SetValue(field, 0.01 * (seed + n) + (field == F::kScaleFactor ? 0.9 : 0.0));
      } else if (field == F::kSystemType) {
        // Tested before the general integer branch, which would otherwise give the system type 0.
        // The value 3 is one of the three system types that the Denmark test uses.
        zone.SetInteger(field, 3);
      } else if (field <= F::kUsesCombinedGridFile) {
        // Only the rectified flag is set to 1, so the integer flags do not all hold the same
        // value.
        zone.SetInteger(field, field == F::kRectified ? 1 : 0);
      } else {
        // The names end in a letter taken from the position in the list: the first field gives
        // "fileb", the second "filec". Two texts of one list therefore differ, and a swap of them
        // on reading shows.
        zone.SetText(field, tWString((std::u16string(u"file") + char16_t(u'a' + n)).c_str()));
      }
    }
  };
  fill(zone.Kind().firstPart);
  fill(zone.Kind().secondPart);
  // A field named in more than one list keeps the value of the last fill, so the write order
  // decides wherever the lists overlap.
  fill(zone.Kind().writeOrder);
  if (zone.Kind().rule == ZoneStreamRule::kGridProjection) {  // separate files: the combined one is not carried
    zone.SetInteger(F::kUsesCombinedGridFile, 0);
    zone.SetText(F::kCombinedGridFile, tWString());
  }
}

// Builds a zone of the given kind straight from the stream, and the caller owns the result. A type
// code that MakeZoneOfType does not make, or one without a case below, gives null, which the round
// trip test reports through its ASSERT_TRUE.
tProjectionZoneRecord* ReadKind(const ZoneKind& kind, tInputStream& stream) {
  using namespace zone_kinds;
  // Compared by address, so the caller must pass the kind object itself and not a copy. This kind
  // is settled before any type code is looked at.
  if (&kind == &kLatLong) return new tLatLongZoneRecord(stream);
  // The zone made here only answers whether the type code is known. It is deleted at once, because
  // the record to return must come from the constructor that takes the stream.
  tZoneRecord* made = MakeZoneOfType(kind.typeCode);
  const bool known = made != nullptr;
  delete made;
  if (!known) return nullptr;
  // The stream constructor of the same kind, found through the type-code table's classes.
  switch (kind.typeCode) {
    case 2049: return new tAlbersZoneRecord(stream);
    case 2050: return new tCassiniZoneRecord(stream);
    case 2051: return new tKrovakZoneRecord(stream);
    case 2052: return new tLambertOneParallelZoneRecord(stream);
    case 2053: return new tMercatorZoneRecord(stream);
    case 2054: return new tNZMapGridZoneRecord(stream);
    case 2055: return new tObliqueConformalCylindricalZoneRecord(stream);
    case 2056: return new tObliqueMercatorAngleZoneRecord(stream);
    case 2057: return new tObliqueStereographicZoneRecord(stream);
    case 2058: return new tPlaneZoneRecord(stream);
    case 2059: return new tPolarStereographicZoneRecord(stream);
    case 2060: return new tRDStereographicZoneRecord(stream);
    case 2062: return new tTransverseMercatorZoneRecord(stream);
    case 2063: return new tUKNationalGridZoneRecord(stream);
    case 2064: return new tDenmarkZoneRecord(stream);
    case 2065: return new tHungarianZoneRecord(stream);
    case 2066: return new tLambertTwoParallelZoneRecord(stream);
    case 2067: return new tObliqueMercatorTwoPointsZoneRecord(stream);
    case 2068: return new tDoubleStereographicZoneRecord(stream);
    case 2069: return new tGridProjectionZoneRecord(stream);
    default: return nullptr;
  }
}

tProjectionZoneRecord* NewKind(const ZoneKind& kind) {
  if (&kind == &zone_kinds::kLatLong) return new tLatLongZoneRecord;
  // The downcast is unchecked: it relies on each type code in the kind table making a class
  // derived from tProjectionZoneRecord. A null result stays null through the cast.
  return static_cast<tProjectionZoneRecord*>(MakeZoneOfType(kind.typeCode));
}

// A group, an ellipsoid, a datum and a geoid the zones refer to.
class ZoneTest : public ::testing::Test {
 protected:
  // The order of the list at the end fixes the record indexes: group 0, ellipsoid 1, datum 2,
  // geoid 3. The round trip test expects exactly these numbers, and the old stream test writes
  // index 3 for the geoid by hand, so a new record belongs at the end.
  ZoneTest() {
    group = new tZoneGroupRecord(u"Group", "GROUP", false, -1);
    ellipsoid = new tEllipsoidRecord(u"GRS 1980", "GRS80", true, 2, 6378137.0, 298.257222101);
    datum = new tMolodenskyRecord(u"Datum", "DATUM", false, -1);
    // The datum's own reference is linked too, since collecting the references of a zone is
    // expected to reach the ellipsoid through the datum.
    datum->ellipsoid.record = ellipsoid;
    geoid = new tGeoidGridRecord(u"Geoid", "GEOID", true, 9);
    geoid->gridFileName = u"g.ggf";
    for (tKartlibDatabaseRecord* r : std::initializer_list<tKartlibDatabaseRecord*>{group, ellipsoid, datum, geoid})
      database.AddRecord(r);
  }
  // Returns a zone that is not yet in the database but points at the fixture's records. The four
  // area limits all differ and are in order (0.1 below 0.2, -0.3 below 0.4), so limits swapped on
  // the way would be noticed. Two calls with the same kind and seed give equal zones, which the
  // equivalence test builds on.
  std::unique_ptr<tProjectionZoneRecord> Zone(const ZoneKind& kind, int seed) {
    std::unique_ptr<tProjectionZoneRecord> zone(NewKind(kind));
    zone->name = u"Zone";
    zone->exportName = "ZONE";
    zone->zoneGroup.record = group;
    zone->datum.record = datum;
    zone->geoid.record = geoid;
    zone->grid.SetSouthAzimuth(1);
    zone->grid.SetHorizontalUnits(1);
    zone->hasArea = 1;
    zone->southLatitude = 0.1;
    zone->northLatitude = 0.2;
    zone->westLongitude = -0.3;
    zone->eastLongitude = 0.4;
    zone->shiftGridFileName = u"shift.sgf";
    FillKind(*zone, seed);
    return zone;
  }

  tKartlibDatabase database;
  tZoneGroupRecord* group;
  tEllipsoidRecord* ellipsoid;
  tMolodenskyRecord* datum;
  tGeoidGridRecord* geoid;
};

TEST_F(ZoneTest, EveryKindRoundTripsThroughItsStream) {
  int seed = 0;
  for (const ZoneKind* kind : ZoneKinds()) {
    std::unique_ptr<tProjectionZoneRecord> zone = Zone(*kind, ++seed);
    SCOPED_TRACE(kind->typeCode);
    // The zone is in the database only while its reference indexes are stored, as Write emits
    // those indexes and not the pointers. It is detached again because the unique_ptr destroys it
    // at the end of the pass, and the database must not keep a pointer to it.
    database.AddRecord(zone.get());
    database.StoreAllReferenceIndexes();
    database.DetachRecord(zone.get());
    tDynamicMemoryOutputStream out(256);
    zone->Write(out);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    std::unique_ptr<tProjectionZoneRecord> read(ReadKind(*kind, in));
    ASSERT_TRUE(read);
    EXPECT_FALSE(in.HasError());
    // The reader must stop exactly where the writer stopped. A part left unread at the end would
    // not disturb the values compared below, but it shows here.
    EXPECT_EQ(in.GetOffset(), out.GetLength());
    EXPECT_EQ(read->zoneGroup.index, 0);
    EXPECT_EQ(read->datum.index, 2);
    EXPECT_EQ(read->geoid.index, 3);
    // The stream gave indexes only. The pointers are looked up again because the comparison below
    // looks at the referenced records and GetKey yields an empty key without a group.
    read->zoneGroup.record = database.GetRecord(read->zoneGroup.index);
    read->datum.record = database.GetRecord(read->datum.index);
    read->geoid.record = database.GetRecord(read->geoid.index);
    EXPECT_TRUE(read->IsEquivalent(*zone, false, true));
    EXPECT_EQ(read->minimumCsibVersion, zone->minimumCsibVersion);
    EXPECT_EQ(Text(read->GetKey()), Text(zone->GetKey()));
    std::unique_ptr<tKartlibDatabaseRecord> clone(zone->Clone());
    EXPECT_TRUE(clone->IsEquivalent(*zone, false, true));
    // Applied to a reference to a polymorphic object, typeid gives the dynamic type. The
    // comparison therefore proves that Clone kept the most derived class and did not make a record
    // of a base class.
    const auto& cloned = *clone;
    const auto& original = *zone;
    EXPECT_EQ(typeid(cloned), typeid(original));
  }
}

TEST_F(ZoneTest, EveryKindRoundTripsThroughTheComponent) {
  kartdb_test::RegisterComponent();
  int seed = 0;
  for (const ZoneKind* kind : ZoneKinds()) {
    std::unique_ptr<tProjectionZoneRecord> zone = Zone(*kind, ++seed);
    SCOPED_TRACE(kind->typeCode);
    // Grid values on every other kind; the others have none.
    const bool withGridValues = seed % 2 == 1;
    if (withGridValues) {
      zone->gridValuesSet = 1;
      const double values[4] = {50.0 + seed, 51.0 + seed, 9.0, 10.5};
      std::copy(std::begin(values), std::end(values), zone->gridValues);
    }
    // Starts as null in each pass, so that Attach below has a defined pointer to take even if the
    // call fails without writing one.
    IUnknown* object = nullptr;
    const HRESULT hr = zone->CreateComponentRecord(&object);
    // Attach takes over the reference that the call handed out without adding another. It comes
    // before the result is examined, so the object is released on each way out of this pass,
    // including the continue.
    ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
    if (kind == &zone_kinds::kLatLong) {  // no ProgID: the base part fails
      // Failure codes of type HRESULT are negative, so this accepts whichever error is returned.
      EXPECT_LT(hr, 0);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    ComPtr<marvek::csdb::IDatabaseRecord> component;
    ASSERT_EQ(held.As(component), S_OK);
    Bstr key;
    component->get_Key(key.Put());
    EXPECT_EQ(marvek::Utf16ToUtf8(key.View()), Text(zone->GetKey()));
    std::unique_ptr<tKartlibDatabaseRecord> read;
    tKartlibDatabaseRecord* made = nullptr;
    ASSERT_EQ(database.ReadComponentRecord(held.Get(), &made, false), S_OK);
    // Ownership of the record made by the call passes to the unique_ptr here, before any assertion
    // that could leave the test.
    read.reset(made);
    auto* readZone = dynamic_cast<tProjectionZoneRecord*>(read.get());
    ASSERT_NE(readZone, nullptr);
    EXPECT_EQ(readZone->zoneGroup.record, nullptr);  // the document links the group
    // The group has to be put in by hand before the comparison, since the zone it is compared with
    // has one. Datum and geoid, by contrast, arrive already resolved to the very records of the
    // database.
    readZone->zoneGroup.record = group;
    EXPECT_EQ(readZone->datum.record, datum);
    EXPECT_EQ(readZone->geoid.record, geoid);
    EXPECT_TRUE(readZone->IsEquivalent(*zone, false, true));
    EXPECT_EQ(readZone->hasArea, 1);
    EXPECT_EQ(readZone->gridValuesSet, withGridValues ? 1 : 0);
    // A zone without grid values must come back with all four at the null value 1e308, not at
    // zero, which would be a usable coordinate.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readZone->gridValues[i], withGridValues ? zone->gridValues[i] : 1e308) << i;
    EXPECT_EQ(readZone->minimumCsibVersion, zone->minimumCsibVersion);
    // The integers are compared one by one because equivalence does not cover them all: two
    // oblique Mercator zones that differ in the rectified flag count as equivalent. A flag lost on
    // the way through the component would otherwise pass unnoticed.
    for (ZoneField field : {F::kRectified, F::kOriginAtEquator, F::kAzimuthAtCentre, F::kSystemType,
                            F::kUsesCombinedGridFile})
      EXPECT_EQ(readZone->Integer(field), zone->Integer(field)) << static_cast<int>(field);
  }
  ReleaseClassFactoryCache();
}

TEST_F(ZoneTest, AConstantSeparationTravelsAsItsOwnObject) {
  kartdb_test::RegisterComponent();
  std::unique_ptr<tProjectionZoneRecord> zone = Zone(zone_kinds::kTransverseMercator, 1);
  // The geoid is removed before the separation is set, because a zone holds one or the other,
  // never both.
  zone->SetReference(RecordRole::kGeoid, nullptr);
  zone->constantSeparation = 42.5;
  IUnknown* object = nullptr;
  ASSERT_EQ(zone->CreateComponentRecord(&object), S_OK);
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  tTransverseMercatorZoneRecord read;
  // The target starts with a geoid on purpose. Reading must remove it, so the null expected below
  // is a result of the read and not merely the initial state.
  read.geoid.record = geoid;
  ASSERT_EQ(read.ReadFromComponent(held.Get(), &database), S_OK);
  EXPECT_EQ(read.geoid.record, nullptr);
  EXPECT_EQ(read.constantSeparation, 42.5);
  // Setting a geoid clears the separation.
  read.SetReference(RecordRole::kGeoid, geoid);
  // The 42.5 that was read is back at the null value.
  EXPECT_EQ(read.constantSeparation, 1e308);
  ReleaseClassFactoryCache();
}

TEST_F(ZoneTest, ObliqueMercatorIndicesAndDenmarksSystems) {
  kartdb_test::RegisterComponent();
  tObliqueMercatorAngleZoneRecord zone;
  zone.zoneGroup.record = group;
  zone.exportName = "OM";
  IUnknown* object = nullptr;
  ASSERT_EQ(zone.CreateComponentRecord(&object), S_OK);
  ComPtr<marvek::csdb::IZoneRecord> component;
  ASSERT_EQ(QueryInterfaceAs(object, component.Put()), S_OK);
  // The interface obtained above holds a reference of its own, so this one can be given up, and
  // the variable is free to receive the Denmark objects further down.
  object->Release();
  ComPtr<marvek::csdb::IParameterList> parameters;
  ASSERT_EQ(component->get_Parameters(parameters.Put()), S_OK);
  // Starts at -1, which neither call is expected to return, so a call that succeeds without
  // writing an index would fail the comparison.
  int32_t index = -1;
  EXPECT_EQ(GetEnumParameter(parameters.Get(), u"Origin Type", &index), S_OK);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(GetEnumParameter(parameters.Get(), u"Azimuth Type", &index), S_OK);
  EXPECT_EQ(index, 1);
  tObliqueMercatorAngleZoneRecord read;
  ASSERT_EQ(read.ReadProjectionParameters(parameters.Get()), S_OK);
  // The list positions run opposite to the flags. Origin index 0 reads back as flag 1, and azimuth
  // index 1 reads back as flag 0, so copying an index straight into its flag would reverse the
  // meaning.
  EXPECT_EQ(read.Integer(F::kOriginAtEquator), 1);
  EXPECT_EQ(read.Integer(F::kAzimuthAtCentre), 0);

  // Denmark: "System Type" is systemType - 1, the component's table of label, index and region.
  struct Case {
    int32_t systemType;
    const char16_t* label;
    // Compared exactly below, so the record has to write this very thirteen-decimal figure. A
    // value worked out to more digits would not be equal.
    double secondStreamDouble;
  };
  for (const Case& c : {Case{1, u"System 34 Jutland", 0.1570796326795}, Case{2, u"System 34 Zeeland", 0.1570796326795},
                        Case{3, u"System 45 Bornholm", 0.2617993877991}}) {
    tDenmarkZoneRecord denmark;
    denmark.zoneGroup.record = group;
    denmark.exportName = "DK";
    denmark.SetInteger(F::kSystemType, c.systemType);
    ASSERT_EQ(denmark.CreateComponentRecord(&object), S_OK);
    ComPtr<marvek::csdb::IZoneRecord> dk;
    ASSERT_EQ(QueryInterfaceAs(object, dk.Put()), S_OK);
    object->Release();
    ComPtr<marvek::csdb::IParameterList> list;
    ASSERT_EQ(dk->get_Parameters(list.Put()), S_OK);
    tWString label;
    EXPECT_EQ(GetStringParameter(list.Get(), u"System Type", label), S_OK);
    EXPECT_TRUE(label == tWString(c.label));
    tDynamicMemoryOutputStream out(256);
    denmark.Write(out);
    // The kind's part: format byte, then the five doubles of the transverse Mercator form.
    tDynamicMemoryOutputStream common(256);
    // The qualified call writes only the part common to all zones, and its length tells where the
    // kind's own part begins in the full stream. This works because the kind's Write puts the
    // common part first.
    denmark.tZoneRecord::Write(common);
    tMemoryInputStream in(out.GetBuffer() + common.GetLength(), out.GetLength() - common.GetLength());
    // Starts at a value other than the expected 0, so a read that delivers nothing is not mistaken
    // for a format byte of 0.
    uint8_t format = 9;
    double first = 0, second = 0;
    in.ReadByte(format);
    // Read only to move on to the second double, which is the one that depends on the system type.
    in.ReadDouble(first);
    in.ReadDouble(second);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(second, c.secondStreamDouble);
  }
  ReleaseClassFactoryCache();
}

TEST_F(ZoneTest, KeysNameTheGroup) {
  tTransverseMercatorZoneRecord zone;
  zone.exportName = "UTM 32";
  EXPECT_TRUE(zone.GetKey().IsEmpty());  // no group
  zone.zoneGroup.record = group;
  // The key reads as 006, then 2 for a user group, 1 for a user zone, 06 and the six characters of
  // "UTM 32", then 05 and "GROUP". The lengths are two hexadecimal digits.
  EXPECT_EQ(Text(zone.GetKey()), "0062106UTM 3205GROUP");
  struct Case {
    std::string groupName;
    std::string key;
  };
  // Two hexadecimal digits reach FF, so a group name of 255 characters still fits while one of 256
  // gives an empty key. An empty name also gives an empty key rather than a length of 00.
  const Case cases[] = {{"", ""},
                        {std::string(256, 'g'), ""},
                        {std::string(255, 'g'), "0062106UTM 32FF" + std::string(255, 'g')}};
  for (const Case& c : cases) {
    tZoneGroupRecord named(u"G", c.groupName.c_str(), false, -1);
    zone.zoneGroup.record = &named;
    EXPECT_EQ(Text(zone.GetKey()), c.key) << c.groupName.size();
  }
  tZoneGroupRecord system(u"S", "S", true, 0x4D2);
  // The zone still points at the group of the last pass, which went out of scope with the loop.
  // The reference must be replaced before the next GetKey.
  zone.zoneGroup.record = &system;
  // A system group changes the fourth digit from 2 to 1 and is named by its id in eight
  // hexadecimal digits, 000004D2, in place of length and name.
  EXPECT_EQ(Text(zone.GetKey()), "0061106UTM 32000004D2");
  zone.isSystem = 1;
  zone.systemId = 32632;
  // A system zone changes the fifth digit from 1 to 0 and is likewise named by its id: 32632 is
  // 7F78 in hexadecimal, padded to 00007F78. Its export name no longer takes part.
  EXPECT_EQ(Text(zone.GetKey()), "0061000007F78000004D2");
  tKartlibDatabaseRecord* found = nullptr;
  database.AddRecord(new tZoneGroupRecord(system));
  auto* stored = new tTransverseMercatorZoneRecord(zone);
  // The copied zone still refers to the local group. It is pointed at the copy just added, which
  // sits at index 4 behind the four records of the fixture, so that stored records refer only to
  // stored records.
  stored->zoneGroup.record = database.GetRecord(database.GetRecordCount() - 1);
  database.AddRecord(stored);
  auto* user = new tTransverseMercatorZoneRecord;
  user->exportName = "Mine";
  user->zoneGroup.record = group;
  database.AddRecord(user);
  // One lookup goes by names and the other by ids. Both must return the stored object itself, not
  // an equal one.
  ASSERT_TRUE(database.FindRecordByKey(user->GetKey(), found));
  EXPECT_EQ(found, user);
  ASSERT_TRUE(database.FindRecordByKey(stored->GetKey(), found));
  EXPECT_EQ(found, stored);
}

TEST_F(ZoneTest, OldStreamsAndTheGeoidSeparationRule) {
  // A zone part of format 0 (no shift grid) holding a geoid index and a separation.
  tTransverseMercatorZoneRecord source;
  source.exportName = "TM";
  tDynamicMemoryOutputStream out(256);
  // The stream is put together by hand, so the order of these writes is the format itself. The
  // qualified call contributes only the part of the database record base class.
  source.tKartlibDatabaseRecord::Write(out);
  out.WriteByte(0);
  source.grid.Write(out);
  out.WriteLong(0);
  for (int i = 0; i < 4; ++i) out.WriteDouble(1e308);
  out.WriteLong(-1);  // datum
  out.WriteLong(3);   // geoid
  // Written although a geoid index is present, which is the conflict the reader has to settle. The
  // index wins, and the 17.0 is expected to come back as null.
  out.WriteDouble(17.0);
  out.WriteLong(0);   // group
  out.WriteByte(0);   // the kind's part
  for (double v : {0.0, 0.15, 0.0, 500000.0, 0.9996}) out.WriteDouble(v);
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  tTransverseMercatorZoneRecord read(in);
  EXPECT_FALSE(in.HasError());
  EXPECT_TRUE(read.shiftGridFileName.IsEmpty());
  EXPECT_EQ(read.constantSeparation, 1e308);
  // The scale factor is the last double of the stream, so a wrong size in any earlier part would
  // shift it and show up here.
  EXPECT_EQ(read.Value(F::kScaleFactor), 0.9996);

  // Mercator: format 0 has no origin latitude; format 1 with 0.3 needs 1.4, with 0.0 1.1.
  tDynamicMemoryOutputStream mercator(256);
  tMercatorZoneRecord().tZoneRecord::Write(mercator);
  mercator.WriteByte(0);
  // One double fewer than the transverse Mercator form: the first is already the longitude, 0.2. A
  // reader that expected a latitude would take 0.2 for it and then run short at the end.
  for (double v : {0.2, 0.0, 0.0, 1.0}) mercator.WriteDouble(v);
  tMemoryInputStream mercatorIn(mercator.GetBuffer(), mercator.GetLength());
  tMercatorZoneRecord old(mercatorIn);
  EXPECT_EQ(old.Value(F::kCentralLatitude), 0.0);
  EXPECT_EQ(old.Value(F::kCentralLongitude), 0.2);
  EXPECT_EQ(old.minimumCsibVersion, 1.1);
  for (double latitude : {0.3, 0.0}) {
    tMercatorZoneRecord zone;
    zone.SetValue(F::kCentralLatitude, latitude);
    tDynamicMemoryOutputStream s(256);
    zone.Write(s);
    tMemoryInputStream back(s.GetBuffer(), s.GetLength());
    // The comparison with 0.3 is exact and holds, because the loop variable carries that same
    // literal.
    EXPECT_EQ(tMercatorZoneRecord(back).minimumCsibVersion, latitude == 0.3 ? 1.4 : 1.1);
  }

  // Krovak: the Ferro constant decides; format 0 gives the default.
  for (double ferro : {kDefaultFerroConstant, 0.30834150118566}) {
    tKrovakZoneRecord zone;
    zone.SetValue(F::kFerroConstant, ferro);
    tDynamicMemoryOutputStream s(256);
    zone.Write(s);
    tMemoryInputStream back(s.GetBuffer(), s.GetLength());
    EXPECT_EQ(tKrovakZoneRecord(back).minimumCsibVersion, ferro == kDefaultFerroConstant ? 1.1 : 1.4);
  }
  tDynamicMemoryOutputStream krovak(256);
  tKrovakZoneRecord().tZoneRecord::Write(krovak);
  // Nothing follows the format byte, so a reader that tried to fetch the constant would run past
  // the end of the stream.
  krovak.WriteByte(0);
  tMemoryInputStream krovakIn(krovak.GetBuffer(), krovak.GetLength());
  tKrovakZoneRecord oldKrovak(krovakIn);
  EXPECT_EQ(oldKrovak.Value(F::kFerroConstant), kDefaultFerroConstant);
  EXPECT_EQ(oldKrovak.minimumCsibVersion, 1.1);

  // A grid projection keeps only its combined file when it uses one; format 0 is 10.1.
  tGridProjectionZoneRecord grid;
  // The flag for the combined file is left at its default, which selects the combined file. The
  // latitude file set next is therefore not written and comes back empty.
  grid.SetText(F::kCombinedGridFile, u"all.pgf");
  grid.SetText(F::kLatitudeGridFile, u"lat.pgf");
  tDynamicMemoryOutputStream gs(256);
  grid.Write(gs);
  tMemoryInputStream gridIn(gs.GetBuffer(), gs.GetLength());
  tGridProjectionZoneRecord gridBack(gridIn);
  EXPECT_TRUE(gridBack.Text(F::kCombinedGridFile) == tWString(u"all.pgf"));
  EXPECT_TRUE(gridBack.Text(F::kLatitudeGridFile).IsEmpty());
  EXPECT_EQ(gridBack.minimumCsibVersion, 10.3);
  EXPECT_FALSE(gridBack.IsSupportedAtVersion(10.2));
  tDynamicMemoryOutputStream oldGrid(256);
  // Only the common part is taken from this zone. The two separate file names that follow replace
  // its own part, latitude first and longitude second, and they make the reader clear the combined
  // flag.
  grid.tZoneRecord::Write(oldGrid);
  oldGrid.WriteByte(0);
  oldGrid.WriteWString(tWString(u"lat.pgf"));
  oldGrid.WriteWString(tWString(u"lon.pgf"));
  tMemoryInputStream oldGridIn(oldGrid.GetBuffer(), oldGrid.GetLength());
  tGridProjectionZoneRecord oldGridBack(oldGridIn);
  EXPECT_EQ(oldGridBack.minimumCsibVersion, 10.1);
  EXPECT_EQ(oldGridBack.Integer(F::kUsesCombinedGridFile), 0);
  EXPECT_TRUE(oldGridBack.Text(F::kLongitudeGridFile) == tWString(u"lon.pgf"));

  // Kind format bytes the reader does not know.
  tDynamicMemoryOutputStream bad(256);
  tAlbersZoneRecord().tZoneRecord::Write(bad);
  bad.WriteByte(1);
  tMemoryInputStream badIn(bad.GetBuffer(), bad.GetLength());
  tAlbersZoneRecord albers(badIn);
  // Albers knows format 0 only, so the byte 1 must set the error of the stream. The reader then
  // leaves the values alone, and the latitude keeps its null default.
  EXPECT_EQ(badIn.GetError(), 1);
  EXPECT_EQ(albers.Value(F::kCentralLatitude), 1e308);
}

TEST_F(ZoneTest, VersionsAndEquivalence) {
  struct Case {
    const ZoneKind* kind;
    double minimum;
  };
  using namespace zone_kinds;
  for (const Case& c : {Case{&kAlbers, 1.1}, Case{&kLambertOneParallel, 1.0}, Case{&kLambertTwoParallel, 1.0},
                        Case{&kDoubleStereographic, 1.3}, Case{&kHungarian, 1.2}, Case{&kDenmark, 1.2},
                        Case{&kObliqueStereographic, 1.1}, Case{&kUKNationalGrid, 1.1}, Case{&kMercator, 1.1},
                        Case{&kKrovak, 1.1}, Case{&kGridProjection, 10.3}, Case{&kLatLong, 1.0}}) {
    // The zone comes from the default constructor, so the minimum must be right before any value
    // is set.
    std::unique_ptr<tProjectionZoneRecord> zone(NewKind(*c.kind));
    EXPECT_EQ(zone->minimumCsibVersion, c.minimum) << c.kind->typeCode;
  }
  tTransverseMercatorZoneRecord tm;
  EXPECT_TRUE(tm.IsSupportedAtVersion(1.0));
  tm.grid.SetSouthPositive(1);
  EXPECT_FALSE(tm.IsSupportedAtVersion(1.0));
  EXPECT_TRUE(tm.IsSupportedAtVersion(1.1));
  // South positive is switched off first, so the refusal that follows is due to west positive
  // alone.
  tm.grid.SetSouthPositive(0);
  tm.grid.SetWestPositive(1);
  EXPECT_FALSE(tm.IsSupportedAtVersion(1.0));
  tm.shiftGridFileName = u"s.sgf";
  EXPECT_FALSE(tm.IsSupportedAtVersion(10.2));
  EXPECT_TRUE(tm.IsSupportedAtVersion(10.3));
  // Cleared so that the shift grid, which needs 10.3, cannot be the cause of the next refusal.
  // That one must come from the height grid of the datum, which shows that the zone also asks its
  // datum.
  tm.shiftGridFileName = u"";
  tDatumGridRecord heightGrid(u"H", "H", false, -1);
  heightGrid.SetHeightGridFileName(u"h");
  tm.datum.record = &heightGrid;
  EXPECT_FALSE(tm.IsSupportedAtVersion(1.1));

  std::unique_ptr<tProjectionZoneRecord> a = Zone(kTransverseMercator, 1), b = Zone(kTransverseMercator, 1);
  b->grid.SetWestPositive(1);
  b->northLatitude = 0.25;
  // The second argument decides how strict the comparison is. With false the changed axis
  // direction and area limit make the zones differ, with true both are passed over.
  EXPECT_FALSE(a->IsEquivalent(*b, false, false));
  EXPECT_TRUE(a->IsEquivalent(*b, true, false));
  // Different user datums of one export name are the same datum.
  tMolodenskyRecord otherDatum(u"Other", "DATUM", false, -1);
  b->datum.record = &otherDatum;
  EXPECT_TRUE(a->IsEquivalent(*b, true, false));
  b->SetReference(RecordRole::kGeoid, nullptr);
  // The third argument decides whether the geoid counts. With true the missing geoid makes the
  // zones differ, with false it does not.
  EXPECT_FALSE(a->IsEquivalent(*b, true, true));
  EXPECT_TRUE(a->IsEquivalent(*b, true, false));
  // A transverse Mercator and a Cassini zone of equal values are not equivalent.
  std::unique_ptr<tProjectionZoneRecord> cassini = Zone(kCassini, 1);
  EXPECT_FALSE(a->IsEquivalent(*cassini, true, false));
  // Oblique Mercator zones differing only in the rectified flag are equivalent.
  std::unique_ptr<tProjectionZoneRecord> om1 = Zone(kObliqueMercatorAngle, 4), om2 = Zone(kObliqueMercatorAngle, 4);
  om2->SetInteger(F::kRectified, 0);
  om2->SetInteger(F::kOriginAtEquator, 0);
  EXPECT_TRUE(om1->IsEquivalent(*om2, false, true));
  // FillKind gave this field 0.01 * (4 + n), so 0.5 is a real change, and the equivalence just
  // seen does not come from passing over all the kind's values.
  om2->SetValue(F::kAzimuth, 0.5);
  EXPECT_FALSE(om1->IsEquivalent(*om2, false, true));
  // References, collected and as ids.
  tValueDynamicArray referenced;
  a->CollectReferencedRecords(referenced);
  // The order is part of the expectation: geoid, datum, the ellipsoid reached through the datum,
  // and the group last.
  ASSERT_EQ(referenced.GetCount(), 4u);
  EXPECT_EQ(referenced[0], geoid);
  EXPECT_EQ(referenced[1], datum);
  EXPECT_EQ(referenced[2], ellipsoid);
  EXPECT_EQ(referenced[3], group);
  a->ReferencesToIds();
  // The index field now holds a record id and no longer a position in the database. Its meaning
  // depends on which conversion ran last, so the two must not be mixed.
  EXPECT_EQ(a->datum.index, RecordIdOf(datum));
  // The pointer is cleared so that the conversion back has to find the datum by its id and cannot
  // just keep the old pointer.
  a->datum.record = nullptr;
  a->IdsToReferences();
  EXPECT_EQ(a->datum.record, datum);
}

// ---- checks ------------------------------------------------------------------------------------

struct CheckCase {
  const char* what;
  RangeCheck check;
  int32_t status, index;
};

void ExpectChecks(std::initializer_list<CheckCase> cases) {
  for (const CheckCase& c : cases) {
    EXPECT_EQ(c.check.status, c.status) << c.what;
    EXPECT_EQ(c.check.index, c.index) << c.what;
  }
}

// Each kind's value constructor: the common values, then its own values in its argument order.
TEST_F(ZoneTest, ValueConstructorsTakeTheCommonValuesAndTheKindsValuesInOrder) {
  using namespace zone_kinds;
  ZoneCommonValues common;
  common.name = u"Made";
  common.exportName = "MADE";
  common.isSystem = 1;
  common.systemId = 0x1234;
  common.zoneGroup = group;
  common.datum = datum;
  common.geoid = geoid;
  common.constantSeparation = 12.5;  // dropped: the geoid is given
  common.grid.SetSouthAzimuth(1);
  common.grid.SetHorizontalUnits(2);
  common.shiftGridFileName = u"shift.sgf";
  common.hasArea = 1;
  common.southLatitude = -0.1;
  common.northLatitude = 0.2;
  common.westLongitude = -0.3;
  common.eastLongitude = 0.4;

  using Make = std::function<tProjectionZoneRecord*(const ZoneCommonValues&)>;
  using D = std::vector<std::pair<ZoneField, double>>;
  using I = std::vector<std::pair<ZoneField, int32_t>>;
  using T = std::vector<std::pair<ZoneField, std::u16string>>;
  // One row for each constructor: the lambda that calls it, then the fields expected to hold its
  // arguments, grouped by type, and the minimum version of the resulting zone.
  struct Case {
    const char* kind;
    Make make;
    D doubles;
    I integers;
    T texts;
    double minimum;
  };
  // Shared by the kinds that take these five arguments in this order. All five values differ, so
  // two arguments swapped in a constructor give at least two wrong fields.
  const D origin{{F::kCentralLatitude, 0.1}, {F::kCentralLongitude, 0.2}, {F::kFalseNorthing, 3000.0},
                 {F::kFalseEasting, 4000.0}, {F::kScaleFactor, 0.9996}};
  // The northern parallel, 0.6, is passed before the southern one, 0.4. Exchanging the two in a
  // constructor would show in both fields.
  const D conic{{F::kCentralLatitude, 0.1},  {F::kCentralLongitude, 0.2}, {F::kNorthernParallel, 0.6},
                {F::kSouthernParallel, 0.4}, {F::kFalseNorthing, 3000.0}, {F::kFalseEasting, 4000.0}};
  const Case cases[] = {
      {"transverse Mercator", [](auto& c) { return new tTransverseMercatorZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); },
       origin, {}, {}, 1.0},
      {"Cassini", [](auto& c) { return new tCassiniZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); }, origin, {}, {}, 1.0},
      {"double stereographic",
       [](auto& c) { return new tDoubleStereographicZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); }, origin, {}, {},
       1.3},
      {"polar stereographic",
       [](auto& c) { return new tPolarStereographicZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); }, origin, {}, {},
       1.0},
      {"oblique stereographic",
       [](auto& c) { return new tObliqueStereographicZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); }, origin, {},
       {}, 1.1},
      {"oblique conformal cylindrical",
       [](auto& c) { return new tObliqueConformalCylindricalZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); },
       origin, {}, {}, 1.1},
      {"Mercator (no origin latitude)",
       [](auto& c) { return new tMercatorZoneRecord(c, 0.2, 3000.0, 4000.0, 0.9996); },
       {{F::kCentralLatitude, 0.0}, {F::kCentralLongitude, 0.2}, {F::kFalseNorthing, 3000.0},
        {F::kFalseEasting, 4000.0}, {F::kScaleFactor, 0.9996}},
       {}, {}, 1.1},
      {"plane",
       [](auto& c) { return new tPlaneZoneRecord(c, 0.1, 0.2, 50.0, 60.0, 0.05, 3000.0, 4000.0, 1.0001); },
       {{F::kCentralLatitude, 0.1}, {F::kCentralLongitude, 0.2}, {F::kHeightAboveEllipsoid, 50.0},
        {F::kHeightAboveGeoid, 60.0}, {F::kRotation, 0.05}, {F::kFalseNorthing, 3000.0},
        {F::kFalseEasting, 4000.0}, {F::kScaleFactor, 1.0001}},
       {}, {}, 1.0},
      {"Lambert one parallel",
       [](auto& c) { return new tLambertOneParallelZoneRecord(c, 0.1, 0.2, 3000.0, 4000.0, 0.9996); }, origin, {}, {},
       1.0},
      {"Lambert two parallels",
       [](auto& c) { return new tLambertTwoParallelZoneRecord(c, 0.1, 0.2, 0.6, 0.4, 3000.0, 4000.0); }, conic, {}, {},
       1.0},
      {"Albers", [](auto& c) { return new tAlbersZoneRecord(c, 0.1, 0.2, 0.6, 0.4, 3000.0, 4000.0); }, conic, {}, {},
       1.1},
      {"oblique Mercator by azimuth",
       [](auto& c) { return new tObliqueMercatorAngleZoneRecord(c, 0.1, 0.2, 0, 0.7, 3000.0, 4000.0, 0.9999, 1, 0); },
       {{F::kCentralLatitude, 0.1}, {F::kCentralLongitude, 0.2}, {F::kAzimuth, 0.7}, {F::kFalseNorthing, 3000.0},
        {F::kFalseEasting, 4000.0}, {F::kScaleFactor, 0.9999}},
       {{F::kAzimuthAtCentre, 0}, {F::kRectified, 1}, {F::kOriginAtEquator, 0}}, {}, 1.0},
      {"oblique Mercator by two points",
       [](auto& c) {
         // The five angles differ by only 0.01 so that each can be told apart: origin latitude,
         // then latitude and longitude of point one, then those of point two. The two integers at
         // the end are the rectified flag and the origin flag.
         return new tObliqueMercatorTwoPointsZoneRecord(c, 0.1, 0.11, 0.12, 0.13, 0.14, 3000.0, 4000.0, 0.9999, 1, 0);
       },
       {{F::kCentralLatitude, 0.1}, {F::kPointOneLatitude, 0.11}, {F::kPointOneLongitude, 0.12},
        {F::kPointTwoLatitude, 0.13}, {F::kPointTwoLongitude, 0.14}, {F::kFalseNorthing, 3000.0},
        {F::kFalseEasting, 4000.0}, {F::kScaleFactor, 0.9999}},
       {{F::kRectified, 1}, {F::kOriginAtEquator, 0}}, {}, 1.0},
      {"geographic", [](auto& c) { return new tLatLongZoneRecord(c); }, {}, {}, {}, 1.0},
      {"Krovak (Ferro by default)", [](auto& c) { return new tKrovakZoneRecord(c); },
       {{F::kFerroConstant, kDefaultFerroConstant}}, {}, {}, 1.1},
      {"New Zealand map grid", [](auto& c) { return new tNZMapGridZoneRecord(c); }, {}, {}, {}, 1.0},
      {"RD stereographic", [](auto& c) { return new tRDStereographicZoneRecord(c); }, {}, {}, {}, 1.0},
      {"Hungarian", [](auto& c) { return new tHungarianZoneRecord(c); }, {}, {}, {}, 1.2},
      {"Denmark", [](auto& c) { return new tDenmarkZoneRecord(c, 3); }, {}, {{F::kSystemType, 3}}, {}, 1.2},
      {"UK national grid", [](auto& c) { return new tUKNationalGridZoneRecord(c, u"north.pgf", u"east.pgf"); }, {}, {},
       {{F::kNorthShiftGridFile, u"north.pgf"}, {F::kEastShiftGridFile, u"east.pgf"}}, 1.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<tProjectionZoneRecord> zone(c.make(common));
    EXPECT_TRUE(zone->name == tWString(u"Made"));
    EXPECT_EQ(Text(zone->exportName), "MADE");
    EXPECT_EQ(zone->isSystem, 1);
    EXPECT_EQ(zone->systemId, 0x1234);
    EXPECT_EQ(zone->zoneGroup.record, group);
    EXPECT_EQ(zone->datum.record, datum);
    EXPECT_EQ(zone->geoid.record, geoid);
    // The 12.5 in the common values must not arrive, because a geoid was given along with it.
    EXPECT_EQ(zone->constantSeparation, 1e308);
    EXPECT_TRUE(zone->grid == common.grid);
    EXPECT_TRUE(zone->shiftGridFileName == tWString(u"shift.sgf"));
    EXPECT_EQ(zone->hasArea, 1);
    EXPECT_EQ(zone->southLatitude, -0.1);
    EXPECT_EQ(zone->northLatitude, 0.2);
    EXPECT_EQ(zone->westLongitude, -0.3);
    EXPECT_EQ(zone->eastLongitude, 0.4);
    EXPECT_EQ(zone->minimumCsibVersion, c.minimum);
    for (const auto& [field, value] : c.doubles) EXPECT_EQ(zone->Value(field), value) << static_cast<int>(field);
    for (const auto& [field, value] : c.integers) EXPECT_EQ(zone->Integer(field), value) << static_cast<int>(field);
    for (const auto& [field, text] : c.texts)
      EXPECT_TRUE(zone->Text(field) == tWString(text.c_str())) << static_cast<int>(field);
    // Fields not given keep their defaults.
    if (c.doubles.empty()) {
      // A kind that was given no doubles must answer null for a field it does not use, not zero.
      EXPECT_EQ(zone->Value(F::kCentralLatitude), 1e308);
    }
  }

  // Without a geoid the constant separation is kept.
  common.geoid = nullptr;
  tTransverseMercatorZoneRecord separated(common, 0.1, 0.2, 3000.0, 4000.0, 0.9996);
  EXPECT_EQ(separated.constantSeparation, 12.5);
  EXPECT_EQ(separated.geoid.record, nullptr);

  // Each kind takes exactly its own values; the grid projection has no value constructor.
  static_assert(!std::is_constructible_v<tTransverseMercatorZoneRecord, const ZoneCommonValues&>);
  // Five doubles are one too many, since the Mercator constructor takes no origin latitude. The
  // condition is tested while compiling, so a constructor that accepted them would stop the build.
  static_assert(!std::is_constructible_v<tMercatorZoneRecord, const ZoneCommonValues&, double, double, double, double,
                                         double>);
  // The two arguments are file names, so a pair of numbers must not be accepted in their place.
  static_assert(!std::is_constructible_v<tUKNationalGridZoneRecord, const ZoneCommonValues&, double, double>);
  static_assert(!std::is_constructible_v<tGridProjectionZoneRecord, const ZoneCommonValues&>);
}

TEST(ZoneCheckTest, TheFirstOffendingValueWithItsLimits) {
  constexpr double N = 1e308;
  // The rows also fix which fault is reported when there are several. The plane check names the
  // null false easting at index 6 although the height at index 2 is too large. The two-point check
  // does the opposite: the latitude 1.6 at index 3 comes before the null longitude at index 2.
  // Symmetric parallels are matched with a tolerance, as a difference of 1e-11 still counts as
  // symmetric while 1e-4 does not.
  ExpectChecks({
      {"area valid", CheckAreaOfValidity(0.1, 0.2, -0.1, 0.1), 0, -1},
      {"north below south", CheckAreaOfValidity(0.3, 0.2, -0.1, 0.1), 3, 1},
      {"null west", CheckAreaOfValidity(0.1, 0.2, N, 0.1), 1, 2},
      {"scale 1.95", CheckTransverseMercatorParameters(0, 0, 0, 0, 1.95), 0, -1},
      {"scale 1.9500001", CheckTransverseMercatorParameters(0, 0, 0, 0, 1.9500001), 2, 4},
      {"null longitude, scale not tested", CheckTransverseMercatorParameters(0, N, 0, 0, 9.0), 1, 1},
      {"double stereographic 0.7", CheckDoubleStereographicParameters(0, 0, 0, 0, 0.7), 3, 4},
      {"transverse Mercator 0.7", CheckTransverseMercatorParameters(0, 0, 0, 0, 0.7), 0, -1},
      {"polar: latitude not tested", CheckPolarStereographicParameters(0.1, 0, 0, 1), 0, -1},
      {"plane null false easting first", CheckPlaneParameters(0, 0, 99999, 0, 0, 0, N, 1), 1, 6},
      {"plane heights", CheckPlaneParameters(0, 0, 10001, 0, 0, 0, 0, 1), 2, 2},
      {"plane rotation", CheckPlaneParameters(0, 0, 0, 0, -7, 0, 0, 1), 3, 4},
      {"two parallels equal", CheckLambertTwoParallelParameters(0, 0, 0.5, 0.5, 0, 0), 3, 2},
      {"two parallels symmetric", CheckLambertTwoParallelParameters(0, 0, 0.4, -0.4, 0, 0), 4, 2},
      {"nearly symmetric", CheckLambertTwoParallelParameters(0, 0, 0.4, -0.39999999999, 0, 0), 4, 2},
      {"not symmetric", CheckLambertTwoParallelParameters(0, 0, 0.4, -0.3999, 0, 0), 0, -1},
      {"false easting 4e7", CheckLambertTwoParallelParameters(0, 0, 0.5, 0.1, 0, 40000000), 2, 5},
      {"Albers", CheckAlbersParameters(0, 0, 0.6, 0.5, 0, 0), 0, -1},
      {"one parallel at the equator", CheckLambertOneParallelParameters(0, 0, 0, 0, 1), 4, 0},
      {"one parallel null longitude", CheckLambertOneParallelParameters(0, N, 0, 0, 1), 1, 1},
      {"azimuth 7", CheckObliqueMercatorAzimuthParameters(0, 0, 7.0, 0, 0, 1), 2, 2},
      {"azimuth: null northing first", CheckObliqueMercatorAzimuthParameters(0, 0, 7.0, N, 0, 1), 1, 3},
      {"two points: latitudes first", CheckObliqueMercatorTwoPointsParameters(0, 0, N, 1.6, 0, 0, 0, 1), 2, 3},
      {"two points scale 2", CheckObliqueMercatorTwoPointsParameters(0, 0, 0, 0, 0, 0, 0, 2.0), 2, 7},
      {"oblique Mercator easting", CheckObliqueMercatorParameters(0, 0, 4e7, 1), 2, 2},
      {"Krovak 3.2", CheckKrovakParameters(3.2), 2, 0},
  });
  RangeCheck area = CheckAreaOfValidity(0.3, 0.2, -0.1, 0.1);
  // The lower limit for the north latitude is not a constant but the south latitude that was
  // passed in, 0.3.
  EXPECT_EQ(area.minimum, 0.3);
  // This check has a higher minimum than the transverse Mercator one, which accepts the same scale
  // of 0.7.
  EXPECT_EQ(CheckDoubleStereographicParameters(0, 0, 0, 0, 0.7).minimum, 0.75);
  // For the two parallels the reported limit is again the other argument: equal parallels count as
  // one lying too low, with 0.5 as the minimum.
  EXPECT_EQ(CheckLambertTwoParallelParameters(0, 0, 0.5, 0.5, 0, 0).minimum, 0.5);
  EXPECT_EQ(CheckLambertTwoParallelParameters(0, 0, 0.4, -0.4, 0, 0).excluded, 0.4);
  EXPECT_EQ(CheckObliqueMercatorAzimuthParameters(0, 0, 7.0, 0, 0, 1).maximum, 6.283185307179586);
  EXPECT_EQ(CheckKrovakParameters(3.2).maximum, 3.141592653589793);
}

TEST(ZoneCheckTest, EachStandardLimitJustInsideJustOutsideAndNull) {
  // The five values of the transverse Mercator check, each at its limits with the others valid.
  struct Limit {
    int32_t index;
    double minimum, maximum;
  };
  // The limits themselves are valid values, as the probes below expect status 0 for both ends of
  // each range.
  const Limit limits[] = {{0, -1.5707963267948966, 1.5707963267948966},
                          {1, -3.141592653589793, 3.141592653589793},
                          {2, -20000000.0, 20000000.0},
                          {3, -30000000.0, 30000000.0},
                          {4, 0.05, 1.95}};
  for (const Limit& limit : limits) {
    // The step grows with the size of the limit. For the limit of 30000000 it is about 0.03,
    // whereas 1e-12 alone would vanish in rounding and leave the probe on the limit. For the small
    // angles it is only about 2e-9 to 3e-9.
    const double outside = std::max(std::fabs(limit.minimum), std::fabs(limit.maximum)) * 1e-9 + 1e-12;
    struct Probe {
      double value;
      int32_t status;
    };
    for (const Probe& probe : {Probe{limit.minimum, 0}, Probe{limit.maximum, 0}, Probe{limit.minimum - outside, 3},
                               Probe{limit.maximum + outside, 2}, Probe{1e308, 1}}) {
      // The starting values are all valid, so only the probed one can be reported. The scale has
      // to start at 1.0 because 0 lies below its minimum of 0.05.
      double values[5] = {0.0, 0.0, 0.0, 0.0, 1.0};
      values[limit.index] = probe.value;
      const RangeCheck check = CheckTransverseMercatorParameters(values[0], values[1], values[2], values[3], values[4]);
      EXPECT_EQ(check.status, probe.status) << limit.index << " " << probe.value;
      EXPECT_EQ(check.index, probe.status ? limit.index : -1) << limit.index << " " << probe.value;
      // The limits are compared only for a reported fault. That includes the null probe, which
      // must also name the range of its argument.
      if (probe.status) {
        EXPECT_EQ(check.minimum, limit.minimum);
        EXPECT_EQ(check.maximum, limit.maximum);
      }
    }
  }
}

}  // namespace
