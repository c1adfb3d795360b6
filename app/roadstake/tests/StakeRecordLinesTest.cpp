// The record-file line and the work report's entry of every kind of stake, with the rover above
// the design, below it and off it in plan: each column against what stake_record_lines.py works
// out from the design and measured positions alone (the cut/fill as measured minus design, the
// plan distance, the tolerance state, the stations and offsets on the line staked). The road's
// stakes run on the program's road over the design-model engine, a road project of a straight,
// a transition and an arc and a profile with a vertical curve, the script working its design
// positions, stations and offsets out from the road's elements.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/planes/Plane.h"
#include "app/geometry/road/RoadUnits.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/map/GlobalMap.h"
#include "app/road/VexlibRoad.h"
#include "app/road/VexlibXSection.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/stakeout/LineStakeout.h"
#include "app/stakeout/OffsetStakeDlgs.h"
#include "app/stakeout/PlaneStakeout.h"
#include "app/stakeout/PointSideSlopeDlg.h"
#include "app/stakeout/SideSlopeTitleBars.h"
#include "app/stakeout/SurfaceStakeout.h"
#include "app/stakeout/PointStakeout.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/TemplateBuilder.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using namespace marvek::roadstake::testing;
using namespace marvek::stakeout::testing;

enum class Kind { Point, LineStation, LineOffset, Surface, Plane, RoadFeature, RoadSurface, Hinge, CatchPoint, BatterRail };

// A level plane at 100.0 without offsets, chosen and defined at once.
class PlaneServices : public FakeStakeoutServices {
 public:
  int SelectPlaneType(CWnd*) override { return kLevelPlane; }
  bool DefinePlane(FSPlane& plane, CWnd*) override {
    if (auto* level = dynamic_cast<FSLevelPlane*>(&plane)) level->SetElevation(100.0);
    plane.GetOffsets().SetValue(0.0);
    return plane.SaveToWorkOrder();
  }
};

// The roadway dialog storing without its own dialogs: the report confirmed, no next station.
class StoreDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  bool RunStationChoice(double&, double&, CLocation&) override { return false; }
  bool ConfirmReport(CStakeReport&, UINT) override { return true; }
};

// The receiver's side of the record line: a GNSS position by real-time corrections, the antenna
// height in use.
class Receiver : public marvek::sitedata::RecordFileHooks {
 public:
  Receiver() : m_previous(marvek::sitedata::SetRecordFileHooks(this)) {}
  ~Receiver() override { marvek::sitedata::SetRecordFileHooks(m_previous); }
  bool HasTsConnection() override { return false; }
  int MeasurementMethod() override { return 0; }
  CString GnssCorrectionSourceText() override { return CString(u"RTK Fixed"); }
  double CurrentAntennaHeight() override { return 1.85; }

 private:
  marvek::sitedata::RecordFileHooks* m_previous;
};

// A road's case gives its design as station and offset and the rover as its shift from it.
struct Case {
  const char* name;
  Kind kind;
  CLocation design, measured;
};

constexpr double kTolerance = 0.05;
// What every measurement carries besides its position.
constexpr double kHorzPrecision = 0.012, kVertPrecision = 0.021, kAntennaHeight = 1.85;
constexpr double kLatitude = (47 + 23 / 60.0 + 45.6789 / 3600) * 3.14159265358979323846 / 180;
constexpr double kLongitude = (8 + 32 / 60.0 + 10.1234 / 3600) * 3.14159265358979323846 / 180;
constexpr double kEllipsoidHeight = 452.3456;
// The line staked, named "Kerb": 100 m east from the origin, offsets positive to the right; the
// road's alignment: east from (900, 2000), offsets positive to the left.
const std::vector<CLocation> kLine{{0, 0, 100}, {100, 0, 100}};
constexpr const char16_t* kLineName = u"Kerb";
constexpr const char* kLineGeometry = "0 0 100 0 right";

// The road: east from (1000, 2000) at station 0, 40 m straight, a 30 m transition into a 150 m
// arc to the right, 60 m of the arc; its profile rising 2 % to the grade point at 65 (101.3), a
// 50 m vertical curve over it, falling 1 % on; lanes of 3.5 m at -2 % to the edge of pavement
// "EOP", shoulders of 1.0 m at -4 %, either side.
constexpr double kRoadX = 1000, kRoadY = 2000, kRoadAzimuth = 90;
const std::vector<marvek::designengine::testing::Element> kRoadElements = {
    {0, 0, 1, 40}, {0, 1 / 150.0, 1, 30}, {1 / 150.0, 1 / 150.0, 1, 60}};
