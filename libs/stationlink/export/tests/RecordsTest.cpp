// The newer instruments' records, settings and display through the exports, against the
// simulated instrument: the measure-up record and the radio network list byte for byte, the
// settings read back, and pictures and texts on the display.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/export/tests/InstrumentFixture.h"

namespace stationlink {
namespace {

// Each test opens a connection with a scene text whose profile line picks the instrument, calls
// the exports on that handle and compares the answers with what the simulator holds or was sent.
// Records travel as whole structures and are compared as raw bytes, while pictures are built here
// in bands eight rows high and compared with what the simulated display shows. Where a request
// count of zero is the proof, the refused calls come before the accepted ones, because an accepted
// call adds to that count.
constexpr int kWidth = 96, kHeight = 48;

class Records : public InstrumentTest {};

// The single parameter value true makes each test of the suite run once.
INSTANTIATE_TEST_SUITE_P(Links, Records, ::testing::Values(true), LinkName);

// Copies the raw memory of an object, padding and unused array elements included, so comparing two
// results is stricter than comparing field by field. The caller must pass the object's true size.
std::vector<std::uint8_t> BytesOf(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// --- Records ---

TEST_P(Records, MeasureUpRecordRoundTripsByteForByte) {
  TS_HCONNECTION c = Connect("profile 3\n");
  SCRATCHPADDATA record;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  // Gives every byte a known value before the fields are set, so padding and fields not named
  // below take part in the comparison too. The cast keeps the low eight bits: index 36 gives 255,
  // index 37 gives 262 and so 6.
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  record.versionMajor = 3, record.versionMinor = 12, record.versionBuild = 7;
  // sizeof of the literal counts its terminating null, 14 units or 28 bytes here; the rest of the
  // name keeps the byte pattern.
  std::memcpy(record.stationName, u"Instrument Pt", sizeof u"Instrument Pt");
  record.stationNorth = 5000, record.stationEast = 1000, record.stationElevation = 100;
  record.ppm = -12.5, record.scaleFactor = 0.9996, record.temperature = 21, record.pressure = 990;
  record.valid = 1, record.atmospherePresent = 1, record.powerManagement = 0;
  record.platformFormat = 1, record.moldFormat = 1, record.calibrationFormat = 1;
  for (int i = 0; i < 9; ++i) record.platform[i] = TS_OBSERVATION{0.1 * i, 1.5, 10.0 + i};
  std::memcpy(record.moldName, u"Curb 150", sizeof u"Curb 150");
  for (int i = 0; i < 5; ++i) record.mold[i] = TS_OBSERVATION{0.2 * i, 1.6, 5.0 + i};
  record.calibrationTime = 1797552000;
  for (int i = 0; i < 6; ++i) record.calibration[i] = TS_OBSERVATION{0.3 * i, 1.4, 2.0 + i};
  record.platformPresent = record.moldPresent = record.calibrationPresent = 1;
  record.section4Time = record.section5Time = record.section6Time = record.section7Time = 0;

  ASSERT_TRUE(TsSendScratchpadData(c, &record));
  EXPECT_EQ(m_sim->Record("SCRATCH"), BytesOf(&record, sizeof record));
  SCRATCHPADDATA back;
  // A filler unlike the sent record, so a getter that filled only part of the structure would fail
  // the comparison.
  std::memset(&back, 0xAB, sizeof back);
  ASSERT_TRUE(TsGetScratchpadData(c, &back));
  EXPECT_EQ(BytesOf(&back, sizeof back), BytesOf(&record, sizeof record));
  const std::int64_t time = back.calibrationTime;  // by value: the field lies at a 4-byte boundary
  EXPECT_EQ(time, 1797552000);
  // Entry 4 was sent with 5.0 + 4 as its third member, which checks the layout through a named
  // field and not just through bytes.
  EXPECT_EQ(back.mold[4].slope, 9.0);
  EXPECT_FALSE(TsGetScratchpadData(c, nullptr));
  EXPECT_FALSE(TsSendScratchpadData(c, nullptr));
}

// The record's power management byte and capability 29 must tell the same story: both are set for
// profile 4 and both are clear for profiles 3 and 2. Each scene gets its own connection, ended
// before the next one starts.
TEST_P(Records, PowerManagementByteOfTheInstrument) {
  struct Case {
    const char* scene;
    std::uint8_t expected;
  };
  for (const Case& row : {Case{"profile 4\n", 1}, Case{"profile 3\n", 0}, Case{"profile 2\n", 0}}) {
    SCOPED_TRACE(row.scene);
    TS_HCONNECTION c = Connect(row.scene);
    SCRATCHPADDATA record{};
    ASSERT_TRUE(TsGetScratchpadData(c, &record));
    EXPECT_EQ(record.powerManagement, row.expected);
    EXPECT_EQ(TsIsDeviceCapable(c, 29), row.expected == 1);
    TsDestroyDLL();
  }
}

TEST_P(Records, RadioNetworkListCountsUpToTen) {
  TS_HCONNECTION c = Connect("profile 3\n");
  RADIONETWORKLIST list{};
  list.currentNetwork = 7;
  for (int i = 0; i < 10; ++i) list.networks[i] = 200 + i;
  // One past the capacity of ten and one below zero. Both must be turned down before a request
  // goes out, and this loop has to run before the accepted counts, which do send WREC.
  for (int count : {11, -1}) {
    SCOPED_TRACE(count);
    list.count = count;
    EXPECT_FALSE(TsSetRadioNetworkList(c, &list));
    EXPECT_EQ(TsGetLastError(c), kErrBadArguments);
    EXPECT_EQ(Sent("WREC"), 0);
  }
  // All ten entries stay filled with 200 to 209 whatever the count says. With count 0 or 3 the
  // whole structure must still come back equal, so entries past the count are carried as well.
  for (int count : {10, 0, 3}) {
    SCOPED_TRACE(count);
    list.count = count;
    ASSERT_TRUE(TsSetRadioNetworkList(c, &list));
    RADIONETWORKLIST back{};
    ASSERT_TRUE(TsGetRadioNetworkList(c, &back));
    EXPECT_EQ(BytesOf(&back, sizeof back), BytesOf(&list, sizeof list));
  }
}

// All four record calls answer false on profile 0, and neither a read nor a write request reaches
// the instrument.
TEST_P(Records, OlderInstrumentsHaveNoRecords) {
  TS_HCONNECTION c = Connect("profile 0\n");
  SCRATCHPADDATA record{};
  RADIONETWORKLIST list{};
  EXPECT_FALSE(TsGetScratchpadData(c, &record));
  EXPECT_FALSE(TsSendScratchpadData(c, &record));
  EXPECT_FALSE(TsGetRadioNetworkList(c, &list));
  EXPECT_FALSE(TsSetRadioNetworkList(c, &list));
  EXPECT_EQ(TsGetLastError(c), kErrNotSupported);
  EXPECT_EQ(Sent("RREC") + Sent("WREC"), 0);
}

// --- Settings ---

TEST_P(Records, NewerSettingsReadBack) {
  TS_HCONNECTION c = Connect("profile 3\nservice 2027 3 14 1200\n");
  ASSERT_TRUE(TsSetStartupMode(c, 3));
  STARTUPMODE mode = 0;
  EXPECT_TRUE(TsGetStartupMode(c, &mode));
  EXPECT_EQ(mode, 3);

  ASSERT_TRUE(TsSetInstrumentID(c, u"Crew 7, S\u00fcd"));
  char16_t id[32] = {};
  EXPECT_TRUE(TsGetInstrumentID(c, id, 32));
  EXPECT_EQ(std::u16string(id), u"Crew 7, S\u00fcd");
  // Filled with x so that a missing terminator would show. The size of 5 includes the null, which
  // leaves four characters of the name.
  char16_t cut[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_TRUE(TsGetInstrumentID(c, cut, 5));
  EXPECT_EQ(std::u16string(cut), u"Crew") << "cut and terminated";
  EXPECT_FALSE(TsGetInstrumentID(c, nullptr, 5));

  ASSERT_TRUE(TsSetStandbyTimeout(c, 15));
  EXPECT_EQ(m_sim->Value("STANDBY"), std::vector<std::string>{"15"});

  // Starts as true, so the false expected next proves that the call wrote its output.
  bool warned = true;
  EXPECT_TRUE(TsIsServiceWarningReceived(c, &warned));
  EXPECT_FALSE(warned);
  m_sim->SetServiceWarning(true);
  EXPECT_TRUE(TsIsServiceWarningReceived(c, &warned));
  EXPECT_TRUE(warned);

  int year = 0, month = 0, day = 0;
  std::int32_t number = 0;
  EXPECT_TRUE(TsGetServiceTime(c, 2026, 12, 17, &year, &month, &day, &number));
  EXPECT_EQ((std::vector<int>{year, month, day, number}), (std::vector<int>{2027, 3, 14, 1200}));
  EXPECT_EQ(Requests().back(), "SVC,2026,12,17") << "today's date goes to the instrument";

  // Restart types 1 and 4 are each sent once; type 2 is refused as a bad argument.
  for (RESTARTTYPE type : {1, 4}) EXPECT_TRUE(TsFlashRestart(c, type));
  EXPECT_EQ(Sent("RESTART,1"), 1);
  EXPECT_EQ(Sent("RESTART,4"), 1);
  EXPECT_FALSE(TsFlashRestart(c, 2));
  EXPECT_EQ(TsGetLastError(c), kErrBadArguments);
}

// --- Display ---

// A picture of the display, pixel by pixel as the record's bands lay it out.
struct Picture {
  int width, height;
  std::vector<BYTE> bytes;
  // Rounds the height up to whole bands of eight rows, one byte per column and band: 5 x 11 needs
  // two bands and 10 bytes, 96 x 48 needs six bands and 576 bytes.
  Picture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w * ((h + 7) / 8)), 0) {}
  // The lowest bit is the top row of a band. On a picture 96 wide, pixel (40, 20) is bit 4 of byte
  // 2 * 96 + 40 = 232. Coordinates are not checked, so they must lie inside the picture.
  void Set(int x, int y) { bytes[static_cast<std::size_t>(y / 8 * width + x)] |= static_cast<BYTE>(1u << (y % 8)); }
};

TEST_P(Records, DrawnPicturesAndTextsReachTheDisplay) {
  TS_HCONNECTION c = Connect("profile 3\n");
  // A full picture: a frame and a diagonal.
  Picture full(kWidth, kHeight);
  for (int x = 0; x < kWidth; ++x) full.Set(x, 0), full.Set(x, kHeight - 1);
  // The diagonal moves two columns per row, so its last pixel is (94, 47), still inside the width
  // of 96.
  for (int y = 0; y < kHeight; ++y) full.Set(0, y), full.Set(kWidth - 1, y), full.Set(y * 2, y);
  ASSERT_EQ(full.bytes.size(), 576u);
  ASSERT_TRUE(TsClearDisplay(c));
  ASSERT_TRUE(TsDrawBitmapOnDisplay(c, 0, 0, kWidth, kHeight, full.bytes.data()));
  EXPECT_EQ(m_sim->DisplayPicture(), std::vector<std::uint8_t>(576, 0)) << "shown at the update";
  ASSERT_TRUE(TsUpdateDisplay(c));
  EXPECT_EQ(m_sim->DisplayPicture(), full.bytes);

  // A small picture of 5 x 11 (two bands) at (40, 20), over a cleared display.
  Picture small(5, 11);
  Picture expected(kWidth, kHeight);
  // Row 20 is not the start of a band, so the picture's bits must be shifted on the display: its
  // row 0 lands on bit 4 of band 2 and its row 4 on bit 0 of band 3. Rows 20 to 30 touch both
  // bands.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 5; ++x)
      if ((x + y) % 3 == 0) small.Set(x, y), expected.Set(40 + x, 20 + y);
  ASSERT_EQ(small.bytes.size(), 10u);
  ASSERT_TRUE(TsClearDisplay(c));
  ASSERT_TRUE(TsDrawBitmapOnDisplay(c, 40, 20, 5, 11, small.bytes.data()));
  ASSERT_TRUE(TsDrawStringOnDisplay(c, 3, 30, u"Face 2, turn"));
  ASSERT_TRUE(TsUpdateDisplay(c));
  EXPECT_EQ(m_sim->DisplayPicture(), expected.bytes);
  // The simulator keeps texts apart from the pixels, which is why the picture above has no trace
  // of this one. The comma must come back as part of the text.
  EXPECT_EQ(m_sim->DisplayTexts(), (std::vector<CTsSimulator::DisplayText>{{3, 30, "Face 2, turn"}}));
}

TEST_P(Records, PicturesPastTheDisplayAreRefused) {
  struct Case {
    int x, y, width, height;
  };
  // One edge is broken at a time: 90 + 8 = 98 passes the width of 96 and 41 + 8 = 49 the height of
  // 48, then come sizes too large by one, negative origins and empty sizes.
  const Case cases[] = {{90, 0, 8, 8}, {0, 41, 8, 8}, {0, 0, 97, 8}, {0, 0, 8, 49}, {-1, 0, 8, 8}, {0, -1, 8, 8},
                        {0, 0, 0, 8},  {0, 0, 8, 0}};
  TS_HCONNECTION c = Connect("profile 3\n");
  const BYTE eight[8] = {};  // smaller than any refused picture: nothing of it is read past its end
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " " << row.width << "x" << row.height);
    EXPECT_FALSE(TsDrawBitmapOnDisplay(c, row.x, row.y, row.width, row.height, eight));
    EXPECT_EQ(TsGetLastError(c), kErrBadArguments);
  }
  // Has to stand before the accepted picture below, which ends exactly at 88 + 8 = 96 and 40 + 8 =
  // 48.
  EXPECT_EQ(Sent("DISP"), 0);
  EXPECT_TRUE(TsDrawBitmapOnDisplay(c, 88, 40, 8, 8, eight)) << "the bottom right corner fits";
}

// Unlike the record calls, which answer false on an older instrument, the display calls report
// success there, so a caller cannot tell from the answer that nothing was shown.
TEST_P(Records, OlderInstrumentsAnswerTrueWithNothingOnTheWire) {
  TS_HCONNECTION c = Connect("profile 1\n");
  const BYTE picture[8] = {0xFF};
  EXPECT_TRUE(TsClearDisplay(c));
  EXPECT_TRUE(TsDrawStringOnDisplay(c, 1, 1, u"x"));
  EXPECT_TRUE(TsDrawBitmapOnDisplay(c, 0, 0, 8, 8, picture));
  EXPECT_TRUE(TsUpdateDisplay(c));
  EXPECT_EQ(Sent("DISP"), 0);
}

}  // namespace
}  // namespace stationlink
