/*
 * Checks that a database survives both export forms, the binary .CSW and the text .CSE, and that
 * the support files its records need are listed. The fixture fills a database with records chosen
 * to be hard to write: references to records outside the database, names with separator
 * characters, and extreme numbers. ExpectSameRecords then compares whatever was read back with
 * that database, record by record. The last test damages a good text file in one place at a time
 * and expects the reader to refuse it whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/csdb/CalibrationPoints.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Export.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "outside/csdb/tests/RecordTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;
namespace fs = std::filesystem;

using marvek::csdb::test::Make;

Record& R(const ComPtr<IDatabaseRecord>& r) { return *RecordOf(r.Get()); }

// Writes the stored value directly under its field name, without going through the interface's put
// method, so the name must match the stored one exactly.
void Text(const ComPtr<IDatabaseRecord>& r, const char16_t* name, const char16_t* value) {
  R(r).Values()[name] = Variant(std::u16string_view(value));
}

// Another variant type also gives an empty vector, so a test that expects an empty list must check
// vt as well.
std::vector<std::u16string> Texts(const VARIANT& v) {
  std::vector<std::u16string> out;
  if (v.vt != (VT_ARRAY | VT_BSTR)) return out;
  auto* items = static_cast<BSTR*>(v.parray->pvData);
  for (ULONG i = 0; i < v.parray->rgsabound[0].cElements; ++i) out.emplace_back(items[i], SysStringLen(items[i]));
  return out;
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, m_database.PutVoid()), S_OK);
    Database& db = *DatabaseOf(m_database.Get());
    auto ellipsoid = Make(u"EllipsoidRecord", u"GRS 1980");
    auto grid = Make(u"GridDatumRecord", u"NAD83 grid");
    R(grid).SetReference(u"Ellipsoid", ellipsoid.Get());
    Text(grid, u"Latitude Grid File Name", u"conus.las");
    Text(grid, u"Longitude Grid File Name", u"conus.los");
    Text(grid, u"Height Grid File Name", u"unused.gtx");  // not used: no support file
    auto regression = Make(u"MultipleRegressionDatumRecord", u"NAD27 MRE");
    Text(regression, u"Parameters File Name", u"nad27.mrp");
    auto geoid = Make(u"GridGeoidRecord", u"GEOID18");
    Text(geoid, u"Grid File Name", u"g2018u0.ggf");
    auto group = Make(u"ZoneGroupRecord", u"Grids");
    auto uk = Make(u"UnitedKingdomNationalGridZoneRecord", u"OSTN");
    R(uk).SetZoneGroup(group.Get());
    Text(uk, u"North Shift Grid File Name", u"ostn_n.grd");
    Text(uk, u"East Shift Grid File Name", u"ostn_e.grd");
    R(uk).SetReference(u"Datum", grid.Get());
    R(uk).SetReference(u"Geoid", geoid.Get());
    auto denmark = Make(u"DenmarkZoneRecord", u"System 34");
    R(denmark).SetZoneGroup(group.Get());
    R(denmark).Values()[u"System Type"] = Variant(LONG{1});
    // A site on a zone copy with a constant separation, neither of them in the database.
    auto local = Make(u"TransverseMercatorZoneRecord", u"Local|zone\nwith \\ marks");
    // The name holds a bar, a line break and a backslash, which the text form has to escape; the
    // bar, for one, is written as \p.
    R(local).SetZoneGroup(group.Get());
    auto separation = Make(u"ConstantSeparationGeoidRecord", u"1.25000000000000000e+01");
    R(separation).Values()[u"Separation"] = Variant(12.5);
    R(local).SetReference(u"Geoid", separation.Get());
    // The sum is 0.30000000000000004, not 0.3, so it reads back equal only if the file keeps all
    // 17 significant digits.
    R(local).Values()[u"Scale Factor"] = Variant(0.1 + 0.2);
    auto site = Make(u"ZoneBasedSiteRecord", u"Main street");
    R(site).SetReference(u"Zone", local.Get());
    R(site).SetCommon(u"SUG_7", true, false, -1);
    R(site).Values()[u"Ground Origin Set"] = Variant::Bool(true);
    ComPtr<ICalibrationPointPair> pair;
    // The coordinates cover very small and very large magnitudes and a negative zero. The code 255
    // is the largest the text reader takes, as the damaged-file test shows with 256.
    ASSERT_EQ(MakePointPair({u"CP|1", u"G\n1", {1e-300, -0.0, 1e300}, {0.8, 0.2, 55.5}, true, 255}, pair), S_OK);
    R(site).CalibrationPoints().push_back(pair);
    // The zone copy and its separation are left out on purpose: they can be reached only through
    // the site. The site goes last because ExpectSameRecords finds it with back().
    for (auto* r : {&ellipsoid, &grid, &regression, &geoid, &group, &uk, &denmark, &site}) db.AppendLoaded(r->Get());
    db.SetUpgradeLevel(10076);
  }

  // The ASSERT on the sizes keeps the loop from indexing past the shorter list. It ends just this
  // helper, so the calling test carries on after a failure.
  void ExpectSameRecords(const Database& back) {
    const Database& db = *DatabaseOf(m_database.Get());
    EXPECT_EQ(back.UpgradeLevel(), db.UpgradeLevel());
    ASSERT_EQ(back.Records().size(), db.Records().size());
    for (std::size_t i = 0; i < db.Records().size(); ++i) {
      const Record& a = *RecordOf(db.Records()[i].Get());
      const Record& b = *RecordOf(back.Records()[i].Get());
      EXPECT_TRUE(a.SameValues(b)) << i;
      EXPECT_EQ(a.IsSystem(), b.IsSystem()) << i;
      EXPECT_EQ(a.Key(), b.Key()) << i;
    }
    // The site's zone copy and its separation came back as references.
    const Record& site = *RecordOf(back.Records().back().Get());
    const Record* zone = site.Reference(u"Zone");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->Name(), u"Local|zone\nwith \\ marks");
    ASSERT_TRUE(zone->Reference(u"Geoid"));
    EXPECT_EQ(zone->Reference(u"Geoid")->Values().at(u"Separation").dblVal, 12.5);
  }

  // Names follow the order of the records. The United Kingdom zone lists its east grid before its
  // north one, although SetUp sets them the other way round. No record sets denmark_regions.txt as
  // a value, so it has to come from the Denmark zone itself.
  const std::vector<std::u16string> m_supportFiles = {u"conus.las",  u"conus.los",  u"nad27.mrp",
                                                      u"g2018u0.ggf", u"ostn_e.grd", u"ostn_n.grd",
                                                      u"denmark_regions.txt"};
  fs::path m_folder = marvek::testing::MakeTempSubdir("export");
  ComPtr<IWorkAreaDatabase> m_database;
};

TEST_F(ExportTest, TheSupportFilesOfTheRecords) {
  ComPtr<ISupportFiles> support;
  ASSERT_EQ(m_database.As(support), S_OK);
  Variant files;
  ASSERT_EQ(support->GetSupportFiles(0, 0, 0, &files), S_OK);
  EXPECT_EQ(Texts(files), m_supportFiles);
  // An empty database has an empty list, still an array.
  ComPtr<IWorkAreaDatabase> empty;
  ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, empty.PutVoid()), S_OK);
  ASSERT_EQ(empty.As(support), S_OK);
  Variant none;
  ASSERT_EQ(support->GetSupportFiles(0, 0, 0, &none), S_OK);
  // The type is checked apart from the content because Texts would also be empty for a variant
  // that holds no array.
  EXPECT_EQ(none.vt, VT_ARRAY | VT_BSTR);
  EXPECT_TRUE(Texts(none).empty());
}

TEST_F(ExportTest, BothExportsReadBackAsTheRecordsTheyWereMadeFrom) {
  // .CSW: the database file itself.
  ComPtr<IDatabaseSaver> saver;
  ASSERT_EQ(m_database.As(saver), S_OK);
  const Bstr csw((m_folder / "export.CSW").u16string());
  ASSERT_EQ(saver->Save(csw.Get(), m_database.Get()), S_OK);
  ComPtr<IWorkAreaDatabase> fromCsw;
  ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, fromCsw.PutVoid()), S_OK);
  ASSERT_EQ(LoadDatabaseFile(m_folder / "export.CSW", *DatabaseOf(fromCsw.Get())), S_OK);
  ExpectSameRecords(*DatabaseOf(fromCsw.Get()));

  // .CSE: the text form at export version 1.15.
  ComPtr<ICseFile> cse;
  ASSERT_EQ(CreateCseFile(nullptr, ICseFile::iid, cse.PutVoid()), S_OK);
  const Bstr file((m_folder / "export.CSE").u16string());
  Variant files;
  LONG written = 0;
  ASSERT_EQ(cse->Export(file.Get(), m_database.Get(), 1.15, -1, 0, &files, &written), S_OK);
  // Eight records were appended. The zone copy and its separation travel with the site and are not
  // counted, though they must be in the file for the import below to find them.
  EXPECT_EQ(written, 8);
  EXPECT_EQ(Texts(files), m_supportFiles);
  ComPtr<IUnknown> imported;
  ASSERT_EQ(cse->Import(file.Get(), imported.Put()), S_OK);
  ExpectSameRecords(*DatabaseOf(imported.Get()));
  // The same call with just the version lowered to 1.14 must fail, which ties the refusal to the
  // version.
  EXPECT_EQ(cse->Export(file.Get(), m_database.Get(), 1.14, -1, 0, &files, &written), E_INVALIDARG);
}

TEST_F(ExportTest, ADamagedCseFileIsRefused) {
  ComPtr<ICseFile> cse;
  ASSERT_EQ(CreateCseFile(nullptr, ICseFile::iid, cse.PutVoid()), S_OK);
  const fs::path good = m_folder / "good.CSE";
  ASSERT_EQ(WriteCseFile(*DatabaseOf(m_database.Get()), good), S_OK);
  const std::string text = marvek::testing::ReadFile(good);
  // Each case swaps one piece of a valid file, so the refusal can have no other cause. The pieces
  // are literal file text and must change along with the format or the fixture's records.
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"another header", "CSE 1.15", "CSE 2.0"},
      {"an unknown class", "Record=GridGeoidRecord", "Record=NoSuchRecord"},
      {"a reference past the records", "Reference=Ellipsoid|1", "Reference=Ellipsoid|99"},
      {"a bad escape", "Local\\pzone", "Local\\qzone"},
      {"a number that is none", "Number=-1", "Number=x"},
      {"a point code too large", "|1|255", "|1|256"},
  };
  for (const Case& c : cases) {
    std::string changed = text;
    const std::size_t at = changed.find(c.from);
    // Without this check a piece that no longer occurs in the file would leave at as npos, and
    // replace would throw instead of naming the case.
    ASSERT_NE(at, std::string::npos) << c.what;
    changed.replace(at, c.from.size(), c.to);
    const fs::path bad = marvek::testing::WriteFile(m_folder / "bad.CSE", changed);
    ComPtr<IWorkAreaDatabase> into;
    ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, into.PutVoid()), S_OK);
    EXPECT_EQ(ReadCseFile(bad, *DatabaseOf(into.Get())), kFileRefused) << c.what;
    // A refused file must leave nothing behind. The point code belongs to the site, the last
    // record appended, so even damage found late may not leave earlier records in the database.
    EXPECT_TRUE(DatabaseOf(into.Get())->Records().empty()) << c.what;
  }
}

}  // namespace
