// The window tree: classes, creation and destruction, geometry, visibility, z-order, focus,
// activation, capture and invalidation.

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/MenuBarFrame.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Menus.h"

using marvek::ui::ScreenHeight;
using marvek::ui::ScreenWidth;

namespace marvek::ui::detail {

// The windows, classes, top-level order, focus, active window, capture and timers sit in this one
// object, so code that touches them takes its mutex first. The mutex is recursive: a function that
// holds it may call another that locks again, as InvalidateRect does with InvalidateScreenArea.
Kernel& K() {
  static Kernel* kernel = new Kernel();  // never destroyed: windows may outlive static objects
  return *kernel;
}

// A handle is a key into the window map, not a pointer, so the handle of a destroyed window gives
// null instead of a dead record. The map owns the record. After the lock has been dropped, above
// all around a message, the pointer may be stale, which is why the functions below look the handle
// up again instead of keeping it. No lock is taken here.
WindowRec* Find(HWND hwnd) {
  auto& k = K();
  auto it = k.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == k.windows.end() ? nullptr : it->second.get();
}

std::uint64_t NowMs() { return marvek::CurrentClock().MonotonicMs(); }

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Folds only a to z, so "Button" and "BUTTON" become one key while accented letters keep their
// case. Class names are registered and looked up through this, and a null name gives an empty
// string.
std::u16string UpperName(LPCWSTR name) {
  std::u16string out;
  if (!name) return out;
  for (const char16_t* p = name; *p; ++p) out += (*p >= u'a' && *p <= u'z') ? char16_t(*p - 32) : *p;
  return out;
}

// A name argument may carry a small integer in place of a pointer. Such a value must not be
// dereferenced, so callers test it here before reading the text; null counts as one too.
bool IsAtomName(LPCWSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The result is built completely before it is stored, so `out` may be the same object as `a` or
// `b`; VisibleRects relies on that. Rectangles that merely touch do not meet: {0,0,10,10} and
// {10,0,20,10} give left 10 and right 10, which counts as empty and is stored as zeros.
bool Intersect(RECT& out, const RECT& a, const RECT& b) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (out.left >= out.right || out.top >= out.bottom) {
    out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// An empty side is skipped rather than merged, because its zero corner would stretch the result to
// the origin: {0,0,0,0} with {50,50,60,60} must stay {50,50,60,60}, not become {0,0,60,60}. An
// update area starts out empty, so this case is the common one.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Removes `cut` from every rectangle of `rects`.
void Subtract(std::vector<RECT>& rects, const RECT& cut) {
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    RECT i;
    if (!Intersect(i, r, cut)) {
      out.push_back(r);
      continue;
    }
    // What remains is up to four pieces that do not overlap: full-width strips above and below the
    // cut, then the left and right parts at the height of the cut. {0,0,100,100} less
    // {20,30,60,70} leaves {0,0,100,30}, {0,70,100,100}, {0,30,20,70} and {60,30,100,70}.
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
  }
  rects.swap(out);
}

// Returns the live list that holds the window, with the topmost window first. The WS_CHILD bit
// picks the list, so a window must be unlinked before that bit changes, or the wrong list is
// searched. A child whose parent is not found falls back to the top-level list.
std::vector<HWND>& SiblingList(WindowRec& w) {
  if (w.style & WS_CHILD) {
    if (WindowRec* p = Find(w.parent)) return p->children;
  }
  return K().topLevel;
}

void Unlink(WindowRec& w) {
  auto& list = SiblingList(w);
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

bool IsTopmost(HWND h) {
  WindowRec* w = Find(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// Whether `w` is owned by `owner`, directly or through the windows between them.
bool IsOwnedBy(const WindowRec& w, HWND owner) {
  std::size_t steps = K().topLevel.size();  // an owner loop made through GWLP_HWNDPARENT ends here
  for (const WindowRec* o = Find(w.owner); o && steps > 0; o = Find(o->owner), --steps)
    if (o->handle == owner) return true;
  return false;
}

// An owned window stays above its owner: one found below its owner moves to just above it, so
// an owner brought to the top takes its owned windows up with it, in their order. A window
// outside the topmost band stays below a topmost owner.
void KeepOwnedAbove() {
  auto& list = K().topLevel;
  // Each move can put another pair out of order, so passes repeat until one moves nothing. The
  // pass limit ends the loop when windows own each other in a circle. With B owned by A and D
  // owned by B, [A, B, D] becomes [B, A, D] and then [D, B, A] in the first pass, and the second
  // finds nothing to do.
  for (std::size_t pass = 0; pass <= list.size(); ++pass) {
    bool moved = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      WindowRec* w = Find(list[i]);
      if (!w || !w->owner) continue;
      // The search covers just the entries above position i, so reaching the end of that range
      // means the owner is not above the window and nothing has to move.
      const auto owner = std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), w->owner);
      if (owner == list.begin() + static_cast<std::ptrdiff_t>(i)) continue;  // below it already
      if (IsTopmost(*owner) && !(w->exStyle & WS_EX_TOPMOST)) continue;
      const std::ptrdiff_t at = owner - list.begin();
      const HWND h = list[i];
      // The owner's index is smaller than i, so erasing the window first does not shift the place
      // where it is put back.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      list.insert(list.begin() + at, h);
      moved = true;
    }
    if (!moved) return;
  }
}

// Puts a top-level window at the top of its band (topmost windows stay above the others).
void LinkTopLevelAtTop(WindowRec& w) {
  // Removing the handle first lets the same code place a new window and raise an old one without a
  // duplicate entry. The band is read from exStyle, so a caller that changes WS_EX_TOPMOST does it
  // before calling. With T1 and T2 topmost, raising B in [T1, T2, A, B] gives [T1, T2, B, A].
  auto& list = K().topLevel;
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  auto pos = list.begin();
  if (!(w.exStyle & WS_EX_TOPMOST)) {
    while (pos != list.end() && IsTopmost(*pos)) ++pos;
  }
  list.insert(pos, w.handle);
  KeepOwnedAbove();
}

// The bottom is that of the window's own band: a topmost window goes just above the first ordinary
// one, an ordinary window to the end of the list. The last step lifts an owned window back above
// its owner if this put it underneath.
void LinkTopLevelAtBottom(WindowRec& w) {
  auto& list = K().topLevel;
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  if (w.exStyle & WS_EX_TOPMOST) {
    auto pos = list.begin();
    while (pos != list.end() && IsTopmost(*pos)) ++pos;
    list.insert(pos, w.handle);
  } else {
    list.push_back(w.handle);
  }
  KeepOwnedAbove();
}

// Declared ahead because this function and InvalidateChildren call each other on the way down the
// tree.
void InvalidateLocked(WindowRec& w, const RECT* clientRect, bool erase, bool allChildren, bool frame);

// `clientArea` is in the client coordinates of `w`, the same system in which a child's rect is
// kept, so subtracting the child's corner is enough to reach the child's own window coordinates.
void InvalidateChildren(WindowRec& w, const RECT& clientArea, bool erase) {
  for (HWND ch : w.children) {
    WindowRec* c = Find(ch);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT inChild = Offset(clientArea, -c->rect.left, -c->rect.top);  // window coordinates of the child
    RECT hit;
    RECT whole{0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top};
    if (!Intersect(hit, inChild, whole)) continue;
    // The damaged part reaches outside the child's client area, so its frame has to be drawn again
    // as well.
    if (hit.left < c->client.left || hit.top < c->client.top || hit.right > c->client.right ||
        hit.bottom > c->client.bottom)
      c->ncDirty = true;
    // The result may start below zero; InvalidateLocked clips it. For a child at {10,10,110,60}
    // with client {2,2,98,48} and damage {0,0,50,50}, the hit is {0,0,40,40}, which marks the
    // frame, and the client part {-2,-2,38,38} is clipped to {0,0,38,38}.
    RECT clientHit = Offset(hit, -c->client.left, -c->client.top);
    InvalidateLocked(*c, &clientHit, erase, true, false);
  }
}

void InvalidateLocked(WindowRec& w, const RECT* clientRect, bool erase, bool allChildren, bool frame) {
  // A request for a window that is not on screen is dropped. Nothing is lost by it, because
  // SetWindowPos invalidates the whole window when it becomes visible.
  if (!IsVisibleChain(w)) return;
  RECT whole{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
  RECT area = whole;
  // A null rectangle means the whole client area. One that misses the client area adds nothing to
  // the update area, but the frame is still marked when asked for.
  if (clientRect && !Intersect(area, *clientRect, whole)) {
    if (frame) w.ncDirty = true;
    if (frame) WakeThread(w.threadId);
    return;
  }
  // The area grows to the bounding box: {0,0,10,10} joined with {90,90,100,100} becomes
  // {0,0,100,100}. The erase flag is sticky, so a later request without erasing does not cancel an
  // earlier one with it.
  w.update = Union(w.update, area);
  w.erase = w.erase || erase;
  if (frame) w.ncDirty = true;
  // The update area is one rectangle, so it may now reach beyond the parts invalidated: a window
  // that does not clip its children paints over all of it, and the children there repaint too.
  if (!(w.style & WS_CLIPCHILDREN)) InvalidateChildren(w, w.update, erase);
  else if (allChildren) InvalidateChildren(w, area, erase);
  WakeThread(w.threadId);
}

void ValidateLocked(WindowRec& w, const RECT* clientRect, bool children) {
  if (!clientRect) {
    w.update = RECT{0, 0, 0, 0};
    w.erase = false;
    w.internalPaint = false;
  } else {
    // The update area is kept as one rectangle: validating a part that spans it across one
    // side shrinks it, any other part leaves it.
    RECT u = w.update;
    // With an update area of {0,0,100,100}, validating {0,0,100,40} leaves {0,40,100,100}.
    // Validating {20,20,60,60} leaves it as it was, since the rest could not be held in one
    // rectangle; painting too much is the accepted price.
    const RECT& v = *clientRect;
    if (v.left <= u.left && v.right >= u.right) {
      if (v.top <= u.top && v.bottom >= u.bottom) u = RECT{0, 0, 0, 0};
      else if (v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
      else if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
      if (v.left <= u.left && v.right > u.left) u.left = v.right;
      else if (v.right >= u.right && v.left < u.right) u.right = v.left;
    }
    if (Empty(u)) {
      u = RECT{0, 0, 0, 0};
      w.erase = false;
    }
    w.update = u;
  }
  // Descendants are validated whole, whatever part was named for the window itself. A dirty frame
  // stays marked here, so FindPaintWindow may still return a window whose update area is empty.
  if (children) {
    for (HWND ch : w.children)
      if (WindowRec* c = Find(ch)) ValidateLocked(*c, nullptr, true);
  }
}

// The widths must add up to the rings PaintFrame draws, since the client area, title bar, menu bar
// and hit test are all measured from them. A window with WS_CAPTION has both WS_BORDER and
// WS_DLGFRAME and gets 1 + 1 = 2 pixels a side; WS_EX_CLIENTEDGE brings that to 4 and takes
// precedence over WS_EX_STATICEDGE.
void FrameInsets(DWORD style, DWORD exStyle, RECT& insets) {
  insets = RECT{0, 0, 0, 0};
  int b = 0;
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) b += 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  else if (exStyle & WS_EX_STATICEDGE) b += 1;
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) b += 1;
  insets = RECT{b, b, b, b};
}

// The title bar's height inside the border: windows with WS_CAPTION have one.
int CaptionHeight(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0; }

// A sizeable window with a title bar and a system menu (a program's frame) has a close box at
// the title bar's right end; dialogs, which have no sizing frame, have none.
bool HasCloseBox(DWORD style) {
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A
  // test for any bit would take a plain border for a title bar.
  return (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_THICKFRAME);
}
// The close box in window coordinates, for a window `width` pixels wide; empty without one.
RECT CloseBoxRect(DWORD style, DWORD exStyle, int width) {
  if (!HasCloseBox(style)) return RECT{};
  RECT in;
  FrameInsets(style, exStyle, in);
  // Two pixels stay free above, below and to the right of the box. With a title bar of 18, a width
  // of 300 and insets of 2, the size is 14, the right edge 296 and the top 4, which gives
  // {282,4,296,18}.
  const int size = CaptionHeight(style) - 4;
  const int right = width - in.right - 2, top = in.top + 2;
  return RECT{right - size, top, right, top + size};
}

// Recomputes the client rectangle through WM_NCCALCSIZE (no lock held).
void RecalcClient(HWND hwnd) {
  // The window procedure receives the window rectangle and shrinks it to the client rectangle in
  // the same coordinates. It runs without the lock and may destroy the window, so the record is
  // looked up a second time before the answer is stored.
  NCCALCSIZE_PARAMS params{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return;
    params.rgrc[0] = w->rect;
  }
  CallProc(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w) return;
  // The client rectangle is kept relative to the window's own corner, so a move does not change
  // it. A window at {100,50,400,250} whose procedure answers {102,70,398,248} stores
  // {2,20,298,198}.
  RECT c = Offset(params.rgrc[0], -w->rect.left, -w->rect.top);
  RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  // A window smaller than its frame could give a negative extent. It becomes an empty client area
  // instead, so widths computed from it do not go below zero.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  (void)whole;
  w->client = c;
}

// Climbs through parents and stops at the first window that is not a child, or at the last one
// found when a parent is missing. Owners are not followed. An unknown handle gives null.
HWND TopLevelOf(HWND hwnd) {
  WindowRec* w = Find(hwnd);
  while (w && (w->style & WS_CHILD)) {
    WindowRec* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

// Lists a window before its children. DestroyWindow depends on this order: read forwards it gives
// parents first, read backwards children first. UpdateWindow uses it to paint children after their
// parents.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out) {
  out.push_back(hwnd);
  if (WindowRec* w = Find(hwnd))
    for (HWND ch : w->children) CollectSubtree(ch, out);
}

// Climbs from `hwnd` towards the top instead of searching downwards, so the cost is the depth of
// the tree. A window is inside its own subtree, but an owned popup is not inside its owner's,
// because just the parent link is followed.
bool IsInSubtree(HWND root, HWND hwnd) {
  for (WindowRec* w = Find(hwnd); w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr)
    if (w->handle == root) return true;
  return false;
}

constexpr COLORREF kDesktopColour = RGB(0, 0, 0);

// The next window to activate after `leaving` goes: the topmost visible, enabled window among its
// owner and the windows that owner owns (directly or through others), then among the owner's
// owner and its windows, and so on; without an owner, or none of them taking it, the top visible,
// enabled top-level window of the same thread. So a box closing over a modal screen its owner
// also owns gives the activation back to the screen, not to the owner beneath it.
HWND NextActiveWindow(HWND leaving) {
  WindowRec* w = Find(leaving);
  if (!w) return nullptr;
  // A candidate belongs to the same thread as the window being left, so activation does not jump
  // to another thread's window when one closes.
  auto takes = [&](const WindowRec* t) {
    return t && t->handle != leaving && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
           t->threadId == w->threadId;
  };
  // The owner chain can hold no more windows than there are top-level ones, so this count ends the
  // walk if the owners form a circle.
  std::size_t steps = K().topLevel.size();
  for (WindowRec* o = Find(w->owner); o && steps > 0; o = Find(o->owner), --steps)
    for (HWND h : K().topLevel) {
      // The list runs from top to bottom, so the first window that qualifies is also the topmost
      // one.
      WindowRec* t = Find(h);
      if (takes(t) && (h == o->handle || IsOwnedBy(*t, o->handle))) return h;
    }
  for (HWND h : K().topLevel)
    if (takes(Find(h))) return h;
  return nullptr;
}

// After the top-level order changed from `before`: each visible window repaints the parts that
// windows above it then covered and no longer do.
void RepaintUncovered(const std::vector<HWND>& before) {
  const auto& now = K().topLevel;
  for (auto it = now.begin(); it != now.end(); ++it) {
    WindowRec* w = Find(*it);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    // A window that was not in the old order had nothing above it to lose, and the loop below then
    // does nothing for it.
    const auto was = std::find(before.begin(), before.end(), *it);
    const RECT mine = WindowScreenRect(*w), client = ClientScreenRect(*w);
    for (auto a = before.begin(); a != was && was != before.end(); ++a) {
      // Only entries ahead of `it` in the new order are still above. When [A, B, C] becomes [C, A,
      // B], C repaints where A and B overlapped it, while A and B have nothing uncovered.
      if (std::find(now.begin(), it, *a) != it) continue;  // still above
      WindowRec* above = Find(*a);
      RECT hit;
      if (above && (above->style & WS_VISIBLE) && !above->destroying &&
          Intersect(hit, mine, WindowScreenRect(*above))) {
        RECT inClient = Offset(hit, -client.left, -client.top);
        InvalidateLocked(*w, &inClient, true, true, true);
      }
    }
  }
}

}  // namespace

// Calls ClientScreenRect for the parent, which calls back here, so the two climb to the top-level
// window, whose rect is already in screen coordinates. For a parent at (100,50) with its client
// area at (2,20), a child at {10,10,60,30} is on screen at {112,80,162,100}.
RECT WindowScreenRect(const WindowRec& w) {
  if (w.style & WS_CHILD) {
    if (WindowRec* p = Find(w.parent)) {
      RECT pc = ClientScreenRect(*p);
      return Offset(w.rect, pc.left, pc.top);
    }
  }
  return w.rect;
}

RECT ClientScreenRect(const WindowRec& w) {
  RECT r = WindowScreenRect(w);
  return RECT{r.left + w.client.left, r.top + w.client.top, r.left + w.client.right, r.top + w.client.bottom};
}

// The region is held as one rectangle relative to the window's corner and cannot reach outside the
// window. If the two do not meet, the shape is empty: the window then covers nothing and receives
// no mouse.
RECT ShapeScreenRect(const WindowRec& w) {
  RECT r = WindowScreenRect(w);
  if (!w.hasRegion) return r;
  RECT shape = Offset(w.region, r.left, r.top);
  RECT cut{};
  return Intersect(cut, r, shape) ? cut : RECT{};
}

// WS_VISIBLE on a child tells only that it would show if its parents did, so the whole chain is
// checked. A child whose parent cannot be found counts as hidden.
bool IsVisibleChain(const WindowRec& w) {
  const WindowRec* c = &w;
  while (c) {
    if (!(c->style & WS_VISIBLE) || c->destroying) return false;
    if (!(c->style & WS_CHILD)) return true;
    c = Find(c->parent);
  }
  return false;
}

// Gives the parts of a window that can really be drawn, in screen coordinates and without
// overlaps. It first narrows one rectangle by the screen, the window's region and its ancestors'
// client areas, then cuts out what lies on top. An empty list means hidden or fully covered. The
// DC functions use the result as their clip.
std::vector<RECT> VisibleRects(HWND hwnd, bool clientOnly) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !IsVisibleChain(*w)) return {};
  RECT base = clientOnly ? ClientScreenRect(*w) : WindowScreenRect(*w);
  RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
  if (!Intersect(base, base, screen)) return {};
  if (w->hasRegion && !Intersect(base, base, ShapeScreenRect(*w))) return {};
  for (WindowRec* a = (w->style & WS_CHILD) ? Find(w->parent) : nullptr; a;
       a = (a->style & WS_CHILD) ? Find(a->parent) : nullptr) {
    if (!Intersect(base, base, ClientScreenRect(*a))) return {};
    if (a->hasRegion && !Intersect(base, base, ShapeScreenRect(*a))) return {};
  }
  std::vector<RECT> rects{base};
  // Climbs the parent chain, because a window lying over an ancestor also covers this one.
  // Top-level windows are always clipped against those above them, children only when they ask for
  // it with WS_CLIPSIBLINGS.
  for (WindowRec* c = w; c;) {
    auto& list = SiblingList(*c);
    bool topLevel = !(c->style & WS_CHILD);
    if (topLevel || (c->style & WS_CLIPSIBLINGS)) {
      for (HWND s : list) {
        // Entries after the window lie beneath it and cover nothing, so the scan ends at the
        // window itself.
        if (s == c->handle) break;
        WindowRec* sw = Find(s);
        if (sw && (sw->style & WS_VISIBLE) && !sw->destroying) Subtract(rects, ShapeScreenRect(*sw));
      }
    }
    if (topLevel) break;
    c = Find(c->parent);
  }
  // Without WS_CLIPCHILDREN the window may draw over its children; InvalidateLocked then has those
  // children repaint afterwards.
  if (clientOnly && (w->style & WS_CLIPCHILDREN)) {
    for (HWND ch : w->children) {
      WindowRec* cw = Find(ch);
      if (cw && (cw->style & WS_VISIBLE)) Subtract(rects, ShapeScreenRect(*cw));
    }
  }
  return rects;
}

