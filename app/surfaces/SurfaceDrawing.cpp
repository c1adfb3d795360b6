// A surface drawing's survey data: its entities sorted by the agreed layer names, loaded into the
// job of a new work order as "Surface" points, break lines and boundaries, or converted into a
// terrain-model file (its 3-D faces by the own triangulation, its survey data in the engine).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/surface/Delaunay.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/ui/SharedResources.h"
#include "platform/core/app/AppServices.h"

namespace marvek {

namespace {

// OnLayer compares these names without regard to case, so "SURFACE-DATA" matches too.
constexpr char16_t kDataLayer[] = u"Surface-Data";
constexpr char16_t kBoundaryLayer[] = u"Surface-Boundary";
constexpr char16_t kVolumeBoundaryLayer[] = u"Surface-VolBndry";

bool OnLayer(const CDxfEntity& entity, const char16_t* name) {
  const CDxfLayer* layer = entity.GetLayer();
  // An entity without a layer matches no name.
  return layer != nullptr && layer->m_name.CompareNoCase(name) == 0;
}

// Accepts plain points and inserts of a block named "POINT" in any case. ReadSurfacePoint relies
// on this choice when it casts.
bool IsPointEntity(const CDxfEntity& entity) {
  if (entity.GetType() == kDxfPoint) return true;
  if (entity.GetType() != kDxfInsert) return false;
  const CDxfBlock* block = static_cast<const CDxfInsert&>(entity).m_block;
  return block != nullptr && block->m_name.CompareNoCase(u"POINT") == 0;
}

// The same vertices in plan: the same count, x and y exactly equal.
bool SamePlanVertices(const CDxfPLine& a, const CDxfPLine& b) {
  // Vertices are compared index by index, so the same ring begun at another corner or run the
  // other way counts as different. Heights and the closed flag play no part.
  if (a.GetVertexCount() != b.GetVertexCount()) return false;
  for (int i = 0; i < a.GetVertexCount(); ++i) {
    const CLocation p = a.GetVertex(i), q = b.GetVertex(i);
    if (p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

// A point entity's name, code and position (drawing units): a point block's own, else no name.
void ReadSurfacePoint(const CDxfEntity& entity, CString& name, CString& code, CLocation& position) {
  DrawingPointBlock block;
  if (ReadPointBlock(entity, block)) {
    name = block.name;
    code = block.description;
    position = block.position;
    return;
  }
  name.Empty();
  code.Empty();
  // For an insert that ReadPointBlock did not take, the insertion point serves as the position.
  if (entity.GetType() == kDxfInsert) {
    const CDxfTransform& at = static_cast<const CDxfInsert&>(entity).m_transform;
    position = CLocation(at.m_x, at.m_y, at.m_z);
  } else {
    // The cast holds because callers pass entities that IsPointEntity accepted: what is not an
    // insert is a point.
    position = static_cast<const CDxfPoint&>(entity).m_location;
  }
}

// A new line of the kind through new job points at the polyline's vertices, closed by its first
// vertex again when the polyline is closed. False when a vertex or the line was not stored.
bool AddSurfaceLine(CFSDocument& document, uint32_t kind, const CDxfPLine& polyline) {
  CPolyRecord* line = document.NewLine(kind);
  if (line == nullptr) return false;
  // The vertices are created on the line's own layer, so that the points and their line stay
  // together.
  const int32_t layer = line->GetLayerId();
  bool stored = true;
  for (int i = 0; i < polyline.GetVertexCount(); ++i) {
    CPointRecord* vertex =
        document.AddPoint(layer, DesignPointToMetres(polyline.GetVertex(i), false), CString(), CString());
    // A vertex that fails is noted and the rest still go in, so a false result can leave a partly
    // stored line behind.
    if (vertex == nullptr || !AppendPointToLine(vertex, line, document)) stored = false;
  }
  // Looks at the vertices that actually reached the line, not those of the polyline: a line left
  // with one vertex is not closed, nor is one that is closed already.
  if (polyline.IsClosed() && line->GetVertexCount() > 1 && !line->IsClosed() && !CloseLine(line)) stored = false;
  // A line of fewer than two vertices never reached the store: it is ours to delete.
  if (!document.GetRecordDatabase().FindRecord(line).HasNext()) {
    delete line;
    // A polyline of one vertex is no failure, as there was no line to keep. One of three vertices
    // whose line never reached the store is.
    return stored && polyline.GetVertexCount() < 2;
  }
  return stored;
}

// Closes the load-status windows opened by the conversion on every way out.
class StatusWindows {
 public:
  // Opens the first window, which the initial depth of 1 stands for. After one Nest the depth is
  // 2, and the destructor ends both.
  explicit StatusWindows(const CString& fileName) { BeginLoadStatus(fileName, IDS_CONVERTING_SURFACE_DRAWING); }
  ~StatusWindows() {
    while (m_depth-- > 0) EndLoadStatus();
  }
  void Nest(const CString& fileName, int detailId) {
    BeginLoadStatus(fileName, detailId);
    ++m_depth;
  }
  // A copy would end the same windows a second time.
  StatusWindows(const StatusWindows&) = delete;
  StatusWindows& operator=(const StatusWindows&) = delete;

 private:
  int m_depth = 1;
};

CTriVertex ToMetres(const CLocation& drawingPoint) {
  const CLocation p = DesignPointToMetres(drawingPoint, true);
  return CTriVertex{p.x, p.y, p.z};
}

void ToMetres(const CDxfPLine& polyline, CTriVertexArray& out) {
  // Emptied first, so a caller can reuse one array for a run of polylines.
  out.RemoveAll();
  for (int i = 0; i < polyline.GetVertexCount(); ++i) out.Add(ToMetres(polyline.GetVertex(i)));
}

// Text 7946 around the text of another number.
void ShowEngineFailure(int reasonId) {
  CString text;
  text.Format(static_cast<unsigned>(IDS_TERRAIN_MODEL_FAILED), LoadResString(static_cast<unsigned>(reasonId)));
  ShowMessage(text, MB_OK);
}

// The triangles of the faces, corners in metres, through the own triangulation to the file.
bool ConvertFaces(const std::vector<const CDxf3dFace*>& faces, const CString& modelPath) {
  CTriangleFaceArray triangles;
  triangles.reserve(faces.size());
  for (const CDxf3dFace* face : faces) {
    triangles.push_back(
        MakeTriangleFace(ToMetres(face->m_corners[0]), ToMetres(face->m_corners[1]), ToMetres(face->m_corners[2])));
  }
  CFSDelaunay surface;
  // The file is written only when the triangulation succeeded; either failure goes on to the
  // messages below.
  if (surface.BuildFromFaces(triangles) &&
      surface.WriteTinFile(modelPath, kTinDefaultTolerance, kTinDefaultTolerance)) {
    return true;
  }
  // A file that could not be written was told with its path already.
  if (surface.GetError() != 0) ui::ShowDesignEngineError(surface.GetError());
  PlayNotifySound(6);
  ShowMessageById(IDS_FACES_NOT_CONVERTED, MB_OK);
  return false;
}

// The survey data triangulated in a surface context of the engine and written to the file.
bool ConvertSurveyData(CFSDocument* document, CDxfFile& drawing, const CString& modelPath) {
  std::vector<const CDxfEntity*> points;
  std::vector<const CDxfPLine*> breakLines, volumeBoundaries;
  const CDxfPLine* boundary = nullptr;
  ClassifySurfaceEntities(drawing, points, breakLines, volumeBoundaries, boundary);
  // Break lines and boundaries alone are refused, before any engine context is made.
  if (points.empty()) {
    PlayNotifySound(6);
    ShowMessageById(IDS_NO_SURFACE_POINTS, MB_OK);
    return false;
  }

  // The context holds what the drawing brings, whatever the open job holds.
  long long vertices = static_cast<long long>(points.size());
  for (const CDxfPLine* line : breakLines) vertices += line->GetVertexCount();
  for (const CDxfPLine* line : volumeBoundaries) vertices += line->GetVertexCount();
  if (boundary != nullptr) vertices += boundary->GetVertexCount() + 1;
  const long long jobVertices = document != nullptr ? document->CountSurfaceVertices(kLinesBoundary) : 0;
  // 100 points, two break lines of 10 vertices and a boundary of 4 make 100 + 20 + 5 = 125
  // vertices, hence 625 objects. An open job with more boundary vertices raises the figure, and
  // the clamp keeps the cast to int in range.
  const long long objects = std::clamp(5 * std::max(vertices, jobVertices), 0LL, static_cast<long long>(INT_MAX));
  CEngineContext context;
  if (!context.Create(static_cast<int>(objects))) {
    ShowMessageById(context.GetErrorText(), MB_OK);
    return false;
  }
  CFSSurfaceVx surface(CString(u"Measured Pile"), 28, 17);
  // Reads the error number at the moment of the call, so it must be called right after the step
  // that failed. Its false can be returned directly.
  const auto failed = [&surface] {
    ShowEngineFailure(EngineSurfaceErrorText(surface.GetError()));
    return false;
  };

  // The ring is used twice, for SetBoundary here and for AddBoundary after the break lines. Both
  // it and the region stay in scope until the file is written.
  CTriVertexArray ring;
  ZtRefPtr<CVxSarnic> region;
  if (boundary != nullptr) {
    ToMetres(*boundary, ring);
    region = new CVxSarnic();
    if (!region->BuildFromVertices(ring)) {
      ShowEngineFailure(kVxSurfaceBoundary);
      return false;
    }
    if (!surface.SetBoundary(ring, region.Get(), true)) return failed();
  }

  CTriVertexArray pointVertices;
  for (const CDxfEntity* entity : points) {
    // Name and code are read along with the position but not passed on; the engine gets bare
    // vertices.
    CString name, code;
    CLocation position;
    ReadSurfacePoint(*entity, name, code, position);
    pointVertices.Add(ToMetres(position));
  }
  if (!surface.AddPoints(pointVertices, nullptr)) return failed();
  CTriVertexArray line;
  // Volume boundaries go to the engine as break lines, just like the others. LoadSurfaceDrawing,
  // in contrast, stores them in the job as inner boundaries.
  for (const auto* list : {&breakLines, &volumeBoundaries}) {
    for (const CDxfPLine* polyline : *list) {
      ToMetres(*polyline, line);
      // A polyline without vertices is passed over instead of failing the conversion.
      if (line.GetSize() > 0 && !surface.AddBreakLine(line)) return failed();
    }
  }
  if (boundary != nullptr && !surface.AddBoundary(ring)) return failed();

  // Comes before the triangulation is read, so that an enabled project file is there even when
  // that step fails.
  WriteEngineProjectIfEnabled(CString(u"DXF2GXR.pro"));
  if (!surface.ReadTriangulation(boundary != nullptr)) return failed();
  if (!surface.SaveTinFile(modelPath)) {
    // Falls back to the general file-writing text when the surface gives no error number, so the
    // operator still learns of the failure.
    ShowMessageById(EngineSurfaceErrorText(surface.GetError() != 0 ? surface.GetError() : kVxSurfaceFileWrite), MB_OK);
    return false;
  }
  return true;
}

}  // namespace

// Faces take precedence: one 3-D face in the model space is enough for the survey data to be
// ignored. `document` may be null, as it serves only to size the engine context.
bool ConvertDrawingToSurface(CFSDocument* document, CDxfFile& drawing, const CString& modelPath) {
  const CString fileName = GetFileNamePart(modelPath);
  StatusWindows status(fileName);

  std::vector<const CDxf3dFace*> faces;
  const CDxfLayer* faceLayer = nullptr;
  bool toldOtherLayer = false;
  for (const auto& entity : drawing.ModelSpace().m_entities) {
    if (entity->GetType() != kDxf3dFace) continue;
    const auto* face = static_cast<const CDxf3dFace*>(entity.get());
    // The first face settles the layer, and faces on other layers are left out with a single
    // message. With faces on A, B, B and A, two faces are converted and A is named once. Layers
    // are compared by pointer, so a first face without a layer admits just the faces that have
    // none either.
    if (faces.empty()) faceLayer = face->GetLayer();
    if (face->GetLayer() == faceLayer) {
      faces.push_back(face);
    } else if (!toldOtherLayer) {
      toldOtherLayer = true;
      PlayNotifySound(6);
      CString text;
      text.Format(static_cast<unsigned>(IDS_FACES_ON_LAYERS), faceLayer != nullptr ? faceLayer->m_name : CString());
      ShowMessage(text, MB_ICONSTOP);
    }
  }

  if (!faces.empty()) {
    // The second window is closed by `status` when the function returns, whether or not the
    // conversion worked.
    status.Nest(fileName, IDS_CONVERTING_FACES);
    return ConvertFaces(faces, modelPath);
  }
  SetLoadStatusDetail(LoadResString(IDS_TRIANGULATING_SURVEY_DATA));
  return ConvertSurveyData(document, drawing, modelPath);
}

// Sorts by layer and type without copying: the lists point into the drawing, so they are valid
// only while it lives and its entities stay in place.
bool ClassifySurfaceEntities(CDxfFile& drawing, std::vector<const CDxfEntity*>& points,
                             std::vector<const CDxfPLine*>& breakLines,
                             std::vector<const CDxfPLine*>& volumeBoundaries, const CDxfPLine*& boundary) {
  points.clear();
  breakLines.clear();
  volumeBoundaries.clear();
  boundary = nullptr;
  const auto& entities = drawing.ModelSpace().m_entities;
  // A pass of its own, because the second pass compares polylines with the complete list of volume
  // boundaries, wherever those stand in the drawing.
  for (const auto& entity : entities) {
    if (entity->GetType() != kDxfPolyline) continue;
    const auto* polyline = static_cast<const CDxfPLine*>(entity.get());
    // The first polyline on the layer wins. Later ones are dropped altogether, since the second
    // pass skips this layer.
    if (OnLayer(*entity, kBoundaryLayer) && boundary == nullptr) boundary = polyline;
    if (OnLayer(*entity, kVolumeBoundaryLayer)) volumeBoundaries.push_back(polyline);
  }
  // The layer's mere presence decides, even if nothing is on it. With it, a polyline on "Trees" is
  // ignored; without it, that polyline becomes a break line.
  const bool dataLayerOnly = drawing.FindLayer(CString(kDataLayer)) != nullptr;
  for (const auto& entity : entities) {
    if (OnLayer(*entity, kBoundaryLayer) || OnLayer(*entity, kVolumeBoundaryLayer)) continue;
    if (dataLayerOnly && !OnLayer(*entity, kDataLayer)) continue;
    if (IsPointEntity(*entity)) {
      points.push_back(entity.get());
    } else if (entity->GetType() == kDxfPolyline) {
      const auto* polyline = static_cast<const CDxfPLine*>(entity.get());
      bool repeatsVolumeBoundary = false;
      for (const CDxfPLine* volume : volumeBoundaries) {
        // A polyline that repeats a volume boundary in plan is left out, so the same line does not
        // come in both as a break line and as a volume boundary.
        repeatsVolumeBoundary = repeatsVolumeBoundary || SamePlanVertices(*polyline, *volume);
      }
      if (!repeatsVolumeBoundary) breakLines.push_back(polyline);
    }
  }
  return !points.empty() || !breakLines.empty() || !volumeBoundaries.empty() || boundary != nullptr;
}

bool LoadSurfaceDrawing(CFSDocument& document, const CString& path) {
  if (!FileExists(path)) return false;
  BeginLoadStatus(GetFileNamePart(path), IDS_LOADING_SURFACE_DRAWING);
  struct StatusEnd {
    ~StatusEnd() { EndLoadStatus(); }
  } statusEnd;
  CDxfFile* drawing = LoadDrawingFile(path);
  if (drawing == nullptr) return false;
  // The drawing is given back through the drawing-file list on each return below. As the later of
  // the two guards it runs first, so the status window ends after the drawing is gone.
  struct DrawingEnd {
    CDxfFile* drawing;
    ~DrawingEnd() { GetDrawingFiles().Delete(drawing); }
  } drawingEnd{drawing};

  std::vector<const CDxfEntity*> points;
  std::vector<const CDxfPLine*> breakLines, volumeBoundaries;
  const CDxfPLine* boundary = nullptr;
  ClassifySurfaceEntities(*drawing, points, breakLines, volumeBoundaries, boundary);

  int32_t surfaceLayer = -1;
  if (!document.GetSurfaceLayerId(true, surfaceLayer)) return false;
  bool stored = true;
  // A record that cannot be stored makes the result false but does not stop the loading, and
  // nothing already stored is taken back.
  for (const CDxfEntity* entity : points) {
    CString name, code;
    CLocation position;
    ReadSurfacePoint(*entity, name, code, position);
    if (document.AddPoint(surfaceLayer, DesignPointToMetres(position, false), name, code) == nullptr) stored = false;
  }
  // AddSurfaceLine stands to the left of `&&` so that the remaining lines are still loaded after a
  // failure; the same holds for the two kinds below.
  for (const CDxfPLine* line : breakLines) stored = AddSurfaceLine(document, kLinesBreaklines, *line) && stored;
  for (const CDxfPLine* line : volumeBoundaries) {
    stored = AddSurfaceLine(document, kLinesInnerBoundary, *line) && stored;
  }
  if (boundary != nullptr) stored = AddSurfaceLine(document, kLinesBoundary, *boundary) && stored;
  return stored;
}

bool SurfaceDocumentServices::ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) {
  return ConvertDrawingToSurface(GetDocument(), drawing, modelPath);
}

}  // namespace marvek
