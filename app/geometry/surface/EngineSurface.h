#pragma once
// The engine surface: a triangulated surface held as one layer of the design-model engine. It
// takes points, break lines and a boundary from the site or from a terrain-model file, lets the
// engine triangulate them, merges surfaces, computes isopachs, volumes and areas, reads the
// engine's triangulation back and writes it as a terrain-model file.
//
// Coordinates given and answered here are metres; every engine call takes and answers the
// engine's project units (app/geometry/engine/EngineContext.h converts). A failed operation
// leaves the message text of its failure in the error (kVxSurface... below), or the base codes 14
// (terrain model not loaded) and 33 (boundary point not made). Everything works in the engine's
// current context, which must outlive the surface.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/geometry/surface/Surface.h"
#include "app/geometry/surface/TinFile.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class CCancelDialog;
class CTinFile;
class CVxSarnic;

// Message texts of the engine surface's failures.
enum : int {
  kVxSurfaceLayer = 7931,           // the engine layer was not made
  kVxSurfacePointRecord = 7932,     // a point record was not made
  kVxSurfaceVolumes = 7933,         // the volumes were not computed
  kVxSurfaceBoundary = 7937,        // the boundary was not set
  kVxSurfaceSetRecord = 7938,       // a break line or boundary record was not made
  kVxSurfaceIsopach = 7939,         // the isopach was not computed
  kVxSurfaceSlopeArea = 7940,       // the slope area was not computed
  kVxSurfaceTooFewVertices = 7941,  // too few surface vertices
  kVxSurfaceModelRead = 7942,       // the terrain model could not be read
  kVxSurfaceBase = 7943,            // the base surface was not built
  kVxSurfaceTriangulation = 7944,   // the triangulation could not be read
  kVxSurfaceFileWrite = 7947,       // the terrain-model file was not written
  kVxSurfaceModelNotLoaded = 14,
  kVxSurfaceBoundaryPoint = 33,
};

// The message text of a surface's error: its own texts as they stand, the base codes through
// SurfaceErrorTextId.
int EngineSurfaceErrorText(int error);

// The progress and the operator's cancel of a long surface operation, as the cancel dialog shows
// and reports them. The volume procedures' callers hand over their cancel dialog through it.
class CSurfaceProgress {
 public:
  virtual ~CSurfaceProgress();
  virtual void SetProgress(int percent) = 0;
  // True once the operator has cancelled.
  virtual bool CheckCancel() = 0;
};

// The cancel dialog's progress bar and Esc, for the surface and the volume computations.
class CCancelDialogProgress final : public CSurfaceProgress {
 public:
  explicit CCancelDialogProgress(CCancelDialog& dialog) : m_dialog(dialog) {}
  void SetProgress(int percent) override;
  bool CheckCancel() override;

 private:
  CCancelDialog& m_dialog;
};

// What the engine surface and the volume procedures read of the site: the document's points and
// lines (SetSurfaceSiteSource installs another, tests a double).
class CSurfaceSiteSource {
 public:
  virtual ~CSurfaceSiteSource();
  // The points of the kinds in `mask` (CFSDocument::CollectPoints), metres.
  virtual void CollectPoints(std::uint32_t mask, std::vector<CLocation>& out) = 0;
  // The vertices of each line of the kinds in `mask` whose closed state passes `filter`
  // (CFSDocument::CollectLines), metres; an unset elevation is the null value.
  virtual void CollectLines(std::uint32_t mask, int filter, std::vector<std::vector<CLocation>>& out) = 0;
  // The job's "Surface" points plus the vertices of the lines of the kinds in `mask`.
  virtual int CountSurfaceVertices(std::uint32_t mask) = 0;
};
// The source in use (the document's unless one is installed); never null.
CSurfaceSiteSource& SurfaceSiteSource();
// Installs a source (not owned); null restores the document's. Answers the one it replaces.
CSurfaceSiteSource* SetSurfaceSiteSource(CSurfaceSiteSource* source);

class CFSSurfaceVx : public CFSSurface {
 public:
  static constexpr int kMaxSeeds = 50;

