// The grid component's files: names in grid headers, ASCII node lists, projection and shift
// grids, and a generated shift grid loaded by the transformer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "csys/geodetic/lib/GridFile.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/tests/RecordTestSupport.h"
#include "outside/grids/GridFiles.h"
#include "outside/grids/GridInterfaces.h"
#include "outside/grids/GridObjects.h"
#include "outside/grids/tests/GridTestSupport.h"
#include "outside/transformer/Transformer.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::grids;
using marvek::com::Bstr;
using marvek::com::ComPtr;
namespace fs = std::filesystem;

// A grid header whose identification field holds `field` after the identification.
std::string Header(std::string_view field, std::string_view identification = "QWN GRID FILE") {
  // Builds the header in memory with zero bytes wherever nothing is set. The identification goes
  // in at byte 2, so a test can spoil it without moving the name.
  std::string h(kGridHeaderSize, '\0');
  h[0] = 1;
  h.replace(2, identification.size(), identification);
  // The count taken out equals the count put in, so the header keeps its size: "EGM96" overwrites
  // five bytes and zero bytes still follow it. A field longer than 32 bytes is cut to 32.
  h.replace(static_cast<std::size_t>(kGridNameOffset), std::min<std::size_t>(field.size(), 32), field.substr(0, 32));
  return h;
}

// Separates three failures: a sound header without a usable name gives E_FAIL, a wrong or short
// header gives kBadAsciiFormat, and an absent file gives kAsciiNotFound. In the table, the
// explicit length 5 takes in the bytes after "GEO", and "\x7F" stands apart from "ABC" because A,
// B and C would otherwise be read as further hex digits.
TEST(GridNameTest, TheNameIsThePrintableTextAfterTheIdentification) {
  struct Case {
    const char* what;
    std::string header;
    HRESULT result;
    std::string name;
  } cases[] = {
      {"a name", Header("EGM96 (Global)"), S_OK, "EGM96 (Global)"},
      {"32 bytes", Header(std::string(32, 'N')), S_OK, std::string(32, 'N')},
      {"a non-printable byte ends it", Header(std::string("GEO\x01X", 5)), S_OK, "GEO"},
      {"no name", Header(""), E_FAIL, ""},
      {"a non-printable first byte", Header("\x7F" "ABC"), E_FAIL, ""},
      {"another identification", Header("EGM96", "QWN GRID FILX"), kBadAsciiFormat, ""},
      {"a header cut short", Header("EGM96").substr(0, 100), kBadAsciiFormat, ""},
  };
  const fs::path folder = marvek::testing::MakeTempSubdir("grid-names");
  for (const Case& c : cases) {
    // Preset so that a failing read can be seen to leave the caller's string as it was.
    std::string name = "kept";
    EXPECT_EQ(ReadGridName(marvek::testing::WriteFile(folder / "g.ggf", c.header), name), c.result) << c.what;
    EXPECT_EQ(name, SUCCEEDED(c.result) ? c.name : "kept") << c.what;
  }
  std::string name;
  EXPECT_EQ(ReadGridName(folder / "missing.ggf", name), kAsciiNotFound);
}

// Checks the reader against files written by the Python script instead of by Header above. Both
// passes write to the same twin name, so the second must replace the first for its name to be read
// back.
TEST(GridNameTest, GridsOfTheTwinScriptReadBackTheirName) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule(), "Debian's Python");
  const fs::path folder = marvek::testing::MakeTempSubdir("grid-twins");
  const std::string script = (marvek::testing::SourceDir() / "scripts/geodetic_grid_twins.py").string();
  for (const std::string named : {"", "GEOID Quarry 2026"}) {
    // Starts non-zero, so a command that sets no status fails the assertion below.
    int status = -1;
    const std::string out = marvek::testing::RunCommand(
        "/usr/bin/python3 " + script + " geoid --rows 5 --columns 6 --out " + (folder / "twin").string() +
            (named.empty() ? "" : " --name '" + named + "'"),
        status);
    ASSERT_EQ(status, 0) << out;
    std::string name;
    EXPECT_EQ(ReadGridName(folder / "twin.grd", name), named.empty() ? E_FAIL : S_OK);
    EXPECT_EQ(name, named);
  }
}

