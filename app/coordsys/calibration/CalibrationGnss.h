#pragma once
// What the site calibration asks of GNSS operation: the current correction mode (0 "ArVELO HP",
// ... 5 "RTK", ... 8 "Kesto RTK", 9 "Kesto RTK with precise vertical", ...), the dialogs and
// flows of the base move, and the measuring of positions on control points. Until GNSS operation
// installs its own, a stand-in answers: no mode (-1, under which the scale stays fixed and the
// vertical fit is a constant), no position service and no current position, every dialog,
// entry and measurement refused, the rover restarted through the shell's session.

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"

struct MEASURED_POSITION;
struct CLocation;

class CalibrationGnss {
 public:
  virtual ~CalibrationGnss() = default;
  virtual int GetCorrectionMode() const {
    marvek::NoteDefaultRan("CalibrationGnss::GetCorrectionMode");
    return -1;
  }
  // The name of the current correction mode ("RTK", ...; "Unknown" for no mode).
  virtual CString GetCorrectionModeName() const {
    marvek::NoteDefaultRan("CalibrationGnss::GetCorrectionModeName");
    return CString(u"Unknown");
  }

  // ---- the base move ----
  // The control-point measuring dialog in its base-move form (no check, base move): true when it
  // closed with the new base point measured and its name and code confirmed (its base-measured
  // flag); the position then waits in section "MoveBase" of the site settings.
  virtual bool MeasureMovedBasePoint() {
    marvek::NoteDefaultRan("CalibrationGnss::MeasureMovedBasePoint");
    return false;
  }
  // The base set-up flow in its base-move form; true when the base was set up on the new point.
  virtual bool SetUpMovedBase() {
    marvek::NoteDefaultRan("CalibrationGnss::SetUpMovedBase");
    return false;
  }
  // Connects the receiver as the rover again (the rover session with its reconnect flag set and no
  // receiver, which shows its own notice); false when that fails.
  virtual bool RestartRoverSession();

  // ---- measuring on a control point ----
  // The GNSS position service runs.
  virtual bool IsPositionServiceRunning() const {
    marvek::NoteDefaultRan("CalibrationGnss::IsPositionServiceRunning");
    return false;
  }
  // The receiver delivers NMEA rather than its own data.
  virtual bool IsUsingNmea() const;
  // The GNSS measurement mode (0 standing ... 3 static ...).
  virtual int GetMeasurementMode() const {
    marvek::NoteDefaultRan("CalibrationGnss::GetMeasurementMode");
    return m_measurementMode;
  }
  virtual void SetMeasurementMode(int mode);
  // Makes an antenna height slot current (2: standing) and applies its height.
  virtual void SetAntennaHeightSlot(int slot) {
    marvek::NoteDefaultRan("CalibrationGnss::SetAntennaHeightSlot");
    (void)slot;
  }
  // The measuring prompt of a kind with the OK key labelled 5032 (`backText`) or 12005; fills the
  // record's GNSS position. False when cancelled or failed.
  virtual bool AcquirePosition(int kind, bool backText, MEASURED_POSITION& measured) {
    marvek::NoteDefaultRan("CalibrationGnss::AcquirePosition");
    (void)kind;
    (void)backText;
    (void)measured;
    return false;
  }
  // A static occupation of the named point after its settings dialog (told whether this is the
  // first occupation); fills the record. False when cancelled or failed.
  virtual bool MeasureStatic(const CString& name, const CString& code, bool firstOccupation,
                             MEASURED_POSITION& measured) {
    marvek::NoteDefaultRan("CalibrationGnss::MeasureStatic");
    (void)name;
    (void)code;
    (void)firstOccupation;
    (void)measured;
    return false;
  }
  // The grid position of the last GNSS measurement.
  virtual CLocation LastMeasuredGridPosition() const;
  // The receiver's current position (WGS 84 latitude and longitude in radians, ellipsoidal height);
  // false without one.
  virtual bool GetCurrentPosition(double& latitude, double& longitude, double& height) const {
    marvek::NoteDefaultRan("CalibrationGnss::GetCurrentPosition");
    (void)latitude;
    (void)longitude;
    (void)height;
    return false;
  }
  // The rover coordinate entry (north, east and elevation in metres, a point name), preset with
  // the values given; true when the operator accepted them, which are then the values.
  virtual bool EnterRoverCoordinates(double& north, double& east, double& elevation, CString& name) {
    marvek::NoteDefaultRan("CalibrationGnss::EnterRoverCoordinates");
    (void)north;
    (void)east;
    (void)elevation;
    (void)name;
    return false;
  }
  // After a moment, the warning sound and the GNSS connection message with this text (once while
  // one is pending, and only while the position service runs).
  virtual void StartConnectTimer(int textId) {
    marvek::NoteDefaultRan("CalibrationGnss::StartConnectTimer");
    (void)textId;
  }

 private:
  int m_measurementMode = 0;
};

// The installed source (the stand-in when none is); null puts the stand-in back.
CalibrationGnss& TheCalibrationGnss();
void SetCalibrationGnss(CalibrationGnss* gnss);
