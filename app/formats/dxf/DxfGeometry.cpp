// Geometry of the drawing entities and blocks: extents, visibility, picking, bulge arcs, point
// lists and the plain text of multi-line texts.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfViewQuery.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/ObjectCoordinates.h"

namespace {

// The constants that bulge conversion and DirectionAngle have always used; they are a hair short
// of the exact values, and stored drawings and tests rely on the results.
constexpr double kPiShort = 3.1415926535;
constexpr double kTwoPiShort = 6.283185307;
constexpr double kHalfPiShort = 1.57079632675;
constexpr double kTwoPiExact = 6.283185307179586;
constexpr double kPointViewMargin = 0.28;

// Brings an angle into 0 up to, but not including, two pi. fmod keeps the sign, so negative
// results get a turn added; a tiny negative such as -1e-17 then rounds to two pi itself, which the
// last test folds to 0.
double NormalizeExact(double a) {
  double r = std::fmod(a, kTwoPiExact);
  if (r < 0.0) r += kTwoPiExact;
  if (r >= kTwoPiExact) r = 0.0;
  return r;
}

void AddTransformed(Extents2D& box, CLocation p, const CDxfTransform* transform) {
  if (transform != nullptr) p = transform->ApplyToLocation(p);
  box.AddPoint(p.x, p.y);
}

// True when direction `a` lies on the counter-clockwise arc from `start` to `end`; equal ends
// make a full circle.
bool IsAngleInArc(double a, double start, double end) {
  a = NormalizeExact(a);
  start = NormalizeExact(start);
  end = NormalizeExact(end);
  if (start == end) return true;
  if (start < end) return a >= start && a <= end;
  // This arc runs through zero: from 5.5 to 0.5, direction 6.0 passes the first test, 0.2 the
  // second, and 3.0 neither.
  return a >= start || a <= end;
}

bool SegmentHits(const CLocation& location, double tolerance, const CLocation& a, const CLocation& b) {
  return HitTestSegment(location.x, location.y, tolerance, a, b) != kHitNone;
}

bool IsNullLocation(const CLocation& p) { return IsNullValue(p.x) && IsNullValue(p.y) && IsNullValue(p.z); }

}  // namespace

// Direction from the first point to the second. From the origin to (1, -1) atan gives -0.785, made
// 5.498 by a full turn; to (-1, 1) it also gives -0.785, made 2.356 by half a turn. Straight down
// and coincident points give a negative quarter turn, so callers that need a positive angle must
// normalise.
double DirectionAngle(double x1, double y1, double x2, double y2) {
  if (x2 == x1) return y2 > y1 ? kHalfPiShort : -kHalfPiShort;
  const double a = std::atan((y2 - y1) / (x2 - x1));
  if (x2 < x1) return std::fmod(a + kPiShort, kTwoPiShort);
  return std::fmod(a + kTwoPiShort, kTwoPiShort);
}

// ---- entity base ----

bool CDxfEntity::IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const {
  if (IsOnHiddenLayer()) return false;
  Extents2D box;
  if (!GetExtents(box, transform)) return false;
  return view.IsBoxInView(box);
}

// ---- polylines ----

