// The road's cross-sections over the design-model engine: loading at a station, elevations and
// points across the road, the conversion between section and world, roadways, placed ties and tie
// alternatives, the ties' names, the sub-grade surface after a rebuild and design elevations
// along a road of two templates.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadUnits.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/road/VexlibRoad.h"
#include "app/road/VexlibXSection.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/TemplateBuilder.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace fs = std::filesystem;
namespace de = marvek::designengine::testing;

namespace {

// What a project's road is made of: a straight road north from (0, 0), 1000 m long, its profile
// level at 100 m, one roadway on the road's alignment and shapes in the program's group.
struct RoadProject {
  // Handles stay -1 until the engine fills them in; later shape and template calls pass road and
  // group on, so a failed save shows up there as well.
  int alignment = -1, road = -1, group = -1;

  // The order matters: the road takes the alignment's handle, and AddRoadway saves into the road
  // just made. The roadway added here is the first one, so it is the roadway 0 that the templates
  // below name.
  RoadProject() {
    alignment = de::SaveAlignment("MAIN", 0, 0, 0, 0, {{0, 0, 1, 1000}});
    EXPECT_EQ(GM_SaveRoad("Main", "", alignment, &road, nullptr), 0);
    AddRoadway(alignment, 100, "Main");
    EXPECT_EQ(GM_NewShapeGroup(5, "MarvekSimpleRoad", &group, nullptr), 0);
  }
  // Saves a level profile and a roadway that runs on it, and returns the roadway's index for use
  // with Template. The profile's record is named after the roadway with a V added, so "Ramp" gives
  // "RampV".
  int AddRoadway(int roadwayAlignment, double elevation, const char* name) {
    const std::string profileName = std::string(name) + "V";
    int vertical = -1, roadway = -1;
    int profile = 0;
    // Two pairs of station and elevation. The same elevation at 0 and 1000 makes the profile
    // level, so a test's expected heights come from the template alone.
    const double pairs[] = {0, elevation, 1000, elevation};
    EXPECT_EQ(GM_NewPlineRec(0, 1, 2, pairs, &profile), 0);
    EXPECT_EQ(GM_PutRecName(profile, 81, profileName.c_str()), 0);
    EXPECT_EQ(GM_SaveVal(profile, &vertical), 0);
    // The -1 asks for a new roadway; passing an existing index replaces that roadway, as the test
    // of a section that misses the centre does with 0.
    EXPECT_EQ(GM_SaveRoadway(road, -1, roadwayAlignment, vertical, name, &roadway), 0);
    return roadway;
  }
  // Type 0 is a road surface, 1 a cut and 2 a fill. Points are offsets and heights from the
  // shape's own start: the centre line for a surface, the hinge for a tie. A failure is reported
  // but does not stop the build, so a negative handle can go on to Template.
  int Shape(int type, const std::vector<de::ShapePoint>& points, const char* name) const {
    const int shape = de::MakeShape(group, type, points, name);
    EXPECT_GE(shape, 0) << name;
    return shape;
  }
  // The cut goes to the right side and the fill to the left. Leaving either at -1 gives that side
  // no tie shape.
  void Template(int roadway, double station, int left, int right, int cut = -1, int fill = -1) const {
    EXPECT_GE(de::MakeTemplate(road, roadway, group, station, left, right, cut, fill), 0) << station;
  }
  // Lanes 3.5 m at -2 %, shoulders 1.0 m at -4 %, a cut rising 1 in 2 on the right (2 out) and a
  // fill falling 1 in 3 on the left (3 out), in force from `station`.
  void HandTemplate(double station = 0) const {
    // Heights add up from the centre: 3.5 m at -2 % gives -0.07, and a further 1.0 m at -4 % gives
    // -0.11. At a centre height of 100 the hinges are therefore at ±4.5 and 99.89, the cut ends at
    // 6.5 and 100.89, and the fill ends at -7.5 and 98.89.
    const int surface = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}, {4.5, -0.11, "SH"}}, "Road");
    const int cut = Shape(1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut");
    const int fill = Shape(2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill");
    Template(0, station, surface, surface, cut, fill);
  }
  // Lanes at -2 % from 100; at 160 the left at -4 % and the right at +4 % on 4.0 m.
  void RunOffTemplates() const {
    // The edge heights come from width times slope: 3.5 at -4 % is -0.14, and 4.0 at +4 % is 0.16.
    // Between the two stations both the width and the height of the right edge change.
    const int normal = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Normal");
    const int low = Shape(0, {{0, 0, "CL"}, {3.5, -0.14, "EOP"}}, "Low");
    const int high = Shape(0, {{0, 0, "CL"}, {4.0, 0.16, "EOP"}}, "High");
    Template(0, 100, normal, normal);
    Template(0, 160, low, high);
  }
};

class VexlibXSectionTest : public marvek::testing::DialogTest {
 protected:
  // The unit code, the warning flag and the roadway settings are global. Their values are kept
  // here because tests change them and opening a project can change the unit code.
  VexlibXSectionTest()
      : m_units(GetRoadUnitCode()), m_warn(gSite.Warnings.WrongPROUnits), m_roadway(gWorkOrder.Roadway),
        m_dir(marvek::testing::MakeTempSubdir("vexlib_xs")) {}
  // The cached sections are let go before the road closes, and the globals are put back last so
  // that the next test starts from the values this one found.
  ~VexlibXSectionTest() override {
    road.ClearCrossSectionCache();
    road.Close();
    SetRoadUnitCode(m_units);
    gSite.Warnings.WrongPROUnits = m_warn;
    gWorkOrder.Roadway = m_roadway;
  }

