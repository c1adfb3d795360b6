// The site calibration workflows run end to end, headless, on the synthetic site: the operator's
// choices scripted through the dialog driver (the point choice, the review's pages, the menus and
// boxes), the receiver a double that returns the WGS 84 positions of the control points. Covers
// the multi-point calibration accepted and reproduced from its saved job file under both axis
// conventions, the single-point calibration with and without a coordinate system, the resume
// after a restart, the stop menu, failed computations with and without a geoid file to offer and
// the implausible scale; every way out that does not save must leave the saved calibration in
// force and free every point record (the leak check of the sanitizer build).

#include "app/coordsys/calibration/CalibrationWorkflow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/dialogs/CalibrationContinueDlg.h"
#include "app/coordsys/dialogs/CalibrationPointSelection.h"
#include "app/coordsys/dialogs/GeoidFileSelection.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/coordsys/tests/CalibrationTestSite.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::coordsys::test {
namespace {

namespace fs = std::filesystem;
using marvek::testing::FakePickSource;
using ui::DialogDriver;

constexpr double kNorth0 = 5206700;  // the synthetic grid's pivot (CalibrationTestSite)

template <class... Values>
CString Formatted(unsigned id, Values... values) {
  CString text;
  text.Format(LoadResString(id).GetString(), values...);
  return text;
}

struct Geodetic {
  double latitude, longitude, height;
};

// A receiver whose measurements are the WGS 84 positions of the control points.
class WorkflowGnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  CString GetCorrectionModeName() const override { return CString(u"RTK"); }
  bool IsPositionServiceRunning() const override { return running; }
  bool IsUsingNmea() const override { return nmea; }
  int GetMeasurementMode() const override { return measurementMode; }
  void SetMeasurementMode(int value) override {
    measurementMode = value;
    modesSet.push_back(value);
  }
  bool AcquirePosition(int kind, bool backText, MEASURED_POSITION& measured) override {
    acquired.push_back(std::to_string(kind) + (backText ? " 5032" : " 12005"));
    if (queue.empty()) return false;
    Fill(queue.front(), measured);
    queue.erase(queue.begin());
    return true;
  }
  bool MeasureStatic(const CString& name, const CString& code, bool first, MEASURED_POSITION& measured) override {
    statics.push_back(name.ToUtf8() + "/" + code.ToUtf8() + (first ? " first" : ""));
    if (onStatic) onStatic(name.ToUtf8());
    const auto found = positions.find(name.ToUtf8());
    if (found == positions.end()) return false;
    Fill(found->second, measured);
    return true;
  }
  bool GetCurrentPosition(double& latitude, double& longitude, double& height) const override {
    if (!current) return false;
    latitude = current->latitude;
    longitude = current->longitude;
    height = current->height;
    return true;
  }
  bool EnterRoverCoordinates(double& north, double& east, double& elevation, CString& name) override {
    presets.push_back(CLocation(east, north, elevation));
    if (entries.empty()) return false;
    const auto [position, entered] = entries.front();
    entries.erase(entries.begin());
    north = position.y;
    east = position.x;
    elevation = position.z;
    name = entered;
    return true;
  }

  static void Fill(const Geodetic& g, MEASURED_POSITION& measured) {
    measured.rtkPosition.latitude = g.latitude;
    measured.rtkPosition.longitude = g.longitude;
    measured.rtkPosition.height = g.height;
  }

  int mode = 5;
  bool running = true, nmea = false;
  int measurementMode = 1;
  std::vector<int> modesSet;
  std::map<std::string, Geodetic> positions;  // static occupations by point name
  std::vector<Geodetic> queue;                // positions of AcquirePosition, in order
  std::optional<Geodetic> current;
  std::vector<std::pair<CLocation, CString>> entries;  // what the operator types, in order
  std::vector<CLocation> presets;                      // what the entry dialog was preset with
  std::vector<std::string> acquired, statics;
  std::function<void(const std::string&)> onStatic;
};

// The synthetic site whose coordinate system is live (the single point makes one); while
// `failing`, the computation finds no projection to work on and fails.
class LiveSite : public CalibrationTestSite {
 public:
  CHdwProjection* Projection() override { return failing ? nullptr : projection.get(); }
  bool HasProjection() override { return projection && projection->IsDefined(); }
  bool failing = false;
};

