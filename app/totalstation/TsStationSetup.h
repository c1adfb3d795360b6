#pragma once
// The door to an oriented instrument: StartTsStationSetup reuses the stored set-up when it was
// made on the open site with this instrument, or runs the set-up wizards; the manager's
// ApplyStationSetup puts a set-up into force, setting the circle when asked and storing it
// ("TsSetup") only once that circle is set; WriteStationInfoToInstrument copies it into an
// instrument that keeps its own station record.
//
// User-interface thread only.

#include <functional>

#include "app/sitedata/report/ReportWriters.h"
#include "platform/core/CString.h"

// What the work report takes of a set-up: a fresh record has x and y 0, z null, names empty.
struct StationSetupRecord : marvek::sitedata::StationSetupReport {
  StationSetupRecord();
};

// The set-up wizards, the backsight check and the machine-control set-up that other screens
// supply; the defaults run none (the set-up and the machine control answer false).
struct TsSetupScreens {
  // In place of RunTsStationSetup (tests).
  std::function<bool(int wizardArgument, const CString& title)> runSetup;
  // The set-up kinds' wizards (true when they ended with a set-up) and the control point list
  // (true for OK).
  std::function<bool(bool offerMachineControl, bool skipStandingHeight, int& followUp)> runResection;
  std::function<bool(bool offerMachineControl, bool skipStandingHeight, int& followUp)> runKnownPoint;
  std::function<bool(bool offerMachineControl, bool skipStandingHeight, int& followUp)> runLandmark;
  std::function<bool()> editControlPoints;
  // The point information of a station to be stored: its name, code and instrument height
  // (true for OK).
  std::function<bool(CString& name, CString& code, double& instrumentHeight)> setupPointInfo;
  std::function<void()> runCheck;
  // In place of the machine-control set-up (tests); true when one was completed.
  std::function<bool()> runMachineControl;
};
// The control point list the computations supply (true for OK; false without one).
bool EditTsControlPoints();
// The station's point information (CFSTsSetupPtInfoDlg by default).
bool RunTsSetupPointInfo(CString& name, CString& code, double& instrumentHeight);
// The check (RunCheckSetup by default).
void RunTsSetupCheck();
// Manual-shot EDM mode 0; the servo on for a servo instrument with a passive target while servo
// and reflectorless are off; reflectorless, knob and laser pointer off.
void PrepareInstrumentForSetup();
// The machine-control set-up: the Borrel hand-over for a newer-platform instrument, else the
// robotic one (TsMachineSetup.h); false without an instrument.
bool RunMachineControlSetup();
// Installs screens (empty members: the defaults). Returns the ones before.
TsSetupScreens SetTsSetupScreens(TsSetupScreens screens);

// The station set-up: without an instrument the question 5971; a site without data or
// coordinate system asked 17100 (the control point list) or set up on a landmark; without control
// points 5886; the choice of resection, known point or (capability 26) the set-up kept in the
// instrument; the instrument prepared (manual-shot EDM mode 0, the servo on for a passive target,
// reflectorless and laser off). True when the station is oriented at the end.
bool RunTsStationSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp);

// True when the caller may go on with an oriented instrument, or (with `allowSkip`) without one:
// already oriented; the stored set-up of the open site and this instrument offered in menu 5983
// (a new set-up, the stored one, or going on without); otherwise question 5986 for a new one.
// False without an open site.
bool StartTsStationSetup(int wizardArgument, bool askToCheck, bool allowSkip, const CString& title);

// The set-up written into an instrument that keeps its own station record (capability 6): the
// station and backsight under the names 5817 and 8000, the circle reading towards the backsight,
// the instrument height and the distance between them. True when there is nothing to write.
bool WriteStationInfoToInstrument();
