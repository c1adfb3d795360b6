#pragma once
// What the mode dialogs ask of parts of the program above them: the application's exit choice
// (the basic-mode screen ends through it) and the beeps of the field-work side panels, which a
// mode dialog mutes while it is not active. Every answer goes through one replaceable object; the
// default keeps the mute state itself (muting plays the stop sound once) and lets a screen close
// without asking.
//
// User-interface thread only.

namespace marvek::modes {

// The application sound that tells the side panel's beeps are muted.
inline constexpr unsigned kSoundSidePanelMuted = 12;

class ModeDialogServices {
 public:
  virtual ~ModeDialogServices() = default;
  // Asks the operator how to leave the program; true when the screen is to close. `exitChoice`
  // keeps the choice between calls (whether the program itself ends).
  virtual bool ConfirmApplicationExit(bool& exitChoice);
  // Mutes the side panel's beeps: when not muted yet, plays the muted sound and marks them muted.
  virtual void MuteSidePanelBeeps();
  // Allows the side panel's beeps again.
  virtual void ResetSidePanelBeepMute();
  bool SidePanelBeepsMuted() const { return m_muted; }

 protected:
  bool m_muted = false;
};

// The services in force; never null.
ModeDialogServices& ModeDialogServicesInUse();
// Installs services (not owned); null restores the default. Returns the previous ones.
ModeDialogServices* SetModeDialogServices(ModeDialogServices* services);

}  // namespace marvek::modes
