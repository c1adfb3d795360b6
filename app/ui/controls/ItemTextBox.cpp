/*
 * Turns groups of label and value texts into one tall bitmap and shows a window's height of it at
 * a time. AddGroup and AddItem change the data alone; Rebuild then measures, decides on the scroll
 * bar and renders through LayOut, which passes a running y from one group's Draw to the next.
 * Painting and scrolling work from the finished bitmap with m_view and m_scrollY, so changed
 * content appears after another Rebuild. The memory DC, its bitmap and the bar belong to one
 * layout, and Release drops them together.
 */
#include "app/ui/controls/ItemTextBox.h"

#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr int kTextFont = 3;
constexpr int kLineStep = 10;

// Measures `text` word-wrapped from `r` (the program's own wrapping where the code page needs it).
RECT MeasureWrapped(CDC* dc, RECT r, CString text) {
  // DT_CALCRECT makes DrawText size the rectangle instead of drawing. Since r is a by-value copy,
  // the caller's rectangle keeps its full width for the real drawing.
  if (marvek::ui::NeedsCustomTextWrap())
    WrapTextToWidth(r, dc->GetSafeHdc(), DT_CALCRECT | DT_WORDBREAK, text);
  else
    DrawTextNoPrefix(DT_CALCRECT | DT_WORDBREAK, dc->GetSafeHdc(), text, &r);
  return r;
}

}  // namespace

// ---- CTextItem ----

CTextItem::CTextItem() : m_font(marvek::ui::AppFont(kTextFont)) {}
CTextItem::~CTextItem() = default;

CString CTextItem::LabelText() const {
  return !m_label.IsEmpty() && !m_value.IsEmpty() ? m_label + u": " : m_label;
}

// Measures first, then draws into a box of exactly that size placed by the alignment. On return
// *rect is that tight box, so callers take the next free y from its bottom. In a rectangle from 0
// to 200, a text 60 wide lands at 140 to 200 right-aligned and at 70 to 130 centred.
void CTextItem::DrawAligned(CDC* dc, UINT alignment, RECT* rect, const CString& text) {
  const RECT measured = MeasureWrapped(dc, *rect, text);
  const int w = measured.right - measured.left, h = measured.bottom - measured.top;
  RECT box = measured;
  if (alignment == DT_RIGHT) {
    box = RECT{rect->right - w, rect->top, rect->right, rect->top + h};
  } else if (alignment == DT_CENTER) {
    const int middle = rect->left / 2 + rect->right / 2;
    // Adding w back, rather than using middle + w / 2, keeps the full measured width when w is
    // odd; a box one pixel narrower could wrap the text differently.
    box = RECT{middle - w / 2, rect->top, middle - w / 2 + w, rect->top + h};
  }
  DrawTextNoPrefix(DT_WORDBREAK | alignment, dc->GetSafeHdc(), text, &box);
  *rect = box;
}

void CTextItem::Draw(RECT* rect, CDC* dc) {
  // The indent stays in the caller's rectangle after the call. CGroupItem::Draw hands in local
  // rectangles, so indents do not add up from item to item.
  rect->left += m_indent;
  const COLORREF colourBefore = dc->SetTextColor(m_colour);
  CFont* fontBefore = dc->SelectObject(m_font);
  const RECT start = *rect;
  switch (m_kind) {
    case kLeft: DrawAligned(dc, DT_LEFT, rect, WholeText()); break;
    case kRight: DrawAligned(dc, DT_RIGHT, rect, WholeText()); break;
    case kCentred: DrawAligned(dc, DT_CENTER, rect, WholeText()); break;
    case kLabelAndValue: {
      // With one text missing there is nothing to pair: a lone value goes to the right edge, a
      // lone label to the left without its ": ".
      if (m_label.IsEmpty()) {
        DrawAligned(dc, DT_RIGHT, rect, m_value);
        break;
      }
      if (m_value.IsEmpty()) {
        DrawAligned(dc, DT_LEFT, rect, LabelText());
        break;
      }
      const RECT label = MeasureWrapped(dc, start, LabelText());
      const RECT whole = MeasureWrapped(dc, start, WholeText());
      const int line = dc->GetTextExtent(CString(u"W")).cy;
      int valueTop = label.bottom;
      if (label.bottom - label.top >= whole.bottom - whole.top) valueTop -= line;  // shares the last line
      RECT labelBox = start;
      DrawAligned(dc, DT_LEFT, &labelBox, LabelText());
      RECT valueBox{start.left, valueTop, start.right, start.bottom};
      DrawAligned(dc, DT_RIGHT, &valueBox, m_value);
      *rect = RECT{start.left, start.top, start.right, valueBox.bottom};
      break;
    }
    default: break;
  }
  if (m_spacing > 0) rect->bottom += m_spacing;
  dc->SelectObject(fontBefore);
  dc->SetTextColor(colourBefore);
}

