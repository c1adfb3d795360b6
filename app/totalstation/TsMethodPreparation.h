#pragma once
// Readying the current total station for the current measuring method: reflectorless mode, the
// laser pointer, the synchronised sensor of the measurement stream, the servo, the automatic
// target measure rate, the tracking EDM stream and the manual-shot EDM mode; and readying it for
// the scans (reflectorless single shot, method 8).
//
// User-interface thread only; the instrument calls block under wait cursors.

// What the preparation did.
struct TsMethodPreparation {
  bool drHandled = false;     // the instrument measures reflectorless and its mode now fits the method
  bool drSwitchedOn = false;  // reflectorless mode was switched on
  bool servoSet = false;      // the servo mode was set for the method
  bool tracking = false;      // the method tracks (1, 2, 4, 5, 9)
};

// A current total station measures reflectorless now (its own report).
bool IsTsInDrMode();

// Prepares the current connection for the current method (4 to 9). False, with nothing sent,
// without a connection, for the GNSS methods 0 to 3, for the driving method 4 on an instrument
// that has neither the synchronised sensors (capability 6) nor the newer platform (11), and for
// 4 and 5 without servos (3). Instrument calls that fail are not reported. `done`, when given,
// receives what was done (all false when the result is false).
bool PrepareTsForMethod(TsMethodPreparation* done = nullptr);

// The field-work dialogs' and modes' preparation: PrepareTsForMethod, then the control panel's
// commands that would undo it are disabled: search when reflectorless was switched on, the
// reflectorless switch when its mode was set, the servo switch when the servo was set.
void PrepareTsForFieldWork();

// Makes reflectorless single shot (method 8) current and prepares the instrument for it under a
// wait dialog, unless both already hold. Without a connected total station: message 5935 and
// false.
bool PrepareTsForScanning();
