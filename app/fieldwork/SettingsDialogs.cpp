/*
 * Loads settings into members, lets the user edit them through the data exchange, and on a valid
 * OK stores them for the work order and as defaults for later ones. Constructors choose the
 * starting values, DoDataExchange moves them to and from the fields with range checks, and OnOK or
 * SaveData does the storing. The grid and interval dialogs are tied by a mark that lives outside
 * both: an edited grid sets it, the interval dialog reads it when constructed, and the prompts at
 * the end clear it once the intervals are confirmed.
 */
#include "app/fieldwork/SettingsDialogs.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/planes/Offsets.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/GradeClassification.h"
#include "app/ui/SharedImages.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/values/NullValue.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// The position in this table is the display mode itself: the mode is used as the list index on
// opening and the index is stored as the mode on OK. Reordering the texts would change the meaning
// of modes already saved.
constexpr unsigned kDisplayModeTexts[] = {6373, 6374, 6375};
constexpr double kMetricDefaultTolerance = 0.01;
constexpr double kFeetDefaultTolerance = 1.0 / 36.0;  // in project feet

void RefreshCoverage() { marvek::DocumentServicesInUse().RefreshCoverageMap(); }

// A tolerance field: a non-negative vertical distance within its range, in thousandths.
void ExchangeTolerance(CDataExchange* dx, int id, double& value, double minimum, double maximum) {
  // The exchange comes before the check, so that on a save the range is tested against the number
  // just read from the field.
  DDX_NonNegativeVertDistance(dx, id, value);
  DDV_MinMaxThousandths(value, minimum, maximum, dx);
}

}  // namespace

// ---- CGradeTolerancesDlg ----

CGradeTolerancesDlg::CGradeTolerancesDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  GetGradeTolerances(m_high, m_low);
}

BOOL CGradeTolerancesDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  const FSCutFillModeTolerances& mode = CutFillModeTolerances();
  if (CWnd* beep = GetDlgItem(kBeepBox)) {
    beep->SetWindowText(u"");
    ::SendMessage(beep->GetSafeHwnd(), BM_SETCHECK, mode.GetModeBeep() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  if (CWnd* box = GetDlgItem(kDisplayModeBox)) {
    for (unsigned text : kDisplayModeTexts) {
      const CString item = LoadResString(text);
      ::SendMessage(box->GetSafeHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
    }
    ::SendMessage(box->GetSafeHwnd(), CB_SETCURSEL, static_cast<WPARAM>(mode.GetDisplayMode()), 0);
  }
  // The check box and the list are filled by messages here and are not part of DoDataExchange, so
  // UpdateData neither loads nor reads them.
  return result;
}

void CGradeTolerancesDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  ExchangeTolerance(dx, kHighEdit, m_high, 0.0, kLargest);
  ExchangeTolerance(dx, kLowEdit, m_low, 0.0, kLargest);
}

// Units 1 and 2 are the foot units: 1/36 ft is a third of an inch, about 0.0085 m after
// conversion. Other units get 0.01 m. Only the members and the two fields change; nothing is
// stored until OK, and the beep and display mode stay as they are.
void CGradeTolerancesDlg::SetDefaults() {
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  const double value = unit == 1 || unit == 2 ? FromProjectUnits(kFeetDefaultTolerance) : kMetricDefaultTolerance;
  m_high = m_low = value;
  UpdateData(FALSE);
}

BOOL CGradeTolerancesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kDefaultsButton && HIWORD(wParam) == BN_CLICKED) {
    SetDefaults();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CGradeTolerancesDlg::OnOK() {
  // A field that fails its check ends the save here, before anything is written, and the dialog
  // stays open.
  if (!UpdateData(TRUE)) return;
  FSCutFillModeTolerances& mode = CutFillModeTolerances();
  if (CWnd* beep = GetDlgItem(kBeepBox))
    mode.SetModeBeep(::SendMessage(beep->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED);
  if (CWnd* box = GetDlgItem(kDisplayModeBox)) {
    const LRESULT selection = ::SendMessage(box->GetSafeHwnd(), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; the stored mode is then kept.
    if (selection >= 0) mode.SetDisplayMode(static_cast<int>(selection));
  }
  mode.SaveCutFillMode();
  SetWorkOrderSetting(gWorkOrder.Grade.HighTolerance, m_high);
  SetWorkOrderSetting(gWorkOrder.Grade.LowTolerance, m_low);
  SetSetting(gAllSites.Grade.DefaultHighTolerance, m_high);
  SetSetting(gAllSites.Grade.DefaultLowTolerance, m_low);
  // Comes after the settings are stored, so that the rebuilt coverage can use the new tolerances.
  RefreshCoverage();
  CDialog::OnOK();
}

// ---- CFSThicknessOptsDlg ----

CFSThicknessOptsDlg::CFSThicknessOptsDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  const double desired = marvek::geometry::WorkOrderThicknessOffsets().GetValue();
  // An unset or non-positive thickness is shown as 0, which is below the 0.003 m minimum of the
  // exchange, so a real thickness has to be entered before the dialog can save.
  m_thickness = IsValidValue(desired) && desired > 0.0 ? desired : 0.0;
  // The high tolerance alone decides where both come from, so the pair is taken from one place and
  // never mixed.
  if (IsValidValue(gWorkOrder.Thickness.HighTolerance)) {
    m_high = gWorkOrder.Thickness.HighTolerance;
    m_low = gWorkOrder.Thickness.LowTolerance;
  } else {
    m_high = gAllSites.Thickness.DefaultHighTolerance;
    m_low = gAllSites.Thickness.DefaultLowTolerance;
  }
}

BOOL CFSThicknessOptsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // Type 1 is the square offset; any other type shows as vertical, and saving writes it back as 0.
  const bool square = marvek::geometry::WorkOrderThicknessOffsets().GetType() == 1;
  CheckRadioButton(kVerticalRadio, kSquareRadio, square ? kSquareRadio : kVerticalRadio);
  return result;
}

void CFSThicknessOptsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  ExchangeTolerance(dx, kThicknessEdit, m_thickness, 0.003, 100.0);
  ExchangeTolerance(dx, kHighEdit, m_high, 0.003, 0.5);
  ExchangeTolerance(dx, kLowEdit, m_low, 0.003, 0.5);
}

