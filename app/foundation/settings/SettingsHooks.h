#pragma once
// What the settings setters reach in other subsystems (the receiver, the instrument, the
// document, the application and the device detection), as one interface that those subsystems
// implement. The default does nothing and answers "no site open", "metres", "no height slot".

#include "platform/core/CString.h"

class CIniFile;

namespace marvek::settings {

class SettingsHooks {
 public:
  virtual ~SettingsHooks();

  // The document.
  virtual bool IsSiteOpen() { return false; }
  virtual int DocumentDistanceUnit() { return 0; }
  virtual void SetDocumentDistanceUnit(int) {}
  virtual void SetDocumentAngleUnit(int) {}
  virtual void SetDocumentAzimuthOrigin(int) {}
  virtual void SetCurrentStationFormat(int) {}

  // Antenna and target heights: the height slot in use (-1 none), the receiver and the instrument.
  virtual int CurrentHeightSlot() { return -1; }
  virtual void ApplyRoverAntennaHeight(double) {}
  virtual void SetTargetHeight(double) {}
  virtual void SetInstrumentHeight(double) {}
  virtual void SetManualShotEdmMode(int) {}

  // The instrument's battery and target lists.
  virtual CString DefaultBatteryTypeName() { return CString(); }
  virtual void LoadBatteryTypes(CIniFile&) {}
  virtual void LoadTargetTypes(CIniFile&) {}
  virtual void SelectTargetType(const CString&) {}

  // The application.
  virtual void PauseAutoDetect() {}
  virtual void ResumeAutoDetect() {}
  virtual void BroadcastNotify(int, int) {}
};

// The hooks in force; never null.
SettingsHooks& Hooks();
// Installs hooks (not owned); null restores the default. Returns the previous ones.
SettingsHooks* SetSettingsHooks(SettingsHooks* hooks);

}  // namespace marvek::settings
