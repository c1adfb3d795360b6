/*
 * Turns taps, list choices and keyed-in values into a current pick and, in the derived components,
 * into a list of picks, undoable deletions or a closed outline. Points, lines, snapping and map
 * scale are asked of Source(). Multi and area components resolve a tap through PickAt, while the
 * deleting ones hit-test point records directly. Deleting has two stages: taps and list choices
 * collect borrowed pointers in m_marked, then Finish leaves owned copies in m_deleted for UndoLast
 * to give back. The area component redraws its map objects as vertices change and computes area
 * and perimeter only once the outline has closed without crossing itself.
 */
#include "app/modes/pickers/SelectionComponents.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/PlaneGeometry.h"
#include "app/modes/pickers/PickSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"

using marvek::modes::CPickSource;

namespace {

// Screen pixels; PickTolerance converts them at each use, because the world distance they cover
// depends on the scale of the map.
constexpr int kPickPixels = 10;
constexpr unsigned kPointListTitle = 7335;
constexpr unsigned kDeleteListTitle = 5653;
constexpr unsigned kMsgDeleteLineVertex = 5312;
constexpr unsigned kMsgPointNotDeleted = 5313;
constexpr unsigned kMsgStakeoutPointGone = 7337;
constexpr unsigned kMsgOutlineCrosses = 5286;
constexpr unsigned kMsgPolylineHasArcs = 6913;
// Becomes m_kindMask with only the bit of value 2 set, so the inherited tap and list choice look
// at that kind alone.
constexpr std::int32_t kStakeoutPointKinds = 2;

// A COLORREF keeps blue in the highest of its three colour bytes, the reverse of the usual RGB
// notation.
constexpr COLORREF kOutlineColour = 0xFF0000;  // blue
constexpr int kOutlineRingGap = 4;
constexpr int kOutlinePenWidth = 1;

// Elevation is left out on purpose of the test: a free position from PickAt has none and is still
// a valid pick.
bool HasPosition(const CLocation& p) { return IsValidValue(p.x) && IsValidValue(p.y); }

// Start value for the search in PickAt, which tests it with HasPosition afterwards to see whether
// anything was found.
CPointLocation NullPick() {
  CPointLocation pick;
  pick.Clear();
  return pick;
}

CPointLocation PickOf(const CPointRecord& point) {
  return CPointLocation(point.GetPosition(), CString(point.GetPointName()), CString(point.GetName()));
}

// A text by number with one name filled in.
CString WithName(unsigned textId, const CString& name) {
  // The resource text is itself the format string, so it must hold exactly one string placeholder
  // for the name.
  CString text;
  text.Format(marvek::LoadResText(textId).c_str(), name);
  return text;
}

// Same position within 0.0001, same name and code without regard to case.
bool SamePoint(const CPointRecord& a, const CPointRecord& b) {
  // Serves where one point may be present as two objects, such as a marked record and its copy
  // from the stakeout list, so that pointers cannot be compared.
  return LocationsEqual(a.GetPosition(), b.GetPosition()) &&
         CString(a.GetPointName()).CompareNoCase(b.GetPointName()) == 0 &&
         CString(a.GetName()).CompareNoCase(b.GetName()) == 0;
}

// Only a CFSPointRecord carries the link; for another record type or a null point the cast gives
// null, and so does this function.
CPointRecord* LinkedRecord(const CPointRecord* point) {
  const auto* field = dynamic_cast<const CFSPointRecord*>(point);
  return field ? field->GetStakedPoint() : nullptr;
}

// A copy of a point for undo, without the link to its twin (which goes its own way).
CPointRecord* CopyPoint(CPointRecord& point) {
  // The caller owns the result. The link is cleared so that the copy never points at a twin that
  // may itself be deleted later.
  auto* copy = new CFSPointRecord;
  copy->CopyFrom(point, nullptr);
  copy->SetStakedPoint(nullptr);
  copy->SetPointName(point.GetPointName());
  return copy;
}

// Tied to a scope so that the cursor is switched back on every way out of a function, as with the
// two returns of CFSSelectAreaComponent::Finish.
class WaitCursor {
 public:
  WaitCursor() { marvek::Services().SetWaitCursor(true); }
  ~WaitCursor() { marvek::Services().SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// One pick

CFSSelectPointComponent::CFSSelectPointComponent(CPickSource* source) : m_pick(NullPick()), m_source(source) {}

CFSSelectPointComponent::~CFSSelectPointComponent() = default;

// Looked up at each call instead of being stored, so a component built without a source follows a
// later change of the one in use.
CPickSource& CFSSelectPointComponent::Source() const {
  return m_source ? *m_source : marvek::modes::PickSourceInUse();
}

double CFSSelectPointComponent::PickTolerance() const { return Source().PixelsToWorld(kPickPixels); }

void CFSSelectPointComponent::TakePoint(const CPointRecord& point) { m_pick = PickOf(point); }

void CFSSelectPointComponent::ClearPick() { m_pick.Clear(); }

bool CFSSelectPointComponent::PickAt(const CLocation& position, const CString& name) {
  m_pickIsFree = false;
  CPickSource& source = Source();
  // The surface tests run before any search, so even a named point under the tap is refused where
  // a required surface has no elevation. m_pick is not touched on these returns.
  if (!m_allowOutsideDesign && !IsValidValue(source.DesignElevationAt(position))) {
    m_outsideDesign = true;
    return false;
  }
  if (!m_allowOutsideSubgrade && !IsValidValue(source.SubgradeElevationAt(position))) {
    m_outsideSubgrade = true;
    return false;
  }
  const double tolerance = PickTolerance();
  CPointLocation found = NullPick();
  // A name read at the tap outranks snapping. The comparison is exact, and of several points with
  // that name the first in the order returned by the source wins.
  if (!name.IsEmpty()) {
    std::vector<CPointRecord*> near;
    source.CollectPointsNear(position, tolerance, Kinds(), near);
    for (const CPointRecord* point : near) {
      if (name == point->GetPointName()) {
        found = PickOf(*point);
        break;
      }
    }
  }
  // Reached both when no name came with the tap and when no point nearby carries it.
  if (!HasPosition(found.location)) {
    found = source.FindSnapLocation(position, m_snapToPoints, m_snapToEntities, m_snapToVertices, Kinds(), tolerance);
  }
  if (HasPosition(found.location)) {
    m_pick = found;
    return true;
  }
  if (!m_acceptFreePosition) return false;
  // The elevation is null because a bare tap gives none. m_pickIsFree is what tells this case from
  // a snapped position, which can lack a name as well.
  m_pick = CPointLocation(CLocation(position.x, position.y, kNullValue), CString(), CString());
  m_pickIsFree = true;
  return true;
}

bool CFSSelectPointComponent::PickFromList() {
  const CPointRecord* point = Source().SelectPointByKind(Kinds(), kPointListTitle);
  if (!point) return false;
  TakePoint(*point);
  return true;
}

bool CFSSelectPointComponent::EnterCoordinates() {
  CLocation entered(kNullValue, kNullValue, kNullValue);
  // The entry starts from the current pick only when that has no name, so the coordinates of a
  // named point are not offered for editing. Otherwise it starts from null values.
  if (m_pick.name.IsEmpty() && HasPosition(m_pick.location)) entered = m_pick.location;
  if (!Source().EnterCoordinates(entered)) return false;
  m_pick = CPointLocation(entered, CString(), CString());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Several picks

bool CFSSelectMultiPointComponent::OnTap(const CLocation& position) {
  if (!PickAt(position, CString())) return false;
  // PickAt has just written m_pick, so this stores the result of this tap as a separate copy that
  // later picks do not change.
  m_picks.push_back(std::make_unique<CPointLocation>(m_pick));
  return true;
}

bool CFSSelectMultiPointComponent::PickFromList() {
  // The call is qualified because an unqualified one would enter this override again without end.
  if (!CFSSelectPointComponent::PickFromList()) return false;
  m_picks.push_back(std::make_unique<CPointLocation>(m_pick));
  return true;
}

void CFSSelectMultiPointComponent::Clear() {
  m_picks.clear();
  ClearPick();
}

void CFSSelectMultiPointComponent::UndoLast() {
  if (!m_picks.empty()) m_picks.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Deleting job points

CFSDeletePointsComponent::CFSDeletePointsComponent(CPickSource* source) : CFSSelectPointComponent(source) {
  // OnTap here goes through HitPoint, not PickAt; the option keeps the inherited PickAt from
  // answering with a bare position, which could not be deleted.
  m_acceptFreePosition = false;
}

CFSDeletePointsComponent::~CFSDeletePointsComponent() { FreeDeleted(); }

// m_deleted and m_followsItsLink run in parallel with one entry per record, so the two must always
// be pushed, popped and cleared together.
void CFSDeletePointsComponent::FreeDeleted() {
  for (CPointRecord* point : m_deleted) delete point;
  m_deleted.clear();
  m_followsItsLink.clear();
}

void CFSDeletePointsComponent::PickLastMarked() {
  if (m_marked.empty()) ClearPick();
  else TakePoint(*m_marked.back());
}

bool CFSDeletePointsComponent::OnTap(const CLocation& position) {
  CPointRecord* hit = Source().HitPoint(position, Kinds());
  if (!hit) return false;
  // Compared by position and exact name, so a different record object for the same point still
  // finds its mark.
  const auto marked = std::find_if(m_marked.begin(), m_marked.end(), [hit](const CPointRecord* point) {
    return LocationsEqual(point->GetPosition(), hit->GetPosition()) &&
           CString(point->GetPointName()) == hit->GetPointName();
  });
  if (marked != m_marked.end()) {
    m_marked.erase(marked);
    PickLastMarked();
    return true;
  }
  m_marked.push_back(hit);
  TakePoint(*hit);
  return true;
}

bool CFSDeletePointsComponent::PickFromList() {
  CPointRecord* chosen = Source().SelectPointByKind(Kinds(), kDeleteListTitle);
  if (!chosen) return false;
  // Unlike a tap, choosing a marked point does not unmark it. With A, B and C marked, choosing A
  // gives B, C, A, and A becomes the pick.
  const auto marked = std::find_if(m_marked.begin(), m_marked.end(),
                                   [chosen](const CPointRecord* point) { return SamePoint(*point, *chosen); });
  if (marked != m_marked.end()) {
    CPointRecord* point = *marked;
    m_marked.erase(marked);
    m_marked.push_back(point);
  } else {
    m_marked.push_back(chosen);
  }
  TakePoint(*chosen);
  return true;
}

void CFSDeletePointsComponent::Clear() {
  m_marked.clear();
  ClearPick();
}

// The document frees a point it takes out of the job, so undo keeps a copy made beforehand.
bool CFSDeletePointsComponent::DeletePoint(CPointRecord* point) {
  if (!point) return false;
  CPickSource& source = Source();
  const CString name(point->GetPointName());
  // Asked before anything is deleted, so a refusal by the operator leaves the job as it was.
  const bool lineVertex = source.IsLineVertex(name);
  if (lineVertex && ShowMessage(WithName(kMsgDeleteLineVertex, name), MB_YESNO) != IDYES) return false;
  // The link is read now because it is held by the record about to go. A line vertex gets no
  // copies, which is why its deletion never reaches the undo list.
  CPointRecord* linked = LinkedRecord(point);
  std::unique_ptr<CPointRecord> pointCopy(lineVertex ? nullptr : CopyPoint(*point));
  std::unique_ptr<CPointRecord> linkedCopy(lineVertex || !linked ? nullptr : CopyPoint(*linked));
  // A refusal here returns before the linked record is tried; the copies are freed by their
  // unique_ptr and nothing is added for undo.
  if (!source.DeletePoint(point)) {
    ShowMessage(WithName(kMsgPointNotDeleted, name), MB_OK);
    return false;
  }
  if (linked) {
    const CString linkedName(linked->GetPointName());
    if (!source.DeletePoint(linked)) {
      ShowMessage(WithName(kMsgPointNotDeleted, linkedName), MB_OK);
      // The twin is still in the job, so its copy is dropped; kept, it would make undo add the
      // twin a second time.
      linkedCopy.reset();
    }
  }
  if (lineVertex) return true;
  // Deleting P with its twin T leaves T, P in m_deleted and false, true in m_followsItsLink. Undo
  // works from the back: it takes P, sees true and then takes T as well.
  const bool withLinked = linkedCopy != nullptr;
  if (withLinked) {
    m_deleted.push_back(linkedCopy.release());
    m_followsItsLink.push_back(false);
  }
  m_deleted.push_back(pointCopy.release());
  m_followsItsLink.push_back(withLinked);
  return true;
}

bool CFSDeletePointsComponent::Finish() {
  // The marks may name freed records once the loop has run, so m_marked is emptied afterwards and
  // must not be read in between.
  const std::vector<CPointRecord*> marked = m_marked;
  for (CPointRecord* point : marked) DeletePoint(point);
  ClearPick();
  m_marked.clear();
  return true;
}

// The list must not be empty, as back() would be undefined then; both UndoLast methods check
// first. Ownership passes to the caller.
std::unique_ptr<CPointRecord> CFSDeletePointsComponent::TakeLastDeleted(bool& withLinked) {
  std::unique_ptr<CPointRecord> point(m_deleted.back());
  withLinked = m_followsItsLink.back();
  m_deleted.pop_back();
  m_followsItsLink.pop_back();
  return point;
}

void CFSDeletePointsComponent::UndoLast() {
  if (m_deleted.empty()) return;
  CPickSource& source = Source();
  bool withLinked = false;
  std::unique_ptr<CPointRecord> point = TakeLastDeleted(withLinked);
  // Ownership is given up only when the source has taken the record; on a refusal the unique_ptr
  // frees it.
  if (source.AddPointBack(point.get())) point.release();
  if (withLinked && !m_deleted.empty()) {
    bool ignored = false;
    std::unique_ptr<CPointRecord> linked = TakeLastDeleted(ignored);
    if (source.AddPointBack(linked.get())) linked.release();
  }
}

// ---------------------------------------------------------------------------------------------
// Deleting stakeout points

CFSDeleteStakeoutPointsComponent::CFSDeleteStakeoutPointsComponent(CPickSource* source)
    : CFSDeletePointsComponent(source) {
  m_kindMask = kStakeoutPointKinds;
}

// Works on copies of the whole list: each match moves from copies to m_deleted, the remainder is
// saved as the new list, and only the remainder is freed.
bool CFSDeleteStakeoutPointsComponent::Finish() {
  CPickSource& source = Source();
  std::vector<CPointRecord*> copies;
  source.CopyStakeoutPoints(copies);
  for (const CPointRecord* point : m_marked) {
    const auto copy = std::find_if(copies.begin(), copies.end(),
                                   [point](const CPointRecord* c) { return SamePoint(*c, *point); });
    if (copy == copies.end()) {
      ShowMessage(WithName(kMsgStakeoutPointGone, CString(point->GetPointName())), MB_OK);
      continue;
    }
    m_deleted.push_back(*copy);
    m_followsItsLink.push_back(false);
    // Taking the entry out hands it over to m_deleted; left in, it would be saved back into the
    // list and then freed by the loop below.
    copies.erase(copy);
  }
  source.SaveStakeoutPoints(copies);
  for (CPointRecord* copy : copies) delete copy;
  ClearPick();
  m_marked.clear();
  return true;
}

void CFSDeleteStakeoutPointsComponent::UndoLast() {
  if (m_deleted.empty()) return;
  CPickSource& source = Source();
  bool ignored = false;
  std::unique_ptr<CPointRecord> restored = TakeLastDeleted(ignored);
  std::vector<CPointRecord*> copies;
  source.CopyStakeoutPoints(copies);
  // restored keeps ownership and lies in copies only for the save. It is popped before the freeing
  // loop, which would otherwise delete it a second time.
  copies.push_back(restored.get());
  source.SaveStakeoutPoints(copies);
  copies.pop_back();
  for (CPointRecord* copy : copies) delete copy;
}

// ---------------------------------------------------------------------------------------------
// Area outline

void OutlineAreaAndPerimeter(const std::vector<CLocation>& vertices, double& area, double& perimeter) {
  area = 0.0;
  perimeter = 0.0;
  const std::size_t n = vertices.size();
  if (n < 2) return;
  // The shoelace relative to the first vertex: the same sum, without the products of survey
  // coordinates that would lose the digits of the area.
  const double x0 = vertices[0].x, y0 = vertices[0].y;
  // For the square (0,0), (10,0), (10,10), (0,10) the terms are 0, 100 and 100, giving an area of
  // 100. The closing edge needs no term, since the first vertex is the origin and its product is
  // zero.
  double sum = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    const CLocation& a = vertices[i - 1];
    const CLocation& b = vertices[i];
    sum += (a.x - x0) * (b.y - y0) - (a.y - y0) * (b.x - x0);
    perimeter += Distance2D(a, b);
  }
  // With two vertices the way back is the same edge again, so it is counted only from three on.
  if (n > 2) perimeter += Distance2D(vertices[n - 1], vertices[0]);
  // The sign of the sum only tells which way round the vertices run.
  area = std::fabs(sum / 2.0);
}

bool OutlineCrossesItself(const std::vector<CLocation>& vertices, bool closed) {
  struct Edge {
    CLocation a, b;
    double minX, maxX;
  };
  std::vector<Edge> edges;
  auto add = [&edges](const CLocation& a, const CLocation& b) {
    edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x)});
  };
  for (std::size_t i = 1; i < vertices.size(); ++i) add(vertices[i - 1], vertices[i]);
  if (closed && vertices.size() >= 3) add(vertices.back(), vertices.front());
  // Swept by x: only edges whose x ranges overlap (with a hair of slack) can cross.
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.minX < r.minX; });
  // Neighbouring edges meet at their common vertex, which is no crossing; a pair with any two ends
  // closer than the tolerance is therefore skipped.
  auto apart = [](const CLocation& p, const CLocation& q) { return Distance2D(p, q) >= kCoincidenceTolerance; };
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    // As the edges are sorted by minX, the inner loop can stop at the first one starting beyond
    // reach: an edge from x 0 to 10 is not tested against one starting at 12 or any later one.
    const double reach = e.maxX + 1e-6 * (1.0 + std::fabs(e.maxX) * 1e-6);
    for (std::size_t j = i + 1; j < edges.size() && edges[j].minX <= reach; ++j) {
      const Edge& f = edges[j];
      if (!apart(e.a, f.a) || !apart(e.a, f.b) || !apart(e.b, f.a) || !apart(e.b, f.b)) continue;
      CLocation crossing;
      if (IntersectLines(e.a, e.b, f.a, f.b, true, crossing)) return true;
    }
  }
  return false;
}

