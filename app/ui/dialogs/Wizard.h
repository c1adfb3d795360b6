#pragma once
// CFSWizard: a sequence of CFSDialog pages with Back and Next on the soft keys and Finish on the
// last page. Each page's window is made the first time the page is shown, placed over the main
// window and kept until the wizard's window goes; pages may refuse to be left (their data does
// not save) or entered (LoadData false) and may jump to another page by template id. Finish
// calls OnOK of every page that has a window, in the order the pages were added.

#include <vector>

#include "app/ui/dialogs/FSDialog.h"

class CFSWizard : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 423;

  explicit CFSWizard(CWnd* parent = nullptr);
  ~CFSWizard() override;

  // Appends the page and makes this wizard its wizard (the pages stay the caller's).
  void AddPage(CFSDialog* page);
  bool IsLastPage(const CFSDialog* page) const;
  bool IsFirstPage(const CFSDialog* page) const;
  int FindPage(const CFSDialog* page) const;
  int FindPageById(unsigned templateId) const;
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CFSDialog* GetCurrentPage() const { return m_pCurrentPage; }
  // The OK key text of the last page (text 5061 unless a wizard sets its own).
  const CString& GetFinishLabel() const { return m_finishLabel; }

  // To the page the current page names as its back page, else the one before it.
  virtual void Back();
  // Validates the current page, then commits every page that was shown (OnOK) and ends with IDOK.
  virtual void Finish();
  // Called after the current page changed.
  virtual void OnPageChanged(CFSDialog* oldPage, CFSDialog* newPage);
  // Called before a page is shown; a wizard may replace the page to show.
  virtual void OnPageChange(CFSDialog* oldPage, CFSDialog** newPage);
  // To the page the current page names as its next page, else the one after it; a page whose
  // data does not save stays.
  void Next();
  // Leaves the current page and shows `page` (null: no page); false when its window could not
  // be made (the wizard then ends with IDCANCEL).
  bool ShowPage(CFSDialog* page, bool forward);
  // Ends every page that has a window and the wizard with IDCANCEL.
  void OnCancel() override;
  BOOL OnInitDialog() override;

  CString m_finishLabel;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

  std::vector<CFSDialog*> m_pages;
  CFSDialog* m_pCurrentPage = nullptr;
  CFSDialog* m_pStartPage = nullptr;  // a derived wizard may begin elsewhere than the first page
  BYTE m_activated = 0;
};
