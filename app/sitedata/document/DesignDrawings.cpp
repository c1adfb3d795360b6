// The field document's questions on the design drawings: entities by kind and name, those in the
// map's view, the entity under a tap, the nearest drawing vertex and the nearest object of the
// map or the drawings. The entities are reached through marvek::DrawingFiles.

#include <cfloat>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"

namespace {

// The map's default pick distance.
constexpr int kDefaultPickPixels = 24;
// Nearest-vertex ambiguity: a best vertex this close to the position, with another entity's
// vertex this close in distance to it.
constexpr double kAmbiguousNear = 0.1;
constexpr double kAmbiguousSpread = 0.5;

marvek::DocumentServices& Svc() { return marvek::DocumentServicesInUse(); }
marvek::DrawingFiles& Drawings() { return marvek::GetDrawingFiles(); }

// A map position (metres) in the drawings' units.
CLocation ToDrawingUnits(const CLocation& position) { return ScaleLocation(position, ToProjectUnits(1.0)); }

}  // namespace

// Drawings are searched in list order and the first match wins, ignoring case. Entities without a
// name are passed over, so an empty name finds nothing.
CDxfEntity* CFSDocument::FindDesignEntityByName(int kind, const CString& name) {
  CDrawingList& drawings = GetDesignDrawings();
  for (INT_PTR d = 0; d < drawings.GetSize(); ++d) {
    CDrawingEntityArray entities;
    Drawings().GetEntities(*drawings[d], kind, entities);
    for (INT_PTR i = 0; i < entities.GetSize(); ++i) {
      const CString entityName = Drawings().GetEntityName(*entities[i]);
      if (!entityName.IsEmpty() && entityName.CompareNoCase(name) == 0) return entities[i];
    }
  }
  return nullptr;
}

// Adds to what the array already holds. The result compares the size before and after, so entities
// left from an earlier call do not count as found.
bool CFSDocument::CollectDesignEntities(int kind, CDrawingEntityArray& out) {
  const INT_PTR before = out.GetSize();
  CDrawingList& drawings = GetDesignDrawings();
  for (INT_PTR d = 0; d < drawings.GetSize(); ++d) Drawings().GetEntities(*drawings[d], kind, out);
  return out.GetSize() > before;
}

bool CFSDocument::HasDesignLines(CDrawingEntityArray& out) {
  // Both results are taken before they are combined; with the calls inside the || a drawing with
  // polylines would leave its arcs out.
  const bool polylines = CollectDesignEntities(kDrawingPolyline, out);
  const bool arcs = CollectDesignEntities(kDrawingArc, out);
  return polylines || arcs;
}

// Without a map view for this choice nothing is added and the answer is false. Otherwise the
// entities of the kind are collected into a local list first, and only those that meet the view
// are added to the caller's.
bool CFSDocument::CollectVisibleDesignEntities(int choice, int kind, CDrawingEntityArray& out) {
  Extents2D view;
  if (!Svc().GetMapViewRect(view, choice)) return false;
  CDrawingEntityArray all;
  CollectDesignEntities(kind, all);
  bool found = false;
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    if (!Drawings().EntityMeetsBox(*all[i], view)) continue;
    out.Add(all[i]);
    found = true;
  }
  return found;
}

bool CFSDocument::CollectVisibleDesignLines(CDrawingEntityArray& out, int choice) {
  const bool polylines = CollectVisibleDesignEntities(choice, kDrawingPolyline, out);
  const bool arcs = CollectVisibleDesignEntities(choice, kDrawingArc, out);
  return polylines || arcs;
}

// The first hit wins, not the nearest: polylines are tried before arcs, and arcs before circles,
// so a tap on a crossing of a polyline and a circle gives the polyline. Only entities in the view
// of choice 0 are tried. The pick is filled on a hit alone and keeps its old contents otherwise.
bool CFSDocument::PickDesignEntityAt(const CLocation& position, DrawingPick& pick, double tolerance) {
  const CLocation at = ToDrawingUnits(position);
  for (const int kind : {kDrawingPolyline, kDrawingArc, kDrawingCircle}) {
    CDrawingEntityArray entities;
    CollectVisibleDesignEntities(0, kind, entities);
    for (INT_PTR i = 0; i < entities.GetSize(); ++i) {
      CLocation hit;
      // The tolerance is a length in metres, as the tap is; the drawing is in project units.
      if (!Drawings().HitEntity(*entities[i], at, ToProjectUnits(tolerance), hit)) continue;
      pick.entity = entities[i];
      pick.kind = kind;
      pick.hit = hit;
      return true;
    }
  }
  return false;
}

bool CFSDocument::FindDesignArcAt(const CLocation& position, double tolerance, CDxfArc& arc) {
  const CLocation at = ToDrawingUnits(position);
  // Arcs come before polylines here, the reverse of PickDesignEntityAt, so an arc entity is
  // preferred to an arc found within a polyline.
  for (const int kind : {kDrawingArc, kDrawingPolyline}) {
    CDrawingEntityArray entities;
    CollectVisibleDesignEntities(0, kind, entities);
    for (INT_PTR i = 0; i < entities.GetSize(); ++i)
      if (Drawings().FindArcAt(*entities[i], at, ToProjectUnits(tolerance), arc)) return true;
  }
  return false;
}

