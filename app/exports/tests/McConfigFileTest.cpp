// The machine-control configuration file: the builder's bytes at its edge cases and its limit,
// every file read back by an independent reader (scripts/read_mc_config.py); the file of a job
// file through each result code, the block being the component's; a failed write leaving no file.

#include "app/exports/McConfigFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/util/AppBasics.h"
#include "outside/csdb/CsibObject.h"
#include "platform/com/Automation.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Checks the configuration file at three levels: the pages from CMcPacketBuilder, the file from
// WriteMcConfigFile, and the whole way from a job file through WriteMcConfigFromJobFile. Blocks
// with a known pattern go in, and the result is compared byte by byte, by computed sizes, and by a
// separate Python reader that Verdict runs. For the job-file tests the fixture puts TestSystems in
// place of the coordinate-system side, so each result code can be provoked, and takes it out again
// afterwards. Faults are injected through ScopedFileOps, which covers only the block it stands in.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The independent reader's verdict on a file ("ok <pages> <block length> <transmission>").
std::string Verdict(const fs::path& file, const Bytes* block = nullptr) {
  std::string command = "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/read_mc_config.py").string() +
                        "' '" + file.string() + "'";
  // The expected block, when given, goes to the reader as a second file beside the first.
  if (block != nullptr) {
    const fs::path blockFile = file.string() + ".block";
    // The temporary stream closes at the end of the statement, so the block is on disk before the
    // reader starts.
    std::ofstream(blockFile, std::ios::binary).write(reinterpret_cast<const char*>(block->data()),
                                                     static_cast<std::streamsize>(block->size()));
    command += " '" + blockFile.string() + "'";
  }
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // The exit status is not used: callers judge by the text, which stays empty if the reader
    // could not be started or printed nothing.
    pclose(pipe);
  }
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

