/*
 * Converts between vertical and slope heights and runs the dialogs that ask for target and
 * instrument heights. The members hold vertical heights; a slope value exists just in the edit
 * control, converted on the way in and out by DDX_SlopeHeight. Whether a target height is in slope
 * form depends on the target type at that moment, so a dialog that lets the operator choose
 * another target reads its fields before the choice and rewrites them after it. Accepted heights
 * go to the settings or the manager when the dialog is confirmed.
 */
#include "app/totalstation/TsHeightDlgs.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/AntennaHeightDlg.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
// The two fixed legs of the slope measurement: the slope is the hypotenuse over 0.091 across and
// the vertical height less 0.158.
constexpr double kAcross = 0.091, kUp = 0.158;
constexpr double kAcrossSquared = kAcross * kAcross;  // 0.008281
constexpr int kSlopeTargetType = 14;
constexpr int kTargetEdit = 2133;
constexpr int kTargetButton = 1000;
constexpr int kTargetInfoHeightEdit = 2506;
constexpr int kTargetInfoLabel = 1200;
constexpr int kTargetInfoOther = 2545;
constexpr int kHeightLabel = 2513;
constexpr int kPicture = 2459;
constexpr int kMeasureButton = 2561;
constexpr int kKindCombo = 1799;
constexpr int kElevationEdit = 1020;
constexpr unsigned kTargetHeightText = 6844, kSlopeHeightText = 6068, kVerticalHeightText = 6067;
constexpr unsigned kNeedsConnectionText = 5935;
constexpr unsigned kVerticalKindText = 6391, kSlopeKindText = 6392;
constexpr UINT kVerticalPicture = 14076, kSlopePicture = 14077;

// Reflects the target type at the time of the call, so the label must be set again after a target
// is chosen.
CString LabelText() { return LoadResString(IsSlopeHeightTarget() ? kSlopeHeightText : kTargetHeightText) + u":"; }

// The target selection for the field, or 5935 without an instrument.
void ChooseTarget(CTsRmtEdit& target) {
  if (!CTsManager::CurrentConnection()) {
    ShowMessageById(kNeedsConnectionText, MB_OK);
    return;
  }
  ChooseTsTargetForEdit(target);
}
}  // namespace

// Example: a vertical height of 1.658 leaves a leg of 1.5, and the root of 2.25 + 0.008281 is
// about 1.5028.
double VerticalToSlopeHeight(double vertical) { return std::sqrt((vertical - kUp) * (vertical - kUp) + kAcrossSquared); }
double SlopeToVerticalHeight(double slope) { return std::sqrt(slope * slope - kAcrossSquared) + kUp; }
// 0.033245 is 0.158 squared plus 0.091 squared (0.024964 + 0.008281), the slope that belongs to
// vertical height 0, about 0.1823. Being above 0.091, it keeps accepted entries clear of a
// negative root. It must change together with kAcross and kUp.
double SmallestSlopeHeight() { return std::sqrt(0.033245); }
bool IsSlopeHeightTarget() { return gAllSites.TotalStation.PrismType == kSlopeTargetType; }

namespace {

// A height in slope form: shown as its slope value, read back only when the operator changed it.
void DDX_SlopeHeight(CDataExchange* dx, int control, double& vertical, CString& shown) {
  HWND edit = dx->PrepareEditCtrl(control);
  if (!dx->m_bSaveAndValidate) {
    double slope = VerticalToSlopeHeight(vertical);
    DDX_VertDistance(dx, control, slope);
    // Keeps the text exactly as displayed, for comparison when the field is read. Converting a
    // rounded display back would shift the height: 1.658 shown as 1.503 would return as about
    // 1.6582.
    dx->m_pDlgWnd->GetDlgItemText(control, shown);
    return;
  }
  // A disabled field cannot have been edited, so it is neither parsed nor range checked.
  if (!::IsWindowEnabled(edit)) return;
  CString text;
  dx->m_pDlgWnd->GetDlgItemText(control, text);
  if (text == shown) return;  // untouched: the stored vertical height stands
  double slope = 0.0;
  DDX_VertDistance(dx, control, slope);
  // Checked in slope form, before the conversion, so the limits apply to the number the operator
  // sees and the root gets a valid argument.
  DDV_MinMaxThousandths(slope, SmallestSlopeHeight(), kLargestSlopeHeight, dx);
  vertical = SlopeToVerticalHeight(slope);
}

}  // namespace

