/*
 * Keeps a bar's items sized, placed, painted and fed with input. Items added before the window
 * exists are attached in OnCreate, later ones in AddItem; from then on Layout asks each item for
 * its size and writes the m_rect that Draw, HitTest and font fitting rely on. A change to an item
 * therefore needs a Layout when its size may differ, and otherwise just an Invalidate. OnPaint
 * composes the bar in a memory bitmap that OnSize keeps as large as the client area. The bar
 * stores plain pointers, so an item must be removed before it dies while the bar still works.
 */
#include "app/ui/bars/Toolbar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/foundation/files/IconHandle.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/ui/BundleImages.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/SharedFonts.h"
#include "platform/core/Clock.h"
#include "platform/ui/Dc.h"

namespace {

constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER;
constexpr int kTextItemFont = 10;
constexpr int kTextButtonFont = 5;
constexpr int kSmallTextButtonFont = 4;

// A DC of the whole screen (the desktop), for measuring outside painting.
class DesktopDc : public CDC {
 public:
  DesktopDc() { Attach(::GetDC(nullptr)); }
  // GetDC needs ReleaseDC, not DeleteDC; detaching first leaves the base class no handle to
  // dispose of.
  ~DesktopDc() override { ::ReleaseDC(nullptr, Detach()); }
};

// Gives an all-zero BITMAP for a null or empty bitmap, so callers can take its width as 0 without
// a check of their own.
BITMAP BitmapInfo(CBitmap* bitmap) {
  BITMAP bm{};
  if (bitmap && bitmap->GetSafeHandle()) bitmap->GetBitmap(&bm);
  return bm;
}

void BlitBitmap(CDC* dc, CBitmap* bitmap, int x, int y, DWORD rop) {
  const BITMAP bm = BitmapInfo(bitmap);
  if (bm.bmWidth <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(bitmap);
  dc->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &memory, 0, 0, rop);
  // The bitmap must leave the memory DC before that DC goes, as a bitmap can be selected into one
  // DC at a time.
  memory.SelectObject(before);
}

// Compares every byte, including those behind the face name's terminator. A difference there
// merely makes FitFont fit again.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0; }

LOGFONT LogFontOf(CFont* font) {
  LOGFONT lf{};
  if (font) font->GetLogFont(&lf);
  return lf;
}

}  // namespace

// ---- CFSToolbarItem ----

CFSToolbarItem::CFSToolbarItem() : m_font(marvek::ui::AppFont(kTextItemFont)), m_baseFont(m_font) {}

CFSToolbarItem::~CFSToolbarItem() { ResetFittedFont(); }

void CFSToolbarItem::Invalidate() {
  if (m_bar && m_bar->GetSafeHwnd()) m_bar->Invalidate(TRUE);
}

void CFSToolbarItem::DrawItemText(CDC* dc, const CString& text, int anchorX, BOOL fromLeft, int maxWidth, int top,
                                  int height, SIZE* out) {
  CFont* before = dc->SelectObject(m_font);
  const CSize size = dc->GetTextExtent(text);
  // With a 120 pixel text, maxWidth 80 and anchorX 10 the box runs from 10 to 90; ending at
  // anchorX 200 it runs from 120 to 200.
  const int width = maxWidth == -1 ? size.cx : std::min<int>(size.cx, maxWidth);
  RECT r{};
  r.left = fromLeft ? anchorX : anchorX - width;
  r.right = fromLeft ? anchorX + width : anchorX;
  r.top = top;
  r.bottom = top + (height == -1 ? (m_bar ? m_bar->m_height : 0) : height);
  // Only the drawn copy loses its tabs; the box width and the size in `out` come from the text as
  // passed, and that size is not cut to maxWidth.
  CString shown = text;
  shown.Remove(u'\t');
  DrawTextNoPrefix(kOneLine, dc->GetSafeHdc(), shown, &r);
  dc->SelectObject(before);
  if (out) *out = size;
}

void CFSToolbarItem::DrawBitmapCentred(CDC* dc, CBitmap* bitmap, int x, int top) {
  const BITMAP bm = BitmapInfo(bitmap);
  const int barHeight = m_bar ? m_bar->m_height : 0;
  // On a bar 26 high, a bitmap 16 high with top 1 lands at y = 1 + (26 - 16) / 2 = 6. A bitmap
  // taller than the bar starts above top.
  BlitBitmap(dc, bitmap, x, top + (barHeight - bm.bmHeight) / 2, SRCCOPY);
}

