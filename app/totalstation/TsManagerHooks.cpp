/*
 * Routes requests of the total-station manager through one process-wide set of replaceable
 * functions. A wrapper looks up its member at the time of the call, so a newly installed set takes
 * effect with the next call. Where the member is empty, some wrappers fall back to the real
 * service and the others simply answer false.
 */
#include "app/totalstation/TsManagerHooks.h"

#include <utility>

#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsConnectionLostDlg.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsPlayback.h"
#include "app/totalstation/TsSearch.h"
#include "platform/core/app/AppServices.h"

namespace {

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed set.
TsManagerHooks& Hooks() {
  static TsManagerHooks hooks;
  return hooks;
}

}  // namespace

// Replaces the whole set and merges nothing: members left empty in the new set go back to their
// defaults. To change hooks for a while, pass the returned set back afterwards.
TsManagerHooks SetTsManagerHooks(TsManagerHooks hooks) { return std::exchange(Hooks(), std::move(hooks)); }

bool RunTsTargetSelection() { return Hooks().runTargetSelection ? Hooks().runTargetSelection() : false; }

void StopTsPlayback() {
  if (Hooks().stopPlayback) return Hooks().stopPlayback();
  StopPositionPlayback();
}

void PublishCurrentTsPositionHook() {
  if (Hooks().publishPosition)
    Hooks().publishPosition();
  else
    PublishCurrentTsPosition();
}

void StartTsConnectionHook(TSConnection& connection) {
  if (Hooks().startConnection) return Hooks().startConnection(connection);
  bool retry = false;  // the frame's start does not connect again
  StartTsConnection(&connection, retry);
}

int RunTsConnectionLostDialog(unsigned textId) {
  if (Hooks().connectionLostDialog) return Hooks().connectionLostDialog(textId);
  CTSConnectionLostDlg dialog(LoadResString(textId));
  return static_cast<int>(dialog.DoModal());
}

void CloseTsConnectionLostDialog() {
  if (Hooks().closeConnectionLostDialog) return Hooks().closeConnectionLostDialog();
  // Ending the dialog here makes the DoModal in RunTsConnectionLostDialog return kGiveUp to its
  // waiting caller.
  if (CTSConnectionLostDlg* showing = CTSConnectionLostDlg::Showing()) showing->EndDialog(CTSConnectionLostDlg::kGiveUp);
}

void ShowRadioInfoOnInstrument() {
  if (Hooks().showRadioInfo) return Hooks().showRadioInfo();
  // Calls the overload that takes a connection, not this function again.
  if (TSConnection* connection = CTsManager::CurrentConnection()) ShowRadioInfoOnInstrument(*connection);
}

bool IsPointMonitoringRunning() { return Hooks().pointMonitoringRunning && Hooks().pointMonitoringRunning(); }

bool RunTsManualShotDialog(TSOBSERVATION& observation, const CString& title) {
  return Hooks().manualShotDialog && Hooks().manualShotDialog(observation, title);
}

bool RunTsAveragedShot(TSOBSERVATION& observation, int& sound) {
  return Hooks().averagedShot && Hooks().averagedShot(observation, sound);
}

void OpenTsTargetSearch() {
  if (Hooks().targetSearch)
    Hooks().targetSearch();
  else
    OpenTsSearch(false, 0);
}

bool RunTsSearchAndLock(bool& cancelled) {
  // Cleared first, so a hook that leaves the flag alone cannot pass on the caller's old value.
  cancelled = false;
  if (Hooks().searchAndLock) return Hooks().searchAndLock(cancelled);
  return SearchAndLockTarget(cancelled);
}

bool NextTsPlaybackPosition(CLocation& position) {
  if (Hooks().nextPlaybackPosition) return Hooks().nextPlaybackPosition(position);
  return ReadNextPlaybackPosition(position);
}

bool RunTsAveragedAngle(double& horizontal) { return Hooks().averagedAngle && Hooks().averagedAngle(horizontal); }
