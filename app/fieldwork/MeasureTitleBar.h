#pragma once
// The title bar of the measure dialogs: the height bar with one more button at its end, which
// carries the dialog's title and opens its line menu (command 17744).

#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"

class CFSMeasureTitleBar : public CFSHeightBar {
 public:
  static constexpr UINT kTitleButtonBitmap = 20705;
  static constexpr UINT kTitleButtonCommand = 17744;

  CFSMeasureTitleBar();
  ~CFSMeasureTitleBar() override;
  // The title goes on the button, and the bar is laid out again.
  void SetTitleText(CString text) override;

  CFSBitmapButton m_titleButton;
};
