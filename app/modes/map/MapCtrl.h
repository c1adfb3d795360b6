#pragma once
// CFSMapCtrl: the child window that shows one view of the map inside a map dialog - the plan
// view, the cross-section view or the vertical profile view. It keeps what is not global about
// its view (the view type, temporary map objects, the cross-section or profile shown, a fixed
// extent, its tools), turns stylus input into taps, zoom rectangles, pans and zoom steps,
// carries the options bar and the zoom bar at its top-right edge and buttons placed in its
// corners (the top controls), and paints itself through an off-screen buffer.
//
// The transform between world and screen is the global map's converter of the view type, shared
// by every control of that type; the top map dialog gives it its controls' sizes again when it
// becomes the top one (CFSMapDlg::UpdateViewSizes).
//
// Messages to the owner dialog (sent; the answer is the result): 37417 a tap that no tool takes
// (wParam the key flags, lParam x and y), 37425 and 37431 a tap on the section or profile icon,
// 37432 the end of a region drag in the profile view (wParam the region box, world Extents2D).
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/modes/grids/ProfilePlane.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/view/MapObjects.h"
#include "platform/ui/Wnd.h"

class CAlignment;
class CBackgroundBitmap;
class CDxfFile;
class CFSAlignmentBitmap;
class CFSMapBar;
class CFSMapDlg;
class CFSMapOpBar;
class CFSMapZoomBar;
class CMapGridTable;
class CPolyRecord;
class CPointRecord;
inline namespace marvek_platform {
class CButton;
}

// Messages of the map control to its dialog.
inline constexpr UINT kMsgMapTap = 37417;
inline constexpr UINT kMsgSectionIconTap = 37425;
inline constexpr UINT kMsgProfileIconTap = 37431;
inline constexpr UINT kMsgRegionSelected = 37432;
// The mode message and its code posted after the display options have run.
inline constexpr UINT kMsgModeMessage = 37428;
inline constexpr int kCodeDisplayOptionsDone = 20523;

// Timers of the held zoom buttons.
inline constexpr UINT_PTR kZoomInTimer = 10;
inline constexpr UINT_PTR kZoomOutTimer = 11;
inline constexpr UINT kZoomRepeatMs = 100;

// Display flags.
enum : int {
  kMapShowTargetArrow = 1,
  kMapFixedExtent = 2,
  kMapShowTargetLine = 4,
};

// Colours of the profile view's grid table.
inline constexpr COLORREF kProfileGridGreen = 0x00FF00;
inline constexpr COLORREF kProfileGridRed = 0x0000FF;
inline constexpr COLORREF kProfileGridBlue = 0xFF0000;
inline constexpr COLORREF kProfileGridGrey = 0xA0A0A0;

class CFSMapCtrl : public CWnd, public CMapControlLink {
 public:
  enum MAPVIEWMODE { kPlan = 0, kSection = 1, kProfile = 2 };

  // A button placed on the control.
  using TopControlCallback = void (*)(std::intptr_t argument);
  struct TOPCONTROL {
    TopControlCallback callback = nullptr;
    std::intptr_t argument = 0;
    CButton* button = nullptr;
    UINT id = 0;
    bool hidden = false;
    int corner = 3;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    int xOffset = 0;
    int yOffset = 0;
  };
  static constexpr UINT kFirstTopControlId = 4096;
  static constexpr UINT kLastTopControlId = 6553;

  explicit CFSMapCtrl(CFSMapDlg* owner = nullptr);
  ~CFSMapCtrl() override;

  // ---- the operations the table adds ----
  // An arrow key routed from the dialog (virtual key; Shift read from the key state).
  virtual void OnMapKey(UINT key);
  // A stylus press; true when the control consumed it.
  virtual bool OnPress(UINT flags, POINT point);

  // ---- lifetime and registration ----
  void SetOwner(CFSMapDlg* owner) { m_owner = owner; }
  CFSMapDlg* GetOwner() const { return m_owner; }
  void RegisterWithMap();
  void UnregisterFromMap();

