/*
 * Bridges site code and the DXF model: a drawing is read into memory, its point inserts are moved
 * out as plain records, and the remaining entities are listed, hit-tested, turned into vertices or
 * hidden by layer. Read hands out a drawing that the caller owns and gives back through Delete.
 * Hit testing first asks the entity's own test, then picks the nearest point with the helpers for
 * circles, arcs, segments and polylines. Entity kinds are told apart by GetType, and each static
 * cast relies on that check.
 */
#include "app/formats/dxf/SiteDrawingFiles.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/sitedata/records/PolyRecord.h"

namespace marvek {

// On a non-zero result `drawing` stays null and `damaged` is false; a damaged file that could
// still be read gives 0 with `damaged` set. The unique_ptr frees the half-read drawing on failure
// and lets go of it only on success.
int DxfDrawingFiles::Read(const CString& path, bool isXNorthing, CDxfFile*& drawing, bool& damaged) {
  drawing = nullptr;
  auto file = std::make_unique<CDxfFile>();
  CDxfReader reader(isXNorthing);
  const int result = reader.Read(*file, path);
  damaged = result == 0 && reader.WasDamaged();
  if (result == 0) drawing = file.release();
  return result;
}

void DxfDrawingFiles::Delete(CDxfFile* drawing) { delete drawing; }

// `block` is reset only once the entity proves to be a POINT insert, and may be partly filled when
// the name turns out empty, so use it only on true. If a tag occurs twice, the last one wins.
bool ReadPointBlock(const CDxfEntity& entity, DrawingPointBlock& block) {
  if (entity.GetType() != kDxfInsert) return false;
  const auto& insert = static_cast<const CDxfInsert&>(entity);
  if (!insert.m_block || insert.m_block->m_name.CompareNoCase(u"POINT") != 0) return false;
  block = DrawingPointBlock();
  for (const auto& attrib : insert.m_attribs) {
    if (attrib->m_tag.CompareNoCase(u"POINT_NUMBER") == 0) block.name = attrib->m_text;
    if (attrib->m_tag.CompareNoCase(u"DESCRIPTION") == 0) block.description = attrib->m_text;
  }
  if (block.name.IsEmpty()) return false;
  if (const CDxfLayer* layer = insert.GetLayer()) block.layer = layer->m_name;
  block.position = CLocation(insert.m_transform.m_x, insert.m_transform.m_y, insert.m_transform.m_z);
  return true;
}

// Found blocks are appended to `blocks` last entity first, while the entities left behind keep
// their order: A, P1, B, P2 gives P2, P1 and leaves A, B.
void DxfDrawingFiles::TakePointBlocks(CDxfFile& drawing, std::vector<DrawingPointBlock>& blocks) {
  auto& entities = drawing.ModelSpace().m_entities;
  std::vector<bool> taken(entities.size(), false);
  for (std::size_t i = entities.size(); i-- > 0;) {
    DrawingPointBlock block;
    if (!ReadPointBlock(*entities[i], block)) continue;
    blocks.push_back(block);
    taken[i] = true;
  }
  // Closes the gaps in one pass; `kept` never runs ahead of `i`, so no entity is overwritten
  // before it has been moved.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entities.size(); ++i)
    if (!taken[i]) entities[kept++] = std::move(entities[i]);
  entities.resize(kept);
}

}  // namespace marvek

// ---- the entities of the design drawings ----

