/*
 * Averages repeated total station readings, one on each face per set, into a single observation
 * with sigmas, a tolerance verdict and an estimate of the scatter's effect on a position. Each run
 * clears the shared list behind TsRepeatedShots(), fills it reading by reading and hands it to
 * ComputeAverage, which writes the shared TsAveraging() results and publishes the position.
 * Interactive and keyed-in runs ask the user about aiming, failures and keeping a part-finished
 * run. Monitoring runs ask nothing, watch the page's running state instead of a cancel dialog, and
 * pass the average and the port output to the user-interface thread. Because the list and the
 * results are shared, two runs must not overlap.
 */
#include "app/totalstation/TsAveraging.h"

#include <cmath>

#include "app/coordsys/services/TsFaceChange.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/PositionService.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/ui/MonitoringStatus.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/core/app/AppServices.h"

namespace {
constexpr unsigned kMeasuringText = 5973, kMeasuringTitle = 5277;
constexpr unsigned kAimText = 8037, kAimFace1Text = 8055, kAimFace2Text = 8056;
constexpr unsigned kFace1Text = 8038, kFace2Text = 8039;
constexpr unsigned kKeepWhatWasMeasuredText = 8040;
constexpr unsigned kFailedText = 5974, kRetryLabel = 12006, kCancelLabel = 12005;
constexpr unsigned kTargetNeedsTenacorText = 15430;
constexpr unsigned kReportTitle = 8053, kAcceptText = 5041, kBackText = 5032;
constexpr unsigned kWithinText = 15485, kOutsideText = 15484, kMeansHeading = 15486, kSigmasHeading = 17480;
constexpr unsigned kHaRow = 6018, kVaRow = 6019, kSdRow = 7409, kHorizontalPrecisionRow = 15487,
                   kVerticalPrecisionRow = 15488;
constexpr unsigned kManualFace1Title = 15482, kManualFace2Title = 15483;
constexpr unsigned kTurningText = 5947;
// Retries after the first failure, so one face gets two attempts at most.
constexpr int kMonitoringRetries = 1;
constexpr std::uint32_t kRehearsalPauseMs = 1000;
// The PrismType value that cannot be measured with the servo off: the interactive run asks for
// other settings, the monitoring run leaves the servo on.
constexpr int kQuillTarget = 11;
// A reading that has not finished after 30 s counts as failed. The 50 ms poll is also the longest
// a cancel goes unnoticed between two checks.
constexpr std::uint32_t kReadingLimitMs = 30000, kRetryPauseMs = 1000, kServoPauseMs = 2000, kPollMs = 50;
constexpr int kSuccessSound = 1, kErrorSound = 0;

TSConnection* Current() { return CTsManager::CurrentConnection(); }

// Empty until SetTsManualAiming fills it; while it is empty the aiming prompt is an ordinary
// message box.
TsManualAiming& Aiming() {
  static TsManualAiming aiming;
  return aiming;
}

// Returns false when the user declines to aim, which callers treat as a cancel or an interruption.
// An installed handler gets the text and the detail separately; the message box gets them joined
// by a line break.
bool AimManually(const CString& detail) {
  const CString text = LoadResString(kAimText);
  if (Aiming()) return Aiming()(text, detail);
  const CString question = detail.IsEmpty() ? text : text + u"\n" + detail;
  return ShowMessage(question.GetString(), MB_OKCANCEL) == IDOK;
}

// The text resource must hold two integer places, the set first and the count second, since Format
// does not check its arguments against the text.
CString SetText(unsigned textId, int set, int count) {
  CString text;
  text.Format(LoadResString(textId), set, count);
  return text;
}

// A reading of set `set` of the run's sets as they stand now.
TsRepShotData NewReading(int set) {
  TsRepShotData reading;
  reading.setNumber = set;
  // Runs that fix the count for a whole set overwrite this, so that both faces of the set show the
  // same total.
  reading.setCount = gSite.AveragingMode.NumOfSets;
  return reading;
}

// The angle `h` brought within pi of `reference`.
double Unwrapped(double h, double reference) {
  while (h - reference > kPi) h -= kTwoPi;
  while (reference - h > kPi) h += kTwoPi;
  // With a reference of 1 degree, 359 degrees becomes -1, so the two can be averaged or subtracted
  // directly. The result may be negative or exceed a full turn; the mean is folded back by
  // IntoOneTurn. Callers test for a null angle first, as the loops move only one turn per step.
  return h;
}

// fmod keeps the sign of its argument, so -10 degrees stays -10 and needs the extra turn to become
// 350.
double IntoOneTurn(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// Waits `ms` of the program's clock while the messages keep moving.
void PausePumping(std::uint32_t ms, CCancelDialog* dialog) {
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  while (marvek::CurrentClock().MonotonicMs() - start < ms) {
    // The answer is not used: a cancel does not shorten the pause, and callers find it in the
    // dialog afterwards.
    if (dialog) dialog->CheckCancel();
    ::Sleep(kPollMs);
  }
}

// A failed reading: the error sound and the retry question; true for Retry.
bool AskRetry() {
  marvek::DoWaitCursor(-1);
  PlayNotifySound(kErrorSound);
  return ShowMessageById(kFailedText, MB_YESNO, LoadResString(kRetryLabel), LoadResString(kCancelLabel)) == IDYES;
}

bool FlipWith(CCancelDialog* dialog) {
  // The loss of the target is announced only for the length of the turn. The flag must be cleared
  // on failure too, so there is no return between the two calls.
  CTsManager::SetTargetLossExpected(true);
  const bool flipped = marvek::coordsys::ChangeTsFaceWithWait(dialog, false, false);
  CTsManager::SetTargetLossExpected(false);
  return flipped;
}

// The instrument on face 1 before a run.
void TurnToFace1(TSConnection& connection) {
  // A vertical angle above pi means face 2: a level sight reads about 90 degrees on face 1 and 270
  // on face 2. If the angles cannot be measured, the instrument stays as it is and the run goes
  // on.
  double ha = 0, va = 0;
  if (connection.MeasureAngles(ha, va) && va > kPi) FlipWith(nullptr);
}

// The averaging report: the verdict, the means, the sigmas and the precision; true for OK.
class CTsAveragingReportDlg : public CFSReportTextDlg {
 public:
  CTsAveragingReportDlg(const TSOBSERVATION& mean, const TsAveragingResults& results)
      : m_mean(mean), m_results(results) {
    m_caption = LoadResString(kReportTitle);
  }
  BOOL OnInitDialog() override {
    CFSReportTextDlg::OnInitDialog();
    // The key bar may be absent; the report then keeps its standard keys.
    if (CKeyBar* keys = GetKeyBar()) {
      keys->m_pOkKey->SetTextById(kAcceptText, FALSE);
      keys->m_pCancelKey->SetTextById(kBackText, FALSE);
    }
    CItemTextBox& box = Box();
    box.AddGroup(LoadResString(m_results.withinTolerance ? kWithinText : kOutsideText), CString());
    const int means = box.AddGroup(LoadResString(kMeansHeading), CString());
    box.AddItem(means, LoadResString(kHaRow), FormatAngle(m_mean.dHorzAngle));
    box.AddItem(means, LoadResString(kVaRow), FormatAngle(m_mean.dVertAngle));
    box.AddItem(means, LoadResString(kSdRow), FormatLength(m_mean.dSlopeDist, true));
    const int sigmas = box.AddGroup(LoadResString(kSigmasHeading) + u":", CString());
    box.AddItem(sigmas, LoadResString(kHaRow), FormatSignedAngle(m_results.sigmaHa));
    box.AddItem(sigmas, LoadResString(kVaRow), FormatSignedAngle(m_results.sigmaVa));
    box.AddItem(sigmas, LoadResString(kSdRow), FormatLength(m_results.sigmaSd, true));
    box.AddItem(sigmas, LoadResString(kHorizontalPrecisionRow), FormatLength(m_results.horizontalPrecision, true));
    box.AddItem(sigmas, LoadResString(kVerticalPrecisionRow), FormatLength(m_results.verticalPrecision, true));
    RefreshReport();
    return TRUE;
  }

 private:
  // Copies, so the report does not depend on the shared results while it is open.
  TSOBSERVATION m_mean;
  TsAveragingResults m_results;
};

// kCancelled means the stop function asked for the end; kFailed covers both a reading that ended
// without success and one that ran out of time.
enum class ReadingEnd { kFinished, kFailed, kCancelled };

// Waits up to 30 s for a reading's operation, asking `stop` at every poll (a stop cancels it);
// the operation is released at the end.
ReadingEnd WaitForReading(TsOperationPtr& operation, const std::function<bool()>& stop) {
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  // Completion is tested before the stop function, so a reading that has already finished is kept
  // even if a cancel arrived at the same moment.
  while (!operation->IsFinished() && marvek::CurrentClock().MonotonicMs() - start < kReadingLimitMs) {
    if (stop()) {
      operation->Cancel();
      operation = TsOperationPtr();
      return ReadingEnd::kCancelled;
    }
    ::Sleep(kPollMs);
  }
  // A reading still running here has used up its time and is cancelled before the pointer is let
  // go.
  const bool finished = operation->IsFinished() && operation->IsFinishedSuccessfully();
  if (!finished) operation->Cancel();
  operation = TsOperationPtr();
  return finished ? ReadingEnd::kFinished : ReadingEnd::kFailed;
}

// kAverage goes on to ComputeAverage with whatever readings the list holds; kFailed ends the run
// without a result.
enum class RunEnd { kAverage, kFailed };

// After a cancel with readings: 8040 keeps them.
RunEnd KeepAfterCancel() {
  // With nothing measured there is nothing to keep, so no question is asked.
  if (TsRepeatedShots().empty()) return RunEnd::kFailed;
  return ShowMessageById(kKeepWhatWasMeasuredText, MB_YESNO) == IDYES ? RunEnd::kAverage : RunEnd::kFailed;
}
}  // namespace

// Means and residuals stay null until ComputeAverage fills them, so a reading not yet averaged
// cannot pass for one with zero residuals.
TsRepShotData::TsRepShotData()
    : meanHa(kNullValue), meanVa(kNullValue), meanSd(kNullValue), residualHa(kNullValue), residualVa(kNullValue),
      residualSd(kNullValue) {}

TsAveragingResults::TsAveragingResults()
    : horizontalPrecision(kNullValue), verticalPrecision(kNullValue), sigmaHa(kNullValue), sigmaVa(kNullValue),
      sigmaSd(kNullValue) {}

// The results of the latest average, one object for the whole program. ComputeAverage overwrites
// them in place, so a reference taken earlier sees the new values.
TsAveragingResults& TsAveraging() {
  static TsAveragingResults results;
  return results;
}

// The readings of the current or latest run in the order they were taken. They remain after the
// run, with their residuals, until the next run or ResetTsAveraging clears them.
std::vector<TsRepShotData>& TsRepeatedShots() {
  static std::vector<TsRepShotData> shots;
  return shots;
}

void ResetTsAveraging() {
  TsAveraging() = TsAveragingResults();
  TsRepeatedShots().clear();
}

// Returns the handler that was installed before, so a caller can put it back; an empty one
// restores the message box.
TsManualAiming SetTsManualAiming(TsManualAiming aiming) { return std::exchange(Aiming(), std::move(aiming)); }

// ---- one reading -------------------------------------------------------------------------------------

bool TakeAveragingFaceShot(TsRepShotData& reading, bool face1, bool& cancelled, bool& retry, bool quiet,
                           CCancelDialog* dialog) {
  // Returns true with the reading filled. On false the flags tell the caller what to do: cancelled
  // ends the run by the user's wish, retry asks for the same face again, and neither set ends the
  // run at once. They are cleared first because callers pass the same variables on each attempt.
  cancelled = retry = false;
  TSConnection* connection = Current();
  if (!connection) return false;
  if (connection->IsLinkLost() && !AskTsReconnect()) return false;
  // Reconnecting may have put another connection in place, so the pointer from before the question
  // is not used again.
  connection = Current();
  if (!connection) return false;
  // Without the servo the user must point the instrument and confirm; with it on, only the target
  // is checked.
  if (!connection->IsServoOn()) {
    const CString detail =
        quiet ? CString() : SetText(face1 ? kAimFace1Text : kAimFace2Text, reading.setNumber, reading.setCount);
    if (!AimManually(detail)) {
      cancelled = true;
      return false;
    }
  } else if (!CheckTargetForMeasuring()) {
    return false;
  }
  if (dialog)
    dialog->SetMessage(quiet ? LoadResString(kMeasuringText)
                             : SetText(face1 ? kFace1Text : kFace2Text, reading.setNumber, reading.setCount));
  CTsManager::SetManualShotEdmMode(0);
  TsOperationPtr operation = connection->TakeMeasurementAsync(0);
  if (!operation) {
    // When HandleTsFailure reports the failure as dealt with, no second question follows and retry
    // stays false, which ends the run.
    if (!HandleTsFailure()) retry = AskRetry();
    return false;
  }
  const ReadingEnd end = WaitForReading(operation, [dialog] { return dialog && dialog->CheckCancel(); });
  if (end == ReadingEnd::kCancelled) {
    cancelled = true;
    return false;
  }
  const bool finished = end == ReadingEnd::kFinished;
  // A shot that cannot be read counts as a failed reading: a null reading would wreck the mean.
  if (finished && TsReadLastShot(reading.observation, true, true)) {
    OutputShotToPort(reading.observation);  // as a standard shot goes
    return true;
  }
  // A target outside the tracker's limited range gets its own message in place of the retry
  // question, and the run ends.
  if (finished && connection->HasTrackerLimitedRange() && connection->IsTrackerOutOfLimitedRange()) {
    PlayNotifySound(kErrorSound);
    ShowTrackerRangeMessage();
    return false;
  }
  retry = AskRetry();
  return false;
}

// ---- the interactive run -----------------------------------------------------------------------------

bool TakeAveragedTsShot(TSOBSERVATION& observation, int& sound) {
  // The loop comes round again only after the averaging settings were changed and accepted, and
  // then starts afresh with an empty list. Two sets give four readings: face 1, face 2, face 1,
  // face 2, with a turn after each, so each set begins on face 1.
  for (;;) {
    observation.Reset();
    TsRepeatedShots().clear();
    TSConnection* connection = Current();
    if (!connection) return false;
    TurnToFace1(*connection);
    CCancelDialog dialog;
    dialog.CreateById(static_cast<int>(kMeasuringTitle), static_cast<int>(kMeasuringText), false);
    sound = kSuccessSound;
    if (connection->IsServoCapable()) {
      if (gSite.AveragingMode.TurnOnTenacor) {
        if (!connection->IsServoOn()) connection->SetServoMode(true);
      } else if (connection->IsServoOn()) {
        if (gAllSites.TotalStation.PrismType == kQuillTarget) {
          // The progress window is closed before the message and the settings; the next pass
          // creates a new one.
          dialog.DestroyWindow();
          ShowMessageById(kTargetNeedsTenacorText, MB_OK);
          CFSTsAveragingSettingsDlg settings;
          // Turned down, the run ends: asking again would ask the same for ever.
          if (settings.DoModal() != IDOK) return false;
          continue;
        }
        connection->SetServoMode(false);
      }
    }
    RunEnd end = RunEnd::kAverage;
    for (int set = 1; set <= gSite.AveragingMode.NumOfSets; ++set) {
      // NumOfSets is read again for each set, so a change made during the run moves its end;
      // within a set the count stays fixed.
      const int count = gSite.AveragingMode.NumOfSets;
      bool cancelled = false, retry = false, stop = false;
      for (bool face1 : {true, false}) {
        TsRepShotData reading = NewReading(set);
        reading.setCount = count;
        for (;;) {
          if (TakeAveragingFaceShot(reading, face1, cancelled, retry, false, &dialog)) break;
          if (cancelled) break;
          if (!retry) {
            // A failure on face 2 turns the instrument back, so the run leaves it on face 1 as it
            // found it after the start.
            if (!face1) FlipWith(&dialog);
            return false;
          }
          PausePumping(kRetryPauseMs, &dialog);
        }
        if (cancelled) {
          if (!face1) FlipWith(&dialog);
          end = KeepAfterCancel();
          // The break below leaves only the loop over the faces; this flag ends the loop over the
          // sets as well.
          stop = true;
          break;
        }
        // Stored before the turn, so a cancel during a later reading can still offer this one for
        // the average.
        TsRepeatedShots().push_back(reading);
        // To the other face; a cancel meanwhile turns back and ends the run without a question.
        if (!FlipWith(&dialog)) return false;
        if (face1 && dialog.IsCancelled()) {
          // No dialog is passed, since this one is already cancelled and the turn back still has
          // to be made.
          FlipWith(nullptr);
          return false;
        }
        if (connection->IsServoOn()) PausePumping(kServoPauseMs, &dialog);
      }
      if (stop) break;
    }
    dialog.DestroyWindow();
    if (end == RunEnd::kFailed) return false;
    return ComputeAverage(TsRepeatedShots(), observation, false);
  }
}

// ---- the average -------------------------------------------------------------------------------------

bool ComputeAverage(std::vector<TsRepShotData>& readings, TSOBSERVATION& observation, bool silent) {
  // Fills observation with the mean and writes means and residuals back into the readings. Returns
  // false for an empty list, or when the user turns the report down; silent skips the report and
  // accepts the result. By the time the report is shown the sigmas in TsAveraging() are already
  // the new ones, but lastShot is replaced only on acceptance.
  if (readings.empty()) return false;
  // A value a reading does not carry (the simulated rehearsal's readings carry only their time)
  // takes no part in its mean or sigma; a quantity no reading carries stays null.
  double meanHa = 0, sumVa = 0, sumSd = 0;
  int nHa = 0, nVa = 0, nSd = 0;
  for (TsRepShotData& reading : readings) {
    reading.observation.Reduce();
    const TSOBSERVATION& o = reading.observation;
    if (IsValidValue(o.dHorzAngle)) {
      // A running mean that holds across north. For 350 and 10 degrees: 350 is taken as -10 beside
      // the starting mean of 0 and folded back to 350; 10 then becomes 370 beside 350, and (350 +
      // 370) / 2 = 360 folds to 0. A plain average would give 180. Vertical angles and distances
      // need no such care and are simply summed.
      const double h = Unwrapped(o.dHorzAngle, meanHa);
      meanHa = IntoOneTurn((nHa * meanHa + h) / (nHa + 1));
      ++nHa;
    }
    if (IsValidValue(o.dVertAngle)) {
      sumVa += o.dVertAngle;
      ++nVa;
    }
    if (IsValidValue(o.dSlopeDist)) {
      sumSd += o.dSlopeDist;
      ++nSd;
    }
  }
  // The last reading decides for the whole list; when it is angles only, distance takes no part in
  // the mean, the residuals or the sigma.
  const bool anglesOnly = readings.back().observation.bAnglesOnly != 0;
  if (nHa == 0) meanHa = kNullValue;
  const double meanVa = nVa > 0 ? sumVa / nVa : kNullValue;
  const double meanSd = anglesOnly || nSd == 0 ? kNullValue : sumSd / nSd;

  observation.Reset();
  // Raw and reduced fields get the same mean, so the observation is consistent before Reduce()
  // runs on it below.
  observation.dRawHorzAngle = observation.dHorzAngle = meanHa;
  observation.dRawVertAngle = observation.dVertAngle = meanVa;
  observation.dRawSlopeDist = observation.dSlopeDist = meanSd;
  observation.bAnglesOnly = anglesOnly ? 1 : 0;
  GetSystemTime(&observation.stShotTime);
  // This field carries the tick count at the moment of averaging.
  observation.dwShotFlags = GetTickCount();
  TSConnection* connection = Current();
  observation.bReflectorless = connection && connection->GetDRMode() ? 1 : 0;
  observation.bShotRead = 1;
  observation.Reduce();

  double sumHa2 = 0, sumVa2 = 0, sumSd2 = 0;
  for (TsRepShotData& reading : readings) {
    const TSOBSERVATION& o = reading.observation;
    reading.meanHa = meanHa;
    reading.meanVa = meanVa;
    reading.meanSd = meanSd;
    // The reading is unwrapped around the mean first: 359 degrees against a mean of 1 leaves a
    // residual of 2, not 358.
    reading.residualHa = IsValidValue(o.dHorzAngle) ? std::fabs(Unwrapped(o.dHorzAngle, meanHa) - meanHa) : kNullValue;
    reading.residualVa = IsValidValue(o.dVertAngle) ? std::fabs(o.dVertAngle - meanVa) : kNullValue;
    reading.residualSd =
        anglesOnly || !IsValidValue(o.dSlopeDist) ? kNullValue : std::fabs(o.dSlopeDist - meanSd);
    if (IsValidValue(reading.residualHa)) sumHa2 += reading.residualHa * reading.residualHa;
    if (IsValidValue(reading.residualVa)) sumVa2 += reading.residualVa * reading.residualVa;
    if (IsValidValue(reading.residualSd)) sumSd2 += reading.residualSd * reading.residualSd;
  }
  TsAveragingResults& results = TsAveraging();
  // The sum of squares is divided by the number of readings, not by one less. Distances of 100.000
  // and 100.004 have the mean 100.002, residuals of 0.002 and a sigma of 0.002. A single reading
  // therefore gives zero, not null.
  results.sigmaHa = nHa > 0 ? std::sqrt(sumHa2 / nHa) : kNullValue;
  results.sigmaVa = nVa > 0 ? std::sqrt(sumVa2 / nVa) : kNullValue;
  results.sigmaSd = anglesOnly || nSd == 0 ? kNullValue : std::sqrt(sumSd2 / nSd);
  const double angleTolerance = IsValidValue(gSite.AveragingMode.AngleTolerance) ? gSite.AveragingMode.AngleTolerance
                                                                                  : DefaultAveragingAngleTolerance();
  // A null sigma never counts as above its tolerance, so a quantity nobody measured cannot spoil
  // the verdict. A sigma equal to the tolerance is still within it.
  const auto above = [](double sigma, double tolerance) { return IsValidValue(sigma) && sigma > tolerance; };
  results.withinTolerance = !(above(results.sigmaHa, angleTolerance) || above(results.sigmaVa, angleTolerance) ||
                              above(results.sigmaSd, gSite.AveragingMode.DistanceTolerance));

  // The scatter's effect on a position, from a station of its own.
  const CLocation station(5000, 5000, 100);
  // The mean is shifted by one sigma in each raw value and reduced again, then both points are
  // computed from the same station, so their difference is the estimate. For a level sight of 100
  // units, a horizontal sigma of 0.00002 radians moves the point 0.002 sideways; with a distance
  // sigma of 0.002 the horizontal precision is about 0.0028.
  TSOBSERVATION moved = observation;
  moved.dRawHorzAngle += results.sigmaHa;
  moved.dRawVertAngle += results.sigmaVa;
  if (!anglesOnly) moved.dRawSlopeDist += results.sigmaSd;
  moved.Reduce();
  CLocation at, shifted;
  TsObservationToGrid(observation, 0, 0, station, at);
  TsObservationToGrid(moved, 0, 0, station, shifted);
  if (at.IsValid() && shifted.IsValid()) {
    results.horizontalPrecision = std::hypot(shifted.x - at.x, shifted.y - at.y);
    // Height can be missing while the plan position is valid; then only the vertical precision is
    // null.
    results.verticalPrecision = IsValidValue(at.z) && IsValidValue(shifted.z) ? std::fabs(shifted.z - at.z) : kNullValue;
  } else {
    results.horizontalPrecision = results.verticalPrecision = kNullValue;
  }

  if (!silent) {
    CTsAveragingReportDlg report(observation, results);
    if (report.DoModal() != IDOK) return false;
  }
  // Must come before the publishing call, which takes its shot from here and not from an argument.
  results.lastShot = observation;
  PublishAveragedPosition();
  return true;
}

// Does nothing until the station is oriented, or when the shot gives no valid grid position; the
// average itself is unaffected.
void PublishAveragedPosition() {
  if (!CTsManager::IsStationOriented()) return;
  CLocation grid;
  TsObservationToGrid(TsAveraging().lastShot, kNullValue, kNullValue, CTsManager::Station(), grid);
  if (grid.IsValid()) PublishTsPosition(TsAveraging().lastShot, grid);
}

// ---- angles only, and keyed-in shots ----------------------------------------------------------------

bool AverageAnglesManually(double& horizontal) {
  // The user aims by hand for each reading, and only angles are measured. horizontal is written
  // only on success, so the caller's value survives a cancel or a rejected report.
  TsRepeatedShots().clear();
  TSConnection* connection = Current();
  if (!connection) return false;
  TurnToFace1(*connection);
  CCancelDialog dialog;
  dialog.CreateById(static_cast<int>(kMeasuringTitle), static_cast<int>(kMeasuringText), false);
  bool interrupted = false;
  for (int set = 1; set <= gSite.AveragingMode.NumOfSets && !interrupted; ++set) {
    for (bool face1 : {true, false}) {
      TsRepShotData reading = NewReading(set);
      // A cancel in the progress window and a refused aiming prompt are treated alike: the run
      // stops, and the readings so far can still be averaged.
      if (dialog.IsCancelled() ||
          !AimManually(SetText(face1 ? kAimFace1Text : kAimFace2Text, reading.setNumber, reading.setCount))) {
        interrupted = true;
        if (!face1) FlipWith(&dialog);
        break;
      }
      TSOBSERVATION& o = reading.observation;
      if (!connection->MeasureAngles(o.dRawHorzAngle, o.dRawVertAngle)) {
        interrupted = true;
        break;
      }
      // Marks the reading so that ComputeAverage leaves distance out; the raw distance is set to
      // null to match.
      o.bAnglesOnly = 1;
      o.dRawSlopeDist = kNullValue;
      GetSystemTime(&o.stShotTime);
      o.dwShotFlags = GetTickCount();
      o.bShotRead = 1;
      // The angles were written to the raw fields, while the mean is taken from the reduced ones.
      o.Reduce();
      TsRepeatedShots().push_back(reading);
      if (!FlipWith(&dialog)) return false;
    }
  }
  dialog.DestroyWindow();
  if (TsRepeatedShots().empty()) return false;
  // The question comes up only for an interrupted run; a complete one goes straight to the
  // average.
  if (interrupted && ShowMessageById(kKeepWhatWasMeasuredText, MB_YESNO) != IDYES) return false;
  TSOBSERVATION mean;
  if (!ComputeAverage(TsRepeatedShots(), mean, false)) return false;
  horizontal = mean.dHorzAngle;
  return true;
}

// Also works with no connection at all, as the shots are keyed in; the servo is touched only when
// there is one. The caller's sound is set only when an average was taken.
bool AverageManualShots(TSOBSERVATION& observation, int& sound) {
  observation.Reset();
  TsRepeatedShots().clear();
  TSConnection* connection = Current();
  const bool servoWasOn = connection && connection->IsServoOn();
  if (connection) {
    if (gSite.AveragingMode.TurnOnTenacor && !servoWasOn) connection->SetServoMode(true);
    if (!gSite.AveragingMode.TurnOnTenacor && servoWasOn) connection->SetServoMode(false);
  }
  bool interrupted = false;
  for (int set = 1; set <= gSite.AveragingMode.NumOfSets && !interrupted; ++set) {
    for (bool face1 : {true, false}) {
      TsRepShotData reading = NewReading(set);
      // The sound of a single shot is kept apart, so an abandoned run does not alter the caller's.
      int shotSound = kSuccessSound;
      if (!TakeManualTsShot(reading.observation, shotSound,
                            SetText(face1 ? kManualFace1Title : kManualFace2Title, set, reading.setCount))) {
        interrupted = true;
        break;
      }
      TsRepeatedShots().push_back(reading);
    }
  }
  bool taken = false;
  if (!TsRepeatedShots().empty() &&
      (!interrupted || ShowMessageById(kKeepWhatWasMeasuredText, MB_YESNO) == IDYES)) {
    taken = ComputeAverage(TsRepeatedShots(), observation, false);
    if (taken) sound = kSuccessSound;
  }
  // Runs on success and failure alike. The connection is asked for again because dialogs were open
  // in between and it may have gone.
  if (servoWasOn && Current()) Current()->SetServoMode(true);
  return taken;
}

bool RunTsAveragedMeasurement(TSOBSERVATION& observation, int& sound) {
  TSConnection* connection = Current();
  // A simulated instrument has nothing to measure with, so it takes the keyed-in route like a
  // missing one.
  if (!connection || connection->IsSimulated()) return AverageManualShots(observation, sound);
  return TakeAveragedTsShot(observation, sound);
}

// ---- unattended point monitoring ---------------------------------------------------------------------

namespace {

using marvek::ui::MonitoringStatus;

// A face change of the monitoring: its status text, no wait dialog.
bool FlipForMonitoring(MonitoringStatus& page) {
  page.SetMonitoringStatusText(LoadResString(kTurningText));
  CTsManager::SetTargetLossExpected(true);
  const bool flipped = marvek::coordsys::ChangeTsFace(false, false);
  CTsManager::SetTargetLossExpected(false);
  return flipped;
}

// The silent average of the readings, made on the user-interface thread.
bool AverageForMonitoring(TSOBSERVATION& observation, MonitoringStatus& page) {
  bool taken = false;
  // The lambda writes to locals by reference, so RunOnUserInterfaceThread has to finish it before
  // returning.
  page.RunOnUserInterfaceThread([&] { taken = ComputeAverage(TsRepeatedShots(), observation, true); });
  return taken;
}

// Follows the same order of faces as the interactive run, but gives up at the first turn that
// fails and never offers to keep a partial list: the point has a full average or none.
bool RunMonitoringAveraging(TSOBSERVATION& observation, MonitoringStatus& page) {
  observation.Reset();
  TsRepeatedShots().clear();
  TSConnection* connection = Current();
  if (!connection) return false;
  double ha = 0, va = 0;
  if (connection->MeasureAngles(ha, va) && va > kPi && !FlipForMonitoring(page)) return false;
  if (connection->IsServoCapable()) {
    if (gSite.AveragingMode.TurnOnTenacor) {
      if (!connection->IsServoOn()) connection->SetServoMode(true);
    } else if (connection->IsServoOn() && gAllSites.TotalStation.PrismType != kQuillTarget) {
      // The machine target needs the servo: unattended, nobody could switch it back on.
      connection->SetServoMode(false);
    }
  }
  for (int set = 1; set <= gSite.AveragingMode.NumOfSets; ++set) {
    const int count = gSite.AveragingMode.NumOfSets;
    for (bool face1 : {true, false}) {
      TsRepShotData reading = NewReading(set);
      reading.setCount = count;
      bool cancelled = false, retry = false;
      // An instrument that keeps failing would hold the whole monitoring on one point: one retry,
      // then the point fails and the cycle goes on.
      for (int retries = 0;; ++retries) {
        if (TakeMonitoringFaceShot(reading, face1, cancelled, retry, page)) break;
        // The first failure arrives with retries at 0 and is tried again after a second; the next
        // arrives with 1 and fails the point. The count starts anew for each face.
        if (cancelled || !retry || retries >= kMonitoringRetries) {
          if (!face1) FlipForMonitoring(page);
          return false;
        }
        ::Sleep(kRetryPauseMs);
      }
      TsRepeatedShots().push_back(reading);
      if (!FlipForMonitoring(page)) return false;
      // Monitoring stopped during the turn to face 2: turn back before leaving. After face 2 the
      // instrument is already on face 1, and the next reading notices the stop itself.
      if (face1 && !page.IsMonitoringRunning()) {
        FlipForMonitoring(page);
        return false;
      }
      if (connection->IsServoOn()) ::Sleep(kServoPauseMs);
    }
  }
  return AverageForMonitoring(observation, page);
}

}  // namespace

// Uses the same flags as TakeAveragingFaceShot, but retry is set without asking anyone, and the
// caller limits the attempts. A lost link fails at once with neither flag set, since reconnecting
// would need the user.
bool TakeMonitoringFaceShot(TsRepShotData& reading, bool face1, bool& cancelled, bool& retry, MonitoringStatus& page) {
  cancelled = retry = false;
  if (!page.IsMonitoringRunning()) {
    cancelled = true;
    return false;
  }
  TSConnection* connection = Current();
  if (!connection || connection->IsLinkLost()) return false;
  page.SetMonitoringStatusText(SetText(face1 ? kFace1Text : kFace2Text, reading.setNumber, reading.setCount));
  CTsManager::SetManualShotEdmMode(0);
  TsOperationPtr operation = connection->TakeMeasurementAsync(0);
  if (!operation) {
    retry = true;
    return false;
  }
  const ReadingEnd end = WaitForReading(operation, [&page] { return !page.IsMonitoringRunning(); });
  if (end == ReadingEnd::kCancelled) {
    cancelled = true;
    return false;
  }
  const bool finished = end == ReadingEnd::kFinished;
  if (finished && TsReadLastShot(reading.observation, true, true)) {
    const TSOBSERVATION shot = reading.observation;
    page.RunOnUserInterfaceThread([&] { OutputShotToPort(shot); });
    return true;
  }
  // Ends the point without a second attempt, as retry stays false.
  if (finished && connection->HasTrackerLimitedRange() && connection->IsTrackerOutOfLimitedRange()) return false;
  retry = true;
  return false;
}

bool TakeMonitoringAveragedShot(TSOBSERVATION& observation, MonitoringStatus& page) {
  TSConnection* connection = Current();
  if (!connection) return false;
  // Noted before the run, which may switch the servo off according to the averaging settings.
  const bool servoWasOn = connection->IsServoOn();
  const bool taken = RunMonitoringAveraging(observation, page);
  if (servoWasOn && Current()) Current()->SetServoMode(true);
  ShowRadioInfoOnInstrument();
  return taken;
}

// Goes through the texts, pauses and face turns of a monitored average without measuring. A stop
// is noticed only between sets, so a set once begun is finished on both faces.
void RehearseMonitoringAveraging(TSOBSERVATION& observation, MonitoringStatus& page) {
  observation.Reset();
  TsRepeatedShots().clear();
  TSConnection* connection = Current();
  const bool servoWasOn = connection && connection->IsServoOn();
  for (int set = 1; set <= gSite.AveragingMode.NumOfSets && page.IsMonitoringRunning(); ++set) {
    const int count = gSite.AveragingMode.NumOfSets;
    for (bool face1 : {true, false}) {
      TsRepShotData reading = NewReading(set);
      reading.setCount = count;
      page.SetMonitoringStatusText(SetText(face1 ? kFace1Text : kFace2Text, set, count));
      ::Sleep(kRehearsalPauseMs);
      GetSystemTime(&reading.observation.stShotTime);
      TsRepeatedShots().push_back(reading);
      FlipForMonitoring(page);
    }
  }
  // With only times in the readings, the means and sigmas come out null; the call still carries
  // the observation through the usual path, and its answer is not needed.
  if (!TsRepeatedShots().empty()) AverageForMonitoring(observation, page);
  if (servoWasOn && Current()) Current()->SetServoMode(true);
}
