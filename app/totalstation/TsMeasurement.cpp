/*
 * Takes shots with the current instrument and converts between circle readings and grid
 * coordinates. A shot is routed to the manual, averaged or standard way of measuring; the
 * standard, scan and monitoring shots start an asynchronous operation, poll it against a time
 * limit and then fetch the result through TsReadLastShot, which corrects and reduces it. The
 * conversions rest on the station, orientation and heights held by CTsManager, so the station
 * set-up has to come first. The connection is shared through CTsManager too, and code that ran a
 * dialog or a long measurement checks or fetches it again before using it.
 */
#include "app/totalstation/TsMeasurement.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/gnss/PositionService.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr int kErrorSound = 0;
constexpr int kSuccessSound = 1;
constexpr int kAttentionSound = 6;
constexpr int kAveragingMethod = 7;
constexpr int kShotText = 5973;
constexpr int kShotTitle = 5277;
constexpr int kShotFailedText = 5974;
constexpr unsigned kNotLockedQuestion = 5821;
constexpr unsigned kDrRangeText = 6406;
constexpr int kTurnFailedText = 5995;
constexpr int kStationItselfText = 6023;
constexpr int kTrackerRadioText = 6955;
constexpr int kTrackerServoText = 7096;
constexpr unsigned kStakeoutTurnText = 5807;
constexpr int kTargetQuestionText = 6;
constexpr int kTargetQuestionTitle = 7031;
constexpr unsigned kMeasureLabel = 7032;
constexpr unsigned kSearchLabel = 5860;
constexpr DWORD kTrackingShotLimitMs = 60000;
constexpr DWORD kShotLimitMs = 30000;
// Both wait loops sleep this long between looks, so the end of an operation, a passed limit or a
// press of Cancel is noticed roughly 20 ms late.
constexpr DWORD kPollMs = 20;

// The target types whose zenith is not corrected for a tilted prism.
bool SkipsTiltCorrection(int type) {
  switch (type) {
    case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 14: case 15:
      return true;
    // For these two the setting decides: with UsingTiltablePrism on they are skipped like the list
    // above, with it off they are corrected. Unlisted types such as 1, 2, 8 or 13 are corrected.
    case 0:
    case 3:
      return gAllSites.TotalStation.UsingTiltablePrism;
    default:
      return false;
  }
}

// 5974 with its reason: a servo instrument without lock asks to search (5821; OK opens the
// search), any other instrument adds what its driver last reported.
void ShowShotFailure(TSConnection& connection) {
  CString text = LoadResString(kShotFailedText);
  if (connection.IsServoCapable() && connection.IsServoOn() && !connection.IsTargetLocked()) {
    text += u"\n" + LoadResString(kNotLockedQuestion);
    // Opening the search does not rescue the failed shot: the caller still returns false and the
    // operator has to measure again once the target is locked.
    if (ShowMessage(text.GetString(), MB_OKCANCEL) == IDOK) OpenTsTargetSearch();
    return;
  }
  const CString reason = connection.GetLastErrorText();
  if (!reason.IsEmpty()) text += u"\n" + reason;
  ShowMessage(text.GetString(), MB_OK);
}

}  // namespace

// Changes the raw zenith angle in place and nothing else, so it has to run after the slope
// distance is stored and before Reduce. Calling it twice on one observation would add the
// correction twice.
void ApplyTiltablePrismCorrection(TSOBSERVATION& observation) {
  double& va = observation.dRawVertAngle;
  const double sd = observation.dRawSlopeDist;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!IsValidValue(va) || SkipsTiltCorrection(gAllSites.TotalStation.PrismType) || !connection ||
      !connection->IsServoOn() || !(sd > 0))
    return;
  // Angles are in radians. The correction vanishes on a level sight, where the sine is 1, and
  // grows with steepness and nearness: at a zenith of 60 degrees and a distance of 10 it is
  // asin(0.134 * 0.0585 / 10), about 0.00078.
  va += std::asin((1.0 - std::fabs(std::sin(va))) * 0.0585 / sd);
}