class TestDocument : public CalibrationJobDocument {
 public:
  CString SiteName() override { return u"Test site"; }
  CString SiteFolder() override { return folder; }
  JobUnits Units() override { return JobUnits{0, 0}; }
  double ProjectScaleFactor() override { return 1.0; }
  CHdwProjection* Projection() override { return projection; }
  CString JobFilePath() override { return path; }
  bool IsJobImported() override { return imported; }
  void SetJobFile(const CString& file, bool isImported) override {
    path = file;
    imported = isImported;
  }
  void SetCalibrationComplete(bool) override {}
  int GetLocalisationNumber() override { return 1; }
  void SetLocalisationNumber(int) override {}

  CString folder, path;
  bool imported = false;
  CHdwProjection* projection = nullptr;
};

// The site: its data, points by name and the control points stored.
class WorkflowSite : public CalibrationWorkflowSite {
 public:
  bool HasSiteData() override { return hasData; }
  bool HasSiteCalibration() override { return hasCalibration; }
  bool PointExists(const CString& name) override {
    for (const CString& taken : names)
      if (taken.CompareNoCase(name) == 0) return true;
    return false;
  }
  CString NextFreePointName(const CString& name) override { return name + u"-2"; }
  bool AddControlPoint(const CLocation& position, const CString& name, const CString& code) override {
    stored.push_back({position, name, code});
    names.push_back(name);
    return true;
  }
  CString ProjectionGeoidFileName() override { return geoidFile; }

  struct Stored {
    CLocation position;
    CString name, code;
  };
  bool hasData = true, hasCalibration = false;
  std::vector<CString> names;
  std::vector<Stored> stored;
  CString geoidFile;
};

class ControlPoints : public CalibrationPointSource {
 public:
  CPointRecord* FindControlPoint(const CString& name) override {
    for (CPointRecord* point : controls)
      if (name.CompareNoCase(point->GetPointName()) == 0) return point;
    return nullptr;
  }
  std::vector<CPointRecord*> controls;
};

class ReportFile : public sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return path; }
  CString path;
};

class EmptyGeoData : public GeoDataFolderSource {
 public:
  CString CommonGeoDataFolder() override { return folder; }
  CString GeoDataFolder() override { return folder; }
  CString folder;
};

class CalibrationWorkflowTest : public marvek::testing::DialogTest {
 protected:
  CalibrationWorkflowTest()
      : root(marvek::testing::MakeTempSubdir("calibration-workflow")), services(root) {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
    m_installation = gAllSites.Calibration;
    m_context = TheSiteCalibrationContext();
    folder = root / "Test site";
    fs::create_directories(folder);
    fs::create_directories(root / "GeoData");
    geoData.folder = CString((root / "GeoData").u16string().c_str()) + u"/";
    m_geoDataBefore = SetGeoDataFolderSource(&geoData);
    ResetSiteSettings();
    siteFile = folder / "Site.ini";
    EXPECT_TRUE(LoadSiteSettings(CString(siteFile.u16string().c_str())));
    document.folder = CString(folder.u16string().c_str()) + u"/";
    SetCalibrationJobDocument(&document);
    SetCalibrationJobProgramVersion(u"9.9 Build 1");
    SetCalibrationWorkflowSite(&workflowSite);
    SetCalibrationPointSource(&controls);
    modes::SetPickSource(&job);
    report.path = CString((root / "WO-Report.txt").u16string().c_str());
    sitedata::SetWorkReportHooks(&report);
    gAllSites.Calibration.HorzTolerance = 0.02;
    gAllSites.Calibration.VertTolerance = 0.02;
  }
  ~CalibrationWorkflowTest() override {
    site.TearDown();
    sitedata::SetWorkReportHooks(nullptr);
    modes::SetPickSource(nullptr);
    SetCalibrationPointSource(nullptr);
    SetCalibrationWorkflowSite(nullptr);
    SetCalibrationJobProgramVersion(CString());
    SetCalibrationJobDocument(nullptr);
    CloseSiteSettings();
    ResetSiteSettings();
    SetGeoDataFolderSource(m_geoDataBefore);
    gAllSites.Calibration = m_installation;
    TheSiteCalibrationContext() = m_context;  // the runs set its geoid names and minimum counts
    SetPowerProvider(std::move(m_powerBefore));
  }

