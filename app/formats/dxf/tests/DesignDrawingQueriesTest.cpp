// The document's questions on the design drawings over DXF entities: by kind and name, in the
// map's view, under a tap, the nearest vertex and the nearest object; layer visibility; drawing
// vertices appended to a line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "common/values/NullValue.h"

namespace {

// Metres in one foot. Multiplying by it turns drawing feet into the metres that taps and results
// use: 10 * kFoot is 3.048.
constexpr double kFoot = 0.3048;

// The map as the drawing queries meet it: a view rectangle, pixels, a hit test.
class MapServices : public marvek::DocumentServices {
 public:
  // Construction installs this object as the document services and keeps the one it replaced;
  // destruction puts that one back. Two of them must therefore end in the reverse order of their
  // creation.
  MapServices() : m_previous(marvek::SetDocumentServices(this)) {}
  ~MapServices() override { marvek::SetDocumentServices(m_previous); }

  // When false, GetMapViewRect still fills the box but returns false, so a caller has to go by the
  // return value.
  bool hasMap = true;
  Extents2D view;
  CPointRecord* objectHit = nullptr;
  bool stop = false;
  uint32_t pickable = 0xFF;
  // The asked values record what the document last passed in, so a test can check the arguments as
  // well as the result.
  uint32_t askedKinds = 0;
  double askedTolerance = 0.0;
  int askedPixels = 0;
  std::vector<std::string> layerCalls;

  bool GetMapViewRect(Extents2D& box, int) override {
    box = view;
    return hasMap;
  }
  // One pixel is 0.01 world units here, so 24 pixels make a tolerance of 0.24.
  double PixelsToWorldDistance(int pixels) override {
    askedPixels = pixels;
    return pixels * 0.01;
  }
  uint32_t PickableObjectKinds() override { return pickable; }
  void SetDesignLayerVisible(const CString& layer, bool visible) override {
    layerCalls.push_back(layer.ToUtf8() + (visible ? " on" : " off"));
  }
  // The position is ignored: a test decides the outcome beforehand through objectHit and stop.
  CPointRecord* MapHitTest(const CLocation&, double tolerance, uint32_t kinds, bool& stopSearch) override {
    askedKinds = kinds;
    askedTolerance = tolerance;
    stopSearch = stop;
    return objectHit;
  }

