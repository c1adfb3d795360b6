// The record-file line and the work report's entry of every kind of stake, with the rover above
// the design, below it and off it in plan: each column against what stake_record_lines.py works
// out from the design and measured positions alone (the cut/fill as measured minus design, the
// plan distance, the tolerance state, the stations and offsets on the line staked).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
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

struct Case {
  const char* name;
  Kind kind;
  CLocation design, measured;
};

constexpr double kTolerance = 0.05;
// The line staked: 100 m east from the origin, offsets positive to the right; the road's
// alignment: east from (900, 2000), offsets positive to the left.
const std::vector<CLocation> kLine{{0, 0, 100}, {100, 0, 100}};
constexpr const char* kLineGeometry = "0 0 100 0 right";
constexpr const char* kRoadGeometry = "900 2000 1100 2000 left";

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
    {"surface above", Kind::Surface, {1035, 5065, 100}, {1035, 5065, 100.25}},
    {"surface below", Kind::Surface, {1036, 5066, 100}, {1036, 5066, 99.62}},
    {"surface off the point staked before", Kind::Surface, {1041.5, 5059.25, 100}, {1041.5, 5059.25, 100.04}},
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
    {"road feature above", Kind::RoadFeature, {1000, 2002, 10.04}, {1000.02, 2002.01, 10.26}},
    {"road feature below", Kind::RoadFeature, {1000, 2002, 10.04}, {999.99, 2001.98, 9.86}},
    {"road feature off in plan", Kind::RoadFeature, {1000, 2002, 10.04}, {1001.5, 2003.0, 10.04}},
    // The road's surface at station 100, offset 3: halfway between the nodes at 2 (10.04) and
    // at 4 (10.00) of the section.
    {"road surface above", Kind::RoadSurface, {1000, 2003, 10.02}, {1000.01, 2003.02, 10.35}},
    {"road surface below", Kind::RoadSurface, {1000, 2003, 10.02}, {999.98, 2002.99, 9.71}},
    {"road surface off in plan", Kind::RoadSurface, {1000, 2003, 10.02}, {1000.9, 2001.8, 10.02}},
};

// The description of the line and the work report's section title of each kind, and the
// columns it leaves empty: a point has no stations, a line staked at its offset no design
// station, distance or tolerance state.
struct KindTexts {
  const char* description;
  const char* section;
  std::set<std::string> empty;
};
const std::set<std::string> kNoDesign = {"designN", "designE", "distance", "state", "designStation", "designOffset",
                                         "station", "offset"};
// The surface staked with the line as its design line: the stations on it, no design station.
const std::set<std::string> kNoDesignStation = {"designN", "designE", "distance", "state", "designStation",
                                                "designOffset"};
const std::set<std::string> kNoStations = {"designStation", "designOffset", "station", "offset"};
const std::map<Kind, KindTexts> kKinds = {
    {Kind::Point, {"Points", "Point staked", {"designStation", "designOffset", "station", "offset"}}},
    {Kind::LineStation, {"Line at station", "Line staked", {}}},
    {Kind::LineOffset, {"Line", "Line staked by station and offset", {"designStation", "designOffset", "distance", "state"}}},
    {Kind::Surface, {"Surface", "Surface point staked", kNoDesignStation}},
    {Kind::Plane, {"Plane", "Plane point staked", kNoDesign}},
    {Kind::RoadFeature, {"Road feature staked", "Road feature staked", {}}},
    {Kind::RoadSurface, {"Road surface", "Road surface staked", {}}},
    {Kind::Hinge, {"Hinge point", "Point staked", kNoStations}},
    {Kind::CatchPoint, {"Catch point", "Slope staked", kNoStations}},
    {Kind::BatterRail, {"Catch point", "Slope staked", kNoStations}},
};

// The record file's columns by name, after the kind.
const std::map<std::string, int> kColumns = {
    {"N", 5},           {"E", 6},       {"Z", 7},        {"designN", 10},       {"designE", 11},
    {"designZ", 12},    {"cutFill", 13}, {"distance", 14}, {"designStation", 15}, {"designOffset", 16},
    {"station", 17},    {"offset", 18}, {"state", 19},
};

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
    fields.push_back(line.substr(start, at - start));
  fields.push_back(line.substr(start));
  return fields;
}

