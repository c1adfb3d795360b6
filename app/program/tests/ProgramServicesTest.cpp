// The program's assembly: the document's services bring a site's coordinate system into force on
// the one site projection, reset it after a description that fails, and answer the design
// surfaces; the export menu's services take the card exports from the menus' stand-ins while the
// assembly lives.

#include "app/program/ProgramServices.h"
#include "app/program/tests/RoadProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/comms/sync/VLTHTTPClient.h"
#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/dialogs/GeoidFileSelection.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapServices.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/road/KeyinRoadModes.h"
#include "app/road/RoadCompoundBars.h"
#include "app/road/RoadTemplate.h"
#include "app/road/VexlibRoad.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitewizards/WizardServices.h"
#include "app/sitedata/document/DocumentFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/TemplateBuilder.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Module.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::com::ComPtr;
using marvek::program::ProgramAssembly;
using marvek::program::ProgramDocumentServices;
using marvek::shell::MenuOperation;

constexpr double kDegree = std::numbers::pi / 180;

// The program's services over a data root of the test.
class RootedServices : public ProgramDocumentServices {
 public:
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

class ProgramServicesTest : public marvek::coordsys::test::ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    WriteProgramDatabase();
    const fs::path geodata = marvek::testing::MakeTempSubdir("GeoData");
    SetGeoidFolder(marvek::PathToCString(geodata));
    m_services = std::make_unique<RootedServices>();
    m_previous = marvek::SetDocumentServices(m_services.get());
    m_document = std::make_unique<CFSDocument>();
  }
  void TearDown() override {
    m_document.reset();
    TheCoordinateSystemSelect().Close();
    marvek::SetDocumentServices(m_previous);
    m_services.reset();
  }

  marvek::testing::ScopedLanguageFile m_texts;
  marvek::RecordingAppServices m_app;
  marvek::ScopedAppServices m_useApp{m_app};
  std::unique_ptr<RootedServices> m_services;
  marvek::DocumentServices* m_previous = nullptr;
  std::unique_ptr<CFSDocument> m_document;
};

TEST_F(ProgramServicesTest, TheSitesCoordinateSystemComesIntoForceOnTheOneProjection) {
  CHdwProjection* projection = GetSiteProjection();
  ASSERT_NE(projection, nullptr);
  EXPECT_EQ(projection, m_services->SiteProjection());
  EXPECT_FALSE(m_document->HasProjection());

  ASSERT_TRUE(m_document->ApplySiteCalibration(marvek::coordsys::test::UtmZone32()))
      << projection->GetLastError() << " " << (m_app.messages().empty() ? "" : m_app.messages()[0].text.ToUtf8());
  EXPECT_TRUE(m_app.messages().empty());
  EXPECT_TRUE(m_document->HasProjection());
  double n = 0, e = 0, z = 0;
  ASSERT_TRUE(GetSiteProjection()->GeodeticToGrid(47 * kDegree, 9 * kDegree, 100, n, e, z));
  EXPECT_NEAR(e, 500000, 1e-6);
  EXPECT_NEAR(n, 5205164.11, 0.01);

  // A description that cannot be loaded leaves no coordinate system.
  CSProProjectionRecord broken = marvek::coordsys::test::UtmZone32();
  broken.recordKind = 0x2002;
  EXPECT_FALSE(m_document->ApplySiteCalibration(broken));
  EXPECT_FALSE(m_document->HasProjection());
  EXPECT_EQ(projection->GetActiveSide(), 0);
  EXPECT_EQ(projection->GetHeightMode(), 0);
  EXPECT_FALSE(projection->HasActiveRecord());

  // Opening a site resets it.
  ASSERT_TRUE(m_document->ApplySiteCalibration(marvek::coordsys::test::UtmZone32()));
  m_services->ResetProjection();
  EXPECT_FALSE(m_services->IsProjectionDefined());
  EXPECT_EQ(projection->GetActiveSide(), 0);
  EXPECT_FALSE(projection->HasActiveRecord());
}

TEST_F(ProgramServicesTest, TheGridFileFolderGoesToTheSitesProjection) {
  marvek::DocumentServices& services = *m_services;
  services.SetProjectionGridFileFolder(u"/data/root/");
  EXPECT_EQ(GetSiteProjection()->GetGeoDataPath(), u"/data/root/");
  EXPECT_EQ(GetGridFileFolder(), u"/data/root/");
  SetGridFileFolder(CString());
}

