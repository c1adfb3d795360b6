#pragma once
// The machine-control set-up after a station set-up: an older robotic instrument prepared for a
// machine's target through the robotic machine-control wizard, or a newer-platform instrument
// handed over to a Borrel machine (the set-up record written with the search window and the
// atmosphere, the start-up mode set, the connection released and the driver started again).
//
// User-interface thread only.

#include <functional>

struct SCRATCHPADDATA;

// In place of the two flows' wizards (CFSTSRoboticForMCWizard, CFSTSMCSetupForBorrelWizard): true
// for OK. The Borrel wizard is told whether the alternative start-up was chosen and leaves its
// search window in the record's order.
struct TsMachineWizards {
  std::function<bool()> roboticForMachine;
  std::function<bool(bool alternativeStartup, double (&searchWindow)[4])> borrel;
};
// Installs them (empty members: the robotic operation's wizards). Returns the ones before.
TsMachineWizards SetTsMachineWizards(TsMachineWizards wizards);

// The record's fields a hand-over to a machine writes: the program's version (2, 10, 1 when it
// cannot be read), and the ppm, scale factor, temperature and pressure.
void FillRecordVersion(SCRATCHPADDATA& record);
void FillRecordAtmosphere(SCRATCHPADDATA& record);
// The instrument given up after its hand-over: the connection released and the newer-platform
// driver stopped.
void ReleaseToMachine();

// Question 6092: true when the operator abandons the machine-control set-up.
bool ConfirmAbandonMachineSetup();
// Over a radio link only with instrument firmware after "437-03.07" and radio firmware after
// "418-08.00" (5942 otherwise); the station written into the instrument; the wizard, whose
// Cancel asks 6092 (No starts again). True for a completed set-up.
bool RunRoboticMachineSetup();
// The alternative start-up offered with capability 36 (menu 6099); the wizard (Cancel asks 6092);
// the record read (a record that cannot be read ends the set-up, so that the instrument's
// blocks are never overwritten), filled and written (7071 when refused); 7073; the start-up
// mode 3 (alternative) or 2 (7075 when refused), a radio instrument on the alternative start-up
// restarted; the connection released, the driver stopped, 7076 (Bluetooth) or 6797, and the
// driver started again. True for a completed hand-over.
bool RunBorrelMachineSetup();
