// The volume computations against solids whose volumes and areas are known exactly, their
// refusals, the operator's Esc, and the engine project written after a success.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/tests/ProgramFolderLock.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/VolumeComputations.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/geometry/surface/tests/EngineSurfaceTestSupport.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace {

using engine_surface_test::FakeSiteSource;
using engine_surface_test::LoadModel;
using engine_surface_test::Ring;
using engine_surface_test::ScriptedProgress;

constexpr char kTexts[] = "5713\tNo volume: %s\n7930\tToo many objects\n7932\tNo point\n";

std::vector<std::string> gProjects;
int RecordProject(int, const char* path, int* out) {
  gProjects.emplace_back(path);
  *out = 0;
  return 0;
}

// The square from (x0, y0) to (x1, y1) at elevation z, open.
CTriVertexArray Square(double x0, double y0, double x1, double y1, double z = 0) {
  return Ring({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
}

class Volumes : public ::testing::Test {
 protected:
  void SetUp() override {
    gProjects.clear();
    m_oldWriter = SetEngineProjectWriter(&RecordProject);
  }
  void TearDown() override {
    SetEngineProjectWriter(m_oldWriter);
    gSite.Units.IsXNorthing = m_savedXNorthing;
  }
  // The site's "Surface" points on a grid over the square, every `step`, at z(x, y).
  void SurfacePoints(double x0, double y0, double x1, double y1, double step, const std::function<double(double, double)>& z) {
    for (double x = x0; x <= x1 + 1e-9; x += step)
      for (double y = y0; y <= y1 + 1e-9; y += step) m_site.points.emplace_back(x, y, z(x, y));
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const marvek::MessageRequest& m : m_app.messages()) texts.push_back(m.text.ToUtf8());
    return texts;
  }

  marvek::testing::ScopedLanguageFile m_texts{kTexts};
  marvek::RecordingAppServices m_app;
  marvek::ScopedAppServices m_use{m_app};
  FakeSiteSource m_site;
  EngineProjectWriter m_oldWriter = nullptr;
  bool m_savedXNorthing = gSite.Units.IsXNorthing;
};

TEST_F(Volumes, PilesAndTheSiteAgainstAnElevationGiveTheSolidsVolumes) {
  const double slant = std::sqrt(10.0 * 10.0 + 6.0 * 6.0);
  const struct {
    const char* what;
    std::function<void(FakeSiteSource&)> site;
    std::function<bool(CTriVertexArray&, ScriptedProgress&, double&, double&, double&)> compute;
    CTriVertexArray boundary;
    double volume1, volume2, area;
  } cases[] = {
      {"pyramid over its base",
       [](FakeSiteSource& site) { site.points = {{10, 10, 6}}; },
       [](CTriVertexArray& b, ScriptedProgress& p, double& v1, double& v2, double& a) {
         return ComputeStockpileVolume(b, p, v1, v2, a);
       },
       Square(0, 0, 20, 20), 400.0 * 6 / 3, 0, 4 * 0.5 * 20 * slant},
      {"flat-topped pile over its base",
       [](FakeSiteSource& site) {
         site.points = {{5, 5, 2}, {15, 5, 2}, {15, 15, 2}, {5, 15, 2}};
         site.lines = {{kLinesBreaklines, {{5, 5, 2}, {15, 5, 2}, {15, 15, 2}, {5, 15, 2}, {5, 5, 2}}},
                       {kLinesBreaklines, {{0, 0, 0}, {5, 5, 2}}},
                       {kLinesBreaklines, {{20, 0, 0}, {15, 5, 2}}},
                       {kLinesBreaklines, {{20, 20, 0}, {15, 15, 2}}},
                       {kLinesBreaklines, {{0, 20, 0}, {5, 15, 2}}}};
       },
       [](CTriVertexArray& b, ScriptedProgress& p, double& v1, double& v2, double& a) {
         return ComputeStockpileVolume(b, p, v1, v2, a);
       },
       Square(0, 0, 20, 20), 2.0 / 3 * (400 + 100 + 200), 0,
       100 + 4 * 0.5 * (20 + 10) * std::sqrt(5.0 * 5.0 + 2.0 * 2.0)},
      {"box of the site above an elevation",
       [this](FakeSiteSource&) { SurfacePoints(0, 0, 20, 20, 5, [](double, double) { return 12.0; }); },
       [](CTriVertexArray& b, ScriptedProgress& p, double& v1, double& v2, double& a) {
         return ComputeVolumeToElevation(b, 10, p, v1, v2, a);
       },
       Square(0, 0, 20, 20, 12), 400.0 * 2, 0, 400},
      {"inclined site against an elevation 0.5 m below its lowest point",
       [this](FakeSiteSource&) { SurfacePoints(0, 0, 20, 20, 5, [](double x, double) { return 10 + 0.1 * x; }); },
       [](CTriVertexArray& b, ScriptedProgress& p, double& v1, double& v2, double& a) {
         return ComputeVolumeToElevation(b, 9.5, p, v1, v2, a);
       },
       Ring({{0, 0, 10}, {20, 0, 12}, {20, 20, 12}, {0, 20, 10}}), 400 * 0.5 + 400 * 1.0, 0,
       400 * std::sqrt(1.01)},
      {"site against an elevation above it",
       [this](FakeSiteSource&) { SurfacePoints(0, 0, 20, 20, 5, [](double, double) { return 12.0; }); },
       [](CTriVertexArray& b, ScriptedProgress& p, double& v1, double& v2, double& a) {
         return ComputeVolumeToElevation(b, 12.5, p, v1, v2, a);
       },
       Square(0, 0, 20, 20, 12), 0, 400 * 0.5, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_site.points.clear();
    m_site.lines.clear();
    c.site(m_site);
    CTriVertexArray boundary;
    boundary.Copy(c.boundary);
    ScriptedProgress progress;
    double v1 = -1, v2 = -1, area = -1;
    ASSERT_TRUE(c.compute(boundary, progress, v1, v2, area));
    EXPECT_NEAR(v1, c.volume1, 1e-6 * (1 + c.volume1));
    EXPECT_NEAR(v2, c.volume2, 1e-6 * (1 + c.volume2));
    EXPECT_NEAR(area, c.area, 1e-6 * c.area);
    EXPECT_EQ(progress.progress.front(), 0);
    EXPECT_EQ(progress.progress.back(), 97);
    EXPECT_EQ(boundary.GetSize(), c.boundary.GetSize()) << "the caller's boundary stays as it was";
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(GM_GetMaxObjects(nullptr, nullptr, nullptr), GM_E_NO_CONTEXT) << "no context is left behind";
}

// Two planes crossing at x = 50, read from terrain models, inside the square 10 .. 90: the first
// lies above the second east of the crossing and below it west of it, by x / 5 - 10.
TEST_F(Volumes, CrossingTerrainModelsGiveBothVolumes) {
  for (const bool xNorthing : {false, true}) {
    SCOPED_TRACE(xNorthing ? "x is northing" : "y is northing");
    gSite.Units.IsXNorthing = xNorthing;
    CTinFile first, second;
    ASSERT_TRUE(LoadModel(tin_test::GridSurface({11, 11, 0, 0, 10, 10, 0, 0.1, 0}), "first.gxr", first));
    ASSERT_TRUE(LoadModel(tin_test::GridSurface({11, 11, 0, 0, 10, 10, 10, -0.1, 0}), "second.gxr", second));
    ScriptedProgress progress;
    double v1 = 0, v2 = 0, a1 = 0, a2 = 0;
    ASSERT_TRUE(ComputeGxrToGxrVolume(Square(10, 10, 90, 90), first, second, progress, v1, v2, a1, a2));
    EXPECT_NEAR(v1, 12800, 1e-6);
    EXPECT_NEAR(v2, 12800, 1e-6);
    EXPECT_NEAR(a1, 6400 * std::sqrt(1.01), 1e-6);
    EXPECT_NEAR(a2, 6400 * std::sqrt(1.01), 1e-6);
    EXPECT_EQ(progress.progress.back(), 98);
  }
  EXPECT_TRUE(Messages().empty());
}

// The flat site at 11 against the design plane 10 + 0.05 x (from -10 .. 30), shifted by 0.5: the
// same volumes as the design raised by 0.5 m, 50 m3 each side of x = 10.
TEST_F(Volumes, ADesignShiftGivesTheVolumesOfTheRaisedDesign) {
  SurfacePoints(0, 0, 20, 20, 5, [](double, double) { return 11.0; });
  CTinFile design, raised;
  ASSERT_TRUE(LoadModel(tin_test::GridSurface({5, 5, -10, -10, 10, 10, 9.5, 0.05, 0}), "design.gxr", design));
  ASSERT_TRUE(LoadModel(tin_test::GridSurface({5, 5, -10, -10, 10, 10, 10.0, 0.05, 0}), "raised.gxr", raised));
  ScriptedProgress progress;
  double shifted[3] = {}, lifted[3] = {};
  ASSERT_TRUE(ComputeSurfaceToSurfaceVolume(Square(0, 0, 20, 20, 11), design, 0.5, progress, shifted[0], shifted[1],
                                            shifted[2]));
  ASSERT_TRUE(ComputeSurfaceToSurfaceVolume(Square(0, 0, 20, 20, 11), raised, 0, progress, lifted[0], lifted[1],
                                            lifted[2]));
  EXPECT_NEAR(shifted[0], 50, 1e-6);
  EXPECT_NEAR(shifted[1], 50, 1e-6);
  EXPECT_NEAR(shifted[2], 400 * std::sqrt(1 + 0.05 * 0.05), 1e-6);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shifted[k], lifted[k], 1e-9) << k;
  EXPECT_EQ(progress.progress.back(), 98);
}

TEST_F(Volumes, TooFewBoundaryPointsOrNoModelAnswerFalseQuietly) {
  SurfacePoints(0, 0, 20, 20, 5, [](double, double) { return 11.0; });
  CTinFile model, empty;
  ASSERT_TRUE(LoadModel(tin_test::GridSurface({5, 5, -10, -10, 10, 10, 9.5, 0.05, 0}), "model.gxr", model));
  const CTriVertexArray two = Ring({{0, 0, 0}, {10, 0, 0}});
  const CTriVertexArray square = Square(0, 0, 20, 20);
  ScriptedProgress progress;
  double v1 = 7, v2 = 8, a1 = 9, a2 = 10;
  EXPECT_FALSE(ComputeSurfaceToSurfaceVolume(two, model, 0, progress, v1, v2, a1));
  EXPECT_FALSE(ComputeStockpileVolume(two, progress, v1, v2, a1));
  EXPECT_FALSE(ComputeVolumeToElevation(two, 5, progress, v1, v2, a1));
  EXPECT_FALSE(ComputeGxrToGxrVolume(two, model, model, progress, v1, v2, a1, a2));
  EXPECT_FALSE(ComputeSurfaceToSurfaceVolume(square, empty, 0, progress, v1, v2, a1));
  EXPECT_FALSE(ComputeGxrToGxrVolume(square, model, empty, progress, v1, v2, a1, a2));
  EXPECT_EQ(v1, 7);
  EXPECT_EQ(v2, 8);
  EXPECT_EQ(a1, 9);
  EXPECT_EQ(a2, 10);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Volumes, EscWhileALargeDesignIsCopiedStopsWithoutAMessage) {
  SurfacePoints(0, 0, 400, 400, 100, [](double, double) { return 11.0; });
  CTinFile design;
  ASSERT_TRUE(LoadModel(tin_test::GridSurface({150, 150, 0, 0, 3, 3, 9.5, 0.01, 0}), "large.gxr", design));
  ScriptedProgress progress(2000);
  double v1 = 7, v2 = 8, area = 9;
  EXPECT_FALSE(ComputeSurfaceToSurfaceVolume(Square(0, 0, 400, 400, 11), design, 0, progress, v1, v2, area));
  EXPECT_TRUE(Messages().empty());
  EXPECT_LE(progress.checks, 2001 + 1) << "the copy stops at the Esc";
  EXPECT_EQ(std::count(progress.progress.begin(), progress.progress.end(), 70), 0) << "the copy never ended";
  EXPECT_EQ(v1, 7);
  EXPECT_EQ(area, 9);
  EXPECT_EQ(GM_GetMaxObjects(nullptr, nullptr, nullptr), GM_E_NO_CONTEXT);
}

TEST_F(Volumes, TheProjectIsWrittenAfterASuccessOnlyWithTheMarker) {
  const ProgramFolderLock lock;
  const std::filesystem::path marker = marvek::ProgramFolder() / "EnablePROFileOutput.txt";
  ASSERT_FALSE(std::filesystem::exists(marker)) << "left behind by another run";
  m_site.points = {{10, 10, 6}};
  ScriptedProgress progress;
  double v1 = 0, v2 = 0, area = 0;
  ASSERT_TRUE(ComputeStockpileVolume(Square(0, 0, 20, 20), progress, v1, v2, area));
  EXPECT_TRUE(gProjects.empty()) << "no marker";

  std::ofstream(marker).close();
  struct RemoveMarker {
    std::filesystem::path path;
    ~RemoveMarker() { std::filesystem::remove(path); }
  } removeMarker{marker};
  ASSERT_TRUE(ComputeStockpileVolume(Square(0, 0, 20, 20), progress, v1, v2, area));
  EXPECT_EQ(gProjects, std::vector<std::string>{"StockPile_DepressionVolume.pro"});

  // A context that cannot be sized; then points past the engine's limit: each failure is told
  // with its own text, and no project is written.
  gProjects.clear();
  m_site.countOverride = 30000000;
  v1 = 7;
  EXPECT_FALSE(ComputeStockpileVolume(Square(0, 0, 20, 20), progress, v1, v2, area));
  m_site.countOverride = 0;
  SurfacePoints(0.5, 0.5, 19.5, 19.5, 0.125, [](double, double) { return 3.0; });
  ASSERT_GT(m_site.points.size(), 20000u);
  EXPECT_FALSE(ComputeStockpileVolume(Square(0, 0, 20, 20), progress, v1, v2, area));
  EXPECT_TRUE(gProjects.empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"No volume: Too many objects", "No volume: No point"}));
  EXPECT_EQ(v1, 7);
}

