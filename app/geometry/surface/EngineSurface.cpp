/*
 * Keeps a surface on one layer of the CAD engine and reads the engine's triangulation of it back.
 * Boundary, points, break lines or a TIN model arrive in site metres, are converted to engine
 * units and become point records and sets on the layer. A boundary region clips points and model
 * triangles, so it has to be set before they are added. Reading needs a selection, which CSelect
 * makes in the engine; the selected points and their links then become vertex and triangle lists,
 * from which the TIN file is written. Once m_failed is set, the building, computing and reading
 * methods refuse to work.
 */
#include "app/geometry/surface/EngineSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"
#include "platform/core/files/Paths.h"

namespace {

// Two engine points are the same within this, in each of x, y and z.
constexpr double kSamePoint = 1e-8;
// The cells of the point grid, in engine units: far above the tolerance, so a point's equals lie
// in its own cell or the next.
constexpr double kCellSize = 0.01;
// Starting value for extents: low sides begin at +kBig and high sides at -kBig, so the first real
// coordinate replaces both, and a low side above its high side means that nothing was recorded.
constexpr double kBig = 9.99e29;

// A value counts as missing when it is NaN, infinite or exactly one of the two null markers, the
// program's or the engine's.
bool IsUnset(double value) { return !std::isfinite(value) || value == kNullValue || value == kEngineNullValue; }

// Rounds down rather than towards zero, so cells keep one width across the origin: 0.004 falls in
// cell 0 and -0.004 in cell -1, where a plain cast would put both in cell 0.
std::int64_t CellOf(double v) { return static_cast<std::int64_t>(std::floor(v / kCellSize)); }

// Asks the engine at each call instead of keeping a number, so the answer follows layers being
// made, renamed or deleted. A failed lookup gives -1.
int CurrentLayerOf(const CString& name) {
  char buffer[kEngineNameSize];
  ToEngineName(name, buffer);
  int layer = -1;
  return GM_GetLayerIndex(buffer, &layer) == 0 ? layer : -1;
}

struct RecordInfo {
  int kind = 0, layer = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, pointNumber = 0;
};

// The fields are filled in the order the engine call takes them. On false they may not hold values
// of this record, so callers test the result first.
bool InfoOf(int record, RecordInfo& i) {
  return GM_GetRecInfo(record, &i.kind, &i.layer, &i.code, &i.flags, &i.count, &i.smooth, &i.lineKind,
                       &i.pointNumber) == 0;
}

bool IsPointRecord(const RecordInfo& i) { return i.kind == 1 && (i.flags & GM_POINT_FLAG) != 0; }

// The document's points and lines.
class DocumentSiteSource final : public CSurfaceSiteSource {
 public:
  // With no document open the list is simply empty, which callers can't tell from a document
  // without points.
  void CollectPoints(std::uint32_t mask, std::vector<CLocation>& out) override {
    out.clear();
    CFSDocument* document = GetDocument();
    if (document == nullptr) return;
    CPointArray points;
    document->CollectPoints(mask, points);
    for (int i = 0; i < points.GetSize(); ++i)
      if (points[i] != nullptr) out.push_back(points[i]->GetPosition());
  }
  void CollectLines(std::uint32_t mask, int filter, std::vector<std::vector<CLocation>>& out) override {
    out.clear();
    CFSDocument* document = GetDocument();
    if (document == nullptr) return;
    CLineArray lines;
    document->CollectLines(mask, filter, lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
      if (lines[i] == nullptr) continue;
      std::vector<CLocation>& vertices = out.emplace_back();
      CLocation p;
      // The loop header never changes k itself; it relies on GetNextVertex to move it on and to
      // return false after the last vertex.
      for (int k = 0; lines[i]->GetNextVertex(k, p);) vertices.push_back(p);
    }
  }
  int CountSurfaceVertices(std::uint32_t mask) override {
    CFSDocument* document = GetDocument();
    return document != nullptr ? document->CountSurfaceVertices(mask) : 0;
  }
};

DocumentSiteSource gDocumentSource;
// Null stands for the document source; SurfaceSiteSource makes that choice at each call.
CSurfaceSiteSource* gSiteSource = nullptr;

// Whether the segments a-b and c-d meet: a shared end, or not parallel with both intersection
// parameters in [0, 1].
bool SegmentsMeet(const CLocation& a, const CLocation& b, const CLocation& c, const CLocation& d) {
  const auto same = [](const CLocation& p, const CLocation& q) { return p.x == q.x && p.y == q.y; };
  // Tested before the parallel case, because two sides on one line that share an end have a zero
  // denominator and would otherwise count as apart. The comparison is exact.
  if (same(a, c) || same(a, d) || same(b, c) || same(b, d)) return true;
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  const double denominator = rx * sy - ry * sx;
  if (denominator == 0) return false;
  // t is the position along a-b and u the position along c-d. For (0,0)-(2,0) and (1,-1)-(1,1) the
  // denominator is 4 and both come to 2/4 = 0.5, so the segments meet. Touching at an end, 0 or 1,
  // counts as meeting.
  const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
  const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// The sides of a closed ring bucketed by a grid over the ring's box, each side in every cell its
// box, grown by a margin, touches. A segment is tested only against the sides of the cells its
// own box touches: sides whose grown boxes miss its box lie farther from it than any rounding of
// `SegmentsMeet` reaches, so the answer is that of testing every side.
class RingSides {
 public:
  // Keeps a reference to the ring, so the caller's vector must outlive this object and stay
  // unchanged. An empty ring leaves the single empty cell from the member defaults.
  explicit RingSides(const std::vector<CLocation>& ring) : m_ring(ring) {
    if (ring.empty()) return;
    double highX = ring[0].x, highY = ring[0].y;
    m_lowX = highX, m_lowY = highY;
    for (const CLocation& p : ring) {
      m_lowX = std::min(m_lowX, p.x), highX = std::max(highX, p.x);
      m_lowY = std::min(m_lowY, p.y), highY = std::max(highY, p.y);
    }
    // The margin grows with the coordinates, because rounding does: at 5,000,000 it is 0.005,
    // while at 500,000 the product is 0.0005 and the floor of 0.001 applies.
    m_margin = std::max(1e-3, 1e-9 * std::max({std::fabs(m_lowX), std::fabs(m_lowY), std::fabs(highX), std::fabs(highY)}));
    const auto cells = static_cast<int>(std::ceil(2 * std::sqrt(static_cast<double>(ring.size()))));
    // A ring of 100 vertices gives 20 cells along the longer side of its box. The floor of 1e-6
    // keeps the division below defined when all vertices coincide.
    m_cell = std::max({(highX - m_lowX) / cells, (highY - m_lowY) / cells, 1e-6});
    // The extra column and row take coordinates on the high edge: a box 100 wide with cells of 5
    // has 21 columns, and x at the high edge falls in column 20.
    m_columns = static_cast<int>((highX - m_lowX) / m_cell) + 1;
    m_rows = static_cast<int>((highY - m_lowY) / m_cell) + 1;
    m_cells.resize(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
    m_seen.assign(ring.size(), 0);
    for (std::size_t j = 0; j < ring.size(); ++j) {
      const CLocation& a = ring[j];
      // The last side returns to the first vertex, so the ring may be given open. If it already
      // repeats its first vertex, that side has no length and meets only what ends exactly on it.
      const CLocation& b = ring[(j + 1) % ring.size()];
      ForCells(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
               [&](std::vector<int>& cell) { cell.push_back(static_cast<int>(j)); });
    }
  }

  // Whether a side of the triangle meets a side of the ring.
  bool MeetTriangle(const CLocation (&corner)[3], double lowX, double highX, double lowY, double highY) {
    if (m_ring.empty()) return false;
    // A side may be listed in several cells. Marking it with the number of this call lets it be
    // tested once per triangle without clearing m_seen, whose zeros lie below the first stamp, 1.
    ++m_stamp;
    bool meets = false;
    const std::size_t m = m_ring.size();
    ForCells(lowX, highX, lowY, highY, [&](std::vector<int>& cell) {
      for (int j : cell) {
        if (meets || m_seen[static_cast<std::size_t>(j)] == m_stamp) continue;
        m_seen[static_cast<std::size_t>(j)] = m_stamp;
        const CLocation& a = m_ring[static_cast<std::size_t>(j)];
        const CLocation& b = m_ring[(static_cast<std::size_t>(j) + 1) % m];
        for (int c = 0; c < 3 && !meets; ++c) meets = SegmentsMeet(corner[c], corner[(c + 1) % 3], a, b);
      }
    });
    return meets;
  }

 private:
  // Both box corners are grown by the margin here, for storing and for searching alike, so the two
  // uses can't drift apart.
  template <typename Work>
  void ForCells(double lowX, double highX, double lowY, double highY, Work&& work) {
    const int c0 = Column(lowX - m_margin), c1 = Column(highX + m_margin);
    const int r0 = Row(lowY - m_margin), r1 = Row(highY + m_margin);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) work(m_cells[static_cast<std::size_t>(r) * m_columns + c]);
  }
  // The clamp is done on doubles before the cast, so a coordinate far from the ring can't overflow
  // the int. Anything outside the grid lands in a border cell, which may add tests but loses none.
  int Column(double x) const { return static_cast<int>(std::clamp(std::floor((x - m_lowX) / m_cell), 0.0, m_columns - 1.0)); }
  int Row(double y) const { return static_cast<int>(std::clamp(std::floor((y - m_lowY) / m_cell), 0.0, m_rows - 1.0)); }

  const std::vector<CLocation>& m_ring;
  double m_lowX = 0, m_lowY = 0, m_cell = 1, m_margin = 1e-3;
  int m_columns = 1, m_rows = 1;
  // One empty cell from the start, so that column 0 and row 0 are valid even before a ring has
  // been bucketed.
  std::vector<std::vector<int>> m_cells{1};
  std::vector<unsigned> m_seen;
  unsigned m_stamp = 0;
};

// The crossing-number rule over the closed ring of the triangle's corners.
bool InsideTriangle(const CLocation (&t)[3], double x, double y) {
  bool inside = false;
  for (int i = 0, j = 2; i < 3; j = i++) {
    // The two y tests differ only when the side spans the height y, which also keeps the divisor
    // from being zero. For corners (0,0), (4,0), (0,4) and the point (1,1), the side at x = 0
    // isn't to the right, the one at x = 3 is, and the single toggle gives inside.
    if ((t[i].y > y) != (t[j].y > y) && x < (t[j].x - t[i].x) * (y - t[i].y) / (t[j].y - t[i].y) + t[i].x)
      inside = !inside;
  }
  return inside;
}

}  // namespace

// Codes from 1000 up are already text ids and pass through unchanged; smaller ones are surface
// error codes and are translated.
int EngineSurfaceErrorText(int error) { return error >= 1000 ? error : SurfaceErrorTextId(error); }

CSurfaceProgress::~CSurfaceProgress() = default;

void CCancelDialogProgress::SetProgress(int percent) { m_dialog.SetProgress(percent); }

bool CCancelDialogProgress::CheckCancel() { return m_dialog.CheckCancel(); }
CSurfaceSiteSource::~CSurfaceSiteSource() = default;

CSurfaceSiteSource& SurfaceSiteSource() { return gSiteSource != nullptr ? *gSiteSource : gDocumentSource; }

// Returns the source that was set before, null for the document, so a caller can put it back. The
// pointer is only stored, so the source must live until it is replaced.
CSurfaceSiteSource* SetSurfaceSiteSource(CSurfaceSiteSource* source) {
  CSurfaceSiteSource* old = gSiteSource;
  gSiteSource = source;
  return old;
}

// ---- the layer ----------------------------------------------------------------------------------

std::size_t CFSSurfaceVx::CellHash::operator()(const CellKey& k) const noexcept {
  // Different cells may share a hash; that costs time but no correctness, since the map still
  // compares the whole key.
  return std::hash<std::int64_t>()(k.x * 73856093LL ^ k.y * 19349663LL);
}

// A layer that can't be made is reported through m_failed and m_error, not by an exception.
// m_ownsLayer is set only on success, so the destructor leaves a layer alone that this object
// didn't create.
CFSSurfaceVx::CFSSurfaceVx(const CString& name, int attribute1, int attribute2) : m_name(name) {
  ResetExtents();
  ClearTriangulation();
  char buffer[kEngineNameSize];
  ToEngineName(name, buffer);
  int layer = -1;
  if (GM_NewLayer(attribute1, attribute2, 0, 1, 0, 1, 0, buffer, &layer) != 0) {
    m_error = kVxSurfaceLayer;
    m_failed = true;
  } else {
    m_ownsLayer = true;
  }
}

CFSSurfaceVx::~CFSSurfaceVx() { ClearLayer(); }

void CFSSurfaceVx::ResetExtents() {
  // The box is left inside out, bottom above top. SetBoundary reads that as a boundary without
  // usable vertices, and AddPoints as no box to clip by.
  m_top = m_right = -kBig;
  m_bottom = m_left = kBig;
}

// Records the code but leaves m_failed alone, so one failed call doesn't block the next. The
// constant false lets callers report and return in one statement.
bool CFSSurfaceVx::Fail(int error) {
  m_error = error;
  return false;
}

// Clears what describes the layer's contents but keeps the name, the boundary and the error state,
// which TakeLayer relies on to carry on under the same name.
void CFSSurfaceVx::ClearLayer() {
  // Only a layer this surface made is deleted (a layer of the same name may be another's).
  const int layer = m_ownsLayer ? GetLayerIndex() : -1;
  if (layer > 0) {
    GM_DeleteObjectsOnLayer(m_code, layer);
    GM_DeleteLayer(layer);
  }
  m_ownsLayer = false;
  m_pointRecords.clear();
  m_grid.clear();
  ClearTriangulation();
}

void CFSSurfaceVx::Reset() {
  // Has to come first: the layer is found through m_name, which is emptied below, and after that
  // it could no longer be deleted.
  ClearLayer();
  m_failed = false;
  m_error = 0;
  m_code = 0;
  m_boundaryRecord = -1;
  m_name.Empty();
  m_region = nullptr;
  ResetExtents();
  m_boundary.RemoveAll();
  m_pending.RemoveAll();
  m_pool.RemoveAll();
}

// An empty name gives -1 without asking the engine, which is the state after Reset.
int CFSSurfaceVx::GetLayerIndex() const { return m_name.IsEmpty() ? -1 : CurrentLayerOf(m_name); }

bool CFSSurfaceVx::Rename(const CString& name, const CString* layerName) {
  if (name.IsEmpty()) {
    m_failed = true;
    return false;
  }
  // Looked up before the name changes, because GetLayerIndex searches by the current name.
  const int layer = GetLayerIndex();
  m_name = name;
  // Without a layer name only the surface's own name changes, and from then on the layer is looked
  // for under the new name.
  if (layerName == nullptr) return true;
  char buffer[kEngineNameSize];
  ToEngineName(*layerName, buffer);
  return layer >= 0 && GM_SetLayerName(layer, buffer) == 0;
}

// ---- points and sets -----------------------------------------------------------------------------

bool CFSSurfaceVx::PutPoint(int layer, double x, double y, double z, int& record) {
  int created = 0, number = 0;
  if (GM_PutPtRec(MetresToEngineLength(x), MetresToEngineLength(y), MetresToEngineLength(z), layer, m_code, 0, 0, 1,
                  &created, &number) != 0)
    return Fail(kVxSurfacePointRecord);
  record = created;
  // The surface's own points: a box around them selects the points of a read triangulation.
  m_grid[CellKey{CellOf(MetresToEngineLength(x)), CellOf(MetresToEngineLength(y))}].push_back(
      Placed{MetresToEngineLength(x), MetresToEngineLength(y), MetresToEngineLength(z),
             static_cast<int>(m_pointRecords.size())});
  // Must follow the grid entry, which took the list's size as this record's index.
  m_pointRecords.push_back(created);
  return true;
}

bool CFSSurfaceVx::NewPoint(int layer, double x, double y, double z, int index) {
  // An index equal to the size appends and a smaller one replaces. It is checked before the engine
  // is called, so a bad index creates no record.
  if (index < 0 || index > static_cast<int>(m_pointRecords.size())) return Fail(kVxSurfacePointRecord);
  const double ex = MetresToEngineLength(x), ey = MetresToEngineLength(y), ez = MetresToEngineLength(z);
  int record = 0, number = 0;
  if (GM_NewPtRec(ex, ey, ez, layer, m_code, 0, &record, &number) != 0) return Fail(kVxSurfacePointRecord);
  if (index == static_cast<int>(m_pointRecords.size())) {
    m_pointRecords.push_back(record);
  } else {
    // The replaced point's grid entry has to go, or a search at the old position would return the
    // new record.
    Forget(index);
    m_pointRecords[static_cast<std::size_t>(index)] = record;
  }
  m_grid[CellKey{CellOf(ex), CellOf(ey)}].push_back(Placed{ex, ey, ez, index});
  return true;
}

// Only the index is known, not the position, so the cells are searched in turn; the cost grows
// with the grid. The search can stop at the first hit, since an index has a single entry.
void CFSSurfaceVx::Forget(int index) {
  for (auto& [key, placed] : m_grid) {
    const auto gone = std::remove_if(placed.begin(), placed.end(), [index](const Placed& p) { return p.index == index; });
    if (gone != placed.end()) {
      placed.erase(gone, placed.end());
      return;
    }
  }
}

// Takes engine units, whereas the methods that create points take metres. Returns a record, or 0
// when no point matches; among several matches the one added first wins, which keeps the answer
// independent of the map's order.
int CFSSurfaceVx::FindPoint(double x, double y, double z) const {
  const std::int64_t cx = CellOf(x), cy = CellOf(y);
  int best = -1;
  // The neighbouring cells are needed because equal points can straddle a cell edge: 0.009999999
  // lies in cell 0 and 0.010000001 in cell 1, although they differ by only 2e-9.
  for (std::int64_t i = cx - 1; i <= cx + 1; ++i) {
    for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
      const auto cell = m_grid.find(CellKey{i, j});
      if (cell == m_grid.end()) continue;
      for (const Placed& p : cell->second) {
        // The direct comparison covers equal infinities, whose difference is NaN and would fail
        // the tolerance test.
        const bool zSame = (p.z == z) || std::fabs(p.z - z) < kSamePoint;
        if (std::fabs(p.x - x) < kSamePoint && std::fabs(p.y - y) < kSamePoint && zSame &&
            (best < 0 || p.index < best))
          best = p.index;
      }
    }
  }
  return best < 0 ? 0 : m_pointRecords[static_cast<std::size_t>(best)];
}