Bytes Block(std::size_t length) {
  Bytes block(length);
  // Gives 3, 10, 17 and so on; i = 36 gives 255 and i = 37 wraps to 6. As 7 is odd, the pattern
  // repeats only after 256 bytes, so a chunk that is shifted or lost shows up.
  for (std::size_t i = 0; i < length; ++i) block[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
  return block;
}

bool Write(const Bytes& block, const fs::path& path) {
  std::uint8_t header[4];
  // The header is made from the same size as the block, so the two cannot disagree. For an empty
  // block data() may be null, and the smallest file is written that way.
  MakeMcBlockHeader(block.size(), header);
  return WriteMcConfigFile(header, block.data(), marvek::PathToCString(path));
}

TEST(McConfigFile, TheSmallestFileByteForByte) {
  const fs::path path = marvek::testing::TempDir() / "empty.cfg";
  ASSERT_TRUE(Write(Bytes(), path));
  // The first two bytes give the length of the rest, low byte first: 15 of 17. The page has 7
  // bytes of heading, 6 of payload, the checksum and ETX; its fourth byte is the payload plus 3,
  // here 9. The checksum adds the bytes from 00 64 to the last payload byte: 0x64 + 9 + 3 + 1 +
  // 0x0F = 0x80.
  EXPECT_EQ(ReadBytes(path), (Bytes{0x0F, 0x00, 0x02, 0x00, 0x64, 0x09, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00,
                                    0x0F, 0x00, 0x80, 0x03}));
  EXPECT_EQ(Verdict(path), "ok 1 0 0");
}

TEST(McConfigFile, ChunksPagesAndChecksums) {
  // A block of 246 bytes: one full chunk, then the empty one.
  {
    CMcPacketBuilder builder;
    builder.SetElementPresent(15);
    const Bytes block = Block(246);
    std::uint8_t header[4];
    MakeMcBlockHeader(block.size(), header);
    ASSERT_TRUE(builder.SetBlock(block.data(), header));
    std::size_t length = 0;
    const std::uint8_t* pages = builder.Build(length);
    ASSERT_NE(pages, nullptr);
    // The payload is 4 bytes, the full chunk with its two leading bytes (248) and the empty chunk
    // (2), 254 in all. At 245 to a page that makes two pages, each with 9 bytes around its
    // payload.
    ASSERT_EQ(length, 254u + 2 * 9);
    const Bytes stream(pages, pages + length);
    EXPECT_EQ(stream[7 + 4], 0x0F);
    // A chunk starts with 0F and its length; 0xF6 is 246, the most one chunk holds.
    EXPECT_EQ(stream[7 + 5], 0xF6);
    // The second page holds the last 9 payload bytes: the chunk's end and 0F 00.
    const std::size_t second = 245 + 9;
    EXPECT_EQ(stream[second + 3], 9 + 3);
    EXPECT_EQ(stream[second + 5], 1);
    EXPECT_EQ(stream[second + 6], 1);
    EXPECT_EQ(stream[second + 7 + 7], 0x0F);
    EXPECT_EQ(stream[second + 7 + 8], 0x00);
  }
  // Payloads of 245, 246 and 490 bytes (blocks of 239, 240 and 482 bytes): pages and sizes; the
  // checksum leaves out STX, itself and ETX.
  struct Case {
    std::size_t block;
    std::size_t pages;
    std::size_t lastPage;
  } cases[] = {{239, 1, 245}, {240, 2, 1}, {482, 2, 245}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const fs::path path = marvek::testing::TempDir() / ("b" + std::to_string(c.block) + ".cfg");
    const Bytes block = Block(c.block);
    ASSERT_TRUE(Write(block, path));
    const Bytes file = ReadBytes(path);
    // 4 bytes plus 2 for the first chunk, and 2 more once a second chunk is needed, which is
    // already so at exactly 246. The formula holds for blocks below 492; from there a third chunk
    // adds 2 more.
    const std::size_t payload = c.block + 6 + (c.block >= 246 ? 2 : 0);
    // For the block of 240: 2 + 246 + 18 = 266 bytes.
    ASSERT_EQ(file.size(), 2 + payload + 9 * c.pages);
    EXPECT_EQ(file[0] | (file[1] << 8), static_cast<int>(file.size() - 2));
    const std::size_t last = 2 + (c.pages - 1) * (245 + 9);
    EXPECT_EQ(file[last + 3], c.lastPage + 3);
    EXPECT_EQ(file[last + 6], c.pages - 1);
    unsigned sum = 0;
    // Runs from the byte after STX to the last payload byte; the checksum stands right behind, and
    // only its low 8 bits are kept.
    for (std::size_t i = last + 1; i < last + 7 + c.lastPage; ++i) sum += file[i];
    EXPECT_EQ(file[last + 7 + c.lastPage], sum & 0xFF);
    EXPECT_EQ(file.back(), 0x03);
    EXPECT_EQ(Verdict(path, &block), "ok " + std::to_string(c.pages) + " " + std::to_string(c.block) + " 0");
  }
}

TEST(McConfigFile, TheLargestBlockAndTheFirstTooLarge) {
  const fs::path path = marvek::testing::TempDir() / "largest.cfg";
  const Bytes largest = Block(CMcPacketBuilder::kMaxBlock);
  ASSERT_TRUE(Write(largest, path));
  const Bytes file = ReadBytes(path);
  // The limit comes from the pages, not the block: 30612 bytes need 125 chunks, so the payload is
  // 4 + 30612 + 250 = 30866. That takes 126 pages, and 30866 + 126 * 9 = 32000.
  EXPECT_EQ(file.size(), 2u + 32000u);
  EXPECT_EQ(file[0] | (file[1] << 8), 32000);
  EXPECT_EQ(Verdict(path, &largest), "ok 126 30612 0");

  const fs::path tooLarge = marvek::testing::TempDir() / "too-large.cfg";
  // One byte more is refused, and the refusal must not leave an empty file behind.
  EXPECT_FALSE(Write(Block(CMcPacketBuilder::kMaxBlock + 1), tooLarge));
  EXPECT_FALSE(fs::exists(tooLarge));
}

TEST(McConfigFile, BuilderTransmissionsAndElements) {
  CMcPacketBuilder builder;
  EXPECT_TRUE(builder.SetElementPresent(41));
  // An element number the builder does not take is refused, as is a block without data and header;
  // neither adds to the payload built below.
  EXPECT_FALSE(builder.SetElementPresent(16));
  EXPECT_FALSE(builder.SetBlock(nullptr, nullptr));
  std::size_t length = 0;
  // Build can be called again on the same builder and gives the same element each time, with the
  // transmission byte one higher. 257 calls go past the wrap: call 254 carries 254, call 255
  // carries 0 and call 256 carries 1, so 255 never appears.
  for (int message = 0; message < 257; ++message) {
    const std::uint8_t* pages = builder.Build(length);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(length, 4u + 9u) << "element 41 alone";
    // A counter at 255 goes back to 0 before it is taken.
    EXPECT_EQ(pages[4], message % 255) << message;
  }
}

TEST(McConfigFile, EveryWriteAndTheCloseAreChecked) {
  const Bytes block = Block(600);
  for (const auto call : {marvek::FileOps::Call::kOpen, marvek::FileOps::Call::kWrite, marvek::FileOps::Call::kClose}) {
    for (int nth : {1, 2}) {
      // Only writes are failed at the second call too. A second write must really take place, or
      // Write would succeed and the check below would fail.
      if (call != marvek::FileOps::Call::kWrite && nth == 2) continue;
      SCOPED_TRACE(static_cast<int>(call) * 10 + nth);
      const fs::path path = marvek::testing::TempDir() / "failing.cfg";
      marvek::FaultInjectingFileOps faults;
      faults.FailNth(call, nth, ENOSPC);
      {
        marvek::ScopedFileOps use(faults);
        EXPECT_FALSE(Write(block, path));
      }
      EXPECT_FALSE(fs::exists(path)) << "no partial file";
    }
  }
}

TEST(McConfigFile, TheChecksOfTheProjectionInTheirOrder) {
  struct Case {
    int datum, zone;
    const char16_t* shiftGrid;
    bool usable;
    int code;
  } cases[] = {
      {kDatumSevenParameter, kZoneTransverseMercator, u"", true, 0},
      {kDatumMolodensky, kZoneAlbers, u"", true, 0},
      {kDatumWgs84, 2068, u"", true, 0},
      {kDatumGrid, kZoneTransverseMercator, u"", false, kMcDatumKind},
      {kDatumKindNone, kZoneTransverseMercator, u"", false, kMcDatumKind},
      {kDatumWgs84, kZoneScaleOnly, u"", false, kMcProjectionKind},
      {kDatumWgs84, 2061, u"", false, kMcProjectionKind},
      {kDatumWgs84, kZoneUkNationalGrid, u"", false, kMcProjectionKind},
      {kDatumWgs84, 2069, u"", false, kMcProjectionKind},
      {kDatumWgs84, kZoneTransverseMercator, u"RD.sgf", false, kMcShiftGrid},
      {kDatumGrid, kZoneTransverseMercator, u"RD.sgf", false, kMcDatumKind},  // 3 before 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datum * 10000 + c.zone);
    CSProProjectionRecord record;
    record.datumKind = static_cast<std::int16_t>(c.datum);
    record.zoneKind = static_cast<std::int16_t>(c.zone);
    record.zoneText2 = c.shiftGrid;
    // The start value shows whether the check touched the code: for a usable record it must still
    // be -1 afterwards, whatever the table's last column says.
    int code = -1;
    EXPECT_EQ(CheckProjectionForMc(record, code), c.usable);
    EXPECT_EQ(code, c.usable ? -1 : c.code);
  }
}

// The coordinate-system side of a test: the database open or not, its file there or not, and
// the WGS 1984 datum record as the projection's coordinate system.
class TestSystems : public McCoordinateSystems {
 public:
  bool OpenDatabase() override { return open; }
  bool DatabaseFileExists() override { return fileThere; }
  bool ProjectionSystem(const CSProProjectionRecord& record, IUnknown** system) override {
    ++asked;
    // Only noted for the tests. The system handed out is the same for every record, which lets a
    // later test build the expected block from an empty record.
    lastZoneKind = record.zoneKind;
    marvek::com::ComPtr<marvek::csdb::IDatabaseRecord> datum;
    if (FAILED(marvek::coordsys::CreateDatabaseObject(u"WGS84DatumRecord", datum)) || !datum) return false;
    *system = datum.Detach();
    // Detach gave the reference to the caller, who must release it; on failure the caller's
    // pointer is left as it was.
    return true;
  }
  bool open = true, fileThere = true;
  int asked = 0;
  int lastZoneKind = 0;
};

class McConfigFromJobFile : public marvek::coordsys::test::ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    m_previous = SetMcCoordinateSystems(&m_systems);
  }
  // The earlier object goes back before m_systems is destroyed, so the global pointer never points
  // to a dead fixture.
  void TearDown() override { SetMcCoordinateSystems(m_previous); }

  // A job file of a transverse Mercator zone on a seven-parameter datum, the system named `name`,
  // with the records given after.
  CString JobFile(const char16_t* name, int datumKind = u'2', int projectionCode = 0,
                  const char16_t* shiftGrid = nullptr) {
    // The name is the same each time: opening the stream empties the file, so each case replaces
    // the job file before it.
    const fs::path path = marvek::testing::TempDir() / "site.dc";
    CDcSystemNamesRecord names;
    names.systemName = name;
    CDcProjectionRecord projection;
    // 0 stands for the transverse Mercator code, so cases that are not about the projection need
    // not name one.
    projection.code = projectionCode != 0 ? projectionCode : DcCodeFromProjectionKind(kZoneTransverseMercator, 0);
    projection.values = {0.0, 15.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 0.0, -9.99e27};
    CDcDatumRecord datum;
    datum.kind = datumKind;
    datum.semiMajorAxis = 6378137.0;
    datum.inverseFlattening = 298.257223563;
    std::ofstream out(path, std::ios::binary);
    out << CDcFile::Format(names).ToAnsi() << "\r\n" << CDcFile::Format(projection).ToAnsi() << "\r\n"
        << CDcFile::Format(datum).ToAnsi() << "\r\n";
    if (shiftGrid != nullptr) {
      CDcShiftGridRecord grid;
      grid.name = shiftGrid;
      out << CDcFile::Format(grid).ToAnsi() << "\r\n";
    }
    // The stream closes as the function returns, before the caller hands the path to the code
    // under test.
    return marvek::PathToCString(path);
  }

  CString Target() const { return marvek::PathToCString(marvek::testing::TempDir() / "out.cfg"); }

  marvek::testing::ScopedLanguageFile m_texts;
  TestSystems m_systems;
  McCoordinateSystems* m_previous = nullptr;
};

