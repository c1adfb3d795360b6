#pragma once
// The program's own incremental Delaunay triangulator.
//
// Points are inserted one at a time; each insertion splits the triangle the point falls in (or
// the two beside the edge it falls on), or joins a point outside the hull to every hull edge it
// sees, and then flips diagonals wherever the other diagonal of a convex pair of triangles gives
// a smaller largest cosine (a larger smallest angle). Break-line constraints are edges that are
// never flipped. All predicates are the plan predicates with their snapping (PlanPredicates.h):
// three points within 0.001 of each other, or nearly on one line, make no turn.
//
// Conventions: vertex and triangle indices are 0-based positions in their lists. Triangles are
// stored clockwise; neighbour k lies across the edge from corner k to corner k+1 (corner 2 to
// corner 0 for k = 2), -1 on the hull. Orient(i, j, k) > 0 exactly when i, j, k run
// counter-clockwise. The hull list runs clockwise: each entry is the vertex at the start of a
// hull edge, the edge's slot and its triangle.
//
// Crossing break lines: a break line is forced into the network as an edge. One that would cross
// a break line already in the network is refused (error 12) and the network stays as it was; one
// that passes exactly through a vertex is recorded as two break lines meeting at that vertex.
// A point that falls on a break line is refused (error 1).
//
// Speed: a point is located by walking from the triangle of the last insertion; duplicates are
// looked for among the triangles within reach of the point; the hull list is rebuilt only when it is asked for after
// the hull changed, and a point outside the hull is joined from the hull edge the walk left by.
// `InsertPoints` sorts its points along a Hilbert curve first; `InsertPoint` keeps its callers'
// order.

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/geometry/surface/Surface.h"

// One triangle of the network.
struct CDelaunayTriangle {
  int corner[3] = {-1, -1, -1};
  int neighbour[3] = {-1, -1, -1};
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool removed = false;
  bool outside = false;  // counts as outside the surface: its edges are hull edges for its neighbours
};

// Corners as given, neighbours -1, both flags clear.
void InitTriangle(CDelaunayTriangle& triangle, int first, int second, int third);
// Corners and neighbours -1, both flags clear.
void ResetTriangle(CDelaunayTriangle& triangle);

// A pending check of the diagonal between two adjacent triangles.
struct CTriCheckType {
  int triangle;
  int neighbour;
};

// A break-line constraint: an edge between two vertices that is never flipped.
struct CBreakLine {
  int a;
  int b;
};

struct CHullVertex {
  int vertex;    // the start of the hull edge
  int edge;      // its slot 0..2 in the triangle
  int triangle;
};

// Error codes of the triangulator.
enum : int {
  kTinErrorOnBreakLine = 1,
  kTinErrorOutsideFlagged = 2,
  kTinErrorOutsideHull = 3,
  kTinErrorDuplicate = 7,
  kTinErrorCannotClose = 10,
  kTinErrorUsedByBreakLine = 11,
  kTinErrorBreakLine = 12,
  kTinErrorNoHull = 13,
};

class CFSDelaunayBase : public CFSSurface {
 public:
  CFSDelaunayBase();
  ~CFSDelaunayBase() override;

  // The index of the new vertex, or -1 with the error code set (1, 3, 7, 11 or 13). A refused
  // point leaves the network as it was. A duplicate (7) is a point whose x, y and z each lie
  // within 0.0001 of a vertex's; a point nearer a vertex than the predicates' 0.001 is otherwise
  // inserted when they place it inside one edge or triangle. A point that the predicates put on
  // two edges of its triangle at once (at a vertex's plan position, whatever its height) is
  // refused as a duplicate as well (7): the network cannot hold two heights there.
  virtual int InsertPoint(double x, double y, double z);
  int AddPoint(double x, double y, double z) override { return InsertPoint(x, y, z); }
  // Inserts many points in an order along a Hilbert curve (so vertex numbers follow that order).
  // `indices`, when given, receives each point's vertex index or -1. Returns the number inserted.
  int InsertPoints(const std::vector<CTriVertex>& points, std::vector<int>* indices = nullptr);