CFSSelectAreaComponent::~CFSSelectAreaComponent() = default;

// Area and perimeter hold only for a closed outline, so they are reset to null together with the
// flag; the vertices stay.
void CFSSelectAreaComponent::Open() {
  m_area = kNullValue;
  m_perimeter = kNullValue;
  m_closed = false;
}

// m_pick is left alone, and PickFromList depends on that: it clears a closed outline after the new
// pick has been made.
void CFSSelectAreaComponent::Clear() {
  Open();
  m_vertices.clear();
  RebuildOutline();
}

void CFSSelectAreaComponent::UndoLast() {
  if (m_vertices.empty()) return;
  // On a closed outline the first undo takes back only the closing, and the next one removes a
  // vertex.
  if (!m_closed) m_vertices.pop_back();
  Open();
  RebuildOutline();
}

void CFSSelectAreaComponent::RebuildOutline() {
  m_outline.RemoveAll();
  for (const CPointLocation& vertex : m_vertices)
    CreateMapPointObj(vertex.location, m_outline, kOutlineColour, true, false, kOutlineRingGap);
  for (std::size_t i = 1; i < m_vertices.size(); ++i) {
    CreateMapLineObj(m_outline, m_vertices[i - 1].location, m_vertices[i].location, kOutlineColour,
                     kOutlinePenWidth, true, false);
  }
  // The closing edge is not stored as a vertex; below three vertices it would repeat the only
  // edge.
  if (m_closed && m_vertices.size() >= 3) {
    CreateMapLineObj(m_outline, m_vertices.back().location, m_vertices.front().location, kOutlineColour,
                     kOutlinePenWidth, true, false);
  }
}

