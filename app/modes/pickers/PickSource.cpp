/*
 * Answers the pickers' questions from the current document and the global map, and hands lines
 * back as plain positions, names and codes rather than records. GetDocument is asked anew in each
 * call that needs it, and with no document such a call ends in null, false or an empty result.
 * Line picks run in two steps: the map gathers the lines within tolerance, then chooses the
 * nearest of them. PickSourceInUse is the way in and gives the installed source or, without one, a
 * single program source.
 */
#include "app/modes/pickers/PickSource.h"

#include <utility>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PointListPick.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"

namespace marvek::modes {

CPickSource::~CPickSource() = default;

namespace {

NamedLocation NullPick() {
  NamedLocation pick;
  pick.Clear();
  return pick;
}

}  // namespace

// Without a document the answer is kNullValue, the same "no elevation" mark a caller has to test
// for anyway, not a height of 0.
double CProgramPickSource::DesignElevationAt(const CLocation& position) {
  CFSDocument* document = GetDocument();
  return document ? GetDesignElevationAt(position, *document) : kNullValue;
}

double CProgramPickSource::SubgradeElevationAt(const CLocation& position) {
  CFSDocument* document = GetDocument();
  return document ? GetSubgradeElevationAt(position, *document, false) : kNullValue;
}

// The result depends on the plan view's current scale, so a distance kept across a zoom no longer
// matches the pixels.
double CProgramPickSource::PixelsToWorld(int pixels) {
  return PixelsToWorldDistance(GetGlobalMap().GetViewConverter(kPlanView), pixels);
}

void CProgramPickSource::CollectPointsNear(const CLocation& position, double tolerance, std::uint32_t kinds,
                                           std::vector<CPointRecord*>& out) {
  GetGlobalMap().CollectPointsNear(position, tolerance, kinds, out);
}

NamedLocation CProgramPickSource::FindSnapLocation(const CLocation& position, bool points, bool entities,
                                                   bool vertices, std::uint32_t kinds, double tolerance) {
  NamedLocation pick = NullPick();
  if (CFSDocument* document = GetDocument())
    document->PickNearestObject(pick, kPlanView, position, points, entities, vertices, kinds, tolerance);
  return pick;
}

CPointRecord* CProgramPickSource::HitPoint(const CLocation& position, std::uint32_t kinds) {
  // The 0.0 stands for the map's default tolerance, not for an exact hit.
  return GetGlobalMap().HitTest(position, 0.0, kinds);
}

std::uint32_t CProgramPickSource::PickableKinds() { return GetGlobalMap().GetPickableObjectKinds(); }

CPolyRecord* CProgramPickSource::PickLineAmong(const std::vector<CPolyRecord*>& lines, const CLocation& position) {
  CFSMap& map = GetGlobalMap();
  std::vector<CPolyRecord*> near;
  // Here too 0.0 means the default tolerance; with nothing inside it the nearest-line step is not
  // reached.
  if (!map.CollectLinesNearPosition(near, 0.0, position, lines)) return nullptr;
  return map.PickNearestLine(near, position);
}

CPointRecord* CProgramPickSource::FindPointByName(const CString& name, std::uint32_t kinds) {
  CFSDocument* document = GetDocument();
  return document ? document->FindPoint(kinds, name) : nullptr;
}

CPointRecord* CProgramPickSource::SelectPointByKind(std::uint32_t kinds, unsigned titleId) {
  CFSDocument* document = GetDocument();
  CPointRecord* point = nullptr;
  // The full qualification is needed because this method hides the free function of the same name.
  // Null comes back on cancel, and also after OK when no point of the kinds carries the chosen
  // name.
  if (!document || !marvek::modes::SelectPointByKind(*document, point, LoadResString(titleId), true, kinds))
    return nullptr;
  return point;
}

bool CProgramPickSource::EnterCoordinates(CLocation&) { return false; }

bool CProgramPickSource::PickDesignLine(const CLocation& position, double tolerance, PickedDesignLine& out) {
  CFSDocument* document = GetDocument();
  // Every false return leaves `out` as the caller passed it, since it is reset only once something
  // has been found.
  if (!document || !gSite.Display.DrawForeground) return false;
  CDrawingEntityArray found;
  // The drawing is in project units; the tolerance is metres, as the tap is.
  if (!document->PickDesignLines(kPlanView, position, found, ToProjectUnits(tolerance)) || found.IsEmpty())
    return false;
  out = PickedDesignLine{};
  const CDxfEntity* first = found[0];
  // Only the first entity found counts. If it is no polyline the answer is still true, with
  // `polyline` false and no vertices, so callers must test that flag before using the rest. The
  // cast below relies on this type check.
  if (!first || first->GetType() != kDxfPolyline) return true;
  const auto* line = static_cast<const CDxf2dEntity*>(first);
  out.polyline = true;
  out.hasArcs = line->HasArcs();
  out.closed = line->IsClosed();
  for (int i = 0; i < line->GetVertexCount(); ++i)
    out.vertices.push_back(::DesignPointToMetres(line->GetVertex(i), false));
  return true;
}

bool CProgramPickSource::PickSiteLine(const CLocation& position, double tolerance, PickedSiteLine& out) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CFSMap& map = GetGlobalMap();
  CLineArray lines;
  // Only line kinds now visible on the map are candidates, so a hidden line cannot be picked.
  document->CollectLines(map.GetVisibleLineKinds(), kOpenOrClosedLines, lines);
  std::vector<CPolyRecord*> candidates(lines.GetData(), lines.GetData() + lines.GetSize());
  std::vector<CPolyRecord*> near;
  if (!map.CollectLinesNearPosition(near, tolerance, position, candidates)) return false;
  const CPolyRecord* line = map.PickNearestLine(near, position);
  if (!line) return false;
  out = PickedSiteLine{};
  out.closed = line->IsClosed();
  CPointArray vertices;
  GetLineVertices(line, vertices);
  for (INT_PTR i = 0; i < vertices.GetSize(); ++i) {
    const CPointRecord* point = vertices[i];
    // GetPointName gives the point's name, the text IsLineVertex compares; GetName supplies the
    // code.
    out.vertices.emplace_back(point->GetPosition(), CString(point->GetPointName()), CString(point->GetName()));
  }
  return true;
}

