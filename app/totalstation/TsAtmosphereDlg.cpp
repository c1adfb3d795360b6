/*
 * Lets the user enter pressure and temperature, from which the connected instrument's code
 * computes a ppm correction, or type the correction directly. The flag m_custom decides which of
 * the two holds, and editing a field switches it. Pressure is held in millimetres of mercury and
 * temperature in Celsius whatever unit is shown; conversion happens only when text is parsed or
 * formatted. SaveData stores the settings first and then sends the correction to the instrument. A
 * button that draws a small triangle for the unit menus and a dialog for entering a horizontal
 * angle complete the code.
 */
#include "app/totalstation/TsAtmosphereDlg.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kPressureEdit = 20627;
constexpr int kTemperatureEdit = 20628;
constexpr int kCorrectionEdit = 20629;
constexpr int kShowAtStartupCheck = 20630;
constexpr int kPressureButton = 20631;
constexpr int kTemperatureButton = 20632;
constexpr int kReadPressureCheck = 33046;
constexpr int kKindLabel = 2507;
constexpr unsigned kTypedText = 6024, kComputedText = 6025;
constexpr unsigned kMmHgText = 12057, kMillibarText = 12056, kInchesText = 12058;
constexpr unsigned kCelsiusText = 5846, kFahrenheitText = 5847;
constexpr int kFieldChars = 20;
// Menu commands: the unit's code plus a base of their own.
constexpr int kPressureMenuBase = 100, kTemperatureMenuBase = 200;
constexpr int kEnterHaEdit = 2533;
constexpr unsigned kEnterHaTitle = 5962, kEnterHaPrompt = 5963;

CString FieldText(const CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItemText(id, text);
  return text;
}

// An open site's own unit wins; the default for all sites serves only while no site is open.
// SaveData writes both, so the last choice also becomes the default.
int SitePressureUnit() {
  return marvek::settings::Hooks().IsSiteOpen() ? gSite.Units.Pressure : gAllSites.Units.DefaultPressure;
}
int SiteTemperatureUnit() {
  return marvek::settings::Hooks().IsSiteOpen() ? gSite.Units.Temperature : gAllSites.Units.DefaultTemperature;
}
}  // namespace

// ---- CFSUnitButton -----------------------------------------------------------------------------------

void CFSUnitButton::DrawItem(LPDRAWITEMSTRUCT item) {
  // Paints the whole button itself, without a pressed or focused look. For a width of 30 the base
  // is 10: six columns from x = 10 to 15 with heights 11, 9, 7, 5, 3 and 1, a triangle pointing
  // right.
  CDC* dc = CDC::FromHandle(item->hDC);
  const RECT r = item->rcItem;
  const int width = r.right - r.left, height = r.bottom - r.top;
  dc->FillSolidRect(&r, RGB(255, 255, 255));
  // The triangle's base is the middle third of the width, standing on the middle row; each
  // column to the right is one pixel shorter at both ends.
  const int base = width / 3;
  const int middle = r.top + height / 2;
  for (int column = 0; column <= base / 2; ++column) {
    const int half = base / 2 - column;
    const int x = r.left + base + column;
    dc->FillSolidRect(x, middle - half, 1, 2 * half + 1, RGB(0, 0, 0));
  }
}

// ---- CFSTSAtmosphereCorrectionsDlg --------------------------------------------------------------------

CFSTSAtmosphereCorrectionsDlg::CFSTSAtmosphereCorrectionsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_pressure(gAllSites.TotalStation.Pressure),
      m_temperature(gAllSites.TotalStation.Temperature),
      m_custom(gAllSites.TotalStation.IsCustomPPM),
      m_correction(m_custom ? gAllSites.TotalStation.CustomPPM : gAllSites.TotalStation.CalculatedPPM),
      m_pressureUnit(SitePressureUnit()),
      m_temperatureUnit(SiteTemperatureUnit()),
      m_showAtStartup(gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup ? 1 : 0),
      m_readPressure(gAllSites.TotalStation.AutoRetrievePressure ? 1 : 0) {
  // When automatic reading is on, the instrument's pressure replaces the stored one before any
  // control exists. The connection reports millibars, hence the division.
  TSConnection* connection = CTsManager::CurrentConnection();
  if (connection && connection->CanReportPressure() && m_readPressure)
    m_pressure = connection->GetPressure() / kMillibarsPerMmHg;
}

BOOL CFSTSAtmosphereCorrectionsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  RECT client{};
  GetClientRect(&client);
  const int buttonWidth = (client.right - client.left) / 12;
  for (auto [edit, button, id] : {std::tuple{kPressureEdit, &m_pressureButton, kPressureButton},
                                  std::tuple{kTemperatureEdit, &m_temperatureButton, kTemperatureButton}}) {
    // The unit buttons are not taken from the template but placed 2 pixels right of their edit
    // fields, at the same height, so they follow the fields' layout. GetWindowRect gives screen
    // coordinates, which Create could not use for a child.
    RECT r{};
    GetDlgItem(edit)->GetWindowRect(&r);
    ScreenToClient(&r);
    button->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                   RECT{r.right + 2, r.top, r.right + 2 + buttonWidth, r.bottom}, this, static_cast<UINT>(id));
  }
  for (int id : {kPressureEdit, kTemperatureEdit, kCorrectionEdit})
    GetDlgItem(id)->SendMessage(EM_LIMITTEXT, kFieldChars, 0);
  // A typed correction must not be recomputed here, since ComputeCorrection would switch the
  // dialog to the computed kind.
  if (!m_custom) ComputeCorrection();
  TSConnection* connection = CTsManager::CurrentConnection();
  const bool reports = connection && connection->CanReportPressure();
  // The check box is hidden when there is no connection or the instrument cannot report pressure.
  if (!reports) {
    GetDlgItem(kReadPressureCheck)->ShowWindow(SW_HIDE);
  } else if (m_readPressure) {
    ShowPressure();
    GetDlgItem(kPressureEdit)->EnableWindow(FALSE);
    // Needed although the pressure field has just changed: ShowPressure suppresses the change
    // handling that would otherwise recompute.
    ComputeCorrection();
  }
  SetKindLabel();
  return TRUE;
}

void CFSTSAtmosphereCorrectionsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The ranges are checked only while the dialog is visible, so filling the fields before it is
  // shown raises no complaint about stored values.
  const bool visible = IsWindowVisible() != FALSE;
  // Only the fields of the current kind are exchanged. After a correction is typed the pressure
  // and temperature fields are empty, and parsing them would block the dialog from being accepted.
  if (m_custom) {
    DDX_IntText(dx, kCorrectionEdit, m_correction);
    if (visible) DDV_MinMaxInteger(m_correction, -kLargestCorrection, kLargestCorrection, dx);
  } else {
    DDX_Pressure(dx, m_pressure, m_pressureUnit);
    // The limits hold for the pressure in millimetres of mercury, to a millionth: a limit typed in
    // another unit is not refused for the rounding of its conversion.
    const double mmHg = std::round(m_pressure * 1e6) / 1e6;
    if (visible) DDV_RangeWithUnit(LoadResString(kMmHgText), kLowestPressure, kHighestPressure, mmHg, 1, dx);
    DDX_Temperature(dx, m_temperature, m_temperatureUnit);
    if (visible) DDV_TemperatureRange(LoadResString(kCelsiusText), kLowestTemperature, kHighestTemperature, m_temperature, dx);
  }
  DDX_Check(dx, kShowAtStartupCheck, m_showAtStartup);
  DDX_Check(dx, kReadPressureCheck, m_readPressure);
}

void CFSTSAtmosphereCorrectionsDlg::SetFieldText(int id, const CString& text) {
  // Setting the text of an edit control sends EN_CHANGE at once, and OnCommand would take it for
  // typing. The flag is cleared at the end rather than restored, so this must not be called while
  // a caller holds the flag itself.
  m_updating = true;
  SetDlgItemText(id, text);
  m_updating = false;
}

void CFSTSAtmosphereCorrectionsDlg::ShowPressure() { SetFieldText(kPressureEdit, FormatPressure(m_pressure, m_pressureUnit)); }

