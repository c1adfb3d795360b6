#pragma once
// The field document's two surface slots, the design's (0) and the second design's sub-grade
// surface (1): each a terrain model read from the design's surface file (`CTinFile`), the
// evaluator built on it (`CGXRCutFill`) and the drawing of its contours (owned, null when none).
// The document reaches them through its services: `SurfaceDocumentServices` answers the surface
// hooks of marvek::DocumentServices from one `DesignSurfaces`.
//
// Coordinates are metres. The evaluator takes (north, east, elevation) in the reader's order: the
// slots pass (y, x, z). The elevation queries build and allocate nothing.

#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/sitedata/document/DocumentServices.h"
#include "platform/core/CString.h"

class CContourSet;
class CDxfEntity;
class CDxfFile;
class CDxfPLine;
class CTinFile;
class CUnitContext;
struct CTriVertex;

namespace marvek {

// Texts of the design surfaces.
enum : unsigned {
  IDS_LOADING_SURFACE_MODEL = 5317,
  IDS_LOADING_SURFACE_DRAWING = 5318,
  IDS_SURFACE_NOT_TRIANGULATED = 5333,
  IDS_CONVERTING_SURFACE_DRAWING = 5326,
  IDS_CONVERTING_FACES = 5327,
  IDS_FACES_ON_LAYERS = 5345,
  IDS_FACES_NOT_CONVERTED = 5346,
  IDS_TRIANGULATING_SURVEY_DATA = 5347,
  IDS_NO_SURFACE_POINTS = 5348,
  IDS_TERRAIN_MODEL_FAILED = 7946,
};

class DesignSurfaces {
 public:
  static constexpr int kDesign = 0;
  static constexpr int kSubgrade = 1;

  DesignSurfaces();
  ~DesignSurfaces();
  DesignSurfaces(const DesignSurfaces&) = delete;
  DesignSurfaces& operator=(const DesignSurfaces&) = delete;

  // Reads a terrain-model file into a slot under the loading status (text 5317), with the site's
  // "x is northing" order, builds its evaluator and its contours. False (the slot empty) when
  // the file does not load or the slot is not 0 or 1.
  bool LoadModel(const CString& path, int slot);
  // Deletes the slot's contour drawing, then traces the model's contours at the site's contour
  // interval into a new drawing: layer "CONTOURS" (colour 0), every contour segment a
  // two-vertex polyline at elevation 0, every hull edge likewise in colour 1. No drawing when no
  // contour was traced. False without a model, or after warning sound 6 and text 5333 when the
  // model cannot be fed to the contour set. The engine busy count is raised while tracing.
  bool BuildContours(int slot);
  // Feeds the caller's contour set with the slot's model; false without a model, or after
  // warning sound 6 and text 5333 when it cannot be fed.
  bool PrepareContourSet(int slot, CContourSet& contours);
  CDxfFile* GetContours(int slot) const;

  // The design surface's elevation under (x, y) raised by the work order's grade offset (its
  // mode and value, a null value counting as 0); null where the surface does not answer.
  double DesignElevationAt(double x, double y);
  // The sub-grade surface's elevation under (x, y), raised by the work order's desired thickness
  // (its mode and value) when `withOffset`; null where it does not answer.
  double SubgradeElevationAt(double x, double y, bool withOffset);
  // The point's height above the sub-grade surface in the thickness record's mode (mode 1:
  // square to the surface), no offset; null where it does not answer or without elevation.
  double SubgradeHeightAbove(const CLocation& point);

  // The model is loaded and its evaluator ready.
  bool HasModel(int slot) const;
  // The slot's terrain model (empty when none is loaded); the slot must be 0 or 1.
  const CTinFile& Model(int slot) const;
  // The model's outline as world points; false when the slot holds none.
  bool GetOutline(int slot, CArrayFixed<CTriVertex>& outline) const;
  // The model's lowest and highest corner (plan extents, with the lowest and highest
  // elevation); false when the slot holds none.
  bool GetCorners(int slot, CTriVertex& lowest, CTriVertex& highest) const;
  // The design's model copied into the sub-grade slot with its own evaluator (the same design
  // twice); the sub-grade slot is emptied first.
  void CopyDesignToSubgrade();
  // Deletes the slot's contours and clears its evaluator and model.
  void Close(int slot);

 private:
  struct Slot;
  Slot* At(int slot) const;