  // ---- view state ----
  void SetViewType(int type);
  int GetViewType() const override { return m_viewType; }
  void ShowTools();
  void ShowBars(bool create);
  void UpdateBarVisibility();
  void SetFixedExtent(const Extents2D& box);
  void ToggleFixedExtent();
  bool IsFixedExtent() const { return (m_displayFlags & kMapFixedExtent) != 0; }
  const Extents2D& GetFixedExtent() const { return m_fixedExtent; }
  void SetTargetArrow();
  void ClearTargetArrow();
  void SetTargetLine();
  void ClearTargetLine();
  int GetDisplayFlags() const { return m_displayFlags; }
  void SetSectionIconEnabled(bool on) { m_sectionIconEnabled = on; }
  bool IsSectionIconEnabled() const { return m_sectionIconEnabled; }
  void SetSingleSectionLine(bool on) { m_singleSectionLine = on; }
  bool IsSingleSectionLine() const { return m_singleSectionLine; }
  void SetShowPosition(bool on) { m_showPosition = on; }
  // While suspended the control does not draw: what it showed stays until it is let draw again,
  // which redraws it (a dialog opening or closing over its maps holds them meanwhile).
  void SetSuspended(bool on);
  bool IsSuspended() const { return m_suspended; }
  // The section view's hint text (shown after construction).
  void SetSectionHintShown(bool on) { m_sectionHintShown = on; }
  bool IsSectionHintShown() const { return m_sectionHintShown; }
  // Options of the section's nodes (all off after construction): the node selector handed to the
  // section nodes, the centreline marker hidden, every node marker hidden.
  void SetSectionNodeSelector(bool on) { m_sectionNodeSelector = on; }
  void SetCentreMarkerHidden(bool on) { m_centreMarkerHidden = on; }
  void SetNodeMarkersHidden(bool on) { m_nodeMarkersHidden = on; }
  bool IsSectionNodeSelector() const { return m_sectionNodeSelector; }
  bool IsCentreMarkerHidden() const { return m_centreMarkerHidden; }
  bool AreNodeMarkersHidden() const { return m_nodeMarkersHidden; }
  void SetCrossSectionObject(ZtRefPtr<CMapCrossSection> section);
  CMapCrossSection* GetCrossSectionObject() const { return m_section.Get(); }
  // `direction`: the math angle (rad, counter-clockwise from east) of positive offsets.
  void ShowCrossSection(const CLocation& origin, bool reversed, ZtRefPtr<CMapCrossSection> section, double direction,
                        bool alternateHint);
  void HideCrossSection();
  bool IsCrossSectionShown() const { return m_sectionShown; }
  void ShowProfile(const CFSVProfilePlane& plane);
  void HideProfile();
  bool IsProfileShown() const { return m_profileShown; }
  const CFSVProfilePlane& GetProfilePlane() const { return m_profilePlane; }
  void SetGridTable(CMapGridTable* table) { m_gridTable = table; }
  CMapGridTable* GetGridTable() const { return m_gridTable; }
  void SetInstrumentPosition(const CLocation& position);
  void UseOwnInstrumentPosition();
  void SetPreviewMode() { m_previewMode = true; }
  void SetPreviewDrawings(const CDxfFile* first, const CDxfFile* second);
  void ZoomToPreviewDrawings(const CDxfFile* first, const CDxfFile* second, Extents2D& box);
  void SetViewWindow(double top, double bottom, double left, double right);
  void SetAlignmentLayerSource(ZtRefPtr<CAlignment> object);
  void SetAlignmentLayerObject(ZtRefPtr<CAlignment> object, bool flag);
  CFSAlignmentBitmap& GetAlignmentLayer() { return *m_alignmentLayer; }
  void SetOptionsFlags(bool coverageNeedsGrid, bool secondSurface) {
    m_optionsFlagA = coverageNeedsGrid;
    m_optionsFlagB = secondSurface;
  }
  bool GetOptionsFlagA() const { return m_optionsFlagA; }
  bool GetOptionsFlagB() const { return m_optionsFlagB; }
  void SetRegionSelect(bool on) { m_regionSelect = on; }
  void SetSectionLabelElevation(double elevation) { m_sectionLabelElevation = elevation; }
  const CSectionLine& GetSectionLine() const { return m_sectionLine; }
  bool HasAlternateHint() const { return m_alternateHint; }

