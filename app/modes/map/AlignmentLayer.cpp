#include "app/modes/map/AlignmentLayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/Segment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/MapDrawing.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/core/ThreadPriority.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

using marvek::CriticalSectionLock;

CFSAlignmentBitmap::CFSAlignmentBitmap(CFSMap* map)
    : m_map(map),
      m_geometry(std::make_unique<CPolyRecord>(kLineCoordinates, true)),
      m_restartEvent(marvek::EventReset::Auto),
      m_stopEvent(marvek::EventReset::Auto) {
  m_stationCache.reserve(kStationCacheLimit);
}

CFSAlignmentBitmap::~CFSAlignmentBitmap() {
  // The worker takes mainLock for its steps: never hold it while waiting for the worker.
  if (m_worker) {
    m_stopEvent.Set();
    m_worker->Join();
  }
  CriticalSectionLock lock(m_mainLock);
  Empty();
  m_tickSource = nullptr;
  m_worker.reset();
}

// ---- the user-interface thread's operations ----

void CFSAlignmentBitmap::SetDesignObjects(ZtRefPtr<CAlignment> design) {
  CriticalSectionLock lock(m_mainLock);
  Empty();
  if (design) {
    // The display line is copied with its own coordinates, so that the worker reads no point
    // record that the user-interface thread may move.
    CPolyRecord line(kLineCoordinates, true);
    design->GetDisplayData(m_objects, line);
    m_geometry->CopyDetached(line);
    for (std::intptr_t i = 0; i < m_objects.GetSize(); ++i) m_objects[i]->ExtendExtents(m_extents);
  }
  design = nullptr;  // the caller's reference, released before the drawing starts again
  Kick();
}

void CFSAlignmentBitmap::SetTickSource(ZtRefPtr<CAlignment> source, bool ticksWanted) {
  CriticalSectionLock lock(m_mainLock);
  m_tickSource = std::move(source);
  m_ticksWanted = ticksWanted;
  Kick();
}

void CFSAlignmentBitmap::ClearAlignmentLayer() {
  CriticalSectionLock lock(m_mainLock);
  Empty();
  Kick();
}

void CFSAlignmentBitmap::SetLayerView(const CViewTransform& transform, int width, int height) {
  CriticalSectionLock lock(m_mainLock);
  Resize(width, height);
  SetTransform(transform);
  Kick();
}

void CFSAlignmentBitmap::RestartDrawing() {
  CriticalSectionLock lock(m_mainLock);
  Kick();
}

void CFSAlignmentBitmap::IncludeLayerExtents(Extents2D& box) {
  CriticalSectionLock lock(m_mainLock);
  if (!m_extents.IsEmpty()) box.Include(m_extents);
}

void CFSAlignmentBitmap::BlitAlignmentLayer(CDC* destination) {
  CriticalSectionLock lock(m_mainLock);
  BlitAll(*this, destination, 0, 0, true);
}

void CFSAlignmentBitmap::SetWindow(CMapControlLink* window) {
  CriticalSectionLock lock(m_mainLock);
  m_window.store(window);
}

void CFSAlignmentBitmap::SetTransform(const CViewTransform& transform) {
  CriticalSectionLock lock(m_mainLock);
  CBackgroundBitmap::SetTransform(transform);
}

void CFSAlignmentBitmap::Resize(int width, int height) {
  CriticalSectionLock lock(m_mainLock);
  CBackgroundBitmap::Resize(width, height);
}

void CFSAlignmentBitmap::Clear() {
  CriticalSectionLock lock(m_mainLock);
  CBackgroundBitmap::Clear();
}

// Under mainLock.
void CFSAlignmentBitmap::Empty() {
  m_tickSpacing = kNullValue;
  m_objects.RemoveAll();
  m_nextObject = 0;
  m_geometry->Clear();
  m_extents.SetEmpty();
  CriticalSectionLock cache(m_cacheLock);
  m_stationCache.clear();
}

