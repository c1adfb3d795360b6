/*
 * Shows the names handed over at construction and turns the operator's action into a dialog
 * result, leaving the picked row in m_chosen; the PIN dialog merely exchanges its edit field with
 * m_pin.
 */
#include "app/gnss/BluetoothDialogs.h"

#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kDeviceList = 2790;
constexpr int kRescanKey = 2791;
constexpr int kPinEdit = 2793;
}  // namespace

CFSBtSelectDeviceDlg::CFSBtSelectDeviceDlg(std::vector<CString> names, const CString& title, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_names(std::move(names)) {
  m_caption = title;
}

BOOL CFSBtSelectDeviceDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  m_list.SubclassDlgItem(kDeviceList, this);
  for (const CString& name : m_names) m_list.AddString(name.GetString());
  // Preselecting the first row lets OK work at once; an empty list keeps no selection, which
  // SaveData refuses.
  if (!m_names.empty()) m_list.SetCurSel(0);
  return result;
}

BOOL CFSBtSelectDeviceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kRescanKey) {
    // Differs from IDOK and IDCANCEL, so the caller can tell a rescan apart; m_chosen is not
    // updated on this path.
    EndDialog(kRescan);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSBtSelectDeviceDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  m_chosen = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
  return m_chosen >= 0;  // nothing to choose: the dialog stays
}

CFSEnterPINDlg::CFSEnterPINDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSEnterPINDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kPinEdit, m_pin);
}