bool CProgramPickSource::IsLineVertex(const CString& name) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CLineArray lines;
  // Takes lines of all kinds, unlike PickSiteLine, because a point can be a vertex of a line the
  // map is not showing. The match is by name, not by record, and the search stops at the first
  // hit.
  document->CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CPointArray vertices;
    GetLineVertices(lines[i], vertices);
    for (INT_PTR j = 0; j < vertices.GetSize(); ++j)
      if (CompareNamesNatural(vertices[j]->GetPointName(), name) == 0) return true;
  }
  return false;
}

bool CProgramPickSource::DeletePoint(CPointRecord* point) {
  CFSDocument* document = GetDocument();
  // After true the record is freed, so the caller must drop its pointer; an undo through
  // AddPointBack needs a copy made beforehand.
  return document && document->DeleteJobPoint(point);
}

bool CProgramPickSource::AddPointBack(CPointRecord* point) {
  CFSDocument* document = GetDocument();
  return document && document->GetPointDatabase().AddPoint(point, true, false);
}

void CProgramPickSource::CopyStakeoutPoints(std::vector<CPointRecord*>& out) {
  // Only the pointers are dropped here. Copies from an earlier call must be deleted by the caller
  // first, or they leak.
  out.clear();
  CFSDocument* document = GetDocument();
  if (!document) return;
  const CPointList& points = std::as_const(*document).GetStakeoutPoints();
  for (INT_PTR i = 0; i < points.GetSize(); ++i) {
    CPointRecord* copy = document->MakePointObject();
    // A record that cannot be made is skipped, so `out` may be shorter than the stakeout list and
    // its indexes need not match.
    if (!copy) continue;
    copy->CopyFrom(*points[i], nullptr);
    // The name is set explicitly, so the copy has it whatever CopyFrom carries over.
    copy->SetPointName(points[i]->GetPointName());
    out.push_back(copy);
  }
}

bool CProgramPickSource::SaveStakeoutPoints(const std::vector<CPointRecord*>& points) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CPointList list;
  // The list gets the caller's own pointers, not copies.
  for (CPointRecord* point : points) list.Add(point);
  return document->SaveStakeoutPoints(list);
}

namespace {
// Not owned: whoever installs a source must keep it alive until another one, or null, takes its
// place.
CPickSource* g_installed = nullptr;
}  // namespace

CPickSource& PickSourceInUse() {
  static CProgramPickSource program;
  return g_installed ? *g_installed : program;
}

// Handing the returned pointer back in a later call restores the former state, so installations
// can be nested.
CPickSource* SetPickSource(CPickSource* source) { return std::exchange(g_installed, source); }

}  // namespace marvek::modes
