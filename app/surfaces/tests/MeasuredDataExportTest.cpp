// The work order's measured data as a drawing: read back by ezdxf, GDAL's ogrinfo and the design
// reader; the edge cases of both settings; the engine's context around the terrain model; a
// refused point and line export and a failed write ending the save with the work order open.

#include "app/surfaces/MeasuredDataExport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/MeasuredContours.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/surfaces/tests/EngineCallRecorder.h"
#include "app/surfaces/tests/SiteRootServices.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The elevation that measured points and exported faces are held against: 10 + 1 + 0.5 = 11.5 at
// the first grid point (10, 10), 10.75 at (5, 5) and 16.75 at (45, 45), the lowest and highest
// boundary corners.
double Plane(double x, double y) { return 10 + 0.1 * x + 0.05 * y; }

// Services whose point and line export can be refused.
class ExportServices : public SiteRootServices {
 public:
  bool WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) override {
    // Counted before the refusal is looked at, so exports tells whether the save got as far as the
    // point and line export at all, refused or not.
    ++exports;
    return !refuse && SiteRootServices::WriteMeasurementsToDxf(document, drawing, withPoints);
  }
  // The boundary menu: the item chosen (0 cancels), counted.
  int RunMenuDialog(unsigned, unsigned, const std::vector<CString>&) override {
    ++menus;
    return menuChoice;
  }
  bool refuse = false;
  int exports = 0;
  int menus = 0;
  int menuChoice = 0;
};