void DDX_TargetHeight(CDataExchange* dx, int control, double& vertical, CString& shown) {
  // The prism type is read again at each exchange, so the same field can be written in one form
  // and later in the other.
  if (IsSlopeHeightTarget()) return DDX_SlopeHeight(dx, control, vertical, shown);
  dx->PrepareEditCtrl(control);
  DDX_VertDistanceWithin99(dx, control, vertical);
}

void DDX_InstrumentHeight(CDataExchange* dx, int control, bool slopeForm, double& vertical, CString& shown) {
  // The form is the caller's choice here, because an instrument height does not depend on the
  // target type.
  if (slopeForm) return DDX_SlopeHeight(dx, control, vertical, shown);
  dx->PrepareEditCtrl(control);
  DDX_VertDistance(dx, control, vertical);
}

// ---- CFSTsSetupPtInfoDlg -----------------------------------------------------------------------------

CFSTsSetupPtInfoDlg::CFSTsSetupPtInfoDlg(const CString& name, const CString& code, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_name(name),
      m_code(code),
      m_height(gAllSites.TsSetup.InstrumentHeight),
      m_instrumentHeight(gAllSites.TsSetup.InstrumentHeight) {}

void CTsInstrumentHeightField::PrepareKind() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // The flag is the inverse of the setting: 1 is vertical, 0 is slope. For other instruments, or
  // with none connected, m_vertical stays as it was.
  if (connection && connection->IsNerixInstrument()) m_vertical = gAllSites.TsSetup.UsedSlopeHeight ? 0 : 1;
}

void CTsInstrumentHeightField::ShowControls(CWnd& page) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (CWnd* button = page.GetDlgItem(m_button)) {
    // Visible with any instrument but enabled for one kind, so on the others the operator sees the
    // choice greyed out. Without a connection it is hidden.
    button->ShowWindow(connection ? SW_SHOW : SW_HIDE);
    button->EnableWindow(connection && connection->IsNerixInstrument());
  }
  page.SetDlgItemText(m_label, LoadResString(m_vertical ? kVerticalKindText : kSlopeKindText));
}

bool CTsInstrumentHeightField::OnCommand(CFSDialog& page, WPARAM wParam) {
  // False hands the command back to the page, which then gives it to its base class.
  if (LOWORD(wParam) != m_button || HIWORD(wParam) != BN_CLICKED) return false;
  // The typed height is read while the field is still in its old form; after the choice the same
  // digits would mean another height.
  page.SaveDataQuietly(false);
  CFSTsInstrumentHeight kind(&page);
  kind.m_vertical = m_vertical;
  if (kind.DoModal() == IDOK) m_vertical = kind.m_vertical;
  // The remembered text belongs to the form used before the choice, so it is dropped before the
  // field is written again.
  m_shown.Empty();
  page.UpdateData(FALSE);
  ShowControls(page);
  return true;
}

BOOL CFSTsSetupPtInfoDlg::OnInitDialog() {
  // The name passed in is the starting point for the next name. Without an open document it is
  // offered unchanged.
  if (CFSDocument* document = GetDocument()) m_name = document->NextPointName(m_name);
  // Must come before the base class fills the controls, since the kind decides the form in which
  // the height is shown.
  m_heightField.PrepareKind();
  CFSDialog::OnInitDialog();
  m_heightField.ShowControls(*this);
  return TRUE;
}

void CFSTsSetupPtInfoDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // Attached on the first exchange only; later exchanges find a window and skip it.
  if (!m_codeBox.GetSafeHwnd()) m_codeBox.SubclassDlgItem(kCodeBox, this);
  if (!m_nameEdit.GetSafeHwnd()) m_nameEdit.SubclassDlgItem(kNameEdit, this);
  DDX_NewPointName(dx, m_name);
  DDX_PointCode(dx, m_code);
  m_heightField.Exchange(dx, m_height);
}

void CFSTsSetupPtInfoDlg::OnOK() {
  // The edited value lives in m_height until the checks pass, so a refused or cancelled dialog
  // leaves m_instrumentHeight, the setting and the manager unchanged.
  if (!SaveData()) return;
  m_instrumentHeight = m_height;
  SetSetting(gAllSites.TsSetup.InstrumentHeight, m_instrumentHeight);
  CTsManager::SetInstrumentHeight(m_instrumentHeight);
  // Closes through CDialog directly, because SaveData has already run above.
  CDialog::OnOK();
}