TEST_F(ProgramServicesTest, ASiteOpensWithTheSystemOfItsJobFile) {
  const fs::path site = marvek::testing::TempDir() / "data" / "North";
  fs::create_directories(site / "Work Orders" / "Day1");
  std::ofstream(site / "Site.ini") << "[Units]\r\n";
  WriteProjectedJobFile(site / "North.dc", u"North");
  ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false))
      << (m_app.messages().empty() ? "" : m_app.messages()[0].text.ToUtf8());
  EXPECT_TRUE(m_document->HasProjection());
  CHdwProjection& projection = *GetSiteProjection();
  EXPECT_EQ(projection.GetActiveSide(), 1);
  EXPECT_EQ(projection.GetZoneGroupName(1), u"North") << projection.GetZoneName(1).ToUtf8();
  // On the central meridian at the equator the grid point is the datum shift's (hundreds of
  // metres) from the false origin, and it converts back.
  double n = 0, e = 0, z = 0;
  ASSERT_TRUE(projection.GeodeticToGrid(0, 15 * kDegree, 0, n, e, z));
  EXPECT_NEAR(e, 500000, 1000);
  EXPECT_NEAR(n, 0, 1000);
  double latitude = 0, longitude = 0, height = 0;
  ASSERT_TRUE(projection.GridToGeodetic(n, e, z, latitude, longitude, height));
  EXPECT_NEAR(latitude, 0, 1e-9);
  EXPECT_NEAR(longitude, 15 * kDegree, 1e-9);
  m_document->DeleteContents();
}

// The demo's rover script's value line ("projection tm ...", "grid ...") as numbers.
std::vector<double> ScriptValues(const std::string& script, const std::string& key) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != key) continue;
    if (key == "projection") in >> word;
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
  }
  return {};
}

