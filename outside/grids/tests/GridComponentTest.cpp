// The grid component through its registration: the wrapper and both generators by ProgID, and
// each failure they report.

#include <gtest/gtest.h>

#include <string>

#include "outside/grids/GridInterfaces.h"
#include "outside/grids/tests/GridTestSupport.h"
#include "platform/com/Activation.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::grids;
using marvek::com::Bstr;
using marvek::com::ComPtr;
namespace fs = std::filesystem;

// Drives the built library as a client would: SetUp registers it and makes a temporary folder, and
// the tests create their objects by ProgID and reach them through interfaces alone. Node lists and
// headers are written into the folder first, then imported or opened, and results are checked
// through the getters, the return codes and the files on disk. Grids are often read back by a
// second generator, so that what is checked comes from the file and not from the writer's memory.
class GridComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(marvek::com::RegisterServerLibrary(MARVEK_GRIDS_LIBRARY, false, &error), S_OK) << error;
    folder = marvek::testing::MakeTempSubdir("grid-component");
  }
  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. On failure the pointer stays null, which some tests check before going on.
  template <class I>
  static ComPtr<I> Create(std::u16string_view progId) {
    CLSID clsid{};
    ComPtr<I> object;
    EXPECT_EQ(CLSIDFromProgID(std::u16string(progId).c_str(), &clsid), S_OK) << Utf(progId);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::iid, object.PutVoid()), S_OK);
    return object;
  }
  // Narrows each unit to one char, which is right for ASCII only; enough for the failure messages
  // it is used in.
  static std::string Utf(std::u16string_view text) { return std::string(text.begin(), text.end()); }
  static Bstr Path(const fs::path& path) { return Bstr(path.string().c_str()); }
  // A projection grid's node list over 50-51 N, 9-10.5 E.
  fs::path AsciiFile(bool southPositive = false, bool westPositive = true) {
    // 3 rows and 4 columns at 0.5 degrees from 50, 9 reach 50 + 2 * 0.5 = 51 north and 9 + 3 * 0.5
    // = 10.5 east.
    return marvek::testing::WriteFile(
        folder / "grid.txt", gridstest::AsciiGrid(50, 9, 0.5, 3, 4, [](double a, double b) { return std::pair{a, b}; },
                                                  southPositive, westPositive));
  }
  fs::path folder;
};

TEST_F(GridComponentTest, TheWrapperOpensAGridAndReadsItsName) {
  auto wrapper = Create<IGridFileWrapper>(kWrapperProgId);
  ASSERT_TRUE(wrapper);
  Bstr name;
  EXPECT_EQ(wrapper->get_GridName(name.Put()), E_UNEXPECTED);  // nothing open
  std::string header(146, '\0');
  // The explicit length keeps the closing zero, the 14th byte, which a plain literal would lose.
  // The mark fills bytes 2 to 15 and the name starts at 16.
  header.replace(2, 14, std::string("QWN GRID FILE\0", 14));
  header.replace(16, 8, "EGM Site");
  marvek::testing::WriteFile(folder / "site.ggf", header);
  // A path in the editor's form, with backslashes.
  const std::string windowsPath = folder.string() + "\\site.ggf";
  ASSERT_EQ(wrapper->Open(Bstr(windowsPath.c_str()).Get()), S_OK);
  ASSERT_EQ(wrapper->get_GridName(name.Put()), S_OK);
  EXPECT_EQ(name.View(), u"EGM Site");
  // Clears the name but leaves the mark, so the file still opens and only get_GridName fails.
  header.replace(16, 8, std::string(8, '\0'));
  marvek::testing::WriteFile(folder / "noname.ggf", header);
  ASSERT_EQ(wrapper->Open(Path(folder / "noname.ggf").Get()), S_OK);
  EXPECT_EQ(wrapper->get_GridName(name.Put()), E_FAIL);
  // Longer than the 146-byte header above, so it is refused for its content and not its length.
  marvek::testing::WriteFile(folder / "text.ggf", std::string(200, 'x'));
  EXPECT_EQ(wrapper->Open(Path(folder / "text.ggf").Get()), kBadAsciiFormat);
  EXPECT_EQ(wrapper->Open(Path(folder / "missing.ggf").Get()), kAsciiNotFound);
  // The failed opens closed the nameless grid, hence E_UNEXPECTED and not the E_FAIL it gave
  // before.
  EXPECT_EQ(wrapper->get_GridName(name.Put()), E_UNEXPECTED);
}

