#pragma once
// The dialog runtime: dialogs made from a layout of the language file or from a template built
// in code, run modally (DoModal) or modeless (Create), with the dialog keyboard (Tab and
// Shift+Tab, arrows inside a group, Enter for the default button, Esc for Cancel) and dialog data
// exchange (UpdateData -> DoDataExchange, see DataExchange.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

namespace marvek {
class LanguageFile;
struct DialogLayout;
}  // namespace marvek

inline namespace marvek_platform {

class CDataExchange;

}  // inline namespace marvek_platform

struct DRAWITEMSTRUCT;

// One control of a dialog template; coordinates in pixels of the dialog's client area.
struct DialogItemTemplate {
  int id = 0;
  std::u16string className;  // "Button", "Static", "Edit", "ListBox", "ComboBox" or any registered class
  DWORD style = 0;           // WS_CHILD and WS_VISIBLE are added unless the item is hidden on purpose
  DWORD exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::u16string text;
};

inline namespace marvek_platform {

struct DialogTemplate {
  DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
  DWORD exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the client area; x and y ignored when centred
  bool centred = true;                      // centred on the screen
  std::u16string caption;
  // The font of the dialog and its controls, sent with WM_SETFONT before WM_INITDIALOG; a point
  // size of 0: none, every control gets the stock GUI font.
  int fontPointSize = 0;
  std::u16string fontFace;
  std::vector<DialogItemTemplate> items;  // in tab order

  DialogTemplate& Add(int id, std::u16string className, DWORD style, int x, int y, int width, int height,
                      std::u16string text = {}, DWORD exStyle = 0);

  // A layout of the language file, with the texts it names by number (CString::LoadString), or
  // from `texts` when given.
  static DialogTemplate FromLayout(const marvek::DialogLayout& layout, const marvek::LanguageFile* texts = nullptr);
};

}  // inline namespace marvek_platform

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;

namespace marvek::ui {
// The language file whose dialog layouts CDialog(id) uses (not owned); null: none.
void SetDialogResources(const marvek::LanguageFile* file);
const marvek::LanguageFile* DialogResources();

// Called whenever a modal dialog's loop is idle (its queue empty): the test driver's hook. Return
// true to be called again before the loop waits.
using ModalIdleHook = std::function<bool(HWND dialog)>;
ModalIdleHook SetModalIdleHook(ModalIdleHook hook);
// Runs the hook for a modal window that is not a dialog (a pop-up menu); false without a hook.
bool CallModalIdleHook(HWND window);

// The dialog keyboard for `dialog`: true when `msg` was handled (the caller drops it).
bool IsDialogMessage(HWND dialog, MSG* msg);
// The name of the window class of dialogs.
LPCWSTR DialogClassName();
}  // namespace marvek::ui

inline namespace marvek_platform {

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(DialogTemplate dialogTemplate, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally; returns the EndDialog result, or -1 when it cannot be made (unknown
  // layout) or was destroyed.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless (visible when its template says WS_VISIBLE).
  using CWnd::Create;
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);

  void EndDialog(int result);
  virtual BOOL OnInitDialog();  // TRUE: focus goes to the first tab stop
  virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;

  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  int GetCheckedRadioButton(int firstId, int lastId) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDHelp = 0;

 protected:
  // WM_DRAWITEM of an owner-drawn control; the default reflects it to the control's CButton.
  virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
  // Called while a modal loop of this dialog is idle, before the idle hook.
  virtual void OnKickIdle(long count);

  // The template the dialog is made from (its layout resolved); false when the layout is unknown.
  bool ResolveTemplate(DialogTemplate& out) const;
  // Makes the dialog from this template from now on.
  void SetTemplate(DialogTemplate dialogTemplate);

  CWnd* m_pParentWnd = nullptr;

 private:
  bool MakeWindow(const DialogTemplate& dialogTemplate, CWnd* parent, bool modal);

  UINT m_templateId = 0;
  DialogTemplate m_template;
  bool m_hasTemplate = false;
  UINT m_defId = IDOK;
  HWND m_lastFocus = nullptr;
  HFONT m_templateFont = nullptr;  // made from the template's font; freed with the object
};

}  // inline namespace marvek_platform
