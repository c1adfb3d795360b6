/*
 * Runs the dialogs that ask for a point's name, code and elevation change before it is stored.
 * Answers live in the dialogs' public members: OnInitDialog sets up the controls, DoDataExchange
 * moves values both ways, and the caller reads the members or calls Apply after OK. The last
 * confirmed code is shared by the whole program through one static string, which fills the code of
 * a newly built point prompt.
 */
#include "app/fieldwork/PointPrompts.h"

#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// A function-local static, so it is built on first use and lives until the program ends.
CString& LastPointCode() {
  static CString code;
  return code;
}

// A free name of the document's series from `name`; the name itself without a document.
CString NextFreeName(const CString& name) {
  CFSDocument* document = GetDocument();
  return document ? document->NextPointName(name) : name;
}

// UpdateData runs the data exchange many times, but a control may be subclassed only once; one
// that already has a window handle is skipped.
void Bind(CWnd& control, int id, CWnd* dialog) {
  if (!control.GetSafeHwnd()) control.SubclassDlgItem(static_cast<UINT>(id), dialog);
}

}  // namespace

const CString& GetLastPointCode() { return LastPointCode(); }
void SetLastPointCode(const CString& code) { LastPointCode() = code; }

// ---- CFSSurveyPointCode ----

CFSSurveyPointCode::CFSSurveyPointCode(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_pointName(NextFreeName(CString())), m_code(GetLastPointCode()) {}

BOOL CFSSurveyPointCode::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  if (CWnd* box = GetDlgItem(kPromptAgainBox)) box->EnableWindow(m_allowPromptChoice);
  // With the choice disabled the box must read as checked, so the member is set before
  // UpdateData(FALSE) copies it to the control.
  if (!m_allowPromptChoice) m_promptAgain = 1;
  // A taken name gives way to the next free one of its series.
  m_pointName = NextFreeName(m_pointName);
  UpdateData(FALSE);
  if (m_focusCode) {
    if (CWnd* code = GetDlgItem(kCodeBox)) {
      GotoDlgCtrl(code);
      // FALSE tells Windows that the focus was already placed; returning TRUE would move it to the
      // default control.
      return FALSE;
    }
  }
  return result;
}

void CFSSurveyPointCode::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  Bind(m_codeBox, kCodeBox, this);
  Bind(m_nameEdit, kNameEdit, this);
  DDX_NewPointName(dx, m_pointName);
  DDX_PointCode(dx, m_code);
  DDX_Check(dx, kPromptAgainBox, m_promptAgain);
}

void CFSSurveyPointCode::OnOK() {
  // Input that fails to save keeps the dialog open and leaves the shared last code as it was.
  if (!SaveData()) return;
  SetLastPointCode(m_code);
  CDialog::OnOK();
}

// ---- CFSElevationOffset ----

CFSElevationOffset::CFSElevationOffset(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

BOOL CFSElevationOffset::OnInitDialog() {
  CFSDialog::OnInitDialog();
  ApplyMode(m_mode);
  return FALSE;  // the mode's field has the focus
}

void CFSElevationOffset::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Radio(dx, kOffsetModeRadio, m_mode);
  DDX_Radio(dx, kSubtractRadio, m_direction);
  DDX_RequiredElevation(dx, kOffsetEdit, m_offset);
  DDX_RequiredElevation(dx, kElevationEdit, m_elevation);
}

BOOL CFSElevationOffset::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kOffsetModeRadio || id == kElevationModeRadio)) {
    // The mode comes from the clicked id because m_mode still holds the old choice until the next
    // data exchange.
    ApplyMode(id == kOffsetModeRadio ? 0 : 1);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSElevationOffset::ApplyMode(int mode) {
  const BOOL offsetMode = mode == 0;
  for (int id : {kSubtractRadio, kAddRadio, kOffsetEdit})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(offsetMode);
  if (CWnd* elevation = GetDlgItem(kElevationEdit)) elevation->EnableWindow(!offsetMode);
  // The field is enabled by now; a disabled window cannot take the keyboard focus.
  if (CWnd* field = GetDlgItem(offsetMode ? kOffsetEdit : kElevationEdit)) {
    GotoDlgCtrl(field);
    ::SendMessage(field->GetSafeHwnd(), EM_SETSEL, 0, -1);
    ::SendMessage(field->GetSafeHwnd(), EM_SCROLLCARET, 0, 0);
  }
}

// With a measured 100.00 and an offset of 1.50, direction 0 gives 98.50 and direction 1 gives
// 101.50; mode 1 ignores the measured value and returns the fixed elevation.
double CFSElevationOffset::Apply(double measured) const {
  if (m_mode == 1) return m_elevation;
  return m_direction == 1 ? measured + m_offset : measured - m_offset;
}

// ---- CFSElevationOffsetOption ----

CFSElevationOffsetOption::CFSElevationOffsetOption(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSElevationOffsetOption::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Radio(dx, kFirstChoice, m_choice);
}