BOOL CFSTsSetupPtInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_heightField.OnCommand(*this, wParam)) return TRUE;
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- CFSTargetInfoDlg --------------------------------------------------------------------------------

CFSTargetInfoDlg::CFSTargetInfoDlg(UINT templateId, double& targetHeight, CWnd* parent)
    : CFSDialog(templateId, parent), m_targetHeight(targetHeight) {}

BOOL CFSTargetInfoDlg::OnInitDialog() {
  // Fetched before the base class fills the controls, so the field opens with the height of the
  // current target.
  m_targetHeight = GetCurrentTargetHeight();
  CFSDialog::OnInitDialog();
  SetHeightLabel();
  return TRUE;
}

void CFSTargetInfoDlg::SetHeightLabel() { SetDlgItemText(kTargetInfoLabel, LabelText()); }

void CFSTargetInfoDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_target.GetSafeHwnd()) m_target.SubclassDlgItem(kTargetEdit, this);
  DDX_TargetHeight(dx, kTargetInfoHeightEdit, m_targetHeight, m_shownHeight);
}

bool CFSTargetInfoDlg::LoadData(bool forward) {
  // Without an instrument the load is refused, since the target controls below depend on its mode.
  if (!CTsManager::CurrentConnection()) return false;
  if (!CFSDialog::LoadData(forward)) return false;
  UpdateControlStates();
  return true;
}

void CFSTargetInfoDlg::UpdateControlStates() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  // In DR mode the instrument measures without a reflector, so there is no target to choose. The
  // height field is not among these controls and stays as it is.
  const BOOL enable = connection->GetDRMode() ? FALSE : TRUE;
  for (int id : {kTargetEdit, kTargetButton, kTargetInfoOther})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CFSTargetInfoDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  // A mode change can bring another target height, so it is fetched again and replaces what is in
  // the field. The window test is needed because an event may arrive while the dialog has no
  // window to update.
  if (event == kTsEventDrMode && GetSafeHwnd()) {
    m_targetHeight = GetCurrentTargetHeight();
    UpdateData(FALSE);
    UpdateControlStates();
  }
  // The event goes on to the base class whether or not it was handled here.
  CFSDialog::OnTsEvent(connection, event, value);
}

