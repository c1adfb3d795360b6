// The base of the record-editing sheets and of the selection wizard: page states, validation on
// leaving, writing on OK or Finish, focus return, read-only sheets and the wizard's buttons.

#include "csys/editor/sheets/KartdbPropertySheet.h"

#include "csys/database/AppManager.h"
#include "csys/database/KartdbDocument.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "platform/core/Exceptions.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/CommonControls.h"

// Moves values between dialog pages and a record, with flags in each page deciding which pages
// count. OnInitDialog and OnSetActive put a page on the path, OnWizardBack takes it off, and
// ApplyAll reads the result. Leaving a page runs through OnKillActive, where ValidatePage can hold
// the user back. A failed exchange or check leaves its control in focusControl; a refused Finish
// then posts the message registered here, and WindowProc returns the focus. The number is known
// only at run time, so it is registered once and kept in a static.
UINT CPropertyPageEx2::SetFocusAgainMessage() {
  static const UINT message = RegisterWindowMessage(u"SetFocusAgain");
  return message;
}

// ---- sheet ----

CKARTDBPropertySheet::CKARTDBPropertySheet(UINT captionId, CKARTDBDoc* document_, CKARTDBRecord* record_,
                                           bool readOnly_)
    : CPropertySheetEx2(captionId, CWnd::FromHandle(CKARTDBDoc::GetMainWindow())),
      readOnly(readOnly_ ? 1 : 0),
      record(record_),
      document(document_) {
  m_psh.dwFlags |= PSH_WIZARDHASFINISH;
}

// record stays null here, so pages used in such a sheet cannot count on sheet->record.
CKARTDBPropertySheet::CKARTDBPropertySheet(UINT captionId, CKARTDBDoc* document_, bool readOnly_, CWnd* parent)
    : CPropertySheetEx2(captionId, parent), readOnly(readOnly_ ? 1 : 0), document(document_) {
  m_psh.dwFlags |= PSH_WIZARDHASFINISH;
}

// A page that was never opened has no controls to read, hence the created test. With three tabs of
// which the first and third were opened, pages 0 and 2 write and page 1 is skipped.
void CKARTDBPropertySheet::ApplyAll() {
  if (readOnly) return;
  for (int i = 0; i < GetPageCount(); ++i) {
    auto* page = dynamic_cast<CKARTDBPropertyPage*>(GetPage(i));
    if (page && page->created && page->onPath) page->ApplyToRecord();
  }
}

CKARTDBPropertyPage* CKARTDBPropertySheet::GetFirstPage() const {
  return GetPageCount() ? dynamic_cast<CKARTDBPropertyPage*>(GetPage(0)) : nullptr;
}

CKARTDBPropertyPage* CKARTDBPropertySheet::GetLastPage() const {
  return GetPageCount() ? dynamic_cast<CKARTDBPropertyPage*>(GetPage(GetPageCount() - 1)) : nullptr;
}

