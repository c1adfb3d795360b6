#include "app/ui/controls/BaseControls.h"

#include <vector>

#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

// The lines of a text as the fitting counts them: trimmed at both ends, split at "\r\n", later
// lines without their leading white space, no empty last line.
std::vector<CString> FitLines(CString text) {
  text.Trim();
  std::vector<CString> lines;
  int start = 0;
  while (start <= text.GetLength()) {
    int end = text.Find(u"\r\n", start);
    if (end < 0) end = text.GetLength();
    CString line = text.Mid(start, end - start);
    if (!lines.empty()) line.TrimLeft();
    lines.push_back(line);
    start = end + 2;
  }
  if (!lines.empty() && lines.back().IsEmpty()) lines.pop_back();
  return lines;
}

LOGFONT LogFontOf(CFont* font) {
  LOGFONT lf{};
  if (font && font->GetSafeHandle()) font->GetLogFont(&lf);
  return lf;
}

}  // namespace

// ---- drawing functions ----

void DrawTextAt(CDC* dc, int x, int y, RECT* clip, const CString& text) { dc->ExtTextOut(x, y, 0, clip, text, nullptr); }

void DrawRectangle(CDC* dc, const RECT& rect) { dc->Rectangle(&rect); }

void MeasureString(CDC* dc, const CString& text, SIZE* out) { *out = dc->GetTextExtent(text); }

CFont* GetWindowFont(CWnd* window) {
  return CFont::FromHandle(reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT)));
}

// ---- CResizableStatic ----

CResizableStatic::CResizableStatic() = default;
CResizableStatic::~CResizableStatic() = default;

void CResizableStatic::SetText(const char16_t* text) {
  if (!m_baseFont) {
    m_baseFont = std::make_unique<CFont>();
    if (GetSafeHwnd()) {
      const LOGFONT lf = LogFontOf(GetWindowFont(this));
      m_baseFont->CreateFontIndirect(&lf);
    }
  }
  if (GetSafeHwnd() && m_baseFont->GetSafeHandle()) SetFont(m_baseFont.get(), TRUE);
  m_fittedFont.reset();
  m_text = text;
  m_text.Replace(u"\r\n", u"\n");
  m_text.Replace(u"\n", u"\r\n");
  if (m_autoFit) FitFont();
  if (GetSafeHwnd()) SetWindowText(m_text);
}

void CResizableStatic::FitFont() {
  if (m_text.IsEmpty() || !GetSafeHwnd()) return;
  const std::vector<CString> lines = FitLines(m_text);
  if (lines.empty()) return;
  CString longest = lines.front();
  for (const CString& line : lines)
    if (line.GetLength() > longest.GetLength()) longest = line;
  const int n = static_cast<int>(lines.size());
  RECT client{};
  GetClientRect(&client);
  CClientDC dc(this);
  CFont* current = GetWindowFont(this);
  CFont* before = dc.SelectObject(current);
  CSize size = dc.GetTextExtent(longest);
  dc.SelectObject(before);
  if (size.cx < client.right && size.cy * n < client.bottom) return;

  LOGFONT lf = LogFontOf(current);
  if (lf.lfHeight == 0) {  // the default height: start from what the DC measures
    TEXTMETRIC tm{};
    CFont* old = dc.SelectObject(current);
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    lf.lfHeight = tm.tmHeight;
  }
  const unsigned codePage = marvek::ProgramCodePage();
  if (marvek::ui::IsCjkCodePage()) lf.lfWeight = 100;
  if (codePage == 936 || codePage == 950) {
    lf.lfHeight = -12;
    m_fittedFont = std::make_unique<CFont>();
    m_fittedFont->CreateFontIndirect(&lf);
    SetFont(m_fittedFont.get(), TRUE);
    return;
  }
  // Down to a height magnitude of 1: a text that does not fit even then keeps that font.
  while ((client.right < size.cx || client.bottom < size.cy * n) && (lf.lfHeight > 1 || lf.lfHeight < -1)) {
    lf.lfHeight += lf.lfHeight > 0 ? -1 : 1;
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(font.get());
    size = dc.GetTextExtent(longest);
    dc.SelectObject(old);
    m_fittedFont = std::move(font);
    SetFont(m_fittedFont.get(), TRUE);
  }
}

// ---- CBaseTabCtrl ----

CBaseTabCtrl::CBaseTabCtrl() = default;
CBaseTabCtrl::~CBaseTabCtrl() = default;

