#pragma once
// The total-station operation's answers to the layers below it that have no other home in the
// assembly: GNSS operation's questions to the total station (app/gnss/Detectors.h), the
// station picker's turn of the instrument to the chosen point, the instrument dialogs of a
// connection's start and the manager's target selection, manual shot and averaged measurements,
// and the averaged measurement of point monitoring, the site dialogs' question for the oriented
// set-up that an opened work order reports, and the target search behind a tap on the map's
// target-lost message.
// Installed by the constructor, put back by the destructor.

#include <functional>
#include <memory>

#include "platform/core/CString.h"

class CStationPickerHooks;
namespace marvek {
class ChainedSiteDialogServices;
}
struct TsConnectServices;
class TsGnssServices;
struct TSOBSERVATION;
namespace marvek::gnss {
class GnssTsServices;
}
namespace marvek::comms {
struct MonitoringAveraging;
}

namespace marvek::program {

class ProgramTsAnswers {
 public:
  ProgramTsAnswers();
  ~ProgramTsAnswers();
  ProgramTsAnswers(const ProgramTsAnswers&) = delete;
  ProgramTsAnswers& operator=(const ProgramTsAnswers&) = delete;

 private:
  std::unique_ptr<TsGnssServices> m_gnss;
  gnss::GnssTsServices* m_previousGnss = nullptr;
  std::unique_ptr<CStationPickerHooks> m_stationPicker;
  CStationPickerHooks* m_previousStationPicker = nullptr;
  std::unique_ptr<TsConnectServices> m_previousConnectServices;
  // The manager's target selection, manual shot and averaged measurements before the program's.
  std::function<bool()> m_previousTargetSelection;
  std::function<bool(TSOBSERVATION&, const CString&)> m_previousManualShot;
  std::function<bool(TSOBSERVATION&, int&)> m_previousAveragedShot;
  std::function<bool(double&)> m_previousAveragedAngle;
  std::function<bool()> m_previousMonitoringRunning;
  std::unique_ptr<comms::MonitoringAveraging> m_previousMonitoringAveraging;
  std::unique_ptr<ChainedSiteDialogServices> m_siteDialogs;
};

}  // namespace marvek::program
