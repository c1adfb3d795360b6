#pragma once
// The program-wide state of robotic operation that several dialogs share: the control-panel
// commands the running field function forbids, whether the control panel is open, whether the
// instrument is in remote operation (the operator at the target, the instrument on the radio)
// and whether a target search runs (no lost lock is announced then).
//
// User-interface thread only.

#include <cstdint>

// The control panel's commands (its button ids).
inline constexpr unsigned kPanelDrCommand = 1024;
inline constexpr unsigned kPanelLaserCommand = 1025;
inline constexpr unsigned kPanelVistrelCommand = 1026;
inline constexpr unsigned kPanelLevelCommand = 1027;
inline constexpr unsigned kPanelTurnToCommand = 1028;
inline constexpr unsigned kPanelServoCommand = 1029;
inline constexpr unsigned kPanelSearchCommand = 1030;
inline constexpr unsigned kPanelEdmCommand = 1031;
inline constexpr unsigned kPanelJoystickCommand = 1032;

// Adds the command to the disabled list unless it is there; true when it was there before.
bool DisableControlPanelCommand(std::uint32_t command);
bool IsControlPanelCommandDisabled(std::uint32_t command);
void ClearDisabledControlPanelCommands();

// Set while a control panel exists (its constructor to its destructor).
bool IsControlPanelOpen();
void SetControlPanelOpen(bool open);

// The instrument is in remote operation (set by the robotic instruction pages' switch, cleared
// by the remote-exit dialog).
bool IsTsRemoteOperation();
void SetTsRemoteOperation(bool remote);

// A target search runs (SearchAndLockTarget).
bool IsTsSearchRunning();
void SetTsSearchRunning(bool running);

// Everything back as at program start (tests).
void ResetRoboticState();
