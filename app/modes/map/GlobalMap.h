#pragma once
// The one map of the field program: the world every map dialog shows.
//
// One window per view type (plan, cross-section, profile) with its view transform, one rotation,
// one current position, one navigation target and the plan background layer. Code anywhere
// changes the map through the operations below and asks for a redraw with RedrawMap; the
// registered map controls draw from it when they paint. Everything here runs on the
// user-interface thread; the alignment layer's worker reads a copy of the plan transform and of
// the rotation that it takes on that thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/view/BackgroundBitmap.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"
#include "platform/core/PlatformNames.h"  // CString, CFont

inline namespace marvek_platform {
class CBrush;
}

class ZtBitmap;
class CDxfFile;
class CDxfLayer;
class CFSCoverageMap;
class CMapGridTable;
class CFSDxfDrawer;
class CMapSiteSource;
class CPointRecord;
class CPolyRecord;
struct MapPointIndexes;
struct MapRebuildState;

enum MapViewType : int {
  kPlanView = 0,
  kCrossSectionView = 1,
  kProfileView = 2,
};
inline constexpr int kMapViewCount = 3;

// The message that tells a map control to start its alignment layer's drawing again.
inline constexpr unsigned kMapRedrawMessage = 37424;

// Texts of the map.
enum : unsigned {
  IDS_SCALE_BAR_FACE = 14002,
  IDS_MAP_LABEL_FACE = 14003,
  IDS_CHOOSE_POINT_TITLE = 5260,
  IDS_CHOOSE_POINT_ENTRY = 5494,
};

// What the map needs of a registered map control; the map control implements it.
class CMapControlLink {
 public:
  virtual ~CMapControlLink() = default;
  virtual int GetViewType() const = 0;
  // The map dialog the control sits in (compared only); null when it has none.
  virtual const void* GetMapDialog() const = 0;
  // True while the control's map dialog is switched off (it shows nothing).
  virtual bool IsDialogSwitchedOff() const = 0;
  // Sends the control kMapRedrawMessage, synchronously.
  virtual void SendRedraw() = 0;
  // Invalidates the control within `rect` (client pixels; all of it for null), without erasing
  // and without painting at once.
  virtual void InvalidateView(const RECT* rect) = 0;
};

// The current road design as the map reads it; the road design implements it.
class CMapRoadDesign {
 public:
  virtual ~CMapRoadDesign() = default;
  virtual int GetElementCount() const = 0;
  // Puts the drawing entities of element `index` into `drawing` on `layer`; false when the road
  // cannot deliver them.
  virtual bool AddElementEntities(int index, CDxfFile& drawing, CDxfLayer& layer) = 0;
  virtual bool HasCrossSections() const = 0;
  // Puts the cross-section entities for `setting` into `drawing` on `layer`; false on failure.
  virtual bool AddCrossSectionEntities(int setting, CDxfFile& drawing, CDxfLayer& layer) = 0;
  // The road's extents (metres); false, with the box unchanged, when it has none.
  virtual bool GetExtents(Extents2D& box) const {
    (void)box;
    return false;
  }
};

class CFSMap {
 public:
  // The points of the kinds in a mask (CFSDocument::CollectPoints by default), in collection order.
  using PointSource = std::function<void(std::uint32_t mask, std::vector<CPointRecord*>& out)>;
  // The version of the site's point lists (control, stake-out, design-drawing and reference
  // points: CFSSiteData::GetPointListsVersion by default); while it stays, so do those lists and
  // their points' positions, and the tap search keeps its index of them.
  using PointListsVersion = std::function<std::uint64_t()>;
  // Lets the user pick one of `entries` under the title text `titleId`: its index, or -1 when
  // cancelled (the toolkit's numbered list by default).
  using ListChooser = std::function<int(unsigned titleId, const std::vector<CString>& entries)>;

  CFSMap();
  virtual ~CFSMap();
  CFSMap(const CFSMap&) = delete;
  CFSMap& operator=(const CFSMap&) = delete;

