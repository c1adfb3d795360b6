#pragma once
// What point monitoring keeps for the whole program run: whether its status page is showing (the
// main frame, the map and the instrument layer ask it), whether the low-battery mail went out
// (at most once per run) and whether a lost instrument link was reported; and the stored list of
// monitored point names ("AutomatedMeasurements" "PointList" of "Site.ini").

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

namespace marvek::comms {

// True while the monitoring status page is shown. Any thread may ask.
bool IsPointMonitoringActive();
void SetPointMonitoringActive(bool active);

bool LowBatteryMailSent();
void SetLowBatteryMailSent(bool sent);
bool LinkLostReported();
void SetLinkLostReported(bool reported);
// All three back as at program start (tests).
void ResetMonitoringFlags();

// The stored monitored point names, appended to `names`.
void GetMonitoringPointNames(CStringArray& names);
bool SetMonitoringPointNames(const CStringArray& names);

}  // namespace marvek::comms
