/*
 * Puts a work order's measured points and lines, and on request its triangulated surface, into a
 * DXF drawing. SaveMeasuredDataDxf runs the whole job: it settles whether faces are wanted, plans
 * the points, adds the lines and faces, and lets the writer stream the points while the file is
 * saved. BuildMeasuredSurface does the triangulation for it and for SaveMeasuredSurface, and both
 * create an engine context before calling it. The installation settings choose the content, and
 * the working alignment is reached through a replaceable function pointer that the whole module
 * shares.
 */
#include "app/surfaces/MeasuredDataExport.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfRecordExport.h"
#include "app/formats/dxf/DxfWriter.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace marvek {

namespace {

constexpr char16_t kSurfaceData[] = u"Surface-Data";
constexpr char16_t kSurveyData[] = u"Survey-Data";
constexpr char16_t kSurfaceBoundary[] = u"Surface-Boundary";
constexpr char16_t kSurfaceFaces[] = u"Surface-Faces";

// Every line kind that shapes the measured surface, and those loaded as break lines.
constexpr uint32_t kCountedLines = kLinesBoundary | kLinesInnerBoundary | kLinesBreaklines;
// The outer boundary is left out because BuildMeasuredSurface hands it over separately through
// SetBoundary.
constexpr uint32_t kSurfaceBreakLines = kLinesInnerBoundary | kLinesBreaklines;

// Null until a source is installed; WriteMeasurementsToDxf then draws no alignment.
WorkingAlignmentSource gWorkingAlignment = nullptr;

void ShowEngineFailure(int reasonId) {
  CString text;
  text.Format(static_cast<unsigned>(IDS_TERRAIN_MODEL_FAILED), LoadResString(static_cast<unsigned>(reasonId)));
  ShowMessage(text, MB_OK);
}

// Offers each collected line even after one was refused: AddLine stands to the left of `&&`, so it
// still runs when `taken` is already false. Swapping the operands would stop the export at the
// first refusal.
bool AddLines(CDxfExporter& exporter, CFSDocument& document, uint32_t mask, const char16_t* layer) {
  CLineArray lines;
  document.CollectLines(mask, kOpenOrClosedLines, lines);
  bool taken = true;
  for (int i = 0; i < lines.GetSize(); ++i) {
    // Null entries are passed over and do not count as refused.
    if (lines[i] != nullptr) taken = exporter.AddLine(CDxfLineRecordExport(*lines[i]), CString(layer)) && taken;
  }
  return taken;
}

// One face per triangle of the read triangulation, corners in project units.
void AddFaces(CFSDocument& document, const CFSSurfaceVx& surface, CDxfFile& drawing) {
  // The layer is made before the vertices are read, so the drawing has it even when the surface
  // gives no triangles.
  CDxfLayer* layer = drawing.FindOrAddLayer(CString(kSurfaceFaces));
  layer->m_colour = 4;
  std::vector<CLocation> vertices;
  std::vector<TinFileTriangle> triangles;
  if (!surface.GetVertices(vertices)) return;
  surface.GetTriangles(triangles);
  for (const TinFileTriangle& triangle : triangles) {
    auto face = std::make_unique<CDxf3dFace>();
    face->SetColour(kDxfColourByLayer);
    // The triangle's corners are indexes into `vertices`, so both lists must come from the same
    // reading of the surface.
    for (int c = 0; c < 3; ++c)
      face->m_corners[c] = document.MetresToDesignPoint(vertices[static_cast<std::size_t>(triangle.corner[c])]);
    face->SetLayer(layer);
    drawing.ModelSpace().AddEntity(std::move(face));
  }
}

// The job points of "Surface", "Survey", "StakeDesign" and "Staked" on their layers.
bool AddMeasuredPoints(CDxfExporter& exporter, CFSDocument& document) {
  // The planning pass and the streaming pass of SaveMeasuredDataDxf both go through this table, so
  // they meet the layers and points in the same order. The job's points must not change between
  // the two passes.
  const struct {
    uint32_t mask;
    const char16_t* layer;
  } kinds[] = {{kPointsSurface, kSurfaceData},
               {kPointsSurvey, kSurveyData},
               {kPointsStakeDesign, u"Cogo"},
               {kPointsStaked, u"Staked-Points"}};
  bool taken = true;
  for (const auto& kind : kinds) {
    CPointArray points;
    document.CollectPoints(kind.mask, points);
    const CString layer(kind.layer);
    for (int i = 0; i < points.GetSize(); ++i) {
      if (points[i] != nullptr) taken = exporter.AddPoint(CDxfPointRecordExport(*points[i]), layer) && taken;
    }
  }
  return taken;
}

}  // namespace

// Handing back the previous source lets a caller put it back later.
WorkingAlignmentSource SetWorkingAlignmentSource(WorkingAlignmentSource source) {
  const WorkingAlignmentSource old = gWorkingAlignment;
  gWorkingAlignment = source;
  return old;
}