// The work order "Day1" of the site "North" (metres) open; the road's engine context beside it.
class MeasuredExport : public ::testing::Test {
 protected:
  // Services and drawing files are registered before the document is created, and the road's
  // engine context is made known before a save runs, because the export has to hand the engine
  // back to that context. An ASSERT that fails here ends SetUp, but TearDown still runs.
  void SetUp() override {
    m_saved = gAllSites.Output;
    m_savedUnit = gAllSites.Units.DefaultDistance;
    gAllSites.Units.DefaultDistance = 0;
    m_previousServices = marvek::SetDocumentServices(&m_services);
    m_previousFiles = marvek::SetDrawingFiles(&m_files);
    ASSERT_EQ(GM_ContextCreate(&m_road), 0);
    SetRoadEngineContext(m_road);
    m_root = marvek::testing::TempDir() / "data";
    fs::remove_all(m_root);
    fs::create_directories(m_root / "North" / "Work Orders" / "Day1");
    std::ofstream(m_root / "North" / "Site.ini") << "[Units]\r\n";
    m_document = std::make_unique<CFSDocument>();
    ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false));
    m_path = m_root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Measure.dxf";
    // The document's own idea of the path is checked against the one spelled out here, since later
    // tests read, plant and delete the drawing at m_path.
    ASSERT_EQ(marvek::NativePath(marvek::GetMeasuredDataPath(*m_document)), m_path);
    // State 2 is the work order still open; a save that succeeds moves it to 3. Starting each save
    // from 2 is what lets the tests see whether it was closed.
    SetClosedState(2);
    m_app.Clear();
  }

  void TearDown() override {
    // The document may be null when SetUp stopped early. It is emptied and released first, while
    // its services, its drawing files and the road's context are still in place; the context is
    // forgotten before it is destroyed, so nothing keeps a dead handle.
    if (m_document) m_document->DeleteContents();
    m_document.reset();
    fs::remove_all(m_root);
    SetRoadEngineContext(-1);
    GM_ContextDestroy(m_road);
    marvek::SetDrawingFiles(m_previousFiles);
    marvek::SetDocumentServices(m_previousServices);
    gAllSites.Output = m_saved;
    gAllSites.Units.DefaultDistance = m_savedUnit;
  }

  // Another work order of the site, with an empty job, open in place of the last.
  void OpenWorkOrder(const char* name) {
    // The open work order is emptied before the next is opened. The path, the closed state, the
    // recorded messages and the menu count all belong to the last one and are set anew; menuChoice
    // is not, so a test that changes it must put it back.
    m_document->DeleteContents();
    fs::create_directories(m_root / "North" / "Work Orders" / name);
    ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(), CString(), CString(name), false));
    m_path = marvek::NativePath(marvek::GetMeasuredDataPath(*m_document));
    SetClosedState(2);
    m_app.Clear();
    m_services.menus = 0;
  }

  void Settings(bool points, bool faces) {
    gAllSites.Output.DxfMeasurements = points;
    gAllSites.Output.ThreeDFaces = faces;
  }

  CPointRecord* Point(int kind, const char* name, const char* code, double x, double y, double z) {
    int32_t layer = -1;
    CFSDocument& doc = *m_document;
    // The kind decides the layer, and with it the layer the point is exported on. Kinds without a
    // case of their own, such as kPointsStaked, go to the staked layer.
    switch (kind) {
      case kPointsSurface:
        doc.GetSurfaceLayerId(true, layer);
        break;
      case kPointsSurvey: doc.GetSurveyLayerId(true, layer); break;
      case kPointsStakeDesign: doc.GetStakeDesignLayerId(true, layer); break;
      default: doc.GetStakedLayerId(true, layer); break;
    }
    return doc.AddPoint(layer, CLocation(x, y, z), CString(name), CString(code));
  }

  // A line of the kind through new points on its layer, closed when asked.
  void Line(uint32_t kind, const std::vector<CLocation>& vertices, bool closed) {
    CPolyRecord* line = m_document->NewLine(kind);
    // A fatal assertion in a helper leaves only the helper: the calling test is marked as failed
    // but goes on with a line that was not finished.
    ASSERT_NE(line, nullptr);
    for (const CLocation& v : vertices) {
      // The vertices become points of their own on the line's layer, without name or code. A
      // survey line through three places therefore adds three points to the export.
      CPointRecord* point = m_document->AddPoint(line->GetLayerId(), v, CString(), CString());
      ASSERT_NE(point, nullptr);
      ASSERT_TRUE(AppendPointToLine(point, line, *m_document));
    }
    if (closed) {
      ASSERT_TRUE(CloseLine(line));
    }
  }

  // A measured surface on the plane: 16 "Surface" points inside a closed boundary, a break line,
  // two survey points (one without elevation) and a survey line, a design point and its staked
  // twin.
  void MeasuredJob(bool withBoundary = true) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double x = 10 + 10 * i, y = 10 + 10 * j;
        // i runs along x and j along y, so S1 is at (10, 10), S2 at (10, 20), S5 at (20, 10) and
        // S16 at (40, 40).
        const std::string name = "S" + std::to_string(4 * i + j + 1);
        Point(kPointsSurface, name.c_str(), "GND", x, y, Plane(x, y));
      }
    }
    if (withBoundary) {
      // The boundary encloses the grid with 5 m to spare on each side, and its corners lie on the
      // plane as well. Corners off the plane would tilt the outer triangles and break the check
      // that every face corner fits Plane.
      Line(kLinesBoundary, {{5, 5, Plane(5, 5)}, {45, 5, Plane(45, 5)}, {45, 45, Plane(45, 45)}, {5, 45, Plane(5, 45)}},
           true);
    }
    // Runs at y = 25, between the grid rows at 20 and 30, so its ends are vertices of their own in
    // the terrain model and not repeats of grid points.
    Line(kLinesBreaklines, {{15, 25, Plane(15, 25)}, {35, 25, Plane(35, 25)}}, false);
    Point(kPointsSurvey, "V1", "TREE", 60, 5, 3.5);
    Point(kPointsSurvey, "V2", "", 60, 60, kNullValue);
    Line(kLinesSurvey, {{60, 0, 3}, {70, 0, 3}, {70, 10, 3}}, false);
    Point(kPointsStakeDesign, "D1", "PEG", 30, 30, 12);
    Point(kPointsStaked, "~D1", "PEG", 30.01, 30.02, 12.1);
  }

  // Runs the reading script on the drawing at m_path and returns its output line by line, without
  // the newlines. Both paths stand in single quotes for the shell. A script that ends with an
  // error fails the test through the exit status, even if it printed lines before.
  std::vector<std::string> ReadBack() {
    const std::string script = (marvek::testing::SourceDir() / "scripts/read_measure_dxf.py").string();
    const std::string command = "/usr/bin/python3 '" + script + "' '" + m_path.string() + "'";
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
      }
      EXPECT_EQ(pclose(pipe), 0);
    }
    return lines;
  }

  std::vector<CString> Texts() const {
    std::vector<CString> texts;
    for (const marvek::MessageRequest& m : m_app.messages()) texts.push_back(m.text);
    return texts;
  }

  marvek::testing::ScopedLanguageFile m_texts;
  marvek::RecordingAppServices m_app;
  marvek::ScopedAppServices m_useApp{m_app};
  ExportServices m_services;
  marvek::DxfDrawingFiles m_files;
  marvek::DocumentServices* m_previousServices = nullptr;
  marvek::DrawingFiles* m_previousFiles = nullptr;
  std::unique_ptr<CFSDocument> m_document;
  fs::path m_root, m_path;
  decltype(gAllSites.Output) m_saved{};
  int m_savedUnit = 0;
  int m_road = -1;
};