// The demo site as scripts/demo_site.py writes it opens on its work order: its coordinate system
// is the zone the simulated rover's script states (both checked against PROJ), its design has its
// stake-out points, its surface design the finished grade, and the data root its code list; the
// simulators read the scripts written for them.
TEST_F(ProgramServicesTest, TheDemoSiteOpensWithTheSystemAndDesignTheSimulatorsWorkOn) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "PROJ's cct");
  const fs::path root = marvek::testing::TempDir() / "data";
  const fs::path sims = marvek::testing::TempDir() / "simulators";
  const std::string demo = (marvek::testing::SourceDir() / "scripts/demo_site.py").string();
  int status = 0;
  std::string output = marvek::testing::RunCommand("/usr/bin/python3 '" + demo + "' '" + root.string() +
                                                       "' && /usr/bin/python3 '" + demo + "' --simulators '" +
                                                       sims.string() + "' 2>&1",
                                                   status);
  ASSERT_EQ(status, 0) << output;
  // The drawings' reader and the engine context of the surface conversion, as the program has them.
  marvek::DxfDrawingFiles files;
  marvek::DrawingFiles* previousFiles = marvek::SetDrawingFiles(&files);
  int engine = -1;
  ASSERT_EQ(GM_ContextCreate(&engine), 0);
  SetRoadEngineContext(engine);
  struct Restore {
    marvek::DrawingFiles* files;
    int engine;
    ~Restore() {
      SetRoadEngineContext(-1);
      GM_ContextDestroy(engine);
      marvek::SetDrawingFiles(files);
    }
  } restore{previousFiles, engine};
  ASSERT_TRUE(m_document->OpenSite(CString(u"Demo"), CString(u"Plan"), CString(), CString(u"Day 1"), false))
      << (m_app.messages().empty() ? "" : m_app.messages()[0].text.ToUtf8());
  for (const auto& m : m_app.messages()) ADD_FAILURE() << m.text.ToUtf8();
  ASSERT_TRUE(m_document->HasProjection());

  // The rover's truth on the control points: the site grid through the script's similarity into
  // the zone, and PROJ's inverse of the zone.
  const std::string rover = marvek::testing::ReadFile(sims / "rover.txt");
  const std::vector<double> zone = ScriptValues(rover, "projection");
  const std::vector<double> grid = ScriptValues(rover, "grid");
  ASSERT_EQ(zone.size(), 5u) << rover;
  ASSERT_EQ(grid.size(), 4u) << rover;
  const CPointList& control = m_document->GetControlPoints();
  ASSERT_EQ(control.GetSize(), 4);
  std::ostringstream input;
  input.precision(12);
  std::vector<std::pair<double, double>> zoneGrid;
  const double c = std::cos(grid[2] * kDegree) * grid[3], s = std::sin(grid[2] * kDegree) * grid[3];
  for (int i = 0; i < control.GetSize(); ++i) {
    const CLocation& p = control[i]->GetPosition();
    zoneGrid.emplace_back(grid[0] + c * p.x - s * p.y, grid[1] + s * p.x + c * p.y);
    input << zoneGrid.back().first << ' ' << zoneGrid.back().second << " 0 0\n";
  }
  const fs::path points = marvek::testing::WriteFile(marvek::testing::TempDir() / "zone.txt", input.str());
  char arguments[256];
  std::snprintf(arguments, sizeof arguments, " -d 12 -I +proj=tmerc +lat_0=%.9f +lon_0=%.9f +k_0=%.9f +x_0=%.4f +y_0=%.4f",
                zone[0], zone[1], zone[2], zone[3], zone[4]);
  output = marvek::testing::RunCommand(cct + arguments + " +ellps=WGS84 " + points.string(), status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream geographic(output);
  for (const auto& [east, north] : zoneGrid) {
    double longitude = 0, latitude = 0, rest = 0, time = 0;
    ASSERT_TRUE(geographic >> longitude >> latitude >> rest >> time) << output;
    double n = 0, e = 0, z = 0;
    ASSERT_TRUE(GetSiteProjection()->GeodeticToGrid(latitude * kDegree, longitude * kDegree, 150, n, e, z));
    EXPECT_NEAR(e, east, 1e-3);
    EXPECT_NEAR(n, north, 1e-3);
    EXPECT_NEAR(z, 150, 1e-3);  // no geoid and no adjustment before the calibration
  }

  // The design: the stake-out points with their codes, and the code list; then the surface
  // design (a plane).
  const CPointList& stakeout = m_document->GetStakeoutPoints();
  ASSERT_EQ(stakeout.GetSize(), 3);
  EXPECT_EQ(CString(stakeout[0]->GetPointName()), u"S1");
  EXPECT_EQ(m_document->GetCodeList().GetSize(), 8);
  // Its road project: the drawing's road, its design on the centre line and the lanes beside it.
  CVexlibRoad* road = GetCurrentRoad();
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->GetSelectedRoadName(), CString(u"Site road"));
  EXPECT_NEAR(m_services->RoadDesignElevationAt(CLocation(1060, 5030)), 100.9, 1e-9);
  const double across = std::sqrt(26.0);  // the first line's right normal is (1, -5) / sqrt(26)
  EXPECT_NEAR(m_services->RoadDesignElevationAt(CLocation(1035 + 2 / across, 5025 - 10 / across)), 100.55 - 0.04, 1e-6)
      << "2 m right of the centre line at -2 %";
  m_document->DeleteContents();
  ASSERT_TRUE(m_document->OpenSite(CString(u"Demo"), CString(u"Grade"), CString(), CString(u"Day 1"), false));
  EXPECT_NEAR(m_services->DesignSurfaceElevationAt(1050, 5050), 100 + 0.0104 * 50 + 0.0144 * 50, 1e-4);
  for (const auto& m : m_app.messages()) ADD_FAILURE() << m.text.ToUtf8();
  m_document->DeleteContents();

  for (const char* simulator : {"roverlink-sim", "stationlink-sim"}) {
    const fs::path program = fs::path(MARVEK_PROGRAM).parent_path() / simulator;
    const fs::path file = sims / (std::string(simulator) == "roverlink-sim" ? "rover.txt" : "station.txt");
    marvek::testing::ChildProcess sim(program.string(), {"--tcp", file.string()});
    EXPECT_EQ(sim.ReadLine().rfind("tcp ", 0), 0u) << simulator;
    EXPECT_EQ(sim.Finish(), 0) << simulator;
  }
}

