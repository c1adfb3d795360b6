#pragma once
// What an unattended point-monitoring measurement asks of the monitoring page that runs it: its
// status line for the measurement's progress, and whether the run still goes on (a measurement
// gives up once it stops). The communications' status page answers it; any thread may call.

#include "platform/core/CString.h"

namespace marvek::ui {

class MonitoringStatus {
 public:
  virtual ~MonitoringStatus() = default;
  virtual void SetMonitoringStatusText(const CString& text) = 0;
  virtual bool IsMonitoringRunning() = 0;
};

}  // namespace marvek::ui
