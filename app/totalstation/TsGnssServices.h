#pragma once
// What GNSS operation asks of the total station (app/gnss/Detectors.h), answered from the manager
// of the current instrument: whether one is connected and what it can do, a shot as a measured
// position with its grid point from the station set-up, the steering offsets from the station,
// and the detector's probe of a port, whose found instrument goes to the user-interface thread.

#include "app/gnss/Detectors.h"

class TsGnssServices : public marvek::gnss::GnssTsServices {
 public:
  bool IsConnected() override;
  // TakeTsMeasurement, then the shot's grid point from the station with the manager's heights;
  // false without a shot or without a grid point (no station). The position's time is the
  // shot's in local time, its flags the shot's.
  bool MeasureShot(MEASURED_POSITION& measured, CLocation& grid) override;
  // ConnectTsInstrument (TsConnectSequence.h).
  bool StartConnection() override;
  bool IsServoCapable() override;
  bool IsTargetLocked() override;
  bool HasCapability(int capability) override;
  bool IsNewerPlatform() override;
  bool IsReflectorlessCapable() override;
  bool LineOffsets(const CLocation& target, const CLocation& position, double& along, double& across) override;
  // On the detector's thread: the libraries asked on the port; a found instrument is posted to
  // the user-interface thread (message 0x3500), or deleted when the main window is gone.
  bool ProbePort(int port, HANDLE cancel, bool newerDriver) override;
};
