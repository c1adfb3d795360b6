#pragma once
// What an unattended point-monitoring measurement asks of the monitoring page that runs it: its
// status line for the measurement's progress, whether the run still goes on (a measurement
// gives up once it stops), and the user-interface thread for the work that belongs there (the
// station's grid reductions, the published position). The communications' status page answers
// it; any thread may call.

#include <functional>

#include "platform/core/CString.h"

namespace marvek::ui {

class MonitoringStatus {
 public:
  virtual ~MonitoringStatus() = default;
  virtual void SetMonitoringStatusText(const CString& text) = 0;
  virtual bool IsMonitoringRunning() = 0;
  // Runs `work` on the user-interface thread and returns once it has run (nothing runs once the
  // page is gone).
  virtual void RunOnUserInterfaceThread(const std::function<void()>& work) = 0;
};

}  // namespace marvek::ui
