/*
 * Gives surfaces a base whose operations do nothing, and keeps polylines in numbered slots. A slot
 * is free exactly when its polyline is empty, and Store, Remove and GetUsedCount all go by that
 * rule.
 */
#include "app/geometry/surface/Surface.h"

#include "app/ui/SharedResources.h"

CFSSurface::~CFSSurface() = default;

bool CFSSurface::AddBoundary(const CTriVertexArray&) { return false; }

bool CFSSurface::AddBreakLine(const CTriVertexArray&) { return false; }

bool CFSSurface::GetElevationAt(const CTriVertex&, double&) const { return false; }

bool CFSSurface::GetSlopeAt(const CTriVertex&, double&) const { return false; }

int CFSSurface::AddPoint(double, double, double) { return 0; }

int SurfaceErrorTextId(int code) { return static_cast<int>(marvek::ui::DesignEngineErrorTextId(code)); }

CFSPolylinePool::CFSPolylinePool() { m_slots.SetSize(kGrowBy, kGrowBy); }

int CFSPolylinePool::Store(const CTriVertexArray& polyline) {
  int slot = 0;
  while (slot < GetSlotCount() && !m_slots[slot].IsEmpty()) ++slot;
  // Growing appends empty slots, so existing slot numbers stay valid and `slot` is now the first
  // new one.
  if (slot == GetSlotCount()) m_slots.SetSize(GetSlotCount() + kGrowBy, kGrowBy);
  m_slots[slot].Copy(polyline);
  return slot;
}

void CFSPolylinePool::Remove(int slot) { m_slots.GetAt(slot).RemoveAll(); }

void CFSPolylinePool::RemoveAll() {
  // Slot numbers handed out earlier lose their meaning here.
  m_slots.RemoveAll();
  m_slots.SetSize(kGrowBy, kGrowBy);
}

int CFSPolylinePool::GetUsedCount() const {
  int used = 0;
  for (int slot = 0; slot < GetSlotCount(); ++slot) used += m_slots[slot].IsEmpty() ? 0 : 1;
  return used;
}