  // The synthetic site under an axis convention, its control points 1 to `count` (the true
  // calibration a shift, a rotation, a scale and a constant height), the receiver's positions on
  // them, and the site's coordinate system saved as its job file.
  void Open(int gridDirection = 1, bool eastingsWest = false, int count = 5) {
    RegisterComponents();
    site.eastingsWest = eastingsWest;
    ASSERT_TRUE(site.SetUp(&gnss));
    SetSiteSetting(gSite.Units.GridDirection, gridDirection);
    document.projection = site.projection.get();
    for (int i = 0; i < count; ++i) {
      CalibrationPoint p = site.MakePoint(i);
      p.elevation -= 1e-5 * (p.northing - kNorth0);  // a constant height only
      truth.push_back(p);
      AddControl(p.name, p.northing, p.easting, p.elevation);
      gnss.positions[p.name.ToUtf8()] = {p.latitude, p.longitude, p.height};
    }
    ASSERT_TRUE(ExportCoordinateSystemJob(document));  // the calibration saved with the site: none
    raw = Grid(truth[0]);
  }

  void AddControl(const CString& name, double north, double east, double elevation) {
    CFSPointRecord* point = job.AddJobPoint(name.GetString(), CLocation(east, north, elevation));
    controls.controls.push_back(point);
    workflowSite.names.push_back(name);
  }

  CLocation Grid(const CalibrationPoint& p) const {
    double n = 0, e = 0, z = 0;
    EXPECT_TRUE(site.projection->GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, z));
    return CLocation(e, n, z);
  }

  // ---- the operator's steps ----
  template <class Dialog>
  static Dialog* Active(DialogDriver& d) {
    return dynamic_cast<Dialog*>(CWnd::FromHandle(d.Dialog()));
  }
  void Pick(const char16_t* name) {
    driver.Then([this, name](DialogDriver& d) {
      auto* dialog = Active<CFSSelectCalibrationPtDlg>(d);
      ASSERT_NE(dialog, nullptr) << "the point choice was expected";
      dialog->SelectPoint(controls.FindControlPoint(name));
      d.Press(VK_RETURN);
    });
  }
  void LeavePicker() {
    driver.Then([](DialogDriver& d) {
      EXPECT_NE(Active<CFSSelectCalibrationPtDlg>(d), nullptr) << "the point choice was expected";
      d.Press(VK_ESCAPE);
    });
  }
  // The continue screen: `next` goes on, otherwise Cancel.
  void Continue(bool next, CString* shown = nullptr) {
    driver.Then([next, shown](DialogDriver& d) {
      auto* dialog = Active<CFSCalibrationContinueDlg>(d);
      ASSERT_NE(dialog, nullptr) << "the continue screen was expected";
      if (shown) *shown = d.Text(CFSCalibrationContinueDlg::kMessageId);
      d.Press(next ? VK_RETURN : VK_ESCAPE);
    });
  }
  // The stop menu: the enabled state of 6115 is reported, the item's key pressed.
  void StopMenu(char item, bool* useEnabled = nullptr) {
    driver.Then([item, useEnabled](DialogDriver& d) {
      auto* menu = Active<CFSAutoMenuDlg>(d);
      ASSERT_NE(menu, nullptr) << "the stop menu was expected";
      EXPECT_EQ(menu->m_title, LoadResString(6112));
      if (useEnabled) *useEnabled = menu->Items().at(1).enabled != 0;
      d.Press(static_cast<UINT>(item));
    });
  }
  // The review's results page: the summary, then the menu's item.
  void Review(char item) {
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    driver.Then([item](DialogDriver& d) { d.Press(static_cast<UINT>(item)); });
  }

  std::vector<CString> Texts(std::initializer_list<unsigned> ids) {
    std::vector<CString> texts;
    for (unsigned id : ids) texts.push_back(LoadResString(id));
    return texts;
  }

  // The site settings as the file holds them (a restart of the program).
  void Restart() {
    CloseSiteSettings();
    ResetSiteSettings();
    ASSERT_TRUE(LoadSiteSettings(CString(siteFile.u16string().c_str())));
  }
  std::vector<CalibrationPoint> SavedList() {
    std::vector<CalibrationPoint> points;
    GetSiteCalibrationPoints(points);
    return points;
  }

  // Opens the site again from its saved job file and converts every measured position.
  void ExpectReproduced(const std::vector<CalibrationPoint>& points) {
    ASSERT_TRUE(fs::exists(folder / "Test site.dc"));
    ASSERT_TRUE(fs::exists(folder / "Test site.CAL"));
    CHdwProjection reopened;
    TestDocument opened;
    opened.folder = document.folder;
    opened.projection = &reopened;
    ASSERT_TRUE(ImportCalibrationJob(opened, document.folder + u"Test site.dc"));
    for (const CalibrationPoint& p : points) {
      SCOPED_TRACE(p.name.ToUtf8());
      double n = 0, e = 0, z = 0;
      ASSERT_TRUE(reopened.GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, z));
      EXPECT_NEAR(n, p.northing, 0.001);
      EXPECT_NEAR(e, p.easting, 0.001);
      EXPECT_NEAR(z, p.elevation, 0.001);
    }
  }
  // The calibration saved with the site is in force again: the first point converts as before.
  void ExpectSavedCalibrationInForce() {
    const CLocation now = Grid(truth[0]);
    EXPECT_NEAR(now.x, raw.x, 1e-6);
    EXPECT_NEAR(now.y, raw.y, 1e-6);
    EXPECT_NEAR(now.z, raw.z, 1e-6);
  }

  void Screenshot(DialogDriver& d, const std::string& name) {
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
  }

  ScopedProgramDatabase programDatabase;  // the runs point the program's database at the site's GeoData
  fs::path root, folder, siteFile;
  marvek::testing::DataRootServices services;
  marvek::testing::FakeMapHooks hooks;
  ui::ToolkitAppServices toolkit;
  ScopedAppServices installed{toolkit};
  FakePickSource job;
  ControlPoints controls;
  WorkflowGnss gnss;
  LiveSite site;
  TestDocument document;
  WorkflowSite workflowSite;
  ReportFile report;
  EmptyGeoData geoData;
  std::vector<CalibrationPoint> truth;
  CLocation raw;  // the first point in the uncalibrated grid

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
  GeoDataFolderSource* m_geoDataBefore = nullptr;
  decltype(gAllSites.Calibration) m_installation;
  SiteCalibrationContext m_context;
};