// Under mainLock, at the end of every operation.
void CFSAlignmentBitmap::Kick() {
  if (!GetMemoryDC()) return;
  // The view the worker will draw with, copied here on the thread that changes the map.
  CFSMap& map = m_map ? *m_map : GetGlobalMap();
  m_kickedView = map.GetViewConverter(kPlanView);
  m_kickedRotation = map.GetRotation();
  m_kickedView.SetRotation(&m_kickedRotation);
  if (!m_worker) m_worker = std::make_unique<marvek::Thread>("AlignmentLayer", [this] { WorkerMain(); });
  CBackgroundBitmap::Clear();
  InvalidateWindow();
  {
    std::lock_guard<std::mutex> rest(m_restMutex);
    ++m_kicks;
  }
  m_restartEvent.Set();
}

void CFSAlignmentBitmap::InvalidateWindow() {
  if (CMapControlLink* window = m_window.load()) window->InvalidateView(nullptr);
}

// ---- the worker ----

void CFSAlignmentBitmap::WorkerMain() {
  marvek::LowerCurrentThreadPriority();
  const HANDLE events[2] = {m_restartEvent.Handle(), m_stopEvent.Handle()};
  for (;;) {
    double spacing = 0.0;
    BeginPass(spacing);
    DWORD start = GetTickCount();
    bool restart = false;
    while (m_window.load()) {
      if (WaitForSingleObject(m_restartEvent.Handle(), 0) == WAIT_OBJECT_0) {
        restart = true;
        break;
      }
      if (WaitForSingleObject(m_stopEvent.Handle(), 0) == WAIT_OBJECT_0) return;
      bool drew = false;
      {
        CriticalSectionLock lock(m_mainLock);
        drew = DrawNextStationTick(spacing) || DrawNextObjects();
        if (GetTickCount() - start > kLayerProgressIntervalMs) {
          InvalidateWindow();
          start = GetTickCount();
        }
      }
      if (!drew) break;
    }
    if (restart) continue;
    {
      // Under mainLock: once SetWindow has returned, no call reaches the control it replaced.
      CriticalSectionLock lock(m_mainLock);
      InvalidateWindow();
    }
    ++m_passes;
    {
      std::lock_guard<std::mutex> rest(m_restMutex);
      m_resting = true;
    }
    m_restChanged.notify_all();
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    {
      std::lock_guard<std::mutex> rest(m_restMutex);
      m_resting = false;
    }
    if (woke != WAIT_OBJECT_0) return;
  }
}

// Steps 1 to 3 of a pass: the layer cleared, the drawing state reset, the view taken and the tick
// spacing of 16 pixels measured in it.
void CFSAlignmentBitmap::BeginPass(double& spacing) {
  CriticalSectionLock lock(m_mainLock);
  {
    std::lock_guard<std::mutex> rest(m_restMutex);
    m_passKick = m_kicks;
  }
  CBackgroundBitmap::Clear();
  m_visibleFrom = m_visibleTo = kNullValue;
  m_nextObject = 0;
  m_segmentIndex = -1;
  m_view = m_kickedView;
  m_rotation = m_kickedRotation;
  m_view.SetRotation(&m_rotation);
  if (m_tickSource) {
    m_currentStation = m_geometry->GetStartStation();
    const CSegment* last = m_geometry->GetLastSegment();
    m_endStation = last ? last->GetEndStation() : m_currentStation;
  } else {
    m_currentStation = m_endStation = 0.0;
  }
  // The world length of 16 pixels. Measured as the distance between the world points of two
  // pixels it would pick up the rounding of where the view is centred, so that a pan could look
  // like a change of scale and empty the cache; a turned view has the same length.
  spacing = kTickSpacingPixels / std::fabs(m_view.GetScaleX());
  if (spacing != m_tickSpacing) {
    CriticalSectionLock cache(m_cacheLock);
    m_stationCache.clear();
    m_tickSpacing = spacing;
  }
}