void CBaseTabCtrl::PreSubclassWindow() {
  CTabCtrl::PreSubclassWindow();
  ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void CBaseTabCtrl::CreateTabFonts() {
  m_selectedFont.reset();
  m_normalFont.reset();
  CFont* font = GetWindowFont(this);
  if (!font || !font->GetSafeHandle()) return;
  LOGFONT lf = LogFontOf(font);
  lf.lfItalic = 0;
  lf.lfWeight = 500;
  lf.lfUnderline = 1;
  m_selectedFont = std::make_unique<CFont>();
  m_selectedFont->CreateFontIndirect(&lf);
  lf.lfWeight = 400;
  lf.lfUnderline = 0;
  m_normalFont = std::make_unique<CFont>();
  m_normalFont->CreateFontIndirect(&lf);
  SetFont(m_selectedFont.get(), TRUE);
}

BOOL CBaseTabCtrl::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

void CBaseTabCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int index = static_cast<int>(item->itemID);
  const bool selected = index == GetCurSel();
  RECT r = item->rcItem;
  r.bottom += 2;
  const int height = r.bottom - r.top;
  if (dc->GetDeviceCaps(BITSPIXEL) < 16) {
    dc->FillSolidRect(&r, RGB(255, 255, 255));
  } else {
    for (int k = 0; 2 * k < height; ++k) {
      const int grey = selected ? 255 : 255 - (126 * k) / height;
      dc->FillSolidRect(r.left + 1, r.top + 2 * k, r.right - r.left - 1, 2, RGB(grey, grey, grey));
    }
  }
  r.left += 2;
  r.top += selected ? 4 : 3;
  r.right -= 3;
  char16_t buffer[261] = {};
  TCITEM info{};
  info.mask = TCIF_TEXT;
  info.pszText = buffer;
  info.cchTextMax = 260;
  GetItem(index, &info);
  const CString text(buffer);
  CFont* font = selected ? m_selectedFont.get() : m_normalFont.get();
  CFont* before = font ? dc->SelectObject(font) : nullptr;
  const int mode = dc->SetBkMode(TRANSPARENT);
  const COLORREF colour = dc->SetTextColor(RGB(0, 0, 0));
  const CSize size = dc->GetTextExtent(text);
  const int x = (r.left + r.right) / 2 - size.cx / 2;
  const int y = (r.top + r.bottom) / 2 - size.cy / 2;
  dc->ExtTextOut(x, y, ETO_CLIPPED, &r, text, nullptr);
  dc->SetTextColor(colour);
  dc->SetBkMode(mode);
  if (before) dc->SelectObject(before);
}

// ---- buttons ----

void CCustomButton::DrawFace(LPDRAWITEMSTRUCT item) {
  RECT r = item->rcItem;
  ::DrawFrameControl(item->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
}

void CCustomButton::DrawContent(LPDRAWITEMSTRUCT item, const RECT& rect) {
  (void)item;
  (void)rect;
}

void CCustomButton::DrawItem(LPDRAWITEMSTRUCT item) {
  DrawFace(item);
  RECT r = item->rcItem;
  ::InflateRect(&r, -3, -3);
  if (item->itemState & ODS_SELECTED) ::OffsetRect(&r, 1, 1);
  DrawContent(item, r);
  if (m_showFocus && (item->itemState & ODS_FOCUS)) {
    RECT focus = r;
    ::InflateRect(&focus, -1, -1);
    ::DrawFocusRect(item->hDC, &focus);
  }
}

CCustomIconButton::~CCustomIconButton() {
  if (m_owned && m_icon) ::DestroyIcon(m_icon);
}

void CCustomIconButton::SetIcon(HICON icon, bool owned) {
  if (icon == m_icon) return;
  if (m_owned && m_icon) ::DestroyIcon(m_icon);
  m_owned = owned ? 1 : 0;
  m_icon = icon;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CCustomIconButton::DrawContent(LPDRAWITEMSTRUCT item, const RECT& rect) {
  if (!m_icon) return;
  BITMAP bm{};
  ::GetObject(m_icon, sizeof(bm), &bm);  // twice the hotspot: the icon's own size
  const int x = (rect.left + rect.right) / 2 - bm.bmWidth / 2;
  const int y = (rect.top + rect.bottom) / 2 - bm.bmHeight / 2;
  ::DrawIconEx(item->hDC, x, y, m_icon, bm.bmWidth, bm.bmHeight, 0, nullptr, DI_NORMAL);
}

BOOL CFSButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CButton::Create(text, style | BS_OWNERDRAW, rect, parent, id);
}

void CFSButton::DrawItem(LPDRAWITEMSTRUCT item) {
  RECT r = item->rcItem;
  ::DrawFrameControl(item->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  CDC* dc = CDC::FromHandle(item->hDC);
  // The label stands centred in the face left of the key's image, clear of it.
  RECT text = item->rcItem;
  SIZE size{};
  if (m_image) {
    m_image->GetSize(&size);
    text.right -= size.cx + 4;
  }
  const int mode = dc->SetBkMode(TRANSPARENT);
  DrawTextNoPrefix(DT_CENTER | DT_VCENTER | DT_SINGLELINE, item->hDC, GetWindowText(), &text);
  dc->SetBkMode(mode);
  if (m_image) m_image->Draw(dc, r.right - size.cx / 2 - 2, (r.top + r.bottom) / 2, TRUE, TRUE, 0.0);
}
