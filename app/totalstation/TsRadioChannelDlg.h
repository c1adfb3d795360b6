#pragma once
// The radio channel (1 ... 30) and the radio network (station address) of the controller and a
// robotic instrument on a radio link: sent to the instrument and stored only when it accepted
// them ("TotalStation" / "TsRadioChannel", "StationAddress"), or stored for the controller's
// radio alone. A modal dialog or a wizard page (its save step is SaveData).
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"

class CFSTRadioChannelDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20651;
  static constexpr int kChannelCount = 30;
  // `controllerOnly`: the values are for the controller's radio, the instrument is not told.
  explicit CFSTRadioChannelDlg(bool controllerOnly = false, CWnd* parent = nullptr);
  bool LoadData(bool forward) override;
  bool SaveData() override;

  int m_channel, m_network;
  bool m_controllerOnly;
  bool m_hideNetwork = false;  // a wizard's page shows the channel alone
  // The number of networks offered: 255 without an instrument or with a newer one, else 99.
  int m_networkCount;
};
