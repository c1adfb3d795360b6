// The volume wizard end to end through the design-model engine stand-in, against solids whose
// volumes are known exactly and against an independent prism sum over scipy's triangulation; its
// refusals, the engine busy count on every way out, the report texts and the expansion.

#include "app/compute/volumes/VolumeWizard.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/compute/cogo/DesignTests.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/surface/tests/EngineSurfaceTestSupport.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/sitedata/report/tests/TempWorkReport.h"
#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using engine_surface_test::FakeSiteSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Within `relative` of the expected value (absolutely, near zero).
#define EXPECT_RELATIVE(actual, expected, relative) \
  EXPECT_NEAR((actual), (expected), (relative) * (1.0 + std::fabs(expected)))

// Each test gets its own document, site points and boundary lines, while the document services and
// gSite are program-wide, so whatever a test changes there has to be put back at its end.
class VolumeWizardTest : public marvek::testing::DialogTest {
 protected:
  VolumeWizardTest() {
    ui::RegisterStandardControls();
    // The call hands back the services that were installed before, which the destructor needs to
    // restore them.
    m_previousServices = SetDocumentServices(&surfaces);
  }
  ~VolumeWizardTest() override {
    // The document goes first, while this fixture's services are still installed. Left to the
    // member destructors, it would be destroyed after the services had been switched back.
    document.reset();
    SetDocumentServices(m_previousServices);
    gSite.Units.IsXNorthing = m_xNorthing;
  }
  // A boundary line through the positions (not closed unless the last repeats the first).
  CPolyRecord* Boundary(const std::vector<CLocation>& vertices, const char16_t* name = u"") {
    lines.push_back(std::make_unique<CPolyRecord>());
    // `lines` owns the objects and the wizards get plain pointers. The pointers stay good when the
    // vector grows, since it moves the unique_ptrs and not the lines they hold.
    CPolyRecord* line = lines.back().get();
    for (const CLocation& v : vertices) line->AppendVertex(v);
    line->SetName(name);
    return line;
  }
  // The site's "Surface" points on a grid over the rectangle, every `step`, at z(x, y).
  void SurfaceGrid(double x0, double y0, double x1, double y1, double step,
                   const std::function<double(double, double)>& z) {
    // The slack of 1e-9 keeps the last row and column when repeated adding of `step` lands a hair
    // past the end. A rectangle of 20 by 30 at step 5 gives 5 times 7, or 35 points, edges
    // included.
    for (double x = x0; x <= x1 + 1e-9; x += step)
      for (double y = y0; y <= y1 + 1e-9; y += step) site.points.emplace_back(x, y, z(x, y));
  }
  // A level design surface at `z` over the rectangle, loaded into the design slot.
  void LevelDesign(double x0, double y0, double size, double z) {
    CTinFile unused;
    const auto path = marvek::testing::TempDir() / "level-design.gxr";
    // Five nodes a side at size / 4 span the whole size, so 40 gives a spacing of 10. The ASSERT
    // macros return from the enclosing function, which is why this helper has to return void.
    ASSERT_TRUE(WriteTinFile(path, tin_test::GridSurface({5, 5, x0, y0, size / 4, size / 4, z, 0, 0}),
                             TinStoredOrder(gSite.Units.IsXNorthing)));
    ASSERT_TRUE(document->LoadSurfaceModel(marvek::PathToCString(path), SurfaceSlot::kDesign));
  }
  bool Compute(CFSVolumeWizard& wizard, int method) { return wizard.ComputeVolumes(method); }

  SurfaceDocumentServices surfaces;
  std::unique_ptr<CFSDocument> document = std::make_unique<CFSDocument>();
  FakeSiteSource site;
  std::vector<std::unique_ptr<CPolyRecord>> lines;

 private:
  DocumentServices* m_previousServices = nullptr;
  // Taken when the fixture is constructed, before a test body runs, so the destructor restores the
  // setting the test started with.
  bool m_xNorthing = gSite.Units.IsXNorthing;
};

// A wizard whose operator presses Esc at the engine's first check.
class EscapingWizard : public CFSVolumeWizard {
 public:
  using CFSVolumeWizard::CFSVolumeWizard;
  int checks = 0;

 protected:
  // The progress object counts into the wizard's own `checks` through a reference, so the wizard
  // must outlive it. The count is still readable after the computation has ended.
  std::unique_ptr<CSurfaceProgress> MakeProgress(CCancelDialog&) override {
    class Esc final : public CSurfaceProgress {
     public:
      explicit Esc(int& checks) : m_checks(checks) {}
      void SetProgress(int) override {}
      // The increment comes before the comparison, so the very first call gives 1 > 0 and already
      // asks to stop.
      bool CheckCancel() override { return ++m_checks > 0; }

     private:
      int& m_checks;
    };
    return std::make_unique<Esc>(checks);
  }
};

