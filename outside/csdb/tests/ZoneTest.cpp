#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/ZoneParameters.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;

template <class I>
ComPtr<I> Make(std::u16string_view word, std::u16string_view name = u"Zone") {
  ComPtr<I> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, I::iid, record.PutVoid()), S_OK);
  if (record) RecordOf(record.Get())->SetNames(std::u16string(name), std::u16string(name));
  return record;
}

ComPtr<IParameter> ParameterOf(IZoneRecord* zone, std::u16string_view name) {
  ComPtr<IParameterList> list;
  EXPECT_EQ(zone->get_Parameters(list.Put()), S_OK);
  ComPtr<IParameter> parameter;
  list->get_Item(Bstr(name).Get(), parameter.Put());
  return parameter;
}

TEST(ZoneTest, EveryKindTakesAndGivesBackItsParameters) {
  for (const RecordKind& kind : RecordKinds()) {
    if (kind.family != Family::kZone) continue;
    auto zone = Make<IZoneRecord>(kind.word);
    ASSERT_TRUE(zone);
    ComPtr<IParameterList> list;
    ASSERT_EQ(zone->get_Parameters(list.Put()), S_OK);
    LONG count = 0;
    list->get_Count(&count);
    const auto definitions = ZoneParameters(kind.typeCode);
    ASSERT_EQ(count, static_cast<LONG>(definitions.size()));
    ASSERT_GT(count, 0);
    double number = 1.25;
    for (LONG i = 1; i <= count; ++i) {
      ComPtr<IParameter> parameter;
      ASSERT_EQ(list->get_ItemByIndex(i, parameter.Put()), S_OK);
      Bstr name;
      parameter->get_Name(name.Put());
      EXPECT_EQ(name.View(), definitions[i - 1].name);
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      parameter->get_ReadOnly(&readOnly);
      EXPECT_EQ(readOnly == VARIANT_TRUE, definitions[i - 1].readOnly);
      Variant written, read;
      if (definitions[i - 1].readOnly) {
        // A constant of the kind: it reads as itself and refuses another value.
        EXPECT_EQ(parameter->put_Value(Variant(number)), E_ACCESSDENIED);
        ASSERT_EQ(parameter->get_Value(&read), S_OK);
        EXPECT_EQ(read.vt, VT_R8);
        EXPECT_EQ(read.dblVal, definitions[i - 1].constant);
        continue;
      }
      switch (definitions[i - 1].kind) {
        case ParameterKind::kNumber: written = Variant(number += 1); break;
        case ParameterKind::kText: written = Variant(std::u16string_view(u"OSTN15_NE.gsb")); break;
        case ParameterKind::kFlag: written = Variant::Bool(true); break;
        case ParameterKind::kEnumeration: written = Variant(std::u16string_view(definitions[i - 1].labels.back())); break;
      }
      ASSERT_EQ(parameter->put_Value(written), S_OK);
      ASSERT_EQ(parameter->get_Value(&read), S_OK);
      EXPECT_EQ(read.vt, written.vt);
      Variant asText, expected;
      VariantChangeType(&asText, &read, 0, VT_BSTR);
      VariantChangeType(&expected, &written, 0, VT_BSTR);
      EXPECT_EQ(std::u16string(asText.bstrVal), std::u16string(expected.bstrVal));
    }
    // A name the kind does not have is refused; a number cannot take a text.
    ComPtr<IParameter> missing;
    EXPECT_EQ(list->get_Item(Bstr(u"Rotation Of Nothing").Get(), missing.Put()), E_INVALIDARG);
    EXPECT_EQ(list->get_ItemByIndex(count + 1, missing.Put()), E_INVALIDARG);
  }
  auto tm = Make<IZoneRecord>(u"TransverseMercatorZoneRecord");
  EXPECT_EQ(ParameterOf(tm.Get(), u"Scale Factor")->put_Value(Variant(std::u16string_view(u"large"))), DISP_E_TYPEMISMATCH);
  EXPECT_FALSE(ParameterOf(tm.Get(), u"Northern Parallel"));
}