// rfind with start 0 can match only at the beginning of the line, so a prefix that occurs later in
// the text does not count. The order of the lines is kept, which the checks by index rely on.
std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

TEST_F(MeasuredExport, TheDrawingReadByEzdxfGdalAndTheDesignReader) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  MeasuredJob();
  Settings(true, true);
  ASSERT_TRUE(m_document->SaveMeasuredDataDxf());
  EXPECT_TRUE(m_app.messages().empty());
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 3);
  EXPECT_EQ(m_app.openWaitDialogs(), 0);

  const std::vector<std::string> lines = ReadBack();
  const std::vector<std::string> layers = StartingWith(lines, "layer ");
  for (const char* layer : {"layer Surface-Data 1", "layer Survey-Data 3", "layer Surface-Boundary 5",
                            "layer Surface-Faces 4", "layer Cogo 7", "layer Staked-Points 7"})
    EXPECT_NE(std::find(layers.begin(), layers.end(), layer), layers.end()) << layer;
  // Points in their order of kinds, as point blocks with number and description; the survey
  // line's vertices are "Survey" points too.
  const std::vector<std::string> points = StartingWith(lines, "point ");
  // 16 surface points, 5 survey points (V1, V2 and the line's three vertices), one design point
  // and one staked point make 23. The vertices of the boundary and the break line are not written
  // as points. The index ranges below, 0 to 15, 16 to 20, 21 and 22, follow from these numbers.
  ASSERT_EQ(points.size(), 23u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(points[i].rfind("point Surface-Data S", 0), 0u) << points[i];
  EXPECT_NE(std::find(points.begin(), points.end(), "point Surface-Data S1 GND 10.000000 10.000000 11.500000"),
            points.end());
  for (int i = 16; i < 21; ++i) EXPECT_EQ(points[i].rfind("point Survey-Data ", 0), 0u) << points[i];
  EXPECT_NE(std::find(points.begin(), points.end(), "point Survey-Data V1 TREE 60.000000 5.000000 3.500000"),
            points.end());
  // V2 has no code and no elevation: the reading shows "-" for the description, and the null
  // elevation arrives as -999.
  EXPECT_NE(std::find(points.begin(), points.end(), "point Survey-Data V2 - 60.000000 60.000000 -999.000000"),
            points.end());
  EXPECT_EQ(points[21], "point Cogo D1 PEG 30.000000 30.000000 12.000000");
  EXPECT_EQ(points[22], "point Staked-Points ~D1 PEG 30.010000 30.020000 12.100000");
  EXPECT_EQ(StartingWith(lines, "polyline "),
            (std::vector<std::string>{"polyline Surface-Boundary 5", "polyline Surface-Data 5",
                                      "polyline Surface-Data 2", "polyline Survey-Data 3"}));
  // One face per triangle, by layer, every corner on the plane.
  const std::vector<std::string> faces = StartingWith(lines, "face ");
  // 16 grid points, 4 boundary corners and 2 break line ends are 22 vertices, 4 of them on the
  // hull. A full triangulation of these has 2 x 22 - 2 - 4 = 38 triangles, so the bound leaves
  // some room for how the model is built.
  EXPECT_GE(faces.size(), 32u);
  for (const std::string& face : faces) {
    std::istringstream in(face.substr(5));
    std::string layer;
    int colour = 0;
    in >> layer >> colour;
    EXPECT_EQ(layer, "Surface-Faces");
    // 256 is the DXF colour number for "by layer".
    EXPECT_EQ(colour, 256);
    for (int c = 0; c < 3; ++c) {
      double x = 0, y = 0, z = 0;
      in >> x >> y >> z;
      EXPECT_TRUE(x >= 5 - 1e-9 && x <= 45 + 1e-9 && y >= 5 - 1e-9 && y <= 45 + 1e-9) << face;
      EXPECT_NEAR(z, Plane(x, y), 1e-6) << face;
    }
  }

  const std::string ogrinfo = marvek::testing::FindProgram("ogrinfo");
  MARVEK_REQUIRE_PEER(!ogrinfo.empty(), "GDAL's ogrinfo is absent");
  // The error stream is merged into the output, because the search for "ERROR" below would
  // otherwise not see what ogrinfo prints there.
  const std::string command = "'" + ogrinfo + "' -al '" + m_path.string() + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 2000);
  EXPECT_NE(output.find("Surface-Faces"), std::string::npos);

  // The design reader takes the points back and drops the staked one.
  const fs::path design = m_root / "North" / "Designs" / "Back";
  fs::create_directories(design);
  fs::copy_file(m_path, design / "Measured.dxf");
  // The work order is closed before the site is opened again, this time with the copied drawing as
  // its design "Back" and without a work order.
  m_document->DeleteContents();
  ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(u"Back"), CString(), CString(), false));
  std::map<std::string, std::string> back;
  CPointList& read = m_document->GetDesignDrawingPoints();
  for (int i = 0; i < read.GetSize(); ++i)
    back[marvek::Utf16ToUtf8(read[i]->GetPointName())] = CString(read[i]->GetName()).ToUtf8();
  // 23 points less the staked twin. The map holds each name once: 19 of the points were named by
  // the job, so 22 entries also show that the three unnamed survey vertices came back under
  // different names.
  EXPECT_EQ(back.size(), 22u);
  EXPECT_EQ(back["V1"], "TREE");
  EXPECT_EQ(back.count("D1"), 1u);
  EXPECT_EQ(back.count("~D1"), 0u) << "the staked twin is dropped";
}

