#pragma once
// The map dialog of every measure, stakeout, pick-point and check dialog: the field-work values
// with this dialog as their owner, two selection toolbars on top, the laser displays of the
// grade-check style, the dialog's current design object and the measuring method it opens with.
// What it does for a dialog, the field-work base mode does for a mode.
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/fieldwork/SelectionToolbar.h"
#include "app/modes/map/MapDlg.h"

class CGLaserCutFillTextDisplay;
class FSLaserCutFillBar;

class CFSFieldWorkDlg : public CFSMapDlg {
 public:
  // Children 0, 1 and 10 (target, ahead/back, GNSS differences) are never shown.
  static constexpr int kHiddenBars = 1027;
  static constexpr UINT kLaserBarId = 1300, kLaserTextId = 1400;
  static constexpr int kLaserStripWidth = 55;
  static constexpr int kLaserTapMargin = 20;
  static constexpr COLORREF kSectionPositionColour = 0x0000FF, kSectionLineColour = 0x808080;
  static constexpr int kSectionMarkSize = 10, kSectionOffsetMarkSize = 40;

  explicit CFSFieldWorkDlg(CWnd* parent = nullptr);
  ~CFSFieldWorkDlg() override;

  // Chooses the method the dialog opens with, runs the dialog and clears the map's target.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  // Key '1' opens the field log while the log key is enabled.
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  // The warning frame of the value bars and the map's turn with the object, then the map's own.
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void Layout() override;
  // Over a line's alignment the section view marks the position (red) and, when the line is
  // offset, where the position lies against the line itself (grey, joined to it).
  void ClearSectionMapObjects() override;

  // A method this dialog cannot use is replaced as it opens: with a total station 6, or 8 while
  // the instrument measures reflectorless (a connected one only); with GNSS 0.
  void SelectMeasureMethod();
  virtual bool IsStakeoutDialog() { return false; }
  virtual bool IsMeasureMethodSupported(int method);
  // Makes the method current and redraws the plan.
  virtual void SetMeasureMethod(int method);
  // Whether the method can be used now: the tracking methods and averaging need their heights.
  virtual bool IsMeasureMethodValid(int method);
  // The total-station or GNSS method menu (items enabled by what the instrument supports); the
  // chosen method taken when it is another and valid.
  virtual void ChooseMeasureMethod();
  // The lost-target pop-up kept in step with the instrument (events 2 and 5).
  virtual void OnInstrumentStatus();
  // The instrument's message (6955 by radio, else 7096) shown persistently or cleared.
  virtual void ShowInstrumentMessage(bool show);
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  // The position check before a position is used or stored: the receiver must be ready (a total
  // station always is).
  bool CheckReadyToMeasure(const void* record);
  // The laser displays of the grade-check style by the display mode (not while expanded).
  virtual void InitFieldWork();
  // A derived dialog may put a row of its own after the design cut/fill row (true when it did).
  virtual bool AddBarAfterCutFill(std::vector<std::unique_ptr<CFSValueBarRow>>& rows) {
    (void)rows;
    return false;
  }
  // The rows of the expanded value bars (only while expanded), one per available child but
  // children 3 and 8.
  virtual void RebuildValueBars();
  void ExpandValueBars();
  void CollapseValueBars();
  bool IsExpanded() const { return m_expanded; }
  const std::vector<std::unique_ptr<CFSValueBarRow>>& ExpandedRows() const { return m_rows; }
  // The shown children dialogs save on closing and expanding and restore on collapsing.
  static void GetRememberedValueBars(int& first, int& second);
  static void SetRememberedValueBars(int first, int second);

  ZtRefPtr<ZtRefCount> GetCurrentObject() const { return m_currentObject; }
  bool HasCurrentObject() const { return static_cast<bool>(m_currentObject); }
  void SetCurrentObject(ZtRefPtr<ZtRefCount> object);
  // The object becomes the working alignment (when the work order can be written), then the
  // current object.
  void SetCurrentObjectAndStation(ZtRefPtr<CAlignment> object);
  // The road's alignment as the current object (adopted).
  void UseRoadAlignment();
  bool IsRoadAlignmentAdopted() const { return m_adopted; }
  void SetGradeCheckStyle();
  bool HasGradeCheckStyle() const { return m_gradeCheckStyle; }
  // The GNSS method menu may offer static measuring.
  void SetStaticAllowed(bool allowed) { m_staticAllowed = allowed; }
  // Key '1' opens the field log (on at start); a dialog whose key '1' means something else turns
  // it off.
  void SetLogKeyEnabled(bool enabled) { m_logKeyEnabled = enabled; }
  bool IsLogKeyEnabled() const { return m_logKeyEnabled; }
  void ResetCutFillBeepMute();

  CFieldWorkValues& Values() { return m_values; }
  CFSSelectionToolbar& FirstToolbar() { return *m_first; }
  CFSSelectionToolbar& SecondToolbar() { return *m_second; }
  FSLaserCutFillBar* LaserBar() const { return m_laserBar.get(); }
  CGLaserCutFillTextDisplay* LaserText() const { return m_laserText.get(); }
  const RECT& LaserBarRect() const { return m_laserRect; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  // The instrument's part: whether a total station is connected, whether it measures
  // reflectorless now, and its preparation for the current method (the control panel's search,
  // reflectorless and servo commands disabled by what the preparation did, until the dialog
  // closes).
  virtual bool IsTsConnected();
  virtual bool IsTsDrModeOn();
  virtual void PrepareInstrumentForFieldWork();

 private:
  void CreateLaserBar(bool textMode);
  void CreateLaserTextDisplay();
  void DestroyLaserDisplays();

  CFieldWorkValues m_values;
  std::unique_ptr<CFSSelectionToolbar> m_first, m_second;
  CFSSelectionToolbar::Group m_group;
  std::unique_ptr<FSLaserCutFillBar> m_laserBar;
  std::unique_ptr<CGLaserCutFillTextDisplay> m_laserText;
  ZtRefPtr<ZtRefCount> m_currentObject;
  bool m_gradeCheckStyle = false;
  bool m_staticAllowed = false;
  bool m_logKeyEnabled = true;
  bool m_adopted = false;
  RECT m_laserRect{};
  BOOL m_frameShown = FALSE;
  bool m_expanded = false;
  std::vector<std::unique_ptr<CFSValueBarRow>> m_rows;
  std::unique_ptr<CFSIconButton> m_collapseButton;
};
