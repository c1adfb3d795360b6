/*
 * Measures points with the receiver held still, in three ways: an averaged occupation, a hold
 * followed by one reading of the current position, and a bench recording reduced to the midpoints
 * of its extremes. The first two switch the receiver through a StaticMode object, whose destructor
 * sets it roving again on each return; the bench recording leaves the mode alone. The loops pump
 * messages between samples, so the position service can go on delivering positions. Results come
 * back through reference parameters and count only when the function returns true.
 */
#include "app/gnss/StaticPoint.h"

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/AntennaHeightDlg.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionChecks.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/StatusDialogs.h"
#include "app/gnss/StaticSettingsDlg.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/SharedResources.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "libs/roverlink/export/Roverlink.h"

namespace marvek::gnss {

namespace {

constexpr int kStaticTitleText = 5407;
constexpr int kStaticMessageText = 5408;
constexpr int kPositionLostText = 5402;
constexpr unsigned kStepMs = 100;
constexpr int kHoldSteps = 150;
constexpr unsigned kBenchStepMs = 333;
constexpr int kBenchTitle = 6512, kBenchWaitText = 6513, kAntennaPromptText = 5034, kDoneText = 5035,
              kHeightText = 6505, kBackText = 5032, kBenchNotPreciseText = 5385, kNoReceiverText = 5184;
constexpr int kResultDone = 6, kResultHeight = 2132, kResultBack = 2;
constexpr int kWarningSound = 6;
constexpr int kHoldPromptText = 6045, kHoldBodyText = 6046, kCancelText = 12005, kNotFixedText = 5037;
constexpr int kPrecisionTitle = 7003, kPrecisionText = 5038, kPrecisionValuesText = 5039, kMeasureAgainText = 5040,
              kAcceptText = 5041;
constexpr int kResultAgain = 6, kResultAccept = 7, kResultGiveUp = 2;
constexpr int kDoneSound = 1;

// The prompt text of a prompt kind; 0 for none.
int PromptTextOf(int kind) {
  switch (kind) {
    case 0: return 7002;
    case 2: return 7016;
    case 4: return 5840;
    case 5: return 42003;
    case 1:
    case 3: return kHoldPromptText;
    default: return 0;
  }
}

// The antenna prompt; its result (6 Done, 2132 Height, 2 Back or Cancel).
INT_PTR AskAntennaOnPoint(int titleText, int bodyText, const CString& prompt, int thirdText) {
  CFSMessageDlg dialog;
  if (titleText != 0) dialog.SetTitle(LoadResString(static_cast<unsigned>(titleText)).GetString());
  CString text;
  // Reads the antenna height anew on each call, so a prompt repeated after Height shows the edited
  // value.
  text.Format(LoadResString(static_cast<unsigned>(bodyText)).GetString(),
              FormatHeight(GetCurrentAntennaHeight(), true).GetString(), prompt.GetString());
  dialog.SetText(text);
  dialog.AddButtonById(nullptr, kDoneText, kResultDone);
  dialog.AddButtonById(nullptr, kHeightText, kResultHeight);
  dialog.AddButtonById(nullptr, thirdText, kResultBack);
  PlayNotifySound(kWarningSound);
  return dialog.DoModal();
}

// Running minima and maxima of the bench's samples.
struct Extremes {
  // Marks that a first sample has been taken. Without it the zeros in low and high would count as
  // samples: a lone height of 50 would give 0 to 50 and a midpoint of 25.
  bool any = false;
  double low[6] = {}, high[6] = {};
  void Add(const double (&v)[6]) {
    for (int i = 0; i < 6; ++i) {
      low[i] = any ? std::min(low[i], v[i]) : v[i];
      high[i] = any ? std::max(high[i], v[i]) : v[i];
    }
    any = true;
  }
  // Depends only on the two extremes, not on how many samples lie between: 1.0, 1.1 and 1.6 give
  // 1.3, where the mean would be about 1.23. Meaningful only once `any` is true.
  double Mid(int i) const { return (low[i] + high[i]) / 2; }
};

// Holds the installed prompt, created on first use; it is empty until SetPointNamePrompt fills it.
PointNamePrompt& Prompt() {
  static PointNamePrompt prompt;
  return prompt;
}

// The receiver in static mode for the occupation, roving again when it ends.
class StaticMode {
 public:
  // A null receiver turns Start and the destructor into no-ops, so callers need no special case
  // for a simulation or NMEA.
  StaticMode() : m_receiver(IsGpsSimulationActive() || IsGpsUsingNmea() ? nullptr : GnssReceiver()) {}
  ~StaticMode() {
    if (m_receiver == nullptr) return;
    rtkStartRovingMode(m_receiver);
    rtkSetShouldBeRoving(m_receiver, 1);
    SetGnssOperationUnderWay(false);
  }
  // A copy would set the receiver roving, and clear the operation flag, while the other object
  // still relied on static mode.
  StaticMode(const StaticMode&) = delete;
  StaticMode& operator=(const StaticMode&) = delete;

