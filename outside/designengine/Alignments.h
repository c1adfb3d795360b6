#pragma once
// Horizontal alignments as the road calls read them: the polyline of a record, its station
// zones (station equations), perpendicular feet of points, and profiles evaluated along it.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "outside/designengine/EngineModel.h"
#include "outside/sarnic/Chain.h"

namespace marvek::designengine {

inline Result FromStatus(sarnic::Status status) {
  switch (status) {
    case sarnic::Status::Ok: return Result::Ok;
    case sarnic::Status::Limit: return Result::Limit;
    default: return Result::Argument;
  }
}

// The engine polyline of a record (GM_ComputeSarnicRec): a copy of the chain a polyline was made
// from, else its vertices (or a profile's points, or a set's points) joined by lines.
Result ChainOfRecord(const Context& c, int record, std::unique_ptr<sarnic::Chain>& chain);

// The zones of a horizontal alignment's stations (DesignEngine.h, "stations").
class StationZones {
 public:
  // False when the equations do not lie in rising lengths from `start` on.
  static bool Valid(double start, const std::vector<StationEquation>& equations);
  explicit StationZones(const std::vector<StationEquation>& equations);
  int Count() const { return static_cast<int>(m_equationLengths.size()) + 1; }
  double EquationLength(std::size_t j) const { return m_equationLengths[j]; }
  void ToStation(double length, double& station, int& zone) const;
  bool ToLength(double station, int zone, double& length) const;

 private:
  std::vector<StationEquation> m_equations;
  std::vector<double> m_equationLengths;  // where equation j lies
};

// A perpendicular foot on a polyline: the distance along it, the offset (positive right of travel)
// and the distance to it.
struct Foot {
  double along = 0, offset = 0, distance = 0;
};

// A horizontal alignment ready for the road calls: its polyline (stations from its start), the
// bounding box of each segment for the searches, and its zones.
struct AlignmentGeometry {
  sarnic::Chain chain;
  std::vector<sarnic::Box> boxes;  // segment i (arriving at node i) at i - 1, a margin around curves
  std::vector<std::vector<sarnic::Place>> samples;  // spirals: places at equal steps, both ends included
  std::vector<std::array<double, 2>> nodeDirections; // node i: the sum of the tangents arriving and leaving
  StationZones zones;
  AlignmentGeometry(sarnic::Chain polyline, const std::vector<StationEquation>& equations);
  // The nearest place of the polyline to (x, y) when it is a perpendicular foot or an inner node;
  // nothing when it is the start or end with the point beyond them, or for a polyline of no length.
  std::optional<Foot> FootOf(double x, double y) const;
};

// The profile of a kind 1 polyline at `length`: nothing outside its first and last grade point;
// else the elevation with the curves as they take effect, the grade, and the 0-based grade point
// that begins the stretch.
struct Grade {
  double elevation = 0, grade = 0;
  std::size_t from = 0;
};
std::optional<Grade> ProfileAt(const LineData& profile, double length);

}  // namespace marvek::designengine
