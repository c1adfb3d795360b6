// The texts drawn on the screen and on bitmaps, kept where they were drawn so that a script can
// wait for what the screen shows (Display.h, ScreenTextLines).
//
// Each surface (the screen image, a memory bitmap) keeps the runs of text drawn on it with their
// rectangles in its pixels. A text drawn over another replaces it; a fill or a block transfer
// removes the runs it covers whole, and a transfer from a bitmap brings the bitmap's runs along; a
// window's paint removes its own runs in the area it paints again. Runs of windows no longer
// visible do not count.

#include <algorithm>
#include <map>

#include "platform/ui/GdiState.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::detail {

namespace {

struct TextRun {
  RECT rect{};
  std::u16string text;
  HWND window = nullptr;
};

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

}  // namespace

void NoteTextDrawn(const DcObject& dc, RECT rect, const std::u32string& text) {
  if (!dc.target || text.empty()) return;
  // A text drawn where the window is covered (a dialog over it) shows nothing and replaces
  // nothing.
  if (!ReachesScreen(dc, rect)) return;
  std::vector<TextRun>& runs = Runs()[dc.target];
  std::erase_if(runs, [&](const TextRun& r) { return Overlaps(r.rect, rect); });
  runs.push_back(TextRun{rect, FromCodePoints(text), dc.window});
}

void NoteAreaPainted(const DcObject& dc, const RECT& rect) {
  auto it = Runs().find(dc.target);
  if (it == Runs().end()) return;
  std::erase_if(it->second, [&](const TextRun& r) { return Inside(r.rect, rect) && ReachesScreen(dc, r.rect); });
}

void NoteAreaCopied(const DcObject& dst, const RECT& rect, const DcObject& src, POINT sourceOrigin) {
  NoteAreaPainted(dst, rect);
  auto from = Runs().find(src.target);
  if (from == Runs().end() || src.target == dst.target) return;
  const int dx = rect.left - sourceOrigin.x, dy = rect.top - sourceOrigin.y;
  const RECT sourceRect{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + (rect.right - rect.left),
                        sourceOrigin.y + (rect.bottom - rect.top)};
  std::vector<TextRun> copied;
  for (const TextRun& r : from->second)
    if (Overlaps(r.rect, sourceRect) &&
        ReachesScreen(dst, RECT{r.rect.left + dx, r.rect.top + dy, r.rect.right + dx, r.rect.bottom + dy}))
      copied.push_back(TextRun{RECT{r.rect.left + dx, r.rect.top + dy, r.rect.right + dx, r.rect.bottom + dy}, r.text,
                               dst.window});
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

std::vector<std::u16string> ScreenTextLines() {
  using namespace detail;
  std::vector<TextRun> runs;
  {
    std::lock_guard<std::recursive_mutex> lock(GdiMutex());
    auto it = Runs().find(ScreenSurface());
    if (it != Runs().end()) runs = it->second;
  }
  std::erase_if(runs, [](const TextRun& r) { return r.window && !IsWindowVisible(r.window); });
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
