// A surface drawing converted into a terrain-model file: ezdxf drawings of both kinds in metre and
// feet projects under both axis orders, reloaded and evaluated; the engine's context calls around
// every conversion, failures included; the context sized for the drawing; the conversion when a
// site's design opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/surface/TinFile.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/tests/EngineCallRecorder.h"
#include "app/surfaces/tests/SiteRootServices.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::ConvertDrawingToSurface;

constexpr double kFoot = 0.3048;
// Elevations of a terrain-model file are single floats: within this at the drawings' heights.
constexpr double kStored = 1e-5;

// The plane of the drawings, in the drawing's units.
double Plane(double x, double y) { return 100 + 0.1 * x + 0.05 * y; }

// The ezdxf drawings, written once per run.
const fs::path& Drawings() {
  static const fs::path folder = [] {
    const fs::path path = marvek::testing::TempDir() / "engine-drawings";
    const std::string script = (marvek::testing::SourceDir() / "scripts/engine_surface_drawings.py").string();
    const int status = std::system(("/usr/bin/python3 '" + script + "' '" + path.string() + "'").c_str());
    return status == 0 ? path : fs::path();
  }();
  return folder;
}

// The site "North" (its design "Ground") open in a project of the given unit, "IsXNorthing" as
// given; a road's engine context open beside it; the surface services in use.
class SurfaceConversion : public ::testing::Test {
 protected:
  void Open(int distanceUnit, bool isXNorthing) {
    m_root = marvek::testing::TempDir() / "data";
    if (m_document) m_document->DeleteContents();
    m_document.reset();
    fs::remove_all(m_root);
    fs::create_directories(m_root / "North" / "Designs" / "Ground");
    std::ofstream(m_root / "North" / "Site.ini") << "[Units]\r\nIsXNorthing=" << (isXNorthing ? 1 : 0) << "\r\n";
    gAllSites.Units.DefaultDistance = distanceUnit;
    m_document = std::make_unique<CFSDocument>();
    ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(), CString(), CString(), false));
    ASSERT_EQ(m_document->GetDistanceUnit(), distanceUnit);
    ASSERT_EQ(gSite.Units.IsXNorthing, isXNorthing);
    m_app.Clear();
  }

  void SetUp() override {
    m_savedUnit = gAllSites.Units.DefaultDistance;
    m_previousServices = marvek::SetDocumentServices(&m_services);
    m_previousFiles = marvek::SetDrawingFiles(&m_files);
    ASSERT_EQ(GM_ContextCreate(&m_road), 0);
    SetRoadEngineContext(m_road);
  }

  void TearDown() override {
    if (m_document) m_document->DeleteContents();
    m_document.reset();
    fs::remove_all(marvek::testing::TempDir() / "data");
    SetRoadEngineContext(-1);
    GM_ContextDestroy(m_road);
    marvek::SetDrawingFiles(m_previousFiles);
    marvek::SetDocumentServices(m_previousServices);
    gAllSites.Units.DefaultDistance = m_savedUnit;
  }

  // The drawing read as the design reader reads it; the caller deletes it.
  CDxfFile* Load(const std::string& name) {
    return LoadDrawingFile(marvek::PathToCString(Drawings() / (name + ".dxf")));
  }

  // Converts the named drawing into "<name>.gxr" in the design folder and loads it into slot 0.
  bool Convert(const std::string& name) {
    CDxfFile* drawing = Load(name);
    if (drawing == nullptr) return false;
    m_model = marvek::PathToCString(m_root / "North" / "Designs" / "Ground" / (name + ".surface.gxr"));
    m_app.Clear();
    engine_calls::Start();
    const bool converted = ConvertDrawingToSurface(m_document.get(), *drawing, m_model);
    marvek::GetDrawingFiles().Delete(drawing);
    return converted;
  }

  bool LoadModel() { return m_services.Surfaces().LoadModel(m_model, 0); }
  double ElevationAt(double x, double y) { return m_services.Surfaces().DesignElevationAt(x, y); }
  int ModelVertices() { return m_services.Surfaces().Model(0).Header().vertices.count; }

  // The road's context is current: its own limits answer.
  void ExpectRoadCurrent() {
    int points = 0;
    EXPECT_EQ(GM_GetMaxObjects(&points, nullptr, nullptr), 0) << "the road's context is current";
    EXPECT_EQ(points, 10000);
  }

  marvek::testing::ScopedLanguageFile m_texts;
  marvek::RecordingAppServices m_app;
  marvek::ScopedAppServices m_useApp{m_app};
  SiteRootServices m_services;
  marvek::DxfDrawingFiles m_files;
  marvek::DocumentServices* m_previousServices = nullptr;
  marvek::DrawingFiles* m_previousFiles = nullptr;
  std::unique_ptr<CFSDocument> m_document;
  fs::path m_root;
  CString m_model;
  int m_road = -1;
  int m_savedUnit = 0;
};