TEST(ZoneTest, FixedNationalGridsHoldTheirFiveParametersAsConstants) {
  struct Case {
    const char16_t* word;
    double latitude, longitude, north, east, scale;
  } cases[] = {
      {u"KrovakZoneRecord", 1.042966852996137, 0.7417649320975901, 0, 0, 0.9999},
      {u"NewZealandMapGridZoneRecord", -0.7155849933176751, 3.01941960595019, 6023150, 2510000, 1},
      {u"RDStereographicZoneRecord", 0.9102967268933169, 0.09403203751960199, 463000, 155000, 0.9999079},
      {u"HungarianEOVZoneRecord", 0.8228248943093227, 0.3324602953246919, 200000, 650000, 0.99993},
  };
  for (const Case& c : cases) {
    auto zone = Make<IZoneRecord>(c.word);
    const std::pair<const char16_t*, double> five[] = {{u"Central Latitude", c.latitude}, {u"Central Longitude", c.longitude},
                                                       {u"False Northing", c.north}, {u"False Easting", c.east},
                                                       {u"Scale Factor", c.scale}};
    for (const auto& [name, value] : five) {
      ComPtr<IParameter> parameter = ParameterOf(zone.Get(), name);
      ASSERT_TRUE(parameter);
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      parameter->get_ReadOnly(&readOnly);
      EXPECT_EQ(readOnly, VARIANT_TRUE);
      Variant read;
      parameter->get_Value(&read);
      EXPECT_EQ(read.dblVal, value);
    }
  }
  // Denmark's are the UTM zone of its system: 15 degrees east for Bornholm, 9 for the others.
  auto denmark = Make<IZoneRecord>(u"DenmarkZoneRecord");
  ComPtr<IEnumParameter> system;
  ASSERT_EQ(ParameterOf(denmark.Get(), u"System Type").As(system), S_OK);
  const std::pair<LONG, double> meridians[] = {{0, 0.15707963267948966}, {1, 0.15707963267948966}, {2, 0.2617993877991494}};
  for (const auto& [index, meridian] : meridians) {
    ASSERT_EQ(system->put_Index(index), S_OK);
    const std::pair<const char16_t*, double> five[] = {{u"Central Latitude", 0}, {u"Central Longitude", meridian},
                                                       {u"False Northing", 0}, {u"False Easting", 500000},
                                                       {u"Scale Factor", 0.9996}};
    for (const auto& [name, value] : five) {
      ComPtr<IParameter> parameter = ParameterOf(denmark.Get(), name);
      Variant read;
      parameter->get_Value(&read);
      EXPECT_EQ(read.dblVal, value) << index;
      EXPECT_EQ(parameter->put_Value(Variant(1.0)), E_ACCESSDENIED);
    }
  }
  // The Krovak zone's Ferro constant stays its own to set.
  auto krovak = Make<IZoneRecord>(u"KrovakZoneRecord");
  EXPECT_EQ(ParameterOf(krovak.Get(), u"Ferro Constant")->put_Value(Variant(0.30834150118566)), S_OK);
}

TEST(ZoneTest, EnumerationsByIndexAndLabel) {
  auto zone = Make<IZoneRecord>(u"ObliqueMercatorAzimuthZoneRecord");
  struct Case {
    const char16_t* parameter;
    LONG index;
    const char16_t* label;
  } cases[] = {
      {u"Origin Type", 0, u"Origin at Equator"},
      {u"Origin Type", 1, u"Origin at Centre of Projection"},
      {u"Azimuth Type", 0, u"Geodetic Azimuth"},
      {u"Azimuth Type", 1, u"Grid Azimuth"},
  };
  for (const Case& c : cases) {
    ComPtr<IParameter> parameter = ParameterOf(zone.Get(), c.parameter);
    ComPtr<IEnumParameter> enumeration;
    ASSERT_EQ(parameter.As(enumeration), S_OK);
    LONG before = 0;
    enumeration->get_Index(&before);
    EXPECT_EQ(enumeration->put_Index(c.index), S_OK);
    Variant read;
    parameter->get_Value(&read);
    EXPECT_EQ(std::u16string(read.bstrVal), c.label);
    EXPECT_EQ(enumeration->put_Index(2), E_INVALIDARG);
    EXPECT_EQ(enumeration->put_Index(-1), E_INVALIDARG);
  }
  // A number parameter is no enumeration.
  ComPtr<IEnumParameter> none;
  EXPECT_EQ(ParameterOf(zone.Get(), u"Azimuth").As(none), E_NOINTERFACE);
}