struct Pvi {
  double station, elevation, curve;
};
constexpr Pvi kProfile[] = {{0, 100.0, 0}, {65, 101.3, 50}, {130, 100.65, 0}};
constexpr double kEdgeOffset = 3.5, kEdgeDrop = -0.07, kShoulderOffset = 4.5, kShoulderDrop = -0.11;

const Case kCases[] = {
    {"point above", Kind::Point, {1035, 5065, 101.5}, {1035.01, 5065.02, 101.72}},
    {"point below", Kind::Point, {1035, 5065, 101.5}, {1034.99, 5064.98, 101.32}},
    {"point off in plan", Kind::Point, {1035, 5065, 101.5}, {1036.2, 5064.1, 101.5}},
    {"line at station above", Kind::LineStation, {30, -2, 100}, {30.01, -2.02, 100.23}},
    {"line at station below", Kind::LineStation, {30, -2, 100}, {29.98, -1.99, 99.84}},
    {"line at station off in plan", Kind::LineStation, {30, -2, 100}, {31.1, -0.75, 100}},
    {"line at offset above", Kind::LineOffset, {44, 0, 100}, {44, 1.5, 100.2}},
    {"line at offset below", Kind::LineOffset, {52.5, 0, 100}, {52.5, -0.6, 99.7}},
    {"line at offset off in plan", Kind::LineOffset, {61, 0, 100}, {61, -4.25, 100}},
    // The design surface flat at 100.0 under the design line: the design where the rover stands.
    {"surface above", Kind::Surface, {35, 4, 100}, {35, 4, 100.25}},
    {"surface below", Kind::Surface, {62.5, -3, 100}, {62.5, -3, 99.62}},
    {"surface off the point staked before", Kind::Surface, {80.25, 1.2, 100}, {80.25, 1.2, 100.04}},
    {"plane above", Kind::Plane, {1035, 5065, 100}, {1035, 5065, 100.5}},
    {"plane below", Kind::Plane, {1037, 5063, 100}, {1037, 5063, 99.55}},
    {"plane off the point staked before", Kind::Plane, {1044.25, 5071.5, 100}, {1044.25, 5071.5, 100.01}},
    // The side slope from the hinge H1 (0, 0, 100), cut and fill 0.5 east of it: the hinge
    // staked against itself; the catch point where level ground through the rover meets the
    // slope (the design given as "catch": the script works it out).
    {"hinge above", Kind::Hinge, {0, 0, 100}, {0.02, 0.01, 100.3}},
    {"hinge below", Kind::Hinge, {0, 0, 100}, {-0.01, 0.02, 99.76}},
    {"hinge off in plan", Kind::Hinge, {0, 0, 100}, {0.8, -0.6, 100}},
    {"catch point in fill", Kind::CatchPoint, {}, {4, 1, 98.5}},
    {"catch point in cut", Kind::CatchPoint, {}, {5, -0.5, 101.25}},
    {"catch point on it", Kind::CatchPoint, {}, {2.4, 0.03, 98.8}},
    {"batter rail in fill", Kind::BatterRail, {}, {4, 1, 98.5}},
    {"batter rail in cut", Kind::BatterRail, {}, {5, -0.5, 101.25}},
    {"batter rail on it", Kind::BatterRail, {}, {2.4, 0.03, 98.8}},
    {"batter rail off in plan", Kind::BatterRail, {}, {3, 2.5, 98.5}},
    // The road's cases: the design as station and offset (the edge of pavement on the right for the
    // feature), the rover as its shift from the design (off in plan a centimetre above it, so that
    // the cut or fill has its sign).
    {"road feature on the straight above", Kind::RoadFeature, {20, kEdgeOffset, 0}, {0.02, 0.01, 0.22}},
    {"road feature on the straight below", Kind::RoadFeature, {20, kEdgeOffset, 0}, {-0.01, 0.02, -0.18}},
    {"road feature on the straight off in plan", Kind::RoadFeature, {20, kEdgeOffset, 0}, {1.2, -0.9, 0.01}},
    {"road feature on the transition above", Kind::RoadFeature, {56.25, kEdgeOffset, 0}, {0.02, 0.01, 0.22}},
    {"road feature on the transition below", Kind::RoadFeature, {56.25, kEdgeOffset, 0}, {-0.01, 0.02, -0.18}},
    {"road feature on the transition off in plan", Kind::RoadFeature, {56.25, kEdgeOffset, 0}, {1.2, -0.9, 0.01}},
    {"road feature on the arc above", Kind::RoadFeature, {100, kEdgeOffset, 0}, {0.02, 0.01, 0.22}},
    {"road feature on the arc below", Kind::RoadFeature, {100, kEdgeOffset, 0}, {-0.01, 0.02, -0.18}},
    {"road feature on the arc off in plan", Kind::RoadFeature, {100, kEdgeOffset, 0}, {1.2, -0.9, 0.01}},
    {"road surface on the straight above", Kind::RoadSurface, {30, 2, 0}, {0.01, 0.02, 0.33}},
    {"road surface on the straight below", Kind::RoadSurface, {30, 2, 0}, {-0.02, -0.01, -0.31}},
    {"road surface on the straight off in plan", Kind::RoadSurface, {30, 2, 0}, {0.9, 1.2, 0.01}},
    {"road surface on the transition above", Kind::RoadSurface, {62.5, 2, 0}, {0.01, 0.02, 0.33}},
    {"road surface on the transition below", Kind::RoadSurface, {62.5, 2, 0}, {-0.02, -0.01, -0.31}},
    {"road surface on the transition off in plan", Kind::RoadSurface, {62.5, 2, 0}, {0.9, 1.2, 0.01}},
    {"road surface on the arc above", Kind::RoadSurface, {110, 2, 0}, {0.01, 0.02, 0.33}},
    {"road surface on the arc below", Kind::RoadSurface, {110, 2, 0}, {-0.02, -0.01, -0.31}},
    {"road surface on the arc off in plan", Kind::RoadSurface, {110, 2, 0}, {0.9, 1.2, 0.01}},
};

