// Real drawings from the shared test data, read by the DXF reader and drawn, against ezdxf's
// placement of every insert's contents (scripts/dxf_insert_contents.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/view/ViewTransform.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DrawCall;
using marvek::ui::RecordingDC;

// Radians in a degree: the script reports angles in degrees, the model keeps them in radians.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kPixels = 400;

// One line of the script: its kind, the insert and entity numbers, the numbers that follow, and
// the text at the end of an attribute line.
struct Placed {
  std::string kind;
  // Counts the inserts of the model space from 0 in file order, which is how CheckDrawing looks
  // them up.
  int insert = 0;
  std::string key;  // the entity number, or the attribute's tag
  // An attribute has x, y, height and rotation, a polyline x, y and bulge for each vertex, a
  // circle x, y and radius, a multi-line text x, y, height and rotation.
  std::vector<double> values;
  std::string text;
};

std::vector<Placed> EzdxfContents(const fs::path& drawing) {
  const std::string command = "/usr/bin/python3 " +
                              (marvek::testing::SourceDir() / "scripts/dxf_insert_contents.py").string() + " '" +
                              drawing.string() + "'";
  int status = 0;
  std::istringstream out(marvek::testing::RunCommand(command, status));
  // An ASSERT cannot be used in a function that returns a value. After a failed run the parsing
  // goes on with whatever was printed, and the caller stops if that yields nothing.
  EXPECT_EQ(status, 0) << command;
  std::vector<Placed> placed;
  for (std::string line; std::getline(out, line);) {
    std::istringstream fields(line);
    Placed p;
    fields >> p.kind >> p.insert >> p.key;
    if (p.kind == "insert") continue;
    // -1 means that the number of values depends on the kind and is settled below.
    const int count = p.kind == "attrib" ? 4 : p.kind == "other" ? 0 : -1;
    if (p.kind == "poly") {
      int n = 0;
      // A polyline states its vertex count first: 4 vertices are followed by 12 numbers.
      fields >> n;
      p.values.resize(static_cast<std::size_t>(3 * n));
    } else if (count >= 0) {
      p.values.resize(static_cast<std::size_t>(count));
    } else {
      p.values.resize(p.kind == "line" ? 4 : p.kind == "circle" ? 3 : p.kind == "arc" ? 5 : 4);
    }
    // The vector's size decides how many numbers are read; one that is missing from the line stays
    // 0.
    for (double& v : p.values) fields >> v;
    if (p.kind == "attrib") {
      // The text may contain spaces, so the rest of the line is taken whole, after the blanks that
      // separate it from the last number.
      std::getline(fields >> std::ws, p.text);
    }
    placed.push_back(std::move(p));
  }
  return placed;
}

// The world points a pixel test looks for: the segment ends of polylines without bulges and
// the circles.
struct Expected {
  std::vector<std::pair<CLocation, CLocation>> segments;
  std::vector<std::pair<CLocation, double>> circles;
};

