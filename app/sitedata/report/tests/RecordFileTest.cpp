/*
 * Checks the tab-separated record file byte for byte, by writing records through the real writers
 * and reading the text back. The fixture installs a set of hooks with fixed answers, resets the
 * settings and picks a fresh path. A test then opens the file, builds a record from a measured
 * position and logs it. Reading back closes the file first, so a test that writes more has to open
 * it again. The later tests put a fault-injecting layer under the file calls, to check what the
 * writers return when a write or a sync fails.
 */
#include "app/sitedata/report/RecordFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/StakeReport.h"
#include "app/sitedata/report/WorkReport.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;

constexpr double kPi = 3.14159265358979323846;

// Stands in for the connected devices. The fields are public so that a test can change an answer
// between two records; the fixture registers the object in SetUp and withdraws it in TearDown,
// before it is destroyed.
class Instruments : public marvek::sitedata::RecordFileHooks {
 public:
  bool HasTsConnection() override { return tsConnected; }
  int MeasurementMethod() override { return method; }
  CString GnssCorrectionSourceText() override { return u"RTK Fixed"; }
  double CurrentAntennaHeight() override { return 1.8; }
  // The position is ignored. These values show up only where the position's own precision is null:
  // ColumnRules expects 0.04 to be written as "D0.040", the D setting it apart from a measured
  // 0.012.
  void FallbackPrecisions(const RTK_POSITION&, double& h, double& v) override {
    h = fallbackH;
    v = fallbackV;
  }
  bool tsConnected = false;
  int method = 0;
  double fallbackH = 0.04, fallbackV = 0.07;
};

SYSTEMTIME Time(int hour, int minute, int second, int ms) {
  SYSTEMTIME t = {};
  t.wYear = 2026;
  t.wMonth = 5;
  t.wDay = 14;
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

// Angles are in radians: the latitude is pi/4, which the record line shows as 45.000000000, and
// the longitude is -pi/2. InitMeasuredPosition has to come first, because the struct is declared
// without values and only some of its fields are set here.
MEASURED_POSITION GnssPosition(double h, double v) {
  MEASURED_POSITION m;
  InitMeasuredPosition(m);
  m.rtkPosition.latitude = 0.7853981633974483;
  m.rtkPosition.longitude = -1.5707963267948966;
  m.rtkPosition.height = 312.5;
  m.rtkPosition.horizontalPrecision = h;
  m.rtkPosition.verticalPrecision = v;
  m.stTime = Time(9, 5, 7, 250);
  return m;
}

// A total-station position is a GNSS one with null precisions and a read shot laid over it, so
// latitude and longitude are still filled in.
MEASURED_POSITION ShotPosition(bool reflectorless) {
  MEASURED_POSITION m = GnssPosition(kNullValue, kNullValue);
  m.tsObservation.bShotRead = 1;
  m.tsObservation.dRawHorzAngle = 1.0;
  m.tsObservation.dRawVertAngle = 1.5;
  m.tsObservation.dRawSlopeDist = 25.125;
  m.tsObservation.bReflectorless = reflectorless ? 1 : 0;
  return m;
}

// The vertical angle decides the face: 1.5 comes out as a "TSF1" line, while an angle beyond pi,
// such as pi + 1.5 or 4.8, counts as face 2. Only the second of the shot time varies, which keeps
// the raw lines apart.
RawShot Shot(double vertical, int second) {
  RawShot shot;
  shot.observation.bShotRead = 1;
  shot.observation.dRawHorzAngle = 0.5;
  shot.observation.dRawVertAngle = vertical;
  shot.observation.dRawSlopeDist = 10.0;
  shot.observation.stShotTime = Time(9, 5, second, 0);
  shot.extra[3] = 0.0001;
  shot.extra[4] = 0.0002;
  shot.extra[5] = 0.003;
  return shot;
}

// A staked point with fixed numbers: measured 0.02 and 0.01 off the design in plan and 0.125 above
// it. Whether there is an alignment follows from its name, so emptying the name takes the
// alignment away.
class FakeStakeReport : public marvek::sitedata::StakeReportSource {
 public:
  CLocation DesignPosition() const override { return design; }
  CLocation MeasuredPosition() const override { return measured; }
  SYSTEMTIME MeasurementTime() const override { return Time(10, 0, 0, 0); }
  CString GetPointName() const override { return u"D1"; }
  CString GetPointCode() const override { return u"CURB"; }
  bool HasAlignment() const override { return !alignment.IsEmpty(); }
  CString AlignmentName() const override { return alignment; }
  double DesignStation() const override { return 120.0; }
  double DesignOffset() const override { return -2.5; }
  bool GetStationOffset(double& s, double& o) const override {
    s = 120.25;
    o = -2.4;
    return true;
  }
  bool IsWithinHorzTolerance() const override { return inTolerance; }
  CString GetMarkText() const override { return CString(); }
  CLocation design{1000.0, 2000.0, 50.0};
  CLocation measured{1000.02, 2000.01, 50.125};
  CString alignment = u"Main";
  bool inTolerance = true;
};

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    marvek::sitedata::SetRecordFileHooks(&instruments);
    ResetSiteSettings();
    gSite.Display.CoordsAreNorthEast = true;
    gSite.Units.GridDirection = 1;
    // The all-sites settings are not reset as a whole here, and ColumnRules and SourceTags both
    // end with raw data off, so it must be switched on again before each test.
    gAllSites.Output.RawData = true;
    gAllSites.Stakeout.HorzTolerance = 0.025;
    path = marvek::testing::MakeTempSubdir("wo") / "WO1-Record.txt";
  }
  void TearDown() override {
    // The file is closed while the hooks are still installed; the hooks pointer is then cleared
    // because it refers to a member of this fixture.
    file.Close();
    marvek::sitedata::SetRecordFileHooks(nullptr);
  }
  // A failed ASSERT in a helper leaves only the helper, so the calling test runs on with a file
  // that is not open.
  void Open() { ASSERT_TRUE(file.OpenForAppend(CString(path.string()))); }
  // Closes the file before reading. Writing after this call needs another Open, which appends to
  // what is there.
  std::string Text() {
    file.Close();
    return ReadFile(path);
  }
  // The columns of the file's last line.
  std::vector<std::string> LastColumns() {
    const std::string text = Text();
    // Drops the final CR LF, so that the next search finds the line end before the last line:
    // "A\r\nB\tC\r\n" becomes "A\r\nB\tC" and then "B\tC". With an empty text the length wraps
    // round, substr clamps it, and the result is one empty column.
    std::string line = text.substr(0, text.size() - 2);
    line = line.substr(line.rfind("\r\n") == std::string::npos ? 0 : line.rfind("\r\n") + 2);
    std::vector<std::string> columns;
    std::size_t start = 0;
    // Two tabs in a row give an empty column, so positions stay fixed when a value is missing. The
    // text after the last tab is added below the loop; 45 tabs therefore make 46 columns.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      columns.push_back(line.substr(start, tab - start));
    columns.push_back(line.substr(start));
    return columns;
  }

  Instruments instruments;
  CFSMeasurementFile file;
  fs::path path;
  marvek::testing::ScopedLanguageFile texts;
};