  // Writes the project that `build` makes into a design folder of its own and opens it.
  // `programs`: written as the program writes its own road projects.
  template <class Build>
  void Open(Build&& build, const char* design = "Main", bool programs = false, bool feet = false) {
    // Each design name has its own folder, so one test can open two projects in turn without the
    // second overwriting the first.
    const fs::path path = m_dir / design / "road.pro";
    int context = 0;
    // The engine calls in RoadProject take no context argument, so the context has to exist before
    // the project is built. An ASSERT here returns from Open only and the test body runs on, which
    // is why the tests check the section they get before using it.
    ASSERT_EQ(GM_ContextCreate(&context), 0);
    // The units are set before any geometry is saved, so the builder's numbers count as feet: a
    // lane of 3.5 is then 1.0668 m.
    if (feet) {
      const int second = 0, third = 0;
      GM_SetProjectUnits(0, &second, &third);
      GM_SetConversionFactors(0, kInternationalFoot, 1, 1);
    }
    {
      RoadProject project;
      build(project);
    }
    fs::create_directories(path.parent_path());
    int out = 0;
    if (programs)
      EXPECT_TRUE(WriteRoadProjectAs(CString::FromUtf8(path.parent_path().string() + "/"), CString(u"road")));
    else
      EXPECT_EQ(GM_WriteProject(0, path.string().c_str(), &out), 0);
    // The building context goes before the road opens, so what the tests see has been through the
    // written file and is not left over from the build.
    GM_ContextDestroy(context);
    ASSERT_TRUE(road.Open(CString::FromUtf8((m_dir / design).string() + "/")));
  }
  // The cast gives an empty pointer when the road has no section at this length or hands out one
  // of another class, so a single check of the result covers both.
  ZtRefPtr<CVexlibXSection> At(double length) {
    ZtRefPtr<CRoadXSection> section = road.GetSectionAtLength(length);
    return ZtRefPtr<CVexlibXSection>(dynamic_cast<CVexlibXSection*>(section.Get()));
  }
  // Copies the coordinates instead of keeping the nodes, so the values taken before a rebuild stay
  // as they were whatever the rebuild does to the nodes.
  static std::vector<CLocation> Positions(const ZtRefPtrArray<CRoadXSectionNode>& nodes) {
    std::vector<CLocation> out;
    for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) out.push_back(nodes[i]->sectionPos);
    return out;
  }

  CVexlibRoad road;
  // Stays for the fixture's whole life. Being declared after the road, it is made after it and
  // destroyed before it.
  VexlibSectionFactoryInstaller sections;

 private:
  int m_units;
  bool m_warn;
  decltype(WorkOrderSettings::Roadway) m_roadway;
  fs::path m_dir;
};

TEST_F(VexlibXSectionTest, ElevationsAndPointsAcrossTheHandTemplate) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  const ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  // Five road nodes and one open end on each side. The hinges, where a tie meets the road, count
  // once although both segments hold them.
  EXPECT_EQ(section->GetNodeCount(), 7);
  EXPECT_NEAR(section->GetDirection(), 0, 1e-12) << "positive offsets to the east of the northward road";
  // Values between nodes are interpolated: -4.0 lies half-way between 99.93 at -3.5 and 99.89 at
  // -4.5, which gives 99.91. The offset 0.00005 must snap to the centre: on the slope it would be
  // at 99.999999, well outside the tolerance of 1e-9, and its x is expected to be 0 too.
  const struct {
    double offset, elevation;
  } cases[] = {{-4.5, 99.89}, {-4.0, 99.91}, {-2.0, 99.96}, {0, 100}, {0.00005, 100}, {3.5, 99.93}, {4.5, 99.89}};
  for (const auto& c : cases) {
    EXPECT_NEAR(section->GetElevationAtOffset(c.offset), c.elevation, 1e-9) << c.offset;
    CLocation point;
    ASSERT_TRUE(section->PointAtOffset(c.offset, point));
    EXPECT_NEAR(point.x, std::fabs(c.offset) < 0.0001 ? 0 : c.offset, 1e-9) << c.offset;
    EXPECT_NEAR(point.y, 250, 1e-9) << c.offset;
    EXPECT_NEAR(point.z, c.elevation, 1e-9) << c.offset;
  }
  // Past the road the ties' open ends bracket nothing.
  EXPECT_FALSE(IsValidValue(section->GetElevationAtOffset(6.0)));
  EXPECT_FALSE(IsValidValue(section->GetElevationAtOffset(-12)));
  // The inside test reaches to the ties' outer ends, both included, and so is wider than the
  // elevation look-up: 6.0 is inside although it has no elevation.
  EXPECT_TRUE(section->IsOffsetInside(-7.5));
  EXPECT_TRUE(section->IsOffsetInside(6.5));
  EXPECT_FALSE(section->IsOffsetInside(6.51));

  // The centre is in section coordinates, x the offset and y the elevation, while the world point
  // has its elevation in z.
  CLocation world, centre;
  ASSERT_TRUE(section->GetCentreNode(world, centre));
  EXPECT_EQ(centre.x, 0);
  EXPECT_NEAR(centre.y, 100, 1e-9);
  EXPECT_NEAR(world.x, 0, 1e-9);
  EXPECT_NEAR(world.y, 250, 1e-9);
  const CLocation origin = section->GetOrigin();
  EXPECT_NEAR(origin.z, 100, 1e-9);
  double length = 0;
  ASSERT_TRUE(section->GetLength(length));
  EXPECT_NEAR(length, 250, 1e-9);
  EXPECT_NEAR(section->GetStation(), 250, 1e-9);
}