  bool Start() {
    if (m_receiver == nullptr) return true;
    // Set before the request, since the destructor clears it even when static mode is refused.
    SetGnssOperationUnderWay(true);
    if (rtkStartStaticMode(m_receiver) != 1) return false;
    rtkSetShouldBeRoving(m_receiver, 0);
    return true;
  }

 private:
  RTK_HRECEIVER m_receiver;
};

// Plain sums over the accepted samples; the caller divides by count, which must not be zero.
struct Average {
  int count = 0;
  double latitude = 0, longitude = 0, height = 0, x = 0, y = 0, z = 0, horizontal = 0, vertical = 0;
  void Add(const RTK_POSITION& p, const CLocation& grid) {
    ++count;
    latitude += p.latitude;
    longitude += p.longitude;
    height += p.height;
    x += grid.x;
    y += grid.y;
    z += grid.z;
    horizontal += p.horizontalPrecision;
    vertical += p.verticalPrecision;
  }
};

}  // namespace

// Hands back the prompt replaced, so a caller can install its own for a while and then restore the
// earlier one.
PointNamePrompt SetPointNamePrompt(PointNamePrompt prompt) {
  PointNamePrompt previous = std::move(Prompt());
  Prompt() = std::move(prompt);
  return previous;
}

bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code) {
  if (GnssReceiver() == nullptr && !IsGpsSimulationActive()) return false;
  // Asked before the mode switch, so cancelling here leaves the receiver untouched.
  if (Prompt() && !Prompt()(name, code)) return false;
  StaticMode mode;
  if (!mode.Start()) return false;

  // A time of zero or less counts as 1. With UseSecond a Time of 10 gives 10000 ms and 100 steps;
  // without it, 2 gives 120000 ms and 1200 steps.
  const unsigned durationMs =
      static_cast<unsigned>(std::max(gSite.StaticMode.Time, 1)) * (gSite.StaticMode.UseSecond ? 1000u : 60000u);
  const int steps = static_cast<int>(durationMs / kStepMs);
  CCancelDialog dialog;
  // Without a window (no display) the occupation runs to its end.
  const bool shown = dialog.CreateById(kStaticTitleText, kStaticMessageText, true, 0, steps);
  Average average;
  MEASURED_POSITION last;
  DWORD lastTick = 0;
  // Runs one pass more than there are steps, so a last sample is taken after the final wait: 100
  // steps make 101 passes and 100 waits.
  for (int step = 0; step <= steps; ++step) {
    if (shown) {
      dialog.SetProgress(step);
      if (dialog.CheckCancel()) return false;
    }
    // One invalid position ends the occupation and drops the samples gathered so far.
    if (!IsCurrentPositionValid()) {
      StartGpsConnectTimer(kPositionLostText);
      return false;
    }
    const MEASURED_POSITION& current = CurrentPositionRecord();
    // Adds each position once, told apart by its tick count. The loop looks every 100 ms, so a
    // position that stands for a second would otherwise weigh about ten times. The count test lets
    // the first one in whatever its tick count.
    if (average.count == 0 || current.rtkPosition.tickCount != lastTick) {
      lastTick = current.rtkPosition.tickCount;
      average.Add(current.rtkPosition, CurrentPosition());
      CopyMeasuredPosition(last, current);
    }
    if (step < steps) PumpMessagesFor(kStepMs);  // the position service goes on meanwhile
  }
  if (dialog.m_hWnd) dialog.DestroyWindow();
  // At least 1 here, as the first pass either adds a sample or returns.
  const double n = average.count;
  // Compares the mean precisions, not the worst: 0.010 and 0.020 average 0.015, which passes a
  // limit of 0.015 and fails one of 0.012. On failure `measured` and `grid` are still unchanged.
  if (average.horizontal / n > gSite.StaticMode.HorzAccuracy || average.vertical / n > gSite.StaticMode.VertAccuracy)
    return false;
  // The copy comes first because it would overwrite the averages; fields not averaged below keep
  // the last sample's values.
  CopyMeasuredPosition(measured, last);
  measured.rtkPosition.latitude = average.latitude / n;
  measured.rtkPosition.longitude = average.longitude / n;
  measured.rtkPosition.height = average.height / n;
  measured.rtkPosition.horizontalPrecision = average.horizontal / n;
  measured.rtkPosition.verticalPrecision = average.vertical / n;
  grid = CLocation(average.x / n, average.y / n, average.z / n);
  SetLastMeasuredGridPosition(grid);  // the position check on a control point compares it
  return true;
}

