#include <gtest/gtest.h>

#include <string>

#include "outside/csdb/Record.h"

namespace {

using namespace marvek::csdb;
using marvek::com::ComPtr;

template <class I>
ComPtr<I> Make(std::u16string_view word) {
  ComPtr<I> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, I::iid, record.PutVoid()), S_OK);
  return record;
}

TEST(SiteTest, AdjustmentsAndGroundSetUpKeepTheirValues) {
  auto site = Make<IGroundSetup>(u"ZoneBasedSiteRecord");
  ASSERT_TRUE(site);
  using Get = HRESULT (IGroundSetup::*)(double*);
  using Put = HRESULT (IGroundSetup::*)(double);
  struct Number {
    const char* what;
    Get get;
    Put put;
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
    double read = -1;
    ASSERT_EQ((site.Get()->*n.get)(&read), S_OK) << n.what;
    EXPECT_EQ(read, n.initial) << n.what;
    ASSERT_EQ((site.Get()->*n.put)(n.value), S_OK) << n.what;
  }
  for (const Number& n : numbers) {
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
    VARIANT_BOOL on = VARIANT_TRUE;
    (site.Get()->*f.get)(&on);
    EXPECT_EQ(on, VARIANT_FALSE) << f.what;
    (site.Get()->*f.put)(VARIANT_TRUE);
    (site.Get()->*f.get)(&on);
    EXPECT_EQ(on, VARIANT_TRUE) << f.what;
  }
}

TEST(SiteTest, ASiteRefersToItsZoneDatumAndGeoid) {
  auto site = Make<IZoneBasedSiteRecord>(u"ZoneBasedSiteRecord");
  auto zone = Make<IDatabaseRecord>(u"TransverseMercatorZoneRecord");
  auto geoid = Make<IDatabaseRecord>(u"GridGeoidRecord");
  EXPECT_EQ(site->put_Zone(geoid.Get()), E_INVALIDARG);
  ASSERT_EQ(site->put_Zone(zone.Get()), S_OK);
  ASSERT_EQ(site->put_Geoid(geoid.Get()), S_OK);
  ComPtr<IUnknown> got;
  ASSERT_EQ(site->get_Zone(got.Put()), S_OK);
  EXPECT_EQ(RecordOf(got.Get()), RecordOf(zone.Get()));
  ASSERT_EQ(site->get_Datum(got.Put()), S_OK);
  EXPECT_FALSE(got);
  // One object behind the site's interfaces; the other site kind has none of them.
  ComPtr<IGroundSetup> ground;
  ASSERT_EQ(site.As(ground), S_OK);
  ComPtr<IUnknown> a, b;
  site->QueryInterface(IUnknown::iid, a.PutVoid());
  ground->QueryInterface(IUnknown::iid, b.PutVoid());
  EXPECT_EQ(a.Get(), b.Get());
  auto direct = Make<IDatabaseRecord>(u"DirectCalibratedSiteRecord");
  ComPtr<IZoneBasedSiteRecord> none;
  EXPECT_EQ(direct.As(none), E_NOINTERFACE);
}

}  // namespace