TEST_F(ProgramServicesTest, AMissingDatabaseIsToldWhenASiteBringsItsSystem) {
  fs::remove(marvek::UserDataFolder() / "wgs84.csd");
  EXPECT_FALSE(m_document->ApplySiteCalibration(marvek::coordsys::test::UtmZone32()));
  ASSERT_EQ(m_app.messages().size(), 1u);
  EXPECT_EQ(m_app.messages()[0].text, LoadResString(5639));
  EXPECT_FALSE(m_document->HasProjection());
}

TEST_F(ProgramServicesTest, TheDesignSurfacesAnswerTheDocument) {
  tin_test::GridSpec grid{21, 31, 1000, 2000, 2.5, 1.5, 120, 0.02, -0.01};
  const fs::path model = marvek::testing::TempDir() / "design.gxr";
  ASSERT_TRUE(WriteTinFile(model, tin_test::GridSurface(grid), TinStoredOrder(gSite.Units.IsXNorthing)));
  ASSERT_TRUE(m_document->LoadSurfaceModel(marvek::PathToCString(model), SurfaceSlot::kDesign));
  EXPECT_NEAR(m_services->DesignSurfaceElevationAt(1010, 2012), 120 + 0.02 * 10 - 0.01 * 12, 1e-4);  // stored as floats
  EXPECT_FALSE(IsValidValue(m_services->DesignSurfaceElevationAt(0, 0)));  // outside the model
  {  // an alignment's design elevations from the design surface, while the assembly lives
    ProgramAssembly assembly;
    CPolyAlignment line;
    line.SetFromTwoPoints(CLocation(1005, 2005, 0), CLocation(1020, 2030, 0));
    line.SetElevType(2);
    line.SetElevOptionsChosen(true);
    EXPECT_NEAR(line.GetElevationAt(CLocation(1010, 2012, 0), CLocation(1010, 2012, 0)),
                m_services->DesignSurfaceElevationAt(1010, 2012), 1e-9);
  }
  m_services->CloseSurface(0);
  EXPECT_FALSE(IsValidValue(m_services->DesignSurfaceElevationAt(1010, 2012)));
}

TEST(ProgramAssembly, TheExportMenusAndTheDesignSelectionServeWhileTheAssemblyLives) {
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  const auto runAlone = [&](MenuOperation operation) {
    app.Clear();
    const int result = marvek::shell::MenuServicesInUse().Run(operation, nullptr);
    return std::make_pair(result, app.messages().empty() ? CString() : app.messages()[0].text);
  };
  const CString notAvailable = runAlone(MenuOperation::ExportMachineConfiguration).second;
  ASSERT_FALSE(notAvailable.IsEmpty());
  {
    ProgramAssembly assembly;
    marvek::shell::StartupOptions options;
    assembly.Apply(options);
    EXPECT_EQ(options.documentServices, &assembly.DocumentServices());
    // No site open: the export tells that there is no job file.
    EXPECT_EQ(runAlone(MenuOperation::ExportMachineConfiguration), std::make_pair(0, LoadResString(13004)));
    // The design selection runs: without a document there is nothing to choose from.
    EXPECT_EQ(runAlone(MenuOperation::SelectDesign), std::make_pair(0, CString()));
    // The road list and the design surface's guard run: without a document nothing is there.
    EXPECT_EQ(runAlone(MenuOperation::SelectRoad), std::make_pair(0, CString()));
    EXPECT_EQ(runAlone(MenuOperation::EnsureDesignSurface), std::make_pair(0, CString()));
  }
  EXPECT_EQ(runAlone(MenuOperation::ExportMachineConfiguration), std::make_pair(0, notAvailable));
  EXPECT_EQ(runAlone(MenuOperation::SelectDesign), std::make_pair(0, notAvailable));
  EXPECT_EQ(runAlone(MenuOperation::SelectRoad), std::make_pair(0, notAvailable));
}