TEST_F(VexlibXSectionTest, OneRoadwayOfARoadSegmentBetweenItsTwoTies) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  const ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section->CollectRoadways(roadways);
  ASSERT_EQ(roadways.GetSize(), 1);
  const CRoadwayXSection& roadway = *roadways[0];
  EXPECT_EQ(roadway.name, CString(u"Main"));
  ASSERT_EQ(roadway.segments.GetSize(), 3);
  // Segments run from left to right, and so do the nodes in each. A left tie therefore begins with
  // its open end and a right tie finishes with it.
  const CRoadXSectionSegment& fill = *roadway.segments[0];
  const CRoadXSectionSegment& surface = *roadway.segments[1];
  const CRoadXSectionSegment& cut = *roadway.segments[2];
  // The left tie closed by the first road node; its outermost node its open end.
  EXPECT_TRUE(fill.isTie);
  EXPECT_EQ(fill.kind, kFillTie);
  EXPECT_EQ(fill.name, CString(u"Fill"));
  ASSERT_EQ(fill.GetNodeCount(), 2);
  EXPECT_TRUE(fill.nodes[0]->openEnd);
  EXPECT_FALSE(fill.nodes[1]->openEnd);
  EXPECT_NEAR(fill.nodes[1]->sectionPos.x, -4.5, 1e-9);
  EXPECT_FALSE(surface.isTie);
  ASSERT_EQ(surface.GetNodeCount(), 5);
  // Both segments carry the joint's node under one id. Counting nodes and stepping along the chain
  // rely on this to pass from one segment to the next without meeting the hinge twice.
  EXPECT_EQ(surface.nodes[0]->nodeId, fill.nodes[1]->nodeId);
  EXPECT_EQ(surface.nodes[1]->name, CString(u"EOP"));
  // The right tie starts at the last road node and ends open.
  EXPECT_EQ(cut.kind, kCutTie);
  ASSERT_EQ(cut.GetNodeCount(), 2);
  EXPECT_EQ(cut.nodes[0]->nodeId, surface.nodes[4]->nodeId);
  EXPECT_TRUE(cut.nodes[1]->openEnd);
  EXPECT_NEAR(cut.nodes[1]->worldPos.x, 6.5, 1e-9);
  EXPECT_NEAR(cut.nodes[1]->worldPos.y, 250, 1e-9);

  // The lists: every node, then the nodes without ties; open ends left out when asked.
  ZtRefPtrArray<CRoadXSectionNode> all, inner, second;
  section->GetNodes(all, false);
  section->GetNodes(inner, true);
  section->GetSecondNodes(second, false);
  EXPECT_EQ(all.GetSize(), 7);
  EXPECT_EQ(inner.GetSize(), 5);
  EXPECT_EQ(second.GetSize(), 5);
  // The spacing is the width over the number of gaps: -7.5 to 6.5 is 14 over 6 gaps with the ties,
  // and -4.5 to 4.5 is 9 over 4 gaps without them.
  EXPECT_NEAR(section->GetAverageNodeSpacing(false), 14.0 / 6, 1e-9);
  EXPECT_NEAR(section->GetAverageNodeSpacing(true), 9.0 / 4, 1e-9);

  Extents2D box;
  box.SetEmpty();
  ASSERT_TRUE(section->GetExtents(box, false, false));
  EXPECT_NEAR(box.left, -7.5, 1e-9);
  EXPECT_NEAR(box.right, 6.5, 1e-9);
  // The top is the cut's end, 99.89 + 1, and the bottom the fill's end, 99.89 - 1. Top is the
  // greater elevation here, unlike in screen coordinates.
  EXPECT_NEAR(box.top, 100.89, 1e-9);
  EXPECT_NEAR(box.bottom, 98.89, 1e-9);

  // Node searches by id and by position, stepping along the chain across the joints.
  const ZtRefPtr<CRoadXSectionNode> hinge = section->FindNodeAt(4.5, 99.89, 0);
  ASSERT_TRUE(hinge);
  const ZtRefPtr<CRoadXSectionNode> beyond = section->FindChainNodeById(hinge->nodeId, 1);
  ASSERT_TRUE(beyond);
  EXPECT_NEAR(beyond->sectionPos.x, 6.5, 1e-9);
  const ZtRefPtr<CRoadXSectionNode> before = section->FindNodeById(hinge->nodeId, -1);
  ASSERT_TRUE(before);
  EXPECT_NEAR(before->sectionPos.x, 3.5, 1e-9);
  // Position alone is not enough when a name is given: the node at this place is called SH.
  EXPECT_FALSE(section->FindNodeAtWithName(4.5, 99.89, CString(u"EOP"), 0));
}