// Reuses the record of a point at the same place, so polylines that meet share one engine point
// instead of stacking two. A return of 0 means failure, with the caller's error code in place of
// the one NewPoint set.
int CFSSurfaceVx::PointRecordFor(double x, double y, double z, int pointError) {
  const int found = FindPoint(MetresToEngineLength(x), MetresToEngineLength(y), MetresToEngineLength(z));
  if (found > 0) return found;
  const int index = static_cast<int>(m_pointRecords.size());
  if (!NewPoint(GetLayerIndex(), x, y, z, index)) {
    m_error = pointError;
    return 0;
  }
  return m_pointRecords[static_cast<std::size_t>(index)];
}

// Turns a polyline into one engine set whose members are point records in the polyline's order. An
// empty polyline is refused without an error code. Points created before a failure stay on the
// layer.
bool CFSSurfaceVx::AddSet(const CTriVertexArray& polyline, int pointError) {
  if (m_failed || polyline.IsEmpty()) return false;
  std::vector<int> members;
  members.reserve(static_cast<std::size_t>(polyline.GetSize()));
  for (int i = 0; i < polyline.GetSize(); ++i) {
    const CTriVertex& v = polyline[i];
    const int record = PointRecordFor(v.x, v.y, v.z, pointError);
    if (record == 0) return false;
    members.push_back(record);
  }
  int set = 0;
  if (GM_NewSetRec(GetLayerIndex(), m_code, static_cast<int>(members.size()), members.data(), &set) != 0 || set <= 0 ||
      GM_PutSetSmoothFlag(set, 0) != 0)
    return Fail(kVxSurfaceSetRecord);
  return true;
}