// All four kinds of record go into one file, so the order of the calls is also the order of the
// lines in the golden file.
TEST_F(RecordFile, GoldenFile) {
  Open();
  // A GNSS point.
  CMeasureRecord gnss = BuildMeasureRecord(GnssPosition(0.012, 0.018), CLocation(5000.0, 7000.0, 101.25), u"P7",
                                           u"TREE", kNullValue);
  gnss.attributes[0][0] = u'o';
  gnss.attributes[0][1] = u'a';
  gnss.attributes[0][2] = u'k';
  EXPECT_TRUE(LogRecordByIds(file, 5575, 6314, gnss));

  // An averaged total-station point: its raw shots first, face 1 and face 2, then "TSAV".
  const RawShotList shots = {Shot(1.5, 1), Shot(kPi + 1.5, 2), Shot(1.5, 3)};
  CMeasureRecord averaged =
      BuildMeasureRecord(ShotPosition(false), CLocation(5001.0, 7001.0, 100.0), u"P8", u"", 1.65);
  EXPECT_TRUE(LogRecordWithRaw(u"Measure", u"Averaged", file, averaged, shots));

  // A reflectorless shot keeps its tag.
  CMeasureRecord reflectorless =
      BuildMeasureRecord(ShotPosition(true), CLocation(5002.0, 7002.0, 99.5), u"P9", u"", kNullValue);
  EXPECT_TRUE(LogRecordWithRaw(u"Measure", u"DR", file, reflectorless, {Shot(1.4, 4)}));

  // A staked design point.
  CPointRecord design;
  design.SetPointName(u"D1");
  FakeStakeReport report;
  EXPECT_TRUE(LogStakeRecord(design, report, file, u"Stake", u"Point", {}, GnssPosition(0.01, 0.02)));

  const std::string golden =
      ReadFile(marvek::testing::SourceDir() / "app/sitedata/report/tests/data/Record-golden.txt");
  // An empty golden text would match an empty record file, so it has to be ruled out before the
  // comparison.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Text(), golden);
}

