/*
 * Keeps the state of the application's one map: the windows of its plan, cross-section and profile
 * views, its rotation, the current and target positions and the layers built from the road.
 * Changes of window or content end in Redraw, which also has the plan background built anew;
 * changes of the position marks end in RedrawViews, often with just a dirty rectangle. Positions
 * come in through the GNSS handler that Initialize registers and Shutdown removes, and can turn or
 * pan the plan. Taps are answered from point indexes that are rebuilt when the version of the
 * point lists changes.
 */
#include "app/modes/map/GlobalMap.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapRebuildState.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/modes/map/PointTapIndex.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedResources.h"
#include "app/ui/controls/ZtBitmap.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/Collections.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinUser.h"

namespace {

// Azimuth changes up to this (rad, about 5 degrees) leave the map as it is.
constexpr double kAzimuthThreshold = 0.0875665;
// The rotation follows the direction of travel only after moves of more than this (m).
constexpr double kRotationAnchorDistance = 0.75;
// Below this speed the direction of travel is not read from a move.
constexpr double kHeadingSpeed = 0.5;
// Candidates of a tap count as spread out when they lie more than this apart (m).
constexpr double kSpreadTolerance = 0.05;
// Used when a caller gives no positive tolerance; it is turned into a world distance at the plan's
// present scale.
constexpr int kDefaultTapPixels = 24;

// Screen rectangles: y grows downwards, and an all-zero one means that nothing is dirty.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool AzimuthChanged(double value, double azimuth) {
  // From 1.00 to 1.08 counts as unchanged, from 1.00 to 1.09 as changed.
  return std::fabs(std::fabs(value) - std::fabs(azimuth)) > kAzimuthThreshold;
}

// Every side out by an eighth of the box's width or height, after giving a flat box a size.
void AddMargins(Extents2D& box) {
  // A single point at x = 5 becomes 4 to 6 and, with the margins, 3.75 to 6.25, so a window never
  // gets a width of zero.
  if (box.right == box.left) {
    box.left -= 1.0;
    box.right += 1.0;
  }
  if (box.top == box.bottom) {
    box.bottom -= 1.0;
    box.top += 1.0;
  }
  // Both margins are worked out before a side moves; otherwise the second side would use the grown
  // width.
  const double w = (box.right - box.left) / 8.0;
  const double h = (box.top - box.bottom) / 8.0;
  box.left -= w;
  box.right += w;
  box.bottom -= h;
  box.top += h;
}

void CollectDocumentPoints(std::uint32_t mask, std::vector<CPointRecord*>& out) {
  CFSDocument* document = GetDocument();
  // Without an open document the list stays as it was. Found points are added behind those already
  // in it, as pointers to the records.
  if (!document) return;
  CPointArray points;
  document->CollectPoints(mask, points);
  for (INT_PTR i = 0; i < points.GetSize(); ++i) out.push_back(points.GetAt(i));
}

int PickFromNumberedList(unsigned titleId, const std::vector<CString>& entries) {
  CStringArray list;
  for (const CString& entry : entries) list.Add(entry);
  // The result is an index into the entries; ChoosePointFromList takes one outside them as no
  // choice.
  return PickFromList(static_cast<int>(titleId), list);
}

std::uint64_t DocumentPointListsVersion() {
  const CFSDocument* document = GetDocument();
  // A different number tells CollectPointsNear that its indexes are out of date.
  return document ? document->GetPointListsVersion() : 0;
}

// The kinds of the site's point lists: control, stake-out, design-drawing and reference points.
constexpr std::uint32_t kListedPointKinds = kPointsControl | kPointsStakeout | kPointsDesignDrawing | kPointsReference;

}  // namespace

// The index of the listed kinds of one mask, built at one version of the lists; the few masks in
// use (the shown kinds, a picker's) keep theirs, the least recently used giving way.
struct MapPointIndexes {
  // The index holds pointers to records, so an entry must not be asked once its version is old: a
  // point may have been removed since.
  struct Entry {
    std::uint32_t mask;
    std::uint64_t version;
    CPointTapIndex index;
  };
  // At this size an index for a new mask pushes out the last entry.
  static constexpr std::size_t kKept = 4;
  std::vector<Entry> entries;  // the most recently used first
};

// Points, version and chooser come from the document and the list dialog by default;
// SetPointSource replaces the first two.
CFSMap::CFSMap()
    : m_pointSource(CollectDocumentPoints),
      m_pointListsVersion(DocumentPointListsVersion),
      m_pointIndexes(std::make_unique<MapPointIndexes>()),
      m_chooser(PickFromNumberedList),
      m_roadwayLayer(std::make_unique<CDxfFile>()),
      m_crossSectionLayer(std::make_unique<CDxfFile>()),
      m_coverage(std::make_unique<CFSCoverageMap>(*this)),
      m_rebuild(std::make_unique<MapRebuildState>()) {
  // The views keep a pointer to the one rotation, so turning it turns them without a copy. The map
  // therefore has to stay at its address.
  for (CViewTransform& view : m_views) view.SetRotation(&m_rotation);
}

// Placed here because deleting the indexes needs the full MapPointIndexes type defined above.
CFSMap::~CFSMap() = default;

// ---- lifetime ----

void CFSMap::Initialize() {
  m_scaleBarBrush = std::make_unique<CBrush>(RGB(0xFF, 0x80, 0x40));
  m_scaleBarFont = std::make_unique<CFont>();
  marvek::ui::CreateFontFromTextId(IDS_SCALE_BAR_FACE, -10, FW_NORMAL, false, m_scaleBarFont.get());
  m_labelFont = std::make_unique<CFont>();
  marvek::ui::CreateFontFromTextId(IDS_MAP_LABEL_FACE, -10, FW_NORMAL, true, m_labelFont.get());
  // Comes last, because positions may arrive from here on and the drawing resources should exist
  // by then.
  MapGnssInUse().RegisterPositionHandler(*this);
}

