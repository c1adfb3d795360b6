// The texts drawn on the screen and on bitmaps, kept where they were drawn so that a script can
// wait for what the screen shows (Display.h, ScreenTextLines).
//
// Each surface (the screen image, a memory bitmap) keeps the runs of text drawn on it with their
// rectangles in its pixels. A text drawn over another replaces it; a fill or a block transfer
// removes the runs it covers whole, and a transfer from a bitmap brings the bitmap's runs along; a
// window's paint removes its own runs in the area it paints again. Runs of windows no longer
// visible do not count.
//
// While the text-fit check runs, each run keeps its ink (GdiState.h, TextInk): a run put on the
// screen from a bitmap is cut when the bitmap had it cut, when the transfer takes only part of it
// or when the window shows only part of it; at a screenshot the pixels of its letters are
// compared with what the screen shows, so a text an icon, a bar or another drawing lies over is
// found (CoveredScreenTexts). A run also keeps what it was drawn over: the pixels of a drawing
// already there (an icon, a bar) that its letters cover or touch.

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/ui/Fonts.h"

#include "platform/ui/GdiState.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::detail {

namespace {

// A pixel of a text's line as it was drawn.
struct InkPixel {
  int x = 0, y = 0;
  std::uint32_t value = 0;
};

struct TextRun {
  RECT rect{};
  std::u16string text;
  HWND window = nullptr;
  // With the text-fit check: the line's ink (empty `letters`: not known).
  RECT box{};
  bool cut = false;
  RECT drawnIn{};
  SIZE need{};
  std::vector<InkPixel> letters;
  bool buried = false;  // drawn over whole: not shown, though its window drew it
  bool hidden = false;  // another text lies over part of it: not among the lines read
  int onDrawing = 0;    // pixels of a drawing beneath it that its letters run into
};

constexpr std::uint32_t kColour = 0x00FFFFFF;  // a pixel's colour bits (the screen has no alpha)

// By surface; the caller holds the drawing lock. Never destroyed: bitmaps of static objects
// are deleted after the statics of this file.
std::map<cairo_surface_t*, std::vector<TextRun>>& Runs() {
  static auto* runs = new std::map<cairo_surface_t*, std::vector<TextRun>>;
  return *runs;
}

bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Whether drawing into the rectangle reaches any pixel: the clip region itself decides (a window
// under another one has the covered part cut out of it), not its bounding box.
bool ReachesScreen(const DcObject& dc, const RECT& rect) {
  const cairo_rectangle_int_t area{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  if (area.width <= 0 || area.height <= 0) return false;
  cairo_region_t* clip = EffectiveClip(dc);
  const bool reaches = cairo_region_contains_rectangle(clip, &area) != CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(clip);
  return reaches;
}

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

RECT SurfaceBounds(cairo_surface_t* surface) {
  return RECT{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

const std::uint32_t* SurfacePixels(cairo_surface_t* surface, int& stride) {
  cairo_surface_flush(surface);
  stride = cairo_image_surface_get_stride(surface) / 4;
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
}

// How the region shows the rectangle: whole, in part or not at all.
cairo_region_overlap_t Shows(const DcObject& dc, const RECT& rect) {
  const cairo_rectangle_int_t area{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  cairo_region_t* clip = EffectiveClip(dc);
  const cairo_region_overlap_t overlap = cairo_region_contains_rectangle(clip, &area);
  cairo_region_destroy(clip);
  return overlap;
}

void ReportCut(const DcObject& dst, const TextRun& run) {
  if (run.cut && dst.onScreen && marvek::ui::TextFitCheckRunning()) marvek::ui::RecordCutText(run.text, run.drawnIn, run.need);
}

}  // namespace

bool WindowShowsTextWhole(HWND window) {
  if (!window) return true;
  if (GetWindowLongPtr(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) return false;
  HWND root = GetAncestor(window, GA_ROOT);
  if (root && !IsWindowEnabled(root)) return false;
  // While a pop-up menu or a tip shows (a window that takes no activation), it is what the
  // operator reads, not the screen beneath it.
  struct Search {
    HWND root;
    bool over = false;
  } search{root};
  EnumWindows(
      [](HWND top, LPARAM param) {
        auto& s = *reinterpret_cast<Search*>(param);
        if (top != s.root && IsWindowVisible(top) && (GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
          s.over = true;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return !search.over;
}

void PlaceTextInk(const DcObject& dc, const RECT& cell, TextInk& ink) {
  ink.shot = Intersection(Intersection(ink.box, cell), SurfaceBounds(dc.target));
}

void TakeTextBackdrop(const DcObject& dc, TextInk& ink) {
  ink.beneath.clear();
  if (IsEmpty(ink.shot)) return;
  int stride = 0;
  const std::uint32_t* pixels = SurfacePixels(dc.target, stride);
  ink.beneath.reserve(static_cast<std::size_t>(ink.shot.right - ink.shot.left) * (ink.shot.bottom - ink.shot.top));
  for (int y = ink.shot.top; y < ink.shot.bottom; ++y)
    for (int x = ink.shot.left; x < ink.shot.right; ++x) ink.beneath.push_back(pixels[y * stride + x] & kColour);
}

namespace {

// How many pixels of a drawing the line was drawn over its letters run into: pixels of its box
// that showed something other than the line's background (the colour most of the box showed)
// and that a letter covers or touches. `inClip`: the pixels the line could reach.
int PixelsOnDrawing(const TextInk& ink, const std::uint32_t* after, int stride, const std::vector<bool>& inClip) {
  const int width = ink.shot.right - ink.shot.left, height = ink.shot.bottom - ink.shot.top;
  std::map<std::uint32_t, int> colours;
  for (std::size_t i = 0; i < ink.beneath.size(); ++i)
    if (inClip[i]) ++colours[ink.beneath[i]];
  if (colours.size() < 2) return 0;
  const std::uint32_t background =
      std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  auto letter = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    return inClip[i] && (after[(ink.shot.top + y) * stride + ink.shot.left + x] & kColour) != ink.beneath[i];
  };
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (!inClip[i] || ink.beneath[i] == background) continue;
      bool touched = false;
      for (int dy = -1; dy <= 1 && !touched; ++dy)
        for (int dx = -1; dx <= 1 && !touched; ++dx) touched = letter(x + dx, y + dy);
      if (touched) ++count;
    }
  return count;
}

// Whether two runs are the same line in the same place: the same text drawn again.
bool SameLine(const TextRun& a, const RECT& rect, const std::u16string& text) {
  return a.text == text && a.rect.left == rect.left && a.rect.top == rect.top && a.rect.right == rect.right &&
         a.rect.bottom == rect.bottom;
}

}  // namespace

void NoteTextDrawn(const DcObject& dc, RECT rect, const std::u32string& text, const TextInk* ink) {
  if (!dc.target || text.empty()) return;
  // A text drawn where the window is covered (a dialog over it) shows nothing and replaces
  // nothing.
  if (!ReachesScreen(dc, rect)) return;
  {
    // Only what the DC can show of it: a line cut at a bitmap's edge is gone with the bitmap's fill.
    cairo_region_t* clip = EffectiveClip(dc);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(clip, &extents);
    cairo_region_destroy(clip);
    rect = Intersection(rect, RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height});
  }
  std::vector<TextRun>& runs = Runs()[dc.target];
  TextRun run{rect, FromCodePoints(text), dc.window};
  // The same line drawn again in its place replaces itself, and what it was drawn over stays.
  int onDrawing = -1;
  for (const TextRun& r : runs)
    if (SameLine(r, rect, run.text)) onDrawing = r.onDrawing;
  // A text drawn over another replaces it; with the text-fit check one that lies over another
  // (a larger line's cell over a smaller one's, as well as over part of it) hides it from the
  // lines read, and its letters tell whether it is still read whole. A line drawn again on its
  // own place (a value shown anew) replaces what stood there.
  std::erase_if(runs, [&](TextRun& r) {
    if (!Overlaps(r.rect, rect)) return false;
    if (!ink || r.letters.empty()) return true;
    if (Inside(r.rect, rect) && (SameLine(r, rect, run.text) || (r.rect.top == rect.top && r.rect.bottom == rect.bottom)))
      return true;
    r.hidden = true;
    return false;
  });
  if (ink && !IsEmpty(ink->shot)) {
    run.box = ink->box;
    run.cut = ink->cut;
    run.drawnIn = ink->drawnIn;
    run.need = ink->need;
    // The line as drawn: the pixels of its letters and between them.
    int stride = 0;
    const std::uint32_t* pixels = SurfacePixels(dc.target, stride);
    cairo_region_t* clip = EffectiveClip(dc);
    std::vector<bool> inClip;
    inClip.reserve(ink->beneath.size());
    for (int y = ink->shot.top; y < ink->shot.bottom; ++y)
      for (int x = ink->shot.left; x < ink->shot.right; ++x) {
        const bool reached = cairo_region_contains_point(clip, x, y);
        if (reached) run.letters.push_back(InkPixel{x, y, pixels[y * stride + x] & kColour});
        inClip.push_back(reached);
      }
    cairo_region_destroy(clip);
    // What the line was drawn over: a drawing beneath its letters covers them as one drawn over
    // them later would.
    if (onDrawing >= 0)
      run.onDrawing = onDrawing;
    else if (ink->beneath.size() == inClip.size())
      run.onDrawing = PixelsOnDrawing(*ink, pixels, stride, inClip);
  }
  runs.push_back(std::move(run));
}

void NoteAreaPainted(const DcObject& dc, const RECT& rect) {
  auto it = Runs().find(dc.target);
  if (it == Runs().end()) return;
  // With the text-fit check, a run a drawing of its own window or bitmap lies over whole stays,
  // buried, unless the drawing clears the whole bitmap: a label under a bar is covered, not gone.
  const bool bury = marvek::ui::TextFitCheckRunning() &&
                    (dc.onScreen || !Inside(SurfaceBounds(dc.target), rect));
  std::erase_if(it->second, [&](TextRun& r) {
    if (!Inside(r.rect, rect) || !ReachesScreen(dc, r.rect)) return false;
    if (!bury || r.letters.empty() || (dc.onScreen && r.window != dc.window)) return true;
    r.buried = r.hidden = true;
    return false;
  });
}

void NoteAreaCopied(const DcObject& dst, const RECT& rect, const DcObject& src, POINT sourceOrigin, bool replaces) {
  if (replaces) NoteAreaPainted(dst, rect);
  auto from = Runs().find(src.target);
  if (from == Runs().end() || src.target == dst.target) return;
  const int dx = rect.left - sourceOrigin.x, dy = rect.top - sourceOrigin.y;
  const RECT sourceRect{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + (rect.right - rect.left),
                        sourceOrigin.y + (rect.bottom - rect.top)};
  std::vector<TextRun> copied;
  const bool whole = WindowShowsTextWhole(dst.window);
  for (const TextRun& r : from->second) {
    if (!Overlaps(r.rect, sourceRect) || !ReachesScreen(dst, Offset(r.rect, dx, dy))) continue;
    TextRun run{Offset(r.rect, dx, dy), r.text, dst.window};
    run.buried = r.buried;
    run.hidden = r.hidden;
    run.onDrawing = r.onDrawing;
    if (!r.letters.empty()) {
      // The line as the transfer shows it: cut where it takes part of it, or where the window
      // shows part of it; its letters where they came.
      run.box = Offset(r.box, dx, dy);
      run.drawnIn = r.drawnIn;
      run.need = r.need;
      const RECT inside = Intersection(r.box, sourceRect);
      if (IsEmpty(inside)) continue;  // only the line's descenders
      run.cut = r.cut || inside.left != r.box.left || inside.right != r.box.right || inside.top != r.box.top ||
                inside.bottom != r.box.bottom || (whole && Shows(dst, run.box) == CAIRO_REGION_OVERLAP_PART);
      cairo_region_t* clip = EffectiveClip(dst);
      for (const InkPixel& p : r.letters)
        if (p.x >= sourceRect.left && p.x < sourceRect.right && p.y >= sourceRect.top && p.y < sourceRect.bottom &&
            cairo_region_contains_point(clip, p.x + dx, p.y + dy))
          run.letters.push_back(InkPixel{p.x + dx, p.y + dy, p.value});
      cairo_region_destroy(clip);
      ReportCut(dst, run);
    }
    copied.push_back(std::move(run));
  }
  std::vector<TextRun>& runs = Runs()[dst.target];
  for (TextRun& r : copied) {
    std::erase_if(runs, [&](const TextRun& old) { return Overlaps(old.rect, r.rect); });
    runs.push_back(std::move(r));
  }
}

void NoteWindowRepainted(HWND window, const std::vector<RECT>& screenRects) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  auto it = Runs().find(ScreenSurface());
  if (it == Runs().end()) return;
  std::erase_if(it->second, [&](const TextRun& r) {
    return std::any_of(screenRects.begin(), screenRects.end(), [&](const RECT& painted) {
      return r.window == window ? Overlaps(r.rect, painted) : Inside(r.rect, painted);
    });
  });
}

void ForgetSurfaceTexts(cairo_surface_t* surface) { Runs().erase(surface); }

}  // namespace marvek::ui::detail

namespace marvek::ui {

void NoteTextMarked(HDC hdc, const RECT& rect) {
  using namespace detail;
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  const DcObject* dc = FindDc(hdc);
  if (!dc || !dc->target) return;
  auto it = Runs().find(dc->target);
  if (it == Runs().end()) return;
  const POINT a = ToDevice(*dc, rect.left, rect.top), b = ToDevice(*dc, rect.right, rect.bottom);
  const RECT caret{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  int stride = 0;
  const std::uint32_t* pixels = SurfacePixels(dc->target, stride);
  for (TextRun& r : it->second)
    for (InkPixel& p : r.letters)
      if (p.x >= caret.left && p.x < caret.right && p.y >= caret.top && p.y < caret.bottom)
        p.value = pixels[p.y * stride + p.x] & kColour;
}

std::vector<CutText> CoveredScreenTexts() {
  using namespace detail;
  std::vector<TextRun> runs;
  {
    std::lock_guard<std::recursive_mutex> lock(GdiMutex());
    auto it = Runs().find(ScreenSurface());
    if (it != Runs().end()) runs = it->second;
  }
  std::erase_if(runs, [](const TextRun& r) {
    return r.letters.empty() || (r.window && (!IsWindowVisible(r.window) || !WindowShowsTextWhole(r.window)));
  });
  std::vector<CutText> covered;
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  int stride = 0;
  const std::uint32_t* pixels = SurfacePixels(ScreenSurface(), stride);
  const RECT screen = SurfaceBounds(ScreenSurface());
  for (const TextRun& r : runs) {
    int changed = r.buried ? static_cast<int>(r.letters.size()) : 0;
    if (!r.buried)
      for (const InkPixel& p : r.letters)
      if (p.x >= screen.left && p.x < screen.right && p.y >= screen.top && p.y < screen.bottom &&
          (pixels[p.y * stride + p.x] & kColour) != p.value) {
        ++changed;
      }
    if (changed == 0 && r.onDrawing == 0) continue;
    CutText text{r.text, r.drawnIn, r.need};
    text.covered = true;
    text.at = POINT{r.box.left, r.box.top};
    text.pixelsCovered = changed;
    text.pixels = static_cast<int>(r.letters.size());
    text.pixelsBeneath = r.onDrawing;
    covered.push_back(std::move(text));
  }
  return covered;
}

std::vector<std::u16string> ScreenTextLines() {
  using namespace detail;
  std::vector<TextRun> runs;
  {
    std::lock_guard<std::recursive_mutex> lock(GdiMutex());
    auto it = Runs().find(ScreenSurface());
    if (it != Runs().end()) runs = it->second;
  }
  std::erase_if(runs, [](const TextRun& r) { return r.hidden || (r.window && !IsWindowVisible(r.window)); });
  // Runs side by side on a line read as one, left to right, a blank between them.
  std::sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) {
    return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
  });
  std::vector<std::u16string> lines;
  int top = -1;
  for (const TextRun& r : runs) {
    if (lines.empty() || r.rect.top != top) {
      lines.push_back(r.text);
      top = r.rect.top;
    } else {
      lines.back() += u' ';
      lines.back() += r.text;
    }
  }
  return lines;
}

}  // namespace marvek::ui

namespace marvek::ui {

bool ScreenShowsNothing() {
  using namespace detail;
  // The visible top-level windows, the topmost first: their rectangles and client areas.
  struct Shown {
    RECT window{}, client{};
  };
  std::vector<Shown> shown;
  EnumWindows(
      [](HWND window, LPARAM list) {
        if (!IsWindowVisible(window)) return TRUE;
        Shown s;
        GetWindowRect(window, &s.window);
        GetClientRect(window, &s.client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        s.client = Offset(s.client, origin.x, origin.y);
        reinterpret_cast<std::vector<Shown>*>(list)->push_back(s);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  int stride = 0;
  const std::uint32_t* pixels = SurfacePixels(ScreenSurface(), stride);
  const RECT screen = SurfaceBounds(ScreenSurface());
  bool seen = false;
  std::uint32_t colour = 0;
  for (int y = screen.top; y < screen.bottom; ++y)
    for (int x = screen.left; x < screen.right; ++x) {
      const auto top = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) {
        return x >= s.window.left && x < s.window.right && y >= s.window.top && y < s.window.bottom;
      });
      if (top == shown.end() || x < top->client.left || x >= top->client.right || y < top->client.top ||
          y >= top->client.bottom)
        continue;
      const std::uint32_t p = pixels[y * stride + x] & kColour;
      if (!seen) {
        seen = true;
        colour = p;
      } else if (p != colour) {
        return false;
      }
    }
  return true;
}

}  // namespace marvek::ui
