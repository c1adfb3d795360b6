#pragma once
// The splash screen: the program's picture at the top-left corner of the screen while start-up is
// busy. It closes itself after 4 s, or earlier when start-up closes it; a splash closed early does
// not come back and its timer is gone with it.

#include "app/ui/controls/StaticBitmaps.h"
#include "platform/ui/dialogs/Dialog.h"

class CSplashDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 20288;
  static constexpr int kPictureId = 2544;
  static constexpr UINT kPictureBitmapId = 20699;
  static constexpr UINT_PTR kCloseTimerId = 1;
  static constexpr UINT kCloseAfterMs = 4000;

  CSplashDlg();
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;

  CStaticBitmap m_picture;
  UINT_PTR m_closeTimer = 0;
};

// The program's one splash dialog.
CSplashDlg& SplashDialog();
// Shows it (topmost, at 0, 0, sized to its picture and the dialog frame) and starts its close timer.
void ShowSplash();
// Kills the close timer and destroys the window; nothing when it is gone already.
void CloseSplash();