bool TsReadLastShot(TSOBSERVATION& observation, bool acceptOutOfRange, bool correct) {
  observation.Reset();
  TSConnection* connection = CTsManager::CurrentConnection();
  double ha = kNullValue, va = kNullValue, sd = kNullValue;
  SYSTEMTIME time{};
  DWORD flags = 0;
  if (!connection || !connection->GetLastShot(ha, va, sd, time, flags)) return false;
  // Angles, time and flags are stored before the range checks, so a rejected shot returns false
  // with these filled in and the distance still as Reset left it. Callers must go by the return
  // value, not by the angles.
  observation.dRawHorzAngle = ha;
  observation.dRawVertAngle = va;
  observation.stShotTime = time;
  observation.dwShotFlags = flags;
  const bool dr = connection->GetDRMode();
  const auto& ts = gAllSites.TotalStation;
  // The distance is tested as the instrument gave it, before any correction, and both limits
  // themselves are accepted. Callers that want to show or judge the distance themselves pass
  // acceptOutOfRange.
  if (dr && !acceptOutOfRange && (sd < ts.DRMinDistance || sd > ts.DRMaxDistance)) return false;
  if (connection->HasTrackerLimitedRange() && connection->IsTrackerOutOfLimitedRange()) return false;
  observation.dRawSlopeDist = sd;
  if (correct) {
    ApplyTiltablePrismCorrection(observation);
    CTsManager::ApplyTargetCorrections(observation);
  }
  observation.bReflectorless = dr ? 1 : 0;
  observation.bShotRead = 1;
  // Reduction comes last because it has to work on the corrected raw values; TsObservationToGrid
  // later reads the reduced angle and distances, not the raw ones.
  observation.Reduce();
  return true;
}

CLocation& TsObservationToGrid(const TSOBSERVATION& observation, double targetHeight, double instrumentHeight,
                               const CLocation& station, CLocation& result) {
  if (!station.IsValid() || !IsValidValue(observation.dHorzDist)) {
    result = CLocation(kNullValue, kNullValue, kNullValue);
    return result;
  }
  // Subtracting the circle angle from the orientation turns the clockwise circle into a direction.
  // Without a backsight the quarter turn stands in for the orientation, so a reading of 0 points
  // north and a reading of 90 degrees gives 0.
  const double orientation = CTsManager::IsStationOriented()
                                 ? CTsManager::GetBacksightAzimuth() + CTsManager::OrientationCorrection()
                                 : kHalfPi;
  const double direction = AzimuthToDisplay(NormalizeAngle(orientation - observation.dHorzAngle));
  const double target = IsValidValue(targetHeight) ? targetHeight : CTsManager::TargetHeight();
  const double instrument = IsValidValue(instrumentHeight) ? instrumentHeight : CTsManager::InstrumentHeight();
  // Height difference from station mark to ground point: with the instrument at 1.6, a vertical
  // distance of 2.0 and the target at 1.5 it is 1.6 + 2.0 - 1.5 = 2.1.
  const double dz = IsValidValue(observation.dVertDist) ? instrument + observation.dVertDist - target : kNullValue;
  result = PolarPoint3D(direction, observation.dHorzDist, dz, station);
  // The plan position is still good without a vertical distance, so only the height is nulled,
  // replacing whatever the polar computation made of a null difference.
  if (!IsValidValue(dz)) result.z = kNullValue;
  return result;
}

bool PointToTsObservation(const CLocation& point, double& horizontal, double& zenith, double& slope) {
  horizontal = zenith = slope = kNullValue;
  if (!CTsManager::HasStation() || !point.IsValid()) return false;
  double angle = kNullValue;
  Inverse2D(point, CTsManager::Station(), angle);
  if (IsValidValue(angle)) horizontal = CirclePointingToAzimuthNormalized(AzimuthFromDisplay(angle));
  zenith = ZenithAngleToPoint(point);
  double distance = 0;
  // A missing slope distance does not fail the call, since the two angles are enough to point
  // with; callers that need the distance must test it for null.
  if (SlopeDistance(CTsManager::Station(), point, distance)) slope = distance;
  return IsValidValue(horizontal) && IsValidValue(zenith);
}

