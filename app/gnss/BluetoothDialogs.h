#pragma once
// The choice of a Bluetooth device among those a scan found, and the entry of a device's PIN.
//
// User-interface thread only.

#include <vector>

#include "app/ui/dialogs/FSDialog.h"
#include "platform/ui/controls/Controls.h"

// The devices' names (list 2790) under a title; OK gives the chosen index, the scan key (2791)
// ends the dialog with kRescan, Cancel with IDCANCEL.
class CFSBtSelectDeviceDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14390;
  static constexpr int kRescan = 4;

  CFSBtSelectDeviceDlg(std::vector<CString> names, const CString& title, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool SaveData() override;

  // The chosen index after OK (-1 before).
  int m_chosen = -1;

 private:
  std::vector<CString> m_names;
  CListBox m_list;
};

// The PIN (edit 2793, shown masked); after OK in m_pin. The PIN is never written to the trace.
class CFSEnterPINDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14391;
  explicit CFSEnterPINDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CString m_pin;
};