TEST_F(VexlibXSectionTest, TiesOfBothSidesAreNamedAndTakeMissingSlopesFromTheTemplate) {
  Open([](RoadProject& p) {
    const int surface = p.Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Road");
    const int cut = p.Shape(1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut");
    const int fill = p.Shape(2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill");
    p.Template(0, 0, surface, surface, cut, -1);
    // The fill of the right side is an alternative only: the section shows the cut.
    de::LinkShape(p.road, 0, 0, 1, 2, p.group, fill);
  });
  const ZtRefPtr<CVexlibXSection> section = At(300);
  ASSERT_TRUE(section);
  // A reference to the section's own list, not a copy.
  ZtRefPtrArray<CRoadTie>& ties = section->GetTies();
  ASSERT_EQ(ties.GetSize(), 1) << "the right side's tie only; the left has no tie shape";
  const CRoadTie& right = *ties[0];
  EXPECT_EQ(right.name, CString(u"Roadway 0 Right 0"));
  EXPECT_EQ(right.side, 1);
  EXPECT_FALSE(right.isCombined);
  // The first link is the cut that the section shows and the second is the other slope the tie
  // could take.
  ASSERT_TRUE(right.GetFirstLink());
  ASSERT_TRUE(right.GetSecondLink()) << "the fill taken from the template, placed at the hinge";
  const CRoadXSectionTieSegment& fill = *right.GetSecondLink();
  ASSERT_EQ(fill.GetNodeCount(), 2);
  // The alternative starts at the right hinge, 3.5 and 99.93. Its shape goes 3 out and 1 down,
  // which puts the open end at 6.5 and 98.93.
  EXPECT_NEAR(fill.nodes[0]->sectionPos.x, 3.5, 1e-9);
  EXPECT_NEAR(fill.nodes[0]->sectionPos.y, 99.93, 1e-9);
  EXPECT_NEAR(fill.nodes[1]->sectionPos.x, 6.5, 1e-9);
  EXPECT_NEAR(fill.nodes[1]->sectionPos.y, 98.93, 1e-9);
  EXPECT_TRUE(fill.nodes[1]->openEnd);
  ZtRefPtrArray<CRoadXSectionSegment> segments;
  section->GetTieSegments(segments, right);
  ASSERT_EQ(segments.GetSize(), 2) << "the template's cut and fill of the right side";
  EXPECT_EQ(segments[0]->kind, kCutTie);
  EXPECT_EQ(segments[1]->kind, kFillTie);

  // Look-ups on the tie's nodes.
  const ZtRefPtr<CRoadXSectionNode> open = FindTieNodeAt(right, CLocation(5.5, 100.93));
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->openEnd);
  EXPECT_TRUE(FindTieNode(right, *fill.nodes[1]));
  // The probe is 0.01 short of the fill's end at 6.5, so a tolerance of 0.02 finds the node and
  // one of 0.005 does not.
  CRoadXSectionNode probe(CString(u"FILL"), CLocation(6.49, 98.93), CLocation());
  EXPECT_TRUE(FindTieNodeWithin(right, probe, 0.02));
  EXPECT_FALSE(FindTieNodeWithin(right, probe, 0.005));
  EXPECT_FALSE(FindTieNodeAt(right, CLocation(9, 9)));

  // Kept to the end, since the references taken above point into the ties that are rebuilt here.
  EXPECT_TRUE(section->RebuildTies());
  EXPECT_EQ(section->GetTies().GetSize(), 1);
}

TEST_F(VexlibXSectionTest, TieNamesCountPerSideFromZero) {
  // Makes a tie with a single placed segment and no section behind it, as naming needs only the
  // side, the roadway, the combined flag and the segment's name.
  auto tie = [](int side, int roadway, bool combined, const char* segmentName) {
    ZtRefPtr<CRoadXSectionTieSegment> segment(new CRoadXSectionTieSegment(kPlacedTie, CString::FromUtf8(segmentName), 2));
    return ZtRefPtr<CRoadTie>(new CRoadTie(nullptr, segment, side, roadway, combined));
  };
  ZtRefPtrArray<CRoadTie> ties;
  // The order matters because the names are counted along the list. A combined tie shows its
  // segment's name but still uses up a number, so the third left tie is "Left 2". The right count
  // runs on from roadway 0 to roadway 1, and ties with roadway -1 have a count of their own.
  for (auto t : {tie(0, 0, false, ""), tie(0, 0, true, "Ditch"), tie(0, 0, false, ""), tie(1, 0, false, ""),
                 tie(1, 1, false, ""), tie(0, -1, false, ""), tie(0, -1, false, "")})
    ties.Add(t);
  NameRoadTies(ties);
  const char16_t* names[] = {u"Roadway 0 Left 0",  u"Roadway 0 Left Ditch", u"Roadway 0 Left 2", u"Roadway 0 Right 0",
                             u"Roadway 1 Right 1", u"Tie 0",                u"Tie 1"};
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) EXPECT_EQ(ties[i]->name, CString(names[i])) << i;
}