// Windows in the area are marked for a later repaint, while the desktop that shows between them is
// filled at once, since no window would paint it. `except` keeps a window that is being hidden out
// of both steps.
void InvalidateScreenArea(const RECT& area, HWND except) {
  std::vector<RECT> desktop{area};
  {
    Lock lock(K().mutex);
    for (HWND h : K().topLevel) {
      WindowRec* t = Find(h);
      if (!t || h == except || !(t->style & WS_VISIBLE) || t->destroying) continue;
      RECT wr = WindowScreenRect(*t);
      RECT hit;
      if (!Intersect(hit, wr, area)) continue;
      // What a visible top-level window covers is not desktop; whatever is left after the loop
      // gets the background colour.
      Subtract(desktop, wr);
      t->ncDirty = true;
      RECT cr = ClientScreenRect(*t);
      RECT inClient = Offset(hit, -cr.left, -cr.top);
      InvalidateLocked(*t, &inClient, true, true, true);
    }
  }
  FillScreenRects(desktop, kDesktopColour);
}

// Returns one window at a time that has a dirty frame, a requested internal paint or an update
// area; a caller finds the next one after that window has painted. With a filter, just that window
// and its descendants qualify.
bool FindPaintWindow(DWORD threadId, HWND filter, HWND* out) {
  Lock lock(K().mutex);
  // Parents before children, lower siblings before upper ones, so later paints land on top.
  std::vector<HWND> order;
  auto& top = K().topLevel;
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    std::vector<HWND> stack{*it};
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      WindowRec* w = Find(h);
      // Skipping a hidden window here also skips its children, because they are pushed further
      // down.
      if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
      if (w->threadId == threadId && (w->ncDirty || w->internalPaint || !Empty(w->update))) {
        if (!filter || filter == h || IsInSubtree(filter, h)) {
          *out = h;
          return true;
        }
      }
      // Push in top-first order so that the bottom child is taken first.
      for (HWND ch : w->children) stack.push_back(ch);
    }
  }
  return false;
}