// The operator presses Esc on the cancel dialog while the design model is copied (at the
// dialog's 2000th check): the computation stops and shows nothing.
class VolumesWithTheCancelDialog : public marvek::testing::DialogTest {
 protected:
  FakeSiteSource m_site;
};

class EscAtCheck final : public CSurfaceProgress {
 public:
  EscAtCheck(CCancelDialog& dialog, marvek::TestClock& clock, int at) : m_dialog(dialog), m_clock(clock), m_at(at) {}
  void SetProgress(int percent) override { m_dialog.SetProgress(percent); }
  bool CheckCancel() override {
    if (++checks == m_at) {
      marvek::ui::InjectKeyPress(VK_ESCAPE);
      m_clock.Advance(200);
    }
    return m_dialog.CheckCancel();
  }
  int checks = 0;

 private:
  CCancelDialogProgress m_dialog;
  marvek::TestClock& m_clock;
  int m_at;
};

TEST_F(VolumesWithTheCancelDialog, EscOnTheDialogWhileTheDesignIsCopiedStopsQuietly) {
  for (double x = 0; x <= 400; x += 100)
    for (double y = 0; y <= 400; y += 100) m_site.points.emplace_back(x, y, 11.0);
  CTinFile design;
  ASSERT_TRUE(LoadModel(tin_test::GridSurface({150, 150, 0, 0, 3, 3, 9.5, 0.01, 0}), "large.gxr", design));
  CCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Volume", u"Computing the volume", true, 0, 100));
  EscAtCheck progress(dialog, clock, 2000);
  double v1 = 7, v2 = 8, area = 9;
  EXPECT_FALSE(ComputeSurfaceToSurfaceVolume(Square(0, 0, 400, 400, 11), design, 0, progress, v1, v2, area));
  EXPECT_TRUE(dialog.IsCancelled());
  EXPECT_LE(progress.checks, 2002) << "the copy stops at the Esc";
  EXPECT_EQ(dialog.GetLastPercent(), 45) << "the copy never ended";
  EXPECT_EQ(v1, 7);
  dialog.DestroyWindow();
}

}  // namespace