bool CDxf2dEntity::BulgeToArc(int index, CDxfArc& arc) const {
  const int count = GetVertexCount();
  if (index < 0 || index >= count) return false;
  // Raw vertices are used, so the arc comes out in the entity's object coordinates and needs its
  // extrusion to reach world coordinates.
  const DxfVertex p = GetRawVertexData(index);
  const double b = p.bulge;
  if (b == 0.0) return false;
  // The last vertex's bulge belongs to the closing segment, which an open polyline lacks.
  if (index == count - 1 && !IsClosed()) return false;
  const DxfVertex q = GetRawVertexData(index + 1 < count ? index + 1 : 0);

  // A bulge is the tangent of a quarter of the arc's angle, so theta is half that angle. With P
  // (0, 0), Q (4, 0) and bulge 0.5, theta is 0.927, its sine 0.8 and the radius 2 / 0.8 = 2.5.
  const double theta = 2.0 * std::atan(std::fabs(b));
  double s = std::sin(theta);
  if (s == 0.0) s = 1e-6;
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  const double radius = chord * 0.5 / s;
  CLocation centre((p.x + q.x) / 2.0, (p.y + q.y) / 2.0, p.z);
  // The example's centre lies 2.5 * 0.6 = 1.5 left of the chord's middle, at (2, 1.5). Beyond a
  // half circle the cosine turns negative and moves the centre to the other side. A bulge of 1 or
  // -1 leaves it in the middle, and a zero chord has no direction to divide out.
  if (std::fabs(b) != 1.0 && chord > 0.0) {
    const double nx = -dy / chord, ny = dx / chord;  // left of P->Q
    const double d = (b > 0.0 ? 1.0 : -1.0) * radius * std::cos(theta);
    centre.x += d * nx;
    centre.y += d * ny;
  }
  // Arcs run counter-clockwise from start to end, so a negative bulge, which turns clockwise,
  // swaps the ends.
  const DxfVertex& from = b > 0.0 ? p : q;
  const DxfVertex& to = b > 0.0 ? q : p;
  arc.m_centre = centre;
  arc.m_radius = radius;
  // DirectionAngle looks from the vertex to the centre; half a turn more gives the direction from
  // the centre to the vertex.
  arc.m_start = NormalizeAngle(DirectionAngle(from.x, from.y, centre.x, centre.y) + kPiShort);
  arc.m_end = NormalizeAngle(DirectionAngle(to.x, to.y, centre.x, centre.y) + kPiShort);
  arc.SetLayer(m_layer);
  arc.SetColour(GetColourField());
  const CLocation n = GetExtrusion();
  arc.SetExtrusion(n.x, n.y, n.z);
  return true;
}

bool CDxf2dEntity::HitsArcSegment(const CLocation& location, double tolerance) const {
  CDxfArc arc;
  return FindPolylineArcAt(location, tolerance, arc);
}

bool CDxf2dEntity::FindPolylineArcAt(const CLocation& location, double tolerance, CDxfArc& arc) const {
  // Answers the first bulged segment hit, in vertex order. After false, `arc` may still hold the
  // last bulge that was tried.
  if (GetVertexCount() < 2) return false;
  for (int i = 0; i < GetVertexCount(); ++i)
    if (HasBulge(i) && BulgeToArc(i, arc) && arc.HitTest(location, tolerance)) return true;
  return false;
}

const Extents2D& CDxfPLine::RefreshExtents() const {
  if ((m_pflags & kStale) == 0) return m_extents;
  m_extents.SetEmpty();
  const int count = GetVertexCount();
  for (int i = 0; i < count; ++i) {
    if (HasBulge(i)) {  // the arc only where there is one: most vertices have none
      CDxfArc arc;
      if (BulgeToArc(i, arc)) {
        arc.GetExtents(m_extents, nullptr);
        continue;
      }
    }
    const CLocation v = GetVertex(i);
    m_extents.AddPoint(v.x, v.y);
  }
  // Only the stale bit goes: the same byte also holds the layout flags of the vertex data, and
  // losing those would misread it.
  const_cast<CDxfPLine*>(this)->m_pflags &= static_cast<std::uint8_t>(~kStale);
  return m_extents;
}

bool CDxfPLine::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  // Assigns, where arcs and circles add to what the box holds. The cached box stays free of any
  // transform, so that one cache serves a polyline in every place its block is inserted.
  box = RefreshExtents();
  if (transform != nullptr) transform->ApplyToExtents(box);
  return !box.IsEmpty();
}

bool CDxfPLine::IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const {
  if (IsOnHiddenLayer()) return false;
  Extents2D box = RefreshExtents();
  if (transform != nullptr) transform->ApplyToExtents(box);
  return view.IsBoxInView(box);
}

bool CDxfPLine::HitTest(const CLocation& location, double tolerance) const {
  const int count = GetVertexCount();
  if (count < 2) return false;
  for (int i = 0; i < count; ++i) {
    if (HasBulge(i)) {
      CDxfArc arc;
      if (BulgeToArc(i, arc) && arc.HitTest(location, tolerance)) return true;
      continue;
    }
    const CLocation next = GetNextVertex(i);
    // After the last vertex of an open polyline GetRawNextVertex answers null, and there is no
    // segment to test.
    if (IsNullLocation(next)) continue;
    if (SegmentHits(location, tolerance, GetVertex(i), next)) return true;
  }
  if (IsClosed() && SegmentHits(location, tolerance, GetVertex(count - 1), GetVertex(0))) return true;
  return false;
}