 private:
  marvek::DocumentServices* m_previous;
};

// The raw pointer is taken before the move and stays good for as long as the drawing keeps the
// entity, so tests can compare results by address. FindOrAddLayer lets entities of one drawing
// share a layer.
CDxfPLine* AddPolyline(CDxfFile& drawing, const char16_t* name, std::vector<CLocation> vertices,
                       const char16_t* layer = u"DESIGN") {
  auto line = std::make_unique<CDxfPLine>();
  line->SetVertices(vertices);
  line->SetName(name);
  line->SetLayer(drawing.FindOrAddLayer(CString(layer)));
  CDxfPLine* raw = line.get();
  drawing.ModelSpace().AddEntity(std::move(line));
  return raw;
}

// The angles are in radians and run counter-clockwise from start to end.
CDxfArc* AddArc(CDxfFile& drawing, const char16_t* name, const CLocation& centre, double radius, double start,
                double end) {
  auto arc = std::make_unique<CDxfArc>();
  arc->m_centre = centre;
  arc->m_radius = radius;
  arc->m_start = start;
  arc->m_end = end;
  arc->SetName(name);
  arc->SetLayer(drawing.FindOrAddLayer(CString(u"DESIGN")));
  CDxfArc* raw = arc.get();
  drawing.ModelSpace().AddEntity(std::move(arc));
  return raw;
}

CDxfCircle* AddCircle(CDxfFile& drawing, const char16_t* name, const CLocation& centre, double radius) {
  auto circle = std::make_unique<CDxfCircle>();
  circle->m_centre = centre;
  circle->m_radius = radius;
  circle->SetName(name);
  circle->SetLayer(drawing.FindOrAddLayer(CString(u"DESIGN")));
  CDxfCircle* raw = circle.get();
  drawing.ModelSpace().AddEntity(std::move(circle));
  return raw;
}

// Installs the DXF drawing files and a fake map around one document. The member order matters:
// drawForeground reads the global setting before SetUp changes it, and map is built before doc and
// destroyed after it, so the document has its services for its whole life.
class DesignDrawingQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = marvek::SetDrawingFiles(&files);
    map.view.Set(100.0, -100.0, -100.0, 100.0);
    gSite.Display.DrawForeground = true;
  }
  // The drawings go first, while the DXF drawing files are still installed. The unit context is
  // cleared because UseFeet points it at doc, which ends with the fixture; a later test would
  // otherwise find a dangling pointer.
  void TearDown() override {
    CFSSiteData::DeleteDrawings(doc.GetDesignDrawings());
    marvek::SetDrawingFiles(previous);
    gSite.Display.DrawForeground = drawForeground;
    SetCurrentUnitContext(nullptr);
  }
  // The document's list holds a plain pointer, and TearDown deletes what is in it. The order of
  // the calls is the order in which the drawings are searched.
  CDxfFile& NewDrawing() {
    auto* drawing = new CDxfFile;
    doc.GetDesignDrawings().Add(drawing);
    return *drawing;
  }
  // Drawings in feet, positions from the map in metres.
  void UseFeet() {
    // Sets the unit on the document and then makes the document the current unit context; TearDown
    // takes the context back.
    doc.SetUnits(1, 0, 0);
    SetCurrentUnitContext(&doc);
  }

  marvek::DxfDrawingFiles files;
  marvek::DrawingFiles* previous = nullptr;
  bool drawForeground = gSite.Display.DrawForeground;
  MapServices map;
  CFSDocument doc;
};

