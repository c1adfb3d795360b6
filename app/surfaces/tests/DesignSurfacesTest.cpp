// The document's two surface slots: elevation queries of planar models with the work order's
// offsets, both axis orders, the default contour interval, the contour drawing and its busy
// count, a model that cannot be fed to the contour set, and the slots' outline, corners and copy.

#include "app/surfaces/DesignSurfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Units.h"
#include "app/segments/TriVertex.h"
#include "app/geometry/planes/Offsets.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "common/values/NullValue.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using tin_test::GridSpec;
using tin_test::GridSurface;

// A plane steeper in y than in x, so that exchanged axes show.
constexpr double kX0 = 480000.5, kY0 = 5200000.25, kSlopeX = 0.02, kSlopeY = -0.035;
// The counts include both end nodes: 20 steps of 2.5 make 50 m in x and 30 steps of 1.5 make 45 m
// in y. The corner and outline checks below rest on these lengths, and query points have to stay
// inside them.
constexpr GridSpec kGrid{21, 31, kX0, kY0, 2.5, 1.5, 120, kSlopeX, kSlopeY};

// The expected elevation: 10 m along both axes from the first corner gives 120 + 0.2 - 0.35 =
// 119.85. The default z0 repeats the 120 in kGrid, so the two must change together.
double Plane(double x, double y, double z0 = 120) { return z0 + kSlopeX * (x - kX0) + kSlopeY * (y - kY0); }
// How far the plane rises vertically when raised by 1 square to it; the vertical part of its
// upward unit normal is the inverse.
const double kSquareRise = std::sqrt(1 + kSlopeX * kSlopeX + kSlopeY * kSlopeY);

class Units : public CUnitContext {
 public:
  explicit Units(int distance) : m_distance(distance) {}
  int GetDistanceUnit() const override { return m_distance; }

 private:
  int m_distance;
};

class DesignSurfacesTest : public ::testing::Test {
 protected:
  // gSite and the two offsets outlive the fixture, so each test starts from known values: y as
  // northing, a contour interval of 1.0 and vertical offsets (type 0) without a value. gSite is
  // copied before the first change, or TearDown would restore altered settings.
  void SetUp() override {
    saved = gSite;
    gSite.Units.IsXNorthing = false;
    gSite.Misc.ContourDistInterval = 1.0;
    grade.SetType(0);
    grade.SetValue(kNullValue);
    thickness.SetType(0);
    thickness.SetValue(kNullValue);
  }
  void TearDown() override {
    gSite = saved;
    grade.SetType(1);
    grade.SetValue(kNullValue);
    thickness.SetType(1);
    thickness.SetValue(kNullValue);
  }
  // Writes a model as the site's writers do under the current axis order.
  CString Model(const TinFileData& surface, const std::string& name = "model.gxr") {
    const fs::path path = folder / name;
    // The axis order is read from gSite at this moment, so a test must set IsXNorthing before it
    // calls Model or Load. EXPECT is used because a fatal assertion cannot stand in a function
    // that returns a value.
    EXPECT_TRUE(WriteTinFile(path, surface, TinStoredOrder(gSite.Units.IsXNorthing)));
    return marvek::PathToCString(path);
  }
  bool Load(const TinFileData& surface, SurfaceSlot slot, const std::string& name = "model.gxr") {
    return doc.LoadSurfaceModel(Model(surface, name), slot);
  }
  // The location carries an elevation of 999, far from the planes near 120, so a query that let it
  // into the result would miss the expected value.
  double Design(double x, double y) { return GetDesignElevationAt(CLocation(x, y, 999), doc); }

  fs::path folder = marvek::testing::MakeTempSubdir("surfaces");
  SiteSettings saved;
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  marvek::SurfaceDocumentServices services;
  // Declaration order matters: the services are registered here before doc is constructed. With
  // doc above this line it would be built under the services set before.
  marvek::DocumentServices* previous = marvek::SetDocumentServices(&services);
  CFSDocument doc;
  CFSOffsets& grade = marvek::geometry::WorkOrderGradeOffsets();
  FSThicknessOffsets& thickness = marvek::geometry::WorkOrderThicknessOffsets();