TEST_F(VexlibXSectionTest, RunOffAndWideningThroughTheProgram) {
  Open([](RoadProject& p) { p.RunOffTemplates(); });
  const ZtRefPtr<CVexlibXSection> section = At(130);
  ASSERT_TRUE(section);
  // Station 130 is half-way from 100 to 160. The left edge drops by the mean of 0.07 and 0.14,
  // which is 0.105. The right edge is at the mean width of 3.75 and at the mean of -0.07 and 0.16,
  // which is 0.045 above the centre.
  EXPECT_NEAR(section->GetElevationAtOffset(-3.5), 99.895, 1e-9);
  EXPECT_NEAR(section->GetElevationAtOffset(3.75), 100.045, 1e-9);
  EXPECT_NEAR(section->GetElevationAtOffset(0), 100, 1e-9);
}

TEST_F(VexlibXSectionTest, DesignElevationsAlongTwoTemplatesMatchTheHandInterpolation) {
  Open([](RoadProject& p) { p.RunOffTemplates(); });
  // The fixed seed repeats the same points on each run of a build, so a failure can be reproduced.
  // Offsets stop at 3.4 to stay within the narrowest lane, 3.5 wide.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> station(100, 160), offset(-3.4, 3.4);
  for (int i = 0; i < 200; ++i) {
    const double s = station(random), o = offset(random);
    // t is the share of the way between the templates. On the left the width stays at 3.5 and the
    // drop grows from 0.07 to 0.14; on the right the width grows from 3.5 to 4.0 while the edge
    // goes from -0.07 to +0.16. The offset then takes its share of the edge's height.
    const double t = (s - 100) / 60;
    const double expected = o < 0 ? 100 + o / 3.5 * (0.07 + 0.07 * t) : 100 + o / (3.5 + 0.5 * t) * (-0.07 + 0.23 * t);
    // The road runs north from the origin, so the offset serves directly as x and the station as
    // y.
    EXPECT_NEAR(road.GetDesignElevation(CLocation(o, s, 0)), expected, 1e-6) << i << " " << s << " " << o;
  }
}

TEST_F(VexlibXSectionTest, SectionAndWorldWithTheLineTurnedForNegativeOffsets) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  const ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  CLocation out;
  section->WorldToSection(out, CLocation(0, 250, 100), false);
  EXPECT_NEAR(out.x, 0, 1e-12);
  const struct {
    double offset;
  } cases[] = {{-3.0}, {2.5}};
  for (const auto& c : cases) {
    CLocation world;
    // Across this road the offset becomes x and the station y. The elevation passes through
    // unchanged, hence the exact comparison.
    section->SectionToWorld(world, CLocation(c.offset, 99.0));
    EXPECT_NEAR(world.x, c.offset, 1e-9) << c.offset;
    EXPECT_NEAR(world.y, 250, 1e-9) << c.offset;
    EXPECT_EQ(world.z, 99.0);
    // Turning the line for negative offsets must not change the result: -3.0 comes back as -3.0
    // either way, with its sign kept.
    for (bool turned : {false, true}) {
      section->WorldToSection(out, world, turned);
      EXPECT_NEAR(out.x, c.offset, 1e-9) << c.offset << turned;
      EXPECT_EQ(out.y, 99.0);
    }
  }
}

TEST_F(VexlibXSectionTest, ASectionNeverCrossingTheCentreHasNoCentreElevation) {
  Open([](RoadProject& p) {
    const int ramp = de::SaveAlignment("RAMP", 20, 0, 0, 0, {{0, 0, 1, 1000}});
    int roadway = -1;
    char name[17] = {};
    int h = 0, v = 0, a = 0, b = 0, c = 0;
    // Read only to get v: roadway 0 is then saved again on the ramp's alignment with the profile
    // it already had.
    ASSERT_EQ(GM_GetRoadway(p.road, 0, &h, &v, &a, &b, &c, name), 0);
    ASSERT_EQ(GM_SaveRoadway(p.road, 0, ramp, v, "Ramp", &roadway), 0);
    const int surface = p.Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Road");
    p.Template(0, 0, surface, surface);
  });
  const ZtRefPtr<CVexlibXSection> section = At(400);
  ASSERT_TRUE(section);
  CLocation world, centre;
  // The call still succeeds with x at 0, but the elevation is null: the roadway covers offsets
  // 16.5 to 23.5, so nothing spans the centre. Callers must check y before using it.
  ASSERT_TRUE(section->GetCentreNode(world, centre));
  EXPECT_EQ(centre.x, 0);
  EXPECT_FALSE(IsValidValue(centre.y));
  // Offsets count from the road's alignment and not the roadway's, so the ramp's centre line is at
  // 20.
  EXPECT_NEAR(section->GetElevationAtOffset(20), 100, 1e-9);
}