void CFSMap::Shutdown() {
  // Comes first, so that no position arrives while the fonts are going.
  MapGnssInUse().UnregisterPositionHandler(*this);
  m_scaleBarFont.reset();
  m_labelFont.reset();
}

// ---- registry ----

void CFSMap::RegisterMapCtrl(CMapControlLink* control) { m_controls.push_back(control); }

void CFSMap::UnregisterMapCtrl(CMapControlLink* control) {
  auto it = std::find(m_controls.begin(), m_controls.end(), control);
  // A control that is not registered is ignored.
  if (it != m_controls.end()) m_controls.erase(it);
}

bool CFSMap::IsRegisteredMapCtrl(const CMapControlLink* control) const {
  return std::find(m_controls.begin(), m_controls.end(), control) != m_controls.end();
}

bool CFSMap::IsInTopMapDialog(const CMapControlLink* control) const {
  if (!control) return false;
  // The dialog of the control registered last counts as the top one, so the order of registration
  // matters. With nothing registered, only a control without a dialog passes.
  if (m_controls.empty()) return control->GetMapDialog() == nullptr;
  return control->GetMapDialog() == m_controls.back()->GetMapDialog();
}

bool CFSMap::IsShownControl(const CMapControlLink* control) const {
  // IsInTopMapDialog turns a null control away first, so the second test is reached only with a
  // real one.
  return IsInTopMapDialog(control) && !control->IsDialogSwitchedOff();
}

// ---- views ----

CLocation CFSMap::GetViewCentre(int viewType) const {
  const CViewTransform& view = m_views[Index(viewType)];
  return CLocation((view.GetWindowMinX() + view.GetWindowMaxX()) / 2.0,
                   (view.GetWindowMinY() + view.GetWindowMaxY()) / 2.0);
}

void CFSMap::SetWindowOf(int viewType, double left, double right, double top, double bottom) {
  const int i = Index(viewType);
  // The order is left, right, top, bottom in world units, so callers give the largest y before the
  // smallest. The view's pixel rectangle goes along to settle the scale.
  m_views[i].SetWindow(left, right, top, bottom, i == kPlanView, m_viewRects[i]);
}

void CFSMap::SetViewSize(int width, int height, int viewType) {
  const int i = Index(viewType);
  RECT& r = m_viewRects[i];
  // A repeated size message must not start the background over again.
  if (r.left == 0 && r.top == 0 && r.right == width && r.bottom == height) return;
  r = RECT{0, 0, width, height};
  const CViewTransform& view = m_views[i];
  // The same window is set again for the new rectangle. A cross-section or profile view without a
  // valid window waits until it is given one.
  if (i == kPlanView || view.IsValid())
    SetWindowOf(i, view.GetWindowMinX(), view.GetWindowMaxX(), view.GetWindowMaxY(), view.GetWindowMinY());
  // Both hold images of the plan's size and have to match it before the redraw below.
  if (i == kPlanView) {
    m_coverage->Resize(width, height);
    m_background.Resize(width, height);
  }
  Redraw(i);
}

void CFSMap::ZoomIn(int viewType) {
  const CViewTransform& view = m_views[Index(viewType)];
  // An eighth goes from each side: a window 80 wide becomes 60.
  const double w = (view.GetWindowMaxX() - view.GetWindowMinX()) / 8.0;
  const double h = (view.GetWindowMaxY() - view.GetWindowMinY()) / 8.0;
  SetWindowOf(viewType, view.GetWindowMinX() + w, view.GetWindowMaxX() - w, view.GetWindowMaxY() - h,
              view.GetWindowMinY() + h);
  Redraw(viewType);
}

void CFSMap::ZoomOut(int viewType) {
  const CViewTransform& view = m_views[Index(viewType)];
  // An eighth of the present size is added on each side, so this does not exactly undo ZoomIn: 80
  // goes to 60 and then to 75.
  const double w = (view.GetWindowMaxX() - view.GetWindowMinX()) / 8.0;
  const double h = (view.GetWindowMaxY() - view.GetWindowMinY()) / 8.0;
  SetWindowOf(viewType, view.GetWindowMinX() - w, view.GetWindowMaxX() + w, view.GetWindowMaxY() + h,
              view.GetWindowMinY() - h);
  Redraw(viewType);
}

void CFSMap::PanBy(int viewType, double dx, double dy) {
  const CViewTransform& view = m_views[Index(viewType)];
  // The offsets are world units and move the window, so the drawn content shifts the opposite way.
  SetWindowOf(viewType, view.GetWindowMinX() + dx, view.GetWindowMaxX() + dx, view.GetWindowMaxY() + dy,
              view.GetWindowMinY() + dy);
  Redraw(viewType);
}

bool CFSMap::IsPointOutOfViewCore(const CLocation& position, int viewType) const {
  const int i = Index(viewType);
  const RECT& r = m_viewRects[i];
  // A border of a tenth counts as out of view, so that the map follows before the position reaches
  // the edge. In a view 400 pixels wide, x from 40 to 359 is inside.
  const LONG dx = (r.right - r.left) / 10;
  const LONG dy = (r.bottom - r.top) / 10;
  const POINT p = m_views[i].WorldToScreen(position.x, position.y);
  if (p.x < r.left + dx || p.x >= r.right - dx || p.y < r.top + dy || p.y >= r.bottom - dy) return true;
  // A position under the bars is hidden and counts as out of view too.
  return PtInRect(&m_barsRect, p) != FALSE;
}

