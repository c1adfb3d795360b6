#include "app/ui/controls/StaticBitmaps.h"

#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/core/Clock.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr int kTextFont = 16;

SIZE SizeOf(const CBitmap& bitmap) {
  BITMAP bm{};
  if (bitmap.GetSafeHandle()) bitmap.GetBitmap(&bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// Copies `source` (its part `r`, or all of it at `at`) onto dc.
void Blit(CDC* dc, CBitmap& source, int x, int y, int sx, int sy, int w, int h) {
  if (!source.GetSafeHandle() || w <= 0 || h <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(&source);
  dc->BitBlt(x, y, w, h, &memory, sx, sy, SRCCOPY);
  memory.SelectObject(before);
}

void BlitWhole(CDC* dc, CBitmap& source, int x, int y) {
  const SIZE size = SizeOf(source);
  Blit(dc, source, x, y, 0, 0, size.cx, size.cy);
}

void Replace(CBitmap& bitmap, UINT bitmapId) {
  bitmap.DeleteObject();
  AttachResourceBitmap(&bitmap, bitmapId);
}

}  // namespace

// ---- CStaticBitmap ----

void CStaticBitmap::SetBitmap(UINT bitmapId) {
  Replace(m_bitmap, bitmapId);
  if (GetSafeHwnd()) ShowBitmap();
}

void CStaticBitmap::ShowBitmap() {
  SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmap.GetSafeHandle()));
}

void CStaticBitmap::PreSubclassWindow() {
  CBaseStatic::PreSubclassWindow();
  if (m_bitmap.GetSafeHandle()) ShowBitmap();
}

int CStaticBitmap::GetBitmapWidth() const { return SizeOf(m_bitmap).cx; }
int CStaticBitmap::GetBitmapHeight() const { return SizeOf(m_bitmap).cy; }

BOOL CStaticBitmap::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

void CDiagramStaticBitmap::OnPaint() {
  CPaintDC dc(this);
  BlitWhole(&dc, m_bitmap, 1, 0);
}

// ---- CCustomStaticBitmap ----

CCustomStaticBitmap::CCustomStaticBitmap() : m_textFont(marvek::ui::AppFont(kTextFont)) {}

void CCustomStaticBitmap::ClearTexts() {
  m_texts.clear();
  if (GetSafeHwnd()) Invalidate();
}

void CCustomStaticBitmap::AddText(const CString& text, int left, int top, int right, int bottom, int alignment) {
  POS_TEXT entry;
  entry.text = text;
  entry.left = left;
  entry.top = top;
  entry.right = right == -1 ? left + 100 : right;
  entry.bottom = bottom == -1 ? top + 100 : bottom;
  entry.alignment = alignment;
  m_texts.push_back(entry);
}

void CCustomStaticBitmap::OnPaint() {
  CPaintDC dc(this);
  BlitWhole(&dc, m_bitmap, 0, 0);
  CFont* before = dc.SelectObject(m_textFont);
  const COLORREF colourBefore = dc.SetTextColor(m_textColour);
  const int mode = dc.SetBkMode(TRANSPARENT);
  const int limit = GetBitmapWidth() / 2 - 6;
  for (const POS_TEXT& entry : m_texts) {
    RECT box{entry.left, entry.top, entry.right, entry.bottom};
    RECT needed = box;
    DrawTextNoPrefix(DT_CALCRECT | DT_WORDBREAK, dc.GetSafeHdc(), entry.text, &needed);
    const int w = needed.right - needed.left, h = needed.bottom - needed.top;
    UINT align = DT_LEFT;
    if (entry.alignment == 1) {
      box = RECT{entry.right - w, entry.top, entry.right, entry.top + h};
      align = DT_RIGHT;
    } else if (entry.alignment == 3) {
      const int middle = entry.left / 2 + entry.right / 2;
      box = RECT{middle - w / 2, entry.top, middle - w / 2 + w, entry.top + h};
      align = DT_CENTER;
    } else {
      box = needed;
    }
    CFont shrunk;
    if (m_shrink && dc.GetTextExtent(entry.text).cx > limit) {
      LOGFONT lf{};
      m_textFont->GetLogFont(&lf);
      lf.lfWeight = 400;
      lf.lfCharSet = static_cast<BYTE>(marvek::ui::AppCharSet());
      while (lf.lfHeight != 0) {
        lf.lfHeight += lf.lfHeight > 0 ? -1 : 1;
        shrunk.DeleteObject();
        shrunk.CreateFontIndirect(&lf);
        dc.SelectObject(&shrunk);
        if (dc.GetTextExtent(entry.text).cx <= limit) break;
      }
    }
    DrawTextNoPrefix(align | DT_WORDBREAK, dc.GetSafeHdc(), entry.text, &box);
    dc.SelectObject(m_textFont);
  }
  dc.SetBkMode(mode);
  dc.SetTextColor(colourBefore);
  dc.SelectObject(before);
}

