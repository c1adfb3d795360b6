// The design tests before a volume and the volume between the design and the second surface
// inside a boundary, through the design-model engine stand-in on planar terrain models.

#include "app/compute/cogo/DesignTests.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;

// Corners in order around the boundary, without repeating the first one at the end.
CTriVertexArray Ring(std::initializer_list<CTriVertex> vertices) {
  CTriVertexArray ring;
  for (const CTriVertex& v : vertices) ring.Add(v);
  return ring;
}

// Installs the surface services for a document that starts without surfaces; each test loads the
// planes it needs. The driver collects the message boxes, so tests can check which warnings came
// up, or that none did.
class DesignTestsTest : public marvek::testing::DialogTest {
 protected:
  DesignTestsTest() {
    ui::RegisterStandardControls();
    m_previous = SetDocumentServices(&surfaces);
  }
  ~DesignTestsTest() override {
    // Before the services are restored, so that the document is released while its own are still
    // installed.
    document.reset();
    SetDocumentServices(m_previous);
  }
  // The plane z0 + slope x over 0 .. 100 in both directions, loaded into the slot.
  void Plane(SurfaceSlot slot, double z0, double slope, const char* name) {
    const auto path = marvek::testing::TempDir() / name;
    ASSERT_TRUE(WriteTinFile(path, tin_test::GridSurface({11, 11, 0, 0, 10, 10, z0, slope, 0}),
                             TinStoredOrder(gSite.Units.IsXNorthing)));
    ASSERT_TRUE(document->LoadSurfaceModel(PathToCString(path), slot));
  }

  SurfaceDocumentServices surfaces;
  std::unique_ptr<CFSDocument> document = std::make_unique<CFSDocument>();

 private:
  DocumentServices* m_previous = nullptr;
};

TEST_F(DesignTestsTest, ABoundaryOverlapsBySomeVertexTheSurfacesCentreOrACrossingSide) {
  bool all = true;
  const CTriVertexArray inside = Ring({{10, 10, 0}, {90, 10, 0}, {90, 90, 0}});
  EXPECT_FALSE(BoundaryOverlapsDesignSurface(*document, inside, all)) << "no surface loaded";
  EXPECT_FALSE(IsSurfaceOnlyDesign(*document));
  Plane(SurfaceSlot::kDesign, 10, 0.1, "design.gxr");
  EXPECT_TRUE(IsSurfaceOnlyDesign(*document));
  EXPECT_FALSE(IsRoadDesign(*document));
  // The cases reach the overlap by different ways. "Around it" has no vertex on the surface but
  // contains its centre (50, 50). The strip from y = 20 to 21 has neither a vertex on it nor the
  // centre inside; only its long sides cross the surface.
  struct Case {
    const char* what;
    CTriVertexArray boundary;
    bool overlaps, allOn;
  } const cases[] = {
      {"every vertex on it", Ring({{10, 10, 0}, {90, 10, 0}, {90, 90, 0}}), true, true},
      {"one vertex off it", Ring({{10, 10, 0}, {150, 10, 0}, {90, 90, 0}}), true, false},
      {"around it", Ring({{-10, -10, 0}, {110, -10, 0}, {110, 110, 0}, {-10, 110, 0}}), true, false},
      {"a strip across it", Ring({{-10, 20, 0}, {110, 20, 0}, {110, 21, 0}, {-10, 21, 0}}), true, false},
      {"beside it", Ring({{200, 0, 0}, {300, 0, 0}, {300, 100, 0}}), false, false},
  };
  for (const Case& c : cases) {
    // Preset to the opposite of the expected value, so the case fails if the call leaves the flag
    // unwritten.
    all = !c.allOn;
    EXPECT_EQ(BoundaryOverlapsDesignSurface(*document, c.boundary, all), c.overlaps) << c.what;
    EXPECT_EQ(all, c.allOn) << c.what;
  }
  // The loaded design does not count here; the second surface has a slot of its own.
  EXPECT_FALSE(BoundaryOverlapsSecondSurface(*document, inside, all)) << "no second surface";
}

TEST_F(DesignTestsTest, TheVolumeBetweenTwoPlanesInsideABoundary) {
  Plane(SurfaceSlot::kDesign, 10, 0.1, "design.gxr");
  Plane(SurfaceSlot::kSecondDesign, 8, 0.0, "second.gxr");
  // Compared again at the end: the computation must leave the engine's busy count as it found it.
  const int busyBefore = GetEngineBusyCount();
  BoundaryVolumes volumes;
  ASSERT_TRUE(ComputeVolumeInBoundary(*document, Ring({{10, 10, 0}, {90, 10, 0}, {90, 90, 0}, {10, 90, 0}}),
                                      volumes));
  // The design lies 2 + 0.1 x above the second surface: 6400 x 2 + 0.1 x 80 x (90^2 - 10^2) / 2.
  EXPECT_NEAR(volumes.first, 44800.0, 44800.0 * 1e-9);
  // The second volume is for places where the design lies below the second surface. It lies above
  // it throughout, so this is 0 and the net equals the first volume.
  EXPECT_NEAR(volumes.second, 0.0, 1e-6);
  EXPECT_NEAR(volumes.net, 44800.0, 44800.0 * 1e-9);
  // Areas are measured on the surface, not in plan: a slope of 0.1 stretches 6400 by the root of 1
  // + 0.1^2, to about 6431.9. The level second surface keeps 6400.
  EXPECT_NEAR(volumes.firstArea, 6400.0 * std::sqrt(1.01), 1e-6);
  EXPECT_NEAR(volumes.secondArea, 6400.0, 1e-6);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  EXPECT_EQ(GetEngineBusyCount(), busyBefore);
}

TEST_F(DesignTestsTest, ABoundaryOffASurfaceIsRefusedAndOnePartlyOffWarns) {
  Plane(SurfaceSlot::kDesign, 10, 0.1, "design.gxr");
  Plane(SurfaceSlot::kSecondDesign, 8, 0.0, "second.gxr");
  const int busyBefore = GetEngineBusyCount();
  BoundaryVolumes volumes;
  // One answer for each of the three calls below, since each raises one message box.
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK});
  EXPECT_FALSE(ComputeVolumeInBoundary(*document, Ring({{200, 0, 0}, {300, 0, 0}, {300, 100, 0}}), volumes));
  EXPECT_FALSE(ComputeVolumeInBoundary(*document, Ring({{10, 10, 0}, {90, 10, 0}}), volumes));
  // Unlike the two refusals, this one warns and still computes. The part on the surfaces is 50 by
  // 80 = 4000, which gives 4000 x 2 + 0.1 x 80 x (100^2 - 50^2) / 2 = 38000.
  EXPECT_TRUE(ComputeVolumeInBoundary(*document, Ring({{50, 10, 0}, {150, 10, 0}, {150, 90, 0}, {50, 90, 0}}),
                                      volumes));
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(u"The boundary lies outside the surface.", u"A boundary needs more than two vertices.",
                          u"Part of the boundary lies outside the surface. The volume covers only the part on it."));
  // Only the part on both surfaces counts: 50 .. 100 by 10 .. 90.
  EXPECT_NEAR(volumes.first, 4000.0 * 2 + 0.1 * 80 * (100.0 * 100 - 50 * 50) / 2, 1e-6);
  // Covers the refused calls too: leaving early must not keep the engine marked busy.
  EXPECT_EQ(GetEngineBusyCount(), busyBefore);
}

}  // namespace
}  // namespace marvek::compute::testing