bool CFSMap::PanToPosition(const CLocation& position, int viewType, bool onlyWhenNeeded) {
  if (!position.IsValid()) return false;
  // The result tells whether the view was moved and redrawn. On false the caller has to repaint
  // for itself if it needs to, as ApplyRotation does.
  if (onlyWhenNeeded && !IsPointOutOfViewCore(position, viewType)) return false;
  const CLocation centre = GetViewCentre(viewType);
  PanBy(viewType, position.x - centre.x, position.y - centre.y);
  return true;
}

void CFSMap::ZoomViewToBox(int leftReserve, const Extents2D* given, int viewType) {
  Extents2D box;
  if (given)
    box = *given;
  else
    ComputeMapExtents(box);
  // Set takes top, bottom, left, right: with nothing to show, the view gets a square of 20 units
  // around the origin.
  if (box.IsEmpty()) box.Set(10.0, -10.0, -10.0, 10.0);
  AddMargins(box);
  const RECT& r = m_viewRects[Index(viewType)];
  // The wider of the bars and the caller's reserve decides. A view without a width skips the step,
  // which would divide by zero.
  const LONG reserve = std::max<LONG>(m_barsRect.right, leftReserve);
  if (reserve != r.left && r.right != r.left) {
    // The reserved share of the view is added on all four sides. A reserve of 40 in 400 pixels
    // gives 0.1, so a box 100 wide grows by 10 on each side.
    const double f = static_cast<double>(reserve - r.left) / (r.right - r.left);
    const double w = (box.right - box.left) * f;
    const double h = (box.top - box.bottom) * f;
    box.left -= w;
    box.right += w;
    box.bottom -= h;
    box.top += h;
  }
  SetWindowOf(viewType, box.left, box.right, box.top, box.bottom);
  Redraw(viewType);
}

void CFSMap::ZoomViewToWindow(const Extents2D& given, bool applyAxisSetting, int viewType) {
  double left = given.left, right = given.right, top = given.top, bottom = given.bottom;
  if (applyAxisSetting && (viewType == kPlanView || viewType == kCrossSectionView)) {
    const int axes = GetCurrentUnitContext().GetGridDirection();
    // The same pairs of grid directions that ApplyAxisMirrors mirrors in the plan. The profile
    // view is left as given.
    if (axes == 2 || axes == 3) std::swap(left, right);
    if (axes == 2 || axes == 4) std::swap(top, bottom);
  }
  SetWindowOf(viewType, left, right, top, bottom);
  Redraw(viewType);
}

void CFSMap::ComputeMapExtents(Extents2D& box) {
  box.SetEmpty();
  CMapSiteSource& site = GetSiteSource();
  // The contour drawing is included as it is, without the unit conversion that the design's
  // drawings need.
  if (gSite.Display.DrawContours)
    if (const CDxfFile* contours = site.GetContourDrawing()) {
      Extents2D drawing;
      contours->GetVisibleExtents(drawing);
      box.Include(drawing);
    }
  // The design's drawings are held in project units.
  auto includeInMetres = [&](const std::vector<const CDxfFile*>& drawings) {
    for (const CDxfFile* d : drawings) {
      Extents2D drawing;
      if (d == nullptr) continue;
      d->GetVisibleExtents(drawing);
      // An empty box has no real sides to convert and must not reach the union as numbers.
      if (drawing.IsEmpty()) continue;
      drawing.Set(FromProjectUnits(drawing.top), FromProjectUnits(drawing.bottom), FromProjectUnits(drawing.left),
                  FromProjectUnits(drawing.right));
      box.Include(drawing);
    }
  };
  std::vector<const CDxfFile*> drawings;
  if (gSite.Display.DrawBackground) {
    site.GetBackgroundDrawings(drawings);
    includeInMetres(drawings);
  }
  if (gSite.Display.DrawForeground) {
    site.GetForegroundDrawings(drawings);
    includeInMetres(drawings);
  }
  std::vector<CPointRecord*> points;
  // The same kinds that can be tapped, so points switched off do not widen the view.
  if (m_pointSource) m_pointSource(GetPickableObjectKinds(), points);
  for (const CPointRecord* point : points) box.AddPoint(point->GetPosition().x, point->GetPosition().y);
  if (m_designLayersShown && gSite.Display.DrawRoadway) {
    Extents2D layer;
    m_roadwayLayer->GetVisibleExtents(layer);
    box.Include(layer);
  }
  if (m_designLayersShown && gSite.Display.DrawRoadwayXSectionLines) {
    Extents2D layer;
    m_crossSectionLayer->GetVisibleExtents(layer);
    box.Include(layer);
  }
  box.AddPoint(m_currentPosition.x, m_currentPosition.y);
  box.AddPoint(m_targetPosition.x, m_targetPosition.y);
  // The road counts whether or not its layers are shown.
  if (m_road != nullptr) {
    Extents2D road;
    if (m_road->GetExtents(road)) box.Include(road);
  }
}

// ---- layers built from the road design ----

bool CFSMap::BuildRoadwayLayer() {
  m_roadwayLayer->Clear();
  // No road is a success with an empty layer, not a failure.
  if (!m_road) return true;
  const int count = m_road->GetElementCount();
  for (int i = 0; i < count; ++i) {
    CString name;
    // Layers are named by element number from 1, and SetDesignLayerVisible finds them under that
    // name.
    name.Format(u"%i", i + 1);
    CDxfLayer* layer = m_roadwayLayer->FindOrAddLayer(name);
    if (!layer || !m_road->AddElementEntities(i, *m_roadwayLayer, *layer)) {
      // One failed element empties the layer, so that half a road is never left to be drawn.
      m_roadwayLayer->Clear();
      return false;
    }
  }
  // The old cross-section window belonged to the previous road. SetViewSize leaves the view alone
  // until a new window is set.
  m_views[kCrossSectionView].MarkNotValid();
  return true;
}