TEST(ZoneTest, DenmarkSystemTypes) {
  // One table of label, index and block region; every row goes through the parameter.
  const std::vector<DenmarkSystem> expected = {
      {u"System 34 Jutland", 0, 1}, {u"System 34 Zeeland", 1, 2}, {u"System 45 Bornholm", 2, 3}};
  ASSERT_EQ(DenmarkSystems().size(), expected.size());
  auto zone = Make<IZoneRecord>(u"DenmarkZoneRecord");
  ComPtr<IParameter> parameter = ParameterOf(zone.Get(), u"System Type");
  ComPtr<IEnumParameter> enumeration;
  ASSERT_EQ(parameter.As(enumeration), S_OK);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DenmarkSystem& row = DenmarkSystems()[i];
    EXPECT_EQ(row.label, expected[i].label);
    EXPECT_EQ(row.index, expected[i].index);
    EXPECT_EQ(row.region, expected[i].region);
    ASSERT_EQ(enumeration->put_Index(row.index), S_OK);
    Bstr label;
    enumeration->get_Label(row.index, label.Put());
    EXPECT_EQ(label.View(), row.label);
    Variant read;
    parameter->get_Value(&read);
    EXPECT_EQ(std::u16string(read.bstrVal), row.label);
    ASSERT_EQ(parameter->put_Value(Variant(row.label)), S_OK);
    LONG index = -1;
    enumeration->get_Index(&index);
    EXPECT_EQ(index, row.index);
  }
}

TEST(ZoneTest, AZoneIsBuiltAsTheFieldProgramBuildsIt) {
  ComPtr<IRecordsAccess> database;
  ASSERT_EQ(CreateDatabase(nullptr, IRecordsAccess::iid, database.PutVoid()), S_OK);
  auto zone = Make<IZoneRecord>(u"TransverseMercatorZoneRecord", u"Site grid");
  auto group = Make<IZoneGroupRecord>(u"ZoneGroupRecord", u"HDW Zone Group");
  ASSERT_EQ(zone->put_ZoneGroup(group.Get()), S_OK);
  ComPtr<IParameterList> list;
  ASSERT_EQ(zone->get_Parameters(list.Put()), S_OK);
  const std::pair<const char16_t*, double> values[] = {{u"Central Latitude", 0.9}, {u"Central Longitude", 0.15},
                                                       {u"False Northing", 0}, {u"False Easting", 500000},
                                                       {u"Scale Factor", 0.9996}};
  for (const auto& [name, value] : values) {
    ComPtr<IParameter> parameter;
    ASSERT_EQ(list->get_Item(Bstr(name).Get(), parameter.Put()), S_OK);
    ASSERT_EQ(parameter->put_Value(Variant(value)), S_OK);
  }
  ASSERT_EQ(zone->put_Parameters(list.Get()), S_OK);
  ComPtr<IAzimuthSystem> orientation;
  ASSERT_EQ(zone.As(orientation), S_OK);
  orientation->put_SouthAzimuth(VARIANT_TRUE);
  orientation->put_EastingsWest(VARIANT_TRUE);
  ComPtr<IZoneText> text;
  ASSERT_EQ(zone.As(text), S_OK);
  ASSERT_EQ(text->put_Text(Bstr(u"shift.grd").Get()), S_OK);
  // The same object behind every interface.
  ComPtr<IUnknown> a, b;
  zone->QueryInterface(IUnknown::iid, a.PutVoid());
  orientation->QueryInterface(IUnknown::iid, b.PutVoid());
  EXPECT_EQ(a.Get(), b.Get());
  ComPtr<IDatabaseRecord> asRecord;
  ASSERT_EQ(text->QueryInterface(IDatabaseRecord::iid, asRecord.PutVoid()), S_OK);
  Bstr name;
  asRecord->get_Name(name.Put());
  EXPECT_EQ(name.View(), u"Site grid");

  ASSERT_EQ(database->Add(group.Get()), S_OK);
  ASSERT_EQ(database->Add(zone.Get()), S_OK);
  ComPtr<IRecordCollection> zones;
  ASSERT_EQ(group->get_Zones(zones.Put()), S_OK);
  LONG count = 0;
  zones->get_Count(&count);
  EXPECT_EQ(count, 1);
  // A copy keeps everything.
  ComPtr<IDatabaseRecord> copy;
  ASSERT_EQ(zone->Copy(copy.Put()), S_OK);
  EXPECT_TRUE(RecordOf(copy.Get())->SameValues(*RecordOf(zone.Get())));
  ComPtr<IAzimuthSystem> copied;
  ASSERT_EQ(copy.As(copied), S_OK);
  VARIANT_BOOL on = 0;
  copied->get_SouthAzimuth(&on);
  EXPECT_EQ(on, VARIANT_TRUE);
  copied->get_NorthingsSouth(&on);
  EXPECT_EQ(on, VARIANT_FALSE);
}