bool MeasureGpsPointWithPrompt(int promptKind, bool back, MEASURED_POSITION& measured) {
  const int promptText = PromptTextOf(promptKind);
  const CString prompt = promptText != 0 ? LoadResString(static_cast<unsigned>(promptText)) : CString();
  const int bodyText = promptText == kHoldPromptText ? kHoldBodyText : kAntennaPromptText;
  // Each `continue` leads back to the antenna prompt, so the operator confirms the set-up again
  // before another attempt.
  for (;;) {
    const INT_PTR result = AskAntennaOnPoint(0, bodyText, prompt, back ? kBackText : kCancelText);
    if (result == kResultHeight) {
      EditAntennaHeight();
      continue;
    }
    if (result != kResultDone) return false;
    if (GnssReceiver() == nullptr && !IsGpsSimulationActive()) {
      PlayNotifySound(kWarningSound);
      ShowMessageById(kNoReceiverText, MB_OK);
      return false;
    }
    const auto notFixed = [] {
      PlayNotifySound(kWarningSound);
      ShowMessageById(kNotFixedText, MB_OK);
      if (!IsGpsSimulationActive()) {
        CFSReceiverStatusDlg status;
        status.DoModal();
      }
    };
    if (!CountsAsFixed(CurrentPositionRecord().rtkPosition)) {
      notFixed();
      continue;
    }
    bool cancelled = false;
    // False ends the measurement, while a cancelled hold returns true and must be told apart by
    // the flag.
    if (!HoldStaticMode(cancelled)) return false;
    if (cancelled) continue;
    // Checked again because the solution may have been lost during the hold.
    if (!CountsAsFixed(CurrentPositionRecord().rtkPosition)) {
      notFixed();
      continue;
    }
    CopyMeasuredPosition(measured, CurrentPositionRecord());
    SetLastMeasuredGridPosition(CurrentPosition());
    const RTK_POSITION& p = measured.rtkPosition;
    if (!IsPrecisionOutOfTolerance(p.horizontalPrecision, p.verticalPrecision)) {
      PlayNotifySound(kDoneSound);
      return true;
    }
    CFSMessageDlg question;
    question.SetTitle(LoadResString(kPrecisionTitle).GetString());
    CString values;
    values.Format(LoadResString(kPrecisionValuesText).GetString(), FormatDistance(p.horizontalPrecision, true).GetString(),
                  FormatHeight(p.verticalPrecision, true).GetString(), prompt.GetString());
    question.SetText(LoadResString(kPrecisionText) + values);
    question.AddButtonById(nullptr, kMeasureAgainText, kResultAgain);
    question.AddButtonById(nullptr, kAcceptText, kResultAccept);
    question.AddButtonById(nullptr, kCancelText, kResultGiveUp);
    const INT_PTR answer = question.DoModal();
    // `measured` was filled before the question, so accepting needs no further work; giving up
    // leaves that position in it but returns false.
    if (answer == kResultAccept) return true;
    if (answer != kResultAgain) return false;
  }
}

bool MeasureStaticPointWithSettings(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code) {
  CFSStaticRecordingSettingsDlg settings;
  if (settings.DoModal() != IDOK) return false;
  return MeasureStaticGpsPoint(measured, grid, name, code);
}