bool CFSMap::RebuildCrossSectionLayer(int setting) {
  // Returns before the clearing, so an existing layer stays as it was.
  if (!m_road || !m_road->HasCrossSections()) return true;
  m_crossSectionLayer->Clear();
  CDxfLayer* layer = m_crossSectionLayer->FindOrAddLayer(u"Cross-Sections");
  if (!layer || !m_road->AddCrossSectionEntities(setting, *m_crossSectionLayer, *layer)) {
    // A failure leaves an empty layer and asks for no redraw.
    m_crossSectionLayer->Clear();
    return false;
  }
  Redraw(kPlanView);
  return true;
}

void CFSMap::ClearCrossSectionLayer() { m_crossSectionLayer->Clear(); }

void CFSMap::ClearMapLayers() {
  m_roadwayLayer->Clear();
  m_crossSectionLayer->Clear();
}

void CFSMap::SetDesignLayerVisible(const CString& name, bool visible) {
  // One name can occur in several drawings, and the layer is switched in each that has it. Nothing
  // is redrawn here; the caller sees to that.
  std::vector<CDxfFile*> drawings = {m_roadwayLayer.get(), m_crossSectionLayer.get()};
  if (CFSDocument* document = GetDocument()) {
    CDrawingList& design = document->GetDesignDrawings();
    for (INT_PTR i = 0; i < design.GetSize(); ++i) drawings.push_back(design.GetAt(i));
  }
  for (CDxfFile* drawing : drawings)
    if (CDxfLayer* layer = drawing ? drawing->FindLayer(name) : nullptr) layer->m_hidden = visible ? 0 : 1;
}

void CFSMap::SetCoverageSurfaceKind(int kind) { m_coverage->SetSurfaceKind(kind); }

int CFSMap::GetCoverageSurfaceKind() const { return m_coverage->GetSurfaceKind(); }

void CFSMap::RefreshCoverageMap() {
  // The coverage is dropped before the redraw, so the repaint cannot show the old surface.
  m_coverage->Reset();
  Redraw(kPlanView);
}

// ---- redrawing ----

void CFSMap::Redraw(int viewType) {
  const int i = Index(viewType);
  if (i == kPlanView) {
    // A rebuild halfway through drew its first entities for the old view or content, so the drawer
    // has to start again at the first one.
    if (m_backgroundDirty && m_backgroundInProgress) m_rebuild->drawer.ResetResume();
    m_backgroundDirty = true;
    m_backgroundInProgress = false;
    // The coverage and the background take over the plan's present window before any control is
    // asked to paint.
    m_coverage->SetTransform(m_views[kPlanView]);
    m_background.SetTransform(m_views[kPlanView]);
  }
  // A control may unregister while it answers; work on a copy of the list.
  const std::vector<CMapControlLink*> controls = m_controls;
  // Looked up in the live list each time, so that one that left during an earlier answer is not
  // called. Shown controls of every view type are told, not only those of this type.
  for (CMapControlLink* control : controls)
    if (IsRegisteredMapCtrl(control) && IsShownControl(control)) control->SendRedraw();
  RedrawViews(i == kPlanView, i == kCrossSectionView, i == kProfileView, nullptr);
}

void CFSMap::RedrawViews(bool plan, bool section, bool profile, const RECT* rect) {
  // A null rectangle invalidates the whole view.
  for (CMapControlLink* control : m_controls) {
    if (!IsShownControl(control)) continue;
    const int type = control->GetViewType();
    if ((type == kPlanView && plan) || (type == kCrossSectionView && section) || (type == kProfileView && profile))
      control->InvalidateView(rect);
  }
  // What was dirty is now invalidated, and collecting starts again from nothing.
  m_dirtyRect = RECT{};
}

void CFSMap::AddDirtyRect(const RECT& rect) {
  // The first rectangle replaces the empty one; a union with it would stretch the area to the
  // pixel (0, 0).
  if (IsEmptyRect(m_dirtyRect)) {
    m_dirtyRect = rect;
  } else {
    m_dirtyRect.left = std::min(m_dirtyRect.left, rect.left);
    m_dirtyRect.top = std::min(m_dirtyRect.top, rect.top);
    m_dirtyRect.right = std::max(m_dirtyRect.right, rect.right);
    m_dirtyRect.bottom = std::max(m_dirtyRect.bottom, rect.bottom);
  }
  // Widened on every call, so that edge pixels are covered: 10 to 20 becomes 9 to 21, and further
  // rectangles widen the union again.
  m_dirtyRect.left -= 1;
  m_dirtyRect.top -= 1;
  m_dirtyRect.right += 1;
  m_dirtyRect.bottom += 1;
}

void CFSMap::AddDirtyPoint(POINT pixel, int halfSize) {
  // -1 stands for exactly one pixel.
  if (halfSize == -1) {
    AddDirtyRect(RECT{pixel.x, pixel.y, pixel.x + 1, pixel.y + 1});
    return;
  }
  // Half size 5 at x = 100 gives 94 to 106, and AddDirtyRect makes it 93 to 107.
  const LONG d = halfSize + 1;
  AddDirtyRect(RECT{pixel.x - d, pixel.y - d, pixel.x + d, pixel.y + d});
}

void CFSMap::AddDirtyPosition(const CLocation& position) {
  AddDirtyPoint(m_views[kPlanView].WorldToScreen(position.x, position.y), 0);
}

void CFSMap::FlushDirtyRect() {
  if (IsEmptyRect(m_dirtyRect)) return;
  // RedrawViews empties m_dirtyRect, so the controls are given a copy.
  const RECT dirty = m_dirtyRect;
  RedrawViews(true, false, false, &dirty);
}