TEST(ProgramAssembly, TheWizardsAndTheGeoidDialogServeWhileTheAssemblyLives) {
  marvek::SiteDialogServices* before = &marvek::SiteDialogServicesInUse();
  GeoidFileChooser* chooserBefore = TheGeoidFileChooser();
  {
    ProgramAssembly assembly;
    // The wizards' services answer in the chain of the site dialogs' services.
    bool wizardsInChain = false;
    for (marvek::SiteDialogServices* in = &marvek::SiteDialogServicesInUse(); in && !wizardsInChain;) {
      wizardsInChain = dynamic_cast<marvek::WizardSiteDialogServices*>(in) != nullptr;
      auto* chained = dynamic_cast<marvek::ChainedSiteDialogServices*>(in);
      in = chained ? chained->GetNext() : nullptr;
    }
    EXPECT_TRUE(wizardsInChain);
    EXPECT_EQ(TheGeoidFileChooser(), &TheGeoidFileDialogChooser());
  }
  EXPECT_EQ(&marvek::SiteDialogServicesInUse(), before);
  EXPECT_EQ(TheGeoidFileChooser(), chooserBefore);
}

TEST(ProgramAssembly, TheRoadDesignsBarsAreMadeByNameWhileTheAssemblyLives) {
  marvek::testing::ScopedLanguageFile texts;
  EXPECT_FALSE(marvek::modes::MakeModeBar("CFSRiseRunEditBarForEditTie"));
  {
    ProgramAssembly assembly;
    for (const char* name : {"CFSRiseRunEditBarForEditTie", "CFSSlopeEditBarForKeyinRoadSlopes",
                             "CFSModeToolBarRoadFeatureHOffsetFixed"})
      EXPECT_TRUE(marvek::modes::MakeModeBar(name)) << name;
  }
  EXPECT_FALSE(marvek::modes::MakeModeBar("CFSRiseRunEditBarForEditTie"));
}

TEST(ProgramAssembly, TheDocumentAndTheSettingsReachTheProgramsMapWhileTheAssemblyLives) {
  marvek::settings::WorkOrderHooks* workOrderBefore = &marvek::settings::WorkOrderHooksInUse();
  marvek::settings::SiteHooks* siteBefore = &marvek::settings::SiteHooksInUse();
  marvek::AlignmentHooks* alignmentBefore = &marvek::AlignmentHooksInUse();
  CFSMap& map = GetGlobalMap();
  const int kindBefore = map.GetCoverageSurfaceKind();
  {
    ProgramAssembly assembly;
    marvek::DocumentServices& services = assembly.DocumentServices();
    services.SetCoverageSurfaceKind(kindBefore + 1);
    EXPECT_EQ(map.GetCoverageSurfaceKind(), kindBefore + 1);
    EXPECT_NE(dynamic_cast<CMapWorkOrderHooks*>(&marvek::settings::WorkOrderHooksInUse()), nullptr);
    EXPECT_NE(dynamic_cast<CMapSiteHooks*>(&marvek::settings::SiteHooksInUse()), nullptr);
    EXPECT_NE(dynamic_cast<CMapAlignmentHooks*>(&marvek::AlignmentHooksInUse()), nullptr);
    services.SetCoverageSurfaceKind(kindBefore);
  }
  EXPECT_EQ(&marvek::settings::WorkOrderHooksInUse(), workOrderBefore);
  EXPECT_EQ(&marvek::settings::SiteHooksInUse(), siteBefore);
  EXPECT_EQ(&marvek::AlignmentHooksInUse(), alignmentBefore);
}

}  // namespace

// Start-up loads the web file-service library by name from the program's folder and keeps it
// until the exit; its seventeen functions bind by name from it.
TEST(ProgramAssembly, StartUpLoadsTheWebFileServiceLibrary) {
  marvek::shell::ClearStartupLog();
  {
    ProgramAssembly assembly;
    ASSERT_TRUE(assembly.StartupServices().LoadCloudlink());
    const std::vector<std::string> lines = marvek::shell::StartupLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Cloudlink: loaded ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("libcloudlink.so"), std::string::npos);
    const marvek::Module library = marvek::Module::Load("cloudlink.dll");
    ASSERT_TRUE(library.IsLoaded());
    for (const char* name : {"vlt_login", "vlt_logoff", "vlt_dir", "vlt_getfile", "vlt_putfile", "vlt_getmember"})
      EXPECT_NE(library.Symbol(name), nullptr) << name;
    // The clients bind from the program's load, and none after the exit's unload.
    ASSERT_NE(marvek::comms::CloudlinkModule(), nullptr);
    EXPECT_TRUE(marvek::comms::CloudlinkModule()->IsLoaded());
    assembly.StartupServices().UnloadCloudlink();
    EXPECT_EQ(marvek::shell::StartupLogLines().back(), "Cloudlink: unloaded");
    EXPECT_EQ(marvek::comms::CloudlinkModule(), nullptr);
    marvek::comms::CVLTHTTPClient client;
    EXPECT_FALSE(client.Login(u"127.0.0.1:1", u"alice", u"Site Works", u"x", false));
  }
  marvek::shell::ClearStartupLog();
}

