// The position-log playback into the simulated instrument: the lines of a log, its rewinding
// after the last line, a bad line in the middle skipped, a log without a good line stopping the
// playback, the logs of a folder and the shot the simulated instrument is given.

#include "app/totalstation/TsPlayback.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Location.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Writes small logs into a temporary folder, points the playback at them and compares the
// positions that come out. Log stores the text and starts the playback without its timer; the
// tests then pull positions themselves through Next, ReadNextPlaybackPosition or PlaybackTick, so
// none arrives at an unplanned moment. The playback, CTsManager and the all-sites settings are
// shared by the whole process, so the fixture resets them before and after a test; otherwise one
// test's log or heights would reach the next.
class TsPlaybackTest : public ::testing::Test {
 protected:
  TsPlaybackTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  ~TsPlaybackTest() override {
    StopPositionPlayback();
    // Started with an empty path and no timer, so that the playback no longer points at a log in
    // this test's folder.
    StartPositionPlayback(false, CString());
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  // A log of the lines in the test's folder, the playback started on it without its timer.
  CString Log(const std::string& text, const char* name = "testxyz.log") {
    const fs::path path = folder / name;
    // The stream is a temporary: the file is flushed and closed at the end of this statement,
    // before the playback is given its path. Binary mode keeps the line ends as the test wrote
    // them.
    std::ofstream(path, std::ios::binary) << text;
    const CString log(path.u16string());
    StartPositionPlayback(false, log);
    return log;
  }
  static CLocation Next() {
    CLocation position;
    EXPECT_TRUE(ReadNextPlaybackPosition(position));
    return position;
  }

  fs::path folder = marvek::testing::MakeTempSubdir("ts-playback");
};

// The first two fields must be whole numbers on their own, so "10 20,5" fails. A third field that
// is missing or unreadable only makes z null, and a fourth is ignored.
TEST_F(TsPlaybackTest, LinesOfALog) {
  const struct {
    const char* line;
    bool good;
    double x, y, z;
  } cases[] = {
      {"10,20,5", true, 10, 20, 5},
      {" 10.5 , -20 ,\t3e1\r", true, 10.5, -20, 30},
      {"10,20", true, 10, 20, kNullValue},
      {"10,20,high", true, 10, 20, kNullValue},
      {"10,20,5,extra", true, 10, 20, 5},
      {"+1,2", true, 1, 2, kNullValue},
      {"10", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"x,20,5", false, 0, 0, 0},
      {"10,,5", false, 0, 0, 0},
      {"10 20,5", false, 0, 0, 0},
      {"1e999,2", false, 0, 0, 0},
      {"nan,2", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Started at -1, so a z the parser left unwritten cannot pass for the null that "10,20"
    // expects.
    double x = -1, y = -1, z = -1;
    EXPECT_EQ(ParsePlaybackLine(c.line, x, y, z), c.good) << c.line;
    if (!c.good) continue;
    EXPECT_EQ(x, c.x) << c.line;
    EXPECT_EQ(y, c.y) << c.line;
    EXPECT_EQ(z, c.z) << c.line;
  }
}

TEST_F(TsPlaybackTest, ABadLineIsSkippedAndTheLogStartsAgainAfterItsEnd) {
  CTsManager::SetInstrumentHeight(1.5);
  CTsManager::SetTargetHeight(2.0);
  Log("10,20,5\nnot a position\n30,40\n\n");
  // Starting the playback does not open the log; the first read does.
  EXPECT_FALSE(IsPlaybackOpen());
  const CLocation first = Next();
  EXPECT_TRUE(IsPlaybackOpen());
  EXPECT_DOUBLE_EQ(first.x, 10);
  EXPECT_DOUBLE_EQ(first.y, 20);
  // The log's 5 less the instrument height 1.5 plus the target height 2.0 gives 5.5.
  EXPECT_DOUBLE_EQ(first.z, 5.5) << "lowered by the instrument height over the target height";
  const CLocation second = Next();
  EXPECT_DOUBLE_EQ(second.x, 30);
  // A null height stays null; the two heights are not applied to it.
  EXPECT_TRUE(IsNullValue(second.z));
  EXPECT_DOUBLE_EQ(Next().x, 10) << "the final line without numbers rewinds";
  EXPECT_DOUBLE_EQ(Next().x, 30);
}

TEST_F(TsPlaybackTest, ALogWithoutAGoodLineStopsThePlayback) {
  Log("a\nb,c\n");
  StartPositionPlayback(true, CString((folder / "testxyz.log").u16string()));
  EXPECT_TRUE(IsPlaybackEnabled());
  // Filled beforehand, so the null x below shows that the failed read overwrote the position.
  CLocation position(1, 2, 3);
  EXPECT_FALSE(ReadNextPlaybackPosition(position));
  EXPECT_TRUE(IsNullValue(position.x));
  EXPECT_FALSE(IsPlaybackEnabled());
  EXPECT_FALSE(IsPlaybackOpen());

  StartPositionPlayback(false, CString((folder / "missingxyz.log").u16string()));
  EXPECT_FALSE(ReadNextPlaybackPosition(position));
}

// The ending "xyz.log" is matched without regard to case; "xyz.log.bak" does not end in it, and
// the folder "dirxyz.log" is no file. The result comes in a fixed order, not in that of creation.
TEST_F(TsPlaybackTest, TheLogsOfAFolder) {
  for (const char* name : {"bxyz.log", "A_XYZ.LOG", "xyz.log", "other.log", "xyz.log.bak"}) std::ofstream(folder / name) << "1,2\n";
  fs::create_directory(folder / "dirxyz.log");
  std::vector<CString> logs;
  ListPositionLogsIn(CString(folder.u16string()), logs);
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0], CString((folder / "A_XYZ.LOG").u16string()));
  EXPECT_EQ(logs[1], CString((folder / "bxyz.log").u16string()));
  EXPECT_EQ(logs[2], CString((folder / "xyz.log").u16string())) << "the name may be the ending alone";
}

TEST_F(TsPlaybackTest, TheTrackingSimulatedInstrumentIsFedTheNextPosition) {
  auto* simulated = tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, true);
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  CTsManager::SetInstrumentHeight(0);
  CTsManager::SetTargetHeight(0);
  // With both heights 0 and the point at the station's own height, the line is level and its
  // length is the square root of 30² + 40², which is 50.
  Log("30,40,10\n");
  // A distance of 0 to begin with, so the check after the first tick shows that the log's line was
  // not taken yet.
  simulated->SetSimulatedShot(0, 1.5, 0);
  PlaybackTick();
  EXPECT_EQ(simulated->GetCurrentSD(), 0) << "not while the instrument does not track";
  ASSERT_TRUE(simulated->SetEDMMode(kEdmTracking, false, false));
  PlaybackTick();
  double ha = 0, va = 0, sd = 0, expectedHa = 0, expectedVa = 0;
  ASSERT_TRUE(PointToTsObservation(CLocation(30, 40, 10), expectedHa, expectedVa, sd));
  ASSERT_TRUE(simulated->GetLastAngles(ha, va));
  EXPECT_NEAR(ha, expectedHa, 1e-12);
  EXPECT_NEAR(va, expectedVa, 1e-12);
  EXPECT_NEAR(simulated->GetCurrentSD(), 50, 1e-9);
}

}  // namespace
