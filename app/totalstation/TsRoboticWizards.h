#pragma once
// Preparing a robotic instrument for remote operation (the operator at the target) or for a
// machine's target, and ending it: instruction pages whose acceptance switches the instrument to
// remote operation, the dialog that switches it back, and the wizards that arrange the radio
// channel, the Tenacor settings, the search window, the remote target and the machines' radio
// networks before the instructions.
//
// User-interface thread only.

#include <memory>

#include "app/totalstation/TsNetworkList.h"
#include "app/totalstation/TsRadioChannelDlg.h"
#include "app/totalstation/TsSearchWindow.h"
#include "app/totalstation/TsSelectRMTDlg.h"
#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/dialogs/Wizard.h"

// A page of instructions in a scrolling text, with OK key text 5035.
class CTsInstructionPage : public CFSDialog {
 public:
  CTsInstructionPage(UINT templateId, int textControl, unsigned textId, CWnd* parent);
  BOOL OnInitDialog() override;

  unsigned m_titleId = 0;
  unsigned m_textId;

 protected:
  int m_textControl;
  CScrollingStatic m_text;
};

class CFSTRoboticInstructionsDlg : public CTsInstructionPage {
 public:
  static constexpr UINT kTemplateId = 20652;
  explicit CFSTRoboticInstructionsDlg(CWnd* parent = nullptr);
  // Switches the instrument to remote operation; its answer.
  bool Validate() override;
};

class CFSTRoboticInstructionsForMCDlg : public CTsInstructionPage {
 public:
  static constexpr UINT kTemplateId = 20705;
  explicit CFSTRoboticInstructionsForMCDlg(CWnd* parent = nullptr);
  // Switches the instrument to remote operation for machine control; its answer.
  bool Validate() override;
};

class CFSTSExitRemoteDlg : public CTsInstructionPage {
 public:
  static constexpr UINT kTemplateId = 20698;
  explicit CFSTSExitRemoteDlg(CWnd* parent = nullptr);
  // Switches the instrument back from remote operation and closes.
  void OnOK() override;
};

class CFSTSRoboticWizard : public CFSWizard {
 public:
  explicit CFSTSRoboticWizard(CWnd* parent = nullptr);

  CFSTRadioChannelDlg m_radio;
  CFSTSTenacorSettingsDlg m_tenacor;
  CFSTRoboticInstructionsDlg m_instructions;
};

class CFSTSRoboticForMCWizard : public CFSWizard {
 public:
  explicit CFSTSRoboticForMCWizard(CWnd* parent = nullptr);
  // Stores the target chosen on the remote-target page, whatever the wizard's outcome.
  ~CFSTSRoboticForMCWizard() override;

  CFSTSDefineSearchWindowDlg m_window;
  CFSTRadioChannelDlg m_radio;
  CFSTsSelectRMTDlg m_target;
  CFSTRoboticInstructionsForMCDlg m_instructions;
};

class CFSTSMCSetupForBorrelWizard : public CFSWizard {
 public:
  // `radio`: the machine is reached over the radio (channel and remote target), else the
  // machines' radio network list.
  explicit CFSTSMCSetupForBorrelWizard(bool radio, CWnd* parent = nullptr);

  CFSTSDefineSearchWindowDlg m_window;
  std::unique_ptr<CFSTRadioChannelDlg> m_radio;
  std::unique_ptr<CFSTsSelectRMTDlg> m_target;
  std::unique_ptr<CFSNetworkRadioListDlg> m_networks;
};