TEST_F(MeasuredExport, EdgeCasesOfTheSettingsAndTheMeasuredSurface) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  {
    SCOPED_TRACE("both settings off: an old drawing is deleted, nothing written");
    MeasuredJob();
    // The output folder is made by hand, since the old drawing has to be there before the first
    // save.
    fs::create_directories(m_path.parent_path());
    std::ofstream(m_path) << "old";
    Settings(false, false);
    // With both settings off the save still succeeds and closes the work order: there was nothing
    // to write, and removing the old drawing is all it does to the file.
    EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
    EXPECT_FALSE(fs::exists(m_path));
    EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 3);
    EXPECT_EQ(m_services.exports, 0);
    EXPECT_TRUE(m_app.messages().empty());
  }
  {
    SCOPED_TRACE("faces with an open boundary: No to closing it ends the save");
    // The block before left the work order in state 3. The open line is added to the same job,
    // which already has a closed boundary, so one open boundary is enough to raise the question.
    SetClosedState(2);
    Line(kLinesBoundary, {{50, 50, 1}, {60, 50, 1}, {60, 60, 1}}, false);
    Settings(true, true);
    // The answer is queued before the save, which asks its question while it runs.
    m_app.Answer(IDNO);
    EXPECT_FALSE(m_document->SaveMeasuredDataDxf());
    EXPECT_EQ(Texts(), std::vector<CString>{LoadResString(5352)});
    EXPECT_FALSE(fs::exists(m_path));
    EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 2);
  }
}