// What each kind writes: the description of its line, its second name and code, the columns it
// leaves empty (a point has no stations; a line staked anywhere along it no design station, miss,
// tolerance state or tolerance; a surface or plane, its design under the rover, no design
// position in plan either), and the work report's section title with its lines (label and the
// script's value, or "=" and the text itself).
struct KindTexts {
  const char* description;
  const char* secondName;
  const char* code;
  std::set<std::string> empty;
  const char* section;
  std::vector<std::pair<std::string, std::string>> reportLines;
};
const std::set<std::string> kNoStations = {"designStation", "designOffset", "station", "offset"};
const std::set<std::string> kUnderRover = {"designN", "designE", "distance", "state", "tolerance",
                                           "designStation", "designOffset"};
std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}
const std::vector<std::pair<std::string, std::string>> kStakedLines = {
    {"Staked northing", "rN"}, {"Staked easting", "rE"}, {"Staked elevation", "rZ"}, {"", "rCutFill"}};
std::vector<std::pair<std::string, std::string>> Plus(std::vector<std::pair<std::string, std::string>> a,
                                                       const std::vector<std::pair<std::string, std::string>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::map<Kind, KindTexts> kKinds = {
    {Kind::Point,
     {"Points", "", "PAD", kNoStations, "Point staked",
      Plus(kStakedLines, {{"Point", "=S1"}, {"Horizontal distance", "rDistance"}, {"Horizontal tolerance", "state"}})}},
    {Kind::LineStation,
     {"Line at station", "Kerb", "", {}, "Line staked",
      {{"Station", "rStation"}, {"Offset", "rOffset"}, {"Design station", "rDesignStation"},
       {"Design offset", "rDesignOffset"}, {"Elevation", "rZ"}, {"", "rCutFill"}, {"Horizontal tolerance", "state"}}}},
    {Kind::LineOffset,
     {"Line", "Kerb", "", {"designStation", "designOffset", "distance", "state", "tolerance"},
      "Line staked by station and offset",
      {{"Station", "rStation"}, {"Offset", "rOffset"}, {"Elevation", "rZ"}, {"", "rCutFill"}}}},
    {Kind::Surface,
     {"Surface", "Kerb", "", kUnderRover, "Surface point staked",
      Plus(kStakedLines, {{"Station", "rStation"}, {"Offset", "rOffset"}})}},
    {Kind::Plane, {"Plane", "", "", Union(kUnderRover, kNoStations), "Plane point staked", kStakedLines}},
    {Kind::RoadFeature,
     {"Road feature staked", "", "EOP", {}, "Road feature staked",
      {{"Design station", "rDesignStation"}, {"Design offset", "rDesignOffset"}, {"Design elevation", "rDesignZ"},
       {"Feature", "=EOP"}, {"Feature elevation", "rDesignZ"}, {"", "rCutFill"},
       {"Horizontal distance", "rDistance"}, {"Horizontal tolerance", "state"}}}},
    {Kind::RoadSurface,
     {"Road surface", "", "", {}, "Road surface staked",
      {{"Station", "rStation"}, {"Offset", "rOffset"}, {"Elevation", "rDesignZ"}, {"", "rCutFill"},
       {"Horizontal tolerance", "state"}}}},
    {Kind::Hinge,
     {"Hinge point", "", "", kNoStations, "Point staked",
      Plus(kStakedLines, {{"Horizontal distance", "rDistance"}, {"Horizontal tolerance", "state"}})}},
    {Kind::CatchPoint,
     {"Catch point", "", "", kNoStations, "Slope staked",
      {{"Catch point", "=H1"}, {"Slope distance", "rSlopeDistance"}, {"Slope height", "rSlopeHeight"}}}},
    {Kind::BatterRail,
     {"Catch point", "", "", kNoStations, "Slope staked",
      {{"Catch point", "=H1"}, {"Slope distance", "rSlopeDistance"}, {"Slope height", "rSlopeHeight"}}}},
};

// The record file's 46 columns: those the script works out by their key, the others by what the
// test gives the measurement.
const std::map<int, std::string> kColumnKeys = {
    {6, "N"},           {7, "E"},            {8, "Z"},         {9, "hPrecision"}, {10, "vPrecision"},
    {11, "designN"},    {12, "designE"},     {13, "designZ"},  {14, "cutFill"},   {15, "distance"},
    {16, "designStation"}, {17, "designOffset"}, {18, "station"}, {19, "offset"},  {20, "state"},
    {21, "tolerance"},  {23, "antenna"},     {26, "latitude"}, {27, "longitude"}, {28, "height"},
};
constexpr const char16_t* kAttributes[9] = {u"Peg 4", u"", u"blue"};

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
    fields.push_back(line.substr(start, at - start));
  fields.push_back(line.substr(start));
  return fields;
}

