#pragma once
// Small computations of the station set-up: the backsight's distances, the guidance offsets of a
// target from the operator's position towards the instrument, and the site of the stored set-up.

#include "platform/core/CString.h"

struct CLocation;

// The plan distance station to backsight when both have plan positions, and their height
// difference when both are complete 3-D points; null otherwise.
void ComputeBacksightDistances(double& heightDifference, const CLocation& backsight, const CLocation& station,
                               double& distance);

// The target's offsets from the operator's position on the line towards the instrument: along it
// (negative beyond the position as seen from the instrument) and across it (negative to the
// left). Both null when the position is on the instrument.
void ComputeLineOffsets(const CLocation& instrument, const CLocation& target, const CLocation& position,
                        double& along, double& across);

// The site name stored with the last station set-up ("TsSetup" / "SiteName").
CString GetStoredSetupSiteName();