TEST_F(VexlibXSectionTest, ARebuildAfterASubgradeChangeRenewsBothListsAndAverages) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  const ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  ZtRefPtrArray<CRoadXSectionNode> first, second;
  section->GetNodes(first, false);
  section->GetSecondNodes(second, false);
  const std::vector<CLocation> firstBefore = Positions(first), secondBefore = Positions(second);
  EXPECT_NEAR(section->GetAverageNodeSpacing(true), 2.25, 1e-9);
  // Changed after the section was loaded, so the new values show only once the section is rebuilt.
  gWorkOrder.Roadway.Subgrade = 0.25;
  gWorkOrder.Roadway.OffsetType = 0;
  gWorkOrder.Roadway.OffsetDirection = 1;
  ASSERT_TRUE(section->Rebuild(false));
  ZtRefPtrArray<CRoadXSectionNode> firstAfter, secondAfter;
  section->GetNodes(firstAfter, false);
  section->GetSecondNodes(secondAfter, false);
  ASSERT_EQ(secondAfter.GetSize(), static_cast<std::intptr_t>(secondBefore.size()));
  for (std::intptr_t i = 0; i < secondAfter.GetSize(); ++i) {
    // The second list keeps its number of nodes and each goes down by the full 0.25. Named nodes
    // get the offset added to their name with three decimals.
    EXPECT_NEAR(secondAfter[i]->sectionPos.y, secondBefore[static_cast<std::size_t>(i)].y - 0.25, 1e-9) << i;
    EXPECT_TRUE(secondAfter[i]->name.IsEmpty() || secondAfter[i]->name.Find(u"-0.250") >= 0) << i;
  }
  // The first list is the sub-grade chain now: the road's nodes lowered, without the ties.
  ASSERT_EQ(firstAfter.GetSize(), 5);
  EXPECT_NEAR(firstAfter[0]->sectionPos.y, 99.89 - 0.25, 1e-9);
  // Seven nodes before, with the ties' open ends, against five after.
  EXPECT_NE(firstAfter.GetSize(), static_cast<std::intptr_t>(firstBefore.size()));
  // The spacing with ties was 14 / 6 before the rebuild; it now equals the spacing without them,
  // since the first list no longer holds any ties.
  EXPECT_NEAR(section->GetAverageNodeSpacing(false), 2.25, 1e-9);
  EXPECT_NEAR(section->GetElevationAtOffset(0), 99.75, 1e-9);
}

TEST_F(VexlibXSectionTest, AFeetProjectsStationsAreMetresInAMetreSite) {
  // Set before the open, which reads a feet project into a metre site; the fixture puts the flag
  // back.
  gSite.Warnings.WrongPROUnits = false;
  Open([](RoadProject& p) { p.HandTemplate(); }, "Feet", false, true);
  ASSERT_EQ(GetRoadUnitCode(), kRoadUnitFeet);
  // The length asked for is in metres. The road's 1000 feet are 304.8 m, so 100 is well within it.
  const ZtRefPtr<CVexlibXSection> section = At(100);
  ASSERT_TRUE(section);
  double length = 0;
  ASSERT_TRUE(section->GetLength(length));
  EXPECT_NEAR(length, 100, 1e-9);
  EXPECT_NEAR(section->GetStation(), length, 1e-9) << "the road's units, not the document's";
  // The template's 3.5 lane in feet is 1.0668 m.
  EXPECT_NEAR(section->GetElevationAtOffset(3.5 * kInternationalFoot), (100 - 0.07) * kInternationalFoot, 1e-9);
}

TEST_F(VexlibXSectionTest, ASectionKeptAfterItsRoadClosedKeepsWhatItHolds) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  road.ClearCrossSectionCache();
  road.Close();
  // A failed rebuild must leave the loaded segments and nodes alone: the elevation and the three
  // segments below are still there without the road.
  EXPECT_FALSE(section->Rebuild(false)) << "no road to ask";
  EXPECT_NEAR(section->GetElevationAtOffset(0), 100, 1e-9);
  EXPECT_EQ(section->GetSegmentCount(), 3);
}

TEST_F(VexlibXSectionTest, TheMapDrawsTheRoadwaySegmentsAndTheSubgrade) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  // Set before the section is loaded, so no rebuild is needed for the sub-grade surface.
  gWorkOrder.Roadway.Subgrade = 0.1;
  gWorkOrder.Roadway.OffsetType = 0;
  gWorkOrder.Roadway.OffsetDirection = 1;
  const ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  ZtRefPtr<CMapCrossSection> map(section.Get());
  EXPECT_EQ(section->GetRefCount(), 3) << "the road's cache, the section and the map share one count";
  ASSERT_EQ(map->GetSegmentCount(), 3);
  std::vector<CSectionNode> design, subgrade;
  // The first argument is the segment, 1 being the road between its two ties. The second picks the
  // surface: 1 for the design and 0 for the sub-grade.
  map->GetNodes(1, 1, design);
  map->GetNodes(1, 0, subgrade);
  ASSERT_EQ(design.size(), 5u);
  ASSERT_EQ(subgrade.size(), 5u);
  EXPECT_NEAR(subgrade[2].section.y, design[2].section.y - 0.1, 1e-9);
  // The vector still holds the five nodes of the call before; a size of 2 shows that the call
  // replaces its contents and does not add to them.
  map->GetNodes(0, 0, subgrade);
  EXPECT_EQ(subgrade.size(), 2u) << "a tie has no sub-grade surface";
  const Extents2D box = map->GetExtents();
  // With the ties the box would reach to 6.5.
  EXPECT_NEAR(box.right, 4.5, 1e-9) << "the sub-grade surface's box";
  std::vector<std::unique_ptr<CDxf2dEntity>> entities;
  EXPECT_TRUE(section->GetDisplayEntities(entities, true));
  EXPECT_EQ(entities.size(), 1u);
}

