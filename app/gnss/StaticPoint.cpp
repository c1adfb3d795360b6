#include "app/gnss/StaticPoint.h"

#include <algorithm>

#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "libs/roverlink/export/Roverlink.h"

namespace marvek::gnss {

namespace {

constexpr int kStaticTitleText = 5407;
constexpr int kStaticMessageText = 5408;
constexpr int kPositionLostText = 5402;
constexpr unsigned kStepMs = 100;

PointNamePrompt& Prompt() {
  static PointNamePrompt prompt;
  return prompt;
}

// The receiver in static mode for the occupation, roving again when it ends.
class StaticMode {
 public:
  StaticMode() : m_receiver(IsGpsSimulationActive() || IsGpsUsingNmea() ? nullptr : GnssReceiver()) {}
  ~StaticMode() {
    if (m_receiver == nullptr) return;
    rtkStartRovingMode(m_receiver);
    rtkSetShouldBeRoving(m_receiver, 1);
    SetGnssOperationUnderWay(false);
  }
  StaticMode(const StaticMode&) = delete;
  StaticMode& operator=(const StaticMode&) = delete;

  bool Start() {
    if (m_receiver == nullptr) return true;
    SetGnssOperationUnderWay(true);
    if (rtkStartStaticMode(m_receiver) != 1) return false;
    rtkSetShouldBeRoving(m_receiver, 0);
    return true;
  }

 private:
  RTK_HRECEIVER m_receiver;
};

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

PointNamePrompt SetPointNamePrompt(PointNamePrompt prompt) {
  PointNamePrompt previous = std::move(Prompt());
  Prompt() = std::move(prompt);
  return previous;
}

bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code) {
  if (GnssReceiver() == nullptr && !IsGpsSimulationActive()) return false;
  if (Prompt() && !Prompt()(name, code)) return false;
  StaticMode mode;
  if (!mode.Start()) return false;

  const unsigned durationMs =
      static_cast<unsigned>(std::max(gSite.StaticMode.Time, 1)) * (gSite.StaticMode.UseSecond ? 1000u : 60000u);
  const int steps = static_cast<int>(durationMs / kStepMs);
  CCancelDialog dialog;
  // Without a window (no display) the occupation runs to its end.
  const bool shown = dialog.CreateById(kStaticTitleText, kStaticMessageText, true, 0, steps);
  Average average;
  MEASURED_POSITION last;
  DWORD lastTick = 0;
  for (int step = 0; step <= steps; ++step) {
    if (shown) {
      dialog.SetProgress(step);
      if (dialog.CheckCancel()) return false;
    }
    if (!IsCurrentPositionValid()) {
      StartGpsConnectTimer(kPositionLostText);
      return false;
    }
    const MEASURED_POSITION& current = CurrentPositionRecord();
    if (average.count == 0 || current.rtkPosition.tickCount != lastTick) {
      lastTick = current.rtkPosition.tickCount;
      average.Add(current.rtkPosition, CurrentPosition());
      CopyMeasuredPosition(last, current);
    }
    if (step < steps) PumpMessagesFor(kStepMs);  // the position service goes on meanwhile
  }
  if (dialog.m_hWnd) dialog.DestroyWindow();
  const double n = average.count;
  if (average.horizontal / n > gSite.StaticMode.HorzAccuracy || average.vertical / n > gSite.StaticMode.VertAccuracy)
    return false;
  CopyMeasuredPosition(measured, last);
  measured.rtkPosition.latitude = average.latitude / n;
  measured.rtkPosition.longitude = average.longitude / n;
  measured.rtkPosition.height = average.height / n;
  measured.rtkPosition.horizontalPrecision = average.horizontal / n;
  measured.rtkPosition.verticalPrecision = average.vertical / n;
  grid = CLocation(average.x / n, average.y / n, average.z / n);
  return true;
}

}  // namespace marvek::gnss
