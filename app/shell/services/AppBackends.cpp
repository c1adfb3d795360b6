/*
 * Passes requests from lower layers on to the running application, the open document or the main
 * window. The application and the document are looked up anew at each call, so these objects hold
 * no pointer that could go stale. When the target is absent, setters and detector calls do nothing
 * and getters return 0, false or an empty string.
 */
#include "app/shell/services/AppBackends.h"

#include <cstdint>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/shell/services/FSApp.h"

namespace marvek::shell {

void ShellAppServices::PlayNotifySound(int type) {
  if (GetMainWindowHandle() != 0) {
    // With a main window any thread may ask. Without one, a sound asked for off the user-interface
    // thread is dropped.
    RequestSoundFromMainWindow(type);
  } else if (CFSApp* app = GetFSApp(); app && OnUiThread()) {
    app->PlaySoundOfType(type);
  }
}

bool ShellSettingsHooks::IsSiteOpen() {
  const CFSDocument* document = GetDocument();
  return document && document->IsSiteOpen();
}

int ShellSettingsHooks::DocumentDistanceUnit() {
  const CFSDocument* document = GetDocument();
  return document ? document->GetDistanceUnit() : 0;
}

// The installation's "no unit chosen yet" (-1) is metres in the document, as in a new document.
void ShellSettingsHooks::SetDocumentDistanceUnit(int unit) {
  // SetUnits takes all three settings at once, so each of these setters reads the other two back
  // from the document to keep them unchanged.
  if (CFSDocument* document = GetDocument())
    document->SetUnits(unit < 0 ? 0 : unit, document->GetAngleUnit(), document->GetAzimuthSetting());
}

void ShellSettingsHooks::SetDocumentAngleUnit(int unit) {
  if (CFSDocument* document = GetDocument())
    document->SetUnits(document->GetDistanceUnit(), unit, document->GetAzimuthSetting());
}

void ShellSettingsHooks::SetDocumentAzimuthOrigin(int origin) {
  if (CFSDocument* document = GetDocument())
    document->SetUnits(document->GetDistanceUnit(), document->GetAngleUnit(), origin);
}

void ShellSettingsHooks::SetCurrentStationFormat(int format) { gDisplayPrecision.stationFormat = format; }

void ShellSettingsHooks::PauseAutoDetect() {
  if (CFSApp* app = GetFSApp()) app->PauseDetectors(false, true);
}

void ShellSettingsHooks::ResumeAutoDetect() {
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
}

void ShellSettingsHooks::BroadcastNotify(int event, int data) {
  // The number itself travels in the pointer: data 3 arrives as pointer value 3, so a handler of
  // such an event must cast it back and never dereference it.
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