// The four corners run counter-clockwise in x and y and the first is not repeated. Boundaries made
// from them are therefore open lines, and the expected perimeters count the closing side as well.
std::vector<CLocation> Rectangle(double x0, double y0, double x1, double y1, double z = 0) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

TEST_F(VolumeWizardTest, APyramidPileGivesItsVolumeAndTwoPilesSum) {
  // Each point is the apex over the centre of a 20 by 20 base at height 0. The second lies outside
  // the first boundary and must not add to its volume.
  site.points = {{10, 10, 6}, {110, 10, 3}};
  const int busyBefore = GetEngineBusyCount();
  CFSVolumeWizard one({Boundary(Rectangle(0, 0, 20, 20), u"Pile A")});
  ASSERT_TRUE(one.ComputeVolumes(3));
  EXPECT_RELATIVE(one.Results().firstVolume, 400.0 * 6 / 3, 1e-9);
  EXPECT_RELATIVE(one.Results().secondVolume, 0.0, 1e-9);
  EXPECT_RELATIVE(one.Results().netVolume, 800.0, 1e-9);
  // Four triangular faces, each with base 20 and slant height hypot(10, 6), about 11.66, make
  // about 466.5 of sloping surface over a plan area of 400.
  EXPECT_RELATIVE(one.Results().surfaceArea, 4 * 0.5 * 20 * std::hypot(10.0, 6.0), 1e-9);
  EXPECT_RELATIVE(one.Results().boundaryArea, 400.0, 1e-12);
  EXPECT_RELATIVE(one.Results().boundaryPerimeter, 80.0, 1e-12);
  EXPECT_EQ(one.Results().boundaryNames, CString(u"Pile A\n"));

  // The second pile has height 3 and adds 400 * 3 / 3 = 400. The third boundary repeats the first
  // rectangle and its 800 counts again, so overlapping boundaries are summed and not merged: 2000
  // in all, over an area of 1200.
  CFSVolumeWizard two({Boundary(Rectangle(0, 0, 20, 20), u"Pile A"), Boundary(Rectangle(100, 0, 120, 20)),
                       Boundary(Rectangle(0, 0, 20, 20), u"Pile A again")});
  ASSERT_TRUE(two.ComputeVolumes(3));
  EXPECT_RELATIVE(two.Results().firstVolume, 800.0 + 400.0 + 800.0, 1e-9);
  EXPECT_RELATIVE(two.Results().boundaryArea, 1200.0, 1e-12);
  EXPECT_RELATIVE(two.Results().boundaryPerimeter, 240.0, 1e-12);
  // The boundary without a name leaves no empty line in the list.
  EXPECT_EQ(two.Results().boundaryNames, CString(u"Pile A\nPile A again\n"));
  EXPECT_EQ(GetEngineBusyCount(), busyBefore);
}

TEST_F(VolumeWizardTest, AFlatTopGivesCutDownToAnElevationAndFillUpToOne) {
  SurfaceGrid(0, 0, 20, 30, 5, [](double, double) { return 10.0; });
  struct Case {
    // Over the area of 600, a top at 10 stands 6 above elevation 4, a cut of 3600, and 2 below
    // elevation 12, a fill of 1200.
    double elevation, cut, fill;
  } const cases[] = {{4.0, 3600.0, 0.0}, {12.0, 0.0, 1200.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevation);
    CFSVolumeWizard wizard({Boundary(Rectangle(0, 0, 20, 30, 10))});
    wizard.m_elevation = c.elevation;
    ASSERT_TRUE(wizard.ComputeVolumes(2));
    EXPECT_RELATIVE(wizard.Results().firstVolume, c.cut, 1e-9);
    EXPECT_RELATIVE(wizard.Results().secondVolume, c.fill, 1e-9);
    // The net volume is a magnitude: the fill case expects 1200 and not -1200. Which side it
    // belongs to is told by the report text.
    EXPECT_RELATIVE(wizard.Results().netVolume, c.cut + c.fill, 1e-9);
    EXPECT_RELATIVE(wizard.Results().surfaceArea, 600.0, 1e-9);
  }
}

