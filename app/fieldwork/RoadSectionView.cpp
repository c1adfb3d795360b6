/*
 * Answers station and offset questions about the current road for the screens that draw its
 * section. Each function tests its input for the null value first, and callers may use the output
 * arguments only after a true result.
 */
#include "app/fieldwork/RoadSectionView.h"

#include <cmath>
#include <vector>

#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"

namespace marvek::fieldwork {

bool FindSectionGuide(const CMapCrossSection& section, double offset, SectionGuide& out) {
  if (!IsValidValue(offset)) return false;
  std::vector<CSectionNode> nodes;
  section.GetAllNodes(true, nodes);
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const CLocation& a = nodes[i].section;
    const CLocation& b = nodes[i + 1].section;
    // A node with a null coordinate rules out just the segments that touch it; the search goes on
    // behind it.
    if (!IsValidValue(a.x) || !IsValidValue(a.y) || !IsValidValue(b.x) || !IsValidValue(b.y)) continue;
    // Both ends count as inside, so at a shared node the first segment wins. Skipping equal x
    // values also keeps the division below from having a zero divisor.
    if (a.x == b.x || offset < std::fmin(a.x, b.x) || offset > std::fmax(a.x, b.x)) continue;
    out.from = CLocation(a.x, a.y);
    out.to = CLocation(b.x, b.y);
    // Linear interpolation: from (0, 10) to (4, 12), offset 1 gives 10 + 2 * 1 / 4 = 10.5.
    out.elevation = a.y + (b.y - a.y) * (offset - a.x) / (b.x - a.x);
    return true;
  }
  return false;
}

bool RoadSectionLineAt(double station, CLocation& origin, double& direction) {
  const CRoadEngine* engine = GetCurrentRoadEngine();
  if (!engine || !IsValidValue(station)) return false;
  return engine->PointAtStation(station, origin, direction) && IsValidValue(origin.x) && IsValidValue(origin.y) &&
         IsValidValue(direction);
}

ZtRefPtr<CMapCrossSection> RoadSectionAt(double station) {
  if (!IsValidValue(station)) return {};
  return StationPickerHooksInUse().RoadSectionAt(station);
}

}  // namespace marvek::fieldwork