TEST_F(GridComponentTest, AProjectionGridIsImportedCreatedAndOpenedWithItsProperties) {
  auto generator = Create<IGridGenerator>(kProjectionGeneratorProgId);
  ASSERT_TRUE(generator);
  ComPtr<IGridDescription> description;
  ASSERT_EQ(generator.As(description), S_OK);
  ComPtr<IProjectionGridProperties> properties;
  ASSERT_EQ(generator.As(properties), S_OK);
  ComPtr<IShiftGridProperties> shift;
  // A projection grid generator must not offer the properties that are in metres.
  EXPECT_EQ(generator.As(shift), E_NOINTERFACE);
  double v[4] = {};
  EXPECT_EQ(properties->GetValues(&v[0], &v[1], &v[2], &v[3]), E_UNEXPECTED);
  EXPECT_EQ(generator->Create(Bstr(u"QUARRY").Get(), VARIANT_FALSE), E_UNEXPECTED);  // nothing imported

  // The reverse of AsciiFile's defaults, so directions that were not carried into the file would
  // show.
  ASSERT_EQ(generator->ImportAscii(Path(AsciiFile(true, false)).Get()), S_OK);
  ASSERT_EQ(generator->put_Folder(Path(folder).Get()), S_OK);
  ASSERT_EQ(description->CreateWithDescription(Bstr(u"QUARRY").Get(), Bstr(u"Quarry grid").Get(), VARIANT_FALSE), S_OK);
  EXPECT_TRUE(fs::exists(folder / "QUARRY.pjg"));

  // Opened afresh by another generator, by path without extension.
  auto reader = Create<IGridGenerator>(kProjectionGeneratorProgId);
  ASSERT_EQ(reader->Open(Bstr((folder.string() + "\\QUARRY").c_str()).Get()), S_OK);
  ComPtr<IProjectionGridProperties> read;
  ASSERT_EQ(reader.As(read), S_OK);
  // Each starts as the opposite of what is expected, so a getter that returns S_OK without writing
  // is caught.
  VARIANT_BOOL south = VARIANT_FALSE, west = VARIANT_TRUE;
  EXPECT_EQ(read->get_SouthPositive(&south), S_OK);
  EXPECT_EQ(read->get_WestPositive(&west), S_OK);
  EXPECT_EQ(south, VARIANT_TRUE);
  EXPECT_EQ(west, VARIANT_FALSE);
  // Steps of 0.5 are exact in binary, so the limits can be compared for equality.
  ASSERT_EQ(read->GetValues(&v[0], &v[1], &v[2], &v[3]), S_OK);
  EXPECT_EQ(v[0], 50);
  EXPECT_EQ(v[1], 51);
  EXPECT_EQ(v[2], 9);
  EXPECT_EQ(v[3], 10.5);
  ComPtr<IGridDescription> readDescription;
  ASSERT_EQ(reader.As(readDescription), S_OK);
  Bstr text;
  ASSERT_EQ(readDescription->get_Description(text.Put()), S_OK);
  EXPECT_EQ(text.View(), u"Quarry grid");
  // Not there, or not a projection grid.
  EXPECT_EQ(reader->Open(Path(folder / "OTHER").Get()), E_FAIL);
  marvek::testing::WriteFile(folder / "BROKEN.pjg", "PROJECTION GRID");
  EXPECT_EQ(reader->Open(Path(folder / "BROKEN").Get()), E_FAIL);
  // `read` is an interface of the same object as `reader`, whose failed Open dropped the grid
  // opened before.
  EXPECT_EQ(read->GetValues(&v[0], &v[1], &v[2], &v[3]), E_UNEXPECTED);
}

