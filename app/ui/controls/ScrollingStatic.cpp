#include "app/ui/controls/ScrollingStatic.h"

#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

// The text area: the client rectangle (the platform's edit draws its text without margins).
RECT TextRect(const CWnd& box) {
  RECT r{};
  box.GetClientRect(&r);
  return r;
}

// Height (and width) of `text` wrapped into `r` in the window's font.
RECT Measure(const CWnd& box, CString text, RECT r) {
  CClientDC dc(const_cast<CWnd*>(&box));
  CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(box.SendMessage(WM_GETFONT)));
  CFont* before = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
  if (marvek::ui::NeedsCustomTextWrap())
    WrapTextToWidth(r, dc.GetSafeHdc(), DT_CALCRECT | DT_WORDBREAK, text);
  else
    DrawTextNoPrefix(DT_CALCRECT | DT_WORDBREAK, dc.GetSafeHdc(), text, &r);
  if (before) dc.SelectObject(before);
  return r;
}

}  // namespace

void CScrollingStatic::SetText(CWnd* box, const char16_t* text) {
  CString shown(text);
  if (marvek::ui::NeedsCustomTextWrap() && box->GetSafeHwnd()) {
    RECT r = TextRect(*box);
    CClientDC dc(box);
    RECT narrow = r;
    narrow.right -= 8;
    CString broken = shown;
    WrapTextToWidth(narrow, dc.GetSafeHdc(), DT_CALCRECT | DT_WORDBREAK, broken);
    if (narrow.bottom - narrow.top > r.bottom - r.top) {
      narrow = r;
      narrow.right -= ::GetSystemMetrics(SM_CXVSCROLL);
      broken = shown;
      WrapTextToWidth(narrow, dc.GetSafeHdc(), DT_CALCRECT | DT_WORDBREAK, broken);
    }
    shown = broken;
  }
  shown.Replace(u"\r\n", u"\n");
  shown.Replace(u"\n", u"\r\n");
  box->SetWindowText(shown);
  if (auto* scrolling = dynamic_cast<CScrollingStatic*>(box)) scrolling->UpdateScrollBar();
}

int CScrollingStatic::MeasureTextHeight() const {
  const RECT r = Measure(*this, GetWindowText(), TextRect(*this));
  return r.bottom - r.top;
}

bool CScrollingStatic::IsScrollBarShown() const { return (GetStyle() & WS_VSCROLL) != 0; }

void CScrollingStatic::UpdateScrollBar() {
  if (!GetSafeHwnd() || m_updating) return;
  m_updating = true;
  const RECT area = TextRect(*this);
  const RECT measured = Measure(*this, GetWindowText(), area);
  const bool tooWide = measured.right - measured.left > area.right - area.left;
  const bool show = tooWide || measured.bottom - measured.top > area.bottom - area.top;
  if (show != IsScrollBarShown()) ModifyStyle(show ? 0 : WS_VSCROLL, show ? WS_VSCROLL : 0, SWP_FRAMECHANGED);
  m_updating = false;
}

void CScrollingStatic::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  UpdateScrollBar();
}

LRESULT CScrollingStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      UpdateScrollBar();
      return result;
    }
    case WM_LBUTTONDOWN: return 0;
    case WM_NCHITTEST: {
      const LRESULT hit = CEdit::WindowProc(message, wParam, lParam);
      return hit == HTCLIENT ? HTTRANSPARENT : hit;
    }
    default: return CEdit::WindowProc(message, wParam, lParam);
  }
}
