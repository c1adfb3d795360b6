#pragma once
// Two steps of the GNSS site calibration: moving the base station in the middle of a calibration,
// and the residual tolerances of a GNSS calibration by the tolerance class of the current
// correction mode (the calibration type, SiteCalibration.h).
//
// User-interface thread only; every dialog runs modally.

struct CalibrationWorkflowState;

// Explains the base move (help page 6901/6902; Next, Back), measures the new base point, sets the
// base up on it and restarts the rover. True when all of that succeeded. False otherwise, with
// the workflow's stop flag set when the operator backed out (help page or measuring dialog left;
// nothing written) and clear when a step failed: a failed set-up shows 6903/6864 and leaves
// "MoveBase" "IsInterrupted" set; a failed rover restart after a set-up (which clears it) shows
// 6904/6865.
bool RunCalibrationBaseMove(CalibrationWorkflowState& state);

// Chooses the horizontal and vertical tolerances for the current class and stores them with the
// class as the site's ("LocGpsHorzTolerance", which marks the site's pair as set,
// "LocGpsVertTolerance", "LocGpsCalType"): the site's pair when it is set, else the
// installation's when its "LocGpsCalType" is the current class, else the class's default pair. A
// stored pair has its vertical value fitted to the class: none for classes 5 and 7 up, the
// class's default in place of none for the others.
void SetCalibrationGpsTolerances();