// The script's values of every case, by case name.
std::map<std::string, std::map<std::string, std::string>> Expected() {
  const fs::path folder = marvek::testing::MakeTempSubdir("stake-lines");
  {
    std::ofstream in(folder / "cases.txt");
    in.precision(17);
    for (const Case& c : kCases) {
      const bool road = c.kind == Kind::RoadFeature || c.kind == Kind::RoadSurface;
      const bool line = c.kind == Kind::LineStation || c.kind == Kind::LineOffset || c.kind == Kind::Surface;
      in << c.name << '\t';
      if (c.kind == Kind::CatchPoint || c.kind == Kind::BatterRail) in << "catch 0 0 100 0.5";
      else in << c.design.x << ' ' << c.design.y << ' ' << c.design.z;
      in << '\t' << c.measured.x << ' '
         << c.measured.y << ' ' << c.measured.z << '\t' << kTolerance << '\t'
         << (road ? kRoadGeometry : line ? kLineGeometry : "-") << '\t';
      if (c.kind == Kind::LineStation) in << "30 2";
      else if (c.kind == Kind::RoadFeature) in << "100 2";
      else if (c.kind == Kind::RoadSurface) in << "100 3";
      else in << "-";
      in << '\n';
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
    site.AddStakeoutPoint(u"S1", CLocation(1035, 5065, 101.5));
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

  static ZtRefPtr<CAlignment> Line() {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints(kLine);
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
    if (!document.FindPoint(kPointsAll, CString(u"H1")))
      EXPECT_TRUE(document.GetPointDatabase().AddPoint(
          document.NewPointRecord(CString(u"H1"), CString(), CLocation(0, 0, 100)), true, false));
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

  // The roadway dialog at station 100 of the test road: the feature node 5 (offset 2, 10.04),
  // or the surface at offset 3.
  void StakeRoad(bool feature, const CLocation& measured) {
    SettingsKeeper settings;
    gAllSites.Stakeout.IntervalMode = 0;  // at the station chosen
    CreateRoadingAlignment();
    TestRoad road;
    road.everyStation = true;
    {
      StoreDlg dialog;
      dialog.SetStakeKind(feature ? kStakeRoadFeature : kStakeRoadSurface);
      dialog.m_featureSettings = new CStakeoutFeatureSettingItems;
      dialog.m_featureSettings->featureNode = Node(5, 2, 10.04, u"EPR-2");
      dialog.m_featureSettings->firstProjection = Segment(u"Define Segment", {Node(-1, 1, 10.04), Node(-2, 3, 10.04)});
      dialog.MoveToStation(100, feature ? 0.0 : 3.0, CLocation(1000, 2000), kNullValue);
      MEASURED_POSITION record;
      InitMeasuredPosition(record);
      record.stTime = services.measuredAt;
      if (feature)
        EXPECT_TRUE(dialog.StakeRoadFeature(record, measured));
      else
        dialog.StakeRoadSurface(record, measured);
    }
    ReleaseRoadingAlignment();
  }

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
  FakeStakeoutServices services;
  FakeMenus menus;
  PostingHost host;
  WorkReportFile report;
};

TEST_F(StakeRecordLinesTest, EveryKindWritesItsColumnsAsTheDesignAndMeasuredPositionsGiveThem) {
  MARVEK_REQUIRE_PEER(fs::exists("/usr/bin/python3"), "/usr/bin/python3 is not installed");
  ASSERT_TRUE(site.opened);
  const auto expected = Expected();
  ASSERT_EQ(expected.size(), std::size(kCases));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    switch (c.kind) {
      case Kind::Point: StakePoint(c.measured); break;
      case Kind::LineStation: StakeLine(true, c.measured); break;
      case Kind::LineOffset: StakeLine(false, c.measured); break;
      case Kind::Surface: StakeSurface(c.measured); break;
      case Kind::Plane: StakePlane(c.measured); break;
      case Kind::RoadFeature: StakeRoad(true, c.measured); break;
      case Kind::RoadSurface: StakeRoad(false, c.measured); break;
      case Kind::Hinge:
      case Kind::CatchPoint:
      case Kind::BatterRail: StakeSideSlope(c.kind, c.measured); break;
    }
    const KindTexts& kind = kKinds.at(c.kind);
    const std::map<std::string, std::string>& values = expected.at(c.name);
    const std::vector<std::string> row = LastRecordLine();
    ASSERT_EQ(row.size(), 46u);
    EXPECT_EQ(row[1], kind.description);
    for (const auto& [name, column] : kColumns) {
      const auto value = values.find(name);
      const std::string want = kind.empty.count(name) || value == values.end() ? "" : value->second;
      EXPECT_EQ(row[static_cast<std::size_t>(column)], want) << name << " (column " << column + 1 << ")";
    }
    EXPECT_EQ(row[23], "10:20:30.45") << "the measurement's time";
    EXPECT_EQ(row[28], "05/14/2026") << "the measurement's date";
    // The work report: the cut or fill (a slope's section gives the slope instead), the plan
    // distance and the tolerance where the section gives them.
    const std::map<std::string, std::string> section = LastSection(kind.section);
    ASSERT_FALSE(section.empty()) << "no section " << kind.section;
    const bool slope = c.kind == Kind::CatchPoint || c.kind == Kind::BatterRail;
    if (!slope) {
      const std::string cutFill = values.at("report");
      const std::string label = cutFill.substr(0, cutFill.find(' '));
      ASSERT_TRUE(section.count(label)) << kind.section << ": no " << label << " line";
      EXPECT_EQ(section.at(label), cutFill.substr(label.size() + 1));
    }
    if (c.kind == Kind::Point || c.kind == Kind::RoadFeature || c.kind == Kind::Hinge)
      EXPECT_EQ(section.at("Horizontal distance"), values.at("reportDistance"));
    if (c.kind == Kind::Point || c.kind == Kind::LineStation || c.kind == Kind::RoadFeature ||
        c.kind == Kind::RoadSurface || c.kind == Kind::Hinge)
      EXPECT_EQ(section.at("Horizontal tolerance"), values.at("state"));
  }
}

}  // namespace