  // ---- conversions ----
  CLocation ToSectionCoordinates(const CLocation& world) const;
  // Only for a section control; null otherwise.
  CLocation SectionToWorld(const CLocation& section) const;
  CLocation ToProfileCoordinates(const CLocation& world) const;
  // The world point of a pixel of the view (the fixed box's for a plan view with a fixed extent).
  CLocation PixelToWorld(POINT pixel) const;

  // ---- map objects ----
  void ClearObjects();
  void AddObject(CMapObject* object);
  int SetObjects(const CMapObjectList* objects);
  const CMapObjectList& GetObjects() const { return m_objects; }
  ZtRefPtr<CMapPointObj> AddMapPoint(const CLocation& position, COLORREF colour, bool flag, int style);
  ZtRefPtr<CMapPointObj> AddMapPointObject(const CLocation& position, const CMapPointObj& pointData);
  ZtRefPtr<CMapPolyObj> AddMapPoly(const CPolyRecord* record, COLORREF colour, bool selected);
  void AddMapLine(const CLocation& from, const CLocation& to, COLORREF colour, int style, bool selected, bool arrow);
  void AddMapInfiniteLine(const CLocation& point, double direction, COLORREF colour, int style, bool selected);
  // A line from the point in the direction (rad, counter-clockwise from east) to the view's edge,
  // without an arrowhead; nothing for a point without x or y.
  ZtRefPtr<CMapInfiniteLineObj> AddMapRay(const CLocation& start, double direction, COLORREF colour, int style);
  void IncludeObjectExtents(Extents2D& box) const;

  // ---- top controls ----
  // The button's id; 0 when it could not be made.
  UINT AddTopButton(TopControlCallback callback, std::intptr_t argument, const CString& text, const RECT& rect,
                    int xOffset, int yOffset);
  void RemoveTopControl(TopControlCallback callback, std::intptr_t argument);
  void DestroyTopControls();
  const std::vector<TOPCONTROL>& GetTopControls() const { return m_topControls; }
  UINT GetNextTopControlId() const { return m_nextTopControlId; }

  // ---- toolbar commands ----
  void OnSwitchBar();
  void OnZoomExtents();
  void OnZoomWindow();
  void OnZoomIn();
  void OnZoomOut();
  void OnCentrePosition();
  void OnDisplayOptions();
  void OnPanMode();
  void CancelZoomWindow();
  void CancelPan();
  bool IsZoomWindowMode() const { return m_zoomWindowMode; }
  bool IsPanMode() const { return m_panMode; }
  // The bar shown now: 0 the options bar, 1 the zoom bar.
  int GetCurrentBarIndex() const;
  CFSMapBar* GetCurrentBar() const { return m_currentBar; }
  CFSMapOpBar& GetOptionsBar() { return *m_opBar; }
  CFSMapZoomBar& GetZoomBar() { return *m_zoomBar; }

  // ---- pan, simulated position, layout ----
  void PanByOffset(double dx, double dy);
  // Moves the simulated position to a tapped pixel; false when nothing moved.
  bool MoveSimulatedPosition(POINT pixel);
  void Layout(int width, int height);
  void UpdateViewSize();
  const RECT& GetMapArea() const { return m_mapArea; }
  const RECT& GetIconRect() const { return m_iconRect; }
  const RECT& GetHintRect() const { return m_hintRect; }
  const RECT& GetPopupRect() const { return m_popupRect; }
  const Extents2D& GetRegionBox() const { return m_regionBox; }
  int GetBarWidth() const { return m_barWidth; }
  int GetBarHeight() const { return m_barHeight; }

