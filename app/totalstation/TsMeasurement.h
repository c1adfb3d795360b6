#pragma once
// Reading the current instrument's shot and turning it into grid coordinates from the station
// set-up, and back: the last shot with its range checks and corrections, the tilt correction of
// tiltable prisms, the grid point of an observation, the observation of a grid point, and the
// continuous publication of the tracked position.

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
// out-of-range reflectorless shots rejected) as the current position.
void PublishCurrentTsPosition();
