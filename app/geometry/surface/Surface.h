#pragma once
// The base of every triangulated surface of the program (the own triangulator and the engine
// surface), and the pool of polylines in which surfaces keep their break lines and pieces.

#include "app/segments/TriVertex.h"

// A surface: boundaries, break lines and points are added through it, and a failed operation
// leaves its error code (see SurfaceErrorTextId). The base takes nothing.
class CFSSurface {
 public:
  CFSSurface() = default;
  virtual ~CFSSurface();
  CFSSurface(const CFSSurface&) = delete;
  CFSSurface& operator=(const CFSSurface&) = delete;

  virtual bool AddBoundary(const CTriVertexArray& polyline);
  virtual bool AddBreakLine(const CTriVertexArray& polyline);
  // Queries of a point: no surface of the program answers them.
  virtual bool GetElevationAt(const CTriVertex& point, double& elevation) const;
  virtual bool GetSlopeAt(const CTriVertex& point, double& slope) const;
  // The index of the new point, or -1 with the error code set.
  virtual int AddPoint(double x, double y, double z);

  int GetError() const { return m_error; }
  void SetError(int code) { m_error = code; }

 protected:
  int m_error = 0;
};

// The message text of a surface error code, as the design engine's codes have them
// (marvek::ui::DesignEngineErrorTextId).
int SurfaceErrorTextId(int code);

// Polylines by slot. A new pool has 32 empty slots; storing copies a polyline into the first
// empty slot, and when none is left the pool grows by 32 slots and takes the first new one.
// Removing empties a slot for reuse.
class CFSPolylinePool {
 public:
  static constexpr int kGrowBy = 32;

  CFSPolylinePool();
  // The slot that took the polyline.
  int Store(const CTriVertexArray& polyline);
  void Remove(int slot);
  void RemoveAll();

  int GetSlotCount() const { return static_cast<int>(m_slots.GetSize()); }
  // Slots holding a polyline.
  int GetUsedCount() const;
  const CTriVertexArray& GetAt(int slot) const { return m_slots.GetAt(slot); }

 private:
  CArray<CTriVertexArray, const CTriVertexArray&> m_slots;
};