// The script's values of every case, by case name, and of the measurement ("measurement").
std::map<std::string, std::map<std::string, std::string>> Expected() {
  const fs::path folder = marvek::testing::MakeTempSubdir("stake-lines");
  {
    std::ofstream in(folder / "cases.txt");
    in.precision(17);
    in << "alignment " << kRoadX << ' ' << kRoadY << ' ' << kRoadAzimuth << " 0\n";
    for (const auto& e : kRoadElements) in << "element " << e.k1 << ' ' << e.k2 << ' ' << e.turn << ' ' << e.length << '\n';
    for (const Pvi& v : kProfile) in << "pvi " << v.station << ' ' << v.elevation << ' ' << v.curve << '\n';
    in << "section " << kEdgeOffset << ' ' << kEdgeDrop << ' ' << kShoulderOffset << ' ' << kShoulderDrop << '\n';
    in << "measurement\t" << kHorzPrecision << ' ' << kVertPrecision << ' ' << kLatitude << ' ' << kLongitude << ' '
       << kEllipsoidHeight << ' ' << kAntennaHeight << ' ' << kTolerance << '\n';
    for (const Case& c : kCases) {
      const bool road = c.kind == Kind::RoadFeature || c.kind == Kind::RoadSurface;
      const bool line = c.kind == Kind::LineStation || c.kind == Kind::LineOffset || c.kind == Kind::Surface;
      in << c.name << '\t';
      if (c.kind == Kind::CatchPoint || c.kind == Kind::BatterRail) in << "catch 0 0 100 0.5";
      else if (road) in << "road " << c.design.x << ' ' << c.design.y;
      else in << c.design.x << ' ' << c.design.y << ' ' << c.design.z;
      in << '\t' << (road ? "delta " : "") << c.measured.x << ' ' << c.measured.y << ' ' << c.measured.z << '\t'
         << (road ? "road" : line ? kLineGeometry : "-") << '\t' << (road ? "road" : c.kind == Kind::LineStation ? "30 2" : "-")
         << '\n';
    }
  }
  const fs::path script = marvek::testing::SourceDir() / "app/roadstake/tests/stake_record_lines.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "' < '" + (folder / "cases.txt").string() +
                              "' > '" + (folder / "expected.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::map<std::string, std::map<std::string, std::string>> expected;
  std::istringstream out(marvek::testing::ReadFile(folder / "expected.txt"));
  for (std::string line; std::getline(out, line);) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.empty()) continue;
    auto& values = expected[fields[0]];
    for (std::size_t i = 1; i < fields.size(); ++i) {
      const std::size_t equals = fields[i].find('=');
      values[fields[i].substr(0, equals)] = fields[i].substr(equals + 1);
    }
  }
  return expected;
}

