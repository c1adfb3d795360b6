#pragma once
// Contours of a terrain model: the model's triangles are read from a terrain-model file, and
// `Generate` cuts them at regular elevation steps into contour segments; the model's hull edges
// are kept for drawing its outline.
//
// Levels: for an interval d over the model's elevation span r, n = ceil(r / d) levels at
// lowest + j d (j = 0 .. n-1), but at least 2 (then d = r / 3) and at most 20 (then d = r / 20);
// every third level from the lowest (j = 0, 3, 6, ...) is a major one. A model flatter than
// 0.00002 has no contours.
//
// Triangles live in the program's small-object heap (88-byte blocks) when it has been started,
// else in the general heap.

#include <vector>

#include "platform/core/PlatformNames.h"

class CTinFile;
class CSharedHeap;

// A contour segment, or a hull edge (whose major flag means nothing).
struct CONTOUR {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  bool major = false;
};

// A triangle of the model in world x, y and z, with its lowest and highest elevation.
struct CContourTriangle {
  double x[3];
  double y[3];
  double z[3];
  double lowZ;
  double highZ;
};

class CContourSet {
 public:
  static constexpr int kMaxLevels = 20;
  static constexpr double kFlatSpan = 0.00002;
  static constexpr double kLevelTolerance = 5e-9;

  CContourSet();
  ~CContourSet();
  CContourSet(const CContourSet&) = delete;
  CContourSet& operator=(const CContourSet&) = delete;

  // Reads the file with the site's "x is northing" setting and builds from it; false for an empty
  // path, a file that does not load or a model that cannot be held.
  bool LoadTinFile(const CString& path);
  // Takes the reader's triangles (world x and y after the reader's exchange) and hull edges.
  bool BuildFromTin(const CTinFile& reader);
  // Cuts the triangles into contour segments at the levels of `interval` (see the file comment).
  bool Generate(double interval);
  void Clear();

  const std::vector<CONTOUR>& GetContours() const { return m_contours; }
  const std::vector<CONTOUR>& GetHullEdges() const { return m_hullEdges; }
  const std::vector<CContourTriangle*>& GetTriangles() const { return m_triangles; }
  double GetLowestElevation() const { return m_minZ; }
  double GetHighestElevation() const { return m_maxZ; }
  // The levels the last Generate cut at.
  const std::vector<double>& GetLevels() const { return m_levels; }

 private:
  CContourTriangle* NewTriangle();
  void FreeTriangles();

  std::vector<CContourTriangle*> m_triangles;
  std::vector<CONTOUR> m_contours;
  std::vector<CONTOUR> m_hullEdges;
  std::vector<double> m_levels;
  double m_maxZ;
  double m_minZ;
  CSharedHeap* m_heap = nullptr;  // where the triangles live; null: the general heap
};

// The contour segment of a triangle at elevation h; false when the level does not cut it. An edge
// at the level is the segment; otherwise its ends are the first two different crossings of the
// edges (first-second, second-third, third-first), a vertex at the level being one crossing.
bool ContourSegmentAt(const CContourTriangle& triangle, double h, CONTOUR& out);