void PublishCurrentTsPosition() {
  if (!CTsManager::IsStationOriented()) return;
  TSOBSERVATION observation;
  if (!TsReadLastShot(observation, false, true)) return;
  CLocation grid;
  TsObservationToGrid(observation, kNullValue, kNullValue, CTsManager::Station(), grid);
  if (!grid.IsValid()) return;
  // Mode decides which path writes to the port: 1 here for the tracked position, 0 in
  // OutputShotToPort for measured shots. As the values exclude each other, one shot is not written
  // by both.
  const auto& output = gSite.ComPortOutput;
  if (output.EnableOutput && output.Mode == 1 && output.Format == 1)
    marvek::shell::ShellHooksInUse().OutputGridPositionToPort(grid.y, grid.x, grid.z);
  PublishTsPosition(observation, grid);
}

void OutputShotToPort(const TSOBSERVATION& observation) {
  const auto& output = gSite.ComPortOutput;
  if (!output.EnableOutput || output.Mode != 0) return;
  if (output.Format == 0) {
    marvek::shell::ShellHooksInUse().OutputAnglesToPort(observation.dRawHorzAngle, observation.dRawVertAngle,
                                                        observation.dRawSlopeDist);
    return;
  }
  CLocation grid;
  TsObservationToGrid(observation, kNullValue, kNullValue, CTsManager::Station(), grid);
  if (grid.IsValid()) marvek::shell::ShellHooksInUse().OutputGridPositionToPort(grid.y, grid.x, grid.z);
}

// ---- taking a shot ----

bool TakeTsMeasurement(TSOBSERVATION& observation, bool useTracking, bool correct) {
  // The starting value means silence. A measurement that fails after playing its own error sound
  // leaves it untouched, so nothing is played a second time here.
  int sound = kNoTsSound;
  const bool taken = TsMeasure(observation, sound, true, useTracking, correct);
  if (sound != kNoTsSound) PlayNotifySound(sound);
  return taken;
}

bool TakeManualTsShot(TSOBSERVATION& observation, int& sound, const CString& title) {
  observation.bShotRead = 0;
  // The dialog works on a copy, so a Cancel leaves the caller's angles and distance alone; only
  // the valid flag has been cleared by then.
  TSOBSERVATION shown = observation;
  // Fresh means that all three raw values are null. If even one is present the dialog shows the
  // observation as it came, so values entered earlier are not overwritten by the current position.
  const bool fresh = !IsValidValue(observation.dRawHorzAngle) && !IsValidValue(observation.dRawVertAngle) &&
                     !IsValidValue(observation.dRawSlopeDist);
  if (fresh && IsCurrentPositionValid() && CurrentPosition().IsValid()) {
    double ha = 0, va = 0, sd = 0;
    if (PointToTsObservation(CurrentPosition(), ha, va, sd)) {
      shown.dRawHorzAngle = ha;
      shown.dRawVertAngle = va;
      shown.dRawSlopeDist = sd;
    }
  }
  if (!RunTsManualShotDialog(shown, title)) return false;
  sound = kSuccessSound;
  observation = shown;
  CTsManager::ApplyTargetCorrections(observation);
  TSConnection* connection = CTsManager::CurrentConnection();
  observation.bReflectorless = connection && connection->GetDRMode() ? 1 : 0;
  // Must precede the grid computation below, which needs the reduced horizontal distance and would
  // otherwise give no valid point or one from old values.
  observation.Reduce();
  if (CTsManager::IsStationOriented()) {
    CLocation grid;
    TsObservationToGrid(observation, kNullValue, kNullValue, CTsManager::Station(), grid);
    if (grid.IsValid()) PublishTsPosition(observation, grid);
  }
  observation.bShotRead = 1;
  // The shot the operator typed for the connected instrument goes out as its own would.
  if (connection) OutputShotToPort(observation);
  return true;
}