// One pixel of slack on each axis for rounding: (10, 10) is near (11, 11) but not near (12, 10).
bool Near(POINT a, POINT b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

class DxfDrawerPeerTest : public marvek::testing::UiTest {
 protected:
  // Works in two passes. The first compares the model's numbers with the script's and collects
  // world segments and circles for each insert; the second draws the model and looks for them
  // among the recorded lines. It returns nothing, as ASSERT needs, so a failed ASSERT ends this
  // drawing but not the test.
  void CheckDrawing(const char* name) {
    SCOPED_TRACE(name);
    const fs::path path = marvek::testing::TestDataDir() / "dxf" / name;
    CDxfFile file;
    CDxfReader reader(false);
    ASSERT_EQ(reader.Read(file, CString(path.string())), 0);
    const std::vector<Placed> ezdxf = EzdxfContents(path);
    ASSERT_FALSE(ezdxf.empty());

    std::vector<const CDxfInsert*> inserts;
    for (const auto& entity : file.ModelSpace().m_entities)
      if (entity->GetType() == kDxfInsert) inserts.push_back(static_cast<const CDxfInsert*>(entity.get()));
    // An insert gets an entry only when a segment or circle is stored for it, so one with nothing
    // but texts is not drawn in the second pass.
    std::map<int, Expected> expected;
    int compared = 0;
    for (const Placed& p : ezdxf) {
      SCOPED_TRACE(p.kind + " " + std::to_string(p.insert) + " " + p.key);
      // The cast turns a negative number into a huge one, so this check catches both ends of the
      // range.
      ASSERT_LT(static_cast<std::size_t>(p.insert), inserts.size());
      const CDxfInsert& insert = *inserts[static_cast<std::size_t>(p.insert)];
      const CDxfTransform& placement = insert.m_transform;
      if (p.kind == "attrib") {
        // With two attributes of the same tag the last one is compared.
        const CDxfAttrib* attrib = nullptr;
        for (const auto& a : insert.m_attribs)
          if (a->m_tag.ToUtf8() == p.key) attrib = a.get();
        ASSERT_NE(attrib, nullptr);
        // Attributes hold world coordinates already, so the insert's placement is not applied to
        // them as it is to the block's contents.
        EXPECT_NEAR(attrib->m_align1.x, p.values[0], 1e-9);
        EXPECT_NEAR(attrib->m_align1.y, p.values[1], 1e-9);
        EXPECT_NEAR(attrib->m_height, p.values[2], 1e-9);
        EXPECT_NEAR(attrib->m_rotation, p.values[3] * kDegree, 1e-9);
        EXPECT_EQ(attrib->m_text.ToUtf8(), p.text);
        ++compared;
        continue;
      }
      // The j-th drawn entity of the block (attribute definitions yield nothing).
      ASSERT_NE(insert.m_block, nullptr);
      // The script's entity numbers pass over attribute definitions, so they are dropped here
      // before j is used as an index.
      std::vector<const CDxfEntity*> contents;
      for (const auto& e : insert.m_block->m_entities)
        if (e->GetType() != kDxfAttribDef) contents.push_back(e.get());
      const std::size_t j = static_cast<std::size_t>(std::stoi(p.key));
      ASSERT_LT(j, contents.size());
      const CDxfEntity& entity = *contents[j];
      if (p.kind == "poly") {
        ASSERT_EQ(entity.GetType(), kDxfPolyline);
        const auto& line = static_cast<const CDxfPLine&>(entity);
        ASSERT_EQ(static_cast<std::size_t>(line.GetVertexCount()) * 3, p.values.size());
        for (int i = 0; i < line.GetVertexCount(); ++i) {
          const CLocation v = placement.ApplyToLocation(line.GetVertex(i));
          EXPECT_NEAR(v.x, p.values[3 * i], 1e-9) << i;
          EXPECT_NEAR(v.y, p.values[3 * i + 1], 1e-9) << i;
          // A bulge is the tangent of a quarter of the arc's angle, not a length, so it is
          // compared without the placement.
          EXPECT_NEAR(line.GetRawVertexData(i).bulge, p.values[3 * i + 2], 1e-9) << i;
          // A null x means that no vertex follows and so no segment starts here. Segments with a
          // bulge are left out because they are not drawn as one straight line.
          const CLocation next = line.GetNextVertex(i);
          if (!line.HasBulge(i) && !IsNullValue(next.x))
            expected[p.insert].segments.push_back({v, placement.ApplyToLocation(next)});
        }
      } else if (p.kind == "circle") {
        // The reader keeps a circle as an arc whose start and end angles are equal (the
        // whole turn).
        ASSERT_EQ(entity.GetType(), kDxfArc);
        const auto& arc = static_cast<const CDxfArc&>(entity);
        EXPECT_EQ(arc.m_start, arc.m_end);
        const CLocation c = placement.ApplyToLocation(arc.GetCentreWorld());
        EXPECT_NEAR(c.x, p.values[0], 1e-9);
        EXPECT_NEAR(c.y, p.values[1], 1e-9);
        EXPECT_NEAR(placement.TotalScaleY(arc.m_radius), p.values[2], 1e-9);
        expected[p.insert].circles.push_back({c, p.values[2]});
      } else if (p.kind == "mtext") {
        ASSERT_EQ(entity.GetType(), kDxfMText);
        const auto& text = static_cast<const CDxfMText&>(entity);
        const CLocation at = placement.ApplyToLocation(text.m_insertion);
        EXPECT_NEAR(at.x, p.values[0], 1e-9);
        EXPECT_NEAR(at.y, p.values[1], 1e-9);
        EXPECT_NEAR(placement.TotalScaleY(text.m_height), p.values[2], 1e-9);
        // The remainder takes out whole turns: 350 and -10 degrees differ by 360, which leaves 0.
        EXPECT_NEAR(std::remainder(placement.TotalRotation(text.m_rotation) - p.values[3] * kDegree, 2 * 180 * kDegree),
                    0.0, 1e-9);
      } else {
        // A kind that has no branch here fails the test instead of passing unnoticed.
        ADD_FAILURE() << "no comparison for " << p.kind;
      }
      ++compared;
    }
    EXPECT_GT(compared, 0);

    // The drawing in a view of each insert's box: its segments and circles within a pixel.
    for (const auto& [k, e] : expected) {
      SCOPED_TRACE("insert " + std::to_string(k) + " drawn");
      const CDxfInsert& insert = *inserts[static_cast<std::size_t>(k)];
      Extents2D box;
      ASSERT_TRUE(insert.GetExtents(box, nullptr));
      // The margin keeps the outermost segments off the edge of the view.
      box.Inflate(0.1);
      // The longer side is used for both axes, so the square window fits the square bitmap with
      // one scale. With a side of 20, a unit is 400 / 20 = 20 pixels and a radius of 3 becomes 60.
      const double side = std::max(box.right - box.left, box.top - box.bottom);
      const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
      CViewTransform view;
      view.SetWindow(cx - side / 2, cx + side / 2, cy + side / 2, cy - side / 2, true, RECT{0, 0, kPixels, kPixels});
      RecordingDC dc(kPixels, kPixels);
      CFSDxfDrawer drawer;
      drawer.BeginDrawing(&dc);
      drawer.DrawAll(file.ModelSpace().m_entities, &dc, view);
      drawer.EndDrawing(&dc);

      const auto lines = dc.Calls("LineTo");
      // The drawer may run a segment from either end, so both directions count as found.
      for (const auto& [a, b] : e.segments) {
        const POINT pa = view.WorldToScreen(a.x, a.y), pb = view.WorldToScreen(b.x, b.y);
        bool found = false;
        for (const DrawCall& call : lines)
          found = found || (Near(call.points[0], pa) && Near(call.points[1], pb)) ||
                  (Near(call.points[0], pb) && Near(call.points[1], pa));
        EXPECT_TRUE(found) << "segment (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
      }
      // A circle (an arc over the whole turn) is drawn as segments whose ends lie on it.
      for (const auto& [c, r] : e.circles) {
        // The centre is taken unrounded, which leaves the one pixel of tolerance to the rounding
        // of the segment ends.
        const ScreenPointF centre = view.WorldToScreenExact(c.x, c.y);
        const double radius = r * kPixels / side;
        auto onCircle = [&](POINT p) { return std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) <= 1.0; };
        int segments = 0;
        for (const DrawCall& call : lines) segments += onCircle(call.points[0]) && onCircle(call.points[1]);
        // The minimum of eight keeps a few stray lines from passing for a circle.
        EXPECT_GE(segments, 8) << "circle at (" << c.x << ", " << c.y << ") of radius " << r;
      }
    }
  }
};

TEST_F(DxfDrawerPeerTest, InsertsPlaceAndDrawTheirContentsAsEzdxf) {
  // Both conditions come before CheckDrawing, which opens the drawings and runs the Python script.
  MARVEK_REQUIRE_TESTDATA();
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  CheckDrawing("multi_insert_with_attribs.dxf");
  CheckDrawing("colors.dxf");
}

}  // namespace