bool CFSMap::ContinueBackgroundDrawing() {
  // Runs whether or not a background is under way. The result tells the idle loop whether to call
  // again.
  m_coverage->FillPendingPoints();
  if (!m_backgroundInProgress) return false;
  RedrawViews(true, true, true, nullptr);
  // The next slice is drawn by a shown plan view's paint. With none shown (a menu over the
  // map dialogs, or none open) no paint comes: asking for more idle time would keep the idle
  // loop turning without end; the next plan view to paint goes on with the rebuild.
  for (const CMapControlLink* control : m_controls)
    if (IsShownControl(control) && control->GetViewType() == kPlanView) return true;
  return false;
}

// ---- orientation ----

void CFSMap::SetMapOrientation(int mode) {
  // Changed before the comparison below, so asking for a missing design direction while north is
  // up does nothing.
  if ((mode == kDesignDirectionUp || mode == kSecondDesignDirectionUp) && !m_designDirectionAvailable) mode = kNorthUp;
  if (mode == m_rotation.GetOrientationMode()) return;
  if (mode == kNorthUp) {
    m_rotation.MakeFromAzimuth(0.0);
  } else {
    // Lets the next SetMapAzimuth through however small its change, since the azimuth used here
    // may be only a stand-by.
    m_rotationPending = true;
    // Without a known azimuth the map starts half a turn round until one arrives.
    if (!IsValidValue(m_azimuth)) m_azimuth = kPi;
    m_rotation.MakeFromAzimuth(m_azimuth);
  }
  m_headingKnown = true;
  m_rotation.SetOrientationMode(mode);
  // A new mode ends a suspension. The mode must already be set, because resuming applies the
  // rotation.
  if (m_rotationSuspended) ResumeRotation();
  const CViewTransform& plan = m_views[kPlanView];
  // The same window is set once more, so that the transform works it out for the new orientation.
  SetWindowOf(kPlanView, plan.GetWindowMinX(), plan.GetWindowMaxX(), plan.GetWindowMaxY(), plan.GetWindowMinY());
  ApplyRotation();
}

void CFSMap::SetMapAzimuth(double azimuth) {
  // Small changes are dropped, and so are changes before the position has moved far enough since
  // the last turn, unless an azimuth is pending.
  if (!m_rotationPending && !(m_headingKnown && AzimuthChanged(azimuth, m_azimuth))) return;
  m_azimuth = azimuth;
  m_rotationPending = false;
  ApplyRotation();
}

void CFSMap::ApplyRotation() {
  // The azimuth is already stored by the caller, but the drawn map stays as it is while suspended.
  if (m_rotationSuspended) return;
  // Set again by UpdateCurrentPosition after a move of more than kRotationAnchorDistance, which
  // keeps the map from swinging to and fro at a standstill.
  m_headingKnown = false;
  if (IsValidValue(m_azimuth)) m_rotation.MakeFromAzimuth(m_azimuth);
  // A turned window covers another part of the world, and the drawing needs that area for its
  // choice of entities.
  m_views[kPlanView].UpdateVisibleExtents();
  // A successful pan has redrawn already; without a valid position there is nothing to centre on
  // and a repaint is asked for here.
  if (!PanToPosition(m_currentPosition, kPlanView, false)) RedrawViews(true, false, false, nullptr);
}

void CFSMap::SuspendRotation() {
  // Kept so that ResumeRotation returns to the azimuth of this moment. With north up there is no
  // turning to hold back.
  m_savedAzimuth = m_azimuth;
  if (m_rotation.GetOrientationMode() != kNorthUp) m_rotationSuspended = true;
}

void CFSMap::ResumeRotation() {
  m_rotationSuspended = false;
  // Azimuths that arrived during the suspension are dropped in favour of the saved one, which is
  // then used up.
  if (IsValidValue(m_savedAzimuth) && m_savedAzimuth != m_azimuth) {
    m_azimuth = m_savedAzimuth;
    m_savedAzimuth = kNullValue;
  }
  ApplyRotation();
}

void CFSMap::SetCrossSectionMirrored(bool flag) {
  if (flag == m_crossSectionFlag) return;
  m_crossSectionFlag = flag;
  ApplyAxisMirrors();
}

void CFSMap::ApplyAxisMirrors() {
  CViewTransform& plan = m_views[kPlanView];
  CViewTransform& section = m_views[kCrossSectionView];
  const int axes = GetCurrentUnitContext().GetGridDirection();
  // Grid direction 2 mirrors both axes of the plan, 3 only x and 4 only y.
  plan.SetMirrorX(axes == 2 || axes == 3);
  plan.SetMirrorY(axes == 2 || axes == 4);
  // The flag works the other way round for grid direction 3: with the flag off, x is mirrored for
  // direction 1 but not for 3.
  section.SetMirrorX(axes == 3 ? m_crossSectionFlag : !m_crossSectionFlag);
  if (axes == 3) section.SetMirrorY(false);
  if (axes == 4) section.SetMirrorY(true);
}

// ---- position and target ----