// ---- the multi-point calibration ----------------------------------------------------------------------

struct Convention {
  const char* name;
  int gridDirection;
  bool eastingsWest;
};

void PrintTo(const Convention& c, std::ostream* os) { *os << c.name; }

class FourPointRun : public CalibrationWorkflowTest, public ::testing::WithParamInterface<Convention> {};

TEST_P(FourPointRun, IsAcceptedSavedAndReproducesEveryControlPoint) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam().gridDirection, GetParam().eastingsWest));
  CString missing;
  Pick(u"1");
  Continue(true, &missing);
  Pick(u"2");
  Continue(true);
  Pick(u"3");
  Review('1');  // measure more
  Pick(u"4");
  Review('2');  // accept
  driver.AnswerMessageBoxes({IDOK, IDNO});  // start; no position check
  int modeDuring = -1;
  gnss.modesSet.clear();

  EXPECT_TRUE(RunSiteCalibration(true, false));
  modeDuring = gnss.modesSet.empty() ? -1 : gnss.modesSet.front();
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5194, 5218}));
  EXPECT_EQ(missing, Formatted(5810, 1, 1, 2, 2));
  EXPECT_EQ(gnss.statics, (std::vector<std::string>{"1/1 first", "2/2", "3/3", "4/4"}));
  EXPECT_EQ(modeDuring, 3);            // static occupations: RTK without NMEA
  EXPECT_EQ(gnss.measurementMode, 1);  // put back
  EXPECT_TRUE(gnss.acquired.empty());

  Restart();
  EXPECT_FALSE(gSiteCalibrationValid);
  EXPECT_EQ(SavedList().size(), 4u);
  EXPECT_TRUE(workflowSite.stored.empty());  // the base stood on a known point
  const std::string reported = marvek::testing::ReadFile(root / "WO-Report.txt");
  for (const std::string& text : {LoadResString(5541).ToUtf8(), std::string("Test site.dc"), std::string("RTK")})
    EXPECT_NE(reported.find(text), std::string::npos) << text << " in\n" << reported;
  ExpectReproduced({truth.begin(), truth.begin() + 4});
}