void CFSToolbarItem::MeasureText(CDC* dc, const CString& text, SIZE* out) {
  CFont* before = dc->SelectObject(m_font);
  *out = dc->GetTextExtent(text);
  dc->SelectObject(before);
}

// Measures with `dc`, or with the bar's own DC when that is null; a null `dc` on a bar without a
// window counts as no overflow. Each measurement puts the former font back, which lets FitFont
// free a fitted font straight afterwards.
bool CFSToolbarItem::TextOverflows(CDC* dc, const CString& text, int width, int height, bool wrapped) {
  if (width <= 0 || !m_bar) return false;
  SIZE size{};
  auto measure = [&](CDC* on) {
    if (!wrapped) {
      MeasureText(on, text, &size);
      return;
    }
    CFont* before = on->SelectObject(m_font);
    RECT box{0, 0, width, 0};
    // The height grows with the wrapped lines. A single word wider than the box widens the
    // rectangle instead, which the width test at the end then catches.
    DrawTextNoPrefix(DT_CALCRECT | DT_WORDBREAK, on->GetSafeHdc(), text, &box);
    on->SelectObject(before);
    size = SIZE{box.right - box.left, box.bottom - box.top};
  };
  if (dc) {
    measure(dc);
  } else {
    if (!m_bar->GetSafeHwnd()) return false;
    CClientDC barDc(m_bar);
    measure(&barDc);
  }
  return size.cx > width || size.cy > height;
}

// m_font goes back to the base font before the fitted one is freed, so it never points at a
// deleted font. A fitted height of 0 marks the cache as empty.
void CFSToolbarItem::ResetFittedFont() {
  m_font = m_baseFont;
  m_fittedHeight = 0;
  m_fittedFont.reset();
}

void CFSToolbarItem::FitFont(CDC* dc, const CString& text, int width, int height, bool wrapped) {
  const LOGFONT baseLogFont = LogFontOf(m_baseFont);
  // The base font is compared by pointer and by content, because the same CFont object can be
  // given another font. A base height of 0 leaves m_fittedHeight at 0, so that case is worked out
  // anew on each call.
  if (m_fittedHeight != 0 && text == m_fitText && width == m_fitWidth && height == m_fitHeight &&
      wrapped == m_fitWrapped && m_baseFont == m_fitBaseFont && m_fitBaseLogFont &&
      SameLogFont(baseLogFont, *m_fitBaseLogFont))
    return;
  ResetFittedFont();
  m_fittedHeight = baseLogFont.lfHeight;
  if (std::abs(m_fittedHeight) > 9) {
    while (std::abs(m_fittedHeight) > 9 && TextOverflows(dc, text, width, height, wrapped)) {
      // The sign of lfHeight is kept and its magnitude shrinks: -12 goes to -11, -10 and at last
      // -9, where the loop ends even if the text still overflows.
      m_fittedHeight += m_fittedHeight > 0 ? -1 : 1;
      // Reads the current font, which may be the previous fitted one, so this has to come before
      // m_fittedFont is replaced below.
      LOGFONT lf = LogFontOf(m_font);
      lf.lfHeight = m_fittedHeight;
      auto smaller = std::make_unique<CFont>();
      smaller->CreateFontIndirect(&lf);
      m_fittedFont = std::move(smaller);  // the previous fitted font goes
      m_font = m_fittedFont.get();
    }
  }
  m_fitText = text;
  m_fitWidth = width;
  m_fitHeight = height;
  m_fitWrapped = wrapped;
  m_fitBaseFont = m_baseFont;
  m_fitBaseLogFont = std::make_unique<LOGFONT>(baseLogFont);
}

// ---- CFSToolbar ----

CFSToolbar::CFSToolbar() { m_items.reserve(10); }

CFSToolbar::~CFSToolbar() {
  // The items may be gone with the object that built the bar: forget them before the window goes.
  m_items.clear();
  if (GetSafeHwnd()) DestroyWindow();
  // m_buffer is declared after m_bufferDc and so is destroyed first; the DC must have let go of it
  // by then, as a selected bitmap cannot be deleted.
  if (m_bufferDc && m_bufferBefore) m_bufferDc->SelectObject(m_bufferBefore);
}

// Does no layout: the item keeps its old m_rect until the next Layout. `item` must not be null.
void CFSToolbar::AddItem(CFSToolbarItem* item, int alignment) {
  m_items.push_back(item);
  item->m_alignment = alignment;
  if (GetSafeHwnd()) item->Attach(this);
}

void CFSToolbar::RemoveItem(CFSToolbarItem* item) {
  if (GetSafeHwnd() && item) item->Detach();
  const auto it = std::find(m_items.begin(), m_items.end(), item);
  if (it != m_items.end()) m_items.erase(it);
}