void CFSMap::UpdateCurrentPosition(const CLocation& position, bool changed, double speed) {
  if (!changed) return;
  // The icon's larger side sets how much around the old and new places is repainted.
  int iconSize = 0;
  if (ZtBitmap* icon = GetPositionIcon(false)) {
    SIZE size{};
    icon->GetSize(&size);
    iconSize = std::max<int>(size.cx, size.cy);
  }
  // Needed after the member is overwritten, both for the direction of travel and to erase the old
  // mark.
  const CLocation old = m_currentPosition;
  m_currentPosition = position;
  const bool hasOld = old.IsValid();
  const bool hasNew = position.IsValid();
  if (!hasOld && !hasNew) return;
  const int mode = m_rotation.GetOrientationMode();
  bool rotationChanged = false;
  if (hasOld && hasNew) {
    m_speed = speed;
    // An unknown speed counts as moving; a known one below the limit leaves the heading as it was,
    // because slow steps are mostly scatter.
    if (!IsValidValue(speed) || speed >= kHeadingSpeed) {
      double theta = kNullValue;
      Inverse2D(old, position, theta);
      if (IsValidValue(theta)) {
        const double g = AzimuthToDisplay(kHalfPi - theta);
        if (mode == kNorthUp) {
          m_heading = g;
        } else {
          const int axes = GetCurrentUnitContext().GetGridDirection();
          // For grid directions 3 and 4 the angle is taken with the opposite sign and half a turn
          // is added.
          const double c = (axes == 3 || axes == 4) ? AzimuthToDisplay(theta - kHalfPi) + kPi : g;
          // Measured from the last anchor, not from the last position, so slow moves add up: in
          // steps of 0.2 m the fourth, at 0.8 m, counts and sets the new anchor.
          if (!m_rotationAnchor.IsValid() || Distance2D(position, m_rotationAnchor) > kRotationAnchorDistance) {
            m_headingKnown = true;
            m_rotationAnchor = position;
            // Other modes get their azimuth from elsewhere, so only travel up takes it from the
            // movement.
            if (mode == kTravelUp && AzimuthChanged(c, m_azimuth)) {
              m_azimuth = c;
              rotationChanged = true;
            }
          }
          m_heading = c;
        }
      }
    }
  } else {
    // With one of the two positions missing there is no direction or speed to speak of.
    m_heading = 0.0;
    m_speed = kNullValue;
  }
  // A turn moves everything on the screen, so the partial repaint below would not be enough.
  if (mode == kTravelUp && m_headingKnown && rotationChanged) {
    ApplyRotation();
    return;
  }
  // The map follows at the moment the position leaves the inner view. If it was already outside,
  // for instance after the user panned away, the view is not pulled back.
  if (hasNew && IsPointOutOfViewCore(position, kPlanView) && !IsPointOutOfViewCore(old, kPlanView)) {
    PanToPosition(position, kPlanView, false);
    return;
  }
  // The rest of the background is still to be drawn by paints of the whole plan, so a small
  // rectangle will not do.
  if (m_backgroundInProgress) {
    RedrawViews(true, false, false, nullptr);
    return;
  }
  const CViewTransform& plan = m_views[kPlanView];
  const POINT newPixel = plan.WorldToScreen(position.x, position.y);
  const POINT oldPixel = plan.WorldToScreen(old.x, old.y);
  // A move within one pixel changes nothing on the screen.
  if (hasOld && hasNew && newPixel.x == oldPixel.x && newPixel.y == oldPixel.y) return;
  // A position not drawn as its image alone has the direction marker at the position and the
  // image, when there is one, beside it, down and right.
  SIZE marker{};
  const bool withMarker = !IsPositionDrawnAsImage(false);
  if (withMarker) {
    if (const unsigned id = MapGnssInUse().GetDirectionMarkerId(); id != 0) marvek::ui::SharedZtBitmap(id)->GetSize(&marker);
  }
  // The pixel is passed by value, so shifting it does not touch the caller's. With a marker of 20
  // by 20 and an offset of 7, the marker's square reaches 12 around the position, and the image is
  // taken 17 to the right and down.
  auto addPosition = [&](POINT pixel, int offset) {
    if (withMarker) {
      AddDirtyPoint(pixel, std::max<int>(marker.cx, marker.cy) / 2 + 2);
      pixel.x += marker.cx / 2 + offset;
      pixel.y += marker.cy / 2 + offset;
    }
    AddDirtyPoint(pixel, iconSize / 2);
  };
  if (hasNew) addPosition(newPixel, 7);
  if (hasOld) addPosition(oldPixel, 10);
  if (hasNew && m_targetPosition.IsValid()) {
    const RECT& r = m_viewRects[kPlanView];
    AddDirtyPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 64);
    const POINT target = plan.WorldToScreen(m_targetPosition.x, m_targetPosition.y);
    // The target may lie on any side of the position, so the corners are put in order first.
    AddDirtyRect(RECT{std::min(target.x, newPixel.x), std::min(target.y, newPixel.y), std::max(target.x, newPixel.x),
                      std::max(target.y, newPixel.y)});
  }
  FlushDirtyRect();
}

void CFSMap::OnGpsPosition(const CLocation& position, bool changed, double speed) {
  // A position that arrives while blocked is dropped, not kept for later.
  if (m_positionBlocks == 0) UpdateCurrentPosition(position, changed, speed);
}

void CFSMap::BlockPositionUpdates() {
  // Counted, so that blocks can be nested; positions are accepted again after the last one is
  // lifted.
  ++m_positionBlocks;
  ClearCurrentPosition();
}

void CFSMap::UnblockPositionUpdates() {
  // A surplus call must not take the count below zero.
  if (m_positionBlocks == 0) return;
  --m_positionBlocks;
  // Also clears a position set directly through UpdateCurrentPosition during the block, so the map
  // waits for a fresh one.
  ClearCurrentPosition();
}

void CFSMap::ClearCurrentPosition() {
  // Read before the clearing; without a shown position no repaint is needed.
  const bool shown = m_currentPosition.IsValid();
  m_currentPosition = CLocation(kNullValue, kNullValue);
  // The mark and the target arrow drawn from it go.
  if (shown) RedrawViews(true, false, false, nullptr);
}

