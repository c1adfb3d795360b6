/*
 * Presets the name from gAllSites and the mode from the operator list, then on OK writes the mode
 * to the list and the name to the settings. The combo fills itself from the same list when it is
 * attached. Dialog and combo keep references to that list, so it must outlive both.
 */
#include "app/dialogs/OperatorDialog.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/dialogs/OperatorList.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kNameCombo = 1103;
constexpr int kFirstModeButton = 1033;
constexpr int kModeButtons = 3;

}  // namespace

void CFSOperatorNameCombo::PreSubclassWindow() {
  CBaseComboBox::PreSubclassWindow();
  m_operators.FillOperatorCombo(*this);
}

CFSOperatorNameDlg::CFSOperatorNameDlg(COperatorList& list)
    : CFSDialog(kTemplateId, nullptr), m_operators(list), m_combo(list) {
  m_name = gAllSites.Operator.Name;
  m_userMode = m_operators.LookupOperatorMode(m_name);
  if (GetKeyBar()) GetKeyBar()->HideCancelKey();
}

void CFSOperatorNameDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_combo.GetSafeHwnd()) m_combo.SubclassDlgItem(kNameCombo, this);
  DDX_TrimmedText(dx, kNameCombo, m_name);
  // LimitText restricts typing but not text picked from the list, so the length is enforced here
  // too. The cut can end on a space, hence the second trim.
  if (dx->m_bSaveAndValidate && m_name.GetLength() > kMaxNameLength) m_name = m_name.Left(kMaxNameLength).Trim();
  DDX_Radio(dx, kFirstModeButton, m_userMode);
}

BOOL CFSOperatorNameDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  m_combo.LimitText(kMaxNameLength);
  return result;
}

BOOL CFSOperatorNameDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kNameCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    const int selection = m_combo.GetCurSel();
    if (selection >= 0) {
      CString name;
      // Taken from the list entry because the edit field still shows the old text when
      // CBN_SELCHANGE arrives. Only the buttons change here; m_userMode follows at the next
      // exchange.
      m_combo.GetLBText(selection, name);
      const int mode = m_operators.LookupOperatorMode(name);
      for (int i = 0; i < kModeButtons; ++i)
        CheckDlgButton(kFirstModeButton + i, i == mode ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSOperatorNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_operators.SetOperatorMode(m_name, m_userMode);
  SetSetting(gAllSites.Operator.Name, m_name);
  CDialog::OnOK();
}