TEST_F(RecordFile, HeaderOnlyForANewFile) {
  Open();
  EXPECT_TRUE(file.WriteLineWithTexts(u"A", u"B", u"1"));
  EXPECT_FALSE(file.WriteLineWithTexts(u"A", u"B", u""));  // an empty value writes nothing
  const std::string first = Text();
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "starts with" check.
  EXPECT_EQ(first.rfind("Header\tFormat version\t7\r\n", 0), 0u) << first;
  EXPECT_NE(first.find("Header\tGrid direction\tNorth-East\r\n \r\nKind\tDescription\tName\tSecond name\tCode\tNorthing\t"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("\tDate\r\nA\tB\t1\r\n"), std::string::npos) << first;

  Open();
  EXPECT_TRUE(file.WriteLineWithTexts(u"A", u"B", u"2"));
  // The second opening finds a file with content, so exactly one line is added and no second
  // header.
  EXPECT_EQ(Text(), first + "A\tB\t2\r\n");

  // Without a grid direction the header has no grid line.
  fs::remove(path);
  gSite.Units.GridDirection = 7;
  gSite.Display.CoordsAreNorthEast = false;
  Open();
  EXPECT_TRUE(file.WriteLineWithTexts(u"A", u"B", u"3"));
  const std::string text = Text();
  EXPECT_EQ(text.find("Grid direction"), std::string::npos);
  EXPECT_NE(text.find("Header\tCoordinate order\tEasting, Northing\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nKind\tDescription\tName\tSecond name\tCode\tEasting\t"), std::string::npos);
}

// Milliseconds are rounded to hundredths but held at 99: 6 ms gives .01 and 994 ms gives .99,
// while 995 ms would round to 100, a third digit. The seconds do not move up either, so 999 ms
// still reads 07.99.
TEST_F(RecordFile, HundredthsNeverReachOneHundred) {
  struct Case {
    int ms;
    const char* time;
  } const cases[] = {{0, "09:05:07.00"}, {4, "09:05:07.00"}, {6, "09:05:07.01"}, {994, "09:05:07.99"},
                     {995, "09:05:07.99"}, {999, "09:05:07.99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    fs::remove(path);
    Open();
    MEASURED_POSITION m = GnssPosition(0.01, 0.01);
    m.stTime.wMilliseconds = static_cast<WORD>(c.ms);
    ASSERT_TRUE(WriteRecordLine(u"K", u"D", file, BuildMeasureRecord(m, CLocation(1, 2, 3), u"P", u"", 1.0), false));
    const std::vector<std::string> columns = LastColumns();
    // The count is asserted first, since indexing a shorter vector would be undefined. Indexes
    // start at zero, so columns[23] is the 24th column.
    ASSERT_EQ(columns.size(), 46u);
    EXPECT_EQ(columns[23], c.time);
  }
}

// A record whose measurement carried no time (a set-up's station, a shot keyed in) is written with
// the local time of the writing, on its record line and on its raw lines alike.
TEST_F(RecordFile, ALineWithoutAMeasurementTimeTakesTheTimeOfTheWriting) {
  // The clock counts in units of 100 ns, so this adds five hours and 1.2345678 seconds to the
  // default start. The LL suffix matters, as 5 * 3600 * 10000000 does not fit in a 32-bit int.
  marvek::TestClock clock(marvek::TestClock::kDefaultUtcStart + 5LL * 3600 * 10000000 + 12345678);
  marvek::ScopedClock useClock(clock);
  // The expected texts are taken from the same clock the writer reads, so they hold in whatever
  // time zone the test runs.
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  char time[32], date[24];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d.%02d", now.wHour, now.wMinute, now.wSecond,
                static_cast<int>(std::lround(now.wMilliseconds / 10.0)));
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
  Open();
  MEASURED_POSITION m = ShotPosition(false);
  // An all-zero time is the mark for "no time"; both the record and its raw shot get it, as each
  // line fills in its own time.
  m.stTime = {};
  RawShot shot = Shot(1.5, 3);
  shot.observation.stShotTime = {};
  const CMeasureRecord r = BuildMeasureRecord(m, CLocation(1, 2, 3), u"P", u"", 1.0);
  ASSERT_TRUE(LogRecordWithRaw(u"K", u"D", file, r, {shot}));
  const std::string text = Text();
  EXPECT_EQ(text.find("00:00:00"), std::string::npos) << text;
  EXPECT_EQ(text.find("00/00/0000"), std::string::npos) << text;
  const std::vector<std::string> columns = LastColumns();
  ASSERT_EQ(columns.size(), 46u);
  EXPECT_EQ(columns[23], time);
  EXPECT_EQ(columns[28], date);
  EXPECT_NE(text.find(std::string(time) + "\tTSF1\t"), std::string::npos) << "the raw line: " << text;
}

TEST_F(RecordFile, ColumnRules) {
  struct Case {
    const char* what;
    bool rawData, northEast, tsConnected;
    double horzPrecision;  // null: the fall-back values are used
    double fallback;
    // These names count columns from 1 and the vector from 0: col6 is columns[5], col9 is
    // columns[8] and col26 is columns[25].
    const char* col6;
    const char* col9;
    const char* col26;
  } const cases[] = {
      {"precisions of the position", true, true, false, 0.012, 0.04, "7000.000", "0.012", "45.000000000"},
      {"fall-back precisions", true, true, false, kNullValue, 0.04, "7000.000", "D0.040", "45.000000000"},
      {"no precision at all", true, true, false, kNullValue, kNullValue, "7000.000", "", "45.000000000"},
      {"while a total station is connected", true, true, true, 0.012, 0.04, "7000.000", "", "45.000000000"},
      {"east before north", true, false, false, 0.012, 0.04, "5000.000", "0.012", "45.000000000"},
      {"raw data off", false, true, false, 0.012, 0.04, "7000.000", "0.012", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    gAllSites.Output.RawData = c.rawData;
    gSite.Display.CoordsAreNorthEast = c.northEast;
    // The hooks are set before the record is built, because the source tag is already settled in
    // BuildMeasureRecord, as SourceTags shows.
    instruments.tsConnected = c.tsConnected;
    instruments.fallbackH = instruments.fallbackV = c.fallback;
    Open();
    const CMeasureRecord r =
        BuildMeasureRecord(GnssPosition(c.horzPrecision, 0.018), CLocation(5000, 7000, 10), u"P", u"", 1.0);
    ASSERT_TRUE(WriteRecordLine(u"K", u"D", file, r, false));
    const std::vector<std::string> columns = LastColumns();
    ASSERT_EQ(columns.size(), 46u);
    // The location is easting 5000, northing 7000, so this column reads 7000.000 when north comes
    // first and 5000.000 when it does not.
    EXPECT_EQ(columns[5], c.col6);
    EXPECT_EQ(columns[8], c.col9);
    EXPECT_EQ(columns[25], c.col26);
    EXPECT_EQ(columns[24], c.tsConnected ? "TS" : "RTK Fixed");
  }
}

TEST_F(RecordFile, SourceTags) {
  Open();
  // The method stays at 3 for the rest of the test. That gives the stake check below its force:
  // had the stake record asked for the method, its tag would be "STATIC" too.
  instruments.method = 3;
  const CMeasureRecord staticRecord = BuildMeasureRecord(GnssPosition(0.01, 0.01), CLocation(1, 2, 3), u"S", u"", 1);
  EXPECT_EQ(staticRecord.sourceTag, CString(u"STATIC"));
  // The stake record never consults the measuring method.
  CPointRecord design;
  design.SetPointName(u"D1");
  FakeStakeReport report;
  EXPECT_EQ(BuildStakeRecord(design, report, GnssPosition(0.01, 0.01)).sourceTag, CString(u"RTK Fixed"));
  // Raw data off: a total-station record alone, tag "TS", shot columns empty.
  gAllSites.Output.RawData = false;
  const CMeasureRecord shot = BuildMeasureRecord(ShotPosition(false), CLocation(1, 2, 3), u"T", u"", 1);
  ASSERT_TRUE(LogRecordWithRaw(u"K", u"D", file, shot, {Shot(1.5, 1)}));
  const std::vector<std::string> columns = LastColumns();
  EXPECT_EQ(columns[24], "TS");
  // The joined text is empty only if all three shot columns are.
  EXPECT_EQ(columns[25] + columns[26] + columns[27], "");
}

TEST_F(RecordFile, LongLinesAreCutAndForeignCharactersBecomeQuestionMarks) {
  Open();
  CMeasureRecord r = BuildMeasureRecord(GnssPosition(0.01, 0.01), CLocation(1, 2, 3), u"P\u4E2D", u"", 1);
  ASSERT_TRUE(WriteRecordLine(u"K", u"D", file, r, false));
  // Filling 49 characters of every attribute makes the line longer than kMaxLine, so it has to be
  // cut.
  for (auto& attribute : r.attributes)
    for (int i = 0; i < 49; ++i) attribute[i] = u'x';
  ASSERT_TRUE(WriteRecordLine(u"K", u"D", file, r, false));
  const std::string text = Text();
  EXPECT_NE(text.find("K\tD\tP?\t"), std::string::npos);
  const std::size_t last = text.rfind("K\tD\t");
  // The line end is added after the cut, so even a cut line ends in CR LF and the next record
  // starts on a line of its own.
  EXPECT_EQ(text.size() - last, static_cast<std::size_t>(CFSMeasurementFile::kMaxLine) + 2);  // + CR LF
}

TEST_F(RecordFile, WriteFailuresAreReported) {
  Open();
  // This line goes out before the faults are installed, so the failure below hits a file that was
  // working until then.
  ASSERT_TRUE(file.WriteLineWithTexts(u"A", u"B", u"1"));
  marvek::FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  ops.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
  const CMeasureRecord r = BuildMeasureRecord(GnssPosition(0.01, 0.01), CLocation(1, 2, 3), u"P", u"", 1);
  EXPECT_FALSE(WriteRecordLine(u"K", u"D", file, r, false));
  // The failure is remembered: Close returns false as well, so a caller that checks only Close
  // still learns of it.
  EXPECT_FALSE(file.Close());
}

// A line reported written survives a power cut right after it: each writer syncs once, after all
// the lines of its measurement (raw shots and the record line together); a failed sync fails it.
TEST_F(RecordFile, LinesReportedWrittenSurviveAPowerCut) {
  marvek::FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  // Recording has to start before Open, or the header's writes would not be among those tracked.
  ops.RecordUnsyncedWrites();
  Open();
  const CMeasureRecord r = BuildMeasureRecord(GnssPosition(0.01, 0.01), CLocation(1, 2, 3), u"P1", u"", 1);
  ASSERT_TRUE(LogRecordByIds(file, 1, 2, r));  // the header lines and the record line
  EXPECT_EQ(ops.CallCount(marvek::FileOps::Call::kSync), 1);
  ASSERT_TRUE(LogRecordWithRaw(u"K", u"D", file, r, {Shot(1.5, 1), Shot(4.8, 2), Shot(1.5, 3)}));
  // Three raw lines and the record line add one sync to the earlier one. Syncing per line would
  // give a higher count and could leave raw shots on disk without their record.
  EXPECT_EQ(ops.CallCount(marvek::FileOps::Call::kSync), 2);
  // The count starts afresh at this call: two syncs have already passed, and the 1 means the next
  // one.
  ops.FailNth(marvek::FileOps::Call::kSync, 1, EIO);
  EXPECT_FALSE(WriteRecordLine(u"K", u"LOST", file, r, false));
  // Cuts the text before the lost line. If that line cannot be seen in the file yet, rfind gives
  // npos and the whole text is kept, which is the same committed part.
  const std::string committed = ReadFile(path).substr(0, ReadFile(path).rfind("K\tLOST"));
  file.Close();
  EXPECT_EQ(ops.DropUnsyncedWrites(), 1);
  EXPECT_EQ(ReadFile(path), committed);
  EXPECT_NE(committed.find("P1"), std::string::npos);
  EXPECT_NE(committed.find("TSF2"), std::string::npos);
}

// A separator is added only where the folder does not end in one, and a closing backslash counts
// as one just as a slash does.
TEST_F(RecordFile, FileNamesOfAWorkOrder) {
  struct Case {
    const char16_t* folder;
    const char16_t* record;
    const char16_t* report;
  } const cases[] = {
      {u"/data/Site/Work Orders/WO1/Output/", u"/data/Site/Work Orders/WO1/Output/WO1-Record.txt",
       u"/data/Site/Work Orders/WO1/Output/WO1-Report.txt"},
      {u"/data/Output", u"/data/Output/WO1-Record.txt", u"/data/Output/WO1-Report.txt"},
      {u"C:\\Data\\Output\\", u"C:\\Data\\Output\\WO1-Record.txt", u"C:\\Data\\Output\\WO1-Report.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordFilePath(c.folder, u"WO1"), CString(c.record));
    EXPECT_EQ(WorkReportPath(c.folder, u"WO1"), CString(c.report));
  }
}

TEST_F(RecordFile, PathsTooLongAreRefused) {
  // Usual file systems allow 255 characters in a name, so 300 cannot be opened; the call must
  // return false and not fall back on a shortened name.
  const std::string longName(300, 'a');
  EXPECT_FALSE(file.OpenForAppend(CString((path.parent_path() / longName).string())));
}

}  // namespace
