#pragma once
// CFSWizard: a sequence of CFSDialog pages with Back and Next on the soft keys and Finish on the
// last page. This part holds the page list and the queries the pages ask when they set up their
// soft keys (first page, last page, finish label); showing and leaving pages is added with the
// wizard's own dialog.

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
  // The OK key text of the last page (text 5061 unless a wizard sets its own).
  const CString& GetFinishLabel() const { return m_finishLabel; }

  virtual void Back();
  virtual void Finish();
  void Next();
  // Ends the wizard with IDCANCEL.
  void OnCancel() override;

  CString m_finishLabel;

 protected:
  std::vector<CFSDialog*> m_pages;
};
