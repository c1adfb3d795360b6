/*
 * Holds the shared flags and the list of forbidden panel commands in one object, which State()
 * builds on first use and hands out by reference. The functions read or change that object
 * directly, without any locking.
 */
#include "app/totalstation/TsRoboticState.h"

#include <algorithm>
#include <vector>

namespace {
struct RoboticState {
  std::vector<std::uint32_t> disabled;
  bool panelOpen = false;
  bool remote = false;
  bool searching = false;
};
RoboticState& State() {
  static RoboticState state;
  return state;
}
}  // namespace

// A second call with the same command adds nothing, so the list holds no duplicates.
bool DisableControlPanelCommand(std::uint32_t command) {
  if (IsControlPanelCommandDisabled(command)) return true;
  State().disabled.push_back(command);
  return false;
}

bool IsControlPanelCommandDisabled(std::uint32_t command) {
  const auto& list = State().disabled;
  return std::find(list.begin(), list.end(), command) != list.end();
}

void ClearDisabledControlPanelCommands() { State().disabled.clear(); }

bool IsControlPanelOpen() { return State().panelOpen; }
void SetControlPanelOpen(bool open) { State().panelOpen = open; }

bool IsTsRemoteOperation() { return State().remote; }
void SetTsRemoteOperation(bool remote) { State().remote = remote; }

bool IsTsSearchRunning() { return State().searching; }
void SetTsSearchRunning(bool running) { State().searching = running; }

void ResetRoboticState() { State() = RoboticState(); }