  // ---- lifetime ----
  // At the program's start: the scale bar's brush and font and the label font; the map joins the
  // GNSS position handlers (MapGnss.h).
  void Initialize();
  // At its exit: leaves the position handlers and deletes the fonts.
  void Shutdown();
  CBrush* GetScaleBarBrush() const { return m_scaleBarBrush.get(); }
  CFont* GetScaleBarFont() const { return m_scaleBarFont.get(); }
  CFont* GetLabelFont() const { return m_labelFont.get(); }

  // ---- registry of map controls ----
  void RegisterMapCtrl(CMapControlLink* control);
  // Removes the first registration of the control.
  void UnregisterMapCtrl(CMapControlLink* control);
  bool IsRegisteredMapCtrl(const CMapControlLink* control) const;
  // The control sits in the top-most map dialog: the dialog of the last registered control (with
  // none registered, a control without a dialog). False for null.
  bool IsInTopMapDialog(const CMapControlLink* control) const;

  // ---- views ----
  CViewTransform& GetViewConverter(int viewType) { return m_views[Index(viewType)]; }
  Extents2D GetVisibleExtents(int viewType) const { return m_views[Index(viewType)].GetVisibleExtents(); }
  RECT& GetViewRect(int viewType) { return m_viewRects[Index(viewType)]; }
  // The centre of the view's window; z unset.
  CLocation GetViewCentre(int viewType) const;
  // The view becomes (0, 0, width, height) and shows its window again (the plan view's layer
  // takes the size too); nothing when the size is unchanged.
  void SetViewSize(int width, int height, int viewType);
  // The window's sides move in (out) by an eighth of its width and height.
  void ZoomIn(int viewType);
  void ZoomOut(int viewType);
  void PanBy(int viewType, double dx, double dy);
  // Centres the view on the position; false for an unset position or, with `onlyWhenNeeded`,
  // when the position already lies in the view's core (IsPointOutOfViewCore false).
  bool PanToPosition(const CLocation& position, int viewType, bool onlyWhenNeeded);
  // The pixel of the position lies outside the view shrunk by a tenth on every side, or under
  // the top bars of the map dialog.
  bool IsPointOutOfViewCore(const CLocation& position, int viewType) const;
  // Shows `box` (ComputeMapExtents when null; -10..10 when empty) with an eighth of margin on
  // every side, and more where `leftReserve` pixels (or the bars) hide the view's left part.
  void ZoomViewToBox(int leftReserve, const Extents2D* box, int viewType);
  // Shows `box` as it is, its sides exchanged by the axis setting first when asked.
  void ZoomViewToWindow(const Extents2D& box, bool applyAxisSetting, int viewType);
  // The extents of what the map shows: the shown points, the current position and the target.
  void ComputeMapExtents(Extents2D& box);
  // The area at the top left that the map dialog's bars cover (pixels).
  void SetBarsRect(const RECT& rect) { m_barsRect = rect; }

  // ---- redrawing ----
  // For the plan view the background layer starts again; every control of the top-most dialog
  // restarts its alignment layer; then the views of that type are invalidated.
  void Redraw(int viewType);
  // Invalidates (within `rect`, all without) the controls of the top-most, switched-on map
  // dialog whose view types are selected; empties the dirty rectangle.
  void RedrawViews(bool plan, bool section, bool profile, const RECT* rect);
  // The dirty rectangle of the plan view grows by the rectangle and a pixel more on every side.
  void AddDirtyRect(const RECT& rect);
  // The square of half size (halfSize + 1) about the pixel; the pixel alone for -1.
  void AddDirtyPoint(POINT pixel, int halfSize);
  void AddDirtyPosition(const CLocation& position);
  void FlushDirtyRect();
  const RECT& GetDirtyRect() const { return m_dirtyRect; }
  CBackgroundBitmap& GetBackground() { return m_background; }
  bool IsBackgroundDirty() const { return m_backgroundDirty; }
  // Called from the program's idle time: while the background is drawn in slices every view is
  // invalidated for the next slice (true); else false.
  bool ContinueBackgroundDrawing();