// The open road's cross-sections come from the engine: the station picker's plan section, the
// document's design elevations.
TEST_F(ProgramServicesTest, TheOpenRoadsCrossSectionsComeFromTheEngine) {
  const fs::path site = marvek::testing::TempDir() / "data" / "Lane";
  fs::create_directories(site / "Work Orders" / "Day1");
  std::ofstream(site / "Site.ini") << "[Units]\r\n";
  WriteProjectedJobFile(site / "Lane.dc", u"Lane");
  WriteLaneRoadProject(site / "Designs" / "Road" / "road.pro", "Main", 300, {{"T", 0}});
  ProgramAssembly assembly;
  struct Restore {
    CFSDocument& document;
    ~Restore() { document.DeleteContents(); }
  } restore{*m_document};
  ASSERT_TRUE(m_document->OpenSite(CString(u"Lane"), CString(u"Road"), CString(), CString(u"Day1"), false));
  ASSERT_NE(GetCurrentRoad(), nullptr);
  ZtRefPtr<CMapCrossSection> section = StationPickerHooksInUse().RoadSectionAt(120);
  ASSERT_TRUE(section);
  std::vector<CSectionNode> nodes;
  section->GetAllNodes(true, nodes);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_NEAR(nodes[0].world.x, 120, 1e-9);
  EXPECT_NEAR(nodes[0].world.y, 3.0, 1e-9) << "the left edge lies north of the eastward road";
  EXPECT_EQ(StationPickerHooksInUse().RoadSectionNodeCount(120), 3);
  EXPECT_NEAR(m_services->RoadDesignElevationAt(CLocation(80, -1.5)), 49.97, 1e-9);
  EXPECT_FALSE(IsValidValue(m_services->RoadDesignElevationAt(CLocation(80, -10))));
}


// The site "Keyin" open with the program's assembly on a road project of the program: a road of
// 500 m with templates "A" at 100 and "B" at 300.
class KeyinRoadSiteTest : public ProgramServicesTest {
 protected:
  void SetUp() override {
    ProgramServicesTest::SetUp();
    const fs::path site = marvek::testing::TempDir() / "data" / "Keyin";
    fs::create_directories(site / "Work Orders" / "Day1");
    std::ofstream(site / "Site.ini") << "[Units]\r\n";
    WriteProjectedJobFile(site / "Keyin.dc", u"Keyin");
    WriteLaneRoadProject(site / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}, {"B", 300}}, true);
    m_assembly = std::make_unique<ProgramAssembly>();
    ASSERT_TRUE(m_document->OpenSite(CString(u"Keyin"), CString(u"Road"), CString(), CString(u"Day1"), false));
  }
  void TearDown() override {
    m_document->DeleteContents();
    m_assembly.reset();
    ProgramServicesTest::TearDown();
  }

  std::unique_ptr<ProgramAssembly> m_assembly;
};