// Takes the first vertex in order that is near enough, not the nearest. The comparison is strict,
// so a tolerance of 0 finds nothing, and `found` stays untouched on false.
bool CDxfPLine::FindVertexNear(const CLocation& location, double tolerance, CLocation& found) const {
  for (int i = 0; i < GetVertexCount(); ++i) {
    const CLocation v = GetVertex(i);
    if (Distance2D(v, location) < tolerance) {
      found = v;
      return true;
    }
  }
  return false;
}

// ---- arcs, circles, ellipses ----

CLocation CDxfArc::GetStartPoint() const {
  return CLocation(m_centre.x + m_radius * std::cos(m_start), m_centre.y + m_radius * std::sin(m_start), m_centre.z);
}

CLocation CDxfArc::GetEndPoint() const {
  return CLocation(m_centre.x + m_radius * std::cos(m_end), m_centre.y + m_radius * std::sin(m_end), m_centre.z);
}

double CDxfArc::GetMidAngle() const {
  const double s = NormalizeExact(m_start);
  double e = NormalizeExact(m_end);
  // An end at or before the start lies one turn on: from 5.5 to 0.5 the end becomes 6.783 and the
  // middle 6.142, where the plain mean 3.0 would lie on the opposite side.
  if (e <= s) e += kTwoPiExact;
  return NormalizeExact((s + e) / 2.0);
}

CLocation CDxfArc::GetMidPoint() const {
  const double a = GetMidAngle();
  return CLocation(m_centre.x + m_radius * std::cos(a), m_centre.y + m_radius * std::sin(a), m_centre.z);
}

bool CDxfArc::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  // Points go to world coordinates first and through the transform after. The box is added to, not
  // reset, which RefreshExtents needs to gather several arcs.
  AddTransformed(box, ToWorld(GetStartPoint()), transform);
  AddTransformed(box, ToWorld(GetMidPoint()), transform);
  AddTransformed(box, ToWorld(GetEndPoint()), transform);
  return true;
}

bool CDxfArc::HitTest(const CLocation& location, double tolerance) const {
  // The centre is in object coordinates and the location is not, so an arc with an extrusion is
  // not picked here.
  if (HasExtrusion()) return false;
  double angle = 0.0;
  const double d = Inverse2D(location, m_centre, angle);
  if (std::fabs(d - m_radius) > tolerance) return false;
  // The ends are tested by distance, so a location just past an end, outside the angles, still
  // hits.
  if (Distance2D(GetStartPoint(), location) <= tolerance || Distance2D(GetEndPoint(), location) <= tolerance)
    return true;
  if (!IsValidValue(angle)) return false;
  return IsAngleInArc(angle, m_start, m_end);
}

// `work` is the caller's scratch list and is emptied first. The points reach `out` in world
// coordinates, so `out` must have no extrusion of its own, or GetVertex would convert them a
// second time.
bool CDxfArc::ToPolyline(CDxfPLine& out, std::vector<CLocation>& work) const {
  work.clear();
  AppendCircleArcPoints(m_radius, m_start, m_end, m_centre, false, work);
  if (const CLocation* n = Extrusion())
    for (CLocation& p : work) ObjectToWorld(*n, p);
  out.SetVertices(work);
  out.SetClosed(false);
  out.SetColour(GetColourField());
  out.SetLayer(m_layer);
  return true;
}

bool CDxfCircle::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  const double cx = m_centre.x, cy = m_centre.y, r = m_radius;
  // The circle gets a box of its own because the transform must not move what `box` already holds.
  Extents2D own;
  if (const CLocation* n = Extrusion()) {
    const CLocation pts[4] = {{cx, cy + r, m_centre.z}, {cx, cy - r, m_centre.z},
                              {cx - r, cy, m_centre.z}, {cx + r, cy, m_centre.z}};
    for (CLocation p : pts) {
      ObjectToWorld(*n, p);
      own.AddPoint(p.x, p.y);
    }
  } else {
    own.AddPoint(cx + r, cy + r);
    own.AddPoint(cx - r, cy - r);
  }
  if (transform != nullptr) transform->ApplyToExtents(own);
  box.Include(own);
  return true;
}

bool CDxfCircle::HitTest(const CLocation& location, double tolerance) const {
  return std::fabs(Distance2D(GetCentreWorld(), location) - m_radius) <= tolerance;
}

