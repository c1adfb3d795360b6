#include "app/modes/map/SectionView.h"

#include <cmath>

bool CSectionLine::IsSet() const { return !!IsValidValue(m_origin.x) && !!IsValidValue(m_origin.y) && !!IsValidValue(m_direction); }

CLocation CSectionLine::WorldToSection(const CLocation& world) const {
  if (!IsSet() || !IsValidValue(world.x) || !IsValidValue(world.y)) return CLocation(kNullValue, kNullValue, kNullValue);
  double along = (world.x - m_origin.x) * std::cos(m_direction) + (world.y - m_origin.y) * std::sin(m_direction);
  if (m_reversed) along = -along;
  return CLocation(along, world.z, kNullValue);
}

CLocation CSectionLine::SectionToWorld(const CLocation& section) const {
  if (!IsSet() || !IsValidValue(section.x)) return CLocation(kNullValue, kNullValue, kNullValue);
  const double along = m_reversed ? -section.x : section.x;
  return CLocation(m_origin.x + along * std::cos(m_direction), m_origin.y + along * std::sin(m_direction), section.y);
}

void CMapCrossSection::GetAllNodes(bool design, std::vector<CSectionNode>& out) const {
  out.clear();
  std::vector<CSectionNode> nodes;
  for (int i = 0; i < GetSegmentCount(); ++i) {
    GetNodes(i, design ? 1 : 0, nodes);
    out.insert(out.end(), nodes.begin(), nodes.end());
  }
}