BOOL CKARTDBPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheetEx2::OnInitDialog();
  CWnd* back = GetDlgItem(ID_WIZBACK);
  CWnd* next = GetDlgItem(ID_WIZNEXT);
  CWnd* finish = GetDlgItem(ID_WIZFINISH);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (finish) {
    finish->ShowWindow(SW_SHOW);
    finish->EnableWindow(FALSE);
  }
  // Where Finish stands on Next, Back and Next move left by Next's distance to Cancel, so that
  // Back, Next and Finish stand side by side.
  if (back && next && finish && cancel) {
    RECT nextRect{}, finishRect{}, cancelRect{}, overlap{};
    next->GetWindowRect(&nextRect);
    finish->GetWindowRect(&finishRect);
    cancel->GetWindowRect(&cancelRect);
    if (IntersectRect(&overlap, &nextRect, &finishRect)) {
      // Both edges are screen coordinates, so their difference is a plain distance. With Back at
      // 125, Next and Finish at 200 and Cancel at 285, the shift is 85: Back lands at 40, Next at
      // 115, and Finish keeps 200.
      const int shift = cancelRect.left - nextRect.left;
      for (CWnd* button : {back, next}) {
        RECT r{};
        button->GetWindowRect(&r);
        // SetWindowPos places a child in its parent's client coordinates, so the screen position
        // is converted first.
        ScreenToClient(&r);
        button->SetWindowPos(nullptr, r.left - shift, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  ModifyStyle(WS_SYSMENU, 0);
  if (readOnly) {
    CString title = GetWindowText();
    // No separator is put between title and suffix, so the string resource has to bring its own.
    CString suffix;
    suffix.LoadString(kTextReadOnly);
    SetWindowText((title + suffix).GetString());
  }
  return result;
}

// ---- page ----

CKARTDBPropertyPage::CKARTDBPropertyPage(UINT templateId, CKARTDBPropertySheet* sheet_, UINT captionId)
    : CPropertyPageEx2(templateId, captionId), sheet(sheet_), helpContext(templateId) {}
CKARTDBPropertyPage::CKARTDBPropertyPage(DialogTemplate dialogTemplate, CKARTDBPropertySheet* sheet_)
    : CPropertyPageEx2(std::move(dialogTemplate)), sheet(sheet_) {}
CKARTDBPropertyPage::~CKARTDBPropertyPage() {
  // The window goes first: tooltip and dialogFont_ are destroyed after this body, and the child
  // controls use that font.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CKARTDBPropertyPage::OnInitDialog() {
  dialogFont_ = kartdb_editor::FontOfFace(GetAppManager().GetDefaultFontName());
  if (dialogFont_) {
    kartdb_editor::SetFontOnChildren(m_hWnd, *dialogFont_);
    if (sheet && sheet->GetTabControl())
      sheet->GetTabControl()->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*dialogFont_)), TRUE);
  }
  if (!tooltip.m_hWnd) tooltip.Create(this, TTS_ALWAYSTIP);
  created = 1;
  onPath = 1;
  leavingBack = 0;
  focusControl = nullptr;
  return CPropertyPageEx2::OnInitDialog();
}

BOOL CKARTDBPropertyPage::OnSetActive() {
  // A page's window is made once, so a page left with Back needs this to count again when the user
  // returns with Next.
  onPath = 1;
  if (sheet && sheet->IsWizard()) {
    const int count = sheet->GetPageCount();
    const int index = sheet->GetPageIndex(this);
    DWORD flags = 0;
    int shownDisabled = ID_WIZFINISH;
    // Tested before index 0, since a single page is both first and last and must offer Finish. In
    // a wizard of three, page 0 gets Next, page 1 Back and Next, page 2 Back and Finish.
    if (count == 1) {
      flags = PSWIZB_FINISH;
      shownDisabled = ID_WIZNEXT;
    } else if (index == 0) {
      flags = PSWIZB_NEXT;
    } else if (index == count - 1) {
      flags = PSWIZB_BACK | PSWIZB_FINISH;
      shownDisabled = ID_WIZNEXT;
    } else {
      flags = PSWIZB_BACK | PSWIZB_NEXT;
    }
    sheet->SetWizardButtons(flags);
    // Comes after SetWizardButtons so that the button not on offer ends up visible but greyed,
    // whatever that call did to it.
    if (CWnd* button = sheet->GetDlgItem(shownDisabled)) {
      button->ShowWindow(SW_SHOW);
      button->EnableWindow(FALSE);
    }
  }
  return CPropertyPageEx2::OnSetActive();
}

BOOL CKARTDBPropertyPage::OnKillActive() {
  BOOL passed = CPropertyPageEx2::OnKillActive();
  // The base call has to pass first, because ValidatePage judges the values read from the
  // controls.
  if (passed && !leavingBack && !(sheet && sheet->readOnly)) passed = ValidatePage() ? TRUE : FALSE;
  // Cleared whether or not the page could be left, so that one Back excuses only one check.
  leavingBack = 0;
  return passed;
}

void CKARTDBPropertyPage::OnOK() {
  if (sheet && !sheet->readOnly) sheet->ApplyAll();
  CPropertyPageEx2::OnOK();
}

LRESULT CKARTDBPropertyPage::OnWizardBack() {
  leavingBack = 1;
  onPath = 0;
  return CPropertyPageEx2::OnWizardBack();
}