CString GetMeasuredDataPath(const CFSDocument& document) {
  if (!document.IsWorkOrderOpen()) return CString();
  // No separator is added here, so the folder must bring its own: "/jobs/Output/" and "Pit7" give
  // "/jobs/Output/Pit7-Measure.dxf".
  return document.GetOutputFolder() + document.GetWorkOrderName() + u"-Measure.dxf";
}

bool WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) {
  CDxfExporter exporter(DxfExportUnitFactor(), DxfExportPrecision());
  if (!exporter.SetTarget(&drawing, &document)) return false;
  // Without points the short circuit skips AddMeasuredPoints and `taken` starts as true. With
  // them, the points go in ahead of the lines.
  bool taken = !withPoints || AddMeasuredPoints(exporter, document);
  CPolyRecord* boundary = nullptr;
  if (document.GetBoundaryLine(boundary) && boundary != nullptr) {
    const CDxfLineRecordExport line(*boundary);
    taken = exporter.AddLine(line, CString(kSurfaceBoundary)) && taken;
    taken = exporter.AddLine(line, CString(kSurfaceData)) && taken;
  }
  taken = AddLines(exporter, document, kSurfaceBreakLines, kSurfaceData) && taken;
  taken = AddLines(exporter, document, kLinesSurvey, kSurveyData) && taken;
  if (gWorkingAlignment != nullptr) {
    // The source may be installed and still answer null. The counted reference keeps the alignment
    // alive until its line has been exported.
    if (const ZtRefPtr<CAlignment> alignment = gWorkingAlignment()) {
      CPolyRecord line;
      // An alignment that yields no display line is left out without making the result false.
      if (alignment->BuildDisplayLine(line))
        taken = exporter.AddLine(CDxfLineRecordExport(line), CString(kSurveyData)) && taken;
    }
  }
  // A layer that nothing went on is not made for its colour.
  exporter.SetLayerColour(CString(kSurfaceBoundary), 5);
  exporter.SetLayerColour(CString(kSurfaceData), 1);
  exporter.SetLayerColour(CString(kSurveyData), 3);
  return taken;
}

bool BuildMeasuredSurface(CFSDocument& document, CFSSurfaceVx& surface) {
  CTriVertexArray ring;
  CPolyRecord* boundary = nullptr;
  if (document.GetBoundaryLine(boundary) && boundary != nullptr) {
    CLocation p;
    for (int k = 0; boundary->GetNextVertex(k, p);)
      if (IsValidValue(p.z)) ring.Add(CTriVertex{p.x, p.y, p.z});
  }
  // Counts the elevated vertices, not those of the line: a four-cornered boundary with two null
  // heights leaves two, so the surface is built unbounded and that is no error.
  const bool bounded = ring.GetSize() >= 3;
  // Declared outside the block so that the region is still held while the surface is loaded and
  // triangulated below.
  ZtRefPtr<CVxSarnic> region;
  if (bounded) {
    region = new CVxSarnic();
    if (!region->BuildFromVertices(ring)) {
      ShowEngineFailure(kVxSurfaceBoundary);
      return false;
    }
    if (!surface.SetBoundary(ring, region.Get(), true)) {
      ShowEngineFailure(EngineSurfaceErrorText(surface.GetError()));
      return false;
    }
  }
  // Loading must come first, as the triangulation is read from what was loaded; `bounded` tells
  // the reading whether a boundary was set above.
  if (!surface.LoadSiteSurface(kSurfaceBreakLines, nullptr) || !surface.ReadTriangulation(bounded)) {
    ShowEngineFailure(EngineSurfaceErrorText(surface.GetError()));
    return false;
  }
  return true;
}

bool SaveMeasuredSurface(CFSDocument& document, const CString& path) {
  const long long n = document.CountSurfaceVertices(kLinesBoundary | kLinesInnerBoundary | kLinesBreaklines);
  CEngineContext context;
  // 1,000 vertices ask for 5,000 objects. The product is formed in 64 bits and clamped before the
  // cast: 500 million vertices would give 2,500,000,000, which is cut to INT_MAX instead of
  // overflowing.
  if (!context.Create(static_cast<int>(std::clamp(5 * n, 0LL, static_cast<long long>(INT_MAX))))) {
    ShowMessageById(context.GetErrorText(), MB_OK);
    return false;
  }
  // Declared after the context, so it is destroyed before it; keep this order.
  CFSSurfaceVx surface(CString(u"Measured Pile"), 28, 17);
  // BuildMeasuredSurface has already shown its reason, so nothing more is told here.
  if (!BuildMeasuredSurface(document, surface)) return false;
  if (!surface.SaveTinFile(path)) {
    ShowMessageById(EngineSurfaceErrorText(surface.GetError()), MB_OK);
    return false;
  }
  WriteEngineProjectIfEnabled(u"SaveSurface.pro");
  return true;
}