bool CFSSurfaceVx::AddBoundary(const CTriVertexArray& polyline) { return AddSet(polyline, kVxSurfaceBoundaryPoint); }

bool CFSSurfaceVx::AddBreakLine(const CTriVertexArray& polyline) { return AddSet(polyline, kVxSurfacePointRecord); }

// ---- boundary and input ----------------------------------------------------------------------------

bool CFSSurfaceVx::SetBoundary(const CTriVertexArray& vertices, CVxSarnic* region, bool close) {
  if (m_failed) return false;
  if (vertices.GetSize() < 3) return Fail(kVxSurfaceBoundary);
  m_boundary.Copy(vertices);
  m_region = region;
  if (close) {
    const CTriVertex first = m_boundary[0];
    const CTriVertex last = m_boundary[m_boundary.GetSize() - 1];
    // Elevation counts too: a ring that ends at its first plan position but at another height
    // still gets the first vertex added. An already closed ring is left as it is.
    if (last.x != first.x || last.y != first.y || last.z != first.z) m_boundary.Add(first);
    std::vector<double> pairs;
    pairs.reserve(2 * static_cast<std::size_t>(m_boundary.GetSize()));
    for (int i = 0; i < m_boundary.GetSize(); ++i) {
      // The coordinates are laid out x, y, x, y, while the count given to the engine is that of
      // vertices: five vertices make ten numbers.
      pairs.push_back(MetresToEngineLength(m_boundary[i].x));
      pairs.push_back(MetresToEngineLength(m_boundary[i].y));
    }
    int record = 0;
    if (GM_NewPlineRec(GetLayerIndex(), 0, m_boundary.GetSize(), pairs.data(), &record) != 0) return false;
    m_boundaryRecord = record;
  }
  ResetExtents();
  for (int i = 0; i < m_boundary.GetSize(); ++i) {
    const CTriVertex& v = m_boundary[i];
    // A vertex without plan coordinates mustn't widen the box. If no vertex has them, bottom stays
    // above top and the check below refuses the boundary.
    if (IsUnset(v.x) || IsUnset(v.y)) continue;
    m_top = std::max(m_top, v.y), m_bottom = std::min(m_bottom, v.y);
    m_left = std::min(m_left, v.x), m_right = std::max(m_right, v.x);
  }
  if (m_bottom > m_top) return Fail(kVxSurfaceBoundary);
  return true;
}