// Takes the procedure under the lock but runs it after letting go, so a long or blocking handler
// does not hold up other threads. Callers therefore release their own lock as well before sending.
// A window that is gone answers 0, which CreateWindowEx takes as a refusal of WM_NCCREATE.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  std::shared_ptr<const marvek::LanguageFile> texts;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
    texts = w->moduleTexts;
  }
  // Only a window of a library, or a call from inside one, changes the thread's texts.
  std::optional<marvek::ModuleTextsScope> scope;
  if (texts || marvek::ThreadModuleTexts()) scope.emplace(std::move(texts));
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace marvek::ui::detail

using namespace marvek::ui::detail;

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;

RECT MakeRect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
}  // namespace

// ---- rectangle helpers ----

inline namespace marvek_platform {

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = MakeRect(left, top, right, bottom);
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }
// The left and top edges belong to the rectangle, the right and bottom ones do not: {0,0,10,10}
// contains (9,9) but not (10,10). Two neighbours sharing an edge therefore do not both claim a
// point. A null rectangle contains nothing.
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// Negative amounts shrink the rectangle, which is how PaintFrame steps from one border ring to the
// next. There is no clamp: {0,0,4,4} shrunk by 3 becomes {3,3,1,1}, which IsRectEmpty reports as
// empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Worked out in a local first, so `dst` may point to `a` or `b`.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // An empty input does not take part, so its coordinates cannot stretch the result. The answer is
  // FALSE just when both inputs are empty.
  if (IsRectEmpty(a)) *dst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  else if (IsRectEmpty(b)) *dst = *a;
  else
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return !IsRectEmpty(dst);
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- classes ----

ATOM RegisterClass(const WNDCLASS* wc) {
  // Classes are found by text alone, so a null, numeric or empty name is refused. A name that is
  // already registered, in whatever letter case, also gives 0 and leaves the first registration
  // untouched.
  if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || !wc->lpszClassName[0]) return 0;
  Lock lock(K().mutex);
  std::u16string key = UpperName(wc->lpszClassName);
  if (K().classes.count(key)) return 0;
  auto rec = std::make_unique<ClassRec>();
  rec->name = wc->lpszClassName;
  rec->wc = *wc;
  // The caller's name may be a temporary buffer, so the stored structure points to the record's
  // own copy. The record lives on the heap and keeps its address when the map rearranges itself.
  rec->wc.lpszClassName = rec->name.c_str();
  rec->wc.lpszMenuName = nullptr;
  K().classes[key] = std::move(rec);
  return static_cast<ATOM>(0xC000 + K().classes.size());
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
  if (!className || IsAtomName(className)) return FALSE;
  Lock lock(K().mutex);
  std::u16string key = UpperName(className);
  auto it = K().classes.find(key);
  if (it == K().classes.end()) return FALSE;
  // Windows hold a bare pointer to their class record, so erasing a class that is in use would
  // leave them pointing at freed memory.
  for (auto& [h, w] : K().windows)
    if (w->cls == it->second.get()) return FALSE;  // still in use
  K().classes.erase(it);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, WNDCLASS* wc) {
  if (!className || IsAtomName(className) || !wc) return FALSE;
  Lock lock(K().mutex);
  auto it = K().classes.find(UpperName(className));
  if (it == K().classes.end()) return FALSE;
  *wc = it->second->wc;
  return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR buffer, int maxCount) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  const std::u16string& n = w->cls->name;
  // One place is reserved for the terminator. With room for 4 characters, "Button" is copied as
  // "But" and the function returns 3.
  int count = std::min<int>(static_cast<int>(n.size()), maxCount - 1);
  std::copy(n.begin(), n.begin() + count, buffer);
  buffer[count] = 0;
  return count;
}

// ---- creation and destruction ----

HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}

// Builds the record first and then sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE and WM_SIZE in that
// order, showing the window last. These handlers are program code and may destroy the window, so
// its existence is checked again between steps. A refusal of either create message destroys the
// window and returns null.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  if (!className || IsAtomName(className)) return nullptr;
  HWND hwnd = nullptr;
  const bool visible = (style & WS_VISIBLE) != 0;
  {
    Lock lock(K().mutex);
    auto cit = K().classes.find(UpperName(className));
    if (cit == K().classes.end()) return nullptr;
    WindowRec* parentRec = parent ? Find(parent) : nullptr;
    // A parent that is named but unknown fails the call instead of being ignored, and a child
    // cannot exist without one.
    if (parent && !parentRec) return nullptr;
    if ((style & WS_CHILD) && !parentRec) return nullptr;
    // A default x sets y to 0 as well, and a default width sets the height too: the window then
    // fills the screen whatever the other value says.
    if (x == CW_USEDEFAULT) x = 0, y = 0;
    if (width == CW_USEDEFAULT) width = ScreenWidth(), height = ScreenHeight();
    auto rec = std::make_unique<WindowRec>();
    hwnd = reinterpret_cast<HWND>(K().nextHandle);
    K().nextHandle += 4;
    rec->handle = hwnd;
    rec->cls = cit->second.get();
    rec->proc = rec->cls->wc.lpfnWndProc;
    // The window starts hidden even when WS_VISIBLE was asked for, so that nothing is painted
    // before WM_CREATE has set it up. The request is remembered in `visible` and carried out at
    // the end.
    rec->style = style & ~WS_VISIBLE;
    rec->exStyle = exStyle;
    rec->threadId = GetCurrentThreadId();
    // Remembers the texts in force on the creating thread, so that CallProc can put them back
    // whenever the window's procedure runs.
    rec->moduleTexts = marvek::ThreadModuleTexts();
    rec->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    rec->client = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
    // The byte count is rounded up to slots of 8, and three more are added. 20 bytes give 27 / 8 =
    // 3, plus 3, so 6 slots. They start as zero, and a negative count is treated as none.
    rec->extra.assign(static_cast<std::size_t>(std::max(rec->cls->wc.cbWndExtra, 0) + 7) / 8 + 3, 0);
    // The same argument means two things: the control's id for a child, the menu for a top-level
    // window. Likewise `parent` becomes the owner of a top-level window, and naming a child there
    // selects the top-level window around it.
    if (style & WS_CHILD) {
      rec->parent = parent;
      rec->id = reinterpret_cast<LONG_PTR>(menuOrId);
      parentRec->children.push_back(hwnd);  // new children go to the bottom of the z-order
    } else {
      rec->owner = parent ? TopLevelOf(parent) : nullptr;
      rec->menu = menuOrId;
    }
    // The record has to be in the map before it is linked, since the linking looks windows up by
    // handle. Moving the unique_ptr does not move the record, so this reference stays good.
    WindowRec& r = *rec;
    K().windows[reinterpret_cast<std::uintptr_t>(hwnd)] = std::move(rec);
    if (!(style & WS_CHILD)) LinkTopLevelAtTop(r);
  }
  CurrentQueue();  // the creating thread owns the window and gets a queue
  OnWindowAllocated(hwnd);

  CREATESTRUCT cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                  className, exStyle};
  // DefWindowProc stores the title and accepts. A procedure that answers this message without
  // passing it on leaves the window without a text.
  if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RecalcClient(hwnd);
  if (!IsWindow(hwnd) || CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  {
    POINT origin{0, 0};
    Lock lock(K().mutex);
    if (WindowRec* w = Find(hwnd)) {
      w->created = true;
      origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
    }
    (void)origin;
  }
  // A child is shown without activation. A top-level window comes to the top and becomes active,
  // which sends further messages; hence the last check before the handle is returned.
  if (IsWindow(hwnd) && visible) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL IsWindow(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w != nullptr;
}

// Works in stages, since program code runs between them: owned windows go first, then the window
// is hidden, its subtree is marked, activation and focus move away, the destroy messages are sent
// and the records are erased. The lock is held only for short steps, and handles are looked up
// again after each message.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> subtree;
  std::vector<HWND> owned;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    // A second call for the same window, for instance from its own WM_DESTROY handler, ends here
    // instead of destroying it twice.
    if (!w || w->destroying) return FALSE;
    if (!(w->style & WS_CHILD)) {
      // Handles are collected before anything is destroyed, because the recursive calls erase
      // entries from the map being walked.
      for (auto& [h, rec] : K().windows)
        if (rec->owner == hwnd && !rec->destroying) owned.push_back(rec->handle);
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  {
    Lock lock(K().mutex);
    // Handlers of the owned windows may have destroyed this one in the meantime.
    if (!Find(hwnd)) return FALSE;
  }
  bool hadFocus = false;
  {
    Lock lock(K().mutex);
    // Noted before the window is hidden, because hiding already takes the focus out of the
    // subtree.
    hadFocus = K().focus && IsInSubtree(hwnd, K().focus);
  }
  // Hide first, so that what lies beneath repaints and activation moves on.
  if (IsWindowVisible(hwnd)) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND parentForFocus = nullptr;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    // From here on the whole subtree is marked in one locked step. Painting, visibility, focus and
    // activation skip marked windows, so handlers running later cannot bring one of them back.
    CollectSubtree(hwnd, subtree);
    for (HWND h : subtree)
      if (WindowRec* s = Find(h)) s->destroying = true;
    if ((w->style & WS_CHILD) && hadFocus) parentForFocus = w->parent;
  }
  // Activation and focus leave the windows before they go.
  HWND active = GetActiveWindow();
  // Hiding an active window has usually passed the activation on already. This covers one that was
  // active without being visible.
  if (active && std::find(subtree.begin(), subtree.end(), active) != subtree.end()) {
    HWND next = nullptr;
    {
      Lock lock(K().mutex);
      next = NextActiveWindow(active);
    }
    if (next) SetActiveWindow(next);
    else {
      Lock lock(K().mutex);
      K().active = nullptr;
    }
  }
  HWND focus = GetFocus();
  if (focus && std::find(subtree.begin(), subtree.end(), focus) != subtree.end()) {
    Lock lock(K().mutex);
    K().focus = nullptr;
  }
  // When a focused child goes, its parent takes the keyboard, but not if another window has
  // received the focus meanwhile or the parent cannot be seen.
  if (parentForFocus && IsWindow(parentForFocus) && IsWindowVisible(parentForFocus) && !GetFocus())
    SetFocus(parentForFocus);
  {
    Lock lock(K().mutex);
    if (K().capture && std::find(subtree.begin(), subtree.end(), K().capture) != subtree.end()) K().capture = nullptr;
    if (std::find(subtree.begin(), subtree.end(), K().closePressed) != subtree.end()) K().closePressed = nullptr;
  }
  // WM_DESTROY parent first, WM_NCDESTROY children first.
  for (HWND h : subtree) CallProc(h, WM_DESTROY, 0, 0);
  marvek::ui::detail::ForgetMenuBar(hwnd);
  std::vector<HMENU> menus;
  // Backwards through a list with parents first, so each child is gone before its parent. The
  // record is erased only after WM_NCDESTROY, so the window's data can still be read in that last
  // message.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    CallProc(*it, WM_NCDESTROY, 0, 0);
    OnWindowGone(*it);
    Lock lock(K().mutex);
    WindowRec* w = Find(*it);
    if (!w) continue;
    Unlink(*w);
    auto& timers = K().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRec& t) { return t.hwnd == *it; }),
                 timers.end());
    // A window still owned by this one, such as one made by a handler during the destruction,
    // loses the link rather than keeping a dead handle.
    for (auto& [h, rec] : K().windows)
      if (rec->owner == *it) rec->owner = nullptr;
    // Copied out because the record is gone by the time the thread is woken.
    DWORD thread = w->threadId;
    if (w->menu) menus.push_back(w->menu);
    K().windows.erase(reinterpret_cast<std::uintptr_t>(*it));
    WakeThread(thread);  // a modal loop of the window returns
  }
  // A window's menu bar goes with it.
  for (HMENU menu : menus) DestroyMenu(menu);
  return TRUE;
}