void CFSToolbar::RemoveAllItems() {
  while (!m_items.empty()) {
    if (GetSafeHwnd() && m_items.back()) m_items.back()->Detach();
    m_items.pop_back();
  }
}

BOOL CFSToolbar::ContainsItem(CFSToolbarItem* item) const {
  return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

CFSToolbarItem* CFSToolbar::HitTest(POINT point) const {
  CFSToolbarItem* hit = nullptr;
  // The search runs on after a hit, so among overlapping items the last one wins, which is also
  // the one painted on top. PtInRect leaves out the right and bottom edges, so the one-pixel gap
  // between neighbours belongs to no item.
  for (CFSToolbarItem* item : m_items)
    if (item && ::PtInRect(&item->m_rect, point)) hit = item;
  return hit;
}

void CFSToolbar::SetActive(BOOL active) {
  // Compares truth values, so any non-zero BOOL counts as the same state as TRUE.
  if (!active == !m_active) return;
  m_active = active;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

int CFSToolbar::GetItemsExtent() const {
  if (m_items.empty()) return 0;
  // Goes by list order, not position, and needs a finished Layout. On a vertical bar two
  // left-aligned items of length 25 lie at 0 to 25 and 26 to 51, giving 51; on a horizontal bar
  // the result is m_height - 1.
  return m_items.back()->m_rect.bottom - m_items.front()->m_rect.top;
}

void CFSToolbar::StartItemTimer(UINT id, UINT elapseMs) {
  if (GetSafeHwnd()) SetTimer(id, elapseMs);
}

void CFSToolbar::StopItemTimer(UINT id) {
  if (GetSafeHwnd()) KillTimer(id);
}

// Places all items along x first and swaps the axes at the end for a vertical bar; of each size
// only cx is used. The right side goes first, because clipping and centring need to know where it
// begins.
void CFSToolbar::Layout() {
  if (!GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  std::vector<SIZE> sizes(m_items.size());
  for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i]->GetSize(&sizes[i]);

  // In a client 320 wide, an item of alignment 3 and width 25 gets 294 to 319; one of alignment 2
  // and width 40 then gets 253 to 293, leaving right = 252. Within one alignment the item added
  // first is the rightmost.
  int right = width - 1;
  for (int alignment : {3, 2}) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i]->m_alignment != alignment) continue;
      m_items[i]->m_rect.right = right;
      m_items[i]->m_rect.left = right - sizes[i].cx;
      right = right - sizes[i].cx - 1;
    }
  }
  int x = 0;
  int centredTotal = 0;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CFSToolbarItem* item = m_items[i];
    if (item->m_alignment == 1) centredTotal += sizes[i].cx + 1;
    if (item->m_alignment != 0) continue;
    int itemWidth = sizes[i].cx;
    // An item that asks for the full 320 is cut to the space left, for example 252 wide with x = 0
    // and right = 252. Items added after it at the left then start beyond right.
    if (!m_vertical && item->m_clipToSpace) itemWidth = std::min(right - x, itemWidth);
    item->m_rect.left = x;
    item->m_rect.right = x + itemWidth;
    x = item->m_rect.right + 1;
  }
  // Centred in the bar, but moved left of the items at the right side when they reach into the
  // middle, and right of those at the left side where there is room for it between them: a
  // centred title or status box never lies under a wide key beside it (what still cannot fit is
  // cut at the items at the right; a text that fits its font to its space then shrinks).
  int d = width / 2 - centredTotal / 2;
  // centredTotal counts a gap after each item, hence right + 1. With width 320, right = 252, x =
  // 41 and one centred item of 200, d starts at 160 - 100 = 60; the items fit between the sides
  // (41 + 201 <= 253), and d becomes 253 - 201 = 52, so the item ends exactly at 252.
  if (!m_vertical && centredTotal > 0) {
    if (x + centredTotal <= right + 1) d = std::max(d, x);
    d = std::max(0, std::min(d, right + 1 - centredTotal));
  }
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->m_alignment != 1) continue;
    m_items[i]->m_rect.left = d;
    m_items[i]->m_rect.right = d + sizes[i].cx;
    // Taking at least d keeps the width from turning negative when the item would start beyond the
    // free space.
    if (!m_vertical && m_items[i]->m_rect.right > right) m_items[i]->m_rect.right = std::max(d, right);
    d += sizes[i].cx + 1;
  }
  // Leaves one pixel row for the separator. With m_height 26 the items span 1 to 26 below a line
  // in row 0, or 0 to 25 above a line in row 25.
  const int top = m_lineAtBottom ? 0 : 1;
  for (CFSToolbarItem* item : m_items) {
    item->m_rect.top = top;
    item->m_rect.bottom = top + m_height - 1;
    if (m_vertical) {
      const RECT r = item->m_rect;
      item->m_rect = RECT{r.top, r.left, r.bottom, r.right};
    }
  }
}

