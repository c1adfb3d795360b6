#pragma once
// CFSScrollControl: a value between a minimum and a maximum, shown as text between a decrement
// and an increment spin button. Holding a button repeats its step every 125 ms, faster after ten
// and twenty steps; releasing a button posts 0x8064 to the dialog, which then reads the value.

#include <memory>

#include "app/ui/controls/BaseControls.h"
#include "platform/ui/Dc.h"

constexpr UINT kMsgSpinReleased = 0x8064;

class CFSScrollControl : public CBaseStatic {
 public:
  class CSpinButton : public CBaseButton {
   public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    BYTE m_increments = 0;
    UINT_PTR m_repeatTimer = 0;
    int m_repeatCount = 0;
    CBitmap m_face;

   private:
    void Step();
    void DrawFace(CDC* dc, int width, int height);
  };

  CFSScrollControl();
  ~CFSScrollControl() override;

  // False, and no change, outside the range; otherwise stores the value and repaints.
  bool SetValue(double value);
  // The value font's size in points for a control height: 12 below 41, 16 below 51, else 22.
  static int ValueFontPoints(int height);
  CString ValueText() const;

  double m_value = 0.0;
  double m_minimum = 0.0;
  double m_maximum = 100.0;
  double m_step = 1.0;
  CString m_format = u"%.0f %%";
  CSpinButton m_left;   // decrements
  CSpinButton m_right;  // increments

 protected:
  void PreSubclassWindow() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