// ---- window data ----

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    // Passing through a signed 32-bit type extends the sign: WS_POPUP is the top bit, so a popup's
    // style reads as a negative number here, the same value GetWindowLong gives.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<std::int32_t>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_HINSTANCE: return 0;
    default:
      // The index is a byte offset and is divided by 8 to find the slot: offset 16 is slot 2.
      // Other negative indexes and offsets past the end read as 0.
      if (index >= 0 && static_cast<std::size_t>(index / 8) < w->extra.size()) return w->extra[index / 8];
      return 0;
  }
}

// Stores the value under the lock and returns the former one. What may run program code, showing,
// hiding and the style message, waits until the lock is released.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  DWORD oldStyle = 0, newStyle = 0;
  bool styleChanged = false;
  LONG_PTR old = 0;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
      case GWL_STYLE:
        old = static_cast<LONG_PTR>(static_cast<std::int32_t>(w->style));
        oldStyle = w->style;
        // Visibility changes go through ShowWindow, so that the screen follows.
        newStyle = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        w->style = newStyle;
        styleChanged = true;
        break;
      case GWL_EXSTYLE:
        old = w->exStyle;
        oldStyle = w->exStyle;
        w->exStyle = newStyle = static_cast<DWORD>(value);
        break;
      case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
      case GWLP_ID:
        old = w->id;
        w->id = value;
        break;
      case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        break;
      case GWLP_HWNDPARENT:
        old = reinterpret_cast<LONG_PTR>(w->owner);
        // For a child the value is not applied. For a top-level window a new owner may change the
        // order at once, since the window has to lie above it, and windows uncovered by that are
        // repainted.
        if (!(w->style & WS_CHILD)) {
          w->owner = reinterpret_cast<HWND>(value);
          const std::vector<HWND> before = K().topLevel;
          KeepOwnedAbove();
          RepaintUncovered(before);
        }
        break;
      default:
        if (index < 0 || static_cast<std::size_t>(index / 8) >= w->extra.size()) return 0;
        old = w->extra[index / 8];
        w->extra[index / 8] = value;
        break;
    }
  }
  if (styleChanged && oldStyle != newStyle && (static_cast<DWORD>(value) & WS_VISIBLE) != (oldStyle & WS_VISIBLE))
    ShowWindow(hwnd, (value & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  if ((index == GWL_STYLE || index == GWL_EXSTYLE) && oldStyle != newStyle) {
    // Sent after the change, so a handler that reads the style sees the new value. Storing the
    // same style again sends nothing.
    STYLESTRUCT change{oldStyle, newStyle};
    SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  }
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value)); }

int GetDlgCtrlID(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  Lock lock(K().mutex);
  WindowRec* p = Find(parent);
  if (!p) return nullptr;
  // Looks at direct children only. If several share an id, the one highest in the z-order is
  // returned; new children are added at the end, so that is the earliest created unless the order
  // was changed.
  for (HWND ch : p->children) {
    WindowRec* c = Find(ch);
    if (c && !c->destroying && static_cast<int>(c->id) == id) return ch;
  }
  return nullptr;
}

// ---- relations ----

HWND GetParent(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  // A popup reports its owner as parent. Another top-level window reports null even if it has an
  // owner; GetWindow with GW_OWNER gives that.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Lock lock(K().mutex);
  WindowRec* w = Find(child);
  WindowRec* p = newParent ? Find(newParent) : nullptr;
  // Moving a window into itself or one of its descendants would close the parent chain into a
  // circle, and the climbing loops would not end.
  if (!w || (newParent && !p) || (p && IsInSubtree(child, newParent))) return nullptr;
  HWND old = (w->style & WS_CHILD) ? w->parent : nullptr;
  // Taken before any link changes, so that the window keeps its place on screen and just its
  // coordinates are rewritten. A window at screen (112,80) moved into a parent whose client area
  // starts at (102,70) gets the position (10,10).
  RECT screen = WindowScreenRect(*w);
  // Has to come before the WS_CHILD bit changes, since that bit decides which list the window is
  // removed from.
  Unlink(*w);
  if (p) {
    w->style |= WS_CHILD;
    w->parent = newParent;
    p->children.insert(p->children.begin(), child);
    RECT pc = ClientScreenRect(*p);
    w->rect = RECT{screen.left - pc.left, screen.top - pc.top, screen.right - pc.left, screen.bottom - pc.top};
  } else {
    w->style &= ~WS_CHILD;
    w->parent = nullptr;
    w->rect = screen;
    LinkTopLevelAtTop(*w);
  }
  InvalidateLocked(*w, nullptr, true, true, true);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w) return nullptr;
  switch (relation) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER: return (w->style & WS_CHILD) ? nullptr : w->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      auto& list = SiblingList(*w);
      if (list.empty()) return nullptr;
      if (relation == GW_HWNDFIRST) return list.front();
      if (relation == GW_HWNDLAST) return list.back();
      auto it = std::find(list.begin(), list.end(), hwnd);
      if (it == list.end()) return nullptr;
      // Lists run from top to bottom, so "next" is the window beneath and "previous" the one
      // above. At either end the answer is null; there is no wrapping round.
      if (relation == GW_HWNDNEXT) return (it + 1 == list.end()) ? nullptr : *(it + 1);
      return it == list.begin() ? nullptr : *(it - 1);
    }
    case GW_ENABLEDPOPUP: {
      for (HWND h : K().topLevel) {
        WindowRec* t = Find(h);
        if (t && t->owner == hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return h;
      }
      return nullptr;
    }
    default: return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND root = TopLevelOf(hwnd);
      // Goes from owner to owner, and the last owner reached is the answer. A window without an
      // owner is its own root owner.
      for (WindowRec* r = Find(root); r && r->owner; r = Find(r->owner)) root = r->owner;
      return root;
    }
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND parent) {
  if (!parent) {
    Lock lock(K().mutex);
    return K().topLevel.empty() ? nullptr : K().topLevel.front();
  }
  return GetWindow(parent, GW_CHILD);
}

// A fixed handle that stands for the screen: MapWindowPoints treats it like null, as the origin of
// screen coordinates.
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x10000}); }

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock lock(K().mutex);
  return parent != hwnd && Find(parent) && IsInSubtree(parent, hwnd);
}