// ---- CGroupItem ----

void CGroupItem::Draw(RECT* rect, CDC* dc) {
  int y = rect->top;
  if (!WholeText().IsEmpty()) {
    // The heading is drawn from a plain CTextItem copy without spacing, because the group's own
    // spacing is added once, below its last item.
    CTextItem heading = *this;
    heading.m_spacing = 0;
    RECT r = *rect;
    heading.CTextItem::Draw(&r, dc);
    y = r.bottom;
  }
  for (const CTextItem& original : m_items) {
    // The group's style goes onto a copy, so the stored item stays unstyled and picks up the
    // group's style afresh at each drawing.
    CTextItem item = original;
    if (!item.m_styled) {
      item.m_kind = m_itemKind;
      item.m_indent = m_itemIndent;
      item.m_spacing = m_itemSpacing;
      item.m_colour = m_itemColour;
      item.m_font = m_itemFont ? m_itemFont : item.m_font;
    }
    RECT r{rect->left, y, rect->right, rect->bottom};
    item.Draw(&r, dc);
    y = r.bottom;
  }
  // With a heading 14 high, two items of 14 without spacing and a group spacing of 10, a group
  // starting at y 0 ends at 14 + 28 + 10 = 52.
  rect->bottom = y + m_spacing;
}

// ---- CItemTextBox ----

CItemTextBox::CItemTextBox() : m_currentFont(marvek::ui::AppFont(kTextFont)) {}

CItemTextBox::~CItemTextBox() {
  Clear();
  Release();
}

// The current colour and font are copied into the group here, so changing them later affects later
// groups alone. The returned id is the handle AddItem needs; ids count up from 0.
int CItemTextBox::AddGroup(const CString& label, const CString& value, int kind, int indent, int spacing) {
  auto group = std::make_unique<CGroupItem>();
  group->m_label = label;
  group->m_value = value;
  group->m_kind = kind;
  group->m_indent = indent;
  group->m_spacing = spacing;
  group->m_colour = m_currentColour;
  group->m_font = m_currentFont;
  group->m_styled = 1;
  group->m_itemColour = m_currentColour;
  group->m_itemFont = m_currentFont;
  // Items are set in by 12 under a heading; without one they start at the left edge.
  group->m_itemIndent = group->WholeText().IsEmpty() ? 0 : 12;
  group->m_groupId = m_nextGroupId++;
  m_groups.push_back(std::move(group));
  return m_groups.back()->m_groupId;
}

void CItemTextBox::AddItem(int groupId, const CString& label, const CString& value) {
  for (auto& group : m_groups) {
    if (group->m_groupId != groupId) continue;
    CTextItem item;
    item.m_label = label;
    item.m_value = value;
    group->m_items.push_back(item);
    return;
  }
}

// Ids start again at 0, so ids from before a Clear must not be reused. The bitmap is untouched and
// the old picture remains until Rebuild.
void CItemTextBox::Clear() {
  m_nextGroupId = 0;
  while (!m_groups.empty()) m_groups.pop_back();  // last first
}

bool CItemTextBox::HasScrollBar() const { return m_scrollBar && m_scrollBar->GetSafeHwnd(); }

void CItemTextBox::Release() {
  // GDI cannot delete a bitmap while it is selected into a DC, so the DC gets its first bitmap
  // back before either is destroyed.
  if (m_memory && m_bitmapBefore) m_memory->SelectObject(m_bitmapBefore);
  m_bitmapBefore = nullptr;
  m_bitmap.reset();
  m_memory.reset();
  if (m_scrollBar && m_scrollBar->GetSafeHwnd()) m_scrollBar->DestroyWindow();
  m_scrollBar.reset();
}

int CItemTextBox::LayOut(CDC* dc, int width) {
  // Measuring is drawing (into a scratch bitmap first): one piece of code decides the height.
  int y = 0;
  const int mode = dc->SetBkMode(TRANSPARENT);
  for (auto& group : m_groups) {
    // Ten pixels stay free at the right. The bottom is just generous room, which Draw replaces
    // with the real one.
    RECT r{0, y, width - 10, y + 100000};
    group->Draw(&r, dc);
    y = r.bottom;
  }
  dc->SetBkMode(mode);
  return y;
}