INSTANTIATE_TEST_SUITE_P(Conventions, FourPointRun,
                         ::testing::Values(Convention{"NorthEast", 1, false}, Convention{"EastingsWest", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrationWorkflowTest, ResumesAfterARestartWithTheControlPointsGrid) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Pick(u"1");
  Continue(true);
  Pick(u"2");
  Continue(false);
  StopMenu('1');  // keep for later
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  ExpectSavedCalibrationInForce();

  // The kept list with an outdated grid for point 1: the resumed run takes the control point's.
  Restart();
  EXPECT_TRUE(gSiteCalibrationValid);
  std::vector<CalibrationPoint> kept = SavedList();
  ASSERT_EQ(kept.size(), 2u);
  kept[0].northing += 0.5;
  ASSERT_TRUE(SetSiteCalibrationPoints(kept));
  Restart();

  CString missing;
  Continue(true, &missing);  // straight to the computation of the kept points
  Pick(u"3");
  Review('2');
  driver.AnswerMessageBoxes({IDOK, IDYES, IDNO});  // start; resume; no position check
  gnss.statics.clear();
  EXPECT_TRUE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(missing, Formatted(5810, 2, 2, 1, 1));
  EXPECT_EQ(gnss.statics, std::vector<std::string>{"3/3 first"});
  ExpectReproduced({truth.begin(), truth.begin() + 3});
}

TEST_F(CalibrationWorkflowTest, StopMenuItemsAndOutcomes) {
  struct Case {
    bool exceeded, canUse;
    char key;
    bool useEnabled;
    int result;
  } cases[] = {
      {false, true, '1', true, kCalibrationKeepForLater}, {false, true, '2', true, kCalibrationUseAsItStands},
      {false, true, '3', true, kCalibrationGoOn},         {true, true, '2', false, kCalibrationGoOn},
      {false, false, '2', false, kCalibrationGoOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + (c.exceeded ? " exceeded" : "") + (c.canUse ? " usable" : ""));
    bool enabled = !c.useEnabled, cancelShown = true;
    std::vector<CString> items;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      auto* menu = Active<CFSAutoMenuDlg>(d);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->m_title, LoadResString(6112));
      EXPECT_EQ(menu->m_prompt, LoadResString(6113));
      for (const auto& item : menu->Items()) items.push_back(item.text);
      enabled = menu->Items().at(1).enabled != 0;
      cancelShown = menu->GetKeyBar()->IsCancelKeyShown();
      d.Press(static_cast<UINT>(c.key));
    });
    if (!c.useEnabled && c.key == '2')  // a disabled item does nothing: go on with item 3
      local.Then([](DialogDriver& d) { d.Press('3'); });
    EXPECT_EQ(ShowCalibrationStopMenu(c.exceeded, c.canUse), c.result);
    EXPECT_TRUE(local.errors().empty());
    EXPECT_EQ(items, Texts({6114, 6115, 6117}));
    EXPECT_EQ(enabled, c.useEnabled);
    EXPECT_FALSE(cancelShown);
  }
}

TEST_F(CalibrationWorkflowTest, TheBasePointAloneCannotBeUsedAsItStands) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const CalibrationPoint& base = truth[4];
  SetSiteSetting(gSite.BaseStation.PointName, CString(u"BASE"));
  SetSiteSetting(gSite.BaseStation.HasLLH, true);
  SetSiteSetting(gSite.BaseStation.HasNEZ, true);
  SetSiteSetting(gSite.BaseStation.Latitude, base.latitude);
  SetSiteSetting(gSite.BaseStation.Longitude, base.longitude);
  SetSiteSetting(gSite.BaseStation.Height, base.height);
  SetSiteSetting(gSite.BaseStation.Northing, base.northing);
  SetSiteSetting(gSite.BaseStation.Easting, base.easting);
  SetSiteSetting(gSite.BaseStation.Elevation, base.elevation);
  bool useEnabled = true;
  LeavePicker();
  StopMenu('1', &useEnabled);  // keep for later
  driver.AnswerMessageBoxes({IDOK, IDYES});  // start; the base point
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5194, 7156}));
  EXPECT_FALSE(useEnabled);
  Restart();
  EXPECT_TRUE(gSiteCalibrationValid);
  const std::vector<CalibrationPoint> kept = SavedList();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].name, u"BASE");
  EXPECT_TRUE(kept[0].useHoriz && kept[0].useVert);
  ExpectSavedCalibrationInForce();
}