// Walks a copy of the list with the lock released, because the callback may create, move or
// destroy windows. Those that vanish meanwhile are skipped. Counting starts at 1 since entry 0 is
// the parent itself, and deeper descendants are included. The callback stops the walk by returning
// FALSE, which is also the result.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> all;
  {
    Lock lock(K().mutex);
    if (!Find(parent) || !proc) return FALSE;
    CollectSubtree(parent, all);
  }
  for (std::size_t i = 1; i < all.size(); ++i)
    if (IsWindow(all[i]) && !proc(all[i], lParam)) return FALSE;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> top;
  {
    Lock lock(K().mutex);
    // A copy, for the same reason as in EnumChildWindows: the callback may change the order while
    // the walk goes on.
    top = K().topLevel;
  }
  for (HWND h : top)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> top;
  {
    Lock lock(K().mutex);
    for (HWND h : K().topLevel)
      if (WindowRec* w = Find(h); w && w->threadId == threadId) top.push_back(h);
  }
  for (HWND h : top)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (processId) *processId = 1;
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w ? w->threadId : 0;
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
  Lock lock(K().mutex);
  // A null or numeric class name leaves this empty, and the class is then not compared. The class
  // ignores the case of a to z, but the title has to match exactly. The topmost match is returned.
  std::u16string cls = className && !IsAtomName(className) ? UpperName(className) : std::u16string();
  for (HWND h : K().topLevel) {
    WindowRec* w = Find(h);
    if (!w || w->destroying) continue;
    if (!cls.empty() && UpperName(w->cls->name.c_str()) != cls) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

// ---- text ----

int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // The buffer holds a valid empty string from the start, in case the window does not exist or its
  // procedure writes nothing.
  buffer[0] = 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

// ---- visibility, position and z-order ----

BOOL IsWindowVisible(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w && IsVisibleChain(*w);
}

BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible = false;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
  }
  // Showing and hiding both go through SetWindowPos, which sends the messages and repaints.
  // Commands that do not activate keep the z-order; the others clear SWP_NOZORDER, so that
  // HWND_TOP takes effect and the window comes up. The result is the former visibility, not
  // success.
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
  } else {
    flags |= SWP_SHOWWINDOW;
    if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_MINIMIZE) flags |= SWP_NOACTIVATE;
    else flags &= ~SWP_NOZORDER;
  }
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
  return wasVisible ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The central path for moving, sizing, ordering, showing and hiding. The new state is stored under
// the lock first, then come WM_SHOWWINDOW and the client area, then invalidation, then the
// position messages, and finally activation and focus. Each message may run code that destroys the
// window, hence the repeated lookups.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  RECT oldScreen{}, newScreen{};
  bool wasVisible = false, nowVisible = false, moved = false, sized = false, zChanged = false;
  bool isChild = false;
  HWND parent = nullptr;
  RECT oldClient{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    // A window being destroyed accepts nothing but hiding.
    if (!w || (w->destroying && !(flags & SWP_HIDEWINDOW))) return FALSE;
    isChild = (w->style & WS_CHILD) != 0;
    parent = w->parent;
    // Visibility here covers the whole parent chain, so showing a child inside a hidden parent
    // sends no WM_SHOWWINDOW and paints nothing.
    wasVisible = IsVisibleChain(*w);
    oldScreen = WindowScreenRect(*w);
    oldClient = w->client;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Noted only when the position really differs, so repeating the same call sends no WM_MOVE
      // and causes no repaint.
      moved = (x != r.left || y != r.top);
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      cx = std::max(cx, 0);
      cy = std::max(cy, 0);
      sized = (cx != r.right - r.left || cy != r.bottom - r.top);
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    w->rect = r;
    if (!(flags & SWP_NOZORDER)) {
      auto& list = SiblingList(*w);
      auto before = list;
      // The topmost bit is set before the window is linked, because the linking reads it to choose
      // the band.
      if (!isChild) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      }
      if (insertAfter == HWND_BOTTOM) {
        if (isChild) {
          list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
          list.push_back(hwnd);
        } else {
          LinkTopLevelAtBottom(*w);
        }
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (isChild) {
          list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
          list.insert(list.begin(), hwnd);
        } else {
          LinkTopLevelAtTop(*w);
        }
      } else if (Find(insertAfter) && insertAfter != hwnd) {
        // The window goes directly beneath `insertAfter`: moving C behind A in [A, B, C] gives [A,
        // C, B]. If `insertAfter` is not in the same list, the window goes to the end.
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        auto it = std::find(list.begin(), list.end(), insertAfter);
        list.insert(it == list.end() ? list.end() : it + 1, hwnd);
        if (!isChild) KeepOwnedAbove();
      }
      zChanged = before != list;
      // The owned windows that moved with it repaint what they now show.
      if (zChanged && !isChild) RepaintUncovered(before);
    }
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    nowVisible = IsVisibleChain(*w);
  }
  if ((flags & SWP_SHOWWINDOW) && !wasVisible) CallProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if ((flags & SWP_HIDEWINDOW) && wasVisible) CallProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
  // Runs without the lock, as it asks the window procedure. It has to come before invalidation,
  // which clips to the new client area.
  if (sized || (flags & SWP_FRAMECHANGED)) RecalcClient(hwnd);
  RECT newClient{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    newScreen = WindowScreenRect(*w);
    newClient = w->client;
  }
  const bool geometryChanged = moved || sized || (flags & SWP_FRAMECHANGED);
  if (!(flags & SWP_NOREDRAW)) {
    // The place the window occupied before may now show something else. For a child the parent
    // repaints that part; for a top-level window the other windows and the desktop do.
    if (wasVisible && (!nowVisible || geometryChanged || zChanged)) {
      if (isChild) {
        // Uncovered parts of the parent (and of siblings below) repaint.
        Lock lock(K().mutex);
        if (WindowRec* p = Find(parent)) {
          RECT pc = ClientScreenRect(*p);
          RECT area = Offset(oldScreen, -pc.left, -pc.top);
          InvalidateLocked(*p, &area, true, true, false);
        }
      } else {
        InvalidateScreenArea(oldScreen, nowVisible ? nullptr : hwnd);
      }
    }
    // The window itself repaints completely, frame and children included, whenever it appears,
    // changes its geometry or changes its place in the order.
    if (nowVisible && (!wasVisible || geometryChanged || zChanged)) {
      Lock lock(K().mutex);
      if (WindowRec* w = Find(hwnd)) InvalidateLocked(*w, nullptr, true, true, true);
    }
  }
  if (moved || sized) {
    RECT wr;
    POINT origin;
    {
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      if (!w) return TRUE;
      wr = w->rect;
      // WM_MOVE carries the corner of the client area, not of the window: screen coordinates for a
      // top-level window, the parent's client coordinates for a child.
      origin = POINT{wr.left + w->client.left, wr.top + w->client.top};
    }
    WINDOWPOS pos{hwnd, insertAfter, wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top, flags};
    CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (moved) CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (sized || newClient.right - newClient.left != oldClient.right - oldClient.left ||
        newClient.bottom - newClient.top != oldClient.bottom - oldClient.top)
      CallProc(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(newClient.right - newClient.left, newClient.bottom - newClient.top));
  }
  // Activation comes last, when geometry and visibility are settled. A disabled window is shown
  // without becoming active.
  if (!isChild && (flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE) && IsWindowEnabled(hwnd)) SetActiveWindow(hwnd);
  if (!isChild && (flags & SWP_HIDEWINDOW) && wasVisible) {
    HWND next = nullptr;
    bool wasActive = false;
    {
      Lock lock(K().mutex);
      // The next window is chosen while the hidden one is still the active one, since the choice
      // starts from its owner and its thread.
      wasActive = K().active == hwnd;
      if (wasActive) next = NextActiveWindow(hwnd);
    }
    if (wasActive) {
      if (next) SetActiveWindow(next);
      else {
        CallProc(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        Lock lock(K().mutex);
        // Checked again because the WM_ACTIVATE handler may have activated another window, which
        // must not be undone here.
        if (K().active == hwnd) K().active = nullptr;
        if (K().focus && IsInSubtree(hwnd, K().focus)) K().focus = nullptr;
      }
    }
  }
  // This applies to children too: the keyboard must not stay with a window that can no longer be
  // seen. If the activation above moved the focus elsewhere, nothing is left to do.
  if ((flags & SWP_HIDEWINDOW) && wasVisible) {
    HWND focus = GetFocus();
    bool lost = false;
    {
      Lock lock(K().mutex);
      lost = focus && IsInSubtree(hwnd, focus);
    }
    if (lost) SetFocus(nullptr);
  }
  return TRUE;
}

// Changes the order but does not activate, because SetWindowPos activates only together with
// SWP_SHOWWINDOW.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !p) return FALSE;
  RECT c = ClientScreenRect(*w);
  p->x += c.left;
  p->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !p) return FALSE;
  RECT c = ClientScreenRect(*w);
  p->x -= c.left;
  p->y -= c.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Lock lock(K().mutex);
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) {
    WindowRec* w = Find(from);
    if (!w) return 0;
    RECT c = ClientScreenRect(*w);
    a = POINT{c.left, c.top};
  }
  if (to && to != GetDesktopWindow()) {
    WindowRec* w = Find(to);
    if (!w) return 0;
    RECT c = ClientScreenRect(*w);
    b = POINT{c.left, c.top};
  }
  // The shift is the source origin less the target origin; null and the desktop count as (0,0).
  // From (102,70) to (12,20) it is (90,50), so point (5,5) becomes (95,55). The result packs the
  // shift into two words. An unknown window returns 0 with the points unchanged, which looks the
  // same as a shift of zero.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in;
  FrameInsets(style, exStyle, in);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

}  // inline namespace marvek_platform

namespace {

// Looks at the window's own flag only, as the search comes down from parents already found
// visible. The region counts, so a point cut off by it falls through to what lies beneath.
bool ShownAt(const WindowRec& w, POINT screen) {
  if (!(w.style & WS_VISIBLE) || w.destroying) return false;
  RECT r = ShapeScreenRect(w);
  return PtInRect(&r, screen) != FALSE;
}

// A window of the calling thread that answers WM_NCHITTEST with HTTRANSPARENT lets the mouse
// through to the window beneath it. Windows of other threads are not asked: their answer would
// wait for that thread.
bool LetsMouseThrough(HWND hwnd, POINT screen) {
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return false;
  return SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT;
}

// The first of `candidates` (top first) that does not let the mouse through, searched down to
// its deepest child; null when every one does.
HWND FirstTakingMouse(const std::vector<HWND>& candidates, POINT screen);

HWND DeepestChildAt(HWND hwnd, POINT screen) {
  std::vector<HWND> candidates;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return nullptr;
    RECT c = ClientScreenRect(*w);
    // A point over the frame belongs to the window itself, since children live inside the client
    // area.
    if (!PtInRect(&c, screen)) return hwnd;
    for (HWND ch : w->children) {
      WindowRec* cw = Find(ch);
      // Children are gathered top first under the lock. One with WS_EX_TRANSPARENT is passed over
      // without being asked.
      if (cw && !(cw->exStyle & WS_EX_TRANSPARENT) && ShownAt(*cw, screen)) candidates.push_back(ch);
    }
  }
  // The hit test runs without the lock: it is a message to the window's procedure.
  HWND hit = FirstTakingMouse(candidates, screen);
  return hit ? hit : hwnd;
}