// The zones a group gives follow zones added, moved to another group and removed.
TEST(ZoneTest, AGroupsZonesFollowTheDatabase) {
  ComPtr<IRecordsAccess> database;
  ASSERT_EQ(CreateDatabase(nullptr, IRecordsAccess::iid, database.PutVoid()), S_OK);
  auto north = Make<IZoneGroupRecord>(u"ZoneGroupRecord", u"North");
  auto south = Make<IZoneGroupRecord>(u"ZoneGroupRecord", u"South");
  auto first = Make<IZoneRecord>(u"TransverseMercatorZoneRecord", u"First");
  auto second = Make<IZoneRecord>(u"TransverseMercatorZoneRecord", u"Second");
  ASSERT_EQ(first->put_ZoneGroup(north.Get()), S_OK);
  ASSERT_EQ(second->put_ZoneGroup(north.Get()), S_OK);
  for (IUnknown* record : {static_cast<IUnknown*>(north.Get()), static_cast<IUnknown*>(south.Get()),
                           static_cast<IUnknown*>(first.Get())})
    ASSERT_EQ(database->Add(record), S_OK);
  const auto names = [](IZoneGroupRecord* group) {
    std::vector<std::u16string> out;
    ComPtr<IRecordCollection> zones;
    EXPECT_EQ(group->get_Zones(zones.Put()), S_OK);
    LONG count = 0;
    zones->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
      ComPtr<IUnknown> zone;
      EXPECT_EQ(zones->Item(Variant(i), zone.Put()), S_OK);
      out.push_back(RecordOf(zone.Get())->Name());
    }
    return out;
  };
  EXPECT_EQ(names(north.Get()), std::vector<std::u16string>{u"First"});
  ASSERT_EQ(database->Add(second.Get()), S_OK);
  EXPECT_EQ(names(north.Get()), (std::vector<std::u16string>{u"First", u"Second"}));
  EXPECT_TRUE(names(south.Get()).empty());
  ASSERT_EQ(first->put_ZoneGroup(south.Get()), S_OK);
  EXPECT_EQ(names(north.Get()), std::vector<std::u16string>{u"Second"});
  EXPECT_EQ(names(south.Get()), std::vector<std::u16string>{u"First"});
  ComPtr<IRecordRemover> remover;
  ASSERT_EQ(database.As(remover), S_OK);
  ASSERT_EQ(remover->Remove(second.Get()), S_OK);
  EXPECT_TRUE(names(north.Get()).empty());
}

TEST(ZoneTest, DatumAndGeoidReferences) {
  auto zone = Make<IZoneRecord>(u"LambertConformalConicTwoParallelZoneRecord");
  auto datum = Make<IDatabaseRecord>(u"SevenParameterDatumRecord", u"ETRS89");
  auto geoid = Make<IDatabaseRecord>(u"GridGeoidRecord", u"GCG2016");
  ComPtr<IUnknown> got;
  EXPECT_EQ(zone->get_Datum(got.Put()), S_FALSE);  // none
  EXPECT_FALSE(got);
  EXPECT_EQ(zone->put_Datum(geoid.Get()), E_INVALIDARG);  // not a datum
  EXPECT_EQ(zone->put_Geoid(datum.Get()), E_INVALIDARG);
  ASSERT_EQ(zone->put_Datum(datum.Get()), S_OK);
  ASSERT_EQ(zone->put_Geoid(geoid.Get()), S_OK);
  ASSERT_EQ(zone->get_Geoid(got.Put()), S_OK);
  EXPECT_EQ(RecordOf(got.Get()), RecordOf(geoid.Get()));
  ASSERT_EQ(zone->put_Geoid(nullptr), S_OK);
  ASSERT_EQ(zone->get_Geoid(got.Put()), S_FALSE);
  EXPECT_FALSE(got);
  // A constant separation stands where a geoid record would.
  auto separation = Make<IConstantSeparationGeoid>(u"ConstantSeparationGeoidRecord");
  double metres = 0;
  EXPECT_EQ(separation->get_Separation(&metres), E_FAIL);  // never set
  ASSERT_EQ(separation->put_Separation(12.5), S_OK);
  ASSERT_EQ(zone->put_Geoid(separation.Get()), S_OK);
  ASSERT_EQ(zone->get_Geoid(got.Put()), S_OK);
  ComPtr<IConstantSeparationGeoid> back;
  ASSERT_EQ(got.As(back), S_OK);
  ASSERT_EQ(back->get_Separation(&metres), S_OK);
  EXPECT_EQ(metres, 12.5);
  // Other families offer no zone interfaces.
  ComPtr<IZoneRecord> notZone;
  EXPECT_EQ(datum.As(notZone), E_NOINTERFACE);
}

}  // namespace