// The terrain model's edge cases, each in a work order of its own.
TEST_F(MeasuredExport, EdgeCasesOfTheMeasuredTerrainModel) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  // Fills rows along x first, unlike MeasuredJob: 16 points make the 4 by 4 grid from 10 to 40,
  // and 2 points give just (10, 10) and (20, 10).
  const auto grid = [this](int count) {
    for (int k = 0; k < count; ++k) {
      const double x = 10 + 10 * (k % 4), y = 10 + 10 * (k / 4);
      Point(kPointsSurface, ("S" + std::to_string(k + 1)).c_str(), "", x, y, Plane(x, y));
    }
  };
  const auto faces = [this] { return StartingWith(ReadBack(), "face ").size(); };
  // The part of the text before its placeholder. What is filled in there is not fixed, so messages
  // are compared only as far as this part goes.
  const CString modelFailed = LoadResString(7946).Left(LoadResString(7946).Find(u"%s"));
  {
    SCOPED_TRACE("exactly one inner boundary: no boundary question");
    OpenWorkOrder("Inner");
    grid(16);
    Line(kLinesInnerBoundary, {{15, 15, 1}, {35, 15, 1}, {25, 35, 1}}, true);
    Settings(false, true);
    EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
    EXPECT_EQ(m_services.menus, 0);
    EXPECT_TRUE(m_app.messages().empty());
    EXPECT_GT(faces(), 0u);
  }
  {
    SCOPED_TRACE("no boundary, the question cancelled: no faces, the points still written");
    OpenWorkOrder("Cancelled");
    grid(16);
    Settings(true, true);
    // Cancelling the boundary question gives up the faces but not the save: text 5353 tells it,
    // the 16 points are written and the work order is closed.
    EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
    EXPECT_EQ(m_services.menus, 1);
    EXPECT_EQ(Texts(), std::vector<CString>{LoadResString(5353)});
    EXPECT_EQ(faces(), 0u);
    EXPECT_EQ(StartingWith(ReadBack(), "point ").size(), 16u);
    EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 3);
  }
  {
    SCOPED_TRACE("no boundary, going on without one: faces over the points' hull");
    OpenWorkOrder("Unbounded");
    grid(16);
    m_services.menuChoice = 2;
    Settings(false, true);
    EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
    // Put back by hand, as OpenWorkOrder resets only the count of menus; otherwise later blocks
    // would go on without a boundary as well.
    m_services.menuChoice = 0;
    EXPECT_TRUE(m_app.messages().empty());
    // 3 x 3 cells of two triangles each make 18.
    EXPECT_EQ(faces(), 18u) << "a 4 x 4 grid";
  }
  {
    SCOPED_TRACE("two surface points: the model fails, the drawing is written without faces");
    OpenWorkOrder("Two");
    grid(2);
    Settings(true, true);
    EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
    EXPECT_EQ(m_services.menus, 0) << "two points ask for no boundary";
    // Two points cannot span a triangle, so the model's own failure is told first and the drawing
    // without faces second. The save itself still succeeds.
    ASSERT_EQ(m_app.messages().size(), 2u);
    EXPECT_EQ(m_app.messages()[0].text.Left(modelFailed.GetLength()), modelFailed);
    EXPECT_EQ(m_app.messages()[1].text, LoadResString(5353));
    const std::vector<std::string> lines = ReadBack();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "layer Surface-Faces 4"), 0);
    EXPECT_EQ(StartingWith(lines, "point ").size(), 2u);
  }
  {
    SCOPED_TRACE("a vertex without elevation is written at -999");
    OpenWorkOrder("Unset");
    grid(16);
    // The point without elevation sits in the middle of a cell, away from the other vertices, so
    // the faces that use it can be found by x and y alone. Comparing doubles exactly works because
    // 25 is read from the text without rounding.
    Point(kPointsSurface, "U1", "", 25, 25, kNullValue);
    Line(kLinesBoundary, {{5, 5, Plane(5, 5)}, {45, 5, Plane(45, 5)}, {45, 45, Plane(45, 45)}, {5, 45, Plane(5, 45)}},
         true);
    Settings(false, true);
    EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
    int unset = 0;
    for (const std::string& face : StartingWith(ReadBack(), "face ")) {
      std::istringstream in(face.substr(5));
      std::string layer;
      int colour = 0;
      in >> layer >> colour;
      for (int c = 0; c < 3; ++c) {
        double x = 0, y = 0, z = 0;
        in >> x >> y >> z;
        if (x == 25 && y == 25) {
          EXPECT_EQ(z, -999) << face;
          ++unset;
        }
      }
    }
    // Without this count the test would pass even if the point had been left out of the model,
    // since the check inside the loop would then not run.
    EXPECT_GT(unset, 0);
  }
}