// Calls DeepestChildAt, which calls back here for the next level, until no child takes the point.
// A null answer from there means the window vanished after it was listed, so the next candidate
// gets its turn.
HWND FirstTakingMouse(const std::vector<HWND>& candidates, POINT screen) {
  for (HWND h : candidates) {
    if (LetsMouseThrough(h, screen)) continue;
    if (HWND deepest = DeepestChildAt(h, screen)) return deepest;
  }
  return nullptr;
}

}  // namespace

inline namespace marvek_platform {

HWND WindowFromPoint(POINT screen) {
  std::vector<HWND> candidates;
  {
    Lock lock(K().mutex);
    for (HWND h : K().topLevel) {
      WindowRec* t = Find(h);
      if (t && ShownAt(*t, screen)) candidates.push_back(h);
    }
  }
  return FirstTakingMouse(candidates, screen);
}

// Unlike WindowFromPoint it asks no window, does not go deeper than direct children, and finds
// hidden and disabled ones as well. Child rectangles are already in the parent's client
// coordinates and need no conversion. A point outside the client area gives null; one that hits no
// child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Lock lock(K().mutex);
  WindowRec* p = Find(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&client, clientPoint)) return nullptr;
  for (HWND ch : p->children) {
    WindowRec* c = Find(ch);
    if (c && !c->destroying && PtInRect(&c->rect, clientPoint)) return ch;
  }
  return parent;
}

// ---- enable, focus, activation, capture ----

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing changes, so no WM_ENABLE is sent. The result is the former state, TRUE when the
    // window was disabled, and not a sign of success.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  // A disabled window must not go on receiving keys or captured mouse input, so focus and capture
  // leave its whole subtree before it learns of the change.
  if (!enable) {
    HWND focus = GetFocus();
    bool inside = false;
    {
      Lock lock(K().mutex);
      inside = focus && IsInSubtree(hwnd, focus);
      if (K().capture && IsInSubtree(hwnd, K().capture)) K().capture = nullptr;
    }
    if (inside) SetFocus(nullptr);
  }
  CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

HWND GetFocus() {
  Lock lock(K().mutex);
  return K().focus && Find(K().focus) ? K().focus : nullptr;
}

// Focus lives in the active window, so the top-level window around the target is activated first.
// The new focus is stored before the messages go out, WM_KILLFOCUS to the loser and then
// WM_SETFOCUS to the winner, so handlers see the final state. Null takes the focus away without
// giving it to another window.
HWND SetFocus(HWND hwnd) {
  HWND old = GetFocus();
  if (hwnd) {
    HWND root = nullptr;
    {
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      if (!w || w->destroying) return nullptr;
      root = TopLevelOf(hwnd);
    }
    if (old == hwnd) return old;
    if (GetActiveWindow() != root) {
      SetActiveWindow(root);  // may set the focus to the root itself
      // Read again, since activating the root runs handlers that may have moved the focus,
      // possibly to the target itself.
      old = GetFocus();
      if (old == hwnd) return old;
    }
  } else if (!old) {
    return nullptr;
  }
  {
    Lock lock(K().mutex);
    K().focus = hwnd;
  }
  if (old && IsWindow(old)) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have sent the focus elsewhere; then this window is not told that
  // it has it.
  if (hwnd && GetFocus() == hwnd) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetActiveWindow() {
  Lock lock(K().mutex);
  return K().active && Find(K().active) ? K().active : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  {
    Lock lock(K().mutex);
    if (hwnd) {
      hwnd = TopLevelOf(hwnd);
      WindowRec* w = Find(hwnd);
      if (!w || w->destroying) return nullptr;
      // Coming to the top (its owned windows with it) uncovers the parts that windows above hid.
      const std::vector<HWND> before = K().topLevel;
      // The window is raised even when it is already active, so a call for the active window can
      // still change the order.
      LinkTopLevelAtTop(*w);
      RepaintUncovered(before);
    }
    if (old == hwnd) return old;
    // Stored before the messages: the default WM_ACTIVATE handling calls SetFocus, which must find
    // this window active already or it would start the activation again.
    K().active = hwnd;
  }
  if (old && IsWindow(old)) {
    // The old window is told first, then the new one. For each of them WM_NCACTIVATE redraws the
    // title bar and WM_ACTIVATE deals with the focus. The second pair is skipped if a handler has
    // changed the active window meanwhile.
    CallProc(old, WM_NCACTIVATE, FALSE, 0);
    CallProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd && GetActiveWindow() == hwnd) {
    CallProc(hwnd, WM_NCACTIVATE, TRUE, 0);
    CallProc(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

// SetActiveWindow returns the previous window, which is null if none was active, so null alone
// does not mean failure. The second test settles it.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    Lock lock(K().mutex);
    old = K().capture && Find(K().capture) ? K().capture : nullptr;
    // An unknown handle leaves the present capture in place.
    if (hwnd && !Find(hwnd)) return old;
    K().capture = hwnd;
  }
  if (old && old != hwnd) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

HWND GetCapture() {
  Lock lock(K().mutex);
  return K().capture && Find(K().capture) ? K().capture : nullptr;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock lock(K().mutex);
    old = K().capture && Find(K().capture) ? K().capture : nullptr;
    // Cleared before the message goes out, so a handler of WM_CAPTURECHANGED that asks for the
    // capture already finds none.
    K().capture = nullptr;
  }
  if (old) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

}  // inline namespace marvek_platform

namespace {
bool IsTabCandidate(WindowRec* w) {
  return w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}
}  // namespace

inline namespace marvek_platform {

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Lock lock(K().mutex);
  WindowRec* d = Find(dialog);
  if (!d || d->children.empty()) return nullptr;
  auto& list = d->children;
  const int n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == control) start = i;
  // If `control` is not a direct child, the start is set so that the first step lands on an end of
  // the list: forwards (n-1)+1 wraps to 0, backwards 0-1 wraps to n-1. A null control thus finds
  // the first or the last tab stop.
  if (start < 0) start = previous ? 0 : n - 1;
  // Runs to n inclusive, so the search ends on the starting control itself and a single tab stop
  // is returned rather than null.
  for (int step = 1; step <= n; ++step) {
    // In C++ the remainder of a negative number is negative, so n is added and the remainder taken
    // again. With n = 5, going back from 0 gives -1, then 4.
    int i = ((previous ? start - step : start + step) % n + n) % n;
    WindowRec* c = Find(list[i]);
    if (IsTabCandidate(c) && (c->style & WS_TABSTOP)) return list[i];
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Lock lock(K().mutex);
  WindowRec* d = Find(dialog);
  if (!d || d->children.empty()) return nullptr;
  auto& list = d->children;
  const int n = static_cast<int>(list.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == control) at = i;
  if (at < 0) return nullptr;
  // The group runs from the control with WS_GROUP at or before `at` to the one before the next.
  int first = at;
  // Walks back to the control that opens the group, or to the first child if none has WS_GROUP.
  // With WS_GROUP on children 0 and 3, starting at 1 gives the group 0 to 2.
  while (first > 0) {
    WindowRec* c = Find(list[first]);
    if (c && (c->style & WS_GROUP)) break;
    --first;
  }
  int last = at;
  while (last + 1 < n) {
    WindowRec* c = Find(list[last + 1]);
    if (c && (c->style & WS_GROUP)) break;
    ++last;
  }
  const int size = last - first + 1;
  for (int step = 1; step <= size; ++step) {
    // Moves within the group and wraps at its ends: in the group 0 to 2, the step forward from 2
    // is (2+1) % 3 = 0, back to the first. WS_TABSTOP plays no part here; a hidden or disabled
    // control is skipped.
    int offset = ((at - first) + (previous ? -step : step)) % size;
    if (offset < 0) offset += size;
    int i = first + offset;
    if (IsTabCandidate(Find(list[i]))) return list[i];
  }
  return control;
}

// ---- properties ----

BOOL SetProp(HWND hwnd, LPCWSTR name, void* data) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !name) return FALSE;
  // An existing value under the name is replaced. The table keeps the bare pointer, and RemoveProp
  // hands it back; the data behind it is not freed here.
  w->props[name] = data;
  return TRUE;
}

void* GetProp(HWND hwnd, LPCWSTR name) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, LPCWSTR name) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* data = it->second;
  w->props.erase(it);
  return data;
}

