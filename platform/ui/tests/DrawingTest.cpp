// Drawing: GDI's pixel rules, mixing modes, blits, clipping, DC state, text with the test font,
// and a scene compared with a stored PNG.

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Images.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC over a white bitmap of the given size.
class Canvas {
 public:
  // Filled white at once, because Rows() reads white as "not drawn on" and the expected pictures
  // count on it.
  Canvas(int w, int h) : m_w(w), m_h(h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, kWhite);
  }
  ~Canvas() { dc.SelectStockObject(BLACK_PEN); }

  // The picture as rows of '#' (black), '.' (white) and '?' (other colours).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int y = 0; y < m_h; ++y) {
      std::string row;
      for (int x = 0; x < m_w; ++x) {
        COLORREF c = dc.GetPixel(x, y);
        // Exact comparison: a pixel one step off black or white already shows as '?'. Two
        // different colours both read '?', so tests that care which one it is ask GetPixel.
        row += c == kBlack ? '#' : c == kWhite ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  int CountOf(COLORREF colour) {
    int n = 0;
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x) n += dc.GetPixel(x, y) == colour;
    return n;
  }

  CDC dc;
  CBitmap bitmap;

 private:
  int m_w, m_h;
};

using Drawing = UiTest;

TEST_F(Drawing, RectanglesExcludeTheirRightAndBottomEdges) {
  Canvas c(8, 5);
  CRect r(1, 1, 5, 3);
  c.dc.FillSolidRect(&r, kBlack);
  // (1, 1, 5, 3) fills x 1 to 4 and y 1 to 2: four pixels wide and two high.
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"........", ".####...", ".####...", "........", "........"}));

  Canvas o(8, 5);
  // Without a brush only the DC's default black pen draws, so the outline's extent can be read: x
  // 0 to 4, y 0 to 3 for (0, 0, 5, 4).
  o.dc.SelectStockObject(NULL_BRUSH);
  o.dc.Rectangle(0, 0, 5, 4);
  EXPECT_EQ(o.Rows(), (std::vector<std::string>{"#####...", "#...#...", "#...#...", "#####...", "........"}));

  // Without a pen the filled area is one pixel smaller on the right and at the bottom.
  Canvas n(8, 5);
  n.dc.SelectStockObject(NULL_PEN);
  n.dc.SelectStockObject(BLACK_BRUSH);
  n.dc.Rectangle(0, 0, 5, 4);
  // The same (0, 0, 5, 4) now fills x 0 to 3 and y 0 to 2.
  EXPECT_EQ(n.Rows(), (std::vector<std::string>{"####....", "####....", "####....", "........", "........"}));

  Canvas f(8, 5);
  CBrush black(kBlack);
  CRect frame(1, 0, 6, 4);
  f.dc.FrameRect(&frame, &black);
  // The frame is one pixel wide, painted with the brush, and lies inside the rectangle: x 1 to 5,
  // y 0 to 3.
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{".#####..", ".#...#..", ".#...#..", ".#####..", "........"}));
}

TEST_F(Drawing, OnePixelLinesLeaveOutTheirLastPoint) {
  Canvas c(8, 6);
  c.dc.MoveTo(0, 0);
  c.dc.LineTo(5, 0);
  c.dc.MoveTo(0, 2);
  c.dc.LineTo(4, 5);  // a shallow diagonal, Bresenham steps
  c.dc.MoveTo(7, 5);
  c.dc.LineTo(7, 1);  // upwards
  auto rows = c.Rows();
  EXPECT_EQ(rows[0], "#####...") << "(5, 0) is not drawn";
  EXPECT_EQ(rows[5][4], '.') << "(4, 5) is not drawn";
  EXPECT_EQ(rows[2][0], '#');
  EXPECT_EQ(rows[1][7], '.') << "an upward line stops before (7, 1)";
  EXPECT_EQ(rows[2][7], '#');
  EXPECT_EQ(rows[5][7], '#');
  // The current position becomes the end point given to LineTo, although that point was not drawn;
  // a following LineTo would start there and draw it.
  EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(7, 1));

  // A polyline draws each shared vertex once: with an inverting pen nothing cancels out.
  Canvas x(6, 3);
  // R2_NOT inverts what is there, so a pixel drawn twice turns white again. Were the vertex (3, 1)
  // drawn by both segments, the row would read "###.#." instead.
  x.dc.SetROP2(R2_NOT);
  POINT pts[] = {{0, 1}, {3, 1}, {5, 1}};
  x.dc.Polyline(pts, 3);
  EXPECT_EQ(x.Rows()[1], "#####.");
}