// Two roadways of lanes 3.5 m at -2 %, the second on an alignment 20 m east of the road's and
// 1 m higher.
void TwoRoadways(RoadProject& p) {
  const int surface = p.Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Road");
  p.Template(0, 0, surface, surface);
  const int ramp = de::SaveAlignment("RAMP", 20, 0, 0, 0, {{0, 0, 1, 1000}});
  // The template needs the index AddRoadway returns. This roadway covers offsets 16.5 to 23.5,
  // which leaves a gap from 3.5 to 16.5 between the two.
  p.Template(p.AddRoadway(ramp, 101, "Ramp"), 0, surface, surface);
}

// Kinds and roadways of the chains, left to right: "r0 t1 ..." for a road segment of roadway 0
// and a cut tie.
std::string Chains(const CRoadXSection& section) {
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section.CollectRoadways(roadways);
  std::string out;
  for (std::intptr_t r = 0; r < roadways.GetSize(); ++r)
    for (std::intptr_t i = 0; i < roadways[r]->segments.GetSize(); ++i) {
      const CRoadXSectionSegment& s = *roadways[r]->segments[i];
      // A road segment prints a fixed 0 where a tie prints its kind. The roadway's index follows
      // the @ and the number of nodes the colon, so "t2@1:2" is a fill tie of roadway 1 with two
      // nodes.
      out += (out.empty() ? "" : " ") + std::string(s.isTie ? "t" : "r") + std::to_string(s.isTie ? s.kind : 0) + "@" +
             std::to_string(roadways[r]->roadwayIndex) + ":" + std::to_string(s.GetNodeCount());
    }
  return out;
}

TEST_F(VexlibXSectionTest, NodesAreClassifiedByTheirShapesOrForStakeoutByTheirNeighbours) {
  Open(TwoRoadways);
  ASSERT_EQ(road.GetRoadwayCount(), 2);
  const ZtRefPtr<CVexlibXSection> design = At(400);
  ASSERT_TRUE(design);
  // True although neither chain below contains a tie segment, so the flag cannot stand in for a
  // search of the segments.
  EXPECT_TRUE(design->HasRoadTies()) << "the engine reports the gap between the roadways";
  EXPECT_EQ(Chains(*design), "r0@0:3 r0@1:3");
  // Without this the road could hand back the section cached for the design, and the stakeout flag
  // would have no effect.
  road.ClearCrossSectionCache();
  road.SetStakeout(true);
  const ZtRefPtr<CVexlibXSection> stakeout = At(400);
  // The flag can go back at once: the nodes were classified while the section loaded, and the
  // section keeps the result.
  road.SetStakeout(false);
  ASSERT_TRUE(stakeout);
  // The outer nodes and the roadways' facing edges become ties, each falling outward from its
  // road (fill); each roadway keeps its centre node as its road.
  EXPECT_EQ(Chains(*stakeout), "t2@0:2 r0@0:1 t2@0:2 t2@1:2 r0@1:1 t2@1:2");
  int roadway = -1;
  // Side 0 is left and 1 is right, as for the ties. A number that no node has gives -1.
  EXPECT_EQ(stakeout->GetNodeSide(1, roadway), 0);
  EXPECT_EQ(roadway, 0);
  EXPECT_EQ(stakeout->GetNodeSide(6, roadway), 1);
  EXPECT_EQ(roadway, 1);
  EXPECT_EQ(stakeout->GetNodeSide(99, roadway), -1);
  road.ClearCrossSectionCache();
}

// A section loaded for the design takes the road's own nodes as ties once the road's stakeout
// flag is set and its ties are reloaded, and the design's ties again once it is cleared.
TEST_F(VexlibXSectionTest, ReloadedTiesFollowTheRoadsStakeoutFlag) {
  Open(TwoRoadways);
  road.ClearCrossSectionCache();
  const ZtRefPtr<CVexlibXSection> section = At(400);
  ASSERT_TRUE(section);
  const std::string design = Chains(*section);
  EXPECT_EQ(design, "r0@0:3 r0@1:3");
  road.SetStakeout(true);
  // The same section object changes here; it is not fetched from the road again.
  EXPECT_TRUE(section->ReloadTies());
  EXPECT_EQ(Chains(*section), "t2@0:2 r0@0:1 t2@0:2 t2@1:2 r0@1:1 t2@1:2");
  EXPECT_TRUE(section->ReloadTies()) << "again under the same flag: the ties only";
  EXPECT_EQ(Chains(*section), "t2@0:2 r0@0:1 t2@0:2 t2@1:2 r0@1:1 t2@1:2");
  road.SetStakeout(false);
  EXPECT_TRUE(section->ReloadTies());
  // The way back restores the whole three-node road segments, so taking nodes as ties must not
  // lose the design's own division.
  EXPECT_EQ(Chains(*section), design);
  road.ClearCrossSectionCache();
}

// The hand template at 0 and at 500 one whose cut rises 2 in 2.
void TwoCutTemplates(RoadProject& p) {
  // The surfaces and fills of both templates have the same shape, so the cut alone can differ
  // between stations.
  p.HandTemplate(0);
  const int surface = p.Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}, {4.5, -0.11, "SH"}}, "Road2");
  const int cut = p.Shape(1, {{0, 0, ""}, {2, 2, "CUT"}}, "Steep");
  const int fill = p.Shape(2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill2");
  p.Template(0, 500, surface, surface, cut, fill);
}