  // ---- orientation ----
  // 1 north up, 2 direction of travel up, 3 and 4 a design direction up (only while one is
  // available; else as 1).
  void SetMapOrientation(int mode);
  // Takes a new map azimuth when a rotation is pending, or when the heading is known and the
  // azimuth changes by more than 0.0875665 rad; smaller changes are ignored.
  void SetMapAzimuth(double azimuth);
  void ApplyRotation();
  void SuspendRotation();
  void ResumeRotation();
  void SetCrossSectionMirrored(bool flag);
  bool IsCrossSectionMirrored() const { return m_crossSectionFlag; }
  // Mirror flags of the plan and cross-section transforms from the coordinate-axis setting.
  void ApplyAxisMirrors();
  void SetDesignDirectionAvailable(bool available) { m_designDirectionAvailable = available; }
  bool IsDesignDirectionAvailable() const { return m_designDirectionAvailable; }
  int GetOrientationMode() const { return m_rotation.GetOrientationMode(); }
  bool IsRotationSuspended() const { return m_rotationSuspended; }
  // The azimuth kept while the rotation is suspended (null when none).
  double GetSavedAzimuth() const { return m_savedAzimuth; }
  const CMapRotation& GetRotation() const { return m_rotation; }
  double GetAzimuth() const { return m_azimuth; }

  // ---- current position and target ----
  // A position from the GNSS receiver; ignored while position updates are paused.
  void OnGpsPosition(const CLocation& position, bool changed, double speed);
  // Dialogs over the map that do not show the instruments' position (the computations) block
  // the updates while they run: the position becomes unset when a block starts and when it
  // ends, and the map takes no new one meanwhile. Blocks nest: the updates come back with the
  // end of the outermost; an end without a start is ignored.
  void BlockPositionUpdates();
  void UnblockPositionUpdates();
  bool ArePositionUpdatesBlocked() const { return m_positionBlocks > 0; }
  void UpdateCurrentPosition(const CLocation& position, bool changed, double speed);
  const CLocation& GetCurrentPosition() const { return m_currentPosition; }
  double GetHeading() const { return m_heading; }
  void SetMapTargetPosition(const CLocation& target);
  // The angle the guide arrow turns by to show the target relative to the direction of travel.
  double GetTargetDirectionAngle() const;
  // The image of the current position for the GNSS operation's position-icon style, in its
  // cross-section variant with `sectionVariant`; loaded again when the style or the variant
  // changed, or while none is loaded. Null when the style has none.
  ZtBitmap* GetPositionIcon(bool sectionVariant);
  // Whether the current position is drawn as its image alone, turned with the heading: the
  // driving styles (0 and 6) with an image. Every other position is drawn as the centre picture
  // with the style's image, when it has one, beside it, so that a style without an image still
  // shows where the position is.
  bool IsPositionDrawnAsImage(bool sectionVariant);

  // ---- the views a map dialog may show beside the plan ----
  // A map control shows a cross-section (a profile plane).
  void SetSectionShown(bool shown) { m_sectionShown = shown; }
  bool IsSectionShown() const { return m_sectionShown; }
  void SetProfileShown(bool shown) { m_profileShown = shown; }
  bool IsProfileShown() const { return m_profileShown; }
  // The cross-section view labels the grades of its lines (on at start; the road feature
  // selection switches it off, the stake-offset-location mode on).
  void SetGradeLabelsShown(bool shown) { m_gradeLabelsShown = shown; }
  bool AreGradeLabelsShown() const { return m_gradeLabelsShown; }

  // ---- layers built from the road design ----
  // The road design the layers are built from (not owned); null: none.
  void SetRoadDesign(CMapRoadDesign* road) { m_road = road; }
  // One layer per element of the road, named "1", "2", ..., holding its entities; the
  // cross-section view is set up again. False, with the layer emptied, when the road fails.
  bool BuildRoadwayLayer();
  // The road's cross-sections for `setting` on the layer "Cross-Sections", then RedrawMap; true
  // when there are none to show (nothing changes then). False, emptied, when the road fails.
  bool RebuildCrossSectionLayer(int setting);
  void ClearCrossSectionLayer();
  // Empties both layers (a site or design closes).
  void ClearMapLayers();
  CDxfFile& GetRoadwayLayer() { return *m_roadwayLayer; }
  CDxfFile& GetCrossSectionLayer() { return *m_crossSectionLayer; }
  // The hidden flag of a layer in the design's drawings and the map's road layers.
  void SetDesignLayerVisible(const CString& layer, bool visible);
  void SetDesignLayersShown(bool shown) { m_designLayersShown = shown; }
  // The cross-section layer takes part in the plan background (the road feature lists and the
  // point creation modes switch it off for a while).
  void SetCrossSectionLayerShown(bool shown) { m_crossSectionLayerShown = shown; }
  bool IsCrossSectionLayerShown() const { return m_crossSectionLayerShown; }
  // ---- the coverage layer (CoverageMap.h), drawn under the plan background ----
  CFSCoverageMap& GetCoverage() { return *m_coverage; }
  // What the coverage shows (0 nothing, 1 grade, 2 elevation, 3 thickness); its grid is built
  // again for a new kind.
  void SetCoverageSurfaceKind(int kind);
  int GetCoverageSurfaceKind() const;
  // The coverage built again for its kind (the tolerances changed), then RedrawMap.
  void RefreshCoverageMap();

