// Device contexts, drawing objects and the drawing primitives over Cairo image surfaces.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/ui/GdiState.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui::detail {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Owns the objects and contexts behind the handles, as maps from handle number to unique_ptr.
// Growing a map moves the unique_ptrs but not what they point at, so a pointer from FindObject or
// FindDc holds until its entry is erased. GdiMutex guards the whole struct.
struct Tables {
  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
  std::unordered_map<std::uintptr_t, std::unique_ptr<DcObject>> dcs;
  // The context found last (handles are never used again): a drawing calls on one at a time.
  std::uintptr_t lastDcHandle = 0;
  DcObject* lastDc = nullptr;
  // Both counters go up by 4 and never step back, so the handle of a deleted object is simply not
  // found and cannot reach a newer one. Starting far above 31 also keeps real brush handles apart
  // from the small colour numbers FillRect accepts in place of a brush.
  std::uintptr_t nextObject = 0x100000;
  std::uintptr_t nextDc = 0x200000;
  HGDIOBJ stock[20] = {};
  HGDIOBJ sysBrushes[31] = {};
  COLORREF sysColours[31] = {};
  bool sysInit = false;
};

// The tables are made on first use and never destroyed, so handles still resolve while static
// objects of the program are being torn down.
Tables& T() {
  static Tables* t = new Tables();
  return *t;
}

// Null until ScreenSurface makes it, and null again after SetScreenSize. Code that wants the
// screen therefore goes through ScreenSurface and does not read this pointer directly.
cairo_surface_t* g_screen = nullptr;
int g_screenWidth = 320;
int g_screenHeight = 240;
// Counts changes to the screen. It is atomic because ScreenGeneration reads it without taking
// GdiMutex.
std::atomic<std::uint64_t> g_screenGeneration{0};

// Fills the system colours once. The flag keeps a later call from overwriting what SetSysColors
// has changed, and each function that reads or writes the table calls this first.
void InitSysColours() {
  Tables& t = T();
  if (t.sysInit) return;
  t.sysInit = true;
  const COLORREF colours[31] = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
      RGB(212, 208, 200)};
  std::copy(std::begin(colours), std::end(colours), t.sysColours);
}

// Gives direct access to the 32-bit pixels of an image surface, with the stride turned from bytes
// into pixels, so pixel (x, y) is at y * stride + x. Cairo needs a flush before such access and
// cairo_surface_mark_dirty after writing, which the callers see to.
std::uint32_t* Pixels(cairo_surface_t* s, int* stride) {
  *stride = cairo_image_surface_get_stride(s) / 4;
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
}

// Applies a ternary raster operation to one pixel: bit by bit, the result bit is bit
// (P << 2 | S << 1 | D) of the operation's index byte.
std::uint32_t Rop3(std::uint8_t op, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t out = 0;
  // Example: the index byte of SRCCOPY is 0xCC, bits 2, 3, 6 and 7, which are the four
  // combinations with the source bit set, so the result is the source. DSTINVERT has 0x55, bits 0,
  // 2, 4 and 6, the combinations with a clear destination bit, so the result is the inverted
  // destination.
  for (int idx = 0; idx < 8; ++idx) {
    if (!((op >> idx) & 1)) continue;
    out |= ((idx & 4) ? p : ~p) & ((idx & 2) ? s : ~s) & ((idx & 1) ? d : ~d);
  }
  // The complements above also set the unused top byte, so it is cleared to leave a plain RGB
  // value.
  return out & 0x00FFFFFF;
}

// ROP2 codes 1..16: bit (P << 1 | D) of (code - 1).
std::uint32_t Rop2(int code, std::uint32_t p, std::uint32_t d) {
  // Example: R2_COPYPEN is 13, so op is 12, bits 2 and 3, and the result is the pen. R2_NOT is 6,
  // so op is 5, bits 0 and 2, and the result is the inverted destination whatever the pen's colour
  // is.
  const int op = code - 1;
  std::uint32_t out = 0;
  for (int idx = 0; idx < 4; ++idx) {
    if (!((op >> idx) & 1)) continue;
    out |= ((idx & 2) ? p : ~p) & ((idx & 1) ? d : ~d);
  }
  return out & 0x00FFFFFF;
}

// Adds the region's rectangles to the current path in whatever coordinates the context has at that
// moment. Regions are kept in device units, so BeginDraw calls this before it sets up the logical
// translation and FillRgn first undoes that translation.
void RegionToPath(cairo_t* cr, const cairo_region_t* region) {
  int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
}

// Borrows the surface of a bitmap or icon. It stays owned by the object and dies with it; other
// kinds and unknown handles give null.
cairo_surface_t* SurfaceOf(HGDIOBJ bitmap) {
  GdiObject* o = FindObject(bitmap);
  return o && (o->kind == GdiKind::Bitmap || o->kind == GdiKind::Icon) ? o->surface : nullptr;
}

// Drops one selection of an object and carries out a deletion that DeleteObject had to put off.
// After this call the object may be gone, so the caller must not use a pointer to it any more.
void Release(HGDIOBJ h) {
  GdiObject* o = FindObject(h);
  if (!o) return;
  // The count stops at zero because new contexts take their stock pen, brush and font without a
  // Retain, while DeleteDC releases whatever is selected.
  if (o->selected > 0) --o->selected;
  if (o->selected == 0 && o->deletePending) T().objects.erase(reinterpret_cast<std::uintptr_t>(h));
}

// Counts one more holder of the object: a context that has it selected or a state put by with
// SaveDC. While the count is above zero DeleteObject does not free it.
void Retain(HGDIOBJ h) {
  if (GdiObject* o = FindObject(h)) ++o->selected;
}

HGDIOBJ MakeStock(int index) {
  auto o = std::make_unique<GdiObject>();
  // DeleteObject leaves objects with this flag alone, so a program may delete a stock handle and
  // go on using it.
  o->stock = true;
  switch (index) {
    case WHITE_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0}; break;
    case LTGRAY_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_SOLID, RGB(192, 192, 192), 0}; break;
    case GRAY_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0}; break;
    case DKGRAY_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_SOLID, RGB(64, 64, 64), 0}; break;
    case BLACK_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0}; break;
    case NULL_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_NULL, 0, 0}; break;
    // CLR_INVALID is a marker here, not a colour: SolidBrushColour swaps it for the DC's own brush
    // colour when something is painted. The stock DC pen below works the same way through
    // PenColour.
    case DC_BRUSH: o->kind = GdiKind::Brush; o->brush = LOGBRUSH{BS_SOLID, CLR_INVALID, 1}; break;
    case WHITE_PEN: o->kind = GdiKind::Pen; o->pen = LOGPEN{PS_SOLID, {1, 0}, RGB(255, 255, 255)}; break;
    case BLACK_PEN: o->kind = GdiKind::Pen; o->pen = LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)}; break;
    case NULL_PEN: o->kind = GdiKind::Pen; o->pen = LOGPEN{PS_NULL, {0, 0}, 0}; break;
    case DC_PEN: o->kind = GdiKind::Pen; o->pen = LOGPEN{PS_SOLID, {1, 0}, CLR_INVALID}; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: {
      o->kind = GdiKind::Font;
      o->font = LOGFONT{};
      // A negative height is a character height and a positive one a cell height, so the two
      // proportional GUI fonts get 11-pixel characters and the others 16-pixel cells.
      o->font.lfHeight = index == DEFAULT_GUI_FONT || index == ANSI_VAR_FONT ? -11 : 16;
      o->font.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      const char16_t* face = (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT)
                                 ? u"Courier New"
                                 : u"MS Sans Serif";
      std::size_t i = 0;
      for (; face[i] && i + 1 < LF_FACESIZE; ++i) o->font.lfFaceName[i] = face[i];
      o->font.lfFaceName[i] = 0;
      if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT)
        o->font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      break;
    }
    // An index without a stock object gives null, and GetStockObject then leaves its slot empty.
    default: return nullptr;
  }
  return AddObject(std::move(o));
}

COLORREF PenColour(const DcObject& dc, const GdiObject* pen) {
  if (!pen) return RGB(0, 0, 0);
  // The marker is resolved at drawing time, so a change made with SetDCPenColor shows at once on a
  // DC that already has the stock pen selected.
  return pen->pen.lopnColor == CLR_INVALID ? dc.state.dcPenColour : pen->pen.lopnColor;
}

// The colour of a solid brush; nullopt-like false for other brushes.
bool SolidBrushColour(const DcObject& dc, const GdiObject* brush, COLORREF* colour) {
  // Hatched, patterned and null brushes end here and `colour` is left untouched. Callers take
  // false to mean that the brush has to be worked out pixel by pixel.
  if (!brush || brush->kind != GdiKind::Brush || brush->brush.lbStyle != BS_SOLID) return false;
  *colour = brush->brush.lbColor == CLR_INVALID ? dc.state.dcBrushColour : brush->brush.lbColor;
  return true;
}

// The 8 x 8 hatch patterns: bit 7 of row byte is the leftmost pixel.
const std::uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// The colour a brush gives device pixel (x, y); false where a hatch leaves the pixel alone
// (transparent background mode) or for the null brush.
bool BrushPixel(const DcObject& dc, const GdiObject* brush, int x, int y, std::uint32_t* pixel) {
  if (!brush || brush->kind != GdiKind::Brush) return false;
  // The pattern is anchored at the DC's origin plus its brush origin, not at the shape being
  // filled, so neighbouring fills in one DC join without a seam.
  const POINT org{dc.origin.x + dc.state.brushOrg.x, dc.origin.y + dc.state.brushOrg.y};
  switch (brush->brush.lbStyle) {
    case BS_SOLID: {
      COLORREF c = 0;
      if (!SolidBrushColour(dc, brush, &c)) return false;
      *pixel = ToPixel(c);
      return true;
    }
    case BS_HATCHED: {
      int hatch = static_cast<int>(brush->brush.lbHatch);
      // An unknown hatch number falls back to horizontal lines, which keeps the index inside the
      // table of six.
      if (hatch < 0 || hatch > 5) hatch = 0;
      // In C++ the remainder of a negative number is negative, so 8 is added before the second
      // remainder. Example: x - org.x = -3 gives -3, then 5, the same column as 5 or 13.
      int px = ((x - org.x) % 8 + 8) % 8, py = ((y - org.y) % 8 + 8) % 8;
      if ((kHatches[hatch][py] >> (7 - px)) & 1) {
        *pixel = ToPixel(brush->brush.lbColor);
        return true;
      }
      // Pixels between the hatch lines take the background colour in opaque mode; in transparent
      // mode the false below tells the caller to leave them as they are.
      if (dc.state.bkMode == OPAQUE) {
        *pixel = ToPixel(dc.state.bkColour);
        return true;
      }
      return false;
    }
    case BS_PATTERN: {
      cairo_surface_t* s = brush->pattern;
      if (!s) return false;
      int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
      if (w <= 0 || h <= 0) return false;
      int stride;
      cairo_surface_flush(s);
      std::uint32_t* px = Pixels(s, &stride);
      // Tiles the bitmap in both directions with the same handling of negative offsets as the
      // hatches, here with the bitmap's own width and height as the period.
      int sx = ((x - org.x) % w + w) % w, sy = ((y - org.y) % h + h) % h;
      *pixel = px[sy * stride + sx] & 0x00FFFFFF;
      return true;
    }
    default: return false;
  }
}

// Runs `op` for every row of device pixels of the DC's clip inside the device rectangle: op(y,
// first x, x past the last).
template <class F>
void ForEachClipRow(const DcObject& dc, const RECT& deviceRect, F op) {
  // EffectiveClip hands over a fresh region that is ours to change and to destroy. Cutting it with
  // the rectangle first means `op` gets rows that lie inside the surface, so it may index pixels
  // without checking them again.
  cairo_region_t* clip = EffectiveClip(dc);
  cairo_rectangle_int_t r{deviceRect.left, deviceRect.top, deviceRect.right - deviceRect.left,
                          deviceRect.bottom - deviceRect.top};
  // An empty or reversed rectangle runs nothing, but the region is still freed below.
  if (r.width > 0 && r.height > 0) {
    cairo_region_intersect_rectangle(clip, &r);
    int n = cairo_region_num_rectangles(clip);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t c;
      cairo_region_get_rectangle(clip, i, &c);
      for (int y = c.y; y < c.y + c.height; ++y) op(y, c.x, c.x + c.width);
    }
  }
  cairo_region_destroy(clip);
}

// Runs `op` for every device pixel of the DC's clip inside the device rectangle.
template <typename F>
void ForEachClipPixel(const DcObject& dc, const RECT& deviceRect, F op) {
  ForEachClipRow(dc, deviceRect, [&op](int y, int first, int past) {
    for (int x = first; x < past; ++x) op(x, y);
  });
}