bool CDxfCircle::ToArc(CDxfArc& arc) const {
  arc.m_centre = m_centre;
  arc.m_radius = m_radius;
  const CLocation n = GetExtrusion();
  arc.SetExtrusion(n.x, n.y, n.z);
  arc.SetColour(GetColourField());
  arc.SetLayer(m_layer);
  arc.m_start = 1.5707963267948966;
  // One full turn past the start. IsAngleInArc reduces both to the same direction and takes that
  // as a whole circle; GetMidAngle gives the direction opposite the start.
  arc.m_end = 7.853981633974483;
  return true;
}

bool CDxfEllipse::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  const double length = VectorLength3D(m_majorAxis);
  Extents2D own;
  own.AddPoint(m_centre.x - length, m_centre.y + length);
  own.AddPoint(m_centre.x + length, m_centre.y - length);
  if (transform != nullptr) transform->ApplyToExtents(own);
  box.Include(own);
  return true;
}

bool CDxfEllipse::ToPolyline(CDxfPLine& out, std::vector<CLocation>& work) const {
  work.clear();
  const double a = VectorLength3D(m_majorAxis);
  const CLocation u = NormalizedVector3D(m_majorAxis);
  const CLocation n = GetExtrusion();
  // The cross product of extrusion and major direction gives the minor direction: (0, 0, 1) and
  // (1, 0, 0) make (0, 1, 0). Centre and axis are used as they stand, without ObjectToWorld.
  const CLocation v(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
  AppendSpaceArcPoints(m_centre, work, a, a * m_ratio, m_startParam, m_endParam, u, v);
  out.SetVertices(work);
  out.SetClosed(false);
  out.SetColour(GetColourField());
  out.SetLayer(m_layer);
  return true;
}

// ---- points, faces, texts, inserts ----

bool CDxfPoint::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  AddTransformed(box, m_location, transform);
  return true;
}

bool CDxfPoint::IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const {
  if (IsOnHiddenLayer()) return false;
  const CLocation p = transform != nullptr ? transform->ApplyToLocation(m_location) : m_location;
  return view.IsPointInView(p, kPointViewMargin);
}

bool CDxf3dFace::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  for (const CLocation& c : m_corners) AddTransformed(box, c, transform);
  return true;
}

CLocation CDxfText::GetReferencePoint() const {
  if (m_vertJustify == 0 && (m_horzJustify == 0 || m_horzJustify == 3 || m_horzJustify == 5)) return m_align1;
  return m_align2;
}

bool CDxfText::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  double h = std::max(m_text.GetLength() * m_widthFactor, m_height);
  CLocation p = GetReferencePoint();
  if (transform != nullptr) {
    h = transform->TotalScaleY(h);
    p = transform->ApplyToLocation(p);
  }
  box.AddPoint(p.x - h, p.y - h);
  box.AddPoint(p.x + h, p.y + h);
  return true;
}

bool CDxfAttrib::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  if (IsInvisible()) return false;
  return CDxfText::GetExtents(box, transform);
}

bool CDxfAttrib::IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const {
  if (IsInvisible()) return false;
  return CDxfText::IsVisibleIn(view, transform);
}

bool CDxfMText::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  if (m_text.IsEmpty()) return false;
  double h = std::max(m_height, m_refWidth);
  CLocation p = m_insertion;
  if (transform != nullptr) {
    h = transform->TotalScaleY(h);
    p = transform->ApplyToLocation(p);
  }
  box.AddPoint(p.x - h, p.y - h);
  box.AddPoint(p.x + h, p.y + h);
  return true;
}

namespace {

// The box of an insert whose block has the box `blockBox` (in the block's own coordinates).
bool PlacedInsertExtents(const CDxfInsert& insert, Extents2D blockBox, Extents2D& box,
                         const CDxfTransform* transform) {
  // A copy, because the link to the outer transform holds only for this call and the insert itself
  // is const.
  CDxfTransform local = insert.m_transform;
  local.m_parent = transform;
  local.ApplyToExtents(blockBox);
  box = blockBox;
  // Attributes take the outer transform, not `local`: their positions are not in the block's
  // coordinates. An insert of an empty block can still get a box from them.
  for (const auto& attrib : insert.m_attribs) attrib->GetExtents(box, transform);
  return !box.IsEmpty();
}

}  // namespace

bool CDxfInsert::GetExtents(Extents2D& box, const CDxfTransform* transform) const {
  if (m_block == nullptr) return false;
  Extents2D blockBox;
  m_block->GetExtents(blockBox, false);
  return PlacedInsertExtents(*this, blockBox, box, transform);
}