// z = a - b (x^2 + y^2) sampled every s: the triangulated samples lie below the paraboloid by
// b s^2 / 3 on average whichever diagonal each cell takes, so the volume above a level design
// is the integral less b s^2 A / 3. A design offset moves the volume by A times the offset.
TEST_F(VolumeWizardTest, AParaboloidAgainstALevelDesignGivesItsSamplesVolume) {
  const double a = 20, b = 0.01, s = 2, half = 10, level = 5, area = 4 * half * half;
  SurfaceGrid(-half, -half, half, half, s, [&](double x, double y) { return a - b * (x * x + y * y); });
  LevelDesign(-20, -20, 40, level);
  const double integralOfSquares = 2 * (2 * half) * (2 * half * half * half / 3);  // of x^2 + y^2
  // With these numbers the integral of x^2 + y^2 is 26666.67, so expected is 6000 - 266.67 - 5.33
  // = 5728. The last term is the loss from sampling every 2 units.
  const double expected = (a - level) * area - b * integralOfSquares - b * s * s * area / 3;
  // The height of the paraboloid at the corners, 20 - 0.01 * 200 = 18, so that the boundary's
  // vertices agree with the grid points at the same places.
  const double z = a - b * 2 * half * half;
  for (const double offset : {0.0, 0.5, -0.25}) {
    SCOPED_TRACE(offset);
    CFSVolumeWizard wizard({Boundary(Rectangle(-half, -half, half, half, z))});
    // A positive offset raises the design and shrinks the volume above it: 0.5 takes away 200 and
    // leaves 5528, while -0.25 adds 100 and gives 5828.
    wizard.m_designOffset = offset;
    ASSERT_TRUE(wizard.ComputeVolumes(1));
    EXPECT_RELATIVE(wizard.Results().firstVolume, expected - area * offset, 1e-9);
    EXPECT_RELATIVE(wizard.Results().secondVolume, 0.0, 1e-9);
  }
  // The design reaches 10 units past the boundary on every side, so the notice about a part lying
  // outside must not appear.
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(VolumeWizardTest, ABoundaryOffTheDesignIsAStockpileAndOnePartlyOffWarns) {
  // The design ends at x = 40 and this pile starts at x = 200. Method 1 then has nothing to
  // compare with and gives the same 400 * 6 / 3 = 800 as the stockpile method.
  site.points = {{210, 10, 6}};
  LevelDesign(0, 0, 40, 1);
  CFSVolumeWizard off({Boundary(Rectangle(200, 0, 220, 20))});
  ASSERT_TRUE(off.ComputeVolumes(1));
  EXPECT_RELATIVE(off.Results().firstVolume, 800.0, 1e-9) << "the stockpile volume of the boundary";

  // The pile's point has to go, or the second half would work on a mixed set of site points.
  site.points.clear();
  SurfaceGrid(30, 0, 50, 20, 5, [](double, double) { return 3.0; });
  // The half from x = 30 to 40 lies over the design and the rest lies beyond it. An exact split
  // there would give (3 - 1) * 200 = 400, but the check below asks just for a positive volume.
  CFSVolumeWizard partly({Boundary(Rectangle(30, 0, 50, 20, 3))});
  driver.AnswerMessageBoxes({IDOK});
  ASSERT_TRUE(partly.ComputeVolumes(1));
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(u"Part of the boundary lies outside the surface. The volume covers only the part on it."));
  EXPECT_GT(partly.Results().firstVolume, 0.0);
}