// ---- invalidation and painting ----

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  RECT shape{};
  const bool clearing = region == nullptr;
  // Only the bounding box is taken, so a round or composed region acts as its enclosing rectangle.
  // If the box cannot be read the call fails before the region is deleted, and it still belongs to
  // the caller.
  if (!clearing && GetRgnBox(region, &shape) == 0) return 0;
  RECT before{}, after{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    before = ShapeScreenRect(*w);
    w->hasRegion = !clearing;
    w->region = shape;
    after = ShapeScreenRect(*w);
  }
  // The window owns the region from here: only its rectangle is kept.
  if (region) DeleteObject(region);
  if (redraw) {
    // Covers the old and the new shape, because a smaller one uncovers what lies beneath and a
    // larger one shows more of the window. Without a window handle the request reaches all windows
    // in that area and the desktop.
    RECT both{std::min(before.left, after.left), std::min(before.top, after.top), std::max(before.right, after.right),
              std::max(before.bottom, after.bottom)};
    InvalidateRect(nullptr, &both, TRUE);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  RECT shape{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w || !w->hasRegion || !region) return 0;  // ERROR: no region set
    shape = w->region;
  }
  // The caller's region receives a copy, in coordinates relative to the window's corner.
  SetRectRgn(region, shape.left, shape.top, shape.right, shape.bottom);
  return shape.right <= shape.left || shape.bottom <= shape.top ? NULLREGION : SIMPLEREGION;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Lock lock(K().mutex);
  // Without a window the request is for the screen, and the rectangle is then in screen
  // coordinates instead of client ones.
  if (!hwnd) {
    RECT all{0, 0, ScreenWidth(), ScreenHeight()};
    InvalidateScreenArea(rect ? *rect : all, nullptr);
    return TRUE;
  }
  WindowRec* w = Find(hwnd);
  if (!w) return FALSE;
  InvalidateLocked(*w, rect, erase != FALSE, false, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  if (!w) return FALSE;
  ValidateLocked(*w, rect, false);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  bool needsErase = false;
  BOOL any = FALSE;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    // The update area is only reported, not cleared, unlike in BeginPaint, so the window still
    // counts as needing paint.
    if (rect) *rect = w->update;
    any = !IsRectEmpty(&w->update);
    needsErase = erase && any && w->erase;
  }
  if (needsErase) {
    HDC dc = GetDC(hwnd);
    BOOL erased = static_cast<BOOL>(SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    ReleaseDC(hwnd, dc);
    Lock lock(K().mutex);
    // The flag is cleared only when the handler says it erased; otherwise BeginPaint asks again.
    // The window may be gone after the message, hence the new lookup.
    if (WindowRec* w = Find(hwnd); w && erased) w->erase = false;
  }
  return any;
}

