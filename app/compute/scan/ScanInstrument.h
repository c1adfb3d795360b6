#pragma once
// The robotic total station as the scans use it: pointed at a cell's target, one shot taken and
// turned into a grid position, the last shot read for its time stamp, the search range set. The
// connected instrument answers by default; tests install a double.
//
// TurnToPoint and TakeShot run on the scan's worker thread; everything else on the
// user-interface thread.

#include "app/foundation/values/Location.h"
#include "platform/core/Time.h"
#include "platform/core/WinTypes.h"

namespace marvek::compute {

// One shot: its grid position from the station, its slope distance and the instrument's stamp.
struct ScanShot {
  bool valid = false;  // a shot with a distance was read
  CLocation position{kNullValue, kNullValue, kNullValue};
  double slopeDistance = kNullValue;
  SYSTEMTIME time{};
  DWORD flags = 0;

  void Clear() { *this = ScanShot(); }
};

// Two shots are the same when the instrument stamped them alike.
bool SameShotStamp(const ScanShot& a, const ScanShot& b);

class ScanInstrument {
 public:
  virtual ~ScanInstrument() = default;

  virtual bool IsConnected() = 0;
  virtual bool IsLinkLost() = 0;
  // Reflectorless single shots on the instrument (a wait dialog may show); false when it cannot.
  virtual bool PrepareForScanning() = 0;
  virtual bool IsNewerPlatform() = 0;
  virtual bool IsCapable(int capability) = 0;
  // The instrument's last shot; false when it has none.
  virtual bool ReadLastShot(ScanShot& shot) = 0;
  virtual bool TurnToPoint(const CLocation& point) = 0;
  // One scan shot within "Timeout" seconds: false when no shot could be started; a shot that
  // gave nothing leaves `shot` invalid and is true.
  virtual bool TakeShot(ScanShot& shot) = 0;
  // One ordinary measurement (the settings page's distance buttons).
  virtual bool TakeMeasurement(ScanShot& shot) = 0;
  virtual bool SetSearchRange(double minimum, double maximum) = 0;
  virtual bool SetStandardDeviation(double deviation) = 0;
  virtual int GetManualShotEdmMode() = 0;
  virtual void SetManualShotEdmMode(int mode) = 0;
  // The station point with the instrument height added; null without a station.
  virtual CLocation InstrumentPosition() = 0;
};

// The instrument the scans use: the installed one, else the connected total station.
ScanInstrument& ScanInstrumentInUse();
// Installs `instrument` (null: the connected total station again); returns the one before.
ScanInstrument* SetScanInstrument(ScanInstrument* instrument);

// The instrument may measure the next cell: connected, its link up and prepared for scanning.
// Every refusal shows text 15453 (a scan that stops tells why).
bool CheckTsReadyForScan();

}  // namespace marvek::compute