TEST_F(CalibrationWorkflowTest, GoOnThenUseAsItStandsSavesTheCalibrationAndStoresTheBasePoints) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // A base set up on an unknown position (at point 5), and a moved base (at point 6) waiting.
  const CalibrationPoint& base = truth[4];
  SetSiteSetting(gSite.BaseStation.AtUnknownLocation, true);
  SetSiteSetting(gSite.BaseStation.HasLLH, true);
  SetSiteSetting(gSite.BaseStation.Latitude, base.latitude);
  SetSiteSetting(gSite.BaseStation.Longitude, base.longitude);
  SetSiteSetting(gSite.BaseStation.Height, base.height);
  SetSiteSetting(gSite.BaseStation.PointName, CString(u"B1"));
  SetSiteSetting(gSite.BaseStation.PointCode, CString(u"BASE"));
  const CalibrationPoint moved = site.MakePoint(5);
  SetSiteSetting(gSite.MoveBase.Latitude, moved.latitude);
  SetSiteSetting(gSite.MoveBase.Longitude, moved.longitude);
  SetSiteSetting(gSite.MoveBase.Height, moved.height);
  SetSiteSetting(gSite.MoveBase.PointName, CString(u"1"));  // taken: stored as "1-2"
  SetSiteSetting(gSite.MoveBase.PointCode, CString(u"MOVED"));
  SetSiteSetting(gSite.MoveBase.NeedToSaveBasePoint, true);
  bool useEnabled = false;
  Pick(u"1");
  Continue(false);
  StopMenu('3', &useEnabled);  // go on
  Pick(u"2");
  Continue(true);
  LeavePicker();
  StopMenu('2');  // use as it stands
  driver.AnswerMessageBoxes({IDOK, IDOK, IDNO});  // start; the moved base point's name; no position check
  EXPECT_TRUE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_TRUE(useEnabled);  // one horizontal and one vertical point, not the base's
  EXPECT_EQ(driver.messageBoxTexts(),
            (std::vector<CString>{LoadResString(5194), Formatted(5376, u"1", u"1-2"), LoadResString(5218)}));
  // Both base points in the calibrated grid: the two-point fit holds to a millimetre or so.
  ASSERT_EQ(workflowSite.stored.size(), 2u);
  EXPECT_EQ(workflowSite.stored[0].name, u"B1");
  EXPECT_EQ(workflowSite.stored[0].code, u"BASE");
  EXPECT_NEAR(workflowSite.stored[0].position.y, base.northing, 0.005);
  EXPECT_NEAR(workflowSite.stored[0].position.x, base.easting, 0.005);
  EXPECT_EQ(workflowSite.stored[1].name, u"1-2");
  EXPECT_EQ(workflowSite.stored[1].code, u"MOVED");
  EXPECT_NEAR(workflowSite.stored[1].position.y, moved.northing, 0.005);
  Restart();
  EXPECT_FALSE(gSiteCalibrationValid);
  EXPECT_FALSE(gSite.MoveBase.NeedToSaveBasePoint);
  ExpectReproduced({truth.begin(), truth.begin() + 2});
}

TEST_F(CalibrationWorkflowTest, LeavingWithoutAPointStoresNothing) {
  ASSERT_NO_FATAL_FAILURE(Open());
  LeavePicker();
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5194}));
  EXPECT_TRUE(gnss.statics.empty());
  ExpectSavedCalibrationInForce();
  Restart();
  EXPECT_FALSE(gSiteCalibrationValid);
  EXPECT_TRUE(SavedList().empty());
}

TEST_F(CalibrationWorkflowTest, AReceiverDeliveringNmeaMeasuresPositionsInRtk) {
  ASSERT_NO_FATAL_FAILURE(Open());
  gnss.nmea = true;
  gnss.queue = {{truth[0].latitude, truth[0].longitude, truth[0].height}};
  Pick(u"1");
  Continue(false);
  StopMenu('1');
  driver.AnswerMessageBoxes({IDOK});
  gnss.modesSet.clear();
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(gnss.acquired, std::vector<std::string>{"0 5032"});
  EXPECT_TRUE(gnss.statics.empty());
  ASSERT_FALSE(gnss.modesSet.empty());
  EXPECT_EQ(gnss.modesSet.front(), 0);  // positions, not static occupations
  Restart();
  ASSERT_EQ(SavedList().size(), 1u);
  EXPECT_NEAR(SavedList()[0].latitude, truth[0].latitude, 1e-11);
}

// ---- failures ------------------------------------------------------------------------------------------

TEST_F(CalibrationWorkflowTest, AFailedComputationWithoutAGeoidFileResetsAndFreesEverything) {
  ASSERT_NO_FATAL_FAILURE(Open());
  gnss.onStatic = [this](const std::string& name) { site.failing = name == "2"; };
  Pick(u"1");
  Continue(true);
  Pick(u"2");
  driver.AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5194, 5191}));
  ExpectSavedCalibrationInForce();  // point 1's shift is no longer in force
  Restart();
  const std::vector<CalibrationPoint> kept = SavedList();
  ASSERT_EQ(kept.size(), 1u);  // the failing point is not kept for a resume
  EXPECT_EQ(kept[0].name, u"1");
}

