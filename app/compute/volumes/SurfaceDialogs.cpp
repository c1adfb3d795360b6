/*
 * Runs the two contour interval dialogs and the surface viewer. Both interval dialogs share the
 * starting value, the minimum check and the RunIntervalDialog template; they differ in that the
 * settings dialog also stores the accepted interval in the site settings. The caller's interval
 * changes only on OK. The viewer first has to acquire a position and then opens as a field-work
 * map zoomed to its extents.
 */
#include "app/compute/volumes/SurfaceDialogs.h"

#include "app/fieldwork/MeasureServices.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

constexpr UINT kViewSurfaceCaption = 50011, kViewSurfaceTitle = 5210;
constexpr UINT kBelowMinimumText = 5208, kGeneratePrompt = 5209, kSettingsTitle = 6328, kSettingsPrompt = 6329;
// An interval this much below the minimum still counts as the minimum typed with fewer digits.
constexpr double kMinimumSlack = 0.001;

CString WithHeight(UINT textId, double value) {
  CString text;
  text.Format(LoadResString(textId).GetString(), FormatHeight(value, true).GetString());
  return text;
}

// False, after text 5208 with the minimum put back into the dialog, when the interval lies too far
// below the minimum.
bool AcceptInterval(CFSDialog& dialog, double& interval, double minimum) {
  // With a minimum of 0.5, an entry of 0.4995 is 0.0005 short and passes unchanged, while 0.49 is
  // 0.01 short, so the field is reset to 0.5 and the dialog stays open.
  if (minimum - interval <= kMinimumSlack) return true;
  ShowMessage(WithHeight(kBelowMinimumText, minimum), MB_OK | MB_ICONEXCLAMATION);
  interval = minimum;
  dialog.UpdateData(FALSE);
  return false;
}

}  // namespace

double StartingContourInterval(double fallback) {
  const double setting = gSite.Misc.ContourDistInterval;
  return IsValidValue(setting) && setting > 0 ? setting : fallback;
}

// ---- CFSGenContourSettingsDlg ----

CFSGenContourSettingsDlg::CFSGenContourSettingsDlg(double minimum, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_interval(StartingContourInterval(minimum)), m_minimum(minimum) {}

INT_PTR CFSGenContourSettingsDlg::DoModal() {
  // The prompt is composed before the base call because the first data exchange puts it on the
  // screen.
  m_prompt = WithHeight(kGeneratePrompt, m_minimum);
  return CFSDialog::DoModal();
}

void CFSGenContourSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange runs on each UpdateData, in both directions, but the edit may be subclassed only
  // once.
  if (!m_edit.GetSafeHwnd()) m_edit.SubclassDlgItem(kIntervalEdit, this);
  DDX_StringText(dx, kPrompt, m_prompt);
  DDX_NonNegativeVertDistance(dx, kIntervalEdit, m_interval);
}

void CFSGenContourSettingsDlg::OnOK() {
  if (!UpdateData(TRUE) || !AcceptInterval(*this, m_interval, m_minimum)) return;
  CFSDialog::OnOK();
}

// ---- CFSContourSettingsDlg ----

CFSContourSettingsDlg::CFSContourSettingsDlg(double minimum, CWnd* parent)
    : CFSEnterItemDlg(kTemplateId, parent), m_interval(StartingContourInterval(minimum)), m_minimum(minimum) {
  m_caption = LoadResString(kSettingsTitle);
}

INT_PTR CFSContourSettingsDlg::DoModal() {
  m_prompt = WithHeight(kSettingsPrompt, m_minimum);
  return CFSEnterItemDlg::DoModal();
}

void CFSContourSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_edit.GetSafeHwnd()) m_edit.SubclassDlgItem(kIntervalEdit, this);
  DDX_StringText(dx, 1007, m_prompt);
  DDX_NonNegativeVertDistance(dx, kIntervalEdit, m_interval);
}

void CFSContourSettingsDlg::OnOK() {
  if (!UpdateData(TRUE) || !AcceptInterval(*this, m_interval, m_minimum)) return;
  // Stored only after the minimum check, so a refused interval never reaches the site settings.
  SetSiteSetting(gSite.Misc.ContourDistInterval, m_interval);
  CFSDialog::OnOK();
}

// ---- CFSViewSurfaceDlg ----

CFSViewSurfaceDlg::CFSViewSurfaceDlg(CWnd* parent) : CFSFieldWorkDlg(parent) {
  SetTitleBar(&m_titleBar);
  m_caption = LoadResString(kViewSurfaceCaption);
}

INT_PTR CFSViewSurfaceDlg::DoModal() {
  MEASURED_POSITION measured{};
  CLocation grid(kNullValue, kNullValue, kNullValue);
  // The position itself is not used here; the call only decides whether the viewer may open.
  if (!fieldwork::MeasureServicesInUse().AcquirePosition(measured, grid, GetParent(), false, false)) return IDCANCEL;
  return CFSFieldWorkDlg::DoModal();
}

BOOL CFSViewSurfaceDlg::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  m_titleBar.SetFullWidthText(LoadResString(kViewSurfaceTitle));
  // Sent after the base initialisation, which the plan control needs to have behind it.
  GetPlanControl().SendMessage(WM_COMMAND, kCmdMapZoomExtents, 0);
  return result;
}

namespace {

template <class Dialog>
bool RunIntervalDialog(double& interval, double minimum) {
  // The caller's interval is the fallback only when it is valid and positive, else the minimum.
  // With no site interval, 2 and a minimum of 0.5 start at 2; a null interval starts at 0.5.
  const double fallback = IsValidValue(interval) && interval > 0 ? interval : minimum;
  Dialog dialog(IsValidValue(minimum) ? minimum : 0.0);
  // Replaces the constructor's starting value, which knows only the minimum. A positive site
  // interval still wins over the caller's.
  dialog.m_interval = StartingContourInterval(fallback);
  if (dialog.DoModal() != IDOK) return false;
  interval = dialog.m_interval;
  return true;
}

}  // namespace

bool RunContourSettings(double& interval, double minimum) {
  return RunIntervalDialog<CFSContourSettingsDlg>(interval, minimum);
}

bool RunGenerateContourSettings(double& interval, double minimum) {
  return RunIntervalDialog<CFSGenContourSettingsDlg>(interval, minimum);
}

}  // namespace marvek::compute
