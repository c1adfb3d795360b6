/*
 * Runs the alignment layer's background worker against a real map and a counting control, then
 * compares its counters, station cache and bitmap pixels with numbers worked out from the view. A
 * test gives a layer its objects and tick source, and `Show` hands it the view and starts the
 * worker. `WaitUntilIdle` has to come before results are read, because the worker fills them in on
 * its own thread. After a view change, `RestartDrawing` is enough to draw again. The last two
 * tests instead act on layers while their workers may still be drawing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/AlignmentLayer.h"
#include "app/modes/map/GlobalMap.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace {

// The map control as the layer sees it: it counts the invalidations, from either thread.
class CountingWindow : public CMapControlLink {
 public:
  int GetViewType() const override { return kPlanView; }
  const void* GetMapDialog() const override { return nullptr; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override {}
  void InvalidateView(const RECT*) override { ++invalidations; }

  // Atomic because the worker increments it while the test thread reads it.
  std::atomic<int> invalidations{0};
};

// `Update` follows `SetFromPoints` before the line is handed out, so a layer is given a finished
// alignment. The caller gets a reference to the base class, which is what the layer's setters
// take.
ZtRefPtr<CAlignment> MakeLine(const std::vector<CLocation>& points) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment());
  line->SetFromPoints(points);
  line->Update();
  return ZtRefPtr<CAlignment>(line.Get());
}

// A zig-zag of `count` vertices 10 m apart along x.
ZtRefPtr<CAlignment> MakeZigZag(int count) {
  std::vector<CLocation> points;
  // Odd vertices lie 5 m up: (0, 0), (10, 5), (20, 0) and so on. A count of 5 therefore gives four
  // legs and ends at (40, 0).
  for (int i = 0; i < count; ++i) points.emplace_back(i * 10.0, (i % 2) * 5.0, 100.0);
  return MakeLine(points);
}

class AlignmentLayerTest : public marvek::testing::UiTest {
 protected:
  AlignmentLayerTest() {
    map.SetViewSize(kWidth, kHeight, kPlanView);
    // 160 m across 320 pixels is half a metre a pixel. The tick spacings and pixel positions
    // checked in the tests rest on this scale.
    ShowWindow(-10.0, 150.0);
  }

  // The plan view shows x from `left` to `right` (the height follows the aspect).
  void ShowWindow(double left, double right) {
    Extents2D box;
    // The height that matches the control's shape, centred on y = 0: 160 m wide gives 160 * 240 /
    // 320 / 2 = 60, so y runs from -60 to 60. `right - left` comes first to keep the whole product
    // in floating point.
    const double half = (right - left) * kHeight / kWidth / 2.0;
    box.Set(half, -half, left, right);
    map.ZoomViewToWindow(box, false, kPlanView);
  }

  std::unique_ptr<CFSAlignmentBitmap> MakeLayer() {
    // The layer works with the fixture's map and window through pointers. Tests hold their layers
    // as locals, so a layer and its worker are gone before either member is destroyed.
    auto layer = std::make_unique<CFSAlignmentBitmap>(&map);
    layer->SetWindow(&window);
    return layer;
  }

  void Show(CFSAlignmentBitmap& layer) { layer.SetLayerView(map.GetViewConverter(kPlanView), kWidth, kHeight); }

  // The ticks a straight line of `length` gets at `spacing`: every full step short of its end.
  static int ExpectedTicks(double length, double spacing) {
    int ticks = 0;
    // Starts one step in, so station 0 gets no tick, and the strict comparison leaves out a tick
    // exactly on the end. A length of 100 at spacing 8 counts 8, 16, ... 96, which is 12.
    for (double s = spacing; s < length; s += spacing) ++ticks;
    return ticks;
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  CFSMap map;
  CountingWindow window;
};

TEST_F(AlignmentLayerTest, NoWorkerBeforeTheFirstResizeAndKicksWithoutAContextAreIgnored) {
  auto layer = MakeLayer();
  // Each of these calls would start a drawing on a layer that has its view. Here they come before
  // `Show`, so they must neither create the worker nor reach the control.
  layer->SetDesignObjects(MakeZigZag(5));
  layer->SetTickSource(MakeZigZag(5), true);
  layer->RestartDrawing();
  EXPECT_FALSE(layer->HasWorker());
  EXPECT_EQ(window.invalidations, 0);
  EXPECT_EQ(layer->GetCounters().passes, 0u);

  Show(*layer);
  EXPECT_TRUE(layer->HasWorker());
  ASSERT_TRUE(layer->WaitUntilIdle());
  // The design set before the first resize was kept and is drawn now.
  EXPECT_EQ(layer->GetCounters().objects, static_cast<std::uint64_t>(layer->GetObjectCount()));
}

TEST_F(AlignmentLayerTest, AnEmptyLayerLeavesTheWorkerAsleep) {
  auto layer = MakeLayer();
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  // Clearing a layer that is already empty must also leave nothing to draw.
  layer->ClearAlignmentLayer();
  ASSERT_TRUE(layer->WaitUntilIdle());
  // An idle worker has to be blocked in a wait, not polling in a loop.
  EXPECT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  const auto counters = layer->GetCounters();
  EXPECT_EQ(counters.objects, 0u);
  EXPECT_EQ(counters.ticks, 0u);
  EXPECT_EQ(counters.positionsComputed, 0u);
  EXPECT_EQ(layer->GetObjectCount(), 0);
}

TEST_F(AlignmentLayerTest, DrawsTheObjectsAndChevronsAlongTheLine) {
  auto layer = MakeLayer();
  auto line = MakeLine({CLocation(0.0, 0.0, 1.0), CLocation(100.0, 0.0, 1.0)});
  layer->SetDesignObjects(line);
  layer->SetTickSource(line, true);
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());

  const double spacing = layer->GetTickSpacing();
  // Ticks stand 16 pixels apart on screen: 16 * 160 / 320 = 8 m in this view.
  EXPECT_NEAR(spacing, 16.0 * 160.0 / kWidth, 1e-9);
  const auto counters = layer->GetCounters();
  // At 8 m the 100 m line gets 12 ticks, the last at station 96.
  EXPECT_EQ(counters.ticks, static_cast<std::uint64_t>(ExpectedTicks(100.0, spacing)));
  EXPECT_EQ(counters.objects, static_cast<std::uint64_t>(layer->GetObjectCount()));
  EXPECT_DOUBLE_EQ(layer->GetCurrentStation(), 100.0);

  // The first tick stands at station `spacing` and points along +x: its strokes run back to the
  // upper and lower left.
  const POINT tip = map.GetViewConverter(kPlanView).WorldToScreen(spacing, 0.0);
  // The tip falls at about pixel (36, 120). The probes are 4 pixels off that row, so the line
  // itself cannot colour them: the two behind the tip hit its strokes, the two ahead must stay
  // white.
  CDC* dc = layer->GetMemoryDC();
  EXPECT_EQ(dc->GetPixel(tip.x - 4, tip.y - 4), kAlignmentLayerColour);
  EXPECT_EQ(dc->GetPixel(tip.x - 4, tip.y + 4), kAlignmentLayerColour);
  EXPECT_EQ(dc->GetPixel(tip.x + 4, tip.y - 4), kLayerWhite);
  EXPECT_EQ(dc->GetPixel(tip.x + 4, tip.y + 4), kLayerWhite);
}

TEST_F(AlignmentLayerTest, TicksOnlyWhenWantedAndASourceIsSet) {
  auto line = MakeLine({CLocation(0.0, 0.0, 1.0), CLocation(100.0, 0.0, 1.0)});
  struct Case {
    bool source;
    bool wanted;
    bool ticks;
  };
  // A source without the wish and the wish without a source both give no ticks.
  for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    auto layer = MakeLayer();
    layer->SetDesignObjects(line);
    layer->SetTickSource(c.source ? line : nullptr, c.wanted);
    Show(*layer);
    ASSERT_TRUE(layer->WaitUntilIdle());
    EXPECT_EQ(layer->GetCounters().ticks > 0, c.ticks) << c.source << c.wanted;
  }
}

TEST_F(AlignmentLayerTest, AnAlignmentOutsideTheViewGivesNoTicksAndEndsItsPassAtOnce) {
  auto layer = MakeLayer();
  auto line = MakeLine({CLocation(5000.0, 5000.0, 1.0), CLocation(5100.0, 5000.0, 1.0),
                        CLocation(5100.0, 5100.0, 1.0)});
  layer->SetDesignObjects(line);
  layer->SetTickSource(line, true);
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  const auto counters = layer->GetCounters();
  EXPECT_EQ(counters.ticks, 0u);
  EXPECT_EQ(counters.positionsComputed, 0u);
  EXPECT_EQ(layer->GetStationCacheSize(), 0u);
  // The pass jumps to the end station, 100 + 100 = 200 m, without computing a single position on
  // the way.
  EXPECT_DOUBLE_EQ(layer->GetCurrentStation(), layer->GetEndStation());
  EXPECT_DOUBLE_EQ(layer->GetEndStation(), 200.0);
}

TEST_F(AlignmentLayerTest, InvisibleSegmentsArePassedOverWithoutPositions) {
  // Only the middle 20 m of a 1 km line lies in the view.
  auto layer = MakeLayer();
  auto line = MakeLine({CLocation(-500.0, 0.0, 1.0), CLocation(-10.0, 0.0, 1.0), CLocation(10.0, 0.0, 1.0),
                        CLocation(500.0, 0.0, 1.0)});
  // A window 20 m wide makes the spacing 16 * 20 / 320 = 1 m. The bound on computed positions is
  // then 200, against about 1,000 for a walk along the whole line.
  ShowWindow(-10.0, 10.0);
  layer->SetTickSource(line, true);
  layer->SetDesignObjects(line);
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  const double spacing = layer->GetTickSpacing();
  const auto counters = layer->GetCounters();
  // The middle segment's ticks (and the one station behind each) and the visible ends of the
  // long segments, each some tens of positions: far below the 1,000 m / spacing of a full pass.
  EXPECT_GT(counters.ticks, 0u);
  EXPECT_LT(counters.positionsComputed, static_cast<std::uint64_t>(200.0 / spacing));
  // Segments that are passed over still count towards the station, so the pass ends at the full
  // length.
  EXPECT_DOUBLE_EQ(layer->GetCurrentStation(), 1000.0);
}

TEST_F(AlignmentLayerTest, AZoomEmptiesTheStationCacheAndAPanDoesNot) {
  auto line = MakeLine({CLocation(0.0, 0.0, 1.0), CLocation(1000.0, 0.0, 1.0)});
  // The cache size a new layer reaches in the view shown at the moment of the call, which is the
  // size without leftovers from earlier views. It uses EXPECT because gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  auto cacheAfterFreshPass = [&] {
    auto fresh = MakeLayer();
    fresh->SetDesignObjects(line);
    fresh->SetTickSource(line, true);
    Show(*fresh);
    EXPECT_TRUE(fresh->WaitUntilIdle());
    return fresh->GetStationCacheSize();
  };
  auto layer = MakeLayer();
  layer->SetDesignObjects(line);
  layer->SetTickSource(line, true);
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  const std::size_t first = layer->GetStationCacheSize();
  ASSERT_GT(first, 0u);

  ShowWindow(150.0, 310.0);  // the same scale, 160 m further along
  // The layer takes up the map's new view here; `Show` is not needed again.
  layer->RestartDrawing();
  ASSERT_TRUE(layer->WaitUntilIdle());
  const std::size_t panned = layer->GetStationCacheSize();
  EXPECT_GT(panned, first);
  // More than the new view alone needs, so the positions of the old view were kept.
  EXPECT_GT(panned, cacheAfterFreshPass());

  ShowWindow(150.0, 230.0);  // twice the scale
  layer->RestartDrawing();
  ASSERT_TRUE(layer->WaitUntilIdle());
  // The spacing went from 8 m to 4 m, and equality with a fresh layer shows that no station of the
  // old spacing is left.
  EXPECT_EQ(layer->GetStationCacheSize(), cacheAfterFreshPass());
  EXPECT_NEAR(layer->GetTickSpacing(), 16.0 * 80.0 / kWidth, 1e-9);
}

TEST_F(AlignmentLayerTest, TheCacheStopsAtItsLimit) {
  // 300 legs of 100 m across the view, 12 ticks each.
  std::vector<CLocation> points;
  for (int i = 0; i <= 300; ++i) points.emplace_back(i * 0.4, (i % 2) ? 50.0 : -50.0, 1.0);
  auto line = MakeLine(points);
  // Again 160 m wide, so ticks are 8 m apart, and y from -60 to 60 holds the legs from -50 to 50
  // whole. About 30,000 m of line then asks for some 3,750 ticks, enough to fill the cache.
  ShowWindow(-20.0, 140.0);
  auto layer = MakeLayer();
  layer->SetDesignObjects(line);
  layer->SetTickSource(line, true);
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  EXPECT_EQ(layer->GetStationCacheSize(), kStationCacheLimit);
  // Positions beyond the limit are still computed; they are just not stored.
  EXPECT_GT(layer->GetCounters().positionsComputed, kStationCacheLimit);
}

TEST_F(AlignmentLayerTest, APassInvalidatesTheControlOnceAtItsEndWhileTheClockStandsStill) {
  auto layer = MakeLayer();
  layer->SetDesignObjects(MakeZigZag(40));
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  // Taken after the first pass, so that the invalidations caused by `Show` stay out of the
  // difference.
  const int before = window.invalidations;
  layer->RestartDrawing();  // the kick invalidates, and the pass's end
  ASSERT_TRUE(layer->WaitUntilIdle());
  EXPECT_EQ(window.invalidations - before, 2);
}

TEST_F(AlignmentLayerTest, PaintingAndAskingForTheExtentsLeaveTheDrawingAlone) {
  auto layer = MakeLayer();
  layer->SetDesignObjects(MakeZigZag(40));
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  const auto passes = layer->GetCounters().passes;
  const int invalidations = window.invalidations;
  CBackgroundBitmap paint;
  paint.Resize(kWidth, kHeight);
  // Cleared first, so the coloured pixel checked at the end can only come from the copied layer.
  // The point (5, 2.5) lands at x = (5 + 10) * 2 = 30 and y = (60 - 2.5) * 2 = 115.
  paint.Clear();
  layer->BlitAlignmentLayer(paint.GetMemoryDC());
  Extents2D box;
  layer->IncludeLayerExtents(box);
  ASSERT_TRUE(layer->WaitUntilIdle());
  EXPECT_EQ(layer->GetCounters().passes, passes);
  EXPECT_EQ(window.invalidations, invalidations);
  // The first leg, from (0, 0) to (10, 5), passes through the pixel of (5, 2.5).
  EXPECT_EQ(paint.GetMemoryDC()->GetPixel(30, 115), kAlignmentLayerColour);
}

TEST_F(AlignmentLayerTest, WithoutAWindowNothingIsDrawn) {
  auto layer = MakeLayer();
  // `MakeLayer` attached the counting window, so it is taken away again before `Show` can start a
  // pass.
  layer->SetWindow(nullptr);
  layer->SetDesignObjects(MakeZigZag(5));
  Show(*layer);
  ASSERT_TRUE(layer->WaitUntilIdle());
  EXPECT_EQ(layer->GetCounters().objects, 0u);
}

TEST_F(AlignmentLayerTest, IncludeLayerExtentsGrowsTheBoxByTheObjects) {
  auto layer = MakeLayer();
  Extents2D box;
  layer->IncludeLayerExtents(box);
  EXPECT_TRUE(box.IsEmpty());
  layer->SetDesignObjects(MakeLine({CLocation(-3.0, 2.0, 1.0), CLocation(40.0, 7.0, 1.0)}));
  // The line spans x from -3 to 40 and y from 2 to 7. With (0, 0) already in the box, the bottom
  // must stay 0 while the other three sides move out to the line.
  box.AddPoint(0.0, 0.0);
  layer->IncludeLayerExtents(box);
  EXPECT_DOUBLE_EQ(box.left, -3.0);
  EXPECT_DOUBLE_EQ(box.right, 40.0);
  EXPECT_DOUBLE_EQ(box.bottom, 0.0);
  EXPECT_DOUBLE_EQ(box.top, 7.0);
}

TEST_F(AlignmentLayerTest, DestroyingALayerWhileItsWorkerDrawsWaitsForTheWorker) {
  auto layer = MakeLayer();
  // Many legs, so that the worker is likely to be still in its pass when the layer is destroyed.
  layer->SetDesignObjects(MakeZigZag(3000));
  Show(*layer);
  while (layer->GetCounters().objects == 0) std::this_thread::yield();
  layer.reset();
  // The worker has ended: nothing reaches the control any more.
  const int after = window.invalidations;
  // Moving the clock on would wake a worker left in a timed wait, and its invalidation would show
  // in the count.
  clock.Advance(1000);
  EXPECT_EQ(window.invalidations, after);
}

// Views change, design objects are swapped and layers die while their workers draw; the address
// and thread checkers watch.
TEST_F(AlignmentLayerTest, ViewChangesSwapsAndDeathsWhileWorkersDraw) {
  std::vector<ZtRefPtr<CAlignment>> designs = {MakeZigZag(300), MakeZigZag(50),
                                              MakeLine({CLocation(0.0, 0.0, 1.0), CLocation(800.0, 30.0, 1.0)})};
  std::vector<std::unique_ptr<CFSAlignmentBitmap>> layers;
  for (int i = 0; i < 3; ++i) layers.push_back(MakeLayer());
  CBackgroundBitmap paint;  // the control's paint buffer the layers are copied into
  paint.Resize(kWidth, kHeight);
  // A fixed seed repeats the same kind of run each time; only the interleaving with the workers
  // varies.
  std::mt19937 random(11);
  for (int step = 0; step < 120; ++step) {
    // A reference to the slot, since the default case puts a new layer into it.
    auto& layer = layers[random() % layers.size()];
    switch (random() % 7) {
      case 0: layer->SetDesignObjects(designs[random() % designs.size()]); break;
      case 1: layer->SetTickSource(designs[random() % designs.size()], random() % 2 == 0); break;
      case 2: {
        // Left edges from -50 to 349 and widths from 20 to 519 m mix pans with changes of scale.
        const double left = static_cast<double>(random() % 400) - 50.0;
        ShowWindow(left, left + 20.0 + static_cast<double>(random() % 500));
        layer->RestartDrawing();
        break;
      }
      case 3: Show(*layer); break;
      case 4: layer->ClearAlignmentLayer(); break;
      case 5: layer->BlitAlignmentLayer(paint.GetMemoryDC()); break;
      default:
        // The new layer is built before the assignment destroys the old one, whose worker may be
        // in the middle of a pass.
        layer = MakeLayer();
        layer->SetDesignObjects(designs[random() % designs.size()]);
        Show(*layer);
        break;
    }
    // Lets time pass now and then, so that code depending on the clock runs as well.
    if (step % 8 == 0) clock.Advance(300);
  }
  designs.clear();  // the layers hold their own references now
  for (auto& layer : layers) EXPECT_TRUE(layer->WaitUntilIdle());
  layers.clear();
}

}  // namespace