bool CFSSelectAreaComponent::Finish() {
  WaitCursor wait;
  // Set before the rebuild, which draws the closing edge only when the flag is set. A refused
  // outline needs the flag cleared and a second rebuild to lose that edge again.
  m_closed = true;
  RebuildOutline();
  std::vector<CLocation> outline;
  for (const CPointLocation& vertex : m_vertices) outline.push_back(vertex.location);
  if (OutlineCrossesItself(outline, true)) {
    ShowMessageById(kMsgOutlineCrosses, MB_OK);
    m_closed = false;
    RebuildOutline();
    return false;
  }
  OutlineAreaAndPerimeter(outline, m_area, m_perimeter);
  return true;
}

void CFSSelectAreaComponent::AddVertex(const CPointLocation& pick, bool closes) {
  // The test against the last but one vertex comes before closing. With A and B present, picking A
  // again is ignored instead of closing a two-point outline; with A, B and C, picking A closes it.
  const std::size_t n = m_vertices.size();
  const bool repeat = (n >= 1 && PointsCoincide(pick.location, m_vertices[n - 1].location)) ||
                      (n >= 2 && PointsCoincide(pick.location, m_vertices[n - 2].location));
  if (repeat) return;
  if (closes) {
    Finish();
    return;
  }
  m_vertices.push_back(pick);
  RebuildOutline();
}

