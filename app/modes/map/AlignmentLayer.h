#pragma once
// The alignment layer of a map control: the design element a mode works on (a line, an
// alignment or a road, as the map objects it hands out) and, when asked, direction ticks along
// its horizontal geometry, drawn by a worker thread of the layer's own into the layer's bitmap.
// The map control copies the layer transparently over its background; a long alignment never
// stalls the user-interface thread.
//
// Threads. Every public operation runs on the user-interface thread and holds `mainLock` for its
// whole length; the worker holds it for one drawing step at a time (one tick or ten objects), so
// a blit never copies half a step and the user interface waits at most one step. The station
// cache has a lock of its own, taken only inside `mainLock`. The worker never reads the map: each
// restart hands it a copy of the map's plan transform and rotation that the user-interface
// thread took when it kicked the worker (every change of the view kicks it). The geometry the
// ticks follow is the layer's own detached copy (no linked point records), and the map objects
// are drawn through the drawing functions that keep no state between calls. Progress reaches the
// map control only by invalidating it: at most every 500 ms of the current clock while drawing,
// and at the end of a pass.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/view/BackgroundBitmap.h"
#include "app/view/MapObjects.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"
#include "common/values/RefCount.h"
#include "platform/core/Sync.h"

class CAlignment;
class CFSMap;
class CMapControlLink;
class CPolyRecord;

namespace marvek {
class Thread;
}

// The colour of the ticks and the first pen of the objects.
inline constexpr COLORREF kAlignmentLayerColour = 0x000080;
// The station cache holds at most this many positions.
inline constexpr std::size_t kStationCacheLimit = 2879;
// Ticks stand this many pixels apart.
inline constexpr int kTickSpacingPixels = 16;
// While drawing, the map control is invalidated at most this often (ms).
inline constexpr unsigned kLayerProgressIntervalMs = 500;

class CFSAlignmentBitmap : public CBackgroundBitmap {
 public:
  // What the worker has done, for tests and benchmarks.
  struct Counters {
    std::uint64_t passes = 0;             // passes that reached their end
    std::uint64_t ticks = 0;              // ticks drawn
    std::uint64_t objects = 0;            // map objects drawn
    std::uint64_t positionsComputed = 0;  // tick positions computed from the geometry
  };

  // `map` is the map whose plan view the layer shows (the program's map when null); it must
  // outlive the layer.
  explicit CFSAlignmentBitmap(CFSMap* map = nullptr);
  // Stops the worker and waits for it to end, then empties the layer.
  ~CFSAlignmentBitmap() override;

  // Empties the layer; when `design` is given, the layer draws copies of its map objects and
  // follows a detached copy of its display line. The caller's reference is released on return.
  void SetDesignObjects(ZtRefPtr<CAlignment> design);
  // Ticks are drawn only while a tick source is set and `ticksWanted`.
  void SetTickSource(ZtRefPtr<CAlignment> source, bool ticksWanted);
  // Empties the layer as SetDesignObjects(nullptr) does.
  void ClearAlignmentLayer();
  // Resize, then SetTransform; the map control calls it when it is resized.
  void SetLayerView(const CViewTransform& transform, int width, int height);
  // Starts the drawing again (the map control's view changed).
  void RestartDrawing();
  // Grows `box` by the extents of the layer's objects (a question: the drawing goes on).
  void IncludeLayerExtents(Extents2D& box);
  // Copies the whole layer into `destination` at (0, 0), leaving out its white pixels (the
  // drawing goes on).
  void BlitAlignmentLayer(CDC* destination);
  // The map control to invalidate (null: none; the worker then draws nothing). The worker calls
  // it only under mainLock, so a control that clears this may go away once the call returns.
  void SetWindow(CMapControlLink* window);

  // The base operations, each under `mainLock`.
  void SetTransform(const CViewTransform& transform) override;
  void Resize(int width, int height) override;
  void Clear() override;

  // ---- state, for tests and benchmarks ----
  bool HasWorker() const;
  // Waits until the worker rests after a pass that began after the latest kick (true), or until
  // `guardMs` of real time passed (false: a hung worker must not hang its test). True at once
  // without a worker.
  bool WaitUntilIdle(unsigned guardMs = 10000);
  Counters GetCounters() const;
  std::size_t GetStationCacheSize();
  double GetTickSpacing();
  double GetCurrentStation();
  double GetEndStation();
  int GetObjectCount();

 private:
  void Kick();
  void Empty();
  void WorkerMain();
  void BeginPass(double& spacing);
  bool DrawNextObjects();
  bool DrawNextStationTick(double spacing);
  bool AdvanceStation(double spacing);
  bool FindVisibleRange(int index);
  bool PositionAt(double station, CLocation& position);
  void DrawStationTick(double direction, POINT pixel, CDC& dc) const;
  void InvalidateWindow();

  CFSMap* m_map;
  // Content, under mainLock.
  CMapObjectList m_objects;
  int m_nextObject = 0;
  std::unique_ptr<CPolyRecord> m_geometry;
  Extents2D m_extents;
  ZtRefPtr<CAlignment> m_tickSource;
  bool m_ticksWanted = false;
  double m_currentStation = 0.0;
  double m_endStation = 0.0;
  int m_segmentIndex = -1;
  double m_visibleFrom = kNullValue;
  double m_visibleTo = kNullValue;
  double m_tickSpacing = kNullValue;
  // The plan view and rotation the last kick took from the map, under mainLock; the worker's own
  // copies, taken at every restart, belong to the worker alone.
  CViewTransform m_kickedView;
  CMapRotation m_kickedRotation;
  CViewTransform m_view;
  CMapRotation m_rotation;
  // Under cacheLock.
  std::unordered_map<double, CLocation> m_stationCache;

  marvek::CriticalSection m_mainLock;
  marvek::CriticalSection m_cacheLock;
  marvek::Event m_restartEvent;
  marvek::Event m_stopEvent;
  std::unique_ptr<marvek::Thread> m_worker;
  std::atomic<CMapControlLink*> m_window{nullptr};

  // What the worker did, and where it rests.
  std::atomic<std::uint64_t> m_passes{0};
  std::atomic<std::uint64_t> m_ticks{0};
  std::atomic<std::uint64_t> m_objectsDrawn{0};
  std::atomic<std::uint64_t> m_positionsComputed{0};
  std::mutex m_restMutex;
  std::condition_variable m_restChanged;
  std::uint64_t m_kicks = 0;      // under m_restMutex
  std::uint64_t m_passKick = 0;   // the kick the worker's pass began after
  bool m_resting = false;
};