// The surface context of the export: made, metres, link settings 0.3 and 1, the surface's layer,
// destroyed with the road's context current again, also when it fails.
TEST_F(MeasuredExport, EngineContextAroundTheMeasuredSurface) {
  MeasuredJob();
  Settings(false, true);
  // Starts after the fixture has made the road's context, so the record holds only what the save
  // itself does and the first entry is the surface's ContextCreate.
  engine_calls::Start();
  ASSERT_TRUE(m_document->SaveMeasuredDataDxf());
  std::vector<std::string> calls = engine_calls::Calls();
  ASSERT_FALSE(calls.empty());
  // The engine chooses the handle, so it is cut out of the first entry and used to build the
  // expected ContextDestroy.
  const std::string context = calls[0].substr(std::string("ContextCreate ").size());
  const std::string road = "SetTransactionContext " + std::to_string(m_road);
  EXPECT_EQ(calls, (std::vector<std::string>{"ContextCreate " + context, "GetMaxObjects 10000 10000 100000",
                                             "SetProjectUnits 1", "SetLinkSettings 0.3 1", "NewLayer Measured Pile",
                                             "ContextDestroy " + context, road}));

  SetClosedState(2);
  engine_calls::Start();
  // Asked for after Start, which would drop it. The call it hits comes after the context was made,
  // so the save has something to clean up when it fails.
  engine_calls::FailNext("SetLinkSettings");
  m_app.Clear();
  EXPECT_FALSE(m_document->SaveMeasuredDataDxf());
  EXPECT_EQ(Texts(), std::vector<CString>{LoadResString(7936)});
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 2);
  calls = engine_calls::Calls();
  ASSERT_GE(calls.size(), 2u);
  // Only the end of the record matters here: the surface's context is destroyed first, then the
  // road's is made current, in the same order as after a successful save.
  EXPECT_EQ(calls.back(), road);
  EXPECT_EQ(calls[calls.size() - 2].rfind("ContextDestroy ", 0), 0u);
  int points = 0;
  // Asks the engine itself, beyond the record. The call goes through the wrapper, which takes null
  // for the numbers not wanted.
  EXPECT_EQ(GM_GetMaxObjects(&points, nullptr, nullptr), 0) << "the road's context is current";
  EXPECT_EQ(m_app.openWaitDialogs(), 0);
}

// Faults of the save: a point and line export that the drawing did not take all of, and a write
// that fails, end the save with false; the work order stays open and an old drawing stays.
TEST_F(MeasuredExport, ARefusedExportOrAFailedWriteLeavesTheWorkOrderOpen) {
  MeasuredJob();
  Settings(true, false);
  fs::create_directories(m_path.parent_path());
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before the save starts.
  std::ofstream(m_path) << "old";

  m_services.refuse = true;
  EXPECT_FALSE(m_document->SaveMeasuredDataDxf());
  m_services.refuse = false;
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 2);
  // A refused export ends the save without a message, whereas the failed write below names the
  // drawing's path in text 5349.
  EXPECT_TRUE(m_app.messages().empty());

  {
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    // The block limits the injected failure to this one save; the later saves and reads use the
    // normal file operations again.
    marvek::ScopedFileOps useFaults(faults);
    EXPECT_FALSE(m_document->SaveMeasuredDataDxf());
  }
  CString told;
  told.Format(5349u, marvek::PathToCString(m_path));
  EXPECT_EQ(Texts(), std::vector<CString>{told});
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 2);
  std::ifstream old(m_path);
  // The old drawing is still whole after the failed write, so the new content cannot have been
  // written straight over it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");

  m_app.Clear();
  // The same job saves normally once the causes are gone, so neither failure left the document in
  // a state that blocks a retry. The size tells the new drawing from the three letters of "old".
  EXPECT_TRUE(m_document->SaveMeasuredDataDxf());
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 3);
  EXPECT_GT(fs::file_size(m_path), 1000u);
}

