#pragma once
// The operator dialog: who is working, and in which user mode. The drop-down list offers the
// known operators (COperatorList); choosing one shows the mode that operator chose last. OK stores
// the name's mode in the list (a name known in another case updates that entry) and the name as
// the current operator; there is no Cancel. The shell applies the chosen mode afterwards.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"

class COperatorList;

// A combo box that holds the operator list's names from the moment it is attached.
class CFSOperatorNameCombo : public CBaseComboBox {
 public:
  explicit CFSOperatorNameCombo(const COperatorList& list) : m_operators(list) {}

 protected:
  void PreSubclassWindow() override;

 private:
  const COperatorList& m_operators;
};

class CFSOperatorNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20584;
  static constexpr int kMaxNameLength = 20;
  // The name is preset to the current operator, the mode to the list's mode for it (2 when the
  // name is not listed).
  explicit CFSOperatorNameDlg(COperatorList& list);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  CString m_name;
  int m_userMode = 2;  // the index of the mode button: 0, 1 or 2

 private:
  COperatorList& m_operators;
  CFSOperatorNameCombo m_combo;
};