void CFSTSAtmosphereCorrectionsDlg::ShowTemperature() {
  SetFieldText(kTemperatureEdit, FormatTemperature(m_temperature, m_temperatureUnit != 0));
}

void CFSTSAtmosphereCorrectionsDlg::SetKindLabel() { SetDlgItemText(kKindLabel, LoadResString(m_custom ? kTypedText : kComputedText)); }

// Parses both fields without a message, as it runs on each keystroke while a value may be half
// typed. Both results go to locals first, so the members change together or not at all.
bool CFSTSAtmosphereCorrectionsDlg::SaveValuesQuietly() {
  BYTE rewrite = 0;
  double pressure = 0.0, temperature = 0.0;
  if (!ParsePressure(FieldText(this, kPressureEdit), m_pressureUnit, pressure, rewrite)) return false;
  if (!ParseTemperature(FieldText(this, kTemperatureEdit), m_temperatureUnit, temperature, rewrite)) return false;
  m_pressure = pressure;
  m_temperature = temperature;
  return true;
}

// Switches to the computed kind even when no value can be computed. The input is taken from the
// field texts, not from the members, so a pressure read from the instrument counts as it is
// displayed. If a field cannot be parsed or there is no connection, the correction field goes
// empty and m_correction keeps its last value.
void CFSTSAtmosphereCorrectionsDlg::ComputeCorrection() {
  m_custom = false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!SaveValuesQuietly() || !connection) {
    SetFieldText(kCorrectionEdit, CString());
  } else {
    const double ppm = connection->CalculatePPM(m_temperature, m_pressure * kMillibarsPerMmHg);
    // 12.4 gives ceil(11.9) = 12, 12.5 gives 12 and 12.6 gives 13; for a negative half, -3.5 gives
    // -4.
    m_correction = static_cast<int>(std::ceil(ppm - 0.5));  // halves round down
    CString text;
    text.Format(u"%i", m_correction);
    SetFieldText(kCorrectionEdit, text);
  }
  SetKindLabel();
}

void CFSTSAtmosphereCorrectionsDlg::ReadPressureFromInstrument() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  m_pressure = connection->GetPressure() / kMillibarsPerMmHg;
  ShowPressure();
  // The field is locked while the instrument supplies the value; clearing the check box or typing
  // a correction unlocks it.
  GetDlgItem(kPressureEdit)->EnableWindow(FALSE);
  ComputeCorrection();
}

void CFSTSAtmosphereCorrectionsDlg::ChooseUnit(bool pressure) {
  // Must run before the unit changes, because the text is still in the old unit. With 760 typed as
  // millimetres of mercury, 760 is held and choosing millibars shows about 1013; without this step
  // an older held value could be shown instead.
  SaveValuesQuietly();
  CFSMenu menu(this);
  menu.CreatePopup();
  // The base keeps unit code 0 apart from the 0 that TrackPopupMenu returns when the menu is
  // dismissed. Choosing Fahrenheit returns 201, and 201 - 200 gives unit 1.
  const int base = pressure ? kPressureMenuBase : kTemperatureMenuBase;
  const int current = pressure ? m_pressureUnit : m_temperatureUnit;
  if (pressure) {
    for (auto [unit, text] : {std::pair{0, kMmHgText}, std::pair{1, kMillibarText}, std::pair{2, kInchesText}})
      menu.AppendItemById(base + unit, static_cast<int>(text));
  } else {
    menu.AppendItemById(base, static_cast<int>(kCelsiusText));
    menu.AppendItemById(base + 1, static_cast<int>(kFahrenheitText));
  }
  menu.CheckMenuItem(static_cast<UINT>(base + current), MF_BYCOMMAND | MF_CHECKED);
  RECT r{};
  (pressure ? m_pressureButton : m_temperatureButton).GetWindowRect(&r);
  const int choice = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN, r.right, r.top, this);
  menu.DestroyMenu();
  if (choice < base) return;  // dismissed
  if (pressure) {
    m_pressureUnit = choice - base;
    ShowPressure();
  } else {
    m_temperatureUnit = choice - base;
    ShowTemperature();
  }
  // The quantity itself is unchanged, but the field was rewritten with change handling suppressed,
  // so the correction has to be brought in line with the new text here.
  ComputeCorrection();
}

BOOL CFSTSAtmosphereCorrectionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Changes made by the dialog itself are skipped; only the user's typing selects the kind of
  // correction.
  if (code == EN_CHANGE && !m_updating) {
    if (id == kCorrectionEdit) {
      // The flag is held across both calls, which is why SetFieldText is not used: it would clear
      // the flag after the first field, and emptying the second would run ComputeCorrection and
      // undo the switch to a typed value.
      m_updating = true;
      SetDlgItemText(kPressureEdit, CString());
      SetDlgItemText(kTemperatureEdit, CString());
      CheckDlgButton(kReadPressureCheck, BST_UNCHECKED);
      m_updating = false;
      // CheckDlgButton sends no click notification, so the member and the pressure field's enabled
      // state are updated by hand.
      m_readPressure = 0;
      GetDlgItem(kPressureEdit)->EnableWindow(TRUE);
      m_custom = true;
      SetKindLabel();
      return TRUE;
    }
    if (id == kPressureEdit || id == kTemperatureEdit) {
      ComputeCorrection();
      return TRUE;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kPressureButton: ChooseUnit(true); return TRUE;
      case kTemperatureButton: ChooseUnit(false); return TRUE;
      case kReadPressureCheck:
        m_readPressure = IsDlgButtonChecked(kReadPressureCheck) == BST_CHECKED ? 1 : 0;
        // Switching the reading off only unlocks the field; the last pressure read stays in it as
        // a starting value.
        if (m_readPressure)
          ReadPressureFromInstrument();
        else
          GetDlgItem(kPressureEdit)->EnableWindow(TRUE);
        return TRUE;
      default: break;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSTSAtmosphereCorrectionsDlg::SaveData() {
  // If the base class refuses, nothing is stored and nothing is sent.
  if (!CFSDialog::SaveData()) return false;
  auto& ts = gAllSites.TotalStation;
  // Only the settings of the current kind are written. A typed correction leaves the stored
  // pressure, temperature and computed value alone, and a computed one leaves the stored typed
  // value; IsCustomPPM tells the constructor which to load.
  if (m_custom) {
    SetSetting(ts.CustomPPM, m_correction);
    SetSetting(ts.IsCustomPPM, true);
  } else {
    SetSetting(ts.Pressure, m_pressure);
    SetSetting(ts.Temperature, m_temperature);
    SetSetting(ts.IsCustomPPM, false);
    SetSetting(ts.CalculatedPPM, m_correction);
  }
  if (marvek::settings::Hooks().IsSiteOpen()) {
    SetSiteSetting(gSite.Units.Temperature, m_temperatureUnit);
    SetSiteSetting(gSite.Units.Pressure, m_pressureUnit);
  }
  SetSetting(gAllSites.Units.DefaultTemperature, m_temperatureUnit);
  SetSetting(gAllSites.Units.DefaultPressure, m_pressureUnit);
  SetSetting(ts.ShowAtmosphericCorrectionsOnStartup, m_showAtStartup != 0);
  SetSetting(ts.AutoRetrievePressure, m_readPressure != 0);
  TSConnection* connection = CTsManager::CurrentConnection();
  // Sent after all settings are stored: if the instrument refuses the value, the failure is
  // handled, the settings remain and the method still returns true.
  if (connection && !connection->SetPPM(m_correction)) HandleTsFailure();
  return true;
}

// ---- CFSEnterHADlg -----------------------------------------------------------------------------------

CFSEnterHADlg::CFSEnterHADlg(CWnd* parent) : CFSEnterItemDlg(parent) { m_prompt = LoadResString(kEnterHaPrompt); }

BOOL CFSEnterHADlg::OnInitDialog() {
  m_caption = LoadResString(kEnterHaTitle);
  return CFSEnterItemDlg::OnInitDialog();
}

// Does not call the base class's exchange, so the prompt and the angle are the only fields
// exchanged.
void CFSEnterHADlg::DoDataExchange(CDataExchange* dx) {
  DDX_StringText(dx, 1007, m_prompt);
  DDX_SignedAngle(dx, kEnterHaEdit, m_horizontal);
}
