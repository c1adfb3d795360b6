/*
 * Checks the DXF model on drawings built in memory, without reading a file. The tests go from the
 * containers (names, layers, stores, nested blocks) to the geometry of single entities: extents,
 * picking, visibility and conversion to polylines. Blocks, layers and entities belong to a drawing
 * and point at each other without owning, so a layer or block has to outlive the entities that
 * refer to it. Object coordinates, extrusion and insert transforms are worked through with small
 * numbers, so a wrong sign or order shows at once.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfViewQuery.h"
#include "app/foundation/values/Angles.h"

namespace {

// For results that go through trigonometry; values that are just stored or added as whole numbers
// are compared exactly.
constexpr double kEps = 1e-9;

CLocation Null3() { return CLocation(kNullValue, kNullValue, kNullValue); }

// Uses the overload that takes a count and DxfVertex data because it carries bulges; the one for
// CLocation lists has none. No store is passed.
std::unique_ptr<CDxfPLine> Line(std::initializer_list<DxfVertex> vertices, bool closed = false) {
  auto line = std::make_unique<CDxfPLine>();
  std::vector<DxfVertex> v(vertices);
  line->SetVertices(static_cast<int>(v.size()), v.data());
  line->SetClosed(closed);
  return line;
}

// A plain rectangle as the view. An empty box is never in view, and the margin is a fraction of
// the view's width and height: for a view 10 wide, 0.28 adds 2.8 on each side.
class RectView : public CDxfViewQuery {
 public:
  Extents2D view;
  bool IsBoxInView(const Extents2D& box) const override { return !box.IsEmpty() && view.Intersects(box); }
  bool IsPointInView(const CLocation& p, double margin) const override {
    return view.ContainsWithTolerance(p, (view.right - view.left) * margin, (view.top - view.bottom) * margin);
  }
};

TEST(DxfFile, ModelSpaceLayersAndBlocksByNameInAnyCase) {
  CDxfFile file;
  // The model space is itself a block and can be found under its DXF name.
  EXPECT_EQ(file.FindBlock(CString(u"*Model_Space")), &file.ModelSpace());
  CDxfLayer* road = file.AddLayer(CString(u"ROAD"));
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->m_colour, 7);
  // A second layer of the same name is refused with null, so callers who just need the layer
  // should use FindOrAddLayer. Blocks and styles differ: a repeated name is accepted below.
  EXPECT_EQ(file.AddLayer(CString(u"road")), nullptr);
  EXPECT_EQ(file.m_layers.size(), 1u);
  EXPECT_EQ(file.FindLayer(CString(u"Road")), road);
  EXPECT_EQ(file.FindLayer(CString(u"kerb")), nullptr);
  ASSERT_NE(file.AddPointBlock(), nullptr);
  EXPECT_EQ(file.AddPointBlock(), nullptr);
  EXPECT_NE(file.FindBlock(CString(u"point")), nullptr);
  // A name given twice finds the first block or style of that name.
  CDxfBlock* first = file.AddBlock(std::make_unique<CDxfBlock>(CString(u"KerbÉ")));
  file.AddBlock(std::make_unique<CDxfBlock>(CString(u"KERBÉ")));
  EXPECT_EQ(file.FindBlock(CString(u"kerbé")), first);
  EXPECT_EQ(file.FindBlock(CString(u"kerb")), nullptr);
  file.AddStyle(std::make_unique<CDxfStyle>(CString(u"Standard")));
  file.AddStyle(std::make_unique<CDxfStyle>(CString(u"STANDARD")));
  EXPECT_EQ(file.FindStyle(CString(u"standard")), file.m_styles[0].get());
  EXPECT_EQ(file.FindStyle(CString(u"Romans")), nullptr);
  // The lookups by name must be emptied along with the objects, or they would hand out pointers to
  // deleted ones. The pointers road and first are dead from here on.
  file.Clear();
  EXPECT_EQ(file.FindLayer(CString(u"ROAD")), nullptr);
  EXPECT_EQ(file.FindBlock(CString(u"KERBÉ")), nullptr);
  EXPECT_EQ(file.FindStyle(CString(u"Standard")), nullptr);
  EXPECT_TRUE(file.m_blocks.empty());
}

TEST(DxfEntity, ColourByLayerAndLayerReferences) {
  CDxfLayer layer(CString(u"L"));
  layer.m_colour = 3;
  {
    CDxfPoint onLayer;
    // 256 is the DXF colour number for "by layer". Without a layer to ask, the number itself comes
    // back.
    EXPECT_EQ(onLayer.GetColour(), 256);  // no layer yet
    onLayer.SetLayer(&layer);
    EXPECT_EQ(onLayer.GetColour(), 3);
    EXPECT_EQ(layer.m_refCount, 1);
    // A colour of the entity's own wins over that of its layer.
    onLayer.SetColour(5);
    EXPECT_EQ(onLayer.GetColour(), 5);
  }
  // The inner scope ends the entity first, and its destructor gives the reference back. The layer
  // must still exist then.
  EXPECT_EQ(layer.m_refCount, 0);
}

TEST(DxfPolyline, NextVertexBulgesAndSameVertices) {
  auto closed = Line({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}, true);
  // After the last vertex a closed line goes on to its first; an open line gives nulls.
  EXPECT_DOUBLE_EQ(closed->GetRawNextVertex(2).x, 0.0);
  auto open = Line({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0.5}});
  const CLocation none = open->GetRawNextVertex(2);
  EXPECT_TRUE(IsNullValue(none.x) && IsNullValue(none.y) && IsNullValue(none.z));
  // A bulge belongs to the segment that starts at its vertex. The last vertex of an open line
  // starts none, so its 0.5 doesn't count and the line has no arcs.
  EXPECT_FALSE(open->HasBulge(2));
  EXPECT_FALSE(open->HasArcs());

  CDxfPLine a, b;
  a.AddVertex(3, 4, 0, 0);
  // The elevations are 0 and 9 and the lines still count as the same: the comparison doesn't take
  // z into account.
  b.SetVertices(std::vector<CLocation>{CLocation(3, 4, 9)});
  EXPECT_TRUE(a.SameVertices(b));
  CDxfPLine e1, e2;
  EXPECT_TRUE(e1.SameVertices(e2));
}

// Vertices come back bit for bit however they were given: all at once or one by one, with one
// z for all or a z of their own (also -0.0 beside 0.0), with and without bulges, across growth.
TEST(DxfPolyline, VerticesKeepEveryValueAsGiven) {
  // Compares bit patterns, because 0.0 == -0.0 holds and a lost sign would go unnoticed.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  struct Case {
    const char* name;
    std::vector<DxfVertex> vertices;
  };
  std::vector<DxfVertex> many;
  // 37 vertices with one elevation and no bulge, so the line grows while the simple layout still
  // fits.
  for (int i = 0; i < 37; ++i) many.push_back({i * 1.25, -i * 0.5, 7.0, 0.0});
  std::vector<DxfVertex> manyLate = many;
  // The first different z comes at vertex 30 and the first bulge at 35, when many vertices are
  // already stored; those must keep 7.0 and 0.0 through the change of layout.
  manyLate[30].z = 8.0;
  manyLate[35].bulge = -0.25;
  const Case cases[] = {
      {"empty", {}},
      {"one", {{1.5, 2.5, 3.5, 0.0}}},
      {"flat", {{0, 0, 4, 0}, {1, 0, 4, 0}, {1, 1, 4, 0}}},
      {"own z", {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 1, 3, 0}}},
      {"signed zero z", {{0, 0, 0.0, 0}, {1, 0, -0.0, 0}}},
      {"bulges", {{0, 0, 0, 0.5}, {1, 0, 0, 0}, {1, 1, 0, -1}}},
      {"signed zero bulge", {{0, 0, 0, -0.0}, {1, 0, 0, 0}}},
      {"own z and bulges", {{0, 0, 1, 0}, {1, 0, 2, 0.3}, {1, 1, kNullValue, 0}}},
      {"null z", {{0, 0, kNullValue, 0}, {1, 0, kNullValue, 0}}},
      {"many", many},
      {"many, z and bulge late", manyLate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same vertices go in by one call and one at a time, and both lines must give the same
    // answers.
    CDxfPLine whole, added;
    whole.SetVertices(static_cast<int>(c.vertices.size()), c.vertices.data());
    for (const DxfVertex& v : c.vertices) added.AddVertex(v.x, v.y, v.z, v.bulge);
    for (const CDxfPLine* line : {&whole, &added}) {
      ASSERT_EQ(line->GetVertexCount(), static_cast<int>(c.vertices.size()));
      for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        const DxfVertex got = line->GetRawVertexData(static_cast<int>(i));
        const DxfVertex& want = c.vertices[i];
        EXPECT_EQ(bits(got.x), bits(want.x)) << i;
        EXPECT_EQ(bits(got.y), bits(want.y)) << i;
        EXPECT_EQ(bits(got.z), bits(want.z)) << i;
        EXPECT_EQ(bits(got.bulge), bits(want.bulge)) << i;
        const CLocation raw = line->GetRawVertex(static_cast<int>(i));
        EXPECT_EQ(bits(raw.z), bits(want.z)) << i;
        // These lines are open, so the last vertex never has a bulge. A bulge of -0.0 is kept bit
        // for bit but makes no arc.
        EXPECT_EQ(line->HasBulge(static_cast<int>(i)), want.bulge != 0.0 && i + 1 < c.vertices.size()) << i;
      }
    }
  }
  // Vertices set again replace the old ones, layout and all.
  CDxfPLine line;
  line.AddVertex(0, 0, 1, 0.5);
  line.AddVertex(1, 0, 2, 0);
  // The old vertices had different elevations and a bulge of 0.5. If any of that were left, the z
  // of 9 or the bulge of 0 checked below would be wrong.
  line.SetVertices(std::vector<CLocation>{CLocation(5, 6, 9), CLocation(7, 8, 9)});
  ASSERT_EQ(line.GetVertexCount(), 2);
  EXPECT_EQ(line.GetRawVertexData(1).x, 7.0);
  EXPECT_EQ(line.GetRawVertexData(1).z, 9.0);
  EXPECT_EQ(line.GetRawVertexData(0).bulge, 0.0);
  EXPECT_FALSE(line.HasArcs());
}

// Entities and vertices made in a drawing's store, over many of its blocks, beside one of the
// heap: each keeps its values, a polyline that grows past its stored vertices takes them along,
// and an entity removed or the drawing cleared gives its layer reference back.
TEST(DxfStore, EntitiesAndVerticesLiveWithTheirDrawing) {
  constexpr int kLines = 3000;
  CDxfFile file;
  CDxfLayer* layer = file.AddLayer(CString(u"L"));
  ASSERT_NE(layer, nullptr);
  auto& entities = file.ModelSpace().m_entities;
  for (int i = 0; i < kLines; ++i) {
    // The entity is made in the store, and the store is passed to SetVertices too, so its vertices
    // go there as well. Line i lands at index 2 * i of the block and its point at 2 * i + 1.
    auto line = file.Store().Make<CDxfPLine>();
    const DxfVertex v[3] = {{i * 1.0, 0, 2, 0}, {i + 0.5, 1, 2, 0}, {i + 0.25, 2, 2, i % 2 ? 0.5 : 0.0}};
    line->SetVertices(3, v, &file.Store());
    line->SetLayer(layer);
    file.ModelSpace().AddEntity(std::move(line));
    auto point = file.Store().Make<CDxfPoint>();
    point->m_location = CLocation(i, -i, 0.5);
    point->SetLayer(layer);
    file.ModelSpace().AddEntity(std::move(point));
  }
  // The same list holds entities of the store and of the heap, and it must release each in its own
  // way.
  auto heap = std::make_unique<CDxfPoint>();
  heap->SetLayer(layer);
  file.ModelSpace().AddEntity(std::move(heap));
  EXPECT_TRUE(entities[0]->IsInStore());
  EXPECT_FALSE(entities.back()->IsInStore());

  auto* grown = static_cast<CDxfPLine*>(entities[2 * 17].get());
  for (int k = 0; k < 40; ++k) grown->AddVertex(k, k, 3, 0);  // now of its own z, on the heap
  ASSERT_EQ(grown->GetVertexCount(), 43);
  EXPECT_EQ(grown->GetRawVertexData(1).x, 17.5);
  EXPECT_EQ(grown->GetRawVertexData(2).bulge, 0.5);
  EXPECT_EQ(grown->GetRawVertexData(2).z, 2.0);
  EXPECT_EQ(grown->GetRawVertexData(42).z, 3.0);
  // Goes through all the lines again to show that growing one didn't overwrite its neighbours in
  // the store.
  for (int i = 0; i < kLines; ++i) {
    const auto* line = static_cast<const CDxfPLine*>(entities[2 * static_cast<std::size_t>(i)].get());
    ASSERT_EQ(line->GetVertexCount(), i == 17 ? 43 : 3) << i;
    EXPECT_EQ(line->GetRawVertexData(2).x, i + 0.25) << i;
    EXPECT_EQ(line->GetRawVertexData(2).bulge, i % 2 ? 0.5 : 0.0) << i;
    EXPECT_EQ(static_cast<const CDxfPoint*>(entities[2 * static_cast<std::size_t>(i) + 1].get())->m_location.y, -i);
  }

  // 3000 lines, 3000 points and the one on the heap make 6001 references; erasing ten entities
  // leaves 5991.
  EXPECT_EQ(layer->m_refCount, 2 * kLines + 1);
  entities.erase(entities.begin() + 10, entities.begin() + 20);
  EXPECT_EQ(layer->m_refCount, 2 * kLines - 9);
  // From here on the layer and entity pointers taken earlier must not be used.
  file.Clear();
  EXPECT_TRUE(file.ModelSpace().m_entities.empty());
  // The cleared drawing's store takes new entities.
  auto again = file.Store().Make<CDxfPoint>();
  again->m_location = CLocation(1, 2, 3);
  file.ModelSpace().AddEntity(std::move(again));
  EXPECT_EQ(static_cast<const CDxfPoint*>(file.ModelSpace().m_entities[0].get())->m_location.z, 3.0);
}

TEST(DxfPolyline, NameAndExtrusionAreKeptApart) {
  CDxfArc arc;
  EXPECT_TRUE(arc.GetName().IsEmpty());
  EXPECT_FALSE(arc.HasExtrusion());
  // Setting or clearing either value must leave the other as it was, in both orders.
  arc.SetName(CString(u"Kerb"));
  arc.SetExtrusion(0, 0, -1);
  EXPECT_EQ(arc.GetName(), CString(u"Kerb"));
  EXPECT_EQ(arc.GetExtrusion().z, -1.0);
  arc.SetExtrusion(0, 0, 1);  // the default: no extrusion kept, the name stays
  EXPECT_FALSE(arc.HasExtrusion());
  EXPECT_EQ(arc.GetExtrusion().z, 1.0);
  EXPECT_EQ(arc.GetName(), CString(u"Kerb"));
  // The vector has length 1 (0.36 + 0.64), so its parts come back unchanged.
  arc.SetExtrusion(0.6, 0, 0.8);
  arc.SetName(CString());
  EXPECT_TRUE(arc.GetName().IsEmpty());
  EXPECT_EQ(arc.GetExtrusion().x, 0.6);
}

TEST(DxfColour, FixedEntriesFormulaAndExamples) {
  struct Case {
    int n;
    unsigned r, g, b;
  } cases[] = {{0, 0, 0, 0},     {1, 255, 0, 0},   {2, 255, 130, 0},    {7, 0, 0, 0},
               {10, 160, 68, 0}, {15, 0, 0, 0},    {16, 77, 0, 0},      {20, 255, 64, 0},
               {21, 255, 159, 128}, {23, 166, 104, 83}, {250, 84, 84, 84}, {255, 255, 255, 255},
               {256, 0, 0, 0}};
  for (const Case& c : cases) {
    // Red is in the lowest byte, then green, then blue: entry 1 is 0x0000FF. Entry 256, one past
    // the table's last, gives 0 and doesn't read beyond the end.
    EXPECT_EQ(ColourToRgb(c.n), c.r | (c.g << 8) | (c.b << 16)) << c.n;
  }
  EXPECT_EQ(ColourCount(), 256);
  // Entry 130: hue 180 degrees, full saturation and value.
  EXPECT_EQ(ColourToRgb(130), 0u | (255u << 8) | (255u << 16));
}

TEST(DxfTransform, ChainAndExtents) {
  // The order is scale, rotate, move: (1, 0) becomes (2, 0), then (0, 2) after the quarter turn,
  // then (10, 2). A null z stays null and isn't scaled into a number that looks valid.
  CDxfTransform t;
  t.m_rotation = kPi / 2;
  t.m_scaleX = t.m_scaleY = 2.0;
  t.m_x = 10.0;
  CLocation p = t.ApplyToLocation(CLocation(1, 0, kNullValue));
  EXPECT_NEAR(p.x, 10.0, kEps);
  EXPECT_NEAR(p.y, 2.0, kEps);
  EXPECT_TRUE(IsNullValue(p.z));
  CDxfTransform parent;
  parent.m_y = 5.0;
  // The parent is applied after the child, so y goes from 2 to 7. The parent must live as long as
  // the transform is used.
  t.m_parent = &parent;
  p = t.ApplyToLocation(CLocation(1, 0, 0));
  EXPECT_NEAR(p.x, 10.0, kEps);
  EXPECT_NEAR(p.y, 7.0, kEps);
  // The given scale is multiplied by those of the chain: 1.5 * 2 * 1.
  EXPECT_DOUBLE_EQ(t.TotalScaleY(1.5), 3.0);

  // Under 45 degrees the box is the one of the two transformed corners only.
  CDxfTransform r;
  r.m_rotation = kPi / 4;
  Extents2D box;
  box.Set(1, 0, 0, 1);
  // (0, 0) stays and (1, 1) goes to (0, 1.414), which gives a box of no width. A box around all
  // four corners would reach from -0.707 to 0.707 in x.
  r.ApplyToExtents(box);
  EXPECT_NEAR(box.left, 0.0, kEps);
  EXPECT_NEAR(box.right, 0.0, kEps);
  EXPECT_NEAR(box.bottom, 0.0, kEps);
  EXPECT_NEAR(box.top, std::sqrt(2.0), kEps);
  // An empty box must stay empty, since its sides are not real coordinates to transform.
  Extents2D empty;
  r.ApplyToExtents(empty);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(DxfBlock, AllAndVisibleExtents) {
  CDxfFile file;
  CDxfLayer* hidden = file.AddLayer(CString(u"H"));
  hidden->m_hidden = 1;
  CDxfLayer* shown = file.AddLayer(CString(u"V"));
  auto a = std::make_unique<CDxfPoint>();
  a->m_location = CLocation(0, 0, 0);
  a->SetLayer(hidden);
  auto b = std::make_unique<CDxfPoint>();
  b->m_location = CLocation(5, 5, 0);
  b->SetLayer(shown);
  file.ModelSpace().AddEntity(std::move(a));
  file.ModelSpace().AddEntity(std::move(b));
  Extents2D all, visible;
  // With false, entities on hidden layers count too, so the box starts at the hidden point (0, 0).
  // The visible box is just the point (5, 5): no width or height, but not empty.
  file.ModelSpace().GetExtents(all, false);
  file.GetVisibleExtents(visible);
  EXPECT_EQ(all.left, 0.0);
  EXPECT_EQ(all.top, 5.0);
  EXPECT_EQ(visible.left, 5.0);
  EXPECT_EQ(visible.right, 5.0);
  EXPECT_EQ(visible.bottom, 5.0);
  EXPECT_EQ(visible.top, 5.0);
}

// A holds a point and an insert of B; B inserts A and itself. The model space inserts A, so a walk
// without a guard would never end.
TEST(DxfBlock, InsertCyclesAreRemovedAndNeverRecurse) {
  CDxfFile file;
  CDxfBlock* a = file.AddBlock(std::make_unique<CDxfBlock>(CString(u"A")));
  CDxfBlock* b = file.AddBlock(std::make_unique<CDxfBlock>(CString(u"B")));
  auto point = std::make_unique<CDxfPoint>();
  point->m_location = CLocation(1, 1, 0);
  a->AddEntity(std::move(point));
  auto insertB = std::make_unique<CDxfInsert>();
  insertB->m_block = b;
  a->AddEntity(std::move(insertB));
  auto insertA = std::make_unique<CDxfInsert>();
  insertA->m_block = a;
  b->AddEntity(std::move(insertA));
  auto self = std::make_unique<CDxfInsert>();
  self->m_block = b;
  b->AddEntity(std::move(self));
  auto top = std::make_unique<CDxfInsert>();
  top->m_block = a;
  CDxfInsert* topInsert = top.get();
  file.ModelSpace().AddEntity(std::move(top));

  // Before removal the guard stops the recursion.
  Extents2D box;
  // The cycle doesn't make the call fail: the point in A still gives a box.
  EXPECT_TRUE(topInsert->GetExtents(box, nullptr));
  // The insert of B in A stays, and so does the point; the two in B, which lead back to A and to B
  // itself, go. A second call finds nothing more to remove.
  EXPECT_EQ(file.RemoveCyclicInserts(), 2);
  EXPECT_EQ(a->m_entities.size(), 2u);
  EXPECT_TRUE(b->m_entities.empty());
  EXPECT_EQ(file.RemoveCyclicInserts(), 0);
}

// Blocks nested 50,000 deep, each inserting the one before it moved by (1, 2), give the box of
// the innermost block moved by the sum, as one insert moved that far does; the walk keeps its
// own stack. A block inserted twice at each of 64 levels is walked once per level.
TEST(DxfBlock, DeepAndWideNestingIsWalkedWithoutRecursion) {
  // One level of recursion per block could use up the call stack at this depth.
  constexpr int kLevels = 50000;
  // Two points, at (0, 0) and (3, 4), give a box that is easy to follow through the moves.
  auto innermost = [](CDxfFile& file) {
    CDxfBlock* block = file.AddBlock(std::make_unique<CDxfBlock>(CString(u"B0")));
    for (const CLocation& at : {CLocation(0, 0, 0), CLocation(3, 4, 0)}) {
      auto p = std::make_unique<CDxfPoint>();
      p->m_location = at;
      block->AddEntity(std::move(p));
    }
    return block;
  };
  auto insertOf = [](CDxfBlock* target, double dx, double dy) {
    auto insert = std::make_unique<CDxfInsert>();
    insert->m_block = target;
    insert->SetTransform(dx, dy, 0, 1, 1, 1, 0);
    return insert;
  };
  CDxfFile deep;
  CDxfBlock* previous = innermost(deep);
  // The loop runs 49,999 times, so the sum of the moves is (49999, 99998), and the top of the box
  // is 99998 + 4.
  for (int level = 1; level < kLevels; ++level) {
    CDxfBlock* block = deep.AddBlock(std::make_unique<CDxfBlock>(CString::FromUtf8("B" + std::to_string(level))));
    block->AddEntity(insertOf(previous, 1, 2));
    previous = block;
  }
  deep.ModelSpace().AddEntity(insertOf(previous, 0, 0));
  CDxfFile shallow;
  shallow.ModelSpace().AddEntity(insertOf(innermost(shallow), kLevels - 1, 2.0 * (kLevels - 1)));

  Extents2D deepBox, shallowBox;
  deep.GetVisibleExtents(deepBox);
  shallow.GetVisibleExtents(shallowBox);
  // Exact equality is fair here: every sum is a whole number that a double holds exactly.
  EXPECT_EQ(deepBox, shallowBox);
  EXPECT_EQ(deepBox.left, kLevels - 1.0);
  EXPECT_EQ(deepBox.top, 2.0 * (kLevels - 1) + 4.0);
  EXPECT_EQ(deep.RemoveCyclicInserts(), 0);

  CDxfFile wide;
  CDxfBlock* below = wide.AddBlock(std::make_unique<CDxfBlock>(CString(u"EMPTY")));
  // Following each insert separately would mean 2 to the power of 64 visits, and the test would
  // never finish.
  for (int level = 0; level < 64; ++level) {
    CDxfBlock* block = wide.AddBlock(std::make_unique<CDxfBlock>(CString::FromUtf8("W" + std::to_string(level))));
    block->AddEntity(insertOf(below, 0, 0));
    block->AddEntity(insertOf(below, 1, 0));
    below = block;
  }
  Extents2D wideBox;
  below->GetExtents(wideBox, false);
  // The innermost block has no entities, so however often it is inserted there is nothing to
  // measure.
  EXPECT_TRUE(wideBox.IsEmpty());
}

TEST(DxfGeometry, BulgeToArcCases) {
  // A bulge is the tangent of a quarter of the arc's angle. For 0.5 on a chord of length 2 the arc
  // rises 0.5, so the radius is (1 + 0.25) / (2 * 0.5) = 1.25 and the centre lies at 1.25 - 0.5 =
  // 0.75. NAN marks angles that are not checked.
  struct Case {
    double bulge;
    double cx, cy, radius, start, end;
  } cases[] = {
      {1.0, 1.0, 0.0, 1.0, 3.1415926535, 6.283185307},
      {0.5, 1.0, 0.75, 1.25, NAN, NAN},
      {-0.5, 1.0, -0.75, 1.25, NAN, NAN},
  };
  for (const Case& c : cases) {
    auto line = Line({{0, 0, 3, c.bulge}, {2, 0, 3, 0}});
    CDxfArc arc;
    ASSERT_TRUE(line->BulgeToArc(0, arc));
    EXPECT_NEAR(arc.m_centre.x, c.cx, kEps) << c.bulge;
    EXPECT_NEAR(arc.m_centre.y, c.cy, kEps) << c.bulge;
    EXPECT_EQ(arc.m_centre.z, 3.0);
    EXPECT_NEAR(arc.m_radius, c.radius, kEps);
    if (!std::isnan(c.start)) {
      // The expected angles use pi cut to ten decimals. The full value differs by about 9e-11,
      // more than the tolerance of 1e-12, so the conversion must keep the shorter constant.
      EXPECT_NEAR(arc.m_start, c.start, 1e-12);
      EXPECT_NEAR(arc.m_end, c.end, 1e-12);
    }
    // The arc runs counter-clockwise from start to end through the bulge's side.
    const CLocation mid = arc.GetMidPoint();
    // A positive bulge on a line going east puts the arc below it: with 1.0 the middle is (1, -1),
    // and with -0.5 it is (1, 0.5). The product is negative in each case.
    EXPECT_LT(mid.y * c.bulge, 0.0);
  }
  auto open = Line({{0, 0, 0, 0}, {2, 0, 0, 1}});
  CDxfArc arc;
  // Three ways to have no arc: the last vertex of an open line, a segment without a bulge, and an
  // index past the end.
  EXPECT_FALSE(open->BulgeToArc(1, arc));
  EXPECT_FALSE(open->BulgeToArc(0, arc));
  EXPECT_FALSE(open->BulgeToArc(5, arc));
}

TEST(DxfGeometry, DirectionAndMiddleAngles) {
  // South is negative, not three quarters of a turn, and west is the positive value. Both are
  // based on pi cut to ten decimals.
  EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 0, -1), -1.57079632675);
  EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, -1, 0), 3.1415926535);
  // The angles are left at their defaults, a full circle, whose middle is at pi.
  CDxfArc full;
  full.m_centre = CLocation(0, 0, 0);
  full.m_radius = 1;
  EXPECT_NEAR(full.GetMidAngle(), kPi, 1e-12);
}

TEST(DxfGeometry, TextExtentsAndInvisibleAttributes) {
  CDxfText text;
  text.SetText(CString(u"ABC"));
  text.m_height = 1.0;
  text.m_align1 = CLocation(10, 10, 0);
  Extents2D box;
  ASSERT_TRUE(text.GetExtents(box, nullptr));
  // Three characters of height 1 reach 3 from the insertion point: 10 - 3 to the left and 10 + 3
  // at the top. It is an estimate that needs no font.
  EXPECT_EQ(box.left, 7.0);
  EXPECT_EQ(box.top, 13.0);

  CDxfAttrib attrib;
  attrib.SetText(CString(u"X"));
  attrib.m_align1 = CLocation(0, 0, 0);
  attrib.m_attFlags = CDxfAttrib::kInvisible;
  Extents2D none;
  // An invisible attribute has no extents and leaves the box untouched. The flag alone decides:
  // once it is cleared, the same attribute is visible.
  EXPECT_FALSE(attrib.GetExtents(none, nullptr));
  EXPECT_TRUE(none.IsEmpty());
  RectView view;
  view.view.Set(100, -100, -100, 100);
  EXPECT_FALSE(attrib.IsVisibleIn(view, nullptr));
  attrib.m_attFlags = 0;
  EXPECT_TRUE(attrib.IsVisibleIn(view, nullptr));
}

TEST(DxfGeometry, StripMTextCodes) {
  // Codes with a value end at the semicolon and vanish with it; without one, everything to the end
  // is dropped. A stacked fraction keeps its text, with # turned into a slash. The paragraph break
  // leaves no space, so "Road" and "Next" join. Escaped backslashes and braces stay as characters,
  // and a lone backslash at the end is dropped.
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"{\\fArial|b1;Road}\\PNext", u"RoadNext"},
      {u"\\S1/2;", u"1/2"},
      {u"\\S3#4;", u"3/4"},
      {u"a\\~b", u"a b"},
      {u"x\\\\y\\{z\\}", u"x\\y{z}"},
      {u"\\H2.5x;big\\", u"big"},
      {u"\\Cunterminated", u""},
      {u"{\\fArial;}", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripMTextCodes(CString(c.in)).str(), std::u16string(c.out)) << CString(c.in).ToUtf8();
}

TEST(DxfGeometry, Picking) {
  auto closed = Line({{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}}, true);
  auto open = Line({{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}});
  // Lies on the segment from (10, 10) back to (0, 0), which exists just in the closed line.
  const CLocation onClosing(5, 5, 0);
  EXPECT_TRUE(closed->HitTest(onClosing, 0.1));
  EXPECT_FALSE(open->HitTest(onClosing, 0.1));

  auto single = Line({{3, 4, 0, 0}});
  CLocation found;
  // The vertex is exactly 5 away, and the distance must be less than the tolerance, not equal to
  // it.
  EXPECT_FALSE(single->FindVertexNear(CLocation(0, 0, 0), 5.0, found));
  EXPECT_TRUE(single->FindVertexNear(CLocation(0, 0, 0), 5.0001, found));

  CDxfArc down;
  down.m_centre = CLocation(0, 0, 0);
  down.m_radius = 1;
  down.m_end = kPi;
  EXPECT_TRUE(down.HitTest(CLocation(0, 1, 0), 0.01));
  EXPECT_FALSE(down.HitTest(CLocation(0, -1, 0), 0.01));
  // With the extrusion pointing down the arc isn't hit at all, not even at a point on its circle
  // or with a tolerance of 10.
  down.SetExtrusion(0, 0, -1);
  EXPECT_FALSE(down.HitTest(CLocation(0, 1, 0), 0.01));
  EXPECT_FALSE(down.HitTest(CLocation(1, 0, 0), 10.0));

  CDxfCircle circle;
  circle.m_centre = CLocation(0, 0, 0);
  circle.m_radius = 2;
  EXPECT_TRUE(circle.HitTest(CLocation(0, 2.05, 0), 0.05));
  // The rim is what counts, so a tap at the centre misses.
  EXPECT_FALSE(circle.HitTest(CLocation(0, 0, 0), 0.05));
}

TEST(DxfGeometry, ExtentsOfKindsAndInserts) {
  auto arcLine = Line({{0, 0, 0, 1}, {2, 0, 0, 0}});
  Extents2D box;
  ASSERT_TRUE(arcLine->GetExtents(box, nullptr));
  // A box of the two vertices alone would be flat at y = 0; the arc's middle brings it down to -1.
  EXPECT_NEAR(box.bottom, -1.0, kEps);  // the lower half-circle's middle point
  EXPECT_NEAR(box.top, 0.0, kEps);

  CDxfCircle circle;
  circle.m_centre = CLocation(1, 1, 0);
  circle.m_radius = 1;
  Extents2D c;
  circle.GetExtents(c, nullptr);
  EXPECT_EQ(c.left, 0.0);
  EXPECT_EQ(c.top, 2.0);

  CDxfFile file;
  CDxfBlock* block = file.AddBlock(std::make_unique<CDxfBlock>(CString(u"B")));
  auto p = std::make_unique<CDxfPoint>();
  p->m_location = CLocation(1, 0, 0);
  block->AddEntity(std::move(p));
  auto q = std::make_unique<CDxfPoint>();
  q->m_location = CLocation(2, 1, 0);
  block->AddEntity(std::move(q));
  CDxfInsert insert;
  insert.m_block = block;
  // The insert moves the block's points from x = 1 and 2 to 101 and 102.
  insert.SetTransform(100, 0, 0, 1, 1, 1, 0);
  Extents2D ib;
  ASSERT_TRUE(insert.GetExtents(ib, nullptr));
  EXPECT_EQ(ib.left, 101.0);
  EXPECT_EQ(ib.right, 102.0);
  // An insert without a block has nothing to measure and returns false.
  CDxfInsert noBlock;
  EXPECT_FALSE(noBlock.GetExtents(ib, nullptr));
}

TEST(DxfGeometry, ConversionsToPointLists) {
  // Declared first so that it is destroyed last: the circle and the arc give their references back
  // when they end.
  CDxfLayer layer(CString(u"L"));
  CDxfCircle circle;
  circle.m_centre = CLocation(0, 0, 0);
  circle.m_radius = 2;
  circle.SetLayer(&layer);
  CDxfArc arc;
  ASSERT_TRUE(circle.ToArc(arc));
  EXPECT_EQ(arc.GetLayer(), &layer);
  CDxfPLine out;
  // A work buffer that the caller supplies and both conversions use; what the first leaves in it
  // must not reach the ellipse.
  std::vector<CLocation> work;
  ASSERT_TRUE(arc.ToPolyline(out, work));
  ASSERT_GT(out.GetVertexCount(), 100);
  // The full circle starts and ends at its top, (0, 2), not at (2, 0), and the end repeats the
  // start, so the open polyline closes.
  EXPECT_NEAR(out.GetVertex(0).y, 2.0, kEps);
  EXPECT_NEAR(out.GetVertex(out.GetVertexCount() - 1).y, 2.0, kEps);

  CDxfEllipse ellipse;
  ellipse.m_centre = CLocation(0, 0, 0);
  // The major axis is a vector from the centre, and the ratio gives the minor one: 4 * 0.5 = 2.
  ellipse.m_majorAxis = CLocation(4, 0, 0);
  ellipse.m_ratio = 0.5;
  CDxfPLine e;
  ASSERT_TRUE(ellipse.ToPolyline(e, work));
  EXPECT_NEAR(e.GetVertex(0).x, 4.0, kEps);
  double maxY = 0;
  for (int i = 0; i < e.GetVertexCount(); ++i) maxY = std::max(maxY, e.GetVertex(i).y);
  // The tolerance is wider because no vertex has to fall exactly on the top of the ellipse.
  EXPECT_NEAR(maxY, 2.0, 1e-3);
}

TEST(DxfGeometry, VisibilityOfKinds) {
  RectView view;
  view.view.Set(10, 0, 0, 10);
  CDxfFile file;
  CDxfLayer* hidden = file.AddLayer(CString(u"H"));
  hidden->m_hidden = 1;
  CDxfPoint near;
  near.m_location = CLocation(12, 5, 0);  // inside the 28 % margin
  EXPECT_TRUE(near.IsVisibleIn(view, nullptr));
  // A hidden layer overrides the position, which is unchanged.
  near.SetLayer(hidden);
  EXPECT_FALSE(near.IsVisibleIn(view, nullptr));
  CDxf3dFace face;
  face.m_corners[0] = face.m_corners[1] = face.m_corners[2] = CLocation(5, 5, 0);
  // Corners inside the view are not enough for a face to be reported as visible.
  EXPECT_FALSE(face.IsVisibleIn(view, nullptr));
  auto line = Line({{20, 20, 0, 0}, {30, 30, 0, 0}});
  EXPECT_FALSE(line->IsVisibleIn(view, nullptr));
  CDxfTransform back;
  // The move takes (20, 20) to (0, 0) and (30, 30) to (10, 10), so the transform must be applied
  // before the comparison with the view.
  back.m_x = back.m_y = -20;
  EXPECT_TRUE(line->IsVisibleIn(view, &back));
}

TEST(DxfGeometry, ExtrudedVerticesAreWorld) {
  CDxfPLine line;
  line.AddVertex(1, 2, 3, 0);
  // With the axis pointing down, DXF's axis rule turns x and z round and keeps y: (1, 2, 3)
  // becomes (-1, 2, -3). The raw vertex stays as stored, so code that mixes the two kinds of
  // access gets mirrored points.
  line.SetExtrusion(0, 0, -1);
  const CLocation w = line.GetVertex(0);
  EXPECT_NEAR(w.x, -1.0, kEps);
  EXPECT_NEAR(w.y, 2.0, kEps);
  EXPECT_NEAR(w.z, -3.0, kEps);
  EXPECT_EQ(line.GetRawVertex(0).x, 1.0);
  line.SetExtrusion(0, 0, 1);
  EXPECT_FALSE(line.HasExtrusion());
  (void)Null3;
}

}  // namespace