// Returns false with nothing stored when a field is out of range.
bool CFSThicknessOptsDlg::SaveData() {
  if (!UpdateData(TRUE)) return false;
  FSThicknessOffsets& offsets = marvek::geometry::WorkOrderThicknessOffsets();
  offsets.SetType(IsDlgButtonChecked(kSquareRadio) ? 1 : 0);
  offsets.SetValue(m_thickness);
  offsets.Save(u"Thickness");
  SetWorkOrderSetting(gWorkOrder.Thickness.HighTolerance, m_high);
  SetWorkOrderSetting(gWorkOrder.Thickness.LowTolerance, m_low);
  SetSetting(gAllSites.Thickness.DefaultHighTolerance, m_high);
  SetSetting(gAllSites.Thickness.DefaultLowTolerance, m_low);
  RefreshCoverage();
  return true;
}

// ---- CToleranceGridSize ----

CToleranceGridSize::CToleranceGridSize(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  // The nearest level with a value wins: the work order, then the site, then the AllSites default,
  // which is taken without a check.
  if (IsValidValue(gWorkOrder.GPS.CoverageSize))
    m_size = gWorkOrder.GPS.CoverageSize;
  else if (IsValidValue(gSite.GPS.DefaultCoverageSize))
    m_size = gSite.GPS.DefaultCoverageSize;
  else
    m_size = gAllSites.GPS.DefaultCoverageSize;
}

BOOL CToleranceGridSize::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  CBitmap* picture = marvek::ui::SharedBitmap(kPictureBitmap);
  if (CWnd* frame = GetDlgItem(kPicture); frame && picture->GetSafeHandle())
    ::SendMessage(frame->GetSafeHwnd(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture->GetSafeHandle()));
  // Filling the field while the dialog is set up does not count as an edit by the user.
  m_edited = false;
  if (m_noCancelKey && GetKeyBar()) GetKeyBar()->HideCancelKey();
  return result;
}

void CToleranceGridSize::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange's own writes of the field (loading, writing it again in the site's form) are no
  // edits.
  struct Exchanging {
    // Raised for the length of the exchange and lowered by the destructor, however the function is
    // left. A flag left raised would make OnCommand ignore real typing.
    bool& flag;
    explicit Exchanging(bool& f) : flag(f) { flag = true; }
    ~Exchanging() { flag = false; }
  } exchanging(m_exchanging);
  DDX_NonZeroHorizDistance(dx, kSizeEdit, m_size);
  DDV_MinMaxValue(m_size, 0.1, 2000.0, dx);
  // Only a load clears the edit mark. A save has to leave it alone, because OnOK reads it after
  // its own UpdateData(TRUE).
  if (!dx->m_bSaveAndValidate) m_edited = false;
}