  // Forces the segment between two vertices into the network as an edge and records it as a
  // break-line constraint (two, when it passes through a vertex). False with error 12 when it
  // would cross a break line or the vertices are not both in the network.
  bool InsertBreakLine(int a, int b);
  bool IsBreakLineEdge(int a, int b) const;
  const std::vector<CBreakLine>& GetBreakLines() const { return m_breakLines; }

  // Removes a vertex and closes the network around it; false with error 2, 10 or 11.
  bool RemoveVertex(int v);
  void Reset();

  // One pass over the vertices; also stores the extents and the scale value.
  void GetExtents(double& minX, double& maxX, double& minY, double& maxY, double& minZ, double& maxZ);
  double GetScale() const { return m_scale; }
  void RebuildHull();
  const std::vector<CHullVertex>& GetHull();

  double Orient(int i, int j, int k) const;
  // The vertex lies inside the triangle or on its edge.
  bool IsInTriangle(int t, int v) const;
  // A triangle of p, a and b stored clockwise; -1 when they are collinear.
  int MakeTriangle(int p, int a, int b);
  void LegaliseAll();

  int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
  const CTriVertex& GetVertex(int i) const { return m_vertices[static_cast<std::size_t>(i)]; }
  int GetTriangleCount() const { return static_cast<int>(m_triangles.size()); }
  const CDelaunayTriangle& GetTriangle(int t) const { return m_triangles[static_cast<std::size_t>(t)]; }

  void SetBounded(bool bounded) { m_bounded = bounded; }
  bool IsBounded() const { return m_bounded; }
  void SetTriangleOutside(int t, bool outside);

 protected:
  double OrientPoints(const CTriVertex& i, const CTriVertex& j, const CTriVertex& k) const;
  // Side of point P against edge e of triangle t: > 0 inside, 0 on, < 0 outside.
  double EdgeSide(const CDelaunayTriangle& t, int e, const CTriVertex& p) const;
  int AppendTriangle(int a, int b, int c);
  void SetTriangle(int t, int a, int b, int c);
  void UpdateBox(CDelaunayTriangle& t);
  void Link(int t, int e, int other);
  void Relink(int neighbour, int from, int to);
  bool IsHullSide(int neighbour) const;

  int Locate(const CTriVertex& p, int& exitTriangle, int& exitEdge);
  int LocateByScan(int v) const;
  bool SplitTriangle(int t, int v);
  void VisibleHullRun(const CTriVertex& p, int t, int e, std::vector<std::pair<int, int>>& run) const;
  bool ExtendHull(int v, const std::vector<std::pair<int, int>>& run);
  void NextHullEdge(int& t, int& e) const;
  void PreviousHullEdge(int& t, int& e) const;
  bool LegaliseEdge(const CTriCheckType& entry, bool skipConvexity);
  void FlipEdge(int t, int e);
  double LargestCosine(int a, int b, int c) const;
  static int CircleSide(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c, const CTriVertex& d);
  int FindEdge(int a, int b, int& e) const;
  bool ForceSegment(int a, int b);
  void PurgeTriangle(int t);
  void DropLastVertex();
  void RemoveVertexNumber(int v);

  bool IsDuplicateOf(const CTriVertex& p, int v) const;
  bool FindDuplicateNear(const CTriVertex& p, int start) const;

  bool m_bounded = false;
  std::vector<CTriCheckType> m_checks;
  std::vector<CBreakLine> m_breakLines;
  std::unordered_set<std::uint64_t> m_breakLineKeys;
  double m_scale = 1.0;
  int m_walkStart = 0;
  int m_hullStart = 0;
  int m_orientationSign = -1;
  CTriVertex m_firstVertex;
  double m_minX = 0, m_minY = 0, m_minZ = 0, m_maxX = 0, m_maxY = 0, m_maxZ = 0;
  std::vector<CTriVertex> m_vertices;
  std::vector<CDelaunayTriangle> m_triangles;
  std::vector<CHullVertex> m_hull;
  bool m_hullDirty = false;
  std::vector<int> m_vertexTriangle;  // a triangle with the vertex, -1 for none
  std::uint32_t m_walkRandom = 1;
  int m_placing = -1;  // the vertex being inserted while its flips run
  std::vector<std::pair<int, int>> m_run;  // scratch: the hull edges a new point sees

};