// The limits follow from the node counts: north is 50 + 2 * 0.5 = 51 and east is 9 + 3 * 0.5 =
// 10.5. Steps of 0.5 are exact in binary, which is why the comparisons need no tolerance.
TEST(AsciiGridTest, ANodeListGivesItsLimitsFlagsAndValues) {
  const std::string text =
      gridstest::AsciiGrid(50, 9, 0.5, 3, 4, [](double a, double b) { return std::pair{a * 1000, -b}; }, true, false);
  NodeGrid g;
  ASSERT_EQ(ParseAsciiGrid(text, GridKind::kProjection, g), S_OK);
  EXPECT_EQ(g.rows, 3);
  EXPECT_EQ(g.columns, 4);
  EXPECT_EQ(g.north, 51);
  EXPECT_EQ(g.east, 10.5);
  EXPECT_TRUE(g.southPositive);
  EXPECT_FALSE(g.westPositive);
  // Values are stored row by row from the south, at row * columns + column. Index 4 is thus 1 * 4
  // + 0, where the latitude is 50.5 and the first value 50.5 * 1000.
  EXPECT_EQ(g.first[4], 50500);   // row 1, column 0
  EXPECT_EQ(g.second[3], -10.5);  // row 0, column 3
}

TEST(AsciiGridTest, AListThatDoesNotHoldItsNodesIsRefused) {
  const auto values = [](double a, double b) { return std::pair{a, b}; };
  const std::string good = gridstest::AsciiGrid(50, 9, 0.5, 3, 4, values);
  // Changes the first occurrence of `from` in a copy of the good list. The text must occur there:
  // otherwise find gives npos and replace throws std::out_of_range. "50.5 9 " first occurs at the
  // node in row 1, column 0. The spacing case fails on 1 / 0.4 = 2.5 steps from south to north.
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no nodes line", replaced("NODES\n", "")},
      {"a node short", good.substr(0, good.rfind("51 10.5"))},
      {"a node more", good + "51 11 0 0\n"},
      {"a node out of place", replaced("50.5 9 ", "50.6 9 ")},
      {"a value not a number", replaced("50.5 9 50.5", "50.5 9 x")},
      {"three numbers", replaced("50.5 9 50.5 9", "50.5 9 50.5")},
      {"a flag of 2", replaced("SOUTHPOSITIVE 0", "SOUTHPOSITIVE 2")},
      {"a spacing that does not divide", replaced("SPACING 0.5 0.5", "SPACING 0.4 0.5")},
      {"a limit missing", replaced("EAST 10.5\n", "")},
      {"an unknown word", replaced("# made", "ORIGIN 1\n# made")},
      {"a latitude beyond the pole", replaced("NORTH 51", "NORTH 91")},
  };
  for (const Case& c : cases) {
    NodeGrid g;
    EXPECT_EQ(ParseAsciiGrid(c.text, GridKind::kProjection, g), kBadAsciiFormat) << c.what;
  }
  // A shift grid counts in metres: its limits are not latitudes.
  NodeGrid g;
  EXPECT_EQ(ParseAsciiGrid(gridstest::AsciiGrid(5500000, 500000, 2000, 3, 3, values), GridKind::kShift, g), S_OK);
}

// Encodes a parsed grid and decodes it again. The 40-character description comes back as its first
// 32 characters, and the two flags are set differently so that swapping them would show.
TEST(ProjectionGridTest, TheFileKeepsDescriptionFlagsLimitsAndBothGrids) {
  NodeGrid g;
  ASSERT_EQ(ParseAsciiGrid(gridstest::AsciiGrid(50, 9, 0.5, 3, 4, [](double a, double b) { return std::pair{a, b}; },
                                                false, true),
                           GridKind::kProjection, g),
            S_OK);
  const std::string bytes = EncodeProjectionGrid(g, std::string(40, 'D'));
  GridSummary s;
  ASSERT_TRUE(DecodeProjectionGrid(bytes, s));
  EXPECT_EQ(s.description, std::string(32, 'D'));
  EXPECT_FALSE(s.southPositive);
  EXPECT_TRUE(s.westPositive);
  // The limits come in the order south, north, west, east.
  EXPECT_EQ(s.values[0], 50);
  EXPECT_EQ(s.values[1], 51);
  EXPECT_EQ(s.values[2], 9);
  EXPECT_EQ(s.values[3], 10.5);
  // Cut short, or a grid inside without its identification: not a projection grid.
  EXPECT_FALSE(DecodeProjectionGrid(bytes.substr(0, bytes.size() - 1), s));
  std::string damaged = bytes;
  // As in Header above, the identification starts 2 bytes into a grid, here the one that begins at
  // byte 104. The size stays the same, so this refusal cannot come from a short file.
  damaged[104 + 2] = 'X';
  EXPECT_FALSE(DecodeProjectionGrid(damaged, s));
}

// Both shifts are linear in the coordinates, so interpolation that is exact for linear functions
// returns them between nodes too, up to rounding. At north 5550000, east 600000 the north shift is
// 0.25 + 0.5 - 0.2 = 0.55 and the east shift is -0.4 + 0.3 = -0.1.
double NorthShift(double n, double e) { return 0.25 + 1e-5 * (n - 5500000) - 2e-6 * (e - 500000); }
double EastShift(double, double e) { return -0.4 + 3e-6 * (e - 500000); }