TEST_F(VolumeWizardTest, ScatteredPointsAgreeWithAPrismSumOverScipysTriangulation) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy.spatial"), "python3-scipy is not installed");
  // Survey coordinates, a surface crossing the level so that both volumes count.
  const double x0 = 500000, y0 = 5000000, size = 50, level = 101.5;
  // A fixed seed gives the same points on every run. The 32-bit arithmetic wraps by definition,
  // and dropping the low 8 bits leaves 24, so each value lies from 0 up to but not including 1.
  std::uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  // The plane climbs from 100 to 103.5 across the square and the noise adds less than 1, so
  // heights fall on both sides of the level 101.5. Every call also advances the generator, so
  // reordering calls changes the data.
  auto height = [&](double x, double y) { return 100 + 0.04 * (x - x0) + 0.03 * (y - y0) + next(); };
  std::vector<CLocation> corners = Rectangle(x0, y0, x0 + size, y0 + size);
  for (CLocation& c : corners) c.z = height(c.x, c.y);
  // The corners serve both as site points and as the boundary, with the same heights, so the
  // script and the wizard work on the same 64 points.
  site.points = corners;
  for (int i = 0; i < 60; ++i) {
    // Staying 1 unit inside the edges keeps the corners as the convex hull, which makes the
    // triangulated plan area equal to the boundary's area.
    const double x = x0 + 1 + next() * (size - 2), y = y0 + 1 + next() * (size - 2);
    site.points.emplace_back(x, y, height(x, y));
  }
  std::ostringstream input;
  // Seventeen significant digits carry a double through text unchanged. The default of six would
  // round the northings near 5000000 and the two sides would compute different surfaces.
  input.precision(17);
  input << level << "\n";
  for (const CLocation& p : site.points) input << p.x << " " << p.y << " " << p.z << "\n";
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "prism-points.txt", input.str());
  int status = -1;
  const std::string script = (marvek::testing::SourceDir() / "scripts" / "prism_volume_scipy.py").string();
  std::istringstream output(
      marvek::testing::RunCommand("/usr/bin/python3 '" + script + "' < '" + path.string() + "'", status));
  ASSERT_EQ(status, 0);
  double cut = 0, fill = 0, planArea = 0;
  ASSERT_TRUE(output >> cut >> fill >> planArea);
  // Both volumes must be clearly present, otherwise one of the comparisons below would amount to
  // checking zero against zero.
  ASSERT_GT(cut, 100.0);
  ASSERT_GT(fill, 100.0);

  CFSVolumeWizard wizard({Boundary(corners)});
  wizard.m_elevation = level;
  ASSERT_TRUE(wizard.ComputeVolumes(2));
  EXPECT_RELATIVE(wizard.Results().firstVolume, cut, 1e-9);
  EXPECT_RELATIVE(wizard.Results().secondVolume, fill, 1e-9);
  EXPECT_RELATIVE(wizard.Results().boundaryArea, planArea, 1e-12);
  // The boundary's own shoelace and length at these coordinates.
  EXPECT_RELATIVE(wizard.Results().boundaryArea, size * size, 1e-12);
  EXPECT_RELATIVE(wizard.Results().boundaryPerimeter, 4 * size, 1e-12);
}

