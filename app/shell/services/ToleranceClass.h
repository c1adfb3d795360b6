#pragma once
// The calibration tolerance class of a GNSS correction mode, shared by the GNSS state and the
// site calibration: 0, 1 -> 6; 2, 10 -> 9; 3, 12 -> 7; 4 -> 4; 5 -> 1; 6 -> 8; 7, 11 -> 10;
// 8 -> 3; 9 -> 2; any other 0.

int ToleranceClassOfCorrectionMode(int mode);