class StakeRecordLinesTest : public marvek::testing::DialogTest {
 protected:
  StakeRecordLinesTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    UseWorkedCaseStakeSettings();
    gAllSites.Stakeout.HorzTolerance = kTolerance;
    gAllSites.Stakeout.DefaultAutoAdvanceOption = 0;
    report.path = marvek::testing::MakeTempSubdir("stake-lines-report") / "Day1-Report.txt";
    marvek::sitedata::SetWorkReportHooks(&report);
    site.AddStakeoutPoint(u"S1", CLocation(1035, 5065, 101.5))->SetName(u"PAD");
    gAllSites.Output.RawData = true;  // the GNSS block in columns 26 to 28
    services.completeMeasurement = &Complete;
    gSite.Display.CoordsAreNorthEast = true;  // northing before easting, as the script gives them
  }
  ~StakeRecordLinesTest() override {
    marvek::sitedata::SetWorkReportHooks(nullptr);
    marvek::fieldwork::SetWorkingAlignment(nullptr);
    CurrentStakePointName().Empty();
    ResetWorkOrderSettings();
    gSite.Display.CoordsAreNorthEast = northEast;
    ClearMapTargetPosition();
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }

  void StakePoint(const CLocation& measured) {
    CFSStakeoutPointMode mode;
    mode.m_host = host.Table();
    ASSERT_TRUE(mode.Create());
    driver.Then([](DialogDriver& d) {
      auto* choice = dynamic_cast<CFSSelectStakeoutPtDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(choice, nullptr);
      choice->GetSelectBar().m_editBox.SetText(u"S1");
      EXPECT_TRUE(choice->GetSelectBar().ApplyTypedName());
      d.Press(VK_RETURN);
    });
    ASSERT_TRUE(mode.Enter(nullptr));
    services.position = measured;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // no next point
    EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
    EXPECT_TRUE(driver.finished());
    mode.Exit();
  }

  // What a measurement carries besides its position and time.
  static void Complete(MEASURED_POSITION& measured) {
    RTK_POSITION& gnss = measured.rtkPosition;
    gnss.horizontalPrecision = kHorzPrecision;
    gnss.verticalPrecision = kVertPrecision;
    gnss.latitude = kLatitude;
    gnss.longitude = kLongitude;
    gnss.height = kEllipsoidHeight;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; kAttributes[i] && kAttributes[i][j]; ++j) measured.szAttributes[i][j] = kAttributes[i][j];
  }

  static ZtRefPtr<CAlignment> Line() {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints(kLine);
    CPolyRecord named(*line->GetLine());
    named.SetName(kLineName);
    line->SetPolyRecord(named);
    line->SetStakingInterval(10.0);
    line->Update();
    return ZtRefPtr<CAlignment>(line.Get());
  }

  void StakeLine(bool stations, const CLocation& measured) {
    gAllSites.Stakeout.IntervalMode = stations ? 0 : 1;
    services.line = Line();
    services.stationAnswers = {{30.0, 2.0}};
    CFSStakeoutLineMode mode;
    mode.m_host = host.Table();
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.Enter(nullptr));
    services.position = measured;
    const std::int32_t record = 1;
    mode.OnPosition(&record, &measured, 0, 1);
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report
    EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
    EXPECT_TRUE(driver.finished());
    mode.Exit();
  }

  // Surface and plane stakeout: the design surface flat at 100.0, the plane level at 100.0.
  template <class Mode>
  void StakeOnTheDesign(Mode& mode, const CLocation& measured) {
    mode.m_host = host.Table();
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.Enter(nullptr));
    services.position = measured;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report
    EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
    EXPECT_TRUE(driver.finished());
    mode.Exit();
  }
  void StakeSurface(const CLocation& measured) {
    site.services->surfaceLoaded = true;
    site.document->LoadSurfaceModel(CString(u"Pad.tin"), SurfaceSlot::kDesign);
    site.services->surfaceElevation = 100.0;
    const ZtRefPtr<CAlignment> line = Line();
    marvek::fieldwork::SetWorkingAlignment(line.Get());
    CFSStakeoutSurfaceMode mode;
    StakeOnTheDesign(mode, measured);
  }
  void StakePlane(const CLocation& measured) {
    PlaneServices planes;
    planes.measuredAt = services.measuredAt;
    planes.completeMeasurement = services.completeMeasurement;
    CFSStakeoutPlaneMode mode;
    mode.m_host = host.Table();
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.CanStart());
    ASSERT_TRUE(mode.Enter(nullptr));
    planes.position = measured;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report
    EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
    EXPECT_TRUE(driver.finished());
    mode.Exit();
  }

  // The point side-slope dialog on the hinge H1, the slope's definition taken as stored, the
  // target chosen ('1' the hinge; the catch point is the dialog's own first target) and stored.
  void StakeSideSlope(Kind kind, const CLocation& measured) {
    auto& s = gAllSites.Stakeout;
    s.CatchPointMethod = kind == Kind::BatterRail ? 2 : 0;
    s.SingleStakeVerticalOffsetToNail = s.DualStakeVerticalOffsetToNail = 0.0;
    s.FillBatterRailInnerStakeOffset = s.FillBatterRailWidth = 1.0;
    s.CutBatterRailInnerStakeOffset = s.CutBatterRailWidth = 1.0;
    s.TravelerLength = 1.0;
    CFSDocument& document = *site.document;
    if (!document.FindPoint(kPointsAll, CString(u"H1"))) {
      EXPECT_TRUE(document.GetPointDatabase().AddPoint(
          document.NewPointRecord(CString(u"H1"), CString(), CLocation(0, 0, 100)), true, false));
    }
    auto& stored = gWorkOrder.Stakeout;
    stored.StakeoutCatchPt = u"H1";
    stored.StakeoutCatchPtAngle = 0.0;
    stored.StakeoutCatchPtCut = stored.StakeoutCatchPtFill = true;
    stored.StakeoutCatchPtCutVal = stored.StakeoutCatchPtFillVal = 0.5;
    CFSPointSideSlopeDlg dialog;
    services.position = measured;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the slope as stored
    driver.Then([&](DialogDriver& d) {
      GetGlobalMap().UpdateCurrentPosition(measured, true, 0.0);
      dialog.OnPositionChanged(nullptr, measured, true);
      if (kind == Kind::Hinge) {
        d.Then([](DialogDriver& menu) { menu.Press('1'); });
        dialog.SendMessage(WM_COMMAND, marvek::stakeout::kStakeTargetCommand, 0);
      }
      if (kind == Kind::BatterRail) {
        d.Then([](DialogDriver& first) {
          auto* inner = dynamic_cast<CFSStakeoutInnerRailDlg*>(CWnd::FromHandle(first.Dialog()));
          ASSERT_NE(inner, nullptr);
          first.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
          first.Then([](DialogDriver& second) {
            auto* outer = dynamic_cast<CFSStakeoutOuterRailDlg*>(CWnd::FromHandle(second.Dialog()));
            ASSERT_NE(outer, nullptr);
            second.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
            outer->SendMessage(WM_COMMAND, IDOK, 0);
          });
          inner->SendMessage(WM_COMMAND, IDOK, 0);
        });
      } else {
        d.Then([](DialogDriver& box) { box.Press(VK_RETURN); });  // the report
      }
      dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    driver.Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    RunDialog(dialog);
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  }

  // The roadway dialog at the station of the road: the feature the edge of pavement on the right
  // as the road's cross-section there has it, or the surface at the offset.
  void StakeRoad(bool feature, double station, double offset, const CLocation& measured) {
    SettingsKeeper settings;
    gAllSites.Stakeout.IntervalMode = 0;  // at the station chosen
    if (!road) road = std::make_unique<Road>();
    ASSERT_TRUE(road->opened);
    {
      StoreDlg dialog;
      dialog.SetStakeKind(feature ? kStakeRoadFeature : kStakeRoadSurface);
      dialog.m_featureSettings = new CStakeoutFeatureSettingItems;
      if (feature) {
        const ZtRefPtr<CRoadCrossSection> section = GetCurrentRoadEngine()->GetCrossSectionAt(station);
        auto* nodes = dynamic_cast<CRoadXSection*>(section.Get());
        ASSERT_NE(nodes, nullptr) << "no cross-section at " << station;
        ZtRefPtrArray<CRoadXSectionNode> all;
        nodes->GetNodes(all, false);
        for (std::intptr_t i = 0; i < all.GetSize(); ++i)
          if (all[i]->name == CString(u"EOP") && all[i]->sectionPos.x > 0) dialog.m_featureSettings->featureNode = all[i];
        const ZtRefPtr<CRoadXSectionNode>& edge = dialog.m_featureSettings->featureNode;
        ASSERT_TRUE(edge) << "no edge of pavement on the right at " << station;
        // Projected level across it, as the operator defines the projection.
        const double x = edge->sectionPos.x, z = edge->sectionPos.y;
        dialog.m_featureSettings->firstProjection = Segment(u"Define Segment", {Node(-1, x - 1, z), Node(-2, x + 1, z)});
      }
      dialog.MoveToStation(station, feature ? 0.0 : offset, CLocation(), kNullValue);
      MEASURED_POSITION record;
      InitMeasuredPosition(record);
      record.stTime = services.measuredAt;
      Complete(record);
      if (feature)
        EXPECT_TRUE(dialog.StakeRoadFeature(record, measured));
      else
        dialog.StakeRoadSurface(record, measured);
    }
  }

  // The road project written through the engine's calls into a design folder of its own, opened
  // by the program's road object with its cross-sections and made the current road.
  struct Road {
    Road() : units(GetRoadUnitCode()), warning(gSite.Warnings.WrongPROUnits) {
      namespace de = marvek::designengine::testing;
      const fs::path folder = marvek::testing::MakeTempSubdir("stake-lines-road") / "Road";
      int context = 0;
      EXPECT_EQ(GM_ContextCreate(&context), 0);
      {
        const int alignment = de::SaveAlignment("CENTRE", kRoadX, kRoadY, kRoadAzimuth, 0, kRoadElements);
        EXPECT_GE(alignment, 0);
        std::vector<double> pairs;
        for (const Pvi& v : kProfile) pairs.insert(pairs.end(), {v.station, v.elevation});
        int profile = 0, vertical = -1, roadIndex = -1, roadway = -1, group = -1;
        EXPECT_EQ(GM_NewPlineRec(0, 1, static_cast<int>(std::size(kProfile)), pairs.data(), &profile), 0);
        for (std::size_t i = 0; i < std::size(kProfile); ++i) {
          if (kProfile[i].curve <= 0) continue;
          const double parameters[7] = {kProfile[i].curve};
          EXPECT_EQ(GM_PlineAddCurveCp(profile, static_cast<int>(i + 1), 3, parameters), 0);  // by length
        }
        EXPECT_EQ(GM_PutRecName(profile, 81, "CENTREV"), 0);
        EXPECT_EQ(GM_SaveVal(profile, &vertical), 0);
        EXPECT_EQ(GM_SaveRoad("Site road", "", alignment, &roadIndex, nullptr), 0);
        EXPECT_EQ(GM_SaveRoadway(roadIndex, -1, alignment, vertical, "Site road", &roadway), 0);
        EXPECT_EQ(GM_NewShapeGroup(5, "MarvekSimpleRoad", &group, nullptr), 0);
        const int surface = de::MakeShape(
            group, 0, {{0, 0, "CL"}, {kEdgeOffset, kEdgeDrop, "EOP"}, {kShoulderOffset, kShoulderDrop, "SH"}}, "Road");
        const int cut = de::MakeShape(group, 1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut");
        const int fill = de::MakeShape(group, 2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill");
        EXPECT_GE(de::MakeTemplate(roadIndex, 0, group, 0, surface, surface, cut, fill), 0);
      }
      fs::create_directories(folder);
      int written = 0;
      EXPECT_EQ(GM_WriteProject(0, (folder / "road.pro").string().c_str(), &written), 0);
      GM_ContextDestroy(context);
      opened = engine.Open(CString::FromUtf8(folder.string() + "/"));
      before = SetCurrentRoadEngine(&engine);
      CreateRoadingAlignment();
    }
    ~Road() {
      ReleaseRoadingAlignment();
      SetCurrentRoadEngine(before);
      engine.ClearCrossSectionCache();
      engine.Close();
      SetRoadUnitCode(units);
      gSite.Warnings.WrongPROUnits = warning;
    }
    int units;
    bool warning;
    VexlibSectionFactoryInstaller sections;
    CVexlibRoad engine;
    CRoadEngine* before = nullptr;
    bool opened = false;
  };

  // The last line of the record file.
  std::vector<std::string> LastRecordLine() const {
    std::vector<std::string> last;
    std::istringstream in(site.RecordFile());
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("Stake\t", 0) == 0) last = Split(line, '\t');
    }
    return last;
  }
  // The lines of the work report's last section titled so: label and value.
  std::map<std::string, std::string> LastSection(const std::string& title) const {
    std::map<std::string, std::string> section;
    std::istringstream in(marvek::testing::ReadFile(report.path));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> fields = Split(line, '\t');
      if (fields.size() < 3 || fields[0] != title) continue;
      if (fields[1] == "Time") section.clear();
      section[fields[1]] = fields[2];
    }
    return section;
  }

  OpenSite site;
  const bool northEast = gSite.Display.CoordsAreNorthEast;
  Receiver receiver;
  std::unique_ptr<Road> road;
  FakeStakeoutServices services;
  FakeMenus menus;
  PostingHost host;
  WorkReportFile report;
};

