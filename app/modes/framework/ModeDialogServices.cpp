#include "app/modes/framework/ModeDialogServices.h"

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/app/AppServices.h"

namespace marvek::modes {
namespace {
ModeDialogServices g_default;
ModeDialogServices* g_inUse = &g_default;
}  // namespace

bool ModeDialogServices::ConfirmApplicationExit(bool& exitChoice) {
  NoteDefaultRan("ModeDialogServices::ConfirmApplicationExit");
  (void)exitChoice;
  return true;
}

void ModeDialogServices::MuteSidePanelBeeps() {
  NoteDefaultRan("ModeDialogServices::MuteSidePanelBeeps");
  if (m_muted) return;
  PlayNotifySound(kSoundSidePanelMuted);
  m_muted = true;
}

void ModeDialogServices::ResetSidePanelBeepMute() {
  NoteDefaultRan("ModeDialogServices::ResetSidePanelBeepMute");
  m_muted = false;
}

ModeDialogServices& ModeDialogServicesInUse() { return *g_inUse; }

ModeDialogServices* SetModeDialogServices(ModeDialogServices* services) {
  ModeDialogServices* before = g_inUse;
  g_inUse = services ? services : &g_default;
  return before == &g_default ? nullptr : before;
}

}  // namespace marvek::modes