#define REQUIRE_DRAWINGS()                                                                  \
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent"); \
  ASSERT_FALSE(Drawings().empty()) << "the drawing script failed"

CString Text(unsigned id) { return LoadResString(id); }

// The detail texts the load-status window showed, in order.
std::vector<CString> StatusDetails(const marvek::RecordingAppServices& app) {
  std::vector<CString> details;
  for (const auto& e : app.events())
    if (e.kind == marvek::RecordingAppServices::Kind::LoadStatus) details.push_back(e.detail);
  return details;
}

TEST_F(SurfaceConversion, EdgeCasesOfBothKindsOfDrawing) {
  REQUIRE_DRAWINGS();
  Open(0, false);
  struct Shown {
    unsigned id;
    unsigned type;
  };
  struct Case {
    const char* drawing;
    bool converted;
    std::vector<Shown> messages;      // in order; 5345 formatted with the face layer
    std::vector<unsigned> statuses;   // detail texts of the status window
    int vertices;                     // of the written model; 0 when none is written
    double x, y;                      // a point inside, whose elevation is the plane's
  } cases[] = {
      {"faces-two-layers", true, {{5345, MB_ICONSTOP}}, {5326, 5327}, 25, 15, 25},
      {"data-layer", true, {}, {5326, 5347}, 25, 40, 40},      // the "Notes" point at 500 is left out
      {"volume-repeat", true, {}, {5326, 5347}, 25, 50, 30},   // the repeating polyline is no break line
      {"only-polylines", false, {{5348, MB_OK}}, {5326, 5347}, 0, 0, 0},
      {"no-boundary", true, {}, {5326, 5347}, 25, 70, 10},     // the hull of the points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    EXPECT_EQ(Convert(c.drawing), c.converted);
    ASSERT_EQ(m_app.messages().size(), c.messages.size());
    for (std::size_t k = 0; k < c.messages.size(); ++k) {
      CString text = Text(c.messages[k].id);
      if (c.messages[k].id == 5345) text.Format(c.messages[k].id, CString(u"TIN"));
      EXPECT_EQ(m_app.messages()[k].text, text);
      EXPECT_EQ(m_app.messages()[k].type, c.messages[k].type);
    }
    std::vector<CString> statuses;
    for (unsigned id : c.statuses) statuses.push_back(Text(id));
    EXPECT_EQ(StatusDetails(m_app), statuses);
    EXPECT_FALSE(m_app.loadStatusOpen()) << "the status windows are closed";
    if (!c.converted) {
      EXPECT_FALSE(fs::exists(marvek::NativePath(m_model)));
      continue;
    }
    ASSERT_TRUE(LoadModel());
    EXPECT_EQ(ModelVertices(), c.vertices);
    EXPECT_NEAR(ElevationAt(c.x, c.y), Plane(c.x, c.y), kStored);
  }
}

