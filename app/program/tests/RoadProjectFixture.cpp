#include "app/program/tests/RoadProjectFixture.h"

#include <gtest/gtest.h>

#include <string>

#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/TemplateBuilder.h"
#include "platform/core/files/Paths.h"

namespace fs = std::filesystem;

void WriteLaneRoadProject(const fs::path& path, const char* name, double length,
                          const std::vector<std::pair<const char*, double>>& templates, bool programs, bool ties) {
  namespace de = marvek::designengine::testing;
  int context = 0;
  ASSERT_EQ(GM_ContextCreate(&context), 0);
  const std::string base(name);
  const int alignment = de::SaveAlignment((base + "H").c_str(), 0, 0, 90, 0, {{0, 0, 1, length}});
  const double pairs[] = {0, 50, length, 50};
  int profile = 0, vertical = -1, road = -1, roadway = -1, group = -1;
  ASSERT_EQ(GM_NewPlineRec(0, 1, 2, pairs, &profile), 0);
  ASSERT_EQ(GM_PutRecName(profile, 81, (base + "V").c_str()), 0);
  ASSERT_EQ(GM_SaveVal(profile, &vertical), 0);
  ASSERT_EQ(GM_SaveRoad(name, "", alignment, &road, nullptr), 0);
  ASSERT_EQ(GM_SaveRoadway(road, -1, alignment, vertical, name, &roadway), 0);
  ASSERT_EQ(GM_NewShapeGroup(5, "MarvekSimpleRoad", &group, nullptr), 0);
  const int lanes = de::MakeShape(group, 0, {{0, 0, "CL"}, {3.0, -0.06, "EOP"}}, "Lanes");
  // With ties: a cut rising 1 in 2 on the right and a fill falling 1 in 3 on the left.
  const int cut = ties ? de::MakeShape(group, 1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut") : -1;
  const int fill = ties ? de::MakeShape(group, 2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill") : -1;
  for (const auto& [templateName, at] : templates)
    ASSERT_GE(de::MakeTemplate(road, roadway, group, at, lanes, lanes, cut, fill, templateName), 0);
  fs::create_directories(path.parent_path());
  int out = 0;
  if (programs)
    EXPECT_TRUE(WriteRoadProjectAs(marvek::PathToCString(path.parent_path()) + u"/",
                                   CString::FromUtf8(path.stem().string())));
  else
    EXPECT_EQ(GM_WriteProject(0, path.string().c_str(), &out), 0);
  GM_ContextDestroy(context);
}

void WriteTwoRoadProject(const fs::path& path) {
  int context = 0;
  ASSERT_EQ(GM_ContextCreate(&context), 0);
  int index = 0;
  for (const char* name : {"Main", "Ramp"}) {
    const std::string alignmentName = std::string(name) + "H";
    const int alignment = marvek::designengine::testing::SaveAlignment(alignmentName.c_str(), 0, 100.0 * index++,
                                                                       90, 0, {{0, 0, 1, 300}});
    int road = -1, roadway = -1;
    ASSERT_EQ(GM_SaveRoad(name, "", alignment, &road, nullptr), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, alignment, -1, name, &roadway), 0);
  }
  fs::create_directories(path.parent_path());
  int out = 0;
  EXPECT_EQ(GM_WriteProject(0, path.string().c_str(), &out), 0);
  GM_ContextDestroy(context);
}
