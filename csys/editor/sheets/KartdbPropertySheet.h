#pragma once
// The base of every record-editing sheet and of the selection wizard.
//
// A page records whether it was made (`created`), whether it lies on the user's path through
// the sheet (`onPath`: set when it is made and each time it becomes active, cleared when the
// user leaves it with Back) and whether it is being left with Back (`leavingBack`, which spares
// it its check). Leaving a page runs the data exchange and then `ValidatePage`, except when left
// with Back or when the sheet is read-only. OK, and Finish after the last page's check, write
// every page that was made and lies on the path (`ApplyAll`, once per page made on OK, so
// `ApplyToRecord` must give the same result when repeated). A refused Finish puts the focus back
// into the control that failed ("SetFocusAgain").

#include <memory>

#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/dialogs/PropertySheet.h"

class CKARTDBDoc;
class CKARTDBRecord;
class tAngleConverter;
class tLengthConverter;
class tRealConverter;

class CPropertySheetEx2 : public CPropertySheet {
 public:
  using CPropertySheet::CPropertySheet;
};

class CPropertyPageEx2 : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;
  // The registered message "SetFocusAgain".
  static UINT SetFocusAgainMessage();
};

class CKARTDBPropertySheet : public CPropertySheetEx2 {
 public:
  static constexpr unsigned kTextReadOnly = 224;

  // A record's sheet over the program's main window.
  CKARTDBPropertySheet(UINT captionId, CKARTDBDoc* document, CKARTDBRecord* record, bool readOnly);
  // The selection wizard's sheet: no record.
  CKARTDBPropertySheet(UINT captionId, CKARTDBDoc* document, bool readOnly, CWnd* parent);

  // When not read-only: ApplyToRecord of every page, in page order, that was made and is on the
  // user's path.
  virtual void ApplyAll();
  class CKARTDBPropertyPage* GetFirstPage() const;
  class CKARTDBPropertyPage* GetLastPage() const;

  BOOL OnInitDialog() override;

  int readOnly = 0;
  CKARTDBRecord* record = nullptr;
  CKARTDBDoc* document = nullptr;
};

class CKARTDBPropertyPage : public CPropertyPageEx2 {
 public:
  // `captionId` 0: the tab shows the layout's caption.
  CKARTDBPropertyPage(UINT templateId, CKARTDBPropertySheet* sheet, UINT captionId = 0);
  CKARTDBPropertyPage(DialogTemplate dialogTemplate, CKARTDBPropertySheet* sheet);
  ~CKARTDBPropertyPage() override;

  // Writes the page's values into the record.
  virtual void ApplyToRecord() = 0;
  // Checks the page's values: nonzero when they pass; on failure the page shows its message and
  // sets the focus control (ShowFieldError).
  virtual int ValidatePage() = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Every message passes the page's tooltip first.
  BOOL PreTranslateMessage(MSG* msg) override;
  // A tip of text `textId` on the control.
  void AddTip(int controlId, unsigned textId);

  // The control becomes the focus control and gets the focus; a text other than 0 is shown with
  // the exclamation icon.
  void ShowFieldError(CWnd* control, unsigned textId);
  void ShowFieldError(int controlId, unsigned textId);

  // Converted values through the settings' shared converters unless one is given.
  void DDX_Distance(CDataExchange* dx, int id, double& value, tLengthConverter* converter = nullptr);
  void DDX_Height(CDataExchange* dx, int id, double& value, tLengthConverter* converter = nullptr);
  void DDX_Angle(CDataExchange* dx, int id, double& value, tAngleConverter* converter = nullptr);
  void DDX_Latitude(CDataExchange* dx, int id, double& value, tAngleConverter* converter = nullptr);
  void DDX_Longitude(CDataExchange* dx, int id, double& value, tAngleConverter* converter = nullptr);
  void DDX_Number(CDataExchange* dx, int id, double& value, tRealConverter* converter = nullptr);

  CKARTDBPropertySheet* sheet = nullptr;
  UINT helpContext = 0;  // the layout's number unless set
  int created = 0;
  int onPath = 0;
  int leavingBack = 0;
  HWND focusControl = nullptr;
  CToolTipCtrl tooltip;  // shows its tips even while the page is inactive

 private:
  // Runs one exchange; a failed one makes its control the focus control and fails on.
  template <typename Exchange>
  void Guarded(CDataExchange* dx, Exchange&& exchange);

  std::unique_ptr<CFont> dialogFont_;
};