void CFSMap::OnMapPointRemoved(const CPointRecord& point) {
  // Coverage is computed from surface points, so removing a point of another layer leaves it
  // standing.
  if (GetSiteSource().GetJobPointLayer(point) == JobPointLayer::kSurface) m_coverage->Reset();
  Redraw(kPlanView);
}

void CFSMap::SetMapTargetPosition(const CLocation& target) {
  // An invalid target in whatever form is stored as null coordinates. It must be stored before the
  // angle is taken from it.
  m_targetPosition = target.IsValid() ? target : CLocation(kNullValue, kNullValue);
  m_targetArrowAngle = GetTargetDirectionAngle();
  RedrawViews(true, false, false, nullptr);
}

ZtBitmap* CFSMap::GetPositionIcon(bool sectionVariant) {
  const int style = MapGnssInUse().GetPositionIconStyle();
  const bool loaded = m_positionIcon != nullptr && m_positionIcon->GetSafeHandle() != nullptr;
  // The bitmap is kept until its style or variant changes, so a pointer handed out earlier may be
  // gone after the next call.
  if (!loaded || style != m_positionIconStyle || sectionVariant != m_positionIconVariant) {
    m_positionIcon = std::make_unique<ZtBitmap>();
    m_positionIconStyle = style;
    m_positionIconVariant = sectionVariant;
    const unsigned id = MapGnssInUse().GetPositionIconId(style, sectionVariant);
    // A failed load leaves no icon, and the next call tries again.
    if (id == 0 || !AttachResourceBitmap(m_positionIcon.get(), id)) m_positionIcon.reset();
  }
  return m_positionIcon.get();
}

bool CFSMap::IsPositionDrawnAsImage(bool sectionVariant) {
  const int style = MapGnssInUse().GetPositionIconStyle();
  // If the image cannot be loaded, these styles too fall back to the direction marker.
  return (style == 0 || style == 6) && GetPositionIcon(sectionVariant) != nullptr;
}

double CFSMap::GetTargetDirectionAngle() const {
  if (!m_targetPosition.IsValid() || !m_currentPosition.IsValid()) return 0.0;
  // The direction from the current position to the target as the plan view draws it, its
  // rotation and mirrored axes included, clockwise from the screen's up: the guide arrow's
  // picture points up and is turned clockwise on the screen by this angle.
  const CViewTransform& plan = m_views[kPlanView];
  // Unrounded screen coordinates keep the angle steady when the two lie only a few pixels apart.
  const ScreenPointF from = plan.WorldToScreenExact(m_currentPosition.x, m_currentPosition.y);
  const ScreenPointF to = plan.WorldToScreenExact(m_targetPosition.x, m_targetPosition.y);
  const double right = to.x - from.x, down = to.y - from.y;
  // With both at the same place there is no direction, and the arrow stays upright.
  if (right == 0.0 && down == 0.0) return 0.0;
  // The arguments are swapped against the usual order to measure from up, clockwise: a target to
  // the right (10, 0) gives pi/2, and one straight below gives pi.
  return NormalizeAngle(std::atan2(right, -down));
}

// ---- picking ----

std::uint32_t CFSMap::GetPickableObjectKinds() const {
  // Follows the display switches, so a point that is not drawn cannot be tapped.
  std::uint32_t kinds = 0;
  if (gSite.Display.DrawControlPts) kinds |= 0x301;
  if (gSite.Display.DrawStakeoutPts) kinds |= 0x446;
  if (gSite.Display.DrawSurveyData) kinds |= 0x10;
  if (gSite.Display.DrawSurfaceData) kinds |= 0x8;
  return kinds;
}

std::uint32_t CFSMap::GetVisibleLineKinds() const {
  std::uint32_t kinds = 0;
  // Line kinds have bits of their own, not those of the points. 0xFB leaves out just the bit 0x4
  // of the low byte, which belongs to the survey data.
  if (gSite.Display.DrawSurfaceData) kinds |= 0xFB;
  if (gSite.Display.DrawSurveyData) kinds |= 0x4;
  return kinds;
}

void CFSMap::SetPointSource(PointSource source, PointListsVersion version) {
  m_pointSource = std::move(source);
  m_pointListsVersion = std::move(version);
  // The old indexes point to records of the old source, and the new source may count its versions
  // from the same numbers.
  m_pointIndexes->entries.clear();
}

void CFSMap::CollectPointsNear(const CLocation& position, double tolerance, std::uint32_t kindMask,
                               std::vector<CPointRecord*>& out) const {
  if (!m_pointSource) return;
  std::uint32_t scanned = kindMask;
  // The listed kinds are answered from an index; the others have no version to watch and are
  // gathered anew at each call.
  const std::uint32_t listed = kindMask & kListedPointKinds;
  if (listed != 0 && m_pointListsVersion) {
    const std::uint64_t version = m_pointListsVersion();
    std::vector<MapPointIndexes::Entry>& entries = m_pointIndexes->entries;
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const MapPointIndexes::Entry& e) { return e.mask == listed; });
    // A missing index and an outdated one are both built from a fresh collection.
    if (entry == entries.end() || entry->version != version) {
      std::vector<CPointRecord*> points;
      m_pointSource(listed, points);
      if (entry == entries.end()) {
        // The entries are ordered by use, so the last is the one unused for longest.
        if (entries.size() == MapPointIndexes::kKept) entries.pop_back();
        entry = entries.insert(entries.end(), {listed, version, CPointTapIndex()});
      }
      entry->version = version;
      entry->index = CPointTapIndex(std::move(points));
    }
    // Brings the entry to the front and keeps the order of the rest: A, B, C with C in use becomes
    // C, A, B. Afterwards entry no longer marks it, hence front() below.
    std::rotate(entries.begin(), entry, entry + 1);
    entries.front().index.CollectNear(position, tolerance, out);
    scanned &= ~kListedPointKinds;
    if (scanned == 0) return;
  }
  // Also the way for the listed kinds when no version function is set.
  std::vector<CPointRecord*> points;
  m_pointSource(scanned, points);
  CPointTapIndex::Scan(points, position, tolerance, out);
}

