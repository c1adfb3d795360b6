/*
 * Exercises the DXF drawer on small hand-made models and checks what reaches the device context.
 * Most tests build a list of entities, draw it through a recording context and inspect the logged
 * calls with their pens, colours and points; two draw into real bitmaps and compare pixels. Others
 * interrupt a drawing made in slices by putting messages in the thread's queue, so they depend on
 * that queue being emptied at the right moments. In each case BeginDrawing comes before the
 * drawing calls and EndDrawing after them, on the same context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/heap/SharedHeap.h"
#include "platform/core/Thread.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DrawCall;
using marvek::ui::RecordingDC;

// World 0..width on both axes in a square of `pixels`; pixel (0, 0) at world (0, width).
CViewTransform View(double width, int pixels = 100, const CMapRotation* rotation = nullptr) {
  CViewTransform view;
  view.SetRotation(rotation);
  view.SetWindow(0, width, width, 0, true, RECT{0, 0, pixels, pixels});
  return view;
}

// Colour 256 stands for by layer, so the default takes its colour from whatever layer the caller
// sets.
std::unique_ptr<CDxfPLine> Polyline(std::vector<CLocation> points, bool closed = false, int colour = 256) {
  auto line = std::make_unique<CDxfPLine>();
  line->SetVertices(points);
  line->SetClosed(closed);
  line->SetColour(colour);
  return line;
}

// Serves both CDxfText and CDxfAttrib. Both alignment points get the same place, so the position
// does not depend on which of them the drawer uses.
template <class Text>
std::unique_ptr<Text> MakeText(const char16_t* s, double x, double y, double height, int colour = 256) {
  auto text = std::make_unique<Text>();
  text->SetText(s);
  text->m_align1 = CLocation{x, y, 0};
  text->m_align2 = CLocation{x, y, 0};
  text->m_height = height;
  text->SetColour(colour);
  return text;
}

std::unique_ptr<CDxfMText> MakeMText(const char16_t* s, double height, double width) {
  auto text = std::make_unique<CDxfMText>();
  text->SetText(s);
  text->m_insertion = CLocation{10, 90, 0};
  text->m_height = height;
  text->m_refWidth = width;
  return text;
}

// The texts put on the bitmap, in order.
std::vector<std::u16string> DrawnTexts(const RecordingDC& dc) {
  std::vector<std::u16string> texts;
  // Text can go out through either function, so both are gathered. Calls with an empty text are
  // dropped, so an empty line does not show up in the comparisons.
  for (const DrawCall& call : dc.Calls())
    if ((call.function == "TextOut" || call.function == "ExtTextOut") && !call.text.empty()) texts.push_back(call.text);
  return texts;
}

class DxfDrawerTest : public marvek::testing::UiTest {
 protected:
  // Draws `list` into a fresh recording context of 100 x 100 pixels.
  std::unique_ptr<RecordingDC> DrawList(const DxfEntityList& list, const CViewTransform& view) {
    // The context is returned after EndDrawing so that the test can read its calls; the drawer
    // belongs to the fixture and is reused from one case to the next.
    auto dc = std::make_unique<RecordingDC>(100, 100);
    drawer.BeginDrawing(dc.get());
    drawer.DrawAll(list, dc.get(), view);
    drawer.EndDrawing(dc.get());
    return dc;
  }

  CFSDxfDrawer drawer;
  // Owns the layers and blocks that the tests' entities point to, and outlives the lists declared
  // inside a test.
  CDxfFile file;
};

// The results match ceil(x - 0.5): 2.5 gives 2 and -2.5 gives -3, where std::lround would give 3
// and -3. Pixel positions near a half would shift if this were swapped for a library rounding.
TEST(RoundToNearestTest, TiesGoDown) {
  const std::pair<double, int> cases[] = {{2.5, 2}, {-2.5, -3}, {2.4, 2}, {2.6, 3}, {-2.4, -2}, {-2.6, -3}, {0.0, 0}, {7.0, 7}};
  for (const auto& [x, expected] : cases) EXPECT_EQ(RoundToNearest(x), expected) << x;
}

TEST_F(DxfDrawerTest, PolylinesDrawTheirSegmentsInTheirColourAndPen) {
  CDxfLayer* red = file.AddLayer(u"RED");
  red->m_colour = 1;
  struct Case {
    const char* name;
    bool closed;
    int colour;
    bool dashed;
    std::size_t segments;
    COLORREF pen;
    UINT style;
  };
  // Three points make two segments, and closing adds the one back to the start. The layer is red,
  // yet a dashed line that takes its colour by layer is expected in black; with a colour of its
  // own it keeps that colour.
  const Case cases[] = {
      {"open, by layer", false, 256, false, 2, RGB(255, 0, 0), PS_SOLID},
      {"closed, blue", true, 5, false, 3, RGB(0, 0, 255), PS_SOLID},
      {"dashed, by layer", false, 256, true, 2, RGB(0, 0, 0), PS_DASH},
      {"dashed, green", false, 3, true, 2, ColourToRgb(3), PS_DASH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfEntityList list;
    list.push_back(Polyline({{10, 10, 0}, {50, 10, 0}, {50, 60, 0}}, c.closed, c.colour));
    list.back()->SetLayer(red);
    list.back()->SetDashed(c.dashed);
    const auto dc = DrawList(list, View(100));
    const auto lines = dc->Calls("LineTo");
    ASSERT_EQ(lines.size(), c.segments);
    for (const DrawCall& line : lines) {
      EXPECT_EQ(line.pen.lopnColor, c.pen);
      EXPECT_EQ(line.pen.lopnStyle, c.style);
    }
  }
}

TEST_F(DxfDrawerTest, TextsOfUnderFourPixelsAreSkippedAndTakeTheirOwnColour) {
  CDxfLayer* red = file.AddLayer(u"RED");
  red->m_colour = 1;
  struct Case {
    const char* name;
    double height;  // world units = pixels here; the cell is 1.35 times as high
    int colour;
    bool drawn;
    COLORREF textColour;
  };
  // Dividing by 1.35 cancels the factor for the cell: 3.2 / 1.35 gives a cell of 3.2 pixels, which
  // counts as 3 and is skipped, while 4.2 counts as 4 and is drawn. By layer gives black here
  // although the layer is red.
  const Case cases[] = {
      {"3 pixels", 3.2 / 1.35, 256, false, 0},
      {"4 pixels, by layer is black", 4.2 / 1.35, 256, true, RGB(0, 0, 0)},
      {"own colour", 10.0, 1, true, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfEntityList list;
    list.push_back(MakeText<CDxfText>(u"PEG", 30, 50, c.height, c.colour));
    list.back()->SetLayer(red);
    const auto dc = DrawList(list, View(100));
    const auto texts = DrawnTexts(*dc);
    EXPECT_EQ(texts.size(), c.drawn ? 1u : 0u);
    // Nothing is recorded with a text in the skipped case, so the colour 0 in its row is never
    // compared.
    for (const DrawCall& call : dc->Calls())
      if (!call.text.empty()) {
        EXPECT_EQ(call.textColour, c.textColour);
      }
  }
}

// At 6 pixels a character "alpha " takes 36 of the 40 pixels and one more letter would make 42, so
// the break falls after the space. The rest, "beta gamma", is 60 pixels wide but is not broken a
// second time. When a line follows, the rest is joined to it without a space, hence "betagamma".
TEST_F(DxfDrawerTest, MultiLineTextsWrapToTheirReferenceWidthOnly) {
  struct Case {
    const char* name;
    const char16_t* text;
    // In world units. The 1.35 applies to the width as it does to the height, so 40 / 1.35 stands
    // for 40 pixels at this scale.
    double width;
    std::vector<std::u16string> lines;
  };
  // Test font: a character is half the height wide; 10 units high make a 13-pixel font (6 wide).
  const Case cases[] = {
      {"width 0", u"alpha beta gamma", 0.0, {u"alpha beta gamma"}},
      {"line feeds", u"alpha\nbeta\n", 0.0, {u"alpha", u"beta"}},
      // The part cut off goes in front of the next line; after the last it is one more line.
      {"wrapped at 40 px", u"alpha beta gamma", 40.0 / 1.35, {u"alpha ", u"beta gamma"}},
      {"carried to the next line", u"alpha beta\ngamma", 40.0 / 1.35, {u"alpha ", u"betagamma"}},
      {"codes removed", u"\\Lalpha\\l", 0.0, {u"alpha"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfEntityList list;
    list.push_back(MakeMText(c.text, 10.0, c.width));
    const auto dc = DrawList(list, View(100));
    EXPECT_EQ(DrawnTexts(*dc), c.lines);
  }
}

TEST_F(DxfDrawerTest, AnInvisibleAttributeIsDrawnOnlyWithItsInsert) {
  CDxfBlock* block = file.AddBlock(std::make_unique<CDxfBlock>(u"PEG"));
  block->AddEntity(Polyline({{0, 0, 0}, {10, 10, 0}}));
  DxfEntityList list;
  // Both attributes carry the invisible flag; the difference is that this one stands in the list
  // by itself and the other hangs on an insert.
  auto loose = MakeText<CDxfAttrib>(u"LOOSE", 20, 80, 10.0);
  loose->m_attFlags = CDxfAttrib::kInvisible;
  list.push_back(std::move(loose));
  auto insert = std::make_unique<CDxfInsert>();
  insert->m_block = block;
  insert->SetTransform(40, 40, 0, 1, 1, 1, 0);
  auto attached = MakeText<CDxfAttrib>(u"ATTACHED", 40, 30, 10.0);
  attached->m_attFlags = CDxfAttrib::kInvisible;
  insert->AddAttrib(std::move(attached));
  list.push_back(std::move(insert));
  const auto dc = DrawList(list, View(100));
  EXPECT_EQ(DrawnTexts(*dc), (std::vector<std::u16string>{u"ATTACHED"}));
  // The one line is the block's own, so the insert drew its contents as well as its attribute.
  EXPECT_EQ(dc->Calls("LineTo").size(), 1u);
}

TEST_F(DxfDrawerTest, ACircleKeepsItsPixelRadiusInARotatedMap) {
  CMapRotation northUp, turned;
  turned.SetOrientationMode(kTravelUp);
  turned.MakeFromAzimuth(3.1415926535 + 0.7);
  // The circle's box must stay 20 by 20 pixels however the map is turned. Turning two opposite
  // corners of the box with the map would not do: at 45 degrees they would lie on one axis and the
  // width would be 0.
  for (const CMapRotation* rotation : {&northUp, &turned}) {
    DxfEntityList list;
    auto circle = std::make_unique<CDxfCircle>();
    circle->m_centre = CLocation{50, 50, 0};
    circle->m_radius = 10;
    list.push_back(std::move(circle));
    const auto dc = DrawList(list, View(100, 100, rotation));
    const auto ellipses = dc->Calls("Ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].points[1].x - ellipses[0].points[0].x, 20);
    EXPECT_EQ(ellipses[0].points[1].y - ellipses[0].points[0].y, 20);
    // A null brush leaves the inside unfilled, so whatever was drawn under the circle stays
    // visible.
    EXPECT_EQ(ellipses[0].brush.lbStyle, static_cast<UINT>(BS_NULL));
  }
}

// Entities under two pixels are one pixel each; those pixels keep the drawing's order against
// each other and against the lines drawn between them, whole or in slices, also inside a block
// (the block's line is drawn before its small entity).
TEST_F(DxfDrawerTest, SmallEntitiesKeepTheDrawingOrderOfTheirPixels) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
                     kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
  // A polyline of well under a pixel whose box's top left is world (x, y): pixel (x, 100 - y).
  const auto tiny = [](double x, double y, int colour) { return Polyline({{x, y - 0.3, 0}, {x + 0.4, y, 0}}, false, colour); };
  CDxfBlock* mark = file.AddBlock(std::make_unique<CDxfBlock>(u"MARK"));
  // Placed at (35, 90) this line runs down pixel column 35 from row 5 to row 15. The small red
  // entity after it falls on row 10 and has to cover it there.
  mark->AddEntity(Polyline({{0, 5, 0}, {0, -5, 0}}));
  mark->AddEntity(tiny(0, 0, 1));
  CDxfFile drawing;
  DxfEntityList& list = drawing.ModelSpace().m_entities;
  // Red and then blue on the same pixel (50, 10): the later one must win.
  list.push_back(tiny(50, 90, 1));
  list.push_back(tiny(50, 90, 5));
  list.push_back(tiny(20, 90, 1));
  // This green line passes over the red pixel at 20, drawn before it, and under the blue one at
  // 30, drawn after it.
  list.push_back(Polyline({{5, 90, 0}, {40, 90, 0}}, false, 3));
  list.push_back(tiny(30, 90, 5));
  auto insert = std::make_unique<CDxfInsert>();
  insert->m_block = mark;
  insert->SetTransform(35, 90, 0, 1, 1, 1, 0);
  list.push_back(std::move(insert));
  // LineTo leaves out its end point, so the green line covers columns 5 to 39 and column 40 stays
  // white. Row 8 of column 35 shows the block's black line, row 10 its red pixel on top.
  const struct {
    int x, y;
    COLORREF colour;
  } expected[] = {{4, 10, kWhite}, {5, 10, kGreen},  {20, 10, kGreen}, {30, 10, kBlue},  {35, 10, kRed},
                  {35, 8, kBlack}, {39, 10, kGreen}, {40, 10, kWhite}, {50, 10, kBlue}};
  for (const bool sliced : {false, true}) {
    SCOPED_TRACE(sliced ? "in slices" : "whole");
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 100, 100);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 100, 100, kWhite);
    CFSDxfDrawer fresh;
    fresh.SetUseIndex(false);
    fresh.BeginDrawing(&dc);
    if (sliced) {
      // Each pass hands over a view with the same values, so the slices add up to the same picture
      // as DrawAll.
      while (fresh.DrawNextSlice(drawing, View(100), &dc)) {
      }
    } else {
      fresh.DrawAll(list, &dc, View(100));
    }
    fresh.EndDrawing(&dc);
    for (const auto& e : expected) EXPECT_EQ(dc.GetPixel(e.x, e.y), e.colour) << e.x << ", " << e.y;
    // The bitmap is destroyed before the context at the end of the pass, so it must be deselected
    // first.
    dc.SelectObject(old);
  }
}

// A polyline of many steps under a pixel (a small arc's segments) draws the pixels of all its
// segments drawn one by one with MoveTo and LineTo, solid and dashed.
TEST_F(DxfDrawerTest, SegmentsWithinOnePixelChangeNoPixel) {
  // The radius grows from 5 to 44.9 about (50, 50), so the curve stays inside the 100 pixels. A
  // step is about 0.14 pixels long at the start and 0.9 at the end, so many have both ends on one
  // pixel.
  std::vector<CLocation> spiral;
  for (int i = 0; i < 400; ++i) {
    const double a = i * 0.02, r = 5 + i * 0.1;
    spiral.push_back({50 + r * std::cos(a), 50 + r * std::sin(a), 0});
  }
  const CViewTransform view = View(100);
  for (const bool dashed : {false, true}) {
    SCOPED_TRACE(dashed ? "dashed" : "solid");
    const auto canvas = [](CDC& dc, CBitmap& bitmap) {
      dc.CreateCompatibleDC(nullptr);
      bitmap.CreateCompatibleBitmap(&dc, 100, 100);
      dc.SelectObject(&bitmap);
      dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    };
    CDC drawn, expected;
    CBitmap drawnBitmap, expectedBitmap;
    canvas(drawn, drawnBitmap);
    canvas(expected, expectedBitmap);
    DxfEntityList list;
    list.push_back(Polyline(spiral, false, 5));
    list.back()->SetDashed(dashed);
    CFSDxfDrawer fresh;
    fresh.BeginDrawing(&drawn);
    fresh.DrawAll(list, &drawn, view);
    fresh.EndDrawing(&drawn);
    // Colour 5 is blue, and width 0 makes a pen one pixel wide; the reference has to use the same
    // pen as the drawer for the pixels to match.
    CPen pen(dashed ? PS_DASH : PS_SOLID, 0, RGB(0, 0, 255));
    CPen* old = expected.SelectObject(&pen);
    std::size_t within = 0;
    for (std::size_t i = 0; i + 1 < spiral.size(); ++i) {
      POINT a, b;
      ASSERT_TRUE(view.SegmentToScreen(spiral[i].x, spiral[i].y, spiral[i + 1].x, spiral[i + 1].y, true, a, b));
      // Counts the segments that start and end on the same pixel.
      within += a.x == b.x && a.y == b.y;
      expected.MoveTo(a);
      expected.LineTo(b);
    }
    expected.SelectObject(old);
    // Without enough such segments the comparison would not touch the case this test is for.
    EXPECT_GT(within, 100u);
    std::size_t differing = 0, inked = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        differing += drawn.GetPixel(x, y) != expected.GetPixel(x, y);
        inked += expected.GetPixel(x, y) != RGB(255, 255, 255);
      }
    EXPECT_EQ(differing, 0u);
    // Guards against two blank bitmaps agreeing with each other.
    EXPECT_GT(inked, 100u);
    drawn.SelectStockObject(BLACK_PEN);
  }
}

TEST_F(DxfDrawerTest, ASecondDrawingWaitsUntilTheFirstIsFinished) {
  CDxfFile a, b;
  for (int i = 0; i < 30; ++i) a.ModelSpace().AddEntity(Polyline({{10, 10.0 + i, 0}, {80, 10.0 + i, 0}}));
  b.ModelSpace().AddEntity(Polyline({{10, 90, 0}, {80, 90, 0}}));
  const CViewTransform view = View(100);
  RecordingDC dc(100, 100);
  drawer.BeginDrawing(&dc);
  // The message stays in the queue, as nothing fetches it yet, and so makes the next slice stop
  // early.
  ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0));
  EXPECT_TRUE(drawer.DrawNextSlice(a, view, &dc));  // gives way at the 25th entity
  EXPECT_EQ(dc.Calls("LineTo").size(), 24u);
  dc.ClearCalls();
  // False here means that b was refused while a is unfinished, not that b has been drawn; the
  // empty call list shows the difference.
  EXPECT_FALSE(drawer.DrawNextSlice(b, view, &dc));
  EXPECT_TRUE(dc.Calls().empty());
  MSG msg{};
  // With the queue empty the next slice can run to the end of a.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_FALSE(drawer.DrawNextSlice(a, view, &dc));
  // The drawing resumes where it stopped: 30 lines less the 24 already drawn leaves 6, none of
  // them repeated.
  EXPECT_EQ(dc.Calls("LineTo").size(), 6u);
  dc.ClearCalls();
  // The same call that was refused before now draws b, since a is finished.
  EXPECT_FALSE(drawer.DrawNextSlice(b, view, &dc));
  EXPECT_EQ(dc.Calls("LineTo").size(), 1u);
  drawer.EndDrawing(&dc);
}

// A slice gives way to a message waiting (input, a posted message, a timer) but draws on over a
// window's pending paint, which the background's own redraw causes.
TEST_F(DxfDrawerTest, ASliceGivesWayToMessagesButNotToAPendingPaint) {
  CDxfFile file;
  for (int i = 0; i < 30; ++i) file.ModelSpace().AddEntity(Polyline({{10, 10.0 + i, 0}, {80, 10.0 + i, 0}}));
  const CViewTransform view = View(100);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"DxfDrawerOtherWindow";
  RegisterClass(&wc);
  // The window has to be visible, as a hidden one would get no paint message from InvalidateRect.
  HWND other = CreateWindowEx(0, u"DxfDrawerOtherWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  const struct {
    const char* waiting;
    bool post, paint;
    // The expected return value of the slice: true when it stopped with entities left.
    bool stopped;
    std::size_t lines;
  } cases[] = {
      {"a posted message", true, false, true, 24u},
      {"a paint", false, true, false, 30u},
      {"both", true, true, true, 24u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waiting);
    // Clears what the previous case left behind. Messages must be dispatched and not just removed,
    // because a paint stays pending until the window has handled it and the loop would never end.
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);  // a paint ends when painted
    if (c.post) { ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0)); }
    if (c.paint) InvalidateRect(other, nullptr, TRUE);
    CFSDxfDrawer fresh;
    RecordingDC dc(100, 100);
    fresh.BeginDrawing(&dc);
    EXPECT_EQ(fresh.DrawNextSlice(file, view, &dc), c.stopped);
    // Each entity is a single segment, so the count of lines tells at which entity the slice
    // stopped: 24 when it gave way, 30 when it went through.
    EXPECT_EQ(dc.Calls("LineTo").size(), c.lines);
    fresh.EndDrawing(&dc);
  }
  // Empties the queue again, so that the message posted for the last case does not reach whatever
  // runs next on this thread.
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  DestroyWindow(other);
}

TEST_F(DxfDrawerTest, BlocksNestedBeyondTheLimitAreLeftOut) {
  // Block k holds a line and an insert of block k + 1, forty deep.
  constexpr int kDepth = 40;
  // The blocks are made before they are filled, because each one refers to the next.
  std::vector<CDxfBlock*> blocks;
  for (int k = 1; k <= kDepth; ++k)
    blocks.push_back(file.AddBlock(std::make_unique<CDxfBlock>(CString(u"B") + CString(std::to_string(k).c_str()))));
  for (int k = 0; k < kDepth; ++k) {
    blocks[k]->AddEntity(Polyline({{10, 10, 0}, {90, 10.0 + k, 0}}));
    // The last block holds only its line, which ends the chain.
    if (k + 1 < kDepth) {
      auto insert = std::make_unique<CDxfInsert>();
      insert->m_block = blocks[k + 1];
      blocks[k]->AddEntity(std::move(insert));
    }
  }
  auto top = std::make_unique<CDxfInsert>();
  top->m_block = blocks[0];
  file.ModelSpace().AddEntity(std::move(top));
  const auto dc = DrawList(file.ModelSpace().m_entities, View(100));
  // Each level adds one line, so the number of lines is the number of levels that were drawn.
  EXPECT_EQ(dc->Calls("LineTo").size(), static_cast<std::size_t>(kMaxInsertDepth));
}

TEST(DxfHeapsTest, MadeAndFreedInPairs) {
  CreateDxfHeaps();
  for (int i = 0; i < 4; ++i) EXPECT_NE(DxfHeap(i), nullptr);
  // The block is returned to the heap it came from, and before the heaps themselves are freed.
  void* vertex = DxfHeap(0)->Alloc(32);
  EXPECT_NE(vertex, nullptr);
  DxfHeap(0)->Free(vertex);
  FreeDxfHeaps();
  // After freeing, the lookup has to give null and not a pointer to a heap that is gone.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(DxfHeap(i), nullptr);
}

}  // namespace
