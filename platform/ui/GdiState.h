#pragma once
// Internal state of the drawing layer, shared by its .cpp files only. Includes Cairo.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/WinGdi.h"

namespace marvek::ui {
struct DrawCall;
}

namespace marvek::ui::detail {

class FontFace;

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Icon };

struct GdiObject {
  GdiKind kind = GdiKind::Pen;
  bool stock = false;
  int selected = 0;        // DCs it is selected into
  bool deletePending = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  cairo_surface_t* pattern = nullptr;  // pattern brushes: a reference to the bitmap's surface
  LOGFONT font{};
  std::shared_ptr<FontFace> face;      // resolved on first use
  cairo_surface_t* surface = nullptr;  // bitmaps (RGB24) and icons (ARGB32)
  // Icons: the runs of their rows that are not wholly transparent, found at the first drawing
  // (an icon's pixels never change: no context draws into it).
  struct IconRun {
    int y, first, past;
    bool opaque;
  };
  std::vector<IconRun> runs;
  bool runsFound = false;
  cairo_region_t* region = nullptr;
  ~GdiObject();
};

struct DcState {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  COLORREF dcBrushColour = RGB(255, 255, 255);
  COLORREF dcPenColour = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT position{0, 0};
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};
  cairo_region_t* clip = nullptr;  // the selected clip in device units; null: none
};

struct DcObject {
  bool memory = false;
  bool onScreen = false;
  cairo_surface_t* target = nullptr;   // the screen image or the selected bitmap's surface
  HGDIOBJ bitmap = nullptr;            // memory DCs: the selected bitmap
  HGDIOBJ defaultBitmap = nullptr;
  POINT origin{0, 0};                  // device position of logical (0, 0) before the origins
  cairo_region_t* visible = nullptr;   // screen DCs: the window's visible part; null: all
  HWND window = nullptr;
  DcState state;
  std::vector<DcState> saved;
  std::vector<DrawCall>* recording = nullptr;  // recording contexts: their log (RecordingDc.h)
  ~DcObject();
};

std::recursive_mutex& GdiMutex();
DcObject* FindDc(HDC dc);
GdiObject* FindObject(HGDIOBJ object);
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);

// The effective clip of a DC in device units (surface bounds, visible part and selected clip).
cairo_region_t* EffectiveClip(const DcObject& dc);
// A Cairo context on the DC's surface, clipped, aliased, in logical units. Ends with EndDraw.
cairo_t* BeginDraw(DcObject& dc);
void EndDraw(DcObject& dc, cairo_t* cr);
POINT ToDevice(const DcObject& dc, int x, int y);

// 0x00RRGGBB pixel of a colour and back.
constexpr std::uint32_t ToPixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}
constexpr COLORREF FromPixel(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
void SetSourceColour(cairo_t* cr, COLORREF c);

// Fills the shape that `path` adds (logical units) with the colour, honouring the DC's ROP2.
// `stroke`: the path is stroked with the context's line settings instead of filled.
void PaintPath(DcObject& dc, COLORREF colour, const std::function<void(cairo_t*)>& path, bool stroke = false,
               cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING);
// Paints a set of device pixels (x, y pairs) with the colour and the DC's ROP2.
void PaintPixels(DcObject& dc, COLORREF colour, const std::vector<POINT>& logicalPixels);
void PaintPixels(DcObject& dc, COLORREF colour, const POINT* logicalPixels, std::size_t count);

// Logs a drawing call of a recording context (nothing for others, nor inside a call already
// logged on this thread) for as long as it lives.
class RecordScope {
 public:
  RecordScope(DcObject& dc, const char* function, std::vector<POINT> points, UINT flags = 0,
              const char16_t* text = nullptr, int textLength = 0, HGDIOBJ brush = nullptr, COLORREF colour = 0);
  ~RecordScope();
  RecordScope(const RecordScope&) = delete;
  RecordScope& operator=(const RecordScope&) = delete;
};

// UTF-16 of code points (Text.cpp).
std::u16string FromCodePoints(const std::u32string& text);

// What a script can wait for (ScreenTexts.cpp; the caller holds the drawing lock): a run of
// text drawn on the DC's surface in the device rectangle, an area filled or transferred to (the
// runs it covers whole go), an area copied from another DC's surface (its runs come along;
// `sourceOrigin` in the source's pixels), a surface destroyed.
//
// While the text-fit check runs, a run also keeps its ink (`TextInk`): where its line lies from
// the top of its capitals to its base line, whether what drew it cut that off, and the pixels
// there as drawn, so that what the screen shows of it can be compared at a screenshot.
struct TextInk {
  RECT box{};                          // device pixels, unclipped
  bool cut = false;                    // its rectangle, its window or its bitmap cut the line
  RECT drawnIn{};                      // the rectangle it was drawn in (logical), for the report
  SIZE need{};                         // the line's width and height in its font
  RECT shot{};                         // `box` within the surface and the run's clip
  // The pixels of `shot`, row by row, as they were before the letters (after the line's own
  // background): what the line was drawn over. Empty: not known.
  std::vector<std::uint32_t> beneath;
};
// Sets `ink.shot` from `ink.box` and the run's clipped cell.
void PlaceTextInk(const DcObject& dc, const RECT& cell, TextInk& ink);
// Takes `ink.beneath` from the DC's surface: called after the line's background, before its letters.
void TakeTextBackdrop(const DcObject& dc, TextInk& ink);
// Whether what a window shows whole matters to the operator: it scrolls no content of its own
// (a list shows its rows cut at its edges) and no modal dialog holds its top-level window.
bool WindowShowsTextWhole(HWND window);
void NoteTextDrawn(const DcObject& dc, RECT deviceRect, const std::u32string& text, const TextInk* ink = nullptr);
void NoteAreaPainted(const DcObject& dc, const RECT& deviceRect);
// `replaces`: the transfer puts its own pixels over the whole area (else the texts beneath stay).
void NoteAreaCopied(const DcObject& dst, const RECT& deviceRect, const DcObject& src, POINT sourceOrigin,
                    bool replaces = true);
void ForgetSurfaceTexts(cairo_surface_t* surface);

// Marks the screen image changed.
void TouchScreen();
cairo_surface_t* ScreenSurface();

}  // namespace marvek::ui::detail
