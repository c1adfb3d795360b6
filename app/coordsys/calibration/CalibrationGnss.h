#pragma once
// What the site calibration asks of GNSS operation: the current correction mode (0 "ArVELO HP",
// ... 5 "RTK", ... 8 "Kesto RTK", 9 "Kesto RTK with precise vertical", ...). Until GNSS operation
// installs its own, a stand-in answers -1 (no mode), under which the scale stays fixed and the
// vertical fit is a constant.

class CalibrationGnss {
 public:
  virtual ~CalibrationGnss() = default;
  virtual int GetCorrectionMode() const { return -1; }
};

// The installed source (the stand-in when none is); null puts the stand-in back.
CalibrationGnss& TheCalibrationGnss();
void SetCalibrationGnss(CalibrationGnss* gnss);