TEST_F(Drawing, StyledPensUseTheDashLengthsAndFillGapsInOpaqueMode) {
  Canvas c(30, 2);
  CPen dash(PS_DASH, 1, kBlack);
  c.dc.SelectObject(&dash);
  c.dc.SetBkColor(RGB(255, 0, 0));
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.MoveTo(0, 0);
  c.dc.LineTo(30, 0);
  c.dc.SetBkMode(OPAQUE);
  c.dc.MoveTo(0, 1);
  c.dc.LineTo(30, 1);
  auto rows = c.Rows();
  // A dash is 18 pixels and a gap 6, so 30 pixels hold one dash, one gap and the first 6 pixels of
  // the next dash.
  EXPECT_EQ(rows[0], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  // In opaque mode the gap takes the red background colour, which Rows() shows as '?'. The dash
  // starts afresh with the new line, so both rows break at the same places.
  EXPECT_EQ(rows[1], std::string(18, '#') + std::string(6, '?') + std::string(6, '#'));
  // The pen is declared after the canvas and so is destroyed before it; a stock pen takes its
  // place first, so that the DC does not keep a pen that is gone.
  c.dc.SelectStockObject(BLACK_PEN);

  // Styled pens wider than one pixel draw solid.
  Canvas w(30, 6);
  CPen wide(PS_DASH, 3, kBlack);
  w.dc.SelectObject(&wide);
  w.dc.MoveTo(2, 3);
  w.dc.LineTo(27, 3);
  // Looks at x 3 to 25 only, inside the ends at 2 and 27, so the shape of a wide line's ends does
  // not matter. A dashed line would show a gap in this stretch.
  EXPECT_EQ(w.Rows()[3].substr(3, 23), std::string(23, '#'));
  w.dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Drawing, MixModesAndInversionsUndoThemselves) {
  Canvas c(10, 10);
  // The left half gets a colour that is neither black nor white. Rows() shows it as '?' before and
  // after an inversion, so exact values are checked with GetPixel as well.
  c.dc.FillSolidRect(0, 0, 5, 10, RGB(10, 20, 30));
  auto before = c.Rows();
  CRect all(0, 0, 10, 10);
  c.dc.InvertRect(&all);
  // Each channel becomes 255 less its value: (10, 20, 30) gives (245, 235, 225).
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(245, 235, 225));
  EXPECT_EQ(c.dc.GetPixel(9, 9), kBlack);
  c.dc.InvertRect(&all);
  EXPECT_EQ(c.Rows(), before);

  CRect focus(1, 1, 9, 8);
  c.dc.DrawFocusRect(&focus);
  EXPECT_NE(c.Rows(), before);
  EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(245, 235, 225)) << "dots start at the corner";
  // Every other pixel along the edge is left as it was, so the neighbour of the inverted corner
  // keeps its colour.
  EXPECT_EQ(c.dc.GetPixel(2, 1), RGB(10, 20, 30));
  c.dc.DrawFocusRect(&focus);
  EXPECT_EQ(c.Rows(), before) << "a focus rectangle drawn twice is gone";

  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  c.dc.SelectObject(&red);
  c.dc.SetROP2(R2_XORPEN);
  c.dc.MoveTo(0, 5);
  c.dc.LineTo(10, 5);
  // Red XOR white: 255 ^ 255 = 0 in the red channel, 0 ^ 255 = 255 in the other two. Drawing the
  // line again XORs the same value and brings the white back.
  EXPECT_EQ(c.dc.GetPixel(7, 5), RGB(0, 255, 255));
  c.dc.MoveTo(0, 5);
  c.dc.LineTo(10, 5);
  EXPECT_EQ(c.Rows(), before);
  c.dc.SelectStockObject(BLACK_PEN);
}

// The source is 4 x 3 and the blit always asks for 4 x 3, so a source origin other than (0, 0)
// asks for pixels the source does not have. The destination must stay as it was there.
TEST_F(Drawing, CopiesTakeTheSourceWhereItHasPixelsAndTheClipAllows) {
  Canvas src(4, 3);
  const char* pattern[] = {"#..#", ".##.", "#.#."};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      if (pattern[y][x] == '#') src.dc.SetPixel(x, y, kBlack);
  struct Case {
    const char* name;
    int x, y, sx, sy;
    RECT clip;  // empty: none
    std::vector<std::string> expected;
  } cases[] = {
      {"moved", 1, 1, 0, 0, {}, {"......", ".#..#.", "..##..", ".#.#.."}},
      {"from inside the source", 0, 0, 2, 1, {}, {"#.....", "#.....", "......", "......"}},
      {"from before the source", 2, 0, -1, 0, {}, {"...#..", "....##", "...#.#", "......"}},
      {"clipped", 1, 1, 0, 0, {0, 0, 3, 2}, {"......", ".#....", "......", "......"}},
  };
  for (const Case& c : cases) {
    Canvas d(6, 4);
    // An empty rectangle stands for no clip; intersecting with it would shut out all drawing.
    if (c.clip.right > c.clip.left) d.dc.IntersectClipRect(&c.clip);
    d.dc.BitBlt(c.x, c.y, 4, 3, &src.dc, c.sx, c.sy, SRCCOPY);
    // The clip is lifted before the picture is read: in GDI, GetPixel outside the clip gives
    // CLR_INVALID, which Rows() would show as '?'.
    d.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(d.Rows(), c.expected) << c.name;
  }
}