// Kind and name must both match, and the case of the name doesn't count. "Kerb" finds the polyline
// "KERB", which stands before "kerb" in the second drawing, while "Curve" asked for as a polyline
// finds nothing because it is an arc.
TEST_F(DesignDrawingQueries, EntitiesByKindAndName) {
  CDxfFile& first = NewDrawing();
  CDxfFile& second = NewDrawing();
  AddPolyline(first, u"", {{0, 0}, {1, 0}});
  CDxfArc* arc = AddArc(first, u"Curve", {0, 0}, 5, 0, 1);
  CDxfPLine* kerb = AddPolyline(second, u"KERB", {{0, 1}, {1, 1}});
  AddPolyline(second, u"kerb", {{0, 2}, {1, 2}});
  CDxfCircle* circle = AddCircle(second, u"Pit", {0, 0}, 1);
  struct Case {
    int kind;
    const char16_t* name;
    CDxfEntity* found;
  };
  const Case cases[] = {
      {kDrawingPolyline, u"Kerb", kerb},   // the first match over the drawings in order
      {kDrawingPolyline, u"", nullptr},    // an unnamed entity is never found
      {kDrawingArc, u"CURVE", arc},        {kDrawingPolyline, u"Curve", nullptr},
      {kDrawingCircle, u"pit", circle},    {kDrawingArc, u"Pit", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doc.FindDesignEntityByName(c.kind, CString(c.name)), c.found) << c.kind << " " << CString(c.name).ToUtf8();
  }

  CDrawingEntityArray out;
  out.Add(circle);  // kept: the collections append
  EXPECT_TRUE(doc.HasDesignLines(out));
  // The five are the circle put in beforehand, three polylines and one arc. Polylines of both
  // drawings come before the arcs, so the arc of the first drawing is last, at index 4. The
  // drawings' own circle is not collected as a line.
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_EQ(out[1], first.ModelSpace().m_entities[0].get());
  EXPECT_EQ(out[2], kerb);
  EXPECT_EQ(out[4], arc);
  out.RemoveAll();
  // No drawing holds a point entity, so the result is false and the array stays empty.
  EXPECT_FALSE(doc.CollectDesignEntities(kDxfPoint, out));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(DesignDrawingQueries, VisibleEntitiesMeetTheViewRectangle) {
  CDxfFile& drawing = NewDrawing();
  CDxfPLine* inside = AddPolyline(drawing, u"IN", {{0, 0}, {10, 0}});
  // Runs from x = 90 to 150 over the view's edge at 100. Part of it in the view is enough, whereas
  // "OUT" starts at 200 and is left out.
  CDxfPLine* across = AddPolyline(drawing, u"ACROSS", {{90, 0}, {150, 0}});
  AddPolyline(drawing, u"OUT", {{200, 0}, {300, 0}});
  CDxfArc* arc = AddArc(drawing, u"A", {0, 0}, 5, 0, 1);
  AddArc(drawing, u"B", {500, 500}, 5, 0, 1);
  CDrawingEntityArray out;
  EXPECT_TRUE(doc.CollectVisibleDesignLines(out, 0));
  ASSERT_EQ(out.GetSize(), 3);
  EXPECT_EQ(out[0], inside);
  EXPECT_EQ(out[1], across);
  EXPECT_EQ(out[2], arc);

  // Without a map there is no view to compare with, so nothing is collected, even though the same
  // entities were found a moment ago.
  map.hasMap = false;
  out.RemoveAll();
  EXPECT_FALSE(doc.CollectVisibleDesignLines(out, 0));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(DesignDrawingQueries, PicksLinesUnderATapInProjectUnits) {
  CDxfFile& drawing = NewDrawing();
  CDxfPLine* east = AddPolyline(drawing, u"EAST", {{0, 0}, {20, 0}});
  // The lowest point of the circle, at angle -pi/2, lies between -3.0 and -0.1. A tap at (10,
  // 0.05) is 9.95 from the centre, so it is 0.05 from the arc and 0.05 from the line "EAST", both
  // within 0.1.
  CDxfArc* arc = AddArc(drawing, u"ARC", {10, 10}, 10, -3.0, -0.1);  // passes (10, 0)
  AddPolyline(drawing, u"FAR", {{0, 50}, {20, 50}});
  CDxfCircle* circle = AddCircle(drawing, u"C", {50, 0}, 5);
  struct Case {
    const char* name;
    CLocation tap;
    double tolerance;
    std::vector<CDxfEntity*> lines;
    CDxfEntity* first;
  };
  // The line pick leaves circles out, so a tap on the rim at (55, 0) gives no lines, while the
  // entity pick finds the circle. Where two entities are hit, the entity pick gives the polyline.
  const Case cases[] = {
      {"on both", {10, 0.05}, 0.1, {east, arc}, east},
      {"beside", {10, 0.5}, 0.1, {}, nullptr},
      {"circle only", {55, 0}, 0.1, {}, circle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDrawingEntityArray out;
    // Unlike the collecting queries, which append, the pick clears the array; a circle left in it
    // would spoil the size check below.
    out.Add(circle);  // emptied first
    EXPECT_EQ(doc.PickDesignLines(0, c.tap, out, c.tolerance), !c.lines.empty());
    ASSERT_EQ(out.GetSize(), static_cast<INT_PTR>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(out[static_cast<INT_PTR>(i)], c.lines[i]);
    DrawingPick pick;
    EXPECT_EQ(doc.PickDesignEntityAt(c.tap, pick, c.tolerance), c.first != nullptr);
    EXPECT_EQ(pick.entity, c.first);
  }

  // Feet: the tap in metres meets the line drawn in feet.
  UseFeet();
  CDrawingEntityArray out;
  EXPECT_TRUE(doc.PickDesignLines(0, CLocation(10 * kFoot, 0.02), out, 0.1));
  DrawingPick pick;
  ASSERT_TRUE(doc.PickDesignEntityAt(CLocation(55 * kFoot, 0.0), pick, 0.1));
  EXPECT_EQ(pick.entity, circle);
  EXPECT_EQ(pick.kind, kDrawingCircle);
  // The hit point comes back in drawing units: 55 feet, not the 16.764 metres of the tap.
  EXPECT_NEAR(pick.hit.x, 55.0, 1e-9);
}

TEST_F(DesignDrawingQueries, NearestVertexIsAmbiguousBetweenCloseEntities) {
  CDxfFile& drawing = NewDrawing();
  // Vertices at the given distances east of the tap at the origin, one entity per list.
  auto line = [&](std::vector<double> distances) {
    std::vector<CLocation> vertices;
    for (double d : distances) vertices.emplace_back(d, 0.0);
    // A list with one distance gets a second vertex 40 to the north, which makes it a real line
    // without bringing another vertex near the tap.
    if (vertices.size() == 1) vertices.emplace_back(distances[0], 40.0);
    return AddPolyline(drawing, u"", vertices);
  };
  // Here expected is the return value, false meaning ambiguous, and index is the position of the
  // entity in the array, not that of the vertex.
  struct Case {
    const char* name;
    std::vector<std::vector<double>> entities;
    bool expected;
    int index;
    double x;
  };
  // Ambiguous means a best vertex within 0.1 and one of another entity, later in the list, within
  // 0.5; index and vertex are filled all the same. The same distances with the nearer entity
  // second are not ambiguous. An empty list returns true with index -1 and leaves the vertex
  // alone, so callers must look at the index.
  const Case cases[] = {
      {"crossing within 0.5 and 0.1", {{0.05}, {0.3}}, false, 0, 0.05},
      {"nearer one comes second", {{0.3}, {0.05}}, true, 1, 0.05},
      {"the other beyond 0.5", {{0.05}, {0.7}}, true, 0, 0.05},
      {"best not within 0.1", {{0.2}, {0.3}}, true, 0, 0.2},
      {"the same entity", {{0.05, 0.3}}, true, 0, 0.05},
      {"empty list", {}, true, -1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDrawingEntityArray entities;
    for (const auto& distances : c.entities) entities.Add(line(distances));
    int index = -1;
    CLocation vertex(0.0, 0.0);
    EXPECT_EQ(FindNearestLineworkVertex(CLocation(0, 0), entities, index, vertex), c.expected);
    EXPECT_EQ(index, c.index);
    EXPECT_DOUBLE_EQ(vertex.x, c.x);
  }
  // Arcs count through their polyline; circles are passed over.
  CDrawingEntityArray entities;
  // The circle's rim is 0.01 from the tap, nearer than anything on the arc at about 0.02, yet the
  // arc at index 1 wins.
  entities.Add(AddCircle(drawing, u"", {0, 0}, 0.01));
  entities.Add(AddArc(drawing, u"", {10, 0}, 9.98, 3.0, 3.3));
  int index = -1;
  CLocation vertex;
  EXPECT_TRUE(FindNearestLineworkVertex(CLocation(0, 0), entities, index, vertex));
  EXPECT_EQ(index, 1);
  // Checks that the vertex lies on the arc, since its exact place depends on how the arc is
  // divided into a polyline.
  EXPECT_NEAR(Distance2D(vertex, CLocation(10, 0)), 9.98, 1e-9);
}

TEST_F(DesignDrawingQueries, NearestObjectByMapObjectsEntitiesThenVertices) {
  CDxfFile& drawing = NewDrawing();
  AddPolyline(drawing, u"EAST", {{0, 0}, {20, 0}, {20, 20}});
  CFSPointRecord point;
  point.SetPointName(u"P7");
  point.SetName(u"KERB");
  point.SetPosition(1, 2, 3);
  // The flags say which searches are asked for, whether drawings are shown, and what the fake map
  // answers. A tolerance of -1 asks for the default.
  struct Case {
    const char* name;
    bool objects, entities, vertices, drawForeground, objectHit, stop;
    double tolerance;
    CLocation tap;
    bool picked;
    CLocation expected;
    const char16_t* pointName;
  };
  // Map objects win over entities, and entities over vertices. The tap (19.5, 0.2) is about 0.54
  // from the vertex (20, 0): found within 1.0, missed within 0.3. With the default of 24 pixels,
  // or 0.24, a tap 0.2 off the line hits and one 0.3 off misses.
  const Case cases[] = {
      {"map object first", true, true, true, true, true, false, 1.0, {10, 0}, true, {1, 2, 3}, u"P7"},
      {"a stop ends the search", true, true, true, true, false, true, 1.0, {10, 0}, false, {}, u""},
      {"entity hit point", true, true, true, true, false, false, 1.0, {10, 0.5}, true, {10, 0}, u""},
      {"vertex", false, false, true, true, false, false, 1.0, {19.5, 0.2}, true, {20, 0}, u""},
      {"vertex beyond the tolerance", false, false, true, true, false, false, 0.3, {19.5, 0.2}, false, {}, u""},
      {"drawing off: no entity", false, true, true, false, false, false, 1.0, {10, 0.5}, false, {}, u""},
      {"drawing off: map objects still", true, true, true, false, true, false, 1.0, {10, 0}, true, {1, 2, 3},
       u"P7"},
      {"default tolerance of 24 pixels", false, true, false, true, false, false, -1, {10, 0.2}, true, {10, 0}, u""},
      {"beyond 24 pixels", false, true, false, true, false, false, -1, {10, 0.3}, false, {}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSite.Display.DrawForeground = c.drawForeground;
    map.objectHit = c.objectHit ? &point : nullptr;
    map.stop = c.stop;
    // Reset for each case, so that a 24 seen below was asked for in this case and not in an
    // earlier one.
    map.askedPixels = 0;
    // Starts with old values to show that the output is overwritten even when nothing is picked.
    NamedLocation out(CLocation(5, 5, 5), CString(u"old"), CString(u"old"));
    const NamedLocation result =
        doc.PickNearestObject(out, 0, c.tap, c.objects, c.entities, c.vertices, 0x0F, c.tolerance);
    EXPECT_EQ(result.name, CString(c.pointName));
    EXPECT_EQ(out.name, result.name);
    // The code is the record's name, "KERB", and the name is its point name, "P7". Picks from a
    // drawing have neither.
    EXPECT_EQ(result.code, CString(c.objectHit && c.picked ? u"KERB" : u""));
    if (c.picked) {
      EXPECT_NEAR(result.location.x, c.expected.x, 1e-9);
      EXPECT_NEAR(result.location.y, c.expected.y, 1e-9);
    } else {
      // A miss is told by null coordinates, not by zeros, which would be a valid position.
      EXPECT_TRUE(IsNullValue(result.location.x));
      EXPECT_TRUE(IsNullValue(result.location.y));
    }
    if (c.tolerance == -1) {
      EXPECT_EQ(map.askedPixels, 24);
    }
  }
  // The kinds asked of the map are those the display options let the operator pick.
  map.pickable = 0x06;
  map.objectHit = nullptr;
  NamedLocation out;
  doc.PickNearestObject(out, 0, CLocation(50, 50), true, false, false, 0x0C, 2.0);
  // The kinds asked for and the pickable ones are combined bit by bit: 0x0C & 0x06 is 0x04.
  EXPECT_EQ(map.askedKinds, 0x04u);
  EXPECT_EQ(map.askedTolerance, 2.0);
}

TEST_F(DesignDrawingQueries, AVertexPickedInAFeetProjectComesBackInMetres) {
  CDxfFile& drawing = NewDrawing();
  AddPolyline(drawing, u"EAST", {{0, 0, 100}, {100, 0, 100}});  // feet
  UseFeet();
  NamedLocation out;
  // The line's end at 100 feet is 30.48 m, so the tap at (30.0, 0.1) is about 0.49 m away. The
  // elevation is converted to metres along with x and y.
  const NamedLocation result = doc.PickNearestObject(out, 0, CLocation(30.0, 0.1), false, false, true, 0, 1.0);
  EXPECT_NEAR(result.location.x, 100 * kFoot, 1e-9);
  EXPECT_NEAR(result.location.y, 0.0, 1e-9);
  EXPECT_NEAR(result.location.z, 100 * kFoot, 1e-9);
}

// The tolerance is in metres like the tap: an entity 0.6 m (about 2 ft) from the tap is picked
// within 1 m in a feet project too.
TEST_F(DesignDrawingQueries, AnEntityIsPickedWithinAToleranceInMetresInAFeetProject) {
  CDxfFile& drawing = NewDrawing();
  AddPolyline(drawing, u"EAST", {{0, 0, 100}, {100, 0, 100}});  // feet
  UseFeet();
  gSite.Display.DrawForeground = true;
  NamedLocation out;
  const NamedLocation result = doc.PickNearestObject(out, 0, CLocation(10.0, 0.6), false, true, false, 0, 1.0);
  EXPECT_NEAR(result.location.x, 10.0, 1e-9);
  EXPECT_NEAR(result.location.y, 0.0, 1e-9);
  // The other side of the limit: 1.2 m is about 3.94 feet, more than the 3.28 feet that the
  // tolerance of 1 m comes to.
  EXPECT_FALSE(doc.PickNearestObject(out, 0, CLocation(10.0, 1.2), false, true, false, 0, 1.0).location.IsValid());
}

TEST_F(DesignDrawingQueries, LayerVisibilityByExactNameInEveryDesignDrawing) {
  CDxfFile& first = NewDrawing();
  CDxfFile& second = NewDrawing();
  // Layers belong to their drawing, so the two "Kerbs" are separate objects and both have to be
  // switched.
  CDxfLayer* a = first.FindOrAddLayer(CString(u"Kerbs"));
  CDxfLayer* b = second.FindOrAddLayer(CString(u"Kerbs"));
  CDxfLayer* other = second.FindOrAddLayer(CString(u"Walls"));
  doc.SetDesignLayerVisible(CString(u"Kerbs"), false);
  EXPECT_EQ(a->m_hidden, 1);
  EXPECT_EQ(b->m_hidden, 1);
  EXPECT_EQ(other->m_hidden, 0);
  doc.SetDesignLayerVisible(CString(u"KERBS"), true);  // case counts
  EXPECT_EQ(a->m_hidden, 1);
  doc.SetDesignLayerVisible(CString(u"Kerbs"), true);
  EXPECT_EQ(a->m_hidden, 0);
  EXPECT_EQ(b->m_hidden, 0);
  // The map's own drawings are the map's.
  EXPECT_EQ(map.layerCalls, (std::vector<std::string>{"Kerbs off", "KERBS on", "Kerbs on"}));
}

TEST(DrawingVerticesToLine, AppendsEveryVertexInWorldCoordinatesInOrder) {
  CDxfFile drawing;
  CDxfPLine* first = AddPolyline(drawing, u"", {{1, 2, 3}, {4, 5, 6}});
  CDxfPLine* mirrored = AddPolyline(drawing, u"", {{7, 8, 9}});
  // The point (7, 8) in object coordinates is (-7, 8) in the world, so copying the raw vertices
  // would fail the check on x below.
  mirrored->SetExtrusion(0, 0, -1);  // its object x runs west
  CDrawingEntityArray entities;
  entities.Add(first);
  entities.Add(mirrored);
  CPolyRecord line;
  ASSERT_TRUE(AppendEntityVerticesToLine(entities, line));
  ASSERT_EQ(line.GetVertexCount(), 3);
  std::vector<CLocation> vertices;
  // GetNextVertex moves the index on by itself and returns false after the last vertex, which ends
  // the loop.
  int index = 0;
  CLocation vertex;
  while (line.GetNextVertex(index, vertex)) vertices.push_back(vertex);
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_DOUBLE_EQ(vertices[1].x, 4);
  EXPECT_DOUBLE_EQ(vertices[1].z, 6);
  EXPECT_DOUBLE_EQ(vertices[2].x, -7);
  EXPECT_DOUBLE_EQ(vertices[2].y, 8);
}

}  // namespace
