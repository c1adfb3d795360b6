#pragma once
// The GNSS settings dialogs of the settings menus, each over its stored keys and saving on OK:
// the location-grade accuracy pair, the position check, the correction format and the baud rate
// of the correction radio's port.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"

// The "GPS" "LocationGpsHorzAccuracy"/"LocationGpsVertAccuracy" pair (0.001 to 99 m).
class CFSLocationGpsSettingDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14398;
  explicit CFSLocationGpsSettingDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  double m_horizontal, m_vertical;
};

// The site's GNSS position check (SetSiteGpsPositionCheck).
class CFSGPSPositionCheckSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14399;
  explicit CFSGPSPositionCheckSettingsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  int m_check;
};

// The correction format: "GPS" "UsePellum".
class CPellumControlDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14400;
  explicit CPellumControlDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  int m_usePellum;
};

// The correction radio port's baud rate ("General" "ThirdPartyRadioBaudRate"): one of the rates
// of kRadioBaudRates; on OK handed to a connected receiver first (rtkSetReceiverRadioPortBaudRate)
// and stored only when it took it.
class CFSRadioBaudRateDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14401;
  static constexpr int kRadioBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200};
  explicit CFSRadioBaudRateDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  int m_baudRate;
};

// The rover's modem (the site's "Rover" modem record, the installation's copy following): phone
// number, initialisation, answer and dial commands within their fields' sizes, and the baud rate
// (one of the radio rates).
class CFSPPPConfigDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14404;
  explicit CFSPPPConfigDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_phoneNumber, m_initCommand, m_answerCommand, m_dialCommand;
  int m_baudRate;
};

namespace marvek::gnss {
// The correction-link settings menu (title 7485): the correction radio's baud rate, the internet
// connection, the rover's internet stream (VRS), the modem, the internet base and the correction
// format, each opening its dialog;
// true when an item was chosen.
bool RunCorrectionLinkMenu(CWnd* parent);
}  // namespace marvek::gnss
