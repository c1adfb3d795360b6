#include "app/ui/controls/BlankBackground.h"

#include "app/ui/MainWindow.h"
#include "platform/ui/WinGdi.h"
#include "app/ui/controls/BaseControls.h"

class CBlinderWnd : public CBaseStatic {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    return CBaseStatic::WindowProc(message, wParam, lParam);
  }
};

CBlankBackground::CBlankBackground() {
  HWND main = marvek::ui::MainWindow();
  if (!main) return;
  RECT r{};
  ::GetWindowRect(main, &r);
  auto blinder = std::make_unique<CBlinderWnd>();
  if (!blinder->CreateEx(WS_EX_NOACTIVATE, u"Static", u"", WS_POPUP | WS_VISIBLE | SS_WHITERECT, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, main, nullptr))
    return;
  blinder->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  m_blinder = std::move(blinder);
}

CBlankBackground::~CBlankBackground() {
  if (m_blinder && m_blinder->GetSafeHwnd()) m_blinder->DestroyWindow();
}

HWND CBlankBackground::BlinderWindow() const { return m_blinder ? m_blinder->GetSafeHwnd() : nullptr; }