// Maps two opposite corners and sorts them, so a rectangle given with its edges reversed comes out
// with left <= right and top <= bottom.
RECT LogicalToDeviceRect(const DcObject& dc, int l, int t, int r, int b) {
  POINT a = ToDevice(dc, l, t), c = ToDevice(dc, r, b);
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Fills a shape given as a path in logical units. Solid brushes go to PaintPath; for others the
// shape is first drawn into a mask and each covered pixel then asks BrushPixel for its colour. The
// DC's clip and mix mode count in both cases.
void FillWithBrush(DcObject& dc, HGDIOBJ brushHandle, const std::function<void(cairo_t*)>& path,
                   cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING) {
  GdiObject* brush = FindObject(brushHandle);
  if (!brush || brush->kind != GdiKind::Brush || brush->brush.lbStyle == BS_NULL) return;
  COLORREF solid;
  if (SolidBrushColour(dc, brush, &solid)) {
    PaintPath(dc, solid, path, false, rule);
    return;
  }
  // Patterned brushes: mask the shape, then take each pixel's brush colour.
  if (!dc.target) return;
  int w = cairo_image_surface_get_width(dc.target), h = cairo_image_surface_get_height(dc.target);
  // The mask is as large as the whole target, so one (x, y) addresses both, and it gets the same
  // translation as BeginDraw to put the logical path in place. It costs memory and time by the
  // size of the surface, not of the shape.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mcr = cairo_create(mask);
  cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(mcr, dc.origin.x + dc.state.viewportOrg.x - dc.state.windowOrg.x,
                  dc.origin.y + dc.state.viewportOrg.y - dc.state.windowOrg.y);
  path(mcr);
  cairo_set_fill_rule(mcr, rule);
  cairo_fill(mcr);
  cairo_destroy(mcr);
  cairo_surface_flush(mask);
  const unsigned char* m = cairo_image_surface_get_data(mask);
  int mstride = cairo_image_surface_get_stride(mask);
  cairo_surface_flush(dc.target);
  int stride;
  std::uint32_t* px = Pixels(dc.target, &stride);
  ForEachClipPixel(dc, RECT{0, 0, w, h}, [&](int x, int y) {
    // Without antialiasing mask bytes are 0 or 255, so the threshold only tells inside from
    // outside.
    if (m[y * mstride + x] < 128) return;
    std::uint32_t p;
    // A false answer means that the brush leaves this pixel alone, as between the lines of a
    // transparent hatch, so the mix mode is not applied to it either.
    if (!BrushPixel(dc, brush, x, y, &p)) return;
    std::uint32_t& d = px[y * stride + x];
    d = Rop2(dc.state.rop2, p, d & 0x00FFFFFF);
  });
  // The pixels were written behind Cairo's back; without this call Cairo could go on working with
  // what it knew of the surface before.
  cairo_surface_mark_dirty(dc.target);
  cairo_surface_destroy(mask);
  if (dc.onScreen) TouchScreen();
}

// ---- one-pixel lines ----

// GDI's dash lengths for one-pixel styled pens.
const std::vector<int>& DashPattern(UINT style) {
  static const std::vector<int> solid{};
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  // The lengths alternate between pen and gap, starting with the pen. An empty list stands for a
  // solid line, which StrokePolyline tests before it reads the first length.
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

// The pixels of a line from a to b without b (Bresenham), logical units.
void LinePixels(POINT a, POINT b, std::vector<POINT>& out) {
  // Example: from (0,0) to (4,2) dx is 4, dy is -2 and err starts at 2; the loop gives (0,0),
  // (1,1), (2,1) and (3,2) and stops at (4,2) without adding it. Leaving the end out lets joined
  // segments share a point without painting it twice, which matters for mix modes that invert.
  // Equal points give no pixel.
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  while (!(x == b.x && y == b.y)) {
    out.push_back(POINT{x, y});
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The pen as the drawing code needs it, with the DC's own colour and the lowest width already
// worked out. A default one is the null pen: draw nothing.
struct PenInfo {
  bool null = true;
  int width = 1;
  UINT style = PS_SOLID;
  COLORREF colour = 0;
};

PenInfo CurrentPen(const DcObject& dc) {
  PenInfo info;
  GdiObject* pen = FindObject(dc.state.pen);
  // A missing handle, an object that is not a pen and a PS_NULL pen all give the null pen, so
  // callers test one flag.
  if (!pen || pen->kind != GdiKind::Pen || (pen->pen.lopnStyle & PS_STYLE_MASK) == PS_NULL) return info;
  info.null = false;
  // Width 0 is the thinnest pen, one pixel, so it is raised to 1 here.
  info.width = std::max<int>(1, pen->pen.lopnWidth.x);
  info.style = pen->pen.lopnStyle;
  info.colour = PenColour(dc, pen);
  // Styled cosmetic pens wider than one pixel draw solid.
  if (info.width > 1 && !(info.style & PS_GEOMETRIC)) info.style = (info.style & ~PS_STYLE_MASK) | PS_SOLID;
  return info;
}

// Draws a polyline with the current pen; `closed` joins the last point to the first.
void StrokePolyline(DcObject& dc, const POINT* pts, int count, bool closed) {
  PenInfo pen = CurrentPen(dc);
  if (pen.null || count < 2) return;
  if (pen.width <= 1) {
    std::vector<POINT> pixels;
    // The segments run one after the other into a single list, so the dash pattern below carries
    // on around the corners and does not start afresh at each point.
    for (int i = 0; i + 1 < count; ++i) LinePixels(pts[i], pts[i + 1], pixels);
    if (closed) LinePixels(pts[count - 1], pts[0], pixels);
    const auto& dashes = DashPattern(pen.style);
    if (dashes.empty()) {
      PaintPixels(dc, pen.colour, pixels);
      return;
    }
    std::vector<POINT> on, off;
    // `seg` is the current entry of the pattern and `left` the pixels still to go in it; even
    // entries are drawn, odd ones are gaps. Example: with 18 and 6, pixels 0 to 17 take the pen,
    // 18 to 23 are the gap and 24 starts the next dash.
    std::size_t seg = 0;
    int left = dashes[0];
    for (const POINT& p : pixels) {
      ((seg % 2) == 0 ? on : off).push_back(p);
      if (--left == 0) {
        seg = (seg + 1) % dashes.size();
        left = dashes[seg];
      }
    }
    // As in GDI, the gaps of a styled line are filled with the background colour in opaque mode
    // and left alone in transparent mode.
    if (dc.state.bkMode == OPAQUE) PaintPixels(dc, dc.state.bkColour, off);
    PaintPixels(dc, pen.colour, on);
    return;
  }
  PaintPath(
      dc, pen.colour,
      [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        // Cap and join come from the pen's style bits; with neither of the named values both are
        // round.
        UINT cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
        cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                               : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                        : CAIRO_LINE_JOIN_ROUND);
        // Pixel (x, y) covers x to x + 1 in Cairo's coordinates, so its centre is at +0.5. Without
        // the shift a wide line would lie half a pixel too far up and left.
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (int i = 1; i < count; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        if (closed) cairo_close_path(cr);
      },
      true);
}

// Strokes a closed curve path with the current pen (pixel centres are at +0.5).
void StrokeCurve(DcObject& dc, const std::function<void(cairo_t*)>& path) {
  // The caller gives a path that already runs through pixel centres. Unlike StrokePolyline, this
  // also draws one-pixel pens through Cairo and does not apply a dash pattern.
  PenInfo pen = CurrentPen(dc);
  if (pen.null) return;
  PaintPath(
      dc, pen.colour,
      [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        path(cr);
      },
      true);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  // The unit circle is stretched only while the path is built. Restoring before the caller strokes
  // keeps the line width the same all round; a stroke under the scaling would be as thick as the
  // radii are large.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Starts afresh, so that no line is drawn from an earlier current point to the start of the arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double ew, double eh) {
  // ew and eh are the full width and height of the corner ellipse, so the radii are half of them,
  // and no more than half the rectangle. Example: a width of 20 with ew = 30 gives rx = 10 and the
  // sides become half ellipses. A radius of zero or less gives a plain rectangle.
  double rx = std::min(ew / 2, (r - l) / 2), ry = std::min(eh / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0, double a1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  // The corners go clockwise from the top right. Cairo joins the end of one arc to the start of
  // the next with a straight line, which makes the sides, so the order must stay as it is.
  corner(r - rx, t + ry, -M_PI / 2, 0);
  corner(r - rx, b - ry, 0, M_PI / 2);
  corner(l + rx, b - ry, M_PI / 2, M_PI);
  corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

enum class ArcKind { Arc, Pie, Chord };

// Shared by Arc, Pie and Chord. The points (x3, y3) and (x4, y4) need not lie on the ellipse: they
// only give the directions in which the arc starts and ends.
BOOL DrawArcShape(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4, ArcKind kind) {
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  RecordScope record(*dc, kind == ArcKind::Arc ? "Arc" : kind == ArcKind::Pie ? "Pie" : "Chord",
                     {POINT{l, t}, POINT{r, b}, POINT{x3, y3}, POINT{x4, y4}});
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // An empty or reversed rectangle has nothing to draw and still counts as success.
  if (rx <= 0 || ry <= 0) return TRUE;
  // Parametric angles of the points where the radials meet the ellipse; counter-clockwise on
  // screen is decreasing angle in the y-down space.
  double a3 = std::atan2((y3 - cy) * rx, (x3 - cx) * ry);
  // Each offset is multiplied by the other radius, which turns a direction into the angle
  // cairo_arc wants on the unit circle. Example: in the box 0, 0, 100, 100 a start at (100, 50)
  // gives 0 and an end at (50, 0) gives -pi/2, so the arc is the top right quarter.
  double a4 = std::atan2((y4 - cy) * rx, (x4 - cx) * ry);
  auto shape = [&](cairo_t* cr, double inset) {
    double ex = rx - inset, ey = ry - inset;
    if (ex <= 0 || ey <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A pie starts at the centre, so that Cairo adds the first radius when the arc begins and the
    // second one when the path is closed. A chord has no such point and closes straight from end
    // to start.
    if (kind == ArcKind::Pie) cairo_move_to(cr, 0, 0);
    cairo_scale(cr, ex, ey);
    // The end angle has to be below the start for a counter-clockwise arc. Equal angles make a
    // full turn, so start and end in the same direction draw the whole ellipse.
    cairo_arc_negative(cr, 0, 0, 1, a3, a4 >= a3 ? a4 - 2 * M_PI : a4);
    cairo_restore(cr);
    if (kind != ArcKind::Arc) cairo_close_path(cr);
  };
  // The inside is painted first at full size and the outline over it half a pixel further in,
  // along the pixel centres. An arc has no inside.
  if (kind != ArcKind::Arc) FillWithBrush(*dc, dc->state.brush, [&](cairo_t* cr) { shape(cr, 0); });
  StrokeCurve(*dc, [&](cairo_t* cr) {
    cairo_translate(cr, 0.0, 0.0);
    shape(cr, 0.5);
  });
  return TRUE;
}

// Draws one-pixel borders of a rectangle: top and left in `tl`, bottom and right in `br`.
void EdgeLines(DcObject& dc, const RECT& r, COLORREF tl, COLORREF br, UINT sides) {
  std::vector<POINT> a, b;
  if (sides & BF_TOP)
    for (int x = r.left; x < r.right; ++x) a.push_back(POINT{x, r.top});
  if (sides & BF_LEFT)
    for (int y = r.top; y < r.bottom; ++y) a.push_back(POINT{r.left, y});
  if (sides & BF_BOTTOM)
    for (int x = r.left; x < r.right; ++x) b.push_back(POINT{x, r.bottom - 1});
  if (sides & BF_RIGHT)
    for (int y = r.top; y < r.bottom; ++y) b.push_back(POINT{r.right - 1, y});
  // Bottom and right go first, so the two corners shared with the top and left sides end up in the
  // top-left colour. The order of these two calls decides who owns the corners.
  PaintPixels(dc, br, b);
  PaintPixels(dc, tl, a);
}

}  // namespace

// Frees whatever Cairo resources the object came to hold. ForgetSurfaceTexts is called while the
// surface still exists, since it is given the pointer.
GdiObject::~GdiObject() {
  if (pattern) cairo_surface_destroy(pattern);
  if (surface) {
    ForgetSurfaceTexts(surface);
    cairo_surface_destroy(surface);
  }
  if (region) cairo_region_destroy(region);
}

// Destroys the regions the context owns, those of states still on the SaveDC stack included.
// `target` is not freed here: it belongs to the screen or to the selected bitmap.
DcObject::~DcObject() {
  if (visible) cairo_region_destroy(visible);
  if (state.clip) cairo_region_destroy(state.clip);
  for (auto& s : saved)
    if (s.clip) cairo_region_destroy(s.clip);
}

// One lock for all objects, contexts and the screen. It is recursive because the drawing functions
// call each other while they hold it, as FrameRect does with FillRect. Like the tables it is never
// destroyed.
std::recursive_mutex& GdiMutex() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

DcObject* FindDc(HDC dc) {
  auto& t = T();
  const auto handle = reinterpret_cast<std::uintptr_t>(dc);
  // The pointer is tested too, since DeleteDC clears only that: a deleted context's number then
  // falls through to the map and is not found.
  if (handle == t.lastDcHandle && t.lastDc) return t.lastDc;
  auto it = t.dcs.find(handle);
  if (it == t.dcs.end()) return nullptr;
  t.lastDcHandle = handle;
  t.lastDc = it->second.get();
  return t.lastDc;
}

// Gives a borrowed pointer, or null for an unknown or null handle. It takes no lock, so callers
// hold GdiMutex for as long as they use the result.
GdiObject* FindObject(HGDIOBJ object) {
  auto& t = T();
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(object));
  return it == t.objects.end() ? nullptr : it->second.get();
}

// Takes over the object and gives it its handle. It locks by itself, so the functions that only
// build an object need no lock of their own.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  Lock lock(GdiMutex());
  auto& t = T();
  auto h = t.nextObject;
  t.nextObject += 4;
  t.objects[h] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(h);
}

void SetSourceColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Device = logical - window origin + viewport origin + DC origin. Example: x = 10 with a window
// origin of 3, a viewport origin of 5 and a DC origin of 100 gives 112. There is no scaling, so
// widths and heights are the same in both units.
POINT ToDevice(const DcObject& dc, int x, int y) {
  return POINT{x - dc.state.windowOrg.x + dc.state.viewportOrg.x + dc.origin.x,
               y - dc.state.windowOrg.y + dc.state.viewportOrg.y + dc.origin.y};
}

// What the DC may paint, in device units: the surface, cut by the visible part and the selected
// clip where they are set. A null region means no limit, while an empty one means that nothing may
// be painted. The caller owns the result and must destroy it.
cairo_region_t* EffectiveClip(const DcObject& dc) {
  cairo_rectangle_int_t bounds{0, 0, 0, 0};
  if (dc.target) {
    bounds.width = cairo_image_surface_get_width(dc.target);
    bounds.height = cairo_image_surface_get_height(dc.target);
  }
  cairo_region_t* region = cairo_region_create_rectangle(&bounds);
  if (dc.visible) cairo_region_intersect(region, dc.visible);
  if (dc.state.clip) cairo_region_intersect(region, dc.state.clip);
  return region;
}

cairo_t* BeginDraw(DcObject& dc) {
  cairo_t* cr = cairo_create(dc.target);
  cairo_region_t* clip = EffectiveClip(dc);
  // The clip is in device units and must be set before the translation below. An empty clip leaves
  // an empty path, and clipping to that shuts out all drawing.
  RegionToPath(cr, clip);
  cairo_clip(cr);
  cairo_region_destroy(clip);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // From here on paths are given in logical units. It is the mapping of ToDevice as a translation,
  // and the two must stay in step.
  cairo_translate(cr, dc.origin.x + dc.state.viewportOrg.x - dc.state.windowOrg.x,
                  dc.origin.y + dc.state.viewportOrg.y - dc.state.windowOrg.y);
  return cr;
}

// Ends what BeginDraw started. The flush makes sure the pixels are in memory for the code here
// that reads them directly.
void EndDraw(DcObject& dc, cairo_t* cr) {
  cairo_destroy(cr);
  cairo_surface_flush(dc.target);
  if (dc.onScreen) TouchScreen();
}

// Paints a path in one colour under the DC's mix mode. Modes whose result does not depend on what
// is there go straight through Cairo; the others need each old pixel and take the way over a mask
// and Rop2.
void PaintPath(DcObject& dc, COLORREF colour, const std::function<void(cairo_t*)>& path, bool stroke,
               cairo_fill_rule_t rule) {
  if (!dc.target) return;
  const int rop = dc.state.rop2;
  if (rop == R2_NOP) return;
  if (rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE || rop == R2_NOTCOPYPEN) {
    COLORREF c = rop == R2_BLACK ? RGB(0, 0, 0)
                 : rop == R2_WHITE ? RGB(255, 255, 255)
                 : rop == R2_NOTCOPYPEN ? (~colour & 0x00FFFFFF)
                                        : colour;
    cairo_t* cr = BeginDraw(dc);
    SetSourceColour(cr, c);
    // SOURCE puts the colour down as it is with no blending; with antialiasing off each pixel is
    // either replaced or untouched.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_fill_rule(cr, rule);
    path(cr);
    if (stroke) cairo_stroke(cr);
    else cairo_fill(cr);
    EndDraw(dc, cr);
    return;
  }
  int w = cairo_image_surface_get_width(dc.target), h = cairo_image_surface_get_height(dc.target);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mcr = cairo_create(mask);
  cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(mcr, dc.origin.x + dc.state.viewportOrg.x - dc.state.windowOrg.x,
                  dc.origin.y + dc.state.viewportOrg.y - dc.state.windowOrg.y);
  cairo_set_source_rgba(mcr, 0, 0, 0, 1);
  cairo_set_fill_rule(mcr, rule);
  path(mcr);
  // The mask holds each pixel of the shape once however often the path crosses it, so an inverting
  // mode flips overlapping parts of one path a single time.
  if (stroke) cairo_stroke(mcr);
  else cairo_fill(mcr);
  cairo_destroy(mcr);
  cairo_surface_flush(mask);
  const unsigned char* m = cairo_image_surface_get_data(mask);
  int mstride = cairo_image_surface_get_stride(mask);
  cairo_surface_flush(dc.target);
  int stride;
  std::uint32_t* px = Pixels(dc.target, &stride);
  const std::uint32_t p = ToPixel(colour);
  ForEachClipPixel(dc, RECT{0, 0, w, h}, [&](int x, int y) {
    if (m[y * mstride + x] < 128) return;
    std::uint32_t& d = px[y * stride + x];
    d = Rop2(rop, p, d & 0x00FFFFFF);
  });
  cairo_surface_mark_dirty(dc.target);
  cairo_surface_destroy(mask);
  if (dc.onScreen) TouchScreen();
}

// Paints single points given in logical units, each mixed with what is there by the DC's mix mode.
// A point listed twice is mixed twice, so under an inverting mode it comes out unchanged.
void PaintPixels(DcObject& dc, COLORREF colour, const POINT* logical, std::size_t count) {
  if (!dc.target || count == 0 || dc.state.rop2 == R2_NOP) return;
  // The pixel must lie in the surface, its visible part and the clip region: the effective clip
  // of EffectiveClip, tested region by region so that no region is made per call.
  const int w = cairo_image_surface_get_width(dc.target), h = cairo_image_surface_get_height(dc.target);
  cairo_surface_flush(dc.target);
  int stride;
  std::uint32_t* px = Pixels(dc.target, &stride);
  const std::uint32_t p = ToPixel(colour);
  // The commonest mode is settled once before the loop, so that plain drawing does not go through
  // Rop2 for each pixel.
  const bool copy = dc.state.rop2 == R2_COPYPEN;
  for (std::size_t i = 0; i < count; ++i) {
    const POINT d = ToDevice(dc, logical[i].x, logical[i].y);
    // This test must come before the address is worked out below, since a point may lie anywhere,
    // left of or above the surface too.
    if (d.x < 0 || d.y < 0 || d.x >= w || d.y >= h) continue;
    if (dc.visible && !cairo_region_contains_point(dc.visible, d.x, d.y)) continue;
    if (dc.state.clip && !cairo_region_contains_point(dc.state.clip, d.x, d.y)) continue;
    std::uint32_t& v = px[d.y * stride + d.x];
    v = copy ? p & 0x00FFFFFF : Rop2(dc.state.rop2, p, v & 0x00FFFFFF);
  }
  cairo_surface_mark_dirty(dc.target);
  if (dc.onScreen) TouchScreen();
}

void PaintPixels(DcObject& dc, COLORREF colour, const std::vector<POINT>& logical) {
  PaintPixels(dc, colour, logical.data(), logical.size());
}

// Gives the screen's surface, making it in black at the current size on first use and again after
// SetScreenSize. The pointer stays owned here.
cairo_surface_t* ScreenSurface() {
  if (!g_screen) {
    g_screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g_screenWidth, g_screenHeight);
    cairo_t* cr = cairo_create(g_screen);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return g_screen;
}

void TouchScreen() { ++g_screenGeneration; }

HDC CreateScreenDc(POINT origin, const std::vector<RECT>& visible, HWND window) {
  Lock lock(GdiMutex());
  auto dc = std::make_unique<DcObject>();
  // Marks drawing on this context as changes to the screen, which is what makes the paint
  // functions call TouchScreen.
  dc->onScreen = true;
  dc->target = ScreenSurface();
  dc->origin = origin;
  dc->window = window;
  // The region is made even when no rectangle is given: empty, it lets nothing through, as a
  // wholly covered window needs, whereas a null one would open the entire surface.
  dc->visible = cairo_region_create();
  for (const RECT& r : visible) {
    cairo_rectangle_int_t c{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (c.width > 0 && c.height > 0) cairo_region_union_rectangle(dc->visible, &c);
  }
  // The stock objects are set directly, without Retain, unlike objects that come in through
  // SelectObject.
  dc->state.pen = GetStockObject(BLACK_PEN);
  dc->state.brush = GetStockObject(WHITE_BRUSH);
  dc->state.font = GetStockObject(SYSTEM_FONT);
  auto h = T().nextDc;
  T().nextDc += 4;
  T().dcs[h] = std::move(dc);
  return reinterpret_cast<HDC>(h);
}

void ReleaseScreenDc(HDC hdc) { DeleteDC(hdc); }

// Paints straight on the screen in screen pixels, with no DC, clip or mix mode in between, and
// counts as one change however many rectangles there are.
void FillScreenRects(const std::vector<RECT>& rects, COLORREF colour) {
  if (rects.empty()) return;
  Lock lock(GdiMutex());
  cairo_t* cr = cairo_create(ScreenSurface());
  SetSourceColour(cr, colour);
  for (const RECT& r : rects) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(ScreenSurface());
  TouchScreen();
}

}  // namespace marvek::ui::detail

using namespace marvek::ui::detail;

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;

// Takes the lock and looks up the DC, leaving `lock` and `dc` as names in the calling function. It
// is no block of its own on purpose of scope: the lock has to last until that function returns.
// Use it once per scope, after the checks that need no DC.
#define WITH_DC(hdc, failure)        \
  Lock lock(GdiMutex());             \
  DcObject* dc = FindDc(hdc);        \
  if (!dc) return failure;

std::unique_ptr<GdiObject> NewObject(GdiKind kind) {
  auto o = std::make_unique<GdiObject>();
  o->kind = kind;
  return o;
}

cairo_region_t* RectRegion(const RECT& r) {
  // A reversed rectangle becomes an empty region, since negative sizes are raised to zero. Callers
  // that accept reversed edges sort them first.
  cairo_rectangle_int_t c{r.left, r.top, std::max(0, static_cast<int>(r.right - r.left)),
                          std::max(0, static_cast<int>(r.bottom - r.top))};
  return cairo_region_create_rectangle(&c);
}

// Turns a region into the Windows result code by its number of rectangles: none, one, or more.
int RegionKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Makes an independent copy of a state. The plain assignment copies the clip pointer as well, so
// the clip is then duplicated; otherwise two states would destroy the same region. The clip `dst`
// had before is freed first.
void CopyState(DcState& dst, const DcState& src) {
  if (dst.clip) cairo_region_destroy(dst.clip);
  dst = src;
  dst.clip = src.clip ? cairo_region_copy(src.clip) : nullptr;
}

}  // namespace

namespace marvek::ui {

void SetScreenSize(int width, int height) {
  Lock lock(GdiMutex());
  if (width <= 0 || height <= 0) return;
  g_screenWidth = width;
  g_screenHeight = height;
  // The old picture is dropped, not scaled: ScreenSurface makes a black one of the new size when
  // it is next asked for. Sizes of zero or less change nothing.
  if (g_screen) {
    ForgetSurfaceTexts(g_screen);
    cairo_surface_destroy(g_screen);
    g_screen = nullptr;
  }
  TouchScreen();
}

int ScreenWidth() { return g_screenWidth; }
int ScreenHeight() { return g_screenHeight; }

COLORREF GetScreenPixel(int x, int y) {
  Lock lock(GdiMutex());
  cairo_surface_t* s = ScreenSurface();
  if (x < 0 || y < 0 || x >= g_screenWidth || y >= g_screenHeight) return CLR_INVALID;
  cairo_surface_flush(s);
  int stride;
  std::uint32_t* px = Pixels(s, &stride);
  return FromPixel(px[y * stride + x]);
}

// The pointer leads into the screen's own surface and is not a copy. It shows later drawing too,
// and it ends with that surface when SetScreenSize replaces it.
const std::uint32_t* ScreenPixels(int* strideInPixels) {
  Lock lock(GdiMutex());
  cairo_surface_t* s = ScreenSurface();
  cairo_surface_flush(s);
  int stride;
  std::uint32_t* px = Pixels(s, &stride);
  if (strideInPixels) *strideInPixels = stride;
  return px;
}

bool SaveScreenPng(const std::filesystem::path& path) {
  Lock lock(GdiMutex());
  return cairo_surface_write_to_png(ScreenSurface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::uint64_t ScreenGeneration() { return g_screenGeneration.load(); }

}  // namespace marvek::ui

// ---- objects ----

inline namespace marvek_platform {

HGDIOBJ GetStockObject(int index) {
  Lock lock(GdiMutex());
  if (index < 0 || index >= 20) return nullptr;
  auto& slot = T().stock[index];
  // Made on first request and kept, so the same index gives the same handle each time.
  if (!slot) slot = MakeStock(index);
  return slot;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  LOGPEN lp{static_cast<UINT>(style), {width, 0}, colour};
  return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  auto o = NewObject(GdiKind::Pen);
  o->pen = *pen;
  // Clearing the top byte keeps a program's pen from carrying CLR_INVALID, which would make it
  // follow the DC's pen colour like the stock DC pen.
  o->pen.lopnColor &= 0x00FFFFFF;
  return static_cast<HPEN>(AddObject(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  LOGBRUSH lb{BS_SOLID, colour & 0x00FFFFFF, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
  LOGBRUSH lb{BS_HATCHED, colour & 0x00FFFFFF, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Lock lock(GdiMutex());
  cairo_surface_t* s = SurfaceOf(bitmap);
  if (!s) return nullptr;
  auto o = NewObject(GdiKind::Brush);
  o->brush = LOGBRUSH{BS_PATTERN, 0, 0};
  // The brush keeps its own copy, as Windows does.
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Copied into an RGB surface, so BrushPixel can read colours from it no matter what format the
  // bitmap has.
  o->pattern = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(o->pattern);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return static_cast<HBRUSH>(AddObject(std::move(o)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  // For a pattern brush lbHatch holds the bitmap's handle, not a number.
  if (brush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
  auto o = NewObject(GdiKind::Brush);
  o->brush = *brush;
  return static_cast<HBRUSH>(AddObject(std::move(o)));
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  auto o = NewObject(GdiKind::Font);
  o->font = *font;
  // The caller's structure may fill the face name to the last place, so the end is set here and
  // later readers can rely on it.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(std::move(o)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCWSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) {
    int i = 0;
    for (; faceName[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = faceName[i];
    lf.lfFaceName[i] = 0;
  }
  return CreateFontIndirect(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  auto o = NewObject(GdiKind::Bitmap);
  // A bitmap of no width or height becomes one pixel in that direction, so there is a real surface
  // to select. Negative sizes have been turned down above.
  o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
  // When Cairo cannot make the surface, the object is dropped here with what it holds and the
  // caller gets null.
  if (cairo_surface_status(o->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  return static_cast<HBITMAP>(AddObject(std::move(o)));
}

// Makes the bitmap and converts the caller's pixels to 32-bit RGB, first row on top. Without
// `bits` it stays black.
HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
  if (!bitmap || !bits) return bitmap;
  Lock lock(GdiMutex());
  cairo_surface_t* s = SurfaceOf(bitmap);
  int stride;
  std::uint32_t* px = Pixels(s, &stride);
  const auto* b = static_cast<const std::uint8_t*>(bits);
  if (bitsPerPixel == 1) {
    // Rows padded to 16 bits; a set bit is white.
    int rowBytes = ((width + 15) / 16) * 2;
    // Example: a row 17 pixels wide takes 4 bytes, and pixel x = 10 is bit 5 of byte 1, as bit 7
    // is the leftmost.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        px[y * stride + x] = ((b[y * rowBytes + x / 8] >> (7 - x % 8)) & 1) ? 0x00FFFFFF : 0;
  } else if (bitsPerPixel == 32) {
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) px[y * stride + x] = p[y * width + x] & 0x00FFFFFF;
  } else if (bitsPerPixel == 24) {
    // Rows of 24-bit pixels are padded to 4 bytes. Example: width 5 needs 15 bytes and takes 16.
    // The bytes come as blue, green, red.
    int rowBytes = ((width * 3 + 3) / 4) * 4;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* q = b + y * rowBytes + x * 3;
        px[y * stride + x] = (static_cast<std::uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
      }
  }
  cairo_surface_mark_dirty(s);
  return bitmap;
}

// Puts the object in the place for its kind and gives back the one it replaces, which callers keep
// to select again later. The DC counts as a holder of what it has selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  WITH_DC(hdc, nullptr);
  GdiObject* o = FindObject(object);
  if (!o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case GdiKind::Pen: old = dc->state.pen; dc->state.pen = object; break;
    case GdiKind::Brush: old = dc->state.brush; dc->state.brush = object; break;
    case GdiKind::Font: old = dc->state.font; dc->state.font = object; break;
    case GdiKind::Bitmap:
      // Bitmaps go into memory contexts only; a screen context's target is fixed.
      if (!dc->memory) return nullptr;
      if (o->selected > 0 && dc->bitmap != object) return nullptr;  // a bitmap lives in one DC at a time
      old = dc->bitmap;
      dc->bitmap = object;
      // The drawing target follows the bitmap. This happens before Release below, which may free
      // the old bitmap and its surface if its deletion was pending.
      dc->target = o->surface;
      break;
    case GdiKind::Region: {
      int kind = SelectClipRgn(hdc, static_cast<HRGN>(object));
      // For a region the result is the kind of the clip that comes out, not a handle, and the
      // region is copied into the DC, so it is not counted as selected.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    default: return nullptr;
  }
  // Selecting what is already selected must leave the count as it is.
  if (old == object) return old;
  Retain(object);
  Release(old);
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->selected > 0) {
    // Windows refuses; we also free it once the DC lets go, so that nothing leaks.
    o->deletePending = true;
    return FALSE;
  }
  T().objects.erase(reinterpret_cast<std::uintptr_t>(object));
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  WITH_DC(hdc, nullptr);
  switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  Lock lock(GdiMutex());
  // Contexts and objects are kept in separate tables, so contexts are looked up first and the
  // object kinds after that.
  if (DcObject* dc = FindDc(static_cast<HDC>(object))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  GdiObject* o = FindObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    default: return 0;
  }
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(object);
  if (!o) return 0;
  // Without a buffer the answer is the size needed. A buffer that is too small gets nothing and
  // the answer is 0, so no structure is written in part.
  auto copy = [&](const void* src, int n) {
    if (!buffer) return n;
    if (size < n) return 0;
    std::memcpy(buffer, src, static_cast<std::size_t>(n));
    return n;
  };
  switch (o->kind) {
    case GdiKind::Pen: return copy(&o->pen, sizeof(LOGPEN));
    case GdiKind::Brush: return copy(&o->brush, sizeof(LOGBRUSH));
    case GdiKind::Font: return copy(&o->font, sizeof(LOGFONT));
    case GdiKind::Bitmap:
    case GdiKind::Icon: {
      BITMAP bm{};
      bm.bmWidth = cairo_image_surface_get_width(o->surface);
      bm.bmHeight = cairo_image_surface_get_height(o->surface);
      bm.bmWidthBytes = cairo_image_surface_get_stride(o->surface);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = 32;
      return copy(&bm, sizeof(BITMAP));
    }
    default: return 0;
  }
}

DWORD GetSysColor(int index) {
  Lock lock(GdiMutex());
  InitSysColours();
  if (index < 0 || index >= 31) return 0;
  return T().sysColours[index];
}

HBRUSH GetSysColorBrush(int index) {
  Lock lock(GdiMutex());
  InitSysColours();
  if (index < 0 || index >= 31) return nullptr;
  // Brushes of the system colours are made on first use and then shared. They are marked as stock,
  // so a DeleteObject from the program does not take them from other users.
  auto& slot = T().sysBrushes[index];
  if (!slot) {
    auto o = NewObject(GdiKind::Brush);
    o->stock = true;
    o->brush = LOGBRUSH{BS_SOLID, T().sysColours[index], 0};
    slot = AddObject(std::move(o));
  }
  return static_cast<HBRUSH>(slot);
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours) {
  Lock lock(GdiMutex());
  InitSysColours();
  for (int i = 0; i < count; ++i) {
    int index = indexes[i];
    if (index < 0 || index >= 31) continue;
    T().sysColours[index] = colours[i] & 0x00FFFFFF;
    // The shared brush is changed in place, so handles given out before, and contexts that have it
    // selected, paint in the new colour from now on.
    if (GdiObject* b = FindObject(T().sysBrushes[index])) b->brush.lbColor = colours[i] & 0x00FFFFFF;
  }
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  switch (index) {
    case HORZRES: {
      Lock lock(GdiMutex());
      DcObject* dc = FindDc(hdc);
      // A known DC answers with the size of its own surface, so a memory context reports its
      // bitmap; an unknown or null one gives the screen's size.
      return dc && dc->target ? cairo_image_surface_get_width(dc->target) : marvek::ui::ScreenWidth();
    }
    case VERTRES: {
      Lock lock(GdiMutex());
      DcObject* dc = FindDc(hdc);
      return dc && dc->target ? cairo_image_surface_get_height(dc->target) : marvek::ui::ScreenHeight();
    }
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// ---- DCs ----

HDC CreateCompatibleDC(HDC) {
  Lock lock(GdiMutex());
  auto dc = std::make_unique<DcObject>();
  dc->memory = true;
  // As in Windows, a new memory context starts with a bitmap of one pixel, so there is a target to
  // draw on from the start. The context keeps its handle separately, since `bitmap` changes when
  // another one is selected.
  HBITMAP def = CreateCompatibleBitmap(nullptr, 1, 1);
  dc->defaultBitmap = def;
  dc->bitmap = def;
  Retain(def);
  dc->target = SurfaceOf(def);
  dc->state.pen = GetStockObject(BLACK_PEN);
  dc->state.brush = GetStockObject(WHITE_BRUSH);
  dc->state.font = GetStockObject(SYSTEM_FONT);
  auto h = T().nextDc;
  T().nextDc += 4;
  T().dcs[h] = std::move(dc);
  return reinterpret_cast<HDC>(h);
}

BOOL DeleteDC(HDC hdc) {
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Lets go of the selected objects first. Those deleted while they were selected are freed here.
  Release(dc->state.pen);
  Release(dc->state.brush);
  Release(dc->state.font);
  Release(dc->bitmap);
  HGDIOBJ def = dc->defaultBitmap;
  T().dcs.erase(reinterpret_cast<std::uintptr_t>(hdc));
  // FindDc's shortcut would otherwise go on answering with a pointer to the context just erased.
  if (T().lastDcHandle == reinterpret_cast<std::uintptr_t>(hdc)) T().lastDc = nullptr;
  // Comes after the Release above, because DeleteObject does not free a bitmap that is still
  // selected.
  if (def) DeleteObject(def);
  return TRUE;
}

}  // inline namespace marvek_platform

namespace {
// Replaces one field of a DC's state and returns the value before; `failure` for a bad DC.
template <typename T>
T ExchangeState(HDC hdc, T DcState::*field, T value, T failure) {
  WITH_DC(hdc, failure);
  return std::exchange(dc->state.*field, value);
}
template <typename T>
T ReadState(HDC hdc, T DcState::*field, T failure) {
  WITH_DC(hdc, failure);
  return dc->state.*field;
}
}  // namespace

inline namespace marvek_platform {

// The top byte is cleared so that a stored colour cannot be mistaken for CLR_INVALID, which means
// a bad DC when it is returned.
COLORREF SetTextColor(HDC hdc, COLORREF c) { return ExchangeState(hdc, &DcState::textColour, c & 0x00FFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return ReadState(hdc, &DcState::textColour, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return ExchangeState(hdc, &DcState::bkColour, c & 0x00FFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return ReadState(hdc, &DcState::bkColour, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return ExchangeState(hdc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return ReadState(hdc, &DcState::bkMode, 0); }
UINT SetTextAlign(HDC hdc, UINT align) { return ExchangeState(hdc, &DcState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC hdc) { return ReadState(hdc, &DcState::textAlign, 0xFFFFFFFFu); }
int SetROP2(HDC hdc, int rop2) {
  // Rop2 works on code - 1 as a table of four bits, so codes outside 1 to 16 are turned down here.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return ExchangeState(hdc, &DcState::rop2, rop2, 0);
}
int GetROP2(HDC hdc) { return ReadState(hdc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC hdc, int mode) { return ExchangeState(hdc, &DcState::polyFillMode, mode, 0); }
int GetPolyFillMode(HDC hdc) { return ReadState(hdc, &DcState::polyFillMode, 0); }
int SetStretchBltMode(HDC hdc, int mode) { return ExchangeState(hdc, &DcState::stretchMode, mode, 0); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return ExchangeState(hdc, &DcState::dcBrushColour, c & 0x00FFFFFF, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return ExchangeState(hdc, &DcState::dcPenColour, c & 0x00FFFFFF, CLR_INVALID);
}

int SaveDC(HDC hdc) {
  WITH_DC(hdc, 0);
  DcState copy;
  CopyState(copy, dc->state);
  // The saved state holds its pen, brush and font as well, so they outlive a deletion made while
  // the DC has others selected.
  for (HGDIOBJ h : {copy.pen, copy.brush, copy.font}) Retain(h);
  dc->saved.push_back(copy);
  // The depth is also the level to give RestoreDC later.
  return static_cast<int>(dc->saved.size());
}

// Goes back to a saved state and throws away that level and those saved after it.
BOOL RestoreDC(HDC hdc, int level) {
  WITH_DC(hdc, FALSE);
  int n = static_cast<int>(dc->saved.size());
  // Negative levels count back from the newest. Example: with three states saved, -1 becomes 3 and
  // -3 becomes 1.
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return FALSE;
  while (static_cast<int>(dc->saved.size()) > level) {
    DcState& s = dc->saved.back();
    // The states above the wanted one are dropped unused, so the holds and clip copies SaveDC made
    // for them are given back.
    for (HGDIOBJ h : {s.pen, s.brush, s.font}) Release(h);
    if (s.clip) cairo_region_destroy(s.clip);
    dc->saved.pop_back();
  }
  DcState s = dc->saved.back();
  dc->saved.pop_back();
  // Only the current state's holds are released. Those of the restored state pass to the DC
  // together with its clip, so they must be neither retained again nor released.
  for (HGDIOBJ h : {dc->state.pen, dc->state.brush, dc->state.font}) Release(h);
  if (dc->state.clip) cairo_region_destroy(dc->state.clip);
  dc->state = s;  // takes over the saved references and clip
  return TRUE;
}

}  // inline namespace marvek_platform

namespace {
// Reads one point of a DC's state into `old` and, when `value` is given, replaces it.
BOOL SwapPoint(HDC hdc, POINT DcState::*field, const POINT* value, POINT* old) {
  WITH_DC(hdc, FALSE);
  // The old value is read before the new one is written, so a caller gets the origin as it was.
  // With no `value` this is a plain read.
  if (old) *old = dc->state.*field;
  if (value) dc->state.*field = *value;
  return TRUE;
}
}  // namespace

inline namespace marvek_platform {

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  const POINT p{x, y};
  return SwapPoint(hdc, &DcState::viewportOrg, &p, old);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* p) { return SwapPoint(hdc, &DcState::viewportOrg, nullptr, p); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  POINT o;
  // Reads the origin and sets it moved by the offsets; `old` receives the value from before the
  // move. A bad DC stops at the first call.
  return GetViewportOrgEx(hdc, &o) && SetViewportOrgEx(hdc, o.x + dx, o.y + dy, old);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  const POINT p{x, y};
  return SwapPoint(hdc, &DcState::windowOrg, &p, old);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* p) { return SwapPoint(hdc, &DcState::windowOrg, nullptr, p); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  const POINT p{x, y};
  return SwapPoint(hdc, &DcState::brushOrg, &p, old);
}

}  // inline namespace marvek_platform

// ---- clipping and regions ----

namespace {
// The clip as it stands (selected clip, else the whole surface) in device units.
cairo_region_t* ClipOrAll(const DcObject& dc) {
  if (dc.state.clip) return cairo_region_copy(dc.state.clip);
  // Stands for "no clip" as a region large enough to hold any usual surface. A real region is
  // needed because ExcludeClipRect has to cut a hole out of something; EffectiveClip later limits
  // it to the surface.
  cairo_rectangle_int_t all{-100000, -100000, 200000, 200000};
  return cairo_region_create_rectangle(&all);
}

int ClipResult(const DcObject& dc) {
  // Reports what can really be painted, so a clip that is fine by itself but lies outside the
  // window's visible part gives NULLREGION.
  cairo_region_t* eff = EffectiveClip(dc);
  int kind = RegionKind(eff);
  cairo_region_destroy(eff);
  return kind;
}
}  // namespace

namespace {
using RegionOp = cairo_status_t (*)(cairo_region_t*, const cairo_region_t*);

// Combines the DC's clip (or the whole plane) with a device region.
int CombineClip(DcObject& dc, const cairo_region_t* with, RegionOp op) {
  // Works on a copy and then swaps it in, so the DC has a valid clip throughout.
  cairo_region_t* clip = ClipOrAll(dc);
  op(clip, with);
  if (dc.state.clip) cairo_region_destroy(dc.state.clip);
  dc.state.clip = clip;
  return ClipResult(dc);
}

int CombineClipRect(HDC hdc, int l, int t, int r, int b, RegionOp op) {
  WITH_DC(hdc, ERROR);
  cairo_region_t* rect = RectRegion(LogicalToDeviceRect(*dc, l, t, r, b));
  int kind = CombineClip(*dc, rect, op);
  cairo_region_destroy(rect);
  return kind;
}
}  // namespace

inline namespace marvek_platform {

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  return CombineClipRect(hdc, l, t, r, b, cairo_region_intersect);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  return CombineClipRect(hdc, l, t, r, b, cairo_region_subtract);
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  WITH_DC(hdc, ERROR);
  GdiObject* o = FindObject(region);
  // A null region is accepted with RGN_COPY alone, where it takes the clip away. With the other
  // modes there would be nothing to combine.
  if (!o && !(mode == RGN_COPY && !region)) return ERROR;
  // Region coordinates are device units relative to the DC's origin (the window's client area).
  cairo_region_t* r = nullptr;
  if (o) {
    r = cairo_region_copy(o->region);
    // From here on the copy is in surface coordinates like the stored clip; the caller's region
    // stays as it was and can be deleted afterwards.
    cairo_region_translate(r, dc->origin.x, dc->origin.y);
  }
  if (mode == RGN_COPY) {
    if (dc->state.clip) cairo_region_destroy(dc->state.clip);
    // Hands the copy to the DC, or null to remove the clip, so it is not destroyed on this path.
    dc->state.clip = r;
    return ClipResult(*dc);
  }
  RegionOp op = mode == RGN_AND ? cairo_region_intersect
                : mode == RGN_OR ? cairo_region_union
                : mode == RGN_XOR ? cairo_region_xor
                : mode == RGN_DIFF ? cairo_region_subtract
                                   : nullptr;
  int kind = op ? CombineClip(*dc, r, op) : ERROR;
  cairo_region_destroy(r);
  return kind;
}

int GetClipBox(HDC hdc, RECT* rect) {
  WITH_DC(hdc, ERROR);
  cairo_region_t* eff = EffectiveClip(*dc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(eff, &e);
  int kind = RegionKind(eff);
  cairo_region_destroy(eff);
  if (rect) {
    // Where the logical zero point lies on the surface. Subtracting it turns the device extents
    // back into the logical units callers work in.
    POINT o = ToDevice(*dc, 0, 0);
    if (kind == NULLREGION) *rect = RECT{0, 0, 0, 0};
    else *rect = RECT{e.x - o.x, e.y - o.y, e.x + e.width - o.x, e.y + e.height - o.y};
  }
  return kind;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  WITH_DC(hdc, FALSE);
  cairo_region_t* eff = EffectiveClip(*dc);
  POINT d = ToDevice(*dc, x, y);
  BOOL in = cairo_region_contains_point(eff, d.x, d.y);
  cairo_region_destroy(eff);
  return in;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  WITH_DC(hdc, FALSE);
  cairo_region_t* eff = EffectiveClip(*dc);
  RECT d = LogicalToDeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
  cairo_rectangle_int_t c{d.left, d.top, d.right - d.left, d.bottom - d.top};
  // True as soon as some part of the rectangle can be painted. An empty rectangle is never
  // visible, not even inside the clip.
  BOOL in = c.width > 0 && c.height > 0 && cairo_region_contains_rectangle(eff, &c) != CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(eff);
  return in;
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
  auto o = NewObject(GdiKind::Region);
  // The edges may come in either order; RectRegion would make an empty region of a reversed
  // rectangle, so they are sorted first.
  o->region = RectRegion(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  return static_cast<HRGN>(AddObject(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

BOOL SetRectRgn(HRGN region, int l, int t, int r, int b) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(region);
  if (!o || o->kind != GdiKind::Region) return FALSE;
  cairo_region_destroy(o->region);
  o->region = RectRegion(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Lock lock(GdiMutex());
  GdiObject* d = FindObject(dst);
  GdiObject* ra = FindObject(a);
  GdiObject* rb = FindObject(b);
  if (!d || !ra || d->kind != GdiKind::Region || ra->kind != GdiKind::Region) return ERROR;
  if (mode != RGN_COPY && (!rb || rb->kind != GdiKind::Region)) return ERROR;
  // The result is built on a copy, so `dst` may be the same region as `a` or `b`. Its old contents
  // go only after the operation has read them.
  cairo_region_t* out = cairo_region_copy(ra->region);
  switch (mode) {
    case RGN_AND: cairo_region_intersect(out, rb->region); break;
    case RGN_OR: cairo_region_union(out, rb->region); break;
    case RGN_XOR: cairo_region_xor(out, rb->region); break;
    case RGN_DIFF: cairo_region_subtract(out, rb->region); break;
    case RGN_COPY: break;
    // An unknown mode leaves `dst` as it was.
    default: cairo_region_destroy(out); return ERROR;
  }
  cairo_region_destroy(d->region);
  d->region = out;
  return RegionKind(out);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(region);
  if (!o || o->kind != GdiKind::Region) return ERROR;
  cairo_region_translate(o->region, dx, dy);
  return RegionKind(o->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(region);
  return o && o->kind == GdiKind::Region && cairo_region_contains_point(o->region, x, y);
}

BOOL RectInRegion(HRGN region, const RECT* r) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(region);
  if (!o || !r || o->kind != GdiKind::Region) return FALSE;
  cairo_rectangle_int_t c{r->left, r->top, r->right - r->left, r->bottom - r->top};
  return c.width > 0 && c.height > 0 && cairo_region_contains_rectangle(o->region, &c) != CAIRO_REGION_OVERLAP_OUT;
}

int GetRgnBox(HRGN region, RECT* rect) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(region);
  if (!o || !rect || o->kind != GdiKind::Region) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(o->region, &e);
  *rect = RegionKind(o->region) == NULLREGION ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  return RegionKind(o->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Lock lock(GdiMutex());
  GdiObject* ra = FindObject(a);
  GdiObject* rb = FindObject(b);
  return ra && rb && ra->region && rb->region && cairo_region_equal(ra->region, rb->region);
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  WITH_DC(hdc, FALSE);
  GdiObject* o = FindObject(region);
  if (!o || o->kind != GdiKind::Region) return FALSE;
  cairo_region_t* r = cairo_region_copy(o->region);
  POINT org = ToDevice(*dc, 0, 0);
  FillWithBrush(*dc, brush, [&](cairo_t* cr) {
    // The region is in device units from the DC's origin; undo the logical mapping.
    cairo_save(cr);
    // FillWithBrush has moved the context by DC origin + viewport origin - window origin. This
    // takes the last two back, so only the DC's origin is left.
    cairo_translate(cr, dc->state.windowOrg.x - dc->state.viewportOrg.x, dc->state.windowOrg.y - dc->state.viewportOrg.y);
    RegionToPath(cr, r);
    cairo_restore(cr);
  });
  (void)org;
  cairo_region_destroy(r);
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
  WITH_DC(hdc, FALSE);
  GdiObject* o = FindObject(region);
  if (!o || o->kind != GdiKind::Region) return FALSE;
  int n = cairo_region_num_rectangles(o->region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(o->region, i, &c);
    // Converts the device rectangle to logical units, because InvertRect maps it forward again.
    // The rectangles of a Cairo region do not overlap, so no pixel is inverted twice.
    POINT w{c.x + dc->state.windowOrg.x - dc->state.viewportOrg.x, c.y + dc->state.windowOrg.y - dc->state.viewportOrg.y};
    RECT r{w.x, w.y, w.x + c.width, w.y + c.height};
    InvertRect(hdc, &r);
  }
  return TRUE;
}

// ---- lines and shapes ----

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  WITH_DC(hdc, FALSE);
  if (old) *old = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* p) {
  WITH_DC(hdc, FALSE);
  if (p) *p = dc->state.position;
  return TRUE;
}

// Draws from the current position up to the end point, without the end pixel for thin pens, and
// moves the position there. A following LineTo begins with that pixel, so a chain of calls has no
// gap and no doubled point.
BOOL LineTo(HDC hdc, int x, int y) {
  WITH_DC(hdc, FALSE);
  std::optional<RecordScope> record;
  // The list of points is built only when the DC records, which keeps plain line drawing free of
  // the allocation.
  if (dc->recording) record.emplace(*dc, "LineTo", std::vector<POINT>{dc->state.position, POINT{x, y}});
  POINT pts[2] = {dc->state.position, POINT{x, y}};
  StrokePolyline(*dc, pts, 2, false);
  dc->state.position = pts[1];
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  WITH_DC(hdc, FALSE);
  RecordScope record(*dc, "Polyline", std::vector<POINT>(points, points + count));
  StrokePolyline(*dc, points, count, false);
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  if (!points || count == 0) return FALSE;
  WITH_DC(hdc, FALSE);
  // The current position leads the list, both in the record and in the line drawn. The last point
  // then becomes the new position.
  std::vector<POINT> logged{dc->state.position};
  logged.insert(logged.end(), points, points + count);
  RecordScope record(*dc, "PolylineTo", std::move(logged));
  std::vector<POINT> all{dc->state.position};
  all.insert(all.end(), points, points + count);
  StrokePolyline(*dc, all.data(), static_cast<int>(all.size()), false);
  dc->state.position = all.back();
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  WITH_DC(hdc, FALSE);
  RecordScope record(*dc, "Polygon", std::vector<POINT>(points, points + count));
  // WINDING fills everything the outline goes around; other modes use even-odd, which leaves holes
  // where the outline crosses itself, as in the middle of a five-pointed star drawn in one line.
  cairo_fill_rule_t rule = dc->state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
  FillWithBrush(
      *dc, dc->state.brush,
      [&](cairo_t* cr) {
        cairo_move_to(cr, points[0].x, points[0].y);
        for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
        cairo_close_path(cr);
      },
      rule);
  // The outline comes after the fill, so the pen covers the edge pixels. `true` adds the side from
  // the last point back to the first.
  StrokePolyline(*dc, points, count, true);
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return FALSE;
  WITH_DC(hdc, FALSE);
  int total = 0;
  // counts[k] points belong to polygon k and follow each other in one array; a negative count is
  // taken as none.
  for (int k = 0; k < polygons; ++k) total += std::max(counts[k], 0);
  RecordScope record(*dc, "PolyPolygon", std::vector<POINT>(points, points + total));
  cairo_fill_rule_t rule = dc->state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
  // The polygons go into one path so that the fill rule sees them together: with even-odd, a
  // polygon inside another one makes a hole. Filling them one by one would paint the hole over.
  FillWithBrush(
      *dc, dc->state.brush,
      [&](cairo_t* cr) {
        const POINT* p = points;
        for (int k = 0; k < polygons; ++k) {
          // A polygon with fewer than two points draws nothing, but its points must still be
          // stepped over to reach the next one.
          if (counts[k] < 2) {
            p += std::max(counts[k], 0);
            continue;
          }
          cairo_move_to(cr, p[0].x, p[0].y);
          for (int i = 1; i < counts[k]; ++i) cairo_line_to(cr, p[i].x, p[i].y);
          cairo_close_path(cr);
          p += counts[k];
        }
      },
      rule);
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    if (counts[k] >= 2) StrokePolyline(*dc, p, counts[k], true);
    p += std::max(counts[k], 0);
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  WITH_DC(hdc, FALSE);
  RecordScope record(*dc, "Rectangle", {POINT{l, t}, POINT{r, b}});
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  PenInfo pen = CurrentPen(*dc);
  if (pen.null) {
    // Without a pen the filled area is one pixel smaller on the right and at the bottom.
    FillWithBrush(*dc, dc->state.brush, [&](cairo_t* cr) { cairo_rectangle(cr, l, t, r - l - 1, b - t - 1); });
    return TRUE;
  }
  if (r - l <= 0 || b - t <= 0) return TRUE;
  // A thin pen covers the outermost pixels, so the fill stays one pixel inside them and a mix mode
  // does not hit them twice. Wide pens are drawn over the fill, except for PS_INSIDEFRAME, where
  // the fill starts inside the whole frame.
  int inset = pen.width <= 1 ? 1 : 0;
  if ((pen.style & PS_STYLE_MASK) == PS_INSIDEFRAME) inset = pen.width;
  if (r - l > 2 * inset && b - t > 2 * inset)
    FillWithBrush(*dc, dc->state.brush,
                  [&](cairo_t* cr) { cairo_rectangle(cr, l + inset, t + inset, r - l - 2 * inset, b - t - 2 * inset); });
  if (pen.width <= 1) {
    // The right and bottom edges are not part of the rectangle, so the outline goes through r - 1
    // and b - 1.
    POINT pts[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
    if (r - l == 1 || b - t == 1) {
      // With a side of one pixel the closed outline would go over the same pixels there and back,
      // so one line is drawn. Its end is moved on by one since lines leave out their last pixel.
      // Example: 0, 0, 1, 5 gives the line (0,0) to (0,5), the five pixels of the column.
      POINT line[2] = {{l, t}, {r - 1 + (b - t == 1 ? 1 : 0), b - 1 + (r - l == 1 ? 1 : 0)}};
      StrokePolyline(*dc, line, 2, false);
    } else {
      StrokePolyline(*dc, pts, 4, true);
    }
  } else {
    // An inside-frame pen has its centre line half its width in, so the stroke stays within the
    // rectangle. Other wide pens are centred on the edge pixels and reach outside. Example: width
    // 4 gives 2 against 0.5.
    double half = (pen.style & PS_STYLE_MASK) == PS_INSIDEFRAME ? pen.width / 2.0 : 0.5;
    PaintPath(
        *dc, pen.colour,
        [&](cairo_t* cr) {
          cairo_set_line_width(cr, pen.width);
          cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
          cairo_rectangle(cr, l + half, t + half, r - l - 2 * half, b - t - 2 * half);
        },
        true);
  }
  return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int ew, int eh) {
  WITH_DC(hdc, FALSE);
  RecordScope record(*dc, "RoundRect", {POINT{l, t}, POINT{r, b}});
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  PenInfo pen = CurrentPen(*dc);
  // Without a pen the shape loses a pixel at the right and bottom, as Rectangle does.
  double shrink = pen.null ? 1 : 0;
  FillWithBrush(*dc, dc->state.brush, [&](cairo_t* cr) { RoundRectPath(cr, l, t, r - shrink, b - shrink, ew, eh); });
  StrokeCurve(*dc, [&](cairo_t* cr) { RoundRectPath(cr, l + 0.5, t + 0.5, r - 0.5, b - 0.5, ew - 1, eh - 1); });
  return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  WITH_DC(hdc, FALSE);
  RecordScope record(*dc, "Ellipse", {POINT{l, t}, POINT{r, b}});
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  PenInfo pen = CurrentPen(*dc);
  double shrink = pen.null ? 1 : 0;
  FillWithBrush(*dc, dc->state.brush, [&](cairo_t* cr) {
    EllipsePath(cr, (l + r - shrink) / 2.0, (t + b - shrink) / 2.0, (r - l - shrink) / 2.0, (b - t - shrink) / 2.0);
  });
  // The radii are half a pixel shorter than the box, so the line runs through the centres of the
  // edge pixels. Example: 0 to 10 gives centre 5 and radius 4.5, from 0.5 to 9.5.
  StrokeCurve(*dc, [&](cairo_t* cr) { EllipsePath(cr, (l + r) / 2.0, (t + b) / 2.0, (r - l - 1) / 2.0, (b - t - 1) / 2.0); });
  return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return DrawArcShape(dc, l, t, r, b, x3, y3, x4, y4, ArcKind::Arc);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return DrawArcShape(dc, l, t, r, b, x3, y3, x4, y4, ArcKind::Pie);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return DrawArcShape(dc, l, t, r, b, x3, y3, x4, y4, ArcKind::Chord);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  WITH_DC(hdc, 0);
  RecordScope record(*dc, "FillRect", {POINT{rect->left, rect->top}, POINT{rect->right, rect->bottom}}, 0, nullptr, 0,
                     brush);
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Windows lets a program pass a system colour index plus one instead of a brush. Example:
  // COLOR_WINDOW is 5, so the value 6 gives the brush of index 5. Zero is left out, as it is the
  // null handle.
  if (value > 0 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  if (IsRectEmpty(rect)) return 1;
  NoteAreaPainted(*dc, LogicalToDeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom));
  // FillRect ignores the DC's mix mode.
  int rop = std::exchange(dc->state.rop2, R2_COPYPEN);
  FillWithBrush(*dc, brush, [&](cairo_t* cr) {
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  });
  dc->state.rop2 = rop;
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect || IsRectEmpty(rect)) return 0;
  WITH_DC(hdc, 0);
  RecordScope record(*dc, "FrameRect", {POINT{rect->left, rect->top}, POINT{rect->right, rect->bottom}}, 0, nullptr, 0,
                     brush);
  RECT sides[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                   {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                   {rect->left, rect->top, rect->left + 1, rect->bottom},
                   {rect->right - 1, rect->top, rect->right, rect->bottom}};
  // The four strips share their corner pixels. That does no harm because FillRect copies the
  // colour whatever the mix mode is.
  for (const RECT& s : sides) FillRect(hdc, &s, brush);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect || IsRectEmpty(rect)) return FALSE;
  WITH_DC(hdc, FALSE);
  std::vector<POINT> dots;
  const RECT& r = *rect;
  for (int x = r.left; x < r.right; x += 2) dots.push_back(POINT{x, r.top});
  // The dots form a checkerboard counted from the top left corner, and the starting offsets keep
  // the sides in step with it. Example: in a rectangle 5 wide and 4 high the top has x = 0, 2, 4,
  // the bottom row 3 has 1 and 3, and both sides have y = 2.
  for (int x = r.left + ((r.bottom - 1 - r.top) % 2); x < r.right; x += 2)
    if (r.bottom - 1 > r.top) dots.push_back(POINT{x, r.bottom - 1});
  // The sides start below the top row and end before the bottom row, so a corner is not listed
  // twice; two inversions would cancel each other.
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) dots.push_back(POINT{r.left, y});
  for (int y = r.top + 2 - ((r.right - 1 - r.left) % 2); y < r.bottom - 1; y += 2)
    if (r.right - 1 > r.left && y > r.top) dots.push_back(POINT{r.right - 1, y});
  // Inverting makes a second call with the same rectangle remove the dots again. The colour passed
  // below has no effect in this mode.
  int rop = std::exchange(dc->state.rop2, R2_NOT);
  PaintPixels(*dc, 0, dots);
  dc->state.rop2 = rop;
  return TRUE;
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  WITH_DC(hdc, FALSE);
  RECT r = *rect;
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHILIGHT),
                 shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  int rop = std::exchange(dc->state.rop2, R2_COPYPEN);
  // Draws one ring of the edge and shrinks `r` past it, so the outer ring has to be drawn before
  // the inner one. A ring that is neither raised nor sunken takes no room. Top and left get one
  // colour, bottom and right the other, which gives the impression of depth.
  auto border = [&](UINT outerOrInner, bool outer) {
    COLORREF tl, br;
    bool raised = outer ? (outerOrInner & BDR_RAISEDOUTER) != 0 : (outerOrInner & BDR_RAISEDINNER) != 0;
    bool sunken = outer ? (outerOrInner & BDR_SUNKENOUTER) != 0 : (outerOrInner & BDR_SUNKENINNER) != 0;
    if (!raised && !sunken) return;
    if (flags & BF_MONO) {
      tl = br = GetSysColor(COLOR_WINDOWFRAME);
    } else if (flags & BF_FLAT) {
      tl = br = shadow;
    } else if (outer) {
      tl = raised ? ((flags & BF_SOFT) ? hilight : light) : shadow;
      br = raised ? dark : hilight;
    } else {
      tl = raised ? ((flags & BF_SOFT) ? light : hilight) : dark;
      br = raised ? shadow : light;
    }
    EdgeLines(*dc, r, tl, br, flags & BF_RECT);
    // Only sides that were drawn move inwards, so a part of an edge, such as a single line along
    // the bottom, leaves the rest of the rectangle in place.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  border(edge, true);
  border(edge, false);
  dc->state.rop2 = rop;
  // What is left after the rings is the middle; BF_ADJUST hands the same rectangle back for the
  // caller's content.
  if (flags & BF_MIDDLE) FillRect(hdc, &r, GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

namespace {

// A check mark of three-pixel-high strokes inside `b`.
void PaintCheckMark(DcObject& dc, const RECT& b, COLORREF colour) {
  const int w = b.right - b.left, h = b.bottom - b.top;
  std::vector<POINT> px;
  const int x0 = b.left + w / 5, y0 = b.top + h / 2 - 1;
  // A short stroke down and a longer one up, with least lengths so that tiny boxes still show a
  // tick. Example: for a 10 by 10 box at 0, 0 the mark starts at (2, 4), goes down over columns 2
  // and 3 and up over 4 to 8, where its top is row 0.
  const int down = std::max(2, w / 4), up = std::max(3, w / 2);
  for (int i = 0; i < down; ++i)
    for (int k = 0; k < 3; ++k) px.push_back(POINT{x0 + i, y0 + i + k});
  for (int i = 0; i < up; ++i)
    for (int k = 0; k < 3; ++k) px.push_back(POINT{x0 + down + i, y0 + down - 2 - i + k});
  const int rop = std::exchange(dc.state.rop2, R2_COPYPEN);
  PaintPixels(dc, colour, px);
  dc.state.rop2 = rop;
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
  if (!rect) return FALSE;
  RECT r = *rect;
  // Monochrome controls are drawn as flat ones.
  const bool flat = (state & (DFCS_FLAT | DFCS_MONO)) != 0;
  // The low five bits of the state name the kind of button; pushed, checked, inactive and the like
  // are flags above them.
  if (type == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONPUSH) {
    if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
      // A pressed button has plain frames in place of the raised edge: one when flat, two
      // otherwise. `r` shrinks with each, so at the end it is the face, which DFCS_ADJUSTRECT
      // gives to the caller.
      if (flat) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_3DSHADOW));
        InflateRect(&r, -1, -1);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_3DFACE));
      } else {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_3DSHADOW));
        InflateRect(&r, -1, -1);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_3DFACE));
      }
    } else {
      DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | (flat ? BF_FLAT : 0) | BF_ADJUST);
    }
    if (state & DFCS_ADJUSTRECT) *rect = r;
    return TRUE;
  }
  if (type == DFC_BUTTON && ((state & 0x1F) == DFCS_BUTTONCHECK || (state & 0x1F) == DFCS_BUTTONRADIO)) {
    // The box is a square of the shorter side, at the left and centred in height. Example: a
    // rectangle 13 wide and 20 high gives a 13-pixel box starting 3 pixels down.
    int size = std::min(r.right - r.left, r.bottom - r.top);
    RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, r.top + (r.bottom - r.top - size) / 2 + size};
    COLORREF inside = GetSysColor((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_3DFACE : COLOR_WINDOW);
    COLORREF mark = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    Lock lock(GdiMutex());
    DcObject* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if ((state & 0x1F) == DFCS_BUTTONRADIO) {
      // A radio button is made of filled discs on top of each other: the shadow colour, then the
      // inside 1.5 pixels smaller so that a ring remains, then the dot. Example: size 13 gives
      // radii of 6.5, 5 and 2.6.
      PaintPath(*dc, GetSysColor(COLOR_3DSHADOW), [&](cairo_t* cr) {
        EllipsePath(cr, (box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0, size / 2.0, size / 2.0);
      });
      PaintPath(*dc, inside, [&](cairo_t* cr) {
        EllipsePath(cr, (box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0, size / 2.0 - 1.5, size / 2.0 - 1.5);
      });
      if (state & DFCS_CHECKED)
        PaintPath(*dc, mark, [&](cairo_t* cr) {
          EllipsePath(cr, (box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0, size / 5.0, size / 5.0);
        });
    } else {
      RECT b = box;
      // BF_ADJUST leaves `b` as the area within the sunken edge, which is then filled and holds
      // the check mark.
      DrawEdge(hdc, &b, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (flat ? BF_FLAT : 0));
      HBRUSH fill = CreateSolidBrush(inside);
      FillRect(hdc, &b, fill);
      DeleteObject(fill);
      if (state & DFCS_CHECKED) PaintCheckMark(*dc, b, mark);
    }
    return TRUE;
  }
  if (type == DFC_SCROLL) {
    RECT face = r;
    // The button's face is drawn by this same function, on a copy of the rectangle, and the arrow
    // is painted over it.
    DrawFrameControl(hdc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (state & (DFCS_PUSHED | DFCS_FLAT)));
    Lock lock(GdiMutex());
    DcObject* dc = FindDc(hdc);
    if (!dc) return FALSE;
    int w = r.right - r.left, h = r.bottom - r.top;
    // A pressed button moves its arrow by one pixel to the right and down.
    double cx = r.left + w / 2.0 + ((state & DFCS_PUSHED) ? 1 : 0), cy = r.top + h / 2.0 + ((state & DFCS_PUSHED) ? 1 : 0);
    // Half the length of the arrow's base; its height is the same amount. Example: a 16 by 16
    // button gives 4, so the arrow is 8 wide and 4 high.
    double s = std::max(2.0, std::min(w, h) / 4.0);
    COLORREF c = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    UINT dir = state & 0x3;
    PaintPath(*dc, c, [&](cairo_t* cr) {
      switch (dir) {
        case DFCS_SCROLLUP: cairo_move_to(cr, cx - s, cy + s / 2); cairo_line_to(cr, cx + s, cy + s / 2); cairo_line_to(cr, cx, cy - s / 2); break;
        case DFCS_SCROLLDOWN: cairo_move_to(cr, cx - s, cy - s / 2); cairo_line_to(cr, cx + s, cy - s / 2); cairo_line_to(cr, cx, cy + s / 2); break;
        case DFCS_SCROLLLEFT: cairo_move_to(cr, cx + s / 2, cy - s); cairo_line_to(cr, cx + s / 2, cy + s); cairo_line_to(cr, cx - s / 2, cy); break;
        default: cairo_move_to(cr, cx - s / 2, cy - s); cairo_line_to(cr, cx - s / 2, cy + s); cairo_line_to(cr, cx + s / 2, cy); break;
      }
      cairo_close_path(cr);
    });
    return TRUE;
  }
  if (type == DFC_MENU && (state & 0xF) == DFCS_MENUCHECK) {
    // A menu's check mark is the mark alone, in the item's text colour (white on a highlighted
    // row), centred in the square of a check box's inside.
    Lock lock(GdiMutex());
    DcObject* dc = FindDc(hdc);
    if (!dc) return FALSE;
    // Leaves two pixels on each side, about the room the edge of a check box takes, but keeps at
    // least 4 pixels for the mark.
    const int size = std::max(4, std::min(r.right - r.left, r.bottom - r.top) - 4);
    const int left = (r.left + r.right - size) / 2, top = (r.top + r.bottom - size) / 2;
    PaintCheckMark(*dc, RECT{left, top, left + size, top + size}, dc->state.textColour);
    return TRUE;
  }
  return FALSE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  WITH_DC(hdc, CLR_INVALID);
  // A context that records nothing makes no record (a map draws many single pixels).
  std::optional<RecordScope> record;
  if (dc->recording) record.emplace(*dc, "SetPixel", std::vector<POINT>{POINT{x, y}}, 0, nullptr, 0, nullptr, colour & 0x00FFFFFF);
  // SetPixel puts the colour down as it is, so the mix mode is set aside for the call and then put
  // back.
  int rop = std::exchange(dc->state.rop2, R2_COPYPEN);
  const POINT pixel{x, y};
  PaintPixels(*dc, colour & 0x00FFFFFF, &pixel, 1);
  dc->state.rop2 = rop;
  return colour & 0x00FFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour) { return SetPixel(hdc, x, y, colour) != CLR_INVALID; }

// Does the work of many SetPixel calls under one lock, with one flush and one change of the screen
// count. Each point has its own colour, and the mix mode plays no part.
BOOL SetPixels(HDC hdc, const POINT* points, const COLORREF* colours, int count) {
  if (count <= 0) return TRUE;
  if (!points || !colours) return FALSE;
  WITH_DC(hdc, FALSE);
  // A recording context logs every pixel as its own call.
  if (dc->recording) {
    for (int i = 0; i < count; ++i) SetPixel(hdc, points[i].x, points[i].y, colours[i]);
    return TRUE;
  }
  if (!dc->target) return TRUE;
  const int w = cairo_image_surface_get_width(dc->target), h = cairo_image_surface_get_height(dc->target);
  cairo_surface_flush(dc->target);
  int stride;
  std::uint32_t* px = Pixels(dc->target, &stride);
  // The mapping is a mere shift, so the device position of (0, 0) serves all points.
  const POINT shift = ToDevice(*dc, 0, 0);
  for (int i = 0; i < count; ++i) {
    const POINT d{points[i].x + shift.x, points[i].y + shift.y};
    if (d.x < 0 || d.y < 0 || d.x >= w || d.y >= h) continue;
    if (dc->visible && !cairo_region_contains_point(dc->visible, d.x, d.y)) continue;
    if (dc->state.clip && !cairo_region_contains_point(dc->state.clip, d.x, d.y)) continue;
    px[d.y * stride + d.x] = ToPixel(colours[i]);
  }
  cairo_surface_mark_dirty(dc->target);
  if (dc->onScreen) TouchScreen();
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  WITH_DC(hdc, CLR_INVALID);
  if (!dc->target) return CLR_INVALID;
  POINT d = ToDevice(*dc, x, y);
  cairo_region_t* clip = EffectiveClip(*dc);
  // Outside the clip there is no pixel to read, as in Windows. The clip never reaches beyond the
  // surface, so this test also guards the read below.
  bool in = cairo_region_contains_point(clip, d.x, d.y);
  cairo_region_destroy(clip);
  if (!in) return CLR_INVALID;
  cairo_surface_flush(dc->target);
  int stride;
  std::uint32_t* px = Pixels(dc->target, &stride);
  return FromPixel(px[d.y * stride + d.x]);
}

COLORREF GetNearestColor(HDC, COLORREF colour) { return colour & 0x00FFFFFF; }

}  // inline namespace marvek_platform

// ---- block transfers ----

namespace {

// One channel of `d` times `alpha` over 255, rounded as the compositor rounds.
inline std::uint32_t ScaleChannel(std::uint32_t d, std::uint32_t alpha) {
  // Divides by 255 with rounding, using shifts alone. Example: 200 times 128 gives t = 25728, and
  // (25728 + 100) >> 8 is 100, the rounded value of 100.39. Full alpha gives the channel back
  // unchanged: 255 and 255 make 255.
  const std::uint32_t t = d * alpha + 0x80;
  return (t + (t >> 8)) >> 8;
}

// The runs of the icon's rows that are opaque throughout or translucent in part (wholly
// transparent pixels are left out).
const std::vector<GdiObject::IconRun>& IconRuns(GdiObject& icon) {
  // Found at the first drawing and kept with the icon. Later changes to the surface's pixels would
  // not show in the runs while the flag stays set.
  if (icon.runsFound) return icon.runs;
  icon.runsFound = true;
  cairo_surface_flush(icon.surface);
  const int iw = cairo_image_surface_get_width(icon.surface), ih = cairo_image_surface_get_height(icon.surface);
  int stride;
  const std::uint32_t* px = Pixels(icon.surface, &stride);
  for (int y = 0; y < ih; ++y) {
    const std::uint32_t* row = px + y * stride;
    for (int x = 0; x < iw;) {
      // The pixels are premultiplied, so one with no alpha is zero as a whole.
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const bool opaque = (row[x] >> 24) == 0xFF;
      int past = x + 1;
      while (past < iw && row[past] != 0 && ((row[past] >> 24) == 0xFF) == opaque) ++past;
      // Runs are added row by row and from left to right. OverIcon's binary search relies on this
      // order.
      icon.runs.push_back({y, x, past, opaque});
      x = past;
    }
  }
  return icon.runs;
}

// Lays the premultiplied pixels of `icon` with its top left at device point `at` over the DC's
// RGB surface, inside the surface, the visible part and the clip: each channel becomes the
// icon's plus the surface's times the icon's transparency, as Cairo's OVER composes them.
void OverIcon(DcObject& dc, GdiObject& icon, POINT at) {
  const int iw = cairo_image_surface_get_width(icon.surface), ih = cairo_image_surface_get_height(icon.surface);
  const int w = cairo_image_surface_get_width(dc.target), h = cairo_image_surface_get_height(dc.target);
  // The icon's rectangle cut to the surface. The drawing below checks no single pixel against the
  // surface, so nothing may go past this area.
  const RECT area{std::max<LONG>(at.x, 0), std::max<LONG>(at.y, 0), std::min<LONG>(at.x + iw, w),
                  std::min<LONG>(at.y + ih, h)};
  if (area.left >= area.right || area.top >= area.bottom) return;
  const std::vector<GdiObject::IconRun>& runs = IconRuns(icon);
  cairo_surface_flush(dc.target);
  int istride, dstride;
  const std::uint32_t* src = Pixels(icon.surface, &istride);
  std::uint32_t* dst = Pixels(dc.target, &dstride);
  // A run of the icon cut to device row y and columns [first, past).
  const auto put = [&](const GdiObject::IconRun& run, int y, int first, int past) {
    const int from = std::max(first, static_cast<int>(at.x + run.first));
    const int to = std::min(past, static_cast<int>(at.x + run.past));
    if (from >= to) return;
    // Both pointers are set so that device x is the index: the icon's row is moved back by at.x,
    // and s[x] and d[x] are the same place on the surface.
    const std::uint32_t* s = src + run.y * istride - at.x;
    std::uint32_t* d = dst + y * dstride;
    // Opaque runs hide what is beneath and can be copied whole. The alpha byte comes along, but an
    // RGB24 surface ignores it.
    if (run.opaque) {
      std::copy(s + from, s + to, d + from);
      return;
    }
    for (int x = from; x < to; ++x) {
      // Example: an icon pixel with alpha 128 keeps 127 parts of 255 of the surface. Its own
      // channels already carry their alpha, so they are added unscaled.
      const std::uint32_t p = s[x], q = d[x], keep = 0xFF - (p >> 24);
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<std::uint32_t>(0xFF, ((p >> shift) & 0xFF) + ScaleChannel((q >> shift) & 0xFF, keep)) << shift;
      d[x] = out;
    }
  };
  // With no regions to respect, the runs are walked directly and only tested against the area,
  // which spares making a clip region for each icon.
  if (!dc.visible && !dc.state.clip) {
    for (const GdiObject::IconRun& run : runs) {
      const int y = at.y + run.y;
      if (y >= area.top && y < area.bottom) put(run, y, area.left, area.right);
    }
  } else {
    ForEachClipRow(dc, area, [&](int y, int first, int past) {
      const int iy = y - at.y;
      // Finds the first run of this icon row. The clip may have several rectangles, so a row can
      // come up more than once with different columns.
      auto run = std::lower_bound(runs.begin(), runs.end(), iy,
                                  [](const GdiObject::IconRun& r, int value) { return r.y < value; });
      for (; run != runs.end() && run->y == iy; ++run) put(*run, y, first, past);
    });
  }
  cairo_surface_mark_dirty(dc.target);
}

// Compares the result bits for a set and a clear destination bit; if they differ anywhere, the
// operation reads the destination. Example: DSTINVERT, 0x55, gives 0 against 0x55 and is true,
// SRCCOPY, 0xCC, gives 0x44 twice and is false.
bool UsesDestination(DWORD rop) {
  std::uint8_t op = static_cast<std::uint8_t>(rop >> 16);
  return ((op >> 1) & 0x55) != (op & 0x55);
}

// The same test for the source bit, whose pairs lie two places apart. SRCCOPY gives 0x33 against 0
// and is true; PATCOPY, 0xF0, gives 0x30 twice and is false, so no source DC is asked for.
bool UsesSource(DWORD rop) {
  std::uint8_t op = static_cast<std::uint8_t>(rop >> 16);
  return ((op >> 2) & 0x33) != (op & 0x33);
}

// The same for the pattern, in the upper and lower half of the byte: PATCOPY gives 0x0F against 0
// and is true.
bool UsesPattern(DWORD rop) {
  std::uint8_t op = static_cast<std::uint8_t>(rop >> 16);
  return ((op >> 4) & 0x0F) != (op & 0x0F);
}

// Copies with a raster operation; the source rectangle is sampled nearest-neighbour when it
// differs in size. `transparent`: pixels of that colour are skipped (TransparentBlt).
BOOL Transfer(const char* function, HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh,
              DWORD rop, const std::uint32_t* transparent) {
  Lock lock(GdiMutex());
  DcObject* dst = FindDc(hdst);
  if (!dst || !dst->target) return FALSE;
  RecordScope record(*dst, function, {POINT{x, y}, POINT{x + w, y + h}}, rop, nullptr, 0, nullptr,
                     transparent ? FromPixel(*transparent) : 0);
  const bool useSource = transparent || UsesSource(rop);
  DcObject* src = useSource ? FindDc(hsrc) : nullptr;
  // A source is required only when the operation reads one, which is how PatBlt can pass none.
  if (useSource && (!src || !src->target)) return FALSE;
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (w == 0 || h == 0) return TRUE;
  const std::uint8_t op = static_cast<std::uint8_t>(rop >> 16);
  RECT drect = LogicalToDeviceRect(*dst, x, y, x + w, y + h);
  POINT sorg{0, 0};
  int sstride = 0, sw0 = 0, sh0 = 0;
  std::uint32_t* spx = nullptr;
  std::vector<std::uint32_t> sourceCopy;  // when source and destination are one surface
  if (src) {
    sorg = ToDevice(*src, sx, sy);
    cairo_surface_flush(src->target);
    spx = Pixels(src->target, &sstride);
    sw0 = cairo_image_surface_get_width(src->target);
    sh0 = cairo_image_surface_get_height(src->target);
    if (src->target == dst->target) {
      // When both sides are one surface, the rows written would change source pixels still to be
      // read. Reading from a copy makes overlapping moves, such as scrolling, come out right in
      // every direction.
      sourceCopy.assign(spx, spx + static_cast<std::size_t>(sstride) * sh0);
      spx = sourceCopy.data();
    }
  }
  const bool srcHasAlpha = src && cairo_image_surface_get_format(src->target) == CAIRO_FORMAT_ARGB32;
  // A transfer that lets the destination show through (a colour left out, alpha, a raster
  // operation that reads it) keeps the texts beneath.
  const bool replaces = !transparent && !srcHasAlpha && !UsesDestination(rop);
  if (src && sw == w && sh == h)
    NoteAreaCopied(*dst, drect, *src, sorg, replaces);
  else if (replaces)
    NoteAreaPainted(*dst, drect);
  // The brush is looked up only for operations that read it; a null brush also opens the quick way
  // below.
  GdiObject* brush = UsesPattern(rop) ? FindObject(dst->state.brush) : nullptr;
  cairo_surface_flush(dst->target);
  int dstride;
  std::uint32_t* dpx = Pixels(dst->target, &dstride);
  if (src && !transparent && !brush && !srcHasAlpha && op == 0xCC && sw == w && sh == h) {
    // A plain copy of the same size (a picture put on the screen or a paint surface), row by row:
    // the same pixels as the operation below gives for SRCCOPY.
    ForEachClipRow(*dst, drect, [&](int dy, int first, int end) {
      const int py = sorg.y + dy - drect.top;
      // Leaves out just this row: source rows beyond the surface leave the destination as it was.
      if (py < 0 || py >= sh0) return;
      const int shift = sorg.x - drect.left;  // source x = destination x + shift
      // Keeps the source column inside its surface. Example: a source from x = 5 put at x = 100
      // gives shift -95, so destination column 95 would be source column 0 and nothing to its left
      // is read.
      first = std::max(first, -shift);
      end = std::min(end, sw0 - shift);
      const std::uint32_t* from = spx + static_cast<std::ptrdiff_t>(py) * sstride + shift;
      std::uint32_t* to = dpx + static_cast<std::ptrdiff_t>(dy) * dstride;
      for (int dx = first; dx < end; ++dx) to[dx] = from[dx] & 0x00FFFFFF;
    });
    cairo_surface_mark_dirty(dst->target);
    if (dst->onScreen) TouchScreen();
    return TRUE;
  }
  ForEachClipPixel(*dst, drect, [&](int dx, int dy) {
    std::uint32_t s = 0;
    if (src) {
      int ox = dx - drect.left, oy = dy - drect.top;
      // Nearest-neighbour sampling: a strip 2 wide stretched to 4 reads columns 0, 0, 1, 1. The
      // product is formed in 64 bits so that large sizes do not overflow.
      int px = sorg.x + (sw == w ? ox : static_cast<int>(static_cast<long long>(ox) * sw / w));
      int py = sorg.y + (sh == h ? oy : static_cast<int>(static_cast<long long>(oy) * sh / h));
      // Destination pixels whose source lies outside its surface are left unchanged.
      if (px < 0 || py < 0 || px >= sw0 || py >= sh0) return;
      s = spx[py * sstride + px];
      if (srcHasAlpha) {
        // Straight colour from premultiplied pixels.
        std::uint32_t a = s >> 24;
        // Example: alpha 128 with a stored channel of 64 gives 64 * 255 / 128 = 127. Alpha 0 has
        // no colour to get back, and testing it first avoids a division by zero.
        if (a == 0) s = 0;
        else if (a < 255)
          s = (std::min<std::uint32_t>(255, ((s >> 16) & 0xFF) * 255 / a) << 16) |
              (std::min<std::uint32_t>(255, ((s >> 8) & 0xFF) * 255 / a) << 8) |
              std::min<std::uint32_t>(255, (s & 0xFF) * 255 / a);
      }
      s &= 0x00FFFFFF;
      // Compared after the alpha has been taken off, so the key is matched against the plain
      // colour.
      if (transparent && s == *transparent) return;
    }
    std::uint32_t p = 0;
    // Where the brush gives no colour `p` stays 0, so the operation sees a black pattern there.
    if (brush) BrushPixel(*dst, brush, dx, dy, &p);
    std::uint32_t& d = dpx[dy * dstride + dx];
    d = transparent ? s : Rop3(op, p, s, d & 0x00FFFFFF);
  });
  cairo_surface_mark_dirty(dst->target);
  if (dst->onScreen) TouchScreen();
  return TRUE;
}

}  // namespace

inline namespace marvek_platform {

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  // No source DC is passed, so an operation that reads a source fails in Transfer. The sizes are
  // repeated as source sizes and have no effect.
  return Transfer("PatBlt", hdc, x, y, w, h, nullptr, 0, 0, w, h, rop & 0x00FF00FF ? rop : rop, nullptr);
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Transfer("BitBlt", dst, x, y, w, h, src, sx, sy, w, h, rop, nullptr);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Transfer("StretchBlt", dst, x, y, w, h, src, sx, sy, sw, sh, rop, nullptr);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT transparent) {
  // The key is turned into the pixel layout once, as Transfer compares it with raw pixels. The
  // operation is not applied when a key is given.
  std::uint32_t key = ToPixel(transparent);
  return Transfer("TransparentBlt", dst, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY, &key);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker, UINT) {
  WITH_DC(hdc, FALSE);
  // A context that records nothing makes no record (a map draws an icon for each of many points).
  std::optional<RecordScope> record;
  if (dc->recording) record.emplace(*dc, "DrawIcon", std::vector<POINT>{POINT{x, y}});
  GdiObject* o = FindObject(icon);
  if (!o || !o->surface) return FALSE;
  int iw = cairo_image_surface_get_width(o->surface), ih = cairo_image_surface_get_height(o->surface);
  // A width or height of zero or less means the icon's own size, which is what DrawIcon asks for.
  if (width <= 0) width = iw;
  if (height <= 0) height = ih;
  // The background brush is laid down first, over the whole target rectangle, so it shows through
  // the icon's transparent parts.
  if (flicker) {
    RECT r{x, y, x + width, y + height};
    FillRect(hdc, &r, flicker);
  }
  if (!dc->target) return TRUE;
  // At its own size onto an RGB surface the icon is laid over pixel by pixel; otherwise Cairo
  // scales it. An icon wholly outside the clip paints nothing either way.
  const POINT at = ToDevice(*dc, x, y);
  if (width == iw && height == ih && cairo_image_surface_get_format(dc->target) == CAIRO_FORMAT_RGB24) {
    OverIcon(*dc, *o, at);
    if (dc->onScreen) TouchScreen();
    return TRUE;
  }
  cairo_region_t* clip = EffectiveClip(*dc);
  const cairo_rectangle_int_t area{at.x, at.y, width, height};
  // Tested in device units before Cairo is set up, so an icon that is scrolled out of view costs
  // little. BeginDraw would clip it away as well.
  const bool hidden = cairo_region_contains_rectangle(clip, &area) == CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(clip);
  if (hidden) {
    if (dc->onScreen) TouchScreen();
    return TRUE;
  }
  cairo_t* cr = BeginDraw(*dc);
  // BeginDraw has set up logical units; the icon is then drawn in its own pixel coordinates, with
  // the scale stretching them to the wanted size. Moving comes before scaling, or the position
  // would be stretched too.
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(width) / iw, static_cast<double>(height) / ih);
  cairo_set_source_surface(cr, o->surface, 0, 0);
  // Takes whole pixels when scaling, without blending neighbours, so edges stay hard.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, iw, ih);
  cairo_fill(cr);
  EndDraw(*dc, cr);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  Lock lock(GdiMutex());
  GdiObject* o = FindObject(icon);
  if (!o || o->kind != GdiKind::Icon) return FALSE;
  // Icons are freed at once with no look at the selection count, since SelectObject does not
  // accept them.
  T().objects.erase(reinterpret_cast<std::uintptr_t>(static_cast<HGDIOBJ>(icon)));
  return TRUE;
}

// Drawing goes to the surfaces directly and no batch is kept, so there is nothing to send.
BOOL GdiFlush() { return TRUE; }

}  // inline namespace marvek_platform