BOOL CFSTargetInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kTargetButton && HIWORD(wParam) == BN_CLICKED) {
    // The order matters: the height is read under the old target type, the target is chosen, and
    // then label and field are written in the new form. Read after the choice, a slope of 1.5028
    // would be taken as a vertical height instead of 1.658.
    SaveDataQuietly(false);
    ChooseTarget(m_target);
    SetHeightLabel();
    UpdateData(FALSE);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- CFSTsInstrumentHeight ---------------------------------------------------------------------------

CFSTsInstrumentHeight::CFSTsInstrumentHeight(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_vertical(gAllSites.TsSetup.UsedSlopeHeight ? 0 : 1) {}

bool CFSTsInstrumentHeight::LoadData(bool forward) {
  CFSDialog::LoadData(forward);
  if (!m_picture.GetSafeHwnd()) m_picture.SubclassDlgItem(kPicture, this);
  HWND combo = ::GetDlgItem(GetSafeHwnd(), kKindCombo);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  // The order fixes the meaning of the rows: 0 is vertical, 1 is slope. ShowPicture and SaveData
  // rely on these numbers, so a change here must be made there too.
  for (unsigned text : {kVerticalHeightText, kSlopeHeightText}) {
    const CString item = LoadResString(text);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
  }
  ::SendMessage(combo, CB_SETCURSEL, m_vertical ? 0 : 1, 0);
  ShowPicture();
  return true;
}

void CFSTsInstrumentHeight::ShowPicture() {
  const LRESULT row = ::SendMessage(::GetDlgItem(GetSafeHwnd(), kKindCombo), CB_GETCURSEL, 0, 0);
  m_picture.SetBitmap(row == 1 ? kSlopePicture : kVerticalPicture);
}

BOOL CFSTsInstrumentHeight::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kKindCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    ShowPicture();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSTsInstrumentHeight::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // Anything but row 1 counts as vertical, including the -1 that CB_GETCURSEL gives without a
  // selection.
  m_vertical = ::SendMessage(::GetDlgItem(GetSafeHwnd(), kKindCombo), CB_GETCURSEL, 0, 0) != 1 ? 1 : 0;
  const bool slope = m_vertical == 0;
  // The setting is written only when the kind has changed, so confirming the same choice stores
  // nothing.
  if (gAllSites.TsSetup.UsedSlopeHeight != slope) SetSetting(gAllSites.TsSetup.UsedSlopeHeight, slope);
  return true;
}

// ---- CFSTsEnterInstrumentElev ------------------------------------------------------------------------

CFSTsEnterInstrumentElev::CFSTsEnterInstrumentElev(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSTsEnterInstrumentElev::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_RequiredElevation(dx, kElevationEdit, m_elevation);
}

// ---- the target height dialogs -----------------------------------------------------------------------

CTsTargetHeightDlg::CTsTargetHeightDlg(const Kind& kind, CWnd* parent)
    : CFSDialog(kind.templateId, parent), m_height(GetSlotHeight(kind.slot)), m_kind(kind) {
  // A slot without a height opens at 0, because the null value is not a height to show or convert.
  if (!IsValidValue(m_height)) m_height = 0.0;
}

BOOL CTsTargetHeightDlg::OnInitDialog() {
  // A title text of 0 leaves the caption alone. It is set before the base class initialises the
  // dialog, so that it is in place by then.
  if (m_kind.titleText) m_caption = LoadResString(m_kind.titleText);
  CFSDialog::OnInitDialog();
  ShowTarget();
  return TRUE;
}

void CTsTargetHeightDlg::ShowTarget() {
  SetDlgItemText(kHeightLabel, LabelText());
  // The label can be set at any time, but the bitmap needs the control that the first exchange
  // attaches.
  if (!m_picture.GetSafeHwnd()) return;
  // A kind with slope picture 0 shows its ordinary picture for a slope target as well.
  const UINT picture = IsSlopeHeightTarget() && m_kind.slopePicture ? m_kind.slopePicture : m_kind.picture;
  m_picture.SetBitmap(picture);
}

void CTsTargetHeightDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_picture.GetSafeHwnd()) m_picture.SubclassDlgItem(kPicture, this);
  if (!m_target.GetSafeHwnd()) m_target.SubclassDlgItem(kTargetEdit, this);
  DDX_TargetHeight(dx, m_kind.heightEdit, m_height, m_shownHeight);
}

bool CTsTargetHeightDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // Each kind brings its own setter, called once the base class has accepted the fields. It
  // receives the vertical height, even if a slope was typed.
  m_kind.setter(m_height);
  return true;
}

BOOL CTsTargetHeightDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kTargetButton && HIWORD(wParam) == BN_CLICKED) {
    // The height typed stays, in the form of the target chosen.
    SaveDataQuietly(false);
    ChooseTarget(m_target);
    ShowTarget();
    UpdateData(FALSE);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

CTsStandingHeightDlg::CTsStandingHeightDlg(CWnd* parent)
    : CTsTargetHeightDlg({20671, 2132, 4, &SetSiteTsStandingHeight, 20646, 20756, 0}, parent) {}
CTsWalkingHeightDlg::CTsWalkingHeightDlg(CWnd* parent)
    : CTsTargetHeightDlg({20670, 2132, 5, &SetSiteTsWalkingHeight, 20697, 20757, 0}, parent) {}
CTsVehicleHeightDlg::CTsVehicleHeightDlg(CWnd* parent)
    : CTsTargetHeightDlg({20669, 1799, 6, &SetSiteTsDrivingHeight, 20647, 0, 0}, parent) {}
// Shares the template and pictures of the standing height dialog; the title text, slot and setter
// are what set the two apart.
CTsAveragingHeightDlg::CTsAveragingHeightDlg(CWnd* parent)
    : CTsTargetHeightDlg({20671, 2132, 7, &SetSiteTsAveragingHeight, 20646, 20756, 15272}, parent) {}

BOOL CTsVehicleHeightDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kMeasureButton && HIWORD(wParam) == BN_CLICKED) {
    CFSMeasureAntennaHeightDlg measure(this);
    // The measured height replaces the field only when it was confirmed and is not null. It is not
    // stored until this dialog is accepted in its turn.
    if (measure.DoModal() == IDOK && IsValidValue(measure.m_height)) {
      m_height = measure.m_height;
      UpdateData(FALSE);
    }
    return TRUE;
  }
  // The target button is handled by the shared base dialog, so commands not used here must be
  // passed on to it.
  return CTsTargetHeightDlg::OnCommand(wParam, lParam);
}
