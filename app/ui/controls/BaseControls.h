#pragma once
// The toolkit's own control classes: every dialog binds its standard controls through these, so
// that all controls share one place for behaviour. Most add nothing; CResizableStatic shrinks its
// font until its text fits, CBaseTabCtrl draws shaded tabs, and CCustomButton, CCustomIconButton
// and CFSButton draw themselves.

#include <memory>

#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"

class ZtBitmap;

class CBaseStatic : public CStatic {};
class CBaseButton : public CButton {};
class CBaseListBox : public CListBox {};
class CBaseComboBox : public CComboBox {};
class CBaseScrollBar : public CScrollBar {};
class CBaseListCtrl : public CListCtrl {};
class CBaseBitmapButton : public CBitmapButton {};

// A static text whose font shrinks, one unit of height at a time, until the longest line fits.
class CResizableStatic : public CBaseStatic {
 public:
  CResizableStatic();
  ~CResizableStatic() override;
  // Line ends become "\r\n"; the base font (the control's font at the first call) is put back,
  // then the text is fitted when the auto-fit flag is set, and shown.
  void SetText(const char16_t* text);
  const CString& GetText() const { return m_text; }
  CFont* FittedFont() const { return m_fittedFont.get(); }

  BYTE m_autoFit = 1;

 private:
  void FitFont();

  std::unique_ptr<CFont> m_fittedFont;
  std::unique_ptr<CFont> m_baseFont;
  CString m_text;
};

// Owner-drawn tabs: grey bands for the other tabs, white and underlined for the selected one.
class CBaseTabCtrl : public CTabCtrl {
 public:
  CBaseTabCtrl();
  ~CBaseTabCtrl() override;
  void CreateTabFonts();
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  std::unique_ptr<CFont> m_selectedFont;
  std::unique_ptr<CFont> m_normalFont;
};

// A push button drawn by the program: the system's button frame, then the content.
class CCustomButton : public CBaseButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  virtual void DrawFace(LPDRAWITEMSTRUCT item);
  // Draws inside `rect` (the face less 3 pixels, moved 1 right and down while pressed).
  virtual void DrawContent(LPDRAWITEMSTRUCT item, const RECT& rect);

  BYTE m_showFocus = 1;
};

class CCustomIconButton : public CCustomButton {
 public:
  ~CCustomIconButton() override;
  // Takes the icon; `owned` makes the button destroy it.
  void SetIcon(HICON icon, bool owned = false);
  void DrawContent(LPDRAWITEMSTRUCT item, const RECT& rect) override;

  HICON m_icon = nullptr;
  BYTE m_owned = 0;
};

// A push button with an optional image at its right and its text centred.
class CFSButton : public CBaseButton {
 public:
  using CButton::Create;
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  ZtBitmap* m_image = nullptr;  // not owned
};

// Small drawing functions of the toolkit.
void DrawTextAt(CDC* dc, int x, int y, RECT* clip, const CString& text);
void DrawRectangle(CDC* dc, const RECT& rect);
void MeasureString(CDC* dc, const CString& text, SIZE* out);
CFont* GetWindowFont(CWnd* window);
