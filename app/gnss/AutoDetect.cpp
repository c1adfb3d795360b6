/*
 * Thin forwarders to the application object; the pause overloads hand an argument back, so a
 * caller can pause within a return expression.
 */
#include "app/gnss/AutoDetect.h"

#include "app/shell/services/FSApp.h"

bool PauseAutoDetect(bool wait) {
  if (CFSApp* app = GetFSApp()) app->PauseDetectors(wait, true);
  return wait;
}

int PauseAutoDetect(bool wait, int value) {
  PauseAutoDetect(wait);
  return value;
}

void ResumeAutoDetect() {
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
}