  // A stored point: its coverage cell is updated, it is drawn into the plan background as a job
  // point (unless the display options hide its layer) and the pixels it changed are repainted.
  void AddPointToMap(CPointRecord& point);
  // A removed point: the coverage is built again when the point lay on "Surface"; RedrawMap.
  void OnMapPointRemoved(const CPointRecord& point);

  // ---- the site in the plan background (MapRendering.cpp) ----
  // The site the background shows; null: the document (SiteSourceOfDocument) again.
  void SetSiteSource(CMapSiteSource* source);
  CMapSiteSource& GetSiteSource() const;
  // The drawer of the design drawings and road layers.
  CFSDxfDrawer& GetDxfDrawer();
  // One slice of the background's rebuild: the design drawings (giving way to waiting messages),
  // the point lists and measured lines, then the job points (50 ms at a time). A continued
  // rebuild resumes at the drawing, or the job point, where the last slice stopped.
  void RebuildBackground();
  bool IsBackgroundInProgress() const { return m_backgroundInProgress; }
  // A slice of the rebuild, then the background layer copied into `dc`.
  void DrawPlanBackground(CDC* dc);
  // The same for a control that previews drawings instead of the site: `first` through the plan
  // transform, `second` through the project-unit transform (either may be null).
  void DrawDxfPreviewBackground(const CDxfFile* first, CDC* dc, const CDxfFile* second);
  // The view with its window in the project's distance unit, mirrored as the plan view.
  CViewTransform MakeProjectUnitTransform(const CViewTransform& view) const;
  // A point's symbol and labels into `dc` through the plan transform (icon: a shared icon id).
  void DrawSitePoint(CDC* dc, CPointRecord& point, unsigned icon, bool hideWhenZoomedOut, bool addToDirty,
                     bool cutFillAllowed, bool forceLabels);
  // A job point into the background, its icon and label rule by its job layer.
  void DrawJobPoint(CPointRecord& point, bool addToDirty);
  // A design point drawn with the flag of its staking.
  void DrawStakedPoint(CPointRecord& point, CDC* dc, bool cutFillAllowed, bool forceLabels);
  // A measured line vertex to vertex with the current pen.
  void DrawPolyRecordLines(const CPolyRecord& line, CDC* dc);
  const CLocation& GetTargetPosition() const { return m_targetPosition; }
  const RECT& GetBarsRect() const { return m_barsRect; }
  // The length the last scale bar showed, in project units.
  double GetScaleBarValue() const { return m_scaleBarValue; }
  void SetScaleBarValue(double value) { m_scaleBarValue = value; }