void CItemTextBox::MakeBitmap(int width, int height) {
  if (m_memory && m_bitmapBefore) m_memory->SelectObject(m_bitmapBefore);
  m_bitmapBefore = nullptr;
  m_bitmap = std::make_unique<CBitmap>();
  // The bitmap must be made compatible with the window's DC: a new memory DC holds a monochrome
  // bitmap, and one compatible with that would lose the colours.
  CClientDC screen(this);
  m_bitmap->CreateCompatibleBitmap(&screen, std::max(width, 1), std::max(height, 1));
  m_bitmapBefore = m_memory->SelectObject(m_bitmap.get());
  m_memory->FillSolidRect(0, 0, std::max(width, 1), std::max(height, 1), RGB(255, 255, 255));
  m_contentWidth = width;
}

// Measures at full width, and again at the reduced width if a bar is needed, because narrower text
// can wrap to more lines. The measuring bitmap can be one pixel high, since heights come from
// DT_CALCRECT and not from what gets drawn. The scroll position returns to the top.
void CItemTextBox::Rebuild() {
  if (!GetSafeHwnd()) return;
  Release();
  CClientDC screen(this);
  m_memory = std::make_unique<CDC>();
  if (!m_memory->CreateCompatibleDC(&screen)) {
    m_memory.reset();
    return;
  }
  GetClientRect(&m_view);
  m_scrollX = m_scrollY = 0;
  {
    // The content's height at the full width, measured in a scratch bitmap.
    MakeBitmap(m_view.right, 1);
    m_contentHeight = LayOut(m_memory.get(), m_view.right);
  }
  int width = m_view.right;
  if (m_contentHeight > m_view.bottom - m_view.top) {
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    // m_view gives up the bar's strip, so blits and invalidation stay clear of the bar.
    m_view.right -= bar;
    width = m_view.right;
    MakeBitmap(width, 1);
    m_contentHeight = LayOut(m_memory.get(), width);
    m_scrollBar = std::make_unique<CBaseScrollBar>();
    m_scrollBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{m_view.right, 0, m_view.right + bar, m_view.bottom}, this,
                        kScrollBarId);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = m_contentHeight;
    info.nPage = static_cast<UINT>(m_view.bottom - m_view.top);
    info.nPos = 0;
    m_scrollBar->SetScrollInfo(&info, TRUE);
  }
  MakeBitmap(width, m_contentHeight);
  LayOut(m_memory.get(), width);
  InvalidateRect(&m_view, TRUE);
}

int CItemTextBox::OnCreate(CREATESTRUCT* cs) {
  if (CBaseStatic::OnCreate(cs) == -1) return -1;
  Rebuild();
  return 0;
}

void CItemTextBox::OnDestroy() {
  Release();
  CBaseStatic::OnDestroy();
}

BOOL CItemTextBox::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

void CItemTextBox::OnPaint() {
  CPaintDC dc(this);
  if (!m_memory) return;
  dc.BitBlt(m_view.left, m_view.top, m_view.right - m_view.left, m_view.bottom - m_view.top, m_memory.get(),
            m_scrollX, m_scrollY, SRCCOPY);
}

void CItemTextBox::OnVScroll(UINT code, int position) {
  const int page = m_view.bottom - m_view.top;
  int y = m_scrollY;
  switch (code) {
    case SB_LINEUP: y = y - kLineStep >= 0 ? y - kLineStep : 0; break;
    case SB_TOP: y = 0; break;
    case SB_LINEDOWN:
      // Moves by a whole step or not at all: with content 150 and page 100, y 40 goes to 50, and
      // 50 stays.
      if (m_contentHeight >= page + y + kLineStep) y += kLineStep;
      break;
    case SB_PAGEUP: y = y - 2 * page < 0 ? 0 : y - page; break;
    // Stops at the last full page: with content 350 and page 100, y 120 goes to 220, and 220 goes
    // to 250 because 350 < 420.
    case SB_PAGEDOWN: y = m_contentHeight < y + 2 * page ? m_contentHeight - page : y + page; break;
    case SB_BOTTOM: y = m_contentHeight - page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: y = position; break;
    default: break;
  }
  if (y != m_scrollY) {
    m_scrollY = y;
    if (m_scrollBar) m_scrollBar->SetScrollPos(y, TRUE);
    InvalidateRect(&m_view, FALSE);
  }
}

LRESULT CItemTextBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return CBaseStatic::WindowProc(message, wParam, lParam);
  }
  return CBaseStatic::WindowProc(message, wParam, lParam);
}