 public:
  // The destructor body runs before the members are destroyed, so the earlier services are back in
  // place before the services member goes.
  ~DesignSurfacesTest() override { marvek::SetDocumentServices(previous); }
};

TEST_F(DesignSurfacesTest, DesignElevationIsThePlaneRaisedByTheGradeOffset) {
  ASSERT_TRUE(Load(GridSurface(kGrid), SurfaceSlot::kDesign));
  EXPECT_FALSE(app.loadStatusOpen());
  struct Case {
    const char* name;
    int mode;
    double value;
    double rise;
  };
  // The tolerance must tell the two modes apart: kSquareRise is about 1.00081, so 0.25 square to
  // the surface rises 0.25020, only 0.0002 more than the vertical offset and just twice the 1e-4
  // allowed below.
  const Case cases[] = {
      {"no offset", 0, kNullValue, 0.0},
      {"vertical", 0, 0.25, 0.25},
      {"square to the surface", 1, 0.25, 0.25 * kSquareRise},
      {"below, vertical", 0, -0.4, -0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grade.SetType(c.mode);
    grade.SetValue(c.value);
    for (int i = 0; i <= 20; ++i) {
      // A diagonal walk inside the model: the last point, i = 20, lies 48.3 m and 42.2 m from the
      // corner, against lengths of 50 and 45. The steps differ from the node spacing, so the
      // points fall at varying places in the triangles.
      const double x = kX0 + 0.3 + i * 2.4, y = kY0 + 0.2 + i * 2.1;
      EXPECT_NEAR(Design(x, y), Plane(x, y) + c.rise, 1e-4) << i;
      // The record store asks the same.
      EXPECT_NEAR(doc.GetDesignElevationAt(x, y), Plane(x, y) + c.rise, 1e-4) << i;
    }
    // Without a road the document's vertical offset is the grade offset's value.
    EXPECT_EQ(doc.GetVerticalOffset(), c.value);
  }
  EXPECT_TRUE(IsNullValue(Design(kX0 - 1, kY0 + 5))) << "beside the model";
  EXPECT_TRUE(IsNullValue(GetSubgradeElevationAt(CLocation(kX0 + 5, kY0 + 5), doc, false)));
}

TEST_F(DesignSurfacesTest, SubgradeElevationAndHeightWithAndWithoutThickness) {
  GridSpec lower = kGrid;
  lower.z0 = 119.2;
  ASSERT_TRUE(Load(GridSurface(lower), SurfaceSlot::kSecondDesign));
  EXPECT_TRUE(doc.HasSecondSurfaceModel());
  const double x = kX0 + 12.3, y = kY0 + 20.7, sub = Plane(x, y, 119.2);
  struct Case {
    const char* name;
    int mode;
    double value;
    bool withOffset;
    double elevation;
    double heightOf1;  // the height of a point 1 m above the sub-grade surface
  };
  // The height follows the thickness type but not its value or the flag: 1 m above the surface is
  // 1.0 vertically and 1 / 1.00081 = 0.99919 square to it. The elevation takes the thickness in
  // only when the flag is set and the value is not null.
  const Case cases[] = {
      {"without the flag", 0, 0.15, false, sub, 1.0},
      {"vertical thickness", 0, 0.15, true, sub + 0.15, 1.0},
      {"square thickness", 1, 0.15, true, sub + 0.15 * kSquareRise, 1.0 / kSquareRise},
      {"square, flag off", 1, 0.15, false, sub, 1.0 / kSquareRise},
      {"null thickness", 0, kNullValue, true, sub, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    thickness.SetType(c.mode);
    thickness.SetValue(c.value);
    EXPECT_NEAR(GetSubgradeElevationAt(CLocation(x, y), doc, c.withOffset), c.elevation, 1e-4);
    EXPECT_NEAR(doc.GetSubgradeHeightAbove(CLocation(x, y, sub + 1.0)), c.heightOf1, 1e-4);
  }
  EXPECT_TRUE(IsNullValue(doc.GetSubgradeHeightAbove(CLocation(x, y))));  // no elevation
  EXPECT_TRUE(IsNullValue(GetSubgradeElevationAt(CLocation(kX0 + 99, y), doc, false)));
  EXPECT_TRUE(IsNullValue(Design(x, y))) << "the design slot holds nothing";
}

TEST_F(DesignSurfacesTest, AnAsymmetricModelAnswersAtTheSitesXAndYUnderBothAxisOrders) {
  for (const bool isXNorthing : {false, true}) {
    SCOPED_TRACE(isXNorthing ? "x is northing" : "y is northing");
    // Set before Load, because Model writes the coordinates in the order this flag asks for. Each
    // order has its own file name, so neither pass can read what the other wrote.
    gSite.Units.IsXNorthing = isXNorthing;
    ASSERT_TRUE(Load(GridSurface(kGrid), SurfaceSlot::kDesign, isXNorthing ? "x.gxr" : "y.gxr"));
    // Exchanged offsets show clearly here: at 1 and 40 the plane is 120 + 0.02 - 1.4 = 118.62,
    // while 40 and 1 would give 120 + 0.8 - 0.035 = 120.765.
    for (const auto& [dx, dy] : {std::pair{1.0, 40.0}, {45.0, 3.0}, {20.0, 20.0}}) {
      EXPECT_NEAR(Design(kX0 + dx, kY0 + dy), Plane(kX0 + dx, kY0 + dy), 1e-4) << dx << ", " << dy;
    }
    CTriVertex lowest, highest;
    ASSERT_TRUE(services.Surfaces().GetCorners(0, lowest, highest));
    EXPECT_NEAR(lowest.x, kX0, 1e-6);
    EXPECT_NEAR(lowest.y, kY0, 1e-6);
    EXPECT_NEAR(highest.x, kX0 + 50, 1e-6);
    EXPECT_NEAR(highest.y, kY0 + 45, 1e-6);
    CTriVertexArray outline;
    ASSERT_TRUE(doc.GetDesignSurfaceOutline(outline));
    ASSERT_GT(outline.GetSize(), 3);
    for (INT_PTR i = 0; i < outline.GetSize(); ++i) {
      EXPECT_TRUE(outline[i].x >= kX0 - 1e-6 && outline[i].x <= kX0 + 50 + 1e-6) << i;
      EXPECT_TRUE(outline[i].y >= kY0 - 1e-6 && outline[i].y <= kY0 + 45 + 1e-6) << i;
    }
  }
}

TEST_F(DesignSurfacesTest, DefaultContourIntervalByTheProjectsUnit) {
  struct Case {
    const char* name;
    double span;
    int unit;
    double interval;
  };
  // The cases expect a twentieth of the elevation span in the project's unit, rounded to a step of
  // 0.05 m or 0.1 ft, at least one step, and returned in metres. 30 m is 98.425 US survey feet; a
  // twentieth is 4.92, so 4.9 ft. A span near zero gives 0.0 and not the step.
  const Case cases[] = {
      {"span 0.00001", 0.00001, 0, 0.0},
      {"3.7 m in metres: 0.185 rounds to 0.2", 3.7, 0, 0.2},
      {"0.4 m in metres: rounds to 0, the step", 0.4, 0, 0.05},
      {"0.3 m in international feet: 0.1 ft", 0.3, 1, 0.1 * 0.3048},
      {"30 m in US survey feet: 4.9 ft", 30.0, 2, 4.9 * 0.30480060960121924},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinFileData surface = GridSurface({2, 2, 100, 200, 10, 10, 50, 0, 0});
    // One corner of a flat 2 by 2 grid is lifted, so the elevations run from 50 to 50 + span and
    // the case's span is the model's whole vertical extent.
    surface.vertices[3].z += c.span;
    CTinFile model;
    const fs::path path = folder / "span.gxr";
    ASSERT_TRUE(WriteTinFile(path, surface, TinCoordinateOrder::kYFirst));
    ASSERT_TRUE(model.Load(path, false));
    Units units(c.unit);
    EXPECT_NEAR(marvek::GetDefaultContourInterval(model, units), c.interval, 1e-9);
  }
}

TEST_F(DesignSurfacesTest, ContourDrawingHoldsTwoVertexPolylinesOnContours) {
  ASSERT_TRUE(Load(GridSurface(kGrid), SurfaceSlot::kDesign));
  EXPECT_EQ(GetEngineBusyCount(), 0);
  CDxfFile* drawing = doc.GetActiveContours();
  ASSERT_NE(drawing, nullptr);
  ASSERT_EQ(drawing->m_layers.size(), 1u);
  EXPECT_EQ(drawing->m_layers[0]->m_name, CString(u"CONTOURS"));
  EXPECT_EQ(drawing->m_layers[0]->m_colour, 0);
  // The same model traced on its own: its segments, then its hull edges.
  CContourSet set;
  // Starts at -1, which no check expects, so a call that left it alone would show. With nothing
  // selected the set is fed from the design slot and the kind is 1.
  int slotKind = -1;
  ASSERT_TRUE(doc.PrepareContourSet(slotKind, set));
  EXPECT_EQ(slotKind, 1);
  // The interval SetUp put into gSite; with another one the segments would not match the
  // drawing's. The plane spans 118.425 to 121, more than two intervals, so contours must appear.
  ASSERT_TRUE(set.Generate(1.0));
  const auto& entities = drawing->ModelSpace().m_entities;
  const std::size_t contours = set.GetContours().size();
  ASSERT_GT(contours, 0u);
  ASSERT_EQ(entities.size(), contours + set.GetHullEdges().size());
  for (std::size_t i = 0; i < entities.size(); ++i) {
    ASSERT_EQ(entities[i]->GetType(), kDxfPolyline);
    const auto& line = static_cast<const CDxfPLine&>(*entities[i]);
    ASSERT_EQ(line.GetVertexCount(), 2);
    EXPECT_EQ(line.GetLayer(), drawing->m_layers[0].get());
    EXPECT_EQ(line.GetVertex(0).z, 0.0);
    EXPECT_EQ(line.GetVertex(1).z, 0.0);
    // Hull edges: bit 0 of the flag word set, bits 1 to 9 clear; contours keep "by layer".
    EXPECT_EQ(line.GetColourField(), i < contours ? kDxfColourByLayer : 1) << i;
    EXPECT_FALSE(line.IsDashed());
  }
  const CONTOUR& first = set.GetContours()[0];
  EXPECT_DOUBLE_EQ(static_cast<const CDxfPLine&>(*entities[0]).GetVertex(0).x, first.x1);
  EXPECT_DOUBLE_EQ(static_cast<const CDxfPLine&>(*entities[0]).GetVertex(1).y, first.y2);
  EXPECT_TRUE(app.sounds().empty());
  EXPECT_TRUE(app.messages().empty());
}

TEST_F(DesignSurfacesTest, SelectedSubgradeContoursFollowTheirRebuild) {
  ASSERT_TRUE(Load(GridSurface(kGrid), SurfaceSlot::kDesign, "top.gxr"));
  ASSERT_TRUE(Load(GridSurface(kGrid), SurfaceSlot::kSecondDesign, "sub.gxr"));
  CDxfFile* design = services.GetContours(0);
  CDxfFile* subgrade = services.GetContours(1);
  ASSERT_NE(design, nullptr);
  ASSERT_NE(subgrade, nullptr);
  EXPECT_EQ(doc.GetActiveContours(), design);
  doc.SetSelectedObject(subgrade);
  EXPECT_EQ(doc.GetActiveContours(), subgrade);
  ASSERT_TRUE(doc.RebuildContours(false));
  EXPECT_NE(services.GetContours(1), nullptr);
  // The drawing is asked for again and not compared with the pointer taken earlier, because a
  // rebuild may put another one in its place. The selection must have moved along with it.
  EXPECT_EQ(doc.GetSelectedObject(), services.GetContours(1));
  CContourSet set;
  int slotKind = -1;
  ASSERT_TRUE(doc.PrepareContourSet(slotKind, set));
  EXPECT_EQ(slotKind, 0);  // the sub-grade slot while a drawing is selected
  ASSERT_TRUE(doc.RebuildContours(true));
  EXPECT_EQ(doc.GetSelectedObject(), services.GetContours(1));
  EXPECT_EQ(GetEngineBusyCount(), 0);
  doc.SetSelectedObject(nullptr);
}

// A model whose triangles name a vertex it does not have loads, but cannot be fed to the contour
// set; a flat model traces no contours. The busy count is 0 again on every path.
TEST_F(DesignSurfacesTest, ModelsWithoutContours) {
  TinFileData damaged = GridSurface({4, 4, 0, 0, 10, 10, 5, 0.1, 0.2});
  damaged.triangles[8].corner[0] = 60;  // an inner triangle
  ASSERT_TRUE(Load(damaged, SurfaceSlot::kDesign, "damaged.gxr"));
  EXPECT_EQ(services.GetContours(0), nullptr);
  EXPECT_EQ(app.sounds(), (std::vector<int>{6}));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, CString(u"The surface model cannot be triangulated."));
  EXPECT_EQ(app.messages()[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
  EXPECT_FALSE(doc.BuildContours(SurfaceSlot::kDesign));
  EXPECT_EQ(GetEngineBusyCount(), 0);
  CContourSet set;
  int slotKind = -1;
  EXPECT_FALSE(doc.PrepareContourSet(slotKind, set));
  // Load, BuildContours and PrepareContourSet each met the bad triangle and each played one sound:
  // 1 + 1 + 1 = 3.
  EXPECT_EQ(app.sounds().size(), 3u);

  app.Clear();
  ASSERT_TRUE(Load(GridSurface({3, 3, 0, 0, 10, 10, 5, 0, 0}), SurfaceSlot::kDesign, "flat.gxr"));
  // True although no drawing results: a model without contours is a valid outcome, and the null
  // from GetContours is what tells it from one that has them.
  EXPECT_TRUE(doc.BuildContours(SurfaceSlot::kDesign));
  EXPECT_EQ(services.GetContours(0), nullptr);
  EXPECT_TRUE(app.messages().empty());
  EXPECT_EQ(GetEngineBusyCount(), 0);
}

TEST_F(DesignSurfacesTest, EmptySlotsAnswerNothing) {
  EXPECT_FALSE(doc.LoadSurfaceModel(marvek::PathToCString(folder / "missing.gxr"), SurfaceSlot::kDesign));
  EXPECT_FALSE(app.loadStatusOpen());
  EXPECT_TRUE(IsNullValue(Design(1, 1)));
  EXPECT_FALSE(doc.BuildContours(SurfaceSlot::kDesign));
  EXPECT_EQ(doc.GetActiveContours(), nullptr);
  CTriVertexArray outline;
  EXPECT_FALSE(services.GetSurfaceOutline(0, outline));
  // The slots are numbered 0 and 1; 2 and -1 lie just outside on either side and must be refused.
  EXPECT_FALSE(services.LoadSurfaceModel(CString(u"x.gxr"), 2));
  EXPECT_FALSE(services.BuildContours(-1));
  CContourSet set;
  int slotKind = -1;
  EXPECT_FALSE(doc.PrepareContourSet(slotKind, set));
  EXPECT_TRUE(app.sounds().empty());
}

TEST_F(DesignSurfacesTest, TheSameDesignTwiceSharesItsModelByCopy) {
  ASSERT_TRUE(Load(GridSurface(kGrid), SurfaceSlot::kDesign));
  services.CopyDesignSurfaceToSecond();
  EXPECT_TRUE(services.Surfaces().HasModel(1));
  thickness.SetValue(0.0);
  const double x = kX0 + 7, y = kY0 + 9;
  EXPECT_NEAR(services.SubgradeElevationAt(x, y, true), Plane(x, y), 1e-4);
  // Closing the first slot takes its model and drawing with it. The second must go on answering,
  // so the copy cannot depend on slot 0 staying open.
  services.CloseSurface(0);
  EXPECT_FALSE(services.Surfaces().HasModel(0));
  EXPECT_EQ(services.GetContours(0), nullptr);
  EXPECT_NEAR(services.SubgradeElevationAt(x, y, false), Plane(x, y), 1e-4) << "the copy stays";
  services.CloseSurface(1);
  EXPECT_TRUE(IsNullValue(services.SubgradeElevationAt(x, y, false)));
}

}  // namespace
