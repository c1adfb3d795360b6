#pragma once
// Cut and fill against a terrain model loaded from its file (`CTinFile`): how far a position
// lies above the surface, and the surface's outline.
//
// Positions are in the reader's order: first = the coordinate `CTinFile::GetVertex` puts in x,
// second = the one it puts in y. The document loads the reader with swap = "x is northing", so it
// passes (y, x, z); the outline comes back as world points (x = second, y = first). Inside, all
// positions are relative to the file's header centre.
//
// A query starts at the triangle of the previous answer, or at the nearest of up to 50 seed
// points, and walks straight towards the position across neighbouring triangles; where the walk
// leaves the model it counts the hull edges crossed and re-enters at the farthest crossing (an odd
// count means the position lies outside the model). The walk is bounded by the triangle count
// plus the hull crossings, so a damaged file whose neighbours form a cycle still answers. No query
// allocates.

#include "app/foundation/values/Location.h"
#include "app/segments/TriVertex.h"

class CTinFile;

class CGXRCutFill {
 public:
  static constexpr int kMaxSeeds = 50;
  // The answer of every failure.
  static constexpr double kNoAnswer = 1.7976931348623157e308;

  CGXRCutFill() = default;
  virtual ~CGXRCutFill();
  CGXRCutFill(const CGXRCutFill&) = delete;
  CGXRCutFill& operator=(const CGXRCutFill&) = delete;

  // Keeps the reader (deleted on reset when `owns`); when it holds a file and the evaluator is
  // not ready yet, reads the seeds and counts the hull edges and starts at the first seed. Any
  // failure resets the evaluator and answers false.
  bool Attach(CTinFile* reader, bool owns = false);
  // Drops the reader (deleting it when owned) and forgets everything.
  void Reset();
  bool IsReady() const { return m_ready; }

  // Position z minus the surface elevation under it, the surface raised by `offset` (mode 1 along
  // the triangle's normal, any other mode vertically). False with kNoAnswer when not ready, the
  // model is empty, the position lies outside the header's extents box (its edges are inside) or
  // outside the model, or the position or triangle gives no elevation.
  bool ElevationDifference(const CLocation& position, int mode, double offset, double& value);
  // As ElevationDifference; in mode 1 the difference is measured square to the surface (times the
  // vertical component of the triangle's upward unit normal).
  bool CutFillAt(const CLocation& position, int mode, double offset, double& value);
  // The outline as a closed polyline of world points (feet files converted to metres), chained
  // from the hull edges; false when there is no model or no hull.
  bool GetOutline(CTriVertexArray& points) const;

 private:
  struct Seed {
    double first = 0.0, second = 0.0;
    int triangle = 0;
  };
  struct Crossing;

  bool Evaluate(const CLocation& position, int mode, double offset, bool squareToSurface, double& value);
  bool LoadTriangle(int triangle);
  bool Contains(double first, double second) const;
  bool LocateTriangle(double first, double second);
  // Ends a failed walk: the next starts from the centre of the triangle reached.
  bool FailAtCurrentTriangle();
  void StartAtCurrentTriangle();
  // The hull edges the segment from the start point to the position crosses: their count and the
  // one farthest along it.
  bool CrossHull(double first, double second, Crossing& farthest, int& count) const;

  CTinFile* m_reader = nullptr;
  bool m_ownsReader = false;
  bool m_ready = false;
  // Where the next walk begins, and its triangle (1-based).
  double m_startFirst = 0.0, m_startSecond = 0.0;
  int m_startTriangle = 0;
  // The current triangle: its index, its indices as GetTriangle gives them, its corners.
  int m_triangle = 0;
  int m_indices[6] = {};
  CLocation m_corners[3];
  Seed m_seeds[kMaxSeeds];
  int m_seedCount = 0;
  int m_hullEdgeCount = 0;
};