TEST_F(CalibrationWorkflowTest, AFailedComputationOffersTheGeoidFileAndItsCancelResets) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const fs::path geoidFolder = marvek::testing::TempDir() / "Geodata";
  std::string header = std::string(16, 'h') + "Subgrid of EGM Test";
  header.resize(64, '\0');
  std::ofstream(geoidFolder / "site.ggf", std::ios::binary) << header;
  workflowSite.geoidFile = u"site.ggf";
  gnss.onStatic = [this](const std::string& name) { site.failing = name == "2"; };
  CString prompt;
  Pick(u"1");
  Continue(true);
  Pick(u"2");
  driver.Then([&](DialogDriver& d) {
    auto* choice = Active<CSelectGeoidFileDlg>(d);
    ASSERT_NE(choice, nullptr) << "the geoid file choice was expected";
    prompt = d.Text(1007);
    EXPECT_EQ(choice->m_selection, u"site.ggf");
    d.Press(VK_RETURN);  // the preselected file: computed again, fails again
  });
  driver.Then([&](DialogDriver& d) {
    ASSERT_NE(Active<CSelectGeoidFileDlg>(d), nullptr);
    d.Press(VK_ESCAPE);
  });
  driver.AnswerMessageBoxes({IDOK});
  SiteCalibrationContext& context = TheSiteCalibrationContext();
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5194}));
  EXPECT_EQ(prompt, LoadResString(5199));
  EXPECT_EQ(gSite.Calibration.GeoidFileName, u"site.ggf");
  EXPECT_EQ(context.geoidFileName, u"site.ggf");
  EXPECT_EQ(context.geoidModelName, u"EGM Test");
  EXPECT_EQ(context.minimumVerticalPoints, 3);  // set at the start, before the geoid was chosen
  ExpectSavedCalibrationInForce();
}

TEST_F(CalibrationWorkflowTest, ImplausibleScaleScreenshotAndThePointTakenOffAfterThreePoints) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Point 3 lies 20 % further from point 1 in the grid than its position says.
  CalibrationPoint& third = truth[2];
  CPointRecord* control = controls.FindControlPoint(u"3");
  const double n = truth[0].northing + 1.2 * (third.northing - truth[0].northing);
  const double e = truth[0].easting + 1.2 * (third.easting - truth[0].easting);
  control->SetPosition(e, n, third.elevation);
  CPointRecord* preselected = nullptr;
  CString helpTitle, helpText, okText;
  Pick(u"1");
  Continue(true);
  Pick(u"2");
  Continue(true);
  Pick(u"3");
  driver.Then([&](DialogDriver& d) {
    auto* help = Active<CFSHelpTextDlg>(d);
    ASSERT_NE(help, nullptr) << "the scale's help page was expected";
    char16_t title[200] = {};
    ::GetWindowText(d.Dialog(), title, 200);
    helpTitle = title;
    helpText = help->m_text;
    okText = help->GetKeyBar()->m_pOkKey->m_text;
    Screenshot(d, "calibration-implausible-scale.png");
    d.Press(VK_RETURN);  // measure again
  });
  driver.Then([&](DialogDriver& d) {
    auto* picker = Active<CFSSelectCalibrationPtDlg>(d);
    ASSERT_NE(picker, nullptr);
    preselected = picker->GetSelectedPoint();
    d.Press(VK_ESCAPE);  // clears the choice
  });
  LeavePicker();
  StopMenu('1');
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(helpTitle, LoadResString(5447));
  EXPECT_EQ(helpText, LoadResString(5412));
  EXPECT_EQ(okText, LoadResString(5173));
  EXPECT_EQ(preselected, control);
  Restart();
  EXPECT_EQ(SavedList().size(), 2u);
  ExpectSavedCalibrationInForce();
}

TEST_F(CalibrationWorkflowTest, AnAcceptedImplausibleScaleIsResetToldAndKeptForResuming) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Point 2 lies 5 % further from point 1 in the grid: two points fit that scale.
  CalibrationPoint& second = truth[1];
  const double n = truth[0].northing + 1.05 * (second.northing - truth[0].northing);
  const double e = truth[0].easting + 1.05 * (second.easting - truth[0].easting);
  controls.FindControlPoint(u"2")->SetPosition(e, n, second.elevation);
  const auto dcBefore = fs::last_write_time(folder / "Test site.dc");
  Pick(u"1");
  Continue(true);
  Pick(u"2");
  Continue(false);
  StopMenu('2');  // use as it stands
  driver.AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5194, 5413}));
  ExpectSavedCalibrationInForce();
  EXPECT_EQ(fs::last_write_time(folder / "Test site.dc"), dcBefore);
  Restart();
  EXPECT_TRUE(gSiteCalibrationValid);
  EXPECT_EQ(SavedList().size(), 2u);
}

