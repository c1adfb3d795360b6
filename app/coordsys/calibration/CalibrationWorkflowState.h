#pragma once
// The state of a multi-point site calibration while it runs.

struct CalibrationPoint;

struct CalibrationWorkflowState {
  // Set when the operator backed out of a step that the workflow offers again (the base move
  // sets it when its help page or measuring dialog is left); clear when a step failed.
  bool stop = false;
  // The result under review was out of tolerance; the operator accepted it.
  bool exceeded = false;
  bool accepted = false;
  // The point to offer for measuring next (owned here until the point choice takes it), and the
  // point measured last (one of the list's).
  CalibrationPoint* pointToRemeasure = nullptr;
  CalibrationPoint* lastMeasured = nullptr;
  // The list was resumed: the first round goes straight to the computation.
  bool skipSelection = false;
  // The base station's own point is in the list.
  bool basePointUsed = false;
  // The next static occupation is the calibration's first.
  bool firstOccupation = true;
  double horizontalRms = 0;
  double verticalRms = 0;
};