// ---- CClickableBitmap ----

void CClickableBitmap::PreSubclassWindow() {
  CStaticBitmap::PreSubclassWindow();
  ModifyStyle(0, SS_NOTIFY);  // takes taps (a plain label lets them through)
}

void CClickableBitmap::SetPressedBitmap(UINT bitmapId) { Replace(m_pressed, bitmapId); }
void CClickableBitmap::SetSelectedBitmap(UINT bitmapId) { Replace(m_selectedBitmap, bitmapId); }

void CClickableBitmap::AddRegion(const RECT& rect, UINT commandId) {
  m_regions.push_back(CBitmapRegion{rect, static_cast<int>(commandId), 0});
}

void CClickableBitmap::SelectRegion(UINT commandId) {
  for (CBitmapRegion& region : m_regions) {
    if (region.commandId == static_cast<int>(commandId)) {
      region.selected = 1;
      if (GetSafeHwnd()) Invalidate(FALSE);
      return;
    }
  }
}

void CClickableBitmap::PaintWithSelections(CDC* dc) {
  BlitWhole(dc, m_bitmap, 0, 0);
  for (const CBitmapRegion& region : m_regions) {
    if (!region.selected) continue;
    const RECT& r = region.rect;
    Blit(dc, m_selectedBitmap, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

void CClickableBitmap::OnPaint() {
  CPaintDC dc(this);
  PaintWithSelections(&dc);
}

void CClickableBitmap::OnLButtonDown(UINT flags, CPoint point) {
  CStaticBitmap::OnLButtonDown(flags, point);
  for (const CBitmapRegion& region : m_regions) {
    if (!::PtInRect(&region.rect, point)) continue;
    if (region.commandId == 0) return;
    {
      CClientDC dc(this);
      const RECT& r = region.rect;
      Blit(&dc, m_pressed, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    Sleep(75);
    {
      CClientDC dc(this);
      PaintWithSelections(&dc);
    }
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(region.commandId), 0);
    return;
  }
}

// ---- CStaticBold ----

void CStaticBold::PreSubclassWindow() {
  CBaseStatic::PreSubclassWindow();
  CFont* font = GetWindowFont(this);
  LOGFONT lf{};
  if (font && font->GetSafeHandle())
    font->GetLogFont(&lf);
  else
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
  m_normal.DeleteObject();
  m_normal.CreateFontIndirect(&lf);
  lf.lfWeight = 700;
  m_bold.DeleteObject();
  m_bold.CreateFontIndirect(&lf);
  SetBoldFont();
}

void CStaticBold::SetBoldFont() {
  if (GetSafeHwnd()) SetFont(&m_bold, TRUE);
}

// ---- CSmallIcon ----

void CSmallIcon::SetIcon(HICON icon) {
  if (icon == m_icon) return;
  m_icon = icon;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CSmallIcon::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  if (!m_icon) return;
  BITMAP bm{};
  ::GetObject(m_icon, sizeof(bm), &bm);
  ::DrawIconEx(dc.GetSafeHdc(), (client.right - bm.bmWidth) / 2, (client.bottom - bm.bmHeight) / 2, m_icon,
               bm.bmWidth, bm.bmHeight, 0, nullptr, DI_NORMAL);
}