bool CFSSurfaceVx::AddPoints(const CTriVertexArray& points, CSurfaceProgress* cancel) {
  if (m_failed) return false;
  // Clipping needs both a live region and a valid box; lacking either, every point is taken.
  const bool clip = m_region && m_region->GetHandle() != 0 && m_bottom <= m_top;
  const int layer = GetLayerIndex();
  for (int i = 0; i < points.GetSize(); ++i) {
    // Cancelling returns false without setting an error code, and the points added so far remain
    // on the layer.
    if (cancel != nullptr && cancel->CheckCancel()) return false;
    const CTriVertex& p = points[i];
    // The box comes first because it rejects distant points without the dearer region test.
    if (clip && (p.x < m_left || p.x > m_right || p.y < m_bottom || p.y > m_top || !m_region->ContainsPoint(p.x, p.y)))
      continue;
    if (!NewPoint(layer, p.x, p.y, p.z, static_cast<int>(m_pointRecords.size()))) return false;
  }
  return true;
}

bool CFSSurfaceVx::LoadSiteSurface(std::uint32_t lineKinds, CSurfaceProgress* cancel) {
  if (m_failed) return false;
  m_pending.RemoveAll();
  m_pool.RemoveAll();
  CSurfaceSiteSource& site = SurfaceSiteSource();
  std::vector<CLocation> points;
  site.CollectPoints(kPointsSurface, points);
  for (const CLocation& p : points) m_pending.Add(CTriVertex{p.x, p.y, p.z});
  std::vector<std::vector<CLocation>> lines;
  site.CollectLines(lineKinds, kOpenOrClosedLines, lines);
  // Taken before the loop moves single vertices of lines into m_pending, so such a vertex is
  // counted once, when its line's size is added.
  long long total = m_pending.GetSize() + m_boundary.GetSize();
  for (const std::vector<CLocation>& line : lines) {
    CTriVertexArray polyline;
    for (const CLocation& v : line)
      if (!IsUnset(v.z)) polyline.Add(CTriVertex{v.x, v.y, v.z});
    // A line with one elevated vertex gives that vertex as a point; one with none gives nothing
    // (an empty slot would end the pool's break lines early).
    if (polyline.GetSize() == 1) m_pending.Add(polyline[0]);
    else if (polyline.GetSize() > 1) m_pool.Store(polyline);
    total += polyline.GetSize();
  }
  if (2 * total < 3) return Fail(kVxSurfaceTooFewVertices);
  // The points go in before the lines, so a line vertex at the same x, y and z finds the existing
  // record and shares it.
  if (!AddPoints(m_pending, cancel)) return false;
  for (int slot = 0; slot < m_pool.GetSlotCount() && !m_pool.GetAt(slot).IsEmpty(); ++slot) {
    if (cancel != nullptr && cancel->CheckCancel()) return false;
    if (!AddBreakLine(m_pool.GetAt(slot))) return false;
  }
  if (!m_boundary.IsEmpty() && !AddBoundary(m_boundary)) return false;
  return true;
}