// Gathers each visible line that is hit, where PickDesignEntityAt stops at the first. The caller's
// array is emptied first, so it never holds lines of an earlier tap.
bool CFSDocument::PickDesignLines(int choice, const CLocation& position, CDrawingEntityArray& out, double tolerance) {
  out.RemoveAll();
  out.SetSize(0, 10);
  const CLocation at = ToDrawingUnits(position);
  CDrawingEntityArray lines;
  CollectVisibleDesignLines(lines, choice);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CLocation hit;
    if (Drawings().HitEntity(*lines[i], at, tolerance, hit)) out.Add(lines[i]);
  }
  return out.GetSize() > 0;
}

// Finds the vertex closest to the position, which must be in the drawings' units, and answers
// whether the choice is clear. Example: entity 0 has a vertex at distance 0.05 and entity 1 then
// one at 0.30; 0.05 is below 0.1 and the difference of 0.25 is below 0.5, so the answer is false.
// Vertices of the best vertex's own entity raise no doubt.
bool FindNearestLineworkVertex(const CLocation& position, const CDrawingEntityArray& entities, int& index,
                               CLocation& vertex) {
  double best = DBL_MAX;
  int bestEntity = -1;
  bool ambiguous = false;
  std::vector<CLocation> vertices;
  for (INT_PTR e = 0; e < entities.GetSize(); ++e) {
    if (!marvek::GetDrawingFiles().GetEntityVertices(*entities[e], vertices)) continue;
    for (const CLocation& v : vertices) {
      const double d = Distance2D(v, position);
      if (best < kAmbiguousNear && std::fabs(best - d) < kAmbiguousSpread && bestEntity != e) ambiguous = true;
      if (d < best) {
        best = d;
        bestEntity = static_cast<int>(e);
        index = bestEntity;
        vertex = v;
        // A closer vertex starts the comparison anew, so doubt about the former best is dropped.
        ambiguous = false;
      }
    }
  }
  // With no vertices at all this is true and index and vertex are untouched, so a caller must
  // preset index and test it.
  return !ambiguous;
}

// Asks the sources in a fixed order and returns the first answer: map objects, then drawing
// entities, then drawing vertices. An empty out means that nothing was picked. Positions go out in
// metres whichever source answers.
NamedLocation CFSDocument::PickNearestObject(NamedLocation& out, int choice, const CLocation& position,
                                             bool pickObjects, bool pickEntities, bool pickVertices,
                                             uint32_t objectKinds, double tolerance) {
  // Exactly -1.0 stands for the default: 24 pixels turned into a world distance, so the reach on
  // the ground follows the map's scale.
  if (tolerance == -1.0) tolerance = Svc().PixelsToWorldDistance(kDefaultPickPixels);
  out.Clear();
  if (pickObjects) {
    bool stop = false;
    // A kind must be both asked for and pickable at present to be tested.
    const uint32_t kinds = objectKinds & Svc().PickableObjectKinds();
    if (CPointRecord* hit = Svc().MapHitTest(position, tolerance, kinds, stop)) {
      out = NamedLocation(hit->GetPosition(), CString(hit->GetPointName()), CString(hit->GetName()));
      return out;
    }
    // The hit test can end the search without a record; the drawings are then not asked and the
    // result stays empty.
    if (stop) return out;
  }
  // Drawings that are not displayed cannot be picked: entities are skipped and the vertex search
  // gets an empty list.
  const bool drawn = gSite.Display.DrawForeground;
  const CLocation at = ToDrawingUnits(position);
  if (pickEntities && drawn) {
    CDrawingEntityArray entities;
    CollectVisibleDesignEntities(choice, 0, entities);
    for (INT_PTR i = 0; i < entities.GetSize(); ++i) {
      CLocation hit;
      // The tolerance is a length in metres, as the tap is; the drawing is in project units.
      if (!Drawings().HitEntity(*entities[i], at, ToProjectUnits(tolerance), hit)) continue;
      out = NamedLocation(DesignPointToMetres(hit), CString(), CString());
      return out;
    }
  }
  if (pickVertices) {
    CDrawingEntityArray lines;
    if (drawn) CollectVisibleDesignLines(lines, choice);
    // Stays -1 when there are no vertices, which is how the test below tells that case from a
    // clear answer.
    int index = -1;
    CLocation vertex;
    if (FindNearestLineworkVertex(at, lines, index, vertex) && index >= 0) {
      // The vertex in metres, as the other sources answer.
      const CLocation metres = DesignPointToMetres(vertex);
      // The vertex search itself has no limit, so the nearest vertex may be far away; the distance
      // is checked here, in metres like the tolerance.
      if (Distance2D(metres, position) < tolerance) out = NamedLocation(metres, CString(), CString());
    }
  }
  return out;
}

void CFSDocument::SetDesignLayerVisible(const CString& layer, bool visible) {
  CDrawingList& drawings = GetDesignDrawings();
  for (INT_PTR d = 0; d < drawings.GetSize(); ++d) Drawings().SetLayerVisible(*drawings[d], layer, visible);
  Svc().SetDesignLayerVisible(layer, visible);
}
