#include "app/geometry/surface/Surface.h"

CFSSurface::~CFSSurface() = default;

bool CFSSurface::AddBoundary(const CTriVertexArray&) { return false; }

bool CFSSurface::AddBreakLine(const CTriVertexArray&) { return false; }

bool CFSSurface::GetElevationAt(const CTriVertex&, double&) const { return false; }

bool CFSSurface::GetSlopeAt(const CTriVertex&, double&) const { return false; }

int CFSSurface::AddPoint(double, double, double) { return 0; }

int SurfaceErrorTextId(int code) {
  if (code >= 1 && code <= 12) return 7900 + code;
  if (code == 15) return 7913;
  if (code == 16) return 7914;
  if (code >= 18 && code <= 23) return 7915 + (code - 18);
  if (code >= 30 && code <= 34) return 7929 + (code - 30);
  return 7921;
}

CFSPolylinePool::CFSPolylinePool() { m_slots.SetSize(kGrowBy, kGrowBy); }

int CFSPolylinePool::Store(const CTriVertexArray& polyline) {
  int slot = 0;
  while (slot < GetSlotCount() && !m_slots[slot].IsEmpty()) ++slot;
  if (slot == GetSlotCount()) m_slots.SetSize(GetSlotCount() + kGrowBy, kGrowBy);
  m_slots[slot].Copy(polyline);
  return slot;
}

void CFSPolylinePool::Remove(int slot) { m_slots.GetAt(slot).RemoveAll(); }

void CFSPolylinePool::RemoveAll() {
  m_slots.RemoveAll();
  m_slots.SetSize(kGrowBy, kGrowBy);
}

int CFSPolylinePool::GetUsedCount() const {
  int used = 0;
  for (int slot = 0; slot < GetSlotCount(); ++slot) used += m_slots[slot].IsEmpty() ? 0 : 1;
  return used;
}
