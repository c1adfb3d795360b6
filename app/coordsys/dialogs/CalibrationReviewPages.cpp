#include "app/coordsys/dialogs/CalibrationReviewPages.h"

#include "app/foundation/util/AppBasics.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"

namespace {

constexpr unsigned kCancelText = 12005;

// The summary: OK goes on to the menu; there is no Cancel key.
class CReviewSummaryPage : public CFSHelpTextDlg {
 public:
  CReviewSummaryPage(unsigned titleId, const CString& text) : m_titleId(titleId) {
    m_text = text;
    GetKeyBar()->HideCancelKey();
  }
  BOOL OnInitDialog() override {
    SetTitle(LoadResString(m_titleId).GetString());
    return CFSHelpTextDlg::OnInitDialog();
  }

 private:
  unsigned m_titleId;
};

// The menu: a choice ends the wizard (its OK key's command, which the menu posts, is the
// wizard's Finish). Its Cancel key, when it keeps one, ends the wizard rather than going back.
class CReviewMenuPage : public CFSAutoMenuDlg {
 public:
  explicit CReviewMenuPage(bool cancel) : CFSAutoMenuDlg(nullptr, true), m_cancel(cancel) {
    if (!cancel) GetKeyBar()->HideCancelKey();
  }
  BOOL OnInitDialog() override {
    const BOOL result = CFSAutoMenuDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar(); keys && m_cancel) {
      keys->m_pCancelKey->m_commandId = IDCANCEL;
      keys->m_pCancelKey->SetTextById(kCancelText, FALSE);
    }
    return result;
  }

 private:
  bool m_cancel;
};

class CReviewWizard : public CFSWizard {
 public:
  void StartOn(CFSDialog* page) { m_pStartPage = page; }
};

}  // namespace

unsigned ShowCalibrationReviewPages(const CalibrationReviewPages& pages, bool startOnMenu) {
  CReviewSummaryPage summary(pages.summaryTitleId, pages.summary);
  CReviewMenuPage menu(pages.menuCancel);
  SetTitleById(&menu, static_cast<int>(pages.menuTitleId));
  SetPromptById(static_cast<int>(pages.promptId), &menu);
  menu.SetButtonStyle(false);
  for (const CalibrationReviewMenuItem& item : pages.items)
    AddItemById(&menu, static_cast<int>(item.textId), item.enabled, nullptr, static_cast<int>(item.textId));

  CReviewWizard wizard;
  wizard.AddPage(&summary);
  wizard.AddPage(&menu);
  if (startOnMenu) wizard.StartOn(&menu);
  if (wizard.DoModal() != IDOK || menu.GetSelection() == -1) return 0;
  return static_cast<unsigned>(menu.GetChosenValue());
}