  // Makes the engine layer `name` with the two display attributes; when that fails the surface
  // keeps error 7931 and every later operation answers false.
  CFSSurfaceVx(const CString& name, int attribute1, int attribute2);
  // Deletes the layer and its records.
  ~CFSSurfaceVx() override;

  // The boundary as a set record of point records (a vertex within 1e-8 of a point of this
  // surface reuses it); error 33 when a point cannot be made, 7938 for the set.
  bool AddBoundary(const CTriVertexArray& polyline) override;
  // A break line the same way; error 7932 or 7938.
  bool AddBreakLine(const CTriVertexArray& polyline) override;
  // A new point record at (x, y, z) in metres into `record`; error 7932.
  virtual bool PutPoint(int layer, double x, double y, double z, int& record);
  // A new point record whose number goes to `index` of the point records (the array grows when
  // `index` is its size); error 7932.
  virtual bool NewPoint(int layer, double x, double y, double z, int index);

  // Deletes the layer with its records and empties the point records and the triangulation.
  void ClearLayer();
  // ClearLayer, then everything back to its first state, the name emptied.
  void Reset();
  // The engine layer's index, -1 when it has none.
  int GetLayerIndex() const;
  // Takes `name` as the surface's name and, when `layerName` is given, names the engine layer so.
  // An empty name fails the surface.
  bool Rename(const CString& name, const CString* layerName = nullptr);

  // Keeps the boundary and the region. With `close`: the first vertex is appended when the last
  // differs from it (in x, y or z) and the boundary becomes the layer's boundary record. Error
  // 7937 for fewer than three vertices.
  bool SetBoundary(const CTriVertexArray& vertices, CVxSarnic* region, bool close);
  // The first of this surface's point records within 1e-8 of (x, y, z) in engine units in each
  // of x, y and z; 0 when none.
  int FindPoint(double x, double y, double z) const;
  // Adds the points (inside the region when one is set) as new point records; false when
  // cancelled or a point is not made.
  bool AddPoints(const CTriVertexArray& points, CSurfaceProgress* cancel);
  // The job's "Surface" points, the lines of the kinds in `lineKinds` as break lines and the
  // boundary as the boundary set. Error 7941 with (nearly) nothing to triangulate.
  bool LoadSiteSurface(std::uint32_t lineKinds, CSurfaceProgress* cancel);
  // The triangles of a terrain model that meet the boundary (all without one), their vertices as
  // points raised by `shift` (metres) and their edges as two-point break lines. The model is read
  // as its reader was loaded, with swap = "x is northing".
  bool LoadTinModel(const CTinFile& model, CSurfaceProgress* cancel, double shift);
  // The stockpile base: the closed boundary's vertices (at `elevation` unless it is the null
  // value) as points and as the boundary set. Error 7943 for fewer than three vertices.
  bool BuildFromBoundary(const CTriVertexArray& vertices, CSurfaceProgress* cancel, double elevation);
  // Merges the source layer around this surface into a new layer "MERGED" (this surface inside
  // its boundary, the source outside); `link` receives the source's network, `mergedName`
  // "MERGED".
  bool Merge(int sourceLayer, int& link, CString& mergedName);

  // The isopach of this surface minus `otherLayer` (or minus the plane at `elevation`, metres,
  // when `otherLayer` is -1) inside the boundary record, kept with `resultLayer`, and its volumes
  // in cubic metres: above (own above other) and below. Errors 7939 and 7933.
  bool ComputeIsopachVolumes(int otherLayer, int resultLayer, double elevation, double& volume1, double& volume2);
  // The slope area of the isopach (or network) of `layer` in square metres; error 7940.
  bool ComputeSlopeArea(int layer, double& area);
  // The slope area of this surface alone inside `boundaryRecord`, through an isopach kept with
  // `resultLayer`; error 7939 or 7940.
  bool ComputeSurfaceArea(int resultLayer, int boundaryRecord, double& area);

