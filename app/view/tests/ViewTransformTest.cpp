/*
 * Checks how CViewTransform maps world coordinates to screen pixels and back, given a world
 * window, a screen rectangle and an optional CMapRotation. SquareView and TurnedBy build the
 * common set-ups: the rotation is handed over first, then SetWindow fixes scale and centre, and
 * the queries follow. World y grows upward while pixel y grows downward, so in the square view
 * pixel y is 100 minus world y. Several tests walk a table of cases and print the case with a
 * failure, because one loop body serves them all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"

namespace {

// World 0..100 on both axes in a 100 x 100 view: one pixel per metre, pixel (0, 0) at world
// (0, 100); the clip rectangle is -10..110, so the visible extents are -10..110 on both axes.
CViewTransform SquareView(const CMapRotation* rotation = nullptr) {
  CViewTransform view;
  // The view is given a pointer, so the callers keep the CMapRotation in a local that lives beside
  // the view.
  view.SetRotation(rotation);
  view.SetWindow(0, 100, 100, 0, true, RECT{0, 0, 100, 100});
  return view;
}

// An azimuth of pi turns nothing, so adding pi makes the parameter the net turn, counter-clockwise
// when positive: kHalfPi shows a point east of the centre above it.
CMapRotation TurnedBy(double angle, int mode = kTravelUp) {
  CMapRotation rotation;
  rotation.SetOrientationMode(mode);
  rotation.MakeFromAzimuth(kPi + angle);
  return rotation;
}

// Before SetWindow the scales and centres already hold usable non-zero numbers, so IsValid and the
// empty visible extents are what tell an unset view from a set one.
TEST(ViewTransform, DefaultStateIsNotValidAndShowsNothing) {
  const CViewTransform view;
  EXPECT_FALSE(view.IsValid());
  EXPECT_TRUE(view.GetVisibleExtents().IsEmpty());
  EXPECT_EQ(view.GetScaleX(), 1.0);
  EXPECT_EQ(view.GetScaleY(), 1.0);
  EXPECT_EQ(view.GetWorldCentre().x, 1.0);
  EXPECT_EQ(view.GetScreenCentre().y, 1);
  EXPECT_EQ(view.GetWindowMaxX(), 2.0);
  EXPECT_TRUE(view.GetRotates());
  Extents2D box;
  // The point (1, 1) is where a visible box would be expected if the default centre counted; the
  // empty extents still reject it.
  box.AddPoint(1, 1);
  EXPECT_FALSE(view.IsBoxVisible(box));
}

TEST(ViewTransform, WindowIsWidenedAndNarrowedAboutItsMiddle) {
  struct Case {
    double a, b;
    double min, max;
  };
  const std::vector<Case> cases = {
      {5, 5, 4.975, 5.025},            // zero size: 0.05 about the value
      {3.01, 3, 2.98, 3.03},           // reversed, 0.01 wide
      {0, 1e10, 3e9, 7e9},             // 4e9 about the same centre
      {-1e10, -1e10 + 0.01, -1e10 - 0.02, -1e10 + 0.03},
      {10, 20, 10, 20},                // left alone
  };
  for (const Case& c : cases) {
    CViewTransform view;
    view.SetWindow(c.a, c.b, c.a, c.b, false, RECT{0, 0, 320, 240});
    // The tolerance grows with the value. Near 1e10 it is 0.01, still finer than the 0.02 by which
    // the widening moves that limit.
    EXPECT_NEAR(view.GetWindowMinX(), c.min, std::fabs(c.min) * 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(view.GetWindowMaxX(), c.max, std::fabs(c.max) * 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(view.GetWindowMinY(), c.min, std::fabs(c.min) * 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(view.GetWorldCentre().x, (c.min + c.max) / 2, std::fabs(c.max) * 1e-12);
  }
}

// The smaller ratio wins: 300 / 100 is 3 and 200 / 100 is 2, so both axes use 2 and the whole
// window fits. The spare width is shared between left and right.
TEST(ViewTransform, OneScaleServesBothAxesAndTheWindowIsCentred) {
  CViewTransform view;
  view.SetWindow(0, 100, 100, 0, true, RECT{0, 0, 300, 200});
  EXPECT_TRUE(view.IsValid());
  EXPECT_EQ(view.GetScaleX(), 2.0);
  // Negative because a larger world y must give a smaller pixel y.
  EXPECT_EQ(view.GetScaleY(), -2.0);
  EXPECT_EQ(view.GetScreenCentre().x, 150);
  EXPECT_EQ(view.GetScreenCentre().y, 100);
  // 150 world units across, centred on 50.
  EXPECT_DOUBLE_EQ(view.ScreenToWorld(0, 100).x, -25.0);
  EXPECT_DOUBLE_EQ(view.ScreenToWorld(300, 100).x, 125.0);
  EXPECT_DOUBLE_EQ(view.ScreenToWorld(150, 0).y, 100.0);
  // Lengths come back without a sign, but rounding happens before the sign is dropped. The same
  // 10.25 units therefore give 21 pixels in x and 20 in y.
  EXPECT_EQ(view.WorldLengthToPixelsX(10.25), 21);
  EXPECT_EQ(view.WorldLengthToPixelsY(10.25), 20);  // -20.5 rounds upward to -20
}

// Counting an empty side as one pixel keeps the scale from being zero: 1 pixel over 10 world units
// is 0.1, and it is the smaller ratio next to 50 / 10. The centre is still the middle of the
// rectangle as given.
TEST(ViewTransform, ScreenOfZeroWidthOrHeightCountsAsOnePixel) {
  struct Case {
    RECT rect;
    double scale;
    POINT centre;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 50}, 0.1, {0, 25}},
      {{0, 0, 50, 0}, 0.1, {25, 0}},
      {{7, 9, 7, 9}, 0.1, {7, 9}},
  };
  for (const Case& c : cases) {
    CViewTransform view;
    view.SetWindow(0, 10, 10, 0, false, c.rect);
    EXPECT_DOUBLE_EQ(view.GetScaleX(), c.scale);
    EXPECT_DOUBLE_EQ(view.GetScaleY(), -c.scale);
    EXPECT_EQ(view.GetScreenCentre().x, c.centre.x);
    EXPECT_EQ(view.GetScreenCentre().y, c.centre.y);
  }
}

// Upward means towards the larger pixel number, which on the y axis is down the screen. A quarter
// is exact in binary, so these cases hit the half pixel itself: 150.5 gives 151 and 149.5 gives
// 150.
TEST(ViewTransform, HalfPixelsRoundUpwardAtTheCentre) {
  // Scale 2: a quarter of a world unit is half a pixel.
  CViewTransform view;
  view.SetWindow(0, 100, 100, 0, true, RECT{0, 0, 300, 200});
  struct Case {
    double dx, dy;
    LONG px, py;
  };
  const std::vector<Case> cases = {
      {0, 0, 150, 100},
      {0.25, 0, 151, 100},   // half a pixel right: the next pixel
      {-0.25, 0, 150, 100},  // half a pixel left: stays
      {0, 0.25, 150, 100},   // half a pixel up (-0.5): stays
      {0, -0.25, 150, 101},  // half a pixel down (+0.5): the next pixel
      {0.26, -0.24, 151, 100},
  };
  for (const Case& c : cases) {
    const POINT p = view.WorldToScreen(50 + c.dx, 50 + c.dy);
    EXPECT_EQ(p.x, c.px) << c.dx << " " << c.dy;
    EXPECT_EQ(p.y, c.py) << c.dx << " " << c.dy;
  }
  // A point a world away still gives a pixel, far outside.
  EXPECT_LT(view.WorldToScreen(-9.99e27, 0).x, -100000000);
}

// The flag is a state and not a toggle: setting it twice equals setting it once. It holds whether
// it is set before or after SetWindow, and a change takes effect without a new SetWindow.
TEST(ViewTransform, MirrorFlagNegatesItsScaleOnce) {
  CViewTransform view;
  view.SetMirrorX(true);
  view.SetWindow(0, 100, 100, 0, true, RECT{0, 0, 100, 100});
  EXPECT_EQ(view.GetScaleX(), -1.0);
  EXPECT_EQ(view.GetScaleY(), -1.0);
  view.SetMirrorX(true);
  EXPECT_EQ(view.GetScaleX(), -1.0);
  view.SetMirrorY(true);
  view.SetMirrorY(true);
  EXPECT_EQ(view.GetScaleY(), 1.0);
  view.SetMirrorX(false);
  EXPECT_EQ(view.GetScaleX(), 1.0);
  // Mirrored in x, a point east of the centre shows left of it.
  view.SetMirrorX(true);
  EXPECT_EQ(view.WorldToScreen(60, 50).x, 40);
  // The y mirror is still on, so the y scale is +1 and world y 60 lands on 50 + 10 = 60;
  // unmirrored it would be 40.
  EXPECT_EQ(view.WorldToScreen(50, 60).y, 60);
}

// The arguments are pixels, so a y above 110 is below the view. Each side has its own code, and a
// point past a corner carries two of them combined.
TEST(ViewTransform, OutcodesNameTheSidesOutsideTheClipRectangle) {
  const CViewTransform view = SquareView();
  struct Case {
    double px, py;
    int code;
  };
  const std::vector<Case> cases = {
      {50, 50, 0},
      {-10, 110, 0},  // the corner itself is inside
      {50, 110.5, kOutBelow},
      {50, -10.5, kOutAbove},
      {111, 50, kOutRight},
      {-11, 50, kOutLeft},
      {-11, -11, kOutAbove | kOutLeft},
      {111, 111, kOutBelow | kOutRight},
  };
  for (const Case& c : cases) EXPECT_EQ(view.GetOutcode(c.px, c.py), c.code) << c.px << " " << c.py;
}

// The segment goes in as world coordinates and comes out as unrounded pixels. Ends keep their
// order: the vertical case starts at world y -1000, so its first result is the bottom edge, pixel
// y 110. In the diagonal case the pixels run from (-20, 50) to (50, 120), which meets x = -10 at y
// 60 and y = 110 at x 40.
TEST(ViewTransform, SegmentsAreClippedToTheClipRectangle) {
  const CViewTransform view = SquareView();
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    bool visible;
    ScreenPointF a, b;
  };
  const std::vector<Case> cases = {
      {"wholly above", 10, 150, 90, 150, false, {}, {}},
      {"wholly left, crossing the top line's extension", -50, 200, -20, -200, false, {}, {}},
      {"across the whole view", -1000, 50, 1000, 50, true, {-10, 50}, {110, 50}},
      {"across, vertical", 30, -1000, 30, 1000, true, {30, 110}, {30, -10}},
      {"one end outside", -50, 50, 50, 50, true, {-10, 50}, {50, 50}},
      {"diagonal through two corners' sides", -20, 50, 50, -20, true, {-10, 60}, {40, 110}},
      {"both ends inside", 10.3, 20.7, 30.1, 40.2, true, {10.3, 79.3}, {30.1, 59.8}},
  };
  for (const Case& c : cases) {
    ScreenPointF a, b;
    ASSERT_EQ(view.ClipLineSegment(c.x1, c.y1, c.x2, c.y2, a, b), c.visible) << c.what;
    // A rejected segment has no end points to compare.
    if (!c.visible) continue;
    EXPECT_NEAR(a.x, c.a.x, 1e-9) << c.what;
    EXPECT_NEAR(a.y, c.a.y, 1e-9) << c.what;
    EXPECT_NEAR(b.x, c.b.x, 1e-9) << c.what;
    EXPECT_NEAR(b.y, c.b.y, 1e-9) << c.what;
    CLocation wa, wb;
    ASSERT_TRUE(view.ClipLineSegmentToWorld(c.x1, c.y1, c.x2, c.y2, wa, wb));
    // At one pixel per metre world x equals pixel x, so the pixel table also serves the world
    // variant; only y has to be turned back.
    EXPECT_NEAR(wa.x, c.a.x, 1e-9) << c.what;
    EXPECT_NEAR(wa.y, 100 - c.a.y, 1e-9) << c.what;
    EXPECT_NEAR(wb.y, 100 - c.b.y, 1e-9) << c.what;
  }
}

TEST(ViewTransform, SegmentToScreenRoundsTheClippedOrTheWholeSegment) {
  const CViewTransform view = SquareView();
  POINT a{}, b{};
  // Clipping comes before rounding: 10.5 rounds to 11, world y 20.4 is pixel 79.6 and rounds to
  // 80, and the far end stops at 110.
  ASSERT_TRUE(view.SegmentToScreen(10.5, 20.4, 1000, 20.4, true, a, b));
  EXPECT_EQ(a.x, 11);
  EXPECT_EQ(a.y, 80);
  EXPECT_EQ(b.x, 110);
  ASSERT_TRUE(view.SegmentToScreen(10.5, 20.4, 1000, 20.4, false, a, b));
  EXPECT_EQ(b.x, 1000);
  EXPECT_FALSE(view.SegmentToScreen(10, 150, 90, 150, true, a, b));
  // Without clipping there is no visibility test either, so the segment rejected just above is now
  // accepted.
  EXPECT_TRUE(view.SegmentToScreen(10, 150, 90, 150, false, a, b));
  // Values that are not numbers are never visible.
  EXPECT_FALSE(view.SegmentToScreen(std::nan(""), 50, 60, 50, true, a, b));
}

// The box that holds the view has no corner inside it, so the answer must come from overlap of the
// ranges and not from testing corners.
TEST(ViewTransform, BoxVisibilityIncludesTheEdges) {
  const CViewTransform view = SquareView();
  const Extents2D& visible = view.GetVisibleExtents();
  EXPECT_DOUBLE_EQ(visible.left, -10);
  EXPECT_DOUBLE_EQ(visible.right, 110);
  EXPECT_DOUBLE_EQ(visible.bottom, -10);
  EXPECT_DOUBLE_EQ(visible.top, 110);
  struct Case {
    const char* what;
    double top, bottom, left, right;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"inside", 60, 40, 40, 60, true},
      {"touching the right edge", 60, 40, 110, 200, true},
      {"touching the bottom edge at a corner", -10, -50, -50, -10, true},
      {"just right of it", 60, 40, 110.001, 200, false},
      {"just above it", 300, 110.001, 40, 60, false},
      {"holding the view", 1e6, -1e6, -1e6, 1e6, true},
  };
  for (const Case& c : cases) {
    Extents2D box;
    box.Set(c.top, c.bottom, c.left, c.right);
    EXPECT_EQ(view.IsBoxVisible(box), c.visible) << c.what;
    // The same question asked through the CDxfViewQuery interface must get the same answer.
    EXPECT_EQ(static_cast<const CDxfViewQuery&>(view).IsBoxInView(box), c.visible) << c.what;
  }
  EXPECT_FALSE(view.IsBoxVisible(Extents2D()));
}

// The fraction is taken of the clip rectangle's size and added on each side: 0.5 of 120 is 60,
// which moves the limits to -70 and 170. With 0.504 the limit is also 170, and 170.4 passes
// because it rounds to pixel 170 while 170.6 rounds to 171.
TEST(ViewTransform, PointNearViewWidensTheClipRectangleByAFraction) {
  const CViewTransform view = SquareView();
  struct Case {
    double fraction;
    double x, y;
    bool near;
  };
  // The clip rectangle is 120 pixels wide and high.
  const std::vector<Case> cases = {
      {0, 110, 50, true},    // on the edge
      {0, 110.6, 50, false},
      {0.5, 170, -70, true},  // 60 pixels more on each side
      {0.5, 171, 50, false},
      {0.504, 170.4, 50, true},  // 60.48 pixels truncate to 60
      {0.504, 170.6, 50, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.IsPointNearView(c.fraction, CLocation(c.x, c.y)), c.near) << c.fraction << " " << c.x;
    // The interface takes the same two arguments in the opposite order.
    EXPECT_EQ(static_cast<const CDxfViewQuery&>(view).IsPointInView(CLocation(c.x, c.y), c.fraction), c.near);
  }
}

// Three conditions must hold together: a rotation is set, its mode is not north-up, and the view's
// own flag lets it turn. Each unturned row breaks exactly one of them.
TEST(ViewTransform, RotationAppliesOnlyWhenTheModeTurnsAndTheViewFollows) {
  // A quarter turn counter-clockwise: a point east of the centre shows above it.
  struct Case {
    int mode;
    bool rotates;
    bool withRotation;
    bool turned;
  };
  const std::vector<Case> cases = {
      {kNorthUp, true, true, false},
      {kTravelUp, true, true, true},
      {kTravelUp, false, true, false},
      {kDesignDirectionUp, true, true, true},
      {kSecondDesignDirectionUp, true, true, true},
      {kTravelUp, true, false, false},
  };
  for (const Case& c : cases) {
    const CMapRotation rotation = TurnedBy(kHalfPi, c.mode);
    CViewTransform view;
    view.SetRotation(c.withRotation ? &rotation : nullptr);
    view.SetWindow(0, 100, 100, 0, c.rotates, RECT{0, 0, 100, 100});
    EXPECT_EQ(view.IsRotationActive(), c.turned) << c.mode << " " << c.rotates;
    const POINT east = view.WorldToScreen(60, 50);
    if (c.turned) {
      EXPECT_EQ(east.x, 50);
      EXPECT_EQ(east.y, 40);
      // The expected angle subtracts a ten-decimal literal that lies about 9e-11 below pi; the
      // tolerance of 1e-15 is tight enough to notice that difference.
      EXPECT_NEAR(view.GetRotation(), kPi + kHalfPi - 3.1415926535, 1e-15);
    } else {
      EXPECT_EQ(east.x, 60);
      EXPECT_EQ(east.y, 50);
      EXPECT_EQ(view.GetRotation(), 0.0);
    }
    // ScreenToWorld is the inverse in every case.
    const CLocation back = view.ScreenToWorld(east.x, east.y);
    EXPECT_NEAR(back.x, 60, 1e-9);
    EXPECT_NEAR(back.y, 50, 1e-9);
  }
}

TEST(ViewTransform, AzimuthPiTurnsNothing) {
  CMapRotation rotation;
  rotation.SetOrientationMode(kTravelUp);
  rotation.MakeFromAzimuth(kPi);
  // The comparison is exact on purpose: a tiny leftover sine would shift points far from the
  // centre.
  EXPECT_EQ(rotation.GetSine(), 0.0);
  EXPECT_EQ(rotation.GetCosine(), 1.0);
  const CViewTransform view = SquareView(&rotation);
  EXPECT_EQ(view.WorldToScreen(60, 50).x, 60);
}

TEST(ViewTransform, TurnedViewSeesASquareHoldingTheTurnedScreen) {
  const CMapRotation rotation = TurnedBy(0.5);
  const CViewTransform view = SquareView(&rotation);
  // The size does not depend on the angle. Half the diagonal is about 84.85, so the square runs
  // from -34.85 to 134.85 and holds the clip rectangle however it is turned.
  const Extents2D& visible = view.GetVisibleExtents();
  // Centre (50, 50), half the clip rectangle's diagonal: 60 * sqrt(2).
  EXPECT_NEAR(visible.left, 50 - 60 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(visible.top, 50 + 60 * std::sqrt(2.0), 1e-9);
  // Every corner of the clip rectangle lies in it.
  for (POINT p : {POINT{-10, -10}, POINT{110, -10}, POINT{-10, 110}, POINT{110, 110}})
    EXPECT_TRUE(visible.Contains(view.ScreenToWorld(p.x, p.y).x, view.ScreenToWorld(p.x, p.y).y));
  // A segment across the turned view is clipped in screen pixels as in a north-up one.
  ScreenPointF a, b;
  // The world direction -0.5 shows along the screen's x axis.
  ASSERT_TRUE(view.ClipLineSegment(50 - 1000 * std::cos(0.5), 50 + 1000 * std::sin(0.5), 50 + 1000 * std::cos(0.5),
                                   50 - 1000 * std::sin(0.5), a, b));
  EXPECT_NEAR(a.x, -10, 1e-6);
  EXPECT_NEAR(b.x, 110, 1e-6);
  EXPECT_NEAR(a.y, 50, 1e-6);
}

TEST(ViewTransform, TwentyFourPixelsAreTheDefaultToleranceTurnedOrNot) {
  const CMapRotation turned = TurnedBy(0.7);
  CViewTransform view;
  view.SetWindow(0, 100, 100, 0, true, RECT{0, 0, 300, 200});  // 2 pixels per unit
  // The copy starts from the same window, so the rotation is the only difference between the two
  // views.
  CViewTransform rotated = view;
  rotated.SetRotation(&turned);
  rotated.SetWindow(0, 100, 100, 0, true, RECT{0, 0, 300, 200});
  ASSERT_TRUE(rotated.IsRotationActive());
  for (const CViewTransform* v : {&view, &rotated}) {
    // Zero and negative counts both fall back to 24 pixels, and 24 / 2 is 12 world units. The
    // turned view must agree, since a turn does not change lengths.
    EXPECT_DOUBLE_EQ(PixelsToWorldDistance(*v, 0), 12.0);
    EXPECT_DOUBLE_EQ(PixelsToWorldDistance(*v, -3), 12.0);
    EXPECT_DOUBLE_EQ(PixelsToWorldDistance(*v, 24), 12.0);
    EXPECT_DOUBLE_EQ(PixelsToWorldDistance(*v, 10), 5.0);
  }
  // The copy switched the rotation off, not the view.
  EXPECT_TRUE(rotated.IsRotationActive());
}

}  // namespace