bool CFSSurfaceVx::LoadTinModel(const CTinFile& model, CSurfaceProgress* cancel, double shift) {
  if (m_failed) return false;
  if (!model.IsLoaded()) return Fail(kVxSurfaceModelNotLoaded);
  const int layer = GetLayerIndex();
  if (layer < 0) return false;
  // The reader's vertex holds the stored second coordinate in y: site x is y plus the second
  // centre, site y is x plus the first (in the reader's order, which follows its swap).
  const double centreX = model.Header().centreSecond, centreY = model.Header().centreFirst;
  // Swaps the coordinates as well as shifting them: with centres second 1000 and first 2000, a
  // stored (5, 7) becomes site x 7 + 1000 = 1007 and site y 5 + 2000 = 2005.
  const auto site = [&](int i, CLocation& out) {
    CLocation v;
    if (!model.GetVertex(i, v)) return false;
    out = CLocation(v.y + centreX, v.x + centreY, v.z);
    return true;
  };
  const bool clip = m_region && m_region->GetHandle() != 0 && m_boundary.GetSize() > 0;
  std::vector<CLocation> ring;
  if (clip) {
    for (int i = 0; i < m_boundary.GetSize(); ++i) ring.emplace_back(m_boundary[i].x, m_boundary[i].y, m_boundary[i].z);
  }
  // The ring has to be complete by now, since its sides are bucketed here and the object keeps
  // referring to it.
  RingSides sides(ring);
  const int n = model.Header().triangles.count;
  // At least 1, so the remainder below is defined for small models: 1000 triangles give 50, and 10
  // triangles give 0, raised to 1.
  const int every = std::max(1, (n + 1) / 20);
  int k = 0;
  // Model vertex -> engine record (0 not yet put).
  std::vector<int> records(static_cast<std::size_t>(std::max(0, model.Header().vertices.count)) + 1, 0);
  // Whether a model vertex lies in the boundary region, found once per vertex (-1 not yet).
  std::vector<signed char> insideRegion(clip ? static_cast<std::size_t>(std::max(0, model.Header().vertices.count)) + 1 : 0, -1);
  // Neighbouring triangles share corners, so the region's answer is remembered per vertex. The box
  // test isn't stored, being cheaper than it would be worth; an index beyond the table is tested
  // directly.
  const auto inRegion = [&](int vertex, const CLocation& p) {
    if (p.x < m_left || p.x > m_right || p.y < m_bottom || p.y > m_top) return false;
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= insideRegion.size()) return m_region->ContainsPoint(p.x, p.y);
    signed char& known = insideRegion[static_cast<std::size_t>(vertex)];
    if (known < 0) known = m_region->ContainsPoint(p.x, p.y) ? 1 : 0;
    return known == 1;
  };
  // The model numbers its triangles from 1. In t the first three entries are the corners, and
  // entry 3 + e is the neighbour across the edge from corner e to the next.
  for (int i = 1; i <= n; ++i) {
    int t[6];
    if (!model.GetTriangle(i, t)) return Fail(kVxSurfaceModelRead);
    if (cancel != nullptr) {
      if (cancel->CheckCancel()) return false;
      if (i % every == 0) {
        ++k;
        cancel->SetProgress(45 + 25 * (k / 20));
      }
    }
    if (clip) {
      CLocation corner[3];
      for (int c = 0; c < 3; ++c)
        if (!site(t[c], corner[c])) return Fail(kVxSurfaceModelRead);
      double lowX = corner[0].x, highX = lowX, lowY = corner[0].y, highY = lowY;
      for (const CLocation& p : corner) {
        lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
        lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
      }
      // A triangle whose box misses the boundary's box has no corner in it, no side meeting it
      // and no boundary vertex inside.
      if (highX < m_left || lowX > m_right || highY < m_bottom || lowY > m_top) continue;
      // A triangle overlaps the boundary in one of three ways, tried in turn: a corner lies in the
      // region, a side meets the boundary, or the boundary lies wholly inside the triangle.
      bool keep = false;
      for (int c = 0; c < 3 && !keep; ++c) keep = inRegion(t[c], corner[c]);
      const std::size_t m = ring.size();
      if (!keep) keep = sides.MeetTriangle(corner, lowX, highX, lowY, highY);
      if (!keep) {
        keep = m > 0;
        for (std::size_t j = 0; j < m && keep; ++j) {
          const CLocation& b = ring[j];
          // One boundary vertex outside the triangle ends the loop with keep false. The box
          // comparison settles most distant vertices before the crossing count.
          keep = b.x >= lowX && b.x <= highX && b.y >= lowY && b.y <= highY && InsideTriangle(corner, b.x, b.y);
        }
      }
      if (!keep) continue;
    }
    int corners[3];
    for (int c = 0; c < 3; ++c) {
      const auto vertex = static_cast<std::size_t>(t[c]);
      // Records are shared by model vertex number, not by position, so each vertex is put once and
      // two model vertices at the same place stay separate. This differs from PointRecordFor.
      if (t[c] > 0 && vertex < records.size() && records[vertex] != 0) {
        corners[c] = records[vertex];
        continue;
      }
      CLocation p;
      if (!site(t[c], p)) return Fail(kVxSurfaceModelRead);  // a vertex of the model: in range
      int record = 0;
      // The shift moves elevations only and is in metres, since it is added before PutPoint
      // converts.
      if (!PutPoint(layer, p.x, p.y, p.z + shift, record)) return false;
      records[vertex] = record;
      corners[c] = record;
    }
    for (int e = 0; e < 3; ++e) {
      if (t[e] < 0 || t[(e + 1) % 3] < 0) continue;
      const int neighbour = t[3 + e];
      if (neighbour > 0 && neighbour <= i) continue;
      const int members[2] = {corners[e], corners[(e + 1) % 3]};
      int set = 0;
      if (GM_NewSetRec(layer, m_code, 2, members, &set) != 0 || GM_PutSetSmoothFlag(set, 0) != 0)
        return Fail(kVxSurfaceSetRecord);
    }
  }
  return true;
}

// Makes a surface from a ring alone. A given elevation flattens the ring; an unset one keeps each
// vertex's height. Closing a square adds a fifth point on top of the first, but the set looks
// points up by position and takes the earliest, so without clipping it runs 1, 2, 3, 4, 1.
bool CFSSurfaceVx::BuildFromBoundary(const CTriVertexArray& vertices, CSurfaceProgress* cancel, double elevation) {
  if (m_failed) return false;
  if (vertices.GetSize() < 3) return Fail(kVxSurfaceBase);
  CTriVertexArray ring;
  ring.Copy(vertices);
  const CTriVertex first = ring[0];
  const CTriVertex last = ring[ring.GetSize() - 1];
  if (last.x != first.x || last.y != first.y || last.z != first.z) ring.Add(first);
  if (!IsUnset(elevation))
    for (int i = 0; i < ring.GetSize(); ++i) ring[i].z = elevation;
  if (!AddPoints(ring, cancel)) return false;
  if (cancel != nullptr && cancel->CheckCancel()) return false;
  return AddBoundary(ring);
}

// On success the caller gets the source layer's network and the name of the new layer, which this
// surface doesn't own and won't delete. If the merge fails the new layer is removed and neither
// output is touched. Failures here set no error code.
bool CFSSurfaceVx::Merge(int sourceLayer, int& link, CString& mergedName) {
  if (m_failed) return false;
  int network = 0, merged = -1;
  if (GM_DtmLink(sourceLayer, &network) != 0) return false;
  if (GM_NewLayer(90, 90, 0, 1, 0, 0, 0, "MERGED", &merged) != 0) return false;
  if (GM_MergeDtm(0, GetLayerIndex(), sourceLayer, merged, network) != 0) {
    GM_DeleteLayer(merged);
    return false;
  }
  link = network;
  mergedName = u"MERGED";
  return true;
}

// ---- isopachs, volumes and areas -----------------------------------------------------------------

bool CFSSurfaceVx::ComputeIsopachVolumes(int otherLayer, int resultLayer, double elevation, double& volume1,
                                         double& volume2) {
  if (m_failed) return false;
  // The comparison is against either another layer or a level plane, never both; -1 stands for no
  // other layer.
  if (elevation != 0 && otherLayer != -1) return false;
  const double level = elevation == 0 ? 0.0 : MetresToEngineLength(elevation);
  double lowest = 0, highest = 0;
  // This has to run before the volumes: it fills the result layer and yields the lowest and
  // highest values that the next call takes.
  if (GM_ComputeDtmIsopach(0, otherLayer, GetLayerIndex(), resultLayer, m_boundaryRecord, 0, 0, level, &lowest,
                           &highest) != 0)
    return Fail(kVxSurfaceIsopach);
  double planAbove = 0, planBelow = 0, above = 0, below = 0, plan = 0;
  if (GM_ComputeDtmVolumes(0, resultLayer, 0, 0, 0.0, lowest, highest, level, 0.0, &planAbove, &planBelow, &above,
                           &below, &plan) != 0)
    return Fail(kVxSurfaceVolumes);
  // The first volume is the part above, the second the part below. Both are written only when the
  // two engine calls succeed.
  volume1 = EngineVolumeToCubicMetres(above);
  volume2 = EngineVolumeToCubicMetres(below);
  return true;
}

bool CFSSurfaceVx::ComputeSlopeArea(int layer, double& area) {
  if (m_failed || layer < 0) return false;
  std::vector<unsigned char> work1(800), work2(800);
  double value = 0;
  if (GM_DtmSlopeArea(&value, layer, 1, work1.data(), work2.data()) != 0) return Fail(kVxSurfaceSlopeArea);
  area = EngineAreaToSquareMetres(value);
  return true;
}