  // ---- picking ----
  // The one point near the position (within `tolerance`, 24 pixels of the plan view when 0 or
  // less) of the shown kinds in `kindMask`: the nearer of spread-out candidates, the user's
  // choice of coinciding ones (null when cancelled, and `cancelled` set when given), null when none.
  CPointRecord* HitTest(const CLocation& position, double tolerance, std::uint32_t kindMask,
                        bool* cancelled = nullptr);
  // The points of the kinds closer than `tolerance` to the position, in collection order: the
  // site lists' from an index of them built again when their version changes, the job's by a scan.
  void CollectPointsNear(const CLocation& position, double tolerance, std::uint32_t kindMask,
                         std::vector<CPointRecord*>& out) const;
  // The kinds of points shown, by the display settings.
  std::uint32_t GetPickableObjectKinds() const;
  std::uint32_t GetVisibleLineKinds() const;
  // Appends to `out` the candidate lines whose box test meets the square of `tolerance` (24
  // pixels of the plan view when 0 or less) about the position; false when no line kind is
  // shown or none was found.
  bool CollectLinesNearPosition(std::vector<CPolyRecord*>& out, double tolerance, const CLocation& position,
                                const std::vector<CPolyRecord*>& candidates) const;
  // The candidate nearest to the position (the earlier on equal distances; the first for an
  // unset position); null without candidates.
  CPolyRecord* PickNearestLine(const std::vector<CPolyRecord*>& candidates, const CLocation& position) const;
  // A source that gives the site lists' kinds before the job's, as the document does; without a
  // version every tap scans every point.
  void SetPointSource(PointSource source, PointListsVersion version = {});
  void SetListChooser(ListChooser chooser) { m_chooser = std::move(chooser); }

 private:
  static int Index(int viewType) { return viewType >= 0 && viewType < kMapViewCount ? viewType : 0; }
  void SetWindowOf(int viewType, double left, double right, double top, double bottom);
  bool IsShownControl(const CMapControlLink* control) const;
  CPointRecord* ChoosePointFromList(const std::vector<CPointRecord*>& candidates) const;
  // The current position unset, the views redrawn when it was shown.
  void ClearCurrentPosition();

  RECT m_viewRects[kMapViewCount] = {};
  CViewTransform m_views[kMapViewCount];
  CBackgroundBitmap m_background;
  bool m_backgroundDirty = true;
  bool m_backgroundInProgress = false;
  bool m_crossSectionFlag = true;
  bool m_sectionShown = false;
  bool m_profileShown = false;
  bool m_gradeLabelsShown = true;
  std::vector<CMapControlLink*> m_controls;
  CLocation m_currentPosition{kNullValue, kNullValue};
  double m_heading = 0.0;
  double m_speed = kNullValue;
  CLocation m_targetPosition{kNullValue, kNullValue};
  double m_targetArrowAngle = 0.0;
  RECT m_dirtyRect = {};
  RECT m_barsRect = {};
  // Rotation.
  bool m_headingKnown = false;
  bool m_rotationPending = false;
  bool m_rotationSuspended = false;
  bool m_designDirectionAvailable = false;
  CMapRotation m_rotation;
  double m_azimuth = kNullValue;
  double m_savedAzimuth = kNullValue;
  CLocation m_rotationAnchor{kNullValue, kNullValue};
  PointSource m_pointSource;
  PointListsVersion m_pointListsVersion;
  // The tap search's indexes of the site lists, by kind mask (MapPointIndexes in GlobalMap.cpp).
  std::unique_ptr<MapPointIndexes> m_pointIndexes;
  ListChooser m_chooser;
  int m_positionBlocks = 0;
  std::unique_ptr<CBrush> m_scaleBarBrush;
  std::unique_ptr<CFont> m_scaleBarFont;
  std::unique_ptr<CFont> m_labelFont;
  CMapRoadDesign* m_road = nullptr;
  std::unique_ptr<CDxfFile> m_roadwayLayer;
  std::unique_ptr<CDxfFile> m_crossSectionLayer;
  bool m_designLayersShown = true;
  bool m_crossSectionLayerShown = true;
  double m_scaleBarValue = 0.0;
  std::unique_ptr<CFSCoverageMap> m_coverage;
  CMapSiteSource* m_siteSource = nullptr;
  std::unique_ptr<ZtBitmap> m_positionIcon;
  int m_positionIconStyle = -1;
  bool m_positionIconVariant = false;
  std::unique_ptr<MapRebuildState> m_rebuild;
};

// True when the pixel is (x, y).
inline bool IsSamePixel(POINT pixel, int x, int y) { return pixel.x == x && pixel.y == y; }
// True when the index is one of the table's cells (0 to rows x columns - 1).
bool IsValidGridCell(int index, CMapGridTable& table);

// The program's map.
CFSMap& GetGlobalMap();
// Redraws the map: the plan background starts again and every view of the top-most map dialog.
void RedrawMap();