TEST_F(McConfigFromJobFile, ResultCodesOfEachStep) {
  // Each row goes wrong at one step, except the third, where both the datum and the shift grid are
  // refused and the datum's code must win. A closed database has two codes, told apart by whether
  // its file is there.
  struct Case {
    const char* what;
    const char16_t* name;
    int datumKind;
    int projectionCode;
    const char16_t* shiftGrid;
    bool open, fileThere;
    int code;
  } cases[] = {
      {"two calibrations", u"Site(2)", u'2', 0, nullptr, true, true, kMcCalibrationCount},
      {"a GPS localisation", u"HDW Localizations(Loc GPS)", u'2', 0, nullptr, true, true, kMcCalibrationCount},
      {"grid datum and shift grid", u"Site", u'7', 0, u"RD (Netherlands)", true, true, kMcDatumKind},
      {"shift grid", u"Site", u'2', 0, u"RD (Netherlands)", true, true, kMcShiftGrid},
      {"projection", u"Site", u'2', DcCodeFromProjectionKind(kZoneUkNationalGrid, 0), nullptr, true, true,
       kMcProjectionKind},
      {"database file there but closed", u"Site", u'2', 0, nullptr, false, true, kMcDatabaseClosed},
      {"no database file", u"Site", u'2', 0, nullptr, false, false, kMcDatabaseMissing},
      {"written", u"Site", u'2', 0, nullptr, true, true, kMcOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_systems.open = c.open;
    m_systems.fileThere = c.fileThere;
    // Removed before each run, so a file found afterwards was written by this one.
    fs::remove(marvek::NativePath(Target()));
    EXPECT_EQ(WriteMcConfigFromJobFile(JobFile(c.name, c.datumKind, c.projectionCode, c.shiftGrid), Target()), c.code);
    EXPECT_EQ(fs::exists(marvek::NativePath(Target())), c.code == kMcOk);
  }
  // A job file that cannot be read has no code of its own here; it ends as a missing block.
  EXPECT_EQ(WriteMcConfigFromJobFile(CString(u"/nonexistent/site.dc"), Target()), kMcNoBlock);
  EXPECT_EQ(GetMcConfigResultText(kMcShiftGrid), LoadResString(7158));
  EXPECT_EQ(GetMcConfigResultText(kMcNotWritten), LoadResString(6413));
  // 0 and 11 stand just outside the codes with a text and give an empty string, not an error.
  EXPECT_TRUE(GetMcConfigResultText(0).IsEmpty());
  EXPECT_TRUE(GetMcConfigResultText(11).IsEmpty());
}

TEST_F(McConfigFromJobFile, TheFileHoldsTheComponentsBlockForTheRecord) {
  ASSERT_EQ(WriteMcConfigFromJobFile(JobFile(u"Site"), Target()), kMcOk);
  // Must come before the direct call below, which sets lastZoneKind again from an empty record.
  EXPECT_EQ(m_systems.lastZoneKind, kZoneTransverseMercator);
  // The block object's own block for the same system.
  marvek::com::ComPtr<IUnknown> system;
  ASSERT_TRUE(m_systems.ProjectionSystem(CSProProjectionRecord(), system.Put()));
  marvek::com::ComPtr<marvek::csdb::ICsib> csib;
  ASSERT_EQ(CreateCsibObject(csib.Put()), S_OK);
  ASSERT_EQ(csib->put_Version(-1.0), S_OK);
  marvek::com::Variant variant;
  ASSERT_EQ(csib->Build(system.Get(), nullptr, nullptr, &variant), S_OK);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(V_ARRAY(&variant), 1, &lower);
  SafeArrayGetUBound(V_ARRAY(&variant), 1, &upper);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(V_ARRAY(&variant), &data), S_OK);
  // Array bounds are inclusive, hence the 1: bounds 0 and 9 mean 10 bytes. The bytes are copied
  // now because the pointer holds only until SafeArrayUnaccessData.
  const Bytes expected(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + (upper - lower + 1));
  SafeArrayUnaccessData(V_ARRAY(&variant));
  ASSERT_FALSE(expected.empty());
  const fs::path file = marvek::NativePath(Target());
  // rfind at position 0 tests for the beginning "ok "; the page count and length are left open, as
  // they depend on the component's block.
  EXPECT_EQ(Verdict(file, &expected).rfind("ok ", 0), 0u) << Verdict(file, &expected);
}

TEST_F(McConfigFromJobFile, AFailedWriteGivesCodeSixAndNoFile) {
  marvek::FaultInjectingFileOps faults;
  faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
  {
    marvek::ScopedFileOps use(faults);
    // JobFile writes through std::ofstream and not through FileOps, so the first write that fails
    // is one of the configuration file's.
    EXPECT_EQ(WriteMcConfigFromJobFile(JobFile(u"Site"), Target()), kMcNotWritten);
  }
  EXPECT_FALSE(fs::exists(marvek::NativePath(Target())));
}

}  // namespace