TEST_F(VolumeWizardTest, RefusedAndCancelledBoundariesLeaveTheBusyCountAsItWas) {
  site.points = {{10, 10, 6}};
  // Every way out below must bring the count back to this value, whether the wizard refuses the
  // boundary or the operator cancels.
  const int busyBefore = GetEngineBusyCount();
  struct Case {
    const char* what;
    std::vector<CLocation> vertices;
    const char16_t* message;
  } const cases[] = {
      {"two vertices", {{0, 0, 0}, {20, 0, 0}}, u"A boundary needs more than two vertices."},
      {"a vertex without elevation", {{0, 0, 0}, {20, 0, kNullValue}, {20, 20, 0}},
       u"A vertex of the boundary has no elevation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFSVolumeWizard wizard({Boundary(c.vertices)});
    // The answer is queued before the computation starts, since the message box opens inside
    // ComputeVolumes.
    driver.AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(wizard.ComputeVolumes(3));
    EXPECT_EQ(driver.messageBoxTexts().back(), CString(c.message));
    EXPECT_EQ(GetEngineBusyCount(), busyBefore);
  }
  // No boundary at all is refused with the same message as one with two vertices.
  CFSVolumeWizard none({});
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(none.ComputeVolumes(3));
  EXPECT_EQ(driver.messageBoxTexts().back(), CString(u"A boundary needs more than two vertices."));

  // The operator's Esc while the engine works: nothing more is shown.
  const std::size_t boxes = driver.messageBoxTexts().size();
  EscapingWizard cancelled({Boundary(Rectangle(0, 0, 20, 20))});
  EXPECT_FALSE(cancelled.ComputeVolumes(3));
  // At least one check shows that the refusal came through the progress object, and not from an
  // earlier test of the boundary.
  EXPECT_GT(cancelled.checks, 0);
  EXPECT_EQ(driver.messageBoxTexts().size(), boxes);
  EXPECT_EQ(GetEngineBusyCount(), busyBefore);
}

TEST_F(VolumeWizardTest, TheReportAppliesTheExpansionAndNamesTheNetSide) {
  SurfaceGrid(0, 0, 20, 30, 5, [](double, double) { return 10.0; });
  CFSVolumeWizard wizard({Boundary(Rectangle(0, 0, 20, 30, 10))});
  wizard.m_elevation = 12.0;
  ASSERT_TRUE(wizard.ComputeVolumes(2));
  const CString plain = wizard.BuildVolumeReportText(false, 0);
  EXPECT_THAT(plain.ToUtf8(), HasSubstr("Reference elevation: 12"));
  EXPECT_THAT(plain.ToUtf8(), HasSubstr("Net (Fill): 1200"));
  // The percentage is signed: -10 shrinks the 1200 to 1080 and 25 swells it to 1500.
  const CString shrunk = wizard.BuildVolumeReportText(false, -10);
  EXPECT_THAT(shrunk.ToUtf8(), HasSubstr("Fill: 1080"));
  EXPECT_THAT(shrunk.ToUtf8(), HasSubstr("Net (Fill): 1080"));
  const CString swollen = wizard.BuildVolumeReportText(false, 25);
  EXPECT_THAT(swollen.ToUtf8(), HasSubstr("Fill: 1500"));
  EXPECT_EQ(wizard.Results().secondVolume, 1200.0) << "the results stay unexpanded";
}


int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after the last match, so overlapping matches count too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(VolumeWizardTest, TheExpansionPageWritesAnEntryEachTimeItShows) {
  marvek::testing::TempWorkReport report("volume-wizard", "volume-report.txt");
  // The entries are counted at the end, so the file must start out missing.
  std::filesystem::remove(report.path);
  SurfaceGrid(0, 0, 20, 30, 5, [](double, double) { return 10.0; });
  CFSVolumeWizard wizard({Boundary(Rectangle(0, 0, 20, 30, 10), u"Pad")});
  wizard.m_elevation = 4.0;
  ASSERT_TRUE(wizard.ComputeVolumes(2));
  // The queued steps fill these by reference while DoModal runs, so they can be checked once it
  // has returned.
  CString firstReport, expanded, zeroExpanded;
  driver.Then([&](ui::DialogDriver& d) {
    firstReport = d.Text(CFSVolumeReport::kReportText);
    ::SetWindowText(d.Control(CFSVolumeReport::kExpansionEdit), u"10");
    d.Tap(CFSVolumeReport::kShrinkRadio);
  });
  driver.Then([&](ui::DialogDriver&) { wizard.Next(); });
  driver.Then([&](ui::DialogDriver&) {
    // On any other page the cast gives null and the text stays empty, which fails the check after
    // the dialog instead of crashing inside it.
    if (auto* page = dynamic_cast<CFSHelpTextDlg*>(wizard.GetCurrentPage())) expanded = page->m_text;
    wizard.Back();
  });
  // The shrink radio is left as it was tapped. With 0 percent the text must still speak of neither
  // swell nor shrink and show the full 3600.
  driver.Then([&](ui::DialogDriver& d) {
    ::SetWindowText(d.Control(CFSVolumeReport::kExpansionEdit), u"0");
    wizard.Next();
  });
  driver.Then([&](ui::DialogDriver&) {
    if (auto* page = dynamic_cast<CFSHelpTextDlg*>(wizard.GetCurrentPage())) zeroExpanded = page->m_text;
    wizard.Finish();
  });
  EXPECT_EQ(wizard.DoModal(), IDOK);
  EXPECT_THAT(firstReport.ToUtf8(), HasSubstr("Cut: 3600"));
  EXPECT_THAT(expanded.ToUtf8(), HasSubstr("Volumes with 10.0 % shrink"));
  EXPECT_THAT(expanded.ToUtf8(), HasSubstr("Cut: 3240"));
  EXPECT_THAT(zeroExpanded.ToUtf8(), HasSubstr("Volumes without swell or shrink"));
  EXPECT_THAT(zeroExpanded.ToUtf8(), HasSubstr("Cut: 3600"));
  const std::string written = marvek::testing::ReadFile(report.path);
  // The boundary's name marks an entry. The expansion page was shown twice, once with 10 percent
  // and once with 0, and each showing adds one.
  EXPECT_EQ(Count(written, "Pad"), 2) << written;
  // The value entered last stays in the wizard, not the 10 of the first pass.
  EXPECT_EQ(wizard.m_expansionPercent, 0.0);
}

TEST_F(VolumeWizardTest, AnExpansionBeyondTenThousandPercentIsRefused) {
  SurfaceGrid(0, 0, 20, 30, 5, [](double, double) { return 10.0; });
  CFSVolumeWizard wizard({Boundary(Rectangle(0, 0, 20, 30, 10))});
  wizard.m_elevation = 4.0;
  ASSERT_TRUE(wizard.ComputeVolumes(2));
  bool stayed = false;
  driver.Then([&](ui::DialogDriver& d) {
    ::SetWindowText(d.Control(CFSVolumeReport::kExpansionEdit), u"10001");
    wizard.Next();
  });
  // Next opens the refusal box, and the following step runs once that is answered. The wizard must
  // still be on the report page, and it has to be cancelled there for DoModal to return.
  driver.AnswerMessageBoxes({IDOK}).Then([&](ui::DialogDriver&) {
    stayed = dynamic_cast<CFSVolumeReport*>(wizard.GetCurrentPage()) != nullptr;
    wizard.OnCancel();
  });
  EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayed);
}

}  // namespace
}  // namespace marvek::compute::testing
