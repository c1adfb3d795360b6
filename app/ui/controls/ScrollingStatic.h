#pragma once
// CScrollingStatic: a read-only, word-wrapping, multi-line edit that shows its vertical scroll
// bar only while its text is taller than the window. Taps on the text pass to the window below.

#include "app/ui/controls/BaseControls.h"

class CScrollingStatic : public CEdit {
 public:
  // Line ends become "\r\n" (the program's own wrapping first breaks the lines where the code
  // page needs it), the text is shown and the scroll bar updated.
  static void SetText(CWnd* box, const char16_t* text);
  void SetText(const char16_t* text) { SetText(this, text); }
  virtual void UpdateScrollBar();
  bool IsScrollBarShown() const;
  // The text's height word-wrapped to the text rectangle, in the window's font.
  int MeasureTextHeight() const;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_updating = false;
};