// The key-in road's template positions on a road of the program: labels between and at the
// templates, the neighbours, the ends of the road for taps beyond them.
TEST_F(KeyinRoadSiteTest, TheTemplatePositionsWalkAlongTheRoad) {
  ASSERT_NE(GetCurrentRoad(), nullptr);
  ASSERT_TRUE(GetCurrentRoad()->IsWrittenByProgram());
  std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
  auto* mode = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(made.get());
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(mode->Create());
  ASSERT_TRUE(mode->Enter(nullptr));
  EXPECT_DOUBLE_EQ(mode->GetLength(), 100) << "the road starts at its first template";
  EXPECT_EQ(mode->GetLabel(), CString(u"A"));
  const struct {
    double length;
    const char16_t* label;
  } positions[] = {{200, u"A <--> B"}, {300, u"B"}, {400, u"B <--"}, {100.0005, u"A"}};
  for (const auto& p : positions) {
    mode->ShowPosition(p.length);
    EXPECT_EQ(mode->GetLabel(), CString(p.label)) << p.length;
  }
  EXPECT_DOUBLE_EQ(mode->GetLength(), 100) << "moved onto the template";
  ASSERT_TRUE(mode->GetCrossSection());
  mode->ShowPosition(300);
  m_app.Clear();
  mode->ShowNextTemplate();
  EXPECT_DOUBLE_EQ(mode->GetLength(), 300) << "no template after the last";
  EXPECT_EQ(m_app.sounds().size(), 1u);
  mode->ShowPreviousTemplate();
  EXPECT_DOUBLE_EQ(mode->GetLength(), 100);
  // Taps beyond the end and just after the start; the plan 600 m wide, so that 7 pixels of it
  // reach no template.
  Extents2D box;
  box.Set(100, -100, -50, 550);
  RECT& view = GetGlobalMap().GetViewRect(kPlanView);
  const RECT shown = view;
  view = RECT{0, 0, 320, 200};
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  EXPECT_TRUE(mode->OnMapTap(CLocation(600, 0)));
  EXPECT_DOUBLE_EQ(mode->GetLength(), 500);
  mode->OnMapTap(CLocation(0.004, -1));
  EXPECT_DOUBLE_EQ(mode->GetLength(), 0) << "within 0.005 of the alignment's start";
  EXPECT_EQ(mode->GetLabel(), CString(u"--> A"));
  GetGlobalMap().GetViewRect(kPlanView) = shown;
  EXPECT_TRUE(mode->Exit());
}

// The key-in road's template editing at a position without a template: a template made for it
// there, its first node on the right selected as node 1, and the template taken out of the road
// again when the mode is left without saving or saved without a change.
TEST_F(KeyinRoadSiteTest, TemplateEditingLeavesNoStrayTemplate) {
  CVexlibRoad* road = GetCurrentRoad();
  ASSERT_NE(road, nullptr);
  std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
  auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
  ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
  positions->ShowPosition(200);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "left without saving" : "saved without a change");
    std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(kKeyinRoadEditTemplateMode);
    auto* edit = dynamic_cast<CFSKeyinRoadEditTemplate*>(made.get());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->Create());
    EXPECT_FALSE(edit->Enter(nullptr)) << "only from the template positions";
    ASSERT_TRUE(edit->Enter(positions));
    EXPECT_DOUBLE_EQ(edit->GetLength(), 200);
    EXPECT_EQ(road->GetTemplateCount(), 3) << "a template made for the position";
    if (pass == 0) {
      // The empty template's first node on the right becomes node 1.
      edit->InsertNodeBar().SelectInputMethod(1);
      edit->InsertNodeBar().SetHorizontalOffset(2.0);
      SetBarSlopeText(edit->InsertNodeBar().m_slopeBar, -0.02);
      ASSERT_TRUE(edit->InsertNode());
      EXPECT_EQ(edit->GetSelectedNode(), 1);
      EXPECT_EQ(edit->Template()->GetRoadShapeNodeCount(0), 2);
      // The right side copied onto the empty left one, which is then shown.
      edit->CopySide();
      EXPECT_EQ(edit->Template()->GetRoadShapeNodeCount(-1), 2);
      EXPECT_EQ(edit->GetSide(), -1);
      edit->Undo();
      EXPECT_EQ(edit->Template()->GetRoadShapeNodeCount(-1), 0);
      EXPECT_TRUE(edit->Exit());
    } else {
      EXPECT_TRUE(edit->Save());
    }
    EXPECT_EQ(road->GetTemplateCount(), 2) << "no stray template";
  }
  EXPECT_TRUE(positions->Exit());
}

