/*
 * Builds small road projects through the engine's GM_ calls and writes them to disk. A writer
 * opens a context, fills its current project, writes the file and destroys the context, so one
 * project's records do not carry over into the next. The lane roads take their shapes first,
 * because the templates refer to them by index; the two-road project has neither shapes nor
 * templates.
 */
#include "app/program/tests/RoadProjectFixture.h"

#include <gtest/gtest.h>

#include <string>

#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/TemplateBuilder.h"
#include "platform/core/files/Paths.h"

namespace fs = std::filesystem;

namespace {

// The shapes of the lane roads: lanes of 3.0 m at -2 %; with ties, a cut rising 1 in 2 on the
// right and a fill falling 1 in 3 on the left (-1 without).
struct LaneShapes {
  // An index of -1 stands for no shape; without ties, cut and fill keep it and go to MakeTemplate
  // that way.
  int group = -1, lanes = -1, cut = -1, fill = -1;
};
LaneShapes MakeLaneShapes(bool ties) {
  namespace de = marvek::designengine::testing;
  LaneShapes shapes;
  EXPECT_EQ(GM_NewShapeGroup(5, "MarvekSimpleRoad", &shapes.group, nullptr), 0);
  // The lane's edge lies 3.0 m out and 0.06 m down, which is 3.0 times 2 %.
  shapes.lanes = de::MakeShape(shapes.group, 0, {{0, 0, "CL"}, {3.0, -0.06, "EOP"}}, "Lanes");
  if (ties) {
    shapes.cut = de::MakeShape(shapes.group, 1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut");
    shapes.fill = de::MakeShape(shapes.group, 2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill");
  }
  return shapes;
}

// A lane road `name` east from (0, north), `length` m long, level at 50 m, with its templates,
// added to the engine's current project.
void AddLaneRoad(const char* name, double north, double length, const std::vector<std::pair<const char*, double>>& templates,
                 const LaneShapes& shapes) {
  namespace de = marvek::designengine::testing;
  // The road's name is the stem of its parts' names: "Near" gets the alignment "NearH" and the
  // profile "NearV", so two roads in one project do not share a name.
  const std::string base(name);
  const int alignment = de::SaveAlignment((base + "H").c_str(), 0, north, 90, 0, {{0, 0, 1, length}});
  // Pairs of station and elevation: a 200 m road gives 0, 50, 200, 50, the same height at both
  // ends.
  const double pairs[] = {0, 50, length, 50};
  int profile = 0, vertical = -1, road = -1, roadway = -1;
  ASSERT_EQ(GM_NewPlineRec(0, 1, 2, pairs, &profile), 0);
  ASSERT_EQ(GM_PutRecName(profile, 81, (base + "V").c_str()), 0);
  ASSERT_EQ(GM_SaveVal(profile, &vertical), 0);
  ASSERT_EQ(GM_SaveRoad(name, "", alignment, &road, nullptr), 0);
  ASSERT_EQ(GM_SaveRoadway(road, -1, alignment, vertical, name, &roadway), 0);
  // Success here is any result from 0 up, unlike the GM_ calls above, which answer 0.
  for (const auto& [templateName, at] : templates)
    ASSERT_GE(de::MakeTemplate(road, roadway, shapes.group, at, shapes.lanes, shapes.lanes, shapes.cut, shapes.fill, templateName), 0);
}

// The engine's current project written to `path`, as the program writes its own when `programs`.
void WriteProject(const fs::path& path, bool programs) {
  fs::create_directories(path.parent_path());
  int out = 0;
  // The program's writer takes the folder with its closing slash and the bare name: "jobs/Test.x"
  // is passed as "jobs/" and "Test", so the extension given in the path is not handed on.
  if (programs)
    EXPECT_TRUE(WriteRoadProjectAs(marvek::PathToCString(path.parent_path()) + u"/",
                                   CString::FromUtf8(path.stem().string())));
  else
    EXPECT_EQ(GM_WriteProject(0, path.string().c_str(), &out), 0);
}

}  // namespace

void WriteLaneRoadProject(const fs::path& path, const char* name, double length,
                          const std::vector<std::pair<const char*, double>>& templates, bool programs, bool ties) {
  int context = 0;
  ASSERT_EQ(GM_ContextCreate(&context), 0);
  AddLaneRoad(name, 0, length, templates, MakeLaneShapes(ties));
  WriteProject(path, programs);
  GM_ContextDestroy(context);
}

void WriteTwoLaneRoadsProject(const fs::path& path) {
  int context = 0;
  ASSERT_EQ(GM_ContextCreate(&context), 0);
  // Both roads use this one set of shapes, as they stand in the same project.
  const LaneShapes shapes = MakeLaneShapes(false);
  AddLaneRoad("Near", 0, 200, {{"A", 0}}, shapes);
  AddLaneRoad("Far", 1000, 400, {{"A", 0}}, shapes);
  WriteProject(path, true);
  GM_ContextDestroy(context);
}

void WriteTwoRoadProject(const fs::path& path) {
  int context = 0;
  ASSERT_EQ(GM_ContextCreate(&context), 0);
  int index = 0;
  for (const char* name : {"Main", "Ramp"}) {
    const std::string alignmentName = std::string(name) + "H";
    // The index advances with each road, so "Main" starts at north 0 and "Ramp" at north 100.
    const int alignment = marvek::designengine::testing::SaveAlignment(alignmentName.c_str(), 0, 100.0 * index++,
                                                                       90, 0, {{0, 0, 1, 300}});
    int road = -1, roadway = -1;
    ASSERT_EQ(GM_SaveRoad(name, "", alignment, &road, nullptr), 0);
    // The -1 in the place of the vertical alignment leaves the roadway without a profile.
    ASSERT_EQ(GM_SaveRoadway(road, -1, alignment, -1, name, &roadway), 0);
  }
  fs::create_directories(path.parent_path());
  int out = 0;
  EXPECT_EQ(GM_WriteProject(0, path.string().c_str(), &out), 0);
  GM_ContextDestroy(context);
}
