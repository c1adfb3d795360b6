#include "app/shell/startup/Splash.h"

#include "platform/ui/WinUser.h"

CSplashDlg::CSplashDlg() = default;

BOOL CSplashDlg::OnInitDialog() { return CDialog::OnInitDialog(); }

void CSplashDlg::OnTimer(UINT_PTR id) {
  if (id == kCloseTimerId) {
    CloseSplash();
    return;
  }
  CDialog::OnTimer(id);
}

CSplashDlg& SplashDialog() {
  static CSplashDlg splash;
  return splash;
}

void ShowSplash() {
  CSplashDlg& splash = SplashDialog();
  if (splash.m_hWnd) return;
  if (!splash.Create(CSplashDlg::kTemplateId)) return;
  if (splash.m_picture.SubclassDlgItem(CSplashDlg::kPictureId, &splash)) {
    splash.m_picture.SetBitmap(CSplashDlg::kPictureBitmapId);
  }
  CRect picture(0, 0, 0, 0);
  if (splash.m_picture.m_hWnd) splash.m_picture.GetWindowRect(&picture);
  const int width = picture.Width() + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  const int height = picture.Height() + 2 * GetSystemMetrics(SM_CYDLGFRAME);
  ::SetWindowPos(splash.m_hWnd, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
  splash.UpdateWindow();
  splash.m_closeTimer = splash.SetTimer(CSplashDlg::kCloseTimerId, CSplashDlg::kCloseAfterMs);
}

void CloseSplash() {
  CSplashDlg& splash = SplashDialog();
  if (!splash.m_hWnd) return;
  if (splash.m_closeTimer != 0) splash.KillTimer(splash.m_closeTimer);
  splash.m_closeTimer = 0;
  splash.DestroyWindow();
}
