#pragma once
// The own triangulated surface: a boundary, break lines cut to it and points are collected; the
// network is built from triangle faces (such as the 3-D faces of a design drawing) or from the
// collected points and break lines, and written as a terrain-model file with its hull triangles
// and seed points.
//
// Faces: `BuildFromFaces` takes the faces as they are. Faces are sorted by centroid x - y, a face
// repeating the one before it is dropped, corners with the same x and y become one vertex (the
// elevation of one of them stays), and neighbours are paired across shared edges. Where three or
// more faces share an edge, a face pairs with the nearest open one in the list order i+1, i-1,
// i+2, i-2, ...; the others keep -1 there. Triangles keep the faces' corner order, so a network
// built from faces is for writing: points are not inserted into it.
//
// Coordinate order: the file stores x first while the site's "x is northing" setting is on and y
// first while it is off (TinStoredOrder), so a reader loading with that setting gets back the
// surface as it was built under either setting.

#include <vector>

#include "app/geometry/surface/DelaunayBase.h"
#include "platform/core/PlatformNames.h"

// A face of three corners and its centroid (mean x and y of the corners).
struct CTriangleFace {
  CTriVertex corner[3];
  double centroidX = 0.0;
  double centroidY = 0.0;
};
using CTriangleFaceArray = std::vector<CTriangleFace>;

CTriangleFace MakeTriangleFace(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c);

// A seed point of the written file: a triangle's centroid and its 0-based index.
struct CFSSeedPoint {
  double y = 0.0;
  double x = 0.0;
  int triangle = 0;
};

// The message of a terrain-model file that cannot be written, with its path.
enum : int { IDS_TIN_CANNOT_WRITE = 5784 };

// Error codes of the surface besides the triangulator's.
enum : int {
  kTinErrorTooFewPoints = 9,
  kTinErrorBoundarySet = 18,
};

class CFSDelaunay : public CFSDelaunayBase {
 public:
  static constexpr int kMaxSeeds = 50;

  CFSDelaunay();
  ~CFSDelaunay() override;

  // Sets the boundary (error 18 when one is set): repeated points and a closing point within
  // 0.001 of the first are dropped; two or fewer points left: error 9 and false. Break lines
  // stored before it are not cut, and the answer is then false although the boundary is kept.
  bool AddBoundary(const CTriVertexArray& polyline) override;
  // Stores a break line, cut to the boundary when one is set. Error 9 below two points, 12 for a
  // segment shorter than 0.0001 in 3-D or a failed cut.
  bool AddBreakLine(const CTriVertexArray& polyline) override;
  // Keeps a point for the build; error 3 and -1 when a boundary of four or more points is set and
  // the point is not inside it (a point within 0.001 of a boundary vertex is outside). Returns the
  // point's index among the kept points.
  int AddPoint(double x, double y, double z) override;

  // Builds the network from the kept points and break lines: each point through InsertPoint in
  // the order kept, then every break-line vertex (one that the triangulator refuses as a
  // duplicate stands for the vertex already there) and every break-line segment forced in as a constraint edge. A point
  // or segment that is refused (a duplicate, a point on a break line, a segment crossing a break
  // line already in) is left out and the build goes on; the answer is then false with the error
  // of the last refusal. The boundary acts only through AddPoint and AddBreakLine.
  bool Triangulate();

  // Replaces the network by the faces (see the file comment). False with error 13 without faces.
  bool BuildFromFaces(const CTriangleFaceArray& faces);

  // Writes the network as a terrain-model file. ".gxr" is appended unless the path ends in it
  // (any case). False with error 13 when there is no hull triangle; a file that cannot be written
  // is told to the operator with its path, and the old file stays.
  bool WriteTinFile(const CString& path, double coordinateTolerance, double elevationTolerance);
  // The same, with the coordinate order given instead of taken from the site's setting.
  bool WriteTinFile(const CString& path, double coordinateTolerance, double elevationTolerance,
                    bool isXNorthing);

  // BuildFromFaces, WriteTinFile at 0.00001 for both tolerances, and Reset whatever the outcome.
  static bool WriteFacesAsTinFile(const CTriangleFaceArray& faces, CFSDelaunay& surface, const CString& path);

  // Empties the network, the hull triangles, seeds, boundary, break lines and points.
  void Reset();

  // Triangles with a hull edge, ascending, each once; error 13 and false when there is none.
  bool CollectHullTriangles();
  // At most 50 seeds spread evenly over the triangle list, at their triangles' centroids.
  void ComputeSeedPoints();

  const std::vector<int>& GetHullTriangles() const { return m_hullTriangles; }
  const std::vector<CFSSeedPoint>& GetSeeds() const { return m_seeds; }
  const CTriVertexArray& GetBoundary() const { return m_boundary; }
  const CFSPolylinePool& GetBreakLinePool() const { return m_breakLinePool; }
  const CTriVertexArray& GetPendingPoints() const { return m_points; }

 private:
  void PairNeighbours();
  void ResetCollections();

  std::vector<int> m_hullTriangles;
  std::vector<CFSSeedPoint> m_seeds;
  CFSPolylinePool m_breakLinePool;
  CTriVertexArray m_boundary;
  CTriVertexArray m_points;
};