BOOL UpdateWindow(HWND hwnd) {
  std::vector<HWND> subtree;
  {
    Lock lock(K().mutex);
    if (!Find(hwnd)) return FALSE;
    CollectSubtree(hwnd, subtree);
  }
  // Paints now by sending WM_PAINT, parents before children so the children end on top. The need
  // is checked just before each message, since painting one window can validate, hide or destroy
  // another.
  for (HWND h : subtree) {
    bool needs = false;
    {
      Lock lock(K().mutex);
      WindowRec* w = Find(h);
      needs = w && IsVisibleChain(*w) && (w->ncDirty || w->internalPaint || !IsRectEmpty(&w->update));
    }
    if (needs) SendMessage(h, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    if (flags & RDW_INVALIDATE) {
      bool children = (flags & RDW_ALLCHILDREN) != 0;
      // InvalidateLocked would pass the damage on to children when the window does not clip them,
      // so this case updates the window's own fields directly.
      if (flags & RDW_NOCHILDREN) {
        RECT whole{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        RECT area = whole;
        if (!rect || IntersectRect(&area, rect, &whole)) {
          w->update = Union(w->update, area);
          w->erase = w->erase || (flags & RDW_ERASE);
          WakeThread(w->threadId);
        }
        if (flags & RDW_FRAME) w->ncDirty = true;
      } else {
        InvalidateLocked(*w, rect, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
      }
    }
    if (flags & RDW_INTERNALPAINT) {
      // Asks for a WM_PAINT even though nothing is invalid; FindPaintWindow looks at this flag
      // beside the update area.
      w->internalPaint = true;
      WakeThread(w->threadId);
    }
    if (flags & RDW_VALIDATE) ValidateLocked(*w, rect, (flags & RDW_ALLCHILDREN) != 0);
  }
  // Comes after the locked block, since it sends WM_PAINT to program code.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  bool frame = false;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return nullptr;
    frame = w->ncDirty;
    // Cleared before the frame is painted, so that a change made during WM_NCPAINT marks it afresh
    // instead of being lost.
    w->ncDirty = false;
  }
  if (frame) CallProc(hwnd, WM_NCPAINT, 1, 0);
  RECT update{};
  bool erase = false;
  POINT origin{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return nullptr;
    update = w->update;
    erase = w->erase;
    // The update area is taken over and cleared here, not in EndPaint. A window invalidated while
    // it paints therefore gets another WM_PAINT, while one that never cleared its area would be
    // found for painting again and again.
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    w->internalPaint = false;
    RECT c = ClientScreenRect(*w);
    origin = POINT{c.left, c.top};
  }
  std::vector<RECT> rects = VisibleRects(hwnd, true);
  // The visible parts are in screen coordinates and the update area in client ones, so it is
  // shifted first: with the origin at (102,70), {0,0,50,20} becomes {102,70,152,90}. Drawing is
  // then limited to where the two meet, which may be nowhere.
  RECT screenUpdate = Offset(update, origin.x, origin.y);
  std::vector<RECT> clipped;
  for (const RECT& r : rects) {
    RECT i;
    if (Intersect(i, r, screenUpdate)) clipped.push_back(i);
  }
  NoteWindowRepainted(hwnd, clipped);
  HDC dc = CreateScreenDc(origin, clipped, hwnd);
  ps->hdc = dc;
  ps->rcPaint = update;
  // TRUE tells the painter that the background is still to be erased. It becomes FALSE only when
  // erasing was due and the WM_ERASEBKGND handler reported that it did it.
  ps->fErase = TRUE;
  if (erase) ps->fErase = CallProc(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Just the DC is given back; BeginPaint has already dealt with the update area.
  ReleaseScreenDc(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  // Without a window the DC covers the whole screen and is not clipped by windows.
  if (!hwnd) return CreateScreenDc(POINT{0, 0}, std::vector<RECT>{RECT{0, 0, ScreenWidth(), ScreenHeight()}}, nullptr);
  POINT origin{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return nullptr;
    RECT c = ClientScreenRect(*w);
    origin = POINT{c.left, c.top};
  }
  return CreateScreenDc(origin, VisibleRects(hwnd, true), hwnd);
}

HDC GetWindowDC(HWND hwnd) {
  POINT origin{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return nullptr;
    RECT c = WindowScreenRect(*w);
    origin = POINT{c.left, c.top};
  }
  // The origin is the window's corner and the clip includes the frame, so border, title bar and
  // menu bar can be drawn with it.
  return CreateScreenDc(origin, VisibleRects(hwnd, false), hwnd);
}

int ReleaseDC(HWND, HDC dc) {
  ReleaseScreenDc(dc);
  return 1;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

}  // inline namespace marvek_platform

// ---- default processing ----

namespace {
// The title bar: the window's text on the active or inactive caption colour.
void PaintCaption(HWND hwnd, bool active) {
  // Draws straight to the window instead of invalidating, so a change of title, icon, activation
  // or close box shows at once. What it needs is copied under the lock, and the drawing runs
  // without it.
  DWORD style, exStyle;
  RECT wr;
  std::u16string title;
  HICON icon = nullptr;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    style = w->style;
    exStyle = w->exStyle;
    wr = WindowScreenRect(*w);
    title = w->text;
    // A window with a system menu shows its small icon, else its big one, else its class's.
    if (style & WS_SYSMENU) icon = w->icons[ICON_SMALL] ? w->icons[ICON_SMALL] : w->icons[ICON_BIG] ? w->icons[ICON_BIG] : w->cls->wc.hIcon;
  }
  RECT in;
  FrameInsets(style, exStyle, in);
  HDC dc = GetWindowDC(hwnd);
  RECT caption{in.left, in.top, wr.right - wr.left - in.right, in.top + CaptionHeight(style)};
  FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT text = caption;
  text.left += 4;
  if (icon) {
    // The icon fits inside the title bar: with a height of 18 its size is min(16, 16) = 16, one
    // pixel from the top. The text then starts to the right of it.
    const int size = std::min(16, CaptionHeight(style) - 2);
    DrawIconEx(dc, caption.left + 1, caption.top + (CaptionHeight(style) - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
    text.left = caption.left + size + 4;
  }
  const RECT box = CloseBoxRect(style, exStyle, wr.right - wr.left);
  // The text ends before the close box, so a long title gets its ellipsis there instead of running
  // under the button.
  if (!IsRectEmpty(&box)) text.right = box.left - 2;
  DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (!IsRectEmpty(&box)) {
    bool pressed;
    {
      Lock lock(K().mutex);
      pressed = K().closePressed == hwnd;
    }
    // A raised button (sunken while pressed) with a cross, moved a pixel while pressed.
    RECT face = box;
    FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int shift = pressed ? 1 : 0;
    HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    // For the box {282,4,296,18} the cross runs from (286,8) to (291,13); while pressed, all four
    // values move by one.
    const int l = box.left + 4 + shift, t = box.top + 4 + shift, r = box.right - 5 + shift, b = box.bottom - 5 + shift;
    MoveToEx(dc, l, t, nullptr);
    LineTo(dc, r, b);
    MoveToEx(dc, r, t, nullptr);
    LineTo(dc, l, b);
    // The old pen goes back first, because a GDI pen should not be deleted while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ReleaseDC(hwnd, dc);
}

void PaintFrame(HWND hwnd) {
  DWORD style, exStyle;
  RECT wr;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return;
    style = w->style;
    exStyle = w->exStyle;
    wr = WindowScreenRect(*w);
  }
  RECT in;
  FrameInsets(style, exStyle, in);
  // No border means nothing to draw. A window with a title bar does not leave here, since
  // WS_CAPTION contains border bits and so gives an inset.
  if (in.left == 0) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  // Rings are drawn from the outside inwards, each one shrinking the rectangle for the next. Their
  // conditions and widths mirror FrameInsets; if one changes without the other, the frame and the
  // client area overlap or leave a gap.
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    InflateRect(&r, -1, -1);
  }
  if (exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  else if (exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(hwnd, dc);
  if ((style & WS_CAPTION) == WS_CAPTION) PaintCaption(hwnd, GetActiveWindow() == hwnd);
  const RECT bar = marvek::ui::detail::MenuBarRect(hwnd);
  if (!IsRectEmpty(&bar)) {
    HDC barDc = GetWindowDC(hwnd);
    marvek::ui::detail::PaintMenuBar(hwnd, GetMenu(hwnd), barDc, bar);
    ReleaseDC(hwnd, barDc);
  }
}
}  // namespace

inline namespace marvek_platform {

// Handles what a window procedure passes on, and gives 0 for messages it does not know. It is also
// used when a window has no procedure. Locks are held just to read or change the record and are
// released before messages are sent or anything is drawn.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) {
        Lock lock(K().mutex);
        if (WindowRec* w = Find(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      DWORD style = 0, exStyle = 0;
      HMENU menu = nullptr;
      {
        Lock lock(K().mutex);
        WindowRec* w = Find(hwnd);
        if (!w || !r) return 0;
        style = w->style;
        exStyle = w->exStyle;
        menu = (w->style & WS_CHILD) ? nullptr : w->menu;
      }
      RECT in;
      FrameInsets(style, exStyle, in);
      // The border comes off each side, and the title bar and menu bar come off the top as well.
      // With a border of 2 and a title bar of 18, the rectangle {100,50,400,250} becomes
      // {102,70,398,248}, before a menu bar lowers the top further. MenuBarRect and the hit test
      // assume the same stacking.
      r->left += in.left;
      r->top += in.top + CaptionHeight(style);
      if (menu) r->top += marvek::ui::detail::MenuBarHeight(hwnd, menu);
      r->right -= in.right;
      r->bottom -= in.bottom;
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCPAINT: PaintFrame(hwnd); return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTMENU))
        marvek::ui::detail::PressMenuBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // The close box shows pressed until the release, which closes the window over the box only.
      if (wParam == static_cast<WPARAM>(HTCLOSE)) {
        {
          Lock lock(K().mutex);
          K().closePressed = hwnd;
        }
        PaintCaption(hwnd, GetActiveWindow() == hwnd);
      }
      return 0;
    case WM_NCLBUTTONUP: {
      bool pressed;
      {
        Lock lock(K().mutex);
        pressed = K().closePressed == hwnd;
        // Cleared before the title bar is drawn, so the button appears raised again even when the
        // mouse was released elsewhere and the window stays open.
        if (pressed) K().closePressed = nullptr;
      }
      if (!pressed) return 0;
      PaintCaption(hwnd, GetActiveWindow() == hwnd);
      if (wParam == static_cast<WPARAM>(HTCLOSE)) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
      const std::size_t which = wParam == ICON_BIG ? 1 : 0;
      HICON before = nullptr;
      bool shown = false;
      {
        Lock lock(K().mutex);
        WindowRec* w = Find(hwnd);
        if (!w) return 0;
        before = w->icons[which];
        // Reading ends here; setting goes on, returns the icon it replaces to the caller and
        // redraws a visible title bar.
        if (message == WM_GETICON) return reinterpret_cast<LRESULT>(before);
        w->icons[which] = reinterpret_cast<HICON>(lParam);
        shown = (w->style & (WS_CAPTION | WS_VISIBLE)) == (WS_CAPTION | WS_VISIBLE);
      }
      if (shown) PaintCaption(hwnd, GetActiveWindow() == hwnd);
      return reinterpret_cast<LRESULT>(before);
    }
    case WM_SYSCOMMAND:
      // Windows keeps the low four bits of a system command for its own use, so they are masked
      // out: 0xF063 still counts as SC_CLOSE, which is 0xF060.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN: {
      // Alt+F4 closes the top-level window, as its close box does (a window with a system menu).
      HWND top = GetAncestor(hwnd, GA_ROOT);
      // Posted rather than sent, so the key message is finished before the window it went to may
      // be destroyed.
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN) && top && (GetWindowLong(top, GWL_STYLE) & WS_SYSMENU))
        PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn by the pair itself, but BeginPaint paints the frame, erases the
      // background and clears the update area. Without it the window would keep being found for
      // painting.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        Lock lock(K().mutex);
        WindowRec* w = Find(hwnd);
        if (!w) return 0;
        brush = w->cls->wc.hbrBackground;
      }
      // A class without a brush answers 0, so fErase stays TRUE and the program knows it has to
      // paint the background itself.
      if (!brush) return 0;
      auto value = reinterpret_cast<std::uintptr_t>(brush);
      // By the WNDCLASS convention a small value is a system colour index plus one, not a brush
      // handle: COLOR_WINDOW + 1 is 6 and gives index 5.
      if (value <= 31) brush = GetSysColorBrush(static_cast<int>(value) - 1);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_SETTEXT: {
      bool repaintCaption = false;
      {
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      if (!w) return FALSE;
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text ? text : u"";
      repaintCaption = (w->style & (WS_CAPTION | WS_VISIBLE)) == (WS_CAPTION | WS_VISIBLE);
    }
      // The title bar shows the new text at once.
      if (repaintCaption) PaintCaption(hwnd, GetActiveWindow() == hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!w || !buffer || wParam == 0) return 0;
      // Leaves room for the terminator. The returned count does not include it, and a longer text
      // is cut.
      std::size_t count = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::copy(w->text.begin(), w->text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    // Closing destroys the window by default. A procedure that wants to ask first or stay open
    // handles WM_CLOSE itself and does not pass it on.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_RBUTTONUP: {
      // A right click asks for a context menu, at the point in screen coordinates.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_SETCURSOR: {
      // The parent first (it may set the cursor for its children), then the class's cursor of
      // the window under the pointer (wParam) over its client area; over a frame the arrow.
      HWND parent = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
      if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // The hit code is signed: HTTRANSPARENT is -1 and arrives as 65535 in the low word, so
      // without the cast the comparisons below would not match.
      const int hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        HCURSOR cursor = nullptr;
        {
          Lock lock(K().mutex);
          // The window under the pointer is looked up from wParam, because this message climbs
          // through the parents and `hwnd` may be an ancestor of it.
          if (WindowRec* w = Find(reinterpret_cast<HWND>(wParam))) cursor = w->cls ? w->cls->wc.hCursor : nullptr;
        }
        if (!cursor) return FALSE;
        SetCursor(cursor);
        return TRUE;
      }
      if (hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR) SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEWHEEL: {
      // A child that does not scroll by the wheel leaves it to its parent.
      HWND parent = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
      return parent ? SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    }
    case WM_CONTEXTMENU: {
      // A child that offers no menu leaves the request to its parent.
      const bool child = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
      HWND parent = child ? GetParent(hwnd) : nullptr;
      return parent ? SendMessage(parent, WM_CONTEXTMENU, wParam, lParam) : 0;
    }
    case WM_SETREDRAW: {
      // As Windows does: the visible flag goes off and on without any painting; the caller
      // invalidates once it has turned drawing back on.
      Lock lock(K().mutex);
      if (WindowRec* w = Find(hwnd)) {
        if (wParam) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = GetFocus();
        bool inside = false;
        {
          Lock lock(K().mutex);
          inside = focus && IsInSubtree(hwnd, focus);
        }
        // A window that becomes active takes the focus itself only if none of its controls has it
        // already. SetFocus finds the window active by then and does not activate it again.
        if (!inside) SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      // The title bar shows whether the window is active.
      if ((static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION) PaintCaption(hwnd, wParam != 0);
      return TRUE;
    case WM_MOUSEACTIVATE: return 1;
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      if (!w) return HTNOWHERE;
      RECT c = ClientScreenRect(*w);
      if (PtInRect(&c, p)) return HTCLIENT;
      // The title bar and the menu bar between the border and the client area.
      const RECT window = WindowScreenRect(*w);
      RECT in;
      FrameInsets(w->style, w->exStyle, in);
      const int captionTop = window.top + in.top, captionBottom = captionTop + CaptionHeight(w->style);
      const RECT box = CloseBoxRect(w->style, w->exStyle, window.right - window.left);
      // The close box is measured from the window's corner, so the screen point is converted
      // before the test. It is tested before the title bar, which it lies in.
      const POINT inWindow{p.x - window.left, p.y - window.top};
      if (PtInRect(&box, inWindow)) return HTCLOSE;
      // The strip between the side borders and above the client area holds the title bar, then the
      // menu bar. For a window at the top edge 50 with insets of 2 and a title bar of 18, y from
      // 52 to 69 is the title bar, and from 70 down to the client area it is the menu bar if there
      // is a menu.
      if (p.x >= window.left + in.left && p.x < window.right - in.right && p.y >= captionTop && p.y < c.top)
        return p.y < captionBottom ? HTCAPTION : w->menu && !(w->style & WS_CHILD) ? HTMENU : HTBORDER;
      return HTBORDER;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The control's DC gets its text and background colours here, and the returned brush is for
      // the area around the text, so both must name the same colour. Edit fields, lists and scroll
      // bars use the window colour; buttons, dialogs and static texts use the face colour.
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_3DFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    default: return 0;
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    w->menu = menu;
  }
  // The menu bar takes its height from the client area, so the frame is recomputed and repainted
  // whenever the menu changes. The previous menu is not destroyed here; a caller that still needs
  // or wants to free it reads it with GetMenu first.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  const RECT bar = marvek::ui::detail::MenuBarRect(hwnd);
  // Empty for a child or a window without a menu. Otherwise the bar is painted at once, without
  // marking the window for repaint.
  if (IsRectEmpty(&bar)) return FALSE;
  HDC dc = GetWindowDC(hwnd);
  marvek::ui::detail::PaintMenuBar(hwnd, GetMenu(hwnd), dc, bar);
  ReleaseDC(hwnd, dc);
  return TRUE;
}

// Fixed sizes, apart from the screen's. The title bar height feeds CaptionHeight, and through it
// the client area, close box and hit test, so changing it moves all of those together. An index
// that is not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return ScreenWidth();
    case SM_CYSCREEN: return ScreenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13;
    case SM_CYCAPTION: return 18;
    case SM_CYMENU: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 2;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 8;
    default: return 0;
  }
}

}  // inline namespace marvek_platform

namespace marvek::ui::detail {

// In window coordinates, to suit a DC from GetWindowDC. A child or a window without a menu gives
// an empty rectangle, which callers take as "no bar".
RECT MenuBarRect(HWND frame) {
  DWORD style = 0, exStyle = 0;
  HMENU menu = nullptr;
  RECT window{};
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(frame);
    if (!w || (w->style & WS_CHILD) || !w->menu) return RECT{};
    style = w->style;
    exStyle = w->exStyle;
    menu = w->menu;
    window = w->rect;
  }
  RECT in;
  FrameInsets(style, exStyle, in);
  // Has to agree with the WM_NCCALCSIZE handling, which puts the client area right below the bar.
  // For a window 300 wide with insets of 2 and a title bar of 18, the bar runs from x 2 to 298 and
  // starts at y 20.
  const int top = in.top + CaptionHeight(style);
  return RECT{in.left, top, window.right - window.left - in.right, top + MenuBarHeight(frame, menu)};
}

}  // namespace marvek::ui::detail
