#pragma once
// The mode under every map function that follows the current position (measuring, checking
// planes, navigating, staking). It owns the field-work values, the two selection toolbars (or,
// expanded, one row per value bar), the laser displays, the measuring-method choice, the soft keys
// and option menus of the basic screens and the commands those menus send. Derived modes add what
// they measure or stake.
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/fieldwork/SelectionToolbar.h"
#include "app/modes/framework/MapMode.h"

class CFSModeIconButton;
class CGLaserCutFillTextDisplay;
class FSLaserCutFillBar;

namespace marvek::fieldwork {
// The map's design direction follows whether there is a current object, and the work order's
// orientation setting is applied again (a design direction up needs an object).
void ApplyCurrentObjectToMap(bool hasObject);
// The map rotation (rad) that puts the object's direction at the position up, for orientation 3
// (plus pi) or 4; null without an object or a direction there.
double MapRotationAlong(const CAlignment* object, const CLocation& position, int orientation);
// The value bars' red frame while the GNSS position warning blinks (on and off once a second):
// only without a total station and for a plan position.
bool PositionWarningFrameShown(bool tsConnected, const CLocation& position);
// The measuring-method menu's items (text, method): the total station's, or the receiver's with
// the static method when allowed while the receiver has a fix and does not deliver NMEA.
std::vector<std::pair<unsigned, int>> MeasureMethodItems(bool totalStation, bool staticAllowed);
// Shows the numbered method menu, each item enabled by `supported`; the chosen method, or -1.
int ShowMeasureMethodMenu(const std::vector<std::pair<unsigned, int>>& items, const std::function<bool(int)>& supported);
}  // namespace marvek::fieldwork

class CFSFieldWorkMode : public CFSMapMode {
 public:
  // Child bars of a selection toolbar never shown in the expanded rows.
  static constexpr int kNeverExpanded = (1 << 3) | (1 << 8);
  static constexpr int kDefaultFirstBar = 4, kDefaultSecondBar = 9;
  static constexpr UINT kSoftKeyLeave = 5054;

  CFSFieldWorkMode();
  ~CFSFieldWorkMode() override;

  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  CFSModeMenu* CreateModeMenu(int menuId) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;

  // The commands of the basic option menus (12289 to 12313); true also for one it does not know,
  // false when 12304 finds nothing to edit.
  virtual bool OnFieldCommand(int command);
  virtual void GetDefaultValueBars(int& first, int& second);
  virtual void ChooseMeasureMethod();
  virtual void ChooseGnssMethod();
  virtual bool IsMeasureMethodValid(int method);
  virtual void SetMeasureMethod(int method);
  // '1' to '3' open option menus 8194, 8193 and 8195; other keys are not handled.
  virtual bool OnSoftKeyChar(int key);

  void SetHiddenValueBars(int mask);
  int GetHiddenValueBars() const { return m_hiddenBars; }
  // The stakeout modes' grade check: the cut/fill items of both toolbars become kind 4.
  void SetGradeCheckStyle();
  int GetGradeCheckStyle() const { return m_gradeCheckStyle; }
  ZtRefPtr<ZtRefCount> GetCurrentObject() const { return m_shared; }
  bool HasCurrentObject() const { return static_cast<bool>(m_shared); }
  void SetCurrentObject(ZtRefPtr<ZtRefCount> object);
  // The object becomes the working alignment too, and the values' station alignment.
  void SetCurrentObjectAndStation(ZtRefPtr<CAlignment> object);
  void ClearCurrentObject();
  // The road's alignment as the current object.
  void UseRoadAlignment();

  // The children unavailable to both toolbars: station/offset without a station alignment, the
  // second-surface thickness bars without a second design, and the hidden ones.
  int GetUnavailableValueBars();
  void ExpandValueBars();
  void CollapseValueBars();
  bool IsExpanded() const { return !m_expanded.empty(); }
  const std::vector<std::unique_ptr<CFSValueBarRow>>& ExpandedBars() const { return m_expanded; }

  CFieldWorkValues& Values() { return m_values; }
  CFSModeSelectionToolbar* FirstToolbar() const { return m_first.get(); }
  CFSModeSelectionToolbar* SecondToolbar() const { return m_second.get(); }
  FSLaserCutFillBar* LaserBar() const { return m_laserBar.get(); }
  CGLaserCutFillTextDisplay* LaserText() const { return m_laserText.get(); }

  // The shown children the next field-work mode starts from (-1 before any was saved).
  static void GetRememberedValueBars(int& first, int& second);
  static void SetRememberedValueBars(int first, int second);

 protected:
  // The dialogs of field commands whose subsystems are not part of field work (about box, GNSS
  // rover, base and site set-up, benching, control points, precision and link menus, e-mail):
  // by default the shell's "not available yet".
  virtual void RunFieldDialog(int command);
  // Hooks of the measuring methods: whether the instrument supports a method (the connected
  // instrument's capabilities; the stakeout modes refuse the tracked reflectorless method), the method's
  // height check (EnsureMethodHeight: its height dialog when the height is unset), the settings
  // dialog a menu item opens before its method is taken (averaging 7, static 3; "not available
  // yet" and false by default), and the instrument's preparation for the method.
  virtual bool IsMeasureMethodSupported(int method);
  virtual bool EnsureMethodHeight(int method);
  virtual bool RunMethodSettings(int method);
  // Readies the connected total station for the current method (PrepareTsForFieldWork).
  virtual void PrepareInstrumentForFieldWork();
  // Shows the numbered method menu of the (text, method) items and takes the chosen one.
  void ChooseFromMethods(const std::vector<std::pair<unsigned, int>>& items, bool totalStation);
  // The selection toolbars' makers of the GNSS value bars.
  virtual CFSSelectionToolbar::GnssBarMaker GnssBarMaker() { return nullptr; }
  // Lays the bars out by the cut/fill display mode.
  void LayoutByDisplayMode();
  void Refresh();
  // The mode's values computed again from the current position (a new target or design), as
  // the position handler does; nothing while the mode is not shown or there is no position.
  void ComputeAtCurrentPosition();

  bool m_hasObject = false;
  bool m_staticAllowed = false;
  CString m_designName, m_secondDesignName;
  int m_stakeoutMask = 0;

 private:
  void DropExpandedBars();
  void ApplyCurrentObjectToMap() { marvek::fieldwork::ApplyCurrentObjectToMap(HasCurrentObject()); }
  void ApplyFrame(CFSSelectionToolbar& toolbar, BOOL frame);

  CFSModeIconButton* m_collapseButton = nullptr;
  std::unique_ptr<CFSModeSelectionToolbar> m_first, m_second;
  CFSSelectionToolbar::Group m_group;
  std::unique_ptr<FSLaserCutFillBar> m_laserBar;
  std::unique_ptr<CGLaserCutFillTextDisplay> m_laserText;
  CFieldWorkValues m_values;
  std::vector<std::unique_ptr<CFSValueBarRow>> m_expanded;
  int m_hiddenBars = 0;
  int m_gradeCheckStyle = 0;
  BOOL m_frameShown = FALSE;
};