  // Links the layer and reads its triangulation: the points inside the boundary record (with
  // `selectByBoundary`) or all, the triangles among them with their neighbours, and the seeds.
  // Error 7944.
  bool ReadTriangulation(bool selectByBoundary);
  // The same over the layer's points inside the box (metres), for a layer whose points this
  // surface did not make (TakeLayer).
  bool ReadTriangulationIn(double x1, double y1, double x2, double y2);
  // Takes the engine layer `layerName` (a merge's "MERGED") as this surface's layer: the surface's
  // own layer goes with its records and the other takes the surface's name, owned from then on.
  // Error 7931 when there is no such layer or it cannot be renamed.
  bool TakeLayer(const CString& layerName);
  bool HasTriangulation() const { return m_hasTriangulation; }
  // The read vertices in metres, in their numbering; false when one cannot be read.
  bool GetVertices(std::vector<CLocation>& vertices) const;
  // The read triangles with 0-based corners and neighbours (-1 on the hull).
  void GetTriangles(std::vector<TinFileTriangle>& triangles) const;
  // Writes the read triangulation as a terrain-model file (x first while "x is northing" is set,
  // y first otherwise), in place of the old file. False without a read triangulation (no error);
  // error 7947, and nothing written, when a vertex cannot be read or the file not written.
  bool SaveTinFile(const CString& path);

  const CString& GetName() const { return m_name; }
  bool HasFailed() const { return m_failed; }
  int GetBoundaryRecord() const { return m_boundaryRecord; }
  const std::vector<int>& GetPointRecords() const { return m_pointRecords; }
  const std::vector<TinFileSeed>& GetSeeds() const { return m_seeds; }
  int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
  int GetTriangleCount() const { return static_cast<int>(m_triangles.size()); }

 private:
  struct Vertex {
    int pointNumber = 0;
    std::vector<int> triangles;  // 0-based
  };
  struct Triangle {
    int corner[3] = {0, 0, 0};  // 0-based vertices
  };
  struct CellKey {
    std::int64_t x, y;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const CellKey& k) const noexcept;
  };
  struct Placed {
    double x, y, z;  // engine units
    int index;       // in the point records
  };

  bool Fail(int error);
  void ResetExtents();
  bool AddSet(const CTriVertexArray& polyline, int pointError);
  int PointRecordFor(double x, double y, double z, int pointError);
  void Forget(int index);
  void ClearTriangulation();
  int VertexOfPoint(int pointNumber) const;
  int Neighbour(int triangle, int a, int b) const;
  bool ReadSeeds(int network);
  bool ReadSelectedTriangulation(int layer, int network, int selected);

  bool m_failed = false;
  bool m_ownsLayer = false;
  std::vector<int> m_pointRecords;
  int m_code = 0;
  int m_boundaryRecord = -1;
  CString m_name;
  ZtRefPtr<CVxSarnic> m_region;
  double m_top, m_bottom, m_left, m_right;  // boundary extents; empty while bottom > top
  CTriVertexArray m_boundary;
  CTriVertexArray m_pending;
  CFSPolylinePool m_pool;

  // Where each point record of FindPoint lies, by cells of its engine coordinates.
  std::unordered_map<CellKey, std::vector<Placed>, CellHash> m_grid;

  std::vector<Vertex> m_vertices;
  std::vector<Triangle> m_triangles;
  std::vector<TinFileSeed> m_seeds;
  double m_minX, m_minY, m_minZ, m_maxX, m_maxY, m_maxZ, m_centreX, m_centreY;
  bool m_hasTriangulation = false;
};

// Marks the engine's point records that lie inside a region of the layer linked last: the points
// inside or on it, and where a link between two of them crosses its outline, the far points of
// the links beside it. The engine's main selection holds them afterwards.
class CSelect {
 public:
  // The region of a box (engine units).
  CSelect(double x1, double y1, double x2, double y2);
  // The region of a polyline record.
  explicit CSelect(int record);
  virtual ~CSelect();
  CSelect(const CSelect&) = delete;
  CSelect& operator=(const CSelect&) = delete;

  int GetCount() const { return m_count; }

 private:
  void Select();
  int m_sarnic = 0;
  int m_count = 0;
};
