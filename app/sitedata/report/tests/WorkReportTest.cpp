/*
 * Checks the text of the work report and the result each writer returns. A report block is
 * gathered in shared state: a title begins it, the add functions append lines, and a flush writes
 * them to the path the hooks supply, with the title in front of each line. The writers named after
 * an event run that whole sequence themselves. The fixture fixes the clock, locale, language texts
 * and settings, so that whole reports can be compared with golden files. Some tests read the
 * gathered lines directly, without going through the file.
 */
#include "app/sitedata/report/WorkReport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/sitedata/report/StakeReport.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;
using marvek::sitedata::ReportFlush;
using marvek::testing::ReadFile;

// Supplies the report's path. An empty path stands for having no work order open, and the writers
// then return kNoReport.
class Document : public marvek::sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return path; }
  CString path;
};

// The leading S shows in the golden text that a station went through the alignment's own
// formatting: 120.25 becomes "S120.25".
class Alignment : public marvek::sitedata::ReportAlignment {
 public:
  CString FormatStation(double station) const override {
    CString text;
    text.Format(u"S%.2f", station);
    return text;
  }
};

class FakeStakeReport : public marvek::sitedata::StakeReportSource {
 public:
  CLocation DesignPosition() const override { return design; }
  CLocation MeasuredPosition() const override { return measured; }
  SYSTEMTIME MeasurementTime() const override {
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 5;
    t.wDay = 14;
    t.wHour = 14;
    t.wMinute = 30;
    t.wSecond = 5;
    return t;
  }
  CString GetPointName() const override { return u"D1"; }
  CString GetPointCode() const override { return code; }
  bool HasAlignment() const override { return true; }
  CString AlignmentName() const override { return u"Main"; }
  double DesignStation() const override { return 120.0; }
  double DesignOffset() const override { return designOffset; }
  bool GetStationOffset(double& s, double& o) const override {
    s = 120.25;
    o = -2.4;
    return true;
  }
  bool IsWithinHorzTolerance() const override { return true; }
  CString GetMarkText() const override { return u"C 0.125"; }
  CLocation design{1000.0, 2000.0, 50.0};
  CLocation measured{1000.03, 2000.04, 50.125};
  CString code = u"CURB";
  double designOffset = -2.5;
};

class WorkReport : public ::testing::Test {
 protected:
  void SetUp() override {
    marvek::sitedata::SetWorkReportHooks(&document);
    // A default locale is installed so that dates and numbers do not depend on the machine's own
    // settings; Now formats with the same default.
    marvek::SetUserLocale(marvek::LocaleInfo{});
    // The settings are global, so they are saved before the resets and put back in TearDown; taken
    // any later, the copies would hold the reset values.
    savedSite = gSite;
    savedAllSites = gAllSites;
    ResetSiteSettings();
    ResetAllSitesSettings();
    gSite.Display.CoordsAreNorthEast = true;
    output = marvek::testing::MakeTempSubdir("wo") / "Output";
    // The folder must be made here, because the writers do not create it: without it they return
    // kNoReport and write nothing.
    fs::create_directories(output);
    document.path = CString((output / "WO1-Report.txt").string());
  }
  void TearDown() override {
    marvek::sitedata::SetWorkReportHooks(nullptr);
    marvek::ResetUserLocale();
    gSite = savedSite;
    gAllSites = savedAllSites;
  }
  std::string Report() const { return ReadFile(output / "WO1-Report.txt"); }
  // The date and time lines as the test clock gives them.
  static std::string Now(const char* picture) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::u16string text = std::string(picture) == "date"
                                    ? marvek::FormatDatePicture(now, u"M/d/yyyy", marvek::LocaleInfo{})
                                    : marvek::FormatTimePicture(now, u"h:mm:ss tt", marvek::LocaleInfo{});
    return CString(text.c_str()).ToUtf8();
  }
  // Golden files hold the marks <date> and <time> where the report prints the current moment. Each
  // pass replaces the first mark left and searches again from the start; it ends because the text
  // put in contains no mark itself.
  static std::string Expand(std::string text) {
    for (const char* key : {"date", "time"}) {
      const std::string mark = std::string("<") + key + ">";
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), Now(key));
    }
    return text;
  }

  marvek::TestClock clock;
  // Declared after the clock it refers to, so it is built later and destroyed earlier, and the
  // installed clock never outlives its object.
  marvek::ScopedClock useClock{clock};
  Document document;
  fs::path output;
  marvek::testing::ScopedLanguageFile texts;
  SiteSettings savedSite;
  AllSitesSettings savedAllSites;
};