// Finishing the work order from its menu: saved, then closed with the designs, text 5355.
TEST_F(MeasuredExport, FinishingTheWorkOrderSavesThenCloses) {
  MeasuredJob();
  Settings(true, false);
  m_services.refuse = true;
  // A refused save must stop the finish before anything is closed, or measured data would be put
  // away without its drawing.
  EXPECT_FALSE(m_document->FinishWorkOrderWithExport());
  EXPECT_TRUE(m_document->IsWorkOrderOpen());
  m_services.refuse = false;
  EXPECT_TRUE(m_document->FinishWorkOrderWithExport());
  EXPECT_FALSE(m_document->IsWorkOrderOpen());
  EXPECT_EQ(Texts(), std::vector<CString>{LoadResString(5355)});
  EXPECT_TRUE(fs::exists(m_path));
}

// ---- contours of the measured surface ----

// TMPDIR pointed at a folder of the test's own for the life of the object.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const fs::path& folder) {
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid afterwards. An empty copy means there was no value, and the destructor then
    // removes the variable.
    if (const char* before = std::getenv("TMPDIR")) m_before = before;
    fs::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTempDir() {
    if (m_before.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", m_before.c_str(), 1);
  }

 private:
  std::string m_before;
};

// The cast filters out entities that are not polylines, so the result is the number of polylines
// on the layer, contours and hull edges together.
int PolylinesOn(CDxfFile& drawing, const char16_t* layerName) {
  CDxfLayer* layer = drawing.FindLayer(CString(layerName));
  int count = 0;
  for (const auto& entity : drawing.ModelSpace().m_entities)
    if (entity->GetLayer() == layer && dynamic_cast<CDxfPLine*>(entity.get())) ++count;
  return count;
}