BOOL CToleranceGridSize::OnCommand(WPARAM wParam, LPARAM lParam) {
  // EN_CHANGE arrives for text set by the program as well as for typing; the flag tells the two
  // apart.
  if (LOWORD(wParam) == kSizeEdit && HIWORD(wParam) == EN_CHANGE && !m_exchanging) m_edited = true;
  return CFSDialog::OnCommand(wParam, lParam);
}

void CToleranceGridSize::OnOK() {
  if (!UpdateData(TRUE)) return;
  SetWorkOrderCoverageSize(m_size);
  SetSiteSetting(gSite.GPS.DefaultCoverageSize, m_size);
  SetSetting(gAllSites.GPS.DefaultCoverageSize, m_size);
  RefreshCoverage();
  // A 4 m grid gives a 2 m interval. The grid's limits of 0.1 and 2000 m halve to 0.05 and 1000 m,
  // exactly the limits of the interval dialog, so the derived value fits its range. Only the
  // AllSites default is written; the mark makes the interval dialog prefer it to the work order's
  // and site's own intervals. Confirming an unchanged size leaves the intervals alone.
  if (m_edited) {
    // The recording interval follows the grid: half a cell, confirmed at the next interval prompt.
    SetSetting(gAllSites.GPS.DefaultHorzDistInterval, m_size / 2.0);
    SetIntervalFollowsGrid(true);
  }
  CDialog::OnOK();
}

// ---- CGpsDistRecordFreq ----

CGpsDistRecordFreq::CGpsDistRecordFreq(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  // While the mark is set, both stored levels are passed over. With 5 m in the work order and a
  // grid just changed to 4 m, the dialog offers 2 m. The vertical interval then comes from
  // AllSites too, since the pair is read from one level.
  const bool follows = IntervalFollowsGrid();
  if (IsValidValue(gWorkOrder.GPS.HorzDistInterval) && !follows) {
    m_horizontal = gWorkOrder.GPS.HorzDistInterval;
    m_vertical = gWorkOrder.GPS.VertDistInterval;
  } else if (IsValidValue(gSite.GPS.DefaultHorzDistInterval) && !follows) {
    m_horizontal = gSite.GPS.DefaultHorzDistInterval;
    m_vertical = gSite.GPS.DefaultVertDistInterval;
  } else {
    m_horizontal = gAllSites.GPS.DefaultHorzDistInterval;
    m_vertical = gAllSites.GPS.DefaultVertDistInterval;
  }
}

BOOL CGpsDistRecordFreq::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  if (m_noCancelKey && GetKeyBar()) GetKeyBar()->HideCancelKey();
  return result;
}

void CGpsDistRecordFreq::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kHorizontalEdit, m_horizontal);
  DDV_MinMaxValue(m_horizontal, 0.05, 1000.0, dx);
  ExchangeTolerance(dx, kVerticalEdit, m_vertical, 0.01, 100.0);
}

void CGpsDistRecordFreq::OnOK() {
  // The mark is not cleared here but by EnsureDistanceRecordInterval, after the dialog returns
  // IDOK.
  if (!UpdateData(TRUE)) return;
  SetWorkOrderSetting(gWorkOrder.GPS.HorzDistInterval, m_horizontal);
  SetWorkOrderSetting(gWorkOrder.GPS.VertDistInterval, m_vertical);
  SetSiteSetting(gSite.GPS.DefaultHorzDistInterval, m_horizontal);
  SetSiteSetting(gSite.GPS.DefaultVertDistInterval, m_vertical);
  SetSetting(gAllSites.GPS.DefaultHorzDistInterval, m_horizontal);
  SetSetting(gAllSites.GPS.DefaultVertDistInterval, m_vertical);
  CDialog::OnOK();
}

// ---- the prompts ----

namespace marvek::fieldwork {

bool EnsureCoverageSize(bool force, CWnd* parent) {
  if (!force && IsValidValue(gWorkOrder.GPS.CoverageSize)) return true;
  CToleranceGridSize dialog(parent);
  return dialog.DoModal() == IDOK;
}

bool EnsureDistanceRecordInterval(bool force, CWnd* parent) {
  // The grid is asked for first because its dialog may set the mark tested on the next line. A
  // grid size confirmed here stays stored even if the interval dialog is then cancelled.
  if (!EnsureCoverageSize(force, parent)) return false;
  if (!force && IsValidValue(gWorkOrder.GPS.HorzDistInterval) && !IntervalFollowsGrid()) return true;
  CGpsDistRecordFreq dialog(parent);
  // Cancel leaves the mark set, so the next call asks for the intervals again.
  if (dialog.DoModal() != IDOK) return false;
  SetIntervalFollowsGrid(false);
  return true;
}

}  // namespace marvek::fieldwork
