#pragma once
// Horizontal alignments for tests and benchmarks: a chain of elements (line, arc, spiral), each
// given by its curvature at start and end, its turn and its length, laid tangent to the one
// before through the polyline-segment inserts, as the key-in list lays them.

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"
#include "outside/ternix/Clothoid.h"

namespace marvek::designengine::testing {

struct Element {
  double k1 = 0, k2 = 0;  // curvature at start and end (1/m, not negative); equal for lines and arcs
  int turn = 1;           // +1 clockwise, -1 counter-clockwise
  double length = 0;
};

// An engine polyline of the elements from (x, y) heading `azimuth` (degrees clockwise from north);
// 0 when an insert was refused.
inline int BuildAlignment(double x, double y, double azimuth, const std::vector<Element>& elements) {
  int sarnic = 0, limited = 0;
  if (GM_NewSarnic(&sarnic) != 0 || SRNC_InsertNodeSarnic(sarnic, 1, 1, x, y, &limited) == 0) return 0;
  double heading = azimuth * M_PI / 180;
  for (const Element& e : elements) {
    const ternix::SpiralPoint local = ternix::SpiralLocal(e.k1, e.k2, e.length, e.length);
    const double fx = std::sin(heading), fy = std::cos(heading);                 // forward
    const double sx = e.turn * std::cos(heading), sy = -e.turn * std::sin(heading);  // toward the turn
    const double ex = x + local.x * fx + local.y * sx, ey = y + local.x * fy + local.y * sy;
    if (e.k1 == 0 && e.k2 == 0) {
      if (SRNC_InsertPointSarnic(sarnic, 1, ex, ey, 1, 0, 0, 0, 0, 0, &limited) == 0) return 0;
    } else if (e.k1 == e.k2) {
      const double cx = x + sx / e.k1, cy = y + sy / e.k1;
      if (SRNC_InsertArcSarnic(0, sarnic, 1, cx, cy, ex, ey, e.turn, 0, 0, 0, 0, 0, 0, &limited) == 0) return 0;
    } else {
      if (SRNC_InsertPointSarnic(sarnic, 1, ex, ey, 1, 0, 0, 0, 0, 0, &limited) == 0) return 0;
      const double r1 = e.k1 > 0 ? 1 / e.k1 : 0, r2 = e.k2 > 0 ? 1 / e.k2 : 0;
      if (SRNC_FormSegmentSarnic(sarnic, 1, 4, e.turn, 0, x + 10 * fx, y + 10 * fy, r1, r2, e.length, &limited) != 0)
        return 0;
    }
    x = ex, y = ey;
    heading += e.turn * local.heading;
  }
  return sarnic;
}

// A named horizontal alignment of the elements starting at station `start`; -1 when refused.
inline int SaveAlignment(const char* name, double x, double y, double azimuth, double start,
                         const std::vector<Element>& elements) {
  const int sarnic = BuildAlignment(x, y, azimuth, elements);
  int record = 0, alignment = -1;
  if (sarnic == 0 || GM_SarnicToRec(sarnic, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, &record) != 0) return -1;
  GM_DeleteSarnic(sarnic);
  if (GM_PutRecName(record, 81, name) != 0 || GM_SaveHal(record, start, &alignment) != 0) return -1;
  return alignment;
}

// The benchmarks' alignment of 50 elements: line, entry spiral, arc, exit spiral, repeated with
// alternating turns and radii 150 to 600 m.
inline std::vector<Element> FiftyElements() {
  std::vector<Element> elements;
  for (int i = 0; elements.size() < 50; ++i) {
    const double k = 1.0 / (150 + 90 * (i % 6));
    const int turn = i % 2 == 0 ? 1 : -1;
    elements.push_back({0, 0, 1, 80});
    elements.push_back({0, k, turn, 60});
    elements.push_back({k, k, turn, 90});
    elements.push_back({k, 0, turn, 60});
  }
  elements.resize(50);
  return elements;
}

// `count` points within 50 m either side of the polyline, at random places along it (seed 99).
inline std::vector<std::array<double, 2>> PointsNear(int sarnic, double start, double end, int count) {
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> along(start, end), across(-50, 50);
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < count; ++i) {
    double x, y, s, nx, ny;
    GM_LocateStationOnSarnic(sarnic, along(random), &x, &y, &s, &nx, &ny);
    const double o = across(random);
    points.push_back({x + o * nx, y + o * ny});
  }
  return points;
}

}  // namespace marvek::designengine::testing