TEST_F(Drawing, IconsPaintWhereTheClipAndTheSurfaceAllow) {
  Canvas src(3, 2);
  const char* pattern[] = {"#.#", ".#."};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      if (pattern[y][x] == '#') src.dc.SetPixel(x, y, kBlack);
  HICON icon = CreateIconFromBitmap(static_cast<HBITMAP>(src.bitmap.GetSafeHandle()), kWhite);
  ASSERT_NE(icon, nullptr);
  const std::vector<std::string> blank{"......", "......", "......", "......"};
  struct Case {
    const char* name;
    int x, y;
    POINT viewport;
    RECT clip;  // empty: none
    std::vector<std::string> expected;
  } cases[] = {
      {"free", 1, 1, {0, 0}, {}, {"......", ".#.#..", "..#...", "......"}},
      {"clipped in part", 1, 1, {0, 0}, {0, 0, 3, 2}, {"......", ".#....", "......", "......"}},
      {"outside the clip", 0, 0, {0, 0}, {4, 0, 6, 4}, blank},
      {"over the left edge", -2, 0, {0, 0}, {}, {"#.....", "......", "......", "......"}},
      {"below the bottom edge", 0, 4, {0, 0}, {}, blank},
      {"moved by the viewport", 6, 1, {-5, 0}, {}, {"......", ".#.#..", "..#...", "......"}},
  };
  for (const Case& c : cases) {
    Canvas d(6, 4);
    d.dc.SetViewportOrg(c.viewport.x, c.viewport.y);
    // Set after the viewport origin, so the rectangle is taken in logical units. No case here has
    // both a clip and a moved origin, so the numbers are device pixels too.
    if (c.clip.right > c.clip.left) d.dc.IntersectClipRect(&c.clip);
    // Drawing succeeds even where nothing shows, as outside the clip or below the bottom edge.
    EXPECT_TRUE(d.dc.DrawIcon(c.x, c.y, icon)) << c.name;
    d.dc.SelectClipRgn(nullptr);
    // GetPixel takes logical points, so the origin goes back to (0, 0) before Rows() reads;
    // otherwise the picture would come out shifted.
    d.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(d.Rows(), c.expected) << c.name;
  }
  EXPECT_TRUE(DestroyIcon(icon));
}