// The right side's cut alternative's outer point, in its hinge's frame.
CLocation CutAlternativeEnd(const CRoadXSection& section) {
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section.CollectRoadways(roadways);
  // Null coordinates stand for a missing roadway or cut, so the caller's comparison fails instead
  // of a null pointer being followed.
  if (roadways.IsEmpty()) return CLocation(kNullValue, kNullValue);
  const ZtRefPtr<CRoadXSectionTieSegment> cut = roadways[0]->FindTieAlternative(kCutTie, 1);
  return cut ? cut->GetLastNode()->sectionPos : CLocation(kNullValue, kNullValue);
}

TEST_F(VexlibXSectionTest, TieAlternativesOfTheProgramsProjectsFollowTheTemplatesInForce) {
  Open(TwoCutTemplates, "Engine");
  // Taken as plain coordinates before the road is closed and opened again on the other project.
  const CLocation engineAt500 = CutAlternativeEnd(*At(500)), engineAt250 = CutAlternativeEnd(*At(250));
  road.ClearCrossSectionCache();
  road.Close();
  Open(TwoCutTemplates, "Program", true);
  ASSERT_TRUE(road.IsWrittenByProgram());
  const CLocation at500 = CutAlternativeEnd(*At(500));
  EXPECT_NEAR(at500.x, engineAt500.x, 1e-12) << "at a template both give its own shape";
  EXPECT_NEAR(at500.y, engineAt500.y, 1e-12);
  EXPECT_NEAR(engineAt250.y, 1, 1e-12) << "the engine's template in force as it stands";
  // Station 250 is half the way to 500, so the rise is 1 + 0.5 * (2 - 1) = 1.5, where the engine's
  // project holds the first template's 1 until the next one begins.
  EXPECT_NEAR(CutAlternativeEnd(*At(250)).y, 1.5, 1e-12) << "the program's: half-way to the next";
  // Interpolation here would give 1.000008, so the exact 1 below shows that the station snaps to
  // the template. At 0.05 it no longer does, and the rise is 1.0001.
  const CLocation near = CutAlternativeEnd(*At(0.004));
  EXPECT_NEAR(near.x, 2, 1e-12);
  EXPECT_EQ(near.y, 1) << "0.004 from the template is at it";
  EXPECT_NEAR(CutAlternativeEnd(*At(0.05)).y, 1 + 0.05 / 500, 1e-12);
}

std::filesystem::path Shot(const char* name) {
  // When the variable is not set, the pictures go to the tests' temporary folder.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// The section handed to a map dialog as the modes hand it (the count, host entry 19's object):
// drawn on the plan and in the section view; the dialog's references go with it.
TEST_F(VexlibXSectionTest, ScreenshotsOfASectionOnThePlanAndInTheSectionView) {
  Open([](RoadProject& p) { p.HandTemplate(); });
  marvek::testing::FakeMapHooks hooks;
  ZtRefPtr<CVexlibXSection> section = At(250);
  ASSERT_TRUE(section);
  // With the cache's reference gone the count starts at 1, which lets the last check show whether
  // the map kept any reference.
  road.ClearCrossSectionCache();
  ASSERT_EQ(section->GetRefCount(), 1);
  {
    // The dialog lives in a block of its own so that it is destroyed before the references are
    // counted.
    CFSMapDlg dialog;
    // Only the counted base is passed on, so the dynamic_cast below has to find the map's side of
    // the same object from there.
    ZtRefCount* counted = static_cast<CRoadXSection*>(section.Get());
    // The steps are queued here and run inside RunDialog, so what they capture by reference must
    // outlive that call.
    driver.Then([&](marvek::ui::DialogDriver& d) {
      dialog.ShowSectionOnPlan(ZtRefPtr<CMapCrossSection>(dynamic_cast<CMapCrossSection*>(counted)));
      Extents2D box;
      // The order is top, bottom, left, right: 10 m either side of station 250 along the road and
      // 15 m across it.
      box.Set(260, 240, -15, 15);
      GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
      d.Pump();
      EXPECT_GT(dialog.GetPlanControl().GetObjects().GetSize(), 0);
      EXPECT_TRUE(d.Screenshot(Shot("road-section-plan.png")));
      dialog.ShowCrossSection(section->GetOrigin(), false, ZtRefPtr<CMapCrossSection>(section.Get()),
                              section->GetDirection(), false);
      dialog.SetActiveView(kCrossSectionView);
      box.Set(102, 98, -9, 8);
      GetGlobalMap().ZoomViewToWindow(box, false, kCrossSectionView);
    });
    driver.Then([&](marvek::ui::DialogDriver& d) {
      // The section view was opened and zoomed in the step before; pumping lets it draw before the
      // picture is taken.
      d.Pump();
      EXPECT_TRUE(dialog.IsSectionViewActive());
      EXPECT_TRUE(d.Screenshot(Shot("road-section-view.png")));
      dialog.CloseCrossSectionView();
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // The global map outlives the dialog, so the rectangle is emptied for the tests that follow.
  GetGlobalMap().SetBarsRect(RECT{});
  EXPECT_EQ(section->GetRefCount(), 1) << "the map let its references go";
}

}  // namespace
