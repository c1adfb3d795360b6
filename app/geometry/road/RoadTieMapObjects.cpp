/*
 * Walks the neighbouring node pairs of a tie segment and appends drawing objects in section
 * coordinates to the caller's list. An open end decides the kind of object first, then the slope
 * display setting, and a plain line is what remains. A labelled piece that spans offset 0 gives
 * two objects, so the list can grow by more than the number of pairs.
 */
#include "app/geometry/road/RoadTieMapObjects.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "common/values/NullValue.h"

namespace {

constexpr COLORREF kSlopeTextGrey = RGB(160, 160, 160);

double Direction(const CLocation& from, const CLocation& to) { return std::atan2(to.y - from.y, to.x - from.x); }

CString SlopeText(double slope) { return FormatNumber(slope * 100, 3) + u"%"; }

}  // namespace

bool AddTieSegmentMapObjects(CMapObjectList& list, const CRoadXSectionSegment& segment, COLORREF colour, int penWidth,
                             bool selected, bool arrow) {
  if (!segment.isTie) return false;
  // A segment with fewer than two nodes adds nothing, yet the result is still true.
  for (int i = 0; i + 1 < segment.GetNodeCount(); ++i) {
    const CRoadXSectionNode& a = *segment.nodes[i];
    const CRoadXSectionNode& b = *segment.nodes[i + 1];
    if (a.openEnd) {
      // The line is anchored at the other node and directed from it towards the open one, so it
      // runs out past the free end.
      CreateMapInfiniteLineObj(list, colour, penWidth, selected, Direction(b.sectionPos, a.sectionPos), b.sectionPos);
    } else if (b.openEnd) {
      CreateMapInfiniteLineObj(list, colour, penWidth, selected, Direction(a.sectionPos, b.sectionPos), a.sectionPos);
    } else if (gWorkOrder.Display.XSectionSlope) {
      double right = 0;
      const double left = XSectionSlopeAt(0, a.sectionPos, b.sectionPos, right);
      // Without a valid slope this pair gets neither label nor line.
      if (!IsValidValue(left)) continue;
      auto label = [&](const CLocation& from, const CLocation& to, double slope) {
        CreateMapLineTextObj(list, SlopeText(slope), false, from, to, colour, penWidth, selected, arrow, false,
                             kSlopeTextGrey);
      };
      // Both comparisons are strict, so a piece that only touches offset 0 is not split and the
      // divisor below is above 0. From (-4, 10) to (6, 12) the split point is (0, 10 + 2 * 4 / 10)
      // = (0, 10.8).
      if (a.sectionPos.x < 0 && b.sectionPos.x > 0) {
        // Across the centre line: one label each side, the elevation at 0 between the nodes.
        const CLocation centre(0, a.sectionPos.y + (b.sectionPos.y - a.sectionPos.y) * -a.sectionPos.x /
                                                       (b.sectionPos.x - a.sectionPos.x));
        label(a.sectionPos, centre, left);
        label(centre, b.sectionPos, right);
      } else {
        label(a.sectionPos, b.sectionPos, left);
      }
    } else {
      CreateMapLineObj(list, a.sectionPos, b.sectionPos, colour, penWidth, selected, arrow);
    }
  }
  return true;
}