// Reloaded under either axis order, in a feet project: the corners of a triangle drawing are in
// metres, a planar survey drawing gives the plane inside its boundary (and nothing outside), and a
// ridge break line keeps its elevations. With "x is northing" the drawing is read with its axes
// exchanged, so the model answers the drawing's (x, y) at the site's (y, x).
TEST_F(SurfaceConversion, ReloadedModelsInAFeetProjectUnderBothAxisOrders) {
  REQUIRE_DRAWINGS();
  const double f = kFoot;
  for (const bool isXNorthing : {false, true}) {
    SCOPED_TRACE(isXNorthing ? "x is northing" : "x is easting");
    Open(1, isXNorthing);
    // The model's elevation at the drawing's (x, y), in feet.
    const auto at = [&](double x, double y) {
      const double z = isXNorthing ? ElevationAt(y * f, x * f) : ElevationAt(x * f, y * f);
      return z == kNullValue ? z : z / f;
    };

    ASSERT_TRUE(Convert("faces-two-layers"));
    ASSERT_TRUE(LoadModel());
    CTriVertex low, high;
    ASSERT_TRUE(m_services.Surfaces().GetCorners(0, low, high));
    EXPECT_NEAR(low.x, 0, 1e-9);
    EXPECT_NEAR(high.x, 40 * f, 1e-9);
    EXPECT_NEAR(high.y, 40 * f, 1e-9);
    EXPECT_NEAR(high.z, Plane(40, 40) * f, kStored);
    EXPECT_NEAR(at(13, 27), Plane(13, 27), kStored);

    ASSERT_TRUE(Convert("planar"));
    ASSERT_TRUE(LoadModel());
    std::mt19937 random(11);
    std::uniform_real_distribution<double> inside(12, 88);
    for (int k = 0; k < 50; ++k) {
      const double x = inside(random), y = inside(random);
      EXPECT_NEAR(at(x, y), Plane(x, y), kStored) << x << ", " << y;
    }
    EXPECT_EQ(at(5, 50), kNullValue) << "outside the boundary";

    ASSERT_TRUE(Convert("ridge"));
    ASSERT_TRUE(LoadModel());
    for (const double x : {20.0, 50.0, 80.0}) EXPECT_NEAR(at(x, 50), 10, kStored) << x;
    EXPECT_TRUE(m_app.messages().empty());
    m_document->DeleteContents();
    m_services.Surfaces().Close(0);
  }
}

// The surface context of each conversion: made, its maximum raised only when below what the
// drawing needs, metres, link settings 0.3 and 1, the surface's layer; destroyed afterwards on
// every path, the road's context current again.
TEST_F(SurfaceConversion, EngineContextAroundEveryConversionFailuresIncluded) {
  REQUIRE_DRAWINGS();
  Open(0, false);
  ASSERT_TRUE(Convert("data-layer"));
  const std::vector<std::string> calls = engine_calls::Calls();
  ASSERT_GE(calls.size(), 7u);
  const std::string context = calls[0].substr(std::string("ContextCreate ").size());
  const std::string road = "SetTransactionContext " + std::to_string(m_road);
  EXPECT_EQ(calls, (std::vector<std::string>{"ContextCreate " + context, "GetMaxObjects 10000 10000 100000",
                                             "SetProjectUnits 1", "SetLinkSettings 0.3 1", "NewLayer Measured Pile",
                                             "ContextDestroy " + context, road}))
      << "25 points ask for no more than the engine holds";
  ExpectRoadCurrent();

  struct Failure {
    const char* call;
    unsigned text;  // shown alone, or inside 7946
    bool around;
  } failures[] = {
      {"ContextCreate", 7929, false},
      {"SetMaxObjects", 7930, false},
      {"SetProjectUnits", 7936, false},
      {"SetLinkSettings", 7936, false},
      {"NewLayer", 7931, true},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.call);
    // The planar drawing with the job's "Surface" points asking for more than the engine's
    // first limits, so that the maximum is raised.
    CDxfFile* drawing = Load("planar");
    ASSERT_NE(drawing, nullptr);
    for (int k = 0; k < 2100; ++k) {
      auto point = std::make_unique<CDxfPoint>();
      point->m_location = CLocation(20 + (k % 50), 20 + (k / 50), 100);
      point->SetLayer(drawing->FindOrAddLayer(CString(u"Surface-Data")));
      drawing->ModelSpace().AddEntity(std::move(point));
    }
    m_app.Clear();
    engine_calls::Start();
    engine_calls::FailNext(failure.call);
    EXPECT_FALSE(ConvertDrawingToSurface(m_document.get(), *drawing, CString(u"/nonexistent/x.gxr")));
    marvek::GetDrawingFiles().Delete(drawing);
    ASSERT_EQ(m_app.messages().size(), 1u);
    CString text = Text(failure.text);
    if (failure.around) text.Format(7946u, Text(failure.text));
    EXPECT_EQ(m_app.messages()[0].text, text);
    const std::vector<std::string> seen = engine_calls::Calls();
    ASSERT_FALSE(seen.empty());
    if (std::string(failure.call) == "ContextCreate") {
      EXPECT_EQ(seen, (std::vector<std::string>{"ContextCreate failed"}));
    } else {
      EXPECT_NE(std::find(seen.begin(), seen.end(), "SetMaxObjects 0 11525 11525 100000" +
                                                        std::string(failure.call == std::string("SetMaxObjects") ? " failed" : "")),
                seen.end())
          << "five objects for each of the 2305 points and vertices";
      EXPECT_EQ(seen.back(), road);
      EXPECT_EQ(seen[seen.size() - 2].rfind("ContextDestroy ", 0), 0u);
    }
    EXPECT_FALSE(m_app.loadStatusOpen());
    ExpectRoadCurrent();
  }
}

