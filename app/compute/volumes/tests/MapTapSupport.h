#pragma once
// Taps on the plan of a map dialog in the volume tests, and the global map's plan view kept
// across them (a zoomed view would show in later tests' pictures).

#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapDlg.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace marvek::compute::testing {

// The global map's plan view as it was, put back when the test's taps have zoomed it.
struct KeptPlanView {
  CViewTransform saved = GetGlobalMap().GetViewConverter(kPlanView);
  ~KeptPlanView() { GetGlobalMap().GetViewConverter(kPlanView) = saved; }
};

// Taps the world position on the plan of the map dialog open now, the view over -10 .. 50 m.
inline void TapPlan(ui::DialogDriver& d, double x, double y) {
  CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
  view.SetMirrorX(false);
  view.SetMirrorY(false);
  Extents2D box;
  box.Set(50.0, -10.0, -10.0, 50.0);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  const POINT pixel = view.WorldToScreen(x, y);
  d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
  d.Pump();
}

}  // namespace marvek::compute::testing