// Measures in two steps: an isopach against level 0, with no other layer, fills the result layer,
// and the slope area of that layer is the answer. The result layer keeps its contents afterwards.
bool CFSSurfaceVx::ComputeSurfaceArea(int resultLayer, int boundaryRecord, double& area) {
  if (m_failed) return false;
  double lowest = 0, highest = 0;
  if (GM_ComputeDtmIsopach(0, -1, GetLayerIndex(), resultLayer, boundaryRecord, 0, 0, 0.0, &lowest, &highest) != 0)
    return Fail(kVxSurfaceIsopach);
  return ComputeSlopeArea(resultLayer, area);
}

// ---- the triangulation -----------------------------------------------------------------------------

void CFSSurfaceVx::ClearTriangulation() {
  m_vertices.clear();
  m_triangles.clear();
  m_seeds.clear();
  m_minX = m_minY = m_minZ = kBig;
  m_maxX = m_maxY = m_maxZ = -kBig;
  m_centreX = m_centreY = 0;
  m_hasTriangulation = false;
}

// Goes back from an engine point to its vertex through the reference that the read stored on the
// point. The reference is the vertex index plus 1, so vertex 0 is stored as 1 and 0 can mean none.
int CFSSurfaceVx::VertexOfPoint(int pointNumber) const {
  int reference = 0;
  if (GM_GetPntRefPnt(pointNumber, &reference) != 0 || reference < 1 ||
      reference > static_cast<int>(m_vertices.size()))
    return -1;
  // A reference left by an earlier read names a vertex of another point.
  return m_vertices[static_cast<std::size_t>(reference - 1)].pointNumber == pointNumber ? reference - 1 : -1;
}

// Each triangle is listed at its three corners, so another triangle listed at both ends of an edge
// lies across it. No such triangle means a hull edge and gives -1. Both indices must be valid, as
// they aren't checked.
int CFSSurfaceVx::Neighbour(int triangle, int a, int b) const {
  const std::vector<int>& first = m_vertices[static_cast<std::size_t>(a)].triangles;
  const std::vector<int>& second = m_vertices[static_cast<std::size_t>(b)].triangles;
  for (int t : first)
    if (t != triangle && std::find(second.begin(), second.end(), t) != second.end()) return t;
  return -1;
}

