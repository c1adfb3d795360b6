/*
 * Runs three settings dialogs that share one path: the constructor turns stored settings into list
 * or radio indexes, OnInitDialog prepares the controls and shows those indexes, and OnOK reads
 * them back and stores them. DoDataExchange serves both directions. The stored values come from
 * the global gSite and gAllSites, and several differ from their index by an offset or an
 * inversion, so each conversion in a constructor has its reverse in OnOK. Lists have to be filled
 * before UpdateData(FALSE) can select an entry in them.
 */
#include "app/shell/settings/FormatSettings.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/ui/SharedResources.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/Collections.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::shell {
namespace {

// The format page's lists, in the order of the indexes.
constexpr int kListIds[6] = {1065, 1015, 1071, 1600, 1601, 1602};
// Positions in kListIds and in the six-value arrays of the constructor, DoDataExchange and OnOK. A
// new or moved list has to change in all of them together.
enum List { kDistance, kAngle, kStation, kOrder, kGrid, kAzimuth };
constexpr int kDefaultsTitle = 6717;
constexpr int kRefusedTitle = 5659;
constexpr int kRefusedText = 5660;

constexpr int kMethodList = 1799;
constexpr int kToleranceEdit = 2790;
constexpr int kToleranceLabels[2] = {2845, 2855};
constexpr int kRatioLabel = 2846;
constexpr int kToleranceLabelText = 7434;

constexpr int kFirstAxisButton = 1032;

void AddTexts(CComboBox& list, std::initializer_list<int> texts) {
  for (int text : texts) list.AddString(LoadResString(static_cast<unsigned>(text)));
}

// A control that the template lacks is skipped.
void EnableItem(CWnd* dialog, int id, bool enable) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

}  // namespace

// ---- units and formats -------------------------------------------------------------------------------

CFSFormatSettings::CFSFormatSettings(CWnd* parent, bool defaultsMode)
    : CFSDialog(kTemplateId, parent), m_defaultsMode(defaultsMode ? 1 : 0) {
  int distance, coordsNorthEast, grid;
  // The defaults are also the source when no site is open, even outside defaults mode.
  if (m_defaultsMode || !SiteOpen()) {
    distance = gAllSites.Units.DefaultDistance;
    m_angle = gAllSites.Units.DefaultAngle;
    m_stationFormat = gAllSites.Units.DefaultStationFormat;
    coordsNorthEast = gAllSites.Display.DefaultCoordsAreNorthEast ? 1 : 0;
    grid = gAllSites.Units.DefaultGridCoord;
    m_azimuth = gAllSites.Units.DefaultAzimuth;
  } else {
    distance = GetProjectDistanceUnits();
    m_angle = GetProjectAngleUnits();
    m_stationFormat = gSite.Units.StationFormat;
    coordsNorthEast = gSite.Display.CoordsAreNorthEast ? 1 : 0;
    grid = gSite.Units.GridDirection;
    m_azimuth = gSite.Units.Azimuth;
  }
  // The index is the reverse of the flag: north-east true is entry 0, false is entry 1. OnOK turns
  // it back with the test for 0.
  m_coordinateOrder = coordsNorthEast ? 0 : 1;
  // The setting counts from 1 and the list from 0, so a stored 3 selects entry 2, and OnOK adds
  // the 1 again.
  m_gridDirection = grid - 1;
  // A negative unit has no list entry, so entry 0 is shown. The flag records the replacement,
  // since m_initial below takes the replaced 0 and a comparison alone would find no change.
  if (distance < 0) {
    distance = 0;
    m_distanceReplaced = 1;
  }
  m_distance = distance;
  const int values[6] = {m_distance, m_angle, m_stationFormat, m_coordinateOrder, m_gridDirection, m_azimuth};
  // Taken after the conversions, so OnOK compares index with index.
  for (int i = 0; i < 6; ++i) m_initial[i] = values[i];
  if (m_defaultsMode) SetTitle(LoadResString(kDefaultsTitle).GetString());
}

bool CFSFormatSettings::SiteOpen() const {
  const CFSDocument* document = GetDocument();
  // A document without a site name counts as no open site.
  return document && !document->GetSiteName().IsEmpty();
}

