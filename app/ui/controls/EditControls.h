#pragma once
// The toolkit's edit windows: the plain edit of dialogs and of the in-place editor of a bar's
// edit box (CFSEdit), its kinds for letters, unit values and point names, and the editor a list
// control lays over one of its cells (CFSListCtrlEdit), which reports the typed text to the list's
// parent as an end-of-label-edit notification and deletes itself when its window goes.

#include "platform/ui/controls/Controls.h"

class CFSEdit : public CEdit {};

class CFSAlphaEdit : public CFSEdit {};

class CFSUnitValueEdit : public CFSEdit {
 public:
  int m_unit = 0;
};

class CFSUnitValueEdit_A : public CFSUnitValueEdit {};

class CFSPointNameEdit : public CFSEdit {
 public:
  int m_kind = 0;
};

// Made with new by an editable list for one cell; it deletes itself when its window is gone.
// Esc, Enter, Tab and the arrows end the editing (the ending key goes to the list as the
// notification's lParam; Esc also cancels: the notification's text is null).
class CFSListCtrlEdit : public CFSEdit {
 public:
  CFSListCtrlEdit(int item, int subItem, const CString& text);

  virtual void BeginEdit();
  // The text as the editing ends, before the list hears of it.
  virtual void OnEndText(const CString& text);

  BOOL PreTranslateMessage(MSG* msg) override;

  int m_endKey = 0;
  int m_item;
  int m_subItem;
  CString m_initialText;
  BYTE m_cancelled = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  void PostNcDestroy() override;

 private:
  bool m_endingKeyFromKeyDown = false;  // the next character is a translated ending key
  void WidenToText();
};
