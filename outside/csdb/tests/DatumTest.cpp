/*
 * Exercises the datum, ellipsoid and geoid records through their COM interfaces, from creation by
 * class word to the values their getters return. Make creates each record directly, without a
 * database; just the WGS 84 test puts one into a database, to see that a save and a load leave it
 * unchanged. Ellipsoids are defined in every accepted form and compared with figures worked out in
 * the test. The seven-parameter inverse is judged by its effect: Apply moves a point forward and
 * then back, so the test does not depend on how the inverse was found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;

// Returns the record already as interface I. The word must be one that FindKindByWord knows, since
// its result is dereferenced at once. EXPECT is used because gtest's ASSERT macros cannot return
// from a function that has a value, so callers test the pointer where a null matters.
template <class I>
ComPtr<I> Make(std::u16string_view word) {
  ComPtr<I> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, I::iid, record.PutVoid()), S_OK);
  return record;
}

TEST(DatumTest, Wgs84ComesWithItsOwnEllipsoid) {
  auto datum = Make<IWgs84DatumRecord>(u"WGS84DatumRecord");
  ASSERT_TRUE(datum);
  Bstr name;
  datum->get_Name(name.Put());
  EXPECT_EQ(name.View(), u"WGS 1984");
  VARIANT_BOOL system = 0;
  datum->get_System(&system);
  EXPECT_EQ(system, VARIANT_TRUE);
  // Takes the base datum interface so that the same check serves the new record, the record after
  // a put, and the one loaded from file. A failing ASSERT leaves just the lambda, and the test
  // goes on after it.
  auto check = [](IDatumRecord* d) {
    ComPtr<IUnknown> object;
    ASSERT_EQ(d->get_Ellipsoid(object.Put()), S_OK);
    ComPtr<IEllipsoidRecord> ellipsoid;
    ASSERT_EQ(object.As(ellipsoid), S_OK);
    Bstr ellipsoidName;
    ellipsoid->get_Name(ellipsoidName.Put());
    EXPECT_EQ(ellipsoidName.View(), u"World Geodetic System 1984");
    double a = 0, b = 0;
    ellipsoid->get_SemiMajorAxis(&a);
    ellipsoid->get_SemiMinorAxis(&b);
    EXPECT_EQ(a, 6378137.0);
    // Going through 1 / 298.257223563 would give about 6356752.314245, some 0.05 mm longer, and
    // this exact comparison would fail.
    EXPECT_EQ(b, 6356752.3142);  // exactly, not through the flattening
  };
  check(datum.Get());
  // An ellipsoid put on it is ignored.
  auto other = Make<IEllipsoidRecord>(u"EllipsoidRecord");
  // Form 3 takes the inverse flattening. The major axis differs from 6378137.0 by about 740 m, so
  // check would notice if this ellipsoid had replaced the datum's own. The put still answers S_OK.
  other->Define(6377397.155, 3, 299.1528128);
  EXPECT_EQ(datum->put_Ellipsoid(other.Get()), S_OK);
  check(datum.Get());
  ComPtr<IMolodenskyDatumRecord> none;
  EXPECT_EQ(datum.As(none), E_NOINTERFACE);
  // Saved and loaded again: still the system record on its exact ellipsoid.
  ComPtr<IWorkAreaDatabase> database;
  ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, database.PutVoid()), S_OK);
  ComPtr<IRecordsAccess> access;
  database.As(access);
  ASSERT_EQ(access->Add(datum.Get()), S_OK);
  const auto file = marvek::testing::MakeTempSubdir("wgs") / "current.csd";
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(database.Get()), file), S_OK);
  ComPtr<IWorkAreaDatabase> loaded;
  ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, loaded.PutVoid()), S_OK);
  ASSERT_EQ(LoadDatabaseFile(file, *DatabaseOf(loaded.Get())), S_OK);
  ComPtr<IDatumRecord> back;
  ASSERT_EQ(DatabaseOf(loaded.Get())->Records().at(0).As(back), S_OK);
  back->get_System(&system);
  EXPECT_EQ(system, VARIANT_TRUE);
  check(back.Get());
}

TEST(DatumTest, EllipsoidsByEveryForm) {
  const double a = 6378137.0, f = 1 / 298.257223563;
  const double e2 = f * (2 - f);
  // The same WGS 84 shape is given in forms 1 to 7, then come values that must be refused. An
  // inverse flattening of 0.5 means f = 2 and a negative minor axis, a minor axis of a + 1 is
  // longer than the major one, and a squared eccentricity of 1 leaves no minor axis. Forms 0 and 8
  // lie just outside the range.
  struct Case {
    LONG form;
    double second;
    HRESULT expected;
  } cases[] = {
      {1, 298.257223563, S_OK}, {3, 298.257223563, S_OK}, {2, a * (1 - f), S_OK},
      {4, f, S_OK},             {5, e2, S_OK},            {6, std::sqrt(e2), S_OK},
      {7, e2 / (1 - e2), S_OK}, {3, 0.5, E_INVALIDARG},   {2, a + 1, E_INVALIDARG},
      {5, 1.0, E_INVALIDARG},   {8, 1.0, E_INVALIDARG},   {0, 298.0, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    auto ellipsoid = Make<IEllipsoidRecord>(u"EllipsoidRecord");
    EXPECT_EQ(ellipsoid->Define(a, c.form, c.second), c.expected) << c.form;
    if (c.expected != S_OK) {
      double value = 0;
      EXPECT_EQ(ellipsoid->get_SemiMajorAxis(&value), E_FAIL);  // never defined
      continue;
    }
    // Every kind's value from slots 20 to 26; the defining one exactly as given.
    using Getter = HRESULT (IEllipsoidRecord::*)(double*);
    const std::pair<Getter, double> values[] = {
        {&IEllipsoidRecord::get_InverseFlatteningValue, 298.257223563}, {&IEllipsoidRecord::get_SemiMinorAxis, a * (1 - f)},
        {&IEllipsoidRecord::get_InverseFlattening, 298.257223563},      {&IEllipsoidRecord::get_Flattening, f},
        {&IEllipsoidRecord::get_EccentricitySquared, e2},                {&IEllipsoidRecord::get_Eccentricity, std::sqrt(e2)},
        {&IEllipsoidRecord::get_SecondEccentricitySquared, e2 / (1 - e2)}};
    for (std::size_t k = 0; k < std::size(values); ++k) {
      double value = 0;
      const Getter get = values[k].first;
      ASSERT_EQ(((*ellipsoid.Get()).*get)(&value), S_OK);
      // Entry k belongs to form k + 1, but forms 1 and 3 both take the inverse flattening, so
      // entries 0 and 2 must both be exact for either. With form 3, k = 2 matches by number and k
      // = 0 by the last clause. The other values are derived, and may differ by one part in 1e12.
      const bool defining = static_cast<LONG>(k + 1) == c.form || (c.form == 1 && k == 2) || (c.form == 3 && k == 0);
      if (defining)
        EXPECT_EQ(value, c.second) << c.form;
      else
        EXPECT_NEAR(value, values[k].second, std::fabs(values[k].second) * 1e-12) << c.form << " kind " << k + 1;
    }
    // The definition interface is the same table, with the defining kind in slot 28.
    ComPtr<IUnknown> definition;
    ASSERT_EQ(ellipsoid->QueryInterface(kEllipsoidDefinitionIid, definition.PutVoid()), S_OK);
    LONG kind = 0;
    // The pointer came back as IUnknown for another interface id, so the cast holds only while
    // both interfaces share one slot layout. Form 1 must read back as 1, not as its equal, form 3.
    ASSERT_EQ(reinterpret_cast<IEllipsoidRecord*>(definition.Get())->get_DefinitionKind(&kind), S_OK);
    EXPECT_EQ(kind, c.form);
  }
  auto sphere = Make<IEllipsoidRecord>(u"EllipsoidRecord");
  // An inverse flattening of 0 stands for a sphere and must not be divided by: the minor axis
  // comes back exactly equal to the major one.
  ASSERT_EQ(sphere->Define(6371000, 3, 0), S_OK);
  double b = 0;
  sphere->get_SemiMinorAxis(&b);
  EXPECT_EQ(b, 6371000);
}

// A seven-parameter datum also answers the Molodensky interface, while a multiple regression datum
// answers none of the three asked for here.
TEST(DatumTest, EachDatumKindAnswersItsInterfaces) {
  struct Case {
    const char16_t* word;
    bool molodensky, sevenParameter, grid;
  } cases[] = {
      {u"MolodenskyDatumRecord", true, false, false},
      {u"SevenParameterDatumRecord", true, true, false},
      {u"GridDatumRecord", false, false, true},
      {u"MultipleRegressionDatumRecord", false, false, false},
  };
  for (const Case& c : cases) {
    auto datum = Make<IDatumRecord>(c.word);
    ComPtr<IMolodenskyDatumRecord> m;
    ComPtr<ISevenParameterDatumRecord> s;
    ComPtr<IGridDatumRecord> g;
    EXPECT_EQ(SUCCEEDED(datum.As(m)), c.molodensky);
    EXPECT_EQ(SUCCEEDED(datum.As(s)), c.sevenParameter);
    EXPECT_EQ(SUCCEEDED(datum.As(g)), c.grid);
    datum->put_PreferredMethod(VARIANT_TRUE);
    VARIANT_BOOL preferred = 0;
    datum->get_PreferredMethod(&preferred);
    EXPECT_EQ(preferred, VARIANT_TRUE);
    // An ellipsoid is taken; another kind of record is not.
    auto ellipsoid = Make<IEllipsoidRecord>(u"EllipsoidRecord");
    EXPECT_EQ(datum->put_Ellipsoid(ellipsoid.Get()), S_OK);
    EXPECT_EQ(datum->put_Ellipsoid(Make<IDatabaseRecord>(u"GridGeoidRecord").Get()), E_INVALIDARG);
  }
  auto molodensky = Make<IMolodenskyDatumRecord>(u"MolodenskyDatumRecord");
  LONG direction = 0;
  molodensky->get_Direction(&direction);
  EXPECT_EQ(direction, 1);
  // The editor puts the flag as VARIANT_BOOL, the field program as 1: both read back 1.
  for (const auto& [put, read] : {std::pair<LONG, LONG>{0, 0}, {VARIANT_TRUE, 1}, {1, 1}}) {
    // VARIANT_TRUE is -1, so the second pair puts -1 and must read 1; a getter that returned the
    // stored number unchanged would fail here.
    molodensky->put_Direction(put);
    molodensky->get_Direction(&direction);
    EXPECT_EQ(direction, read);
  }
  // Three different values, one of them negative, show up a swapped axis or a lost sign.
  molodensky->put_ShiftX(1);
  molodensky->put_ShiftY(-2);
  molodensky->put_ShiftZ(3.5);
  double x = 0, y = 0, z = 0;
  molodensky->get_ShiftX(&x);
  molodensky->get_ShiftY(&y);
  molodensky->get_ShiftZ(&z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, -2);
  EXPECT_EQ(z, 3.5);
  auto grid = Make<IGridDatumRecord>(u"GridDatumRecord");
  // The temporary Bstr is freed at the end of this statement, so the record needs its own copy of
  // the text for the read below.
  grid->put_LatitudeGrid(Bstr(u"ntv2.las").Get());
  grid->put_UsesHeightGrid(VARIANT_TRUE);
  Bstr file;
  grid->get_LatitudeGrid(file.Put());
  EXPECT_EQ(file.View(), u"ntv2.las");
  // Turning on the height grid does not supply a file name; it reads as empty until one is put.
  grid->get_HeightGrid(file.Put());
  EXPECT_EQ(file.View(), u"");
  auto geoid = Make<IGridGeoidRecord>(u"GridGeoidRecord");
  geoid->put_GridFile(Bstr(u"GEOID18.ggf").Get());
  geoid->get_GridFile(file.Put());
  EXPECT_EQ(file.View(), u"GEOID18.ggf");
  auto regression = Make<IMultipleRegressionDatumRecord>(u"MultipleRegressionDatumRecord");
  ASSERT_TRUE(regression);
  regression->put_ParametersFile(Bstr(u"nad27.mrp").Get());
  regression->get_ParametersFile(file.Put());
  EXPECT_EQ(file.View(), u"nad27.mrp");
  // A site-calibrated geoid's plane is null until set.
  auto plane = Make<ISiteCalibratedGeoidRecord>(u"SiteCalibratedGeoidRecord");
  ASSERT_TRUE(plane);
  double value = 0;
  // Null is the number 1e308 here, not an error code, so a caller has to compare the value before
  // using it.
  plane->get_Scale(&value);
  EXPECT_EQ(value, 1e308);
  plane->put_TranslationZ(-0.25);
  plane->get_TranslationZ(&value);
  EXPECT_EQ(value, -0.25);
  ComPtr<IGridGeoidRecord> notGrid;
  EXPECT_EQ(plane.As(notGrid), E_NOINTERFACE);
}

// Applies seven parameters to a point: X' = T + s (I + W) X, s a factor.
// X' = T + s R X with the geodetic library's turning R = Rz Ry Rx (coordinate frame).
void Apply(const double p[7], const double in[3], double out[3]) {
  const double cx = std::cos(p[3]), sx = std::sin(p[3]), cy = std::cos(p[4]), sy = std::sin(p[4]);
  const double cz = std::cos(p[5]), sz = std::sin(p[5]);
  // For small angles the rows become (1, rz, -ry), (-rz, 1, rx) and (ry, -rx, 1), which fixes the
  // sign convention. The inverse must follow the same order and signs, or points would not come
  // back.
  const double r[3][3] = {{cy * cz, sz * cx + cz * sy * sx, sz * sx - cz * sy * cx},
                          {-sz * cy, cz * cx - sz * sy * sx, cz * sx + sz * sy * cx},
                          {sy, -cy * sx, cx * cy}};
  // The array out must not be the same as in, because every row reads all three input coordinates
  // after earlier results are written.
  for (int i = 0; i < 3; ++i) out[i] = p[i] + p[6] * (r[i][0] * in[0] + r[i][1] * in[1] + r[i][2] * in[2]);
}

TEST(DatumTest, TheSevenParameterInverseTakesPointsBack) {
  auto datum = Make<ISevenParameterInverse>(u"SevenParameterDatumRecord");
  // A small turning as datums have, and a large one: both come back to the micrometre.
  const double forwards[][7] = {{-89.5, -93.8, -123.1, 4.8e-6, -1.2e-6, 2.9e-6, 1 - 1.2e-6},
                                {612.4, 77.0, 440.2, 0.02, -0.3, 0.5, 1.00001}};
  for (const double* forward : forwards) {
    double inverse[7];
    ASSERT_EQ(datum->Inverse(forward[0], forward[1], forward[2], forward[3], forward[4], forward[5], forward[6],
                             &inverse[0], &inverse[1], &inverse[2], &inverse[3], &inverse[4], &inverse[5], &inverse[6]),
              S_OK);
    const double point[3] = {4027894.006, 307045.600, 4919474.910};
    double there[3], back[3];
    Apply(forward, point, there);
    Apply(inverse, there, back);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], point[i], 1e-6) << i;
    // Solving for X gives a translation of -(1/s) R^T T, which equals -T only without turning and
    // scaling. The first case yields about 89.4997 rather than 89.5.
    EXPECT_NE(inverse[0], -forward[0]);  // not simply negated
    EXPECT_EQ(inverse[6], 1 / forward[6]);
  }
  double inverse[7];
  // The scale is a factor: 1 until set, and a factor of 0 has no inverse.
  double scale = 0;
  datum->get_Scale(&scale);
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(datum->Inverse(0, 0, 0, 0, 0, 0, 0, &inverse[0], &inverse[1], &inverse[2], &inverse[3], &inverse[4], &inverse[5],
                           &inverse[6]),
            E_INVALIDARG);
}

}  // namespace
