#pragma once
// The application's answers to the interfaces that lower layers call: the application-services
// backend (the toolkit's boxes and dialogs, with notification sounds played by the application's
// rules on the user-interface thread), the settings setters' hooks and the shell's part of the
// document's services.

#include "app/foundation/settings/SettingsHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace marvek::shell {

// The toolkit's backend whose notification sounds go to the main window (0xA71B: sent on the
// user-interface thread, posted from others) and, while there is no main window, straight to
// the application on the user-interface thread.
class ShellAppServices : public ui::ToolkitAppServices {
 public:
  void PlayNotifySound(int type) override;
};

// The settings setters pause and resume both detectors (without waiting) around a change of the
// device type and broadcast its event to the notify handlers. The site's units are the field
// document's: without a document a site is not open, its distance unit is metres and a unit set
// goes nowhere.
class ShellSettingsHooks : public settings::SettingsHooks {
 public:
  bool IsSiteOpen() override;
  int DocumentDistanceUnit() override;
  void SetDocumentDistanceUnit(int unit) override;
  void SetDocumentAngleUnit(int unit) override;
  void SetDocumentAzimuthOrigin(int origin) override;
  // The site's or the installation's station format, as it is loaded or set, becomes the one
  // the formatters write stations in.
  void SetCurrentStationFormat(int format) override;
  void PauseAutoDetect() override;
  void ResumeAutoDetect() override;
  void BroadcastNotify(int event, int data) override;
};

// The shell's part of the document's services: both detectors paused (without waiting) while a
// work order closes and resumed when one has opened; messages posted to the main window; the
// application's data root.
class ShellDocumentServices : public DocumentServices {
 public:
  void PauseDetectors() override;
  void ResumeDetectors() override;
  void PostMainWindowMessage(unsigned message) override;
  CString GetDataRootFolder() override;
};

}  // namespace marvek::shell