namespace {

// The point of the circle through `centre` with `radius` nearest to `p` (the first point of the
// circle when `p` is its centre).
CLocation NearestOnCircle(const CLocation& centre, double radius, const CLocation& p) {
  const double d = Distance2D(centre, p);
  if (d <= 0.0) return CLocation(centre.x + radius, centre.y, centre.z);
  // Scales the offset from the centre to the radius: centre (0,0), radius 5 and p (6,8) give d =
  // 10, f = 0.5 and the point (3,4).
  const double f = radius / d;
  return CLocation(centre.x + (p.x - centre.x) * f, centre.y + (p.y - centre.y) * f, centre.z);
}

CLocation NearestOnArc(const CDxfArc& arc, const CLocation& p) {
  const CLocation onCircle = NearestOnCircle(arc.m_centre, arc.m_radius, p);
  // On the arc when the arc's own test takes that point at once; else the nearer end.
  if (arc.HitTest(onCircle, 1e-9)) return onCircle;
  const CLocation start = arc.GetStartPoint(), end = arc.GetEndPoint();
  // At equal distances the start point wins.
  return Distance2D(start, p) <= Distance2D(end, p) ? start : end;
}

CLocation NearestOnSegment(const CLocation& a, const CLocation& b, const CLocation& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // A segment without length in plan would divide by zero below.
  if (length2 <= 0.0) return a;
  // The clamp keeps the result between the ends: from (0,0) to (10,0), p (4,3) gives t = 0.4,
  // while p (15,3) gives 1 and so b. The elevation follows t only when both ends have one.
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  const double z = IsValidValue(a.z) && IsValidValue(b.z) ? a.z + t * (b.z - a.z) : kNullValue;
  return CLocation(a.x + t * dx, a.y + t * dy, z);
}

CLocation NearestOnPolyline(const CDxfPLine& line, const CLocation& p) {
  const int count = line.GetVertexCount();
  CLocation best = line.GetVertex(0);
  double bestDistance = Distance2D(best, p);
  auto consider = [&](const CLocation& candidate) {
    const double d = Distance2D(candidate, p);
    // The strict comparison keeps the earliest candidate on a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  };
  for (int i = 0; i < count; ++i) {
    CDxfArc arc;
    // A bulge that yields no arc falls through and is treated as a straight segment.
    if (line.HasBulge(i) && line.BulgeToArc(i, arc)) {
      consider(NearestOnArc(arc, p));
      continue;
    }
    CLocation next = line.GetNextVertex(i);
    // After the last vertex of a closed polyline the next one may come back unset; the closing
    // segment then runs to vertex 0. In an open polyline the last vertex starts no segment.
    if (!IsValidValue(next.x) && i + 1 == count && line.IsClosed()) next = line.GetVertex(0);
    if (IsValidValue(next.x)) consider(NearestOnSegment(line.GetVertex(i), next, p));
  }
  return best;
}

}  // namespace

namespace marvek {

// Appends without clearing `out`, so calls for several kinds can gather into one array.
void DxfDrawingFiles::GetEntities(const CDxfFile& drawing, int kind, CDrawingEntityArray& out) {
  CDxfEntityIterator it(drawing.ModelSpace(), kind);
  CDxfEntity* entity = nullptr;
  while (it.Next(entity)) out.Add(entity);
}

int DxfDrawingFiles::GetEntityKind(const CDxfEntity& entity) { return entity.GetType(); }

CString DxfDrawingFiles::GetEntityName(const CDxfEntity& entity) {
  const int kind = entity.GetType();
  if (kind != kDxfPolyline && kind != kDxfArc && kind != kDxfCircle) return CString();
  return static_cast<const CDxf2dEntity&>(entity).GetName();
}

bool DxfDrawingFiles::EntityMeetsBox(const CDxfEntity& entity, const Extents2D& box) {
  Extents2D extents;
  return entity.GetExtents(extents, nullptr) && !extents.IsEmpty() && !box.IsEmpty() && extents.Intersects(box);
}

// `hit` is set only on true. Kinds other than polyline, arc and circle answer false even when
// their own test succeeds.
bool DxfDrawingFiles::HitEntity(const CDxfEntity& entity, const CLocation& position, double tolerance,
                                CLocation& hit) {
  if (!entity.HitTest(position, tolerance)) return false;
  switch (entity.GetType()) {
    case kDxfPolyline: hit = NearestOnPolyline(static_cast<const CDxfPLine&>(entity), position); return true;
    case kDxfArc: hit = NearestOnArc(static_cast<const CDxfArc&>(entity), position); return true;
    case kDxfCircle: {
      const auto& circle = static_cast<const CDxfCircle&>(entity);
      hit = NearestOnCircle(circle.GetCentreWorld(), circle.m_radius, position);
      return true;
    }
    default: return false;
  }
}

bool DxfDrawingFiles::FindArcAt(const CDxfEntity& entity, const CLocation& position, double tolerance,
                                CDxfArc& arc) {
  switch (entity.GetType()) {
    case kDxfArc:
      if (!entity.HitTest(position, tolerance)) return false;
      CDxfArc::CopyGeometry(static_cast<const CDxfArc&>(entity), arc);
      return true;
    case kDxfPolyline: return static_cast<const CDxfPLine&>(entity).FindPolylineArcAt(position, tolerance, arc);
    default: return false;
  }
}

bool DxfDrawingFiles::GetEntityVertices(const CDxfEntity& entity, std::vector<CLocation>& vertices) {
  vertices.clear();
  const CDxf2dEntity* source = nullptr;
  // Declared outside the arc branch because `source` still points to it in the copying loop.
  CDxfPLine temporary;
  if (entity.GetType() == kDxfPolyline) {
    source = static_cast<const CDxfPLine*>(&entity);
  } else if (entity.GetType() == kDxfArc) {
    std::vector<CLocation> work;
    if (!entity.ToPolyline(temporary, work)) return false;
    source = &temporary;
  } else {
    return false;
  }
  for (int i = 0; i < source->GetVertexCount(); ++i) vertices.push_back(source->GetVertex(i));
  return true;
}

// Goes through all layers without stopping at a match; an unknown name changes nothing.
void DxfDrawingFiles::SetLayerVisible(CDxfFile& drawing, const CString& layer, bool visible) {
  for (auto& each : drawing.m_layers) {
    if (each->m_name == layer) each->m_hidden = visible ? 0 : 1;
  }
}

}  // namespace marvek

bool AppendEntityVerticesToLine(const CDrawingEntityArray& entities, CPolyRecord& line) {
  bool ok = true;
  for (INT_PTR e = 0; e < entities.GetSize(); ++e) {
    const auto* entity = dynamic_cast<const CDxf2dEntity*>(entities[e]);
    if (entity == nullptr) continue;
    // AppendVertex stands before `ok` so that it still runs after an earlier failure; the other
    // way round, short-circuiting would skip every later vertex.
    for (int i = 0; i < entity->GetVertexCount(); ++i) ok = line.AppendVertex(entity->GetVertex(i)) && ok;
  }
  return ok;
}