// Icons with every alpha over a background of many colours: each pixel must equal Cairo's own
// OVER of the same decoded icon onto the same background, through the same clip. The first 16
// rows hold every alpha once, the last rows runs of transparent, opaque and half-covered pixels.
TEST_F(Drawing, TranslucentIconsComposeAsCairoDoes) {
  constexpr int kIcon = 16, kIconRows = 20, kW = 24, kH = 20;
  cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIcon, kIconRows);
  cairo_t* mcr = cairo_create(made);
  // SOURCE stores each colour with its alpha as given, instead of blending it over what the
  // surface holds.
  cairo_set_operator(mcr, CAIRO_OPERATOR_SOURCE);
  for (int y = 0; y < kIconRows; ++y)
    for (int x = 0; x < kIcon; ++x) {
      const int runs[] = {0, 255, 128};
      // Rows 0 to 15 count alpha from 0 to 255. Rows 16 to 19 have runs of 2, 3, 4 and 5 pixels,
      // cycling through 0, 255 and 128: in row 16, x 0 and 1 are transparent, 2 and 3 opaque, 4
      // and 5 half covered.
      const int alpha = y < kIcon ? y * kIcon + x : runs[(x / (y - kIcon + 2)) % 3];
      cairo_set_source_rgba(mcr, ((x * 37) % 256) / 255.0, ((y * 53) % 256) / 255.0, ((x * y * 11) % 256) / 255.0,
                            alpha / 255.0);
      cairo_rectangle(mcr, x, y, 1, 1);
      cairo_fill(mcr);
    }
  cairo_destroy(mcr);
  std::vector<std::uint8_t> png;
  // The PNG is written to memory; Cairo hands it over in pieces, which the callback appends in
  // order.
  cairo_surface_write_to_png_stream(
      made,
      [](void* out, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(made);
  // Cairo asks for the PNG piece by piece too; `at` keeps the place between calls, and a request
  // past the end is a read error.
  struct Reader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
  } reader{&png, 0};
  // The expected pictures use this decoded PNG, not `made`. PNG stores colours without the alpha
  // multiplied in, so the round trip can change a value by rounding; reading the same bytes as the
  // icon keeps that out of the comparison.
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(
      [](void* in, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(in);
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes->data() + r->at, length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
  HICON icon = LoadIconFromImage(png.data(), png.size());
  ASSERT_NE(icon, nullptr);

  // The three channels vary by different rules, so swapped channels or a shifted icon show up as
  // differences. At (0, 0) the colour is (0, 90, 200).
  const auto background = [](int x, int y) {
    return RGB((x * 29 + y * 7) % 256, (y * 41 + 90) % 256, (x * y * 13 + 200) % 256);
  };
  struct Case {
    const char* name;
    int x, y;
    POINT viewport;
    RECT clip;  // empty: none
  } cases[] = {
      {"free", 3, 2, {0, 0}, {}},
      {"over the top left corner", -5, -7, {0, 0}, {}},
      {"over the bottom right corner", 15, 11, {0, 0}, {}},
      {"clipped in part", 3, 2, {0, 0}, {6, 4, 14, 30}},
      {"outside the clip", 3, 2, {0, 0}, {20, 0, 24, 20}},
      {"moved by the viewport", 9, 3, {-4, 1}, {}},
  };
  for (const Case& c : cases) {
    Canvas d(kW, kH);
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(expected));
    // Cairo gives the stride in bytes, while `px` steps in 4-byte pixels.
    const int stride = cairo_image_surface_get_stride(expected) / 4;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const COLORREF colour = background(x, y);
        d.dc.SetPixel(x, y, colour);
        // RGB24 keeps red in bits 16 to 23 and blue in the lowest byte, the reverse of a COLORREF,
        // so the channels are put together one by one.
        px[y * stride + x] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
      }
    // Cairo has to be told of pixels written behind its back before it draws on them.
    cairo_surface_mark_dirty(expected);
    cairo_t* cr = cairo_create(expected);
    if (c.clip.right > c.clip.left) {
      cairo_rectangle(cr, c.clip.left, c.clip.top, c.clip.right - c.clip.left, c.clip.bottom - c.clip.top);
      cairo_clip(cr);
    }
    // Cairo knows nothing of the viewport, so the offset is added by hand: (9, 3) with origin (-4,
    // 1) lands at (5, 4).
    cairo_set_source_surface(cr, decoded, c.x + c.viewport.x, c.y + c.viewport.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Finishes Cairo's pending drawing, so that `px` can be read directly below.
    cairo_surface_flush(expected);

    d.dc.SetViewportOrg(c.viewport.x, c.viewport.y);
    if (c.clip.right > c.clip.left) {
      CRect logical(c.clip);
      // The case's clip is in device pixels, as Cairo uses it, while IntersectClipRect takes
      // logical units. Taking the origin off gives both sides the same clip if a case ever has a
      // clip and a moved origin.
      logical.OffsetRect(-c.viewport.x, -c.viewport.y);
      d.dc.IntersectClipRect(&logical);
    }
    EXPECT_TRUE(d.dc.DrawIcon(c.x, c.y, icon)) << c.name;
    d.dc.SelectClipRgn(nullptr);
    d.dc.SetViewportOrg(0, 0);
    // Differences are counted and checked once, so a wrong picture gives one failure for the case
    // instead of up to 480.
    int differences = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t p = px[y * stride + x];
        differences += d.dc.GetPixel(x, y) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      }
    EXPECT_EQ(differences, 0) << c.name;
    cairo_surface_destroy(expected);
  }
  cairo_surface_destroy(decoded);
  EXPECT_TRUE(DestroyIcon(icon));
}

// SetPixels is SetPixel of each point in turn: a later point over an earlier one wins, and
// points off the surface or outside the clip are passed over.
TEST_F(Drawing, PixelsSetTogetherAsOneByOne) {
  // The pairs at (2, 1) and (4, 2) end in opposite colours, white and black, so drawing in the
  // wrong order shows in either place. (-1, 2) and (6, 0) lie just off the 6 x 4 surface.
  const POINT points[] = {{0, 0}, {2, 1}, {2, 1}, {5, 3}, {-1, 2}, {6, 0}, {4, 2}, {4, 2}};
  const COLORREF colours[] = {kBlack, kBlack, kWhite, kBlack, kBlack, kBlack, kWhite, kBlack};
  struct Case {
    const char* name;
    POINT viewport;
    RECT clip;  // empty: none
    std::vector<std::string> expected;
  } cases[] = {
      {"free", {0, 0}, {}, {"#.....", "......", "....#.", ".....#"}},
      {"clipped", {0, 0}, {1, 0, 5, 4}, {"......", "......", "....#.", "......"}},
      {"moved by the viewport", {1, 0}, {}, {".#....", "......", "#....#", "......"}},
  };
  for (const Case& c : cases) {
    Canvas d(6, 4);
    d.dc.SetViewportOrg(c.viewport.x, c.viewport.y);
    if (c.clip.right > c.clip.left) d.dc.IntersectClipRect(&c.clip);
    // Points passed over do not make the call fail.
    EXPECT_TRUE(d.dc.SetPixels(points, colours, 8)) << c.name;
    d.dc.SelectClipRgn(nullptr);
    d.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(d.Rows(), c.expected) << c.name;
  }
  RecordingDC recording(6, 4);
  EXPECT_TRUE(recording.SetPixels(points, colours, 8));
  const std::vector<DrawCall> calls = recording.Calls();
  // The recording holds one SetPixel for each point in the order given, including the repeated
  // points and those off the surface.
  ASSERT_EQ(calls.size(), 8u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].function, "SetPixel");
    ASSERT_EQ(calls[i].points.size(), 1u);
    EXPECT_EQ(calls[i].points[0].x, points[i].x);
    EXPECT_EQ(calls[i].points[0].y, points[i].y);
    EXPECT_EQ(calls[i].colour, colours[i]);
  }
  EXPECT_EQ(recording.GetPixel(4, 2), kBlack);
}

