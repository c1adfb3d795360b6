/*
 * Keeps a short list of section points ordered by offset, deciding for each new position whether
 * to ignore it, insert it or start again.
 */
#include "app/stakeout/GroundProfile.h"

#include <algorithm>
#include <cmath>

namespace marvek::stakeout {

bool GroundProfile::Add(const CLocation& world, const CLocation& section, double antennaHeight) {
  if (!m_points.empty() && world.IsValid() && m_lastPosition.IsValid() &&
      Distance2D(world, m_lastPosition) < kMinimumSpacing)
    return false;
  if (!IsValidValue(section.x)) return false;
  if (m_points.empty()) m_antennaHeight = antennaHeight;
  m_lastPosition = world;
  const double offset = section.x;
  if (!m_points.empty()) {
    const bool beyondBoth = std::fabs(offset - m_points.front().x) > kRestartDistance &&
                            std::fabs(offset - m_points.back().x) > kRestartDistance;
    if (beyondBoth || antennaHeight != m_antennaHeight) {
      m_points.clear();
      m_antennaHeight = antennaHeight;
    }
  }
  // Room is made before inserting, so the limit holds. With ends at 0 and 9, a new offset of 9.5
  // is farther from the front, which is dropped.
  if (m_points.size() >= kMaxPoints) {
    if (std::fabs(offset - m_points.front().x) > std::fabs(offset - m_points.back().x))
      m_points.erase(m_points.begin());
    else
      m_points.pop_back();
  }
  // Inserting before the first larger offset keeps the order; equal offsets stay in order of
  // arrival.
  const auto at = std::find_if(m_points.begin(), m_points.end(), [&](const CLocation& p) { return p.x > offset; });
  m_points.insert(at, section);
  return true;
}

void GroundProfile::Clear() {
  m_points.clear();
  m_lastPosition = CLocation(kNullValue, kNullValue);
}

}  // namespace marvek::stakeout
