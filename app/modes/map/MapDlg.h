#pragma once
// CFSMapDlg: the base of every screen that shows the map - the mode dialogs, the field-work
// dialogs and the map pickers. It fills the screen, owns three map controls (plan, cross-section,
// profile; exactly one, the active view, is shown), the map title bar, three stacks of bars that
// derived dialogs add (top bars under the title bar, bottom bars above the key bar, left bars
// floating over the map's top-left corner), the tap log and the option menu. It routes the map
// controls' taps and icon taps to its virtual operations, keys to the active control, and keeps
// the cross-section view on the current position.
//
// The open map dialogs form a program-wide list; the last one is the top map dialog, whose
// controls alone draw. When one closes, the new top dialog gives the views its sizes again and
// repaints at once.
//
// Window ids: the top bars "TopBar%i" 1100 + index, the controls "MapCtrl" 1001, "MapXSectCtrl"
// 1500 and "MapVProfileCtrl" 1501, the bottom bars "BottomBar%i" 1200 + index. Left bars take the
// top bars' range, so nothing routes by these ids.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/view/MapObjects.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/FSDialog.h"

class BufferedFile;
class CAlignment;
class CFSHeightBar;
class CFSMapCtrl;
class CFSToolbar;
class CFSVProfilePlane;
class CMapCrossSection;
class Extents2D;
struct CSectionNode;

// The option menu's command.
inline constexpr UINT kCmdOptionMenu = 13907;
// The map dialogs' layout.
inline constexpr UINT kMapDialogTemplate = 20542;
// The colour of a cross-section's nodes on the plan.
inline constexpr COLORREF kSectionColour = 0x0080FF;

class CFSMapDlg : public CFSDialog {
 public:
  static constexpr UINT kPlanControlId = 1001;
  static constexpr UINT kSectionControlId = 1500;
  static constexpr UINT kProfileControlId = 1501;
  static constexpr UINT kFirstTopBarId = 1100;
  static constexpr UINT kFirstBottomBarId = 1200;

  explicit CFSMapDlg(CWnd* parent = nullptr);
  ~CFSMapDlg() override;

