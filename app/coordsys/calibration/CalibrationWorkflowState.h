#pragma once
// The state of a multi-point site calibration while it runs.

struct CalibrationWorkflowState {
  // Set when the operator backed out of a step that the workflow offers again (the base move
  // sets it when its help page or measuring dialog is left); clear when a step failed.
  bool stop = false;
};
