#pragma once
// A white window over the whole main window, for as long as its owner wants the main window
// hidden (dialogs made with a blank background, a wizard's finish).

#include <memory>

#include "platform/ui/WinDef.h"

class CBlinderWnd;  // the white pop-up itself (a static control answering its colour with white)

class CBlankBackground {
 public:
  // Covers the main window, when there is one; otherwise makes nothing.
  CBlankBackground();
  virtual ~CBlankBackground();
  CBlankBackground(const CBlankBackground&) = delete;
  CBlankBackground& operator=(const CBlankBackground&) = delete;

  // The blinder's window; null when none was made.
  HWND BlinderWindow() const;

 private:
  std::unique_ptr<CBlinderWnd> m_blinder;
};