  // ---- the operations map dialogs override, in order ----
  virtual void OnPositionChanged(const void* record, const CLocation& position, bool changed);
  virtual void ClearPlanMapObjects();
  virtual void ClearSectionMapObjects();
  virtual void ClearProfileMapObjects();
  virtual void ShowSectionOnPlan(ZtRefPtr<CMapCrossSection> section);
  // Field-work dialogs mute or unmute their beeps here.
  virtual void OnMuteHook(bool flag) { (void)flag; }
  virtual void UpdateViewSizes();
  // A tap on the map at a world point; true when handled.
  virtual bool OnMapTap(UINT flags, const CLocation& world);
  virtual bool OnSectionViewToggled(int newViewType);
  virtual bool OnProfileViewToggled(int newViewType);
  virtual void Layout();
  virtual void PositionViews();
  virtual bool IsPointCovered(int viewType, const CLocation& world);
  virtual int SetMapObjects(const CMapObjectList* objects);
  virtual int SetSectionMapObjects(const CMapObjectList* objects);
  virtual int SetProfileMapObjects(const CMapObjectList* objects);
  virtual void SetActiveView(int viewType);
  virtual void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items);

  // ---- views ----
  CFSMapCtrl& GetMapControl(int viewType);
  CFSMapCtrl& GetPlanControl() { return *m_planControl; }
  CFSMapCtrl& GetSectionControl() { return *m_sectionControl; }
  CFSMapCtrl& GetProfileControl() { return *m_profileControl; }
  CFSMapCtrl* GetActiveControl() const { return m_activeControl; }
  int GetActiveViewType() const;
  bool IsPlanViewActive() const;
  bool IsSectionViewActive() const;
  bool IsProfileViewActive() const;
  bool IsCrossSectionShown() const;
  bool IsProfileShown() const;
  void ShowCrossSection(const CLocation& origin, bool reversed, ZtRefPtr<CMapCrossSection> section, double direction,
                        bool alternateHint);
  void CloseCrossSectionView();
  void ShowProfile(const CFSVProfilePlane& plane);
  void CloseProfileView();
  void HideMap();
  void ShowMap();
  bool IsMapHidden() const { return m_mapHidden; }
  void HideTopBars();
  void ShowTopBars();
  void ClearShownViewObjects();
  void RedrawMapViews();
  const RECT& GetMapRect() const { return m_mapRect; }
  // The whole area the map controls may take (the map rectangle unless a panel takes a part).
  const RECT& GetMapArea() const { return m_mapArea; }

  // ---- bars and title ----
  void AddTopBar(CFSToolbar* bar);
  void AddBottomBar(CFSToolbar* bar);
  void AddLeftBar(CFSToolbar* bar);
  void RemoveTopBar(CFSToolbar* bar);
  void RemoveTopBars();
  void RemoveLeftBars();
  void SetTitleById(UINT textId);
  CFSHeightBar& GetHeightBar() { return *m_heightBar; }

  // ---- map operations of derived dialogs and the mode host ----
  void ShowTargetArrow();
  void HideTargetArrow();
  void ShowTargetLine();
  void HideTargetLine();
  void DisableSectionIcon();
  void EnableSectionIcon();
  void SetSingleSectionLine(bool on);
  void SetCoverageNeedsGrid(bool on);
  void SetCoverageUsesSecondSurface(bool on);
  void SetAlignmentLayerObject(ZtRefPtr<CAlignment> object, bool flag, bool keepFlag);
  void ShowLog();

  // ---- the position in the section view ----
  void FollowSectionPosition(const CLocation& position);
  const CLocation& GetSectionPosition() const { return m_sectionPosition; }

  // ---- the tap log ----
  bool IsTapLogOpen() const;
  // Switches the tap log as the F key does.
  void ToggleTapLog();

  // ---- the framework's operations ----
  BOOL OnInitDialog() override;
  // After the base's data loading succeeds, the controls with windows join the map's registry and
  // the views are redrawn (a dialog used as a wizard page).
  bool LoadData(bool forward) override;
  void OnPageHidden() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

  // The open map dialogs, in opening order (the last is the top one).
  static const std::vector<CFSMapDlg*>& OpenMapDialogs();
  static CFSMapDlg* TopMapDialog();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The handlers of the map controls' messages.
  LRESULT OnMapTapMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSectionIconTap();
  LRESULT OnProfileIconTap();
  void OnOptionMenu();
  // The part of the map area the active control is placed in.
  void SetMapRect(const RECT& rect) { m_mapRect = rect; }
  // Takes the dialog off the position handler list (dialogs whose modes take position events).
  void StopPositionEvents();
  // While OnPositionChanged handles a notification of the position service: its status value,
  // the position's fix kind (solution type), non-zero for a receiver's position even when the
  // site has no grid for it (a calibration from scratch), 0 when the position was unset; 0 outside
  // a notification.
  std::intptr_t PositionStatus() const { return m_positionStatus; }

 private:
  static void GpsPositionHandler(const void* record, const void* position, std::intptr_t value,
                                 std::uint8_t changed, void* user);
  void CreateBarWindow(CFSToolbar* bar, const char16_t* format, int index, UINT id);
  void LogTap(const CLocation& world);

  std::unique_ptr<BufferedFile> m_tapLog;
  CLocation m_sectionPosition{kNullValue, kNullValue, kNullValue};
  std::vector<CFSToolbar*> m_topBars;
  std::vector<CFSToolbar*> m_bottomBars;
  std::vector<CFSToolbar*> m_leftBars;
  std::unique_ptr<CFSHeightBar> m_heightBar;
  int m_savedEdmMode = 0;
  bool m_edmSaved = false;
  bool m_topBarsShown = true;
  bool m_mapHidden = false;
  std::unique_ptr<CFSMapCtrl> m_sectionControl;
  std::unique_ptr<CFSMapCtrl> m_planControl;
  std::unique_ptr<CFSMapCtrl> m_profileControl;
  CFSMapCtrl* m_activeControl = nullptr;
  RECT m_mapRect{};
  RECT m_mapArea{};
  std::vector<CFSCorvaneMenuItem> m_optionMenuItems;
  bool m_inList = false;
  bool m_gpsRegistered = false;
  std::intptr_t m_positionStatus = 0;
};

// The point lies outside the view's core (the view shrunk by a tenth of its size on every side)
// or under what the top map dialog draws over the map; false for a point without x or y.
bool IsPointOutOfViewCore(const CLocation& point, int viewType);
