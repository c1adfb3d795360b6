#pragma once
// Reading the current instrument's shot and turning it into grid coordinates from the station
// set-up, and back: the last shot with its range checks and corrections, the tilt correction of
// tiltable prisms, the grid point of an observation, the observation of a grid point, and the
// continuous publication of the tracked position.

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/WinTypes.h"

struct CLocation;
struct TSOBSERVATION;

// The zenith correction of a prism held tilted towards the instrument: only for the target types
// that need it (not 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, nor 0 and 3 with "UsingTiltablePrism"),
// with the servo on and a positive slope distance.
void ApplyTiltablePrismCorrection(TSOBSERVATION& observation);

// The current connection's last shot into `observation` (reset first): false without a shot, for
// a reflectorless distance outside "DRMinDistance" to "DRMaxDistance" unless `acceptOutOfRange`,
// or for a tracker outside its limited range. With `correct` the tilt and target corrections are
// applied; then the DR state, the valid flag and the reduction.
bool TsReadLastShot(TSOBSERVATION& observation, bool acceptOutOfRange, bool correct);

// The grid point of a reduced observation from `station`: the null point without a station or a
// horizontal distance. Null heights are the manager's; the circle is oriented by the backsight
// azimuth and correction, or read as a north azimuth without a backsight.
CLocation& TsObservationToGrid(const TSOBSERVATION& observation, double targetHeight, double instrumentHeight,
                               const CLocation& station, CLocation& result);

// The circle reading, zenith angle and slope distance (null when it has none) at which the
// oriented instrument sees `point` from the station; heights are not applied. False when either
// angle is null.
bool PointToTsObservation(const CLocation& point, double& horizontal, double& zenith, double& slope);

// The manager's reaction to a new observation: with an oriented station, the last shot (corrected,
// out-of-range reflectorless shots rejected) as the current position, and with continuous
// position output in the grid format written to the output port.
void PublishCurrentTsPosition();

// A measured shot to the position-output port when the output is on for each measurement: its raw
// angles and distance in the angles format, else its grid point from the station (manager
// heights), only when that point has north and east.
void OutputShotToPort(const TSOBSERVATION& observation);

// ---- taking a shot ----
// The sound left for the caller: none.
inline constexpr int kNoTsSound = 13;

// One shot by the measuring method in force, its sound played: TsMeasure with the success sound.
bool TakeTsMeasurement(TSOBSERVATION& observation, bool useTracking, bool correct);
// Without a real instrument the manual shot (the averaged manual shots with method 7); method 7
// the averaged measurement, the servo put back; otherwise TakeStandardTsShot. `sound` receives
// the sound to play.
bool TsMeasure(TSOBSERVATION& observation, int& sound, bool successSound, bool useTracking, bool correct);
// The manual shot dialog (titled `title`), prefilled for a fresh observation with the
// observation of the current position; OK: sound 1, target corrections, the DR state, the grid
// point published as the current position with an oriented station, the valid flag and the
// reduction; with an instrument connected (the simulated one asks for its shots so) the shot goes
// to the position output as a measured one.
bool TakeManualTsShot(TSOBSERVATION& observation, int& sound, const CString& title);
// One distance measurement under a cancel dialog (5973, title 5277): EDM mode 1 when tracking,
// else the manual-shot mode (sound 6 at once when not 1); 60 s in mode 1, else 30 s. A time-out
// shows 5974, an unsuccessful end or an unreadable shot plays sound 0 and shows 5974 with its
// reason (a servo instrument without lock: question 5821, whose OK opens the search), a
// reflectorless distance outside the DR range 6406, a tracker outside its range its message;
// Cancel is silent. Every failure of the instrument goes through HandleTsFailure first.
bool TakeStandardTsShot(TSOBSERVATION& observation, int& sound, bool successSound, bool useTracking, bool correct);
// False when the active target of type 7 (prism mode 2) is not tracked and the operator does not
// measure all the same (question 6, title 7031).
bool CheckTargetForMeasuring();
// 6955 over a radio link, else 7096 with the servo on.
void ShowTrackerRangeMessage();

// The horizontal angle of an angles-only shot with its time and flags: the simulated
// instrument's shot, the averaged angle with method 7, else the instrument's angles now.
bool ReadTsAnglesAndTime(double& horizontal, SYSTEMTIME& time, DWORD& flags);
// One shot of a surface scan in EDM mode 1 within "Scanning" / "Timeout" seconds; a shot that
// cannot be had leaves a reset observation and the scan goes on (true). False when no shot could
// be started, or for the simulated instrument when its playback has no next position.
bool TakeScanTsShot(TSOBSERVATION& observation);
// One shot of unattended point monitoring, on its worker (no dialog; 30 s at most; events reach
// the user-interface thread posted). False for a lost link, no shot, an unreadable shot or a
// tracker out of its range (sound 0).
bool TakeMonitoringTsShot(TSOBSERVATION& observation);

// ---- pointing ----
// Turns to the angles (a null one leaves its axis); a lost lock on the way is not announced.
// On failure 5995 unless HandleTsFailure handled it.
bool TurnTsToAngles(double horizontal, double zenith);
// Turns to a grid point from the station (heights of the target over the instrument applied to
// a 3-D point); 6023 for the station itself. Wait text 0 turns without a wait dialog; wait text
// 5807 (the stakeout turn) turns horizontally only unless "TurnIn3d". A point without a height
// turns horizontally only; one without a plan position has neither angle and turns nothing.
bool TurnTsToPoint(unsigned waitTextId, const CLocation& point);
// The simulated instrument points again at the angles of its last turn (after a simulated
// measurement fed it another shot); nothing for a real one.
void UpdateSimulatedPointing();
