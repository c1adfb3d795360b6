/*
 * Gathers the nodes of every segment, in segment order, into one list that replaces the caller's.
 */
#include "app/modes/map/SectionView.h"

#include <cmath>

void CMapCrossSection::GetAllNodes(bool design, std::vector<CSectionNode>& out) const {
  out.clear();
  std::vector<CSectionNode> nodes;
  for (int i = 0; i < GetSegmentCount(); ++i) {
    GetNodes(i, design ? 1 : 0, nodes);
    out.insert(out.end(), nodes.begin(), nodes.end());
  }
}