CPointRecord* CFSMap::HitTest(const CLocation& position, double tolerance, std::uint32_t kindMask, bool* cancelled) {
  if (cancelled) *cancelled = false;
  kindMask &= GetPickableObjectKinds();
  if (tolerance <= 0.0) tolerance = PixelsToWorldDistance(m_views[kPlanView], kDefaultTapPixels);
  std::vector<CPointRecord*> candidates;
  CollectPointsNear(position, tolerance, kindMask, candidates);
  if (candidates.size() == 1) return candidates.front();
  // Spread out: the sides of the candidates' box, moved only by points more than 0.05 beyond.
  Extents2D box;
  if (!candidates.empty()) {
    const CLocation& first = candidates.front()->GetPosition();
    // Starts as a box without size at the first candidate, in the order top, bottom, left, right.
    box.Set(first.y, first.y, first.x, first.x);
    for (const CPointRecord* point : candidates) {
      const CLocation& p = point->GetPosition();
      if (p.x < box.left - kSpreadTolerance) box.left = p.x;
      if (p.x > box.right + kSpreadTolerance) box.right = p.x;
      if (p.y < box.bottom - kSpreadTolerance) box.bottom = p.y;
      if (p.y > box.top + kSpreadTolerance) box.top = p.y;
    }
    // Spread has to show in both directions. Points at (0, 0) and (0.3, 0.02) leave the height at
    // zero and are offered as a list; (0, 0) and (0.3, 0.2) go to the nearest.
    if (box.right == box.left || box.top == box.bottom) box.SetEmpty();
  }
  if (box.IsEmpty()) {
    CPointRecord* chosen = ChoosePointFromList(candidates);
    // Tells a tap where the user chose nothing from one that found no point at all.
    if (cancelled) *cancelled = !chosen && !candidates.empty();
    return chosen;
  }
  CPointRecord* nearest = nullptr;
  double best = 0.0;
  for (CPointRecord* point : candidates) {
    const double d = Distance2D(point->GetPosition(), position);
    // At equal distance the later candidate wins.
    if (!nearest || d <= best) {
      nearest = point;
      best = d;
    }
  }
  return nearest;
}

bool CFSMap::CollectLinesNearPosition(std::vector<CPolyRecord*>& out, double tolerance, const CLocation& position,
                                      const std::vector<CPolyRecord*>& candidates) const {
  if (GetVisibleLineKinds() == 0) return false;
  if (tolerance <= 0.0) tolerance = PixelsToWorldDistance(m_views[kPlanView], kDefaultTapPixels);
  bool found = false;
  for (CPolyRecord* line : candidates) {
    // A square of twice the tolerance around the position, given as left, top, right, bottom.
    if (!line->IsInBox(position.x - tolerance, position.y + tolerance, position.x + tolerance, position.y - tolerance))
      continue;
    out.push_back(line);
    // Speaks for lines added by this call; out may have held others before.
    found = true;
  }
  return found;
}

CPolyRecord* CFSMap::PickNearestLine(const std::vector<CPolyRecord*>& candidates, const CLocation& position) const {
  if (candidates.empty()) return nullptr;
  // Without a valid position no distance can be compared, so the first line is taken.
  if (candidates.size() == 1 || !position.IsValid()) return candidates.front();
  CPolyRecord* best = nullptr;
  double bestDistance = 0.0;
  for (CPolyRecord* line : candidates) {
    double station = 0.0, offset = 0.0;
    CLocation foot;
    CSegment* segment = nullptr;
    // A line without a nearest point drops out of the comparison.
    if (!line->NearestPoint(position, station, offset, foot, segment)) continue;
    const double d = Distance2D(position, foot);
    // At equal distance the earlier line stays, unlike the points in HitTest.
    if (!best || d < bestDistance) {
      best = line;
      bestDistance = d;
    }
  }
  // If no line gave a foot point, the first is returned, so a list with candidates always has a
  // result.
  return best ? best : candidates.front();
}

CPointRecord* CFSMap::ChoosePointFromList(const std::vector<CPointRecord*>& candidates) const {
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates.front();
  // Without a chooser several candidates stay undecided and none is returned.
  if (!m_chooser) return nullptr;
  std::vector<CString> entries;
  for (const CPointRecord* point : candidates) {
    CString entry;
    // Name and elevation tell apart points lying on nearly the same spot.
    entry.Format(LoadResString(IDS_CHOOSE_POINT_ENTRY).GetString(), CString(point->GetPointName()),
                 FormatElevation(point->GetPosition().z));
    entries.push_back(entry);
  }
  const int chosen = m_chooser(IDS_CHOOSE_POINT_TITLE, entries);
  // The entries are in the candidates' order, so the index leads straight back; anything outside
  // the range, such as a cancelled list, gives null.
  return chosen >= 0 && chosen < static_cast<int>(candidates.size()) ? candidates[static_cast<std::size_t>(chosen)]
                                                                       : nullptr;
}

bool IsValidGridCell(int index, CMapGridTable& table) { return index >= 0 && index < table.GetCellCount(); }

CFSMap& GetGlobalMap() {
  // Built at the first call and kept until the program ends, so users need not care about the
  // order in which globals are set up.
  static CFSMap map;
  return map;
}

// Starts the plan's background anew, so it suits changed content; a moved mark needs only
// RedrawViews.
void RedrawMap() { GetGlobalMap().Redraw(kPlanView); }
