// Road shapes over the design-model engine: unique names, single slopes, edits with undo, reverts,
// temporary copies, slots, and edits refused by the engine.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/road/RoadShape.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"

namespace {

// A context of its own with one road, one roadway and a template at 0 (design handle 0).
class RoadShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GM_ContextCreate(&m_context), 0);
    // Each object is saved before the one that refers to it: alignment, road, roadway, then the
    // template. The template starts without shapes, so the first Load(0) in a test finds none.
    const int alignment = marvek::designengine::testing::SaveAlignment("MAIN", 0, 0, 0, 0, {{0, 0, 1, 500}});
    int road = -1, roadway = -1, index = -1;
    ASSERT_EQ(GM_SaveRoad("Main", "", alignment, &road, nullptr), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, alignment, -1, "Main", &roadway), 0);
    ASSERT_EQ(GM_SaveTemplate(0, road, 0, 0, 1, "T", &index, nullptr), 0);
  }
  void TearDown() override { GM_ContextDestroy(m_context); }

  static std::vector<std::array<double, 2>> Points(const CRoadShape& shape) {
    std::vector<std::array<double, 2>> points;
    // The engine numbers nodes from 1, so the loop runs up to and including the node count.
    for (int n = 1; n <= shape.GetNodeCount(); ++n) {
      double x = 0, y = 0;
      EXPECT_EQ(GM_SarnicNode(shape.GetPolyline(), n, &x, &y, nullptr, nullptr, nullptr, nullptr), 0);
      points.push_back({x, y});
    }
    return points;
  }
  // The points of the template slot's shape as the engine holds it.
  static std::vector<std::array<double, 2>> Stored(const CRoadShape& like, int type = 1) {
    // A second shape object reads the slot afresh for the same side, so the answer shows what was
    // saved and not what the edited object holds in memory. An empty list means that the slot has
    // no shape.
    CRoadShape fresh(like.GetSide(), type, 0);
    if (!fresh.Load(0)) return {};
    return Points(fresh);
  }
  // AddLine and DeleteNode take the key of a node and not its position, so tests look the key up
  // by position just before each edit.
  static int Key(const CRoadShape& shape, int node) {
    int key = 0;
    EXPECT_EQ(GM_SarnicNodeLabel(shape.GetPolyline(), node, &key, nullptr, nullptr), 0);
    return key;
  }
  int m_context = 0;
};

