#pragma once
// Where the global map's background rebuild stands between its slices (GlobalMap.cpp and
// MapRendering.cpp only).

#include "app/modes/map/DxfDrawer.h"
#include "platform/core/CString.h"

struct MapRebuildState {
  enum Step { kDrawings, kListsAndLines, kJobPoints };
  CFSDxfDrawer drawer;
  Step step = kDrawings;
  // The drawing of the design-drawing step under way, by its place in the step's order.
  std::size_t drawing = 0;
  // The name of the job point the next slice draws first; empty: the first of all.
  CString nextJobPoint;

  void Restart() {
    step = kDrawings;
    drawing = 0;
    nextJobPoint.Empty();
    drawer.ResetResume();
  }
};