// Follows a shift grid the whole way: node list, generator, SITE.sgf, zone record, system block,
// transformer. The nodes span 5500000 to 5600000 north and 500000 to 640000 east.
TEST(ShiftGridTest, AGeneratedShiftGridShiftsAZoneInTheTransformer) {
  const fs::path folder = marvek::testing::MakeTempSubdir("grids-sgf");
  marvek::testing::WriteFile(folder / "site.txt",
                             gridstest::AsciiGrid(5500000, 500000, 2000, 51, 71, [](double n, double e) {
                               return std::pair{NorthShift(n, e), EastShift(n, e)};
                             }));
  ComPtr<IGridGenerator> generator;
  ASSERT_EQ(CreateGridGenerator(GridKind::kShift, nullptr, IGridGenerator::iid, generator.PutVoid()), S_OK);
  // The nodes and the folder must be in place before Create, which is given just the base name of
  // the file.
  ASSERT_EQ(generator->ImportAscii(Bstr((folder / "site.txt").string().c_str()).Get()), S_OK);
  ASSERT_EQ(generator->put_Folder(Bstr(folder.string().c_str()).Get()), S_OK);
  ASSERT_EQ(generator->Create(Bstr(u"SITE").Get(), VARIANT_FALSE), S_OK);

  using namespace marvek::csdb;
  using marvek::csdb::test::Make;
  // The zone names its grid by file name alone, so the folder is supplied here. The object has a
  // name and so lasts until the end of the test, past both loads.
  marvek::csdb::test::GeoDataFolder geoData(folder);
  ComPtr<IDatabaseRecord> group = Make(u"ZoneGroupRecord", u"G"), wgs84 = Make(u"WGS84DatumRecord", u"WGS 1984");
  // Builds a zone and returns a transformer loaded with it. Null leaves the grid name out, so the
  // two transformers differ in nothing but the shift grid.
  auto zone = [&](const char16_t* shiftGrid) {
    ComPtr<IDatabaseRecord> z = Make(u"TransverseMercatorZoneRecord", u"UTM 32");
    Record& r = *RecordOf(z.Get());
    r.SetZoneGroup(group.Get());
    r.SetReference(u"Datum", wgs84.Get());
    r.Values()[u"Central Latitude"] = marvek::com::Variant(0.0);
    // Angles go in as radians: 9 degrees times pi / 180.
    r.Values()[u"Central Longitude"] = marvek::com::Variant(9 * 0.017453292519943295);
    r.Values()[u"False Northing"] = marvek::com::Variant(0.0);
    r.Values()[u"False Easting"] = marvek::com::Variant(500000.0);
    r.Values()[u"Scale Factor"] = marvek::com::Variant(0.9996);
    if (shiftGrid) r.Values()[u"Shift Grid File Name"] = marvek::com::Variant(std::u16string_view(shiftGrid));
    std::vector<std::uint8_t> block;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this lambda
    // returns a pointer.
    EXPECT_EQ(marvek::csdb::BuildSystemBlock(z.Get(), nullptr, nullptr, -1.0, block), S_OK);
    ComPtr<marvek::transformer::ICoordinateTransformer> t;
    EXPECT_EQ(marvek::transformer::CreateTransformer(nullptr, marvek::transformer::ICoordinateTransformer::iid,
                                                     t.PutVoid()),
              S_OK);
    marvek::com::Variant v, out;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
    std::copy(block.begin(), block.end(), static_cast<std::uint8_t*>(v.parray->pvData));
    // The type is set once the array is in place and filled; from here on the variant counts as a
    // byte array.
    v.vt = VT_ARRAY | VT_UI1;
    // Starts at 1 so that the 0 expected below must have been written by Load.
    LONG status = 1;
    EXPECT_EQ(t->Load(v, &out, &status), S_OK);
    EXPECT_EQ(status, 0);
    return t;
  };
  auto plain = zone(nullptr), shifted = zone(u"SITE.sgf");
  // All three points project into the area of the nodes, east of the central meridian at 9
  // degrees.
  for (const auto& [lat, lon] : {std::pair{50.0, 10.0}, {49.8, 9.5}, {50.2, 10.6}}) {
    double n0, e0, n, e, h;
    LONG s = 1;
    const double radians = 0.017453292519943295;
    ASSERT_EQ(plain->Convert(1, lat * radians, lon * radians, 0, 8, &n0, &e0, &h, &s), S_OK);
    ASSERT_EQ(shifted->Convert(1, lat * radians, lon * radians, 0, 8, &n, &e, &h, &s), S_OK);
    // The projection is the same in both results and cancels out, leaving the shift. The expected
    // value is taken at the unshifted coordinates, the position at which the grid is looked up.
    EXPECT_NEAR(n - n0, NorthShift(n0, e0), 1e-6) << lat;
    EXPECT_NEAR(e - e0, EastShift(n0, e0), 1e-6) << lat;
  }
}

}  // namespace
