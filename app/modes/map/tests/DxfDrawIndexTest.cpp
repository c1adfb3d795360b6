/*
 * Checks that drawing a DXF model through the draw index gives the same bitmap as drawing it
 * without, and that the index follows the model when an entity is added. A seeded generator fills
 * a model, which is drawn twice into separate memory bitmaps that are then compared pixel by
 * pixel. The second test asks the index itself for the entities near a view and checks the answer
 * against the entities' boxes. The generator takes its numbers from one random stream, so adding,
 * removing or reordering a draw changes what comes after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/modes/map/DxfDrawIndex.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace {

// ViewOf derives a view's height from these two, so a world unit is as long in x as in y.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A memory bitmap of the map's size, white.
class Canvas {
 public:
  Canvas() {
    dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    m_old = dc.SelectObject(&m_bitmap);
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
  }
  // A bitmap cannot be deleted while it is selected into a device context. m_bitmap is declared
  // after dc and so destroyed before it, hence the old bitmap has to go back first.
  ~Canvas() { dc.SelectObject(m_old); }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> pixels;
    pixels.reserve(kWidth * kHeight);
    // Row by row from the top, so pixel (x, y) is at index y * 320 + x and two canvases can be
    // compared index by index.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
  }
  CDC dc;

 private:
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
};

// A random drawing over 0..1000 of every drawn kind: polylines (bulges, closed, dashed), arcs,
// circles, points, texts, multi-line texts, inserts of a block that inserts another, entities on
// a hidden layer, a few that span the whole drawing and an insert of no block.
class RandomDrawing {
 public:
  // The blocks are handed over to the file while the inserts keep plain pointers to them, so the
  // entities are usable only as long as the file lives.
  explicit RandomDrawing(unsigned seed) : m_random(seed) {
    CDxfLayer* shown = file.AddLayer(u"SHOWN");
    shown->m_colour = 3;
    CDxfLayer* hidden = file.AddLayer(u"HIDDEN");
    hidden->m_hidden = 1;
    CDxfBlock* inner = file.AddBlock(std::make_unique<CDxfBlock>(u"INNER"));
    inner->AddEntity(Circle(0, 0, 3));
    CDxfBlock* outer = file.AddBlock(std::make_unique<CDxfBlock>(u"OUTER"));
    outer->AddEntity(Line({{-5, -5, 0}, {5, 5, 0}}));
    auto nested = std::make_unique<CDxfInsert>();
    nested->m_block = inner;
    // The inner insert is shifted and turned within its parent, so the extent of OUTER comes out
    // right only when both placements are combined.
    nested->SetTransform(4, 0, 0, 1, 1, 1, 0.3);
    outer->AddEntity(std::move(nested));

    // Of the 600 entities the remainders 0 to 5 come up 67 times and 6 to 8 come up 66 times,
    // which makes 134 polylines.
    for (int i = 0; i < 600; ++i) {
      std::unique_ptr<CDxfEntity> entity;
      const double x = Coordinate(), y = Coordinate();
      switch (i % 9) {
        case 0: case 1: {
          std::vector<DxfVertex> vertices;
          // The cast drops the fraction, so there are 2 to 5 vertices: a draw of 3.7 gives 5.
          const int n = 2 + static_cast<int>(Uniform(0, 4));
          for (int k = 0; k < n; ++k)
            vertices.push_back({x + Uniform(-40, 40), y + Uniform(-40, 40), 0, Uniform(0, 1) < 0.3 ? Uniform(-1, 1) : 0});
          auto line = std::make_unique<CDxfPLine>();
          line->SetVertices(std::move(vertices));
          line->SetClosed(Uniform(0, 1) < 0.3);
          line->SetDashed(Uniform(0, 1) < 0.2);
          entity = std::move(line);
          break;
        }
        case 2: {
          auto arc = std::make_unique<CDxfArc>();
          arc->m_centre = CLocation{x, y, 0};
          arc->m_radius = Uniform(0.5, 60);
          // Start and end are drawn independently, so the end can be the smaller number and an arc
          // can run across angle zero.
          arc->m_start = Uniform(0, 6.28);
          arc->m_end = Uniform(0, 6.28);
          entity = std::move(arc);
          break;
        }
        case 3: entity = Circle(x, y, Uniform(0.2, 50)); break;
        case 4: {
          auto point = std::make_unique<CDxfPoint>();
          point->m_location = CLocation{x, y, 0};
          entity = std::move(point);
          break;
        }
        case 5: {
          auto text = std::make_unique<CDxfText>();
          text->SetText(u"PEG 12");
          text->m_align1 = text->m_align2 = CLocation{x, y, 0};
          text->m_height = Uniform(0.5, 20);
          text->m_rotation = Uniform(0, 6.28);
          entity = std::move(text);
          break;
        }
        case 6: {
          auto text = std::make_unique<CDxfMText>();
          text->SetText(u"first line\nsecond and longer line");
          text->m_insertion = CLocation{x, y, 0};
          text->m_height = Uniform(0.5, 15);
          text->m_refWidth = Uniform(0, 80);
          entity = std::move(text);
          break;
        }
        case 7: {
          auto insert = std::make_unique<CDxfInsert>();
          // About one insert in ten has no block; the index and the drawer both have to get past
          // it.
          insert->m_block = Uniform(0, 1) < 0.1 ? nullptr : outer;
          insert->SetTransform(x, y, 0, 2, 2, 1, Uniform(0, 6.28));
          entity = std::move(insert);
          break;
        }
        default:  // across the whole drawing
          entity = Line({{Uniform(-50, 100), Uniform(-50, 1050), 0}, {Uniform(900, 1050), Uniform(-50, 1050), 0}});
          break;
      }
      // One draw decides layer and colour together: 0.1 gives the hidden layer and 256 (by layer),
      // 0.4 the shown layer and 256, 0.8 the shown layer and a colour of its own.
      const double pick = Uniform(0, 1);
      entity->SetLayer(pick < 0.15 ? hidden : shown);
      entity->SetColour(pick < 0.6 ? 256 : static_cast<int>(Uniform(1, 255)));
      file.ModelSpace().AddEntity(std::move(entity));
    }
  }

  CDxfFile file;

 private:
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_random); }
  double Coordinate() { return Uniform(0, 1000); }
  static std::unique_ptr<CDxfPLine> Line(std::vector<CLocation> points) {
    auto line = std::make_unique<CDxfPLine>();
    line->SetVertices(points);
    return line;
  }
  static std::unique_ptr<CDxfCircle> Circle(double x, double y, double r) {
    auto circle = std::make_unique<CDxfCircle>();
    circle->m_centre = CLocation{x, y, 0};
    circle->m_radius = r;
    return circle;
  }

  // The same seed gives the same drawing again, so a failure can be repeated from the seed named
  // in its trace.
  std::mt19937 m_random;
};

// A view of the map's size whose window is centred on (x, y) and `width` wide.
CViewTransform ViewOf(double x, double y, double width, const CMapRotation* rotation = nullptr) {
  CViewTransform view;
  view.SetRotation(rotation);
  const double height = width * kHeight / kWidth;
  view.SetWindow(x - width / 2, x + width / 2, y + height / 2, y - height / 2, true, RECT{0, 0, kWidth, kHeight});
  return view;
}

class DxfDrawIndexTest : public marvek::testing::UiTest {
 protected:
  // The drawing's pixels drawn in slices to the end, with or without the index.
  std::vector<COLORREF> Draw(const CDxfFile& file, const CViewTransform& view, bool useIndex) {
    Canvas canvas;
    // Canvas and drawer are new for each call, so nothing left from an earlier drawing can
    // influence the comparison.
    CFSDxfDrawer drawer;
    drawer.SetUseIndex(useIndex);
    drawer.BeginDrawing(&canvas.dc);
    // A slice returns true when it stopped with entities left, as it does for a waiting message;
    // calling again goes on from there.
    while (drawer.DrawNextSlice(file, view, &canvas.dc)) {
    }
    drawer.EndDrawing(&canvas.dc);
    return canvas.Pixels();
  }
};

TEST_F(DxfDrawIndexTest, CullingChangesNoPixel) {
  CMapRotation turned;
  turned.SetOrientationMode(kTravelUp);
  turned.MakeFromAzimuth(2.2);
  struct Case {
    const char* name;
    double x, y, width;
    const CMapRotation* rotation;
  };
  // A width of 140 is a tenth of 1400 both across and down, hence a hundredth of the area. The
  // view beside the drawing spans x from 2900 to 3100, far past the generator's 0 to 1000.
  const Case cases[] = {
      {"whole drawing", 500, 500, 1400, nullptr},
      {"a hundredth of the area", 500, 500, 140, nullptr},
      {"a hundredth at a corner", 60, 950, 140, nullptr},
      {"close in", 300, 700, 25, nullptr},
      {"turned", 400, 400, 200, &turned},
      {"beside the drawing", 3000, 500, 200, nullptr},
  };
  for (unsigned seed : {1u, 2u}) {
    RandomDrawing drawing(seed);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", drawing " + std::to_string(seed));
      const CViewTransform view = ViewOf(c.x, c.y, c.width, c.rotation);
      const std::vector<COLORREF> indexed = Draw(drawing.file, view, true);
      const std::vector<COLORREF> plain = Draw(drawing.file, view, false);
      std::size_t differing = 0, inked = 0;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        differing += indexed[i] != plain[i];
        inked += plain[i] != RGB(255, 255, 255);
      }
      EXPECT_EQ(differing, 0u);
      // Two blank bitmaps would agree as well, so a view on the drawing must also show more than
      // 100 inked pixels.
      if (std::string(c.name) != "beside the drawing") {
        EXPECT_GT(inked, 100u);
      }
    }
  }
}

TEST_F(DxfDrawIndexTest, TheIndexIsKeptWithTheDrawingUntilAnEntityIsAdded) {
  RandomDrawing drawing(3);
  const CDxfBlock& space = drawing.file.ModelSpace();
  const CDxfDrawIndex& first = CDxfDrawIndex::Of(space);
  EXPECT_EQ(&CDxfDrawIndex::Of(space), &first);
  // There is one entry per entity, even for an insert without a block, so a candidate's number
  // serves directly as an index into m_entities.
  EXPECT_EQ(first.Size(), space.m_entities.size());

  // A view's candidates hold every entity whose box meets it, ascending.
  const Extents2D view = ViewOf(200, 300, 90).GetVisibleExtents();
  std::vector<std::uint32_t> candidates;
  ASSERT_TRUE(first.Query(view, candidates));
  EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
  // An index that returned everything would pass the check for misses below; this limit of 300 out
  // of 600 shows that it really culls.
  EXPECT_LT(candidates.size(), space.m_entities.size() / 2);
  for (std::size_t i = 0; i < first.Size(); ++i) {
    const Extents2D box = first.Box(i, *space.m_entities[i]);
    // Touching edges count as meeting, and an entity with an empty box may be left out. Only
    // misses fail here: an extra candidate costs time but no pixel.
    const bool meets = !box.IsEmpty() && box.left <= view.right && box.right >= view.left && box.bottom <= view.top &&
                       box.top >= view.bottom;
    if (meets) {
      EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), i)) << i;
    }
  }

  // An entity added through the block is found by the index built again.
  auto circle = std::make_unique<CDxfCircle>();
  circle->m_centre = CLocation{5000, 5000, 0};
  circle->m_radius = 2;
  drawing.file.ModelSpace().AddEntity(std::move(circle));
  const CDxfDrawIndex& second = CDxfDrawIndex::Of(space);
  EXPECT_EQ(second.Size(), space.m_entities.size());
  Extents2D far;
  // The square from 4999 to 5001 lies inside the new circle's box, which runs from 4998 to 5002.
  far.Set(5001, 4999, 4999, 5001);
  ASSERT_TRUE(second.Query(far, candidates));
  ASSERT_FALSE(candidates.empty());
  // The circle is the 601st entity, so its index is 600, and ascending order puts it last.
  EXPECT_EQ(candidates.back(), static_cast<std::uint32_t>(space.m_entities.size() - 1));
  EXPECT_LT(candidates.size(), 10u);
}

}  // namespace
