/*
 * Checks when two records count as equal through IRecordComparison. A zone is copied, one thing is
 * changed in the copy, and both are compared in both directions; names, values, group and datum
 * decide, while description and hidden state do not. Further pairs cover different kinds, system
 * against user records, the tolerance for seven-parameter datums, and a value that is not a
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "outside/csdb/Record.h"
#include "outside/csdb/tests/RecordTestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;

using marvek::csdb::test::Make;

// Asks a for its comparison interface and compares it with b. The result starts as 7, which is
// neither VARIANT_TRUE nor VARIANT_FALSE, though a result left at 7 would read as unequal here.
bool Equal(IDatabaseRecord* a, IDatabaseRecord* b) {
  ComPtr<IRecordComparison> comparison;
  EXPECT_EQ(a->QueryInterface(IRecordComparison::iid, comparison.PutVoid()), S_OK);
  VARIANT_BOOL equal = 7;
  EXPECT_EQ(comparison->IsEqual(b, &equal), S_OK);
  return equal == VARIANT_TRUE;
}

TEST(ComparisonTest, WhatMakesTwoRecordsTheSame) {
  auto group = Make(u"ZoneGroupRecord", u"UTM");
  auto datum = Make(u"SevenParameterDatumRecord", u"ETRS89");
  // A zone and a change to its copy, and whether the change keeps them equal.
  struct Case {
    const char* what;
    std::function<void(Record&)> change;
    bool equal;
  } cases[] = {
      {"a plain copy", [](Record&) {}, true},
      {"another description", [](Record& r) { r.SetCommon(u"SUG_9", r.Hidden(), r.IsSystem(), r.SystemNumber()); }, true},
      {"hidden", [](Record& r) { r.SetCommon(r.Description(), true, r.IsSystem(), r.SystemNumber()); }, true},
      {"another name", [](Record& r) { r.SetNames(u"Zone 33", r.ExportName()); }, false},
      {"another export name", [](Record& r) { r.SetNames(r.Name(), u"Zone 33"); }, false},
      {"scale factor off in the last digit", [](Record& r) { r.Values()[u"Scale Factor"] = Variant(std::nextafter(0.9996, 1.0)); }, false},
      {"a value more", [](Record& r) { r.Values()[u"Azimuth"] = Variant(0.0); }, false},
      {"no datum", [](Record& r) { r.SetReference(u"Datum", nullptr); }, false},
      {"a datum of the same export name",
       [](Record& r) { r.SetReference(u"Datum", Make(u"SevenParameterDatumRecord", u"ETRS89").Get()); }, true},
      {"another group", [](Record& r) { r.SetZoneGroup(Make(u"ZoneGroupRecord", u"Gauss").Get()); }, false},
  };
  // Each case starts from a fresh zone and copy, so one change cannot leak into the next.
  for (const Case& c : cases) {
    auto zone = Make(u"TransverseMercatorZoneRecord", u"Zone 32");
    RecordOf(zone.Get())->Values()[u"Scale Factor"] = Variant(0.9996);
    RecordOf(zone.Get())->SetZoneGroup(group.Get());
    RecordOf(zone.Get())->SetReference(u"Datum", datum.Get());
    ComPtr<IDatabaseRecord> copy;
    ASSERT_EQ(zone->Copy(copy.Put()), S_OK);
    c.change(*RecordOf(copy.Get()));
    EXPECT_EQ(Equal(zone.Get(), copy.Get()), c.equal) << c.what;
    // Compared the other way round as well: an extra value such as "Azimuth" would go unnoticed by
    // a comparison that only walked through the values of the record lacking it.
    EXPECT_EQ(Equal(copy.Get(), zone.Get()), c.equal) << c.what;
  }
  // Records of other kinds, a system record against a user record, and something not a record.
  EXPECT_FALSE(Equal(Make(u"MercatorZoneRecord", u"Z").Get(), Make(u"CassiniZoneRecord", u"Z").Get()));
  auto system = Make(u"EllipsoidRecord", u"GRS 1980");
  RecordOf(system.Get())->SetCommon(u"", false, true, 7);
  auto user = Make(u"EllipsoidRecord", u"GRS 1980");
  EXPECT_TRUE(Equal(system.Get(), user.Get()));  // no reference involved: names and values decide
  // The two notions differ: IsEqual accepts the pair by its content, while IsSameRecord still
  // tells the system record from the user's.
  EXPECT_FALSE(IsSameRecord(RecordOf(system.Get()), RecordOf(user.Get())));
  ComPtr<IRecordComparison> comparison;
  system.As(comparison);
  VARIANT_BOOL equal = 0;
  EXPECT_EQ(comparison->IsEqual(nullptr, &equal), E_INVALIDARG);
  // Seven datum parameters agree within 1e-10, and only those.
  const std::tuple<const char16_t*, const char16_t*, double, bool> tolerated[] = {
      {u"SevenParameterDatumRecord", u"Rotation X", 5e-11, true},
      {u"SevenParameterDatumRecord", u"Scale", 2e-10, false},
      {u"MolodenskyDatumRecord", u"Translation X", 5e-11, false}};
  // A rotation of 1.0 against 1.0 + 5e-11 is inside the 1e-10 tolerance and a scale off by 2e-10
  // is outside. The Molodensky datum is compared exactly, so there even 5e-11 makes a difference.
  for (const auto& [word, value, change, equal] : tolerated) {
    auto a = Make(word, u"D");
    RecordOf(a.Get())->Values()[value] = Variant(1.0);
    auto b = Make(word, u"D");
    RecordOf(b.Get())->Values()[value] = Variant(1.0 + change);
    EXPECT_EQ(Equal(a.Get(), b.Get()), equal) << change;
  }
  auto nan = Make(u"EllipsoidRecord", u"N");
  RecordOf(nan.Get())->Values()[u"Semi-Major Axis"] = Variant(std::nan(""));
  // Both arguments are the same object, so a shortcut that compared pointers first would make this
  // fail.
  EXPECT_FALSE(Equal(nan.Get(), nan.Get()));  // a value that is not a number equals nothing
}

}  // namespace