// One report is built up by successive writers, so the golden file fixes the order of the blocks
// and the separators between them as well as their lines.
TEST_F(WorkReport, GoldenReport) {
  Alignment alignment;
  FakeStakeReport stake;
  marvek::sitedata::WorkOrderOpening opening{u"WO1", u"Site A", u"Top", u"Sub", u"1.0.0"};
  EXPECT_EQ(ReportWorkOrderOpened(opening), ReportFlush::kWritten);
  marvek::sitedata::ReceiverReport base;
  base.receiver = u"R1";
  base.link = u"Radio";
  base.antennaHeight = 1.5;
  base.radioType = u"UHF";
  base.radio = u"R-450";
  base.channel = 3;
  base.frequencyHz = 450125000;
  base.position = CLocation(0.7853981633974483, -1.5707963267948966, 312.5);
  EXPECT_EQ(ReportBaseStarted(base, false), ReportFlush::kWritten);
  // The same object is used again with only the radio type and the network fields changed;
  // receiver, link, antenna height and position carry over from the first start.
  base.radioType = u"WBX630";
  base.ntripCaster = 2;
  base.port = 2101;
  base.mountPoint = u"MP1";
  EXPECT_EQ(ReportBaseStarted(base, false), ReportFlush::kWritten);
  EXPECT_EQ(ReportPointStaked(stake), ReportFlush::kWritten);
  // The second staking has neither a code nor a design elevation, which covers the block's form
  // when these are missing.
  stake.code.Empty();
  stake.design.z = kNullValue;
  EXPECT_EQ(ReportPointStaked(stake), ReportFlush::kWritten);
  stake.designOffset = 0.00005;
  // The stake still has its empty code and null design elevation from above, so the line writer
  // meets them too, together with an offset close to zero.
  EXPECT_EQ(ReportLineStaked(stake, alignment), ReportFlush::kWritten);
  marvek::sitedata::CalibrationReport calibration;
  // The numbers of C1 lie inside the tolerances of 0.025 and 0.03 set below, and those of C2, all
  // 0.1, lie outside, so the block shows a point of each sort.
  calibration.points.push_back({u"C1", true, {0.003, 0.004, -0.002}, CLocation(0.7, -1.4, 50.0)});
  calibration.points.push_back({u"C2", false, {0.1, 0.1, 0.1}, CLocation(0.7, -1.4, 50.0)});
  calibration.horzTolerance = 0.025;
  calibration.vertTolerance = 0.03;
  calibration.scaleFactor = 0.999876543;
  calibration.inclinationNorth = 0.00012;
  calibration.text5545 = u"fit";
  EXPECT_EQ(ReportSiteCalibration(calibration, false), ReportFlush::kWritten);
  marvek::sitedata::VolumeReport volume;
  volume.secondSurface = u"Ground";
  volume.cut = 120.5;
  volume.fill = 300.25;
  volume.area = 1500;
  volume.distance = 160;
  volume.area2 = 1480;
  // Each line of the note becomes a report line of its own, and the closing line break adds no
  // empty one: this gives "north pit" and "after rain".
  volume.note = u"north pit\nafter rain\n";
  EXPECT_EQ(ReportVolume(volume), ReportFlush::kWritten);

  const std::string golden =
      ReadFile(marvek::testing::SourceDir() / "app/sitedata/report/tests/data/Report-golden.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Report(), Expand(golden));
}

// Every further writer once, in a table; the golden file shows each block.
TEST_F(WorkReport, GoldenReportOfTheOtherWriters) {
  using namespace marvek::sitedata;
  Alignment alignment;
  FakeStakeReport stake;
  // The writers read these global settings when they run, so the values have to be in place before
  // the loop over the table.
  ResetWorkOrderSettings();
  gWorkOrder.GPS.CoverageSize = 2.0;
  gWorkOrder.GPS.HorzDistInterval = 5.0;
  gWorkOrder.GPS.VertDistInterval = 0.2;
  gWorkOrder.Grade.HighTolerance = 0.03;
  gWorkOrder.Roadway.Subgrade = 0.15;
  gWorkOrder.Roadway.OffsetDirection = 1;
  gAllSites.Grade.DefaultLowTolerance = 0.05;
  gAllSites.Stakeout.CatchPointMethod = 0;

  ResectionReport resection;
  resection.backsights = {u"B1", u"B2"};
  resection.horzTolerance = 0.01;
  resection.angleResidual = -0.0001;
  resection.station = u"ST1";
  resection.instrument = u"TS-9";
  MeasureSummaryReport summary;
  summary.count5520 = 40;
  summary.count5521 = 38;
  summary.percent = 95;
  summary.surfaceOffset = 0.00005;  // below 0.0001: not listed
  SlopeStakeReport slope;
  slope.catchPoint = u"CP1";
  slope.catchDistance = 4.5;
  slope.direction = 1.0;
  slope.slope = 33.333;
  slope.elevation1 = 101.0;
  slope.elevation2 = 100.25;
  // A copy of the first stake with its catch point name removed and an alignment added, so the
  // side slope is described without a name to go by.
  SlopeStakeReport side = slope;
  side.catchPoint.Empty();
  side.alignment = &alignment;
  side.measuredStation = 140.0;
  side.side = true;
  side.sideSlopeDistance = 6.0;
  const double angles[4] = {0.0001, -0.0002, 0.0003, 0.0004};
  const double arcSeconds[2] = {0.00001, -0.00002};
  const CString monitoringTexts[4] = {u"no", u"yes", u"no", u"by e-mail"};
  const double deviations[3] = {0.004, -0.003, 0.005};
  const double heights[4] = {50.1, 50.5, 49.8, 50.2};  // design and mark elevations, of each feature
  CatchPointDefinition named;
  named.catchPoint = u"CP2";
  named.thirdLength = 3.0;  // only the third length is set
  named.direction = kPi / 2;
  named.slope = 50;
  // Shares lengths, direction and slope with the named definition, but has an empty name and is
  // placed by station and offset along the alignment.
  CatchPointDefinition unnamed = named;
  unnamed.catchPoint.Empty();
  unnamed.alignment = &alignment;
  unnamed.designStation = 100;
  unnamed.station = 101;
  unnamed.offset = 2.5;
  // The third volume is the first less the second: 10 - 20 = -10.
  const double volumes[3] = {10, 20, -10};
  const double areas[2] = {400, 500};
  ScanEstimate stockpile;
  stockpile.points = {{u"S1", CLocation(1, 2, 3)}, {u"S2", CLocation(4, 5, 6)}};
  stockpile.text1 = u"Cone";
  stockpile.text2 = u"Fast";
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so each part of a duration is non-zero and
  // different.
  stockpile.seconds = 3725;
  ScanEstimate profile = stockpile;
  profile.alignment = &alignment;
  profile.startStation = 0;
  profile.endStation = 250;

  // The lambdas hold references to the locals above and nothing is written until the loop runs
  // them. Their order is the order of the blocks in the golden file, so a new writer belongs at
  // the end or its block must be inserted at the same place there.
  const std::function<ReportFlush()> writers[] = {
      [&] { return ReportResectionSetup(resection); },
      [&] { return ReportKnownPointSetup(resection); },
      [&] { return ReportInstrumentAdjustment(0, angles, u"stored"); },
      [&] { return ReportInstrumentAdjustment(1, angles, u"stored"); },
      [&] { return ReportInstrumentAdjustment(5, angles, u"stored"); },
      [&] { return ReportInstrumentInfo(u"TS-9", u"123456", arcSeconds, nullptr); },
      [&] { return ReportGradeCheckSettings({u"Top", 0.1, true}); },
      [&] { return ReportSurfaceMeasureSummary(summary); },
      [&] { return ReportCatchPointStaked(slope); },
      [&] { return ReportSideSlopeStaked(side); },
      [&] { return ReportRoadSurfaceStaked(stake, alignment, 49.9); },
      [&] { return ReportSubgradeSet(0.15, true, u"Vertical"); },
      [&] { return ReportPlaneChosen(nullptr); },
      [&] { return ReportLineDefined(8 | 1); },
      [&] { return ReportLineDefined(2); },
      [&] { return ReportStockpileScanEnded(250); },
      [&] { return ReportMonitoringSetup(3, 0.025, 0.03, u"30 min", monitoringTexts); },
      [&] { return ReportMonitoringResult(true, 7, u"M1", u"OK", CLocation(100, 200, 10), deviations); },
      [&] { return ReportMonitoringResult(false, 7, u"M2", u"OK", CLocation(101, 201, 11), deviations); },
      [&] { return ReportRoadFeatureStaked(stake, alignment, u"EP left", 50.0, true, heights, 0.05); },
      [&] { return ReportRoadFeatureStaked(stake, alignment, u"EP left", 50.0, false, heights, 0.05); },
      [&] { return ReportCatchPointDefined(named); },
      [&] { return ReportCatchPointDefinedOnLine(unnamed); },
      [&] { return ReportDistanceComputed(u"D1", 12.5, 12.6, 1.25, 0.0, u"P1", u"P2"); },
      [&] { return ReportVolumeBetweenSurfaces(u"V", u"Top", u"Ground", volumes, areas, 900, 120); },
      [&] { return ReportStockpileScanEstimate(stockpile); },
      [&] { return ReportProfileScanEstimate(profile); },
  };
  for (const auto& writer : writers) writer();
  // With no plane there is nothing to report, so kNoReport comes back although the report file
  // itself is available. The comparison below also shows that no block was added.
  EXPECT_EQ(ReportPlaneChosen(nullptr), ReportFlush::kNoReport);

  const std::string golden =
      ReadFile(marvek::testing::SourceDir() / "app/sitedata/report/tests/data/Report-more-golden.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Report(), Expand(golden));
}

// The flag of FlushReport asks for a separator, a line holding one space, ahead of the block. Two
// flushes with true therefore give two such lines before the A lines, and block B, flushed with
// false, follows directly.
TEST_F(WorkReport, BlocksAndSeparators) {
  BeginReportBlockText(u"Title");
  EXPECT_EQ(FlushReport(true), ReportFlush::kWritten);  // a block without lines: the separator only
  BeginReportBlockText(u"A");
  AddReportLineText(u"L1", u"v1");
  AddReportUnsignedLine(CString(u"L2"), 7u);
  AddReportPercentLine(u"L3", 45u);
  // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
  AddReportDecimalLine(u"L4", 2, 1.005);
  // A null length is written as "---" and without a unit, even though the unit is asked for.
  AddReportLengthLine(u"L5", true, kNullValue);
  // The sign picks the word and the number is printed without it: -0.25 becomes "Fill" and 0.250
  // m.
  AddReportCutFillLine(-0.25);
  EXPECT_EQ(FlushReport(true), ReportFlush::kWritten);
  BeginReportBlockText(u"B");
  // A raw line has no label column: only the title and a tab go before its text.
  AddReportRawLine(u"x");
  EXPECT_EQ(FlushReport(false), ReportFlush::kWritten);
  EXPECT_EQ(Report(), " \r\n \r\nA\tL1\tv1\r\nA\tL2\t7\r\nA\tL3\t45%\r\nA\tL4\t1.00\r\nA\tL5\t---\r\n"
                      "A\tFill\t0.250 m\r\nB\tx\r\n");
}

// A station line carries the distance unit after a station, and nothing after the null text of
// an unset one (a surface staked where its design line gives no station).
TEST_F(WorkReport, AnUnsetStationHasNoUnitAfterIt) {
  class Line : public marvek::sitedata::ReportAlignment {
   public:
    CString FormatStation(double station) const override {
      CString text;
      // The null value is an ordinary number to Format, so it must be caught first or it would be
      // printed as a station.
      if (IsNullValue(station)) return CString(u"---");
      text.Format(u"0+%06.3f", station);
      return text;
    }
  } line;
  BeginReportBlockText(u"S");
  AddReportStationLine(u"Station", line, 20.0);
  AddReportStationLine(u"Station", line, kNullValue);
  // The block is read before any flush, so its lines do not yet carry the title "S".
  const CStringArray& lines = ReportBlockLines();
  ASSERT_EQ(lines.GetSize(), 2);
  EXPECT_EQ(lines[0], CString(u"Station\t0+20.000 m"));
  EXPECT_EQ(lines[1], CString(u"Station\t---"));
}

TEST_F(WorkReport, PositionLinesFollowTheSiteOrder) {
  for (bool northEast : {true, false}) {
    gSite.Display.CoordsAreNorthEast = northEast;
    // Beginning a block drops the lines of the one before: the second round again counts three
    // lines, not six, although the first was never flushed.
    BeginReportBlockText(u"P");
    AddReportPositionLines(u"Staked", CLocation(100, 200, kNullValue));
    const CStringArray& lines = ReportBlockLines();
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines[0], CString(northEast ? u"Staked northing\t200.000 m" : u"Staked easting\t100.000 m"));
    // A missing elevation reads "None" here, unlike the "---" of a null length line.
    EXPECT_EQ(lines[2], CString(u"Staked elevation\tNone"));
  }
}

// Only the line feed splits a note. An empty line in the middle is kept, a line break at the end
// adds nothing, and a carriage return stays in the text, so "a\r\nb" gives "a\r" and "b".
TEST_F(WorkReport, VolumeNoteLines) {
  struct Case {
    const char16_t* note;
    std::vector<const char*> lines;
  } const cases[] = {
      {u"", {}},
      {u"abc", {"abc"}},
      {u"abc\ndef", {"abc", "def"}},
      {u"abc\n", {"abc"}},
      {u"a\n\nb", {"a", "", "b"}},
      {u"a\r\nb", {"a\r", "b"}},
  };
  for (const Case& c : cases) {
    marvek::sitedata::VolumeReport volume;
    volume.note = c.note;
    ReportVolume(volume);
    std::vector<std::string> notes;
    // The gathered lines outlast the flush inside ReportVolume and stay readable until the next
    // block begins.
    const CStringArray& lines = ReportBlockLines();
    for (int i = 0; i < lines.GetSize(); ++i)
      if (lines[i].Left(5) == CString(u"Note\t")) notes.push_back(lines[i].Mid(5).ToUtf8());
    EXPECT_EQ(notes, std::vector<std::string>(c.lines.begin(), c.lines.end())) << CString(c.note).ToUtf8();
  }
}

TEST_F(WorkReport, NothingWithoutAWorkOrderOrItsOutputFolder) {
  document.path.Empty();
  EXPECT_EQ(ReportGnssEvent(u"x"), ReportFlush::kNoReport);
  fs::remove_all(output);
  document.path = CString((output / "WO1-Report.txt").string());
  EXPECT_EQ(ReportGnssEvent(u"x"), ReportFlush::kNoReport);
  // The folder must still be missing: a writer may not bring back the output folder of a work
  // order that was removed.
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(ReportLineDefined(4), ReportFlush::kNoReport);
}

TEST_F(WorkReport, FailuresAndForeignCharacters) {
  EXPECT_EQ(ReportGnssEvent(u"Base \u4E2D"), ReportFlush::kWritten);
  // A character the report's encoding cannot hold becomes a question mark, and the block still
  // counts as written.
  EXPECT_NE(Report().find("GNSS connection\tDevice\tBase ?\r\n"), std::string::npos);
  marvek::FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  ops.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
  EXPECT_EQ(ReportGnssEvent(u"y"), ReportFlush::kWriteFailed);
}

// A block reported written survives a power cut right after it; a block whose sync failed is
// reported as not written.
TEST_F(WorkReport, BlocksReportedWrittenSurviveAPowerCut) {
  marvek::FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  // Switched on before the first block, so that every write is tracked until its sync.
  ops.RecordUnsyncedWrites();
  EXPECT_EQ(ReportGnssEvent(u"first"), ReportFlush::kWritten);
  EXPECT_EQ(ReportGnssEvent(u"second"), ReportFlush::kWritten);
  // Taken after two successful blocks and before the failing one, this is the state that has to
  // come back.
  const std::string committed = Report();
  ops.FailNth(marvek::FileOps::Call::kSync, 1, EIO);
  // The write itself succeeds and only the sync fails. The result is still kWriteFailed, since the
  // block could vanish with the power.
  EXPECT_EQ(ReportGnssEvent(u"third"), ReportFlush::kWriteFailed);
  // One write is lost, the third block's; the first two were synced by their own flushes and are
  // not touched.
  EXPECT_EQ(ops.DropUnsyncedWrites(), 1);
  EXPECT_EQ(Report(), committed);
  // Makes sure the text compared above holds the second block, as two empty reports would be equal
  // too.
  EXPECT_NE(committed.find("\tsecond\r\n"), std::string::npos);
}

}  // namespace
