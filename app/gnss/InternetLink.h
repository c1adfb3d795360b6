#pragma once
// The GNSS operation's internet link: whether the internet settings may change while a GNSS
// modem is open, the connection check with dialling of the configured dial-up entry (offering the
// connection settings once), the hang-up of a connection dialled here, and the internet
// connection settings dialog (the dial-up entry, and a check of the connection now).
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"

namespace marvek::gnss {

// The program's internet work flag, and the GNSS modem device open with the connection that
// carries the rover's incoming correction stream (null: none).
bool InternetWorkEnabled();
void SetInternetWorkEnabled(bool on);
void* GnssModemDevice();
void SetGnssModemDevice(void* modem);
void* RoverCorrectionConnection();
void SetRoverCorrectionConnection(void* connection);

// False with the internet work flag off or no modem open; else true when a dial-up connection is
// up, the modem's connection is not the rover's correction stream, or the modem reports itself
// idle.
bool InternetSettingsAllowed();

// True when the host can be reached, dialling the configured dial-up entry ("VRS"
// "DefaultDialupConnection") when `allowDialling`; `openedHere` tells whether this call dialled.
// Without a connection and with `showMessages`: text 6238, or with `offerSettings` question 6239
// and, after OK, the connection settings and, after their OK, one more try.
bool EnsureInternetConnection(const CString& host, bool& openedHere, bool offerSettings, bool allowDialling,
                              bool showMessages);
// Hangs up the connection EnsureInternetConnection dialled (under wait text 6245); true when one
// was hung up.
bool HangUpInternetConnection();

}  // namespace marvek::gnss

// The dial-up entry the internet link dials (one the dial-up layer knows, or none) and a check of
// the connection now (text 7482 or 7483).
class CFSInternetConnectionSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14402;
  static constexpr int kCheckButton = 2843;
  explicit CFSInternetConnectionSettingsDlg(CWnd* parent);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_entry;
};

// The receiver's own internet client (the site's "ZORL" section): the access point, the user and
// the password (the installation's, typed masked), the caster, its port (1 to 65535) and the
// mount point. A user with ":" or a user or password the caster's authorisation cannot carry is
// refused at entry (text 7493).
class CFSInternetBaseSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14403;
  explicit CFSInternetBaseSettingsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_accessPoint, m_user, m_password, m_mountPoint;
  int m_caster, m_port;
};

// The rover's internet correction stream (VRS): caster, port (1 to 65535), user, password (typed
// masked) and stream, kept as the receiver library's stored form of the stream's settings in
// "VRS" "LastStreamSettings" (its other entries kept as they stand). A caster is needed; a user or
// password the caster's authorisation cannot carry is refused at entry (text 7493).
class CFSVrsConnectionSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14405;
  explicit CFSVrsConnectionSettingsDlg(CWnd* parent);
  // A title of the caller's instead of text 7508 (set before the dialog runs).
  void SetTitleText(const CString& title) { m_title = title; }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_caster, m_user, m_password, m_stream;
  int m_port;

 private:
  CString m_title;
};