// Clears the old result first, so a failed read leaves no triangulation rather than a stale one.
// The points come from the boundary record's region or from a box around the points this surface
// put.
bool CFSSurfaceVx::ReadTriangulation(bool selectByBoundary) {
  ClearTriangulation();
  if (m_failed) return false;
  const int layer = GetLayerIndex();
  int network = 0;
  if (GM_DtmLink(layer, &network) != 0 || network == 0) return Fail(kVxSurfaceTriangulation);

  int selected = 0;
  if (selectByBoundary) {
    RecordInfo info;
    if (GM_ValidRec(m_boundaryRecord, 1) != 0 || !InfoOf(m_boundaryRecord, info))
      return Fail(kVxSurfaceTriangulation);
    // Only the count is kept. The selection itself lives in the engine and outlasts this object,
    // whose destructor frees just the outline, so the read below can still walk it.
    CSelect select(m_boundaryRecord);
    selected = select.GetCount();
  } else {
    double lowX = kBig, lowY = kBig, highX = -kBig, highY = -kBig;
    for (int record : m_pointRecords) {
      double x = 0, y = 0, z = 0;
      // Records that can't be read are passed over. If none can, the box stays inside out, nothing
      // is selected, and the zero count makes the read fail.
      if (GM_GetPtXyz(record, &x, &y, &z) != 0) continue;
      lowX = std::min(lowX, x), highX = std::max(highX, x);
      lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    if (lowX <= highX) {
      CSelect select(lowX, lowY, highX, highY);
      selected = select.GetCount();
    }
  }
  return ReadSelectedTriangulation(layer, network, selected);
}

// Reads within a box given in metres. It doesn't depend on m_pointRecords, so it also serves a
// layer gained through TakeLayer, which empties that list.
bool CFSSurfaceVx::ReadTriangulationIn(double x1, double y1, double x2, double y2) {
  ClearTriangulation();
  if (m_failed) return false;
  const int layer = GetLayerIndex();
  int network = 0;
  if (GM_DtmLink(layer, &network) != 0 || network == 0) return Fail(kVxSurfaceTriangulation);
  CSelect select(MetresToEngineLength(x1), MetresToEngineLength(y1), MetresToEngineLength(x2),
                 MetresToEngineLength(y2));
  return ReadSelectedTriangulation(layer, network, select.GetCount());
}

bool CFSSurfaceVx::TakeLayer(const CString& layerName) {
  if (m_failed) return false;
  // The other layer is found before this surface's own is cleared, so an unknown name costs
  // nothing.
  const int other = CurrentLayerOf(layerName);
  if (other < 0) return Fail(kVxSurfaceLayer);
  // The old layer has to go before the rename, because both would bear the same name. If the
  // rename then fails, the surface is left without a layer.
  ClearLayer();
  char buffer[kEngineNameSize];
  ToEngineName(m_name, buffer);
  if (GM_SetLayerName(other, buffer) != 0) return Fail(kVxSurfaceLayer);
  m_ownsLayer = true;
  return true;
}

// Works in two passes. The first numbers the selected points and writes each number on its engine
// point; the second walks the links around each point, and can only turn linked points into
// vertices because all the numbers are already in place.
bool CFSSurfaceVx::ReadSelectedTriangulation(int layer, int network, int selected) {
  if (selected == 0) return Fail(kVxSurfaceTriangulation);

  int link = 0;
  if (GM_DtmLink(layer, &link) != 0 || GM_ValidPoint(link) != 0) return Fail(kVxSurfaceTriangulation);
  std::vector<int> points;  // the selected points' numbers, in selection order
  int record = 0;
  for (int from = 0; GM_Search4SelectRec(0, 0, from, 1, &record) == 0; from = record) {
    RecordInfo info;
    if (!InfoOf(record, info) || !IsPointRecord(info)) continue;
    const int number = static_cast<int>(m_vertices.size()) + 1;
    if (GM_SetPntRefPnt(info.pointNumber, number) != 0) continue;
    double x = 0, y = 0, z = 0;
    if (GM_GetPtXyzMetric(record, &x, &y, &z) != 0) {
      // Takes the number back from a point that can't be read. The vertex list hasn't grown, so
      // the next point receives the same number.
      GM_SetPntRefPnt(info.pointNumber, 0);
      continue;
    }
    m_vertices.push_back(Vertex{info.pointNumber, {}});
    points.push_back(info.pointNumber);
    m_minX = std::min(m_minX, x), m_maxX = std::max(m_maxX, x);
    m_minY = std::min(m_minY, y), m_maxY = std::max(m_maxY, y);
    if (!IsUnset(z)) m_minZ = std::min(m_minZ, z), m_maxZ = std::max(m_maxZ, z);
  }
  m_centreX = (m_minX + m_maxX) / 2;
  m_centreY = (m_minY + m_maxY) / 2;

  for (std::size_t v = 0; v < points.size(); ++v) {
    const int p = points[v];
    int n = 0;
    if (GM_NumLinksAtPnt(p, &n) != 0) continue;
    int q = 0;
    if (n < 2 || GM_LinkPnt(p, 1, &q) != 0) continue;
    // Two successive links of p, to q and to r, bound a triangle p, q, r. Links count from 1, so n
    // links give n - 1 pairs, from 1 and 2 up to n - 1 and n.
    for (int k = 1; k < n; ++k) {
      int r = 0;
      if (GM_LinkPnt(p, k + 1, &r) != 0) break;
      const int qv = VertexOfPoint(q), rv = VertexOfPoint(r);
      // A triangle turns up at each of its corners and is kept only at the lowest point number: 4,
      // 7, 9 is taken at 4 and skipped at 7 and 9. An index of -1 means the linked point wasn't
      // selected, so the triangle reaches outside and is dropped.
      if (p < q && p < r && qv >= 0 && rv >= 0) {
        const int t = static_cast<int>(m_triangles.size());
        Triangle triangle;
        triangle.corner[0] = static_cast<int>(v), triangle.corner[1] = qv, triangle.corner[2] = rv;
        m_triangles.push_back(triangle);
        for (int c : triangle.corner) m_vertices[static_cast<std::size_t>(c)].triangles.push_back(t);
      }
      // Moves on even when the pair gave no triangle, since the next pair starts from this link.
      q = r;
    }
  }
  if (m_triangles.empty()) return Fail(kVxSurfaceTriangulation);
  // Runs after the triangles, because a seed names a triangle by its index. Its result is ignored:
  // a triangulation without seeds is still valid.
  ReadSeeds(network);
  m_hasTriangulation = true;
  return true;
}

// Spreads sample positions over the extents on a grid and finds the triangle under each. The
// number aimed at is half the square root of the vertex count, between 1 and 25: 400 vertices ask
// for 10, and 2500 or more for 25.
bool CFSSurfaceVx::ReadSeeds(int network) {
  const int target = std::clamp(static_cast<int>(std::floor(std::sqrt(static_cast<double>(m_vertices.size())) / 2)), 1, 25);
  const double width = m_maxX - m_minX, height = m_maxY - m_minY;
  double spacing = (width + height) / 2;
  // Written as a negation so that NaN is refused along with zero.
  if (!(spacing > 0)) return false;
  for (int round = 0; round < 100; ++round) {
    // Each round starts afresh, so the seeds kept come from a single grid spacing.
    m_seeds.clear();
    // Rounding up and taking 1 off keeps samples strictly inside the box. For 100 by 60 the first
    // spacing of 80 gives 1 column and 0 rows, hence no sample; the next, 56, gives 1 by 1.
    const int columns = static_cast<int>(std::ceil(width / spacing)) - 1;
    const int rows = static_cast<int>(std::ceil(height / spacing)) - 1;
    int start = network;
    bool first = true;
    for (int i = 1; i <= columns && m_seeds.size() < kMaxSeeds; ++i) {
      for (int j = 1; j <= rows && m_seeds.size() < kMaxSeeds; ++j) {
        const double x = m_minX + i * spacing, y = m_minY + j * spacing;
        int p1 = 0, p2 = 0, p3 = 0, found = 0, steps = 0;
        double z = 0;
        if (GM_GetDtmElevation(first ? network : start, MetresToEngineLength(x), MetresToEngineLength(y), &p1, &p2, &p3,
                               &z, &found, &steps) != 0 ||
            found == 0)
          continue;
        first = false;
        // The next search begins at a corner of the triangle just found, which is usually near the
        // next sample. This happens even if the triangle turns out not to be among those read.
        start = p1;
        const int a = VertexOfPoint(p1), b = VertexOfPoint(p2), c = VertexOfPoint(p3);
        if (a < 0 || b < 0 || c < 0) continue;
        // The engine names three points, not a triangle, so the index sought is the one listed at
        // all three corners.
        for (int t : m_vertices[static_cast<std::size_t>(a)].triangles) {
          const auto& tb = m_vertices[static_cast<std::size_t>(b)].triangles;
          const auto& tc = m_vertices[static_cast<std::size_t>(c)].triangles;
          if (std::find(tb.begin(), tb.end(), t) != tb.end() && std::find(tc.begin(), tc.end(), t) != tc.end()) {
            m_seeds.push_back(TinFileSeed{x, y, t});
            break;
          }
        }
      }
    }
    if (static_cast<int>(m_seeds.size()) >= target) break;
    spacing *= 0.7;
  }
  return true;
}

// Positions aren't stored with the vertices but fetched again from the engine, so the points must
// still exist. One that can't be read fails the whole call, as leaving it out would shift the
// indices the triangles use.
bool CFSSurfaceVx::GetVertices(std::vector<CLocation>& vertices) const {
  vertices.clear();
  vertices.reserve(m_vertices.size());
  for (const Vertex& v : m_vertices) {
    int record = 0;
    double x = 0, y = 0, z = 0;
    if (GM_PtNum2PtRec(v.pointNumber, &record) != 0 || GM_GetPtXyzMetric(record, &x, &y, &z) != 0) return false;
    vertices.emplace_back(x, y, IsUnset(z) ? kNullValue : z);
  }
  return true;
}

void CFSSurfaceVx::GetTriangles(std::vector<TinFileTriangle>& triangles) const {
  triangles.clear();
  triangles.reserve(m_triangles.size());
  for (std::size_t t = 0; t < m_triangles.size(); ++t) {
    TinFileTriangle out;
    for (int e = 0; e < 3; ++e) {
      out.corner[e] = m_triangles[t].corner[e];
      out.neighbour[e] = Neighbour(static_cast<int>(t), m_triangles[t].corner[e], m_triangles[t].corner[(e + 1) % 3]);
    }
    triangles.push_back(out);
  }
}

bool CFSSurfaceVx::SaveTinFile(const CString& path) {
  // Needs an earlier successful read; without one it returns false and leaves the error code as it
  // was.
  if (!m_hasTriangulation) return false;
  TinFileData data;
  std::vector<CLocation> vertices;
  if (!GetVertices(vertices)) return Fail(kVxSurfaceFileWrite);
  for (const CLocation& v : vertices) data.vertices.push_back(CTriVertex{v.x, v.y, v.z});
  GetTriangles(data.triangles);
  for (std::size_t t = 0; t < data.triangles.size(); ++t) {
    const auto& n = data.triangles[t].neighbour;
    // A triangle with at least one side lacking a neighbour lies on the hull, and is listed once
    // however many such sides it has.
    if (std::find(n, n + 3, -1) != n + 3) data.hullTriangles.push_back(static_cast<int>(t));
  }
  data.seeds = m_seeds;
  if (!WriteTinFile(marvek::NativePath(path), data, TinStoredOrder(gSite.Units.IsXNorthing)))
    return Fail(kVxSurfaceFileWrite);
  return true;
}

// ---- region selections -------------------------------------------------------------------------------

CSelect::CSelect(double x1, double y1, double x2, double y2) {
  // Any two opposite corners will do, since they are sorted first. The fifth corner repeats the
  // first, so the four lines close the rectangle.
  const double lowX = std::min(x1, x2), highX = std::max(x1, x2), lowY = std::min(y1, y2), highY = std::max(y1, y2);
  const double corners[5][2] = {{lowX, lowY}, {lowX, highY}, {highX, highY}, {highX, lowY}, {lowX, lowY}};
  if (GM_NewSarnic(&m_sarnic) != 0) {
    m_sarnic = 0;
    return;
  }
  for (int i = 0; i < 4; ++i) {
    if (GM_AddLine2Sarnic(m_sarnic, 0, 0, corners[i][0], corners[i][1], GM_NULL, corners[i + 1][0], corners[i + 1][1],
                          GM_NULL) != 0)
      return;
  }
  Select();
}

CSelect::CSelect(int record) {
  double start = GM_NULL, end = 0;
  int sarnic = 0;
  if (GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &sarnic) != 0 || sarnic == 0) return;
  // Stored only after success, so the destructor frees a handle only if there is one.
  m_sarnic = sarnic;
  Select();
}

