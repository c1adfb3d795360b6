/*
 * Runs one map window that shows a plan, section or profile view, while the zoom itself lives in
 * the global map's converter for m_viewType. Bar buttons arrive in OnCommand and either act at
 * once or switch on a mode; OnPress then picks what a press starts, and mouse move and release
 * carry that drag to its end. Layout places the bars, the top buttons and the map area and hands
 * the area's size to the map, the buffer and the alignment layer. Many methods may run before the
 * window exists and test its handle first; OnDestroy undoes what OnCreate registered.
 */
#include "app/modes/map/MapCtrl.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/AlignmentLayer.h"
#include "app/modes/map/DisplayOptionsDlg.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/MapHooks.h"
#include "app/modes/map/MapPopup.h"
#include "app/view/BackgroundBitmap.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/controls/BaseControls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr UINT kZoomBarId = 1000;
constexpr UINT kOptionsBarId = 1001;

// A square about the box's centre whose half-side is half the box's diagonal, so that the data
// stays inside whatever the rotation.
void MakeSquareForRotation(Extents2D& box) {
  // An empty box stays empty, so callers can still test for it afterwards. As an example, a box
  // from 0 to 30 across and 0 to 40 up has a diagonal of 50, so the half-side is 25 about the
  // centre (15, 20): the result runs from -10 to 40 across and from -5 to 45 up.
  if (box.IsEmpty()) return;
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double half = std::hypot(box.right - box.left, box.top - box.bottom) / 2.0;
  box.Set(cy + half, cy - half, cx - half, cx + half);
}

// Orientation mode 1 is the one treated as unrotated here; any other value makes the zoom code
// allow for a turned view.
bool IsMapRotated() { return GetGlobalMap().GetOrientationMode() != 1; }

void IncludeDrawingPair(const CDxfFile* first, const CDxfFile* second, Extents2D& box) {
  for (const CDxfFile* drawing : {first, second}) {
    if (!drawing) continue;
    Extents2D extents;
    drawing->GetVisibleExtents(extents);
    box.Include(extents);
  }
}

}  // namespace

CFSMapCtrl::CFSMapCtrl(CFSMapDlg* owner)
    : m_owner(owner),
      m_opBar(std::make_unique<CFSMapOpBar>()),
      m_zoomBar(std::make_unique<CFSMapZoomBar>()),
      m_buffer(std::make_unique<CBackgroundBitmap>()),
      m_alignmentLayer(std::make_unique<CFSAlignmentBitmap>(&GetGlobalMap())) {
  MapControlGlobals& globals = GetMapControlGlobals();
  // The index is shared by the whole program, so a value other than 0 or 1 is put back to 0 in the
  // shared state itself, not just read as the options bar here.
  if (globals.lastChosenBar != 0 && globals.lastChosenBar != 1) globals.lastChosenBar = 0;
  m_currentBar = globals.lastChosenBar == 1 ? static_cast<CFSMapBar*>(m_zoomBar.get()) : m_opBar.get();
  m_fixedExtent.SetEmpty();
  m_regionBox.SetEmpty();
}

CFSMapCtrl::~CFSMapCtrl() {
  // Destroying the window here lets OnDestroy run while this class's members still exist; by the
  // time the base destructor runs they would be gone. The layer is released only after OnDestroy
  // has taken the window from it.
  if (GetSafeHwnd()) DestroyWindow();
  m_alignmentLayer.reset();
}

// ---- lifetime ----

int CFSMapCtrl::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The layer gets its window before ShowBars, because that call ends in Layout, which already
  // resizes the layer and gives it a view. The popup listener is added last, when the control is
  // ready to be repainted.
  m_alignmentLayer->SetWindow(this);
  ShowBars(true);
  RegisterWithMap();
  if (m_viewType == kPlan && IsFixedExtent()) {
    m_opBar->ShowWindow(SW_HIDE);
    m_zoomBar->ShowWindow(SW_HIDE);
  }
  AddPopupListener(&CFSMapCtrl::OnPopupChanged, this);
  m_popupListening = true;
  return 0;
}

void CFSMapCtrl::OnDestroy() {
  // The listener holds a plain pointer to this control, so it is removed before anything is taken
  // down. The flag keeps a window whose creation stopped early from removing a listener it never
  // added.
  if (m_popupListening) RemovePopupListener(&CFSMapCtrl::OnPopupChanged, this);
  m_popupListening = false;
  if (m_zoomBar->GetSafeHwnd()) m_zoomBar->DestroyWindow();
  if (m_opBar->GetSafeHwnd()) m_opBar->DestroyWindow();
  UnregisterFromMap();
  DestroyTopControls();
  m_alignmentLayer->SetWindow(nullptr);
  KillTimer(kZoomInTimer);
  KillTimer(kZoomOutTimer);
  CWnd::OnDestroy();
}

void CFSMapCtrl::OnPopupChanged(void* self) {
  // A new message is shown again, whatever a press dismissed before.
  if (!GetMapPopupText().IsEmpty()) GetMapControlGlobals().popupDismissed = false;
  // The listener is a static function, so the control comes back as the pointer that OnCreate gave
  // to AddPopupListener.
  auto* control = static_cast<CFSMapCtrl*>(self);
  if (control->GetSafeHwnd()) control->Invalidate(FALSE);
}

void CFSMapCtrl::RegisterWithMap() {
  CFSMap& map = GetGlobalMap();
  // The check keeps a second call from putting the same control into the map's list twice.
  if (!map.IsRegisteredMapCtrl(this)) map.RegisterMapCtrl(this);
}

void CFSMapCtrl::UnregisterFromMap() { GetGlobalMap().UnregisterMapCtrl(this); }

void CFSMapCtrl::SendRedraw() {
  // The message is sent, not posted: the window's own thread has restarted the layer by the time
  // this returns.
  if (GetSafeHwnd()) SendMessage(kMapRedrawMessage, 0, 0);
}

void CFSMapCtrl::InvalidateView(const RECT* rect) {
  if (!GetSafeHwnd()) return;
  if (rect)
    InvalidateRect(rect, FALSE);
  else
    Invalidate(FALSE);
}

CViewTransform& CFSMapCtrl::View() const { return GetGlobalMap().GetViewConverter(m_viewType); }

LRESULT CFSMapCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMapRedrawMessage:
      m_alignmentLayer->RestartDrawing();
      return 0;
    case WM_RBUTTONDOWN:
      // A right press zooms out one step in every view type and ends here, so neither the base
      // class nor the parent's tap message sees it.
      GetGlobalMap().ZoomOut(m_viewType);
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- view state ----