BOOL CFSToolbar::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
  (void)key;
  (void)repeat;
  (void)flags;
  return FALSE;
}

void CFSToolbar::OnValuesChanged(DWORD first, DWORD second) {
  (void)first;
  (void)second;
}

// Reaches the items in the bar at the time of the call, and does not repaint.
void CFSToolbar::SetItemFrames(BOOL show, COLORREF colour) {
  m_itemFrames = show;
  m_itemFrameColour = colour;
  for (CFSToolbarItem* item : m_items) {
    item->m_frame = show;
    item->m_frameColour = colour;
  }
}

void CFSToolbar::OnLButtonDown(UINT flags, CPoint point) {
  if (CFSToolbarItem* item = HitTest(point)) {
    POINT local{point.x - item->m_rect.left, point.y - item->m_rect.top};
    item->OnLButtonDown(&local);
  }
  CWnd::OnLButtonDown(flags, point);
}

void CFSToolbar::OnLButtonUp(UINT flags, CPoint point) { CWnd::OnLButtonUp(flags, point); }

LRESULT CFSToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) return TRUE;  // help is not asked of the parent
  return CWnd::WindowProc(message, wParam, lParam);
}

int CFSToolbar::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Attaching comes before Layout, so that an item's GetSize can already use m_bar.
  for (CFSToolbarItem* item : m_items) item->Attach(this);
  RECT client{};
  GetClientRect(&client);
  ResizeBuffer(client.right, client.bottom);
  Layout();
  return 0;
}

void CFSToolbar::OnDestroy() {
  for (CFSToolbarItem* item : m_items) item->Detach();
  CWnd::OnDestroy();
}

void CFSToolbar::ResizeBuffer(int width, int height) {
  if (!m_bufferDc) {
    CClientDC screen(this);
    m_bufferDc = std::make_unique<CDC>();
    m_bufferDc->CreateCompatibleDC(&screen);
  }
  auto bitmap = std::make_unique<CBitmap>();
  {
    CClientDC screen(this);
    // Made compatible with the window's DC, since a new memory DC holds a monochrome bitmap and
    // would pass that on. The extra pixel matches the fill in OnPaint, and the minimum of 1 covers
    // an empty client area.
    bitmap->CreateCompatibleBitmap(&screen, std::max(width + 1, 1), std::max(height + 1, 1));
  }
  // The new bitmap is selected before m_buffer is replaced, so the old one is free of the DC when
  // it is deleted. Only the first call sees the DC's original bitmap, which the destructor needs.
  CBitmap* before = m_bufferDc->SelectObject(bitmap.get());
  if (!m_bufferBefore) m_bufferBefore = before;
  m_buffer = std::move(bitmap);
}

void CFSToolbar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  ResizeBuffer(cx, cy);
  Layout();
}

BOOL CFSToolbar::OnEraseBkgnd(CDC* dc) {
  (void)dc;
  return TRUE;  // the paint fills the whole bar from its buffer
}