// The measured plane traced: the interval asked for starting from the given one (or from the
// surface's default when null), the drawing on "CONTOURS", the interval kept; a cancelled question
// gives nothing and keeps the setting; a flat surface gives the layer without contours. The file
// lies in the user's own temporary folder (owner-only), a link planted at the shared path left
// alone.
TEST_F(MeasuredExport, ContoursOfTheMeasuredSurface) {
  const fs::path temp = marvek::testing::MakeTempSubdir("contour-temp");
  ScopedTempDir useTemp(temp);
  const fs::path shared = temp / "~surface.gxr";
  const fs::path victim = temp / "victim.txt";
  std::ofstream(victim) << "keep";
  // A save that wrote to the shared path would follow the link and replace "keep" in victim.txt;
  // the checks after the loop look for exactly that.
  fs::create_symlink(victim, shared);
  const double intervalBefore = gSite.Misc.ContourDistInterval;

  MeasuredJob();
  struct Case {
    const char* name;
    double given;
    bool answer;
    double answered;  // what the question sets; null: keeps the offered one
    double offered;   // what the question must see
    bool drawing;
  };
  const double defaultInterval = 0.3;  // spans 10.75 to 16.75: a twentieth, rounded to 0.05
  const Case cases[] = {
      {"the interval given", 1.0, true, kNullValue, 1.0, true},
      {"unset: the surface's default", kNullValue, true, kNullValue, defaultInterval, true},
      {"another answered", 2.0, true, 0.5, 2.0, true},
      {"cancelled", 1.0, false, kNullValue, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 7.0 is neither offered nor answered in any case, so it shows whether the setting was
    // written: a cancelled question must leave it, and an accepted one must replace it.
    gSite.Misc.ContourDistInterval = 7.0;
    double interval = c.given;
    std::vector<double> offered;
    std::unique_ptr<CDxfFile> drawing =
        marvek::GenerateContoursWithInterval(*m_document, interval, [&](double& asked) {
          offered.push_back(asked);
          if (IsValidValue(c.answered)) asked = c.answered;
          return c.answer;
        });
    // The question must come exactly once, and what it was offered is recorded before the answer
    // changes it.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NEAR(offered[0], c.offered, 1e-9);
    ASSERT_EQ(drawing != nullptr, c.drawing);
    // The interval in force afterwards: the answered one if there is one, else the offered one. In
    // the third case 2.0 is offered and 0.5 answered, so 0.5 must reach both the caller's variable
    // and the site's setting.
    const double used = IsValidValue(c.answered) ? c.answered : c.offered;
    if (!c.drawing) {
      EXPECT_EQ(gSite.Misc.ContourDistInterval, 7.0);
      continue;
    }
    EXPECT_NEAR(interval, used, 1e-9);
    EXPECT_NEAR(gSite.Misc.ContourDistInterval, used, 1e-9);
    ASSERT_NE(drawing->FindLayer(CString(u"CONTOURS")), nullptr);
    EXPECT_GT(PolylinesOn(*drawing, u"CONTOURS"), 0);
  }

  EXPECT_TRUE(fs::is_symlink(shared)) << "the planted link stays";
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  const fs::path own = temp / ("marvek-" + std::to_string(::geteuid()));
  EXPECT_TRUE(fs::is_regular_file(own / "~surface.gxr"));
  // Owner-only means read, write and search for the owner and nothing for group or others, mode
  // 0700.
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);

  OpenWorkOrder("Flat");
  for (int k = 0; k < 16; ++k) Point(kPointsSurface, ("F" + std::to_string(k)).c_str(), "", 10 + 10 * (k % 4),
                                     10 + 10 * (k / 4), 12.0);
  Line(kLinesBoundary, {{5, 5, 12}, {45, 5, 12}, {45, 45, 12}, {5, 45, 12}}, true);
  std::unique_ptr<CDxfFile> flat = marvek::GenerateContours(*m_document, [](double&) { return true; });
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(flat->FindLayer(CString(u"CONTOURS")), nullptr);
  // Hull edges carry colour 1 and contours do not, so counting the other polylines counts the
  // contours. On a surface that is 12.0 everywhere there must be none, although the drawing and
  // its layer exist.
  int contours = 0;
  for (const auto& entity : flat->ModelSpace().m_entities)
    if (auto* line = dynamic_cast<CDxfPLine*>(entity.get()); line && line->GetColourField() != 1) ++contours;
  EXPECT_EQ(contours, 0) << "only the hull's edges";
  gSite.Misc.ContourDistInterval = intervalBefore;
}

// The private folder is refused when it is a link or not a folder; then no surface is written.
TEST_F(MeasuredExport, APrivateTemporaryFolderThatIsALinkIsRefused) {
  const fs::path temp = marvek::testing::MakeTempSubdir("contour-link");
  ScopedTempDir useTemp(temp);
  const fs::path elsewhere = temp / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path own = temp / ("marvek-" + std::to_string(::geteuid()));
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    // Clears what the last pass left at the path. On a link, remove_all removes the link itself
    // and not the folder it points to.
    fs::remove_all(own);
    if (link)
      fs::create_directory_symlink(elsewhere, own);
    else
      std::ofstream(own) << "x";
    // Starts with text in it, so that an empty string afterwards shows that the refusal cleared
    // it.
    CString folder(u"x");
    EXPECT_FALSE(marvek::PrivateTempFolder(folder));
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_TRUE(marvek::MeasuredSurfaceTempPath().IsEmpty());
    // Gives the contours a full surface to work from, so a false result comes from the refused
    // folder and not from a lack of points.
    MeasuredJob();
    CContourSet contours;
    EXPECT_FALSE(marvek::BuildMeasuredPileContours(*m_document, contours));
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

TEST(MeasureKindCode, OneToFourStayOthersAreZero) {
  // Covers both edges of the range 1 to 4 (0 and 5 just outside it), a negative value and a large
  // one.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {100, 0}};
  for (const auto& [value, code] : cases) EXPECT_EQ(marvek::ToMeasureKindCode(value), code) << value;
}

}  // namespace