bool SaveMeasuredDataDxf(CFSDocument& document) {
  bool facesWanted = false;
  if (gAllSites.Output.ThreeDFaces) {
    // Comes before the lines are collected, so that the counts below see the closed boundaries.
    // Stopping here leaves an existing drawing untouched.
    if (!document.CloseOpenBoundaries()) return false;
    CLineArray inner, boundaries;
    document.CollectLines(kLinesInnerBoundary, kOpenOrClosedLines, inner);
    if (inner.GetSize() == 1) {
      document.CollectLines(kLinesBoundary, kOpenOrClosedLines, boundaries);
      facesWanted = true;
    } else if (!document.AskForSurfaceBoundary()) {
      PlayNotifySound(6);
      ShowMessageById(IDS_MEASURED_MODEL_LEFT_OUT, MB_OK);
    } else {
      CPointArray points;
      // Collected after the question, so that its outcome counts. Break lines alone are not enough
      // for a model: there must be a boundary or a surface point.
      document.CollectLines(kLinesBoundary, kOpenOrClosedLines, boundaries);
      document.CollectPoints(kPointsSurface, points);
      facesWanted = boundaries.GetSize() > 0 || points.GetSize() > 0;
    }
  }

  const CString folder = document.GetOutputFolder();
  if (!FolderExists(folder)) CreateFolderTree(folder);
  const CString path = GetMeasuredDataPath(document);
  // With nothing to write, removing the old drawing completes the job, and the closed state
  // advances just as after a successful save.
  if (!gAllSites.Output.DxfMeasurements && !gAllSites.Output.ThreeDFaces) {
    if (FileExists(path)) CurrentFileOps().Unlink(NativePath(path).string());
    SetClosedState(3);
    return true;
  }

  CWaitDialog wait(LoadResString(IDS_WRITING_MEASURED_DATA), false, 0, 100);
  // The points, the most of the drawing by far, are not held: planned here (their layers and
  // block, ahead of the lines' as WriteMeasurementsToDxf makes them), they are written as the
  // file is (below).
  CDxfFile drawing;
  if (gAllSites.Output.DxfMeasurements) {
    CDxfExporter plan(DxfExportUnitFactor(), DxfExportPrecision());
    plan.SetTarget(&drawing, &document);
    plan.PlanOnly();
    // The points are left out of this call because the plan has just accounted for them; passing
    // true would also put them into the drawing held in memory.
    if (!AddMeasuredPoints(plan, document) || !document.WriteMeasurementsToDxf(drawing, false)) return false;
  }

  if (facesWanted) {
    const long long n = document.CountSurfaceVertices(kCountedLines);
    CEngineContext context;
    // A context that cannot be made ends the export, whereas a surface that cannot be built only
    // costs the drawing its faces.
    if (!context.Create(static_cast<int>(std::clamp(5 * n, 0LL, static_cast<long long>(INT_MAX))))) {
      ShowMessageById(context.GetErrorText(), MB_OK);
      return false;
    }
    CFSSurfaceVx surface(CString(u"Measured Pile"), 28, 17);
    if (!BuildMeasuredSurface(document, surface)) {
      PlayNotifySound(6);
      ShowMessageById(IDS_MEASURED_MODEL_LEFT_OUT, MB_OK);
    } else {
      AddFaces(document, surface, drawing);
    }
  }

  CDxfWriter writer(path, drawing, gSite.Units.IsXNorthing, ProgramCodePage());
  if (gAllSites.Output.DxfMeasurements) {
    // The callback holds `drawing` and `document` by reference and is meant to run during Save, so
    // both must outlive the writer. It repeats the planned points with a fresh exporter, this time
    // sending them to the file; 0 reports success.
    writer.SetEntityStream([&](CDxfWriter& out) {
      CDxfExporter points(DxfExportUnitFactor(), DxfExportPrecision());
      points.SetTarget(&drawing, &document);
      points.StreamTo(&out);
      return AddMeasuredPoints(points, document) ? 0 : kDxfWriteFailed;
    });
  }
  if (writer.Save() != 0) {
    CString text;
    text.Format(static_cast<unsigned>(IDS_MEASURED_DATA_NOT_WRITTEN), path);
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Set last, so a failed write leaves the state as it was and the export can be run again.
  SetClosedState(3);
  return true;
}

bool SurfaceDocumentServices::WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) {
  // The `marvek::` prefix is needed: inside the member the plain name would find the member itself
  // and call it without end.
  return marvek::WriteMeasurementsToDxf(document, drawing, withPoints);
}

bool SurfaceDocumentServices::SaveMeasuredDataDxf(CFSDocument& document) {
  // Qualified for the same reason as in WriteMeasurementsToDxf above.
  return marvek::SaveMeasuredDataDxf(document);
}

}  // namespace marvek