void CFSToolbar::OnPaint() {
  CPaintDC paint(this);
  RECT client{};
  GetClientRect(&client);
  if (!m_bufferDc) ResizeBuffer(client.right, client.bottom);
  CDC* dc = m_bufferDc.get();
  RECT fill = client;
  fill.right += 1;
  fill.bottom += 1;
  dc->FillSolidRect(&fill, m_background);
  // The buffer DC lives on between paints, so whatever an item selects into it and does not
  // restore would show in later items and later paints.
  dc->SetBkMode(TRANSPARENT);
  if (m_separator && !m_vertical) {
    CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
    if (m_lineAtBottom) {
      dc->MoveTo(0, m_height - 1);
      // LineTo leaves out its end point, so this line covers x = 0 to 318.
      dc->LineTo(319, m_height - 1);
    } else {
      dc->MoveTo(0, 0);
      dc->LineTo(320, 0);
    }
    dc->SelectObject(pen ? pen->GetSafeHandle() : nullptr);
  }
  for (CFSToolbarItem* item : m_items) item->Draw(dc);
  paint.BitBlt(0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

void CFSToolbar::OnTimer(UINT_PTR id) {
  // The ids are shared by the whole bar: each item gets each timer and has to check the id itself.
  for (CFSToolbarItem* item : m_items) item->OnTimer(static_cast<UINT>(id));
}

// ---- CFSTextItem ----

CFSTextItem::CFSTextItem(int width) : m_width(width) { m_clipToSpace = TRUE; }

void CFSTextItem::SetText(const CString& text) {
  m_text = text;
  if (m_bar && m_bar->GetSafeHwnd()) {
    if (m_relayoutOnSet) m_bar->Layout();
    m_bar->Invalidate(TRUE);
  }
}

void CFSTextItem::SetTextById(UINT textId) { SetText(LoadResString(textId)); }

void CFSTextItem::SetBitmap(CBitmap* bitmap) {
  // Compares pointers only. After redrawing the contents of the same bitmap the caller has to call
  // Invalidate, and the bitmap must live as long as it is set here.
  if (bitmap == m_bitmap) return;
  m_bitmap = bitmap;
  Invalidate();
}

void CFSTextItem::GetSize(SIZE* size) {
  // Layout calls this outside painting, when no paint DC is at hand. The width is the fixed
  // m_width; only the height depends on the text.
  DesktopDc dc;
  SIZE text{};
  MeasureText(&dc, m_text, &text);
  *size = SIZE{m_width, text.cy};
}

void CFSTextItem::Draw(CDC* dc) {
  CPen framePen;
  CPen* penBefore = nullptr;
  if (m_frame) {
    framePen.CreatePen(PS_SOLID, 2, m_frameColour);
    penBefore = dc->SelectObject(&framePen);
  }
  // Rectangle also fills its inside with the current brush, so it has to come before the bitmap
  // and the text. m_frame without m_framed draws no outline but still colours the text.
  if (m_framed) dc->Rectangle(&m_rect);
  // Restored before the early return below, since framePen is a local and must not stay selected
  // when it is destroyed.
  if (penBefore) dc->SelectObject(penBefore);
  if (m_hidden) return;
  int x = m_rect.left + 1 + (m_framed ? 1 : 0);
  if (m_bitmap) {
    DrawBitmapCentred(dc, m_bitmap, x, m_rect.top);
    x += BitmapInfo(m_bitmap).bmWidth + 1;
  }
  const int end = m_rect.right - 1 - (m_framed ? 1 : 0);
  // Right-aligned text stays on one line and is drawn without a width limit, so only a fitted font
  // keeps it from running left over the bitmap.
  const bool wrapped = m_wrap && !m_rightAlign;
  if (wrapped && m_autoFit)
    FitFont(dc, m_text, end - x, m_rect.bottom - m_rect.top, true);
  else if (m_autoFit)
    FitFont(dc, m_text, m_rect.right - x - 1, m_rect.bottom - m_rect.top);
  const COLORREF colourBefore = dc->SetTextColor(m_frame ? m_frameColour : m_textColour);
  if (wrapped) {
    CFont* before = dc->SelectObject(m_font);
    RECT lines{x, 0, end, 0};
    DrawTextNoPrefix(DT_CALCRECT | DT_WORDBREAK, dc->GetSafeHdc(), m_text, &lines);
    const int top = m_rect.top + std::max(0, static_cast<int>((m_rect.bottom - m_rect.top) - (lines.bottom - lines.top)) / 2);
    RECT box{x, top, end, m_rect.bottom};
    DrawTextNoPrefix(DT_WORDBREAK, dc->GetSafeHdc(), m_text, &box);
    dc->SelectObject(before);
  } else if (m_rightAlign)
    DrawItemText(dc, m_text, end, FALSE, -1, m_rect.top, m_rect.bottom - m_rect.top, nullptr);
  else
    DrawItemText(dc, m_text, x, TRUE, end - x, m_rect.top, m_rect.bottom - m_rect.top, nullptr);
  dc->SetTextColor(colourBefore);
}

// Needs the m_rect that Layout writes. The fitted font stays current afterwards.
void CFSTextItem::FitAndMeasure(CDC* dc, SIZE* out) {
  int x = m_rect.left + 1 + (m_framed ? 1 : 0);
  if (m_bitmap) x += BitmapInfo(m_bitmap).bmWidth + 2;
  FitFont(dc, m_text, m_rect.right - x - 1, m_rect.bottom - m_rect.top);
  MeasureText(dc, m_text, out);
}

// ---- CFSValueItem ----

CFSValueItem::CFSValueItem(const CString& label, int width) : CFSTextItem(width) {
  m_framed = TRUE;
  m_autoFit = TRUE;
  // The width is fixed whatever the text, so a new value needs a repaint but no layout.
  m_relayoutOnSet = FALSE;
  SetLabel(label);
}

void CFSValueItem::SetValue(LPCWSTR value) {
  SetText(m_label + CString(value));
  Invalidate();
}

void CFSValueItem::SetNoValue() { SetValue(u"---"); }

// Drops the shown value, because label and value are joined into one text: set the label first,
// then the value. An empty label becomes a single space.
void CFSValueItem::SetLabel(const CString& label) {
  if (label.IsEmpty()) {
    m_label = u" ";
  } else {
    m_label.Format(LoadResString(5613), label, CString());
  }
  SetNoValue();
}

// ---- CFSStaticTextItem, CFSBlankItem ----

CFSStaticTextItem::CFSStaticTextItem(const CString& text) : m_text(text) {}

void CFSStaticTextItem::Draw(CDC* dc) {
  if (m_framed) dc->Rectangle(&m_rect);
  DrawItemText(dc, m_text, m_rect.left + 1, TRUE, -1, m_rect.top, -1, nullptr);
}

void CFSStaticTextItem::GetSize(SIZE* size) {
  DesktopDc dc;
  SIZE text{};
  // One pixel is added at each side of the text, matching the offset of 1 in Draw: a text 40 wide
  // makes an item 42 wide.
  MeasureText(&dc, m_text, &text);
  *size = SIZE{text.cx + 2, text.cy};
}

void CFSBlankItem::GetSize(SIZE* size) { *size = SIZE{m_blankWidth, 5}; }

// ---- CFSToolbarButton ----

CFSToolbarButton::CFSToolbarButton(UINT commandId) : m_commandId(commandId) {}

void CFSToolbarButton::SetText(CString text, BOOL textFirst) {
  m_text = text;
  m_textFirst = textFirst;
  if (m_bar) {
    // Text adds to the button's width, so its neighbours may have to move.
    m_bar->Layout();
    if (m_bar->GetSafeHwnd()) m_bar->Invalidate(TRUE);
  }
}

void CFSToolbarButton::SetTextById(UINT textId, BOOL textFirst) { SetText(LoadResString(textId), textFirst); }

void CFSToolbarButton::Enable() {
  m_enabled = TRUE;
  Invalidate();
}

void CFSToolbarButton::Disable() {
  // No layout follows: a disabled button is not drawn but keeps its place in the bar.
  m_enabled = FALSE;
  Invalidate();
}

void CFSToolbarButton::SetInverted(BOOL inverted) {
  m_inverted = inverted;
  Invalidate();
}

void CFSToolbarButton::SendCommand() {
  if (!m_bar || !m_bar->GetSafeHwnd()) return;
  // Posted, not sent: the tap handler finishes before the parent acts, so the command may rebuild
  // or close the bar without this button still running.
  if (CWnd* parent = m_bar->GetParent()) parent->PostMessage(WM_COMMAND, m_commandId, 0);
}

void CFSToolbarButton::FlashRect(const RECT& r) {
  for (int pass = 0; pass < 2; ++pass) {
    {
      CClientDC dc(m_bar);
      // Works on the window itself, past the buffer, so a second inversion undoes the first. The
      // scope releases the DC before the redraw, and the Sleep between the passes blocks this
      // thread.
      dc.PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
    }
    m_bar->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW);
    if (pass == 0) Sleep(150);
  }
}

void CFSToolbarButton::OnLButtonDown(POINT* point) {
  (void)point;
  if (!m_enabled || m_commandId == 0 || m_commandId == kCmdIndicator || !m_bar || !m_bar->GetSafeHwnd()) return;
  FlashRect(m_rect);
  SendCommand();
}

// With left 100, an image 25 wide and a text 40 wide, the image is at 100 and the text at 127 to
// 167; text first gives 100 to 140 and the image at 141. Both stay inside the width of 67 that
// GetSize reports.
void CFSToolbarButton::DrawTextAndImage(CDC* dc, CFont* font) {
  CFont* before = dc->SelectObject(font);
  const CSize text = dc->GetTextExtent(m_text);
  SIZE image{};
  GetImageSize(&image);
  const int left = m_rect.left;
  if (!m_text.IsEmpty() && m_textFirst) {
    RECT r{left, m_rect.top, left + text.cx, m_rect.bottom};
    DrawTextNoPrefix(kOneLine, dc->GetSafeHdc(), m_text, &r);
    DrawImage(dc, left + text.cx + 1, m_rect.top);
  } else {
    DrawImage(dc, left, m_rect.top);
    if (!m_text.IsEmpty()) {
      RECT r{left + image.cx + 2, m_rect.top, left + image.cx + 2 + text.cx, m_rect.bottom};
      DrawTextNoPrefix(kOneLine, dc->GetSafeHdc(), m_text, &r);
    }
  }
  dc->SelectObject(before);
}

void CFSToolbarButton::Draw(CDC* dc) {
  if (!m_enabled) return;
  // On an inactive bar only buttons with a command disappear; one with command id 0 stays visible.
  if (m_commandId != 0 && m_bar && !m_bar->m_active) return;
  DrawTextAndImage(dc, m_font);
}

void CFSToolbarButton::GetSize(SIZE* size) {
  GetImageSize(size);
  if (m_text.IsEmpty()) return;
  DesktopDc dc;
  SIZE text{};
  MeasureText(&dc, m_text, &text);
  size->cx = size->cx + text.cx + 2;
  size->cy = std::max(size->cy, text.cy);
}

// ---- CFSBitmapButton, CFSHeightButton ----

CFSBitmapButton::CFSBitmapButton(UINT bitmapId, UINT commandId)
    : CFSToolbarButton(commandId), m_buttonBitmap(std::make_unique<CBitmap>()) {
  m_buttonBitmap->Attach(marvek::ui::LoadProgramBitmap(bitmapId));
}

CFSBitmapButton::~CFSBitmapButton() = default;

void CFSBitmapButton::SetBitmap(UINT bitmapId) {
  // The old bitmap is deleted first, as Attach merely takes over a handle. There is no layout
  // here, so a bitmap of another size keeps the old m_rect until the next one.
  m_buttonBitmap->DeleteObject();
  m_buttonBitmap->Attach(marvek::ui::LoadProgramBitmap(bitmapId));
  Invalidate();
}

void CFSBitmapButton::GetImageSize(SIZE* size) {
  const BITMAP bm = BitmapInfo(m_buttonBitmap.get());
  *size = SIZE{bm.bmWidth, bm.bmHeight};
}

void CFSBitmapButton::DrawImage(CDC* dc, int x, int y) {
  const BITMAP bm = BitmapInfo(m_buttonBitmap.get());
  // Centres across the bar: sideways on a vertical one, by height on a horizontal one, where a
  // bitmap 20 high moves down 3 on a bar of 26.
  if (m_bar && m_bar->m_vertical)
    x += (m_bar->m_width - bm.bmWidth) / 2;
  else if (m_bar)
    y += (m_bar->m_height - bm.bmHeight) / 2;
  BlitBitmap(dc, m_buttonBitmap.get(), x, y, m_inverted ? NOTSRCCOPY : SRCCOPY);
}

CFSHeightButton::CFSHeightButton(UINT bitmapId) : CFSBitmapButton(bitmapId, kCmdHeightValue) {}

void CFSHeightButton::Draw(CDC* dc) {
  if (!m_enabled) return;
  if (m_commandId != 0 && m_bar && !m_bar->m_active) return;
  if (!m_underline) {
    DrawTextAndImage(dc, m_font);
    return;
  }
  // Derived from m_font at each draw, so it follows a changed font. DrawTextAndImage measures in
  // the font it is given and deselects it before this local goes.
  LOGFONT lf = LogFontOf(m_font);
  lf.lfUnderline = 1;
  lf.lfItalic = 0;
  CFont underlined;
  underlined.CreateFontIndirect(&lf);
  DrawTextAndImage(dc, &underlined);
}

void CFSHeightButton::OnLButtonDown(POINT* point) {
  if (!m_enabled || !m_bar || !m_bar->GetSafeHwnd()) return;
  const int bitmapWidth = BitmapInfo(m_buttonBitmap.get()).bmWidth;
  RECT part = m_rect;
  // point->x counts from the item's left edge, so the split assumes the image comes before the
  // text. With a bitmap 20 wide in an item from 100 to 180, x = 12 flashes 100 to 120 and x = 30
  // flashes 120 to 180. A null point counts as the value part.
  if (point && point->x < bitmapWidth) {
    m_commandId = kCmdHeightKind;
    part.right = std::min<int>(part.right, part.left + bitmapWidth);
  } else {
    m_commandId = kCmdHeightValue;
    part.left = std::min<int>(part.right, part.left + bitmapWidth);
  }
  FlashRect(part);
  // Sends whatever m_commandId holds, which is why it was set above; it keeps the kind of the last
  // tap.
  SendCommand();
}

// ---- CFSIconButton ----

CFSIconButton::CFSIconButton(UINT iconId, UINT commandId)
    : CFSToolbarButton(commandId), m_icon(std::make_unique<IconHandle>()) {
  SetIcon(iconId);
}

CFSIconButton::~CFSIconButton() = default;

// Does not repaint; a caller that changes the icon of a visible button has to invalidate it.
void CFSIconButton::SetIcon(UINT iconId) {
  m_iconId = iconId;
  m_icon->Load(32, 32, nullptr, iconId);
  m_imageWidth = 25;
  m_imageHeight = 26;
}

void CFSIconButton::GetImageSize(SIZE* size) { *size = SIZE{25, 26}; }

void CFSIconButton::DrawImage(CDC* dc, int x, int y) {
  CGdiObject* brush = dc->SelectStockObject(LTGRAY_BRUSH);
  CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
  // Fills the grey face as well as drawing its border, so it must precede the icon. The inversion
  // comes last to cover both.
  dc->Rectangle(x, y, x + 25, y + 26);
  dc->SelectObject(pen ? pen->GetSafeHandle() : nullptr);
  dc->SelectObject(brush ? brush->GetSafeHandle() : nullptr);
  m_icon->Draw(dc->GetSafeHdc(), x + 2, y + 2, false);
  if (m_inverted) {
    RECT r{x, y, x + 25, y + 26};
    dc->InvertRect(&r);
  }
}

// ---- CFSTextButtonItem ----

CFSTextButtonItem::CFSTextButtonItem(const CString& text, UINT commandId, int width)
    : CFSToolbarButton(commandId), m_buttonWidth(width), m_faceText(text) {
  // Both pointers are set, because ResetFittedFont would otherwise bring back the font chosen by
  // the base constructor.
  m_font = m_baseFont = marvek::ui::AppFont(kTextButtonFont);
}

void CFSTextButtonItem::DrawImage(CDC* dc, int x, int y) {
  (void)x;
  (void)y;
  CBrush face(m_faceColour);
  CBrush* brush = dc->SelectObject(&face);
  CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
  // The face covers the item's whole m_rect, less a row at top and bottom, whatever x and y say. A
  // second rectangle one pixel further in makes the border two pixels thick.
  RECT outer = m_rect;
  outer.top += 1;
  outer.bottom -= 1;
  dc->Rectangle(&outer);
  RECT inner = outer;
  ::InflateRect(&inner, -1, -1);
  dc->Rectangle(&inner);
  dc->SelectObject(pen ? pen->GetSafeHandle() : nullptr);
  // `face` is a local brush and must be out of the DC before it is destroyed.
  dc->SelectObject(brush);
  const int mode = dc->SetBkMode(TRANSPARENT);
  CFont* before = dc->SelectObject(m_font);
  RECT r = m_rect;
  DrawTextNoPrefix(DT_CENTER | kOneLine, dc->GetSafeHdc(), m_faceText, &r);
  dc->SelectObject(before);
  dc->SetBkMode(mode);
}

void CFSTextButtonItem::GetImageSize(SIZE* size) {
  DesktopDc dc;
  SIZE text{};
  MeasureText(&dc, m_faceText, &text);
  const int w = text.cx + 2;
  // Measuring changes the button: the width only ever grows. From -1 a text of 30 sets 32 and a
  // size of 36, a text of 50 then sets 52, and a later text of 20 stays at 52 unless m_buttonWidth
  // is set to -1 again.
  m_buttonWidth = m_buttonWidth == -1 ? w : std::max(m_buttonWidth, w);
  *size = SIZE{4 + m_buttonWidth, text.cy};
}

CFSTextButtonSmallFontItem::CFSTextButtonSmallFontItem(UINT commandId, const CString& text)
    : CFSTextButtonItem(text, commandId, -1) {
  m_font = m_baseFont = marvek::ui::AppFont(kSmallTextButtonFont);
}

// ---- one-line bars ----

CFSTextBar::CFSTextBar() : m_textItem(std::make_unique<CFSTextItem>(LogicalScreenWidth())) {
  AddItem(m_textItem.get(), 0);
  m_lineAtBottom = TRUE;
  m_width = LogicalScreenWidth();
  m_height = 26;
}

CFSTextBar::~CFSTextBar() {
  // The text item belongs to this class and dies before the base destructor runs. The window
  // therefore goes here, while OnDestroy can still detach a living item, and the list is emptied
  // afterwards.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

CFSGoBar::CFSGoBar() {
  m_textItem->m_framed = TRUE;
  m_width = 320;
}