  std::unique_ptr<Slot> m_slots[2];
};

// The surface part of the document's services: every surface hook answered from one
// `DesignSurfaces`. The application's services derive from it or forward to it; tests install it.
class SurfaceDocumentServices : public DocumentServices {
 public:
  DesignSurfaces& Surfaces() { return m_surfaces; }

  bool LoadSurfaceModel(const CString& modelPath, int slot) override;
  bool GetSurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline) override;
  bool GetSurfaceCorners(int slot, CTriVertex& lowest, CTriVertex& highest) override;
  const CTinFile* SurfaceModel(int slot) override;
  void CopyDesignSurfaceToSecond() override;
  void CloseSurface(int slot) override;
  double DesignSurfaceElevationAt(double x, double y) override;
  double SubgradeElevationAt(double x, double y, bool withOffset) override;
  double SubgradeHeightAbove(const CLocation& point) override;
  bool BuildContours(int slot) override;
  CDxfFile* GetContours(int slot) override;
  bool PrepareContourSet(int slot, CContourSet& contours) override;
  bool LoadSurfaceDrawing(CFSDocument& document, const CString& path) override;
  // ConvertDrawingToSurface for the program's document.
  bool ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) override;
  bool WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) override;
  bool SaveMeasuredDataDxf(CFSDocument& document) override;
  // The work order's grade offset value (null when it has none).
  double GradeSurfaceOffset() override;

 private:
  DesignSurfaces m_surfaces;
};

// The contour interval a model suggests: 0 when its elevations span 0.00002 or less; otherwise a
// twentieth of the span in the project's units (those of `units`), rounded to a multiple of 0.1
// in feet projects and of 0.05 in metres, back in metres; a rounding to 0 gives the step itself.
double GetDefaultContourInterval(const CTinFile& model, const CUnitContext& units);
// The same for elevations from `low` to `high`.
double GetDefaultContourInterval(double low, double high, const CUnitContext& units);

// The traced contours and hull edges as a drawing with the layer "CONTOURS" (colour 0): each a
// two-vertex polyline at elevation 0, the hull edges in colour 1; the layer is there also without
// contours. Null when there is no memory for it.
std::unique_ptr<CDxfFile> MakeContourDrawing(const CContourSet& contours);

// A survey-data surface drawing's model-space entities sorted by their layers ("Surface-Data",
// "Surface-Boundary", "Surface-VolBndry", any case): the outer boundary is the first polyline on
// "Surface-Boundary", every polyline on "Surface-VolBndry" is a volume boundary; of the other
// entities (only those on "Surface-Data" when the drawing has that layer) inserts of the block
// "POINT" and point entities are points and polylines are break lines, except a polyline with
// the vertices of a volume boundary (same count, x and y equal). The lists are emptied first;
// true when the drawing gave any point, line or boundary.
bool ClassifySurfaceEntities(CDxfFile& drawing, std::vector<const CDxfEntity*>& points,
                             std::vector<const CDxfPLine*>& breakLines,
                             std::vector<const CDxfPLine*>& volumeBoundaries, const CDxfPLine*& boundary);

// Converts a surface drawing (project units) into the terrain-model file at `modelPath`, under the
// load-status window (text 5326 with the file's name). The 3-D faces of the first face's layer
// (faces on others left out, text 5345 once) are triangles, corners in metres, built and written
// by the own triangulation (nested status 5327; failure: its error, then 5346). A drawing without
// faces is survey data (ClassifySurfaceEntities; status detail 5347): no points gives 5348;
// otherwise an engine context sized for the drawing's points and vertices (or the open job's
// "Surface" points and boundary vertices when more), the surface "Measured Pile" bounded by the
// outer boundary when there is one, its points, break lines and volume boundaries, triangulated
// and written; an engine failure shows text 7946 around its reason. `document` (may be null)
// only sizes the context. The status windows close and the context goes on every way out;
// false after a message.
bool ConvertDrawingToSurface(CFSDocument* document, CDxfFile& drawing, const CString& modelPath);

// Loads a drawing's survey data into the document's job under the loading status (text 5318):
// its points become job points on "Surface" (a point block gives its name and description as
// code, other points get a generated name), its break lines lines of "Breaklines", its volume
// boundaries lines of "Boundary_Inner" and its outer boundary a "Boundary" line, every vertex a
// new job point on the line's layer, a closed polyline closed by its first vertex again.
// Positions are converted to metres, elevations 0 and -999 becoming unset. False when the drawing
// is missing or cannot be read, or when a point or line could not be stored (the rest is loaded).
bool LoadSurfaceDrawing(CFSDocument& document, const CString& path);

}  // namespace marvek