// ---- blocks ----

void CDxfBlock::GetExtents(Extents2D& box, bool visibleOnly) const {
  if (m_computing) {  // reached through an insert of itself
    box.SetEmpty();
    return;
  }
  if (!HasCachedExtents()) ComputeExtents();
  box = visibleOnly ? m_visible : m_all;
}

// Fills the boxes of this block and, depth first, of every block its inserts reach that has
// none cached yet. The walk keeps its own stack of blocks (a file may nest inserts tens of
// thousands deep) and takes each block's box once per walk, empty or not.
void CDxfBlock::ComputeExtents() const {
  struct Frame {
    const CDxfBlock* block;
    std::size_t next;
  };
  std::vector<Frame> path;
  // The frame of the outer block looks at the same insert again once the inner block is done; this
  // set lets it move on even if the inner box came out empty.
  std::unordered_set<const CDxfBlock*> filled;
  auto enter = [&](const CDxfBlock* block) {
    block->m_computing = true;
    block->m_all.SetEmpty();
    block->m_visible.SetEmpty();
    path.push_back({block, 0});
  };
  enter(this);
  while (!path.empty()) {
    // The block is bound, not the frame: `enter` may grow `path` and move its frames.
    const CDxfBlock& block = *path.back().block;
    const std::size_t at = path.back().next;
    if (at == block.m_entities.size()) {
      block.m_computing = false;
      filled.insert(&block);
      path.pop_back();
      continue;
    }
    const CDxfEntity& entity = *block.m_entities[at];
    const CDxfBlock* inner = entity.IsInsert() ? static_cast<const CDxfInsert&>(entity).m_block : nullptr;
    if (inner != nullptr && !inner->m_computing && !inner->HasCachedExtents() && filled.count(inner) == 0) {
      enter(inner);  // this insert is taken when its block is done
      continue;
    }
    ++path.back().next;
    Extents2D one;
    // An inner block still computing encloses this one, so its box counts as empty and the insert
    // adds only its attributes.
    const bool has =
        inner != nullptr
            ? PlacedInsertExtents(static_cast<const CDxfInsert&>(entity), inner->m_computing ? Extents2D() : inner->m_all,
                                  one, nullptr)
            : entity.GetExtents(one, nullptr);
    if (!has) continue;
    block.m_all.AddPoint(one.left, one.top);
    block.m_all.AddPoint(one.right, one.bottom);
    if (!entity.IsOnHiddenLayer()) {
      block.m_visible.AddPoint(one.left, one.top);
      block.m_visible.AddPoint(one.right, one.bottom);
    }
  }
}

// ---- multi-line text codes ----

CString StripMTextCodes(const CString& text) {
  const std::u16string_view in = text.view();
  std::u16string out;
  out.reserve(in.size());
  const std::size_t n = in.size();
  std::size_t i = 0;
  auto skipPast = [&](char16_t stop) {
    while (i < n && in[i] != stop) ++i;
    if (i < n) ++i;
  };
  while (i < n) {
    const char16_t c = in[i++];
    // Braces only group formatting; a literal one comes escaped and is kept below.
    if (c == u'{' || c == u'}') continue;
    if (c != u'\\') {
      out.push_back(c);
      continue;
    }
    if (i >= n) break;  // a trailing backslash is dropped
    char16_t code = in[i++];
    if (code >= u'a' && code <= u'z') code = static_cast<char16_t>(code - u'a' + u'A');
    switch (code) {
      case u'A': case u'C': case u'F': case u'H': case u'Q': case u'T': case u'W':
        // The argument runs to the semicolon: \H2.5;Road leaves Road. Without one, the rest of the
        // text goes.
        skipPast(u';');
        break;
      case u'S': {
        while (i < n && in[i] != u'^' && in[i] != u'/' && in[i] != u'#') out.push_back(in[i++]);
        // Stacked text is put on one line: \S1^2; leaves 1/2.
        out.push_back(u'/');
        if (i < n) ++i;
        while (i < n && in[i] != u';') out.push_back(in[i++]);
        if (i < n) ++i;
        break;
      }
      case u'\\': case u'{': case u'}':
        out.push_back(code);
        break;
      case u'~':
        out.push_back(u' ');
        break;
      default:
        break;
    }
  }
  return CString(std::move(out));
}