TEST_F(RoadShapes, UniqueNamesAndTemporaryNames) {
  CRoadShape::Name name{};
  ASSERT_TRUE(CRoadShape::MakeUniqueShapeName(name, ""));
  EXPECT_STREQ(name.data(), "0000000000");
  ASSERT_TRUE(CRoadShape::MakeUniqueEptName(name));
  EXPECT_STREQ(name.data(), "EPT0000000000");
  const struct {
    const char* name;
    // Only the first three letters count, in either case: "EpT" passes without digits, while
    // "XEPT" fails because the prefix is not at the start.
    bool ept;
  } cases[] = {{"EPT0000000001", true}, {"ept0000000003", true}, {"EpT", true}, {"EP", false}, {"XEPT", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(CRoadShape::IsEptName(c.name), c.ept) << c.name;
  // A taken name moves the next one on.
  CRoadShape shape(1, 1, 0);
  // Asking for a unique name does not reserve it: 0000000000 was handed out above and Create still
  // gets it. Only the saved shape makes the next request move on to 0000000001.
  ASSERT_GE(shape.Create(0), 0);
  EXPECT_STREQ(shape.GetName().data(), "0000000000");
  ASSERT_TRUE(CRoadShape::MakeUniqueShapeName(name, ""));
  EXPECT_STREQ(name.data(), "0000000001");
}

TEST_F(RoadShapes, SingleSlopeNullAndUndo) {
  CRoadShape cut(1, 1, 0);
  cut.Load(0);
  cut.SetSingleSlope(0.02);
  const std::vector<std::array<double, 2>> line = {{0, 0}, {500, 10}};
  EXPECT_EQ(Points(cut), line);
  EXPECT_EQ(Stored(cut), line) << "written into the template's shape";
  EXPECT_DOUBLE_EQ(cut.GetFirstSlope(), 0.02);
  // A null slope removes the shape, and the polyline handle becomes 0. This counts as an edit, so
  // Undo can bring the shape back; its answer 1 is the number of steps still left.
  cut.SetSingleSlope(kNullValue);
  EXPECT_EQ(cut.GetPolyline(), 0);
  EXPECT_TRUE(Stored(cut).empty()) << "the slot is left without a shape";
  EXPECT_EQ(cut.GetFirstSlope(), kNullValue);
  EXPECT_EQ(cut.Undo(), 1);
  EXPECT_EQ(Points(cut), line);
  EXPECT_EQ(Stored(cut), line) << "undo brings the shape back into the slot";
  int shapes = 0;
  ASSERT_EQ(GM_GetNumberShapes(CRoadShape::GetShapeGroup(), &shapes), 0);
  EXPECT_EQ(shapes, 2) << "no second save of the same name at each edit";
}

TEST_F(RoadShapes, EditsUndoneAndRedoKept) {
  CRoadShape fill(0, 2, 0);
  fill.Load(0);
  ASSERT_TRUE(fill.AddLine(0, "A", 2, -1));
  // The distances are relative to the node whose key is given: from (2, -1), 3 across and 0.5 down
  // leads to (5, -1.5). Key 0 above starts a shape that has no nodes yet.
  ASSERT_TRUE(fill.AddLine(Key(fill, 2), "B", 3, -0.5));
  EXPECT_EQ(Points(fill), (std::vector<std::array<double, 2>>{{0, 0}, {2, -1}, {5, -1.5}}));
  EXPECT_FALSE(fill.DeleteNode(Key(fill, 1))) << "the first point has no line before it";
  EXPECT_EQ(Stored(fill, 2).size(), 3u) << "the engine as it was";
  ASSERT_TRUE(fill.DeleteNode(Key(fill, 2)));
  EXPECT_EQ(Points(fill), (std::vector<std::array<double, 2>>{{0, 0}, {5, -1.5}}));
  // On the other side, so that saving it does not touch the slot of fill.
  CRoadShape other(1, 2, 0);
  other.Load(0);
  ASSERT_TRUE(other.AddLine(0, "C", 1, 1));
  fill.ReplaceGeometry(other);
  EXPECT_EQ(Points(fill), (std::vector<std::array<double, 2>>{{0, 0}, {1, 1}}));
  // Two added lines, one deletion and one replacement make four steps. The refused deletion left
  // none.
  EXPECT_EQ(fill.UndoDepth(), 4u);
  EXPECT_EQ(fill.Undo(), 3);
  EXPECT_EQ(Points(fill), (std::vector<std::array<double, 2>>{{0, 0}, {5, -1.5}}));
  EXPECT_EQ(fill.Undo(), 2);
  EXPECT_EQ(Points(fill).size(), 3u);
  EXPECT_EQ(Stored(fill, 2).size(), 3u);
  EXPECT_EQ(fill.RedoDepth(), 2u);
  ASSERT_TRUE(fill.AddLine(Key(fill, 3), "D", 1, 0));
  EXPECT_EQ(fill.RedoDepth(), 0u) << "a new edit drops what could be redone";
}

TEST_F(RoadShapes, RevertOfACreatedAndOfALoadedShape) {
  CRoadShape created(1, 1, 0);
  // Nothing is found in the slot, so the first AddLine creates the shape. That decides what Revert
  // does: a created shape is removed, a loaded one gets back the geometry it was loaded with.
  created.Load(0);
  ASSERT_TRUE(created.AddLine(0, "A", 2, 1));
  ASSERT_TRUE(created.IsCreated());
  created.Revert();
  EXPECT_EQ(created.GetPolyline(), 0);
  EXPECT_TRUE(Stored(created).empty()) << "a created shape is removed";

  CRoadShape first(1, 1, 0);
  first.Load(0);
  first.SetSingleSlope(0.5);
  CRoadShape loaded(1, 1, 0);
  ASSERT_TRUE(loaded.Load(0));
  ASSERT_TRUE(loaded.AddLine(Key(loaded, 2), "B", 1, 0));
  EXPECT_EQ(Stored(loaded).size(), 3u);
  loaded.Revert();
  // The line first stored, 500 * 0.5 = 250, without the third point.
  EXPECT_EQ(Points(loaded), (std::vector<std::array<double, 2>>{{0, 0}, {500, 250}}));
  EXPECT_EQ(Stored(loaded), Points(loaded)) << "the loaded geometry saved again";
  EXPECT_EQ(loaded.UndoDepth(), 0u);
}

TEST_F(RoadShapes, TemporaryCopiesAreRenamedWhenRead) {
  CRoadShape source(1, 1, 0);
  source.SetSingleSlope(0.25);
  int index = -1;
  ASSERT_EQ(GM_SaveTemplate(100, 0, 0, 0, 1, "U", &index, nullptr), 0);
  CRoadShape target(1, 1, 0);
  // The copy is saved in the second template under a temporary EPT name. Loading it from there
  // gives it an ordinary name.
  source.CopyTo(target, index);
  EXPECT_TRUE(CRoadShape::IsEptName(target.GetName().data()));
  CRoadShape reader(1, 1, 0);
  ASSERT_TRUE(reader.Load(index));
  EXPECT_FALSE(CRoadShape::IsEptName(reader.GetName().data())) << reader.GetName().data();
  char stored[17] = {};
  // Reads the name from the engine's own header, since the reader would show the new name even if
  // it had been changed only in memory.
  ASSERT_EQ(GM_GetShapeHeader(CRoadShape::GetShapeGroup(), reader.FindShapeIndex(), nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              stored),
            0);
  EXPECT_STREQ(stored, reader.GetName().data()) << "the new name is saved";
}

TEST_F(RoadShapes, SlotsOfTieShapes) {
  CRoadShape surface(1, 0, 0), cut(1, 1, 0), fill(1, 2, 0);
  surface.Load(0);
  fill.Load(0);
  EXPECT_EQ(surface.GetShapeSlot(), 0);
  EXPECT_EQ(fill.GetShapeSlot(), 1) << "a side with fewer than two shapes";
  surface.SetSingleSlope(-0.02);
  // Loaded only after the surface is saved, so that the surface already holds slot 0.
  cut.Load(0);
  cut.SetSingleSlope(0.5);
  EXPECT_EQ(cut.GetShapeSlot(), 1) << "slot 1 holds its type";
  // The slot is worked out at each call and not kept from Load: fill answered 1 before, and now
  // that the cut has taken slot 1 it answers 2.
  EXPECT_EQ(fill.GetShapeSlot(), 2);
  fill.SetSingleSlope(-0.33);
  EXPECT_EQ(fill.FindShapeIndex(), 2);
  int left = -1, right = -1;
  ASSERT_EQ(GM_GetHeaderTemplate(0, 0, 0, 0, nullptr, nullptr, &left, &right, nullptr), 0);
  // Side 1 is the right side; its three shapes are counted there and the left count stays 0.
  EXPECT_EQ(right, 3);
  EXPECT_EQ(left, 0);
}

TEST_F(RoadShapes, AnEditRefusedAtTheObjectLimitAnswersFalse) {
  CRoadShape cut(1, 1, 0);
  cut.Load(0);
  ASSERT_TRUE(cut.AddLine(0, "A", 2, 1));
  int points = 0, others = 0, third = 0;
  ASSERT_EQ(GM_GetMaxObjects(&points, &others, &third), 0);
  // Room for nothing more: a new shape cannot be saved.
  int live = 0;
  // The engine refuses a limit below the number of objects it already holds, so the first limit
  // accepted is exactly the number in use.
  for (int limit = 1; limit < 100 && live == 0; ++limit)
    if (GM_SetMaxObjects(0, points, limit, third) == 0) live = limit;
  ASSERT_GT(live, 0);
  CRoadShape fill(0, 2, 0);
  fill.Load(0);
  EXPECT_FALSE(fill.AddLine(0, "B", 3, -1));
  // A refused edit leaves no undo step behind.
  EXPECT_EQ(fill.UndoDepth(), 0u);
  // An edit of an existing shape needs no room: it goes through.
  EXPECT_TRUE(cut.AddLine(Key(cut, 2), "C", 1, 0));
}

}  // namespace