void CFSMapCtrl::SetViewType(int type) {
  // Setting the type already in use returns before ClearObjects, so the objects on show survive. A
  // real change drops them, since their coordinates belong to the view they were added for.
  if (type == m_viewType) return;
  m_viewType = type;
  ClearObjects();
  if (!GetSafeHwnd()) return;
  if (m_owner) m_owner->ClearShownViewObjects();
  // The type must already be changed here, because both View and OnZoomExtents go by m_viewType. A
  // section or profile view that has a valid window keeps its earlier zoom.
  if ((type == kSection || type == kProfile) && !View().IsValid()) OnZoomExtents();
  UpdateBarVisibility();
  Invalidate(FALSE);
}

void CFSMapCtrl::ShowTools() {
  ShowBars(true);
  for (TOPCONTROL& control : m_topControls)
    if (!control.hidden && control.button && control.button->GetSafeHwnd()) control.button->ShowWindow(SW_SHOW);
}

void CFSMapCtrl::ShowBars(bool create) {
  if (!GetSafeHwnd()) return;
  // Both bars are created together, so the zoom bar's handle answers for the pair. They start
  // without WS_VISIBLE, and UpdateBarVisibility then shows the current one. The rectangle is only
  // a placeholder, as Layout sets the real place and size.
  if (create && !m_zoomBar->GetSafeHwnd()) {
    const RECT r{0, 0, m_zoomBar->m_height, 1};
    m_zoomBar->Create(nullptr, u"MapZoomBar", WS_CHILD, r, this, kZoomBarId);
    m_opBar->Create(nullptr, u"MapOptionsBar", WS_CHILD, r, this, kOptionsBarId);
    UpdateBarVisibility();
  }
  RECT client{};
  GetClientRect(&client);
  Layout(client.right, client.bottom);
}