// Up to ten objects, ending after the one whose index is 9 modulo 10. Under mainLock.
bool CFSAlignmentBitmap::DrawNextObjects() {
  CDC* dc = GetMemoryDC();
  if (!dc || m_nextObject >= m_objects.GetSize()) return false;
  CBrush black(RGB(0, 0, 0));
  auto pen = std::make_unique<CPen>(PS_SOLID, 1, kAlignmentLayerColour);
  COLORREF penColour = kAlignmentLayerColour;
  CBrush* oldBrush = dc->SelectObject(&black);
  CPen* oldPen = dc->SelectObject(pen.get());
  while (m_nextObject < m_objects.GetSize()) {
    const int index = m_nextObject++;
    const CMapObject& object = *m_objects[index];
    if (object.color != penColour) {
      auto next = std::make_unique<CPen>(PS_SOLID, 1, object.color);
      dc->SelectObject(next.get());
      pen = std::move(next);
      penColour = object.color;
    }
    DrawMapObject(*dc, m_view, object);
    ++m_objectsDrawn;
    if (index % 10 == 9) break;
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  return true;
}

// One tick at the next visible station. Under mainLock.
bool CFSAlignmentBitmap::DrawNextStationTick(double spacing) {
  CDC* dc = GetMemoryDC();
  if (!m_tickSource || !m_ticksWanted || !dc || !(m_endStation > m_currentStation)) return false;
  if (!AdvanceStation(spacing)) return false;
  if (m_endStation <= m_currentStation) return false;
  CLocation p, q;
  if (!PositionAt(m_currentStation, p) || !PositionAt(m_currentStation - spacing, q)) return true;
  Extents2D at;
  at.AddPoint(p.x, p.y);
  if (!m_view.IsBoxVisible(at)) return true;
  const double direction = AzimuthToDisplay(std::atan2(p.y - q.y, p.x - q.x));
  CPen pen(PS_SOLID, 3, kAlignmentLayerColour);
  CPen* oldPen = dc->SelectObject(&pen);
  DrawStationTick(direction, m_view.WorldToScreen(p.x, p.y), *dc);
  dc->SelectObject(oldPen);
  ++m_ticks;
  return true;
}

// A chevron at the pixel pointing along `direction` (rad, display axes).
void CFSAlignmentBitmap::DrawStationTick(double direction, POINT pixel, CDC& dc) const {
  double e = direction;
  if (m_view.IsRotationActive()) {
    const int axes = GetCurrentUnitContext().GetGridDirection();
    const double turn = m_rotation.GetAzimuth() - kPi;
    e = (axes == 3 || axes == 4) ? e - turn : e + turn;
  }
  // Screen y grows downward: a world turn by e is a screen turn by -e.
  const double c = std::cos(-e);
  const double s = std::sin(-e);
  for (const double vy : {-5.0, 5.0}) {
    const double vx = -5.0;
    const int x = static_cast<int>(RoundToNearestInt(pixel.x + vx * c - vy * s));
    const int y = static_cast<int>(RoundToNearestInt(pixel.y + vx * s + vy * c));
    dc.MoveTo(pixel.x, pixel.y);
    dc.LineTo(x, y);
  }
}

// Steps to the next tick station that lies on a visible part of the geometry; invisible segments
// are passed over without computing any position. Under mainLock.
bool CFSAlignmentBitmap::AdvanceStation(double spacing) {
  const int n = m_geometry->GetSegmentCount();
  if (n == 0 || m_segmentIndex >= n) return false;
  m_currentStation += spacing;
  if (IsNullValue(m_visibleTo) || m_currentStation >= m_visibleTo) {
    m_visibleFrom = m_visibleTo = kNullValue;
    bool found = false;
    for (++m_segmentIndex; m_segmentIndex < n; ++m_segmentIndex) {
      if (FindVisibleRange(m_segmentIndex)) {
        found = true;
        break;
      }
    }
    if (found) {
      while (m_currentStation < m_visibleFrom && m_currentStation < m_endStation) m_currentStation += spacing;
    } else {
      m_currentStation = m_endStation;
    }
  }
  m_currentStation = std::min(m_currentStation, m_endStation);
  return true;
}

// The visible station range of segment `index` beyond the current station into visibleFrom and
// visibleTo; false when it ends before the current station or shows nothing.
bool CFSAlignmentBitmap::FindVisibleRange(int index) {
  const CSegment* segment = m_geometry->GetSegment(index);
  if (!segment || !(segment->GetEndStation() > m_currentStation)) return false;
  const double first = segment->GetStartStation();
  const double last = segment->GetEndStation();
  switch (segment->GetKind()) {
    case kSegmentPoint:
      return false;
    case kSegmentLine: {
      const CLocation start = segment->GetStartPoint();
      const CLocation end = segment->GetEndPoint();
      CLocation a, b;
      if (!m_view.ClipLineSegmentToWorld(start.x, start.y, end.x, end.y, a, b)) return false;
      auto stationOf = [&](const CLocation& point, double fallback) {
        double station = kNullValue, offset = kNullValue;
        CLocation foot;
        return segment->StationOffsetOfPoint(point, station, offset, foot) && IsValidValue(station) ? station
                                                                                                  : fallback;
      };
      double from = stationOf(a, first);
      double to = stationOf(b, last);
      if (from > to) std::swap(from, to);
      m_visibleFrom = std::clamp(from, first, last);
      m_visibleTo = std::clamp(to, first, last);
      return true;
    }
    case kSegmentArc: {
      const auto* arc = static_cast<const CArcSegment*>(segment);
      const CLocation& centre = arc->GetCenter();
      const double r = arc->GetRadius();
      Extents2D square;
      square.AddPoint(centre.x - r, centre.y - r);
      square.AddPoint(centre.x + r, centre.y + r);
      if (!m_view.IsBoxVisible(square)) return false;
      m_visibleFrom = first;
      m_visibleTo = last;
      return true;
    }
    default:
      m_visibleFrom = first;
      m_visibleTo = last;
      return true;
  }
}

// The plan position at `station`, from the cache or the geometry (cached while there is room).
// Under mainLock.
bool CFSAlignmentBitmap::PositionAt(double station, CLocation& position) {
  {
    CriticalSectionLock cache(m_cacheLock);
    const auto found = m_stationCache.find(station);
    if (found != m_stationCache.end()) {
      position = found->second;
      return position.IsValid();
    }
  }
  // The segment the ticks are on holds most stations asked; the line answers the others.
  position = CLocation();
  double nx = 0.0, ny = 0.0;
  const CSegment* segment = m_geometry->GetSegment(m_segmentIndex);
  if (!segment || !segment->IsStationOnSegment(station) || !segment->PointAtStation(station, position, nx, ny)) {
    position = CLocation();
    m_geometry->PointAtStation(station, position, nx, ny);
  }
  ++m_positionsComputed;
  CriticalSectionLock cache(m_cacheLock);
  if (m_stationCache.size() < kStationCacheLimit) m_stationCache.emplace(station, position);
  return position.IsValid();
}

// ---- state ----

bool CFSAlignmentBitmap::HasWorker() const { return m_worker != nullptr; }

bool CFSAlignmentBitmap::WaitUntilIdle(unsigned guardMs) {
  if (!m_worker) return true;
  std::unique_lock<std::mutex> rest(m_restMutex);
  return m_restChanged.wait_for(rest, std::chrono::milliseconds(guardMs),
                                [this] { return m_resting && m_passKick == m_kicks; });
}

CFSAlignmentBitmap::Counters CFSAlignmentBitmap::GetCounters() const {
  return Counters{m_passes.load(), m_ticks.load(), m_objectsDrawn.load(), m_positionsComputed.load()};
}

std::size_t CFSAlignmentBitmap::GetStationCacheSize() {
  CriticalSectionLock lock(m_mainLock);
  CriticalSectionLock cache(m_cacheLock);
  return m_stationCache.size();
}

double CFSAlignmentBitmap::GetTickSpacing() {
  CriticalSectionLock lock(m_mainLock);
  return m_tickSpacing;
}

double CFSAlignmentBitmap::GetCurrentStation() {
  CriticalSectionLock lock(m_mainLock);
  return m_currentStation;
}

double CFSAlignmentBitmap::GetEndStation() {
  CriticalSectionLock lock(m_mainLock);
  return m_endStation;
}

int CFSAlignmentBitmap::GetObjectCount() {
  CriticalSectionLock lock(m_mainLock);
  return static_cast<int>(m_objects.GetSize());
}
