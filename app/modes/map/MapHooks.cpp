/*
 * Answers the map's questions when no subsystem has installed hooks, or when installed ones leave
 * a method as it is. Each default first notes that it ran, then asks the instrument hooks, opens
 * the log dialog, reads the current document or reports a cancelled dialog. The document is
 * fetched anew on each call, and without one the answer is null, false or an empty list.
 */
#include "app/modes/map/MapHooks.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"

namespace {

CMapHooks* g_hooks = nullptr;

}  // namespace

bool CMapHooks::HasTsConnection() {
  marvek::NoteDefaultRan("CMapHooks::HasTsConnection");
  return marvek::ui::InstrumentHooksInUse().HasTsConnection();
}

void CMapHooks::ShowLog() {
  marvek::NoteDefaultRan("CMapHooks::ShowLog");
  ShowLogDlg();
}

double CMapHooks::GetDesignElevationAt(const CLocation& point) {
  marvek::NoteDefaultRan("CMapHooks::GetDesignElevationAt");
  CFSDocument* document = GetDocument();
  if (!document || !point.IsValid()) return kNullValue;
  // The leading :: selects the free function; the member of the same name would hide it.
  return ::GetDesignElevationAt(point, *document);
}

bool CMapHooks::HasRoad() {
  marvek::NoteDefaultRan("CMapHooks::HasRoad");
  CFSDocument* document = GetDocument();
  return document && document->IsRoadLoaded();
}

bool CMapHooks::HasRoadCrossSections() {
  marvek::NoteDefaultRan("CMapHooks::HasRoadCrossSections");
  CFSDocument* document = GetDocument();
  return document && document->HasRoadCrossSections();
}

void CMapHooks::GetDesignDrawings(std::vector<CDxfFile*>& out) {
  marvek::NoteDefaultRan("CMapHooks::GetDesignDrawings");
  // Cleared before the document check, so the caller never keeps drawings from an earlier call.
  out.clear();
  CFSDocument* document = GetDocument();
  if (!document) return;
  CDrawingList& drawings = document->GetDesignDrawings();
  for (INT_PTR i = 0; i < drawings.GetSize(); ++i)
    if (drawings.GetAt(i)) out.push_back(drawings.GetAt(i));
}

bool CMapHooks::GetSurfaceElevationRange(double& low, double& high) {
  marvek::NoteDefaultRan("CMapHooks::GetSurfaceElevationRange");
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CContourSet contours;
  int slotKind = 0;
  if (!document->PrepareContourSet(slotKind, contours)) return false;
  low = contours.GetLowestElevation();
  high = contours.GetHighestElevation();
  // A flat surface (low 12.0, high 12.0) counts as a range; inverted bounds give false, though
  // both outputs are already overwritten.
  return low <= high;
}

double CMapHooks::GetDefaultContourInterval() {
  marvek::NoteDefaultRan("CMapHooks::GetDefaultContourInterval");
  const double interval = gSite.Misc.ContourDistInterval;
  // Null, zero and negative settings give 1.0 m, while 0.5 is returned unchanged.
  return !IsValidValue(interval) || interval <= 0.0 ? 1.0 : interval;
}

bool CMapHooks::BuildContours(double interval) {
  marvek::NoteDefaultRan("CMapHooks::BuildContours");
  CFSDocument* document = GetDocument();
  if (!document) return false;
  // Stored before the rebuild, which takes no interval itself; the new value stays in the site
  // settings even when the rebuild fails.
  SetSiteSetting(gSite.Misc.ContourDistInterval, interval);
  return document->RebuildContours(true);
}

bool CMapHooks::RunContourSettingsDialog(double& interval, double minimum) {
  marvek::NoteDefaultRan("CMapHooks::RunContourSettingsDialog");
  (void)interval;
  (void)minimum;
  // Reads as cancelled, with the caller's interval untouched.
  return false;
}

bool CMapHooks::RunGenerateContoursDialog(double& interval, double minimum) {
  marvek::NoteDefaultRan("CMapHooks::RunGenerateContoursDialog");
  (void)interval;
  (void)minimum;
  return false;
}

CMapHooks& MapHooksInUse() {
  static CMapHooks defaults;
  return g_hooks != nullptr ? *g_hooks : defaults;
}

// Handing the returned pointer back later restores the former state, null included.
CMapHooks* SetMapHooks(CMapHooks* hooks) {
  CMapHooks* previous = g_hooks;
  g_hooks = hooks;
  return previous;
}