BOOL CKARTDBPropertyPage::OnWizardFinish() {
  if (CPropertyPageEx2::OnWizardFinish()) {
    if (sheet) sheet->ApplyAll();
    return TRUE;
  }
  // Posted rather than sent, so the focus moves only after this call has returned its refusal.
  PostMessage(SetFocusAgainMessage(), 0, 0);
  return FALSE;
}

LRESULT CKARTDBPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SetFocusAgainMessage()) {
    // The control may be gone when the posted message arrives; then nothing moves, but the message
    // still counts as handled.
    if (focusControl && ::IsWindow(focusControl)) {
      ::SetActiveWindow(::GetAncestor(focusControl, GA_ROOT));
      GotoDlgCtrl(CWnd::FromHandle(focusControl));
    }
    return 0;
  }
  return CPropertyPageEx2::WindowProc(message, wParam, lParam);
}

BOOL CKARTDBPropertyPage::PreTranslateMessage(MSG* msg) {
  tooltip.RelayEvent(msg);
  return CPropertyPageEx2::PreTranslateMessage(msg);
}

void CKARTDBPropertyPage::AddTip(int controlId, unsigned textId) {
  // Needs the tooltip window, so call it after OnInitDialog has made it. An id missing from the
  // layout is passed over.
  if (CWnd* control = GetDlgItem(controlId)) tooltip.AddTool(control, textId);
}

void CKARTDBPropertyPage::ShowFieldError(CWnd* control, unsigned textId) {
  // Without a control the earlier focusControl stays, and the text is still shown.
  if (control) {
    focusControl = control->GetSafeHwnd();
    GotoDlgCtrl(control);
  }
  if (textId) {
    CString text;
    text.LoadString(textId);
    ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
  }
}

void CKARTDBPropertyPage::ShowFieldError(int controlId, unsigned textId) { ShowFieldError(GetDlgItem(controlId), textId); }

template <typename Exchange>
void CKARTDBPropertyPage::Guarded(CDataExchange* dx, Exchange&& exchange) {
  try {
    exchange();
  } catch (const CUserException&) {
    // The control last prepared for exchange is the one that failed. The rethrow lets the caller
    // see the failure; exceptions of other types pass without touching focusControl.
    focusControl = dx->LastControl();
    throw;
  }
}

// The lambda may capture by reference because Guarded runs it before returning. The other DDX_
// methods follow the same pattern and differ in default converter and prompt.
void CKARTDBPropertyPage::DDX_Distance(CDataExchange* dx, int id, double& value, tLengthConverter* converter) {
  Guarded(dx, [&] {
    DDX_ConvertedLength(dx, id, value, converter ? *converter : GetAppManager().DistanceConverter(), kTextEnterValue);
  });
}

void CKARTDBPropertyPage::DDX_Height(CDataExchange* dx, int id, double& value, tLengthConverter* converter) {
  Guarded(dx, [&] {
    DDX_ConvertedLength(dx, id, value, converter ? *converter : GetAppManager().HeightConverter(), kTextEnterValue);
  });
}

void CKARTDBPropertyPage::DDX_Angle(CDataExchange* dx, int id, double& value, tAngleConverter* converter) {
  Guarded(dx, [&] {
    DDX_ConvertedAngle(dx, id, value, converter ? *converter : GetAppManager().AngleConverter(), kTextEnterNumber);
  });
}

void CKARTDBPropertyPage::DDX_Latitude(CDataExchange* dx, int id, double& value, tAngleConverter* converter) {
  Guarded(dx, [&] {
    DDX_ConvertedAngle(dx, id, value, converter ? *converter : GetAppManager().LatitudeConverter(), kTextEnterLatitude);
  });
}

void CKARTDBPropertyPage::DDX_Longitude(CDataExchange* dx, int id, double& value, tAngleConverter* converter) {
  Guarded(dx, [&] {
    DDX_ConvertedAngle(dx, id, value, converter ? *converter : GetAppManager().LongitudeConverter(),
                       kTextEnterLongitude);
  });
}

void CKARTDBPropertyPage::DDX_Number(CDataExchange* dx, int id, double& value, tRealConverter* converter) {
  Guarded(dx, [&] {
    DDX_ConvertedNumber(dx, id, value, converter ? *converter : GetAppManager().FirstRealConverter(),
                        kTextEnterValue);
  });
}
