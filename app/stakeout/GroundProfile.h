#pragma once
// The short ground profile a side-slope dialog draws in its cross-section view: the last measured
// positions in section coordinates (x the section offset, y the elevation), at most ten, sorted
// by offset. A position within 0.5 of the last one added adds nothing; one more than 10 beyond
// both ends, or a change of the antenna height, starts the profile afresh; a full profile drops
// the end farther from the new point.
//
// User-interface thread only.

#include <vector>

#include "app/foundation/values/Location.h"

namespace marvek::stakeout {

class GroundProfile {
 public:
  static constexpr std::size_t kMaxPoints = 10;
  static constexpr double kMinimumSpacing = 0.5;
  static constexpr double kRestartDistance = 10.0;

  // `world` the position, `section` the same in section coordinates (nothing is added without
  // its offset), `antennaHeight` the one in use now. True when a point was added.
  bool Add(const CLocation& world, const CLocation& section, double antennaHeight);
  void Clear();

  const std::vector<CLocation>& Points() const { return m_points; }
  const CLocation& LastPosition() const { return m_lastPosition; }
  double AntennaHeight() const { return m_antennaHeight; }

 private:
  std::vector<CLocation> m_points;
  CLocation m_lastPosition{kNullValue, kNullValue};
  double m_antennaHeight = 0.0;
};

}  // namespace marvek::stakeout
