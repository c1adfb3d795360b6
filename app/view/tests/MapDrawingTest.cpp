/*
 * Checks how map objects turn into drawing calls: which lines, polygons, ellipses and texts are
 * issued, at which pixels and with which pen, brush and font. Most tests build an object, pass it
 * with a view to Draw, which selects the pen and brush DrawMapObject relies on, and then filter
 * the calls a RecordingDC has kept by function name. Views are mostly one pixel per world unit
 * with y turned over, so expected pixels can be worked out by hand. Two tests go further: one
 * compares a whole scene with a stored picture, the other draws one polyline from two threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/foundation/values/tests/AxisSetting.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/view/MapDrawing.h"
#include "app/view/MapObjects.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/testing/TestSupport.h"
#include "app/ui/SharedFonts.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Images.h"
#include "platform/ui/RecordingDc.h"

namespace {

using marvek::ui::DrawCall;
using marvek::ui::RecordingDC;

// World 0..width on both axes (the view's height follows the pixels), pixel (0, 0) at world (0, top).
CViewTransform View(double width, int pixels = 100, const CMapRotation* rotation = nullptr) {
  CViewTransform view;
  view.SetRotation(rotation);
  view.SetWindow(0, width, width, 0, true, RECT{0, 0, pixels, pixels});
  return view;
}

// Draws as a holder does: a 1-pixel pen in the object's colour and a black brush.
void Draw(CDC& dc, const CViewTransform& view, const CMapObject& object) {
  CPen pen(PS_SOLID, 1, object.color);
  CBrush brush(RGB(0, 0, 0));
  // The old pen and brush are kept so that they can be selected again before the local ones are
  // destroyed; a GDI object must not be deleted while a context still holds it.
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  DrawMapObject(dc, view, object);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

using marvek::testing::AxisSetting;

bool SameCall(const DrawCall& a, const DrawCall& b) {
  // Equal point counts are settled here, which is what lets the loop index both vectors with one
  // counter.
  if (a.function != b.function || a.points.size() != b.points.size() || a.text != b.text) return false;
  for (std::size_t i = 0; i < a.points.size(); ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  // Of the pen, brush and font only these fields count; text colour, background mode and flags are
  // not compared.
  return a.pen.lopnWidth.x == b.pen.lopnWidth.x && a.pen.lopnColor == b.pen.lopnColor &&
         a.brush.lbColor == b.brush.lbColor && a.font.lfHeight == b.font.lfHeight &&
         a.font.lfEscapement == b.font.lfEscapement;
}

bool SameCalls(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b) {
  // The order of the calls matters too: the same calls in another order count as different.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameCall(a[i], b[i])) return false;
  return true;
}

std::vector<POINT> Points(std::initializer_list<POINT> points) { return points; }

void ExpectPoints(const DrawCall& call, const std::vector<POINT>& expected, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test. It stops the loop from reading
  // past the end of the shorter vector.
  ASSERT_EQ(call.points.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(call.points[i].x, expected[i].x) << what << " point " << i;
    EXPECT_EQ(call.points[i].y, expected[i].y) << what << " point " << i;
  }
}

// A polyline record: a line, an arc and a line.
std::unique_ptr<CPolyRecord> LineArcLine() {
  // The arc is the upper half of a circle of radius 10 about (50, 50), run clockwise from west to
  // east, so its length is 10 * kPi. The last line slopes down to (90, 20), about 42 pixels long
  // in a view of one pixel per unit.
  auto record = std::make_unique<CPolyRecord>();
  record->AppendSegment(nullptr, true, std::make_unique<CLineSegment>(CLocation(10, 50), CLocation(40, 50), false, 0, 30));
  record->AppendSegment(nullptr, true,
                        std::make_unique<CArcSegment>(CLocation(40, 50), CLocation(60, 50), CLocation(50, 50), false,
                                                      false, 30, 30 + 10 * kPi));
  record->AppendSegment(nullptr, true, std::make_unique<CLineSegment>(CLocation(60, 50), CLocation(90, 20), false, 0, 30));
  return record;
}

class MapDrawingTest : public marvek::testing::UiTest {};

TEST_F(MapDrawingTest, LineBetweenUnsetPositionsDrawsNothing) {
  CMapObjectList list;
  // The factory makes a line even when a coordinate is unset, so it is the drawing that has to
  // refuse it. One unset coordinate out of four is enough.
  ZtRefPtr<CMapLineObj> line = CreateMapLineObj(list, CLocation(kNullValue, 0), CLocation(5, 5), 0xFF, 0, true, true);
  RecordingDC dc(100, 100);
  Draw(dc, View(100), *line);
  EXPECT_TRUE(dc.Calls().empty());
}

// Width 0 means that the line has no pen of its own and keeps the 1-pixel pen selected by Draw.
// Selection gives 3 pixels and takes precedence over an own width. The arrowhead appears from a
// length of 20 pixels on.
TEST_F(MapDrawingTest, LinesTakeTheirPenAndArrowhead) {
  struct Case {
    const char* what;
    bool selected;
    int penWidth;
    double length;  // world units = pixels
    int width;      // of the pen the line is drawn with
    bool arrowhead;
  };
  const std::vector<Case> cases = {
      {"plain", false, 0, 50, 1, true},
      {"selected", true, 0, 50, 3, true},
      {"own width", false, 2, 50, 2, true},
      {"selected wins", true, 2, 50, 3, true},
      {"10 pixels: no arrowhead", false, 0, 10, 1, false},
      {"19 pixels: no arrowhead", false, 0, 19, 1, false},
      {"20 pixels", false, 0, 20, 1, true},
  };
  for (const Case& c : cases) {
    CMapObjectList list;
    ZtRefPtr<CMapLineObj> line =
        CreateMapLineObj(list, CLocation(10, 50), CLocation(10 + c.length, 50), 0x0000FF, c.penWidth, c.selected, true);
    RecordingDC dc(100, 100);
    Draw(dc, View(100), *line);
    const std::vector<DrawCall> lines = dc.Calls("LineTo");
    ASSERT_EQ(lines.size(), 1u) << c.what;
    // A recorded LineTo carries its starting point as well as its end. The line runs its full
    // length even when an arrowhead covers the end.
    ExpectPoints(lines[0], Points({{10, 50}, {10 + static_cast<LONG>(c.length), 50}}), c.what);
    EXPECT_EQ(lines[0].pen.lopnWidth.x, c.width) << c.what;
    EXPECT_EQ(lines[0].pen.lopnColor, 0x0000FFu) << c.what;
    const std::vector<DrawCall> heads = dc.Calls("Polygon");
    ASSERT_EQ(heads.size(), c.arrowhead ? 1u : 0u) << c.what;
    if (c.arrowhead) {
      // The head is filled with the line's colour, not with the black brush that Draw selects.
      EXPECT_EQ(heads[0].brush.lbColor, 0x0000FFu) << c.what;
    }
  }
}

// The length in pixels is held within 60 to 120 before it is divided by ten: 20 counts as 60 and
// gives 6, 90 gives 9, and 150 counts as 120 and gives 12.
TEST_F(MapDrawingTest, ArrowheadSizeIsATenthOfTheLengthWithin60And120) {
  struct Case {
    double length;
    int size;
  };
  // A head of size s with back offset 2 pointing east from tip (tx, 50) has its side corners at
  // tip + (s cos 135 - 2, -/+ s sin 135), truncated.
  for (Case c : std::vector<Case>{{20, 6}, {90, 9}, {150, 12}}) {
    CMapObjectList list;
    ZtRefPtr<CMapLineObj> line = CreateMapLineObj(list, CLocation(0, 50), CLocation(c.length, 50), 0, 0, false, true);
    RecordingDC dc(200, 200);
    Draw(dc, View(200, 200), *line);
    const std::vector<DrawCall> heads = dc.Calls("Polygon");
    ASSERT_EQ(heads.size(), 1u);
    const double tip = c.length;
    // The angle is three quarters of 3.1415926535, that is 135 degrees. For length 90 and size 9
    // the offset is 6.36, so the side corners fall at x 90 - 6.36 - 2 = 81.64, cut to 81, and at y
    // 143 and 156, with the middle corner at (88, 150).
    const double s = c.size * std::sin(2.356194490125);
    const LONG x = static_cast<LONG>(tip + c.size * std::cos(2.356194490125) - 2);
    const LONG y = 150;  // world y 50 in a 200-pixel view of 200 units
    ExpectPoints(heads[0], Points({{x, static_cast<LONG>(y - s)}, {static_cast<LONG>(tip - 2), y},
                                   {x, static_cast<LONG>(y + s)}}),
                 std::to_string(c.length));
  }
}

TEST_F(MapDrawingTest, ArrowHeadFollowsAxisSettingAndRotation) {
  // Size 10, no back offset, tip (50, 50), world direction north: the head points up on the
  // screen under settings 1 and 3 and down under 2 and 4; a map turned by a quarter turn
  // counter-clockwise makes north point left, and right under a mirrored x axis.
  const POINT up[] = {{42, 57}, {50, 50}, {57, 57}};
  const POINT down[] = {{57, 42}, {50, 50}, {42, 42}};
  const POINT left[] = {{57, 57}, {50, 50}, {57, 42}};
  const POINT right[] = {{42, 42}, {50, 50}, {42, 57}};
  struct Case {
    int axes;
    bool rotated;
    const POINT* corners;
  };
  const std::vector<Case> cases = {
      {1, false, up}, {2, false, down}, {3, false, up}, {4, false, down},
      {1, true, left}, {2, true, right}, {3, true, right}, {4, true, left},
  };
  for (const Case& c : cases) {
    AxisSetting axes(c.axes);
    CMapRotation rotation;
    rotation.SetOrientationMode(c.rotated ? kTravelUp : kNorthUp);
    // The azimuth is set in both modes, so the rows without rotation also show that kNorthUp
    // leaves the direction alone.
    rotation.MakeFromAzimuth(kPi + kHalfPi);
    RecordingDC dc(100, 100);
    DrawArrowHead(dc, 10, POINT{50, 50}, 0, kHalfPi, &rotation);
    const std::vector<DrawCall> heads = dc.Calls("Polygon");
    ASSERT_EQ(heads.size(), 1u);
    ExpectPoints(heads[0], Points({c.corners[0], c.corners[1], c.corners[2]}),
                 "axes " + std::to_string(c.axes) + (c.rotated ? " rotated" : ""));
  }
}

// At half a pixel per unit a marker becomes a line one pixel long unless it is to keep its full
// size. Otherwise it is an ellipse of the given radius in pixels, filled with white when the
// radius is above 2 and with the selected black brush when it is 2.
TEST_F(MapDrawingTest, MarkersShrinkToAPixelInLargeViews) {
  struct Case {
    const char* what;
    double viewWidth;
    bool keepFullSize;
    int radius;
    bool ring;
    const char* function;
  };
  const std::vector<Case> cases = {
      {"radius 2 in 200 units: one pixel", 200, false, 2, false, "LineTo"},
      {"kept full size", 200, true, 2, false, "Ellipse"},
      {"radius 2 in 100 units", 100, false, 2, false, "Ellipse"},
      {"radius 4 filled white", 100, false, 4, true, "Ellipse"},
  };
  for (const Case& c : cases) {
    CMapObjectList list;
    ZtRefPtr<CMapPointObj> point = CreateMapSizedPointObj(CLocation(50, 50), list, c.radius, 0x00FF00, c.ring, c.keepFullSize);
    RecordingDC dc(100, 100);
    const CViewTransform view = View(c.viewWidth);
    Draw(dc, view, *point);
    const std::vector<DrawCall> calls = dc.Calls();
    ASSERT_FALSE(calls.empty()) << c.what;
    EXPECT_EQ(calls[0].function, c.function) << c.what;
    // The pixel depends on the view: (50, 50) in 100 units, but (25, 75) in 200 units, where y is
    // (200 - 50) / 2.
    const POINT p = view.WorldToScreen(50, 50);
    if (calls[0].function == "LineTo") {
      ExpectPoints(calls[0], Points({p, {p.x + 1, p.y}}), c.what);
      continue;
    }
    ExpectPoints(calls[0], Points({{p.x - c.radius, p.y - c.radius}, {p.x + c.radius, p.y + c.radius}}), c.what);
    EXPECT_EQ(calls[0].brush.lbColor, c.radius > 2 ? 0xFFFFFFu : 0u) << c.what;
    ASSERT_EQ(calls.size(), c.ring ? 2u : 1u) << c.what;
    if (c.ring) {
      // The ring lies 10 pixels outside the marker: radius 4 gives 14, so the box runs from (36,
      // 36) to (64, 64). It is drawn second, and its null brush keeps it from painting over the
      // marker.
      const int r = c.radius + 10;
      ExpectPoints(calls[1], Points({{p.x - r, p.y - r}, {p.x + r, p.y + r}}), c.what);
      EXPECT_EQ(calls[1].pen.lopnWidth.x, 2) << c.what;
      EXPECT_EQ(calls[1].pen.lopnColor, 0x00FF00u) << c.what;
      EXPECT_EQ(calls[1].brush.lbStyle, static_cast<UINT>(BS_NULL)) << c.what;
    }
  }
  // Outside the visible extents nothing is drawn.
  RecordingDC dc(100, 100);
  // The result is false when nothing was drawn; x 500 lies far to the right of the view's 0 to
  // 100.
  EXPECT_FALSE(DrawPointSymbol(View(100), CLocation(500, 50), dc, 0, false, true, 2, 10));
  EXPECT_TRUE(dc.Calls().empty());
}

// The room for each character decides: 30 pixels for 10 characters leave 3 and the text is
// dropped, while 10, 15 and 45 pixels give heights 7, 11 and 14, the last being the upper limit.
// The line itself is drawn in every case.
TEST_F(MapDrawingTest, LineTextNeedsSevenPixelCharacters) {
  struct Case {
    const char* what;
    double length;
    const char16_t* text;
    int height;  // 0: no text
  };
  const std::vector<Case> cases = {
      {"30 pixels, 10 characters", 30, u"0123456789", 0},
      {"100 pixels, 10 characters", 100, u"0123456789", 7},
      {"60 pixels, 4 characters", 60, u"ABCD", 11},
      {"90 pixels, 2 characters: at most 14", 90, u"AB", 14},
  };
  for (const Case& c : cases) {
    CMapObjectList list;
    ZtRefPtr<CMapLineTextObj> line = CreateMapLineTextObj(list, CString(c.text), false, CLocation(0, 50),
                                                          CLocation(c.length, 50), 0, 0, false, false, false, 0x0000AA);
    RecordingDC dc(100, 100);
    Draw(dc, View(100), *line);
    EXPECT_EQ(dc.Calls("LineTo").size(), 1u) << c.what;
    const std::vector<DrawCall> texts = dc.Calls("ExtTextOut");
    ASSERT_EQ(texts.size(), c.height ? 1u : 0u) << c.what;
    if (!c.height) continue;
    EXPECT_EQ(texts[0].text, std::u16string(c.text)) << c.what;
    // GDI takes a negative height as the character height and a positive one as the cell height,
    // so only the size is compared.
    EXPECT_EQ(std::abs(texts[0].font.lfHeight), c.height) << c.what;
    EXPECT_EQ(texts[0].font.lfEscapement, 0) << c.what;
    EXPECT_EQ(texts[0].textColour, 0x0000AAu) << c.what;
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT) << c.what;
  }
}

// The escapement is counted in tenths of a degree, counter-clockwise on the screen. A text that
// would stand on its head gets half a turn more. The vertical line points down at 270 degrees, and
// 270 + 180 - 360 = 90 gives 900. With x mirrored, the line to the north-east shows at 135
// degrees, and 135 + 180 = 315 gives 3150.
TEST_F(MapDrawingTest, LineTextTurnsToReadFromTheLeft) {
  struct Case {
    const char* what;
    CLocation start, end;
    bool opaque;
    int axes;
    int escapement;
  };
  const std::vector<Case> cases = {
      {"west to east", {10, 50}, {90, 50}, false, 1, 0},
      // The line's direction uses 3.1415926535 for pi, so half a turn more is just short of a
      // full turn: 3600 tenths of a degree, drawn as 0.
      {"east to west: turned half round", {90, 50}, {10, 50}, false, 1, 3600},
      {"south-west to north-east", {10, 10}, {90, 90}, false, 1, 450},
      {"vertical, opaque: upright", {50, 90}, {50, 10}, true, 1, 900},
      {"west to east, x mirrored", {10, 50}, {90, 50}, false, 3, 0},
      {"south-west to north-east, x mirrored", {10, 10}, {90, 90}, false, 3, 3150},
  };
  for (const Case& c : cases) {
    AxisSetting axes(c.axes);
    CMapObjectList list;
    ZtRefPtr<CMapLineTextObj> line = CreateMapLineTextObj(list, CString(u"ABCD"), c.opaque, c.start, c.end, 0, 0,
                                                          false, false, true, 0);
    RecordingDC dc(100, 100);
    Draw(dc, View(100), *line);
    EXPECT_TRUE(dc.Calls("LineTo").empty()) << c.what;  // hidden line
    const std::vector<DrawCall> texts = dc.Calls("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u) << c.what;
    // One tenth of a degree of slack covers the cutting or rounding to a whole number.
    EXPECT_NEAR(texts[0].font.lfEscapement, c.escapement, 1) << c.what;
    EXPECT_EQ(texts[0].bkMode, c.opaque ? OPAQUE : TRANSPARENT) << c.what;
  }
}

TEST_F(MapDrawingTest, SegmentLabelIsGreyBesideTheSegment) {
  RecordingDC dc(100, 100);
  DrawSegmentLabel(View(100), dc, CString(u"L1"), CLocation(10, 50), CLocation(90, 50));
  const std::vector<DrawCall> texts = dc.Calls("ExtTextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].textColour, 0xA0A0A0u);
  EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
  EXPECT_EQ(std::abs(texts[0].font.lfHeight), 14);
  // Moved h = 14 pixels to the right of its direction: the text's middle lies at y 64, below the
  // segment (y 50), so its top at 57.
  EXPECT_EQ(texts[0].points[0].y, 57);
  EXPECT_TRUE(dc.Calls("LineTo").empty());
  dc.ClearCalls();
  // Ten characters on 30 pixels leave no room, so the label vanishes altogether, as there is no
  // line to draw in its place.
  DrawSegmentLabel(View(100), dc, CString(u"0123456789"), CLocation(10, 50), CLocation(40, 50));
  EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(MapDrawingTest, ArcsDrawTheirVisiblePiecesAsPolylines) {
  // Three quarters of a circle of radius 40 about (50, 50), clockwise from east to north, in a
  // view of 0..60: the visible pieces only.
  CMapArcObj arc(CLocation(90, 50), CLocation(50, 50), CLocation(50, 90), false);
  arc.color = 0xFF0000;
  RecordingDC dc(60, 60);
  const CViewTransform view = View(60, 60);
  Draw(dc, view, arc);
  const std::vector<DrawCall> lines = dc.Calls("Polyline");
  ASSERT_FALSE(lines.empty());
  for (const DrawCall& line : lines) {
    EXPECT_EQ(line.pen.lopnWidth.x, 1);
    for (const POINT& p : line.points) {
      // Every point lies on the circle (within a pixel) and inside the clip rectangle.
      const CLocation w = view.ScreenToWorld(p.x, p.y);
      // The recorded points are whole pixels, so turning them back into world positions can miss
      // the circle slightly; one unit is one pixel in this view.
      EXPECT_NEAR(std::hypot(w.x - 50, w.y - 50), 40, 1.0);
      // The clip rectangle reaches 10 pixels beyond the view on each side, and one more is allowed
      // for rounding: -11 on the left and 60 + 11 at the bottom.
      EXPECT_GE(p.x, -11);
      EXPECT_LE(p.y, 71);
    }
  }
  // Nearly a full circle, leaving the view over all four sides: four pieces; joined into one
  // polyline they would get chords across the parts the circle does not pass.
  CMapArcObj circle(CLocation(75, 30), CLocation(30, 30), CLocation(30 + 45 * std::cos(-0.01), 30 + 45 * std::sin(-0.01)),
                    true);
  dc.ClearCalls();
  Draw(dc, view, circle);
  const std::vector<DrawCall> pieces = dc.Calls("Polyline");
  // The sides of the clip rectangle are 40 pixels from the centre (30, 30) and its corners 56.6,
  // so a circle of radius 45 lies inside only near the four corners. Its start at (75, 30) is
  // outside, so the small opening there splits no piece.
  EXPECT_EQ(pieces.size(), 4u);
  // Neighbouring points of a piece are close together. A chord across one of the sides would span
  // about 2 * sqrt(45 * 45 - 40 * 40) = 41 pixels and go far over the limit of 3.
  for (const DrawCall& piece : pieces)
    for (std::size_t i = 1; i < piece.points.size(); ++i)
      EXPECT_LE(std::hypot(piece.points[i].x - piece.points[i - 1].x, piece.points[i].y - piece.points[i - 1].y), 3.0);
  // Selected: a 3-pixel pen. A zero radius or an end on the centre draws nothing.
  arc.selected = true;
  dc.ClearCalls();
  Draw(dc, view, arc);
  ASSERT_FALSE(dc.Calls("Polyline").empty());
  EXPECT_EQ(dc.Calls("Polyline")[0].pen.lopnWidth.x, 3);
  // In the first arc the start is the centre, which makes the radius zero; in the second the
  // radius is 10, but the end gives no direction from the centre.
  for (const CMapArcObj& empty : {CMapArcObj(CLocation(50, 50), CLocation(50, 50), CLocation(60, 50), true),
                                  CMapArcObj(CLocation(60, 50), CLocation(50, 50), CLocation(50, 50), true)}) {
    dc.ClearCalls();
    Draw(dc, view, empty);
    EXPECT_TRUE(dc.Calls().empty());
  }
}

TEST_F(MapDrawingTest, InfiniteLineRunsToTheViewEdgeWithAnArrowhead) {
  CMapObjectList list;
  ZtRefPtr<CMapInfiniteLineObj> line = CreateMapInfiniteLineObj(list, 0, 2, false, 0.0, CLocation(20, 50));
  RecordingDC dc(100, 100);
  Draw(dc, View(100), *line);
  const std::vector<DrawCall> lines = dc.Calls("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  // The line ends 10 pixels beyond the right edge, on the clip rectangle and not on the border of
  // the view.
  ExpectPoints(lines[0], Points({{20, 50}, {110, 50}}), "infinite");
  EXPECT_EQ(lines[0].pen.lopnWidth.x, 2);
  const std::vector<DrawCall> heads = dc.Calls("Polygon");
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].points[1].x, 110);  // back offset 0: the tip on the clipped end
}

TEST_F(MapDrawingTest, RayRunsToTheViewEdgeWithoutArrowhead) {
  CMapObjectList list;
  ZtRefPtr<CMapInfiniteLineObj> ray = CreateMapInfiniteLineObj(list, 0, 0, false, kPi / 2.0, CLocation(20, 50));
  // The factory turns the arrowhead on, so a plain ray has to switch it off afterwards.
  ray->arrow = false;
  RecordingDC dc(100, 100);
  Draw(dc, View(100), *ray);
  const std::vector<DrawCall> lines = dc.Calls("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0].x, 20);
  EXPECT_LT(lines[0].points[1].y, 0);  // up the screen beyond the top edge
  EXPECT_TRUE(dc.Calls("Polygon").empty());
}

TEST_F(MapDrawingTest, PolylineDrawsItsElementsWithItsOwnColourAndSelection) {
  std::unique_ptr<CPolyRecord> record = LineArcLine();
  CMapObjectList list;
  ZtRefPtr<CMapPolyObj> poly = CreateMapPolyObj(list, record.get(), 0x0000FF, true, true);
  // The elements get a colour unlike that of the polyline, so a drawing that used the elements'
  // own colour would show up in the pens below.
  for (std::intptr_t i = 0; i < poly->elements.GetSize(); ++i) poly->elements[i]->color = 0x111111;
  RecordingDC dc(100, 100);
  Draw(dc, View(100), *poly);
  const std::vector<DrawCall> lines = dc.Calls("LineTo");
  // Both straight elements arrive as LineTo and the arc as one Polyline; all of them take the
  // 3-pixel pen because the polyline is selected, although no element is.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen.lopnWidth.x, 3);
  EXPECT_EQ(lines[0].pen.lopnColor, 0x0000FFu);
  const std::vector<DrawCall> arcs = dc.Calls("Polyline");
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].pen.lopnWidth.x, 3);
  EXPECT_EQ(arcs[0].pen.lopnColor, 0x0000FFu);
  // The last line gets the arrowhead, without the 20-pixel minimum of single lines.
  ASSERT_EQ(dc.Calls("Polygon").size(), 1u);
  // Nothing was written into the elements.
  for (std::intptr_t i = 0; i < poly->elements.GetSize(); ++i) {
    EXPECT_EQ(poly->elements[i]->color, 0x111111u);
    EXPECT_FALSE(poly->elements[i]->selected);
  }
}

TEST_F(MapDrawingTest, ShortLastElementOfAnArrowedPolylineGetsASizeSixHead) {
  CMapPolyObj poly;
  poly.arrow = true;
  poly.AddVertex(CLocation(10, 50));
  poly.AddVertex(CLocation(50, 50));
  // A single line of this length would get no arrowhead. Here it does, and 10 pixels count as 60,
  // which gives the smallest size.
  poly.AddVertex(CLocation(60, 50));  // 10 pixels
  RecordingDC dc(100, 100);
  Draw(dc, View(100), poly);
  const std::vector<DrawCall> heads = dc.Calls("Polygon");
  ASSERT_EQ(heads.size(), 1u);
  // Size 6: the sides end 6 cos 45 = 4.24 pixels behind and beside the tip, which is 2 pixels
  // before the end (60, 50).
  ExpectPoints(heads[0], Points({{53, 45}, {58, 50}, {53, 54}}), "size 6");
  // A polyline holding only a point draws nothing.
  CMapPolyObj single;
  single.AddVertex(CLocation(10, 10));
  dc.ClearCalls();
  Draw(dc, View(100), single);
  EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(MapDrawingTest, PointLabelAndIcon) {
  CMapObjectList list;
  ZtRefPtr<CMapPointObj> point = CreateMapPointObj(CLocation(50, 50), list, 0, false, false, 10);
  point->label = u"P7";
  point->labelColor = 0x00AA00;
  RecordingDC dc(100, 100);
  Draw(dc, View(100), *point);
  const std::vector<DrawCall> texts = dc.Calls("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"P7");
  // The label hangs on a point 10 pixels to the right of the marker and 10 above it. The rectangle
  // is empty, which works because DT_NOCLIP lets the text run out of it; DT_BOTTOM puts the text
  // above y 40.
  ExpectPoints(texts[0], Points({{60, 40}, {60, 40}}), "label");
  EXPECT_EQ(texts[0].textColour, 0x00AA00u);
  EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
  EXPECT_EQ(texts[0].flags, static_cast<UINT>(DT_SINGLELINE | DT_NOCLIP | DT_BOTTOM));
}

// A small scene drawn with the fixed-metric test font, against its stored picture.
TEST_F(MapDrawingTest, SceneMatchesItsPicture) {
  marvek::testing::ScopedLanguageFile texts;
  marvek::ui::LoadSharedFonts();
  std::unique_ptr<CPolyRecord> record = LineArcLine();
  CMapObjectList list;
  CreateMapPolyObj(list, record.get(), RGB(0, 0, 200), false, true);
  // The label can be set through the returned pointer because the list holds its own reference,
  // which keeps the point alive after the temporary pointer is gone.
  CreateMapSizedPointObj(CLocation(20, 80), list, 4, RGB(200, 0, 0), true, true)->label = u"P1";
  CreateMapLineTextObj(list, CString(u"DITCH"), false, CLocation(10, 10), CLocation(90, 30), RGB(0, 120, 0), 2, false,
                       true, false, RGB(0, 0, 0));
  CreateMapInfiniteLineObj(list, RGB(120, 120, 120), 1, false, 2.0, CLocation(80, 80));
  RecordingDC dc(100, 100);
  const CViewTransform view = View(100);
  // Objects are painted in list order, so a later one covers an earlier one; changing the order of
  // creation can change the picture.
  for (std::intptr_t i = 0; i < list.GetSize(); ++i) Draw(dc, view, *list[i]);
  DrawSegmentLabel(view, dc, CString(u"EDGE"), CLocation(10, 65), CLocation(70, 65));

  const std::filesystem::path stored = marvek::testing::SourceDir() / "app/view/tests/data/map-scene.png";
  // Setting the variable to any value rewrites the stored picture. The test then goes on and
  // compares with the file it has just written, so such a run shows only that saving and loading
  // keep the pixels.
  if (std::getenv("MARVEK_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(stored.parent_path());
    ASSERT_TRUE(marvek::ui::SaveBitmapPng(dc.Bitmap(), stored));
  }
  std::ifstream in(stored, std::ios::binary);
  ASSERT_TRUE(in) << "no stored picture " << stored << " (MARVEK_UPDATE_GOLDEN=1 writes it)";
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CBitmap picture;
  picture.Attach(marvek::ui::LoadBitmapFromImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(picture.GetSafeHandle());
  CDC expected;
  expected.CreateCompatibleDC(nullptr);
  CBitmap* old = expected.SelectObject(&picture);
  // All differing pixels are counted, but only the first is described, so a shifted picture does
  // not flood the output.
  int differing = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (dc.GetPixel(x, y) != expected.GetPixel(x, y) && ++differing == 1)
        ADD_FAILURE() << "first differing pixel " << x << "," << y << ": " << std::hex << dc.GetPixel(x, y)
                      << " instead of " << expected.GetPixel(x, y);
  expected.SelectObject(old);
  EXPECT_EQ(differing, 0);
  marvek::ui::ReleaseSharedFonts();
}

// The alignment layer's worker draws the objects the user-interface thread paints: drawing the
// same polyline with an arc on two threads through different transforms changes no element and
// gives each thread what a drawing alone gives.
TEST_F(MapDrawingTest, OnePolylineDrawnOnTwoThreadsAtOnce) {
  std::unique_ptr<CPolyRecord> record = LineArcLine();
  CMapObjectList list;
  ZtRefPtr<CMapPolyObj> poly = CreateMapPolyObj(list, record.get(), RGB(0, 0, 255), true, true);
  const CMapRotation turned = [] {
    CMapRotation r;
    r.SetOrientationMode(kTravelUp);
    r.MakeFromAzimuth(kPi + 0.3);
    return r;
  }();
  // The second view is given a pointer to turned, which is therefore declared first and outlives
  // it. The scale and rotation differ from the first view, so calls that slipped from one thread's
  // drawing into the other's would not match.
  const CViewTransform views[2] = {View(100), View(70, 100, &turned)};
  std::vector<DrawCall> alone[2];
  // The reference calls are recorded one after the other, before a second thread exists.
  for (int k = 0; k < 2; ++k) {
    RecordingDC dc(100, 100);
    Draw(dc, views[k], *poly);
    alone[k] = dc.Calls();
    ASSERT_FALSE(alone[k].empty());
  }
  // If both views gave the same calls, the comparison on two threads could not tell them apart and
  // would prove nothing.
  ASSERT_FALSE(SameCalls(alone[0], alone[1]));
  constexpr int kRounds = 40;
  // Each thread writes only its own element, and the results are read after the join, so no lock
  // is needed.
  bool same[2] = {true, true};
  auto draw = [&](int k) {
    // Each thread has its own recording context; the polyline and its elements are what the two
    // share. Repeating the drawing gives them many chances to overlap.
    RecordingDC dc(100, 100);
    for (int i = 0; i < kRounds; ++i) {
      dc.ClearCalls();
      Draw(dc, views[k], *poly);
      // Once a round has differed the flag stays false, and later rounds are no longer compared.
      same[k] = same[k] && SameCalls(dc.Calls(), alone[k]);
    }
  };
  std::thread worker(draw, 1);
  draw(0);
  worker.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
  // The polyline is blue and selected while its elements are neither. A drawing that lent its look
  // to the elements for a moment could leave traces here or disturb the other thread.
  for (std::intptr_t i = 0; i < poly->elements.GetSize(); ++i) {
    EXPECT_EQ(poly->elements[i]->color, 0u);
    EXPECT_FALSE(poly->elements[i]->selected);
  }
}

}  // namespace
