#pragma once
// The station set-up record that newer instruments keep of their own (SCRATCHPADDATA): a set-up
// taken over from it, and the follow-up of every finished set-up, which offers the
// machine-control set-up and writes the set-up into the record of an instrument that keeps one.
//
// User-interface thread only.

struct SCRATCHPADDATA;

// The record's set-up in force (circle not set, the record's angle adjustment given to the
// instrument), reported, with the check offered (7300, 5988). The simulated instrument's record
// holds "Instrument Pt" (north 5000, east 1000, elevation 100) and "Reference Pt" 100 m north.
// False for a record that cannot be read, is not valid (7299) or whose adjustment the
// instrument refuses (no set-up left then).
bool SetupFromInstrumentRecord();

// The end of every set-up kind: the instrument's angle adjustment stored ("AdjustHA"); with
// `offerMenu` and capability 6 or 29 the follow-up menu (6099: item 2 the machine-control set-up,
// whose success is `done`); without a machine-control set-up and with capability 26 the set-up
// written into the instrument's record, only after that record was read.
void FinishInstrumentSetup(bool offerMenu, bool& done, int& choice);

// The record's station and reference fields from the manager's set-up: names, locations, the
// instrument height and angle adjustment, and the circle reading, vertical angle and slope
// distance towards the reference (vertical angle 0 and the plan distance without elevations).
void FillRecordSetup(SCRATCHPADDATA& record, double haAdjust);