BOOL CFSFormatSettings::OnInitDialog() {
  CFSDialog::OnInitDialog();
  for (int i = 0; i < 6; ++i) m_lists[i].SubclassDlgItem(kListIds[i], this);
  AddTexts(m_lists[kAngle], {12015, 5007});
  for (int unit = 0; unit < 3; ++unit) m_lists[kDistance].AddString(ui::GetDistanceUnitName(unit));
  // FormatStation takes its format from this global, so each candidate is set in turn to produce a
  // sample of station zero as the list text. The saved value must be put back before anything else
  // formats a station.
  const int format = gDisplayPrecision.stationFormat;
  for (int candidate = 0; candidate < 3; ++candidate) {
    gDisplayPrecision.stationFormat = candidate;
    m_lists[kStation].AddString(FormatStation(FromProjectUnits(0.0)));
  }
  gDisplayPrecision.stationFormat = format;
  AddTexts(m_lists[kOrder], {5626, 5627});
  AddTexts(m_lists[kGrid], {7923, 7924, 7925});
  AddTexts(m_lists[kAzimuth], {7927, 7928});
  UpdateData(FALSE);
  return TRUE;
}

void CFSFormatSettings::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // Pointers let one loop both load and store the members, in the order of kListIds.
  int* values[6] = {&m_distance, &m_angle, &m_stationFormat, &m_coordinateOrder, &m_gridDirection, &m_azimuth};
  for (int i = 0; i < 6; ++i) DDX_CBIndex(dx, kListIds[i], *values[i]);
}

void CFSFormatSettings::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int values[6] = {m_distance, m_angle, m_stationFormat, m_coordinateOrder, m_gridDirection, m_azimuth};
  // Starts true when the constructor replaced a negative distance, so OK stores the valid unit
  // even if the user touched nothing.
  bool changed = m_distanceReplaced != 0;
  for (int i = 0; i < 6; ++i) changed = changed || values[i] != m_initial[i];
  const bool gridChanged = m_gridDirection != m_initial[kGrid];
  if (!changed) {
    CFSDialog::OnOK();
    return;
  }
  if (!m_defaultsMode && SiteOpen()) {
    CFSDocument* document = GetDocument();
    CStringArray workOrders;
    ListWorkOrders(document->GetSiteName(), workOrders);
    // Tested before the first setter, so a refusal leaves both the site values and the defaults
    // untouched. A single work order alone does not refuse.
    if (document->HasSiteData() || document->HasProjection() || workOrders.GetSize() >= 2) {
      CFSHelpTextDlg refused;
      refused.m_text = LoadResString(kRefusedText);
      refused.m_caption = LoadResString(kRefusedTitle);
      refused.GetKeyBar()->HideCancelKey();
      refused.DoModal();
      return;
    }
    SetProjectDistanceUnits(m_distance);
    SetProjectAngleUnits(m_angle);
    SetSiteStationFormat(m_stationFormat);
    SetSiteSetting(gSite.Display.CoordsAreNorthEast, m_coordinateOrder == 0);
    SetSiteSetting(gSite.Units.GridDirection, m_gridDirection + 1);
    SetSiteAzimuth(m_azimuth);
    // Runs after the new direction has been stored, and only when it differs from the one shown at
    // opening.
    if (gridChanged) MenuServicesInUse().Run(MenuOperation::ApplyGridDirectionToMap, this);
  }
  // All six values go to the defaults, not just the changed one: altering only the angle of an
  // open site also makes that site's distance unit the default.
  SetDefaultDistance(m_distance);
  SetDefaultAngle(m_angle);
  SetDefaultStationFormat(m_stationFormat);
  SetSetting(gAllSites.Display.DefaultCoordsAreNorthEast, m_coordinateOrder == 0);
  SetSetting(gAllSites.Units.DefaultGridCoord, m_gridDirection + 1);
  SetDefaultAzimuth(m_azimuth);
  CFSDialog::OnOK();
}

// ---- slope display -----------------------------------------------------------------------------------

CFSDefineSlopeDisplaySettingsDlg::CFSDefineSlopeDisplaySettingsDlg() : CFSDialog(kTemplateId, nullptr) {
  const auto& display = gAllSites.Display;
  // A negative tolerance means that one form is used throughout: method 1 gives entry 0, any other
  // method entry 1. A tolerance of 0 or more gives entry 2, so -1 with method 3 selects 1, and 5
  // with method 3 selects 2.
  if (display.SlopePercentRadioTolerance < 0)
    m_method = display.SlopePercentRadioMethod == 1 ? 0 : 1;
  else
    m_method = 2;
  m_tolerance.Init(display.SlopePercentRadioTolerance, display.SlopePercentRadioToleranceType);
  m_ratioForm.Init(display.SlopePercentRadioMethod);
}

CFSDefineSlopeDisplaySettingsDlg::~CFSDefineSlopeDisplaySettingsDlg() {
  // The window goes while the member controls still exist, as members are destroyed only after
  // this body.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CFSDefineSlopeDisplaySettingsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_methodList.SubclassDlgItem(kMethodList, this);
  AddTexts(m_methodList, {7432, 7433, 7436});
  SetDlgItemText(kToleranceLabels[1], LoadResString(kToleranceLabelText));
  if (!m_tolerance.Attach(this) || !m_ratioForm.Attach(this)) return FALSE;
  UpdateData(FALSE);
  // Comes after UpdateData because it reads the selection from the list.
  ApplyEnabledStates();
  return TRUE;
}

void CFSDefineSlopeDisplaySettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, kMethodList, m_method);
  m_tolerance.DoDataExchange(this, dx);
  m_ratioForm.DoDataExchange(this, dx);
}

void CFSDefineSlopeDisplaySettingsDlg::ApplyEnabledStates() {
  // The list is asked first because m_method does not follow a new selection until the next
  // UpdateData(TRUE). Without a selection the result is -1 and the states stay as they are.
  const int selected = m_methodList.GetSafeHwnd() ? m_methodList.GetCurSel() : m_method;
  if (selected < 0 || selected > 2) return;
  // Entry 0 disables both groups, entry 1 enables the ratio form alone, and entry 2 enables both.
  const bool tolerance = selected == 2, ratio = selected >= 1;
  m_tolerance.Enable(this, tolerance ? TRUE : FALSE);
  for (int label : kToleranceLabels) EnableItem(this, label, tolerance);
  m_ratioForm.Enable(this, ratio ? TRUE : FALSE);
  EnableItem(this, kRatioLabel, ratio);
}

BOOL CFSDefineSlopeDisplaySettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == CFSSlopeEditControl::kButtonId) {
    m_tolerance.ShowModeMenu(this);
    // The two controls keep the same ratio mode. Percent is not passed on, so the ratio form keeps
    // its last mode while the tolerance is in percent.
    if (m_tolerance.GetMode() != CFSSlopeEditControl::kPercent) m_ratioForm.SetMode(m_tolerance.GetMode());
    UpdateData(FALSE);
    return TRUE;
  }
  if (id == CFSSlopeRatioEditControl::kRatioButtonId) {
    m_ratioForm.ShowModeMenu(this);
    // The other direction of the same coupling: a tolerance in percent stays in percent whatever
    // ratio mode is chosen.
    if (m_tolerance.GetMode() != CFSSlopeEditControl::kPercent) m_tolerance.SetMode(m_ratioForm.GetMode());
    m_tolerance.Relayout(this);
    UpdateData(FALSE);
    return TRUE;
  }
  if (id == kMethodList && code == CBN_SELCHANGE) {
    ApplyEnabledStates();
    return TRUE;
  }
  // On leaving the field in percent mode, a grade or a point pair is replaced by the resulting
  // grade as formatted text. Text that does not parse stays as typed.
  if (id == kToleranceEdit && code == EN_KILLFOCUS && m_tolerance.GetMode() == CFSSlopeEditControl::kPercent) {
    CString text;
    GetDlgItemText(kToleranceEdit, text);
    double grade = 0;
    BYTE fromPoints = 0;
    if (ParseGradeOrPointPair(text, grade, fromPoints))
      SetDlgItemText(kToleranceEdit, FormatSlopeValue(grade, 3, true, false));
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSDefineSlopeDisplaySettingsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  SetSetting(gAllSites.Display.SlopePercentRadioToleranceType, m_tolerance.GetMode());
  // Entry 0 stores method 1, the value the constructor maps back to entry 0 when the tolerance is
  // negative. Entry 2 alone writes the tolerance here, and before the method; it also passes false
  // where the two single-form entries pass true.
  switch (m_method) {
    case 0: SetSlopePercentRadioMethod(1, true); break;
    case 1: SetSlopePercentRadioMethod(m_ratioForm.GetMode(), true); break;
    case 2:
      SetSetting(gAllSites.Display.SlopePercentRadioTolerance, m_tolerance.GetValue());
      SetSlopePercentRadioMethod(m_ratioForm.GetMode(), false);
      break;
    default: break;
  }
  CFSDialog::OnOK();
}

// ---- X/Y axes ----------------------------------------------------------------------------------------

CFSXYSettingsDlg::CFSXYSettingsDlg() : CFSDialog(kTemplateId, nullptr), m_xIsNorthing(gSite.Units.IsXNorthing ? 1 : 0) {}

BOOL CFSXYSettingsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  UpdateData(FALSE);
  return TRUE;
}

void CFSXYSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The member is the zero-based position of the checked button in the group, so the first button
  // stores false in IsXNorthing and the second stores true.
  DDX_Radio(dx, kFirstAxisButton, m_xIsNorthing);
}

void CFSXYSettingsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  SetSiteSetting(gSite.Units.IsXNorthing, m_xIsNorthing != 0);
  CFSDialog::OnOK();
}

}  // namespace marvek::shell
