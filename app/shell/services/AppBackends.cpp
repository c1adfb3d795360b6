#include "app/shell/services/AppBackends.h"

#include <cstdint>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/services/FSApp.h"

namespace marvek::shell {

void ShellAppServices::PlayNotifySound(int type) {
  if (GetMainWindowHandle() != 0) {
    RequestSoundFromMainWindow(type);
  } else if (CFSApp* app = GetFSApp(); app && OnUiThread()) {
    app->PlaySoundOfType(type);
  }
}

void ShellSettingsHooks::SetCurrentStationFormat(int format) { gDisplayPrecision.stationFormat = format; }

void ShellSettingsHooks::PauseAutoDetect() {
  if (CFSApp* app = GetFSApp()) app->PauseDetectors(false, true);
}

void ShellSettingsHooks::ResumeAutoDetect() {
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
}

void ShellSettingsHooks::BroadcastNotify(int event, int data) {
  CFSApp::BroadcastNotify(static_cast<unsigned>(event), reinterpret_cast<void*>(static_cast<std::intptr_t>(data)));
}

void ShellDocumentServices::PauseDetectors() {
  if (CFSApp* app = GetFSApp()) app->PauseDetectors(false, true);
}

void ShellDocumentServices::ResumeDetectors() {
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
}

void ShellDocumentServices::PostMainWindowMessage(unsigned message) { PostToMainWindow(message, 0, 0); }

CString ShellDocumentServices::GetDataRootFolder() {
  CFSApp* app = GetFSApp();
  return app ? app->GetDataRootFolder() : CString();
}

}  // namespace marvek::shell