bool TsMeasure(TSOBSERVATION& observation, int& sound, bool successSound, bool useTracking, bool correct) {
  TSConnection* connection = CTsManager::CurrentConnection();
  const bool averaging = MeasurementMode() == kAveragingMethod;
  if (!connection || connection->IsSimulated())
    return averaging ? RunTsAveragedShot(observation, sound) : TakeManualTsShot(observation, sound, CString());
  if (averaging) {
    // The servo state is noted before averaging because the run may change it. It is put back only
    // if the same connection is still current afterwards, as the old pointer must not be used once
    // the instrument has been replaced.
    const bool servoWasOn = connection->IsServoCapable() && connection->IsServoOn();
    const bool taken = RunTsAveragedShot(observation, sound);
    if (servoWasOn && CTsManager::CurrentConnection() == connection) connection->SetServoMode(true);
    ShowRadioInfoOnInstrument();
    return taken;
  }
  return TakeStandardTsShot(observation, sound, successSound, useTracking, correct);
}

bool TakeStandardTsShot(TSOBSERVATION& observation, int& sound, bool successSound, bool useTracking, bool correct) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  if (connection->IsLinkLost() && !AskTsReconnect()) return false;
  if (!CheckTargetForMeasuring()) return false;
  // Fetched again because the reconnect and the target question both run dialogs, during which the
  // current connection can change or go away.
  connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  CCancelDialog dialog;
  // Without a window (none could be made) the shot runs to its end or its limit.
  const bool shown = dialog.CreateById(kShotTitle, kShotText, false);
  const int mode = useTracking ? kEdmTracking : CTsManager::ManualShotEdmMode();
  if (mode != kEdmTracking) PlayNotifySound(kAttentionSound);
  TsOperationPtr operation = connection->TakeMeasurementAsync(mode);
  if (!operation) {
    // A true result means the failure has already been dealt with, so the sound and message here
    // would be a second report of it.
    if (!HandleTsFailure()) {
      dialog.DestroyWindow();
      PlayNotifySound(kErrorSound);
      ShowMessageById(kShotFailedText);
    }
    return false;
  }
  const std::uint32_t start = GetTickCountSafe();
  const std::uint32_t limit = mode == kEdmTracking ? kTrackingShotLimitMs : kShotLimitMs;
  while (!operation->IsFinished()) {
    if (shown && dialog.CheckCancel()) {
      operation->Cancel();
      return false;
    }
    if (GetTickCountSafe() - start > limit) {
      operation->Cancel();
      // The cancel window is closed before a message appears, so that the two do not stand on the
      // screen together.
      dialog.DestroyWindow();
      ShowMessageById(kShotFailedText);
      return false;
    }
    Sleep(kPollMs);
  }
  dialog.DestroyWindow();
  // An unreadable shot ends as an unsuccessful one (a tracker out of its range has its message).
  const bool read = operation->IsFinishedSuccessfully() && TsReadLastShot(observation, true, correct);
  operation = nullptr;
  if (!read) {
    PlayNotifySound(kErrorSound);
    if (connection->HasTrackerLimitedRange() && connection->IsTrackerOutOfLimitedRange())
      ShowTrackerRangeMessage();
    else
      ShowShotFailure(*connection);
    return false;
  }
  const auto& ts = gAllSites.TotalStation;
  const double sd = observation.dRawSlopeDist;
  if (connection->GetDRMode() && (sd < ts.DRMinDistance || sd > ts.DRMaxDistance)) {
    PlayNotifySound(kErrorSound);
    CString text;
    text.Format(LoadResString(kDrRangeText).GetString(), FormatLength(sd, true).GetString(),
                FormatLength(ts.DRMinDistance, true).GetString(), FormatLength(ts.DRMaxDistance, true).GetString());
    ShowMessage(text.GetString(), MB_OK);
    return false;
  }
  // In tracking mode with successSound false `sound` keeps the caller's value, so repeated
  // tracking shots can stay quiet. Any other mode sets the success sound regardless of the
  // argument.
  if (successSound || mode != kEdmTracking) sound = kSuccessSound;
  OutputShotToPort(observation);
  return true;
}