TEST_F(CalibrationWorkflowTest, NothingRunsWithoutThePositionService) {
  ASSERT_NO_FATAL_FAILURE(Open());
  gnss.running = false;
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(RunSiteCalibration(true, false));
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5184}));
  EXPECT_TRUE(gnss.modesSet.empty());
}

TEST_F(CalibrationWorkflowTest, ContinueScreenAndStopMenuScreenshots) {
  CFSCalibrationContinueDlg dialog(Formatted(5810, 2, 1, 1, 2));
  CString okText;
  driver.Then([&](DialogDriver& d) {
    okText = dialog.GetKeyBar()->m_pOkKey->m_text;
    EXPECT_EQ(d.Text(CFSCalibrationContinueDlg::kMessageId), Formatted(5810, 2, 1, 1, 2));
    Screenshot(d, "calibration-continue.png");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(okText, LoadResString(5031));

  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "calibration-stop-menu.png");
    d.Press('3');
  });
  EXPECT_EQ(ShowCalibrationStopMenu(false, false), kCalibrationGoOn);
  EXPECT_TRUE(driver.errors().empty());
}

// ---- the single point ----------------------------------------------------------------------------------

TEST_F(CalibrationWorkflowTest, SinglePointOnAnEmptySiteWithoutCoordinateSystem) {
  ASSERT_NO_FATAL_FAILURE(Open());
  workflowSite.hasData = false;
  const CalibrationPoint& p = truth[0];
  gnss.nmea = true;  // positions, not static occupations
  gnss.queue = {{p.latitude, p.longitude, p.height}};
  gnss.entries = {{CLocation(1000, 5000, 100), CString(u"CP1")}};
  driver.AnswerMessageBoxes({IDYES, IDOK});  // enter coordinates; saved
  EXPECT_TRUE(RunSiteCalibration(false, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_EQ(driver.messageBoxTexts(), Texts({5190, 5193}));
  ASSERT_EQ(gnss.presets.size(), 1u);
  EXPECT_EQ(gnss.presets[0].y, 5000);
  EXPECT_EQ(gnss.presets[0].x, 1000);
  EXPECT_EQ(gnss.presets[0].z, 100);
  EXPECT_EQ(gnss.acquired, std::vector<std::string>{"0 12005"});
  ASSERT_EQ(workflowSite.stored.size(), 1u);
  EXPECT_EQ(workflowSite.stored[0].name, u"CP1");
  EXPECT_EQ(workflowSite.stored[0].code, LoadResString(5213));
  CalibrationPoint entered = p;
  entered.northing = 5000;
  entered.easting = 1000;
  entered.elevation = 100;
  ExpectReproduced({entered});
}

TEST_F(CalibrationWorkflowTest, SinglePointOnASiteWithACoordinateSystemKeepsTheEntryWithin1000m) {
  ASSERT_NO_FATAL_FAILURE(Open());
  workflowSite.hasData = false;
  const CalibrationPoint& p = truth[0];
  gnss.current = Geodetic{p.latitude, p.longitude, p.height};
  const CLocation reference = Grid(p);
  gnss.entries = {{CLocation(reference.x + 800, reference.y + 700, 400), CString(u"FAR")},
                  {CLocation(p.easting, p.northing, p.elevation), CString(u"1")}};
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK, IDOK});  // 6517; 6519; saved; name taken
  EXPECT_TRUE(RunSiteCalibration(true, false));
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  ASSERT_EQ(driver.messageBoxTexts().size(), 4u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(6517));
  EXPECT_EQ(driver.messageBoxTexts()[1], LoadResString(6519));
  EXPECT_EQ(driver.messageBoxTexts()[2], LoadResString(5193));
  EXPECT_EQ(driver.messageBoxTexts()[3], Formatted(5376, u"1", u"1-2"));
  ASSERT_EQ(gnss.presets.size(), 2u);
  EXPECT_NEAR(gnss.presets[0].x, reference.x, 1e-9);  // the rover's position
  EXPECT_NEAR(gnss.presets[0].y, reference.y, 1e-9);
  EXPECT_EQ(gnss.presets[1].x, reference.x + 800);  // the dialog again with what was entered
  EXPECT_EQ(gnss.statics, std::vector<std::string>{"1/" + LoadResString(5213).ToUtf8() + " first"});
  ASSERT_EQ(workflowSite.stored.size(), 1u);
  EXPECT_EQ(workflowSite.stored[0].name, u"1-2");
  ExpectReproduced({p});
}

}  // namespace
}  // namespace marvek::coordsys::test