TEST_F(GridComponentTest, EachFailureHasItsCode) {
  auto generator = Create<IGridGenerator>(kProjectionGeneratorProgId);
  // The header is incomplete and no nodes follow.
  marvek::testing::WriteFile(folder / "bad.txt", "SOUTH 50\nNODES\n");
  EXPECT_EQ(generator->ImportAscii(Path(folder / "bad.txt").Get()), kBadAsciiFormat);
  EXPECT_EQ(generator->ImportAscii(Path(folder / "missing.txt").Get()), kAsciiNotFound);
  ASSERT_EQ(generator->ImportAscii(Path(AsciiFile()).Get()), S_OK);
  // No folder, a folder that is not there.
  EXPECT_EQ(generator->Create(Bstr(u"G1").Get(), VARIANT_FALSE), kCannotWrite);
  // put_Folder accepts a missing folder; the Create after it reports the failure.
  generator->put_Folder(Path(folder / "gone").Get());
  EXPECT_EQ(generator->Create(Bstr(u"G1").Get(), VARIANT_FALSE), kCannotWrite);
  generator->put_Folder(Path(folder).Get());
  // Names of more than 8 characters, or that would reach another folder.
  for (const char16_t* name : {u"", u"NINECHARS", u"../G1", u"G.1"})
    EXPECT_EQ(generator->Create(Bstr(name).Get(), VARIANT_FALSE), E_INVALIDARG) << Utf(name);
  ASSERT_EQ(generator->Create(Bstr(u"G1").Get(), VARIANT_FALSE), S_OK);
  // There already (in any letter case): refused without overwrite, replaced with it.
  const std::string before = marvek::testing::ReadFile(folder / "G1.pjg");
  // "g1" is taken for the existing "G1.pjg", even where the file system tells letter case apart.
  EXPECT_EQ(generator->Create(Bstr(u"g1").Get(), VARIANT_FALSE), kGridExists);
  // Differs from the first import in its south direction, so the replaced file must differ from
  // `before`.
  ASSERT_EQ(generator->ImportAscii(Path(AsciiFile(true, true)).Get()), S_OK);
  EXPECT_EQ(generator->Create(Bstr(u"g1").Get(), VARIANT_TRUE), S_OK);
  // Overwriting keeps the old spelling and adds no second file.
  EXPECT_FALSE(fs::exists(folder / "g1.pjg"));
  EXPECT_NE(marvek::testing::ReadFile(folder / "G1.pjg"), before);
  // A write that fails keeps the grid that was there.
  const std::string replaced = marvek::testing::ReadFile(folder / "G1.pjg");
  marvek::FaultInjectingFileOps faults;
  // The first write fails as if the disk were full. The faults act only within the block below, so
  // the comparison after it reads the file normally.
  faults.FailNth(marvek::FileOps::Call::kWrite, 1, 28 /* ENOSPC */, true);
  {
    marvek::ScopedFileOps scoped(faults);
    EXPECT_EQ(generator->Create(Bstr(u"G1").Get(), VARIANT_TRUE), kCannotWrite);
  }
  EXPECT_EQ(marvek::testing::ReadFile(folder / "G1.pjg"), replaced);
}

TEST_F(GridComponentTest, AShiftGridWritesItsListAndBothGrids) {
  auto generator = Create<IGridGenerator>(kShiftGeneratorProgId);
  ComPtr<IShiftGridProperties> properties;
  ASSERT_EQ(generator.As(properties), S_OK);
  // 3 rows and columns of 1000 m from 5500000, 500000 reach 5502000 north and 502000 east, the
  // limits checked below.
  marvek::testing::WriteFile(folder / "shift.txt", gridstest::AsciiGrid(5500000, 500000, 1000, 3, 3, [](double, double) {
                               return std::pair{0.1, -0.2};
                             }));
  ASSERT_EQ(generator->ImportAscii(Path(folder / "shift.txt").Get()), S_OK);
  generator->put_Folder(Path(folder).Get());
  ASSERT_EQ(generator->Create(Bstr(u"SITE").Get(), VARIANT_FALSE), S_OK);
  // The list and its two value grids share the base name, with "_n" for the first value and "_e"
  // for the second.
  for (const char* file : {"SITE.sgf", "SITE_n.grd", "SITE_e.grd"}) EXPECT_TRUE(fs::exists(folder / file)) << file;
  auto reader = Create<IGridGenerator>(kShiftGeneratorProgId);
  // Lower case on purpose: Open must find "SITE.sgf".
  ASSERT_EQ(reader->Open(Path(folder / "site").Get()), S_OK);
  ComPtr<IShiftGridProperties> read;
  ASSERT_EQ(reader.As(read), S_OK);
  double v[4] = {};
  ASSERT_EQ(read->GetValues(&v[0], &v[1], &v[2], &v[3]), S_OK);
  EXPECT_EQ(v[1], 5502000);
  EXPECT_EQ(v[3], 502000);
  // A list whose grid is gone does not open.
  fs::remove(folder / "SITE_e.grd");
  // The list itself is still there and readable; the missing east grid alone makes the Open fail.
  EXPECT_EQ(reader->Open(Path(folder / "SITE").Get()), E_FAIL);
}

}  // namespace