bool CheckTargetForMeasuring() {
  TSConnection* connection = CTsManager::CurrentConnection();
  const auto& ts = gAllSites.TotalStation;
  // The question is asked only when all the conditions meet: not reflectorless, prism type 7,
  // prism mode 2 and no tracked target. Everything else passes at once.
  if ((connection && connection->GetDRMode()) || ts.PrismType != 7 || ts.PrismMode != 2 || IsTargetLockedAndTracking())
    return true;
  marvek::MessageRequest request;
  request.text.Format(LoadResString(kTargetQuestionText).GetString(), ts.PrismId);
  request.title = LoadResString(kTargetQuestionTitle);
  request.type = MB_YESNOCANCEL;
  request.yesLabel = LoadResString(kMeasureLabel);
  request.noLabel = LoadResString(kSearchLabel);
  const int answer = marvek::Services().ShowMessage(request);
  if (answer == IDYES) return true;
  // Choosing the search still returns false: the present shot is given up, and the operator starts
  // a new one after the search.
  if (answer == IDNO) OpenTsTargetSearch();
  return false;
}

void ShowTrackerRangeMessage() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  if (connection->IsRadioLink())
    ShowMessageById(kTrackerRadioText);
  else if (connection->IsServoOn())
    ShowMessageById(kTrackerServoText);
}

namespace {

// Waits for an operation on the clock without a dialog; false when `limitMs` passed first (the
// operation is then cancelled).
bool WaitWithoutDialog(CFSTsOperation& operation, std::uint32_t limitMs) {
  const std::uint32_t start = GetTickCountSafe();
  while (!operation.IsFinished()) {
    if (GetTickCountSafe() - start > limitMs) {
      operation.Cancel();
      return false;
    }
    Sleep(kPollMs);
  }
  return true;
}

}  // namespace

bool ReadTsAnglesAndTime(double& horizontal, SYSTEMTIME& time, DWORD& flags) {
  horizontal = kNullValue;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  // This branch returns early because TakeTsMeasurement has played its sound already and the shot
  // brings its own time and flags.
  if (connection->IsSimulated()) {
    TSOBSERVATION shot;
    if (!TakeTsMeasurement(shot, false, true)) return false;
    horizontal = shot.dHorzAngle;
    time = shot.stShotTime;
    flags = shot.dwShotFlags;
    return true;
  }
  bool read = false;
  if (MeasurementMode() == kAveragingMethod) {
    read = RunTsAveragedAngle(horizontal);
    ShowRadioInfoOnInstrument();
  } else {
    double zenith = kNullValue;
    read = connection->MeasureAngles(horizontal, zenith);
  }
  if (!read) return false;
  // An angles-only reading has no shot time, so the system clock (UTC) is taken once the angles
  // are in.
  GetSystemTime(&time);
  PlayNotifySound(kSuccessSound);
  return true;
}

bool TakeScanTsShot(TSOBSERVATION& observation) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  if (connection->IsSimulated()) {
    CLocation position;
    if (!NextTsPlaybackPosition(position)) return false;
    observation.Reset();
    // An empty playback position counts as a missed shot: the observation stays reset and true
    // keeps the scan going, whereas the end of the playback above returns false.
    if (!position.IsValid()) return true;
    double ha = 0, va = 0, sd = 0;
    if (!PointToTsObservation(position, ha, va, sd)) return false;
    observation.dRawHorzAngle = ha;
    observation.dRawVertAngle = va;
    observation.dRawSlopeDist = sd;
    GetSystemTime(&observation.stShotTime);
    observation.dwShotFlags = GetTickCount();
    ApplyTiltablePrismCorrection(observation);
    CTsManager::ApplyTargetCorrections(observation);
    observation.bShotRead = 1;
    observation.bReflectorless = 1;
    observation.Reduce();
    if (auto* simulated = dynamic_cast<TSDebugConnection*>(connection))
      simulated->SetSimulatedShot(observation.dRawHorzAngle, observation.dRawVertAngle, observation.dRawSlopeDist);
    return true;
  }
  if (connection->IsLinkLost() && !AskTsReconnect()) return false;
  TsOperationPtr operation = connection->TakeMeasurementAsync(kEdmTracking);
  if (!operation) {
    if (!HandleTsFailure()) {
      PlayNotifySound(kErrorSound);
      ShowMessageById(kShotFailedText);
    }
    return false;
  }
  // Seconds to milliseconds, with negative settings held at 0 before the cast, where they would
  // turn into a huge unsigned limit. A setting of 5 gives 5000.
  const std::uint32_t limit = static_cast<std::uint32_t>(std::max(gSite.Scanning.Timeout, 0)) * 1000u;
  if (!WaitWithoutDialog(*operation, limit) || !operation->IsFinishedSuccessfully() ||
      !TsReadLastShot(observation, true, true)) {
    // A time-out, failed operation or unreadable shot becomes an empty observation with a true
    // result, so one bad point does not stop the scan. The caller tells it from a good shot by the
    // observation.
    observation.Reset();
    return true;
  }
  const auto& ts = gAllSites.TotalStation;
  const double sd = observation.dRawSlopeDist;
  if (connection->GetDRMode() && (sd < ts.DRMinDistance || sd > ts.DRMaxDistance)) observation.Reset();
  return true;
}

