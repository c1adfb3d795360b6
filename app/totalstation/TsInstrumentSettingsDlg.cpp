/*
 * Shows the instrument's name and firmware and lets the user set signal volume and reticle
 * illumination. The sliders start from the stored settings; releasing one sends kMsgSpinReleased,
 * which WindowProc turns into the virtual ApplyValues, and that reads the page, sends the values
 * to the instrument and stores each one the instrument accepted. The second dialog reuses this
 * with m_hasVolume cleared and adds an id name, which is validated in every saving exchange but
 * sent only on OK.
 */
#include "app/totalstation/TsInstrumentSettingsDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kNameStatic = 2521;
constexpr int kFirmwareStatic = 2522;
constexpr int kVolumeControl = 2519;
constexpr int kReticleControl = 2520;
constexpr int kIdEdit = 1000;
constexpr unsigned kCloseText = 5027;
constexpr unsigned kIdLengthText = 6884;
constexpr unsigned kIdCharactersText = 5789;
// The full slider value of 100 goes to the instrument as 99.
constexpr int kLoudest = 100, kLoudestSent = 99;
constexpr int kBrightestLevel = 15, kLevelStep = 7;
constexpr char16_t kNotNamed[] = u"NotNamedYet";

void SetUpScroll(CFSScrollControl& control, double step, int value) {
  control.m_minimum = 0;
  control.m_maximum = 100;
  control.m_step = step;
  control.m_value = value;
}
}  // namespace

// Integer division by 7 gives 50 % level 7 and 99 % level 14. A full 100 % would also end at 14,
// so level 15 needs its own case.
int ReticleLevelOfIllumination(int percent) { return percent >= 100 ? kBrightestLevel : percent / kLevelStep; }

// ---- CFSTSInstrumentSettingsDlg ------------------------------------------------------------------------

CFSTSInstrumentSettingsDlg::CFSTSInstrumentSettingsDlg(CWnd* parent)
    : CFSTSInstrumentSettingsDlg(kTemplateId, parent) {}

CFSTSInstrumentSettingsDlg::CFSTSInstrumentSettingsDlg(UINT templateId, CWnd* parent)
    : CFSDialog(templateId, parent) {
  if (TSConnection* connection = CTsManager::CurrentConnection()) {
    m_name = connection->GetInstrumentName();
    m_firmware = connection->GetFirmwareVersion();
  }
  SetUpScroll(m_volume, 1, gAllSites.TotalStation.SignalVolume);
  SetUpScroll(m_reticle, 5, gAllSites.TotalStation.ReticleIllumination);
}

BOOL CFSTSInstrumentSettingsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  // The values are applied on release, which leaves nothing to confirm: OK goes and Cancel is
  // relabelled. The id variant keeps both keys because its name is sent by OnOK.
  if (m_hasVolume) {
    if (CKeyBar* keys = GetKeyBar()) {
      keys->HideOkKey();
      keys->m_pCancelKey->SetTextById(kCloseText, FALSE);
    }
  }
  return TRUE;
}

void CFSTSInstrumentSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange runs again with every UpdateData, so a control is attached only while it has no
  // window yet.
  if (m_hasVolume && !m_volume.GetSafeHwnd()) m_volume.SubclassDlgItem(kVolumeControl, this);
  if (!m_reticle.GetSafeHwnd()) m_reticle.SubclassDlgItem(kReticleControl, this);
  DDX_StringText(dx, kNameStatic, m_name);
  DDX_StringText(dx, kFirmwareStatic, m_firmware);
}

LRESULT CFSTSInstrumentSettingsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSpinReleased) {
    ApplyValues();
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

// Needs a current connection, which both callers test first. The setting keeps the percentage, not
// the level, so the slider reopens where the user left it.
void CFSTSInstrumentSettingsDlg::ApplyReticle() {
  TSConnection* connection = CTsManager::CurrentConnection();
  const int illumination = static_cast<int>(m_reticle.m_value);
  if (connection->SetReticleIlluminationLevel(ReticleLevelOfIllumination(illumination)))
    SetSetting(gAllSites.TotalStation.ReticleIllumination, illumination);
  else
    HandleTsFailure();
}

void CFSTSInstrumentSettingsDlg::ApplyValues() {
  if (!UpdateData(TRUE)) return;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  if (connection->CanSetSignalVolume()) {
    const int volume = static_cast<int>(m_volume.m_value);
    // A refused volume ends the whole step, and the reticle is not sent. At full volume 99 is sent
    // but 100 is stored.
    if (!connection->SetSignalVolume(volume >= kLoudest ? kLoudestSent : volume)) {
      HandleTsFailure();
      return;
    }
    SetSetting(gAllSites.TotalStation.SignalVolume, volume);
  }
  ApplyReticle();
}

// ---- CFSTSInstrumentSettingsForNerixDlg ----------------------------------------------------------------

CFSTSInstrumentSettingsForNerixDlg::CFSTSInstrumentSettingsForNerixDlg(CWnd* parent)
    : CFSTSInstrumentSettingsDlg(kTemplateId, parent) {
  // Cleared in the constructor because the first exchange and OnInitDialog already depend on it.
  m_hasVolume = false;
  if (TSConnection* connection = CTsManager::CurrentConnection()) connection->GetInstrumentID(m_id);
  if (m_id.IsEmpty()) m_id = kNotNamed;
}

void CFSTSInstrumentSettingsForNerixDlg::DoDataExchange(CDataExchange* dx) {
  CFSTSInstrumentSettingsDlg::DoDataExchange(dx);
  HWND edit = dx->PrepareEditCtrl(kIdEdit);
  if (!dx->m_bSaveAndValidate) {
    ::SendMessage(edit, EM_LIMITTEXT, kMaxIdLength, 0);
    ::SetWindowText(edit, m_id);
    return;
  }
  CString id;
  dx->m_pDlgWnd->GetDlgItemText(kIdEdit, id);
  // Trimming comes before the length test, so a name of blanks only counts as empty and is
  // refused.
  id.Trim();
  if (id.GetLength() < 1 || id.GetLength() > kMaxIdLength) FailFieldId(kIdLengthText, dx);
  for (int i = 0; i < id.GetLength(); ++i)
    if (id[i] > 127) FailFieldId(kIdCharactersText, dx);
  m_id = id;
}

// The id is checked here too: while it is invalid, releasing the reticle slider changes nothing on
// the instrument.
void CFSTSInstrumentSettingsForNerixDlg::ApplyValues() {
  if (!UpdateData(TRUE)) return;
  if (CTsManager::CurrentConnection()) ApplyReticle();
}

void CFSTSInstrumentSettingsForNerixDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (TSConnection* connection = CTsManager::CurrentConnection()) connection->SetInstrumentID(m_id);
  CFSDialog::OnOK();
}
