#pragma once
// The volume edit-data screen and its compute volume mode: the operator taps boundary lines
// (an open one is closed after a question), chooses the method in the option dialog (against the
// design with a signed offset, down to an elevation, or stockpiles) and the volume wizard computes
// and shows the volumes. A failed computation returns the screen to its start mode (4133). The
// volume against the design chosen from the method menu with no boundary tapped opens the wizard
// on its pile page, where the boundaries are tapped.
//
// User-interface thread only.

#include <vector>

#include "app/compute/cogo/ComputeModes.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CPolyRecord;

namespace marvek::compute {

class CFSVolumeEditDataModeDlg : public CFSCOGOBaseModeDlg {
 public:
  static constexpr int kFirstMode = 4133;
  CFSVolumeEditDataModeDlg() : CFSCOGOBaseModeDlg(kFirstMode, kFirstMode) {}
};

// The screen's modes: the prompt bar and two icon columns of the screen's operations side by
// side (the first: delete points, delete lines, outer boundary, volume boundary; the second:
// compute volume, contours, break line), each short enough to stand above the key bar.
class CFSVolumeEditDataBaseMode : public CFSMapMode {
 public:
  CFSVolumeEditDataBaseMode();
  ~CFSVolumeEditDataBaseMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  virtual void ClearEditMapObjects();
  // 8198: the compute-volume-type menu, its first type only with a design (a road, or a
  // triangulated surface).
  CFSModeMenu* CreateModeMenu(int menuId) override;
  virtual void OnOk() {}
  virtual bool OnMapTap(const CLocation& world) {
    (void)world;
    return true;
  }
  void SetPromptText(const CString& text);
  const CString& PromptText() const { return m_prompt.GetText(); }
  CFSModeIconButtonLeftMapBar& OpBar1() { return m_opBar1; }
  CFSModeIconButtonLeftMapBar& OpBar2() { return m_opBar2; }

 protected:
  CFSToolbar m_promptBar;
  CFSTextItem m_prompt;
  CFSModeIconButtonSet m_icons;
  std::vector<std::unique_ptr<CFSModeIconButton>> m_ownedIcons;
  CFSModeIconButtonLeftMapBar m_opBar1;
  CFSModeIconButtonLeftMapBar m_opBar2;
};

class CFSVolumeEditInitialMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr int kModeId = 4133;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
};

class CFSVolumeComputationOptionDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 15691;
  enum : int {
    kDesignRadio = 1032, kElevationRadio = 1033, kStockpileRadio = 1034, kPlusRadio = 1035, kMinusRadio = 1036,
    kOffsetEdit = 1223, kElevationEdit = 1020, kPointButton = 1000, kOffsetLabel = 2847, kElevationLabel = 2848
  };
  // `value`: the signed offset for method 1, the elevation for method 2.
  CFSVolumeComputationOptionDlg(double value, int method);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  double GetSignedOffset() const;

  int m_index = 0;  // 0 against the design, 1 to an elevation, 2 stockpiles
  int m_sign = 0;   // 0 plus, 1 minus
  double m_offset = 0;
  double m_elevation = kNullValue;
  int m_method = 1;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void SelectMethod(int index);

  CFSUnitValueEdit m_offsetEdit, m_elevationEdit;
};

class CFSComputeVolumeMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr int kModeId = 4124;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& world) override;
  void OnOk() override;
  // Adds or removes the boundary line nearest the tap; an open one is closed first (7362).
  void ToggleBoundary(const CLocation& world);
  void SetVolumeMethod(int itemId);
  // The wizard over the selection (none: its pile page first, method 1 only); false (the screen
  // back at its start) when it fails.
  bool RunVolumeWizard();

  const std::vector<CPolyRecord*>& Selected() const { return m_selected; }
  int Method() const { return m_method; }
  double m_elevation = kNullValue, m_offset = 0;

 private:
  std::vector<CPolyRecord*> PickableBoundaries() const;
  void RedrawBoundaries();

  std::vector<CPolyRecord*> m_selected;
  int m_method = 0;
};

void RegisterVolumeModes();
void RemoveVolumeModes();
int RunVolumeEdit();
// The volume edit-data screen started in its line deletion mode (the runner's delete-lines item).
int RunDeleteLines();
// The delete-data menu (the document's way to mend a line that would cross itself): delete now
// or go back; with `lines` the choice of points or lines; then that deletion dialog.
// False when the operator goes back or cancels.
bool RunDeleteDataMenu(bool lines);

}  // namespace marvek::compute