  // ---- drawing (MapCtrlDrawing.cpp) ----
  // The paint after its checks: the column under the bar into `dc`, the view into the buffer,
  // the buffer copied into `dc` at the map area's corner.
  void PaintView(CDC* dc);
  // The view's layers in their order, then the rate text and the pop-up, into `buffer` (the
  // size of the map area).
  void PaintLayers(CDC* buffer);
  bool ShouldDrawPopup() const;
  void DrawObjects(CDC* dc);
  // The part of the plan view the position's symbol takes; false while none is drawn there.
  bool PositionArea(RECT& area);
  void DrawSection(CDC* dc);
  void DrawProfile(CDC* dc);
  void DrawInstrument(CDC* dc);
  void DrawPosition(CDC* dc);
  void DrawStatusIcons(CDC* dc);
  void DrawNodeMarker(CDC* dc, POINT pixel);
  // The grade labels of a section line's segments (x offset, y elevation), as drawn.
  void DrawGradeLabels(CDC* dc, const std::vector<CLocation>& vertices, bool dashed, bool layerHidden);

  // ---- CMapControlLink ----
  const void* GetMapDialog() const override { return m_owner; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override;
  void InvalidateView(const RECT* rect) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  static void OnPopupChanged(void* self);
  CViewTransform& View() const;
  void DrawRubberBand(const RECT& rect);
  static void DrawRubberBandInto(CDC* dc, const RECT& rect);
  RECT NormalisedRect(POINT a, POINT b) const;
  void ZoomToPixelRect(const RECT& rect);
  void SetButtonInverted(UINT command, bool inverted);
  void RedrawViewNow();
  void ReleaseZoomButtons();

  CFSMapDlg* m_owner = nullptr;
  int m_viewType = kPlan;
  std::unique_ptr<CFSMapOpBar> m_opBar;
  std::unique_ptr<CFSMapZoomBar> m_zoomBar;
  CMapObjectList m_objects;
  ZtRefPtr<CMapCrossSection> m_section;
  CLocation m_instrumentPosition{kNullValue, kNullValue, kNullValue};
  CFSMapBar* m_currentBar = nullptr;
  const CDxfFile* m_previewFirst = nullptr;
  const CDxfFile* m_previewSecond = nullptr;
  RECT m_popupRect{};
  bool m_zoomInHeld = false;
  bool m_zoomOutHeld = false;
  bool m_zoomWindowMode = false;
  bool m_zoomDragging = false;
  bool m_panMode = false;
  bool m_panning = false;
  bool m_ownInstrumentPosition = false;
  bool m_previewMode = false;
  bool m_moved = false;
  bool m_optionsFlagA = false;
  bool m_optionsFlagB = false;
  bool m_sectionShown = false;
  bool m_profileShown = false;
  bool m_sectionIconEnabled = true;
  bool m_profileIconEnabled = true;
  bool m_singleSectionLine = false;
  bool m_showPosition = true;
  bool m_suspended = false;
  bool m_sectionHintShown = true;
  bool m_sectionNodeSelector = false;
  bool m_centreMarkerHidden = false;
  bool m_nodeMarkersHidden = false;
  CSectionLine m_sectionLine;
  bool m_alternateHint = false;
  CFSVProfilePlane m_profilePlane;
  int m_displayFlags = kMapShowTargetLine;
  RECT m_zoomRect{};
  RECT m_mapArea{};
  RECT m_iconRect{};
  RECT m_hintRect{};
  POINT m_zoomStart{};
  POINT m_panLast{};
  Extents2D m_fixedExtent;
  CMapGridTable* m_gridTable = nullptr;
  Extents2D m_regionBox;
  bool m_regionSelect = false;
  bool m_regionDragging = false;
  bool m_regionMoved = false;
  POINT m_regionStart{};
  RECT m_regionRect{};
  std::unique_ptr<CBackgroundBitmap> m_buffer;
  std::unique_ptr<CFSAlignmentBitmap> m_alignmentLayer;
  UINT m_nextTopControlId = kFirstTopControlId;
  std::vector<TOPCONTROL> m_topControls;
  double m_sectionLabelElevation = kNullValue;
  int m_barWidth = 0;
  int m_barHeight = 0;
  bool m_popupListening = false;
  Extents2D m_savedPlanWindow;
  bool m_planWindowSaved = false;
};

// The size of the view icons (the section icon's image).
SIZE GetSectionIconSize();
