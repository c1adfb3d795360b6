/*
 * Checks site records through their COM interfaces: numbers and flags must be read back as
 * written, references must take records of a fitting kind only, and calibration points must keep
 * their order and stay separate between copies. Each test creates its records from a kind word,
 * reaches further interfaces of the same object with As, and uses RecordOf to compare the records
 * behind two interface pointers. Properties are checked from tables of getter and setter pointers,
 * so a new property needs just a new row. A getter's starting value is read before its own setter
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "outside/csdb/CalibrationPoints.h"

#include "outside/csdb/Record.h"

namespace {

using namespace marvek::csdb;
using marvek::com::ComPtr;

// The pointer comes back already typed, because the interface's own iid is asked for at creation.
// The word has to name a known kind, since the lookup result is dereferenced at once. EXPECT is
// used because ASSERT cannot stand in a function that returns a value; a failed creation is
// therefore reported while the test runs on.
template <class I>
ComPtr<I> Make(std::u16string_view word) {
  ComPtr<I> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, I::iid, record.PutVoid()), S_OK);
  return record;
}

// Works in two passes: the first reads each starting value and writes a new one, the second reads
// them all again once every write is done. The values in the table all differ, so two properties
// sharing one store show up. If slope east were stored in slope north, the second pass would read
// -3e-6 where 2e-6 is expected.
TEST(SiteTest, AdjustmentsAndGroundSetUpKeepTheirValues) {
  auto site = Make<IGroundSetup>(u"ZoneBasedSiteRecord");
  ASSERT_TRUE(site);
  using Get = HRESULT (IGroundSetup::*)(double*);
  using Put = HRESULT (IGroundSetup::*)(double);
  struct Number {
    const char* what;
    Get get;
    Put put;
    // The two scales start at 1, which changes nothing when multiplied; the other numbers start at
    // 0.
    double initial;
    double value;
  } numbers[] = {
      {"horizontal origin north", &IGroundSetup::get_HorizontalOriginNorth, &IGroundSetup::put_HorizontalOriginNorth, 0, 5432109.876},
      {"horizontal origin east", &IGroundSetup::get_HorizontalOriginEast, &IGroundSetup::put_HorizontalOriginEast, 0, 345678.901},
      {"translation north", &IGroundSetup::get_TranslationNorth, &IGroundSetup::put_TranslationNorth, 0, -12.5},
      {"translation east", &IGroundSetup::get_TranslationEast, &IGroundSetup::put_TranslationEast, 0, 7.25},
      {"rotation", &IGroundSetup::get_Rotation, &IGroundSetup::put_Rotation, 0, 1.2e-5},
      {"scale", &IGroundSetup::get_Scale, &IGroundSetup::put_Scale, 1, 1.0000123},
      {"vertical origin north", &IGroundSetup::get_VerticalOriginNorth, &IGroundSetup::put_VerticalOriginNorth, 0, 5432000},
      {"vertical origin east", &IGroundSetup::get_VerticalOriginEast, &IGroundSetup::put_VerticalOriginEast, 0, 345000},
      {"vertical constant", &IGroundSetup::get_VerticalConstant, &IGroundSetup::put_VerticalConstant, 0, -0.034},
      {"slope north", &IGroundSetup::get_SlopeNorth, &IGroundSetup::put_SlopeNorth, 0, 2e-6},
      {"slope east", &IGroundSetup::get_SlopeEast, &IGroundSetup::put_SlopeEast, 0, -3e-6},
      {"ground scale", &IGroundSetup::get_GroundScale, &IGroundSetup::put_GroundScale, 1, 1.000045},
      {"ground latitude", &IGroundSetup::get_GroundLatitude, &IGroundSetup::put_GroundLatitude, 0, 0.912},
      {"ground longitude", &IGroundSetup::get_GroundLongitude, &IGroundSetup::put_GroundLongitude, 0, 0.183},
      {"ground height", &IGroundSetup::get_GroundHeight, &IGroundSetup::put_GroundHeight, 0, 412.5},
      {"ground north offset", &IGroundSetup::get_GroundNorthOffset, &IGroundSetup::put_GroundNorthOffset, 0, 100},
      {"ground east offset", &IGroundSetup::get_GroundEastOffset, &IGroundSetup::put_GroundEastOffset, 0, -100},
  };
  for (const Number& n : numbers) {
    // No row starts at -1, so a getter that answers S_OK without writing its result is caught.
    double read = -1;
    ASSERT_EQ((site.Get()->*n.get)(&read), S_OK) << n.what;
    // Exact comparison of doubles is right here, as a value is stored and handed back without
    // arithmetic.
    EXPECT_EQ(read, n.initial) << n.what;
    ASSERT_EQ((site.Get()->*n.put)(n.value), S_OK) << n.what;
  }
  for (const Number& n : numbers) {
    // The result code is not looked at in this pass; a getter that fails to write leaves -1, which
    // no row expects.
    double read = -1;
    (site.Get()->*n.get)(&read);
    EXPECT_EQ(read, n.value) << n.what;
  }
  using GetFlag = HRESULT (IGroundSetup::*)(VARIANT_BOOL*);
  using PutFlag = HRESULT (IGroundSetup::*)(VARIANT_BOOL);
  struct Flag {
    const char* what;
    GetFlag get;
    PutFlag put;
  } flags[] = {
      {"vertical in force", &IGroundSetup::get_VerticalInForce, &IGroundSetup::put_VerticalInForce},
      {"horizontal in force", &IGroundSetup::get_HorizontalInForce, &IGroundSetup::put_HorizontalInForce},
      {"geoid follows zone", &IGroundSetup::get_GeoidFollowsZone, &IGroundSetup::put_GeoidFollowsZone},
      {"ground", &IGroundSetup::get_GroundFlag, &IGroundSetup::put_GroundFlag},
      {"ground origin set", &IGroundSetup::get_GroundOriginSet, &IGroundSetup::put_GroundOriginSet},
  };
  for (const Flag& f : flags) {
    // Starts as true so that a getter which writes nothing fails the next check. The flags are
    // read after all numbers were put, so this also shows that entering an adjustment does not
    // bring it into force.
    VARIANT_BOOL on = VARIANT_TRUE;
    (site.Get()->*f.get)(&on);
    EXPECT_EQ(on, VARIANT_FALSE) << f.what;
    (site.Get()->*f.put)(VARIANT_TRUE);
    (site.Get()->*f.get)(&on);
    // VARIANT_TRUE is -1, not 1, so a getter that returned a plain C++ true would fail here.
    EXPECT_EQ(on, VARIANT_TRUE) << f.what;
  }
}

TEST(SiteTest, ASiteRefersToItsZoneDatumAndGeoid) {
  auto site = Make<IZoneBasedSiteRecord>(u"ZoneBasedSiteRecord");
  auto zone = Make<IDatabaseRecord>(u"TransverseMercatorZoneRecord");
  auto geoid = Make<IDatabaseRecord>(u"GridGeoidRecord");
  // A geoid is a valid record but of the wrong family for this role, so the setter has to look at
  // the kind and not just at the interface.
  EXPECT_EQ(site->put_Zone(geoid.Get()), E_INVALIDARG);
  ASSERT_EQ(site->put_Zone(zone.Get()), S_OK);
  ASSERT_EQ(site->put_Geoid(geoid.Get()), S_OK);
  ComPtr<IUnknown> got;
  ASSERT_EQ(site->get_Zone(got.Put()), S_OK);
  // The getter returns an IUnknown, whose address may differ from that of the IDatabaseRecord
  // passed in, so the records behind both are compared.
  EXPECT_EQ(RecordOf(got.Get()), RecordOf(zone.Get()));
  // S_FALSE counts as success for SUCCEEDED, so a caller has to look at the code itself or at the
  // pointer, which is null here.
  ASSERT_EQ(site->get_Datum(got.Put()), S_FALSE);  // none
  EXPECT_FALSE(got);
  // One object behind the site's interfaces; the other site kind has none of them.
  ComPtr<IGroundSetup> ground;
  ASSERT_EQ(site.As(ground), S_OK);
  ComPtr<IUnknown> a, b;
  site->QueryInterface(IUnknown::iid, a.PutVoid());
  ground->QueryInterface(IUnknown::iid, b.PutVoid());
  // COM identity rests on this rule: asking any interface of an object for IUnknown gives the same
  // pointer.
  EXPECT_EQ(a.Get(), b.Get());
  auto direct = Make<IDatabaseRecord>(u"DirectCalibratedSiteRecord");
  ComPtr<IZoneBasedSiteRecord> none;
  EXPECT_EQ(direct.As(none), E_NOINTERFACE);
}

}  // namespace

namespace {

TEST(SiteTest, LlhAdjustmentAndDirectTransformationKeepTheirValues) {
  auto site = Make<IZoneBasedSiteRecord>(u"ZoneBasedSiteRecord");
  using Get = HRESULT (IZoneBasedSiteRecord::*)(double*);
  using Put = HRESULT (IZoneBasedSiteRecord::*)(double);
  const std::tuple<Get, Put, double, double> llh[] = {
      {&IZoneBasedSiteRecord::get_LlhTranslationX, &IZoneBasedSiteRecord::put_LlhTranslationX, 0, 1.5},
      {&IZoneBasedSiteRecord::get_LlhTranslationY, &IZoneBasedSiteRecord::put_LlhTranslationY, 0, -2.5},
      {&IZoneBasedSiteRecord::get_LlhTranslationZ, &IZoneBasedSiteRecord::put_LlhTranslationZ, 0, 3.25},
      {&IZoneBasedSiteRecord::get_LlhRotationX, &IZoneBasedSiteRecord::put_LlhRotationX, 0, 1e-6},
      {&IZoneBasedSiteRecord::get_LlhRotationY, &IZoneBasedSiteRecord::put_LlhRotationY, 0, -2e-6},
      {&IZoneBasedSiteRecord::get_LlhRotationZ, &IZoneBasedSiteRecord::put_LlhRotationZ, 0, 3e-6},
      {&IZoneBasedSiteRecord::get_LlhScale, &IZoneBasedSiteRecord::put_LlhScale, 1, 1.000002}};
  for (const auto& [get, put, initial, value] : llh) {
    // Unlike the ground set-up test, a single pass writes and reads back each row at once. A
    // setter that hit a later row's property would still show, as that row's starting value would
    // be wrong.
    double read = -1;
    ((*site.Get()).*get)(&read);
    EXPECT_EQ(read, initial);
    ASSERT_EQ(((*site.Get()).*put)(value), S_OK);
    ((*site.Get()).*get)(&read);
    EXPECT_EQ(read, value);
  }
  // Read after the seven parameters were written, so putting values must leave the adjustment
  // switched off until the flag itself is put.
  VARIANT_BOOL on = VARIANT_TRUE;
  site->get_LlhInForce(&on);
  EXPECT_EQ(on, VARIANT_FALSE);
  site->put_LlhInForce(VARIANT_TRUE);
  site->get_LlhInForce(&on);
  EXPECT_EQ(on, VARIANT_TRUE);

  auto direct = Make<IDirectCalibratedSiteRecord>(u"DirectCalibratedSiteRecord");
  using DGet = HRESULT (IDirectCalibratedSiteRecord::*)(double*);
  using DPut = HRESULT (IDirectCalibratedSiteRecord::*)(double);
  // Ten rows in spite of the name: the three origin coordinates come before the seven parameters.
  const std::tuple<DGet, DPut, double, double> seven[] = {
      {&IDirectCalibratedSiteRecord::get_OriginX, &IDirectCalibratedSiteRecord::put_OriginX, 0, 4e6},
      {&IDirectCalibratedSiteRecord::get_OriginY, &IDirectCalibratedSiteRecord::put_OriginY, 0, 6e5},
      {&IDirectCalibratedSiteRecord::get_OriginZ, &IDirectCalibratedSiteRecord::put_OriginZ, 0, 4.9e6},
      {&IDirectCalibratedSiteRecord::get_TranslationX, &IDirectCalibratedSiteRecord::put_TranslationX, 0, 10},
      {&IDirectCalibratedSiteRecord::get_TranslationY, &IDirectCalibratedSiteRecord::put_TranslationY, 0, 20},
      {&IDirectCalibratedSiteRecord::get_TranslationZ, &IDirectCalibratedSiteRecord::put_TranslationZ, 0, 30},
      {&IDirectCalibratedSiteRecord::get_RotationX, &IDirectCalibratedSiteRecord::put_RotationX, 0, 1e-5},
      {&IDirectCalibratedSiteRecord::get_RotationY, &IDirectCalibratedSiteRecord::put_RotationY, 0, 2e-5},
      {&IDirectCalibratedSiteRecord::get_RotationZ, &IDirectCalibratedSiteRecord::put_RotationZ, 0, 3e-5},
      {&IDirectCalibratedSiteRecord::get_Scale, &IDirectCalibratedSiteRecord::put_Scale, 1, 0.99999}};
  for (const auto& [get, put, initial, value] : seven) {
    double read = -1;
    ((*direct.Get()).*get)(&read);
    EXPECT_EQ(read, initial);
    ASSERT_EQ(((*direct.Get()).*put)(value), S_OK);
    ((*direct.Get()).*get)(&read);
    EXPECT_EQ(read, value);
  }
  auto geoid = Make<IDatabaseRecord>(u"GridGeoidRecord");
  ComPtr<IUnknown> got;
  // A new direct site has no geoid, which is reported as S_FALSE and not as an error.
  EXPECT_EQ(direct->get_Geoid(got.Put()), S_FALSE);
  EXPECT_EQ(direct->put_Geoid(site.Get()), E_INVALIDARG);  // not a geoid
  ASSERT_EQ(direct->put_Geoid(geoid.Get()), S_OK);
  ASSERT_EQ(direct->get_Geoid(got.Put()), S_OK);
  EXPECT_EQ(RecordOf(got.Get()), RecordOf(geoid.Get()));
  // Both site kinds answer the site interface.
  ComPtr<ISiteRecord> a, b;
  EXPECT_EQ(site.As(a), S_OK);
  EXPECT_EQ(direct.As(b), S_OK);
}

// Gives predictable values that differ for each n, so that order and mix-ups can be checked.
// Pair(2) has the names P2 and G2, the first triple 1002, 2002, 32, the second 0.800002, 0.200002,
// 52, a false flag and code 20. The names are built from one digit, so n has to stay between 0 and
// 9.
PointPairValues Pair(int n) {
  return {u"P" + std::u16string(1, static_cast<char16_t>(u'0' + n)), u"G" + std::u16string(1, static_cast<char16_t>(u'0' + n)),
          {1000.0 + n, 2000.0 + n, 30.0 + n}, {0.8 + n * 1e-6, 0.2 + n * 1e-6, 50.0 + n}, n % 2 == 1, n * 10};
}

TEST(SiteTest, CalibrationPointsAreKeptInOrderAndCopied) {
  auto site = Make<IDatabaseRecord>(u"ZoneBasedSiteRecord");
  ComPtr<ICalibrationPoints> points;
  ASSERT_EQ(site.As(points), S_OK);
  // A pair made and filled as a caller does, through its creation interface.
  ComPtr<ICalibrationPointPair> pair;
  ASSERT_EQ(CreatePointPair(nullptr, ICalibrationPointPair::iid, pair.PutVoid()), S_OK);
  ComPtr<IPointPairCreation> creation;
  ASSERT_EQ(pair.As(creation), S_OK);
  const PointPairValues first = Pair(1);
  pair->put_FirstName(marvek::com::Bstr(first.firstName).Get());
  pair->put_SecondName(marvek::com::Bstr(first.secondName).Get());
  creation->SetCoordinates(first.a[0], first.a[1], first.a[2], first.b[0], first.b[1], first.b[2]);
  // The flag and the code 10 repeat what Pair(1) holds, so that the loop below can compare this
  // point with Pair(1) as well.
  pair->put_Flag(VARIANT_TRUE);
  ASSERT_EQ(pair->put_Code(10), S_OK);
  // The refused code must leave the 10 in place, which the comparison of the first item shows
  // later.
  EXPECT_EQ(pair->put_Code(256), E_INVALIDARG);
  ASSERT_EQ(points->Add(pair.Get()), S_OK);
  for (int n = 2; n <= 3; ++n) {
    ComPtr<ICalibrationPointPair> more;
    ASSERT_EQ(MakePointPair(Pair(n), more), S_OK);
    ASSERT_EQ(points->Add(more.Get()), S_OK);
  }
  LONG count = 0;
  points->get_Count(&count);
  ASSERT_EQ(count, 3);
  for (LONG i = 1; i <= 3; ++i) {
    ComPtr<ICalibrationPointPair> item;
    // Positions count from 1, so item i has to equal Pair(i) if the order of adding was kept.
    ASSERT_EQ(points->get_Item(i, item.Put()), S_OK);
    PointPairValues values;
    ASSERT_TRUE(PointPairValuesOf(item.Get(), values));
    EXPECT_EQ(values, Pair(static_cast<int>(i)));
    double a1, a2, a3, b1, b2, b3;
    ASSERT_EQ(item->GetCoordinates(&a1, &a2, &a3, &b1, &b2, &b3), S_OK);
    EXPECT_EQ(b3, Pair(static_cast<int>(i)).b[2]);
  }
  ComPtr<ICalibrationPointPair> none;
  EXPECT_EQ(points->get_Item(0, none.Put()), E_INVALIDARG);
  EXPECT_EQ(points->get_Item(4, none.Put()), E_INVALIDARG);

  // A copy of the site has its own points; another site takes them over as copies.
  ComPtr<IDatabaseRecord> copy;
  ASSERT_EQ(site->Copy(copy.Put()), S_OK);
  EXPECT_TRUE(RecordOf(copy.Get())->SameValues(*RecordOf(site.Get())));
  auto direct = Make<IDatabaseRecord>(u"DirectCalibratedSiteRecord");
  ComPtr<ICalibrationPoints> directPoints;
  ASSERT_EQ(direct.As(directPoints), S_OK);
  ASSERT_EQ(directPoints->TakeOver(site.Get()), S_OK);
  EXPECT_EQ(directPoints->TakeOver(Make<IDatabaseRecord>(u"GridGeoidRecord").Get()), E_INVALIDARG);
  // Counted after the refused take-over, so this also shows that a refusal leaves the points taken
  // before in place.
  directPoints->get_Count(&count);
  EXPECT_EQ(count, 3);
  ComPtr<ICalibrationPointPair> item;
  ASSERT_EQ(points->get_Item(2, item.Put()), S_OK);
  // The collection hands out the stored pair itself, so this change reaches the site, and the next
  // check shows that SameValues takes the points into account.
  item->put_Code(99);  // changes the site's own point only
  EXPECT_FALSE(RecordOf(copy.Get())->SameValues(*RecordOf(site.Get())));
  ComPtr<ICalibrationPointPair> taken;
  directPoints->get_Item(2, taken.Put());
  LONG code = 0;
  taken->get_Code(&code);
  // Still the code of Pair(2), though the pair it was taken from now has 99.
  EXPECT_EQ(code, 20);
  ASSERT_EQ(points->RemoveAll(), S_OK);
  points->get_Count(&count);
  EXPECT_EQ(count, 0);
  ComPtr<ICalibrationPoints> notSite;
  EXPECT_EQ(Make<IDatabaseRecord>(u"TransverseMercatorZoneRecord").As(notSite), E_NOINTERFACE);
}

TEST(SiteTest, TheSameRecordTestGoesByObjectOrKey) {
  auto datum = Make<IDatabaseRecord>(u"MolodenskyDatumRecord");
  RecordOf(datum.Get())->SetNames(u"ED50", u"ED50");
  ComPtr<IDatabaseRecord> copy;
  ASSERT_EQ(datum->Copy(copy.Put()), S_OK);
  auto other = Make<IDatabaseRecord>(u"MolodenskyDatumRecord");
  RecordOf(other.Get())->SetNames(u"ED79", u"ED79");
  auto unnamed = Make<IDatabaseRecord>(u"MolodenskyDatumRecord");
  ComPtr<ISameRecord> same;
  ASSERT_EQ(datum.As(same), S_OK);
  // These are plain pointers without a reference count of their own; the ComPtr variables above
  // keep the objects alive.
  const std::pair<IUnknown*, VARIANT_BOOL> cases[] = {
      {datum.Get(), VARIANT_TRUE}, {copy.Get(), VARIANT_TRUE}, {other.Get(), VARIANT_FALSE}, {unnamed.Get(), VARIANT_FALSE}};
  for (const auto& [object, expected] : cases) {
    VARIANT_BOOL answer = VARIANT_FALSE;
    // The call succeeds for a different record too: the verdict is in the answer, not in the
    // result code.
    ASSERT_EQ(same->IsSameRecord(object, &answer), S_OK);
    EXPECT_EQ(answer, expected);
  }
}

}  // namespace
