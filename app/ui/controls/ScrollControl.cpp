#include "app/ui/controls/ScrollControl.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {
constexpr int kButtonWidth = 25;
constexpr UINT_PTR kRepeatTimerId = 1;
constexpr UINT kRepeatMs = 125;
constexpr unsigned kValueFace = 14025;
}  // namespace

CFSScrollControl::CFSScrollControl() = default;
CFSScrollControl::~CFSScrollControl() = default;

bool CFSScrollControl::SetValue(double value) {
  if (value < m_minimum || value > m_maximum) return false;
  m_value = value;
  if (GetSafeHwnd()) Invalidate(FALSE);
  return true;
}

int CFSScrollControl::ValueFontPoints(int height) {
  if (height < 41) return 12;
  if (height < 51) return 16;
  return 22;
}

CString CFSScrollControl::ValueText() const {
  CString text;
  text.Format(m_format, m_value);
  return text;
}

void CFSScrollControl::PreSubclassWindow() {
  CBaseStatic::PreSubclassWindow();
  ModifyStyle(0, SS_NOTIFY);  // a plain label lets taps through to what lies beneath it
  RECT client{};
  GetClientRect(&client);
  const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
  m_left.Create(u"", style, RECT{0, 0, kButtonWidth, client.bottom}, this, 1);
  m_right.Create(u"", style, RECT{client.right - kButtonWidth, 0, client.right, client.bottom}, this, 2);
  m_left.m_increments = 0;
  m_right.m_increments = 1;
}

BOOL CFSScrollControl::OnEraseBkgnd(CDC* dc) {
  (void)dc;
  return TRUE;  // the paint covers the text area
}

void CFSScrollControl::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - 2 * kButtonWidth;
  const int height = client.bottom;
  if (width <= 0 || height <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, width, height);
  CBitmap* bitmapBefore = memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  CFont font;
  font.CreatePointFont(ValueFontPoints(height) * 10, LoadResString(kValueFace), &memory);
  CFont* fontBefore = memory.SelectObject(&font);
  memory.SetBkMode(TRANSPARENT);
  RECT text{0, 0, width, height};
  memory.DrawText(ValueText(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.BitBlt(kButtonWidth, 0, width, height, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(fontBefore);
  memory.SelectObject(bitmapBefore);
}

LRESULT CFSScrollControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(item->hwndItem))) {
      button->DrawItem(item);
      return TRUE;
    }
  }
  return CBaseStatic::WindowProc(message, wParam, lParam);
}

// ---- spin buttons ----

void CFSScrollControl::CSpinButton::DrawFace(CDC* dc, int width, int height) {
  m_face.CreateCompatibleBitmap(dc, width, height);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(&m_face);
  memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  memory.RoundRect(1, 1, width - 1, height - 1, 8, 8);
  CPen grey(PS_SOLID, 1, RGB(160, 160, 160));
  CPen* penBefore = memory.SelectObject(&grey);
  memory.RoundRect(1, 1, width - 2, height - 2, 8, 8);
  memory.SelectObject(penBefore);
  const int c = height / 2;
  for (int k = 0; k <= 6; ++k) {
    const int x = m_increments ? width / 2 - 3 + k : width / 2 + 2 - k;
    memory.FillSolidRect(x, c - (7 - k), 1, 2 * (7 - k), RGB(0, 0, 0));
  }
  memory.SelectObject(before);
}

void CFSScrollControl::CSpinButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int width = item->rcItem.right - item->rcItem.left;
  const int height = item->rcItem.bottom - item->rcItem.top;
  if (!m_face.GetSafeHandle()) DrawFace(dc, width, height);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(&m_face);
  dc->FillSolidRect(&item->rcItem, RGB(255, 255, 255));
  if (item->itemState & ODS_SELECTED)
    dc->StretchBlt(2, 2, width - 3, height - 3, &memory, 0, 0, width, height, SRCINVERT);
  else
    dc->StretchBlt(1, 1, width - 2, height - 2, &memory, 0, 0, width, height, SRCCOPY);
  memory.SelectObject(before);
}

void CFSScrollControl::CSpinButton::Step() {
  auto* control = dynamic_cast<CFSScrollControl*>(GetParent());
  if (!control) return;
  const double v = control->m_value, s = control->m_step, lo = control->m_minimum, hi = control->m_maximum;
  double d = m_repeatCount < 10 ? s : m_repeatCount <= 19 ? 5 * s : 10 * s;
  if (d > s) {
    if (v < lo + d)
      d = std::fabs(lo - v);
    else if (v > hi - d)
      d = hi - v;
  }
  if (control->SetValue(m_increments ? v + d : v - d)) ++m_repeatCount;
}

void CFSScrollControl::CSpinButton::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_repeatTimer) m_repeatTimer = SetTimer(kRepeatTimerId, kRepeatMs);
  CBaseButton::OnLButtonDown(flags, point);
}

void CFSScrollControl::CSpinButton::OnTimer(UINT_PTR id) {
  if (id == kRepeatTimerId && m_repeatTimer) {
    Step();
    return;
  }
  CBaseButton::OnTimer(id);
}

void CFSScrollControl::CSpinButton::OnLButtonUp(UINT flags, CPoint point) {
  if (m_repeatTimer) {
    KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
    m_repeatCount = 0;
    CWnd* dialog = GetParent();
    while (dialog && (dialog->GetStyle() & WS_CHILD)) dialog = dialog->GetParent();
    if (dialog) dialog->PostMessage(kMsgSpinReleased, 0, 0);
  }
  Step();
  CBaseButton::OnLButtonUp(flags, point);
}
