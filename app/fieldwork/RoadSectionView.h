#pragma once
// The road's cross-section as the measuring and navigating screens show it: where the section
// line crosses the road at a station, and the design segment of the section under the operator
// with the design elevation there, which they draw in the cross-section view. Grid metres;
// section coordinates are (offset, elevation).

#include "app/foundation/values/Location.h"
#include "common/values/RefCount.h"

class CMapCrossSection;

namespace marvek::fieldwork {

// The design segment of a cross-section that lies under an offset, and the design elevation at
// that offset on it.
struct SectionGuide {
  CLocation from;
  CLocation to;
  double elevation = kNullValue;
};

// False when the offset is not valid or no design segment of the section spans it (a vertical
// segment spans nothing).
bool FindSectionGuide(const CMapCrossSection& section, double offset, SectionGuide& out);

// The current road's centreline point at the station (with its design elevation) and the
// direction of positive offsets there; false without a road or off it.
bool RoadSectionLineAt(double station, CLocation& origin, double& direction);

// The road's cross-section at the station; none without one.
ZtRefPtr<CMapCrossSection> RoadSectionAt(double station);

}  // namespace marvek::fieldwork