bool HoldStaticMode(bool& cancelled) {
  cancelled = false;
  StaticMode mode;
  if (!mode.Start()) return false;
  CCancelDialog dialog;
  const bool shown = dialog.CreateById(kStaticTitleText, kStaticMessageText, true, 0, kHoldSteps);
  // Only watches that the position stays valid and gathers nothing. When the function returns, the
  // StaticMode object has already set the receiver roving again.
  for (int step = 0; step < kHoldSteps; ++step) {
    if (shown) {
      dialog.SetProgress(step);
      if (dialog.CheckCancel()) {
        cancelled = true;
        break;
      }
    }
    if (!IsCurrentPositionValid()) {
      StartGpsConnectTimer(kPositionLostText);
      return false;
    }
    PumpMessagesFor(kStepMs);
  }
  return true;
}

bool RecordBenchPosition(CLocation& point, CLocation& sigmas, const BenchSampleSource& source) {
  // Set first, so a failed recording leaves a null point rather than an earlier result.
  point = CLocation(kNullValue, kNullValue, kNullValue);
  sigmas = CLocation(0, 0, 0);
  if ((GnssReceiver() == nullptr && !IsGpsSimulationActive()) ||
      (!IsCurrentPositionValid() && !IsLastGnssPositionValid())) {
    ShowMessageById(kNoReceiverText, MB_OK);
    return false;
  }
  // A time of zero or less ends the loop before its first sample, and the function returns false.
  const int seconds = std::max(gSite.Arvelo.BenchTime, 0);
  CString message;
  message.Format(LoadResString(kBenchWaitText).GetString(), ui::FormatIntervalText(seconds).GetString());
  CCancelDialog dialog;
  const bool shown = dialog.Create(LoadResString(kBenchTitle), message, true, 0, seconds);
  const std::uint64_t start = CurrentClock().MonotonicMs();
  const std::uint64_t duration = static_cast<std::uint64_t>(seconds) * 1000u;
  Extremes extremes;
  for (;;) {
    // Time is read from the clock rather than counted in steps, so slow passes do not lengthen the
    // recording. For 10 s at 333 ms that allows at most 31 samples, from 0 to 9990 ms.
    const std::uint64_t elapsed = CurrentClock().MonotonicMs() - start;
    if (elapsed >= duration) break;
    if (shown) dialog.SetProgress(static_cast<int>(elapsed / 1000));
    // Cancel is heard on every pass, with or without a valid position.
    if (shown && dialog.CheckCancel()) return false;
    // A given source replaces only the samples; the receiver and position checks at the start
    // still apply.
    const RTK_POSITION p = source ? source() : CurrentPositionRecord().rtkPosition;
    if (p.valid) {
      // A single valid sample beyond either limit ends the whole recording instead of being left
      // out.
      if (p.horizontalPrecision > gAllSites.GPS.LocationGpsHorzAccuracy ||
          p.verticalPrecision > gAllSites.GPS.LocationGpsVertAccuracy) {
        if (dialog.m_hWnd) dialog.DestroyWindow();
        ShowMessageById(kBenchNotPreciseText, MB_OK);
        return false;
      }
      extremes.Add({p.latitude, p.longitude, p.height, p.sigmaNorth, p.sigmaEast, p.sigmaUp});
    }
    // An invalid position waits the same step: the loop never spins waiting for the receiver.
    PumpMessagesFor(kBenchStepMs);
  }
  if (dialog.m_hWnd) dialog.DestroyWindow();
  if (!extremes.any) return false;
  point = CLocation(extremes.Mid(0), extremes.Mid(1), extremes.Mid(2));
  sigmas = CLocation(extremes.Mid(3), extremes.Mid(4), extremes.Mid(5));
  return true;
}

bool MeasureBenchPosition(CLocation& point, CLocation& sigmas) {
  for (;;) {
    const INT_PTR result = AskAntennaOnPoint(kBenchTitle, kAntennaPromptText, CString(), kBackText);
    if (result == kResultHeight) {
      EditAntennaHeight();
      continue;
    }
    if (result != kResultDone) return false;
    // Only Height repeats the prompt; a failed recording goes straight back to the caller.
    return RecordBenchPosition(point, sigmas);
  }
}

}  // namespace marvek::gnss
