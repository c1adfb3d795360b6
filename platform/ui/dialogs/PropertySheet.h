#pragma once
// Property sheets and wizards: a modal dialog holding pages (child dialogs), with a tab row,
// OK, Cancel, Apply and Help, or in wizard mode Back, Next, Finish, Cancel and Help.
//
// A page's window is made when the page is first shown and kept until the sheet ends. Leaving a
// page asks its OnKillActive (the data exchange by default; FALSE keeps it). OK leaves the
// active page and then calls OnOK of every page made so far, in page order; Cancel calls their
// OnCancel. In a wizard, Back and Next ask OnWizardBack and OnWizardNext (0: the neighbour, -1:
// stay, else the template id of the page to show) and then leave the page; Finish asks
// OnWizardFinish (by default the leave check). DoModal answers IDOK, IDCANCEL or ID_WIZFINISH.

#include <vector>

#include "platform/ui/dialogs/Dialog.h"

// Sheet messages and their values.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;
// Header flags.
constexpr DWORD PSH_WIZARDHASFINISH = 0x10;
constexpr DWORD PSH_WIZARD = 0x20;
constexpr DWORD PSH_NOAPPLYNOW = 0x80;
constexpr DWORD PSH_HASHELP = 0x200;
// Page flags.
constexpr DWORD PSP_HASHELP = 0x20;
// Buttons of a sheet.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
#ifndef IDHELP
constexpr int IDHELP = 9;
#endif

inline namespace marvek_platform {

class CPropertySheet;
class CTabCtrl;

struct PROPSHEETHEADER {
  DWORD dwFlags = 0;
  UINT nStartPage = 0;
};

struct PROPSHEETPAGE {
  DWORD dwFlags = 0;
};

class CPropertyPage : public CDialog {
 public:
  // A page from a dialog layout of the language file; captionId 0: the layout's caption.
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(DialogTemplate dialogTemplate);

  virtual BOOL OnSetActive();   // TRUE
  virtual BOOL OnKillActive();  // UpdateData(TRUE)
  void OnOK() override;         // the sheet's OK: nothing by default
  void OnCancel() override;     // the sheet's Cancel: nothing by default
  virtual BOOL OnApply();       // OnOK, TRUE
  virtual LRESULT OnWizardBack();  // 0
  virtual LRESULT OnWizardNext();  // 0
  virtual BOOL OnWizardFinish();   // OnKillActive()

  void SetModified(BOOL changed = TRUE);
  CPropertySheet* GetParentSheet() const { return m_sheet; }
  // The tab text: the caption text, else the template's caption.
  CString GetTabText() const;
  UINT GetTemplateId() const { return m_pageTemplateId; }
  // The page's size (its template's client area); false when its layout is unknown.
  bool GetPageSize(SIZE& size) const;

  BOOL PreTranslateMessage(MSG* msg) override;

  PROPSHEETPAGE m_psp;

 private:
  friend class CPropertySheet;
  CPropertySheet* m_sheet = nullptr;
  UINT m_pageTemplateId = 0;
  UINT m_captionId = 0;
};

class CPropertySheet : public CDialog {
 public:
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(const CString& caption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  INT_PTR DoModal() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_active; }
  // Leaves the active page (its check may refuse) and shows the other; false when refused.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  // Posted, as the sheet's own message: handled once the current message is done.
  void SetWizardButtons(DWORD flags);
  void PressButton(int button);
  CTabCtrl* GetTabControl() const;
  void SetTitle(const CString& title);
  CString GetTitle() const { return m_title; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  PROPSHEETHEADER m_psh;

 private:
  DialogTemplate BuildTemplate() const;
  RECT PageRect() const;
  bool ShowPage(int index);
  bool LeaveActive();
  void MoveTo(LRESULT answer, int neighbour);
  void ApplyWizardButtons(DWORD flags);
  void Finish(int result);
  void OnSheetOK(bool andClose);
  void OnSheetCancel();

  std::vector<CPropertyPage*> m_pages;
  CString m_title;
  int m_active = -1;
  SIZE m_pageSize{0, 0};
  CTabCtrl* m_tabs = nullptr;
  bool m_ended = false;
};

}  // inline namespace marvek_platform