CSelect::~CSelect() {
  if (m_sarnic != 0) GM_DeleteSarnic(m_sarnic);
}

// Leaves its result in the engine's main selection and only the size in m_count. The mark 128 from
// step 1 is read again in step 3, where it tells that a linked point lies outside the region.
void CSelect::Select() {
  // 1. Every record but the points inside the region is marked 128.
  if (GM_ChangeRecStatus(1, 12, 4) != 0) return;
  int record = 0;
  for (int from = 0; GM_Search4SelectRec(0, 9, from, 1, &record) == 0; from = record) {
    RecordInfo info;
    const bool point = InfoOf(record, info) && IsPointRecord(info) && info.lineKind == 0;
    if (point) {
      double x = 0, y = 0, z = 0;
      // A point is marked only when the region test returns -1; one whose position can't be read
      // stays unmarked.
      if (GM_GetPtXyz(record, &x, &y, &z) == 0 && SRNC_PointInSarnic(m_sarnic, 1, x, y) == -1)
        GM_SetRecInfo(record, 128, 0);
    } else if (GM_SetRecInfo(record, 128, 0) != 0) {
      return;
    }
  }
  // 2. The unmarked records become the main selection; its other records are marked 64.
  int flags = 0;
  if (GM_InitSelectFlags(&flags) == 0) {
    GM_SelectByView(0, 2, flags, 3, 1);
    GM_SelectFlagOp(flags, 4, 9, 0, 2);
    GM_SelectFlagOp(flags, 0, 1, 2, 0);
    GM_FreeSelectFlags(flags);
  }
  // The records are listed first, so the marking and the work on links below don't disturb the
  // search through the selection.
  std::vector<int> selection;
  for (int from = 0; GM_Search4SelectRec(0, 0, from, 1, &record) == 0; from = record) selection.push_back(record);
  for (int r : selection) {
    RecordInfo info;
    if (InfoOf(r, info) && (info.flags & GM_POINT_FLAG) == 0) GM_SetRecInfo(r, 64, 0);
  }
  // 3. The points beside the outline: those on it, and across every link that crosses it.
  int count = 0;
  if (GM_SelectFlagCount(0, 0, &count) != 0 || count == 0) {
    GM_SelectFlagOp(0, 3, 9, 9, 0);
  } else {
    int second = 0;
    if (GM_InitSelectFlags(&second) == 0) {
      std::vector<unsigned char> work(256);
      for (int p : selection) {
        int point = 0, n = 0;
        if (GM_PtRec2PtNum(p, &point) != 0 || GM_NumLinksAtPnt(point, &n) != 0 || n <= 0) continue;
        double x = 0, y = 0, z = 0, station = 0, offset = 0;
        int node = 0;
        if (GM_GetPtXyz(p, &x, &y, &z) != 0 || GM_LocatePointFromSarnic(m_sarnic, x, y, &node, &station, &offset) != 0)
          continue;
        // The selecting call sits inside the condition: a point within 0.0001 of the outline is
        // selected here, and only a failure of that call skips the rest. Its links are still
        // examined.
        if (node != 0 && std::fabs(offset) < 0.0001 && GM_SelectByRec(p, second, 1, 1) != 0) continue;
        int link = 0, limited = 0;
        if (GM_NewSarnic(&link) != 0) continue;
        std::fill(work.begin(), work.end(), 0);
        // Sets the start of a line at p; each pass of the loop below moves only the far end, so a
        // single sarnic serves all links of the point.
        if (GM_InsertPointSarnic(x, y, z, link, 0, 1, 0, 0, 0, 0, 0, work.data(), &node, &limited) == 0) {
          const auto selectFar = [&](int k) {
            int far = 0, farRecord = 0;
            if (GM_LinkPnt(point, k, &far) == 0 && GM_PtNum2PtRec(far, &farRecord) == 0)
              GM_SelectByRec(farRecord, second, 1, 1);
          };
          for (int i = 1; i <= n; ++i) {
            int q = 0, qRecord = 0;
            RecordInfo qInfo;
            if (GM_LinkPnt(point, i, &q) != 0 || GM_PtNum2PtRec(q, &qRecord) != 0 || !InfoOf(qRecord, qInfo)) continue;
            // The linked point is already known to be outside, so p lies beside the outline and no
            // crossing has to be computed.
            if ((qInfo.flags & 128) != 0) {
              GM_SelectByRec(p, second, 1, 1);
              continue;
            }
            double qx = 0, qy = 0, qz = 0;
            int out = 0;
            if (GM_GetPtXyz(qRecord, &qx, &qy, &qz) != 0 ||
                GM_EditPointSarnic(qx, qy, qz, link, 0, 1, 0, 0, 0, 0, 0, 0, work.data(), &out) != 0)
              continue;
            int crossing = 0;
            if (GM_NewSarnic(&crossing) != 0) continue;
            int first = 0, last = 0, nodes = 0;
            const bool read =
                GM_SarnicXSarnic(m_sarnic, link, crossing) == 0 && GM_SarnicHead(crossing, &first, &last, &nodes) == 0;
            // Freed before the result is tested, so that every way out of this pass releases it.
            GM_DeleteSarnic(crossing);
            if (!read || first == 0) continue;
            GM_SelectByRec(p, second, 1, 1);
            GM_SelectByRec(qRecord, second, 1, 1);
            int edge = 0;
            if (GM_IsEdgePnt(point, &edge) != 0) continue;
            // A crossing link has a triangle on either side, and the links before and after it
            // lead to their third points. With 6 links, link 3 takes 2 and 4; link 1 takes 2 and,
            // if the point isn't on an edge, also 5.
            if (i > 1) selectFar(i - 1);
            else if (edge == 0 && n > 1) selectFar(n - 1);
            if (i < n) selectFar(i + 1);
          }
        }
        GM_DeleteSarnic(link);
      }
      GM_SelectFlagOp(second, 1, 1, 9, 0);
      GM_FreeSelectFlags(second);
    }
  }
  // 4. The count.
  if (GM_SelectFlagCount(0, 0, &count) == 0) m_count = count;
}