bool CFSSelectAreaComponent::OnTap(const CLocation& position) {
  // Done before the pick so that the tap is judged against an empty outline and may take a whole
  // line.
  if (m_closed) Clear();
  if (!PickAt(position, CString())) return false;
  // A whole line is tried only when neither a point nor a snap was found, so a snapped position on
  // a line starts a hand-picked outline instead. Design lines go before job lines.
  if (m_vertices.empty() && m_pickIsFree && (TakeDesignPolyline(position) || TakeSiteLine(position))) {
    RebuildOutline();
    return true;
  }
  const bool closes =
      m_vertices.size() >= 2 && Distance2D(m_pick.location, m_vertices.front().location) < PickTolerance();
  AddVertex(m_pick, closes);
  return true;
}

bool CFSSelectAreaComponent::PickFromList() {
  if (!CFSSelectPointComponent::PickFromList()) return false;
  // Comes after the choice, so cancelling the list keeps the closed outline.
  if (m_closed) Clear();
  const bool closes = m_vertices.size() >= 2 && PointsCoincide(m_pick.location, m_vertices.front().location);
  AddVertex(m_pick, closes);
  RebuildOutline();
  return true;
}

// The first design polyline under the tap becomes the whole outline; one with arcs is refused.
bool CFSSelectAreaComponent::TakeDesignPolyline(const CLocation& position) {
  if (!m_vertices.empty()) return false;
  marvek::modes::PickedDesignLine line;
  if (!Source().PickDesignLine(position, PickTolerance(), line) || !line.polyline) return false;
  // Area and crossing tests work on straight edges only. True tells OnTap that the tap is used up,
  // so it neither tries the job lines nor adds a vertex.
  if (line.hasArcs) {
    ShowMessageById(kMsgPolylineHasArcs, MB_OK);
    return true;
  }
  for (const CLocation& vertex : line.vertices) m_vertices.emplace_back(vertex, CString(), CString());
  if (m_vertices.size() >= 3 &&
      (line.closed || PointsCoincide(m_vertices.back().location, m_vertices.front().location))) {
    // A line given as A, B, C, D, A is reduced to A, B, C, D, because the closing edge is implied
    // and a repeated vertex would add an edge of no length.
    if (PointsCoincide(m_vertices.back().location, m_vertices.front().location)) m_vertices.pop_back();
    Finish();
  }
  return true;
}

// The nearest shown job line under the tap becomes the whole outline.
bool CFSSelectAreaComponent::TakeSiteLine(const CLocation& position) {
  if (!m_vertices.empty()) return false;
  marvek::modes::PickedSiteLine line;
  if (!Source().PickSiteLine(position, PickTolerance(), line)) return false;
  // The vertices are taken over whole, with their names and codes, where those of a design line
  // get empty ones.
  m_vertices = line.vertices;
  if (m_vertices.size() > 2 &&
      (line.closed || PointsCoincide(m_vertices.back().location, m_vertices.front().location))) {
    if (PointsCoincide(m_vertices.back().location, m_vertices.front().location)) m_vertices.pop_back();
    Finish();
  }
  return true;
}
