/*
 * Shows instruction pages whose acceptance switches the instrument into or out of remote mode, and
 * joins them with settings pages into wizards. The two entering pages do their work in Validate
 * and set the shared remote flag only after the switch has succeeded. The wizards add their pages
 * in the order the operator meets them; where there are instructions they come last, so the switch
 * follows the radio setup.
 */
#include "app/totalstation/TsRoboticWizards.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnectSequence.h"
#include "app/totalstation/TsRoboticState.h"

namespace {
constexpr unsigned kDoneText = 5035;
constexpr unsigned kRoboticText = 6858, kMachineText = 6859, kExitText = 17730;
constexpr unsigned kMachineTitle = 7038, kTargetTitle = 6388;
constexpr int kTargetTypeForMachine = 2;
}  // namespace

CTsInstructionPage::CTsInstructionPage(UINT templateId, int textControl, unsigned textId, CWnd* parent)
    : CFSDialog(templateId, parent), m_textId(textId), m_textControl(textControl) {}

// The caption is set before the base class initialises the dialog; a zero m_titleId leaves it as
// it is.
BOOL CTsInstructionPage::OnInitDialog() {
  if (m_titleId) m_caption = LoadResString(m_titleId);
  CFSDialog::OnInitDialog();
  if (!m_text.GetSafeHwnd() && GetDlgItem(m_textControl)) m_text.SubclassDlgItem(m_textControl, this);
  if (m_text.GetSafeHwnd()) m_text.SetText(LoadResString(m_textId));
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(kDoneText, FALSE);
  return TRUE;
}

CFSTRoboticInstructionsDlg::CFSTRoboticInstructionsDlg(CWnd* parent)
    : CTsInstructionPage(kTemplateId, 1000, kRoboticText, parent) {}

bool CFSTRoboticInstructionsDlg::Validate() {
  if (!SwitchTsRemoteMode(true, false)) return false;
  SetTsRemoteOperation(true);
  return true;
}

CFSTRoboticInstructionsForMCDlg::CFSTRoboticInstructionsForMCDlg(CWnd* parent)
    : CTsInstructionPage(kTemplateId, 2564, kMachineText, parent) {
  m_titleId = kMachineTitle;
}

bool CFSTRoboticInstructionsForMCDlg::Validate() {
  if (!SwitchTsRemoteMode(true, true)) return false;
  SetTsRemoteOperation(true);
  return true;
}

CFSTSExitRemoteDlg::CFSTSExitRemoteDlg(CWnd* parent) : CTsInstructionPage(kTemplateId, 1000, kExitText, parent) {}

// The flag is cleared and the dialog closed whatever the switch answers.
void CFSTSExitRemoteDlg::OnOK() {
  SwitchTsRemoteMode(false, false);
  SetTsRemoteOperation(false);
  CDialog::OnOK();
}

// ---- the wizards --------------------------------------------------------------------------------------

CFSTSRoboticWizard::CFSTSRoboticWizard(CWnd* parent) : CFSWizard(parent) {
  AddPage(&m_radio);
  AddPage(&m_tenacor);
  AddPage(&m_instructions);
}

CFSTSRoboticForMCWizard::CFSTSRoboticForMCWizard(CWnd* parent) : CFSWizard(parent), m_target(false) {
  m_target.m_caption = LoadResString(kTargetTitle);
  m_target.m_targetType = kTargetTypeForMachine;
  m_target.m_targetId = gAllSites.TotalStation.PrismId;
  AddPage(&m_window);
  AddPage(&m_radio);
  AddPage(&m_target);
  AddPage(&m_instructions);
}

// An id of -1 leaves the stored prism id as it was; the type is stored in either case.
CFSTSRoboticForMCWizard::~CFSTSRoboticForMCWizard() {
  SetSetting(gAllSites.TotalStation.PrismType, m_target.m_targetType);
  if (m_target.m_targetId != -1) SetSetting(gAllSites.TotalStation.PrismId, m_target.m_targetId);
}

// Only the chosen branch's pages are created: with radio set m_networks stays null, otherwise
// m_radio and m_target do, so test them before use.
CFSTSMCSetupForBorrelWizard::CFSTSMCSetupForBorrelWizard(bool radio, CWnd* parent) : CFSWizard(parent) {
  AddPage(&m_window);
  if (radio) {
    m_radio = std::make_unique<CFSTRadioChannelDlg>();
    m_target = std::make_unique<CFSTsSelectRMTDlg>(true);
    AddPage(m_radio.get());
    AddPage(m_target.get());
  } else {
    m_networks = std::make_unique<CFSNetworkRadioListDlg>();
    AddPage(m_networks.get());
  }
}