bool TakeMonitoringTsShot(TSOBSERVATION& observation) {
  TSConnection* connection = CTsManager::CurrentConnection();
  // A lost link ends the shot at once instead of asking to reconnect as the standard and scan
  // shots do, since nobody may be there to answer.
  if (!connection || connection->IsLinkLost()) return false;
  const bool servoLock = connection->IsDeviceCapable(37);
  if (servoLock) {
    connection->SetServoMode(false);
    connection->SetServoModeEx(true);
  } else if (!CheckTargetForMeasuring()) {
    return false;
  }
  const int mode = CTsManager::ManualShotEdmMode();
  if (mode != kEdmTracking) PlayNotifySound(kAttentionSound);
  TsOperationPtr operation = connection->TakeMeasurementAsync(mode);
  if (!operation) return false;
  if (!WaitWithoutDialog(*operation, kShotLimitMs)) return false;
  // An unreadable shot fails as an unsuccessful one does.
  if (!operation->IsFinishedSuccessfully() || !TsReadLastShot(observation, false, true)) {
    PlayNotifySound(kErrorSound);
    return false;
  }
  if (servoLock) {
    connection->SetServoModeEx(false);
    connection->SetServoMode(true);
  }
  return true;
}

// ---- pointing ----

bool TurnTsToAngles(double horizontal, double zenith) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  marvek::CWaitCursor wait;
  // Set before the turn starts, because the prism can leave the view as soon as the instrument
  // moves. A failed turn clears it again; after a successful one it stays set.
  CTsManager::SetTargetLossExpected(true);
  if (connection->SetPosition(horizontal, zenith)) return true;
  CTsManager::SetTargetLossExpected(false);
  if (!HandleTsFailure()) ShowMessageById(kTurnFailedText);
  return false;
}

void UpdateSimulatedPointing() {
  if (auto* simulated = dynamic_cast<TSDebugConnection*>(CTsManager::CurrentConnection())) simulated->PointAtLastTurn();
}

bool TurnTsToPoint(unsigned waitTextId, const CLocation& point) {
  if (!CTsManager::CurrentConnection()) return false;
  if (LocationsEqual(point, CTsManager::Station())) {
    ShowMessageById(kStationItselfText);
    return false;
  }
  CLocation target = point;
  if (point.IsValid3D() || point.IsHeightOnly())
    target.z += CTsManager::TargetHeight() - CTsManager::InstrumentHeight();
  const double horizontal = CircleReadingToPoint(target);
  double zenith = ZenithAngleToPoint(target);
  if (!IsValidValue(horizontal) && !IsValidValue(zenith)) return false;
  // The null zenith leaves the vertical axis where it is, so a stakeout turn moves horizontally
  // only unless TurnIn3d is on.
  if (waitTextId == kStakeoutTurnText && !gAllSites.TotalStation.TurnIn3d) zenith = kNullValue;
  if (waitTextId == 0) return TurnTsToAngles(horizontal, zenith);
  CWaitDialog wait(LoadResString(waitTextId), false, 0, 100);
  return TurnTsToAngles(horizontal, zenith);
}