// A drawing far larger than the open job: its context holds the drawing's points, where the job's
// count alone (no "Surface" points, no boundary) would leave the engine's first limits.
TEST_F(SurfaceConversion, ALargeDrawingBesideASmallJobIsSizedForTheDrawing) {
  Open(0, false);
  CDxfFile drawing;
  CDxfLayer* layer = drawing.FindOrAddLayer(CString(u"Surface-Data"));
  for (int i = 0; i < 120; ++i) {
    for (int j = 0; j < 100; ++j) {
      auto point = std::make_unique<CDxfPoint>();
      point->m_location = CLocation(i * 2.0 + (j % 2) * 0.5, j * 2.0, Plane(i * 2.0, j * 2.0));
      point->SetLayer(layer);
      drawing.ModelSpace().AddEntity(std::move(point));
    }
  }
  m_model = marvek::PathToCString(m_root / "North" / "Designs" / "Ground" / "large.surface.gxr");
  engine_calls::Start();
  ASSERT_TRUE(ConvertDrawingToSurface(m_document.get(), drawing, m_model)) << m_app.messages().size();
  const std::vector<std::string> calls = engine_calls::Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetMaxObjects 0 60000 60000 100000"), calls.end());
  ASSERT_TRUE(LoadModel());
  EXPECT_EQ(ModelVertices(), 12000);
  ExpectRoadCurrent();
}

// Opening the design: the drawing is converted once, the next open loads the model, a drawing
// touched since is converted again.
class CountingServices : public SiteRootServices {
 public:
  bool ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) override {
    ++conversions;
    return SiteRootServices::ConvertSurfaceDrawing(drawing, modelPath);
  }
  int conversions = 0;
};

TEST_F(SurfaceConversion, ADesignsDrawingConvertsOnceAndAgainWhenTouched) {
  REQUIRE_DRAWINGS();
  Open(0, false);
  m_document->DeleteContents();
  CountingServices counting;
  marvek::SetDocumentServices(&counting);
  const fs::path design = m_root / "North" / "Designs" / "Ground";
  fs::copy_file(Drawings() / "planar.dxf", design / "Ground.surface.dxf", fs::copy_options::overwrite_existing);
  const auto open = [&] {
    CFSDocument document;
    const bool opened = document.OpenSite(CString(u"North"), CString(u"Ground"), CString(), CString(), false);
    const bool loaded = counting.Surfaces().HasModel(0);
    document.DeleteContents();
    return opened && loaded;
  };
  m_document.reset();
  EXPECT_TRUE(open());
  EXPECT_EQ(counting.conversions, 1);
  EXPECT_TRUE(fs::exists(design / "Ground.surface.gxr"));
  EXPECT_TRUE(open());
  EXPECT_EQ(counting.conversions, 1) << "the model is up to date";
  fs::last_write_time(design / "Ground.surface.dxf",
                      fs::last_write_time(design / "Ground.surface.dxf") + std::chrono::seconds(5));
  EXPECT_TRUE(open());
  EXPECT_EQ(counting.conversions, 2) << "a touched drawing converts again";
  EXPECT_TRUE(m_app.messages().empty());
  marvek::SetDocumentServices(&m_services);
}

}  // namespace
