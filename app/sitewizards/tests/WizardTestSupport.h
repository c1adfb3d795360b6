#pragma once
// Fixture of the wizards' tests: the site dialogs' data root and driver, the document, the work
// report in the open work order, and helpers that act on the page a wizard shows.

#include <filesystem>
#include <string>

#include "app/dialogs/tests/SiteDialogTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/core/app/AppServices.h"

namespace marvek::testing {

class WizardDocumentReport : public sitedata::WorkReportHooks {
 public:
  WizardDocumentReport() { m_previous = sitedata::SetWorkReportHooks(this); }
  ~WizardDocumentReport() override { sitedata::SetWorkReportHooks(m_previous); }
  CString ReportPath() override { return GetDocument() ? GetDocument()->GetReportPath() : CString(); }

 private:
  WorkReportHooks* m_previous = nullptr;
};

// Records the type of every message box and forwards it to the backend installed before.
class BoxTypeRecorder : public AppServices {
 public:
  BoxTypeRecorder() : m_next(SetAppServices(this)) {}
  ~BoxTypeRecorder() override { SetAppServices(m_next); }
  int ShowMessage(const MessageRequest& request) override {
    types.push_back(request.type);
    return m_next->ShowMessage(request);
  }
  void PlayNotifySound(int type) override {
    sounds.push_back(type);
    m_next->PlayNotifySound(type);
  }
  void SetWaitCursor(bool on) override { m_next->SetWaitCursor(on); }
  int OpenWaitDialog(const CString& title, const CString& message, bool progress, int minimum, int maximum) override {
    waitTexts.push_back(message);
    return m_next->OpenWaitDialog(title, message, progress, minimum, maximum);
  }
  void SetWaitProgress(int dialog, int position) override { m_next->SetWaitProgress(dialog, position); }
  void CloseWaitDialog(int dialog) override { m_next->CloseWaitDialog(dialog); }
  void ShowLoadStatus(const CString& mainText, const CString& detail) override {
    m_next->ShowLoadStatus(mainText, detail);
  }
  void CloseLoadStatus() override { m_next->CloseLoadStatus(); }

  std::vector<unsigned> types;
  std::vector<int> sounds;
  std::vector<CString> waitTexts;

 private:
  AppServices* m_next;
};

class WizardTest : public SiteDialogTest {
 protected:
  ~WizardTest() override { document.DeleteContents(); }

  // The page the wizard shows now, and the wizard.
  static CFSDialog& Page(ui::DialogDriver& d) {
    CWnd* window = CWnd::FromHandlePermanent(d.Dialog());
    if (auto* wizard = dynamic_cast<CFSWizard*>(window)) return *wizard->GetCurrentPage();
    return *dynamic_cast<CFSDialog*>(window);
  }
  static CFSWizard& Wizard(ui::DialogDriver& d) {
    CWnd* window = CWnd::FromHandlePermanent(d.Dialog());
    if (auto* wizard = dynamic_cast<CFSWizard*>(window)) return *wizard;
    return *dynamic_cast<CFSDialog*>(window)->GetWizard();
  }
  // Taps a control of the page shown now.
  static void Click(ui::DialogDriver& d, int id) {
    CWnd* control = Page(d).GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    d.TapAt(control->GetSafeHwnd(), 4, 4);
    d.Pump();
  }
  static bool IsEnabled(ui::DialogDriver& d, int id) {
    CWnd* control = Page(d).GetDlgItem(id);
    return control && control->IsWindowEnabled();
  }

  CFSDocument document;
  WizardDocumentReport report;
};

}  // namespace marvek::testing
