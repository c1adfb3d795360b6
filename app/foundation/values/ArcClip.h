#pragma once
// Clipping of an arc or circle to a rectangle, as the map draws arcs of designs and drawings:
// the visible pieces come out as ranges of angles about the centre.

#include <utility>
#include <vector>

class Extents2D;
struct CLocation;

// Two angles closer than one second of arc (rad) count as equal when clipping arcs.
inline constexpr double kOneArcSecond = 4.84813681109536e-6;

// The visible angle ranges of one clipped arc and the crossing angles they were cut at. Angles
// are radians about the arc's centre, counter-clockwise from +x, each range running in the
// arc's own sense from start to end. An arc may yield any number of pieces (a circle that
// crosses all four sides and starts and ends inside the same piece yields five).
class CArcClipRecord {
 public:
  void Clear() noexcept;

  // Appends a range; both angles are reduced to [0, 2pi).
  void AddAngleRange(double start, double end);
  // The range at `index`; false for an index at or beyond the number of ranges.
  bool GetAngleRange(int index, double& start, double& end) const noexcept;
  int GetRangeCount() const noexcept { return static_cast<int>(m_ranges.size()); }

  // Adds the directions from `centre` of the points where the circle crosses the side from
  // `sideStart` to `sideEnd`, keeping those on the arc from `start` to `end` that differ from
  // both ends by at least one second of arc.
  void AddCircleSideCrossings(const CLocation& centre, double radius, const CLocation& sideStart,
                              const CLocation& sideEnd, double start, double end, bool clockwise);
  const std::vector<double>& GetCrossings() const noexcept { return m_crossings; }

 private:
  friend void ClipArcToBox(CArcClipRecord&, const CLocation&, double, double, double, bool, const Extents2D&);

  std::vector<std::pair<double, double>> m_ranges;
  std::vector<double> m_crossings;
};

// Fills `record` with the pieces of the arc about `centre` with `radius` (m) from `start` to
// `end` (rad) that lie inside `box`. A full circle (start and end equal) gives the one range
// (start, end) whatever the box.
void ClipArcToBox(CArcClipRecord& record, const CLocation& centre, double radius, double start, double end,
                  bool clockwise, const Extents2D& box);

// Orders of crossing angles: ascending for counter-clockwise arcs, descending for clockwise.
inline bool AscendingCompare(double a, double b) noexcept { return a < b; }
inline bool DescendingCompare(double a, double b) noexcept { return a > b; }