TEST_F(StakeRecordLinesTest, EveryKindWritesItsColumnsAsTheDesignAndMeasuredPositionsGiveThem) {
  MARVEK_REQUIRE_PEER(fs::exists("/usr/bin/python3"), "/usr/bin/python3 is not installed");
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy"), "python3-scipy is not installed (the road's geometry)");
  ASSERT_TRUE(site.opened);
  const auto expected = Expected();
  ASSERT_EQ(expected.size(), std::size(kCases) + 1);
  const std::map<std::string, std::string>& measurement = expected.at("measurement");
  int designPoints = 0, catchPoints = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::map<std::string, std::string>& values = expected.at(c.name);
    switch (c.kind) {
      case Kind::Point: StakePoint(c.measured); break;
      case Kind::LineStation: StakeLine(true, c.measured); break;
      case Kind::LineOffset: StakeLine(false, c.measured); break;
      case Kind::Surface: StakeSurface(c.measured); break;
      case Kind::Plane: StakePlane(c.measured); break;
      case Kind::RoadFeature:
      case Kind::RoadSurface: {
        // The rover where the script puts it: the design shifted as the case says.
        std::istringstream at(values.at("measured"));
        CLocation measured;
        at >> measured.x >> measured.y >> measured.z;
        StakeRoad(c.kind == Kind::RoadFeature, c.design.x, c.design.y, measured);
        break;
      }
      case Kind::Hinge:
      case Kind::CatchPoint:
      case Kind::BatterRail: StakeSideSlope(c.kind, c.measured); break;
    }
    const KindTexts& kind = kKinds.at(c.kind);
    // Every column, 1 to 46: the stake's point (the point staked, or the design point the stake
    // stored: "StakeDesign" or "CatchPoint" numbered on), its line's name and its code, what the
    // script works out, the measurement's time, source and attributes.
    std::vector<std::string> want(46);
    want[0] = "Stake";
    want[1] = kind.description;
    want[2] = c.kind == Kind::Point ? "S1"
              : c.kind == Kind::CatchPoint || c.kind == Kind::BatterRail
                  ? "CatchPoint" + std::to_string(++catchPoints)
                  : "StakeDesign" + std::to_string(++designPoints);
    want[3] = kind.secondName;
    want[4] = kind.code;
    for (const auto& [column, key] : kColumnKeys) {
      if (kind.empty.count(key)) continue;
      const auto value = values.find(key);
      want[static_cast<std::size_t>(column - 1)] =
          value != values.end() ? value->second : measurement.count(key) ? measurement.at(key) : "";
    }
    want[23] = "10:20:30.45";  // the measurement's time
    want[24] = "RTK Fixed";
    want[28] = "05/14/2026";  // the measurement's date
    for (int i = 0; i < 9; ++i) want[static_cast<std::size_t>(37 + i)] = CString(kAttributes[i] ? kAttributes[i] : u"").ToUtf8();
    const std::vector<std::string> row = LastRecordLine();
    ASSERT_EQ(row.size(), 46u);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(row[i], want[i]) << "column " << i + 1;

    // The work report's entry: each line the kind's section gives, against the script.
    const std::map<std::string, std::string> section = LastSection(kind.section);
    ASSERT_FALSE(section.empty()) << "no section " << kind.section;
    for (const auto& [label, key] : kind.reportLines) {
      std::string name = label, value = key[0] == '=' ? key.substr(1) : values.at(key);
      if (name.empty()) {  // the cut or fill: "Cut 0.220 m" is the line "Cut" of "0.220 m"
        name = value.substr(0, value.find(' '));
        value = value.substr(name.size() + 1);
      }
      const auto line = section.find(name);
      if (line == section.end()) {
        ADD_FAILURE() << kind.section << ": no line " << name;
        continue;
      }
      EXPECT_EQ(line->second, value) << kind.section << ": " << name;
    }
  }
}

}  // namespace
