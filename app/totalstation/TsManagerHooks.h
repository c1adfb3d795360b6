#pragma once
// What the manager asks of the dialogs and services of total-station operation that sit beside
// it: the target selection, the position-log playback of the simulated instrument and the
// publication of a new observation. Each is a replaceable function; until its piece installs
// one, the default does the least: no dialog (the caller stops asking), no playback.

#include <functional>

#include "platform/core/CString.h"

class TSConnection;
struct CLocation;
struct TSOBSERVATION;

struct TsManagerHooks {
  // Runs the target selection dialog; false when none could be shown or it was cancelled.
  std::function<bool()> runTargetSelection;
  // Stops the position-log playback (its timer and file; the default: TsPlayback.h).
  std::function<void()> stopPlayback;
  // Publishes the current connection's new observation as the current position (the default:
  // PublishCurrentTsPosition).
  std::function<void()> publishPosition;
  // Starts the current connection (its initialisation and start-up dialogs) once it is current
  // (the default: StartTsConnection, TsConnect.h).
  std::function<void(TSConnection&)> startConnection;
  // The connection-lost dialog with its text: its result (4: retry). The default:
  // CTSConnectionLostDlg (TsConnectionLostDlg.h).
  std::function<int(unsigned textId)> connectionLostDialog;
  // Closes a connection-lost dialog that is showing (the link came back).
  std::function<void()> closeConnectionLostDialog;
  // Shows the radio channel on the instrument's display (the default: the current connection's,
  // TsConnect.h).
  std::function<void()> showRadioInfo;
  // Unattended point monitoring runs (no questions are asked then).
  std::function<bool()> pointMonitoringRunning;
  // The manual shot dialog with its title, on the observation it shows and returns (false:
  // cancelled), and the averaged measurement with the sound to play. The defaults take no shot.
  std::function<bool(TSOBSERVATION&, const CString& title)> manualShotDialog;
  std::function<bool(TSOBSERVATION&, int& sound)> averagedShot;
  // Opens the target search (the default: OpenTsSearch, TsSearch.h).
  std::function<void()> targetSearch;
  // Searches for the target and locks it: true when found; `cancelled` when the operator stopped
  // the search (the default: SearchAndLockTarget, TsSearch.h).
  std::function<bool(bool& cancelled)> searchAndLock;
  // The simulated instrument's next playback position: false when the file cannot be read (the
  // default: TsPlayback.h).
  std::function<bool(CLocation& position)> nextPlaybackPosition;
  // The averaged horizontal angle of method 7; false when cancelled.
  std::function<bool(double& horizontal)> averagedAngle;
};

// Installs hooks (empty members: the defaults). Returns the ones before.
TsManagerHooks SetTsManagerHooks(TsManagerHooks hooks);

bool RunTsTargetSelection();
void StopTsPlayback();
void PublishCurrentTsPositionHook();
void StartTsConnectionHook(TSConnection& connection);
int RunTsConnectionLostDialog(unsigned textId);
void CloseTsConnectionLostDialog();
void ShowRadioInfoOnInstrument();
bool IsPointMonitoringRunning();
bool RunTsManualShotDialog(TSOBSERVATION& observation, const CString& title);
bool RunTsAveragedShot(TSOBSERVATION& observation, int& sound);
void OpenTsTargetSearch();
bool RunTsSearchAndLock(bool& cancelled);
bool NextTsPlaybackPosition(CLocation& position);
bool RunTsAveragedAngle(double& horizontal);
