#pragma once
// What the settings setters reach in other subsystems (the receiver, the instrument, the
// document, the application and the device detection), as one interface that those subsystems
// implement. The default does nothing and answers "no site open", "metres", "no height slot".

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"

class CIniFile;

namespace marvek::settings {

class SettingsHooks {
 public:
  virtual ~SettingsHooks();

  // The document.
  virtual bool IsSiteOpen() {
    NoteDefaultRan("SettingsHooks::IsSiteOpen");
    return false;
  }
  virtual int DocumentDistanceUnit() {
    NoteDefaultRan("SettingsHooks::DocumentDistanceUnit");
    return 0;
  }
  virtual void SetDocumentDistanceUnit(int) { NoteDefaultRan("SettingsHooks::SetDocumentDistanceUnit"); }
  virtual void SetDocumentAngleUnit(int) { NoteDefaultRan("SettingsHooks::SetDocumentAngleUnit"); }
  virtual void SetDocumentAzimuthOrigin(int) { NoteDefaultRan("SettingsHooks::SetDocumentAzimuthOrigin"); }
  virtual void SetCurrentStationFormat(int) { NoteDefaultRan("SettingsHooks::SetCurrentStationFormat"); }

  // Antenna and target heights: the height slot in use (-1 none), the receiver and the instrument.
  virtual int CurrentHeightSlot() {
    NoteDefaultRan("SettingsHooks::CurrentHeightSlot");
    return -1;
  }
  virtual void ApplyRoverAntennaHeight(double) { NoteDefaultRan("SettingsHooks::ApplyRoverAntennaHeight"); }
  virtual void SetTargetHeight(double) { NoteDefaultRan("SettingsHooks::SetTargetHeight"); }
  virtual void SetInstrumentHeight(double) { NoteDefaultRan("SettingsHooks::SetInstrumentHeight"); }
  virtual void SetManualShotEdmMode(int) { NoteDefaultRan("SettingsHooks::SetManualShotEdmMode"); }

  // The instrument's battery and target lists.
  virtual CString DefaultBatteryTypeName() {
    NoteDefaultRan("SettingsHooks::DefaultBatteryTypeName");
    return CString();
  }
  virtual void LoadBatteryTypes(CIniFile&) { NoteDefaultRan("SettingsHooks::LoadBatteryTypes"); }
  virtual void LoadTargetTypes(CIniFile&) { NoteDefaultRan("SettingsHooks::LoadTargetTypes"); }
  virtual void SelectTargetType(const CString&) { NoteDefaultRan("SettingsHooks::SelectTargetType"); }

  // The application.
  virtual void PauseAutoDetect() { NoteDefaultRan("SettingsHooks::PauseAutoDetect"); }
  virtual void ResumeAutoDetect() { NoteDefaultRan("SettingsHooks::ResumeAutoDetect"); }
  virtual void BroadcastNotify(int, int) { NoteDefaultRan("SettingsHooks::BroadcastNotify"); }
};

// The hooks in force; never null.
SettingsHooks& Hooks();
// Installs hooks (not owned); null restores the default. Returns the previous ones.
SettingsHooks* SetSettingsHooks(SettingsHooks* hooks);

}  // namespace marvek::settings