// A design folder holding a road project opens as the current road: the document, the road
// alignment, the road selection, the map and the menus all answer the one road, and closing the
// design leaves every hook at "no road".
TEST_F(ProgramServicesTest, ADesignsRoadProjectIsTheCurrentRoadUntilTheDesignCloses) {
  const fs::path site = marvek::testing::TempDir() / "data" / "Highway";
  fs::create_directories(site / "Work Orders" / "Day1");
  std::ofstream(site / "Site.ini") << "[Units]\r\n";
  WriteProjectedJobFile(site / "Highway.dc", u"Highway");
  WriteTwoRoadProject(site / "Designs" / "Roads" / "roads.pro");
  ProgramAssembly assembly;  // the menus' answers
  ProgramDocumentServices& services = *m_services;
  struct Restore {
    CFSDocument& document;
    ~Restore() { document.DeleteContents(); }
  } restore{*m_document};
  ASSERT_TRUE(services.DesignFolderHasRoadFile(marvek::PathToCString(site / "Designs" / "Roads") + u"/"));
  ASSERT_TRUE(m_document->OpenSite(CString(u"Highway"), CString(u"Roads"), CString(), CString(u"Day1"), false))
      << (m_app.messages().empty() ? "" : m_app.messages()[0].text.ToUtf8());
  for (const auto& m : m_app.messages()) ADD_FAILURE() << m.text.ToUtf8();

  CVexlibRoad* road = GetCurrentRoad();
  ASSERT_NE(road, nullptr);
  EXPECT_TRUE(m_document->IsRoadLoaded());
  EXPECT_EQ(GetCurrentRoadEngine(), static_cast<CRoadEngine*>(road));
  EXPECT_TRUE(GetRoadingAlignment()) << "the road alignment over the open road";
  ASSERT_NE(marvek::modes::GetCurrentRoadProject(), nullptr);
  EXPECT_EQ(marvek::modes::GetCurrentRoadProject()->GetRoadCount(), 2);
  EXPECT_EQ(marvek::shell::MenuServicesInUse().RoadCount(), 2);
  // Two roads: none is selected until the operator chooses.
  int index = -1;
  EXPECT_FALSE(road->GetRoadIndex(index));
  CString name;
  ASSERT_TRUE(marvek::modes::GetCurrentRoadProject()->OpenRoad(1));
  EXPECT_EQ(marvek::shell::MenuServicesInUse().CurrentRoadName(), CString(u"Ramp"));
  double station = 0, offset = 0;
  ASSERT_TRUE(marvek::modes::GetCurrentRoadProject()->GetStationOffset(CLocation(50, 95, 0), station, offset));
  EXPECT_NEAR(station, 50, 1e-9);
  EXPECT_NEAR(offset, 5, 1e-9);

  // The map's roadway layer: one layer per road, each with its plan line.
  CDxfFile& roadway = GetGlobalMap().GetRoadwayLayer();
  EXPECT_NE(roadway.FindLayer(u"1"), nullptr);
  EXPECT_NE(roadway.FindLayer(u"2"), nullptr);
  EXPECT_EQ(roadway.ModelSpace().m_entities.size(), 2u);

  // The road selection's plan lines of each road.
  for (int i = 0; i < 2; ++i) {
    std::vector<std::unique_ptr<CDxf2dEntity>> plan;
    marvek::modes::GetCurrentRoadProject()->GetPlanEntities(plan, i);
    ASSERT_EQ(plan.size(), 1u) << i;
    const auto& line = static_cast<const CDxfPLine&>(*plan[0]);
    ASSERT_EQ(line.GetVertexCount(), 2) << i;
    EXPECT_NEAR(line.GetRawVertex(1).x, 300, 1e-9) << i;
    EXPECT_NEAR(line.GetRawVertex(1).y, 100.0 * i, 1e-9) << i;
  }
  int open = -1;
  EXPECT_TRUE(road->GetRoadIndex(open));
  EXPECT_EQ(open, 1);  // another road's plan leaves the selection

  m_document->DeleteContents();
  EXPECT_EQ(GetCurrentRoad(), nullptr);
  EXPECT_EQ(GetCurrentRoadEngine(), nullptr);
  EXPECT_FALSE(GetRoadingAlignment());
  EXPECT_EQ(marvek::modes::GetCurrentRoadProject(), nullptr);
  EXPECT_EQ(GetRoadEngineContext(), -1);
  EXPECT_EQ(marvek::shell::MenuServicesInUse().RoadCount(), 0);
  EXPECT_TRUE(GetGlobalMap().GetRoadwayLayer().ModelSpace().m_entities.empty());
}