namespace {

TEST(ZoneTest, GridSettingsAndAreaOnZonesAndSites) {
  for (const char16_t* word : {u"TransverseMercatorZoneRecord", u"ZoneBasedSiteRecord", u"DirectCalibratedSiteRecord"}) {
    auto record = Make<IDatabaseRecord>(word);
    ComPtr<IAzimuthSystem> grid;
    ComPtr<IAreaOfValidity> area;
    ASSERT_EQ(record.As(grid), S_OK);
    ASSERT_EQ(record.As(area), S_OK);
    // Codes read 0 and bounds null until set; then each keeps its own value.
    using GetCode = HRESULT (IAzimuthSystem::*)(LONG*);
    using PutCode = HRESULT (IAzimuthSystem::*)(LONG);
    const std::tuple<GetCode, PutCode, LONG> codes[] = {
        {&IAzimuthSystem::get_HorizontalUnits, &IAzimuthSystem::put_HorizontalUnits, 3},
        {&IAzimuthSystem::get_VerticalUnits, &IAzimuthSystem::put_VerticalUnits, 4},
        {&IAzimuthSystem::get_OrientationCode, &IAzimuthSystem::put_OrientationCode, 5},
        {&IAzimuthSystem::get_DirectionCode, &IAzimuthSystem::put_DirectionCode, 6}};
    for (const auto& [get, put, value] : codes) {
      LONG code = -1;
      ((*grid.Get()).*get)(&code);
      EXPECT_EQ(code, 0);
      ASSERT_EQ(((*grid.Get()).*put)(value), S_OK);
    }
    for (const auto& [get, put, value] : codes) {
      LONG code = -1;
      ((*grid.Get()).*get)(&code);
      EXPECT_EQ(code, value);
    }
    using GetBound = HRESULT (IAreaOfValidity::*)(double*);
    using PutBound = HRESULT (IAreaOfValidity::*)(double);
    const std::tuple<GetBound, PutBound, double> bounds[] = {
        {&IAreaOfValidity::get_SouthLatitude, &IAreaOfValidity::put_SouthLatitude, 0.8},
        {&IAreaOfValidity::get_WestLongitude, &IAreaOfValidity::put_WestLongitude, 0.1},
        {&IAreaOfValidity::get_NorthLatitude, &IAreaOfValidity::put_NorthLatitude, 0.9},
        {&IAreaOfValidity::get_EastLongitude, &IAreaOfValidity::put_EastLongitude, 0.2}};
    for (const auto& [get, put, value] : bounds) {
      double bound = 0;
      ((*area.Get()).*get)(&bound);
      EXPECT_EQ(bound, 1e308);
      ASSERT_EQ(((*area.Get()).*put)(value), S_OK);
    }
    for (const auto& [get, put, value] : bounds) {
      double bound = 0;
      ((*area.Get()).*get)(&bound);
      EXPECT_EQ(bound, value);
    }
    VARIANT_BOOL has = VARIANT_TRUE;
    area->get_HasArea(&has);
    EXPECT_EQ(has, VARIANT_FALSE);
    area->put_HasArea(VARIANT_TRUE);
    area->get_HasArea(&has);
    EXPECT_EQ(has, VARIANT_TRUE);
  }
  ComPtr<IAreaOfValidity> none;
  EXPECT_EQ(Make<IDatabaseRecord>(u"ZoneGroupRecord").As(none), E_NOINTERFACE);
}

}  // namespace
