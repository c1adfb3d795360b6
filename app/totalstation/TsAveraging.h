#pragma once
// The averaged total-station measurement (measuring method 7): a series of sets, each read on
// face 1 and face 2, averaged into one observation (a circular mean of the horizontal angles),
// the scatter compared with the site's tolerances ("AveragingMode") and its effect on the position
// estimated, then shown in a report before the result is taken. Also the angles-only run of the
// set-up pages and the run of keyed-in shots without a real instrument.
//
// User-interface thread only; the waits poll the cancel dialog and keep messages moving.

#include <functional>
#include <vector>

#include "app/foundation/values/MeasuredPosition.h"
#include "platform/core/CString.h"

class CCancelDialog;
namespace marvek::ui {
class MonitoringStatus;
}

// One reading of a run, in measuring order; the means and residuals are filled by the averaging.
struct TsRepShotData {
  TSOBSERVATION observation;
  int setNumber = 0, setCount = 0;
  double meanHa, meanVa, meanSd;
  double residualHa, residualVa, residualSd;  // residual SD null for an angles-only run
  TsRepShotData();
};

// What the last averaging left (radians and metres).
struct TsAveragingResults {
  TSOBSERVATION lastShot;
  bool withinTolerance = false;
  double horizontalPrecision, verticalPrecision;
  double sigmaHa, sigmaVa, sigmaSd;
  TsAveragingResults();
};
TsAveragingResults& TsAveraging();
std::vector<TsRepShotData>& TsRepeatedShots();
// Both kept for the program's life; tests and a new program start put them back.
void ResetTsAveraging();

// The aiming of one reading while the servo is off: `text` (8037) and `detail` (the face and set,
// may be empty); false when the operator cancelled. Field work's manual measure dialog answers it;
// the default asks `text` as an OK/Cancel question.
using TsManualAiming = std::function<bool(const CString& text, const CString& detail)>;
TsManualAiming SetTsManualAiming(TsManualAiming aiming);

// The interactive run of a real instrument; `sound` receives 1 for a taken average.
bool TakeAveragedTsShot(TSOBSERVATION& observation, int& sound);
// One reading on face 1 or 2 of `reading`'s set. `retry`: the operator asked to measure again.
bool TakeAveragingFaceShot(TsRepShotData& reading, bool face1, bool& cancelled, bool& retry, bool quiet,
                           CCancelDialog* dialog);
// Means, residuals, sigmas, the verdict and the position's precision; the report unless silent.
// False when the operator turned the report down (or the list is empty).
bool ComputeAverage(std::vector<TsRepShotData>& readings, TSOBSERVATION& observation, bool silent);
// The last averaged shot as the current position, with an oriented station.
void PublishAveragedPosition();
// The angles-only run: the mean horizontal angle.
bool AverageAnglesManually(double& horizontal);
// The run of keyed-in shots (no instrument, or the simulated one).
bool AverageManualShots(TSOBSERVATION& observation, int& sound);
// The manager's averaged shot: a real instrument's run, else the keyed-in one.
bool RunTsAveragedMeasurement(TSOBSERVATION& observation, int& sound);

// Unattended point monitoring, on the monitoring worker: no dialogs and no questions; the
// progress goes to the monitoring page's status line and the page's running flag replaces
// Cancel. The average itself is made silently on the user-interface thread through the page.
// One reading (8038/8039 on the page, 30 s at most): `cancelled` when the monitoring stopped,
// `retry` when the instrument failed or timed out and the reading may be taken again.
bool TakeMonitoringFaceShot(TsRepShotData& reading, bool face1, bool& cancelled, bool& retry,
                            marvek::ui::MonitoringStatus& page);
// The averaged shot of a monitored point: false when a reading failed (after one retry), a face
// change failed or the monitoring stopped (the instrument turned back to face 1). The servo is
// switched back on when it was on, and the radio information shown on the instrument.
bool TakeMonitoringAveragedShot(TSOBSERVATION& observation, marvek::ui::MonitoringStatus& page);
// The rehearsal on the simulated instrument: the sets and face changes with 1 s pauses, readings
// that carry only their time, then the silent average.
void RehearseMonitoringAveraging(TSOBSERVATION& observation, marvek::ui::MonitoringStatus& page);
