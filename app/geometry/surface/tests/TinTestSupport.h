#pragma once
// Surfaces for the terrain-model file's tests and benchmark: a regular grid triangulated into
// clockwise triangles with their neighbours, hull list and seed points.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/geometry/surface/TinFile.h"

namespace tin_test {

struct GridSpec {
  int columns = 2;  // vertices along x
  int rows = 2;     // vertices along y
  double x0 = 0.0, y0 = 0.0, dx = 1.0, dy = 1.0;
  double z0 = 0.0, xSlope = 0.01, ySlope = 0.03;  // different slopes in x and y
};

// The grid's cells, each cut along the diagonal from its upper-left to its lower-right corner into
// a lower triangle (p00, p01, p10) and an upper one (p11, p10, p01), both clockwise.
inline TinFileData GridSurface(const GridSpec& g) {
  TinFileData s;
  for (int j = 0; j < g.rows; ++j) {
    for (int i = 0; i < g.columns; ++i) {
      const double x = g.x0 + i * g.dx;
      const double y = g.y0 + j * g.dy;
      s.vertices.push_back({x, y, g.z0 + g.xSlope * (x - g.x0) + g.ySlope * (y - g.y0)});
    }
  }
  const int cells = g.columns - 1;
  const auto vertex = [&](int i, int j) { return j * g.columns + i; };
  const auto lower = [&](int i, int j) { return i < 0 || j < 0 || i >= cells || j >= g.rows - 1 ? -1 : 2 * (j * cells + i); };
  const auto upper = [&](int i, int j) { int l = lower(i, j); return l < 0 ? -1 : l + 1; };
  for (int j = 0; j + 1 < g.rows; ++j) {
    for (int i = 0; i < cells; ++i) {
      TinFileTriangle low;
      low.corner[0] = vertex(i, j);
      low.corner[1] = vertex(i, j + 1);
      low.corner[2] = vertex(i + 1, j);
      low.neighbour[0] = upper(i - 1, j);
      low.neighbour[1] = upper(i, j);
      low.neighbour[2] = upper(i, j - 1);
      TinFileTriangle up;
      up.corner[0] = vertex(i + 1, j + 1);
      up.corner[1] = vertex(i + 1, j);
      up.corner[2] = vertex(i, j + 1);
      up.neighbour[0] = lower(i + 1, j);
      up.neighbour[1] = lower(i, j);
      up.neighbour[2] = lower(i, j + 1);
      s.triangles.push_back(low);
      s.triangles.push_back(up);
    }
  }
  for (int t = 0; t < static_cast<int>(s.triangles.size()); ++t) {
    const auto& n = s.triangles[static_cast<std::size_t>(t)].neighbour;
    if (std::find(n, n + 3, -1) != n + 3) s.hullTriangles.push_back(t);
  }
  // Seeds spread evenly over the triangle list, at most 50.
  const int n = static_cast<int>(s.triangles.size());
  const double half = std::sqrt(static_cast<double>(n)) * 0.5;
  int k = static_cast<int>(std::ceil(half - 0.5));  // nearest, halves down
  k = std::clamp(k, 1, 50);
  for (int i = 0; i < k && n > 0; ++i) {
    const int t = (n / k) / 2 + (i * n) / k;
    const auto& c = s.triangles[static_cast<std::size_t>(t)].corner;
    double x = 0, y = 0;
    for (int v : c) {
      x += s.vertices[static_cast<std::size_t>(v)].x;
      y += s.vertices[static_cast<std::size_t>(v)].y;
    }
    s.seeds.push_back({x / 3, y / 3, t});
  }
  return s;
}

// The benchmarks' model of 1,000,000 triangles (501 x 1001 vertices 0.5 apart from kBigX0,
// kBigY0), written once per process into the temporary folder under `prefix`.
inline constexpr double kBigX0 = 480000, kBigY0 = 5200000;
inline const std::filesystem::path& BigGridModelFile(const std::string& prefix) {
  static const std::filesystem::path path = [&] {
    auto p = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()) + ".gxr");
    WriteTinFile(p, GridSurface({501, 1001, kBigX0, kBigY0, 0.5, 0.5, 120}), TinCoordinateOrder::kYFirst);
    return p;
  }();
  return path;
}

}  // namespace tin_test