TEST_F(Drawing, BlitsCombineSourceAndDestinationBitByBit) {
  Canvas src(4, 1);
  src.dc.SetPixel(0, 0, RGB(255, 0, 0));
  src.dc.SetPixel(1, 0, RGB(0, 255, 0));
  src.dc.SetPixel(2, 0, RGB(1, 2, 3));
  src.dc.SetPixel(3, 0, RGB(255, 0, 255));  // the key colour below
  struct Case {
    const char* name;
    DWORD rop;
    // Each channel is combined by itself. For "xor", red over (F0, 0F, 33) gives F0 ^ FF = 0F,
    // then 0F ^ 00 and 33 ^ 00, which stay. The last three operations do not use the source at
    // all.
    COLORREF dst, expected;  // for source pixel 0 (red)
  } cases[] = {
      {"copy", SRCCOPY, RGB(9, 9, 9), RGB(255, 0, 0)},
      {"inverted copy", NOTSRCCOPY, RGB(9, 9, 9), RGB(0, 255, 255)},
      {"xor", SRCINVERT, RGB(0xF0, 0x0F, 0x33), RGB(0x0F, 0x0F, 0x33)},
      {"and", SRCAND, RGB(0xF0, 0x0F, 0x33), RGB(0xF0, 0, 0)},
      {"or", SRCPAINT, RGB(0x00, 0x0F, 0x33), RGB(0xFF, 0x0F, 0x33)},
      {"invert destination", DSTINVERT, RGB(0, 15, 255), RGB(255, 240, 0)},
      {"blackness", BLACKNESS, RGB(9, 9, 9), kBlack},
      {"whiteness", WHITENESS, RGB(9, 9, 9), kWhite},
  };
  for (const Case& c : cases) {
    Canvas d(4, 1);
    d.dc.SetPixel(0, 0, c.dst);
    d.dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, c.rop);
    EXPECT_EQ(d.dc.GetPixel(0, 0), c.expected) << c.name;
  }
  // A pattern copy uses the selected brush.
  Canvas p(2, 1);
  CBrush blue(RGB(0, 0, 255));
  p.dc.SelectObject(&blue);
  p.dc.PatBlt(0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(p.dc.GetPixel(0, 0), RGB(0, 0, 255));
  // The pattern was put on one pixel only; its neighbour shows that the size given is kept.
  EXPECT_EQ(p.dc.GetPixel(1, 0), kWhite);
  // `blue` is destroyed before the canvas, so the DC lets go of it first.
  p.dc.SelectStockObject(WHITE_BRUSH);

  // Transparent blits leave the key colour's pixels alone.
  Canvas t(4, 1);
  t.dc.TransparentBlt(0, 0, 4, 1, &src.dc, 0, 0, 4, 1, RGB(255, 0, 255));
  EXPECT_EQ(t.dc.GetPixel(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(t.dc.GetPixel(2, 0), RGB(1, 2, 3));
  EXPECT_EQ(t.dc.GetPixel(3, 0), kWhite);

  // Stretching samples the nearest source pixel.
  Canvas s(8, 1);
  s.dc.StretchBlt(0, 0, 8, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
  // Two source pixels over eight give four each: x 0 to 3 red, 4 to 7 green. Checking both sides
  // of the boundary would reveal any blending.
  EXPECT_EQ(s.dc.GetPixel(3, 0), RGB(255, 0, 0));
  EXPECT_EQ(s.dc.GetPixel(4, 0), RGB(0, 255, 0));
}

TEST_F(Drawing, ClipsOriginsAndSavedStatesRestore) {
  Canvas c(10, 10);
  // Both clip calls come before the viewport moves, so their numbers are device pixels, and the
  // clip stays in place on the device when the origin changes.
  int saved = c.dc.SaveDC();
  c.dc.IntersectClipRect(2, 2, 6, 6);
  c.dc.ExcludeClipRect(3, 3, 4, 4);
  c.dc.SetViewportOrg(1, 0);
  c.dc.SetTextColor(RGB(1, 2, 3));
  c.dc.FillSolidRect(0, 0, 10, 10, kBlack);
  CRect box;
  EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
  // The device box is (2, 2, 6, 6); with the origin at x 1 each logical x is one less, which gives
  // (1, 2, 5, 6).
  EXPECT_EQ(box, CRect(1, 2, 5, 6)) << "the clip box is in logical units";
  // CountOf reads logical 0 to 9, which is device x 1 to 10 here; the clipped square at 2 to 5
  // lies wholly within that.
  EXPECT_EQ(c.CountOf(kBlack), 15) << "a 4 x 4 square less one pixel";
  EXPECT_NE(c.dc.GetPixel(2, 3), kBlack) << "logical (2, 3) is device (3, 3), which is excluded";
  c.dc.RestoreDC(saved);
  EXPECT_EQ(c.dc.GetTextColor(), kBlack);
  EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
  // (0, 0) was outside the clip set above, so this fill shows only if RestoreDC brought back the
  // unclipped state.
  c.dc.FillSolidRect(0, 0, 1, 1, kBlack);
  EXPECT_EQ(c.dc.GetPixel(0, 0), kBlack) << "the clip went with the saved state";
}

TEST_F(Drawing, FrameControlsAndEdgesUseTheSystemColours) {
  Canvas c(20, 12);
  CRect r(0, 0, 20, 12);
  c.dc.DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(c.dc.GetPixel(0, 0), GetSysColor(COLOR_3DHILIGHT));
  // The last pixel of a 20 x 12 rectangle is (19, 11). The button's edge is two pixels deep: dark
  // shadow on the outer ring at the bottom right, shadow on the ring inside it.
  EXPECT_EQ(c.dc.GetPixel(19, 11), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(c.dc.GetPixel(18, 10), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(c.dc.GetPixel(10, 6), GetSysColor(COLOR_3DFACE));
  c.dc.DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  // A pushed button has the window frame colour all the way out, with the shadow inside it, in
  // place of the raised edge's highlight.
  EXPECT_EQ(c.dc.GetPixel(0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(c.dc.GetPixel(1, 1), GetSysColor(COLOR_3DSHADOW));
  CRect edge(0, 0, 10, 10);
  c.dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // BF_ADJUST shrinks the rectangle by the edge just drawn, two pixels on every side, leaving the
  // area inside it.
  EXPECT_EQ(edge, CRect(2, 2, 8, 8));
  EXPECT_EQ(c.dc.GetPixel(0, 5), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(c.dc.GetPixel(9, 5), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), kWhite);
}

TEST_F(Drawing, TestFontHasTheDocumentedMetrics) {
  Canvas c(10, 10);
  CFont font;
  LOGFONT lf{};
  // A negative height asks for the height of the characters without internal leading. The test
  // font has none, so the whole cell is 16 high too, made of 13 above the baseline and 3 below.
  lf.lfHeight = -16;
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  TEXTMETRIC tm;
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmInternalLeading, 0);
  EXPECT_EQ(c.dc.GetTextExtent(CString(u"Hello")), CSize(40, 16));
  CString face;
  c.dc.GetTextFace(face);
  EXPECT_EQ(face, CString(kTestFontFace));
  c.dc.SelectStockObject(SYSTEM_FONT);
}

// DrawText's wrapping rules, measured with the test font (8 pixels a character at height 16).
TEST_F(Drawing, DrawTextWrapsAsWindowsDoes) {
  struct Case {
    const char16_t* text;
    int width;
    UINT format;
    int expectedWidth, expectedHeight;
    const char* why;
  } cases[] = {
      {u"Hello world", 48, DT_WORDBREAK, 40, 32, "breaks between the words, the space is dropped"},
      {u"Hello world", 200, DT_WORDBREAK, 88, 16, "fits on one line"},
      {u"Extraordinary", 48, DT_WORDBREAK, 104, 16, "a word wider than the line stays whole"},
      {u"Extraordinary", 48, DT_WORDBREAK | DT_EDITCONTROL, 48, 48, "edit controls break inside words"},
      {u"a b c d", 24, DT_WORDBREAK, 24, 32, "as many words as fit: 'a b' and 'c d'"},
      {u"one\r\ntwo\nthree", 200, 0, 40, 48, "explicit line breaks without word breaking"},
      {u"one\r\ntwo", 200, DT_SINGLELINE, 48, 16, "a single line ignores line breaks"},
      {u"&File", 200, DT_SINGLELINE, 32, 16, "the prefix character takes no room"},
      {u"&File", 200, DT_SINGLELINE | DT_NOPREFIX, 40, 16, "unless prefixes are off"},
      {u"A&&B", 200, DT_SINGLELINE, 24, 16, "a doubled prefix is one character"},
      {u"", 200, DT_WORDBREAK, 0, 16, "an empty text is one empty line"},
      {u"trailing   ", 80, DT_WORDBREAK, 64, 16, "spaces ending a wrapped line take no room"},
      {u"  lead", 200, DT_SINGLELINE, 48, 16, "leading spaces count"},
  };
  Canvas c(10, 10);
  for (const Case& k : cases) {
    CRect r(0, 0, k.width, 0);
    // DT_CALCRECT sets the rectangle and draws nothing, so its starting height of 0 and the small
    // canvas do not matter. The return value is the text's height.
    int h = c.dc.DrawText(k.text, -1, &r, k.format | DT_CALCRECT);
    EXPECT_EQ(r.Width(), k.expectedWidth) << k.why;
    EXPECT_EQ(r.Height(), k.expectedHeight) << k.why;
    EXPECT_EQ(h, k.expectedHeight) << k.why;
  }
}

TEST_F(Drawing, DrawTextAlignsLinesInTheRectangle) {
  struct Case {
    UINT format;
    // The test font's blocks leave the top row of their cell empty, so text placed at y 0 first
    // shows at y 1.
    int left, top;  // of the first drawn pixel column and row
    int result;
  } cases[] = {
      {DT_SINGLELINE, 0, 1, 16},
      {DT_SINGLELINE | DT_CENTER, 28, 1, 16},     // (80 - 24) / 2
      {DT_SINGLELINE | DT_RIGHT, 56, 1, 16},
      {DT_SINGLELINE | DT_VCENTER, 0, 1 + 12, 28}, // (40 - 16) / 2; returns the bottom of the text
      {DT_SINGLELINE | DT_BOTTOM, 0, 1 + 24, 40},
  };
  for (const Case& k : cases) {
    Canvas c(80, 40);
    CRect r(0, 0, 80, 40);
    c.dc.SetBkMode(TRANSPARENT);
    int h = c.dc.DrawText(u"abc", -1, &r, k.format);
    auto rows = c.Rows();
    // The scan goes row by row, so the first black pixel gives the top, while the left needs the
    // least x over all rows; 1000 is beyond any column of the canvas.
    int top = -1, left = 1000;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x)
        if (rows[y][x] == '#') {
          if (top < 0) top = y;
          left = std::min(left, x);
        }
    EXPECT_EQ(left, k.left) << k.format;
    EXPECT_EQ(top, k.top) << k.format;
    EXPECT_EQ(h, k.result) << k.format;
  }
}

TEST_F(Drawing, DrawTextEllipsisAndClipping) {
  Canvas c(40, 20);
  CRect r(0, 0, 40, 16);
  // Eight characters need 64 pixels and the rectangle has 40, or five cells: three go to the dots
  // and two are left for letters.
  c.dc.DrawText(u"abcdefgh", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  // Five cells fit: "ab..." - the dots are drawn as test-font blocks.
  EXPECT_EQ(c.Rows()[8], "#######.#######.#######.#######.#######.");
  CRect clip(0, 0, 20, 16);
  Canvas d(40, 20);
  d.dc.DrawText(u"abcdefgh", -1, &clip, DT_SINGLELINE);
  // The third character's block starts at x 16 and is 7 pixels wide; the rectangle ends at 20, so
  // 4 of them remain. The canvas is wider, so the cut comes from the rectangle, not the surface.
  EXPECT_EQ(d.Rows()[8].substr(16), "####" + std::string(20, '.')) << "drawing stops at the rectangle";
}

TEST_F(Drawing, TextOutHonoursAlignmentAndBackgroundMode) {
  Canvas c(60, 40);
  c.dc.SetBkColor(RGB(255, 0, 0));
  c.dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  c.dc.TextOut(50, 30, CString(u"ab"));
  // Right end at x 50, baseline at y 30: cells x 34..49, y 17..32 (ascent 13, descent 3).
  EXPECT_EQ(c.dc.GetPixel(34, 17), RGB(255, 0, 0)) << "opaque mode fills the cell";
  // The block fills the cell from its second row down to the baseline, y 18 to 29, and leaves the
  // last column free as the gap between characters.
  EXPECT_EQ(c.dc.GetPixel(34, 18), kBlack);
  EXPECT_EQ(c.dc.GetPixel(49, 29), RGB(255, 0, 0)) << "the gap between characters";
  EXPECT_EQ(c.dc.GetPixel(48, 29), kBlack);
  EXPECT_EQ(c.dc.GetPixel(50, 20), kWhite);
  EXPECT_EQ(c.dc.GetPixel(40, 30), RGB(255, 0, 0)) << "below the baseline is background";
  c.dc.SetTextAlign(TA_LEFT | TA_TOP | TA_UPDATECP);
  c.dc.MoveTo(0, 0);
  // With TA_UPDATECP the text starts at the current position, which is why MoveTo comes first, and
  // moves that position on by its width: 3 x 8 = 24.
  c.dc.TextOut(0, 0, CString(u"xyz"));
  EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(24, 0));
}

// Renders a small scene with most primitives and compares it with tests/data/scene.png.
// Set MARVEK_UPDATE_GOLDEN=1 to rewrite the stored picture after an intended change.
TEST_F(Drawing, SceneMatchesTheStoredPicture) {
  Canvas c(96, 64);
  CPen blue(PS_SOLID, 1, RGB(0, 0, 200)), thick(PS_SOLID, 3, RGB(200, 0, 0)), dot(PS_DOT, 1, RGB(0, 120, 0));
  CBrush yellow(RGB(255, 220, 0)), hatch(HS_DIAGCROSS, RGB(0, 0, 0));
  c.dc.SelectObject(&blue);
  c.dc.SelectObject(&yellow);
  c.dc.Rectangle(2, 2, 30, 20);
  c.dc.Ellipse(34, 2, 62, 20);
  c.dc.RoundRect(66, 2, 94, 20, 8, 8);
  c.dc.SelectObject(&thick);
  c.dc.MoveTo(4, 26);
  c.dc.LineTo(40, 40);
  c.dc.SelectObject(&dot);
  c.dc.MoveTo(4, 44);
  c.dc.LineTo(90, 44);
  c.dc.SelectObject(&blue);
  c.dc.SelectObject(&hatch);
  POINT tri[] = {{50, 24}, {70, 40}, {44, 40}};
  c.dc.Polygon(tri, 3);
  c.dc.Arc(72, 24, 92, 42, 92, 33, 72, 33);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.SetTextColor(RGB(128, 0, 128));
  CRect text(2, 48, 94, 62);
  CFont small;
  LOGFONT lf{};
  lf.lfHeight = -10;
  small.CreateFontIndirect(&lf);
  c.dc.SelectObject(&small);
  c.dc.DrawText(u"Stake 12", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // The pens, brushes and font above are destroyed before the canvas, so stock objects replace
  // them in the DC first.
  c.dc.SelectStockObject(BLACK_PEN);
  c.dc.SelectStockObject(WHITE_BRUSH);
  c.dc.SelectStockObject(SYSTEM_FONT);

  const std::filesystem::path stored = std::filesystem::path(MARVEK_UI_TEST_DATA) / "scene.png";
  if (const char* update = std::getenv("MARVEK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    // After an update the test goes on and compares with the file just written, so saving and
    // loading again must give the same pixels.
    ASSERT_TRUE(SaveBitmapPng(c.bitmap, stored));
  }
  std::string bytes = marvek::testing::ReadFile(stored);
  ASSERT_FALSE(bytes.empty()) << "missing " << stored;
  CBitmap expected;
  expected.Attach(LoadBitmapFromImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  // The loader gives null for an image it cannot read; stopping here keeps the comparison from
  // running on a DC without the picture.
  ASSERT_TRUE(expected.m_hObject);
  CDC edc;
  edc.CreateCompatibleDC(nullptr);
  edc.SelectObject(&expected);
  int differences = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x)
      if (edc.GetPixel(x, y) != c.dc.GetPixel(x, y)) ++differences;
  // The drawn picture is kept only when it differs, to be laid beside the stored one.
  if (differences) SaveBitmapPng(c.bitmap, marvek::testing::TempDir() / "scene-actual.png");
  EXPECT_EQ(differences, 0) << "the picture differs; see scene-actual.png in the test's temporary folder";
  edc.SelectStockObject(BLACK_PEN);
  edc.DeleteDC();
}

TEST_F(Drawing, ImagesLoadFromPngAndBmp) {
  // A 2 x 2 BMP, 24 bits, bottom-up: red, green / blue, white (rows padded to 8 bytes).
  const std::uint8_t bmp[] = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      255, 0, 0, 255, 255, 255, 0, 0,  // bottom row: blue, white
      0, 0, 255, 0, 255, 0, 0, 0,      // top row: red, green
  };
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.Attach(LoadBitmapFromImage(bmp, sizeof bmp)));
  EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(2, 2));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  // Red on top shows that the rows were turned over: the file holds the bottom row first.
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetPixel(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(1, 1), kWhite);
  dc.SelectStockObject(BLACK_PEN);
  // The signature alone must not be enough: the data ends inside the file header.
  const std::uint8_t junk[] = {'B', 'M', 1, 2, 3};
  EXPECT_EQ(LoadBitmapFromImage(junk, sizeof junk), nullptr);
  // 60 bytes hold both headers and 6 of the 16 pixel bytes. The loader must refuse such a picture
  // as a whole, not give one that is partly filled.
  std::vector<std::uint8_t> truncated(bmp, bmp + 60);
  EXPECT_EQ(LoadBitmapFromImage(truncated.data(), truncated.size()), nullptr);
}

}  // namespace
}  // namespace marvek::ui::testing
