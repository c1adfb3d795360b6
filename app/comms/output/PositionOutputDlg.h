#pragma once
// The serial position output's options (the settings menu's item 7): output on or off, the
// record's format (angles or grid position), when records go (each measurement or continuously),
// the port and its baud rate, from "Site.ini" "ComPortOutput" and stored there on OK. OK closes
// the output port and, with output on and a total station connected, opens it again at once; a
// port that does not open says so (6445) and leaves output off.
//
// User-interface thread only.

#include <vector>

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CFSCOMPortDataOutputOptDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14142;
  explicit CFSCOMPortDataOutputOptDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void EnableChoices(bool enable);

  CBaseComboBox m_format;
  CBaseComboBox m_mode;
  CBaseComboBox m_port;
  CBaseComboBox m_baudRate;
  // The port numbers behind the port list's items.
  std::vector<int> m_portNumbers;
};