void CFSMapCtrl::UpdateBarVisibility() {
  // At most one bar is shown, the current one, and none at all in a plan view with a fixed extent,
  // where zooming by hand has no place.
  const bool wanted = !(m_viewType == kPlan && IsFixedExtent());
  for (CFSMapBar* bar : {static_cast<CFSMapBar*>(m_opBar.get()), static_cast<CFSMapBar*>(m_zoomBar.get())}) {
    if (!bar->GetSafeHwnd()) continue;
    const bool show = wanted && bar == m_currentBar;
    // A child window also counts as not visible while its parent is hidden. A bar that should show
    // therefore gets its ShowWindow even before the control appears, and comes up together with
    // it.
    if ((bar->IsWindowVisible() != FALSE) != show || (show && !IsWindowVisible()))
      bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

void CFSMapCtrl::SetFixedExtent(const Extents2D& box) {
  // An empty box is the way to end the fixed extent, and ending one that was never set does
  // nothing.
  if (box.IsEmpty()) {
    ToggleFixedExtent();
    return;
  }
  if (IsFixedExtent() && box == m_fixedExtent) return;
  CFSMap& map = GetGlobalMap();
  // Only the first box saves the plan window and suspends the rotation. Replacing one fixed box by
  // another skips this, so the zoom from before the first box is kept and the single
  // ResumeRotation in ToggleFixedExtent still matches.
  if (!IsFixedExtent()) {
    // The plan zoom to go back to; the rotation rests while the extent is fixed.
    const CViewTransform& plan = map.GetViewConverter(kPlanView);
    m_savedPlanWindow.Set(plan.GetWindowMaxY(), plan.GetWindowMinY(), plan.GetWindowMinX(), plan.GetWindowMaxX());
    m_planWindowSaved = plan.IsValid();
    map.SuspendRotation();
  }
  m_fixedExtent = box;
  m_alignmentLayer->RestartDrawing();
  m_displayFlags |= kMapFixedExtent;
  UpdateBarVisibility();
}

void CFSMapCtrl::ToggleFixedExtent() {
  // Despite the name this only ever ends a fixed extent; without one it returns, so it can be
  // called freely.
  if (!IsFixedExtent()) return;
  CFSMap& map = GetGlobalMap();
  map.ResumeRotation();
  // The window is restored only if the plan view was valid when it was saved; otherwise there is
  // no zoom worth going back to and the view is left as it is.
  if (m_planWindowSaved) map.ZoomViewToWindow(m_savedPlanWindow, false, kPlanView);
  m_planWindowSaved = false;
  m_displayFlags &= ~kMapFixedExtent;
  m_fixedExtent.SetEmpty();
  m_alignmentLayer->RestartDrawing();
  UpdateBarVisibility();
}

void CFSMapCtrl::SetTargetArrow() {
  m_displayFlags |= kMapShowTargetArrow;
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

void CFSMapCtrl::ClearTargetArrow() {
  m_displayFlags &= ~kMapShowTargetArrow;
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

void CFSMapCtrl::SetTargetLine() {
  m_displayFlags |= kMapShowTargetLine;
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

void CFSMapCtrl::ClearTargetLine() {
  m_displayFlags &= ~kMapShowTargetLine;
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

void CFSMapCtrl::SetCrossSectionObject(ZtRefPtr<CMapCrossSection> section) {
  // The comparison is by pointer: the same section passed again causes no repaint, even if its
  // contents have changed in the meantime.
  if (section.Get() == m_section.Get()) return;
  m_section = std::move(section);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSMapCtrl::ShowCrossSection(const CLocation& origin, bool reversed, ZtRefPtr<CMapCrossSection> section,
                                  double direction, bool alternateHint) {
  m_sectionLine.Set(direction, reversed, origin);
  m_alternateHint = alternateHint;
  SetCrossSectionObject(std::move(section));
  // The line, the hint and the section above are replaced on each call, but what follows is only
  // for the change from hidden to shown. An update of a shown section therefore keeps the zoom the
  // user has chosen.
  if (m_sectionShown) return;
  if (!!IsValidValue(origin.x) && !!IsValidValue(origin.y) && !!IsValidValue(direction)) {
    m_sectionShown = true;
    GetGlobalMap().SetSectionShown(true);
    if (GetSafeHwnd()) {
      if (!GetGlobalMap().GetViewConverter(kCrossSectionView).IsValid()) OnZoomExtents();
      Invalidate(FALSE);
    }
  } else {
    HideCrossSection();
  }
}

void CFSMapCtrl::HideCrossSection() {
  if (!m_sectionShown) return;
  m_sectionShown = false;
  GetGlobalMap().SetSectionShown(false);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSMapCtrl::ShowProfile(const CFSVProfilePlane& plane) {
  if (m_profileShown) return;  // a new plane waits until the shown one is hidden
  m_profilePlane = plane;
  if (!m_profilePlane.IsDefined()) {
    HideProfile();
    return;
  }
  m_profileShown = true;
  GetGlobalMap().SetProfileShown(true);
  if (GetSafeHwnd()) {
    if (!GetGlobalMap().GetViewConverter(kProfileView).IsValid()) OnZoomExtents();
    Invalidate(FALSE);
  }
}

void CFSMapCtrl::HideProfile() {
  if (!m_profileShown) return;
  m_profileShown = false;
  GetGlobalMap().SetProfileShown(false);
  m_profilePlane = CFSVProfilePlane();
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSMapCtrl::SetInstrumentPosition(const CLocation& position) {
  m_instrumentPosition = position;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSMapCtrl::UseOwnInstrumentPosition() {
  m_instrumentPosition = CLocation(kNullValue, kNullValue, kNullValue);
  m_ownInstrumentPosition = true;
}

void CFSMapCtrl::SetPreviewDrawings(const CDxfFile* first, const CDxfFile* second) {
  // Nothing is drawn or zoomed here; OnZoomExtents reads the pair later, while m_previewMode is
  // on. Either pointer may be null.
  m_previewFirst = first;
  m_previewSecond = second;
}

void CFSMapCtrl::ZoomToPreviewDrawings(const CDxfFile* first, const CDxfFile* second, Extents2D& box) {
  CFSMap& map = GetGlobalMap();
  // The box is an output: it receives the plan window to go back to, and must be filled before the
  // zoom below changes that window. While a fixed extent holds a saved window, that one is the
  // real place to return to. If the drawings have no visible extents the zoom stays, but the box
  // is still filled.
  if (m_planWindowSaved) {
    box = m_savedPlanWindow;
  } else {
    const CViewTransform& plan = map.GetViewConverter(kPlanView);
    box.Set(plan.GetWindowMaxY(), plan.GetWindowMinY(), plan.GetWindowMinX(), plan.GetWindowMaxX());
  }
  Extents2D drawings;
  drawings.SetEmpty();
  IncludeDrawingPair(first, second, drawings);
  if (!drawings.IsEmpty()) map.ZoomViewToWindow(drawings, false, kPlanView);
}

void CFSMapCtrl::SetViewWindow(double top, double bottom, double left, double right) {
  Extents2D box;
  box.top = top;
  box.bottom = bottom;
  box.left = left;
  box.right = right;
  GetGlobalMap().ZoomViewToWindow(box, false, m_viewType);
}

void CFSMapCtrl::SetAlignmentLayerSource(ZtRefPtr<CAlignment> object) {
  m_alignmentLayer->SetDesignObjects(std::move(object));
}

void CFSMapCtrl::SetAlignmentLayerObject(ZtRefPtr<CAlignment> object, bool flag) {
  m_alignmentLayer->SetTickSource(std::move(object), flag);
}

// ---- conversions ----

namespace {

const CLocation kNoLocation(kNullValue, kNullValue, kNullValue);

// The map's conversions over the section line: a point without elevation still gets its
// along-line distance (its section elevation null), and a section point without elevation its
// plan position (its z null).
CLocation MapWorldToSection(const CSectionLine& line, const CLocation& world) {
  const bool noElevation = !IsValidValue(world.z);
  CLocation out;
  // Zero only gives the conversion a number to work with; the elevation that comes out is replaced
  // by null again below. A section location holds the distance along the line in x and the
  // elevation in y, and its z is always null.
  if (!line.WorldToSection(CLocation(world.x, world.y, noElevation ? 0.0 : world.z), out)) return kNoLocation;
  return CLocation(out.x, noElevation ? kNullValue : out.y, kNullValue);
}

CLocation MapSectionToWorld(const CSectionLine& line, const CLocation& section) {
  const bool noElevation = !IsValidValue(section.y);
  CLocation out;
  if (!line.SectionToWorld(CLocation(section.x, noElevation ? 0.0 : section.y), out)) return kNoLocation;
  if (noElevation) out.z = kNullValue;
  return out;
}

}  // namespace

CLocation CFSMapCtrl::ToSectionCoordinates(const CLocation& world) const { return MapWorldToSection(m_sectionLine, world); }

CLocation CFSMapCtrl::SectionToWorld(const CLocation& section) const {
  // Only a section view has coordinates that this conversion can read; in the other views the
  // answer is the null location.
  if (m_viewType != kSection) return kNoLocation;
  return MapSectionToWorld(m_sectionLine, section);
}

CLocation CFSMapCtrl::ToProfileCoordinates(const CLocation& world) const {
  CLocation plane(kNullValue, kNullValue, kNullValue);
  if (!m_profilePlane.WorldToPlane(world, plane)) return CLocation(kNullValue, kNullValue, kNullValue);
  return plane;
}

CLocation CFSMapCtrl::PixelToWorld(POINT pixel) const {
  if (m_viewType == kPlan && IsFixedExtent()) {
    CFSMap& map = GetGlobalMap();
    // The converter is copied on purpose: the fixed extent is set on the copy, so the plan view
    // that the map shares keeps its own window.
    CViewTransform view = map.GetViewConverter(kPlanView);
    view.SetWindow(m_fixedExtent.left, m_fixedExtent.right, m_fixedExtent.top, m_fixedExtent.bottom, true,
                   map.GetViewRect(kPlanView));
    return view.ScreenToWorld(pixel.x, pixel.y);
  }
  return View().ScreenToWorld(pixel.x, pixel.y);
}

// ---- map objects ----

void CFSMapCtrl::ClearObjects() {
  m_objects.RemoveAll();
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSMapCtrl::AddObject(CMapObject* object) {
  // The list holds a counted reference, and null is ignored. Unlike ClearObjects this does not
  // repaint, so many objects can be added and the view redrawn once by the caller.
  if (object) m_objects.Add(ZtRefPtr<CMapObject>(object));
}

int CFSMapCtrl::SetObjects(const CMapObjectList* objects) {
  if (!objects) return 0;
  // The objects are appended to those already in the list; a caller that wants to replace them
  // clears first. The returned count is the length of the given list, including any null entries
  // that AddObject skipped.
  for (INT_PTR i = 0; i < objects->GetSize(); ++i) AddObject(objects->GetAt(i));
  return static_cast<int>(objects->GetSize());
}

ZtRefPtr<CMapPointObj> CFSMapCtrl::AddMapPoint(const CLocation& position, COLORREF colour, bool flag, int style) {
  return CreateMapPointObj(position, m_objects, colour, flag, style != 0, 10);
}

ZtRefPtr<CMapPointObj> CFSMapCtrl::AddMapPointObject(const CLocation& position, const CMapPointObj& pointData) {
  ZtRefPtr<CMapPointObj> point =
      CreateMapSizedPointObj(position, m_objects, pointData.radius, pointData.color, pointData.selected,
                             pointData.keepFullSize);
  // The ring gap and the label are not among the creator's arguments, so they are copied
  // afterwards, and only if a point was made.
  if (point) {
    point->ringGap = pointData.ringGap;
    point->label = pointData.label;
    point->labelColor = pointData.labelColor;
  }
  return point;
}

ZtRefPtr<CMapPolyObj> CFSMapCtrl::AddMapPoly(const CPolyRecord* record, COLORREF colour, bool selected) {
  return CreateMapPolyObj(m_objects, record, colour, selected, false);
}

void CFSMapCtrl::AddMapLine(const CLocation& from, const CLocation& to, COLORREF colour, int style, bool selected,
                            bool arrow) {
  CreateMapLineObj(m_objects, from, to, colour, style, selected, arrow);
}

void CFSMapCtrl::AddMapInfiniteLine(const CLocation& point, double direction, COLORREF colour, int style,
                                    bool selected) {
  CreateMapInfiniteLineObj(m_objects, colour, style, selected, direction, point);
}

ZtRefPtr<CMapInfiniteLineObj> CFSMapCtrl::AddMapRay(const CLocation& start, double direction, COLORREF colour,
                                                   int style) {
  ZtRefPtr<CMapInfiniteLineObj> ray = CreateMapInfiniteLineObj(m_objects, colour, style, false, direction, start);
  if (ray) ray->arrow = false;
  return ray;
}

void CFSMapCtrl::IncludeObjectExtents(Extents2D& box) const {
  for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
    if (const CMapObject* object = m_objects.GetAt(i)) object->ExtendExtents(box);
}

// ---- top controls ----

UINT CFSMapCtrl::AddTopButton(TopControlCallback callback, std::intptr_t argument, const CString& text,
                              const RECT& rect, int xOffset, int yOffset) {
  // OnCommand finds a button by this id, so ids must stay between kFirstTopControlId and
  // kLastTopControlId; a higher one would not reach the callback.
  const UINT id = m_nextTopControlId++;
  TOPCONTROL control;
  control.callback = callback;
  control.argument = argument;
  control.id = id;
  control.corner = 3;
  control.xOffset = xOffset;
  control.yOffset = yOffset;
  // The raw pointer is owned by the entry in m_topControls and freed by RemoveTopControl or
  // DestroyTopControls. Without a window the button object exists but has no handle; Layout and
  // ShowTools pass over such an entry.
  auto* button = new CBaseButton();
  if (GetSafeHwnd() && button->Create(text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id)) {
    CFont* font = GetGlobalMap().GetLabelFont();
    button->SetFont(font ? font : marvek::ui::AppFont(3));
  }
  control.button = button;
  m_topControls.push_back(control);
  RECT client{};
  if (GetSafeHwnd()) {
    GetClientRect(&client);
    Layout(client.right, client.bottom);
  }
  return id;
}

void CFSMapCtrl::RemoveTopControl(TopControlCallback callback, std::intptr_t argument) {
  for (auto it = m_topControls.begin(); it != m_topControls.end(); ++it) {
    // Both the callback and its argument must match, so one callback can serve several buttons.
    // Only the first match goes, and the loop ends right after the erase because the iterator is
    // then no longer valid.
    if (it->callback != callback || it->argument != argument) continue;
    if (it->button) {
      if (it->button->GetSafeHwnd()) it->button->DestroyWindow();
      delete it->button;
    }
    m_topControls.erase(it);
    break;
  }
  // Ids start over only when no button is left, so a new button never gets the id of one that
  // still exists.
  if (m_topControls.empty()) m_nextTopControlId = kFirstTopControlId;
}

void CFSMapCtrl::DestroyTopControls() {
  for (TOPCONTROL& control : m_topControls) {
    if (!control.button) continue;
    if (control.button->GetSafeHwnd()) control.button->DestroyWindow();
    delete control.button;
  }
  m_topControls.clear();
  m_nextTopControlId = kFirstTopControlId;
}

BOOL CFSMapCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= kFirstTopControlId && id <= kLastTopControlId) {
    for (const TOPCONTROL& control : m_topControls) {
      if (control.id != id) continue;
      // The method returns straight after the callback and does not touch the list again, because
      // the callback may add or remove top buttons and so invalidate the loop.
      if (control.callback) control.callback(control.argument);
      return TRUE;
    }
    return TRUE;
  }
  // The bars are hidden while the plan view has a fixed extent; their commands are ignored.
  if (m_viewType == kPlan && IsFixedExtent()) {
    switch (id) {
      case kCmdMapSwitchBar:
      case kCmdMapZoomExtents:
      case kCmdMapZoomWindow:
      case kCmdMapZoomIn:
      case kCmdMapZoomOut:
      case kCmdMapCentrePosition:
      case kCmdMapDisplayOptions:
      case kCmdMapPanMode:
        return TRUE;
      default:
        break;
    }
  }
  switch (id) {
    case kCmdMapSwitchBar:
      OnSwitchBar();
      return TRUE;
    case kCmdMapZoomExtents:
      OnZoomExtents();
      return TRUE;
    case kCmdMapZoomWindow:
      OnZoomWindow();
      return TRUE;
    case kCmdMapZoomIn:
      OnZoomIn();
      return TRUE;
    case kCmdMapZoomOut:
      OnZoomOut();
      return TRUE;
    case kCmdMapCentrePosition:
      OnCentrePosition();
      return TRUE;
    case kCmdMapDisplayOptions:
      OnDisplayOptions();
      return TRUE;
    case kCmdMapPanMode:
      OnPanMode();
      return TRUE;
    default:
      return CWnd::OnCommand(wParam, lParam);
  }
}

// ---- toolbar commands ----

int CFSMapCtrl::GetCurrentBarIndex() const { return m_currentBar == m_zoomBar.get() ? 1 : 0; }

void CFSMapCtrl::SetButtonInverted(UINT command, bool inverted) {
  for (CFSMapBar* bar : {static_cast<CFSMapBar*>(m_opBar.get()), static_cast<CFSMapBar*>(m_zoomBar.get())}) {
    // Most commands sit on one bar only: zoom rectangle and pan on the options bar, zoom in and
    // out on the zoom bar. Both bars are searched, and a bar without the command answers null and
    // is passed over.
    if (CFSIconButton* button = bar->FindButton(command)) {
      button->SetInverted(inverted ? TRUE : FALSE);
      button->Invalidate();
    }
  }
}

void CFSMapCtrl::OnSwitchBar() {
  // The buttons that switch these two modes off are on the options bar. Ending the modes first
  // keeps one from staying active after its button has been hidden.
  CancelZoomWindow();
  CancelPan();
  if (m_currentBar->GetSafeHwnd()) m_currentBar->ShowWindow(SW_HIDE);
  m_currentBar = m_currentBar == m_zoomBar.get() ? static_cast<CFSMapBar*>(m_opBar.get()) : m_zoomBar.get();
  // The choice goes into the shared state, where the constructor reads it, so a control made later
  // opens with this bar.
  GetMapControlGlobals().lastChosenBar = GetCurrentBarIndex();
  UpdateBarVisibility();
}

void CFSMapCtrl::OnZoomExtents() {
  CFSMap& map = GetGlobalMap();
  Extents2D box;
  box.SetEmpty();
  if (m_viewType == kSection) {
    IncludeObjectExtents(box);
    if (m_section) {
      std::vector<CSectionNode> nodes;
      m_section->GetAllNodes(true, nodes);
      if (!m_singleSectionLine) {
        std::vector<CSectionNode> subgrade;
        m_section->GetAllNodes(false, subgrade);
        nodes.insert(nodes.end(), subgrade.begin(), subgrade.end());
      }
      for (const CSectionNode& node : nodes)
        if (!!IsValidValue(node.section.x) && !!IsValidValue(node.section.y)) box.AddPoint(node.section.x, node.section.y);
      // The section's whole extents count only when a valid subgrade other than zero is set in the
      // work order and the section is not limited to a single line.
      if (gWorkOrder.Roadway.Subgrade != 0.0 && !!IsValidValue(gWorkOrder.Roadway.Subgrade) && !m_singleSectionLine)
        box.Include(m_section->GetExtents());
    } else if (!!IsValidValue(m_sectionLabelElevation)) {
      // With no section there may be no nodes to zoom to, so a point at distance 0 on the label's
      // elevation keeps that elevation in view.
      box.AddPoint(0.0, m_sectionLabelElevation);
    }
    const CLocation& position = map.GetCurrentPosition();
    // The position needs an elevation here, because in a section view the elevation is its
    // vertical coordinate.
    if (m_showPosition && !!IsValidValue(position.x) && !!IsValidValue(position.y) && !!IsValidValue(position.z)) {
      const CLocation section = ToSectionCoordinates(position);
      if (!!IsValidValue(section.x) && !!IsValidValue(section.y)) box.AddPoint(section.x, section.y);
    }
    map.ZoomViewToBox(0, &box, kCrossSectionView);
    return;
  }
  if (m_viewType == kProfile) {
    IncludeObjectExtents(box);
    if (m_gridTable) {
      const int count = m_gridTable->GetCellCount();
      if (count > 0) {
        // Adding the first and the last cell is enough as long as the cells run in order from one
        // to the other; the ones between are not looked at.
        box.Include(m_gridTable->GetCellBox(0));
        box.Include(m_gridTable->GetCellBox(count - 1));
      }
    }
    map.ZoomViewToBox(0, &box, kProfileView);
    return;
  }
  if (m_previewMode) {
    IncludeDrawingPair(m_previewFirst, m_previewSecond, box);
    // In preview mode only the two drawings count. If neither has visible extents the view is left
    // alone, instead of falling back on the site as the normal plan zoom below does.
    if (box.IsEmpty()) return;
    if (IsMapRotated()) MakeSquareForRotation(box);
    map.ZoomViewToWindow(box, false, kPlanView);
    map.Redraw(kPlanView);
    return;
  }
  m_alignmentLayer->IncludeLayerExtents(box);
  IncludeObjectExtents(box);
  Extents2D site;
  map.ComputeMapExtents(site);
  box.Include(site);
  // The box is squared only after the layer, the objects and the site are all in it. Squaring
  // earlier would let a later addition reach past the square once the view is turned.
  if (IsMapRotated()) MakeSquareForRotation(box);
  map.ZoomViewToBox(0, box.IsEmpty() ? nullptr : &box, kPlanView);
}

void CFSMapCtrl::OnZoomWindow() {
  // The command toggles: a second press of the button ends the mode. The zoom rectangle and pan
  // exclude each other, since a press on the map can start only one kind of drag. Finishing a drag
  // does not end the mode, so several rectangles can be drawn in a row.
  if (m_zoomWindowMode) {
    CancelZoomWindow();
    return;
  }
  CancelPan();
  m_zoomWindowMode = true;
  SetButtonInverted(kCmdMapZoomWindow, true);
}

void CFSMapCtrl::OnZoomIn() {
  // The first step comes at once and the timer repeats it while the button is held. Capture brings
  // the release to this window although the press was on the bar; without it ReleaseZoomButtons
  // would not run and the zoom would go on. OnZoomOut works the same way.
  m_zoomInHeld = true;
  SetButtonInverted(kCmdMapZoomIn, true);
  GetGlobalMap().ZoomIn(m_viewType);
  SetCapture();
  SetTimer(kZoomInTimer, kZoomRepeatMs, nullptr);
}

void CFSMapCtrl::OnZoomOut() {
  m_zoomOutHeld = true;
  SetButtonInverted(kCmdMapZoomOut, true);
  GetGlobalMap().ZoomOut(m_viewType);
  SetCapture();
  SetTimer(kZoomOutTimer, kZoomRepeatMs, nullptr);
}

void CFSMapCtrl::OnCentrePosition() {
  CFSMap& map = GetGlobalMap();
  CLocation position = map.GetCurrentPosition();
  if (!IsValidValue(position.x) || !IsValidValue(position.y)) return;
  if (m_viewType == kSection) {
    if (!IsValidValue(position.z)) return;
    // From here on the position is in section coordinates, distance and elevation, which is what
    // the pan expects for this view.
    position = ToSectionCoordinates(position);
  } else if (m_viewType == kProfile) {
    if (!m_gridTable) return;
    const int cell = m_gridTable->GetCurrentCell();
    if (cell < 0 || !m_gridTable->IsValidCell(cell)) return;
    const Extents2D cellBox = m_gridTable->GetCellBox(cell);
    // A profile view centres on the middle of the current grid cell, not on the position itself. A
    // cell from 10 to 20 across and 4 to 6 up gives the point (15, 5).
    position = CLocation((cellBox.left + cellBox.right) / 2.0, (cellBox.top + cellBox.bottom) / 2.0);
  }
  map.PanToPosition(position, m_viewType, false);
}

void CFSMapCtrl::OnDisplayOptions() {
  CFSDisplayOptionsDlg dialog(m_optionsFlagA, m_optionsFlagB, MapHooksInUse().HasRoad(), this);
  dialog.DoModal();
  // The message goes out whichever way the dialog was closed. It is posted, so the owner handles
  // it after this command has returned.
  if (m_owner && m_owner->GetSafeHwnd())
    m_owner->PostMessage(kMsgModeMessage, kCodeDisplayOptionsDone, 0);
}

void CFSMapCtrl::OnPanMode() {
  if (m_panMode) {
    CancelPan();
    return;
  }
  CancelZoomWindow();
  m_panMode = true;
  SetButtonInverted(kCmdMapPanMode, true);
}

void CFSMapCtrl::CancelZoomWindow() {
  // Leaving early when nothing is active matters, because the capture may then belong to another
  // action of this same window and must not be released. CancelPan has the same guard.
  if (!m_zoomWindowMode && !m_zoomDragging) return;
  if (GetCapture() == this) ReleaseCapture();
  m_zoomWindowMode = false;
  m_zoomDragging = false;
  SetButtonInverted(kCmdMapZoomWindow, false);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSMapCtrl::CancelPan() {
  if (!m_panMode && !m_panning) return;
  if (GetCapture() == this) ReleaseCapture();
  m_panMode = false;
  m_panning = false;
  SetButtonInverted(kCmdMapPanMode, false);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- input ----

void CFSMapCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (!OnPress(flags, POINT{point.x, point.y})) CWnd::OnLButtonDown(flags, point);
}

bool CFSMapCtrl::OnPress(UINT flags, POINT point) {
  // The order of the tests decides who gets a press: the pop-up message first, then the section or
  // profile icon, then an active mode, then the region selection, and last the parent. While a
  // message is up, any press on the map is used up by it, inside its box or not.
  if (!GetMapPopupText().IsEmpty()) {
    OnPopupTap(PtInRect(&m_popupRect, point) != FALSE);
    GetMapControlGlobals().popupDismissed = true;
    return true;
  }
  if (PtInRect(&m_iconRect, point)) {
    if (m_sectionShown && m_sectionIconEnabled) {
      if (CWnd* parent = GetParent()) parent->SendMessage(kMsgSectionIconTap, 0, 0);
      return true;
    }
    if (m_profileShown && m_profileIconEnabled) {
      if (CWnd* parent = GetParent()) parent->SendMessage(kMsgProfileIconTap, 0, 0);
      return true;
    }
  }
  // The band starts as a single point and m_moved as false, so a press released on the same spot
  // can be told from a drag.
  if (m_zoomWindowMode) {
    m_zoomDragging = true;
    m_zoomStart = point;
    m_zoomRect = RECT{point.x, point.y, point.x, point.y};
    m_moved = false;
    SetCapture();
    return true;
  }
  if (m_panMode) {
    m_panning = true;
    m_panLast = point;
    m_moved = false;
    SetCapture();
    return true;
  }
  if (m_regionSelect && m_gridTable) {
    m_regionDragging = true;
    m_regionMoved = false;
    m_regionStart = point;
    m_regionRect = RECT{point.x, point.y, point.x, point.y};
    SetCapture();
    return true;
  }
  LRESULT answer = 0;
  if (CWnd* parent = GetParent())
    answer = parent->SendMessage(kMsgMapTap, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  // A parent that answers other than zero has used the tap. Otherwise the tap may move a simulated
  // position, and the press still goes on to the base class.
  if (answer != 0) return true;
  MoveSimulatedPosition(point);
  return false;
}

RECT CFSMapCtrl::NormalisedRect(POINT a, POINT b) const {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CFSMapCtrl::DrawRubberBand(const RECT& rect) {
  CClientDC dc(this);
  // R2_NOT inverts the pixels, so drawing the same rectangle a second time brings the old picture
  // back. Each move relies on this: it draws the old band again to erase it, then the new one. The
  // hollow brush leaves the inside untouched.
  const int rop = dc.SetROP2(R2_NOT);
  HGDIOBJ brush = dc.SelectObject(GetStockObject(HOLLOW_BRUSH));
  dc.Rectangle(&rect);
  dc.SelectObject(brush);
  dc.SetROP2(rop);
}

void CFSMapCtrl::RedrawViewNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CFSMapCtrl::OnMouseMove(UINT flags, CPoint point) {
  const POINT p{point.x, point.y};
  if (m_zoomDragging) {
    if (p.x != m_zoomStart.x || p.y != m_zoomStart.y) m_moved = true;
    DrawRubberBand(m_zoomRect);
    m_zoomRect = NormalisedRect(m_zoomStart, p);
    DrawRubberBand(m_zoomRect);
    return;
  }
  if (m_panning) {
    if (p.x != m_panLast.x || p.y != m_panLast.y) m_moved = true;
    CFSMap& map = GetGlobalMap();
    CViewTransform& view = View();
    // Both pixels are converted before the window moves, so that the difference is measured in one
    // view. If the last point is at x 100 and the new one at 103, dx is -3 and a window from 50 to
    // 150 becomes 47 to 147: the ground follows the pointer. SetWindow takes the greatest y before
    // the least.
    const CLocation last = view.ScreenToWorld(m_panLast.x, m_panLast.y);
    const CLocation now = view.ScreenToWorld(p.x, p.y);
    const double dx = last.x - now.x;
    const double dy = last.y - now.y;
    view.SetWindow(view.GetWindowMinX() + dx, view.GetWindowMaxX() + dx, view.GetWindowMaxY() + dy,
                   view.GetWindowMinY() + dy, m_viewType == kPlan, map.GetViewRect(m_viewType));
    // The next move is measured from here; kept at the start point, the shift would be added again
    // with each move.
    m_panLast = p;
    m_alignmentLayer->RestartDrawing();
    RedrawViewNow();
    return;
  }
  if (m_regionDragging) {
    if (p.x != m_regionStart.x || p.y != m_regionStart.y) m_regionMoved = true;
    DrawRubberBand(m_regionRect);
    m_regionRect = NormalisedRect(m_regionStart, p);
    DrawRubberBand(m_regionRect);
    // The box is kept in view coordinates during the drag, because that is what the parent
    // receives at the release.
    const CLocation topLeft = View().ScreenToWorld(m_regionRect.left, m_regionRect.top);
    const CLocation bottomRight = View().ScreenToWorld(m_regionRect.right, m_regionRect.bottom);
    m_regionBox.left = topLeft.x;
    m_regionBox.top = topLeft.y;
    m_regionBox.right = bottomRight.x;
    m_regionBox.bottom = bottomRight.y;
    RedrawViewNow();
    return;
  }
  CWnd::OnMouseMove(flags, point);
}

void CFSMapCtrl::ZoomToPixelRect(const RECT& rect) {
  CFSMap& map = GetGlobalMap();
  const CViewTransform view = View();
  const CLocation a = view.ScreenToWorld(rect.left, rect.top);
  const CLocation b = view.ScreenToWorld(rect.right, rect.bottom);
  Extents2D box;
  if (!IsMapRotated()) {
    box.SetEmpty();
    box.AddPoint(a.x, a.y);
    box.AddPoint(b.x, b.y);
  } else {
    // In a turned view two opposite corners no longer give the width and height, so the sides are
    // measured on the ground and laid about the centre. A rectangle of 200 by 100 pixels at 0.5
    // units per pixel has half sides of 50 and 25, whatever the angle. The exact conversion takes
    // a centre that falls between pixels, such as 12.5.
    const CLocation centre = view.ScreenToWorldExact((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
    const CLocation topRight = view.ScreenToWorld(rect.right, rect.top);
    const double halfWidth = std::hypot(topRight.x - a.x, topRight.y - a.y) / 2.0;
    const double halfHeight = std::hypot(b.x - topRight.x, b.y - topRight.y) / 2.0;
    box.left = centre.x - halfWidth;
    box.right = centre.x + halfWidth;
    box.top = centre.y + halfHeight;
    box.bottom = centre.y - halfHeight;
    if (m_viewType != kPlan && !map.IsCrossSectionMirrored()) std::swap(box.left, box.right);
  }
  map.ZoomViewToBox(0, &box, m_viewType);
}

void CFSMapCtrl::ReleaseZoomButtons() {
  // This runs after every release of the left button, so each part acts only if its own button was
  // held.
  if (m_zoomInHeld) {
    if (GetCapture() == this) ReleaseCapture();
    KillTimer(kZoomInTimer);
    m_zoomInHeld = false;
    SetButtonInverted(kCmdMapZoomIn, false);
  }
  if (m_zoomOutHeld) {
    if (GetCapture() == this) ReleaseCapture();
    KillTimer(kZoomOutTimer);
    m_zoomOutHeld = false;
    SetButtonInverted(kCmdMapZoomOut, false);
  }
}

void CFSMapCtrl::OnLButtonUp(UINT flags, CPoint point) {
  const POINT p{point.x, point.y};
  if (m_zoomDragging) {
    if (GetCapture() == this) ReleaseCapture();
    m_zoomDragging = false;
    // A press without any movement zooms nothing and leaves the mode on.
    if (m_moved) {
      const RECT r = NormalisedRect(m_zoomStart, p);
      const int width = r.right - r.left;
      const int height = r.bottom - r.top;
      if (width == 0 || height == 0) {
        // A line: dropped without a trace (the band is erased by drawing it again).
        DrawRubberBand(m_zoomRect);
      } else if (width <= 5 && height <= 5) {
        // A band of up to 5 by 5 pixels is taken for an unsteady tap: 4 by 5 is only wiped by the
        // repaint, while 6 by 3 does zoom.
        Invalidate(FALSE);
      } else {
        ZoomToPixelRect(r);
      }
    }
  } else if (m_panning) {
    if (GetCapture() == this) ReleaseCapture();
    m_panning = false;
    // The last stretch, from the latest move to the release point, is still to be applied. After
    // that the map redraws the view as a whole, where the moves only repainted this control.
    if (m_moved) {
      CFSMap& map = GetGlobalMap();
      CViewTransform& view = View();
      const CLocation last = view.ScreenToWorld(m_panLast.x, m_panLast.y);
      const CLocation now = view.ScreenToWorld(p.x, p.y);
      const double dx = last.x - now.x;
      const double dy = last.y - now.y;
      view.SetWindow(view.GetWindowMinX() + dx, view.GetWindowMaxX() + dx, view.GetWindowMaxY() + dy,
                     view.GetWindowMinY() + dy, m_viewType == kPlan, map.GetViewRect(m_viewType));
      map.Redraw(m_viewType);
    }
  } else if (m_regionDragging) {
    if (GetCapture() == this) ReleaseCapture();
    // A tap gives a box of no size at that point, so the parent can treat taps and drags through
    // the same message.
    if (!m_regionMoved && p.x == m_regionStart.x && p.y == m_regionStart.y) {
      const CLocation world = View().ScreenToWorld(p.x, p.y);
      m_regionBox.left = m_regionBox.right = world.x;
      m_regionBox.top = m_regionBox.bottom = world.y;
    }
    // The parent gets a pointer to the member, which is emptied right after the call. That works
    // because SendMessage returns only when the parent is done; a parent that needs the box later
    // must copy it.
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgRegionSelected, reinterpret_cast<WPARAM>(&m_regionBox), 0);
    m_regionDragging = false;
    m_regionMoved = false;
    m_regionBox.SetEmpty();
    GetGlobalMap().Redraw(m_viewType);
  }
  ReleaseZoomButtons();
  CWnd::OnLButtonUp(flags, point);
}

void CFSMapCtrl::OnTimer(UINT_PTR id) {
  if (id == kZoomInTimer) {
    // Each tick is one more step, until ReleaseZoomButtons or OnDestroy kills the timer.
    GetGlobalMap().ZoomIn(m_viewType);
    return;
  }
  if (id == kZoomOutTimer) {
    GetGlobalMap().ZoomOut(m_viewType);
    return;
  }
  CWnd::OnTimer(id);
}

void CFSMapCtrl::OnMapKey(UINT key) {
  CFSMap& map = GetGlobalMap();
  const CViewTransform& view = View();
  // One key press moves the view by a tenth of its width, also up and down: a window 200 units
  // wide moves by 20. The absolute value keeps the arrow directions right when the window's x runs
  // from high to low.
  const double step = std::fabs(view.GetWindowMaxX() - view.GetWindowMinX()) / 10.0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_LEFT:
      PanByOffset(-step, 0.0);
      break;
    case VK_RIGHT:
      PanByOffset(step, 0.0);
      break;
    case VK_UP:
      if (shift)
        map.ZoomIn(m_viewType);
      else
        PanByOffset(0.0, -step);
      break;
    case VK_DOWN:
      if (shift)
        map.ZoomOut(m_viewType);
      else
        PanByOffset(0.0, step);
      break;
    default:
      break;
  }
}

void CFSMapCtrl::PanByOffset(double dx, double dy) {
  CFSMap& map = GetGlobalMap();
  const CViewTransform& view = View();
  const RECT& r = map.GetViewRect(m_viewType);
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  // The offset gives a direction on the screen, where y grows downwards, and its length is then
  // used as a distance on the ground. Two points that far apart in pixels are converted to find
  // how the direction lies in a turned view; their distance is divided out and the step put back.
  // An offset of (20, 0) thus pans 20 units along the screen's horizontal, at any scale.
  const CLocation from = view.ScreenToWorldExact(cx, cy);
  const CLocation to = view.ScreenToWorldExact(cx + dx, cy + dy);
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  // A zero offset, or a view that maps both points to one place, would otherwise divide by zero.
  if (length <= 0.0) return;
  const double step = std::hypot(dx, dy);
  map.PanBy(m_viewType, (to.x - from.x) / length * step, (to.y - from.y) / length * step);
}

bool CFSMapCtrl::MoveSimulatedPosition(POINT pixel) {
  CMapHooks& hooks = MapHooksInUse();
  const bool ts = hooks.HasTsConnection();
  // With a total station connected only its simulator counts, otherwise only that of the GPS. A
  // real instrument's position is never moved by a tap.
  if (!(ts ? hooks.IsTsSimulated() : hooks.IsGpsSimulated())) return false;
  if (m_viewType == kProfile) return false;
  if (m_viewType == kSection && !m_sectionLine.IsSet()) return false;
  const CLocation tapped = PixelToWorld(pixel);
  if (!IsValidValue(tapped.x) || !IsValidValue(tapped.y)) return false;
  CLocation position;
  if (m_viewType == kPlan) {
    const double elevation = hooks.GetDesignElevationAt(tapped);
    // Off the design there is no elevation, and the simulated position then gets 0 instead of
    // null.
    position = CLocation(tapped.x, tapped.y, !IsValidValue(elevation) ? 0.0 : elevation);
  } else {
    position = MapSectionToWorld(m_sectionLine, tapped);
    if (!IsValidValue(position.x) || !IsValidValue(position.y)) return false;
    // A section tap gives its own elevation, to which the antenna height is added; a null
    // elevation stays null. The plan branch takes the design elevation as it is.
    if (!!IsValidValue(position.z)) position.z += hooks.GetCurrentAntennaHeight();
  }
  if (ts)
    hooks.SetTsSimulatorPosition(position);
  else
    hooks.SetSimulatedGpsPosition(position);
  return true;
}

// ---- layout ----

void CFSMapCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout(cx, cy);
}

BOOL CFSMapCtrl::OnEraseBkgnd(CDC* dc) {
  (void)dc;
  // TRUE tells Windows that the background is done, so it is not filled before each paint, which
  // would flicker.
  return TRUE;
}

void CFSMapCtrl::Layout(int width, int height) {
  if (!GetSafeHwnd()) return;
  m_barWidth = 0;
  m_barHeight = 0;
  for (CFSMapBar* bar : {static_cast<CFSMapBar*>(m_opBar.get()), static_cast<CFSMapBar*>(m_zoomBar.get())}) {
    if (!bar->GetSafeHwnd()) continue;
    // The bars are vertical, so m_height is their thickness across and counts as the width here.
    // Both bars are measured, hidden or not, so that switching between them does not change the
    // map area.
    m_barWidth = std::max(m_barWidth, static_cast<int>(bar->m_height));
    m_barHeight = std::max(m_barHeight, SumToolbarItemHeights(*bar));
  }
  m_barHeight = std::min(m_barHeight, height);
  // A control narrower than the bars gets a map area of width 0, not a negative one.
  m_mapArea = RECT{0, 0, std::max(0, width - m_barWidth), height};
  const MapControlGlobals& globals = GetMapControlGlobals();
  const int mapHeight = m_mapArea.bottom - m_mapArea.top;
  // The icon moves aside only when the left bars reach down to its row. In a map 480 high with
  // bars 450 high and 60 wide, 450 is at least 440 and the icon starts at x 70; with lower bars it
  // starts at 10.
  const int iconX = globals.leftBarsHeight >= mapHeight - 40 && globals.leftBarsWidth > 0 ? globals.leftBarsWidth + 10 : 10;
  const int iconY = m_mapArea.bottom - 40;
  const SIZE icon = GetSectionIconSize();
  m_iconRect = RECT{iconX, iconY, iconX + icon.cx, iconY + icon.cy};
  const int hintY = m_mapArea.bottom - 20;
  const int rightLimit = m_mapArea.right;
  for (TOPCONTROL& control : m_topControls) {
    if (!control.button || !control.button->GetSafeHwnd()) continue;
    RECT r{};
    control.button->GetClientRect(&r);
    POINT at{};
    // The offsets run from the chosen corner to the button's top left point, not to its nearest
    // edge. On the right side, an offset of 100 with a button 80 wide leaves a gap of 20.
    switch (control.corner) {
      case 0:
        at = POINT{m_mapArea.left + control.xOffset, m_mapArea.top + control.yOffset};
        break;
      case 1:
        at = POINT{rightLimit - control.xOffset, m_mapArea.top + control.yOffset};
        break;
      case 2:
        at = POINT{m_mapArea.left + control.xOffset, m_mapArea.bottom - control.yOffset};
        break;
      default:
        at = POINT{rightLimit - control.xOffset, m_mapArea.bottom - control.yOffset};
        break;
    }
    control.button->MoveWindow(at.x, at.y, r.right - r.left, r.bottom - r.top, FALSE);
  }
  m_hintRect = RECT{rightLimit - 200, hintY, rightLimit - 5, hintY + 20};
  // Both bars get the same place and size, which works because only the current one is shown.
  for (CFSMapBar* bar : {static_cast<CFSMapBar*>(m_opBar.get()), static_cast<CFSMapBar*>(m_zoomBar.get())})
    if (bar->GetSafeHwnd()) bar->MoveWindow(m_mapArea.right, 0, m_barWidth, m_barHeight, TRUE);
  UpdateViewSize();
}

void CFSMapCtrl::UpdateViewSize() {
  if (!GetSafeHwnd()) return;
  const int width = m_mapArea.right - m_mapArea.left;
  const int height = m_mapArea.bottom - m_mapArea.top;
  CFSMap& map = GetGlobalMap();
  // The map gets the new size first, so that in a plan view the transforms handed to the buffer
  // and the layer below already include it. Those two always take the plan converter, whatever
  // this control shows.
  map.SetViewSize(width, height, m_viewType);
  m_buffer->Resize(width, height);
  m_buffer->SetTransform(map.GetViewConverter(kPlanView));
  m_alignmentLayer->Resize(width, height);
  m_alignmentLayer->SetLayerView(map.GetViewConverter(kPlanView), width, height);
  Invalidate(FALSE);
}
